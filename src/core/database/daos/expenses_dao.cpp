/*
 * Records expenses with their splits, finds and watches them, and remembers which category a
 * merchant belongs to. insertExpense and updateExpense change the expense, its splits and the
 * learned category in one transaction under one timestamp, and later changes are passed on to the
 * loan payment tied to the expense. Deleting hides rows, so the queries for callers leave hidden
 * ones out. Lists with category and account details go through joined(), which the matching watch
 * methods run again. Merchant names are compared in the form normalize() gives them.
 */
#include "core/database/daos/expenses_dao.h"

#include <QDate>
#include <QTime>
#include <algorithm>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/balance_rule.h"
#include "core/database/system_categories.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// Visible expenses of one account, plus a condition, as a balance over
// [?2, ?3] counts them.
QString accountExpenseSumSql(const QString& condition) {
  // Callers bind exactly account, from and to as ?1, ?2 and ?3, so the condition must not bring a
  // parameter of its own.
  return QStringLiteral("SELECT ") +
         sql::balanceSumSql(sql::BalanceRow::expense, QStringLiteral("expenses"), {}, QStringLiteral("amount"),
                            QStringLiteral("is_hidden = 0 AND bank_account_id = ?1 AND ") + condition,
                            sql::accountBalanceWindow()) +
         QStringLiteral(" AS total");
}

// [00:00:00.000, 23:59:59.999] of the local day of `when`.
std::pair<qint64, qint64> localDayBounds(const QDateTime& when) {
  // The end is the next local midnight less one millisecond, not the start plus 24 hours, so days
  // of 23 or 25 hours at a clock change keep their true bounds. Both ends are inclusive.
  const qint64 start = localMidnight(when.toLocalTime().date()).toMSecsSinceEpoch();
  const qint64 end = localMidnight(when.toLocalTime().date().addDays(1)).toMSecsSinceEpoch() - 1;
  return {start, end};
}

// Must name each table that joined() reads; a change to a table left out would not refresh the
// watched lists.
const QStringList kJoinedTables{"expenses",      "categories",  "bank_accounts",
                                "bank_transfers", "cc_payments", "credit_cards"};

}  // namespace

// Writes ---------------------------------------------------------------------

QString ExpensesDao::insertExpense(double amount, const std::optional<QString>& bankAccountId,
                                   const std::optional<QString>& categoryId, qint64 date, const QString& merchant,
                                   const NewExpenseOptions& o) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  const QString name = merchant.trimmed();
  db_.transaction([&] {
    auto e = ExpensesCompanion::insert(id, name, amount, date, now);
    // A split expense carries the split marker as its category, and the real categories sit on its
    // split rows. The caller's categoryId is still handed to learn below.
    e.categoryId = o.isSplit ? std::optional<QString>(category_id::kSplit) : categoryId;
    e.notes = dao::trimmedText(o.notes);
    e.isSplit = qint64(o.isSplit ? 1 : 0);
    e.bankAccountId = bankAccountId;
    e.investmentAccountId = o.investmentAccountId;
    e.ccPaymentId = o.ccPaymentId;
    e.ccPaymentBatchId = o.ccPaymentBatchId;
    e.subscriptionId = o.subscriptionId;
    e.bankStatus = o.bankStatus;
    // Left unset when the caller gives no currency, so the row keeps its default instead of
    // receiving null.
    if (o.currency) e.currency = *o.currency;
    e.createdTs = std::optional<qint64>(now);
    db_.insert(e);
    if (o.isSplit) insertSplits(id, o.splits, now);
    learn(name, categoryId, o.isSplit, o.splits, o.linkedEntityId, o.linkedEntityType, now);
  });
  return id;
}

