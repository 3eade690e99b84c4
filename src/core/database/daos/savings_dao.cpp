/*
 * Stores savings goals, the entries paid into or out of them, and the tags that tie an expense or
 * a received amount to a goal. A goal's current amount is a stored running total: a new entry
 * adjusts it directly, while editing or hiding an entry recomputes the totals from the entries
 * table, in the same transaction as the entry's own write. Removal is done by hiding rows, so a
 * query that should show live data has to filter on is_hidden itself. The watch methods pair one
 * of the plain read methods with the tables that read depends on. Tags leave the running total
 * alone; they feed a separate earmark figure worked out at read time.
 */
#include "core/database/daos/savings_dao.h"

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// Thirty days of 24 hours: 30 × 86,400,000 ms. It is subtracted from the current time, so the
// window slides with the clock and does not start at a midnight.
constexpr qint64 kSavingsLikeWindowMs = 2'592'000'000;
// Largest gap between a stored and a recomputed goal total that still counts as equal, so rounding
// noise from summing doubles does not cause a write.
constexpr double kAmountSlack = 0.001;

const char* const kGoalTable = "finance_goals";

// Signed amount of a tagged row, seen from the goal's account.
const char* const kEarmarksSql = R"(
SELECT ga.goal_id AS goal_id, SUM(CASE
    WHEN ga.source_type = 'money_received' AND m.id IS NOT NULL THEN
      CASE WHEN m.bank_account_id = g.goal_account_id THEN m.amount
           WHEN m.investment_account_id = g.goal_account_id THEN -m.amount ELSE 0.0 END
    WHEN ga.source_type = 'expense' AND e.id IS NOT NULL THEN
      CASE WHEN e.investment_account_id = g.goal_account_id THEN e.amount
           WHEN e.bank_account_id = g.goal_account_id THEN -e.amount ELSE 0.0 END
    ELSE 0.0 END) AS net
FROM goal_allocations ga
JOIN finance_goals g ON g.id = ga.goal_id AND g.is_hidden = 0
LEFT JOIN money_received m ON ga.source_type = 'money_received' AND m.id = ga.source_id AND m.is_hidden = 0
LEFT JOIN expenses e ON ga.source_type = 'expense' AND e.id = ga.source_id AND e.is_hidden = 0
WHERE ga.is_hidden = 0
GROUP BY ga.goal_id)";

// Each account counts once however many goals follow it, so a move between
// two goal accounts nets to zero.
const char* const kNetFlowSql = R"(
WITH acc AS (
  SELECT DISTINCT goal_account_id AS id, goal_account_kind AS kind FROM finance_goals
  WHERE is_hidden = 0 AND is_completed = 0 AND goal_account_id IS NOT NULL AND goal_account_id != '__sag_all__'),
bank AS (SELECT id FROM acc WHERE kind IS NULL OR kind != 'investment'),
inv AS (SELECT id FROM acc WHERE kind = 'investment')
SELECT
  (SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0
     AND received_date >= ?1 AND received_date < ?2 AND bank_account_id IN (SELECT id FROM bank))
+ (SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0
     AND pay_date >= ?1 AND pay_date < ?2 AND bank_account_id IN (SELECT id FROM bank))
- (SELECT COALESCE(SUM(amount), 0.0) FROM expenses WHERE is_hidden = 0
     AND date >= ?1 AND date < ?2 AND bank_account_id IN (SELECT id FROM bank))
+ (SELECT COALESCE(SUM(amount), 0.0) FROM expenses WHERE is_hidden = 0
     AND date >= ?1 AND date < ?2 AND investment_account_id IN (SELECT id FROM inv))
- (SELECT COALESCE(SUM(amount), 0.0) FROM money_received WHERE is_hidden = 0
     AND received_date >= ?1 AND received_date < ?2 AND investment_account_id IN (SELECT id FROM inv))
AS net)";

