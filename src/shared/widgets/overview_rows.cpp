#include "shared/widgets/overview_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {
namespace {

class Dot : public QWidget {
 public:
  Dot(QColor color, int d) : color_(std::move(color)) { setFixedSize(d, d); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(rect());
  }

 private:
  QColor color_;
};

QFont headingFont() {
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  return f;
}

void setTextColor(QLabel* label, const QColor& color) {
  setOwnStyleSheet(label, QStringLiteral("color: %1;").arg(cssColor(color)));
}

}  // namespace

MiniChip::MiniChip(const QString& text, MiniTone tone, QWidget* parent) : QLabel(text, parent), tone_(tone) {
  QFont f = textFont(TextRole::LabelSmall);
  f.setPixelSize(11);
  f.setWeight(QFont::Bold);
  setFont(f);
  // The look comes from the app's sheet by tone: a sheet of its own would be
  // parsed and polished again each time a row holding it moves.
  setProperty("miniTone", tone == MiniTone::ok ? QStringLiteral("ok")
                          : tone == MiniTone::warn ? QStringLiteral("warn")
                                                   : QStringLiteral("mute"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MiniChip::foreground() const {
  switch (tone_) {
    case MiniTone::ok: return QColor(0x16, 0x65, 0x34);
    case MiniTone::warn: return QColor(0x7A, 0x4D, 0x00);
    case MiniTone::mute: return appColors().onSurfaceVariant;
  }
  return appColors().onSurfaceVariant;
}

QColor MiniChip::background() const {
  switch (tone_) {
    case MiniTone::ok: return QColor(0xDC, 0xFC, 0xE7);
    case MiniTone::warn: return QColor(0xFF, 0xF3, 0xCD);
    case MiniTone::mute: return appColors().surfaceContainerHighest;
  }
  return appColors().surfaceContainerHighest;
}

OverviewGroup::OverviewGroup(const QString& name, std::vector<QWidget*> children, const QString& trailing,
                             std::optional<QColor> trailingColor, std::optional<QColor> dotColor, QWidget* parent)
    : QWidget(parent) {
  const ColorScheme& c = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  if (dotColor) {
    heading->addWidget(new Dot(*dotColor, 9));
    heading->addSpacing(7);
  }
  name_ = new ElidedLabel(name.toUpper());
  name_->setFont(headingFont());
  setTextColor(name_, c.onSurfaceVariant);
  heading->addWidget(name_, 1);
  if (!trailing.isEmpty()) {
    trailing_ = new QLabel(trailing);
    trailing_->setFont(headingFont());
    setTextColor(trailing_, trailingColor.value_or(c.onSurfaceVariant));
    heading->addWidget(trailing_);
  }
  column->addLayout(heading);
  column->addSpacing(6);
  for (QWidget* child : children) column->addWidget(child);
}

QString OverviewGroup::headingText() const { return name_->text(); }

OverviewAccountRow::OverviewAccountRow(const OverviewAccountRowData& spec, QWidget* parent) : QWidget(parent) {
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, spec.bottomGap);
  outer->setSpacing(0);
  card_ = new CardFrame;
  card_->setRadius(14);
  card_->setFill(c.surfaceContainerLowest);
  card_->setBorder(c.outlineVariant, 1);
  card_->setLeftStripe(spec.color, 6);
  card_->setOnTap(spec.onTap);
  outer->addWidget(card_);

  auto* row = new QHBoxLayout(card_);
  row->setContentsMargins(6 + 14, 12, 8, 12);
  row->setSpacing(10);
  auto* middle = new QVBoxLayout;
  middle->setSpacing(3);
  auto* name = new ElidedLabel(spec.name);
  QFont nameFont = textFont(TextRole::BodyLarge);
  nameFont.setWeight(QFont::DemiBold);
  name->setFont(nameFont);
  middle->addWidget(name);
  if (!spec.subtitle.isEmpty()) {
    subtitle_ = makeLabel(spec.subtitle, TextRole::BodySmall, true);
    middle->addWidget(subtitle_);
  }
  if (!spec.chips.empty()) {
    chipLine_ = new QWidget;
    auto* flow = new FlowLayout(chipLine_, 6, 4);
    for (QWidget* chip : spec.chips) flow->addWidget(chip);
    middle->addSpacing(2);
    middle->addWidget(chipLine_);
  }
  if (spec.utilizationBar) middle->addWidget(spec.utilizationBar);
  row->addLayout(middle, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addStretch(1);
  auto* amount = new QLabel(spec.amount);
  QFont amountFont = textFont(TextRole::BodyLarge);
  amountFont.setWeight(QFont::Bold);
  amount->setFont(amountFont);
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (spec.amountColor) setTextColor(amount, *spec.amountColor);
  right->addWidget(amount);
  if (!spec.amountCaption.isEmpty()) {
    QLabel* caption = makeLabel(spec.amountCaption, TextRole::LabelSmall, true);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(caption);
  }
  right->addStretch(1);
  row->addLayout(right);
  if (spec.addMenu) row->addWidget(spec.addMenu);
  row->addWidget(new IconView(MaterialIcon::ChevronRight, 22, c.onSurfaceVariant));
}

OverviewViewAll::OverviewViewAll(const QString& label, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 8);
  QPushButton* button = makeButton(label + QStringLiteral(" \u203A"), ButtonVariant::Outlined);
  setOwnStyleSheet(button, QStringLiteral("border-radius: 12px;"));
  connect(button, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  row->addWidget(button, 1);
}

OverviewEmptyRow::OverviewEmptyRow(const QString& message, const QString& actionLabel, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent) {
  const ColorScheme& c = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 8);
  auto* card = new CardFrame;
  card->setRadius(14);
  card->setFill(Qt::transparent);
  card->setBorder(c.outlineVariant, 1);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 14, 14);
  row->setSpacing(12);
  QLabel* text = makeLabel(message, TextRole::BodyMedium, true);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  QPushButton* action = makeButton(actionLabel, ButtonVariant::Tonal);
  connect(action, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
  row->addWidget(action);
}

}  // namespace cw
