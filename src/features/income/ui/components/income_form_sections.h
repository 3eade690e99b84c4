#pragma once

#include <QWidget>
#include <functional>

#include "features/income/paycheck_form_state.h"

class QCheckBox;
class QPushButton;

namespace cw {

// What the deduction and investment sections report to the screen.
struct IncomeSectionActions {
  std::function<void()> addDeduction;
  std::function<void(int)> removeDeduction;
  std::function<void(int, const std::optional<QString>&)> deductionCategory;
  std::function<void(bool)> toggleInvestment;
  std::function<void()> addInvContrib;
  std::function<void(int)> removeInvContrib;
  std::function<void(int, const QString&)> invAccount;
};

// The deduction cards in order, then "Add payroll deduction".
class IncomeDeductionSection : public QWidget {
  Q_OBJECT
 public:
  IncomeDeductionSection(PaycheckFormState& state, const std::vector<QString>& errors,
                         const IncomeSectionActions& actions, QWidget* parent = nullptr);
  QPushButton* addButton() const { return add_; }

 private:
  QPushButton* add_;
};

// The "Log investment contribution" switch and, while on, the entries.
class IncomeInvestmentSection : public QWidget {
  Q_OBJECT
 public:
  IncomeInvestmentSection(PaycheckFormState& state, const std::vector<PaycheckFormErrors::Contrib>& errors,
                          const IncomeSectionActions& actions, QWidget* parent = nullptr);
  QCheckBox* toggle() const { return toggle_; }
  QPushButton* addButton() const { return add_; }  // null when no more entries fit

 private:
  QCheckBox* toggle_;
  QPushButton* add_ = nullptr;
};

}  // namespace cw
