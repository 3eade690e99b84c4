/*
 * Turns stored paychecks, money received and recurring bills into the figures and lists shown
 * about income, and into the inputs the schedule predicts paydays from. The free read functions
 * assemble those inputs, and the latest prediction hands both lists to the schedule's own rule.
 * Watches name the tables their query reads and rerun that query, so a table newly used in a read
 * must also be added to its watch. Nothing is cached between calls: the DAO holds only a database
 * reference, which must outlive each subscription. Lists and sums take visible rows only, while
 * the two lookups by id also return hidden ones.
 */
#include "core/database/daos/income_dao.h"

#include <QSet>

#include <QDate>
#include <algorithm>
#include <climits>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/balance_rule.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/received_kinds.h"
#include "core/database/sql_fragments.h"
#include "core/database/tables/recurring_bills_table.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/pay_span.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

// Clamps the 64-bit day and month values instead of casting them. A plain cast would wrap
// 4294967297 to 1, a believable due day; clamping gives INT_MAX, which no calendar day matches.
BillRecurrence billRecurrenceOf(const RecurringBill& b) {
  const auto narrow = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
  // Filled by position, so the order here must follow the field order of BillRecurrence. An absent
  // weekday or month stays absent rather than becoming 0.
  return {b.expectedAmount, narrow(b.dueDayOfMonth), b.frequency,
          b.dayOfWeek ? std::optional<int>(narrow(*b.dayOfWeek)) : std::nullopt,
          b.monthOfYear ? std::optional<int>(narrow(*b.monthOfYear)) : std::nullopt};
}

// No order is requested, so callers must not depend on which bill comes first. The safe-to-spend
// total does not care, and the breakdown lists the bills as they arrive.
std::vector<RecurringBill> IncomeDao::activeRecurring(const QString& type) {
  return db_.select<RecurringBill>("WHERE is_hidden = 0 AND is_active = 1 AND type = ?", {type});
}

// Picks one paycheck, then subtracts the bills and savings of its span. With no visible paycheck
// at all it returns the default result, where hasIncome is false and the amounts are zero, so
// callers should test hasIncome before reading a zero as "nothing left".
SafeZoneResult IncomeDao::computeSafeZone() {
  const qint64 now = nowMs();
  // The soonest payday still ahead marks the paycheck being lived on now. Rows without a
  // next_expected_date fail the comparison and can only be found by the fallback below.
  auto period = db_.selectOne<IncomePeriod>(
      "WHERE is_hidden = 0 AND next_expected_date >= ? ORDER BY next_expected_date ASC LIMIT 1", {now});
  // With no payday ahead, the newest paycheck stands in, even when its predicted date has passed
  // or was never set.
  if (!period) period = db_.selectOne<IncomePeriod>("WHERE is_hidden = 0 ORDER BY pay_date DESC LIMIT 1");
  if (!period) return {};
  SafeZoneResult r;
  r.hasIncome = true;
  // The paycheck against what falls due from its pay date until the next one,
  // and the monthly savings target for that span.
  r.income = period->net;
  // The same span drives both the bills and the savings share, so the two always cover the same
  // days.
  const PaySpan span = paySpanOf(period->payDate, period->nextExpectedDate);
  std::vector<BillRecurrence> bills;
  // Only the "bill" type enters this total; planned transfers are listed in the paycheck breakdown
  // but are not subtracted here.
  for (const RecurringBill& b : activeRecurring(QStringLiteral("bill"))) bills.push_back(billRecurrenceOf(b));
  r.billsTotal = billsDueInSpan(bills, span);
  bool ok = false;
  // A missing setting or text that is not a number leaves ok false, and the target then counts as
  // zero instead of failing the whole figure.
  const double target = db_.dao<AppConfigDao>().getValue(QStringLiteral("savings_transfer_target")).value_or(QString()).toDouble(&ok);
  // The stored target is per month and is scaled to the span: a target of 200 over a span of half
  // a month sets aside 100.
  r.savingsTarget = ok ? target * spanMonths(span) : 0.0;
  // Floored at zero: 2000 of income less 1500 of bills and 600 of savings is -100 and is reported
  // as 0. The three parts stay in the result, so a caller can still work out the shortfall.
  r.safeToSpend = std::max(0.0, r.income - r.billsTotal - r.savingsTarget);
  // Uses the moment read at the top, so the month cannot change between choosing the paycheck and
  // summing the spending.
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  const qint64 monthStart = localMidnight(QDate(today.year(), today.month(), 1)).toMSecsSinceEpoch();
  // Reported beside safeToSpend, not subtracted from it. Transfers and expenses tied to a card
  // payment are left out, and a month without expenses sums to 0.
  r.spentThisMonth = dao::selectTotal(db_,
                                      "SELECT COALESCE(SUM(amount), 0.0) AS total FROM expenses WHERE is_hidden = 0 "
                                      "AND date >= ? AND " +
                                          sql::notTransferExpenseSql() + " AND cc_payment_id IS NULL",
                                      {monthStart});
  return r;
}

