#include <QDate>
#include <QSet>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {
// The day (clamped to 1..28) in from's month, or the next month when that
// has passed.
// A day that is today is still to come (it is listed as due today elsewhere).
qint64 nextDue(qint64 day, qint64 from) {
  const QDate f = QDateTime::fromMSecsSinceEpoch(from).date();
  const int d = int(std::clamp<qint64>(day, 1, 28));
  qint64 due = localMidnight(QDate(f.year(), f.month(), d)).toMSecsSinceEpoch();
  if (due < localMidnight(f).toMSecsSinceEpoch())
    due = localMidnight(QDate(f.year(), f.month(), d).addMonths(1)).toMSecsSinceEpoch();
  return due;
}
}  // namespace

std::vector<BreakdownItem> IncomeDao::getPaycheckBreakdown(qint64 from, qint64 to) {
  std::vector<BreakdownItem> items;
  // A card is paid as one payment on its due day, as the home screen lists it.
  for (const OverdueBillItem& card : DashboardDao(db_).cardPaymentsDue(from, to + 1))
    items.push_back({card.label, card.amount, BreakdownItemType::ccCharge, card.dueDateMs});

  const QDate f = QDateTime::fromMSecsSinceEpoch(from).date();
  const qint64 monthKey = localMidnight(QDate(f.year(), f.month(), 1)).toMSecsSinceEpoch();
  QSet<QString> paid;
  for (const QueryRow& r : db_.customSelect(
           "SELECT bill_id FROM recurring_bill_payments WHERE is_hidden = 0 AND billing_month = ?", {monthKey}))
    paid.insert(r.text("bill_id"));
  for (const auto& [type, itemType] : {std::pair{"bill", BreakdownItemType::recurringBill},
                                       std::pair{"transfer", BreakdownItemType::scheduledTransfer}}) {
    for (const QueryRow& r : db_.customSelect("SELECT id, name, expected_amount, due_day_of_month FROM recurring_bills "
                                              "WHERE is_hidden = 0 AND is_active = 1 AND type = ?",
                                              {QString::fromLatin1(type)})) {
      if (paid.contains(r.text("id"))) continue;
      const qint64 due = nextDue(r.integer("due_day_of_month"), from);
      if (due > to) continue;
      items.push_back({r.text("name"), r.real("expected_amount"), itemType, due});
    }
  }
  // A subscription already charged this month sits in its card's or account's figures.
  const qint64 nextMonthKey = localMidnight(QDate(f.year(), f.month(), 1).addMonths(1)).toMSecsSinceEpoch();
  for (const QueryRow& r : db_.customSelect("SELECT name, amount, billing_cycle, billing_day, next_billing_date, "
                                            "EXISTS (SELECT 1 FROM subscription_charges sc WHERE "
                                            "sc.subscription_id = s.id AND sc.is_hidden = 0 AND sc.billing_month = ?) "
                                            "AS charged FROM subscriptions s WHERE is_hidden = 0 AND is_active = 1",
                                            {monthKey})) {
    qint64 due = 0;
    if (const auto next = r.integerOrNull("next_billing_date")) {
      due = *next;
    } else if (const auto day = r.integerOrNull("billing_day"); day && r.text("billing_cycle") == "monthly") {
      due = nextDue(*day, from);
    } else {
      continue;
    }
    if (due < localMidnight(f).toMSecsSinceEpoch() || due > to) continue;
    if (r.integer("charged") == 1 && due < nextMonthKey) continue;
    items.push_back({r.text("name"), r.real("amount"), BreakdownItemType::subscription, due});
  }
  return items;
}

}  // namespace cw
