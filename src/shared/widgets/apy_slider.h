#pragma once

#include <optional>

#include "shared/widgets/slider_field.h"

class QLineEdit;
class QToolButton;

namespace cw {

// An optional percentage, by slider in hundredths from 0 to `max`, or typed
// (two whole digits and four decimals at most, never above `max`).
class ApySlider : public SliderField {
  Q_OBJECT
 public:
  ApySlider(const QString& label, const QString& hint, double max, QWidget* parent = nullptr);
  void setValue(std::optional<double> percent);
  std::optional<double> value() const { return value_; }
  double max() const { return max_; }

  bool isEditing() const { return editing_; }
  QLineEdit* editField() const { return edit_; }
  QToolButton* editButton() const { return editButton_; }
  void startEdit();
  void commitEdit(const QString& text);

 Q_SIGNALS:
  void changed(std::optional<double> percent);

 protected:
  void onMoved(int position) override;

 private:
  void refresh();
  double max_;
  std::optional<double> value_;
  bool editing_ = false;
  QToolButton* editButton_;
  QToolButton* clear_;
  QWidget* editBox_;
  QLineEdit* edit_;
};

}  // namespace cw