// A savings or money market account qualifies whatever its activity. Any other visible account
// qualifies when its expenses and income periods since ?1 number four or fewer together: three
// expenses and one pay period pass, one more row does not. An account with no rows counts 0 and
// passes. Rows in money_received are not counted.
const char* const kSavingsLikeSql = R"(
SELECT a.id AS id FROM bank_accounts a
WHERE a.is_hidden = 0 AND (a.account_type IN ('savings', 'money_market')
  OR (SELECT COUNT(*) FROM expenses e WHERE e.bank_account_id = a.id AND e.is_hidden = 0 AND e.date >= ?1)
   + (SELECT COUNT(*) FROM income_periods ip WHERE ip.bank_account_id = a.id AND ip.is_hidden = 0
        AND ip.pay_date >= ?1) <= 4))";

// The LEFT JOIN keeps entries that have no goal, with a NULL goal_name. It does not test the
// goal's hidden flag, so entries of an archived goal still carry its name. goal_name must stay the
// last column, because entriesWhere finds it by position, and the text must end inside the WHERE
// so that callers can append " AND ...".
const char* const kEntriesSql = R"(
SELECT se.*, g.name AS goal_name FROM savings_entries se
LEFT JOIN finance_goals g ON g.id = se.goal_id
WHERE se.is_hidden = 0)";

// Every direction other than "in" counts as money out. The CASE in recalcAllGoalAmounts applies
// the same rule in SQL; the two must agree, or a recalculation would change totals that inserts
// had built up.
double signedAmount(const QString& direction, double amount) { return direction == u"in" ? amount : -amount; }

// Shared by insert and update, so it leaves the id unset and insertEntry adds it. Optional fields
// are passed on as they are, which lets an edit detach an entry from its goal by giving no goalId.
SavingsEntriesCompanion entryValues(const SavingsEntryInput& in, qint64 now) {
  SavingsEntriesCompanion c;
  c.amount = in.amount;
  c.direction = in.direction;
  c.goalId = in.goalId;
  c.accountId = in.accountId;
  c.entryDate = in.entryDate;
  c.notes = in.notes;
  c.isTaxDeductible = qint64(in.isTaxDeductible ? 1 : 0);
  c.taxDeductibleNote = in.taxDeductibleNote;
  c.currency = QStringLiteral("USD");
  c.lastModified = now;
  return c;
}

// Holds just the columns a user edits. The current amount, the completion state and the milestone
// mark are left unset on purpose: updateGoal uses these values too, and setting them here would
// reset a goal's progress on each edit.
FinanceGoalsCompanion goalValues(const GoalInput& in, qint64 now) {
  FinanceGoalsCompanion c;
  c.name = in.name;
  c.targetAmount = in.targetAmount;
  c.targetDate = in.targetDate;
  c.notes = in.notes;
  c.goalAccountId = in.goalAccountId;
  c.goalAccountKind = in.goalAccountKind;
  c.goalPriority = qint64(in.goalPriority);
  c.completionClaimMode = in.completionClaimMode;
  c.category = in.category;
  c.currency = QStringLiteral("USD");
  c.lastModified = now;
  return c;
}

}  // namespace

// Columns are looked up by name, so their order in the table does not matter. Nullable columns
// without an optional field get a default here, which spares callers a NULL check.
FinanceGoal SavingsDao::rowToGoal(const QueryRow& r) {
  FinanceGoal g;
  g.id = r.text("id");
  g.name = r.text("name");
  g.targetAmount = r.real("target_amount");
  g.currentAmount = r.realOrNull("current_amount").value_or(0.0);
  g.targetDate = r.integerOrNull("target_date");
  g.notes = r.textOrNull("notes");
  g.isCompleted = r.integerOrNull("is_completed").value_or(0);
  g.completedAt = r.integerOrNull("completed_at");
  g.goalAccountId = r.textOrNull("goal_account_id");
  // Rows of older databases can hold NULL in the three later columns.
  g.goalAccountKind = r.textOrNull("goal_account_kind").value_or(QStringLiteral("bank"));
  g.goalPriority = r.integerOrNull("goal_priority").value_or(0);
  g.completionClaimMode = r.textOrNull("completion_claim_mode").value_or(QStringLiteral("lock"));
  g.currency = r.textOrNull("currency").value_or(QStringLiteral("USD"));
  g.category = r.textOrNull("category");
  g.milestoneNotifiedPct = r.integerOrNull("milestone_notified_pct").value_or(0);
  g.lastModified = r.integer("last_modified");
  g.isHidden = r.integerOrNull("is_hidden").value_or(0);
  g.hiddenAt = r.integerOrNull("hidden_at");
  return g;
}

