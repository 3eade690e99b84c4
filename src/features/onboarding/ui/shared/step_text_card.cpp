#include "features/onboarding/ui/shared/step_text_card.h"

#include <QHBoxLayout>
#include <QLabel>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CardFrame* makeStepTextCard(const QString& text, const QColor& fill, std::optional<MaterialIcon> icon) {
  auto* card = new CardFrame;
  card->setFill(fill);
  card->setRadius(12);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 14, 16, 14);
  row->setSpacing(12);
  if (icon) row->addWidget(new IconView(*icon, 20, appColors().primary), 0, Qt::AlignTop);
  row->addWidget(makeWrappedLabel(text, TextRole::BodyMedium), 1);
  return card;
}

}  // namespace cw
