#pragma once

#include <QString>

namespace cw {

// Plain text on the clipboard.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const QString& text) = 0;
  virtual QString text() const = 0;
};

// The desktop's clipboard.
class SystemClipboard : public Clipboard {
 public:
  void setText(const QString& text) override;
  QString text() const override;
};

class InMemoryClipboard : public Clipboard {
 public:
  void setText(const QString& text) override { text_ = text; }
  QString text() const override { return text_; }

 private:
  QString text_;
};

}  // namespace cw
