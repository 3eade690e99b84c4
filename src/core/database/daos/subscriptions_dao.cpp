#include "core/database/daos/subscriptions_dao.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <tuple>
#include <map>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

constexpr qint64 kDetectionWindowMs = 180 * kDayMs;

// Every visible linked transaction with its date, card charges first.
const char* const kLinkedRowsSql = R"(
SELECT subscription_id AS sid, amount, charge_date AS d FROM cc_charges
  WHERE subscription_id IS NOT NULL AND is_hidden = 0 AND charge_date BETWEEN ?1 AND ?2
UNION ALL
SELECT subscription_id AS sid, amount, date AS d FROM expenses
  WHERE subscription_id IS NOT NULL AND is_hidden = 0 AND date BETWEEN ?1 AND ?2)";

struct ChargeEntry {
  QString merchant;
  double amount = 0;
  qint64 date = 0;
};

std::optional<SubscriptionCandidate> analyzePattern(const QString& key, std::vector<ChargeEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ChargeEntry& a, const ChargeEntry& b) { return a.date < b.date; });
  double sum = 0;
  for (const ChargeEntry& e : entries) sum += e.amount;
  const double mean = sum / double(entries.size());
  if (mean <= 0) return std::nullopt;
  for (const ChargeEntry& e : entries)
    if (std::abs(e.amount - mean) / mean > 0.02) return std::nullopt;
  double gaps = 0;
  for (size_t i = 1; i < entries.size(); ++i) gaps += double(entries[i].date - entries[i - 1].date) / double(kDayMs);
  const double avg = gaps / double(entries.size() - 1);
  QString cycle;
  if (avg >= 6 && avg <= 8) cycle = QStringLiteral("weekly");
  else if (avg >= 13 && avg <= 16) cycle = QStringLiteral("bi-weekly");
  else if (avg >= 27 && avg <= 35) cycle = QStringLiteral("monthly");
  else return std::nullopt;
  return SubscriptionCandidate{key, entries.back().merchant, mean, cycle, int(entries.size())};
}

}  // namespace

QString subscriptionMerchantKey(const QString& merchant) {
  // Lower case, then only ASCII letters and digits: a plain loop, as the
  // detection keys thousands of rows per read.
  const QString lower = merchant.toLower();
  QString key;
  key.reserve(lower.size());
  for (const QChar c : lower)
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) key.append(c);
  return key;
}

std::vector<SubscriptionRow> SubscriptionsDao::getAll() {
  return db_.select<SubscriptionRow>(QStringLiteral("WHERE is_hidden = 0 ORDER BY name ASC"));
}

Subscription SubscriptionsDao::watchAll(dao::OnData<std::vector<SubscriptionRow>> onData,
                                        std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<SubscriptionRow>>(
      {QStringLiteral("subscriptions")}, [*this]() mutable { return getAll(); }, std::move(onData), std::move(onError));
}

std::optional<SubscriptionRow> SubscriptionsDao::getById(const QString& id) {
  return db_.selectOne<SubscriptionRow>(QStringLiteral("WHERE id = ? AND is_hidden = 0"), {id});
}

Subscription SubscriptionsDao::watchById(const QString& id, dao::OnData<std::optional<SubscriptionRow>> onData,
                                         std::function<void(const std::exception&)> onError) {
  return db_.watch<std::optional<SubscriptionRow>>(
      {QStringLiteral("subscriptions")}, [*this, id]() mutable { return getById(id); }, std::move(onData),
      std::move(onError));
}

std::vector<SubscriptionRow> SubscriptionsDao::findAmountMatches(double amount) {
  return db_.select<SubscriptionRow>(
      QStringLiteral("WHERE is_hidden = 0 AND is_active = 1 AND amount BETWEEN ? AND ?"),
      {amount * 0.95, amount * 1.05});
}

QString SubscriptionsDao::insertSubscription(const SubscriptionInput& s) {
  const QString id = dao::newId();
  auto row = SubscriptionsCompanion::insert(id, s.name, s.amount, nowMs());
  row.billingCycle = s.billingCycle;
  row.billingDay = s.billingDay;
  row.linkedCardId = s.linkedCardId;
  row.nextBillingDate = s.nextBillingDate;
  row.repeatIntervalDays = s.repeatIntervalDays;
  row.fromAccountId = s.fromAccountId;
  row.notes = s.notes;
  row.categoryId = s.categoryId;
  row.isActive = 1;
  row.notifyEnabled = qint64(s.notifyEnabled ? 1 : 0);
  row.notifyDaysBefore = s.notifyDaysBefore;
  row.currency = s.currency;
  db_.insert(row);
  return id;
}

