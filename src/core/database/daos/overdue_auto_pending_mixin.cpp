#include "core/database/daos/overdue_auto_pending_mixin.h"

#include <QDateTime>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/transfers_dao.h"
#include "core/database/sql_fragments.h"
#include "core/error_logger.h"
#include "core/schedule/card_standing.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

qint64 pendingMidnightMs(const QDate& d) { return localMidnight(d).toMSecsSinceEpoch(); }
qint64 pendingBillingMonthOf(qint64 now) {
  const QDate d = localDate(now);
  return pendingMidnightMs(QDate(d.year(), d.month(), 1));
}
int clampPendingDay(qint64 day, int lo, int hi) { return static_cast<int>(std::clamp<qint64>(day, lo, hi)); }

// Runs one step; its failure is logged under the context and counts 0.
template <class F>
int guardedPendingStep(const char* context, F&& step) {
  try {
    return step();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QLatin1String(context), e);
  } catch (...) {
    AppErrorLogger::log(QLatin1String(context), QStringLiteral("Unknown"), QStringLiteral("unknown error"));
  }
  return 0;
}

constexpr char kBillsContext[] = "overdue_auto_create.recurring_bills";
constexpr char kTransfersContext[] = "overdue_auto_create.scheduled_transfers";
constexpr char kSubscriptionsContext[] = "overdue_auto_create.subscriptions";
constexpr char kRunContext[] = "overdue_auto_create.commit";

}  // namespace

int OverdueAutoPending::createPendingForOverdueItems(qint64 now) {
  std::lock_guard lock(run_);
  // One commit (one sync) for the whole run; each item stays a savepoint,
  // so a failing one still rolls back alone.
  return guardedPendingStep(kRunContext, [&] {
    return db_.transaction([&] {
      return guardedPendingStep(kBillsContext, [&] { return recurringBillsStep(now); }) +
             guardedPendingStep(kTransfersContext, [&] { return scheduledTransfersStep(now); }) +
             guardedPendingStep(kSubscriptionsContext, [&] { return subscriptionsStep(now); });
    });
  });
}

int OverdueAutoPending::createPendingForScheduledTransfers(qint64 now) {
  std::lock_guard lock(run_);
  return guardedPendingStep(kTransfersContext,
                            [&] { return db_.transaction([&] { return scheduledTransfersStep(now); }); });
}

int OverdueAutoPending::recurringBillsStep(qint64 now) {
  const QDate today = localDate(now);
  const qint64 month = pendingBillingMonthOf(now);
  const QueryRows bills = db_.customSelect(
      // Only an auto debit is paid whether or not the user acts: a bill paid
      // by hand stays due, and late, until its payment is recorded.
      "SELECT id, name, expected_amount, due_day_of_month, from_account_id, linked_card_id, category_id, currency "
      "FROM recurring_bills WHERE is_hidden = 0 AND is_active = 1 AND type = 'bill' "
      "AND payment_method = 'auto_debit'");
  int created = 0;
  for (const QueryRow& b : bills) {
    // Due on the day the schedule shows: a day the month lacks is its last.
    const qint64 due = monthlyDueDate(today, b.integer("due_day_of_month")).toMSecsSinceEpoch();
    if (due >= now) continue;
    const QString billId = b.text("id");
    created += db_.transaction([&] {
      // Any row of the month, whatever its status and hidden or not, means
      // the month is settled, skipped or deliberately removed.
      const QueryRows existing = db_.customSelect(
          "SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = ? AND billing_month = ?", {billId, month});
      if (existing.front().at(0).toInteger() > 0) return 0;
      auto p = RecurringBillPaymentsCompanion::insert(dao::newId(), billId, b.real("expected_amount"), due, month, now);
      p.categoryId = b.textOrNull("category_id");
      if (const auto card = b.textOrNull("linked_card_id")) {
        p.paidFromAccountId = card;
        p.paidFromAccountType = std::optional<QString>(QStringLiteral("credit_card"));
      } else if (const auto account = b.textOrNull("from_account_id")) {
        p.paidFromAccountId = account;
        p.paidFromAccountType = std::optional<QString>(QStringLiteral("bank_account"));
      }
      p.status = QStringLiteral("pending");
      p.currency = b.text("currency");
      // The debit's money is where the bill is paid from: a pending charge on
      // the card (none when a balance the card owed after the due day holds
      // it), else an expense of the account.
      if (const auto card = b.textOrNull("linked_card_id")) {
        if (!cardBalanceHolds(*card, due))
          p.linkedExpenseId = std::optional<QString>(autoDebitCharge(b, *card, due, now));
      } else if (const auto account = b.textOrNull("from_account_id")) {
        p.linkedExpenseId = std::optional<QString>(autoDebitExpense(b, *account, due, now));
      }
      db_.insert(p);
      return 1;
    });
  }
  return created;
}

