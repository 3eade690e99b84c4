#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace cw {

class Clipboard;
class FileDialogs;
class Launcher;

// The system share sheet. A share over `context` returns once handed over;
// callers that only offer a text ignore the outcome.
class ShareService {
 public:
  // Nothing when the file was handed over or the user cancelled; else why not.
  using FileShared = std::function<void(std::optional<QString> error)>;

  virtual ~ShareService() = default;
  virtual void shareText(QWidget* context, const QString& text) = 0;
  // Hands plain bytes over under `fileName` (reduced to a plain base name).
  // The answer comes later, and only while `context` exists. This base
  // answers that files cannot be shared.
  virtual void shareFile(QWidget* context, const QByteArray& bytes, const QString& fileName, FileShared done);
};

// This desktop has no share sheet: the text goes to the clipboard and a
// snack bar over `context` says so.
class ClipboardShareService : public ShareService {
 public:
  explicit ClipboardShareService(Clipboard& clipboard) : clipboard_(clipboard) {}
  void shareText(QWidget* context, const QString& text) override;

  static const QString kCopiedText;

 private:
  Clipboard& clipboard_;
};

// Texts as above; a file goes where the user saves it (a save dialog
// suggesting the name, written whole or not at all), and the file manager
// then shows its folder. Nothing is left in a temporary folder.
class DesktopShareService : public ClipboardShareService {
 public:
  DesktopShareService(Clipboard& clipboard, FileDialogs& dialogs, Launcher& launcher)
      : ClipboardShareService(clipboard), dialogs_(dialogs), launcher_(launcher) {}
  void shareFile(QWidget* context, const QByteArray& bytes, const QString& fileName, FileShared done) override;

 private:
  FileDialogs& dialogs_;
  Launcher& launcher_;
};

// For tests: records every share; files are answered with `nextFileError`
// (nothing: handed over) on the next event-loop turn.
class RecordingShareService : public ShareService {
 public:
  struct SharedFile {
    QByteArray bytes;
    QString fileName;
  };
  void shareText(QWidget* context, const QString& text) override;
  void shareFile(QWidget* context, const QByteArray& bytes, const QString& fileName, FileShared done) override;

  std::vector<QString> texts;
  std::vector<SharedFile> files;
  std::optional<QString> nextFileError;
};

// The share service screens use; the program sets it at start, tests set a fake.
ShareService*& shareService();

}  // namespace cw