void SubscriptionsDao::setColumnsById(const SubscriptionsCompanion& values, const QString& id) {
  db_.update(values, QStringLiteral("id = ?"), {id});
}

void SubscriptionsDao::updateSubscription(const QString& id, const SubscriptionInput& s) {
  const qint64 now = nowMs();
  SubscriptionsCompanion c;
  c.name = s.name;
  c.amount = s.amount;
  c.billingCycle = s.billingCycle;
  c.billingDay = s.billingDay;
  c.nextBillingDate = s.nextBillingDate;
  c.linkedCardId = s.linkedCardId;
  c.fromAccountId = s.fromAccountId;
  c.notes = s.notes;
  c.categoryId = s.categoryId;
  c.isActive = qint64(s.isActive ? 1 : 0);
  c.repeatIntervalDays = s.repeatIntervalDays;
  c.notifyEnabled = qint64(s.notifyEnabled ? 1 : 0);
  c.notifyDaysBefore = s.notifyDaysBefore;
  c.currency = QStringLiteral("USD");
  c.lastModified = now;
  const SqlValue category = s.categoryId ? SqlValue(*s.categoryId) : SqlValue();
  db_.transaction([&] {
    setColumnsById(c, id);
    for (const QString& table : {QStringLiteral("cc_charges"), QStringLiteral("expenses")})
      db_.customStatement(QStringLiteral("UPDATE ") + table +
                              QStringLiteral(" SET category_id = ?1, last_modified = ?2 "
                                             "WHERE subscription_id = ?3 AND is_hidden = 0"),
                          {category, now, id}, {table});
  });
}

