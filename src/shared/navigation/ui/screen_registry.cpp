/*
 * Keeps three pieces of process-wide state: screen factories by name, openers by name and a
 * pointer to the installed route table. A route request goes to the table, which answers with a
 * page; a screen is built by its factory or, when none is registered, as a placeholder page.
 * Without a table the route queries give empty or false answers, a request gives the unknown-route
 * page, and reading arguments throws. The placeholder and error pages reach the navigator through
 * the root pointer it sets.
 */
#include "shared/navigation/ui/screen_registry.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Created on the first call, so a registration that runs during another source file's static
// initialisation still finds a constructed map.
QHash<QString, ScreenFactory>& registry() {
  static QHash<QString, ScreenFactory> screens;
  return screens;
}

QHash<QString, ScreenOpener>& openers() {
  static QHash<QString, ScreenOpener> named;
  return named;
}

// Returns a reference to the pointer itself, so installRouteTable() can assign through it while
// the queries read the same variable.
const RouteTable*& installedTable() {
  static const RouteTable* table = nullptr;
  return table;
}

RootNavigation* g_rootNavigation = nullptr;

QLabel* centeredLabel(const QString& text, TextRole role) {
  auto* label = new QLabel(text);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  setTextRole(label, role);
  return label;
}

// A page with a title bar and a centred body; back pops it off the navigator.
QWidget* titledPage(const QString& title, QWidget* body, bool withBack = true) {
  // The back handler must name the page, but the page exists only after makeTitledPage() returns.
  // The handler therefore shares a holder that is filled in afterwards. The holder's QPointer
  // turns null when the page is destroyed, so it neither owns the page nor dangles.
  auto self = std::make_shared<QPointer<QWidget>>();
  QWidget* page = makeTitledPage(title, body, [self] {
    // The root is looked up at the click, not when the page is built. At depth 1 back does
    // nothing, so the last page stays on the navigator.
    if (auto* nav = RootNavigation::root(); nav && nav->depth() > 1 && *self) nav->removePage(*self);
  });
  *self = page;
  page->findChild<QWidget*>(QStringLiteral("pageBack"))->setVisible(withBack);
  return page;
}

}  // namespace

RootNavigation* RootNavigation::root() { return g_rootNavigation; }
void RootNavigation::setRoot(RootNavigation* navigation) { g_rootNavigation = navigation; }

// Registering a name again replaces its earlier factory.
void ScreenRegistry::registerScreen(const QString& screen, ScreenFactory factory) {
  registry().insert(screen, std::move(factory));
}
void ScreenRegistry::unregisterScreen(const QString& screen) { registry().remove(screen); }
bool ScreenRegistry::hasScreen(const QString& screen) { return registry().contains(screen); }

QStringList ScreenRegistry::registeredScreens() {
  QStringList names = registry().keys();
  names.sort();
  return names;
}

QWidget* ScreenRegistry::build(const RouteArgs& args) {
  const auto it = registry().constFind(args.screen);
  return it != registry().constEnd() ? (*it)(args) : makePlaceholderPage(args.routeName, args.screen);
}

QWidget* ScreenRegistry::buildScreen(const QString& screen, const QVariantMap& values) {
  RouteArgs args;
  // The route name only serves the placeholder's note and the factory's arguments; it stays empty
  // without a table or when no route names the screen.
  if (const RouteTable* table = installedTable()) args.routeName = table->routeFor(screen);
  args.screen = screen;
  args.values = values;
  return build(args);
}

void ScreenRegistry::registerOpener(const QString& name, ScreenOpener opener) {
  openers().insert(name, std::move(opener));
}
void ScreenRegistry::unregisterOpener(const QString& name) { openers().remove(name); }
bool ScreenRegistry::hasOpener(const QString& name) { return openers().contains(name); }

QStringList ScreenRegistry::registeredOpeners() {
  QStringList names = openers().keys();
  names.sort();
  return names;
}

bool ScreenRegistry::open(const QString& name, QWidget* context, const QVariantMap& values) {
  const auto it = openers().constFind(name);
  if (it == openers().constEnd()) return false;
  // A copy: the opener may register or unregister others while it runs.
  const ScreenOpener opener = *it;
  opener(context, values);
  return true;
}

// Only the pointer is kept: the table must outlive its installation, so install null or another
// table before destroying it.
void ScreenRegistry::installRouteTable(const RouteTable* table) { installedTable() = table; }