// The schedule's rule over the schedule's inputs, so Home's payday is the
// paycheck the schedule expects next.
std::optional<IncomePrediction> IncomeDao::getLatestPrediction() {
  // Presets and predicted sources are kept apart by the second read, which skips paychecks of an
  // active, visible preset; otherwise one job could offer two paydays.
  const auto next = schedule::nextExpectedPaycheck(readActivePresetInputs(db_), readPredictedPaychecks(db_),
                                                   QDateTime::fromMSecsSinceEpoch(nowMs()));
  if (!next) return std::nullopt;
  return IncomePrediction{next->amount, next->date.toMSecsSinceEpoch(), next->name};
}

// Lists the active presets by name with what the schedule needs to place their next payday. It
// runs in two steps: the presets with their last pay date, then the day pairs of the semi-monthly
// ones.
QList<schedule::PaycheckPresetInput> readActivePresetInputs(AppDatabase& db) {
  QList<schedule::PaycheckPresetInput> out;
  for (const QueryRow& r : db.customSelect(
           "SELECT pp.id, pp.name, pp.typical_net, pp.pay_frequency, (SELECT MAX(ip.pay_date) FROM income_periods ip "
           "WHERE ip.preset_id = pp.id AND ip.is_hidden = 0) AS last_pay FROM paycheck_presets pp "
           "WHERE pp.is_hidden = 0 AND pp.is_active = 1 ORDER BY pp.name ASC")) {
    schedule::PaycheckPresetInput in;
    in.id = r.text("id");
    in.name = r.text("name");
    in.amount = r.real("typical_net");
    in.payFrequency = r.text("pay_frequency");
    // MAX over no paychecks is NULL, so a preset never paid yet keeps an unset lastPayDate instead
    // of a date in 1970.
    if (const auto last = r.integerOrNull("last_pay")) in.lastPayDate = QDateTime::fromMSecsSinceEpoch(*last);
    out.append(std::move(in));
  }
  // Read once for all presets. Those with another frequency, or with no visible paycheck, have no
  // entry and keep semiMonthlyDays unset.
  const QHash<QString, SemiMonthlyDays> pairs = readSemiMonthlyPayDays(db);
  for (schedule::PaycheckPresetInput& in : out)
    if (const auto it = pairs.constFind(in.id); it != pairs.constEnd()) in.semiMonthlyDays = *it;
  return out;
}

// Maps preset id to its two paydays in the month, worked out from the schedule chosen in the
// settings and the preset's recent paychecks. Presets missing from the result have no history to
// judge by.
QHash<QString, SemiMonthlyDays> readSemiMonthlyPayDays(AppDatabase& db) {
  // Enough paychecks to see the two days take turns several times.
  constexpr int kHistory = 12;
  QHash<QString, SemiMonthlyDays> out;
  const QueryRows presets = db.customSelect(
      "SELECT id FROM paycheck_presets WHERE is_hidden = 0 AND is_active = 1 AND pay_frequency = 'semimonthly'");
  // Leaves before the setting is read, as no preset would use it.
  if (presets.empty()) return out;
  // One setting serves all presets; it stays empty when none is stored, and the paychecks alone
  // are then passed on.
  std::optional<SemiMonthlyDays> chosen;
  if (const auto schedule = db.dao<AppConfigDao>().getValue(kIncomePayScheduleKey))
    chosen = semiMonthlyDaysOfSchedule(*schedule);
  for (const QueryRow& p : presets) {
    const QString id = p.text("id");
    std::vector<QDate> history;
    for (const QueryRow& r : db.customSelect("SELECT pay_date FROM income_periods WHERE preset_id = ? AND "
                                             "is_hidden = 0 ORDER BY pay_date DESC LIMIT ?",
                                             {id, kHistory}))
      history.push_back(localDate(r.integer("pay_date")));
    // A chosen schedule is not enough on its own: without a visible paycheck the preset gets no
    // entry.
    if (history.empty()) continue;
    // The query must sort newest first for LIMIT to keep the latest paychecks, while the days are
    // judged oldest first. Rows of 15 March, 28 February and 15 February become 15 February, 28
    // February, 15 March.
    std::reverse(history.begin(), history.end());
    out.insert(id, semiMonthlyDaysFor(chosen, history));
  }
  return out;
}

