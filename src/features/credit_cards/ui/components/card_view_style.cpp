/*
 * Turns usage levels into colours and makes the tinted labels and bars that go with them. The
 * helpers keep no state and build on one another: spacedCaption finishes through inkLabel, and
 * makeThinBar takes its track colour from withAlpha. The bar comes back without a parent, so the
 * caller must place it in a layout or delete it.
 */
#include "features/credit_cards/ui/components/card_view_style.h"

#include <algorithm>
#include <cmath>

#include "features/accounts/account_lists_logic.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

QColor utilizationLevelColor(double utilization) {
  switch (utilizationTone(utilization)) {
    case UtilizationTone::green: return QColor::fromRgba(kCardUtilGreen);
    case UtilizationTone::amber: return QColor::fromRgba(kCardPendingAmber);
    case UtilizationTone::error: break;
  }
  return appColors().error;
}

QColor withAlpha(const QColor& color, int alpha) {
  QColor c = color;
  c.setAlpha(alpha);
  return c;
}

QLabel* inkLabel(QLabel* label, const QColor& color, bool bold) {
  // Replaces the label's whole style sheet, so rules such as a font size must be appended after
  // this call.
  label->setStyleSheet(QStringLiteral("color: %1;%2").arg(cssColor(color), bold ? QStringLiteral(" font-weight: 700;") : QString()));
  return label;
}

QProgressBar* makeThinBar(double fraction, const QColor& color, int height) {
  auto* bar = new QProgressBar;
  bar->setObjectName(QStringLiteral("utilBar"));
  bar->setRange(0, 1000);
  // A fraction of 0.256 becomes 256 of 1000; 1.4 is clamped first and shows as a full bar.
  bar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
  bar->setTextVisible(false);
  bar->setFixedHeight(height);
  // The radius is half the height in whole pixels: 3 for the default 6, 2 for 5.
  bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: %3px; }"
                                    "QProgressBar::chunk { background: %2; border-radius: %3px; }")
                         .arg(cssColor(withAlpha(color, 40)), cssColor(color), QString::number(height / 2)));
  return bar;
}

QLabel* spacedCaption(const QString& text, const QColor& color, double spacing) {
  QLabel* l = makeLabel(text, TextRole::LabelSmall);
  QFont f = l->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  f.setWeight(QFont::DemiBold);
  l->setFont(f);
  return inkLabel(l, color);
}

}  // namespace cw
