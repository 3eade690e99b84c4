/*
 * Builds a screen's title bar and carries its back arrow through to leaving the screen. A press
 * runs dismissScreen(), which lets dismissThen() settle unsaved input first and then hands over to
 * closeScreen(). That one tries a form route, then an overlay, then a page host, and does nothing
 * when none of them holds the widget.
 */
#include "shared/widgets/screen_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

void closeScreen(QWidget* inside) {
  if (FormRoute* route = FormRoute::of(inside)) {
    route->close();
  } else if (ModalOverlay* overlay = ModalOverlay::enclosing(inside)) {
    overlay->finish();
  } else if (PageHost* host = PageHost::of(inside)) {
    // The host has to be given the whole page, so this climbs until the parent is the host or a
    // stacked widget.
    QWidget* page = inside;
    while (page->parentWidget() && !dynamic_cast<PageHost*>(page->parentWidget()) &&
           !page->parentWidget()->inherits("QStackedWidget"))
      page = page->parentWidget();
    host->removePage(page);
  }
}

void dismissScreen(QWidget* inside) {
  // The QPointer turns null if the widget is destroyed before the callback runs, and nothing is
  // closed then.
  QPointer<QWidget> target(inside);
  dismissThen(inside, [target] {
    if (target) closeScreen(target);
  });
}

QWidget* makeScreenAppBar(QWidget* page, const QString& title, bool withBack, const QList<QWidget*>& actions) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("cwAppBar"));
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(withBack ? 4 : 16, 0, 8, 0);
  if (withBack) {
    QToolButton* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"), false, appColors().onSurface);
    back->setObjectName(QStringLiteral("screenBack"));
    markDismissControl(back);
    QObject::connect(back, &QToolButton::clicked, page, [page] { dismissScreen(page); });
    row->addWidget(back);
  }
  auto* t = new QLabel(title);
  t->setObjectName(QStringLiteral("cwAppBarTitle"));
  setTextRole(t, TextRole::TitleLarge);
  row->addWidget(t, 1);
  for (QWidget* a : actions) row->addWidget(a);
  return bar;
}

}  // namespace cw
