#pragma once

class QWidget;

namespace cw {

// Whether the page holding `inside` sits above the first page of its
// navigator, so taking it off leaves something to show.
bool canPopScreen(QWidget* inside);

}  // namespace cw
