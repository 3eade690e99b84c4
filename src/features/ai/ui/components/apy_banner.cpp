/*
 * Builds a one-row card that puts a detected rate next to two buttons, each wired to a callback
 * given at construction. The banner keeps no state of its own and neither hides nor deletes itself
 * after a click, so removing it is up to the callbacks.
 */
#include "features/ai/ui/components/apy_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Fixes the rate at two decimals: 4.5 and "Savings" give "APY detected: 4.50% - update Savings?".
// The name is appended, not passed through arg(), so a "%1" inside it stays as typed.
QString ApyBanner::textFor(double apy, const QString& accountName) {
  return QStringLiteral("APY detected: ") + QString::number(apy, 'f', 2) + QStringLiteral("% - update ") +
         accountName + QStringLiteral("?");
}

ApyBanner::ApyBanner(double apy, const QString& accountName, std::function<void()> onUpdate,
                     std::function<void()> onSkip, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("apyBanner"));
  const ColorScheme& c = appColors();
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(12, 8, 12, 4);
  auto* card = new CardFrame;
  card->setFill(c.secondaryContainer);
  card->setRadius(12);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(8);
  row->addWidget(new IconView(MaterialIcon::TrendingUp, 24, c.onSecondaryContainer));
  auto* text = makeWrappedLabel(textFor(apy, accountName), TextRole::BodyMedium);
  text->setObjectName(QStringLiteral("apyText"));
  row->addWidget(text, 1);
  QPushButton* skip = makeButton(QStringLiteral("Skip"), ButtonVariant::Text);
  skip->setObjectName(QStringLiteral("apySkip"));
  // Calling an empty std::function throws, hence the test before the call.
  connect(skip, &QPushButton::clicked, this, [onSkip = std::move(onSkip)] {
    if (onSkip) onSkip();
  });
  row->addWidget(skip);
  QPushButton* update = makeButton(QStringLiteral("Update"), ButtonVariant::Filled);
  update->setObjectName(QStringLiteral("apyUpdate"));
  connect(update, &QPushButton::clicked, this, [onUpdate = std::move(onUpdate)] {
    if (onUpdate) onUpdate();
  });
  row->addWidget(update);
}

}  // namespace cw
