/*
 * Builds the whole card in its constructor, in one of two forms: a neutral hint when there is no
 * prediction, or a highlighted row with the date on the left and the confidence on the right.
 * Nothing is updated afterwards, so a changed prediction needs a new card. The wording of caption,
 * date and percentage comes from the safe zone logic helpers; only layout and colours are decided
 * here.
 */
#include "features/income/ui/prediction_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/income/safe_zone_logic.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// Returns the label it was given so that calls can be nested around the make functions. The
// transparent background lets the card's fill show through.
QLabel* predictionColoured(QLabel* label, const QColor& color) {
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
  return label;
}
}  // namespace

namespace income {

PredictionCard::PredictionCard(std::optional<IncomePredictionResult> prediction, QString incomeType, QWidget* parent)
    : CardFrame(parent) {
  setObjectName(QStringLiteral("predictionCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  // This branch must return: the code after it dereferences prediction. incomeType plays no part
  // here, as it only shapes the caption of the other form.
  if (!prediction) {
    setFill(c.surfaceContainerHighest);
    setBorder(c.outlineVariant, 1);
    row->addWidget(new IconView(MaterialIcon::Info, 20, c.onSurfaceVariant));
    QLabel* text = predictionColoured(
        makeWrappedLabel(QStringLiteral("Keep tracking to unlock income predictions"), TextRole::BodyMedium),
        c.onSurfaceVariant);
    text->setObjectName(QStringLiteral("predictionEmpty"));
    row->addWidget(text, 1);
    return;
  }
  setFill(c.tertiaryContainer);
  QColor border = c.tertiary;
  border.setAlphaF(0.4f);
  setBorder(border, 1);
  const QColor ink = c.onTertiaryContainer;
  row->addWidget(new IconView(MaterialIcon::CalendarToday, 24, ink));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* caption = predictionColoured(makeLabel(predictionCaption(incomeType), TextRole::LabelSmall), ink);
  caption->setObjectName(QStringLiteral("predictionCaption"));
  // Starts from the font the label already has, so its size stays and only weight and letter
  // spacing change.
  QFont f = caption->font();
  f.setWeight(QFont::DemiBold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  caption->setFont(f);
  texts->addWidget(caption);
  QLabel* date = predictionColoured(makeBoldLabel(predictionDateText(*prediction), TextRole::TitleMedium), ink);
  date->setObjectName(QStringLiteral("predictionDate"));
  texts->addWidget(date);
  row->addLayout(texts, 1);
  auto* confidence = new QVBoxLayout;
  confidence->setSpacing(0);
  QLabel* percent =
      predictionColoured(makeBoldLabel(predictionConfidenceText(prediction->confidence), TextRole::TitleMedium), ink);
  percent->setObjectName(QStringLiteral("predictionConfidence"));
  percent->setAlignment(Qt::AlignRight);
  confidence->addWidget(percent);
  // The same ink at 70 percent opacity, so the word stands back behind the figure above it.
  QColor faded = ink;
  faded.setAlphaF(0.7f);
  QLabel* word = predictionColoured(makeLabel(QStringLiteral("confidence"), TextRole::LabelSmall), faded);
  word->setAlignment(Qt::AlignRight);
  confidence->addWidget(word);
  // Added without stretch while the texts have 1, so extra width goes to the texts and the
  // confidence stays at the right edge.
  row->addLayout(confidence);
}

}  // namespace income
}  // namespace cw
