/*
 * Turns a list of expenses into ledger rows, in the order given, and passes a tapped row's expense
 * to the callback.
 */
#include "features/expenses/ui/components/grouped_expense_list.h"

#include <QVBoxLayout>

#include "features/expenses/ui/components/tx_body.h"
#include "shared/widgets/tx_ledger_list.h"

namespace cw {

GroupedExpenseList::GroupedExpenseList(std::vector<ExpenseWithCategory> expenses,
                                       std::function<void(const ExpenseWithCategory&)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("GroupedExpenseList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  ledger_ = new TxLedgerList({});
  column->addWidget(ledger_);
  // Comes last because it configures ledger_, which must exist by then.
  setExpenses(std::move(expenses));
}

void GroupedExpenseList::setExpenses(std::vector<ExpenseWithCategory> expenses) {
  expenses_ = std::move(expenses);
  TxLedgerList::Config config;
  config.rows.reserve(expenses_.size());
  for (size_t i = 0; i < expenses_.size(); ++i)
    config.rows.push_back(expenseRowData(expenses_[i], [this, i] {
      // Rows know their expense by index, so the bounds check covers a tap that arrives after a
      // shorter list has replaced expenses_.
      if (onTap_ && i < expenses_.size()) onTap_(expenses_[i]);
    }));
  ledger_->setConfig(std::move(config));
}

}  // namespace cw
