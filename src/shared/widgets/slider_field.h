#pragma once

#include <QSlider>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace cw {

// The frame the optional-value sliders share: a header line (the label,
// then what the subclass puts at the end) above a slider whose value label
// shows as its tooltip and while it is dragged. Positions the program sets
// are not reported as moves.
class SliderField : public QWidget {
  Q_OBJECT
 public:
  QSlider* slider() const { return slider_; }
  QString valueLabel() const { return valueLabel_; }
  QString labelText() const;

 protected:
  SliderField(const QString& label, QWidget* parent);
  QHBoxLayout* headerTrailing() const { return trailing_; }
  QToolButton* makeClearButton();
  void setPosition(int position);
  // What the value shows as; `set` false: the slider rests without a value
  // (a reader hears "not set"). A reader reads the position times `unit`.
  void setValueLabel(const QString& text, bool set = true);
  void setReadUnit(double unit) { unit_ = unit; }
  // Without a value the slider rests at a set position: it is drawn hollow,
  // with no filled track, so it does not read as a chosen value.
  void setUnset(bool unset);
  virtual void onMoved(int position) = 0;

 private:
  QSlider* slider_;
  QLabel* label_;
  QHBoxLayout* trailing_;
  QString valueLabel_;
  double unit_ = 1.0;
  bool settingPosition_ = false;
};

}  // namespace cw
