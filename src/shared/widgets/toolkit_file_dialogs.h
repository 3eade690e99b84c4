#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/gui/file_dialogs.h"

class QWidget;

namespace cw {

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
