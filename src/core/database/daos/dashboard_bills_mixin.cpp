// The dashboard's due-soon and past-due lists.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

// Range bounds and month walks in this code are built from local midnights, so a range runs from
// calendar day to calendar day even where a clock change makes a day 23 or 25 hours long.
qint64 billMidnightMs(const QDate& d) { return localMidnight(d).toMSecsSinceEpoch(); }
// Drops the day and the time in local terms: 17 March 15:00 gives 1 March 00:00.
qint64 billMonthStartMs(qint64 now) {
  const QDate d = localDate(now);
  return billMidnightMs(QDate(d.year(), d.month(), 1));
}
// The clamp runs in 64 bits before the narrowing, so an oversized value cannot wrap into a
// believable day: 4294967301 would narrow to 5, but clamped to 99 first it stays out of the
// calendar.
int clampBillDay(qint64 day, int lo, int hi) { return static_cast<int>(std::clamp<qint64>(day, lo, hi)); }

// Both flags come from kTransferAccountsSql, whose defaults decide the missing cases: no visible
// source account reads as inside the tab, no visible target as outside it. A plan with neither
// account therefore counts as reducing the tab, while one between two accounts of the tab does
// not.
bool reducesTab(const QueryRow& r) {
  return r.integer(QStringLiteral("from_in_tab")) == 1 && r.integer(QStringLiteral("to_in_tab")) == 0;
}

template <class Item>
void sortByDue(std::vector<Item>& items) {
  // The sort is stable, so items due at the same millisecond keep the order in which they were
  // added. upcomingBills relies on it to keep card payments ahead of expenses due at the same
  // moment.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.dueDateMs < b.dueDateMs; });
}

// Fills the fields shared by the lists read straight from SQL. The label and amount columns are
// named by the caller because they differ by query, and the row must also carry `id`. The account
// name and the tab flag are left for the caller to set.
template <class Item>
Item makeBillItem(UpcomingBillSource source, const QueryRow& r, const QString& labelColumn, const QString& amountColumn,
                  qint64 due) {
  Item item;
  item.source = source;
  item.id = r.text(QStringLiteral("id"));
  item.label = r.text(labelColumn);
  item.amount = r.real(amountColumn);
  item.dueDateMs = due;
  return item;
}

// The hidden test sits in the join condition, not in WHERE, so a plan whose account is hidden
// still comes back, with no target name and the default tab flags. Moved to WHERE, it would drop
// the whole plan. The rows come in no set order, so callers sort what they build from them.
const char kTransferAccountsSql[] =
    "SELECT rb.id, rb.name, rb.expected_amount, rb.due_day_of_month, rb.frequency, rb.day_of_week, "
    "rb.month_of_year, ta.name AS to_name, COALESCE(fa.include_in_tab, 1) AS from_in_tab, "
    "COALESCE(ta.include_in_tab, 0) AS to_in_tab "
    "FROM recurring_bills rb "
    "LEFT JOIN bank_accounts fa ON fa.id = rb.from_account_id AND fa.is_hidden = 0 "
    "LEFT JOIN bank_accounts ta ON ta.id = rb.to_account_id AND ta.is_hidden = 0 "
    "WHERE rb.is_active = 1 AND rb.is_hidden = 0 AND rb.type = 'transfer' ";

// Each visible subscription's card and its name (the card joined whether
// hidden or not).
const char kSubscriptionCardsSql[] =
    "SELECT s.id, s.linked_card_id, c.name AS card_name FROM subscriptions s "
    "LEFT JOIN credit_cards c ON c.id = s.linked_card_id WHERE s.is_hidden = 0";

}  // namespace

// The switch has no default branch, which lets a compiler that checks enum switches point out a
// newly added source that has no name yet.
QString billSourceName(UpcomingBillSource source) {
  switch (source) {
    case UpcomingBillSource::recurringBill:
      return QStringLiteral("recurringBill");
    case UpcomingBillSource::subscription:
      return QStringLiteral("subscription");
    case UpcomingBillSource::ccCharge:
      return QStringLiteral("ccCharge");
    case UpcomingBillSource::expense:
      return QStringLiteral("expense");
    case UpcomingBillSource::scheduledTransfer:
      return QStringLiteral("scheduledTransfer");
  }
  // Reached only by a value outside the enumerators listed above.
  return {};
}

// Upcoming ------------------------------------------------------------------

