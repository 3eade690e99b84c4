/*
 * Shows one detected pattern as a card with a tick box, a type, a label, an optional utility chip
 * and a list of dates that unfolds. The widgets are made once in the constructor, and refresh()
 * sets their content from inputs_ and expanded_. The card changes no pattern itself: ticks,
 * swipes, edits and chip clicks go out through the callbacks in inputs_, and the owner answers
 * with setInputs().
 */
#include "features/ai/finance_builder/components/clarification_step/ui/detected_pattern_card.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/clarification_step/clarification_logic.h"
#include "features/ai/finance_builder/components/clarification_step/ui/swipe_remove_row.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The font's "bolt" glyph, which the icon list does not name.
constexpr auto kBoltGlyph = static_cast<MaterialIcon>(0xea0b);

QColor patternColor(const QString& kind) {
  const auto argb = clarification::patternType(kind).argb;
  return argb ? QColor::fromRgba(*argb) : appColors().primary;
}

// Any kind not named here, "subscription" among them, gets the renewal glyph, so an unknown kind
// still has an icon.
MaterialIcon patternIcon(const QString& kind) {
  if (kind == QLatin1String("recurring_income")) return MaterialIcon::AccountBalanceWallet;
  if (kind == QLatin1String("utility")) return kBoltGlyph;
  if (kind == QLatin1String("internal_transfer")) return MaterialIcon::SwapHoriz;
  return MaterialIcon::Autorenew;
}

bool takesUtilityChip(const QString& kind) {
  return kind == QLatin1String("subscription") || kind == QLatin1String("utility");
}

}  // namespace

