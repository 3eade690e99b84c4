#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "base/errors.h"
#include "shared/widgets/route_settings.h"

class QWidget;

namespace cw {

// A request for a named route: a name (or none) and an optional argument.
struct RouteRequest {
  std::optional<QString> name;
  QVariant arguments;
};

// What a route's screen is built from: the arguments read by the table's
// rules ("id" for a single text id, map keys by name, fixed values such as
// "openAdd", "type", "mode"), and the request when the route keeps it.
struct RouteArgs {
  QString routeName;
  QString screen;
  QVariantMap values;
  RouteSettings request;  // empty unless the row says "with request"
  bool has(const QString& key) const { return values.contains(key); }
  QVariant value(const QString& key) const { return values.value(key); }
};

// A route's argument was missing or of another kind. The program's own code
// pushes these routes, so this is a programming error.
class RouteArgumentError : public StateError {
 public:
  using StateError::StateError;
};

struct PageRoute {
  QWidget* page = nullptr;
  RouteSettings settings;  // name and arguments only where the table keeps them
};

using ScreenFactory = std::function<QWidget*(const RouteArgs&)>;
// Opens a feature's screen its own way (a dialog with its own sizes, a
// chooser first) from `context`.
using ScreenOpener = std::function<void(QWidget* context, const QVariantMap& values)>;

// The named-route table. The composition root owns the rows and installs
// them; everything below it reaches routes only through this interface.
class RouteTable {
 public:
  virtual ~RouteTable() = default;
  // Never null: an unknown name gives the "Navigation error" page.
  virtual PageRoute generate(const RouteRequest& request) const = 0;
  // Throws RouteArgumentError for an unknown route or a wrong argument.
  virtual RouteArgs readArguments(const RouteRequest& request) const = 0;
  virtual QStringList routeNames() const = 0;
  virtual QString screenFor(const QString& routeName) const = 0;
  // The first route naming `screen`, or empty.
  virtual QString routeFor(const QString& screen) const = 0;
  // Whether the route opens a form (a record's input, asked about before it
  // is thrown away) rather than a screen of lists or options.
  virtual bool isForm(const QString& routeName) const = 0;
};

// The root navigator as the registry's own pages reach it (a placeholder's
// Back, the unknown route's way to the lock screen): the navigator lies
// above the registry and names itself here while it stands.
class RootNavigation {
 public:
  // The first navigator made and not yet gone, or null.
  static RootNavigation* root();
  virtual int depth() const = 0;
  virtual void removePage(QWidget* page) = 0;
  virtual void pushNamedAndRemoveAll(const QString& name, const QVariant& arguments = {}) = 0;

 protected:
  ~RootNavigation() = default;
  static void setRoot(RootNavigation* navigation);
};

// Screens registered by class name, and the installed route table.
class ScreenRegistry {
 public:
  // Features register their screens by class name; until then a route
  // opens a placeholder page naming the route and the screen.
  static void registerScreen(const QString& screen, ScreenFactory factory);
  static void unregisterScreen(const QString& screen);
  static bool hasScreen(const QString& screen);
  // Every registered screen name, sorted.
  static QStringList registeredScreens();
  // Builds a registered screen (or control) from values given directly,
  // for openers whose values are no route arguments; until the screen is
  // registered, the placeholder page of the first route naming it.
  static QWidget* buildScreen(const QString& screen, const QVariantMap& values);
  // Builds the screen of read route arguments (a placeholder until registered).
  static QWidget* build(const RouteArgs& args);

  // Features whose screens open in a way of their own register an opener by
  // name; another feature runs it without knowing the screen's class.
  static void registerOpener(const QString& name, ScreenOpener opener);
  static void unregisterOpener(const QString& name);
  static bool hasOpener(const QString& name);
  // Every registered opener's name, sorted.
  static QStringList registeredOpeners();
  // False (and nothing opens) until the opener is registered.
  static bool open(const QString& name, QWidget* context, const QVariantMap& values = {});

  // The table stays owned by the caller; null uninstalls it.
  static void installRouteTable(const RouteTable* table);
  // The installed table's answers; without one every name is unknown.
  static PageRoute onGenerateRoute(const RouteRequest& request);
  static RouteArgs readArguments(const RouteRequest& request);
  static QStringList routeNames();
  static QString screenFor(const QString& routeName);
  static bool isFormRoute(const QString& routeName);
};

// Marks a placeholder page (tests and the page itself read it).
inline constexpr char kPlaceholderProperty[] = "cwPlaceholderRoute";
// A page with a title bar (back control, title not centred) over `body`.
QWidget* makeTitledPage(const QString& title, QWidget* body, std::function<void()> onBack);
QWidget* makePlaceholderPage(const QString& routeName, const QString& screen, bool withBack = true);
QWidget* makeUnknownRoutePage(const QString& name);

}  // namespace cw
