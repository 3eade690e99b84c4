#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace cw {

class AccountDiscoveryCard;
class BuilderProgressSidebar;
class FinanceBuilderProvider;

// The builder step that confirms the accounts found: one tab per account
// type, a card per account (kept per account across rebuilds), hand adds,
// then on to the next step or skipping account creation altogether. From a
// width of 900 the progress sidebar stands at its left.
class AccountDiscoveryStep : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSidebarBreakpoint = 900;

  AccountDiscoveryStep(FinanceBuilderProvider* provider, bool fromOnboarding, QWidget* parent = nullptr);

  const std::vector<QString>& types() const { return types_; }
  const QSet<QString>& visitedTypes() const { return visited_; }
  int currentTab() const;
  void setCurrentTab(int index);
  QString tabIndicator() const;
  QTabBar* tabBar() const { return tabBar_; }
  // The card of that account, or null.
  AccountDiscoveryCard* card(const QString& discoveryId) const;
  BuilderProgressSidebar* sidebar() const { return sidebar_; }
  bool showsEmptyState() const;

  void onNextPressed();
  void skipDiscovery();
  void confirmDiscard();
  // The hand adds: a bank account of that subtype, or an account of a tab's type.
  void addManualBankAccount(const QString& subtype);
  void addManualAccount(const QString& type);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void onProviderChange();
  void rebuild();
  void rebuildTabs(int selected);
  void refreshTabLabels();
  void fillPage(const QString& type);
  QWidget* pageFor(const QString& type);
  void placeCard(QVBoxLayout* column, AccountDiscoveryCard* card);
  void updateSidebar();
  void proceed();

  FinanceBuilderProvider* provider_;
  bool fromOnboarding_;
  std::vector<QString> types_;
  QSet<QString> visited_;
  QHash<QString, QPointer<AccountDiscoveryCard>> cards_;
  QHash<QString, QPointer<QScrollArea>> pages_;  // type -> its page

  BuilderProgressSidebar* sidebar_ = nullptr;
  QStackedWidget* modes_ = nullptr;  // the tabs, or "All accounts matched"
  QWidget* tabsMode_ = nullptr;
  QWidget* emptyMode_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QLabel* indicator_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* skip_ = nullptr;
};

// Registers the step with the finance builder's host page.
void registerAccountDiscoveryStep();

}  // namespace cw