PageRoute ScreenRegistry::onGenerateRoute(const RouteRequest& request) {
  if (const RouteTable* table = installedTable()) return table->generate(request);
  return {makeUnknownRoutePage(request.name.value_or(QStringLiteral("(no name)"))), {}};
}

RouteArgs ScreenRegistry::readArguments(const RouteRequest& request) {
  if (const RouteTable* table = installedTable()) return table->readArguments(request);
  // The other queries have a neutral answer without a table; arguments have none, so this one
  // throws as for an unknown route.
  throw RouteArgumentError(QStringLiteral("Unknown route"));
}

QStringList ScreenRegistry::routeNames() {
  const RouteTable* table = installedTable();
  return table ? table->routeNames() : QStringList();
}

QString ScreenRegistry::screenFor(const QString& routeName) {
  const RouteTable* table = installedTable();
  return table ? table->screenFor(routeName) : QString();
}

bool ScreenRegistry::isFormRoute(const QString& routeName) {
  const RouteTable* table = installedTable();
  return table && table->isForm(routeName);
}

// The page is returned without a parent, so the caller must place or delete it; `body` becomes its
// child through the layout. An empty `onBack` leaves a back button that does nothing.
QWidget* makeTitledPage(const QString& title, QWidget* body, std::function<void()> onBack) {
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget;
  bar->setFixedHeight(56);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(4, 0, 16, 0);
  QToolButton* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"), false, appColors().onSurface);
  // titledPage() finds the button by this name to show or hide it, so both must change together.
  back->setObjectName(QStringLiteral("pageBack"));
  QObject::connect(back, &QToolButton::clicked, page, [onBack = std::move(onBack)] {
    if (onBack) onBack();
  });
  barRow->addWidget(back);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("pageTitle"));
  setTextRole(heading, TextRole::TitleLarge);
  barRow->addWidget(heading, 1);
  column->addWidget(bar);
  column->addWidget(body, 1);
  return page;
}

QWidget* makePlaceholderPage(const QString& routeName, const QString& screen, bool withBack) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(32, 32, 32, 32);
  // One part of stretch above and two below set the content higher than the middle: of 300 spare
  // pixels, 100 go above it and 200 below.
  column->addStretch(1);
  auto* icon = new IconView(MaterialIcon::Science, 48, appColors().tertiary);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  column->addWidget(centeredLabel(QStringLiteral("Placeholder: ") + screen, TextRole::TitleMedium));
  column->addSpacing(8);
  // A screen reached only through the registry has no route to name.
  auto* note = centeredLabel(routeName.isEmpty()
                                 ? QStringLiteral("This screen is not part of this build yet.")
                                 : QStringLiteral("The screen for the route \"") + routeName +
                                       QStringLiteral("\" is not part of this build yet."),
                             TextRole::BodyMedium);
  setMutedText(note);
  column->addWidget(note);
  column->addStretch(2);
  QWidget* pageWidget = titledPage(screen, body, withBack);
  // Set even when the route name is empty, so test for a placeholder by whether the property is
  // valid, not by its text.
  pageWidget->setProperty(kPlaceholderProperty, routeName);
  return pageWidget;
}

QWidget* makeUnknownRoutePage(const QString& name) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(32, 32, 32, 32);
  column->addStretch(1);
  column->addWidget(new IconView(MaterialIcon::Warning, 48, appColors().error), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  auto* message = centeredLabel(QStringLiteral("Screen not found: \"") + name + QLatin1Char('"'), TextRole::BodyLarge);
  message->setObjectName(QStringLiteral("unknownRouteText"));
  column->addWidget(message);
  column->addSpacing(24);
  auto* back = new QPushButton(QStringLiteral("Return to lock screen"));
  back->setObjectName(QStringLiteral("returnToLock"));
  setButtonVariant(back, ButtonVariant::Filled);
  // This replaces the whole stack, so it also leads out when the error page is the only page and
  // back does nothing.
  QObject::connect(back, &QPushButton::clicked, body, [] {
    if (auto* nav = RootNavigation::root()) nav->pushNamedAndRemoveAll(QStringLiteral("/pin-entry"));
  });
  column->addWidget(back, 0, Qt::AlignHCenter);
  column->addStretch(2);
  return titledPage(QStringLiteral("Navigation error"), body);
}

}  // namespace cw