namespace {

// Carries a missing value through as missing and does not clamp. It also serves values that are no
// day of a month, such as a repeat interval, for which storedDay's limits would be wrong.
std::optional<int> optionalDay(const std::optional<qint64>& v) {
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

// Keeps a stored day that is out of range recognisably out of range while making it fit an int: 15
// stays 15, 250 becomes 99 and -40 becomes -1. Neither limit is a real day of a month, so the
// clamp cannot turn a bad value into a valid date.
std::optional<int> storedDay(const std::optional<qint64>& day) {
  return day ? std::optional<int>(clampBillDay(*day, -1, 99)) : std::nullopt;
}

const QString& cardBalanceMomentsSql() {
  // The merchant is written into the text so the read seeks the opening
  // balances in their own index instead of walking every charge.
  static const QString sql = QStringLiteral(
                                 "SELECT card_id, MAX(charge_date) AS at FROM cc_charges WHERE is_hidden = 0 AND ") +
                             sql::openingBalanceChargeSql() + QStringLiteral(" GROUP BY card_id");
  // The text holds no bound values, so it is built once, on the first call, and shared by later
  // ones.
  return sql;
}

}  // namespace

// Gives, for each card, the date of its latest visible opening balance. A card without one has no
// entry, so callers look it up with constFind rather than taking a default of 0, which would read
// as a date in 1970. Whether the card itself is hidden is not considered here.
QHash<QString, qint64> readCardBalanceMoments(AppDatabase& db) {
  QHash<QString, qint64> out;
  for (const QueryRow& r : db.customSelect(cardBalanceMomentsSql()))
    out.insert(r.text(QStringLiteral("card_id")), r.integer(QStringLiteral("at")));
  return out;
}

// Builds the inputs in three reads: the visible cards, their opening balance dates and their open
// charges. The last two arrive keyed by card and are joined on in memory, which avoids a query per
// card. The result keeps the cards' own sort order.
QList<schedule::CardDueInput> readCardDueInputs(AppDatabase& db) {
  QList<schedule::CardDueInput> out;
  QHash<QString, qsizetype> at;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT id, name, due_day, statement_day FROM credit_cards WHERE is_hidden = 0 ORDER BY sort_order, name"))) {
    schedule::CardDueInput in;
    in.id = r.text(QStringLiteral("id"));
    in.name = r.text(QStringLiteral("name"));
    in.dueDay = storedDay(r.integerOrNull(QStringLiteral("due_day")));
    in.statementDay = storedDay(r.integerOrNull(QStringLiteral("statement_day")));
    // Holds positions rather than pointers, because appending can move the list's elements. The
    // position is taken before the append, so it is the index the card is about to get.
    at.insert(in.id, out.size());
    out.append(std::move(in));
  }
  // Without a visible card neither charge read could add anything, so both are spared.
  if (out.isEmpty()) return out;
  const QHash<QString, qint64> moments = readCardBalanceMoments(db);
  // The charge reads also return charges of hidden cards. Those ids are missing from `at`, and the
  // lookup drops them here and in the loop over open charges below.
  for (auto it = moments.constBegin(); it != moments.constEnd(); ++it)
    if (const auto i = at.constFind(it.key()); i != at.constEnd()) out[*i].balanceAtMs = it.value();
  const QHash<QString, QList<schedule::CardOpenCharge>> open = readOpenCardCharges(db);
  for (auto it = open.constBegin(); it != open.constEnd(); ++it)
    if (const auto i = at.constFind(it.key()); i != at.constEnd()) out[*i].charges = it.value();
  return out;
}

QHash<QString, QList<schedule::CardOpenCharge>> readOpenCardCharges(AppDatabase& db,
                                                                   const std::optional<QString>& cardId) {
  // In no order: the open few are sought through the status index, where an
  // order by date walked every charge of ten years.
  QHash<QString, QList<schedule::CardOpenCharge>> out;
  // The pending and balance columns are SQL conditions and come back as 1 or 0. The card filter
  // and its parameter are added together: the text has ?1 exactly when a value is bound for it.
  const QString sql = QStringLiteral("SELECT card_id, charge_date, ") + sql::chargeOpenAmountSql() +
                      QStringLiteral(" AS open, status = 'pending' AS pending, ") + sql::openingBalanceChargeSql() +
                      QStringLiteral(" AS balance FROM cc_charges WHERE is_hidden = 0 AND status IN ('pending', 'billed')") +
                      (cardId ? QStringLiteral(" AND card_id = ?1") : QString());
  // The first charge of a card creates its list, so a card without open charges has no entry at
  // all. The braces fill CardOpenCharge by position (date, open amount, pending, opening balance),
  // so a change to the order of its fields must be followed here, in cardDueInputOf and in
  // cardChargeOnStatement.
  for (const QueryRow& r : db.customSelect(sql, cardId ? SqlParams{*cardId} : SqlParams{}))
    out[r.text(QStringLiteral("card_id"))].append({localDate(r.integer(QStringLiteral("charge_date"))),
                                                  r.real(QStringLiteral("open")),
                                                  r.integer(QStringLiteral("pending")) == 1,
                                                  r.integer(QStringLiteral("balance")) == 1});
  return out;
}

// Reads the full `amount` and takes paid rows too, unlike readOpenCardCharges, which reads what is
// still open: a charge of 80 already paid still counts as 80 here. Refunds and zero rows are left
// out by the amount test.
QString cardAskedChargesSql() {
  // Sought by date: the unary pluses keep the planner off the status index,
  // whose billed and paid rows are nearly every charge of the history.
  return QStringLiteral("SELECT card_id, charge_date, amount, ") + sql::openingBalanceChargeSql() +
         QStringLiteral(" AS balance FROM cc_charges WHERE +is_hidden = 0 AND charge_date >= ?1 AND "
                        "charge_date < ?2 AND +status IN ('billed', 'paid') AND amount > 0");
}

// The range includes fromMs and excludes toMs, so two ranges that share a bound do not both count
// a charge dated exactly on it. The rows of a card are in no set order.
QHash<QString, QList<schedule::CardAskedCharge>> readCardAskedCharges(AppDatabase& db, qint64 fromMs, qint64 toMs) {
  QHash<QString, QList<schedule::CardAskedCharge>> out;
  for (const QueryRow& r : db.customSelect(cardAskedChargesSql(), {fromMs, toMs}))
    out[r.text(QStringLiteral("card_id"))].append({localDate(r.integer(QStringLiteral("charge_date"))),
                                                  r.real(QStringLiteral("amount")),
                                                  r.integer(QStringLiteral("balance")) == 1});
  return out;
}