QString OverdueAutoPending::autoDebitExpense(const QueryRow& bill, const QString& accountId, qint64 due, qint64 now) {
  // A bank figure of a later day holds a debit taken on the due day: it is
  // posted before that figure. Otherwise it is pending at the bank, so the
  // account's balance and pending figures count it at once.
  const QueryRows latest = db_.customSelect(
      "SELECT MAX(snapshot_date) FROM bank_snapshots WHERE account_id = ? AND is_hidden = 0", {accountId});
  const SqlValue at = latest.front().at(0);
  const bool held = !at.isNull() && localDate(at.toInteger()) > localDate(due);
  const QString id = dao::newId();
  auto e = ExpensesCompanion::insert(id, bill.text("name"), bill.real("expected_amount"), due, now);
  e.categoryId = bill.textOrNull("category_id");
  e.bankAccountId = std::optional<QString>(accountId);
  if (!held) e.bankStatus = std::optional<QString>(QStringLiteral("pending"));
  // Written by the start, not entered: a payment recorded for the month
  // takes its place (RecurringBillsDao::retireStartsPayment).
  e.status = QString::fromLatin1(kStartsExpenseStatus);
  e.currency = bill.text("currency");
  e.createdTs = std::optional<qint64>(now);
  db_.insert(e);
  return id;
}

QString OverdueAutoPending::autoDebitCharge(const QueryRow& bill, const QString& cardId, qint64 due, qint64 now) {
  // Pending on the card as a subscription's charge is; its statement bills it.
  // The payment row the start writes carries no payer label, which tells
  // this charge from one the user records (RecurringBillsDao::retireStartsPayment).
  const QString id = dao::newId();
  auto c = CcChargesCompanion::insert(id, cardId, bill.text("name"), bill.real("expected_amount"), due, now);
  c.categoryId = bill.textOrNull("category_id");
  c.status = QStringLiteral("pending");
  c.currency = bill.text("currency");
  db_.insert(c);
  return id;
}

bool OverdueAutoPending::cardBalanceHolds(const QString& cardId, qint64 day) {
  // The merchant is written into the text so the read seeks the card's
  // opening balances in their own index instead of walking its charges.
  static const QString heldSql =
      QStringLiteral("SELECT MAX(charge_date) FROM cc_charges WHERE card_id = ? AND is_hidden = 0 AND ") +
      sql::openingBalanceChargeSql();
  const SqlValue balanceAt = db_.customSelect(heldSql, {cardId}).front().at(0);
  return !balanceAt.isNull() && schedule::balanceHoldsBillingDay(balanceAt.toInteger(), localDate(day));
}

int OverdueAutoPending::scheduledTransfersStep(qint64 now) {
  const qint64 since = db_.dao<AppConfigDao>().ensureTransfersPendingSince(now);
  const qint64 startDay = pendingMidnightMs(localDate(since));
  const QDate today = localDate(now);
  const qint64 month = pendingBillingMonthOf(now);
  const auto schedules =
      db_.select<RecurringBill>("WHERE is_hidden = 0 AND is_active = 1 AND type = 'transfer'");
  int created = 0;
  for (const RecurringBill& s : schedules) {
    if (!s.fromAccountId || !s.toAccountId) continue;
    QList<qint64> dates;
    for (const QDateTime& d : scheduleDatesInMonth(s, today.year(), today.month())) {
      const qint64 ms = d.toMSecsSinceEpoch();
      if (ms < now && ms >= startDay) dates.push_back(ms);
    }
    if (dates.isEmpty()) continue;
    const qint64 window = transferMatchWindow(s.frequency).count();
    created += db_.transaction([&] {
      const QueryRows monthSkipped = db_.customSelect(
          "SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = ? AND billing_month = ? "
          "AND status = 'skipped' AND is_hidden = 0",
          {s.id, month});
      if (monthSkipped.front().at(0).toInteger() > 0) return 0;
      int made = 0;
      for (const qint64 date : dates) {
        const qint64 key = pendingMidnightMs(localDate(date));
        const QueryRows skipped = db_.customSelect(
            "SELECT COUNT(*) FROM schedule_skips WHERE is_hidden = 0 AND source_id = ? AND occurrence_date = ?",
            {s.id, key});
        if (skipped.front().at(0).toInteger() > 0) continue;
        // Hidden rows and placeholders count: a placeholder once hidden by a
        // link or a skip must not come back.
        const QueryRows near = db_.customSelect(
            "SELECT COUNT(*) FROM bank_transfers WHERE source_recurring_bill_id = ? "
            "AND transfer_date >= ? AND transfer_date <= ?",
            {s.id, date - window, date + window});
        if (near.front().at(0).toInteger() > 0) continue;
        auto t = BankTransfersCompanion::insert(dao::newId(), *s.fromAccountId, *s.toAccountId, QString(), QString(),
                                                key, s.expectedAmount, now);
        t.isPending = qint64(1);
        t.sourceRecurringBillId = std::optional<QString>(s.id);
        t.currency = s.currency;
        db_.insert(t);
        ++made;
      }
      return made;
    });
  }
  return created;
}

