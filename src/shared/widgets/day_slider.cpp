/*
 * Puts an optional day on a slider whose thumb must always stand somewhere. Moving it or pressing
 * clear only emits the wanted value; the shown day changes when the owner answers with setValue,
 * which redraws the header, thumb and value label together.
 */
#include "shared/widgets/day_slider.h"

#include "shared/utils/day_ordinal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "shared/widgets/widget_helpers.h"

namespace cw {

DaySlider::DaySlider(const QString& label, bool ordinal, QWidget* parent) : SliderField(label, parent), ordinal_(ordinal) {
  slider()->setRange(1, 31);
  slider()->setSingleStep(1);
  slider()->setPageStep(1);
  text_ = makeLabel(QString(), TextRole::LabelLarge);
  clear_ = makeClearButton();
  connect(clear_, &QToolButton::clicked, this, [this] { Q_EMIT changed(std::nullopt); });
  headerTrailing()->addWidget(text_);
  headerTrailing()->addWidget(clear_);
  refresh();
}

QString DaySlider::dayText(int day, bool ordinal) {
  if (!ordinal) return QStringLiteral("Day %1").arg(day);
  return ordinalDay(day);
}

void DaySlider::setValue(std::optional<int> day) {
  value_ = day;
  refresh();
}

QString DaySlider::displayText() const { return value_ ? dayText(*value_, ordinal_) : QStringLiteral("optional"); }

void DaySlider::refresh() {
  text_->setText(displayText());
  setMutedText(text_, !value_);
  clear_->setVisible(value_.has_value());
  // Without a day the thumb rests at 15, near the middle; the unset mark and "tap to set" tell it
  // apart from a real 15.
  setPosition(value_.value_or(15));
  setUnset(!value_);
  setValueLabel(value_ ? dayText(*value_, ordinal_) : QStringLiteral("tap to set"), value_.has_value());
}

void DaySlider::onMoved(int position) { Q_EMIT changed(position); }

}  // namespace cw
