#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/tables/expenses_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "core/notifications/recurring_detector.h"

namespace cw {

class AppDatabase;

// One row of the split editor: the amount as typed and its category.
struct SplitEntry {
  QString amountText;
  std::optional<QString> categoryId;
  // The typed amount, 0 when it does not parse.
  double amount() const;
};

// Sum of the rows' amounts, in row order from 0.
double splitTotal(const std::vector<SplitEntry>& rows);
// Whole cents, so that 0.1 + 0.2 compares like 0.3 does.
qint64 toCents(double value);
// The split rows may differ from the amount by at most one cent; the
// allocated line turns red exactly when the save would refuse.
bool splitTotalAccepted(double total, double amount);

// Field messages of the merchant and amount fields, nullopt when valid.
std::optional<QString> merchantFieldError(const QString& text);
std::optional<QString> amountFieldError(const QString& text);

// The form's paid-from rule: nullopt when the save may go on.
std::optional<QString> paidFromError(bool hasAccounts, const std::optional<QString>& accountId, bool hasLoanLink,
                                     bool paidFromOutside);

struct ExpenseSaveRequest {
  std::optional<QString> accountId;
  double amount = 0;
  std::optional<QString> bankStatus;  // "pending" or none
  std::optional<QString> categoryId;  // the form's single category, also when split
  qint64 date = 0;
  std::optional<QString> expenseId;   // set when editing
  std::optional<QString> investmentAccountId;
  bool isSplit = false;
  std::optional<QString> linkedEntityId;
  std::optional<QString> linkedEntityType;
  QString merchant;
  std::optional<QString> notes;
  std::vector<SplitEntry> splits;
};

struct ExpenseSaveResult {
  bool saved = false;
  std::optional<QString> newId;  // only when a new expense row was inserted
};

enum class RecurringSheetChoice { NotRecurring, AddBill, Closed };

// What the save asks of the form: its questions, messages and busy flag.
// Every answer may come later, from the event loop.
class ExpenseSavePrompts {
 public:
  virtual ~ExpenseSavePrompts() = default;
  virtual bool isOpen() const = 0;
  virtual bool validateFields() = 0;
  virtual void setBusy(bool busy) = 0;
  virtual void showMessage(const QString& text) = 0;
  // skip is true only for "Yes, skip"; a dismissal means save.
  virtual void askDuplicate(const Expense& duplicate, std::function<void(bool skip)> answer) = 0;
  virtual void chooseSubscription(const std::vector<SubscriptionRow>& matches,
                                  std::function<void(std::optional<QString> subscriptionId)> chosen) = 0;
  virtual void showRecurringSheet(const RecurringMatch& match, std::function<void(RecurringSheetChoice)> closed) = 0;
  virtual void openAddSubscription(const QString& name, double amount) = 0;
};

// Checks, asks and writes in a fixed order and reports once through done.
// The expense row with its splits (and, for a loan payment, the payment it
// stands for) is one transaction; the subscription offer and the recurring
// check run after it and only warn when they fail, since the expense exists.
void saveExpense(std::shared_ptr<AppDatabase> db, ExpenseSaveRequest request,
                 std::shared_ptr<ExpenseSavePrompts> prompts, std::function<void(ExpenseSaveResult)> done);

// What a new expense carries besides its row: tags, the scheduled payment it
// settles and that payment's status.
struct NewExpenseExtras {
  QStringList tagIds;  // in the order selected
  std::optional<QString> subscriptionId;
  std::optional<QString> billId;
  qint64 date = 0;
  double amount = 0;
  std::optional<QString> accountId;
  std::optional<QString> accountName;
  bool pending = false;
};

// Writes the extras in one transaction.
void saveNewExpenseExtras(AppDatabase& db, const QString& expenseId, const NewExpenseExtras& extras);

// Local midnight on the first of the date's month, epoch ms.
qint64 billingMonthOf(const QDateTime& date);

}  // namespace cw