void ExpensesDao::updateExpense(const QString& id, const ExpenseUpdate& u) {
  const qint64 now = nowMs();
  const QString name = u.merchant.trimmed();
  db_.transaction([&] {
    const auto current = db_.selectOne<Expense>("WHERE id = ?", {id});
    const bool loanLinked = loansDao(db_).loanLinkForExpense(id).has_value();
    // The category is settled in order of strength. A loan-linked expense is always filed under
    // loan payments; a transfer's expense that has one of the two transfer categories keeps it;
    // otherwise the caller's choice counts, with the split marker for splits. The caller's
    // category is therefore ignored in the first two cases.
    std::optional<QString> category;
    if (loanLinked) {
      category = QString::fromLatin1(category_id::kLoanPayments);
    } else if (current && current->transferId &&
               (current->categoryId == category_id::kInternalTransfer ||
                current->categoryId == category_id::kSavingsTransfers)) {
      category = current->categoryId;
    } else {
      category = u.isSplit ? std::optional<QString>(category_id::kSplit) : u.categoryId;
    }
    // A loan-linked expense cannot be split. Submitted with isSplit and two parts, it has its old
    // splits hidden, is stored with is_split 0 and gets no new split rows.
    const bool split = u.isSplit && !loanLinked;
    // Splits are replaced, not edited: the visible ones are hidden first and the new set is
    // inserted after the update. In the opposite order the new rows would be hidden too.
    hideVisibleSplits(id, now);
    ExpensesCompanion c;
    c.merchant = name;
    c.amount = u.amount;
    c.categoryId = category;
    c.date = u.date;
    c.notes = dao::trimmedText(u.notes);
    c.isSplit = qint64(split ? 1 : 0);
    c.bankAccountId = u.bankAccountId;
    c.investmentAccountId = u.investmentAccountId;
    c.bankStatus = u.bankStatus;
    c.lastModified = now;
    db_.update(c, "id = ?", {id});
    // The sync receives only the id, so it has to come after the update that stores the new amount
    // and date.
    if (loanLinked) db_.transaction([&] { loansDao(db_).syncPaymentFromExpense(id); });
    if (split) insertSplits(id, u.splits, now);
    learn(name, u.categoryId, u.isSplit, u.splits, u.linkedEntityId, u.linkedEntityType, now);
  });
}

// Hides the expense with its splits and its loan payment as one unit, so a failure part way leaves
// all of them visible.
void ExpensesDao::archiveExpense(const QString& id) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    hideVisibleSplits(id, now);
    dao::hideRows(db_, "expenses", now, "id = ?3", {id});
    loansDao(db_).hidePaymentForExpense(id);
    subscriptionsDao(db_).giveBackStartsRow(id, now);
  });
}

// Differs from archiveExpense in leaving the split rows as they are.
void ExpensesDao::hideExpense(const QString& id) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    dao::hideRows(db_, "expenses", now, "id = ?3", {id});
    loansDao(db_).hidePaymentForExpense(id);
    subscriptionsDao(db_).giveBackStartsRow(id, now);
  });
}

void ExpensesDao::postBankExpense(const QString& id, std::optional<double> finalAmount, const QDateTime& postedDate) {
  db_.transaction([&] {
    ExpensesCompanion c;
    // Without a final amount the column is not part of the update, and the amount entered earlier
    // stays.
    if (finalAmount) c.amount = *finalAmount;
    c.date = postedDate.toMSecsSinceEpoch();
    // Assigning an empty optional writes null and so clears the status; leaving the field unset
    // would keep the old one.
    c.bankStatus = std::optional<QString>();
    c.lastModified = nowMs();
    db_.update(c, "id = ?", {id});
    // The loan payment follows the posted amount and date.
    loansDao(db_).syncPaymentFromExpense(id);
  });
}

void ExpensesDao::updateExpenseBankStatus(const QString& id, const std::optional<QString>& bankStatus) {
  ExpensesCompanion c;
  c.bankStatus = bankStatus;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

void ExpensesDao::insertSplits(const QString& expenseId, const std::vector<SplitInput>& splits, qint64 now) {
  for (const SplitInput& s : splits) {
    auto row = ExpenseSplitsCompanion::insert(dao::newId(), expenseId, s.amount, now);
    row.categoryId = s.categoryId;
    db_.insert(row);
  }
}

void ExpensesDao::hideVisibleSplits(const QString& expenseId, qint64 now) {
  dao::hideRows(db_, "expense_splits", now, "expense_id = ?3 AND is_hidden = 0", {expenseId});
}

void ExpensesDao::learn(const QString& merchant, const std::optional<QString>& categoryId, bool isSplit,
                        const std::vector<SplitInput>& splits, const std::optional<QString>& linkedEntityId,
                        const std::optional<QString>& linkedEntityType, qint64 now) {
  // A split expense is remembered under its first part's category.
  const std::optional<QString> learned = isSplit && !splits.empty() ? splits.front().categoryId : categoryId;
  // An expense without a category teaches nothing. A split with no parts falls back on categoryId.
  if (learned) upsertMerchantCategoryAt(merchant, *learned, linkedEntityId, linkedEntityType, now);
}

// Lookups ----------------------------------------------------------------------

std::vector<Expense> ExpensesDao::findPotentialDuplicates(qint64 date, const QString& merchant, double amount,
                                                          const std::optional<QString>& excludeId) {
  // SQL narrows the rows to the same local day and the same amount, and the merchant names are
  // then compared in memory. The margin of 0.001 absorbs floating-point noise: 12.5 finds 12.5004
  // but not 12.51. When editing, excludeId keeps the expense from matching itself.
  const auto [from, to] = localDayBounds(QDateTime::fromMSecsSinceEpoch(date));
  auto rows = db_.select<Expense>("WHERE is_hidden = 0 AND amount >= ? AND amount <= ? AND date >= ? AND date <= ?",
                                  {amount - 0.001, amount + 0.001, from, to});
  const QString key = normalize(merchant);
  std::erase_if(rows, [&](const Expense& e) {
    return (excludeId && e.id == *excludeId) || !isFuzzyMatch(key, normalize(e.merchant));
  });
  return rows;
}

std::vector<MerchantHistoryEntry> ExpensesDao::getMerchantHistoryForDetection(const QString& excludeId,
                                                                              const QString& merchant) {
  // Looks back 365 days of 86,400,000 ms. The merchant matches anywhere in the stored name,
  // whatever the case of its ASCII letters.
  const qint64 since = nowMs() - 31'536'000'000LL;
  const QueryRows rows = db_.customSelect(
      "SELECT amount, date FROM expenses WHERE is_hidden = 0 AND id != ? AND date >= ? "
      "AND lower(merchant) LIKE lower(?) ORDER BY date DESC",
      {excludeId, since, QString(u'%' + normalize(merchant) + u'%')});
  std::vector<MerchantHistoryEntry> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows)
    out.push_back({r.real("amount"), QDateTime::fromMSecsSinceEpoch(r.integer("date"))});
  return out;
}