Subscription watchCardAskedCharges(AppDatabase& db, qint64 fromMs, qint64 toMs,
                                   dao::OnData<QHash<QString, QList<schedule::CardAskedCharge>>> onData,
                                   std::function<void(const std::exception&)> onError) {
  // The database is captured by reference and must outlive the subscription. The two bounds are
  // copied, so the window stays where it was at the call; a caller that moves on to another period
  // has to subscribe again.
  return db.watch<QHash<QString, QList<schedule::CardAskedCharge>>>(
      {"cc_charges"}, [&db, fromMs, toMs] { return readCardAskedCharges(db, fromMs, toMs); }, std::move(onData),
      std::move(onError));
}

// Both tables are watched because the inputs mix them: a new due day and a new charge each change
// the result.
Subscription watchCardDueInputs(AppDatabase& db, dao::OnData<QList<schedule::CardDueInput>> onData,
                                std::function<void(const std::exception&)> onError) {
  return db.watch<QList<schedule::CardDueInput>>(
      {"credit_cards", "cc_charges"}, [&db] { return readCardDueInputs(db); }, std::move(onData), std::move(onError));
}

// Does in memory what readCardDueInputs does with SQL, for a caller that already holds the card
// and its charges. The charges must be this card's visible ones, since neither point is tested
// here.
schedule::CardDueInput cardDueInputOf(const CreditCardWithStats& card, const std::vector<CcChargeRow>& charges) {
  schedule::CardDueInput in;
  in.id = card.id;
  in.name = card.name;
  in.dueDay = storedDay(card.dueDay);
  in.statementDay = storedDay(card.statementDay);
  for (const CcChargeRow& c : charges) {
    const bool balance = isOpeningBalanceCharge(c.merchant, c.categoryId, c.subscriptionId);
    // Runs before the status filter below, so an opening balance that is already paid still sets
    // the date. The latest one wins whatever the order of the list: with balances dated 1 March
    // and 1 June the result is 1 June.
    if (balance && (!in.balanceAtMs || c.chargeDate > *in.balanceAtMs)) in.balanceAtMs = c.chargeDate;
    const bool pending = c.status == QLatin1String("pending");
    // Past this line a charge is either pending or billed, the same two statuses
    // readOpenCardCharges selects.
    if (!pending && c.status != QLatin1String("billed")) continue;
    in.charges.append({localDate(c.chargeDate), c.openAmount(), pending, balance});
  }
  return in;
}

// Uses the open charges already carried by the card, so it needs no charge list and no query. It
// leaves balanceAtMs unset; only the overload that takes the charges works that date out.
schedule::CardDueInput cardDueInputOf(const CreditCardWithStats& card) {
  schedule::CardDueInput in;
  in.id = card.id;
  in.name = card.name;
  in.dueDay = storedDay(card.dueDay);
  in.statementDay = storedDay(card.statementDay);
  in.charges = card.openCharges;
  return in;
}

schedule::CardStanding cardStandingOf(const CreditCardWithStats& card, const QDate& today) {
  return schedule::cardStanding(cardDueInputOf(card), today);
}

bool cardChargeOnStatement(const CreditCardWithStats& card, const CcChargeRow& charge, const QDate& today) {
  // A credit, such as an open amount of -25, is on the statement whatever its date, so the
  // schedule's rule is asked only about amounts of zero or more.
  if (charge.openAmount() < 0) return true;
  // Only the two days are filled in, because the charge being judged is passed separately and the
  // card's other charges are not consulted.
  schedule::CardDueInput in;
  in.dueDay = storedDay(card.dueDay);
  in.statementDay = storedDay(card.statementDay);
  const schedule::CardOpenCharge open{localDate(charge.chargeDate), charge.openAmount(),
                                      charge.status == QLatin1String("pending"),
                                      isOpeningBalanceCharge(charge.merchant, charge.categoryId, charge.subscriptionId)};
  return schedule::cardChargeOnStatement(in, open, today);
}

// Takes no date, unlike cardStandingOf, so the amounts cannot depend on what today is.
schedule::CardStanding cardAmountsOf(const CreditCardWithStats& card) { return schedule::cardAmounts(cardDueInputOf(card)); }

// Pairs each active plan with the dates of the transfers that were linked to it. Transfers that
// name no plan are ignored, and the plans keep the order they were given in. How far the links
// reach in time is the caller's choice.
QList<schedule::TransferInput> transferScheduleInputs(const std::vector<RecurringBill>& plans,
                                                      const std::vector<BankTransfer>& links) {
  QHash<QString, QList<QDateTime>> linkedDates;
  for (const BankTransfer& t : links)
    if (t.sourceRecurringBillId)
      linkedDates[*t.sourceRecurringBillId].append(QDateTime::fromMSecsSinceEpoch(t.transferDate));
  QList<schedule::TransferInput> out;
  for (const RecurringBill& t : plans) {
    if (t.isActive != 1) continue;
    schedule::TransferInput in;
    in.id = t.id;
    in.name = t.name;
    in.amount = t.expectedAmount;
    // A plan without linked transfers gets an empty list, since value() returns a default for a
    // missing key.
    in.linkedDates = linkedDates.value(t.id);
    in.frequency = t.frequency;
    in.dueDay = static_cast<int>(t.dueDayOfMonth);
    in.dayOfWeek = optionalDay(t.dayOfWeek);
    in.monthOfYear = optionalDay(t.monthOfYear);
    out.append(std::move(in));
  }
  return out;
}

