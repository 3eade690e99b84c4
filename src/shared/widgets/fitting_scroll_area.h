#pragma once

class QScrollArea;
class QWidget;

namespace cw {

// A frameless, vertically scrolling area that asks for the height of its
// whole body: a sheet or dialog grows to fit it and scrolls only once the
// window is too short.
QScrollArea* makeFittingScrollArea(QWidget* body);

}  // namespace cw
