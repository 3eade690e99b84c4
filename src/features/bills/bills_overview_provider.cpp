/*
 * Gathers what the schedule of one viewed month needs from live database queries and turns it into
 * a single item list. Queries that do not depend on the month live as long as the provider, while
 * those bound to the month are replaced when the viewed month moves. Query answers go through
 * set(), which stores the rows, drops the cached items and notifies listeners; items() then
 * rebuilds the list when it is next asked for. The small *Inputs() methods translate database rows
 * into the schedule builder's own types just before a build. After dispose() arriving data is
 * ignored.
 */
#include "features/bills/bills_overview_provider.h"

#include <QTimer>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

using schedule::ScheduleKind;


namespace {

// Throws StateError when no session is open, so constructing a provider without a database fails
// before any query starts.
AppDatabase& billsOverviewDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("The app is locked: no database is open"));
  return session->database();
}

// The month may lie outside 1 to 12, since callers pass month_ + 1 or month_ - 3; firstOfMonth has
// to carry the excess into the year. For December 2024, month 13 must give 1 January 2025.
qint64 overviewMonthStartMs(int year, int month) {
  return localMidnight(firstOfMonth(year, month)).toMSecsSinceEpoch();
}

// Returns a copy, so the result stays usable after a later query answer replaces the searched
// rows. A linear scan; the first match wins.
template <class Row>
std::optional<Row> findById(const std::vector<Row>& rows, const QString& id) {
  for (const Row& r : rows)
    if (r.id == id) return r;
  return std::nullopt;
}

}  // namespace

BillsOverviewProvider::BillsOverviewProvider(Options options)
    : BillsOverviewProvider(billsOverviewDatabase(), options) {}

// subscriptionsDao_ is built from db_, so db_ has to stay declared before it in the class.
BillsOverviewProvider::BillsOverviewProvider(AppDatabase& db, Options options) : db_(db), subscriptionsDao_(db) {
  const QDate today = localToday();
  const QDate viewed = firstOfMonth(today.year(), today.month() + options.monthOffset);
  // Year and month are read back from the date, not added up by hand, so month_ stays within 1 to
  // 12. In November 2024 an offset of 3 asks for month 14, which becomes February 2025.
  year_ = viewed.year();
  month_ = viewed.month();

  // Makes an error handler that only logs: the rows already held stay in place and listeners are
  // not notified. The text is kept as a bare pointer, so pass string literals, which outlive the
  // subscriptions.
  auto onError = [this](const char* what) {
    return [this, what](const std::exception& e) { logQueryError(what, e); };
  };
  RecurringBillsDao& bills = recurringBillsDao(db_);
  sourceSubscriptions_.push_back(bills.watchBills(
      [this](const std::vector<RecurringBill>& rows) { set([&] { bills_ = rows; }); }, onError("bills")));
  sourceSubscriptions_.push_back(bills.watchTransfers(
      [this](const std::vector<RecurringBill>& rows) { set([&] {
        transfers_ = rows;
        // Set together with the rows in one update, so no listener sees the flag without the
        // transfers it speaks of.
        transfersLoaded_ = true;
      }); },
      [this](const std::exception& e) {
        logQueryError("scheduled transfers", e);
        // Read as none: a screen waiting for them goes on.
        set([&] { transfersLoaded_ = true; });
      }));
  sourceSubscriptions_.push_back(subscriptionsDao_.watchAll(
      [this](const std::vector<SubscriptionRow>& rows) { set([&] { subscriptions_ = rows; }); },
      onError("subscriptions")));
  sourceSubscriptions_.push_back(paycheckPresetsDao(db_).watchAllPresets(
      [this](const std::vector<PaycheckPreset>& rows) { set([&] { presets_ = rows; }); }, onError("presets")));
  sourceSubscriptions_.push_back(incomeDao(db_).watchLastPayDateByPreset(
      [this](const QHash<QString, qint64>& dates) { set([&] { lastPayDates_ = dates; }); },
      onError("last pay dates")));
  sourceSubscriptions_.push_back(watchSemiMonthlyPayDays(
      db_, [this](const QHash<QString, SemiMonthlyDays>& days) { set([&] { semiMonthlyDays_ = days; }); },
      onError("semi-monthly pay days")));
  sourceSubscriptions_.push_back(watchPredictedPaychecks(
      db_, [this](const QList<schedule::PredictedPaycheckInput>& rows) { set([&] { predicted_ = rows; }); },
      onError("predicted paychecks")));
  sourceSubscriptions_.push_back(watchCardDueInputs(
      db_, [this](const QList<schedule::CardDueInput>& rows) { set([&] { cards_ = rows; }); },
      onError("card payments")));
  watchMonth();

  // Both run on the next turn, so construction returns before any data.
  const qint64 startedAt = nowMs();
  // Copied out of options because the lambda runs after the constructor's parameter is gone.
  // startedAt is likewise taken now, so the tracked moment is that of construction and not of the
  // deferred run.
  const bool create = options.createPendingTransfers;
  QTimer::singleShot(0, &deferred_, [this] { readDismissedExplainers(); });
  QTimer::singleShot(0, &deferred_, [this, startedAt, create] { startTransferPending(startedAt, create); });
}

