/*
 * Sets a fixed-width panel and a divider beside the content and hides both while the widget is
 * narrower than kBreakpoint, checked again at each resize.
 */
#include "shared/widgets/adaptive_two_panel.h"

#include <QHBoxLayout>
#include <QResizeEvent>

#include "shared/widgets/widget_helpers.h"

namespace cw {

AdaptiveTwoPanel::AdaptiveTwoPanel(QWidget* content, QWidget* progressPanel, QWidget* parent)
    : QWidget(parent), content_(content), panel_(progressPanel) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  panel_->setFixedWidth(kPanelWidth);
  divider_ = makeDivider(Qt::Vertical);
  row->addWidget(panel_);
  row->addWidget(divider_);
  row->addWidget(content_, 1);
  arrange(width());
}

// Asks isHidden rather than isVisible, which would be false until the window itself is shown.
bool AdaptiveTwoPanel::showsPanel() const { return !panel_->isHidden(); }

void AdaptiveTwoPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  arrange(e->size().width());
}

void AdaptiveTwoPanel::arrange(int width) {
  const bool wide = width >= kBreakpoint;
  panel_->setVisible(wide);
  divider_->setVisible(wide);
}

}  // namespace cw
