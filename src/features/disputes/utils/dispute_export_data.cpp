/*
 * Converts stored dispute records and codes into what the exports and screens show. The error type
 * table is shared by both label lookups, which differ only for a value outside it: "typo" reads
 * "typo" in the detail and "Other" in the report.
 */
#include "features/disputes/utils/dispute_export_data.h"

#include <cmath>
#include <vector>

#include "core/utils/currency_formatter.h"

namespace cw {

// Positional, so the order must match the field declarations; swapping two neighbouring doubles
// would still compile.
DisputeExportData DisputeExportData::fromRecord(const FinancialDisputeRecord& r) {
  return {r.accountName,      r.windowStartMs, r.windowEndMs,     r.snapshotABalance, r.snapshotBBalance,
          r.predictedBalance, r.discrepancyAmount, r.errorType,   r.status,           r.userNotes,
          r.recoveredAmount,  r.resolutionNotes,   r.currency};
}

QString displayDisputeStatus(const QString& stored) {
  if (stored == u"submitted") return QStringLiteral("in-progress");
  if (stored == u"dismissed") return QStringLiteral("closed");
  return stored;
}

// "other" has to stay last, because disputeReportErrorTypeLabel() leaves out the last entry.
const std::vector<DisputeErrorType>& disputeErrorTypes() {
  static const std::vector<DisputeErrorType> types = {
      {QStringLiteral("bank_error"), QStringLiteral("Bank Error"), QStringLiteral("Bank Error")},
      {QStringLiteral("bank_fee"), QStringLiteral("Undisclosed Bank Fee"), QStringLiteral("Undisclosed Bank Fee")},
      {QStringLiteral("fraud"), QStringLiteral("Possible Fraud"), QStringLiteral("Possible Fraud")},
      {QStringLiteral("data_entry"), QStringLiteral("Data Entry Error (my mistake)"), QStringLiteral("Data Entry Error")},
      {QStringLiteral("other"), QStringLiteral("Other / Not Sure"), QStringLiteral("Other")},
  };
  return types;
}

QString disputeErrorTypeLabel(const QString& stored) {
  for (const DisputeErrorType& t : disputeErrorTypes())
    if (t.value == stored) return t.shortLabel;
  return stored;
}

QString disputeReportErrorTypeLabel(const QString& stored) {
  const auto& types = disputeErrorTypes();
  // Stops before the last entry; written as i + 1 so that an empty table cannot wrap size() - 1
  // around.
  for (size_t i = 0; i + 1 < types.size(); ++i)
    if (types[i].value == stored) return types[i].shortLabel;
  return QStringLiteral("Other");
}

// The sign goes into the word, so zero reads as extra.
QString discrepancyText(double discrepancy) {
  return formatCurrency(std::abs(discrepancy)) +
         (discrepancy < 0 ? QStringLiteral(" missing") : QStringLiteral(" extra"));
}

}  // namespace cw