BillsOverviewProvider::~BillsOverviewProvider() { dispose(); }

void BillsOverviewProvider::logQueryError(const char* what, const std::exception& e) const {
  AppErrorLogger::log(QStringLiteral("Error loading the schedule's ") + QLatin1String(what), e);
}

// The order matters: the update comes first, the cache is dropped next and listeners are told
// last, so a listener that calls items() at once gets a list built from the new rows. Any new
// field that feeds items() should be changed through here, or the old list stays cached.
void BillsOverviewProvider::set(const std::function<void()>& update) {
  if (disposed_) return;
  update();
  itemsCache_.reset();
  listeners_.notify();
}

void BillsOverviewProvider::watchMonth() {
  // Dropping the old subscriptions first keeps answers for the previous month from landing in the
  // fields of the new one.
  monthSubscriptions_.clear();
  const qint64 start = overviewMonthStartMs(year_, month_);
  // First moment of the following month, so the range is half open. The query for paid
  // subscriptions gets end - 1 instead, the last millisecond of the viewed month.
  const qint64 end = overviewMonthStartMs(year_, month_ + 1);
  auto onError = [this](const char* what) {
    return [this, what](const std::exception& e) { logQueryError(what, e); };
  };
  monthSubscriptions_.push_back(recurringBillsDao(db_).watchPaymentsForMonth(
      start, [this](const std::vector<RecurringBillPayment>& rows) { set([&] { monthPayments_ = rows; }); },
      onError("bill payments")));
  monthSubscriptions_.push_back(subscriptionsDao_.watchPaidSubscriptionIds(
      start, end - 1, [this](const QSet<QString>& ids) { set([&] { paidSubscriptionIds_ = ids; }); },
      onError("subscription charges")));
  monthSubscriptions_.push_back(incomeDao(db_).watchIncomePeriodsForMonth(
      start, end, [this](const std::vector<IncomePeriod>& rows) { set([&] { monthIncome_ = rows; }); },
      onError("paychecks")));
  monthSubscriptions_.push_back(scheduleSkipsDao(db_).watchSkipsBetween(
      start, end,
      [this](const std::vector<ScheduleSkip>& rows) { set([&] { skipKeys_ = scheduleSkipKeys(rows); }); },
      onError("skips")));
  // A due date of the month asks for charges of the months before it (a
  // closing, then the due date after it).
  monthSubscriptions_.push_back(watchCardAskedCharges(
      db_, overviewMonthStartMs(year_, month_ - 3), end,
      [this](const QHash<QString, QList<schedule::CardAskedCharge>>& rows) { set([&] { askedCharges_ = rows; }); },
      onError("card charges asked for")));
  // The window is widened on both sides by kScheduleLinkReachMs, so scheduleLinks_ can hold
  // transfers dated outside the viewed month.
  monthSubscriptions_.push_back(transfersDao(db_).watchScheduleLinks(
      start - kScheduleLinkReachMs, end + kScheduleLinkReachMs,
      [this](const std::vector<BankTransfer>& rows) { set([&] { scheduleLinks_ = rows; }); },
      onError("transfer links")));
}

