#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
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

// File and folder dialogs. They wait on the user, so the answer comes later
// through the callback, on the UI thread, without a nested event loop: a
// path, or nullopt (an empty list) when the user cancelled. No answer comes
// when the parent goes away first.
class FileDialogs {
 public:
  using PathCallback = std::function<void(std::optional<QString>)>;
  using PathsCallback = std::function<void(QStringList)>;

  virtual ~FileDialogs() = default;
  virtual void openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) = 0;
  virtual void openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) = 0;
  virtual void saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) = 0;
  virtual void chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) = 0;
};

// The toolkit's dialogs, window-modal over the parent.
class QtFileDialogs : public FileDialogs {
 public:
  void openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) override;
  void openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) override;
  void saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) override;
  void chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) override;
};

// For tests: answers from a script, in order, on the next event-loop turn;
// with the script empty, every dialog is cancelled. Records each request.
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

  void openFile(QWidget* parent, const OpenFileRequest& request, PathCallback done) override;
  void openFiles(QWidget* parent, const OpenFileRequest& request, PathsCallback done) override;
  void saveFile(QWidget* parent, const SaveFileRequest& request, PathCallback done) override;
  void chooseFolder(QWidget* parent, const FolderRequest& request, PathCallback done) override;

  const std::vector<Request>& requests() const { return requests_; }

 private:
  // The next scripted answer, delivered later (not when the parent is gone).
  void deliver(QWidget* parent, std::function<void(QStringList)> done);
  void deliverOne(QWidget* parent, PathCallback done);

  std::vector<QStringList> script_;
  std::vector<Request> requests_;
  QObject context_;
};

}  // namespace cw
