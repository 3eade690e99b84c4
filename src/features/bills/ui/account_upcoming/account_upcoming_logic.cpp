/*
 * Turns schedule items into the signed, dated rows of one account and words their status.
 * accountFlowOf finds an item's direction by looking its source up in a provider;
 * accountUpcomingRows takes such a decision as a callable, drops what does not touch the account,
 * then signs and sorts the rest. cardRowsFrom sends a card's later due parts through the same
 * function with a fixed direction. Nothing is kept between calls, and the current time comes in as
 * an argument.
 */
#include "features/bills/ui/account_upcoming/account_upcoming_logic.h"

#include <algorithm>
#include <cmath>

#include "core/schedule/bills_overview_logic.h"
#include "features/bills/bills_overview_provider.h"

namespace cw {

using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

QDateTime startOfDay(const QDateTime& now) { return QDateTime(now.date(), QTime(0, 0)); }

// Serves bills and subscriptions alike. A source the provider did not find counts as not touching
// the account.
template <class Source>
AccountFlow outWhenPaidBy(const std::optional<Source>& source, const QString& accountId) {
  if (!source) return AccountFlow::none;
  if (source->fromAccountId == accountId || source->linkedCardId == accountId) return AccountFlow::out;
  return AccountFlow::none;
}

}  // namespace

// Pending counts as logged, while skipped, overdue and awaiting do not.
bool AccountUpcomingRow::logged() const {
  return item.status == ScheduleStatus::paid || item.status == ScheduleStatus::pending ||
         item.status == ScheduleStatus::received;
}

QList<AccountUpcomingRow> accountUpcomingRows(const QList<ScheduleItem>& items, const AccountFlowOf& flowOf,
                                              const QDateTime& now) {
  const QDateTime today = startOfDay(now);
  QList<AccountUpcomingRow> rows;
  for (const ScheduleItem& item : items) {
    const AccountFlow flow = flowOf(item);
    if (flow == AccountFlow::none) continue;
    // On the 5th, an open item of the 3rd stays and a paid one of the 3rd goes; a paid item dated
    // the 5th stays too, as today begins at midnight.
    if (item.date < today && item.isDone()) continue;
    // The direction alone sets the sign: 40 or -40 going out gives -40, coming in gives 40.
    const double magnitude = std::abs(item.amount);
    rows.append({item, flow == AccountFlow::out ? -magnitude : magnitude});
  }
  // Equal dates fall back to the order in which the kinds are declared; items equal in both keep
  // their incoming order because the sort is stable.
  std::stable_sort(rows.begin(), rows.end(), [](const AccountUpcomingRow& a, const AccountUpcomingRow& b) {
    if (a.item.date != b.item.date) return a.item.date < b.item.date;
    return static_cast<int>(a.item.kind) < static_cast<int>(b.item.kind);
  });
  return rows;
}

QList<AccountUpcomingRow> cardRowsFrom(const QList<schedule::CardDueInput>& cards, const QString& cardId,
                                       const QDate& from, const QDateTime& now) {
  QList<ScheduleItem> later;
  for (const schedule::CardDueInput& card : cards) {
    if (card.id != cardId) continue;
    // Only what is due: a paid due date that far ahead is no month the
    // section reads the charges of.
    for (const ScheduleItem& item : schedule::cardPaymentItems(card, now.date()))
      if (item.date.date() >= from && !item.isDone()) later.append(item);
  }
  // The done items are already gone, so the date filter drops nothing more here; the call signs
  // and sorts.
  return accountUpcomingRows(later, [](const ScheduleItem&) { return AccountFlow::out; }, now);
}

std::optional<QString> upcomingStatusLabel(const AccountUpcomingRow& row, const QDateTime& now) {
  switch (row.item.status) {
    case ScheduleStatus::paid:
      return row.item.kind == ScheduleKind::transfer ? QStringLiteral("Moved") : QStringLiteral("Paid");
    case ScheduleStatus::pending:
      return QStringLiteral("Pending");
    case ScheduleStatus::received:
      return QStringLiteral("Received");
    case ScheduleStatus::skipped:
      return QStringLiteral("Skipped");
    case ScheduleStatus::overdue:
      return QStringLiteral("Overdue");
    case ScheduleStatus::awaiting:
      return QStringLiteral("Not logged yet");
    case ScheduleStatus::expected:
      // At 09:00 on the 5th, an expected item of the 4th reads as not logged, and one of the 5th
      // has no label yet.
      if (row.item.date < startOfDay(now)) return QStringLiteral("Not logged yet");
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

AccountFlow accountFlowOf(const ScheduleItem& item, const BillsOverviewProvider& provider, const QString& accountId) {
  switch (item.kind) {
    case ScheduleKind::paycheck: {
      // Without a preset there is no account to compare with, so the paycheck is left out.
      if (!item.presetId) return AccountFlow::none;
      const auto preset = provider.preset(*item.presetId);
      return preset && preset->primaryAccountId == accountId ? AccountFlow::into : AccountFlow::none;
    }
    case ScheduleKind::bill:
      return outWhenPaidBy(provider.bill(item.sourceId), accountId);
    case ScheduleKind::subscription:
      return outWhenPaidBy(provider.subscription(item.sourceId), accountId);
    case ScheduleKind::transfer: {
      const auto transfer = provider.transfer(item.sourceId);
      if (!transfer) return AccountFlow::none;
      // The paying side is tested first, so it wins if both sides name this account.
      if (transfer->fromAccountId == accountId) return AccountFlow::out;
      if (transfer->toAccountId == accountId) return AccountFlow::into;
      return AccountFlow::none;
    }
    // What the card asks for is due on the card's own page; the bank that
    // pays it is chosen at the time of payment.
    case ScheduleKind::cardPayment: return item.sourceId == accountId ? AccountFlow::out : AccountFlow::none;
  }
  return AccountFlow::none;
}

}  // namespace cw
