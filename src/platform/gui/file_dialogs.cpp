#include "platform/gui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "platform/known_folders.h"

namespace cw {

QString userFilesStartFolder(const KnownFolders* folders) {
  if (folders) {
    const QFileInfo documents(folders->documents());
    if (documents.isDir()) return documents.absoluteFilePath();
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

QFileDialog* makeDialog(QWidget* parent, const QString& title, const QString& folder, QFileDialog::FileMode mode,
                        const QList<FileFilter>& filters) {
  // An empty folder would open in the working folder, which means nothing to the user.
  auto* dialog = new QFileDialog(parent, title, folder.isEmpty() ? QDir::homePath() : folder);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->setFileMode(mode);
  if (!filters.isEmpty()) dialog->setNameFilters(nameFilters(filters));
  return dialog;
}

// Opens the dialog without waiting; done gets the chosen paths, or none.
void run(QFileDialog* dialog, std::function<void(QStringList)> done) {
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
  });
  dialog->open();
}

void answerFirst(const FileDialogs::PathCallback& done, const QStringList& paths) {
  done(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first()));
}

// "*.pdf" gives "pdf"; patterns like "*" or "report*" give none.
QString extensionOf(const QList<FileFilter>& filters) {
  if (filters.isEmpty() || filters.first().patterns.isEmpty()) return {};
  const QString pattern = filters.first().patterns.first();
  if (!pattern.startsWith(QStringLiteral("*."))) return {};
  const QString ext = pattern.mid(2);
  return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) ? QString() : ext;
}

}  // namespace

void QtFileDialogs::openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) {
  QFileDialog* dialog = makeDialog(parent, request.title, request.startFolder, QFileDialog::ExistingFile, request.filters);
  run(dialog, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void QtFileDialogs::openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) {
  run(makeDialog(parent, request.title, request.startFolder, QFileDialog::ExistingFiles, request.filters),
      std::move(done));
}

void QtFileDialogs::saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) {
  QFileDialog* dialog = makeDialog(parent, request.title, request.startFolder, QFileDialog::AnyFile, request.filters);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(extensionOf(request.filters));
  if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
  run(dialog, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void QtFileDialogs::chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) {
  QFileDialog* dialog = makeDialog(parent, request.title, request.startFolder, QFileDialog::Directory, {});
  dialog->setOption(QFileDialog::ShowDirsOnly);
  run(dialog, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void ScriptedFileDialogs::deliver(QWidget* parent, std::function<void(QStringList)> done) {
  QStringList answer;
  if (!script_.empty()) {
    answer = script_.front();
    script_.erase(script_.begin());
  }
  QPointer<QWidget> guard(parent);
  const bool hadParent = parent != nullptr;
  QTimer::singleShot(0, &context_, [guard, hadParent, answer, done = std::move(done)] {
    if (hadParent && !guard) return;
    done(answer);
  });
}

void ScriptedFileDialogs::deliverOne(QWidget* parent, PathCallback done) {
  deliver(parent, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void ScriptedFileDialogs::openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) {
  requests_.push_back({Kind::OpenFile, request.title, request.filters, {}, request.startFolder});
  deliverOne(parent, std::move(done));
}

void ScriptedFileDialogs::openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) {
  requests_.push_back({Kind::OpenFiles, request.title, request.filters, {}, request.startFolder});
  deliver(parent, std::move(done));
}

void ScriptedFileDialogs::saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) {
  requests_.push_back({Kind::SaveFile, request.title, request.filters, request.suggestedName, request.startFolder});
  deliverOne(parent, std::move(done));
}

void ScriptedFileDialogs::chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) {
  requests_.push_back({Kind::ChooseFolder, request.title, {}, {}, request.startFolder});
  deliverOne(parent, std::move(done));
}

}  // namespace cw
