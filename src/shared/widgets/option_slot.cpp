#include "shared/widgets/option_slot.h"

namespace cw {

OptionSlot::OptionSlot(QWidget* idle, std::initializer_list<QWidget*> rows, QWidget* parent)
    : QStackedWidget(parent), idle_(idle) {
  setObjectName(QStringLiteral("optionSlot"));
  addWidget(idle_);
  for (QWidget* row : rows) addWidget(row);
  // The stack asks for its tallest page whichever is shown.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void OptionSlot::showRow(QWidget* row) { setCurrentWidget(row ? row : idle_); }

}  // namespace cw
