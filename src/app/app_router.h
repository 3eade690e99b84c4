#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/page_host.h"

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

// The named-route table.
class AppRouter {
 public:
  // Never null: an unknown name gives the "Navigation error" page. Throws
  // RouteArgumentError for a required argument that is missing or wrong.
  static PageRoute onGenerateRoute(const RouteRequest& request);
  // Reads the arguments of a listed route without building anything.
  static RouteArgs readArguments(const RouteRequest& request);
  // Every listed route name, in table order.
  static QStringList routeNames();
  // The screen class a route opens.
  static QString screenFor(const QString& routeName);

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
};

// Marks a placeholder page (tests and the page itself read it).
inline constexpr char kPlaceholderProperty[] = "cwPlaceholderRoute";
// A page with a title bar (back control, title not centred) over `body`.
QWidget* makeTitledPage(const QString& title, QWidget* body, std::function<void()> onBack);
QWidget* makePlaceholderPage(const QString& routeName, const QString& screen, bool withBack = true);
QWidget* makeUnknownRoutePage(const QString& name);

// The root navigator: a stack of pages, the last one shown. It is the
// PageHost forms open pages on.
class AppNavigator : public QStackedWidget, public PageHost {
  Q_OBJECT
 public:
  struct Entry {
    QPointer<QWidget> page;
    RouteSettings settings;
  };

  explicit AppNavigator(QWidget* parent = nullptr);
  ~AppNavigator() override;

  // The root navigator of the app, or null before it exists.
  static AppNavigator* root();

  void pushNamed(const QString& name, const QVariant& arguments = {});
  void replaceNamed(const QString& name, const QVariant& arguments = {});
  // Pushes the route and removes every other one (open dialogs and sheets too).
  void pushNamedAndRemoveAll(const QString& name, const QVariant& arguments = {});
  void push(QWidget* page, RouteSettings settings = {});
  void pop();
  // Pops until `keep` holds for the top route or only the first is left.
  void popUntil(const std::function<bool(const Entry&)>& keep);

  int depth() const { return static_cast<int>(entries_.size()); }
  QWidget* topPage() const;
  const std::vector<Entry>& entries() const { return entries_; }

  void pushPage(QWidget* page) override { push(page); }
  void removePage(QWidget* page) override;

 Q_SIGNALS:
  void routesChanged();

 private:
  void pushRoute(const PageRoute& route);
  void closeOverlays();
  void dropEntry(size_t index);
  std::vector<Entry> entries_;
};

}  // namespace cw
