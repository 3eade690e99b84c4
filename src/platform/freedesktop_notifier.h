#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include "platform/desktop_notifier.h"

namespace cw {

// Notifications through the desktop's org.freedesktop.Notifications service.
// Calls are sent without waiting for the answer; the desktop's id for a
// notification is remembered from the answer so that showing the same id
// again replaces it.
class FreedesktopNotifier : public DesktopNotifier {
 public:
  static constexpr int kCallTimeoutMs = 5000;

  explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

  void initialize(const QString& appName) override;
  void show(const QString& id, const QString& title, const QString& body) override;

 private:
  QDBusConnection bus_;
  QString appName_;
  QHash<QString, uint> desktopIds_;
  QObject context_;  // owns the pending answers; they die with the notifier
};

}  // namespace cw
