#pragma once

#include <QFrame>

#include "core/database/tables/smart_notifications_table.h"

namespace cw {

// A detected recurring charge, offered as a subscription or waved away.
class RecurringDetectionBanner : public QFrame {
  Q_OBJECT
 public:
  explicit RecurringDetectionBanner(SmartNotification notification, QWidget* parent = nullptr);
  const SmartNotification& notification() const { return notification_; }

 private:
  void dismiss();
  void addToSubscriptions();

  SmartNotification notification_;
};

// Opens the subscription form for a new subscription named `name`: a dialog
// (a press outside does not close it) from a window width of 700, else a page.
void openNewSubscriptionForm(QWidget* context, const QString& name, std::optional<double> amount = std::nullopt);

}  // namespace cw
