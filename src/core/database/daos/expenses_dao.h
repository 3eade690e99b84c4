#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/expense_splits_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/merchant_category_map_table.h"

namespace cw {

class AppDatabase;

// One part of a split expense, in the order the user entered them.
struct SplitInput {
  double amount = 0;
  std::optional<QString> categoryId;
};

// The optional parts of a new expense.
struct NewExpenseOptions {
  std::optional<QString> notes;
  bool isSplit = false;
  std::vector<SplitInput> splits;
  std::optional<QString> linkedEntityType;
  std::optional<QString> linkedEntityId;
  std::optional<QString> investmentAccountId;
  std::optional<QString> ccPaymentId;
  std::optional<QString> ccPaymentBatchId;
  std::optional<QString> bankStatus;
  std::optional<QString> subscriptionId;
  std::optional<QString> currency;  // none: the table's default
};

// The values updateExpense writes; a null clears its column.
struct ExpenseUpdate {
  double amount = 0;
  std::optional<QString> bankAccountId;
  std::optional<QString> bankStatus;
  std::optional<QString> categoryId;
  qint64 date = 0;
  std::optional<QString> investmentAccountId;
  QString merchant;
  std::optional<QString> notes;
  bool isSplit = false;
  std::vector<SplitInput> splits;
  std::optional<QString> linkedEntityType;
  std::optional<QString> linkedEntityId;
};

// An expense with what the ledgers show next to it.
struct ExpenseWithCategory {
  Expense expense;
  std::optional<QString> categoryName;
  std::optional<QString> categoryColor;
  std::optional<QString> accountName;  // visible paying account only
  bool accountIsGoalAccount = false;
  bool transferToGoalAccount = false;  // outgoing side of a transfer into a goal account
  std::optional<QString> ccCardColor;
};

struct MerchantHistoryEntry {
  double amount = 0;
  QDateTime date;
};

// Expenses with their split parts, their joined lists and the merchant
// learning of the expense form. Every write runs in one transaction, so a
// failure leaves no half-written expense. Holds nothing but the database.
class ExpensesDao {
 public:
  explicit ExpensesDao(AppDatabase& db) : db_(db) {}

  QString insertExpense(double amount, const std::optional<QString>& bankAccountId,
                        const std::optional<QString>& categoryId, qint64 date, const QString& merchant,
                        const NewExpenseOptions& options = {});
  void updateExpense(const QString& id, const ExpenseUpdate& update);
  // Hides the expense with its split rows and its loan payment.
  void archiveExpense(const QString& id);
  // Hides the expense and its loan payment; split rows stay.
  void hideExpense(const QString& id);
  void postBankExpense(const QString& id, std::optional<double> finalAmount, const QDateTime& postedDate);
  void updateExpenseBankStatus(const QString& id, const std::optional<QString>& bankStatus);

  // Visible expenses of the same local day within 0.001 of the amount whose
  // merchant is like the given one.
  std::vector<Expense> findPotentialDuplicates(qint64 date, const QString& merchant, double amount,
                                               const std::optional<QString>& excludeId = std::nullopt);
  // The merchant's expenses of the last 365 days, newest first.
  std::vector<MerchantHistoryEntry> getMerchantHistoryForDetection(const QString& excludeId,
                                                                   const QString& merchant);

  std::vector<ExpenseWithCategory> expensesForMonth(qint64 from, qint64 to,
                                                    const std::optional<QString>& bankAccountId = std::nullopt);
  [[nodiscard]] Subscription watchExpensesForMonth(qint64 from, qint64 to, const std::optional<QString>& bankAccountId,
                                                   dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchRecentExpenses(const std::optional<QString>& bankAccountId,
                                                 dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                                 std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchRecentExpensesForAccount(const QString& bankAccountId,
                                                           dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                                           std::function<void(const std::exception&)> onError = {});
  // An investment account's contributions, newest first; with `since`, only
  // those dated from then on.
  std::vector<Expense> expensesForInvestmentAccount(const QString& investmentAccountId,
                                                    std::optional<qint64> since = std::nullopt);
  [[nodiscard]] Subscription watchExpensesForInvestmentAccount(const QString& investmentAccountId,
                                                               dao::OnData<std::vector<Expense>> onData,
                                                               std::function<void(const std::exception&)> onError = {});
  std::optional<ExpenseWithCategory> getExpenseById(const QString& id);
  std::optional<ExpenseWithCategory> getExpenseForCcBatch(const QString& batchId);
  std::vector<ExpenseSplit> getExpenseSplits(const QString& expenseId);
  std::optional<qint64> getLatestExpenseMsForDay(const QDateTime& day);

  // Per-account sums of the balance estimate; window bounds inclusive.
  // Visible expenses paid from the account, card-payment rows left out.
  double getAccountLinkedExpensesTotal(const QString& accountId, qint64 from, qint64 to);
  // Visible outgoing transfer sides paid from the account.
  double getAccountTransferOutflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to);

  // Merchant learning of the expense form. A merchant whose key is empty
  // (punctuation only) is neither learned nor matched.
  std::optional<MerchantCategoryMapData> lookupMerchantCategory(const QString& merchant);
  void upsertMerchantCategory(const QString& merchant, const QString& categoryId,
                              const std::optional<QString>& linkedEntityId,
                              const std::optional<QString>& linkedEntityType);

  // The expense key: lower case, ASCII letters, digits, '_' and blanks only,
  // blank runs collapsed, trimmed.
  static QString normalize(const QString& text);
  // Equal, one containing the other, or an edit distance of at most 15 % of
  // the longer key. An empty key matches every key.
  static bool isFuzzyMatch(const QString& a, const QString& b);
  // Edit distance over UTF-16 units.
  static int levenshtein(const QString& a, const QString& b);

 private:
  std::vector<ExpenseWithCategory> joined(const QString& where, const QString& tail, const SqlParams& params);
  Subscription watchJoined(std::function<std::vector<ExpenseWithCategory>()> query,
                           dao::OnData<std::vector<ExpenseWithCategory>> onData,
                           std::function<void(const std::exception&)> onError);
  void insertSplits(const QString& expenseId, const std::vector<SplitInput>& splits, qint64 now);
  void hideVisibleSplits(const QString& expenseId, qint64 now);
  void learn(const QString& merchant, const std::optional<QString>& categoryId, bool isSplit,
             const std::vector<SplitInput>& splits, const std::optional<QString>& linkedEntityId,
             const std::optional<QString>& linkedEntityType, qint64 now);
  void upsertMerchantCategoryAt(const QString& merchant, const QString& categoryId,
                                const std::optional<QString>& linkedEntityId,
                                const std::optional<QString>& linkedEntityType, qint64 now);

  AppDatabase& db_;
};

}  // namespace cw
