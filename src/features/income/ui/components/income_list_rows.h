#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/database/daos/income_dao.h"
#include "features/income/income_entry.h"
#include "shared/widgets/painted_part.h"

class QBoxLayout;

namespace cw {

// One row of the income list: the badge, the title, the date with the
// account name, and the amount ("net" under a paycheck's); tinted while
// selected. Painted whole, laid out as its labels were: a month's rows
// were a badge and four labels each, all styled by the sheet.
class IncomeEntryRow : public QWidget {
  Q_OBJECT
 public:
  IncomeEntryRow(const income::IncomeEntry& entry, const std::optional<QString>& accountName, bool selected,
                 std::function<void()> onTap, QWidget* parent = nullptr);
  ~IncomeEntryRow() override;
  bool isSelected() const { return selected_; }
  QString badgeText() const { return parts_[kBadge].text; }
  QString title() const { return parts_[kTitle].text; }
  QString subtitle() const { return parts_[kSubtitle].text; }
  QString amountText() const { return parts_[kAmount].text; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum Part { kBadge, kTitle, kSubtitle, kAmount, kNet, kPartCount };
  struct Text {
    QString text;
    QFont font;
    QColor ink;
    Qt::Alignment alignment;
    QMargins margins;  // the badge's padding and border
    PaintedPartItem* item = nullptr;
    QStaticText laidOut;  // laid out once, drawn at every paint
    qreal advance = 0;
  };
  void addPart(Part part, QBoxLayout* into, Qt::Alignment itemAlignment = {}, int minimumWidth = 0);

  bool selected_;
  std::function<void()> onTap_;
  QColor badgeColor_;
  Text parts_[kPartCount];
  std::unique_ptr<QBoxLayout> layout_;
};

// "Total Money In" and the month's total; under it, when there is any, the
// interest earned in the month's year.
QWidget* makeIncomeMonthSummaryCard(double total, const std::optional<YearInterest>& yearInterest = std::nullopt);
// "No income logged for March 2025." with its hint.
QWidget* makeEmptyIncomeState(const income::IncomeMonth& month);
// "Select an entry".
QWidget* makeEmptyIncomePanel();

}  // namespace cw
