#pragma once

#include <QFrame>
#include <functional>

class QPlainTextEdit;
class QToolButton;

namespace cw {

class BusySpinner;

// The question field (1 to 4 lines; Enter adds a line, Ctrl+Enter submits)
// and the round send button, which turns into a spinner while busy.
class AiInputBar : public QFrame {
  Q_OBJECT
 public:
  AiInputBar(QPlainTextEdit* field, std::function<void()> onSend, QWidget* parent = nullptr);

  void setBusy(bool busy);
  bool isBusy() const { return busy_; }
  QPlainTextEdit* field() const { return field_; }
  QToolButton* sendButton() const { return send_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitHeight();

  QPlainTextEdit* field_;
  QToolButton* send_;
  BusySpinner* spinner_;
  std::function<void()> onSend_;
  bool busy_ = false;
};

}  // namespace cw
