/*
 * Opens dialogs through the virtual show methods and counts how many are pending. Each public
 * method wraps the caller's callback together with a token from FileDialogWatch::hold(), so the
 * count follows the lifetime of the callback and not the moment of the answer. The count and the
 * listener are plain statics without a lock, so dialogs must be opened and released on one thread.
 */
#include "platform/gui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/known_folders.h"

namespace cw {

QString userFilesStartFolder(const KnownFolders* folders) {
  if (folders) {
    const QFileInfo documents(folders->documents());
    if (documents.isDir()) return documents.absoluteFilePath();
    // If /home/a/Documents is missing but /home/a exists, the result is /home/a.
    if (documents.absoluteDir().exists()) return documents.absolutePath();
  }
  return QDir::homePath();
}

QStringList nameFilters(const QList<FileFilter>& filters) {
  QStringList out;
  for (const FileFilter& f : filters) out.append(f.name + QStringLiteral(" (") + f.patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  return out;
}

namespace {

int& openDialogs() {
  static int count = 0;
  return count;
}

FileDialogWatch::Listener& watchListener() {
  static FileDialogWatch::Listener listener;
  return listener;
}

}  // namespace

bool FileDialogWatch::anyOpen() { return openDialogs() > 0; }

void FileDialogWatch::setListener(Listener listener) { watchListener() = std::move(listener); }

std::shared_ptr<void> FileDialogWatch::hold() {
  // The count rises before the listener runs, so anyOpen() already answers true inside it. A
  // second dialog finds the count at 1 and is not announced.
  if (openDialogs()++ == 0 && watchListener()) watchListener()(true);
  // The null pointer is enough, since shared_ptr runs its deleter when the last copy goes. Copies
  // of the callback share one token, so a dialog is counted once however often its std::function
  // is copied.
  return std::shared_ptr<void>(nullptr, [](void*) {
    if (--openDialogs() == 0 && watchListener()) watchListener()(false);
  });
}

// The answer's callback holds the watch: it goes when the dialog drops it
// (answered, cancelled, or its parent gone).
void FileDialogs::openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) {
  showOpenFile(parent, request, [held = FileDialogWatch::hold(), done = std::move(done)](std::optional<QString> p) {
    done(std::move(p));
  });
}

void FileDialogs::openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) {
  showOpenFiles(parent, request,
                [held = FileDialogWatch::hold(), done = std::move(done)](QStringList p) { done(std::move(p)); });
}

void FileDialogs::saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) {
  showSaveFile(parent, request, [held = FileDialogWatch::hold(), done = std::move(done)](std::optional<QString> p) {
    done(std::move(p));
  });
}

void FileDialogs::chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) {
  showChooseFolder(parent, request,
                   [held = FileDialogWatch::hold(), done = std::move(done)](std::optional<QString> p) {
                     done(std::move(p));
                   });
}

}  // namespace cw
