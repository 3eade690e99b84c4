#pragma once

#include <QBoxLayout>
#include <QResizeEvent>
#include <memory>

namespace cw {

// A widget painted whole over a layout that only places what it paints
// (painted parts, no child widgets): the layout is the widget's own, never
// set on it, and the widget asks for its sizes and lays it out on every
// resize. The constructor makes `layout_` and fills it.
template <class Base, class Layout = QBoxLayout>
class PaintedLayoutWidget : public Base {
 public:
  using Base::Base;
  QSize sizeHint() const override { return layout_->sizeHint(); }
  QSize minimumSizeHint() const override { return layout_->minimumSize(); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    layout_->setGeometry(this->rect());
  }

  std::unique_ptr<Layout> layout_;
};

}  // namespace cw
