#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "features/income/paycheck_form_state.h"

namespace cw {

class AppDatabase;

struct PaycheckTransferPlan {
  double amount = 0;
  QString fromAccountId;
  QString toAccountId;
  LogTransferOptions options;
};

struct PaycheckExpensePlan {
  double amount = 0;
  std::optional<QString> bankAccountId;
  std::optional<QString> categoryId;
  QString merchant;
  NewExpenseOptions options;
};

// Written with its payroll parts (InvestmentsDao::insertPayrollContribution).
struct PaycheckContributionPlan {
  NewContribution contribution;
  QString merchant;  // the parts' name: the account's
};

// The rows a paycheck save writes, worked out from the form alone.
struct PaycheckSavePlan {
  IncomePeriodInput period;
  std::vector<PaycheckTransferPlan> transfers;
  std::vector<PaycheckExpensePlan> deductions;
  std::vector<PaycheckContributionPlan> contributions;
};

// The account that receives the largest share of the pay: the deposit
// account unless a split is strictly larger than what the deposit keeps;
// among equal splits the earlier one.
std::optional<QString> deductionAccountFor(const PaycheckFormState& form);

// For a form that passed its rules.
PaycheckSavePlan planPaycheckSave(const PaycheckFormState& form);

// Writes paychecks through the data-access objects.
class PaycheckSaveService {
 public:
  explicit PaycheckSaveService(AppDatabase& db) : db_(db) {}

  // The paycheck row and every transfer, deduction and contribution in one
  // transaction: a failure leaves nothing, so saving again cannot write a
  // second paycheck. Returns the new paycheck's id.
  QString saveNew(const PaycheckSavePlan& plan);
  // The span the breakdown after a save looks at: the saved paycheck's, from
  // its pay date to the next one its save predicted (a month on when none
  // was), as safe to spend sets it; `payDate`'s when the row cannot be read.
  PaySpan spanOfSaved(const QString& id, qint64 payDate);
  // Only the paycheck's own row changes.
  void saveEdit(const QString& id, const IncomePeriodInput& period);
  void saveDefaultIncomeType(const QString& type);

 private:
  AppDatabase& db_;
};

}  // namespace cw
