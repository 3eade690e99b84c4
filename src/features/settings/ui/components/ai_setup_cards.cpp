/*
 * Builds two settings cards: a tile that shows the current access level, and the managed service's
 * card with a divider under it. Each card sits in a tappable frame, and a tap on it goes through
 * the public tap(), which calls the callback given at construction, if there is one. The second
 * card is driven by a single look value: setLook() stores it and restyles the existing widgets,
 * and tap() reads it again to decide whether to answer. The switch button beside the divider
 * bypasses tap() and calls its own callback.
 */
#include "features/settings/ui/components/ai_setup_cards.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/settings/ai_settings_state.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// The level line starts empty, so the owner has to call setTier() before the tile says anything
// useful. Its color is written into a style sheet here, once, and setTier() changes the text
// alone.
AiAccessLevelTile::AiAccessLevelTile(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("aiAccessLevelTile"));
  const ColorScheme& colors = appColors();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new CardFrame;
  frame_->setRadius(12);
  frame_->setBorder(colors.outlineVariant, 1);
  frame_->setOnTap([this] { tap(); });
  frame_->setAccessibleName(QStringLiteral("AI Data Access Level"));
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(16, 14, 12, 14);
  row->setSpacing(12);
  row->addWidget(new IconView(MaterialIcon::VerifiedUser, 24, colors.primary), 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(makeBoldLabel(QStringLiteral("AI Data Access Level"), TextRole::TitleSmall));
  level_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  level_->setObjectName(QStringLiteral("aiTierLabel"));
  level_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primary.name()));
  words->addWidget(level_);
  row->addLayout(words, 1);
  row->addWidget(new IconView(MaterialIcon::ChevronRight, 20, colors.onSurfaceVariant), 0, Qt::AlignVCenter);
  outer->addWidget(frame_);
}

void AiAccessLevelTile::setTier(int tier) { level_->setText(aiTierLabel(tier)); }
QString AiAccessLevelTile::levelText() const { return level_->text(); }
void AiAccessLevelTile::tap() {
  // Calling an empty std::function throws, so a tile built without a callback has to be checked
  // here.
  if (onTap_) onTap_();
}

// onChoose is kept as a member because tap() needs it. onSwitchBack has no member: the button's
// click handler below takes it over and is its sole holder.
AiBuiltInCard::AiBuiltInCard(std::function<void()> onChoose, std::function<void()> onSwitchBack, QWidget* parent)
    : QWidget(parent), onChoose_(std::move(onChoose)) {
  setObjectName(QStringLiteral("aiBuiltInCard"));
  const ColorScheme& colors = appColors();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  frame_ = new CardFrame;
  frame_->setRadius(12);
  frame_->setOnTap([this] { tap(); });
  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  icon_ = new IconView(MaterialIcon::AutoAwesome, 22, colors.onSurfaceVariant);
  row->addWidget(icon_, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  title_ = makeBoldLabel(QStringLiteral("Coinwren AI"), TextRole::TitleSmall);
  words->addWidget(title_);
  text_ = makeWrappedLabel(QStringLiteral("Managed AI by QuillmereLabs. Covers statement scanning, transaction "
                                          "categorization, and AI chat. No API key or technical setup required."),
                           TextRole::BodySmall, true);
  words->addWidget(text_);
  blocked_ = makeWrappedLabel(QStringLiteral("Set AI Provider to None to enable Coinwren AI."), TextRole::BodySmall);
  blocked_->setObjectName(QStringLiteral("aiBuiltInBlocked"));
  blocked_->setStyleSheet(QStringLiteral("color: %1; font-style: italic; margin-top: 4px;").arg(colors.error.name()));
  words->addWidget(blocked_);
  row->addLayout(words, 1);
  mark_ = new IconView(MaterialIcon::ChevronRight, 20, colors.onSurfaceVariant);
  row->addWidget(mark_, 0, Qt::AlignVCenter);
  column->addWidget(frame_);

  // The divider, with the way back while the managed service serves.
  auto* divider = new QWidget;
  auto* h = new QHBoxLayout(divider);
  h->setContentsMargins(0, 16, 0, 0);
  h->setSpacing(12);
  h->addWidget(makeDivider(), 1);
  h->addWidget(makeLabel(QStringLiteral("or use your own API"), TextRole::BodySmall, true));
  switchBack_ = makeButton(QStringLiteral("Switch"), ButtonVariant::Tonal);
  switchBack_->setObjectName(QStringLiteral("aiSwitchToOwnApi"));
  connect(switchBack_, &QPushButton::clicked, this, [onSwitchBack = std::move(onSwitchBack)] {
    if (onSwitchBack) onSwitchBack();
  });
  h->addWidget(switchBack_);
  h->addWidget(makeDivider(), 1);
  column->addWidget(divider);
  // This has to come last: setLook() uses the frame, both icons, the blocked line and the switch
  // button, whose pointers have no value until the lines above set them.
  setLook(Look::available);
}

// Sets every part that depends on the look on each call, so any look can follow any other with
// nothing left over from the one before.
void AiBuiltInCard::setLook(Look look) {
  look_ = look;
  const ColorScheme& colors = appColors();
  const bool active = look == Look::active;
  QColor fill = colors.primaryContainer;
  // The active card gets a 12 % tint of the container color, so the page behind still shows
  // through; the other looks have no fill.
  fill.setAlphaF(0.12);
  frame_->setFill(active ? fill : QColor(Qt::transparent));
  frame_->setBorder(active ? colors.primary : colors.outlineVariant, active ? 2 : 1);
  frame_->setCursor(look == Look::available ? Qt::PointingHandCursor : Qt::ArrowCursor);
  icon_->setColor(active ? colors.primary : colors.onSurfaceVariant);
  mark_->setGlyph(active ? MaterialIcon::CheckCircle : MaterialIcon::ChevronRight);
  mark_->setColor(active ? colors.primary : colors.onSurfaceVariant);
  blocked_->setVisible(look == Look::blocked);
  // The blocked card is muted as a whole.
  if (look == Look::blocked) {
    // The frame takes ownership of the effect and deletes the one it replaces, so repeated calls
    // with the blocked look do not pile up effects. Passing nullptr in the other branch deletes
    // the fade and restores full opacity.
    auto* fade = new QGraphicsOpacityEffect(frame_);
    fade->setOpacity(0.5);
    frame_->setGraphicsEffect(fade);
  } else {
    frame_->setGraphicsEffect(nullptr);
  }
  switchBack_->setVisible(active);
}

void AiBuiltInCard::tap() {
  if (look_ == Look::available && onChoose_) onChoose_();
}

// Asks for the line's own hidden flag, not isVisible(), which would also be false while the card
// or its window is not on screen.
bool AiBuiltInCard::blockedLineShown() const { return !blocked_->isHidden(); }

}  // namespace cw
