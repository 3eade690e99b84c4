#pragma once

class QWidget;

namespace cw {

// Enables or disables a control without sending the keyboard focus on: Qt
// passes a disabled control's focus to the next one, and a scroll area then
// scrolls the page to wherever that lands. A control that had the focus
// when disabled takes it back once enabled, unless the focus went elsewhere.
void setEnabledInPlace(QWidget* control, bool enabled);

}  // namespace cw
