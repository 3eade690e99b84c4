/*
 * Stores notifications and reads them back through one shared condition, neither hidden nor
 * dismissed. The list, the badge count and the recurring suggestions each have a one-time read and
 * a watch that reruns that same read, so both give the same result. Dismissing a row takes it out
 * of all of them at once. Before raising a recurring suggestion, a caller can ask whether one is
 * still open for the merchant.
 */
#include "core/database/daos/notifications_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {

namespace {
const QString kNotificationsTable = QStringLiteral("smart_notifications");
// Holds no parameters, so it can be joined into a query without shifting the numbers of its
// placeholders. A change here alters the list, the badge and the duplicate check together.
const QString kOpen = QStringLiteral("is_hidden = 0 AND is_dismissed = 0");
}  // namespace

QString NotificationsDao::insertNotification(const QString& type, const QString& title, const QString& body,
                                             const std::optional<QString>& payload) {
  // One timestamp serves both time columns, so a new row starts with them equal.
  const qint64 now = nowMs();
  const QString id = dao::newId();
  auto row = SmartNotificationsCompanion::insert(id, type, title, body, now, now);
  // Without a payload the column is null, and hasPendingForMerchant then never matches the row.
  row.payload = payload;
  row.isRead = qint64{0};
  row.isDismissed = qint64{0};
  row.isHidden = qint64{0};
  db_.insert(row);
  return id;
}

std::vector<SmartNotification> NotificationsDao::unread() {
  return db_.select<SmartNotification>(QStringLiteral("WHERE ") + kOpen + QStringLiteral(" ORDER BY created_at DESC"));
}

Subscription NotificationsDao::watchUnread(dao::OnData<std::vector<SmartNotification>> onData,
                                           std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<SmartNotification>>(
      {kNotificationsTable}, [*this]() mutable { return unread(); }, std::move(onData), std::move(onError));
}

int NotificationsDao::unreadCount() {
  // COUNT(*) without grouping returns exactly one row even for an empty table, so taking the front
  // row needs no check.
  return static_cast<int>(db_.customSelect(QStringLiteral("SELECT COUNT(*) FROM smart_notifications WHERE ") + kOpen +
                                           QStringLiteral(" AND is_read = 0"))
                              .front()
                              .at(0)
                              .toInteger());
}

Subscription NotificationsDao::watchUnreadCount(dao::OnData<int> onData,
                                                std::function<void(const std::exception&)> onError) {
  return db_.watch<int>(
      {kNotificationsTable}, [*this]() mutable { return unreadCount(); }, std::move(onData), std::move(onError));
}

std::vector<SmartNotification> NotificationsDao::pendingRecurring() {
  // The type is bound as ?1; a notification of another type stays in the general list but not in
  // this one.
  return db_.select<SmartNotification>(
      QStringLiteral("WHERE type = ?1 AND ") + kOpen + QStringLiteral(" ORDER BY created_at DESC"),
      {kRecurringDetected});
}

Subscription NotificationsDao::watchPendingRecurring(dao::OnData<std::vector<SmartNotification>> onData,
                                                     std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<SmartNotification>>(
      {kNotificationsTable}, [*this]() mutable { return pendingRecurring(); }, std::move(onData), std::move(onError));
}

// A dismissed or hidden suggestion no longer matches, so the same merchant can be suggested again
// afterwards. LIMIT 1 stops at the first hit, since only existence matters.
bool NotificationsDao::hasPendingForMerchant(const QString& merchant) {
  // instr() is a plain, case-sensitive substring test (LIKE would fold case
  // and treat % and _ as wildcards).
  return db_.customSelect(QStringLiteral("SELECT 1 FROM smart_notifications WHERE type = ?1 AND ") + kOpen +
                              QStringLiteral(" AND payload IS NOT NULL AND instr(payload, ?2) > 0 LIMIT 1"),
                          {kRecurringDetected, merchant})
             .size() > 0;
}

void NotificationsDao::dismiss(const QString& id) {
  // Only the dismissed flag and the modification time change; the read flag keeps its value. An id
  // without a row updates nothing.
  db_.customStatement(
      QStringLiteral("UPDATE smart_notifications SET is_dismissed = 1, last_modified = ?1 WHERE id = ?2"),
      {nowMs(), id}, {kNotificationsTable});
}

}  // namespace cw
