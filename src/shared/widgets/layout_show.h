#pragma once

class QLayout;
class QWidget;

namespace cw {

// Qt shows a widget laid into an already shown parent only on the next turn
// of the event loop. A part that rebuilds its content calls this after
// filling its layout, so the new content is shown at once and whoever looks
// in the same turn (a grab, a test, a screen reader) finds it.
void showLaidOutWidgets(QLayout* layout);

// Shows or hides a part that may not be in its place yet (built apart, its
// first data came at once): shown then, it would be a window of its own,
// which takes the keyboard from the app's; instead it shows with the parent
// it is laid into.
void setVisibleInPlace(QWidget* w, bool visible);

}  // namespace cw
