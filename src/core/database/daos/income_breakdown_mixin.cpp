#include <QDate>
#include <algorithm>
#include <climits>

#include "core/database/app_database.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

std::vector<BreakdownItem> IncomeDao::getPaycheckBreakdown(const PaySpan& span) {
  std::vector<BreakdownItem> items;
  if (!(span.end > span.start)) return items;
  const qint64 from = localMidnight(span.start).toMSecsSinceEpoch();
  const qint64 to = localMidnight(span.end).toMSecsSinceEpoch();
  const auto dueMs = [](const QDate& d) { return localMidnight(d).toMSecsSinceEpoch(); };
  // A card is paid as one payment on its due day, as the home screen lists it.
  for (const OverdueBillItem& card : DashboardDao(db_).cardPaymentsDue(from, to))
    items.push_back({card.label, card.amount, BreakdownItemType::ccCharge, card.dueDateMs});

  // Every time a bill falls due before the next paycheck, as safe to spend
  // counts it: the paycheck meets it whether or not it has been paid yet.
  for (const auto& [type, itemType] : {std::pair{"bill", BreakdownItemType::recurringBill},
                                       std::pair{"transfer", BreakdownItemType::scheduledTransfer}}) {
    for (const RecurringBill& b : activeRecurring(QString::fromLatin1(type)))
      for (const QDate& d : dueDatesInSpan(billRecurrenceOf(b), span))
        items.push_back({b.name, b.expectedAmount, itemType, dueMs(d)});
  }

  // A subscription already charged in the span's first month sits in its
  // card's or account's figures.
  const QDate first(span.start.year(), span.start.month(), 1);
  const qint64 monthKey = dueMs(first);
  const qint64 nextMonthKey = dueMs(first.addMonths(1));
  // A card's balance owed after the billing day holds that billing too.
  const QHash<QString, qint64> balances = readCardBalanceMoments(db_);
  for (const QueryRow& r : db_.customSelect("SELECT name, amount, billing_cycle, billing_day, next_billing_date, "
                                            "linked_card_id, "
                                            "EXISTS (SELECT 1 FROM subscription_charges sc WHERE "
                                            "sc.subscription_id = s.id AND sc.is_hidden = 0 AND sc.billing_month = ?) "
                                            "AS charged FROM subscriptions s WHERE is_hidden = 0 AND is_active = 1",
                                            {monthKey})) {
    std::vector<qint64> due;
    if (const auto next = r.integerOrNull("next_billing_date")) {
      if (*next >= from && *next < to) due.push_back(*next);
    } else if (const auto day = r.integerOrNull("billing_day"); day && r.text("billing_cycle") == "monthly") {
      BillRecurrence monthly;
      monthly.dueDay = int(std::clamp<qint64>(*day, INT_MIN, INT_MAX));
      monthly.frequency = QStringLiteral("monthly");
      for (const QDate& d : dueDatesInSpan(monthly, span)) due.push_back(dueMs(d));
    }
    const bool charged = r.integer("charged") == 1;
    const auto card = r.textOrNull("linked_card_id");
    const std::optional<qint64> balanceAt =
        card && balances.contains(*card) ? std::optional<qint64>(balances.value(*card)) : std::nullopt;
    for (qint64 ms : due) {
      if (charged && ms < nextMonthKey) continue;
      if (schedule::balanceHoldsBillingDay(balanceAt, localDate(ms))) continue;
      items.push_back({r.text("name"), r.real("amount"), BreakdownItemType::subscription, ms});
    }
  }
  return items;
}

}  // namespace cw
