// The dashboard's one advice message and the available-balance breakdown.
#include <QDateTime>
#include <cmath>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/sql_fragments.h"
#include "core/utils/day_words.h"

namespace cw {

namespace {

constexpr qint64 kWeekMs = 7 * DashboardDao::kDayMs;
constexpr qint64 kNinetyDaysMs = 90 * DashboardDao::kDayMs;
constexpr qint64 kFiveDaysMs = 5 * DashboardDao::kDayMs;
// Below this a sum shows as $0.00: the two sides of a transfer that cancel.
constexpr double kHalfCent = 0.005;

QString nudgeDismissalKey(const QString& nudgeId) { return QStringLiteral("nudge_dismissed_") + nudgeId; }

// The sum of `column` over the rows of `table` (as t) that meet `where`,
// belong to no account (none from outside the accounts) or to a visible one
// with include_in_tab = 1, and count in that account's balance from its
// first snapshot on (rows of no account from the earliest first snapshot),
// as the balance itself counts them. Two branches, so each can read an account-first index alone (the
// anchors first: CROSS JOIN keeps that order).
QString countedAccountSum(sql::BalanceRow row, const char* table, const char* column, const char* where) {
  const QString p = QStringLiteral("t.");
  const QString visible = QLatin1String(where);
  return QStringLiteral("WITH ") + sql::countedAnchorsSql() + QStringLiteral(" SELECT ") +
         sql::balanceRowsTotalSql(
             sql::balanceRowsSql(row, QLatin1String(table) + QStringLiteral(" t, start"), p, p + QLatin1String(column),
                                 visible + QStringLiteral(" AND t.bank_account_id IS NULL AND NOT ") +
                                     sql::balanceOutsideSql(row, p),
                                 {QStringLiteral("start.s"), {}, QStringLiteral("start.recorded")}) +
             QStringLiteral(" UNION ALL ") +
             sql::balanceRowsSql(row, QStringLiteral("anchor an CROSS JOIN ") + QLatin1String(table) +
                                          QStringLiteral(" t ON t.bank_account_id = an.id"),
                                 p, p + QLatin1String(column), visible,
                                 {QStringLiteral("an.snapshot_date"), {}, QStringLiteral("an.recorded")}));
}

}  // namespace

bool DashboardDao::isNudgeDismissed(const QString& nudgeId) {
  const auto stored = db_.dao<AppConfigDao>().getValue(nudgeDismissalKey(nudgeId));
  if (!stored) return false;
  return nowMs() < AppConfigDao::parseInteger(stored).value_or(0);
}

void DashboardDao::dismissNudge(const QString& nudgeId) {
  db_.dao<AppConfigDao>().setValue(nudgeDismissalKey(nudgeId), QString::number(nowMs() + kDayMs));
}

// The card whose next part falls due first within the week, by its standing
// (what is late is Home's to pay now).
std::optional<QString> DashboardDao::ccDueSoonMessage(qint64 now) {
  const QDate today = localDate(now);
  std::optional<std::pair<QDate, QString>> first;
  for (const schedule::CardDueInput& in : readCardDueInputs(db_)) {
    const std::optional<schedule::CardDuePart> next = schedule::cardStanding(in, today).comingDue();
    if (next && today.daysTo(next->date) < kWeekMs / kDayMs && (!first || next->date < first->first))
      first = std::pair{next->date, in.name};
  }
  if (!first) return std::nullopt;
  return QStringLiteral("Your ") + first->second + QStringLiteral(" has charges due ") +
         dueDayPhrase(today.daysTo(first->first)) + QStringLiteral(".");
}

bool DashboardDao::tabLowerThanUsual(qint64 now) {
  const QString counted = QStringLiteral(
      "JOIN bank_accounts a ON a.id = s.account_id AND a.is_hidden = 0 AND a.include_in_tab = 1 "
      "WHERE s.is_hidden = 0");
  const double average = db_.customSelect(QStringLiteral("SELECT COALESCE(AVG(s.balance), 0) FROM bank_snapshots s ") +
                                              counted + QStringLiteral(" AND s.snapshot_date >= ?1"),
                                          {now - kNinetyDaysMs})
                             .front()
                             .at(0)
                             .toReal();
  if (average <= 0) return false;
  return latestCountedSnapshotTotal() < 0.75 * average;
}

double DashboardDao::latestCountedSnapshotTotal() {
  // Account first (CROSS JOIN keeps that order), so each account's latest
  // rows are found by a seek instead of a walk over every snapshot; the rows
  // are then added in row order, the order the walk added them in.
  return db_
      .customSelect(QStringLiteral(
          "SELECT COALESCE(SUM(balance), 0) FROM (SELECT s.balance FROM bank_accounts a CROSS JOIN bank_snapshots s "
          "ON s.account_id = a.id AND s.is_hidden = 0 AND s.snapshot_date = (SELECT MAX(s2.snapshot_date) "
          "FROM bank_snapshots s2 WHERE s2.account_id = a.id AND s2.is_hidden = 0) "
          "WHERE a.is_hidden = 0 AND a.include_in_tab = 1 ORDER BY s.rowid)"))
      .front()
      .at(0)
      .toReal();
}

// Every kind of entry counts as logging; a file with no entry yet has
// nothing to fall behind on.
bool DashboardDao::noRecentActivity(qint64 now) {
  // Each table's newest visible edit, read backwards from its last_modified
  // index (the "+" keeps the planner off the is_hidden index); a walk stops
  // at the first visible row.
  const auto newestOf = [](const char* table) {
    return QStringLiteral("SELECT (SELECT last_modified FROM %1 WHERE +is_hidden = 0 "
                          "ORDER BY last_modified DESC LIMIT 1) AS t")
        .arg(QLatin1String(table));
  };
  const QueryRows rows = db_.customSelect(QStringLiteral("SELECT MAX(t) FROM (") + newestOf("expenses") +
                                          QStringLiteral(" UNION ALL ") + newestOf("income_periods") +
                                          QStringLiteral(" UNION ALL ") + newestOf("cc_charges") +
                                          QStringLiteral(" UNION ALL ") + newestOf("money_received") +
                                          QStringLiteral(")"));
  const SqlValue newest = rows.front().at(0);
  return !newest.isNull() && newest.toInteger() < now - kFiveDaysMs;
}

const QStringList& DashboardDao::nudgeTables() {
  static const QStringList t{"expenses",       "income_periods", "cc_charges",  "money_received",
                             "bank_snapshots", "bank_accounts",  "credit_cards"};
  return t;
}

std::optional<NudgeInfo> DashboardDao::getNudgeInfo() {
  const qint64 now = nowMs();
  if (!isNudgeDismissed(QStringLiteral("cc_due_soon")))
    if (auto message = ccDueSoonMessage(now)) return NudgeInfo{QStringLiteral("cc_due_soon"), *message};
  if (!isNudgeDismissed(QStringLiteral("tab_lower_than_usual")) && tabLowerThanUsual(now))
    return NudgeInfo{QStringLiteral("tab_lower_than_usual"),
                     QStringLiteral("Your available balance is lower than usual. Review your recent spending.")};
  if (!isNudgeDismissed(QStringLiteral("no_activity")) && noRecentActivity(now))
    return NudgeInfo{QStringLiteral("no_activity"),
                     QStringLiteral("No transactions logged in 5 days. Staying current helps keep your balance "
                                    "accurate.")};
  return std::nullopt;
}

std::vector<TabBreakdownEntry> DashboardDao::getTabBreakdown() {
  // Each counting account's latest snapshot (latest date, then latest edit).
  const QueryRows anchor = db_.customSelect(QStringLiteral("WITH ") + sql::countedAnchorsSql() +
                                            QStringLiteral(" SELECT COUNT(*) AS n, COALESCE(SUM(balance), 0) AS total "
                                                           "FROM anchor"));
  if (anchor.front().integer(QStringLiteral("n")) == 0) return {};
  const auto sum = [&](const QString& text) { return db_.customSelect(text).front().at(0).toReal(); };
  using sql::BalanceRow;
  // The income and expenses from the rows the balances keep in memory
  // where they can answer (the same rows, summed exactly as below).
  BalanceLedger& ledger = db_.dao<BalanceLedger>();
  const std::optional<BalanceLedger::BreakdownTerms> kept =
      ledger.sync() ? ledger.breakdownTerms() : std::nullopt;
  const double income =
      kept ? kept->paychecks + kept->received
           : sum(countedAccountSum(BalanceRow::paycheck, "income_periods", "net", "t.is_hidden = 0")) +
                 sum(countedAccountSum(BalanceRow::moneyReceived, "money_received", "amount",
                                       "t.is_hidden = 0 AND t.transfer_id IS NULL"));
  // The bank side of a recorded card payment leaves with "CC Payments", as in the balance itself.
  const double expenses =
      kept ? kept->expenses
           : sum(countedAccountSum(BalanceRow::expense, "expenses", "amount",
                                   "t.is_hidden = 0 AND t.transfer_id IS NULL AND t.cc_payment_id IS NULL"));
  // A transfer's two sides cancel when the balance counts both; one side
  // alone (the other held by its account's snapshot, or on an account the
  // balance leaves out) moves it, and so has a line of its own.
  const double transfersIn =
      kept ? kept->transfersIn
           : sum(countedAccountSum(BalanceRow::moneyReceived, "money_received", "amount",
                                   "t.is_hidden = 0 AND t.transfer_id IS NOT NULL"));
  const double transfersOut =
      kept ? kept->transfersOut
           : sum(countedAccountSum(BalanceRow::expense, "expenses", "amount",
                                   "t.is_hidden = 0 AND t.transfer_id IS NOT NULL AND t.cc_payment_id IS NULL"));
  const double transfers = transfersIn - transfersOut;
  // The card payments and open charges exactly as the balance takes them.
  BalanceDao& balances = db_.dao<BalanceDao>();
  const std::optional<BalanceLedger::TabTerms> terms =
      kept ? std::optional<BalanceLedger::TabTerms>(ledger.tabTerms()) : std::nullopt;
  const double payments = terms ? terms->payments : balances.tabCardPaymentsFromRows();
  const double charges = terms ? terms->charges : balances.activeCcChargesTotalFromRows();
  std::vector<TabBreakdownEntry> out{
      {TabEntryType::anchor, QStringLiteral("Latest Snapshot"), anchor.front().real(QStringLiteral("total"))},
      {TabEntryType::income, QStringLiteral("Income"), income},
      {TabEntryType::expense, QStringLiteral("Expenses"), expenses}};
  if (transfers >= kHalfCent) out.push_back({TabEntryType::transferIn, QStringLiteral("Transfers In"), transfers});
  if (transfers <= -kHalfCent) out.push_back({TabEntryType::transferOut, QStringLiteral("Transfers Out"), -transfers});
  if (payments > 0) out.push_back({TabEntryType::ccPayment, QStringLiteral("CC Payments"), payments});
  // Below zero when the cards' credits exceed their open charges: the line
  // still stands, so the rows add up to the balance they explain.
  if (std::abs(charges) >= kHalfCent)
    out.push_back({TabEntryType::ccCharge, QStringLiteral("Active CC Charges"), charges});
  return out;
}

}  // namespace cw
