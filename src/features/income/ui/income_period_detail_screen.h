#pragma once

#include <QWidget>

#include "core/database/tables/income_periods_table.h"

namespace cw {

// One paycheck as it was when opened: net, gross and withheld, its dates,
// the breakdown, Edit and Archive. The account is looked up once.
class IncomePeriodDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit IncomePeriodDetailScreen(IncomePeriod paycheck, QWidget* parent = nullptr);

  const IncomePeriod& paycheck() const { return paycheck_; }
  QString detailValue(const QString& label) const;

  void edit();
  void confirmArchive();
  void showBreakdown();

 private:
  IncomePeriod paycheck_;
};

// The paycheck and money-received detail pages by class name with "id" (the
// row is read once), for openers that hold only the id.
void registerIncomeDetailScreens();

}  // namespace cw
