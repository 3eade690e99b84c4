/*
 * Keeps a stack of route entries in step with the pages of a stacked widget and moves the keyboard
 * focus along with them. Entries are added only in pushRoute and removed only in dropEntry; the
 * public calls combine these two. pop and popUntil first hold the focus, then drop entries, show
 * the new top page, give the focus back to the control that opened the closed page, and only then
 * tell listeners. Escape and Tab act on the top page unless an overlay is shown.
 */
#include "shared/navigation/ui/app_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <optional>

#include "shared/utils/route_observers.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/popup_placement.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

AppNavigator::AppNavigator(QWidget* parent) : QStackedWidget(parent) {
  // A navigator made while a root exists, such as one nested in a page, leaves that root in place.
  if (!RootNavigation::root()) setRoot(this);
  InputBehaviour::ensureInstalled();
  keepPopupsInsideWindows();
  installAccessibleParts();
  // A covered route holds no width: the window narrows to what the top one needs.
  sizeStackByShownPage(this);
}

void AppNavigator::keyPressEvent(QKeyEvent* e) {
  // The keypad flag is ignored, but Escape with Shift, Ctrl or another modifier goes to the base
  // class.
  if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (QWidget* page = topPage(); page && ModalOverlay::shownOverlays(window()).isEmpty()) {
      if (QAbstractButton* back = dismissControlIn(page)) {
        back->click();
        e->accept();
        return;
      }
    }
  }
  QStackedWidget::keyPressEvent(e);
}

bool AppNavigator::focusNextPrevChild(bool next) {
  // A navigator inside another's page (a workspace) is one part of that
  // page: Tab goes on through the whole page, never round this part alone.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<AppNavigator*>(p)) return QStackedWidget::focusNextPrevChild(next);
  // A layer open over the window holds the keyboard: Tab goes round it.
  if (const QList<ModalOverlay*> open = ModalOverlay::shownOverlays(window());
      !open.isEmpty() && moveFocusInReadingOrder(open.back()->surface(), next))
    return true;
  if (QWidget* page = topPage(); page && moveFocusInReadingOrder(page, next)) return true;
  return QStackedWidget::focusNextPrevChild(next);
}

AppNavigator::~AppNavigator() {
  // Only the root clears the pointer; destroying a nested navigator must not unset it.
  if (RootNavigation::root() == this) setRoot(nullptr);
}

// Only a navigator names itself the root.
AppNavigator* AppNavigator::root() { return static_cast<AppNavigator*>(RootNavigation::root()); }

// Null when the stack is empty, and also when the top page was deleted elsewhere, since the entry
// holds a QPointer. Callers test for both at once.
QWidget* AppNavigator::topPage() const { return entries_.empty() ? nullptr : entries_.back().page.data(); }

void AppNavigator::pushRoute(const PageRoute& route) {
  // The opener and the kind of press are recorded before the new page is shown, because showing it
  // hides the old page and moves the focus.
  Entry entry{route.page, route.settings, {}, {}, InputBehaviour::lastPressByKeyboard()};
  if (QWidget* focus = window()->focusWidget(); focus && focus != this) {
    entry.opener = focus;
    entry.openerKey = focusKeyOf(focus);
  }
  holdFocusForArrival(this);
  entries_.push_back(entry);
  addWidget(route.page);
  setCurrentWidget(route.page);
  // A stack not shown yet (a workspace being built) has no arrival.
  if (route.page && isVisible())
    focusOnArrival(this, route.page, entry.openedByKeyboard, InputBehaviour::isUserActivation());
  Q_EMIT routesChanged();
}

void AppNavigator::returnFocusFrom(const Entry& closed) {
  if (QWidget* page = topPage())
    returnFocus(page, closed.opener, closed.openerKey, closed.openedByKeyboard || InputBehaviour::lastPressByKeyboard());
}

