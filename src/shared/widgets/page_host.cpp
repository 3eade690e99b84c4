/*
 * Finds the nearest page host above a widget and keeps a stack whose top page is shown.
 */
#include "shared/widgets/page_host.h"

namespace cw {

PageHost* PageHost::of(QWidget* context) {
  for (QWidget* w = context; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<PageHost*>(w)) return host;
  }
  return nullptr;
}

void PageStack::pushPage(QWidget* page) {
  addWidget(page);
  setCurrentWidget(page);
}

void PageStack::removePage(QWidget* page) {
  if (indexOf(page) < 0) return;
  // Read before removeWidget, which changes the current page by itself.
  const bool wasCurrent = currentWidget() == page;
  removeWidget(page);
  page->hide();
  page->deleteLater();
  if (wasCurrent && count() > 0) setCurrentIndex(count() - 1);
}

}  // namespace cw
