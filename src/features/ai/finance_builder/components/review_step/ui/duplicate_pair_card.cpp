/*
 * Builds two notices of the review: a card asking which of two likely duplicate actions to keep,
 * and a banner that can be dismissed. The card reads the pair and both actions only while it is
 * built, then reports each choice through the callback it was given and changes no session data
 * itself. The banner handles its close button on its own, by recording the dismissal and hiding.
 */
#include "features/ai/finance_builder/components/review_step/ui/duplicate_pair_card.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/review_step/review_step_logic.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// "A" or "B" in a small square, then the action on one line (as the model wrote it).
QWidget* pairActionLine(const ParsedAction& action, const QString& letter) {
  auto* line = new QWidget;
  // The letter makes the name distinct, "pairLineA" or "pairLineB", while the description inside
  // has the same name in both. To find one description, look up its line first.
  line->setObjectName(QStringLiteral("pairLine") + letter);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* badge = makeBoldLabel(letter, TextRole::LabelSmall);
  badge->setFixedSize(20, 20);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; background: %2; border-radius: 4px;")
                           .arg(cssColor(appColors().onErrorContainer), cssColor(appColors().errorContainer)));
  row->addWidget(badge);
  auto* text = new ElidedLabel(review::describeAction(action));
  text->setObjectName(QStringLiteral("pairDescription"));
  // The description contains text taken from the action, so it is shown literally and not
  // interpreted as markup.
  text->setTextFormat(Qt::PlainText);
  setTextRole(text, TextRole::BodySmall);
  row->addWidget(text, 1);
  return line;
}

}  // namespace

// Neither the pair nor the actions are kept, so the references need to be valid only during
// construction. The callback is copied into each button's connection and may be empty, in which
// case a click changes just the button.
DuplicatePairCard::DuplicatePairCard(const DuplicatePair& pair, const ParsedAction& actionA,
                                     const ParsedAction& actionB, std::function<void(DuplicateResolution)> onResolve,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("DuplicatePairCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new CardFrame;
  QColor tint = appColors().errorContainer;
  tint.setAlphaF(0.3);
  card->setFill(tint);
  card->setRadius(8);
  outer->addWidget(card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 10, 12, 8);
  column->setSpacing(6);
  auto* title = makeLabel(QStringLiteral("Likely duplicate"), TextRole::LabelSmall);
  title->setObjectName(QStringLiteral("pairTitle"));
  title->setStyleSheet(
      QStringLiteral("color: %1; letter-spacing: 1px; font-weight: 600;").arg(cssColor(appColors().error)));
  column->addWidget(title);
  column->addWidget(pairActionLine(actionA, QStringLiteral("A")));
  column->addWidget(pairActionLine(actionB, QStringLiteral("B")));
  column->addWidget(makeLabel(QStringLiteral("Keep:"), TextRole::BodySmall));

  auto* choiceBox = new QWidget;
  auto* choices = new FlowLayout(choiceBox, 12, 4);
  choices->setContentsMargins(0, 0, 0, 0);
  // The group makes the three buttons exclusive: picking one clears the others, and a click on the
  // picked one does not clear it. A choice can therefore be changed here but not taken back to
  // none.
  auto* group = new QButtonGroup(this);
  auto addChoice = [&](const QString& text, DuplicateResolution value, const char* name) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(QLatin1String(name));
    setTextRole(radio, TextRole::BodySmall);
    // A pair still unresolved equals none of the three values, so all buttons start off; a pair
    // resolved as keepB starts with only the second one on.
    radio->setChecked(pair.resolution == value);
    group->addButton(radio);
    // The callback and value are captured by copy because this runs long after addChoice and the
    // constructor's locals are gone. clicked is used, not toggled, which would also fire for the
    // button losing its mark. Clicking the chosen button again reports the same value again.
    connect(radio, &QRadioButton::clicked, this, [onResolve, value] {
      if (onResolve) onResolve(value);
    });
    choices->addWidget(radio);
    return radio;
  };
  keepA_ = addChoice(QStringLiteral("Top only (A)"), DuplicateResolution::keepA, "keepA");
  keepB_ = addChoice(QStringLiteral("Bottom only (B)"), DuplicateResolution::keepB, "keepB");
  keepBoth_ = addChoice(QStringLiteral("Both (they are different)"), DuplicateResolution::keepBoth, "keepBoth");
  column->addWidget(choiceBox);
}

// Returns null for unresolved, which has no button, so a caller must check before using the
// result.
QRadioButton* DuplicatePairCard::choice(DuplicateResolution resolution) const {
  switch (resolution) {
    case DuplicateResolution::keepA:
      return keepA_;
    case DuplicateResolution::keepB:
      return keepB_;
    case DuplicateResolution::keepBoth:
      return keepBoth_;
    case DuplicateResolution::unresolved:
      break;
  }
  return nullptr;
}

// The message is fixed at construction, wrapped over as many lines as it needs and shown as plain
// text.
ReconciliationBanner::ReconciliationBanner(const QString& message, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReconciliationBanner"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new CardFrame;
  panel->setFill(appColors().tertiaryContainer);
  panel->setRadius(10);
  outer->addWidget(panel);
  const QColor ink = appColors().onTertiaryContainer;
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(12, 10, 6, 10);
  row->setSpacing(10);
  // Aligned to the top, like the close button, so that both stay level with the title when a long
  // message makes the banner taller.
  row->addWidget(new IconView(MaterialIcon::ErrorOutline, 20, ink), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = makeBoldLabel(QStringLiteral("Reconciliation warning"), TextRole::LabelLarge);
  title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(ink)));
  texts->addWidget(title);
  auto* body = makeWrappedLabel(message, TextRole::BodySmall);
  body->setObjectName(QStringLiteral("bannerMessage"));
  body->setTextFormat(Qt::PlainText);
  body->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ink)));
  texts->addWidget(body);
  row->addLayout(texts, 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Dismiss"), true, ink);
  close->setObjectName(QStringLiteral("bannerDismiss"));
  connect(close, &QToolButton::clicked, this, &ReconciliationBanner::dismiss);
  row->addWidget(close, 0, Qt::AlignTop);
}

// The flag is kept apart from visibility because a widget also counts as not visible while its
// parent is hidden. The banner is hidden, not deleted, so its owner's pointer stays valid.
void ReconciliationBanner::dismiss() {
  dismissed_ = true;
  hide();
}

}  // namespace cw
