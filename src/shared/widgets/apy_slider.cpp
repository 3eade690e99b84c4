/*
 * Offers an optional percentage through a slider or a typed field, with one refresh() that derives
 * the whole display from value_ and editing_. User input never writes value_: dragging, typing and
 * clearing only emit changed(), and the owner answers with setValue(). Zero and "not set" are the
 * same thing here, so both are reported as nullopt.
 */
#include "shared/widgets/apy_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "shared/utils/input_formatters.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

QString apyPercentText(double v) { return QString::number(v, 'f', 2) + QLatin1Char('%'); }

}  // namespace

ApySlider::ApySlider(const QString& label, const QString& hint, double max, QWidget* parent)
    : SliderField(label, parent), max_(max) {
  // The slider counts hundredths: a max of 25.5 gives positions 0 to 2550. Rounding matters, since
  // 0.29 * 100 falls just below 29 in a double and would be cut to 28.
  slider()->setRange(0, int(std::lround(max * 100.0)));
  slider()->setSingleStep(1);
  // A page step is 100 positions, one whole percentage point.
  slider()->setPageStep(100);
  setReadUnit(0.01);

  editButton_ = new QToolButton;
  editButton_->setObjectName(QStringLiteral("apyEdit"));
  editButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  editButton_->setIcon(materialIcon(MaterialIcon::Edit, appColors().primary));
  editButton_->setIconSize(QSize(16, 16));
  editButton_->setProperty("compact", true);
  editButton_->setCursor(Qt::PointingHandCursor);
  connect(editButton_, &QToolButton::clicked, this, &ApySlider::startEdit);

  editBox_ = new QWidget;
  auto* editRow = new QHBoxLayout(editBox_);
  editRow->setContentsMargins(0, 0, 0, 0);
  editRow->setSpacing(4);
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("apyField"));
  edit_->setProperty("dense", true);
  edit_->setFixedWidth(96);
  edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  attachInputFormatters(edit_, {useFormatter(PercentInputFormatter(2, 4, max))});
  editRow->addWidget(edit_);
  editRow->addWidget(makeLabel(QStringLiteral("%"), TextRole::BodyMedium, true));
  editBox_->setVisible(false);
  // Enter and leaving the field both commit what was typed.
  connect(edit_, &QLineEdit::editingFinished, this, [this] {
    if (editing_) commitEdit(edit_->text());
  });

  clear_ = makeClearButton();
  connect(clear_, &QToolButton::clicked, this, [this] { Q_EMIT changed(std::nullopt); });
  headerTrailing()->addWidget(editBox_);
  headerTrailing()->addWidget(editButton_);
  headerTrailing()->addWidget(clear_);

  if (!hint.isEmpty()) {
    QLabel* hintLabel = makeLabel(hint, TextRole::BodySmall, true);
    hintLabel->setWordWrap(true);
    static_cast<QVBoxLayout*>(layout())->addWidget(hintLabel);
  }
  refresh();
}

// Updates the display without emitting changed(), so an owner can call it from its changed()
// handler without a loop.
void ApySlider::setValue(std::optional<double> percent) {
  value_ = percent;
  refresh();
}

void ApySlider::startEdit() {
  edit_->setText(value_ ? QString::number(*value_, 'f', 2) : QString());
  editing_ = true;
  // The field has to be visible before it can take the focus, so the refresh comes first.
  refresh();
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

void ApySlider::commitEdit(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Cleared before refresh() hides the field: hiding takes the focus away, which can emit
  // editingFinished again, and the editing_ test then stops a second commit.
  editing_ = false;
  refresh();
  // Empty, unreadable or out-of-range text emits nothing and the old value stays. A typed 0 emits
  // nullopt, and 4.5 is passed on as it is.
  if (ok && std::isfinite(v) && v >= 0.0 && v <= max_) Q_EMIT changed(v == 0.0 ? std::nullopt : std::optional(v));
}

void ApySlider::refresh() {
  editBox_->setVisible(editing_);
  editButton_->setVisible(!editing_);
  editButton_->setText(value_ ? apyPercentText(*value_) : QStringLiteral("optional"));
  clear_->setVisible(!editing_ && value_.has_value());
  // A typed 4.1234 puts the slider at 412 and reads "4.12%", while value_ keeps all its decimals.
  setPosition(value_ ? int(std::lround(*value_ * 100.0)) : 0);
  setValueLabel(value_ ? apyPercentText(*value_) : QStringLiteral("tap to set"), value_.has_value());
  // The pencil types the value: named for that, the value it shows read after.
  editButton_->setAccessibleName(QStringLiteral("Edit ") + labelText());
  editButton_->setAccessibleDescription(value_ ? apyPercentText(*value_) : QStringLiteral("not set"));
}

void ApySlider::onMoved(int position) {
  // Position 412 becomes 4.12; the left end clears the value.
  Q_EMIT changed(position == 0 ? std::nullopt : std::optional(position / 100.0));
}

}  // namespace cw