// Watches app_config as well, because the chosen schedule can change the pairs without any
// paycheck being touched.
Subscription watchSemiMonthlyPayDays(AppDatabase& db, dao::OnData<QHash<QString, SemiMonthlyDays>> onData,
                                     std::function<void(const std::exception&)> onError) {
  return db.watch<QHash<QString, SemiMonthlyDays>>(
      {"income_periods", "paycheck_presets", "app_config"}, [&db] { return readSemiMonthlyPayDays(db); },
      std::move(onData), std::move(onError));
}

// Predicts for paychecks outside an active, visible preset. A prediction lasts until a paycheck
// reaches it: one paid 1 May expecting 15 May counts, and once another is paid on 15 May with no
// later prediction, 15 May is no longer after the last pay date and the source drops out.
QList<schedule::PredictedPaycheckInput> readPredictedPaychecks(AppDatabase& db) {
  // Per source: the latest predicted date over its paychecks (a back-dated
  // entry stores the prediction on its own row), counted while no paycheck
  // has met it yet; the amount and id of its newest paycheck.
  QList<schedule::PredictedPaycheckInput> out;
  // A paycheck's source is its source text, else its income type. Only the
  // sources with a predicted date on some paycheck can have one: the others'
  // paychecks (most of a long history) are not grouped at all.
  for (const QueryRow& r : db.customSelect(
           "SELECT COALESCE(NULLIF(p.income_source, ''), p.income_type) AS source, "
           "MAX(p.next_expected_date) AS next_date, MAX(p.pay_date) AS last_pay, "
           "(SELECT q.id FROM income_periods q WHERE q.is_hidden = 0 "
           "AND COALESCE(NULLIF(q.income_source, ''), q.income_type) = COALESCE(NULLIF(p.income_source, ''), "
           "p.income_type) ORDER BY q.pay_date DESC, q.id DESC LIMIT 1) AS newest_id "
           "FROM income_periods p WHERE p.is_hidden = 0 "
           "AND NOT EXISTS (SELECT 1 FROM paycheck_presets pp WHERE pp.id = p.preset_id AND pp.is_active = 1 "
           "AND pp.is_hidden = 0) "
           "AND COALESCE(NULLIF(p.income_source, ''), p.income_type) IN (SELECT COALESCE(NULLIF(s.income_source, ''), "
           "s.income_type) FROM income_periods s WHERE s.is_hidden = 0 AND s.next_expected_date IS NOT NULL) "
           "GROUP BY source HAVING next_date IS NOT NULL AND next_date > last_pay "
           "ORDER BY next_date ASC")) {
    schedule::PredictedPaycheckInput in;
    in.id = r.text("newest_id");
    in.name = r.text("source");
    // The amount comes from the newest paycheck, which need not be the row holding the latest
    // predicted date. A source whose row cannot be read is skipped rather than predicted at zero.
    const auto newest = db.selectOne<IncomePeriod>("WHERE id = ?", {in.id});
    if (!newest) continue;
    in.amount = newest->net;
    in.nextDate = QDateTime::fromMSecsSinceEpoch(r.integer("next_date"));
    out.append(std::move(in));
  }
  return out;
}