namespace {

// Anything unrecognised is labelled as cash, so a new payment method needs its own line here to be
// shown under its own name.
QString billMethodLabel(const QString& method) {
  if (method == u"auto_debit") return QStringLiteral("Auto Debit");
  if (method == u"debit") return QStringLiteral("Debit");
  if (method == u"check") return QStringLiteral("Check");
  return QStringLiteral("Cash");
}

}  // namespace

// Joins the bills with the payments of one month. BillInput carries no month, so the caller must
// pass the payments of the very month it will ask the schedule about; rows from another month
// would mark the wrong one as paid.
QList<schedule::BillInput> billScheduleInputs(const std::vector<RecurringBill>& bills,
                                              const std::vector<RecurringBillPayment>& monthPayments) {
  QHash<QString, const RecurringBillPayment*> paymentByBill;
  // The map points into monthPayments, which has to stay unchanged until the loop below is done.
  // If a bill has two rows, the later one in the list replaces the earlier.
  for (const RecurringBillPayment& p : monthPayments) paymentByBill.insert(p.billId, &p);
  QList<schedule::BillInput> out;
  for (const RecurringBill& b : bills) {
    if (b.isActive != 1) continue;
    schedule::BillInput in;
    in.id = b.id;
    in.name = b.name;
    in.amount = b.expectedAmount;
    in.dueDay = static_cast<int>(b.dueDayOfMonth);
    in.createdAt = QDateTime::fromMSecsSinceEpoch(b.createdAt);
    in.methodLabel = billMethodLabel(b.paymentMethod);
    // A bill without a payment row keeps the default status and paid amount of BillInput, which is
    // how the schedule can tell that nothing was recorded.
    if (const RecurringBillPayment* p = paymentByBill.value(b.id)) {
      in.paymentStatus = p->status;
      in.paidAmount = p->amountPaid;
    }
    out.append(std::move(in));
  }
  return out;
}

// Rates the bills month by month, from the month of `now` up to untilMs. Earlier months are not
// asked for. Each month is taken whole, so items dated past untilMs can be among the results and
// callers filter by date themselves.
QList<schedule::ScheduleItem> readBillItems(AppDatabase& db, qint64 now, qint64 untilMs) {
  RecurringBillsDao& dao = recurringBillsDao(db);
  const std::vector<RecurringBill> bills = dao.bills();
  QList<schedule::ScheduleItem> out;
  if (bills.empty()) return out;
  const QDate today = localDate(now);
  // Starts on the first of the month so that addMonths cannot be shortened by a shorter month, as
  // it would be from the 31st. From 28 March with untilMs on 4 April this walks March and April;
  // with untilMs at 1 April 00:00 it stops after March.
  for (QDate first(today.year(), today.month(), 1); billMidnightMs(first) < untilMs; first = first.addMonths(1)) {
    const QList<schedule::BillInput> inputs = billScheduleInputs(bills, dao.paymentsForMonth(billMidnightMs(first)));
    for (const schedule::BillInput& in : inputs)
      if (auto item = schedule::billItem(in, first.year(), first.month(), today)) out.append(std::move(*item));
  }
  return out;
}

// The tables readBillItems depends on. The streams of both recurring bill lists watch this set, so
// a new table read there has to be added here or the lists go stale.
const QStringList& billItemTables() {
  static const QStringList tables = QStringList{QStringLiteral("recurring_bills")} + RecurringBillsDao::paymentReadTables();
  return tables;
}

// paidIds must be those of the single month being rated, while cardBalances holds for every month.
// Inactive subscriptions are left out, and the rest keep their order.
QList<schedule::SubscriptionInput> subscriptionScheduleInputs(const std::vector<SubscriptionRow>& subscriptions,
                                                              const QSet<QString>& paidIds,
                                                              const QHash<QString, qint64>& cardBalances) {
  QList<schedule::SubscriptionInput> out;
  for (const SubscriptionRow& s : subscriptions) {
    if (s.isActive != 1) continue;
    schedule::SubscriptionInput in;
    in.id = s.id;
    in.name = s.name;
    in.amount = s.amount;
    in.billingCycle = s.billingCycle;
    in.billingDay = optionalDay(s.billingDay);
    if (s.nextBillingDate) in.nextBillingDate = QDateTime::fromMSecsSinceEpoch(*s.nextBillingDate).date();
    in.repeatIntervalDays = optionalDay(s.repeatIntervalDays);
    in.paidThisMonth = paidIds.contains(s.id);
    // heldByBalanceAtMs is set only when the subscription has a card and that card has an opening
    // balance; otherwise it stays empty.
    if (s.linkedCardId)
      if (const auto at = cardBalances.constFind(*s.linkedCardId); at != cardBalances.constEnd())
        in.heldByBalanceAtMs = *at;
    out.append(std::move(in));
  }
  return out;
}

QList<schedule::ScheduleItem> readSubscriptionItems(AppDatabase& db, qint64 now, qint64 untilMs) {
  SubscriptionsDao subscriptions(db);
  const std::vector<SubscriptionRow> rows = subscriptions.getAll();
  QList<schedule::ScheduleItem> out;
  if (rows.empty()) return out;
  // Read once, before the loop, because the opening balance dates do not depend on the month. The
  // paid ids and the skips do, so they are read again for each month.
  const QHash<QString, qint64> balances = readCardBalanceMoments(db);
  const QDate today = localDate(now);
  for (QDate first(today.year(), today.month(), 1); billMidnightMs(first) < untilMs; first = first.addMonths(1)) {
    const qint64 start = billMidnightMs(first);
    const qint64 end = billMidnightMs(first.addMonths(1));
    // The month as the Schedule reads it: linked rows to its last millisecond.
    const QList<schedule::SubscriptionInput> inputs =
        subscriptionScheduleInputs(rows, subscriptions.getPaidSubscriptionIds(start, end - 1), balances);
    const QSet<QString> skips = scheduleSkipKeys(scheduleSkipsDao(db).skipsBetween(start, end));
    // A subscription can have several dates in one month, which is why a list is added here where
    // readBillItems adds at most one item. Months are walked in order, so a later month's items
    // follow those of an earlier one.
    for (const schedule::SubscriptionInput& in : inputs)
      out += schedule::subscriptionItems(in, first.year(), first.month(), today, skips);
  }
  return out;
}

