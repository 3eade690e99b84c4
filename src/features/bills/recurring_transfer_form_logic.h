#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/tables/recurring_bills_table.h"

namespace cw {

// Frequencies the editor offers: (value, label).
const std::vector<std::pair<QString, QString>>& transferFrequencies();
// "Sun" … "Sat" for 0 … 6 and "Jan" … "Dec" for 1 … 12.
QString weekdayShortName(int dayOfWeek);
QString monthShortName(int month);

// What the planned-transfer editor edits; label, amount and notes as typed.
struct TransferFormValues {
  QString label;
  QString amount;
  QString notes;
  std::optional<QString> sourceId;
  std::optional<QString> destinationId;
  QString frequency = QStringLiteral("monthly");
  int dueDay = 1;       // the slider offers 1 to 30; a stored 31 is kept
  int dayOfWeek = 0;    // 0 = Sunday
  int monthOfYear = 1;  // 1 = January
};

TransferFormValues transferFormFromRow(const RecurringBill& transfer);

// The locked account when given, else the chosen destination, else "".
QString effectiveDestination(const TransferFormValues& values, const std::optional<QString>& lockedToAccountId);
// Each side leaves out the account chosen on the other.
std::vector<BankAccountWithSnapshot> transferSourceCandidates(const std::vector<BankAccountWithSnapshot>& accounts,
                                                              const QString& effectiveDestination);
std::vector<BankAccountWithSnapshot> transferDestinationCandidates(const std::vector<BankAccountWithSnapshot>& accounts,
                                                                   const std::optional<QString>& sourceId);

std::optional<QString> transferAmountError(const QString& text);

// The row values (the amount must have passed its check): the weekday only
// for weekly, the month only for yearly transfers.
PlannedTransferInput transferInputFrom(const TransferFormValues& values,
                                       const std::optional<QString>& lockedToAccountId);

}  // namespace cw
