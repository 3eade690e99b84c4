#include "shared/widgets/layout_show.h"

#include <QLayout>
#include <QWidget>

namespace cw {

void showLaidOutWidgets(QLayout* layout) {
  if (!layout) return;
  QWidget* parent = layout->parentWidget();
  if (!parent || !parent->isVisible()) return;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* w = item->widget()) {
      // A widget hidden on purpose stays hidden.
      if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) w->show();
    } else if (QLayout* inner = item->layout()) {
      showLaidOutWidgets(inner);
    }
  }
}

void setVisibleInPlace(QWidget* w, bool visible) {
  if (visible && !w->parentWidget()) {
    // No longer hidden on purpose: the layout it goes into shows it.
    w->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    return;
  }
  w->setVisible(visible);
}

}  // namespace cw
