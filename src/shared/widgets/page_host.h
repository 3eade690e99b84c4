#pragma once

#include <QStackedWidget>

namespace cw {

// Where full pages are pushed. The app's navigator implements it; forms
// opened as pages find the nearest host among their context's ancestors.
class PageHost {
 public:
  virtual ~PageHost() = default;
  // Shows `page` on top; the host owns it.
  virtual void pushPage(QWidget* page) = 0;
  // Takes `page` off the stack (wherever it is) and deletes it later.
  virtual void removePage(QWidget* page) = 0;

  static PageHost* of(QWidget* context);
};

// A plain stack of pages: the last pushed is shown.
class PageStack : public QStackedWidget, public PageHost {
  Q_OBJECT
 public:
  explicit PageStack(QWidget* parent = nullptr) : QStackedWidget(parent) {}
  void pushPage(QWidget* page) override;
  void removePage(QWidget* page) override;
};

}  // namespace cw