// The tail follows the FROM clause directly, so it may begin with a JOIN as well as a WHERE, and
// must refer to the goal as g. No filter is added here: each caller states its own hidden and
// completed conditions. The tail becomes part of the SQL text, so values belong in params.
std::vector<FinanceGoal> SavingsDao::goalsWhere(const QString& tail, const SqlParams& params) {
  std::vector<FinanceGoal> out;
  for (const QueryRow& r : db_.customSelect(QStringLiteral("SELECT g.* FROM finance_goals g ") + tail, params))
    out.push_back(rowToGoal(r));
  return out;
}

QString SavingsDao::insertGoal(const GoalInput& goal) {
  const QString id = dao::newId();
  FinanceGoalsCompanion c = goalValues(goal, nowMs());
  c.id = id;
  // goalValues does not set the amount, so a new goal's total is started at zero here and then
  // moves with its entries.
  c.currentAmount = 0.0;
  db_.insert(c);
  return id;
}

// Matches on the id alone, so hidden and completed goals are written too. A caller that must leave
// hidden goals untouched has to check first, as updateGoalAmount does.
void SavingsDao::setGoalColumns(const FinanceGoalsCompanion& values, const QString& id) {
  db_.update(values, QStringLiteral("id = ?"), {id});
}

void SavingsDao::updateGoal(const QString& id, const GoalInput& goal) { setGoalColumns(goalValues(goal, nowMs()), id); }

void SavingsDao::archiveGoal(const QString& id) {
  // The condition numbers its value ?3 although one value is passed, because the helper's own
  // values come first; hideEntry does the same. The goal's entries and tags are not changed, but
  // its tags drop out of goalEarmarks, which joins visible goals only.
  dao::hideRows(db_, QString::fromLatin1(kGoalTable), nowMs(), QStringLiteral("id = ?3"), {id});
}

void SavingsDao::completeGoal(const QString& id) {
  // One clock reading serves both columns, so the completion time and the modification time are
  // identical.
  const qint64 now = nowMs();
  FinanceGoalsCompanion c;
  c.isCompleted = 1;
  c.completedAt = std::optional<qint64>(now);
  c.lastModified = now;
  setGoalColumns(c, id);
}

void SavingsDao::reopenGoal(const QString& id) {
  FinanceGoalsCompanion c;
  c.isCompleted = 0;
  // An empty optional is assigned so that the column is written as NULL. Leaving the field unset
  // would keep the old completion time on a goal that is open again.
  c.completedAt = std::optional<qint64>();
  c.lastModified = nowMs();
  setGoalColumns(c, id);
}

void SavingsDao::updateMilestoneNotifiedPct(const QString& id, int pct) {
  FinanceGoalsCompanion c;
  c.milestoneNotifiedPct = qint64(pct);
  c.lastModified = nowMs();
  setGoalColumns(c, id);
}

std::vector<FinanceGoal> SavingsDao::activeGoalsByDate() {
  // Goals without a target date get sort key 1 and dated ones 0, so undated goals come last
  // wherever the database would place NULL. The name settles equal dates.
  return goalsWhere(QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 0 ORDER BY "
                                   "CASE WHEN g.target_date IS NULL THEN 1 ELSE 0 END, g.target_date ASC, g.name ASC"));
}

Subscription SavingsDao::watchActiveGoals(dao::OnData<std::vector<FinanceGoal>> onData,
                                          std::function<void(const std::exception&)> onError) {
  // The lambda captures a copy of the DAO, not a pointer to it, so a later re-run does not depend
  // on this object still existing. It is mutable because the read methods are not const. The other
  // watches follow the same pattern.
  return db_.watch<std::vector<FinanceGoal>>(
      {QString::fromLatin1(kGoalTable)}, [*this]() mutable { return activeGoalsByDate(); }, std::move(onData),
      std::move(onError));
}

