/*
 * Switches between a web portal page and an AI receipt page, keeping one of them alive at a time.
 * A tab change goes through showPage(), which deletes the old page and builds the new one from
 * args_. A capture in the portal leads to switchToAiTab(), which changes tab and, after a short
 * wait, passes the image to the new page.
 */
#include "features/transactions/ui/components/right_panel_with_tabs.h"

#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/portal_browser_panel.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"

namespace cw {

int RightPanelWithTabs::captureHandOverMs = 150;

RightPanelWithTabs::RightPanelWithTabs(Args args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("RightPanelWithTabs"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("rightPanelTabs"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  tabs_->setAutoFillBackground(true);
  QPalette pal = tabs_->palette();
  pal.setColor(QPalette::Window, appColors().surfaceContainerLow);
  tabs_->setPalette(pal);
  tabs_->addTab(materialIcon(MaterialIcon::Language, appColors().primary), QStringLiteral("Portal"));
  tabs_->addTab(materialIcon(MaterialIcon::AutoAwesome, appColors().primary), QStringLiteral("AI"));
  column->addWidget(tabs_);
  pageArea_ = new QVBoxLayout;
  pageArea_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(pageArea_, 1);
  // Connected only after the tabs are added, because adding the first one already emits
  // currentChanged; the call below then builds the first page exactly once.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { showPage(i); });
  showPage(0);
}

int RightPanelWithTabs::currentTab() const { return tabs_->currentIndex(); }

// Choosing the tab that is already current emits no signal, so its page is kept and not rebuilt.
void RightPanelWithTabs::showTab(int index) { tabs_->setCurrentIndex(index); }

void RightPanelWithTabs::showPage(int index) {
  // The page that goes is destroyed: a portal leaves no cache or cookies.
  if (page_) {
    // page_ is a plain pointer and must be reset by hand, while portal_ and ai_ turn null by
    // themselves on deletion.
    pageArea_->removeWidget(page_);
    delete page_;
    page_ = nullptr;
  }
  if (index == 0) {
    QPointer<RightPanelWithTabs> self(this);
    auto* portal = new PortalBrowserPanel(args_.portalUrl, args_.portalName, [self](QByteArray image) {
      // Not from inside the capture's own call: the switch destroys the portal.
      QTimer::singleShot(0, self, [self, image] {
        if (self) self->switchToAiTab(image);
      });
    });
    portal_ = portal;
    page_ = portal;
  } else {
    auto* ai = new AiReceiptPanel(args_.isBank, args_.bankAccountId, args_.cardId, args_.onFill);
    ai_ = ai;
    page_ = ai;
  }
  pageArea_->addWidget(page_);
}

void RightPanelWithTabs::switchToAiTab(const QByteArray& image) {
  showTab(1);
  QPointer<RightPanelWithTabs> self(this);
  QTimer::singleShot(captureHandOverMs, this, [self, image] {
    // If the user went back to the portal during the wait, ai_ is null and the image is dropped.
    if (self && self->ai_) self->ai_->processImage(image);
  });
}

}  // namespace cw
