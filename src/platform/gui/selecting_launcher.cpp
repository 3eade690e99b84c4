/*
 * Reveals a file by asking the desktop's file manager over the session bus to select it. When that
 * cannot be done, revealFile() falls back to the base launcher, so a failed bus call costs the
 * selection and not the whole action.
 */
#include "platform/gui/selecting_launcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace cw {

bool showItemInFileManager(const QString& path) {
  static const QString kService = QStringLiteral("org.freedesktop.FileManager1");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // Activatable services count too: the file manager may start on demand.
  const QStringList activatable =
      bus.interface()->activatableServiceNames().isValid() ? bus.interface()->activatableServiceNames().value()
                                                           : QStringList();
  // Asking first avoids a call that no service could answer.
  if (!bus.interface()->isServiceRegistered(kService).value() && !activatable.contains(kService)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kService, QStringLiteral("ShowItems"));
  // The method takes a list of URIs, not paths, and a start-up id, left empty here. The path is
  // made absolute because the file manager has its own working directory.
  call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
  // Blocks the calling thread for up to 3 seconds; an error or timeout yields no reply message and
  // so counts as false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

SelectingLauncher::SelectingLauncher() : SelectingLauncher(&QDesktopServices::openUrl, &showItemInFileManager) {}

SelectingLauncher::SelectingLauncher(Opener opener, ItemShower shower)
    : DesktopLauncher(std::move(opener)), shower_(std::move(shower)) {}

std::optional<QString> SelectingLauncher::revealFile(const QString& path) {
  if (!QFileInfo::exists(path)) return DesktopLauncher::revealFile(path);
  if (shower_ && shower_(path)) return std::nullopt;
  return DesktopLauncher::revealFile(path);
}

}  // namespace cw