void SubscriptionsDao::updateSubscriptionAmount(const QString& id, double amount) {
  SubscriptionsCompanion c;
  c.amount = amount;
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void SubscriptionsDao::setActive(const QString& id, bool active) {
  SubscriptionsCompanion c;
  c.isActive = qint64(active ? 1 : 0);
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void SubscriptionsDao::setNotifyEnabled(const QString& id, bool enabled) {
  SubscriptionsCompanion c;
  c.notifyEnabled = qint64(enabled ? 1 : 0);
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

void SubscriptionsDao::hideSubscription(const QString& id) {
  dao::hideRows(db_, QStringLiteral("subscriptions"), nowMs(), QStringLiteral("id = ?3"), {id});
}

void SubscriptionsDao::unhideSubscription(const QString& id) {
  SubscriptionsCompanion c;
  c.isHidden = 0;
  c.hiddenAt = std::optional<qint64>();
  c.lastModified = nowMs();
  setColumnsById(c, id);
}

Subscription SubscriptionsDao::watchLinkedExpenses(const QString& subscriptionId,
                                                   dao::OnData<std::vector<Expense>> onData,
                                                   std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<Expense>>(
      {QStringLiteral("expenses")},
      [*this, subscriptionId]() mutable {
        return db_.select<Expense>(QStringLiteral("WHERE subscription_id = ? AND is_hidden = 0 ORDER BY date DESC"),
                                   {subscriptionId});
      },
      std::move(onData), std::move(onError));
}

Subscription SubscriptionsDao::watchLinkedCcCharges(const QString& subscriptionId,
                                                    dao::OnData<std::vector<CcCharge>> onData,
                                                    std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<CcCharge>>(
      {QStringLiteral("cc_charges")},
      [*this, subscriptionId]() mutable {
        return db_.select<CcCharge>(
            QStringLiteral("WHERE subscription_id = ? AND is_hidden = 0 ORDER BY charge_date DESC"), {subscriptionId});
      },
      std::move(onData), std::move(onError));
}

template <class Companion>
void SubscriptionsDao::linkTransaction(const QString& transactionId, const QString& subscriptionId) {
  // Hidden or not: a link may name a subscription that was hidden meanwhile.
  const auto sub = db_.selectOne<SubscriptionRow>(QStringLiteral("WHERE id = ?"), {subscriptionId});
  Companion c;
  c.subscriptionId = std::optional<QString>(subscriptionId);
  c.lastModified = nowMs();
  if (sub && sub->categoryId) c.categoryId = sub->categoryId;
  db_.update(c, QStringLiteral("id = ?"), {transactionId});
}

void SubscriptionsDao::linkExpense(const QString& expenseId, const QString& subscriptionId) {
  db_.transaction([&] {
    linkTransaction<ExpensesCompanion>(expenseId, subscriptionId);
    recordChargedMonth(subscriptionId, expenseId);
  });
}

void SubscriptionsDao::linkCcCharge(const QString& chargeId, const QString& subscriptionId) {
  db_.transaction([&] {
    linkTransaction<CcChargesCompanion>(chargeId, subscriptionId);
    recordChargedMonth(subscriptionId, chargeId);
  });
}

int SubscriptionsDao::recordChargedMonth(const QString& subscriptionId, const QString& rowId) {
  return db_.transaction([&] {
    const QueryRows rows = db_.customSelect(
        QStringLiteral("SELECT date AS d, currency FROM expenses WHERE id = ?1 AND subscription_id = ?2 AND "
                       "is_hidden = 0 UNION ALL SELECT charge_date AS d, currency FROM cc_charges WHERE id = ?1 AND "
                       "subscription_id = ?2 AND is_hidden = 0"),
        {rowId, subscriptionId});
    if (rows.empty()) return 0;
    // The month as the start keys it.
    const QDate d = localDate(rows.front().integer("d"));
    const qint64 month = localMidnight(QDate(d.year(), d.month(), 1)).toMSecsSinceEpoch();
    const qint64 nextMonth = localMidnight(QDate(d.year(), d.month(), 1).addMonths(1)).toMSecsSinceEpoch();
    const qint64 now = nowMs();

    // The start's row is the one the month's mark names, written with it
    // (the same last_modified: untouched since), dated in the month and
    // still as the start wrote it: an expense of its status, with no bank
    // status or payment; a charge of its type, pending, paid into by nothing.
    const QString mark = QStringLiteral(
        "SELECT m.id AS mark, r.id AS row, '%1' AS tbl FROM subscription_charges m JOIN %1 r ON "
        "r.id = m.transaction_link_id WHERE m.subscription_id = ?1 AND m.billing_month = ?2 AND m.is_hidden = 0 AND "
        "r.id <> ?3 AND r.subscription_id = ?1 AND r.is_hidden = 0 AND r.%2 >= ?2 AND r.%2 < ?4 AND "
        "r.last_modified = m.last_modified AND ");
    const QueryRows starts = db_.customSelect(
        mark.arg(QStringLiteral("expenses"), QStringLiteral("date")) +
            QStringLiteral("r.status = ?5 AND r.bank_status IS NULL AND r.transfer_id IS NULL AND "
                           "r.cc_payment_id IS NULL AND r.cc_payment_batch_id IS NULL UNION ALL ") +
            mark.arg(QStringLiteral("cc_charges"), QStringLiteral("charge_date")) +
            QStringLiteral("r.charge_type = ?6 AND r.status = 'pending' AND r.payment_id IS NULL AND "
                           "r.payment_batch_id IS NULL AND r.paid_amount IS NULL AND NOT EXISTS (SELECT 1 FROM "
                           "cc_payment_placements p WHERE p.charge_id = r.id AND p.is_hidden = 0)"),
        {subscriptionId, month, rowId, nextMonth, QString::fromLatin1(kStartsExpenseStatus),
         QString::fromLatin1(kStartsChargeType)});
    // Set aside with the stamp the new mark is written with, so removing
    // the user's row gives back exactly these (giveBackStartsRow).
    for (const QueryRow& r : starts) {
      dao::hideRows(db_, r.text("tbl"), now, QStringLiteral("id = ?3"), {r.text("row")});
      dao::hideRows(db_, QStringLiteral("subscription_charges"), now, QStringLiteral("id = ?3"), {r.text("mark")});
    }
    // A month already marked by another row keeps its first mark.
    auto link = SubscriptionChargesCompanion::insert(dao::newId(), subscriptionId, month, now);
    link.transactionLinkId = std::optional<QString>(rowId);
    link.currency = rows.front().text("currency");
    db_.insert(link, InsertMode::InsertOrIgnore);
    return int(starts.size());
  });
}

std::optional<QString> SubscriptionsDao::otherRowOfMarkedMonth(const QString& rowId) {
  const QueryRows mark = db_.customSelect(
      QStringLiteral("SELECT subscription_id AS sub, billing_month AS month FROM subscription_charges WHERE "
                     "transaction_link_id = ?1 AND is_hidden = 0"),
      {rowId});
  if (mark.empty()) return std::nullopt;
  const QDate d = localDate(mark.front().integer("month"));
  const qint64 month = localMidnight(QDate(d.year(), d.month(), 1)).toMSecsSinceEpoch();
  const qint64 nextMonth = localMidnight(QDate(d.year(), d.month(), 1).addMonths(1)).toMSecsSinceEpoch();
  // The earliest first, as the month's first row would have taken the mark.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT id FROM (SELECT id, date AS d FROM expenses WHERE subscription_id = ?1 AND is_hidden = 0 "
                     "AND date >= ?2 AND date < ?3 AND id <> ?4 UNION ALL SELECT id, charge_date AS d FROM cc_charges "
                     "WHERE subscription_id = ?1 AND is_hidden = 0 AND charge_date >= ?2 AND charge_date < ?3 AND "
                     "id <> ?4) ORDER BY d, id LIMIT 1"),
      {mark.front().text("sub"), month, nextMonth, rowId});
  if (rows.empty()) return std::nullopt;
  return rows.front().text("id");
}

int SubscriptionsDao::giveBackStartsRow(const QString& rowId, qint64 now) {
  return db_.transaction([&] {
    // The rows the user's mark set aside carry its stamp as their hide time.
    const QueryRows back = db_.customSelect(
        QStringLiteral("SELECT u.id AS own, m.id AS mark, m.transaction_link_id AS row, CASE WHEN EXISTS (SELECT 1 "
                       "FROM expenses e WHERE e.id = m.transaction_link_id) THEN 'expenses' ELSE 'cc_charges' END "
                       "AS tbl FROM subscription_charges u JOIN subscription_charges m ON m.subscription_id = "
                       "u.subscription_id AND m.billing_month = u.billing_month AND m.is_hidden = 1 AND m.hidden_at "
                       "= u.last_modified WHERE u.transaction_link_id = ?1 AND u.is_hidden = 0 AND (EXISTS (SELECT "
                       "1 FROM expenses e WHERE e.id = m.transaction_link_id AND e.is_hidden = 1 AND e.hidden_at = "
                       "u.last_modified) OR EXISTS (SELECT 1 FROM cc_charges c WHERE c.id = m.transaction_link_id "
                       "AND c.is_hidden = 1 AND c.hidden_at = u.last_modified))"),
        {rowId});
    // Another of the user's rows of the month still stands: the month stays
    // charged by it, the mark goes to it, and what was set aside stays aside
    // under the mark's new stamp (so its removal gives it back).
    if (const std::optional<QString> remaining = otherRowOfMarkedMonth(rowId)) {
      const QueryRows own = db_.customSelect(
          QStringLiteral("SELECT id FROM subscription_charges WHERE transaction_link_id = ?1 AND is_hidden = 0"),
          {rowId});
      for (const QueryRow& r : own)
        db_.customStatement(
            QStringLiteral(
                "UPDATE subscription_charges SET transaction_link_id = ?1, last_modified = ?2 WHERE id = ?3"),
            {*remaining, now, r.text("id")}, {QStringLiteral("subscription_charges")});
      const auto restamp = [&](const QString& table, const QString& id) {
        db_.customStatement(QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" SET hidden_at = ?1, last_modified = ?1 WHERE id = ?2"),
                            {now, id}, {table});
      };
      for (const QueryRow& r : back) {
        restamp(QStringLiteral("subscription_charges"), r.text("mark"));
        restamp(r.text("tbl"), r.text("row"));
      }
      return 0;
    }
    if (back.empty()) return 0;
    // Both stamped alike again, so the start's row stays recognised.
    const auto unhide = [&](const QString& table, const QString& id) {
      db_.customStatement(QStringLiteral("UPDATE ") + table +
                              QStringLiteral(" SET is_hidden = 0, hidden_at = NULL, last_modified = ?1 WHERE id = ?2"),
                          {now, id}, {table});
    };
    dao::hideRows(db_, QStringLiteral("subscription_charges"), now, QStringLiteral("id = ?3"),
                  {back.front().text("own")});
    for (const QueryRow& r : back) {
      unhide(QStringLiteral("subscription_charges"), r.text("mark"));
      unhide(r.text("tbl"), r.text("row"));
    }
    return int(back.size());
  });
}