// Presets are watched too: hiding or deactivating one brings its paychecks into this list, and
// reactivating it takes them out.
Subscription watchPredictedPaychecks(AppDatabase& db, dao::OnData<QList<schedule::PredictedPaycheckInput>> onData,
                                     std::function<void(const std::exception&)> onError) {
  return db.watch<QList<schedule::PredictedPaycheckInput>>(
      {"income_periods", "paycheck_presets"}, [&db] { return readPredictedPaychecks(db); }, std::move(onData),
      std::move(onError));
}

// Oldest first, unlike the watched lists, which run newest first.
std::vector<IncomePeriod> IncomeDao::getAllIncomePeriodsForPrediction() {
  return db_.select<IncomePeriod>("WHERE is_hidden = 0 ORDER BY pay_date ASC");
}

// Has no visibility filter, so a hidden paycheck is still found; callers that must ignore those
// have to check the row.
std::optional<IncomePeriod> IncomeDao::getIncomePeriodById(const QString& id) {
  return db_.selectOne<IncomePeriod>("WHERE id = ?", {id});
}

// Finds hidden rows too, as the paycheck lookup does.
std::optional<MoneyReceivedData> IncomeDao::getMoneyReceivedById(const QString& id) {
  return db_.selectOne<MoneyReceivedData>("WHERE id = ?", {id});
}

// The end is exclusive, so a paycheck dated exactly at the start of the next month is not shown in
// both months. The query copies the DAO, which may therefore be a temporary.
Subscription IncomeDao::watchIncomePeriodsForMonth(qint64 start, qint64 end,
                                                   dao::OnData<std::vector<IncomePeriod>> onData,
                                                   std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<IncomePeriod>>(
      {"income_periods"},
      [*this, start, end]() mutable {
        return db_.select<IncomePeriod>("WHERE is_hidden = 0 AND pay_date >= ? AND pay_date < ? ORDER BY pay_date DESC",
                                        {start, end});
      },
      std::move(onData), std::move(onError));
}

Subscription IncomeDao::watchIncomeForPreset(const QString& presetId, dao::OnData<std::vector<IncomePeriod>> onData,
                                             std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<IncomePeriod>>(
      {"income_periods"},
      [*this, presetId]() mutable {
        return db_.select<IncomePeriod>("WHERE is_hidden = 0 AND preset_id = ? ORDER BY pay_date DESC", {presetId});
      },
      std::move(onData), std::move(onError));
}

// A preset without visible paychecks has no key at all, so look it up with contains or a default
// rather than taking 0 as a date.
Subscription IncomeDao::watchLastPayDateByPreset(dao::OnData<QHash<QString, qint64>> onData,
                                                 std::function<void(const std::exception&)> onError) {
  return db_.watch<QHash<QString, qint64>>(
      {"income_periods"},
      [*this]() mutable {
        QHash<QString, qint64> out;
        for (const QueryRow& r : db_.customSelect("SELECT preset_id, MAX(pay_date) AS last_pay FROM income_periods "
                                                  "WHERE is_hidden = 0 AND preset_id IS NOT NULL GROUP BY preset_id"))
          out.insert(r.text("preset_id"), r.integer("last_pay"));
        return out;
      },
      std::move(onData), std::move(onError));
}

// Filters on visibility and date alone, so incoming transfers and every status are included.
Subscription IncomeDao::watchMoneyReceivedForMonth(qint64 start, qint64 end,
                                                   dao::OnData<std::vector<MoneyReceivedData>> onData,
                                                   std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<MoneyReceivedData>>(
      {"money_received"},
      [*this, start, end]() mutable {
        return db_.select<MoneyReceivedData>(
            "WHERE is_hidden = 0 AND received_date >= ? AND received_date < ? ORDER BY received_date DESC",
            {start, end});
      },
      std::move(onData), std::move(onError));
}

