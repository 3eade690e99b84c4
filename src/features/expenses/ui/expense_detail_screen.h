#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/transfers_dao.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/widgets/busy_link_row.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

// Asks "Archive Expense?" and archives on "Archive"; a failed write is said
// in a snack bar over `context`. onArchived runs after a successful write,
// while `context` exists.
void confirmArchiveExpense(QWidget* context, const QString& expenseId, std::function<void()> onArchived);
// Asks "Delete Transfer?" naming both accounts and removes the transfer with
// both its sides on "Delete"; as above otherwise.
void confirmDeleteTransfer(QWidget* context, const TransferWithAccounts& transfer, std::function<void()> onDeleted);


// The read-only page of one expense with Edit and Archive; a transfer's side
// edits and deletes the whole transfer. Shows the record as it was when
// opened; the account label, tags, splits, links and transfer are read.
class ExpenseDetailScreen : public QWidget {
  Q_OBJECT
 public:
  explicit ExpenseDetailScreen(ExpenseWithCategory item, QWidget* parent = nullptr);

  const ExpenseWithCategory& item() const { return item_; }
  // The "Account" row's text once worked out (nothing before).
  const std::optional<QString>& accountText() const { return accountText_; }
  bool accountLoaded() const { return accountLoaded_; }
  // The label of each row in order ("Date", "Account", "Notes").
  QStringList detailLabels() const;
  QString detailValue(const QString& label) const;
  // Names of the link rows shown ("ccPaymentLink", "investmentLink", "goalLink").
  QStringList shownLinks() const;
  QPushButton* editButton() const { return edit_; }
  QPushButton* archiveButton() const { return archive_; }

  void edit();
  void confirmArchive();

 private:
  void loadAccount();
  void loadTransfer();
  void buildDetails();
  void buildLinks();

  ExpenseWithCategory item_;
  std::optional<TransferWithAccounts> transfer_;
  std::optional<QString> accountText_;
  bool accountLoaded_ = false;
  QVBoxLayout* details_;
  QVBoxLayout* links_;
  QPushButton* edit_;
  QPushButton* archive_;
};

}  // namespace cw