QSet<QString> SubscriptionsDao::getPaidSubscriptionIds(qint64 start, qint64 end) {
  QSet<QString> ids;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kLinkedRowsSql), {start, end})) ids.insert(r.text("sid"));
  return ids;
}

Subscription SubscriptionsDao::watchPaidSubscriptionIds(qint64 start, qint64 end, dao::OnData<QSet<QString>> onData,
                                                        std::function<void(const std::exception&)> onError) {
  return db_.watch<QSet<QString>>(
      {QStringLiteral("cc_charges"), QStringLiteral("expenses")},
      [*this, start, end]() mutable { return getPaidSubscriptionIds(start, end); }, std::move(onData),
      std::move(onError));
}

QSet<QString> SubscriptionsDao::getPaidForPeriod(const std::vector<SubscriptionRow>& subscriptions,
                                                 qint64 billingMonth) {
  const QDate month = localDate(billingMonth);
  const QDate first(month.year(), month.month(), 1);
  const qint64 monthEnd = localMidnight(first.addMonths(1)).toMSecsSinceEpoch() - 1;
  QHash<QString, qint64> startOf;
  for (const SubscriptionRow& s : subscriptions) {
    if (s.billingCycle == u"weekly") continue;  // a week never covers a month
    qint64 start = billingMonth;
    if (s.billingCycle == u"annual")
      start = localMidnight(first.addYears(-1).addMonths(1)).toMSecsSinceEpoch();
    else if (s.billingCycle == u"custom" && s.repeatIntervalDays.value_or(0) >= 1)
      start = monthEnd - *s.repeatIntervalDays * kDayMs;
    startOf.insert(s.id, start);
  }
  QSet<QString> paid;
  if (startOf.isEmpty()) return paid;
  const qint64 earliest = *std::min_element(startOf.cbegin(), startOf.cend());
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kLinkedRowsSql), {earliest, monthEnd})) {
    const QString sid = r.text("sid");
    const auto it = startOf.constFind(sid);
    if (it != startOf.cend() && r.integer("d") >= *it) paid.insert(sid);
  }
  return paid;
}

