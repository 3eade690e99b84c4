#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTimer;

namespace cw {

// Plain text on the clipboard.
class Clipboard {
 public:
  // A secret copied stays this long at most.
  static constexpr int kSecretClearMs = 60'000;
  // The MIME entry clipboard managers read to keep a copy out of their history.
  static constexpr const char* kSecretHintMime = "x-kde-passwordManagerHint";

  Clipboard();
  virtual ~Clipboard();
  virtual void setText(const QString& text) = 0;
  virtual QString text() const = 0;

  // A recovery key or master phrase: marked as secret, and cleared after
  // kSecretClearMs or at clearSecretIfUnchanged (the lock) while the
  // clipboard still holds the same text. Only a hash of it is kept here.
  void setSecretText(const QString& text);
  // Empties the clipboard when it still holds the last secret copied.
  void clearSecretIfUnchanged();
  // clearSecretIfUnchanged on every clipboard object alive (the lock's hook).
  static void clearSecretsEverywhere();
  // Tests shorten the wait.
  void setSecretClearDelayMs(int ms) { delayMs_ = ms; }

 protected:
  // Puts `text` on the clipboard marked as secret (here: as plain text).
  virtual void writeSecret(const QString& text) { setText(text); }
  virtual void clear() { setText(QString()); }

 private:
  QByteArray secretHash_;
  std::unique_ptr<QTimer> timer_;
  int delayMs_ = kSecretClearMs;
};

// The desktop's clipboard.
class SystemClipboard : public Clipboard {
 public:
  void setText(const QString& text) override;
  QString text() const override;

 protected:
  void writeSecret(const QString& text) override;
  void clear() override;
};

class InMemoryClipboard : public Clipboard {
 public:
  void setText(const QString& text) override {
    text_ = text;
    markedSecret_ = false;
  }
  QString text() const override { return text_; }
  bool markedSecret() const { return markedSecret_; }

 protected:
  void writeSecret(const QString& text) override {
    text_ = text;
    markedSecret_ = true;
  }

 private:
  QString text_;
  bool markedSecret_ = false;
};

}  // namespace cw
