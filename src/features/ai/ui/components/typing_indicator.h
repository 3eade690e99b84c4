#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace cw {

// Opacity of the typing dots `elapsedMs` after they appeared: eased from 0
// to 1 over 600 ms, then back, endlessly.
double typingDotsOpacityAt(qint64 elapsedMs);

// The row at the end of the chat while an answer is awaited: the assistant
// avatar and three dots fading in and out together.
class TypingIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit TypingIndicator(QWidget* parent = nullptr);
  double dotsOpacity() const { return opacity_; }

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void timerEvent(QTimerEvent*) override;

 private:
  QWidget* dots_ = nullptr;
  QElapsedTimer clock_;
  int timer_ = 0;
  double opacity_ = 0;
};

}  // namespace cw