std::optional<qint64> ExpensesDao::getLatestExpenseMsForDay(const QDateTime& day) {
  const auto [from, to] = localDayBounds(day);
  // MAX without GROUP BY yields one row even when nothing matches, so front() is valid; a day
  // without expenses gives null and thus no value.
  return db_
      .customSelect("SELECT MAX(date) AS latest FROM expenses WHERE is_hidden = 0 AND date >= ? AND date <= ?",
                    {from, to})
      .front()
      .integerOrNull("latest");
}

std::vector<ExpenseSplit> ExpensesDao::getExpenseSplits(const QString& expenseId) {
  return db_.select<ExpenseSplit>("WHERE expense_id = ? AND is_hidden = 0", {expenseId});
}

// Joined reads -----------------------------------------------------------------

std::vector<ExpenseWithCategory> ExpensesDao::joined(const QString& where, const QString& tail,
                                                     const SqlParams& params) {
  // The is_hidden tests of the joined tables stand in the ON clauses, so a hidden account blanks
  // its name but keeps the expense; in WHERE they would drop it. COALESCE turns a missing account
  // into 0 for the integer reads below. The caller's condition is appended after AND, so one
  // containing OR needs its own brackets or it would let hidden expenses through.
  const QueryRows rows = db_.customSelect(
      "SELECT e.*, c.name AS category_name, c.color AS category_color, ba.name AS account_name, "
      "COALESCE(ba.is_goal_account, 0) AS account_is_goal_account, "
      "COALESCE(to_ba.is_goal_account, 0) AS transfer_to_goal_account, cc_t.card_color AS cc_card_color "
      "FROM expenses e "
      "LEFT JOIN categories c ON c.id = e.category_id "
      "LEFT JOIN bank_accounts ba ON ba.id = e.bank_account_id AND ba.is_hidden = 0 "
      "LEFT JOIN bank_transfers bt ON bt.expense_id = e.id AND bt.is_hidden = 0 "
      "LEFT JOIN bank_accounts to_ba ON to_ba.id = bt.to_account_id AND to_ba.is_hidden = 0 "
      "LEFT JOIN cc_payments cp ON cp.id = e.cc_payment_id AND cp.is_hidden = 0 "
      "LEFT JOIN credit_cards cc_t ON cc_t.id = cp.card_id AND cc_t.is_hidden = 0 "
      "WHERE e.is_hidden = 0" +
          (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where) + u' ' + tail,
      params);
  std::vector<ExpenseWithCategory> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows) {
    out.push_back({schema::readRow<Expense>(r), r.textOrNull("category_name"), r.textOrNull("category_color"),
                   r.textOrNull("account_name"), r.integer("account_is_goal_account") == 1,
                   r.integer("transfer_to_goal_account") == 1, r.textOrNull("cc_card_color")});
  }
  return out;
}

Subscription ExpensesDao::watchJoined(std::function<std::vector<ExpenseWithCategory>()> query,
                                      dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                      std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<ExpenseWithCategory>>(kJoinedTables, std::move(query), std::move(onData),
                                                     std::move(onError));
}

