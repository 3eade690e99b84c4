/*
 * Builds a labelled slider and keeps two sources of change apart: moves by the user reach the
 * subclass through onMoved, while positions set by setPosition do not. A subclass turns a position
 * into text and hands it to setValueLabel, which feeds the tooltip, the drag popup and the screen
 * reader. The unset state is a separate dynamic property that changes only the look.
 */
#include "shared/widgets/slider_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
SliderField::SliderField(const QString& label, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  label_ = new ElidedLabel(label);
  setTextRole(label_, TextRole::TitleSmall);
  // Ignored width keeps a long label from widening the field; it takes the room the trailing
  // widgets leave.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(label_, 1);
  trailing_ = new QHBoxLayout;
  trailing_->setSpacing(2);
  header->addLayout(trailing_);
  column->addLayout(header);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setCursor(Qt::PointingHandCursor);
  column->addWidget(slider_);
  labelField(label_, slider_);
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    if (!settingPosition_) onMoved(position);
  });
  // Qt emits sliderMoved only while the handle is dragged, so keyboard steps do not open the
  // popup.
  connect(slider_, &QSlider::sliderMoved, this, [this] {
    QStyleOptionSlider opt;
    opt.initFrom(slider_);
    opt.minimum = slider_->minimum();
    opt.maximum = slider_->maximum();
    opt.sliderPosition = slider_->sliderPosition();
    const QRect handle = slider_->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, slider_);
    QToolTip::showText(slider_->mapToGlobal(handle.topLeft()), valueLabel_, slider_);
  });
}

QString SliderField::labelText() const { return label_->text(); }

QToolButton* SliderField::makeClearButton() {
  QToolButton* clear = makeIconButton(MaterialIcon::Close, tr("Clear"), true);
  clear->setObjectName(QStringLiteral("sliderClear"));
  return clear;
}

void SliderField::setPosition(int position) {
  // setValue emits valueChanged before it returns, so the flag needs to cover just this call.
  settingPosition_ = true;
  slider_->setValue(position);
  settingPosition_ = false;
}

void SliderField::setUnset(bool unset) {
  // A property that was never set reads as false, so a first setUnset(false) skips the repolish.
  if (slider_->property("unset").toBool() == unset) return;
  slider_->setProperty("unset", unset);
  repolish(slider_);
}

void SliderField::setValueLabel(const QString& text, bool set) {
  valueLabel_ = text;
  slider_->setToolTip(text);
  // The unit is read at this moment; setReadUnit only stores it, so it has to be called before the
  // label is set.
  readSliderAs(slider_, unit_, text, set);
}

}  // namespace cw
