/*
 * Stores disputes about unexplained balance changes, moves them through their statuses and lets
 * callers read or watch them. Watches rerun the plain read methods, so both see the same visible
 * rows.
 */
#include "core/database/daos/disputes_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

namespace {
// The table both watches name as their source; a query that reads a further table needs it listed
// here.
const QStringList kTables{QStringLiteral("financial_dispute_records")};
}

QString DisputesDao::insertDispute(const DisputeInput& in) {
  const QString id = dao::newId();
  // The balances and window times are passed by position and share types, so swapping two would
  // still compile.
  auto c = FinancialDisputeRecordsCompanion::insert(id, in.accountId, in.accountName, in.windowStartMs,
                                                    in.snapshotABalance, in.windowEndMs, in.snapshotBBalance,
                                                    in.predictedBalance, in.discrepancyAmount, nowMs());
  c.errorType = in.errorType;
  c.userNotes = in.userNotes;
  c.currency = QStringLiteral("USD");
  db_.insert(c);
  return id;
}

void DisputesDao::updateStatus(const QString& id, std::optional<double> recoveredAmount,
                               const std::optional<QString>& resolutionNotes, const QString& newStatus) {
  const qint64 now = nowMs();
  FinancialDisputeRecordsCompanion c;
  c.status = newStatus;
  c.lastModified = now;
  // Each call with one of these statuses stamps the current time again, so going from
  // "in-progress" to "submitted" replaces submitted_at. The match is exact and case-sensitive.
  if (newStatus == u"in-progress" || newStatus == u"submitted") c.submittedAt = std::optional<qint64>(now);
  if (newStatus == u"resolved") c.resolvedAt = std::optional<qint64>(now);
  if (recoveredAmount) c.recoveredAmount = recoveredAmount;
  if (resolutionNotes) c.resolutionNotes = resolutionNotes;
  // Matches by id alone, so a hidden dispute can be updated although dispute() does not return it.
  db_.update(c, "id = ?", {id});
}

std::optional<FinancialDisputeRecord> DisputesDao::dispute(const QString& id) {
  return db_.selectOne<FinancialDisputeRecord>("WHERE id = ? AND is_hidden = 0", {id});
}

std::vector<FinancialDisputeRecord> DisputesDao::allDisputes() {
  return db_.select<FinancialDisputeRecord>("WHERE is_hidden = 0 ORDER BY window_end_ms DESC");
}

Subscription DisputesDao::watchDispute(const QString& id, dao::OnData<std::optional<FinancialDisputeRecord>> onData,
                                       std::function<void(const std::exception&)> onError) {
  // Captures a copy of this object, which holds just the database reference, so the watch may
  // outlive the DAO but not the database.
  return db_.watch<std::optional<FinancialDisputeRecord>>(
      kTables, [*this, id]() mutable { return dispute(id); }, std::move(onData), std::move(onError));
}

Subscription DisputesDao::watchAllDisputes(dao::OnData<std::vector<FinancialDisputeRecord>> onData,
                                           std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<FinancialDisputeRecord>>(
      kTables, [*this]() mutable { return allDisputes(); }, std::move(onData), std::move(onError));
}

}  // namespace cw
