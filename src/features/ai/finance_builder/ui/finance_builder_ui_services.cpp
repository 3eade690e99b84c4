/*
 * Supplies the builder's entry screens with a clipboard, a delay source, a page layout and ways to
 * leave. Overrides in the shared services win over built-in defaults. Both ways of leaving first
 * close a form route or overlay around the widget, and turn to the navigator only when there is
 * none.
 */
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/delay_source.h"
#include "features/ai/finance_builder/components/finance_builder_info_page/ui/finance_builder_info_page.h"
#include "features/ai/finance_builder/components/intro_step/ui/intro_step.h"
#include "platform/gui/clipboard.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/screen_app_bar.h"

namespace cw {

FinanceBuilderUiServices& financeBuilderUiServices() {
  static FinanceBuilderUiServices services;
  return services;
}

namespace finance_builder_ui {

Clipboard& clipboard() {
  static SystemClipboard system;
  Clipboard* c = financeBuilderUiServices().clipboard;
  return c ? *c : system;
}

DelaySource& delays() {
  static TimerDelaySource timers;
  DelaySource* d = financeBuilderUiServices().delays.get();
  return d ? *d : timers;
}

QScrollArea* makeCenteredColumn(QWidget* column, int maxWidth) {
  // Beyond this width the layout leaves the column centred: at 600 in a holder of 1000, 200 stays
  // free on each side, margins included.
  column->setMaximumWidth(maxWidth);
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(24, 24, 24, 24);
  row->addWidget(column);
  return makeScrollArea(holder);
}

namespace {

// Opened in front of a dialog: its own frame closes, the page under it stays.
bool closedInFront(QWidget* inside) {
  if (!FormRoute::of(inside) && !ModalOverlay::enclosing(inside)) return false;
  closeScreen(inside);
  return true;
}

}  // namespace

void closeOrGoHome(QWidget* inside) {
  if (closedInFront(inside)) return;
  AppNavigator* nav = nearestNavigator(inside);
  // With a single page on the stack there is nothing to go back to, so the dashboard replaces it.
  // Without a navigator, `closeScreen` decides.
  if (nav && nav->depth() <= 1) {
    nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
    return;
  }
  closeScreen(inside);
}

void popBuilder(QWidget* inside) {
  if (closedInFront(inside)) return;
  if (AppNavigator* nav = nearestNavigator(inside)) nav->pop();  // never the last page
}

void layOutColumnPage(QWidget* page, const QString& title, bool withBack, QWidget* column, int maxWidth) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The bar stays outside the scroll area, so it remains in view while the column scrolls.
  layout->addWidget(makeScreenAppBar(page, title, withBack));
  layout->addWidget(makeCenteredColumn(column, maxWidth), 1);
}

}  // namespace finance_builder_ui

void registerFinanceBuilderEntryScreens(Clipboard& clipboard) {
  // Only the address is kept, so the clipboard must outlive its use by these screens.
  // `builderDocumentServices()` has its own pointer, which this does not set.
  financeBuilderUiServices().clipboard = &clipboard;
  registerIntroStep();
  registerFinanceBuilderInfoPage();
}

}  // namespace cw
