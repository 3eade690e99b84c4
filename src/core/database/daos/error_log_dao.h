#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/error_log_table.h"

namespace cw {

class AppDatabase;

// The error log AppErrorLogger fills. Rows live until the 90-day purge.
class ErrorLogDao {
 public:
  static constexpr qint64 kRetentionMs = 7'776'000'000;  // 90 days of 86,400 s

  explicit ErrorLogDao(AppDatabase& db) : db_(db) {}

  // A new row stamped now, with this platform's name.
  void insertError(const QString& appVersion, const QString& errorCode, const QString& message,
                   const QString& stackTrace);
  // Newest first.
  std::vector<ErrorLogData> recentErrors(int limit);
  // The newest 200 (the error-log screen).
  [[nodiscard]] Subscription watchRecentErrors(dao::OnData<std::vector<ErrorLogData>> onData,
                                               std::function<void(const std::exception&)> onError = {});
  // The newest 500 (the support e-mail).
  std::vector<ErrorLogData> getRecentErrors() { return recentErrors(500); }
  // Returns the number of rows deleted.
  int deleteOlderThan90Days();

 private:
  AppDatabase& db_;
};

}  // namespace cw