// cc_charges is needed for the opening balances as well as for linked rows. credit_cards is absent
// because readSubscriptionItems does not read it; a stream that also shows the card's name adds
// it.
const QStringList& subscriptionItemTables() {
  static const QStringList tables{QStringLiteral("subscriptions"), QStringLiteral("cc_charges"),
                                  QStringLiteral("expenses"), QStringLiteral("schedule_skips")};
  return tables;
}

// A skip is matched by source and local calendar day. The stored time of day is dropped, so a skip
// saved at noon still meets an occurrence dated at midnight.
QSet<QString> scheduleSkipKeys(const std::vector<ScheduleSkip>& skips) {
  QSet<QString> keys;
  for (const ScheduleSkip& s : skips)
    keys.insert(schedule::skipKey(s.sourceId, QDateTime::fromMSecsSinceEpoch(s.occurrenceDate).date()));
  return keys;
}

// Rates the transfer plans for the calendar month of `now` and no other. The lists of upcoming and
// overdue transfers both start from this result and differ in the status they pick.
QList<schedule::ScheduleItem> readTransferOccurrences(AppDatabase& db, qint64 now) {
  const QDate today = localDate(now);
  const qint64 start = billMonthStartMs(now);
  const qint64 end = billMidnightMs(QDate(today.year(), today.month(), 1).addMonths(1));
  // The links are read kScheduleLinkReachMs wider than the month on both sides, so a transfer made
  // shortly before or after the month can still be matched to an occurrence inside it.
  const QList<schedule::TransferInput> inputs = transferScheduleInputs(
      recurringBillsDao(db).transfers(),
      transfersDao(db).scheduleLinks(start - kScheduleLinkReachMs, end + kScheduleLinkReachMs));
  // Without an active plan the config and the skips need not be read.
  if (inputs.isEmpty()) return {};
  const std::optional<qint64> since = appConfigDao(db).getTransfersPendingSince();
  const std::optional<QDateTime> tracked =
      since ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*since)) : std::nullopt;
  // The empty lists stand for the other kinds of schedule items, so the result holds transfers
  // alone.
  return schedule::buildScheduleItems(today.year(), today.month(), QDateTime::fromMSecsSinceEpoch(now), {}, {},
                                      inputs, {}, {}, scheduleSkipKeys(scheduleSkipsDao(db).skipsBetween(start, end)),
                                      tracked);
}

namespace {

// Each plan's first occurrence this month with `status`, with the plan's row
// (names and accounts) of kTransferAccountsSql.
void eachPlanAtFirstStatus(AppDatabase& db, qint64 now, schedule::ScheduleStatus status,
                           const std::function<void(const QueryRow&, qint64)>& visit) {
  // Two steps: the schedule decides which plans qualify and when, then one query supplies the
  // names and accounts of those plans. The query is skipped if no plan has the wanted status.
  const QList<schedule::ScheduleItem> occurrences = readTransferOccurrences(db, now);
  if (occurrences.isEmpty()) return;
  QHash<QString, qint64> firstDate;
  // The first match in list order is kept, so it is the earliest only as long as
  // buildScheduleItems returns a plan's occurrences in date order.
  for (const schedule::ScheduleItem& i : occurrences)
    if (i.status == status && !firstDate.contains(i.sourceId)) firstDate.insert(i.sourceId, i.date.toMSecsSinceEpoch());
  if (firstDate.isEmpty()) return;
  for (const QueryRow& r : db.customSelect(QLatin1String(kTransferAccountsSql))) {
    const auto hit = firstDate.constFind(r.text(QStringLiteral("id")));
    // Visits follow the row order of the query, not the dates, which is why both callers sort
    // afterwards.
    if (hit != firstDate.constEnd()) visit(r, *hit);
  }
}

}  // namespace

// Turns each visible card's standing into payments. startMs only fixes which day counts as today
// and is no lower bound, so a late payment can be dated well before it; endMs is exclusive. A card
// with two late dues and one to come gives two items for `all` and one each for `overdue` and
// `upcoming`.
DashboardDao::Items<OverdueBillItem> DashboardDao::cardPayments(qint64 startMs, qint64 endMs, CardParts parts) {
  const QDate today = localDate(startMs);
  Items<OverdueBillItem> out;
  const auto add = [&](const schedule::CardDueInput& card, const QDate& date, double amount) {
    const qint64 dueMs = billMidnightMs(date);
    // Applies to late payments as well, so a caller that wants all of them must pass an end beyond
    // every due date, as overdueCcCharges does.
    if (dueMs >= endMs) return;
    OverdueBillItem item;
    item.source = UpcomingBillSource::ccCharge;
    item.id = card.id;
    item.label = card.name;
    item.amount = amount;
    item.dueDateMs = dueMs;
    item.reducesTab = false;
    // The card is the source of the payment itself, so it is also its own linked card.
    item.linkedCardId = item.id;
    out.push_back(std::move(item));
  };
  for (const schedule::CardDueInput& card : readCardDueInputs(db_)) {
    const schedule::CardStanding standing = schedule::cardStanding(card, today);
    // What is late is one payment, late since its earliest due date.
    if (parts != CardParts::upcoming && standing.late())
      add(card, standing.dues.front().date, standing.lateAmount());
    if (parts == CardParts::overdue) continue;
    // Late parts are skipped because the single late payment above already covers them; adding
    // them again would count the money twice.
    for (const schedule::CardDuePart& due : standing.dues)
      if (!due.late) add(card, due.date, due.amount);
  }
  sortByDue(out);
  return out;
}

