/*
 * Builds the scrolling column, the loading body and the card look that several analytics pages
 * have in common.
 */
#include "features/analytics/ui/components/review_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/widgets/card_frame.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

CenteredColumn makeCenteredColumn(const QString& objectName, int maxWidth, int topMargin, int spacing) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(objectName);
  // The canvas follows the width of the viewport; without this it would keep its own size and the
  // column could not centre.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* center = new QHBoxLayout(canvas);
  center->setContentsMargins(16, topMargin, 16, 24);
  auto* columnWidget = new QWidget;
  columnWidget->setMaximumWidth(maxWidth);
  // No horizontal alignment is given, so Qt centres the column once it reaches its maximum width.
  center->addWidget(columnWidget, 1, Qt::AlignTop);
  auto* column = new QVBoxLayout(columnWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  scroll->setWidget(canvas);
  // The scroll area has no parent yet, so the caller must place it. The column belongs to the
  // widget inside it.
  return {scroll, column};
}

QWidget* makeLoadingBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("loading"));
  auto* center = new QVBoxLayout(body);
  center->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  return body;
}

CardFrame* dressFigureCard(CardFrame* card) {
  card->setRadius(14);
  card->setFill(appColors().surfaceContainerLowest);
  card->setBorder(appColors().outlineVariant, 1);
  return card;
}

}  // namespace cw
