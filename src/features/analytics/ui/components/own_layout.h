#pragma once

class QEvent;
class QLayout;
class QWidget;

namespace cw {

// A painted widget places its parts with a layout of its own, not set on
// it: a child widget's polish or a layout request (a hint changed) lays them
// out again; a widget not yet sized is laid out when it is.
void followOwnLayout(QWidget* w, QLayout& layout, const QEvent* e);

}  // namespace cw