// The condition is pasted into the SQL after an AND: it must not be empty, must prefix columns
// with mr., and needs parentheses around any OR, or hidden rows would slip past the filter. Values
// belong in params. The left joins keep money that came from no transfer, with both account fields
// empty. When the source account is hidden, its id remains but its name is empty.
std::vector<MoneyReceivedWithTransfer> IncomeDao::moneyReceivedWithTransfer(const QString& where,
                                                                             const SqlParams& params) {
  const QueryRows rows = db_.customSelect(
      "SELECT mr.*, bt.from_account_id AS from_account_id, ba.name AS from_account_name FROM money_received mr "
      "LEFT JOIN bank_transfers bt ON bt.money_received_id = mr.id AND bt.is_hidden = 0 "
      "LEFT JOIN bank_accounts ba ON ba.id = bt.from_account_id AND ba.is_hidden = 0 "
      "WHERE mr.is_hidden = 0 AND " +
          where + " ORDER BY mr.received_date DESC",
      params);
  std::vector<MoneyReceivedWithTransfer> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows) {
    MoneyReceivedData row = schema::readRow<MoneyReceivedData>(r);
    // Rows from this path carry no createdTs, so nothing downstream can sort or compare by it.
    row.createdTs.reset();
    out.push_back({std::move(row), r.textOrNull("from_account_id"), r.textOrNull("from_account_name")});
  }
  return out;
}

namespace {
// All joined tables are listed because renaming or hiding a source account changes the result
// without touching money_received.
const QStringList kReceivedWithTransferTables{"money_received", "bank_transfers", "bank_accounts"};
}

std::vector<MoneyReceivedWithTransfer> IncomeDao::moneyReceivedWithTransferForMonth(qint64 start, qint64 end) {
  return moneyReceivedWithTransfer("mr.received_date >= ? AND mr.received_date < ?", {start, end});
}

Subscription IncomeDao::watchMoneyReceivedWithTransferForMonth(
    qint64 start, qint64 end, dao::OnData<std::vector<MoneyReceivedWithTransfer>> onData,
    std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<MoneyReceivedWithTransfer>>(
      kReceivedWithTransferTables,
      [*this, start, end]() mutable { return moneyReceivedWithTransferForMonth(start, end); }, std::move(onData),
      std::move(onError));
}

// The start in since is inclusive. The two calls differ because the number of placeholders must
// match the bound values.
std::vector<MoneyReceivedWithTransfer> IncomeDao::moneyReceivedForInvestmentAccount(
    const QString& investmentAccountId, std::optional<qint64> since) {
  if (since)
    return moneyReceivedWithTransfer("mr.investment_account_id = ? AND mr.received_date >= ?",
                                     {investmentAccountId, *since});
  return moneyReceivedWithTransfer("mr.investment_account_id = ?", {investmentAccountId});
}

// Follows the account's whole history, as no since is passed on.
Subscription IncomeDao::watchMoneyReceivedForInvestmentAccount(
    const QString& investmentAccountId, dao::OnData<std::vector<MoneyReceivedWithTransfer>> onData,
    std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<MoneyReceivedWithTransfer>>(
      kReceivedWithTransferTables,
      [*this, investmentAccountId]() mutable { return moneyReceivedForInvestmentAccount(investmentAccountId); },
      std::move(onData), std::move(onError));
}

// The names are walked one seek each through the index by source (a handful
// of names over thousands of paychecks), and each name's latest visible
// paycheck found by one more seek; the latest first. Ties on the date and the
// edit go to the later written row.
QString IncomeDao::pastIncomeSourcesSql() {
  // Each step seeks the next greater name, so names A and B give A, B and then NULL, which stops
  // the recursion. The join drops that NULL, and also a name whose paychecks are all hidden.
  // Walking the names does not test visibility; that is left to the second seek.
  return QStringLiteral(
      "WITH RECURSIVE names(name) AS ("
      " SELECT (SELECT income_source FROM income_periods WHERE income_source > '' ORDER BY income_source LIMIT 1)"
      " UNION ALL"
      " SELECT (SELECT income_source FROM income_periods WHERE income_source > names.name"
      " ORDER BY income_source LIMIT 1) FROM names WHERE names.name IS NOT NULL) "
      "SELECT p.income_source, p.net, p.gross, p.income_type, p.bank_account_id FROM names "
      "JOIN income_periods p ON p.rowid = (SELECT q.rowid FROM income_periods q WHERE q.income_source = names.name "
      "AND q.is_hidden = 0 ORDER BY q.pay_date DESC, q.last_modified DESC, q.rowid DESC LIMIT 1) "
      "ORDER BY p.pay_date DESC, p.last_modified DESC, p.rowid DESC");
}