std::vector<SubMonthlyTotal> SubscriptionsDao::monthlyLinkedSpend(int year) {
  std::vector<SubMonthlyTotal> out;
  for (int m = 1; m <= 12; ++m) out.push_back({year, m, 0.0});
  const qint64 from = localMidnight(QDate(year, 1, 1)).toMSecsSinceEpoch();
  const qint64 to = localMidnight(QDate(year + 1, 1, 1)).toMSecsSinceEpoch() - 1;
  for (const QueryRow& r : db_.customSelect(QString::fromLatin1(kLinkedRowsSql), {from, to})) {
    const QDate d = localDate(r.integer("d"));
    if (d.year() == year) out[size_t(d.month() - 1)].total += r.real("amount");
  }
  return out;
}

std::vector<SubMonthlyTotal> SubscriptionsDao::perSubscriptionMonthly(const QString& subscriptionId) {
  std::map<std::pair<int, int>, double> byMonth;
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT amount, charge_date AS d FROM cc_charges WHERE subscription_id = ?1 AND is_hidden = 0 "
                     "UNION ALL SELECT amount, date AS d FROM expenses WHERE subscription_id = ?1 AND is_hidden = 0"),
      {subscriptionId});
  for (const QueryRow& r : rows) {
    const QDate d = localDate(r.integer("d"));
    byMonth[{d.year(), d.month()}] += r.real("amount");
  }
  std::vector<SubMonthlyTotal> out;
  for (auto it = byMonth.rbegin(); it != byMonth.rend(); ++it)
    out.push_back({it->first.first, it->first.second, it->second});
  return out;
}