namespace {
// last_modified breaks ties between expenses with the same date.
const QString kNewestFirst = QStringLiteral("ORDER BY e.date DESC, e.last_modified DESC");
}

std::vector<ExpenseWithCategory> ExpensesDao::expensesForMonth(qint64 from, qint64 to,
                                                               const std::optional<QString>& bankAccountId) {
  // The range is half-open: an expense at exactly `to` belongs to the next range, so adjoining
  // months neither share nor lose a row.
  if (bankAccountId)
    return joined("e.date >= ? AND e.date < ? AND e.bank_account_id = ?", kNewestFirst, {from, to, *bankAccountId});
  return joined("e.date >= ? AND e.date < ?", kNewestFirst, {from, to});
}

Subscription ExpensesDao::watchExpensesForMonth(qint64 from, qint64 to, const std::optional<QString>& bankAccountId,
                                                dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                                std::function<void(const std::exception&)> onError) {
  // The bounds are fixed when the subscription starts, so showing another month takes a new one.
  return watchJoined([*this, from, to, bankAccountId]() mutable { return expensesForMonth(from, to, bankAccountId); },
                     std::move(onData), std::move(onError));
}

Subscription ExpensesDao::watchRecentExpenses(const std::optional<QString>& bankAccountId,
                                              dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return watchJoined(
      [*this, bankAccountId]() mutable {
        if (bankAccountId) return joined("e.bank_account_id = ?", kNewestFirst + " LIMIT 100", {*bankAccountId});
        return joined({}, kNewestFirst + " LIMIT 100", {});
      },
      std::move(onData), std::move(onError));
}

Subscription ExpensesDao::watchRecentExpensesForAccount(const QString& bankAccountId,
                                                        dao::OnData<std::vector<ExpenseWithCategory>> onData,
                                                        std::function<void(const std::exception&)> onError) {
  return watchJoined(
      [*this, bankAccountId]() mutable {
        return joined("e.bank_account_id = ?", kNewestFirst + " LIMIT 3", {bankAccountId});
      },
      std::move(onData), std::move(onError));
}

std::vector<Expense> ExpensesDao::expensesForInvestmentAccount(const QString& investmentAccountId,
                                                              std::optional<qint64> since) {
  if (since)
    return db_.select<Expense>("WHERE is_hidden = 0 AND investment_account_id = ? AND date >= ? ORDER BY date DESC",
                               {investmentAccountId, *since});
  return db_.select<Expense>("WHERE is_hidden = 0 AND investment_account_id = ? ORDER BY date DESC",
                             {investmentAccountId});
}

Subscription ExpensesDao::watchExpensesForInvestmentAccount(const QString& investmentAccountId,
                                                            dao::OnData<std::vector<Expense>> onData,
                                                            std::function<void(const std::exception&)> onError) {
  // Only the expenses table is watched, because this query joins nothing.
  return db_.watch<std::vector<Expense>>(
      {"expenses"},
      [*this, investmentAccountId]() mutable { return expensesForInvestmentAccount(investmentAccountId); },
      std::move(onData), std::move(onError));
}

std::optional<ExpenseWithCategory> ExpensesDao::getExpenseById(const QString& id) {
  // Going through joined() means a hidden expense is reported as not found.
  auto rows = joined("e.id = ?", "LIMIT 1", {id});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::optional<ExpenseWithCategory> ExpensesDao::getExpenseForCcBatch(const QString& batchId) {
  auto rows = joined("e.cc_payment_batch_id = ?", "LIMIT 1", {batchId});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// Per-account sums -------------------------------------------------------------

double ExpensesDao::getAccountLinkedExpensesTotal(const QString& accountId, qint64 from, qint64 to) {
  // Leaves out expenses that pay a credit card. A transfer's expense without a card payment counts
  // here and in the transfer outflow below, so the two totals overlap and must not be added
  // together.
  return dao::selectTotal(db_, accountExpenseSumSql("cc_payment_id IS NULL"), {accountId, from, to});
}

double ExpensesDao::getAccountTransferOutflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(db_, accountExpenseSumSql("transfer_id IS NOT NULL"), {accountId, from, to});
}

// Merchant learning --------------------------------------------------------------

QString ExpensesDao::normalize(const QString& text) {
  // Lowercases, keeps ASCII letters, digits and underscores, and reduces each run of blanks to one
  // space. "Joe's  Café #12" becomes "joes caf 12": the apostrophe, the é and the # vanish without
  // leaving a gap.
  const QString lower = text.toLower();
  QString kept;
  kept.reserve(lower.size());
  bool blank = false;
  for (const QChar ch : lower) {
    const char16_t u = ch.unicode();
    if (ch.isSpace()) {
      blank = true;
      continue;
    }
    const bool word = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (!word) continue;  // removed characters do not end a blank run
    // A space is written only when another kept character follows, so the result has none at
    // either end. In "A & B" the blank survives the dropped sign and yields "a b".
    if (blank && !kept.isEmpty()) kept += u' ';
    blank = false;
    kept += ch;
  }
  return kept;
}

// Counts the insertions, deletions and substitutions that turn a into b, keeping two rows instead
// of the full table. prev[j] is the distance from the part of a handled so far to the first j
// characters of b. After each swap the finished row is in prev, which is why the result is read
// there.
int ExpensesDao::levenshtein(const QString& a, const QString& b) {
  if (a.isEmpty()) return int(b.size());
  if (b.isEmpty()) return int(a.size());
  std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
  for (size_t j = 0; j < prev.size(); ++j) prev[j] = int(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    cur[0] = int(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1, prev[size_t(j - 1)] + cost});
    }
    std::swap(prev, cur);
  }
  return prev[size_t(b.size())];
}

