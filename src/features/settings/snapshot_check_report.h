#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/daos/dashboard_snapshot_report_mixin.h"
#include "features/export/backup_csv_writer.h"

namespace cw {

class AppDatabase;

inline constexpr char kSnapshotCheckSummaryFile[] = "snapshot_check_summary.csv";
inline constexpr char kSnapshotCheckDetailFile[] = "snapshot_check_detail.csv";

// A diagnostic of every visible bank account: how its recorded balances and
// the movements between them add up, next to the figures the app shows.
// Two files, the summary (one line per account) then the detail (one line
// per snapshot or movement). Only reads.
CsvMap buildSnapshotCheckReport(AppDatabase& db);

// The same from data already read: `accounts` (id, name) in report order;
// rows of other accounts are skipped. Pure.
CsvMap snapshotCheckCsv(const std::map<QString, AccountSnapshotSummary>& appFigures,
                        const std::vector<std::pair<QString, QString>>& accounts,
                        const std::map<QString, SnapshotReconciliation>& reconciliations,
                        const std::vector<SnapshotReportRow>& rows);

// Two decimals; anything that rounds to zero is "0.00", never "-0.00".
QString snapshotCheckMoney(double value);
// "2026-03-05 2:07 PM" in local time.
QString snapshotCheckTime(qint64 epochMs);

}  // namespace cw
