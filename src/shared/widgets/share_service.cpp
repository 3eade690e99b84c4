#include "shared/widgets/share_service.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/gui/clipboard.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/launcher.h"
#include "shared/utils/atomic_file.h"
#include "shared/utils/private_temp_files.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

namespace {

// Answers on the next turn, and only while the context exists.
void answerLater(QWidget* context, ShareService::FileShared done, std::optional<QString> error) {
  QPointer<QWidget> alive(context);
  QTimer::singleShot(0, [alive, done = std::move(done), error] {
    if (alive && done) done(error);
  });
}

}  // namespace

void ShareService::shareFile(QWidget* context, const QByteArray&, const QString&, FileShared done) {
  answerLater(context, std::move(done), QStringLiteral("Sharing files is not available"));
}

const QString ClipboardShareService::kCopiedText = QStringLiteral("Copied to clipboard");

void ClipboardShareService::shareText(QWidget* context, const QString& text) {
  clipboard_.setText(text);
  if (context) Snackbar::show(context, kCopiedText);
}

void DesktopShareService::shareFile(QWidget* context, const QByteArray& bytes, const QString& fileName,
                                    FileShared done) {
  SaveFileRequest request;
  request.title = QStringLiteral("Save a copy");
  request.suggestedName = PrivateTempFiles::safeFileName(fileName);
  QPointer<QWidget> alive(context);
  dialogs_.saveFile(context, request, [this, alive, bytes, done = std::move(done)](std::optional<QString> path) {
    if (!alive) return;
    // A cancelled dialog is a completed share: the user chose not to keep one.
    if (!path) return done(std::nullopt);
    // Owner-only like every copy the app saves: it holds the user's figures.
    try {
      writeFileAtomically(*path, bytes);
    } catch (const std::exception& e) {
      return done(QStringLiteral("Could not write ") + QFileInfo(*path).fileName() + QStringLiteral(": ") +
                  QString::fromUtf8(e.what()).section(QStringLiteral(": "), -1));
    }
    // Showing the folder is a courtesy; the file is written either way.
    (void)launcher_.revealFile(*path);
    done(std::nullopt);
  });
}

void RecordingShareService::shareText(QWidget*, const QString& text) { texts.push_back(text); }

void RecordingShareService::shareFile(QWidget* context, const QByteArray& bytes, const QString& fileName,
                                      FileShared done) {
  files.push_back({bytes, PrivateTempFiles::safeFileName(fileName)});
  answerLater(context, std::move(done), nextFileError);
}

ShareService*& shareService() {
  static ShareService* service = nullptr;
  return service;
}

}  // namespace cw
