/*
 * Turns the stored records of one schedule source into a live list of history entries, and sums
 * such lists by month. historyFor() chooses the query for the kind and maps its rows to one common
 * entry type; the stream it returns owns the query, so the caller must hold it for as long as
 * updates are wanted. Subscriptions have two queries, card charges and expenses, which
 * HistoryMerge joins and sorts. Query errors are logged and don't reach the caller's callback.
 */
#include "features/bills/ui/kind_tab/schedule_history.h"

#include <algorithm>

#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"

namespace cw::schedule {
namespace {

QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

void logError(const std::exception& e) { AppErrorLogger::log(QStringLiteral("Error loading schedule history"), e); }

// One query's stream, kept in its order.
class SingleStream : public HistoryStream {
 public:
  Subscription subscription;
};

// Keeps both queries and the merge they feed in one object, so they end together. The callbacks
// hold a plain pointer to it, so it must not be copied or moved to another address.
class SubscriptionStream : public HistoryStream {
 public:
  SubscriptionStream(AppDatabase& db, HistoryCallback onData) : dao(db), merge(std::move(onData)) {}
  // The order of these members matters: destruction runs in reverse, so both queries end before
  // the merge and the DAO.
  SubscriptionsDao dao;  // its queries need it alive
  HistoryMerge merge;
  Subscription charges;
  Subscription expenses;
};

}  // namespace

// Replaces the whole first list; a new delivery isn't added to the last one.
void HistoryMerge::setFirst(QList<HistoryEntry> entries) {
  first_ = std::move(entries);
  emitIfReady();
}

void HistoryMerge::setSecond(QList<HistoryEntry> entries) {
  second_ = std::move(entries);
  emitIfReady();
}

void HistoryMerge::emitIfReady() {
  // An empty list counts as delivered, so a subscription without card charges still shows its
  // expenses. Only a query that hasn't answered yet holds the output back.
  if (!first_ || !second_) return;
  QList<HistoryEntry> all = *first_ + *second_;
  // The stable sort keeps entries of the same moment in joined order: those of the first list come
  // before those of the second.
  std::stable_sort(all.begin(), all.end(), [](const HistoryEntry& a, const HistoryEntry& b) { return a.date > b.date; });
  onData_(all);
}

std::unique_ptr<HistoryStream> historyFor(AppDatabase& db, ScheduleKind kind, const QString& sourceId,
                                          HistoryCallback onData) {
  switch (kind) {
    case ScheduleKind::bill: {
      auto s = std::make_unique<SingleStream>();
      s->subscription = recurringBillsDao(db).watchPaymentsForBill(
          sourceId,
          [onData](const std::vector<RecurringBillPayment>& rows) {
            QList<HistoryEntry> out;
            for (const RecurringBillPayment& p : rows) {
              // A skipped month is a payment row too, but it doesn't belong in the history or its
              // sums. Pending payments stay in, with their flag set.
              if (p.status == QStringLiteral("skipped")) continue;
              out.append({at(p.datePaid), p.amountPaid, p.status == QStringLiteral("pending"), std::nullopt, false,
                          std::nullopt});
            }
            onData(out);
          },
          logError);
      return s;
    }
    case ScheduleKind::subscription: {
      auto s = std::make_unique<SubscriptionStream>(db, std::move(onData));
      // The caller's callback now lives in the merge, so the queries reach it through the stream.
      // Returning the unique_ptr moves only the pointer, and this address stays valid.
      SubscriptionStream* self = s.get();
      s->charges = s->dao.watchLinkedCcCharges(
          sourceId,
          [self](const std::vector<CcCharge>& rows) {
            QList<HistoryEntry> out;
            for (const CcCharge& c : rows)
              out.append({at(c.chargeDate), c.amount, false, c.cardId, true, c.id});
            self->merge.setFirst(out);
          },
          logError);
      s->expenses = s->dao.watchLinkedExpenses(
          sourceId,
          [self](const std::vector<Expense>& rows) {
            QList<HistoryEntry> out;
            for (const Expense& e : rows) out.append({at(e.date), e.amount, false, e.bankAccountId, false, e.id});
            self->merge.setSecond(out);
          },
          logError);
      return s;
    }
    case ScheduleKind::transfer: {
      auto s = std::make_unique<SingleStream>();
      s->subscription = transfersDao(db).watchLinkedTransfers(
          sourceId,
          [onData](const std::vector<BankTransfer>& rows) {
            QList<HistoryEntry> out;
            // The pending mark is a number in the row, and only 1 counts as pending.
            for (const BankTransfer& t : rows)
              out.append({at(t.transferDate), t.amount, t.isPending == 1, std::nullopt, false, std::nullopt});
            onData(out);
          },
          logError);
      return s;
    }
    case ScheduleKind::paycheck: {
      auto s = std::make_unique<SingleStream>();
      s->subscription = incomeDao(db).watchIncomeForPreset(
          sourceId,
          [onData](const std::vector<IncomePeriod>& rows) {
            QList<HistoryEntry> out;
            for (const IncomePeriod& p : rows)
              out.append({at(p.payDate), p.net, false, std::nullopt, false, std::nullopt});
            onData(out);
          },
          logError);
      return s;
    }
    case ScheduleKind::cardPayment: break;  // the card's page holds its payments
  }
  // A card payment ends here, so callers must be ready for a null stream.
  return nullptr;
}

// A month without entries still appears, with a total of 0, so the result has six items. For March
// 2025 they run from October 2024 to March 2025.
QList<std::pair<QDateTime, double>> lastSixMonths(const QList<HistoryEntry>& entries, int year, int month) {
  QList<std::pair<QDateTime, double>> out;
  // Day 1 exists in every month, so addMonths() never has to shorten the day.
  const QDate viewed(year, month, 1);
  for (int k = 5; k >= 0; --k) {
    const QDate first = viewed.addMonths(-k);
    double total = 0;
    for (const HistoryEntry& e : entries) {
      const QDate d = e.date.date();
      // The year is compared as well, or entries from the same month of another year would be
      // added in.
      if (d.year() == first.year() && d.month() == first.month()) total += e.amount;
    }
    out.append({localMidnight(first), total});
  }
  return out;
}

}  // namespace cw::schedule
