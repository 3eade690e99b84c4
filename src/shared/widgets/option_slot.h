#pragma once

#include <QStackedWidget>
#include <initializer_list>

namespace cw {

// The place under a choice for the one option row that goes with it (the
// switch a 401(k) or a crypto account offers): as tall as its tallest row
// from the start, so a choice never moves the fields below it while the
// pointer is on its way to them. `idle` stands there while no row goes with
// the choice.
class OptionSlot : public QStackedWidget {
  Q_OBJECT
 public:
  OptionSlot(QWidget* idle, std::initializer_list<QWidget*> rows, QWidget* parent = nullptr);
  // Shows `row`, or the idle part when it is null.
  void showRow(QWidget* row);

 private:
  QWidget* idle_;
};

}  // namespace cw
