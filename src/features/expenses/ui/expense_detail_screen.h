#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/daos/expenses_dao.h"
#include "shared/widgets/detail_rows.h"
#include "shared/widgets/material_icons.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

// Pages the expense views link to, pushed as pages; onClosed runs when the
// page closes, while `context` exists. Screens not built yet open as their
// placeholder pages.
void openInvestmentPage(QWidget* context, const QString& investmentAccountId,
                        const std::optional<QString>& selectedEntryId, std::function<void()> onClosed = {});
void openLoanPage(QWidget* context, const QString& loanId, std::function<void()> onClosed = {});
void openGoalPage(QWidget* context, const QString& goalId, std::function<void()> onClosed = {});
void openPaymentBatchPage(QWidget* context, const QString& ccPaymentId, std::function<void()> onClosed = {});
void openAccountLedgerPage(QWidget* context, const QString& bankAccountId, const std::optional<QString>& accountName,
                           std::function<void()> onClosed = {});

// A link row that turns busy while its page opens: `open` gets a callback
// to run when the opened page has closed (or opening gave up).
class BusyLinkRow : public QWidget {
  Q_OBJECT
 public:
  using Open = std::function<void(std::function<void()> done)>;
  BusyLinkRow(MaterialIcon icon, QString label, Open open, QWidget* parent = nullptr);
  bool isBusy() const { return busy_; }
  const QString& label() const { return label_; }
  void trigger();

 private:
  void rebuild();
  MaterialIcon icon_;
  QString label_;
  Open open_;
  bool busy_ = false;
};

// Asks "Archive Expense?" and archives on "Archive"; a failed write is said
// in a snack bar over `context`. onArchived runs after a successful write,
// while `context` exists.
void confirmArchiveExpense(QWidget* context, const QString& expenseId, std::function<void()> onArchived);


// A scrolling body added to `outer` (stretching); its column is returned.
QVBoxLayout* addScrollingColumn(QVBoxLayout* outer, const QMargins& margins);

// The read-only page of one expense with Edit and Archive. Shows the record
// as it was when opened; the account label, tags, splits and links are read.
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
  void buildDetails();
  void buildLinks();

  ExpenseWithCategory item_;
  std::optional<QString> accountText_;
  bool accountLoaded_ = false;
  QVBoxLayout* details_;
  QVBoxLayout* links_;
  QPushButton* edit_;
  QPushButton* archive_;
};

}  // namespace cw
