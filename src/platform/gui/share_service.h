#pragma once

#include <QString>

class QWidget;

namespace cw {

class Clipboard;

// The system share sheet. A share over `context` returns once handed over;
// callers that only offer a text ignore the outcome.
class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual void shareText(QWidget* context, const QString& text) = 0;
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

// The share service screens use; the program sets it at start, tests set a fake.
ShareService*& shareService();

}  // namespace cw
