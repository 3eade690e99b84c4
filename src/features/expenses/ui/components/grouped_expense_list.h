#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/expenses_dao.h"

namespace cw {

class TxLedgerList;

// The narrow screen's striped expense list: one row per expense in the
// order given (it does not group, whatever its name says).
class GroupedExpenseList : public QWidget {
  Q_OBJECT
 public:
  GroupedExpenseList(std::vector<ExpenseWithCategory> expenses, std::function<void(const ExpenseWithCategory&)> onTap,
                     QWidget* parent = nullptr);
  void setExpenses(std::vector<ExpenseWithCategory> expenses);
  TxLedgerList* ledger() const { return ledger_; }

 private:
  std::vector<ExpenseWithCategory> expenses_;
  std::function<void(const ExpenseWithCategory&)> onTap_;
  TxLedgerList* ledger_;
};

}  // namespace cw
