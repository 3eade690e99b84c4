#pragma once

#include <QPushButton>
#include <QTimer>

namespace cw {

// A Material chip. Its highlight is set by the owner (a press never toggles
// it by itself); it may also report a long press instead of a click.
class ChipButton : public QPushButton {
  Q_OBJECT
 public:
  explicit ChipButton(const QString& text, QWidget* parent = nullptr);
  void setHighlighted(bool on) { setChecked(on); }
  bool isHighlighted() const { return isChecked(); }
  void setLongPressEnabled(bool on) { longPress_ = on; }
  static constexpr int kLongPressMs = 500;

 Q_SIGNALS:
  void longPressed();

 protected:
  void nextCheckState() override {}
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool longPress_ = false;
  bool longFired_ = false;
  QTimer timer_;
};

}  // namespace cw