std::vector<FinanceGoal> SavingsDao::getActiveGoals() {
  return goalsWhere(QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 0 ORDER BY g.name ASC"));
}

// A hidden goal gives the same empty result as an id that does not exist.
std::optional<FinanceGoal> SavingsDao::getGoalById(const QString& id) {
  auto goals = goalsWhere(QStringLiteral("WHERE g.id = ? AND g.is_hidden = 0"), {id});
  if (goals.empty()) return std::nullopt;
  return goals.front();
}

Subscription SavingsDao::watchGoal(const QString& id, dao::OnData<std::optional<FinanceGoal>> onData,
                                   std::function<void(const std::exception&)> onError) {
  // An archived goal is reported as an empty optional, so the receiver has to handle a goal that
  // disappears while it is being watched.
  return db_.watch<std::optional<FinanceGoal>>(
      {QString::fromLatin1(kGoalTable)}, [*this, id]() mutable { return getGoalById(id); }, std::move(onData),
      std::move(onError));
}

std::vector<FinanceGoal> SavingsDao::goalsForAccount(const QString& accountId) {
  return goalsWhere(QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 0 AND g.goal_account_id = ? "
                                   "ORDER BY g.goal_priority ASC"),
                    {accountId});
}

Subscription SavingsDao::watchGoalsForAccount(const QString& accountId, dao::OnData<std::vector<FinanceGoal>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<FinanceGoal>>(
      {QString::fromLatin1(kGoalTable)}, [*this, accountId]() mutable { return goalsForAccount(accountId); },
      std::move(onData), std::move(onError));
}

// Takes a single open goal without regard to priority; goalsForAccount returns all of them in
// priority order.
std::optional<FinanceGoal> SavingsDao::getGoalForAccount(const QString& accountId) {
  auto goals = goalsWhere(
      QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 0 AND g.goal_account_id = ? LIMIT 1"), {accountId});
  if (goals.empty()) return std::nullopt;
  return goals.front();
}

std::vector<FinanceGoal> SavingsDao::completedGoals() {
  return goalsWhere(QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 1 ORDER BY g.completed_at DESC"));
}

Subscription SavingsDao::watchCompletedGoals(dao::OnData<std::vector<FinanceGoal>> onData,
                                             std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<FinanceGoal>>(
      {QString::fromLatin1(kGoalTable)}, [*this]() mutable { return completedGoals(); }, std::move(onData),
      std::move(onError));
}

std::vector<FinanceGoal> SavingsDao::completedGoalsForAccount(const QString& accountId) {
  return goalsWhere(QStringLiteral("WHERE g.is_hidden = 0 AND g.is_completed = 1 AND g.goal_account_id = ? "
                                   "ORDER BY g.goal_priority ASC, g.last_modified ASC"),
                    {accountId});
}

// Follows the expense to its visible transfer, then the transfer's receiving account to an open
// goal on that account. An expense that is not part of a transfer gives an empty result. Since
// goalsWhere selects g.* alone, columns of bank_transfers with the same names cannot end up in the
// goal.
std::optional<FinanceGoal> SavingsDao::findGoalForExpenseTransfer(const QString& expenseId) {
  auto goals = goalsWhere(QStringLiteral("JOIN bank_transfers t ON t.to_account_id = g.goal_account_id "
                                         "WHERE t.is_hidden = 0 AND t.expense_id = ? AND g.is_hidden = 0 "
                                         "AND g.is_completed = 0 LIMIT 1"),
                          {expenseId});
  if (goals.empty()) return std::nullopt;
  return goals.front();
}

// Entries -------------------------------------------------------------------

void SavingsDao::updateGoalAmount(const QString& goalId, const QString& direction, qint64 now, double amount) {
  const auto goal = getGoalById(goalId);
  if (!goal) return;  // hidden or missing goals are left alone
  FinanceGoalsCompanion c;
  // The total stops at zero: with 30 saved, an "out" entry of 50 leaves 0, not -20.
  c.currentAmount = dao::atLeastZero(goal->currentAmount + signedAmount(direction, amount));
  c.lastModified = now;
  setGoalColumns(c, goalId);
}

// Rebuilds the total of every visible goal, completed ones included, from its visible entries. An
// edit may change an entry's goal, direction or amount, and going over all goals corrects both the
// old and the new goal without knowing the previous values.
void SavingsDao::recalcAllGoalAmounts() {
  const qint64 now = nowMs();
  for (const FinanceGoal& g : goalsWhere(QStringLiteral("WHERE g.is_hidden = 0"))) {
    // A SUM without GROUP BY returns one row even when no entry matches, so front() has a row to
    // read, and COALESCE turns the empty sum into 0.
    const double total = dao::atLeastZero(
        db_.customSelect(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN direction = 'in' THEN amount ELSE -amount END), "
                                        "0.0) AS total FROM savings_entries WHERE goal_id = ? AND is_hidden = 0"),
                         {g.id})
            .front()
            .real("total"));
    // Unchanged goals are skipped to keep their last_modified. A stored 100 against a computed
    // 100.0005 is left alone; against 100.01 it is rewritten.
    if (std::abs(total - g.currentAmount) <= kAmountSlack) continue;
    FinanceGoalsCompanion c;
    c.currentAmount = total;
    c.lastModified = now;
    setGoalColumns(c, g.id);
  }
}

