#pragma once

#include <QWidget>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/smart_notifications_table.h"

class QLabel;
class QVBoxLayout;

namespace cw {

struct RecurringMatch;

// The bell's unread count (nothing shown at 0).
class NotificationBadge : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationBadge(QWidget* child, QWidget* parent = nullptr);
  int count() const { return count_; }
  QString badgeText() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int count_ = 0;
  Subscription watch_;
};

// The list of unread in-app notifications, each dismissable.
class NotificationsSheet : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationsSheet(QWidget* parent = nullptr);
  // Opens it as a bottom sheet over the window of `context`.
  static void open(QWidget* context);
  QStringList shownTitles() const;
  bool showsEmpty() const;

 private:
  void showRows(const std::vector<SmartNotification>& rows);
  QVBoxLayout* list_ = nullptr;
  QLabel* empty_ = nullptr;
  QWidget* scroll_ = nullptr;
  QStringList titles_;
  Subscription watch_;
};

// Offers to record a detected recurring charge as a bill.
class RecurringDetectionSheet : public QWidget {
  Q_OBJECT
 public:
  RecurringDetectionSheet(const RecurringMatch& match, std::function<void()> onDismiss, std::function<void()> onAccept,
                          QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* text_ = nullptr;
};

}  // namespace cw
