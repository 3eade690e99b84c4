/*
 * Extends the goal forms fixture for tests of the goals list, with helpers that seed goals,
 * entries and balances, show a body and read back what was notified. The view preference and the
 * notification service are shared by the whole process, so setup resets them and ties them to this
 * fixture's own store and notifier, and teardown lets them go again. A test usually writes data,
 * calls settle() so that streams and rebuilds run, and then looks at the widgets.
 */
#pragma once

#include <QVBoxLayout>

#include "app/app_router.h"
#include "core/notifications/notification_service.h"
#include "features/goals/ui/components/goals_list_body.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/goals/ui/goals_screen.h"
#include "goal_forms_fixture.h"
#include "platform/desktop_notifier.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"

namespace cw::test {

inline constexpr qint64 kDec2024 = 1733140800000;  // 2024-12-02 12:00 UTC
inline constexpr qint64 kMar2027 = 1803988800000;  // 2027-03-02 12:00 UTC

// The goal forms fixture plus the list-view choice kept in memory, the goal
// screens registered and notifications recorded.
class GoalsListTest : public GoalFormsTest {
 protected:
  InMemoryPreferences store;
  RecordingDesktopNotifier notifier;

  void SetUp() override {
    GoalFormsTest::SetUp();
    AccountListStylePref::instance().resetForTesting();
    AccountListStylePref::instance().setStore(&store);
    NotificationService::resetForTesting();
    // The schedule file lies in the base fixture's directory, so the base setup has to run before
    // this line.
    NotificationService::configure(&notifier, dir.file("schedule.json"), {});
    registerGoalsListScreens();
  }
  void TearDown() override {
    // The base teardown runs while the store and the notifier are still attached. The resets after
    // it drop the pointers to these members before the fixture is destroyed.
    GoalFormsTest::TearDown();
    AccountListStylePref::instance().resetForTesting();
    NotificationService::resetForTesting();
  }

  QString goal(const QString& name, double target, std::optional<qint64> date = std::nullopt,
               std::optional<QString> account = std::nullopt, std::optional<QString> category = std::nullopt,
               const QString& kind = QStringLiteral("bank")) {
    GoalInput in;
    in.name = name;
    in.targetAmount = target;
    in.targetDate = date;
    in.goalAccountId = std::move(account);
    in.goalAccountKind = kind;
    in.category = std::move(category);
    return savingsDao(db()).insertGoal(in);
  }
  // A savings entry of the goal today ("in" adds, "out" takes away).
  void entry(const QString& goalId, double amount, const QString& direction = QStringLiteral("in")) {
    SavingsEntryInput in;
    in.accountId = QStringLiteral("manual");
    in.direction = direction;
    in.entryDate = clock->now();
    in.goalId = goalId;
    in.amount = amount;
    savingsDao(db()).insertEntry(in);
  }
  // A bank account whose estimated balance is `balance`.
  QString bankWithBalance(const QString& id, const QString& name, double balance,
                          std::optional<QString> mode = std::nullopt) {
    addBank(id, name);
    db().insert(BankSnapshotsCompanion::insert(QStringLiteral("snap_") + id, id, balance, clock->now() - kDayMs,
                                               clock->now()));
    if (mode) bankAccountsDao(db()).updateGoalDistributionMode(id, *mode);
    return id;
  }
  void milestonesOn() { appConfigDao(db()).setValue(QStringLiteral("notif_goal_milestones"), QStringLiteral("true")); }
  QStringList shownTexts() const {
    QStringList out;
    for (const auto& s : notifier.shown()) out << s.title + QStringLiteral(": ") + s.body;
    return out;
  }
  // Reads the row through the base class's goal(id), which the using declaration below keeps
  // reachable beside the overload above that inserts a goal. The id must belong to a stored goal,
  // since the result is dereferenced unchecked.
  qint64 storedMilestone(const QString& id) { return goal(id)->milestoneNotifiedPct; }
  using GoalFormsTest::goal;

  void settle() {
    pumpEvents();
    // Qt can hold back objects given to deleteLater() while events are pumped from a test body, so
    // replaced widgets would still be found. Sending these events by hand removes them, and the
    // second pump handles what the removal brings about.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  // A shown window holding the given widget, filling it.
  template <class W>
  W* host(W* widget, int width, int height = 900) {
    QWidget* w = showWindow(width, height);
    auto* col = new QVBoxLayout(w);
    // Without margins the widget gets the full window width, so the widths used in the tests are
    // the ones its layout reacts to.
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(widget);
    settle();
    return widget;
  }
  GoalsListBody* showBody(int width, bool inlineBody = false) { return host(new GoalsListBody(inlineBody), width); }
  void setView(GoalListView view) {
    AccountListStylePref::instance().setGoalView(view);
    settle();
  }
};

template <class T>
std::vector<T*> shownChildren(const QObject* parent, const QString& name = QString()) {
  std::vector<T*> out;
  // isHidden() looks at the widget's own state and not at its ancestors, so a child of a collapsed
  // parent is still returned. Widgets without a parent widget are left out.
  for (T* w : parent->findChildren<T*>(name))
    if (!w->isHidden() && w->parentWidget()) out.push_back(w);
  return out;
}

}  // namespace cw::test
