#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/income/income_entry.h"

namespace cw {

// A small bold label on a tint of its colour (the primary colour by default).
QWidget* makeIncomeBadge(const QString& label, std::optional<QColor> color = std::nullopt);

// One row of the income list: the badge, the title, the date with the
// account name, and the amount; tinted while selected.
class IncomeEntryRow : public QWidget {
  Q_OBJECT
 public:
  IncomeEntryRow(const income::IncomeEntry& entry, const std::optional<QString>& accountName, bool selected,
                 std::function<void()> onTap, QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool selected_;
  std::function<void()> onTap_;
};

// "Total Money In" and the month's total.
QWidget* makeIncomeMonthSummaryCard(double total);
// "No income logged for March 2025." with its hint.
QWidget* makeEmptyIncomeState(const income::IncomeMonth& month);
// "Select an entry".
QWidget* makeEmptyIncomePanel();

}  // namespace cw
