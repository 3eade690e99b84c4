#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/expenses_dao.h"

class QTableView;

namespace cw {

enum class ExpenseSortKey { Date, Merchant, Category, Amount };

// The expenses as table rows, sorted by a key and direction; the sort is
// kept when a new list arrives.
class ExpenseTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ExpenseTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void setExpenses(std::vector<ExpenseWithCategory> expenses, bool showAccount);
  // A heading tap: a new column sorts ascending, the same one flips.
  // The "Account" column does not sort (false).
  bool tapHeading(int column);
  ExpenseSortKey sortKey() const { return key_; }
  bool sortAscending() const { return ascending_; }
  // The column the sort arrow sits on.
  int sortColumn() const;
  bool showAccount() const { return showAccount_; }
  const ExpenseWithCategory& expenseAt(int row) const { return rows_[size_t(row)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  enum class Column { Date, Merchant, Category, Account, Amount };
  Column columnAt(int section) const;
  void sortRows();

  std::vector<ExpenseWithCategory> rows_;
  // Date texts by timestamp, for the current rows.
  mutable QHash<qint64, QString> dateTexts_;
  bool showAccount_ = false;
  ExpenseSortKey key_ = ExpenseSortKey::Date;
  bool ascending_ = false;  // newest first
};

// The sortable table of expenses of the wide all-transactions screen.
class ExpenseTableView : public QWidget {
  Q_OBJECT
 public:
  ExpenseTableView(std::vector<ExpenseWithCategory> expenses, bool showAccount,
                   std::function<void(const ExpenseWithCategory&)> onTap, QWidget* parent = nullptr);
  void setExpenses(std::vector<ExpenseWithCategory> expenses, bool showAccount);
  ExpenseTableModel* model() const { return model_; }
  QTableView* table() const { return table_; }

 private:
  void syncIndicator();
  ExpenseTableModel* model_;
  QTableView* table_;
  std::function<void(const ExpenseWithCategory&)> onTap_;
};

}  // namespace cw
