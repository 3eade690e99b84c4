#pragma once

#include <QWidget>
#include <vector>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"
#include "features/loans/interest_calculator_logic.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace cw {

class CardFrame;

// The interest tab of a loan owed: what the balance accrues per day, per 30
// and 31 days and over the predicted payment period (which the user may
// override), and the paydown tips. Shows nothing without an APR or balance.
class LoanInterestCalculator : public QWidget {
  Q_OBJECT
 public:
  // The cards sit side by side from this width.
  static constexpr int kSideBySideWidth = 580;

  LoanInterestCalculator(Loan loan, std::vector<LoanPayment> newestFirst, QWidget* parent = nullptr);

  // A list of another length predicts again, unless the days are overridden.
  void setPayments(std::vector<LoanPayment> newestFirst);
  void startOverride();
  void resetOverride();

  int customDays() const { return customDays_; }
  int predictedDays() const { return period_.days; }
  bool isOverriding() const { return editing_; }
  bool isSideBySide() const;
  QLineEdit* daysEdit() const { return daysEdit_; }
  QLabel* valueLabel(const QString& name) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void predict();
  void refresh();
  void relayout();

  Loan loan_;
  std::vector<LoanPayment> payments_;
  InterestPeriod period_;
  int customDays_ = 30;
  bool editing_ = false;

  QBoxLayout* cards_ = nullptr;
  QWidget* periodView_ = nullptr;
  QWidget* periodEdit_ = nullptr;
  QLabel* daysChip_ = nullptr;
  QLabel* periodLabel_ = nullptr;
  QLineEdit* daysEdit_ = nullptr;
  QLabel* periodCost_ = nullptr;
};

}  // namespace cw
