#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <vector>

#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/page_host.h"

namespace cw {

// The root navigator: a stack of pages, the last one shown. It is the
// PageHost forms open pages on, and the first one made is the registry's
// root navigation.
class AppNavigator : public QStackedWidget, public PageHost, public RootNavigation {
  Q_OBJECT
 public:
  struct Entry {
    QPointer<QWidget> page;
    RouteSettings settings;
    // The control that had the focus when the page was pushed, what makes
    // it the same when rebuilt, and whether a key opened the page: the focus
    // goes back there when the page goes.
    QPointer<QWidget> opener;
    QString openerKey;
    bool openedByKeyboard = false;
  };

  explicit AppNavigator(QWidget* parent = nullptr);
  ~AppNavigator() override;

  // The root navigator of the app, or null before it exists.
  static AppNavigator* root();

  void pushNamed(const QString& name, const QVariant& arguments = {});
  void replaceNamed(const QString& name, const QVariant& arguments = {});
  // Pushes the route and removes every other one (open dialogs and sheets too).
  void pushNamedAndRemoveAll(const QString& name, const QVariant& arguments = {}) override;
  void push(QWidget* page, RouteSettings settings = {});
  void pop();
  // Pops until `keep` holds for the top route or only the first is left.
  void popUntil(const std::function<bool(const Entry&)>& keep);

  int depth() const override { return static_cast<int>(entries_.size()); }
  QWidget* topPage() const;
  const std::vector<Entry>& entries() const { return entries_; }

  void pushPage(QWidget* page) override { push(page); }
  void removePage(QWidget* page) override;

 Q_SIGNALS:
  void routesChanged();

 protected:
  // Escape presses the top page's back control; Tab goes in reading order.
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void pushRoute(const PageRoute& route);
  void closeOverlays();
  void dropEntry(size_t index);
  // After the top pages went: the focus back to what opened the lowest of them.
  void returnFocusFrom(const Entry& closed);
  std::vector<Entry> entries_;
};

}  // namespace cw