// Gives late and coming payments together, so the result may contain dates before startMs.
DashboardDao::Items<OverdueBillItem> DashboardDao::cardPaymentsDue(qint64 startMs, qint64 endMs) {
  return cardPayments(startMs, endMs, CardParts::all);
}

DashboardDao::Items<UpcomingBillItem> DashboardDao::upcomingBills(qint64 startMs, qint64 endMs) {
  // Five expenses are enough although cards are merged in later: an expense with five earlier ones
  // ahead of it cannot be among the first five of the combined list.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT e.id, e.merchant AS label, e.amount, e.date AS due, a.name AS account_name "
                     "FROM expenses e LEFT JOIN bank_accounts a ON a.id = e.bank_account_id "
                     "WHERE e.category_id = 'bills-fixed' AND e.date >= ?1 AND e.date < ?2 AND e.is_hidden = 0 "
                     // The money of a bill marked paid is no bill still to pay.
                     "AND NOT EXISTS (SELECT 1 FROM recurring_bill_payments p WHERE p.linked_expense_id = e.id "
                     "AND p.is_hidden = 0) "
                     "ORDER BY due ASC LIMIT 5"),
      {startMs, endMs});
  Items<UpcomingBillItem> out;
  // Only the coming part is taken; late card payments belong to overdueCcCharges and would
  // otherwise show up in both lists.
  for (const OverdueBillItem& card : cardPayments(startMs, endMs, CardParts::upcoming)) out.push_back(card);
  for (const QueryRow& r : rows) {
    auto item = makeBillItem<UpcomingBillItem>(UpcomingBillSource::expense, r, QStringLiteral("label"),
                                               QStringLiteral("amount"), r.integer(QStringLiteral("due")));
    item.accountName = r.textOrNull(QStringLiteral("account_name"));
    out.push_back(std::move(item));
  }
  sortByDue(out);
  // Cut after the merge and the sort: 3 card payments and 5 expenses make 8 items, of which the 5
  // earliest stay.
  if (out.size() > 5) out.resize(5);
  return out;
}

DashboardDao::Items<UpcomingBillItem> DashboardDao::upcomingRecurringBills(qint64 now) {
  // Each month's date as the schedule rates it, the next month's too: a
  // bill paid for this month still comes up on its next due date.
  const qint64 until = now + kUpcomingWindowMs;
  Items<UpcomingBillItem> out;
  for (const schedule::ScheduleItem& i : readBillItems(db_, now, until)) {
    const qint64 due = i.date.toMSecsSinceEpoch();
    // readBillItems returns whole months, so the date test is needed to drop those past the
    // window. With a window ending on 4 April, a bill due on 20 April is read and then left out
    // here.
    if (i.status != schedule::ScheduleStatus::upcoming || due >= until) continue;
    UpcomingBillItem item;
    item.source = UpcomingBillSource::recurringBill;
    item.id = i.sourceId;
    item.label = i.name;
    item.amount = i.amount;
    item.dueDateMs = due;
    out.push_back(std::move(item));
  }
  sortByDue(out);
  return out;
}

DashboardDao::Items<UpcomingBillItem> DashboardDao::upcomingSubscriptions(qint64 now, qint64 endMs) {
  // Each subscription's next date the schedule still has coming: a month
  // paid, held or skipped comes up on its next month's date.
  QHash<QString, const schedule::ScheduleItem*> next;
  // `next` points into this list, so the list must stay alive and unchanged until the loop over
  // the rows has finished.
  const QList<schedule::ScheduleItem> items = readSubscriptionItems(db_, now, endMs);
  for (const schedule::ScheduleItem& i : items)
    if (i.status == schedule::ScheduleStatus::upcoming && i.date.toMSecsSinceEpoch() < endMs &&
        !next.contains(i.sourceId))
      next.insert(i.sourceId, &i);
  Items<UpcomingBillItem> out;
  if (next.isEmpty()) return out;
  // The query is needed only for the card's name; amount and date come from the schedule. A
  // subscription without a card still has its row, with no name.
  for (const QueryRow& r : db_.customSelect(QLatin1String(kSubscriptionCardsSql))) {
    const schedule::ScheduleItem* i = next.value(r.text(QStringLiteral("id")));
    if (!i) continue;
    UpcomingBillItem item;
    item.source = UpcomingBillSource::subscription;
    item.id = i->sourceId;
    item.label = i->name;
    item.amount = i->amount;
    item.dueDateMs = i->date.toMSecsSinceEpoch();
    item.accountName = r.textOrNull(QStringLiteral("card_name"));
    out.push_back(std::move(item));
  }
  sortByDue(out);
  return out;
}

