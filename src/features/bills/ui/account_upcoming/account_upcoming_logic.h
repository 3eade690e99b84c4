#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "core/schedule/card_standing.h"

namespace cw {

class BillsOverviewProvider;

// Which way a schedule item moves money for one account.
enum class AccountFlow { into, out, none };

struct AccountUpcomingRow {
  schedule::ScheduleItem item;
  double signedAmount = 0;  // negative when money leaves the account
  bool logged() const;
  bool operator==(const AccountUpcomingRow&) const = default;
};

using AccountFlowOf = std::function<AccountFlow(const schedule::ScheduleItem&)>;

// The month's items that touch the account, signed, from today on (earlier
// ones only while unresolved), by date and then kind.
QList<AccountUpcomingRow> accountUpcomingRows(const QList<schedule::ScheduleItem>& items, const AccountFlowOf& flowOf,
                                              const QDateTime& now);

// What the card `cardId` among `cards` has due from the month starting
// `from` on (its standing's later due parts, beyond the months the section
// reads), as money out, by date.
QList<AccountUpcomingRow> cardRowsFrom(const QList<schedule::CardDueInput>& cards, const QString& cardId,
                                       const QDate& from, const QDateTime& now);

std::optional<QString> upcomingStatusLabel(const AccountUpcomingRow& row, const QDateTime& now);

// The direction of an item for `accountId`, looked up in the provider of the
// item's month: a paycheck through its preset's primary account, a bill or
// subscription through its paying account or card, a transfer both ways, a
// card's payment on that card.
AccountFlow accountFlowOf(const schedule::ScheduleItem& item, const BillsOverviewProvider& provider,
                          const QString& accountId);

}  // namespace cw