// Moves the view by a signed number of months, crossing years through firstOfMonth: one month back
// from January 2025 is month 0, thus December 2024. Sources that do not depend on the month are
// kept and not queried again.
void BillsOverviewProvider::shiftMonth(int months) {
  if (disposed_) return;
  const QDate viewed = firstOfMonth(year_, month_ + months);
  year_ = viewed.year();
  month_ = viewed.month();
  // The old month's rows are emptied before the new queries start. Otherwise a list built before
  // their answers arrive would mix the new month's dates with the old month's payments, skips and
  // links.
  monthPayments_.clear();
  paidSubscriptionIds_.clear();
  monthIncome_.clear();
  skipKeys_.clear();
  scheduleLinks_.clear();
  askedCharges_.clear();
  watchMonth();
  itemsCache_.reset();
  listeners_.notify();
}

// Notifies directly instead of through set(), because dismissals do not feed the items and the
// cached list stays valid. A failed read leaves the set as it was and notifies nobody.
void BillsOverviewProvider::readDismissedExplainers() {
  if (disposed_) return;
  try {
    dismissed_ = appConfigDao(db_).getDismissedScheduleExplainers();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error reading the dismissed explainers"), e);
    return;
  }
  listeners_.notify();
}

// With create, pending rows are written first and the tracking moment is then read or established;
// without it the moment is only read. If that throws, or no moment is stored, trackingMoment_
// stays empty and items are built without one.
void BillsOverviewProvider::startTransferPending(qint64 startedAt, bool create) {
  if (disposed_) return;
  std::optional<qint64> since;
  try {
    if (create) {
      // Never fails: a failing step is logged by the runner and counts as no rows.
      overdueAutoPending(db_).createPendingForScheduledTransfers(startedAt);
      since = appConfigDao(db_).ensureTransfersPendingSince(startedAt);
    } else {
      since = appConfigDao(db_).getTransfersPendingSince();
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error reading when missed transfers are tracked from"), e);
    return;
  }
  // Goes through set() because the tracking moment is an input of items(), so a list built earlier
  // has to be dropped.
  if (since) set([&] { trackingMoment_ = since; });
}

// Storing is the last step, so a failure there reaches the caller after listeners have already
// seen the change. The cached items are left alone, as in readDismissedExplainers().
void BillsOverviewProvider::dismissExplainer(const QString& key) {
  QSet<QString> next = dismissed_;
  next.insert(key);
  dismissed_ = std::move(next);
  if (!disposed_) listeners_.notify();
  appConfigDao(db_).setDismissedScheduleExplainers(dismissed_);
}

// May be called repeatedly; the destructor calls it too. The flag is raised before the
// subscriptions are dropped, so an answer arriving meanwhile is already refused by set().
void BillsOverviewProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  sourceSubscriptions_.clear();
  monthSubscriptions_.clear();
  listeners_.clear();
}

// Items ------------------------------------------------------------------------

QList<schedule::BillInput> BillsOverviewProvider::billInputs() const {
  // Bills not yet read count as none here, so items() can be built while they load.
  if (!bills_) return {};
  return billScheduleInputs(*bills_, monthPayments_);
}

// Passes along, by card id, the moment of each card's balance. Cards without one are left out of
// the map, so a missing key means no known moment and not zero.
QList<schedule::SubscriptionInput> BillsOverviewProvider::subInputs() const {
  QHash<QString, qint64> balances;
  for (const schedule::CardDueInput& card : cards_)
    if (card.balanceAtMs) balances.insert(card.id, *card.balanceAtMs);
  return subscriptionScheduleInputs(subscriptions_, paidSubscriptionIds_, balances);
}