QString SavingsDao::insertEntry(const SavingsEntryInput& entry) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  // The entry and the goal's new total are committed together, so a failure cannot leave one
  // without the other. An entry without a goal changes no total.
  db_.transaction([&] {
    SavingsEntriesCompanion c = entryValues(entry, now);
    c.id = id;
    db_.insert(c);
    if (entry.goalId) updateGoalAmount(*entry.goalId, entry.direction, now, entry.amount);
  });
  return id;
}

// The row has to be written before the recalculation, which reads the entries table. Moving an
// entry of 50 "in" from one goal to another then lowers the first total and raises the second in
// the same pass.
void SavingsDao::updateEntry(const QString& id, const SavingsEntryInput& entry) {
  db_.transaction([&] {
    db_.update(entryValues(entry, nowMs()), QStringLiteral("id = ?"), {id});
    recalcAllGoalAmounts();
  });
}

// Hiding comes first because the recalculation sums visible entries; in the other order the hidden
// entry would still be counted.
void SavingsDao::hideEntry(const QString& id) {
  db_.transaction([&] {
    dao::hideRows(db_, QStringLiteral("savings_entries"), nowMs(), QStringLiteral("id = ?3"), {id});
    recalcAllGoalAmounts();
  });
}

std::vector<SavingsEntryWithGoal> SavingsDao::entriesWhere(const QString& where, const QString& order,
                                                           const SqlParams& params) {
  // Read from the cursor: a stored row each, looked up by name, cost more
  // than the read.
  std::vector<SavingsEntryWithGoal> out;
  // The reader is built from the cursor, which is first available inside the row callback, so it
  // is created on the first row and reused for the rest. With no rows it is never created and the
  // result is empty.
  std::optional<schema::CursorReader<SavingsEntry>> reader;
  int goalName = -1;
  db_.connection().forEachRow(QString::fromLatin1(kEntriesSql) + where + order, params, [&](const RowCursor& c) {
    if (!reader) {
      reader.emplace(c);
      // Counting from the end keeps this index right when savings_entries gains columns, since
      // those come before it through se.*.
      goalName = c.columnCount() - 1;  // g.name AS goal_name, the last column
    }
    out.push_back({reader->read(c), c.isNull(goalName) ? std::nullopt : std::optional<QString>(c.text(goalName))});
  });
  return out;
}

std::vector<SavingsEntryWithGoal> SavingsDao::entries() {
  return entriesWhere({}, QStringLiteral(" ORDER BY se.entry_date DESC, se.last_modified DESC"), {});
}

std::vector<SavingsEntryWithGoal> SavingsDao::entriesForGoal(const QString& goalId) {
  return entriesWhere(QStringLiteral(" AND se.goal_id = ?"), QStringLiteral(" ORDER BY se.entry_date DESC"), {goalId});
}