YoyData SubscriptionsDao::yoyComparison(int previousYear, int currentYear) {
  YoyData y;
  y.previousYear = previousYear;
  y.currentYear = currentYear;
  for (const SubMonthlyTotal& t : monthlyLinkedSpend(previousYear)) y.previousMonthly.push_back(t.total);
  for (const SubMonthlyTotal& t : monthlyLinkedSpend(currentYear)) y.currentMonthly.push_back(t.total);
  return y;
}

std::vector<SubscriptionCandidate> SubscriptionsDao::detectRecurringPatterns() {
  const qint64 since = nowMs() - kDetectionWindowMs;
  QSet<QString> excluded;
  for (const QueryRow& r : db_.customSelect(QStringLiteral("SELECT name FROM subscriptions WHERE is_hidden = 0")))
    excluded.insert(subscriptionMerchantKey(r.text("name")));
  for (const QueryRow& r : db_.customSelect(QStringLiteral(
           "SELECT merchant_normalized FROM dismissed_subscription_suggestions WHERE is_hidden = 0")))
    excluded.insert(r.text("merchant_normalized"));

  QStringList order;
  QHash<QString, std::vector<ChargeEntry>> groups;
  QHash<QString, QString> keyOf;  // merchants repeat: each keyed once per read
  // Card charges first, then expenses, each by date then row (the order the
  // date indexes always gave): read from covering indexes in whatever order,
  // put back in that order here.
  struct Row {
    qint64 date;
    qint64 rowid;
    QString merchant;
    double amount;
  };
  for (const char* sql :
       {"SELECT rowid AS r, merchant, amount, charge_date AS d FROM cc_charges WHERE is_hidden = 0 AND charge_date >= ?1",
        "SELECT rowid AS r, merchant, amount, date AS d FROM expenses WHERE is_hidden = 0 AND date >= ?1"}) {
    std::vector<Row> rows;
    for (const QueryRow& r : db_.customSelect(QString::fromLatin1(sql), {since}))
      rows.push_back({r.integer("d"), r.integer("r"), r.text("merchant"), r.real("amount")});
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return std::tie(a.date, a.rowid) < std::tie(b.date, b.rowid); });
    for (const Row& r : rows) {
      auto known = keyOf.constFind(r.merchant);
      if (known == keyOf.cend()) known = keyOf.insert(r.merchant, subscriptionMerchantKey(r.merchant));
      const QString& key = *known;
      if (excluded.contains(key)) continue;
      auto it = groups.find(key);
      if (it == groups.end()) {
        order.push_back(key);
        it = groups.insert(key, {});
      }
      it->push_back({r.merchant, r.amount, r.date});
    }
  }
  std::vector<SubscriptionCandidate> out;
  for (const QString& key : order) {
    const auto& entries = groups[key];
    if (entries.size() < 2) continue;
    if (auto c = analyzePattern(key, entries)) out.push_back(std::move(*c));
  }
  std::stable_sort(out.begin(), out.end(), [](const SubscriptionCandidate& a, const SubscriptionCandidate& b) {
    return a.occurrences > b.occurrences;
  });
  return out;
}

QString SubscriptionsDao::dismissSuggestion(const SubscriptionCandidate& c) {
  const qint64 now = nowMs();
  const QString id = dao::newId();
  db_.insert(DismissedSubscriptionSuggestionsCompanion::insert(id, c.merchantNormalized, c.merchantDisplay,
                                                               c.detectedAmount, c.detectedCycle, c.occurrences, now,
                                                               now));
  return id;
}

std::vector<DismissedSubscriptionSuggestion> SubscriptionsDao::dismissed() {
  return db_.select<DismissedSubscriptionSuggestion>(QStringLiteral("WHERE is_hidden = 0 ORDER BY dismissed_at DESC"));
}

Subscription SubscriptionsDao::watchDismissed(dao::OnData<std::vector<DismissedSubscriptionSuggestion>> onData,
                                              std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<DismissedSubscriptionSuggestion>>(
      {QStringLiteral("dismissed_subscription_suggestions")}, [*this]() mutable { return dismissed(); },
      std::move(onData), std::move(onError));
}

void SubscriptionsDao::undismissSuggestion(const QString& id) {
  dao::hideRows(db_, QStringLiteral("dismissed_subscription_suggestions"), nowMs(), QStringLiteral("id = ?3"), {id});
}

}  // namespace cw
