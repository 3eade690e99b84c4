#pragma once

#include <optional>

#include "shared/widgets/slider_field.h"

class QToolButton;

namespace cw {

// An optional day of the month, 1 to 31, shown as "Day 5" or as "5th".
class DaySlider : public SliderField {
  Q_OBJECT
 public:
  DaySlider(const QString& label, bool ordinal, QWidget* parent = nullptr);
  void setValue(std::optional<int> day);
  std::optional<int> value() const { return value_; }
  QString displayText() const;  // what the header shows at the end

  // "1st", "2nd", "11th", "22nd"… or "Day 22".
  static QString dayText(int day, bool ordinal);

 Q_SIGNALS:
  void changed(std::optional<int> day);

 protected:
  void onMoved(int position) override;

 private:
  void refresh();
  bool ordinal_;
  std::optional<int> value_;
  QLabel* text_;
  QToolButton* clear_;
};

}  // namespace cw
