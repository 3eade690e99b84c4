#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace cw {

// A scrolling list that builds its content for its width and builds it
// again when the width crosses one of its breakpoints.
class WidthLayoutList : public QScrollArea {
  Q_OBJECT
 public:
  explicit WidthLayoutList(QWidget* parent = nullptr);
  // Rebuilds the content for the current width.
  void rebuild();
  // Rebuilds for new data and scrolls back to where the reader was.
  void rebuildKeepingPlace();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // A key that changes when the content must be rebuilt for a width.
  virtual int layoutKey(int width) const = 0;
  virtual void build(QVBoxLayout* column, int width) = 0;
  // Resizes what the content holds without rebuilding it.
  virtual void relayout(int /*width*/) {}

 private:
  QWidget* content_ = nullptr;
  int key_ = -1;
  // Not shown, the width is a guess and the content may never be seen:
  // it is built when the list is shown.
  bool pending_ = false;
};

}  // namespace cw
