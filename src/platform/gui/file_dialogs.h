#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// The toolkit's dialogs, window-modal over the parent.
class QtFileDialogs : public FileDialogs {
 protected:
  void showOpenFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) override;
  void showOpenFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) override;
  void showSaveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) override;
  void showChooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) override;
};

// For tests: answers from a script, in order, on the next event-loop turn;
// with the script empty, every dialog is cancelled. Records each request.
// With a stand-in window, each dialog shows it while it is up, and the focus
// moves as a desktop moves it for a real dialog (see showStandIn).
class ScriptedFileDialogs : public FileDialogs {
 public:
  enum class Kind { OpenFile, OpenFiles, SaveFile, ChooseFolder };
  struct Request {
    Kind kind;
    QString title;
    QList<FileFilter> filters;
    QString suggestedName;
    QString startFolder;
  };

  void answer(const QString& path) { script_.push_back({path}); }
  void answerFiles(const QStringList& paths) { script_.push_back(paths); }
  void cancelNext() { script_.push_back({}); }

  // What the desktop does around a dialog, for tests that play its focus
  // moves: `opened` as the dialog comes up over `parent`, `answering` on the
  // later turn before the answer is handled, `closed` right after it.
  struct Around {
    std::function<void(QWidget* parent)> opened;
    std::function<void(QWidget* parent)> answering;
    std::function<void(QWidget* parent)> closed;
  };
  void setAround(Around around) { around_ = std::move(around); }

  const std::vector<Request>& requests() const { return requests_; }

 protected:
  void showOpenFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) override;
  void showOpenFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) override;
  void showSaveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) override;
  void showChooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) override;

 private:
  // The next scripted answer, delivered later (not when the parent is gone).
  void deliver(QWidget* parent, std::function<void(QStringList)> done);
  void deliverOne(QWidget* parent, PathCallback done);

  std::vector<QStringList> script_;
  std::vector<Request> requests_;
  QObject context_;
  Around around_;
};

}  // namespace cw