// Gives one entry per source name, with the amounts, type and account of its latest visible
// paycheck, ready to prefill a new one.
std::vector<IncomePrefill> IncomeDao::getPastIncomeSources() {
  const QueryRows rows = db_.customSelect(pastIncomeSourcesSql());
  std::vector<IncomePrefill> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows)
    out.push_back({r.text(QStringLiteral("income_source")), r.real(QStringLiteral("net")),
                   r.real(QStringLiteral("gross")), r.text(QStringLiteral("income_type")),
                   r.textOrNull(QStringLiteral("bank_account_id"))});
  return out;
}

// Both sums take the account's rows as a balance over [from, to] does.
double IncomeDao::getAccountIncomeSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  using sql::BalanceRow;
  // The numbered placeholder lets both sums share one bound account id; plain question marks would
  // need it bound twice.
  const QString account = QStringLiteral("is_hidden = 0 AND bank_account_id = ?1");
  // Both sums sit in one statement, so they see the same state of the database.
  return dao::selectTotal(
      db_,
      QStringLiteral("SELECT ") +
          sql::balanceSumSql(BalanceRow::paycheck, QStringLiteral("income_periods"), {}, QStringLiteral("net"), account,
                             sql::accountBalanceWindow()) +
          QStringLiteral(" + ") +
          sql::balanceSumSql(BalanceRow::moneyReceived, QStringLiteral("money_received"), {}, QStringLiteral("amount"),
                             account, sql::accountBalanceWindow()) +
          QStringLiteral(" AS total"),
      {accountId, from, to});
}

std::vector<YearInterest> IncomeDao::interestByYear(int firstYear, int lastYear,
                                                    const std::optional<QString>& bankAccountId) {
  // The text is the same for each year and only the bounds change. The third placeholder exists
  // only when an account is given, in step with the parameter added in the loop.
  const QString sql = QStringLiteral(
                          "SELECT COALESCE(SUM(amount), 0.0) AS total FROM money_received "
                          "WHERE is_hidden = 0 AND ") +
                      interestKindSql() + QStringLiteral(" AND ") + sql::notTransferIncomeSql() +
                      QStringLiteral(" AND received_date >= ?1 AND received_date < ?2") +
                      (bankAccountId ? QStringLiteral(" AND bank_account_id = ?3") : QString());
  std::vector<YearInterest> out;
  // Years without interest still get an entry of 0: 2023 to 2025 gives three entries. A first year
  // after the last gives an empty list.
  for (int year = firstYear; year <= lastYear; ++year) {
    // Bounds are local midnights with the end exclusive, so interest received at 00:00 on 1
    // January 2025 counts for 2025 and not for 2024.
    SqlParams params{QDate(year, 1, 1).startOfDay().toMSecsSinceEpoch(),
                     QDate(year + 1, 1, 1).startOfDay().toMSecsSinceEpoch()};
    if (bankAccountId) params.push_back(*bankAccountId);
    out.push_back({year, dao::selectTotal(db_, sql, params)});
  }
  return out;
}

// The account id is taken and captured by value because the query reruns long after this call has
// returned.
Subscription IncomeDao::watchInterestByYear(int firstYear, int lastYear, std::optional<QString> bankAccountId,
                                            dao::OnData<std::vector<YearInterest>> onData,
                                            std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<YearInterest>>(
      {"money_received"},
      [*this, firstYear, lastYear, bankAccountId]() mutable {
        return interestByYear(firstYear, lastYear, bankAccountId);
      },
      std::move(onData), std::move(onError));
}

// These rows are a subset of the money received that getAccountIncomeSinceSnapshot already sums
// under the same window, so adding the two results would count transfers twice.
double IncomeDao::getAccountTransferInflowSinceSnapshot(const QString& accountId, qint64 from, qint64 to) {
  return dao::selectTotal(
      db_,
      QStringLiteral("SELECT ") +
          sql::balanceSumSql(sql::BalanceRow::moneyReceived, QStringLiteral("money_received"), {},
                             QStringLiteral("amount"),
                             QStringLiteral("is_hidden = 0 AND transfer_id IS NOT NULL AND bank_account_id = ?1"),
                             sql::accountBalanceWindow()) +
          QStringLiteral(" AS total"),
      {accountId, from, to});
}

}  // namespace cw
