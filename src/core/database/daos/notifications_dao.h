#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/smart_notifications_table.h"

namespace cw {

class AppDatabase;

// Suggestions and reminders the system raises itself. Rows go from unread to
// dismissed; nothing here marks them read or deletes them.
class NotificationsDao {
 public:
  static inline const QString kRecurringDetected = QStringLiteral("recurring_detected");

  explicit NotificationsDao(AppDatabase& db) : db_(db) {}

  // Returns the new id.
  QString insertNotification(const QString& type, const QString& title, const QString& body,
                             const std::optional<QString>& payload = std::nullopt);
  // Not dismissed, newest first; read rows included.
  std::vector<SmartNotification> unread();
  [[nodiscard]] Subscription watchUnread(dao::OnData<std::vector<SmartNotification>> onData,
                                         std::function<void(const std::exception&)> onError = {});
  // Rows of the unread list not yet read (the badge).
  int unreadCount();
  [[nodiscard]] Subscription watchUnreadCount(dao::OnData<int> onData,
                                              std::function<void(const std::exception&)> onError = {});
  std::vector<SmartNotification> pendingRecurring();
  [[nodiscard]] Subscription watchPendingRecurring(dao::OnData<std::vector<SmartNotification>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
  // A pending recurring suggestion whose payload contains the text
  // (case-sensitive), so one merchant gets at most one suggestion.
  bool hasPendingForMerchant(const QString& merchant);
  void dismiss(const QString& id);

 private:
  AppDatabase& db_;
};

}  // namespace cw
