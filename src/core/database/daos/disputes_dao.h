#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/financial_dispute_records_table.h"

namespace cw {

class AppDatabase;

// What the unexplained-change screen records about one account window.
struct DisputeInput {
  QString accountId;
  QString accountName;
  QString errorType;
  std::optional<QString> userNotes;
  qint64 windowEndMs = 0;
  double discrepancyAmount = 0;
  double predictedBalance = 0;
  double snapshotABalance = 0;
  double snapshotBBalance = 0;
  qint64 windowStartMs = 0;
};

// Disputed balance changes of bank accounts. Holds no state.
class DisputesDao {
 public:
  explicit DisputesDao(AppDatabase& db) : db_(db) {}

  QString insertDispute(const DisputeInput& input);
  // "in-progress"/"submitted" stamp submitted_at, "resolved" resolved_at.
  // The recovered amount and notes are written only when given, so a later
  // close keeps what the resolution recorded.
  void updateStatus(const QString& id, std::optional<double> recoveredAmount,
                    const std::optional<QString>& resolutionNotes, const QString& newStatus);
  std::optional<FinancialDisputeRecord> dispute(const QString& id);
  std::vector<FinancialDisputeRecord> allDisputes();
  [[nodiscard]] Subscription watchDispute(const QString& id, dao::OnData<std::optional<FinancialDisputeRecord>> onData,
                                          std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchAllDisputes(dao::OnData<std::vector<FinancialDisputeRecord>> onData,
                                              std::function<void(const std::exception&)> onError = {});

 private:
  AppDatabase& db_;
};

}  // namespace cw