DashboardDao::Items<UpcomingBillItem> DashboardDao::upcomingScheduledTransfers(qint64 now) {
  Items<UpcomingBillItem> out;
  eachPlanAtFirstStatus(db_, now, schedule::ScheduleStatus::upcoming, [&](const QueryRow& r, qint64 due) {
    // Only a plan's first upcoming date is seen here. If that one lies beyond the window, the plan
    // is left out altogether, as its later dates lie further away still.
    if (due >= now + kUpcomingWindowMs) return;
    auto item = makeBillItem<UpcomingBillItem>(UpcomingBillSource::scheduledTransfer, r, QStringLiteral("name"),
                                               QStringLiteral("expected_amount"), due);
    item.accountName = r.textOrNull(QStringLiteral("to_name"));
    // The flag comes from the account columns of the row, so it has to be set here, while the row
    // is at hand.
    item.reducesTab = reducesTab(r);
    out.push_back(std::move(item));
  });
  sortByDue(out);
  return out;
}

// Overdue -------------------------------------------------------------------

DashboardDao::Items<OverdueBillItem> DashboardDao::overdueRecurringBills(qint64 now) {
  // Late by the schedule's rule: a month with a payment row (paid, pending
  // or skipped, the start's own pending row included) is late nowhere.
  const QList<schedule::ScheduleItem> items = readBillItems(db_, now, now);
  Items<OverdueBillItem> out;
  // With nothing scheduled, the read of the linked cards below can be skipped.
  if (items.isEmpty()) return out;
  QHash<QString, std::optional<QString>> cards;
  // ScheduleItem is not used as a source for the card, so the link is fetched by bill id. The type
  // test keeps out transfer plans, which live in the same table.
  for (const QueryRow& r : db_.customSelect(QStringLiteral(
           "SELECT id, linked_card_id FROM recurring_bills WHERE is_hidden = 0 AND type = 'bill'")))
    cards.insert(r.text(QStringLiteral("id")), r.textOrNull(QStringLiteral("linked_card_id")));
  for (const schedule::ScheduleItem& i : items) {
    if (i.status != schedule::ScheduleStatus::overdue) continue;
    OverdueBillItem item;
    item.source = OverdueBillSource::recurringBill;
    item.id = i.sourceId;
    item.label = i.name;
    item.amount = i.amount;
    item.dueDateMs = i.date.toMSecsSinceEpoch();
    // A bill missing from the map, like one without a card, ends up with no linked card.
    item.linkedCardId = cards.value(i.sourceId);
    out.push_back(std::move(item));
  }
  sortByDue(out);
  return out;
}

DashboardDao::Items<OverdueBillItem> DashboardDao::overdueScheduledTransfers(qint64 now) {
  Items<OverdueBillItem> out;
  // Late transfers are found under the status `awaiting`, not `overdue`. One item is made per
  // plan, with the plan's expected amount for its first such date; several missed dates are not
  // added up, unlike in overdueSubscriptions.
  eachPlanAtFirstStatus(db_, now, schedule::ScheduleStatus::awaiting, [&](const QueryRow& r, qint64 due) {
    // An occurrence can be awaiting while its date is still ahead, so the date is tested too.
    if (due >= now) return;
    auto item = makeBillItem<OverdueBillItem>(OverdueBillSource::scheduledTransfer, r, QStringLiteral("name"),
                                              QStringLiteral("expected_amount"), due);
    item.accountName = r.textOrNull(QStringLiteral("to_name"));
    item.reducesTab = reducesTab(r);
    out.push_back(std::move(item));
  });
  sortByDue(out);
  return out;
}

DashboardDao::Items<OverdueBillItem> DashboardDao::overdueSubscriptions(qint64 now) {
  // Late by the schedule's rule: a month a linked row (the start's pending
  // one included), a skip or the card's balance owed settles is late
  // nowhere. One item per subscription, late since its earliest date, for
  // what all its late dates owe.
  QHash<QString, OverdueBillItem> late;
  // Passing `now` as the end as well keeps the walk from going past the current month.
  for (const schedule::ScheduleItem& i : readSubscriptionItems(db_, now, now)) {
    if (i.status != schedule::ScheduleStatus::overdue) continue;
    const auto at = late.find(i.sourceId);
    // The first late date fixes the item's date and the later ones only raise its amount: 5.00
    // missed on the 3rd, 10th and 17th becomes one item of 15.00 due on the 3rd. This needs the
    // items to come in date order.
    if (at != late.end()) {
      at->amount += i.amount;
      continue;
    }
    OverdueBillItem item;
    item.source = OverdueBillSource::subscription;
    item.id = i.sourceId;
    item.label = i.name;
    item.amount = i.amount;
    item.dueDateMs = i.date.toMSecsSinceEpoch();
    late.insert(i.sourceId, std::move(item));
  }
  Items<OverdueBillItem> out;
  if (late.isEmpty()) return out;
  // Adds the linked card, and also turns the unordered map into a list that is then sorted by
  // date.
  for (const QueryRow& r : db_.customSelect(QLatin1String(kSubscriptionCardsSql))) {
    const auto at = late.constFind(r.text(QStringLiteral("id")));
    if (at == late.constEnd()) continue;
    OverdueBillItem item = *at;
    item.linkedCardId = r.textOrNull(QStringLiteral("linked_card_id"));
    out.push_back(std::move(item));
  }
  sortByDue(out);
  return out;
}

DashboardDao::Items<OverdueBillItem> DashboardDao::overdueCcCharges(qint64 now) {
  // The largest possible end switches off the date limit in cardPayments, so a late payment is not
  // lost to it.
  return cardPayments(now, std::numeric_limits<qint64>::max(), CardParts::overdue);
}

