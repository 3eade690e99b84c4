/*
 * Nests a scroll area in the host and returns the layout inside it, so rows added later scroll.
 */
#include "shared/widgets/scroll_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace cw {

QVBoxLayout* addScrollColumn(QWidget* host, const QMargins& margins) {
  auto* outer = new QVBoxLayout(host);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, since no horizontal bar could bring the rest into
  // view.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(margins);
  column->setSpacing(0);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  return column;
}

}  // namespace cw