// Expects normalized text. Containment is enough, so "shell" matches "shell 1234"; otherwise at
// most 15% of the longer length may differ. "starbucks" and "starbuckz" differ by 1 in 9, about
// 0.11, and match; "target" and "tarjet" differ by 1 in 6, about 0.17, and do not. An empty string
// is contained in any other, so it matches everything.
bool ExpensesDao::isFuzzyMatch(const QString& a, const QString& b) {
  if (a == b || a.contains(b) || b.contains(a)) return true;
  const qsizetype m = std::max(a.size(), b.size());
  return m == 0 || double(levenshtein(a, b)) / double(m) <= 0.15;
}

std::optional<MerchantCategoryMapData> ExpensesDao::lookupMerchantCategory(const QString& merchant) {
  const QString key = normalize(merchant);
  if (key.isEmpty()) return std::nullopt;
  std::optional<MerchantCategoryMapData> best;
  // Fuzzy matching cannot be done by key, so all visible rows are loaded and compared, and the
  // cost grows with the number of learned merchants.
  for (auto& row : db_.select<MerchantCategoryMapData>("WHERE is_hidden = 0")) {
    const QString rowKey = normalize(row.merchantNormalized);
    if (rowKey.isEmpty() || !isFuzzyMatch(key, rowKey)) continue;
    // A higher userConfirmed wins; on a tie the row met first stays.
    if (!best || row.userConfirmed > best->userConfirmed) best = std::move(row);
  }
  return best;
}

void ExpensesDao::upsertMerchantCategory(const QString& merchant, const QString& categoryId,
                                         const std::optional<QString>& linkedEntityId,
                                         const std::optional<QString>& linkedEntityType) {
  const qint64 now = nowMs();
  // The lookup and the write that depends on it share a transaction. learn calls the inner method
  // directly because insertExpense and updateExpense have already opened one.
  db_.transaction([&] { upsertMerchantCategoryAt(merchant, categoryId, linkedEntityId, linkedEntityType, now); });
}

void ExpensesDao::upsertMerchantCategoryAt(const QString& merchant, const QString& categoryId,
                                           const std::optional<QString>& linkedEntityId,
                                           const std::optional<QString>& linkedEntityType, qint64 now) {
  const QString key = normalize(merchant);
  if (key.isEmpty()) return;  // an empty key would match every merchant
  // The key is compared exactly here, unlike in lookupMerchantCategory, so "shell" and "shell
  // 1234" are learned as separate rows.
  const auto existing =
      db_.selectOne<MerchantCategoryMapData>("WHERE merchant_normalized = ? AND is_hidden = 0", {key});
  if (!existing) {
    auto row = MerchantCategoryMapCompanion::insert(dao::newId(), key, categoryId, now, now, now);
    row.userConfirmed = qint64(1);
    row.useCount = qint64(1);
    row.linkedEntityType = linkedEntityType;
    row.linkedEntityId = linkedEntityId;
    db_.insert(row);
    return;
  }
  MerchantCategoryMapCompanion c;
  c.categoryId = categoryId;
  c.userConfirmed = qint64(1);
  // Learning again overwrites the category and raises the count, so a merchant seen three times
  // has a count of 3 and its latest category.
  c.useCount = existing->useCount + 1;
  c.lastSeenAt = now;
  // The link is replaced as well, so a call without one clears the link stored earlier.
  c.linkedEntityType = linkedEntityType;
  c.linkedEntityId = linkedEntityId;
  c.lastModified = now;
  db_.update(c, "id = ?", {existing->id});
}

}  // namespace cw
