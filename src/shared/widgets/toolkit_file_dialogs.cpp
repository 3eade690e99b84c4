#include "shared/widgets/toolkit_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace cw {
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

// The field a path is typed in: the name field ("File name", "Directory").
QLineEdit* nameFieldOf(QFileDialog* dialog) {
  if (auto* named = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) return named;
  return dialog->findChild<QLineEdit*>();
}

// The keyboard starts in the name field, whatever had the dialog's focus as
// the desktop activated it (its first control, "Look in", when it came up
// with none): a path typed there and Enter is where the files go (a folder
// is gone to, or chosen in a folder dialog). Until the user's first key or
// press in the dialog; from then on the focus is theirs.
class StartsInName : public QObject {
 public:
  explicit StartsInName(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }
  void putInName() {
    QLineEdit* name = nameFieldOf(dialog_);
    if (!name || !name->isVisible() || name->hasFocus() || !name->isEnabled()) return;
    name->setFocus(Qt::OtherFocusReason);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != dialog_) return false;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
      qApp->removeEventFilter(this);
    } else if (w == dialog_ && e->type() == QEvent::WindowActivate) {
      // After the toolkit's own activation has given its focus out.
      QTimer::singleShot(0, this, [this] { putInName(); });
    }
    return false;
  }

 private:
  QFileDialog* dialog_;
};

// Opens the dialog without waiting; done gets the chosen paths, or none.
void run(QFileDialog* dialog, std::function<void(QStringList)> done) {
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    done(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
  });
  auto* start = new StartsInName(dialog);
  dialog->open();
  // Already active (no window manager to wait for): now.
  if (dialog->isActiveWindow()) start->putInName();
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

void QtFileDialogs::showOpenFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) {
  QFileDialog* dialog = makeDialog(parent, request.title, request.startFolder, QFileDialog::ExistingFile, request.filters);
  run(dialog, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void QtFileDialogs::showOpenFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) {
  run(makeDialog(parent, request.title, request.startFolder, QFileDialog::ExistingFiles, request.filters),
      std::move(done));
}

void QtFileDialogs::showSaveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) {
  QFileDialog* dialog = makeDialog(parent, request.title, request.startFolder, QFileDialog::AnyFile, request.filters);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(extensionOf(request.filters));
  if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
  run(dialog, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void QtFileDialogs::showChooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) {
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
  const Around around = around_;
  if (around.opened) around.opened(parent);
  auto pending = std::make_shared<std::function<void(QStringList)>>(std::move(done));
  QTimer::singleShot(0, &context_, [guard, hadParent, answer, pending, around] {
    if (around.answering) around.answering(guard);
    if (!hadParent || guard) (*pending)(answer);
    *pending = nullptr;
    if (around.closed) around.closed(guard);
  });
}

void ScriptedFileDialogs::deliverOne(QWidget* parent, PathCallback done) {
  deliver(parent, [done = std::move(done)](const QStringList& paths) { answerFirst(done, paths); });
}

void ScriptedFileDialogs::showOpenFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) {
  requests_.push_back({Kind::OpenFile, request.title, request.filters, {}, request.startFolder});
  deliverOne(parent, std::move(done));
}

void ScriptedFileDialogs::showOpenFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) {
  requests_.push_back({Kind::OpenFiles, request.title, request.filters, {}, request.startFolder});
  deliver(parent, std::move(done));
}

void ScriptedFileDialogs::showSaveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) {
  requests_.push_back({Kind::SaveFile, request.title, request.filters, request.suggestedName, request.startFolder});
  deliverOne(parent, std::move(done));
}

void ScriptedFileDialogs::showChooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) {
  requests_.push_back({Kind::ChooseFolder, request.title, {}, {}, request.startFolder});
  deliverOne(parent, std::move(done));
}

}  // namespace cw