QList<schedule::TransferInput> BillsOverviewProvider::transferInputs() const {
  return transferScheduleInputs(transfers_, scheduleLinks_);
}

// Only active presets are handed to the schedule. The last pay date and the semi-monthly days come
// from separate queries and stay empty until those have answered.
QList<schedule::PaycheckPresetInput> BillsOverviewProvider::presetInputs() const {
  QList<schedule::PaycheckPresetInput> out;
  for (const PaycheckPreset& p : presets_) {
    if (p.isActive != 1) continue;
    schedule::PaycheckPresetInput in;
    in.id = p.id;
    in.name = p.name;
    in.amount = p.typicalNet;
    in.payFrequency = p.payFrequency;
    in.lastPayDate = lastPayDateFor(p.id);
    in.semiMonthlyDays = semiMonthlyDaysFor(p.id);
    out.append(std::move(in));
  }
  return out;
}

QList<schedule::ReceivedPaycheckInput> BillsOverviewProvider::receivedInputs() const {
  // Paused presets still name their paychecks; a deleted one is not held.
  QHash<QString, QString> presetNames;
  for (const PaycheckPreset& p : presets_) presetNames.insert(p.id, p.name);
  QList<schedule::ReceivedPaycheckInput> out;
  for (const IncomePeriod& period : monthIncome_) {
    schedule::ReceivedPaycheckInput in;
    in.id = period.id;
    // The name is chosen in order: the preset's name, then a non-empty income source, then
    // "Paycheck". A paycheck whose preset is no longer held but whose source reads "Bonus" is
    // therefore shown as "Bonus".
    if (period.presetId && presetNames.contains(*period.presetId)) in.name = presetNames.value(*period.presetId);
    else if (period.incomeSource && !period.incomeSource->isEmpty()) in.name = *period.incomeSource;
    else in.name = QStringLiteral("Paycheck");
    in.amount = period.net;
    in.payDate = QDateTime::fromMSecsSinceEpoch(period.payDate);
    in.presetId = period.presetId;
    out.append(std::move(in));
  }
  return out;
}

// Works on a copy, so cards_ keeps the rows as queried. A card with no entry in askedCharges_ gets
// an empty list.
QList<schedule::CardDueInput> BillsOverviewProvider::cardInputs() const {
  QList<schedule::CardDueInput> out = cards_;
  for (schedule::CardDueInput& card : out) card.asked = askedCharges_.value(card.id);
  return out;
}

// The returned reference points into the cache and is valid only until the next change drops it;
// copy the list to keep it longer. The current time is read at build time and stays fixed for that
// cached list.
const QList<schedule::ScheduleItem>& BillsOverviewProvider::items() {
  if (itemsCache_) return *itemsCache_;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const std::optional<QDateTime> tracked =
      trackingMoment_ ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*trackingMoment_)) : std::nullopt;
  itemsCache_ = schedule::buildScheduleItems(year_, month_, now, billInputs(), subInputs(), transferInputs(),
                                             receivedInputs(), presetInputs(), skipKeys_, tracked, cardInputs(),
                                             predicted_);
  ++computations_;
  return *itemsCache_;
}

// Read-outs --------------------------------------------------------------------

std::vector<PaycheckPreset> BillsOverviewProvider::presets() const {
  std::vector<PaycheckPreset> out;
  for (const PaycheckPreset& p : presets_)
    if (p.isActive == 1) out.push_back(p);
  return out;
}

// Counts each subscription's dates in the following month and multiplies by its amount: five dates
// at 4.00 add 20.00. The sum is worked out anew on each call and does not use the item cache.
double BillsOverviewProvider::subscriptionsNextMonth() const {
  const QDate next = firstOfMonth(year_, month_ + 1);
  double total = 0;
  for (const schedule::SubscriptionInput& s : subInputs())
    total += double(schedule::subscriptionDatesInMonth(s, next.year(), next.month()).size()) * s.amount;
  return total;
}