void AppNavigator::push(QWidget* page, RouteSettings settings) {
  const QString name = settings.name;
  pushRoute({page, std::move(settings)});
  notifyRoutePushed(name);
}

namespace {

// Every named route keeps its name on the stack (observers and popUntil read
// it); arguments stay only where the table keeps them.
PageRoute namedRoute(const QString& name, const QVariant& arguments) {
  PageRoute route = ScreenRegistry::onGenerateRoute({name, arguments});
  if (route.settings.name.isEmpty()) route.settings.name = name;
  return route;
}

}  // namespace

void AppNavigator::pushNamed(const QString& name, const QVariant& arguments) {
  const PageRoute route = namedRoute(name, arguments);
  // Observers get the name from the built route, which may differ from the one asked for.
  pushRoute(route);
  notifyRoutePushed(route.settings.name);
}

void AppNavigator::replaceNamed(const QString& name, const QVariant& arguments) {
  const PageRoute route = namedRoute(name, arguments);
  holdFocusForArrival(this);
  if (!entries_.empty()) dropEntry(entries_.size() - 1);
  pushRoute(route);
}

void AppNavigator::pushNamedAndRemoveAll(const QString& name, const QVariant& arguments) {
  // The new route is built before anything closes, while the old pages still exist.
  const PageRoute route = namedRoute(name, arguments);
  closeOverlays();
  holdFocusForArrival(this);
  while (!entries_.empty()) dropEntry(entries_.size() - 1);
  pushRoute(route);
  notifyRoutePushed(route.settings.name);
}

void AppNavigator::pop() {
  // The first page is never popped.
  if (entries_.size() <= 1) return;
  // A copy, because dropEntry erases the original and its opener and name are still needed below.
  const Entry closed = entries_.back();
  holdFocusForArrival(this);
  dropEntry(entries_.size() - 1);
  setCurrentWidget(topPage());
  returnFocusFrom(closed);
  Q_EMIT routesChanged();
  notifyRoutePopped(closed.settings.name);
}

void AppNavigator::popUntil(const std::function<bool(const Entry&)>& keep) {
  closeOverlays();
  QStringList popped;
  std::optional<Entry> lowest;
  // keep is asked about the same top entry here and again in the loop, so it should have no side
  // effects.
  if (entries_.size() > 1 && !keep(entries_.back())) holdFocusForArrival(this);
  while (entries_.size() > 1 && !keep(entries_.back())) {
    popped.append(entries_.back().settings.name);
    // Ends as the last entry dropped. From A, B, C, D down to B, that is C, whose opener lies on
    // B, the page now shown.
    lowest = entries_.back();
    dropEntry(entries_.size() - 1);
  }
  if (topPage()) setCurrentWidget(topPage());
  if (lowest) returnFocusFrom(*lowest);
  Q_EMIT routesChanged();
  // Names were collected top first and are reported after the loop, so observers see the finished
  // stack.
  for (const QString& name : popped) notifyRoutePopped(name);
}

void AppNavigator::removePage(QWidget* page) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].page == page) {
      // A page removed from under the top one leaves the focus where it is.
      const bool top = i + 1 == entries_.size();
      const Entry closed = entries_[i];
      if (top) holdFocusForArrival(this);
      dropEntry(i);
      if (topPage()) setCurrentWidget(topPage());
      if (top) returnFocusFrom(closed);
      Q_EMIT routesChanged();
      return;
    }
  }
}

// The entry goes first, so topPage already answers with the page below. removeWidget does not
// delete the page, and deleteLater lets a page be removed from within one of its own handlers.
void AppNavigator::dropEntry(size_t index) {
  QPointer<QWidget> page = entries_[index].page;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  if (page) {
    removeWidget(page);
    page->hide();
    page->deleteLater();
  }
}

void AppNavigator::closeOverlays() {
  for (ModalOverlay* overlay : ModalOverlay::openOverlays(window())) overlay->finish();
}

}  // namespace cw