int OverdueAutoPending::subscriptionsStep(qint64 now) {
  const QDate today = localDate(now);
  const qint64 month = pendingBillingMonthOf(now);
  const qint64 nextMonth = pendingMidnightMs(QDate(today.year(), today.month(), 1).addMonths(1));
  const QueryRows subs = db_.customSelect(
      "SELECT id, name, amount, billing_cycle, billing_day, next_billing_date, linked_card_id, from_account_id, "
      "category_id, currency FROM subscriptions WHERE is_hidden = 0 AND is_active = 1");
  int created = 0;
  for (const QueryRow& sub : subs) {
    const QString cycle = sub.text("billing_cycle");
    const auto billingDay = sub.integerOrNull("billing_day");
    std::optional<qint64> due;
    if (cycle == u"monthly" && billingDay) {
      due = monthlyDueDate(today, *billingDay).toMSecsSinceEpoch();
    } else if (cycle == u"weekly" && billingDay) {
      const int weekday = clampPendingDay(*billingDay, 1, 7);
      // Calendar days, so a daylight-saving change cannot shift the date.
      for (int back = 0; back < 7 && !due; ++back) {
        const QDate d = today.addDays(-back);
        if (d.dayOfWeek() == weekday) due = pendingMidnightMs(d);
      }
    } else {
      due = sub.integerOrNull("next_billing_date");
    }
    if (!due || *due >= now) continue;
    const auto card = sub.textOrNull("linked_card_id");
    const auto account = sub.textOrNull("from_account_id");
    if (!card && !account) continue;
    const QString subId = sub.text("id");
    created += db_.transaction([&] {
      const QueryRows existing = db_.customSelect(
          "SELECT COUNT(*) FROM subscription_charges WHERE subscription_id = ? AND billing_month = ?", {subId, month});
      if (existing.front().at(0).toInteger() > 0) return 0;
      // A charge or expense of the subscription this month (logged by hand,
      // or brought back by a restore) has paid the month.
      const QueryRows linked = db_.customSelect(
          "SELECT (SELECT COUNT(*) FROM cc_charges WHERE subscription_id = ?1 AND is_hidden = 0 "
          "AND charge_date >= ?2 AND charge_date < ?3) + (SELECT COUNT(*) FROM expenses WHERE subscription_id = ?1 "
          "AND is_hidden = 0 AND date >= ?2 AND date < ?3)",
          {subId, month, nextMonth});
      if (linked.front().at(0).toInteger() > 0) return 0;
      // A balance the card owed after the billing day holds the charge
      // (schedule::balanceHoldsBillingDay).
      if (card && cardBalanceHolds(*card, *due)) return 0;
      const QString rowId = dao::newId();
      if (card) {
        auto c = CcChargesCompanion::insert(rowId, *card, sub.text("name"), sub.real("amount"), *due, now);
        c.categoryId = sub.textOrNull("category_id");
        c.status = QStringLiteral("pending");
        c.subscriptionId = std::optional<QString>(subId);
        c.chargeType = std::optional<QString>(QString::fromLatin1(kStartsChargeType));
        c.currency = sub.text("currency");
        db_.insert(c);
      } else {
        auto e = ExpensesCompanion::insert(rowId, sub.text("name"), sub.real("amount"), *due, now);
        e.categoryId = sub.textOrNull("category_id");
        e.bankAccountId = account;
        e.subscriptionId = std::optional<QString>(subId);
        e.status = QString::fromLatin1(kStartsExpenseStatus);
        e.currency = sub.text("currency");
        db_.insert(e);
      }
      auto link = SubscriptionChargesCompanion::insert(dao::newId(), subId, month, now);
      link.transactionLinkId = std::optional<QString>(rowId);
      link.currency = sub.text("currency");
      db_.insert(link, InsertMode::InsertOrIgnore);
      return 1;
    });
  }
  return created;
}

}  // namespace cw