Subscription SavingsDao::watchEntries(dao::OnData<std::vector<SavingsEntryWithGoal>> onData,
                                      std::function<void(const std::exception&)> onError) {
  // finance_goals is listed because each entry carries its goal's name; without it, renaming a
  // goal would not refresh the list.
  return db_.watch<std::vector<SavingsEntryWithGoal>>(
      {QStringLiteral("savings_entries"), QString::fromLatin1(kGoalTable)}, [*this]() mutable { return entries(); },
      std::move(onData), std::move(onError));
}

Subscription SavingsDao::watchEntriesForGoal(const QString& goalId,
                                             dao::OnData<std::vector<SavingsEntryWithGoal>> onData,
                                             std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<SavingsEntryWithGoal>>(
      {QStringLiteral("savings_entries"), QString::fromLatin1(kGoalTable)},
      [*this, goalId]() mutable { return entriesForGoal(goalId); }, std::move(onData), std::move(onError));
}

// Goal tags -----------------------------------------------------------------

void SavingsDao::setGoalTag(const std::optional<QString>& goalId, const QString& sourceId, const QString& sourceType) {
  const qint64 now = nowMs();
  db_.transaction([&] {
    // The lookup ignores the hidden flag so that a tag removed earlier is found and reused, where
    // a filter would lead to a second row for the same source. If several rows exist, the one
    // modified last is taken.
    const auto row = db_.selectOne<GoalAllocation>(
        QStringLiteral("WHERE source_type = ? AND source_id = ? ORDER BY last_modified DESC LIMIT 1"),
        {sourceType, sourceId});
    if (row) {
      GoalAllocationsCompanion c;
      if (goalId) {
        // Choosing a goal also makes the row visible again and clears its hidden time, since the
        // row found may be a removed tag.
        c.goalId = *goalId;
        c.isHidden = 0;
        c.hiddenAt = std::optional<qint64>();
      } else {
        c.isHidden = 1;
        c.hiddenAt = std::optional<qint64>(now);
      }
      c.lastModified = now;
      db_.update(c, QStringLiteral("id = ?"), {row->id});
    } else if (goalId) {
      // Reached when the source has never been tagged. Clearing a tag that does not exist falls
      // through both branches and writes nothing.
      db_.insert(GoalAllocationsCompanion::insert(dao::newId(), *goalId, sourceType, sourceId, now));
    }
  });
}

// A transfer is recorded as an expense on one side and a received amount on the other, and
// incoming chooses which of the two gets the tag. An unknown transfer id throws before anything is
// written.
void SavingsDao::setTransferGoalTag(const QString& transferId, const std::optional<QString>& goalId, bool incoming) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT expense_id, money_received_id FROM bank_transfers WHERE id = ?"), {transferId});
  if (rows.empty()) throw StateError(QStringLiteral("Transfer not found: %1").arg(transferId));
  if (incoming) setGoalTag(goalId, rows.front().text("money_received_id"), QStringLiteral("money_received"));
  else setGoalTag(goalId, rows.front().text("expense_id"), QStringLiteral("expense"));
}

std::optional<QString> SavingsDao::getGoalTag(const QString& sourceType, const QString& sourceId) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT goal_id FROM goal_allocations WHERE source_type = ? AND source_id = ? AND is_hidden = 0 "
                     "LIMIT 1"),
      {sourceType, sourceId});
  if (rows.empty()) return std::nullopt;
  return rows.front().text("goal_id");
}

std::map<QString, QString> SavingsDao::goalTags() {
  std::map<QString, QString> tags;
  // The key joins type and id, as in "expense:abc", so an expense and a received amount with equal
  // ids stay apart.
  for (const GoalAllocation& a : db_.select<GoalAllocation>(QStringLiteral("WHERE is_hidden = 0")))
    tags[a.sourceType + u':' + a.sourceId] = a.goalId;
  return tags;
}

Subscription SavingsDao::watchGoalTags(dao::OnData<std::map<QString, QString>> onData,
                                       std::function<void(const std::exception&)> onError) {
  return db_.watch<std::map<QString, QString>>(
      {QStringLiteral("goal_allocations")}, [*this]() mutable { return goalTags(); }, std::move(onData),
      std::move(onError));
}

