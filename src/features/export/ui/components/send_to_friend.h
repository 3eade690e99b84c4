#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>

#include "core/security/key_derivation.h"

class QWidget;

namespace cw {

class AppDatabase;
class FileDialogs;
class KnownFolders;
class Launcher;
class SecureStorage;

// What sending a file to the accountability friend reaches outside the page.
struct SendToFriendServices {
  FileDialogs* fileDialogs = nullptr;
  Launcher* launcher = nullptr;
  SecureStorage* secureStorage = nullptr;
  // The folders the backup service reads attachments from.
  const KnownFolders* folders = nullptr;
  int keyDerivationIterations = kKeyDerivationIterations;  // lowered only by tests
};

// The friend's monthly summary: the figures of the month read now (on this
// thread), the pages laid out on a worker.
QFuture<QByteArray> buildFriendPdf(AppDatabase& db, qint64 monthStartMs);

// Confirms with the user, builds the month's PDF (through `buildPdf`) or an
// encrypted backup, and hands it to the mail program: the file is saved,
// its folder shown, a mail to the saved address opened, and a message (on
// the window, so it outlives the page) says to drag the file in. Answers
// false only when the work after the confirmations failed; nothing saved,
// a cancel or a declined consent answer true without a message.
QFuture<bool> confirmAndSendToFriend(std::function<QFuture<QByteArray>()> buildPdf, QWidget* context,
                                     const QString& format, qint64 monthStartMs, const SendToFriendServices& services);

}  // namespace cw