std::optional<RecurringBill> BillsOverviewProvider::bill(const QString& id) const {
  return bills_ ? findById(*bills_, id) : std::nullopt;
}
std::optional<RecurringBill> BillsOverviewProvider::transfer(const QString& id) const {
  return findById(transfers_, id);
}
std::optional<SubscriptionRow> BillsOverviewProvider::subscription(const QString& id) const {
  return findById(subscriptions_, id);
}
std::optional<PaycheckPreset> BillsOverviewProvider::preset(const QString& id) const { return findById(presets_, id); }

std::optional<RecurringBillPayment> BillsOverviewProvider::paymentFor(const QString& billId) const {
  for (const RecurringBillPayment& p : monthPayments_)
    if (p.billId == billId) return p;
  return std::nullopt;
}

std::vector<BankTransfer> BillsOverviewProvider::linksFor(const QString& scheduleId) const {
  std::vector<BankTransfer> out;
  for (const BankTransfer& t : scheduleLinks_)
    if (t.sourceRecurringBillId == scheduleId) out.push_back(t);
  return out;
}

std::optional<SemiMonthlyDays> BillsOverviewProvider::semiMonthlyDaysFor(const QString& presetId) const {
  const auto it = semiMonthlyDays_.constFind(presetId);
  if (it == semiMonthlyDays_.constEnd()) return std::nullopt;
  return *it;
}

// Looks the key up explicitly, since a plain value() would yield 0 for an unknown preset, which
// would read as a pay date in 1970.
std::optional<QDateTime> BillsOverviewProvider::lastPayDateFor(const QString& presetId) const {
  const auto it = lastPayDates_.constFind(presetId);
  if (it == lastPayDates_.constEnd()) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*it);
}

// Collects the source ids that have an item of this kind, then lists the active rows whose id is
// not among them. It calls items(), so it may trigger a build, which is why it is not const.
QList<schedule::ScheduleSource> BillsOverviewProvider::notThisMonth(ScheduleKind kind) {
  QList<schedule::ScheduleSource> out;
  if (kind != ScheduleKind::subscription && kind != ScheduleKind::transfer) return out;
  QSet<QString> dated;
  for (const schedule::ScheduleItem& item : items())
    if (item.kind == kind) dated.insert(item.sourceId);
  if (kind == ScheduleKind::subscription) {
    for (const SubscriptionRow& s : subscriptions_)
      if (s.isActive == 1 && !dated.contains(s.id)) out.append({kind, s.id, s.name, s.amount});
  } else {
    for (const RecurringBill& t : transfers_)
      if (t.isActive == 1 && !dated.contains(t.id)) out.append({kind, t.id, t.name, t.expectedAmount});
  }
  return out;
}

// Tests for exactly 0, while the active lists test for exactly 1, so a row with any other value
// would appear in neither.
QList<schedule::ScheduleSource> BillsOverviewProvider::paused(ScheduleKind kind) const {
  QList<schedule::ScheduleSource> out;
  switch (kind) {
    case ScheduleKind::paycheck:
      for (const PaycheckPreset& p : presets_)
        if (p.isActive == 0) out.append({kind, p.id, p.name, p.typicalNet});
      break;
    case ScheduleKind::bill:
      if (bills_)
        for (const RecurringBill& b : *bills_)
          if (b.isActive == 0) out.append({kind, b.id, b.name, b.expectedAmount});
      break;
    case ScheduleKind::subscription:
      for (const SubscriptionRow& s : subscriptions_)
        if (s.isActive == 0) out.append({kind, s.id, s.name, s.amount});
      break;
    case ScheduleKind::transfer:
      for (const RecurringBill& t : transfers_)
        if (t.isActive == 0) out.append({kind, t.id, t.name, t.expectedAmount});
      break;
    // Card payments have no row here that could be paused, so the list stays empty.
    case ScheduleKind::cardPayment: break;
  }
  return out;
}

}  // namespace cw
