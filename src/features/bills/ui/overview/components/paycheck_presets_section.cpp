/*
 * Builds the list of paycheck presets in the constructor: a heading, a card for each preset and a
 * button to add one. Nothing here refreshes it later, so changed presets need a new widget. The
 * pay date lookups are used only during construction, while the actions are kept for the tap, menu
 * and button handlers.
 */
#include "features/bills/ui/overview/components/paycheck_presets_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/bills/schedule_words.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::schedule {

PaycheckPresetsSection::PaycheckPresetsSection(const std::vector<PaycheckPreset>& presets,
                                               const LastPayDate& lastPayDateFor, const QDateTime& now, Actions actions,
                                               const PayDays& payDaysFor, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("paycheckPresetsSection"));
  const ColorScheme& c = appColors();
  const QColor pay = QColor::fromRgba(kPayGreen);
  // The handlers run long after the constructor's arguments are gone. They share this one copy,
  // which is freed with the last of them.
  auto shared = std::make_shared<Actions>(std::move(actions));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QLabel* heading = makeSectionLabel(QStringLiteral("YOUR PAYCHECKS"));
  QFont hf = textFont(TextRole::LabelSmall);
  hf.setWeight(QFont::Bold);
  hf.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  heading->setFont(hf);
  setInk(heading, c.primary);
  column->addWidget(heading);
  for (const PaycheckPreset& p : presets) {
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("presetRow"));
    card->setRadius(12);
    card->setFill(c.surfaceContainerLow);
    card->setBorder(c.outlineVariant, 1);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 6, 10);
    line->setSpacing(12);
    line->addWidget(makeIconTile(MaterialIcon::Payments, 40, 20, withAlpha(pay, 0.12), pay, 20));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* name = new ElidedLabel(p.name);
    name->setFont(weightedFont(TextRole::BodyLarge, QFont::DemiBold));
    text->addWidget(name);
    // Either lookup may be an empty function, and calling that would throw; it is treated like a
    // lookup that found no date.
    const QString detail = payFrequencyLabel(p.payFrequency) + QStringLiteral(" · ") + formatCurrency(p.typicalNet) +
                           QStringLiteral(" net · ") +
                           presetNextPayText(p.payFrequency, lastPayDateFor ? lastPayDateFor(p.id) : std::nullopt, now,
                                             payDaysFor ? payDaysFor(p.id) : std::nullopt);
    auto* sub = new ElidedLabel(detail);
    // presetLines() finds the labels by this name, so the two must change together.
    sub->setObjectName(QStringLiteral("presetLine"));
    sub->setFont(textFont(TextRole::BodySmall));
    setInk(sub, c.onSurfaceVariant);
    text->addWidget(sub);
    // The stretch gives the spare width to the text and keeps the menu button at the right edge.
    line->addLayout(text, 1);
    QToolButton* more = makeIconButton(MaterialIcon::MoreVert, QStringLiteral("More"), true);
    more->setObjectName(QStringLiteral("presetMenu"));
    // The button must be the parent, because setMenu() doesn't take ownership of the menu.
    auto* menu = new QMenu(more);
    // With the card as context, the connection ends when the card is destroyed. The preset is
    // captured by copy, since the loop variable refers into the caller's vector.
    QObject::connect(menu->addAction(QStringLiteral("Log paycheck")), &QAction::triggered, card,
                     [shared, p] { if (shared->log) shared->log(p); });
    QObject::connect(menu->addAction(QStringLiteral("Edit preset")), &QAction::triggered, card,
                     [shared, p] { if (shared->edit) shared->edit(p); });
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    // The dots already say "menu".
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    line->addWidget(more);
    // Tapping the card is a shortcut for the menu's first entry.
    card->setOnTap([shared, p] {
      if (shared->log) shared->log(p);
    });
    // The card was created without a parent; adding it to the layout makes this widget its owner.
    column->addWidget(card);
  }
  add_ = makeButton(presets.empty() ? QStringLiteral("Add your first paycheck") : QStringLiteral("Add paycheck"),
                    ButtonVariant::Outlined);
  add_->setObjectName(QStringLiteral("addPaycheck"));
  add_->setIcon(materialIcon(MaterialIcon::Add, c.primary));
  add_->setIconSize(QSize(18, 18));
  QObject::connect(add_, &QPushButton::clicked, this, [shared] {
    if (shared->add) shared->add();
  });
  // Left alignment keeps the button at its own width instead of stretching it across the column.
  column->addWidget(add_, 0, Qt::AlignLeft);
}

// Reads the detail texts back from the labels themselves, so it reports what was built rather than
// the presets passed in. Without presets the list is empty.
QStringList PaycheckPresetsSection::presetLines() const {
  QStringList out;
  for (const QLabel* l : findChildren<QLabel*>(QStringLiteral("presetLine"))) out << l->text();
  return out;
}

}  // namespace cw::schedule