// Lists pending fixed bills dated before `now`, with no lower bound, so one from an earlier month
// stays until its status changes. As the limit is a moment and not a day, an expense dated earlier
// today is already included.
DashboardDao::Items<OverdueBillItem> DashboardDao::overdueExpenses(qint64 now) {
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT e.id, e.merchant, e.amount, e.date, a.name AS account_name FROM expenses e "
                     "LEFT JOIN bank_accounts a ON a.id = e.bank_account_id "
                     "WHERE e.category_id = 'bills-fixed' AND e.date < ?1 AND e.status = 'pending' "
                     "AND e.is_hidden = 0 "
                     // A bill's own money: the bill's month says whether it is late.
                     "AND NOT EXISTS (SELECT 1 FROM recurring_bill_payments p WHERE p.linked_expense_id = e.id "
                     "AND p.is_hidden = 0) ORDER BY e.date ASC"),
      {now});
  Items<OverdueBillItem> out;
  for (const QueryRow& r : rows) {
    auto item = makeBillItem<OverdueBillItem>(OverdueBillSource::expense, r, QStringLiteral("merchant"),
                                              QStringLiteral("amount"), r.integer(QStringLiteral("date")));
    item.accountName = r.textOrNull(QStringLiteral("account_name"));
    out.push_back(std::move(item));
  }
  // No sort is needed, because the query already orders by date and the rows come from a single
  // source.
  return out;
}

// Streams: each re-runs its query when one of its read tables changes.

Subscription DashboardDao::watchUpcomingBills(qint64 startMs, qint64 endMs, dao::OnData<Items<UpcomingBillItem>> onData,
                                              ErrorHandler onError) {
  // `*this` is captured by value, so the query keeps working after the DAO that started the stream
  // is gone; the lambda is mutable because the copied object's query methods are not const.
  // recurring_bill_payments is watched because linking a payment to an expense removes that
  // expense from the list.
  return live<Items<UpcomingBillItem>>(
      {"cc_charges", "credit_cards", "expenses", "bank_accounts", "recurring_bill_payments"},
      [=, *this]() mutable { return upcomingBills(startMs, endMs); }, std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchUpcomingRecurringBills(qint64 now, dao::OnData<Items<UpcomingBillItem>> onData,
                                                       ErrorHandler onError) {
  // `now` is copied when the stream is made, so a re-run after a table change still rates the
  // bills against that moment. To follow the clock into a new day, the caller must subscribe
  // again. The same holds for the other streams that take `now`.
  return live<Items<UpcomingBillItem>>(
      billItemTables(), [=, *this]() mutable { return upcomingRecurringBills(now); },
      std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchUpcomingSubscriptions(qint64 now, qint64 endMs,
                                                      dao::OnData<Items<UpcomingBillItem>> onData,
                                                      ErrorHandler onError) {
  // credit_cards is added for the card name shown beside each subscription, so renaming a card
  // refreshes the list.
  return live<Items<UpcomingBillItem>>(
      subscriptionItemTables() + QStringList{QStringLiteral("credit_cards")},
      [=, *this]() mutable { return upcomingSubscriptions(now, endMs); }, std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchUpcomingScheduledTransfers(qint64 now, dao::OnData<Items<UpcomingBillItem>> onData,
                                                           ErrorHandler onError) {
  return live<Items<UpcomingBillItem>>(
      {"recurring_bills", "bank_transfers", "bank_accounts", "schedule_skips"},
      [=, *this]() mutable { return upcomingScheduledTransfers(now); }, std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchOverdueRecurringBills(qint64 now, dao::OnData<Items<OverdueBillItem>> onData,
                                                      ErrorHandler onError) {
  return live<Items<OverdueBillItem>>(
      billItemTables(), [=, *this]() mutable { return overdueRecurringBills(now); },
      std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchOverdueScheduledTransfers(qint64 now, dao::OnData<Items<OverdueBillItem>> onData,
                                                          ErrorHandler onError) {
  // app_config is watched because readTransferOccurrences reads the date since which pending
  // transfers are tracked from the config.
  return live<Items<OverdueBillItem>>(
      {"recurring_bills", "bank_transfers", "bank_accounts", "schedule_skips", "app_config"},
      [=, *this]() mutable { return overdueScheduledTransfers(now); }, std::move(onData), std::move(onError));
}

Subscription DashboardDao::watchOverdueSubscriptions(qint64 now, dao::OnData<Items<OverdueBillItem>> onData,
                                                     ErrorHandler onError) {
  // Needs no credit_cards, since the linked card's id is a column of the subscription itself and
  // the card's name is not used in this list.
  return live<Items<OverdueBillItem>>(
      subscriptionItemTables(), [=, *this]() mutable { return overdueSubscriptions(now); }, std::move(onData),
      std::move(onError));
}

Subscription DashboardDao::watchOverdueCcCharges(qint64 now, dao::OnData<Items<OverdueBillItem>> onData,
                                                 ErrorHandler onError) {
  return live<Items<OverdueBillItem>>(
      {"cc_charges", "credit_cards"}, [=, *this]() mutable { return overdueCcCharges(now); }, std::move(onData),
      std::move(onError));
}

Subscription DashboardDao::watchOverdueExpenses(qint64 now, dao::OnData<Items<OverdueBillItem>> onData,
                                                ErrorHandler onError) {
  // bank_accounts supplies the account name, and recurring_bill_payments decides which expenses
  // are left to their bill.
  return live<Items<OverdueBillItem>>(
      {"expenses", "bank_accounts", "recurring_bill_payments"}, [=, *this]() mutable { return overdueExpenses(now); },
      std::move(onData),
      std::move(onError));
}

}  // namespace cw
