#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/bank_account_fees_dao.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"

namespace cw {

// Fee types with their labels, in the order of the type selector.
const std::vector<std::pair<QString, QString>>& bankFeeTypes();
// A type not in the list is shown unchanged.
QString bankFeeLabel(const QString& feeType);
// "Billed annually on Mar 15", "Billed monthly on day 5", ...; a stored
// month outside 1 to 12 counts as absent.
QString billingDescription(const BankAccountFee& fee);

// What the fee sheet's fields hold.
struct FeeFormInput {
  QString feeType;
  QString amountText;
  QString dayText;
  QString monthText;
  QString waiveText;
  QString notesText;
};

struct FeeFormResult {
  std::optional<BankAccountFeeValues> values;  // none: nothing is saved
  std::optional<QString> dayError;
  std::optional<QString> monthError;
};

// An amount that is not a number or not above zero gives no values and no
// message; a day outside 1 to 31, or a month outside 1 to 12 while the month
// field is shown (annual fees), gives a field message.
FeeFormResult readFeeForm(const FeeFormInput& input);

// ---- Interest and fee monitor ---------------------------------------------

// Local midnight of `day` in that month, the day clamped to the month's length.
QDateTime monthDate(int year, int month, int day);
// (last statement date, next statement date); the last is never after today.
std::pair<QDateTime, QDateTime> statementDates(int statementDay, const QDateTime& now);
// Whole days, truncated, from `from` to `to`.
qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to);

// The current balance the monitor works with (pending income left out).
double monitorBalance(const AccountSnapshotSummary& summary);
// A snapshot and at least three entries since it.
bool monitorHasEnoughActivity(const AccountSnapshotSummary& summary);
// A month's interest at the APY: the balance × the APY's monthly rate.
double expectedMonthlyInterest(double balance, double apyPercent);

// The interest lookup runs only from the last statement date to ten days after.
struct InterestLookup {
  qint64 fromMs = 0;
  qint64 toMs = 0;
  double expected = 0;
};
std::optional<InterestLookup> interestLookupFor(std::optional<double> apyPercent, std::optional<int> statementDay,
                                                double balance, const QDateTime& now);
// |received − expected| / expected (0 when nothing is expected) above 10 %.
bool interestDeviates(double received, double expected);
// The APY that earns `received` a month on the balance, in percent to two
// decimals (halves away from zero); 0 for a balance not above 0.
double impliedApyPercent(double received, double balance);

// The next date the fee is charged, at midnight (none without a billing day);
// days beyond a month's end roll into the next month.
std::optional<QDateTime> feeDueDate(const BankAccountFee& fee, const QDateTime& now);
bool feeDueSoon(const QDateTime& due, const QDateTime& now);
bool feeWaived(const BankAccountFee& fee, double balance);

}  // namespace cw
