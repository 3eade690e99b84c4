#pragma once

class QLayout;

namespace cw {

// Qt shows a widget laid into an already shown parent only on the next turn
// of the event loop. A part that rebuilds its content calls this after
// filling its layout, so the new content is shown at once and whoever looks
// in the same turn (a grab, a test, a screen reader) finds it.
void showLaidOutWidgets(QLayout* layout);

}  // namespace cw