// Works from the goal's own account: 500 received into its bank account and 200 spent from it,
// both tagged, give 300. A tag whose source row is hidden adds 0. Goals without a visible tag are
// missing from the map, so callers must treat absence as zero.
std::map<QString, double> SavingsDao::goalEarmarks() {
  std::map<QString, double> out;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kEarmarksSql)))
    out[r.text("goal_id")] = r.realOrNull("net").value_or(0.0);
  return out;
}

Subscription SavingsDao::watchGoalEarmarks(dao::OnData<std::map<QString, double>> onData,
                                           std::function<void(const std::exception&)> onError) {
  // The amounts and accounts come from the tagged rows themselves, so their tables are watched
  // along with the tags and goals.
  return db_.watch<std::map<QString, double>>(
      {QStringLiteral("goal_allocations"), QString::fromLatin1(kGoalTable), QStringLiteral("money_received"),
       QStringLiteral("expenses")},
      [*this]() mutable { return goalEarmarks(); }, std::move(onData), std::move(onError));
}

// Goal accounts and months ----------------------------------------------------

double SavingsDao::goalAccountNetFlow(qint64 from, qint64 to) {
  // The range includes from and excludes to, so adjoining periods can share a boundary without
  // counting a row twice. The query has no outer FROM and therefore yields exactly one row.
  return db_.customSelect(QString::fromLatin1(kNetFlowSql), {from, to}).front().real("net");
}

Subscription SavingsDao::watchGoalAccountNetFlow(qint64 from, qint64 to, dao::OnData<double> onData,
                                                 std::function<void(const std::exception&)> onError) {
  // The range is captured when the watch starts and does not move with the calendar; a new period
  // needs a new watch.
  return db_.watch<double>(
      {QString::fromLatin1(kGoalTable), QStringLiteral("money_received"), QStringLiteral("income_periods"),
       QStringLiteral("expenses")},
      [*this, from, to]() mutable { return goalAccountNetFlow(from, to); }, std::move(onData), std::move(onError));
}

std::vector<MonthlyNet> SavingsDao::getMonthlyNetForGoal(const QString& goalId) {
  // Months are local: a row just after local midnight on the 1st belongs to
  // the new month even where UTC still shows the old one.
  const QDate today = localToday();
  // Starts on the first day of the month six months back: on 15 March that is 1 September of the
  // previous year, which covers six earlier months plus the current one.
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(-6);
  const qint64 since = localMidnight(first).toMSecsSinceEpoch();
  std::map<std::pair<int, int>, double> byMonth;
  for (const QueryRow& r : db_.customSelect(
           QStringLiteral("SELECT amount, direction, entry_date FROM savings_entries "
                          "WHERE goal_id = ? AND is_hidden = 0 AND entry_date >= ?"),
           {goalId, since})) {
    // The conversion yields local time, matching the local midnight used as the lower bound.
    const QDate d = QDateTime::fromMSecsSinceEpoch(r.integer("entry_date")).date();
    byMonth[{d.year(), d.month()}] += signedAmount(r.text("direction"), r.real("amount"));
  }
  std::vector<MonthlyNet> out;
  // The map is keyed by year and month, so the result runs from oldest to newest. Months without
  // entries are left out, not reported as zero.
  for (const auto& [ym, net] : byMonth) out.push_back({ym.first, ym.second, net});
  return out;
}

// The caller owns the returned watch; the balance source and the callback are moved into it.
std::unique_ptr<GoalProgressWatch> SavingsDao::watchGoalsWithProgress(
    GoalProgressWatch::BalanceSource balances, dao::OnData<std::vector<GoalWithProgress>> onData) {
  return std::make_unique<GoalProgressWatch>(db_, std::move(balances), std::move(onData));
}

QSet<QString> SavingsDao::getSavingsLikeAccountIds() {
  QSet<QString> ids;
  // The cutoff is taken anew on each call, so an account can enter or leave the set as its
  // activity ages, without any row changing.
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kSavingsLikeSql), {nowMs() - kSavingsLikeWindowMs}))
    ids.insert(r.text("id"));
  return ids;
}

}  // namespace cw
