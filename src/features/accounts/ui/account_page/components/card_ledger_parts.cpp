/*
 * Turns a ledger tint into opaque colours and builds the caption row that heads a ledger section.
 * Each tinted shade starts from one small table of base colours and is mixed with a theme colour:
 * the surface for backgrounds, the text colour for titles. The caption fixes its height, margins,
 * title colour and optional button once, in its constructor. Its background is worked out again at
 * each paint instead.
 */
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "shared/widgets/color_mix.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The enum's integer value is the index, so the table must follow the order of the enumerators,
// and a new tint needs its entry here too.
QColor cardLedgerTintBase(CardLedgerTint tint) {
  static constexpr QRgb kBases[] = {0xFFF2C94C, 0xFF4A90D9, 0xFFF2994A};
  return QColor::fromRgba(kBases[int(tint)]);
}

// The result is opaque: on a white surface, amber at 0.14 comes out near (253, 247, 230).
QColor cardLedgerTintOverSurface(CardLedgerTint tint, double alpha) {
  return colorOver(cardLedgerTintBase(tint), alpha, appColors().surface);
}

QColor cardLedgerRowColor(CardLedgerTint tint) { return cardLedgerTintOverSurface(tint, 0.14); }

CardLedgerSectionHeader::CardLedgerSectionHeader(QString title, std::optional<CardLedgerTint> tint,
                                                 std::optional<QString> actionLabel,
                                                 std::optional<MaterialIcon> actionIcon, std::function<void()> onAction,
                                                 QWidget* parent)
    : QFrame(parent), tint_(tint), onAction_(std::move(onAction)) {
  setObjectName(QStringLiteral("cardLedgerSectionHeader"));
  // An action without a label would be a blank button.
  const bool withAction = bool(onAction_) && actionLabel.has_value();
  // Height and margins go together: 36 less 4 above and 4 below leaves exactly the button's 28,
  // while 30 less 8 and 5 leaves 17 for the title alone.
  setFixedHeight(withAction ? kCardLedgerActionHeaderHeight : kCardLedgerHeaderHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, withAction ? 4 : 8, 12, withAction ? 4 : 5);
  row->setSpacing(8);
  title_ = new QLabel(title);
  title_->setObjectName(QStringLiteral("cardLedgerSectionTitle"));
  QFont f = textFont(TextRole::LabelSmall);
  f.setWeight(QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  title_->setFont(f);
  // titleColor() reads tint_, which the initialiser list has already set. The transparent
  // background lets the tint painted by paintEvent() show behind the text.
  title_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(titleColor().name()));
  row->addWidget(title_);
  row->addStretch(1);
  if (withAction) {
    const ColorScheme& c = appColors();
    action_ = new QPushButton(actionLabel.value_or(QString()));
    action_->setObjectName(QStringLiteral("cardLedgerSectionAction"));
    action_->setCursor(Qt::PointingHandCursor);
    if (actionIcon) {
      action_->setIcon(materialIcon(*actionIcon, c.primary));
      action_->setIconSize(QSize(16, 16));
    }
    action_->setFixedHeight(28);
    // A radius of 14 is half the height of 28, which gives the button fully round ends.
    action_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1.4px solid %1; "
                                          "border-radius: 14px; padding: 0 12px; min-height: 0px; max-height: 28px; font-weight: 600; }"
                                          "QPushButton:hover { background: %3; }")
                               .arg(c.primary.name(), c.surface.name(), c.surfaceContainerLow.name()));
    connect(action_, &QPushButton::clicked, this, [this] {
      if (onAction_) onAction_();
    });
    row->addWidget(action_);
  }
}

QString CardLedgerSectionHeader::title() const { return title_->text(); }

QColor CardLedgerSectionHeader::titleColor() const {
  if (!tint_) return appColors().onSurfaceVariant;
  // 35 % text colour over the pure tint keeps the hue but adds contrast: with black text, amber
  // (242, 201, 76) becomes about (157, 131, 49).
  return colorOver(appColors().onSurface, 0.35, cardLedgerTintBase(*tint_));
}

std::optional<QColor> CardLedgerSectionHeader::background() const {
  if (!tint_) return std::nullopt;
  // Stronger than the 0.14 of the rows, so that a caption stands out from the entries below it.
  return cardLedgerTintOverSurface(*tint_, 0.24);
}

void CardLedgerSectionHeader::paintEvent(QPaintEvent* e) {
  // The fill comes before the base class paints, otherwise it would cover the frame. Without a
  // tint nothing is filled and whatever lies behind the caption stays visible.
  if (const auto bg = background()) {
    QPainter p(this);
    p.fillRect(rect(), *bg);
  }
  QFrame::paintEvent(e);
}

}  // namespace cw
