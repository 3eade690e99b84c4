/*
 * Sends each notification as an asynchronous D-Bus call and learns the desktop's id for it from
 * the reply. A later show with the same id passes that number back, which asks the desktop to
 * replace the earlier one.
 */
#include "platform/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace cw {

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

// The freedesktop service needs no registration; the name goes with each call.
void FreedesktopNotifier::initialize(const QString& appName) { appName_ = appName; }

void FreedesktopNotifier::show(const QString& id, const QString& title, const QString& body) {
  if (!bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Notify expects this order and these D-Bus types, hence 0u and qint32. An id of 0 asks for a
  // new notification, and -1 leaves the display time to the desktop.
  call << appName_ << desktopIds_.value(id, 0u) << QString() << title << body << QStringList() << QVariantMap()
       << qint32(-1);
  // context_ is the last member and so is destroyed first, which drops the watcher and its
  // connection before desktopIds_ goes.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), &context_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [this, id](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isValid()) desktopIds_.insert(id, reply.value());
    w->deleteLater();
  });
}

}  // namespace cw
