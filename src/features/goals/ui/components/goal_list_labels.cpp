/*
 * Makes a text label from a theme role, then adds the colour and, if above zero, the weight as its
 * own style sheet.
 */
#include "features/goals/ui/components/goal_list_labels.h"

#include <QLabel>

#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

QLabel* goalLabel(const QString& text, TextRole role, const QColor& color, int weight) {
  QLabel* l = makeLabel(text, role);
  QString css = QStringLiteral("color: %1;").arg(cssColor(color));
  if (weight > 0) css += QStringLiteral(" font-weight: %1;").arg(weight);
  setOwnStyleSheet(l, css);
  return l;
}

}  // namespace cw