// The handlers below read inputs_ at the moment of the click and do not capture a callback, so
// setInputs() can swap the callbacks without connecting anything again.
DetectedPatternCard::DetectedPatternCard(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName(QStringLiteral("detectedPatternCard"));
  const ColorScheme& c = appColors();
  card_ = new CardFrame;
  card_->setFill(c.surfaceContainerLow);
  card_->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(16, 10, 8, 10);
  column->setSpacing(6);

  // A frame of its own inside the card, so that only a tap on the header row unfolds the details
  // and not one on the chip or the dates.
  auto* header = new CardFrame;
  header->setObjectName(QStringLiteral("patternHeader"));
  header->setFill(Qt::transparent);
  header->setOnTap([this] { toggleExpanded(); });
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  select_ = new QCheckBox;
  select_->setObjectName(QStringLiteral("patternSelect"));
  select_->setAccessibleName(QStringLiteral("Keep in the import"));
  select_->setToolTip(QStringLiteral("Keep in the import"));
  // Listens to clicked and not to toggled, because clicked is not sent by setChecked(). Otherwise
  // refresh() would report its own change back as a choice of the user.
  connect(select_, &QCheckBox::clicked, this, [this](bool on) {
    if (inputs_.onSelectedChanged) inputs_.onSelectedChanged(on);
  });
  row->addWidget(select_, 0, Qt::AlignTop);
  icon_ = new IconView(MaterialIcon::Autorenew, 20, c.primary);
  row->addWidget(icon_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  type_ = makeLabel(QString(), TextRole::LabelSmall);
  type_->setObjectName(QStringLiteral("patternType"));
  label_ = makeWrappedLabel(QString(), TextRole::TitleSmall);
  label_->setObjectName(QStringLiteral("patternLabel"));
  // The label is data, so plain text is forced; Qt would otherwise guess, and a label that looks
  // like markup would be rendered as such.
  label_->setTextFormat(Qt::PlainText);
  info_ = makeLabel(QString(), TextRole::BodySmall, true);
  info_->setObjectName(QStringLiteral("patternInfo"));
  texts->addWidget(type_);
  texts->addWidget(label_);
  texts->addWidget(info_);
  row->addLayout(texts, 1);
  arrow_ = new IconView(MaterialIcon::ExpandMore, 20, c.onSurfaceVariant);
  row->addWidget(arrow_);
  edit_ = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit"));
  edit_->setObjectName(QStringLiteral("patternEdit"));
  connect(edit_, &QToolButton::clicked, this, [this] {
    if (inputs_.onEdit) inputs_.onEdit();
  });
  row->addWidget(edit_);
  column->addWidget(header);

  chipRow_ = new QWidget;
  auto* chips = new QHBoxLayout(chipRow_);
  chips->setContentsMargins(30, 0, 0, 0);
  chip_ = new ChipButton(QStringLiteral("Utility"));
  chip_->setObjectName(QStringLiteral("utilityChip"));
  chip_->setIcon(materialIcon(kBoltGlyph, c.primary));
  connect(chip_, &QPushButton::clicked, this, [this] {
    if (inputs_.onToggleUtility) inputs_.onToggleUtility();
  });
  chips->addWidget(chip_);
  chips->addStretch(1);
  column->addWidget(chipRow_);

  details_ = new QWidget;
  details_->setObjectName(QStringLiteral("patternDetails"));
  detailsColumn_ = new QVBoxLayout(details_);
  detailsColumn_->setContentsMargins(30, 0, 0, 0);
  detailsColumn_->setSpacing(4);
  column->addWidget(details_);

  // A swipe flips the choice and the card springs back in place, so a pattern
  // left out can be taken back the same way.
  swipe_ = new SwipeRemoveRow(
      card_,
      [this](std::function<void(bool)> answer) {
        // Answering false refuses the removal. The choice sent on is the opposite of the current
        // one: a kept card reports false, one left out reports true.
        answer(false);
        if (inputs_.onSelectedChanged) inputs_.onSelectedChanged(!inputs_.selected);
      },
      [] {});
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(swipe_);
  refresh();
}

// Replaces the whole set of inputs but leaves expanded_ alone, so an open card stays open when the
// page is rebuilt.
void DetectedPatternCard::setInputs(Inputs inputs) {
  inputs_ = std::move(inputs);
  refresh();
}

void DetectedPatternCard::toggleExpanded() {
  expanded_ = !expanded_;
  refresh();
}

QString DetectedPatternCard::infoLine() const { return clarification::patternInfoLine(inputs_.pattern, inputs_.actions); }

QString DetectedPatternCard::typeLabel() const { return clarification::patternType(inputs_.pattern.kind).label; }

// Gives the detail lines as text, whether or not the card is unfolded. Day and hint are optional:
// a date "D" with day 5 and hint "Rent" becomes "D (day 5) Rent", and without both it is just "D".
QStringList DetectedPatternCard::detailTexts() const {
  QStringList lines;
  for (const auto& d : clarification::patternDetails(inputs_.pattern, inputs_.actions)) {
    QString line = d.date;
    if (d.day) line += QStringLiteral(" (day %1)").arg(*d.day);
    if (d.hint) line += QLatin1Char(' ') + *d.hint;
    lines << line;
  }
  return lines;
}

// Sets each changing part anew from the current state, so it can run any number of times and in
// any state of the card.
void DetectedPatternCard::refresh() {
  const ColorScheme& c = appColors();
  const QString& kind = inputs_.pattern.kind;
  const QColor color = patternColor(kind);
  card_->setLeftStripe(color, 4);
  icon_->setGlyph(patternIcon(kind));
  icon_->setColor(color);
  type_->setText(typeLabel());
  type_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
  label_->setText(inputs_.pattern.label);
  info_->setText(infoLine());
  arrow_->setGlyph(expanded_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore);
  select_->setChecked(inputs_.selected);
  // Left out: shown faded until the user ticks it again.
  if (inputs_.selected) {
    // Clearing the effect also deletes it. The test in the other branch keeps a fade that is
    // already there, so repeated refreshes do not make a new one each time.
    card_->setGraphicsEffect(nullptr);
  } else if (!card_->graphicsEffect()) {
    auto* fade = new QGraphicsOpacityEffect(card_);
    fade->setOpacity(0.5);
    card_->setGraphicsEffect(fade);
  }
  edit_->setVisible(static_cast<bool>(inputs_.onEdit));
  // Both are needed: a callback to call, and a kind that can be switched. The whole row is hidden
  // and not just the chip, so it leaves no gap.
  const bool chip = inputs_.onToggleUtility && takesUtilityChip(kind);
  chipRow_->setVisible(chip);
  chip_->setChecked(kind == QLatin1String("utility"));

  // The detail rows are thrown away on each refresh and made again only while the card is open, so
  // a folded card holds none.
  clearLayoutLater(detailsColumn_);
  details_->setVisible(expanded_);
  if (expanded_) {
    detailsColumn_->addWidget(makeDivider());
    for (const auto& d : clarification::patternDetails(inputs_.pattern, inputs_.actions)) {
      auto* line = new QWidget;
      line->setObjectName(QStringLiteral("patternDetailLine"));
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(6);
      row->addWidget(new IconView(MaterialIcon::CalendarToday, 14, c.onSurfaceVariant));
      row->addWidget(makeLabel(d.date, TextRole::BodySmall));
      if (d.day) row->addWidget(makeLabel(QStringLiteral("(day %1)").arg(*d.day), TextRole::BodySmall, true));
      if (d.hint) {
        row->addSpacing(8);
        row->addWidget(new IconView(MaterialIcon::AccountBalance, 14, c.onSurfaceVariant));
        auto* hint = makeLabel(*d.hint, TextRole::BodySmall, true);
        hint->setTextFormat(Qt::PlainText);
        // With the size hint ignored, a long hint cannot widen the card; it takes the space that
        // is left, but never less than 40 pixels.
        hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        hint->setMinimumWidth(40);
        row->addWidget(hint, 1);
      } else {
        // Without a hint to fill the row, the stretch keeps the date at the left.
        row->addStretch(1);
      }
      detailsColumn_->addWidget(line);
    }
  }
  // Unfolding changes the height, so the swipe row and then the card tell their layouts to ask for
  // their sizes again.
  swipe_->updateGeometry();
  updateGeometry();
}

}  // namespace cw
