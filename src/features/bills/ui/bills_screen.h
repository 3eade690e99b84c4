#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "shared/utils/listener_list.h"

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace cw {

class BillsOverviewProvider;
class FloatingAddButton;

enum class BillsTab { overview, paychecks, bills, subscriptions, transfers };

std::optional<schedule::ScheduleKind> kindOf(BillsTab tab);
QString tabLabel(BillsTab tab);
QString addLabel(BillsTab tab);  // "Add...", "Add paycheck", ...

// The shell's "Schedule" page: Overview and one tab per kind (Transfers only
// while a scheduled transfer exists) over one provider for the screen's
// life, with an add control that follows the tab.
class BillsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 600;
  static constexpr int kChooserDialogWidth = 700;

  explicit BillsScreen(BillsTab initial = BillsTab::overview, QWidget* parent = nullptr);
  ~BillsScreen() override;

  const QList<BillsTab>& visibleTabs() const { return visible_; }
  BillsTab current() const;
  void goTo(BillsTab tab);
  void openKind(schedule::ScheduleKind kind);
  BillsOverviewProvider& provider() const { return *provider_; }
  QTabBar* tabBar() const { return tabBar_; }
  QPushButton* appBarAddButton() const { return barAdd_; }
  FloatingAddButton* floatingAddButton() const { return fab_; }
  // The tab's page, built now if it was not yet.
  QWidget* page(BillsTab tab);
  // Runs the add flow of a tab; on Overview it asks for the kind first.
  void onAdd(BillsTab tab);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QList<BillsTab> wantedTabs() const;
  void syncTabs();
  // `before`: the tabs shown until now, whose pages are kept when they stay.
  void buildTabs(BillsTab show, const QList<BillsTab>& before = {});
  QWidget* makePage(BillsTab tab);
  void ensurePage(int index);
  void updateAddControl();
  void pickAddKind();

  std::unique_ptr<BillsOverviewProvider> provider_;
  ListenerList::Id listener_ = 0;
  QList<BillsTab> visible_;
  // The tab asked for at construction while it cannot show yet (Transfers
  // before the scheduled transfers are read); no page is built meanwhile.
  std::optional<BillsTab> pendingInitial_;
  QTabBar* tabBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPushButton* barAdd_ = nullptr;
  FloatingAddButton* fab_ = nullptr;
};

// Registers the screen as the shell's Schedule tab and as "BillsScreen".
void registerBillsScreen();
// "AddEditRecurringBillScreen" and the "RecurringTransferForm" opener for other features.
void registerScheduleForms();

}  // namespace cw
