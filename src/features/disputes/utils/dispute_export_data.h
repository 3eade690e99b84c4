#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/financial_dispute_records_table.h"

namespace cw {

// What both dispute exports are built from.
struct DisputeExportData {
  QString accountName;
  qint64 windowStartMs = 0;
  qint64 windowEndMs = 0;
  double snapshotABalance = 0;  // opening
  double snapshotBBalance = 0;  // recorded (closing)
  double predictedBalance = 0;
  double discrepancyAmount = 0;  // recorded minus predicted
  QString errorType;
  QString status;  // as stored, not mapped
  std::optional<QString> userNotes;
  std::optional<double> recoveredAmount;
  std::optional<QString> resolutionNotes;
  QString currency;

  static DisputeExportData fromRecord(const FinancialDisputeRecord& r);
};

// "submitted" reads as "in-progress", "dismissed" as "closed"; others unchanged.
QString displayDisputeStatus(const QString& stored);
// The error types the entry screen offers, with its longer labels.
struct DisputeErrorType {
  QString value;
  QString entryLabel;
  QString shortLabel;
};
const std::vector<DisputeErrorType>& disputeErrorTypes();
// The detail's label: the short label, or the stored value unchanged.
QString disputeErrorTypeLabel(const QString& stored);
// The report's label: "Other" for anything outside the first four.
QString disputeReportErrorTypeLabel(const QString& stored);
// "$12.50 missing" below zero, else "$12.50 extra".
QString discrepancyText(double discrepancy);

}  // namespace cw
