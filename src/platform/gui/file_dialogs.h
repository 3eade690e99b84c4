#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace cw {

// One entry of a dialog's type list: "PDF files" with {"*.pdf"}.
struct FileFilter {
  QString name;
  QStringList patterns;
};

// "PDF files (*.pdf);;Images (*.png *.jpg)".
QStringList nameFilters(const QList<FileFilter>& filters);

class KnownFolders;
// Where a dialog for picking the user's own files starts: the documents
// folder when it exists, else the folder above it (the home folder); never
// the program's working folder.
QString userFilesStartFolder(const KnownFolders* folders);

struct OpenFileRequest {
  QString title;
  QList<FileFilter> filters;
  QString startFolder;
};

struct SaveFileRequest {
  QString title;
  QString suggestedName;
  QList<FileFilter> filters;  // the first one's extension is added when the user types none
  QString startFolder;
};

struct FolderRequest {
  QString title;
  QString startFolder;
};

// Whether one of the program's own file dialogs is up: from the request
// until its answer was handled and the dialog is gone. The window takes the
// focus such a dialog takes and gives back for no leaving of the program.
class FileDialogWatch {
 public:
  using Listener = std::function<void(bool anyOpen)>;
  static bool anyOpen();
  // One listener (the application object): told when the first dialog opens
  // and when the last one is gone.
  static void setListener(Listener listener);

 private:
  friend class FileDialogs;
  // Held by a dialog's pending answer: the last one released closes.
  static std::shared_ptr<void> hold();
};

// File and folder dialogs. They wait on the user, so the answer comes later
// through the callback, on the UI thread, without a nested event loop: a
// path, or nullopt (an empty list) when the user cancelled. No answer comes
// when the parent goes away first. Every dialog of the program opens here,
// so each one is known to FileDialogWatch for as long as it is up.
class FileDialogs {
 public:
  using PathCallback = std::function<void(std::optional<QString>)>;
  using PathsCallback = std::function<void(QStringList)>;

  virtual ~FileDialogs() = default;
  void openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done);
  void openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done);
  void saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done);
  void chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done);

 protected:
  // The dialogs themselves; `done` is dropped once the dialog is gone.
  virtual void showOpenFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) = 0;
  virtual void showOpenFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) = 0;
  virtual void showSaveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) = 0;
  virtual void showChooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) = 0;
};

}  // namespace cw
