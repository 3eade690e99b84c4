#pragma once

class QScrollArea;
class QWidget;

namespace cw {

// A frameless box that keeps `content` at a fixed width and scrolls it
// sideways when the box is narrower; the box is as tall as the content
// (plus the scroll bar) and follows it when the content changes height.
QScrollArea* makeSidewaysScroll(QWidget* content, int width);

}  // namespace cw
