#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QToolButton>

#include "demo_fixture.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/goals/ui/goals_screen.h"
#include "features/income/ui/income_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "features/transactions/ui/advanced_transaction_dialog.h"
#include "features/transfers/ui/transfers_screens.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/settings/seed_data_service.h"
#include "shared/navigation/ui/screen_registry.h"
#include "core/database/app_database_daos.h"
#include "core/database/query_row.h"

namespace cw::test {

namespace {

void writeLeftFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("left");
}

// The list-style choices kept in the test's preferences while one lives.
struct ListStylesInPrefs {
  explicit ListStylesInPrefs(Preferences& p) {
    AccountListStylePref::instance().resetForTesting();
    AccountListStylePref::instance().setStore(&p);
  }
  ~ListStylesInPrefs() { AccountListStylePref::instance().resetForTesting(); }
};

int markerRows() {
  return static_cast<int>(AppSession::current()->database().customSelect(QStringLiteral("SELECT v FROM demo_marker")).size());
}

}  // namespace

TEST_F(DemoTest, EachLaunchSeedsAFreshFileInTheCacheFolderThatLeavingDeletes) {
  app();
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 1);
  EXPECT_EQ(prefs.getInt("demo_seed_version"), 1);
  EXPECT_EQ(prefs.getString("demo_mode_active"), QStringLiteral("1"));
  EXPECT_TRUE(DemoState::instance().isDemoMode());
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_TRUE(QFileInfo::exists(demoPath()));
  EXPECT_FALSE(QFileInfo::exists(documentsDemoPath())) << "nothing of the demo goes to the user's documents";
  EXPECT_FALSE(QFileInfo::exists(folders.documents())) << "the documents folder is not even made";
  // A random per-install key, never a fixed one.
  const std::optional<QString> key = store.read("demo_database_key");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 64);
  AppSession::current()->database().executeScript(QStringLiteral("INSERT INTO demo_marker VALUES ('mine')"));

  DemoSessionService::instance().teardown();
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_FALSE(QFileInfo::exists(demoPath())) << "leaving the demo deletes its file";

  // The next launch seeds a new file, dated around its own day.
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 2);
  EXPECT_EQ(markerRows(), 0);
  EXPECT_EQ(store.read("demo_database_key"), key) << "the key stays";
  DemoSessionService::instance().teardown();
  EXPECT_FALSE(QFileInfo::exists(demoPath()));

  // A file left by a closed program (and one an earlier version left in the
  // documents folder) is deleted at the next start; the exit deletes it too.
  QDir().mkpath(folders.cache());
  QDir().mkpath(folders.documents());
  for (const QString& f : QStringList{demoPath(), demoPath() + "-wal", documentsDemoPath()}) writeLeftFile(f);
  prefs.setString("demo_mode_active", "1");
  DemoSessionService::recoverOnStartup(prefs, folders);
  EXPECT_FALSE(QFileInfo::exists(demoPath()));
  EXPECT_FALSE(QFileInfo::exists(demoPath() + "-wal"));
  EXPECT_FALSE(QFileInfo::exists(documentsDemoPath()));
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  DemoSessionService::instance().removeDemoFiles();
  EXPECT_FALSE(QFileInfo::exists(demoPath())) << "program exit";
}

TEST_F(DemoTest, AStartupWithoutADemoStampLeavesADocumentsFileNamedDemoAlone) {
  QDir().mkpath(folders.documents());
  writeLeftFile(documentsDemoPath());
  DemoSessionService::recoverOnStartup(prefs, folders);
  EXPECT_TRUE(QFileInfo::exists(documentsDemoPath()));
}

TEST_F(DemoTest, TheFirstSeedErrorFailsTheLaunchAndCleansUp) {
  app();
  seedEvents = {{false, "Categories"}, {true, "Card charges broke"}, {false, "Loans"}};
  EXPECT_EQ(launch(CallerContext::welcomeQuiz), QStringLiteral("Demo setup failed. Please try again."));
  EXPECT_EQ(eventsRead, 2) << "listening stops at the first error";
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_FALSE(prefs.contains("demo_seed_version"));
  EXPECT_FALSE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(AppSession::isUnlocked());

  // The half-seeded file is replaced on the next try.
  seedEvents = {{false, "Categories"}};
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 2);
  EXPECT_EQ(prefs.getInt("demo_seed_version"), 1);
}

TEST_F(DemoTest, TeardownRoutesPerCallerAndStartupRecoveryEndsALeftSession) {
  app();
  struct Case {
    CallerContext caller;
    const char* route;
  };
  for (const Case& c : {Case{CallerContext::welcomeQuiz, "/onboarding/welcome"}, Case{CallerContext::settings, "/pin-entry"}}) {
    SCOPED_TRACE(c.route);
    ASSERT_EQ(launch(c.caller), std::nullopt);
    nav()->pushNamed("/dashboard");
    nav()->pushNamed("/expenses");
    DemoSessionService::instance().teardown();
    settle();
    EXPECT_EQ(stackNames(), QStringList{QString::fromLatin1(c.route)});
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_FALSE(DemoState::instance().isDemoMode());
  }

  // A program closed mid-demo: the next start drops the flag and the session.
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  DemoSessionService::recoverOnStartup(prefs, folders);
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFileInfo::exists(demoPath())) << "the demo file goes with its session";
}

TEST_F(DemoTest, FromSettingsTheRealSessionIsLockedFirstAndALockEndsTheDemo) {
  app();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppSession::current()->database().executeScript(QStringLiteral("CREATE TABLE real_marker (v TEXT); INSERT INTO real_marker VALUES ('real')"));
  const std::shared_ptr<AppDatabase> real = AppSession::current()->databasePtr();
  nav()->pushNamedAndRemoveAll("/dashboard");
  nav()->pushNamed("/settings");
  nav()->pushNamed("/demo/practice");
  ASSERT_TRUE(waitFor([&] { return topName() == QLatin1String("/demo/tasks"); }));
  settle();

  // The real data reached the bundle, its working file is gone, and only the demo is open.
  EXPECT_FALSE(QFileInfo::exists(workingPath()));
  EXPECT_TRUE(QFileInfo::exists(bundlePath()));
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_NE(AppSession::current()->databasePtr(), real);
  EXPECT_EQ(QFileInfo(AppSession::current()->database().customSelect("PRAGMA database_list").front().text("file")).fileName(),
            QStringLiteral("demo.db"));
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/demo/tasks"}));
  EXPECT_FALSE(chrome("demoBanner")->isHidden());

  bool locked = false;
  QObject::connect(&app(), &CoinwrenApp::lockFinished, [&] { locked = true; });
  app().lockNow();
  ASSERT_TRUE(waitFor([&] { return locked; }));
  settle();
  EXPECT_FALSE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
  EXPECT_FALSE(QFileInfo::exists(demoPath())) << "a lock ends the demo file with the demo";

  // The unlock opens the real account again, with the real row and no banner.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  settle();
  EXPECT_EQ(AppSession::current()->database().customSelect("SELECT v FROM real_marker").size(), 1u);
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
}

TEST_F(DemoTest, AFailedLaunchFromSettingsShowsThePinScreenAlone) {
  app();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  seedEvents = {{true, "broken"}};
  nav()->pushNamedAndRemoveAll("/dashboard");
  nav()->pushNamed("/demo/tour");
  ASSERT_TRUE(waitFor([&] { return topName() == QLatin1String("/pin-entry"); }));
  settle();
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
  EXPECT_TRUE(waitFor([&] {
    for (QLabel* l : app().findChildren<QLabel*>())
      if (l->text() == QLatin1String("Demo setup failed. Please try again.")) return true;
    return false;
  }));
}

// Runs after the other demo tests: it swaps real screens into the
// process-wide registry.
// The demo on its real seed data, with the real Home and accounts screens
// as the program registers them (the other demo tests keep placeholders).
class RealDemo : public DemoTest {
 protected:
  RealDemo() {
    before_ = ScreenRegistry::registeredScreens();
    registerDashboardScreen({});
    registerAccountsScreens({});
    registerAccountsWorkspaceScreens();
    // A test window may lose focus to nobody: that must not lock the demo away.
    autoLock_ = AppSession::autoLockSeconds;
    AppSession::autoLockSeconds = 300;
    DemoSessionService::Services s = DemoSessionService::instance().services();
    s.seeder = [](AppDatabase& db, const std::function<bool(const DemoSeedEvent&)>& onEvent) {
      if (const auto error = SeedDataService::seedFullDemo(db, [&] { return onEvent({false, QString()}); }))
        onEvent({true, *error});
    };
    DemoSessionService::instance().configure(std::move(s));
  }
  ~RealDemo() override {
    app_.reset();
    settle();
    AppSession::autoLockSeconds = autoLock_;
    for (const QString& name : ScreenRegistry::registeredScreens())
      if (!before_.contains(name)) ScreenRegistry::unregisterScreen(name);
  }
  void enter(int width) {
    app(width, 800);
    ASSERT_EQ(launch(CallerContext::settings), std::nullopt);
    nav()->pushNamedAndRemoveAll("/dashboard");
    settle();
  }
  // Starts the tour as its entry does and walks on to the step of that title.
  void showTourStep(const QString& title) {
    nav()->pushNamed(QStringLiteral("/demo/tour"));
    ASSERT_TRUE(waitFor([&] { return DemoState::instance().tourActive(); }));
    const auto& steps = demoTourSteps();
    const auto step = std::find_if(steps.begin(), steps.end(), [&](const DemoTourStep& s) { return s.title == title; });
    ASSERT_NE(step, steps.end());
    DemoState::instance().setTourStep(int(step - steps.begin()) - 1);
    DemoTourNavigator::instance().advance();
    settle();
    ASSERT_EQ(topName(), step->route);
  }

 private:
  QStringList before_;
  int autoLock_ = 0;
};

// At 1280x800 the demo home shows its pay-now tile with nothing late.
TEST_F(RealDemo, OnTheRealDemoDataHomeHasNothingLate) {
  enter(1280);
  ASSERT_TRUE(waitFor([&] {
    auto* tile = app().findChild<QWidget*>("payNowTile");
    return tile && tile->isVisible();
  }));
  settle();
  // The offscreen window is never active, so the privacy cover is up; a
  // person looking at the active window sees what lies under it.
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  saveGalleryShot(&app(), "demo_home_1280");
  for (QLabel* l : app().findChildren<QLabel*>())
    EXPECT_FALSE(l->isVisible() && l->text().endsWith(QStringLiteral("d late"))) << l->text().toStdString();
}

// Home's "Coming up" on the demo's own bills, at three window widths: every
// day shows whole (a long name gives way, whole on hover).
TEST_F(RealDemo, OnTheRealDemoDataComingUpShowsEveryDayWhole) {
  enter(1280);
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  for (int width : {1280, 800, 420}) {
    SCOPED_TRACE(width);
    app().resize(width, 800);
    QWidget* tile = nullptr;
    ASSERT_TRUE(waitFor([&] {
      tile = app().findChild<QWidget*>("comingUpTile");
      return tile && tile->isVisible() && !tile->findChildren<QLabel*>("lineSub").isEmpty();
    }));
    settle();
    const QList<QLabel*> days = tile->findChildren<QLabel*>("lineSub");
    for (QLabel* day : days)
      EXPECT_GE(day->contentsRect().width() + 1, QFontMetrics(day->font()).horizontalAdvance(day->text()))
          << day->text().toStdString();
    saveGalleryShot(&app(), QStringLiteral("demo_home_coming_up_%1").arg(width));
  }
}

// The whole tour at 1280x800, walked with the card's "Next": every step that
// points the ring names its control, that control is a visible, enabled
// button, and the ring sits on its centre. "Contributing to a Goal" shows
// the goals list's "All activity" view, whose "Add money" is the list's
// contribute control, and puts the person's own view back after it.
TEST_F(RealDemo, OnTheRealDemoDataTheRingCirclesTheNamedControl) {
  registerExpensesScreen();
  registerIncomeScreen();
  registerTransferScreens({});
  registerCreditCardsScreen();
  registerCcChargesScreen();
  registerGoalsListScreens();
  registerSubscriptionScreens();
  enter(1280);
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  const auto& steps = demoTourSteps();
  nav()->pushNamed(QStringLiteral("/demo/tour"));
  ASSERT_TRUE(waitFor([&] { return DemoState::instance().tourActive(); }));
  settle();
  int circled = 0;
  for (size_t step = 0; step < steps.size(); ++step) {
    SCOPED_TRACE(step + 1);
    if (step > 0) DemoTourNavigator::instance().advance();
    settle();
    ASSERT_EQ(topName(), steps[step].route);
    const bool contributing = steps[step].title == QLatin1String("Contributing to a Goal");
    EXPECT_EQ(AccountListStylePref::instance().goalView(), contributing ? GoalListView::activity : GoalListView::tiles);
    if (!steps[step].highlight) continue;
    ASSERT_FALSE(steps[step].ringOn.isEmpty()) << "a step that points the ring names its control";
    auto* overlay = app().findChild<DemoHighlightOverlay*>();
    ASSERT_TRUE(overlay);
    // "Select a card tab, then tap Add Charge": the ring shows the first
    // card's tab, then, that tab pressed, its Add Charge.
    if (steps[step].route == QLatin1String("/cc-charges")) {
      ASSERT_TRUE(waitFor([&] { return overlay->ringControl() != nullptr; }));
      auto* tabs = qobject_cast<QTabBar*>(overlay->ringControl());
      ASSERT_TRUE(tabs && tabs->count() > 1);
      ASSERT_NE(tabs->currentIndex(), 1);
      EXPECT_EQ(overlay->ringControlPoint(), overlay->mapFromGlobal(tabs->mapToGlobal(tabs->tabRect(1).center())));
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
      settle();
      EXPECT_EQ(tabs->currentIndex(), 1);
    }
    // A view whose figures load first shows its control a moment later.
    ASSERT_TRUE(waitFor([&] { return overlay->ringControl() != nullptr; })) << steps[step].ringOn.toStdString();
    QWidget* control = overlay->ringControl();
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(control) && control->isEnabled()) << describe(control).toStdString();
    // Not under the tour card, where the person could not press it.
    if (auto* card = app().findChild<QWidget*>(QStringLiteral("demoTourCard"))) {
      const QRect cardRect(card->mapToGlobal(QPoint(0, 0)), card->size());
      EXPECT_FALSE(cardRect.contains(control->mapToGlobal(control->rect().center())));
    }
    // The ring follows its control a moment later (a tab's page builds late).
    auto offBy = [&] {
      QWidget* now = overlay->ringControl();
      if (!now) return 1000;
      const QPoint want = now->mapToGlobal(now->rect().center());
      return (want - overlay->ring()->mapToGlobal(overlay->ring()->rect().center())).manhattanLength();
    };
    EXPECT_TRUE(waitFor([&] { return offBy() <= 2; })) << offBy();
    ++circled;
    if (step <= 3 || steps[step].route == QLatin1String("/settings/credit-cards") || contributing ||
        steps[step].route == QLatin1String("/subscriptions"))
      saveGalleryShot(&app(), QStringLiteral("demo_tour_ring_step%1_1280").arg(step + 1));
  }
  EXPECT_EQ(circled, 11);
}

// "$1,234.50", "+$7.00" or "-$5.00" as a number.
double moneyIn(QString text) {
  const bool negative = text.startsWith(u'-') || text.startsWith(QChar(0x2212));
  text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
  return negative ? -text.toDouble() : text.toDouble();
}

// Every demo bank account's recorded snapshots agree with the seeded
// movements: each snapshot is the one before it plus the movements between
// them, and the strip that explains a balance (snapshot, income since,
// expenses since, pending) adds up to the balance beside it.
TEST_F(RealDemo, OnTheRealDemoDataEachAccountsSnapshotStripAddsUpToItsBalance) {
  ListStylesInPrefs storeInPrefs(prefs);
  enter(1280);
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  AppDatabase& db = AppSession::current()->database();
  const std::vector<BankAccountWithSnapshot> accounts = bankAccountsDao(db).accountsWithSnapshots();
  ASSERT_EQ(accounts.size(), 4u);
  const std::vector<AccountEstimatedBalance> estimates = balanceDao(db).computeEstimatedBalances(accounts);
  ASSERT_EQ(estimates.size(), accounts.size());
  for (size_t i = 0; i < accounts.size(); ++i) {
    const BankAccountWithSnapshot& a = accounts[i];
    SCOPED_TRACE(a.name.toStdString());
    const AccountEstimatedBalance& estimate = estimates[i];
    ASSERT_EQ(estimate.account.id, a.id);
    const AccountSnapshotSummary sum = dashboardAccountTx(db).snapshotSummary(a.id);
    EXPECT_NEAR(sum.snapshotBalance + sum.incomeSinceSnapshot - sum.expensesSinceSnapshot - sum.pendingExpenses -
                    sum.pendingCcPayments,
                estimate.estimatedBalance, 0.005);
    ASSERT_TRUE(sum.priorSnapshotBalance.has_value());
    EXPECT_NEAR(*sum.priorSnapshotBalance + sum.incomeSincePrior - sum.expensesSincePrior, sum.snapshotBalance, 0.005);
    EXPECT_EQ(bankAccountsDao(db).getSnapshotCount(a.id), 7) << "every seeded snapshot stays";
  }

  // As the grouped list shows it, card by card.
  AccountListStylePref::instance().setBankStyle(AccountListStyle::grouped);
  nav()->pushNamed(QStringLiteral("/settings/bank-accounts"));
  settle();
  int checked = 0;
  for (const BankAccountWithSnapshot& a : accounts) {
    SCOPED_TRACE(a.name.toStdString());
    // The account's whole card (its header holds the toggle, its body the
    // strip), found again after the toggle: the list is built anew.
    QWidget* card = nullptr;
    auto findCard = [&] {
      card = nullptr;
      for (QLabel* l : app().findChildren<QLabel*>())
        if (l->isVisible() && l->text() == a.name)
          for (QWidget* w = l->parentWidget(); w; w = w->parentWidget())
            if (w->objectName() == QLatin1String("expandableAccountCard") &&
                w->findChild<QToolButton*>(QStringLiteral("toggleExpanded"))) {
              card = w;
              return true;
            }
      return false;
    };
    ASSERT_TRUE(waitFor(findCard));
    if (!card->findChild<QWidget*>(QStringLiteral("snapshotStatsStrip")))
      QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("toggleExpanded")), Qt::LeftButton);
    QWidget* strip = nullptr;
    ASSERT_TRUE(waitFor([&] {
      strip = nullptr;
      if (!findCard()) return false;
      for (QWidget* w : card->findChildren<QWidget*>(QStringLiteral("snapshotStatsStrip")))
        if (w->isVisible() && w->window() == &app()) strip = w;
      return strip && strip->findChild<QLabel*>(QStringLiteral("snapshotBalance"));
    }));
    auto figure = [&](const char* name) {
      auto* box = strip->findChild<QWidget*>(QString::fromLatin1(name));
      return box ? moneyIn(box->findChild<QLabel*>(QStringLiteral("value"))->text()) : 0.0;
    };
    const double explained = moneyIn(strip->findChild<QLabel*>(QStringLiteral("snapshotBalance"))->text()) +
                             figure("statIncome") + figure("statExpenses") + figure("statPending");
    const QString shown = labelText(card, "cardAmount").section(QStringLiteral(" · "), 0, 0);
    EXPECT_NEAR(explained, moneyIn(shown), 0.005) << shown.toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 4);
  saveGalleryShot(&app(), QStringLiteral("demo_bank_grouped_expanded_1280"));
}

// The tour's True Available Balance step says what the figure subtracts:
// every pending and billed card charge, not minimum payments.
TEST_F(RealDemo, OnTheRealDemoDataTheTabStepSaysWhatTheFigureSubtracts) {
  enter(1280);
  showTourStep(QStringLiteral("True Available Balance"));
  ASSERT_EQ(topName(), QStringLiteral("/dashboard"));
  const QString body = labelText(&app(), "demoTourBody");
  EXPECT_TRUE(body.contains(QStringLiteral("your bank balances minus everything you owe on your cards"))) << body.toStdString();
  EXPECT_FALSE(body.contains(QStringLiteral("minimum CC payments"))) << body.toStdString();
  AppDatabase& db = AppSession::current()->database();
  const double charges = balanceDao(db).getActiveCcChargesTotal();
  EXPECT_GT(charges, 0);
  EXPECT_NEAR(balanceDao(db).trueAvailableBalance(), balanceDao(db).bankOnlyTab() - charges, 0.005);
}

// The tour's goals step says what the demo's Emergency Fund tile beside it
// shows.
TEST_F(RealDemo, OnTheRealDemoDataTheGoalsStepSaysWhatTheEmergencyFundTileShows) {
  registerGoalsListScreens();
  enter(1280);
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  showTourStep(QStringLiteral("Savings Goals"));
  ASSERT_EQ(topName(), QStringLiteral("/savings/goals"));
  GoalListTile* tile = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (GoalListTile* t : app().findChildren<GoalListTile*>(QStringLiteral("goalTile")))
      if (t->isVisible() && t->name() == QLatin1String("Emergency Fund")) tile = t;
    return tile != nullptr;
  }));
  EXPECT_EQ(tile->paceText(), QStringLiteral("Reached"));
  EXPECT_TRUE(labelText(&app(), "demoTourBody").contains(QStringLiteral("Emergency Fund is fully funded")))
      << labelText(&app(), "demoTourBody").toStdString();
  saveGalleryShot(&app(), QStringLiteral("demo_tour_goals_1280"));
}

// Below 700 pixels the goals list is a page of its own; step 15 still
// circles "Add money", and "Back" to step 14 shows the tiles again.
TEST_F(RealDemo, NarrowContributingStepCirclesAddMoney) {
  registerGoalsListScreens();
  ListStylesInPrefs storeInPrefs(prefs);
  enter(600);
  if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
  DemoState::instance().setTourActive(true);
  DemoState::instance().setTourStep(13);
  nav()->pushNamed(QStringLiteral("/savings/goals"));
  settle();
  ASSERT_EQ(demoTourSteps()[14].title, QStringLiteral("Contributing to a Goal"));
  DemoTourNavigator::instance().advance();
  settle();
  auto* overlay = app().findChild<DemoHighlightOverlay*>();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(waitFor([&] { return overlay->ringControl() != nullptr; }));
  QWidget* control = overlay->ringControl();
  EXPECT_EQ(control->objectName(), QStringLiteral("goalsAddMoney"));
  EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), QStringLiteral("Add money"));
  saveGalleryShot(&app(), QStringLiteral("demo_tour_ring_step15_600"));
  DemoTourNavigator::instance().back();
  settle();
  EXPECT_EQ(AccountListStylePref::instance().goalView(), GoalListView::tiles);
  EXPECT_EQ(overlay->ringControl(), nullptr);
  DemoTourNavigator::instance().advance();
  settle();
  EXPECT_EQ(AccountListStylePref::instance().goalView(), GoalListView::activity);
  DemoTourNavigator::instance().skip();
  settle();
  EXPECT_EQ(AccountListStylePref::instance().goalView(), GoalListView::tiles) << "skipping puts the view back too";
  EXPECT_EQ(prefs.getString("accounts_goal_list_view"), std::optional<QString>(QStringLiteral("tiles")))
      << "the person's stored choice is not left changed";
}

// Each practice task on the demo's own data, wide and narrow: step 1's ring
// circles an enabled button the task card leaves free (a card's tab first,
// where the button is on that tab), pressing it opens the task's form as
// step 2, and closing the form ends the task.
TEST_F(RealDemo, EachPracticeTaskRingsTheButtonThatOpensItsForm) {
  registerExpensesScreen();
  registerTransactionOpeners();
  registerIncomeScreen();
  registerTransferScreens({});
  registerCreditCardsScreen();
  registerCcChargesScreen();
  registerGoalsListScreens();
  registerSubscriptionScreens();
  for (int width : {1280, 600}) {
    enter(width);
    if (auto* cover = app().findChild<QWidget*>(QStringLiteral("privacyOverlay"))) cover->hide();
    for (const DemoTaskDefinition& task : demoTaskDefinitions()) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(task.id).arg(width).toStdString());
      DemoTaskNavigator::instance().startTask(task);
      settle();
      auto* overlay = app().findChild<DemoHighlightOverlay*>();
      ASSERT_TRUE(overlay);
      ASSERT_TRUE(waitFor([&] { return overlay->ringControl() != nullptr; })) << task.steps.front().ringOn.toStdString();
      if (auto* tabs = qobject_cast<QTabBar*>(overlay->ringControl())) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        settle();
        ASSERT_TRUE(waitFor([&] { return qobject_cast<QAbstractButton*>(overlay->ringControl()) != nullptr; }));
      }
      auto* control = qobject_cast<QAbstractButton*>(overlay->ringControl());
      ASSERT_TRUE(control && control->isEnabled()) << describe(overlay->ringControl()).toStdString();
      const QPoint centre = control->mapToGlobal(control->rect().center());
      EXPECT_TRUE(waitFor([&] {
        return (overlay->ring()->mapToGlobal(overlay->ring()->rect().center()) - centre).manhattanLength() <= 2;
      }));
      auto* card = app().findChild<QWidget*>(QStringLiteral("demoTaskCard"));
      ASSERT_TRUE(card && card->isVisible());
      EXPECT_FALSE(QRect(card->mapToGlobal(QPoint(0, 0)), card->size()).contains(centre)) << "the task card covers it";
      // Over the page the card stands in room the page gives up: the page
      // (its tiles and its form) starts below it.
      const QRect cardOnScreen(card->mapToGlobal(QPoint(0, 0)), card->size());
      const QRect pageOnScreen(nav()->mapToGlobal(QPoint(0, 0)), nav()->size());
      EXPECT_FALSE(cardOnScreen.intersects(pageOnScreen)) << "the task card covers the top of the page";
      if (width == 1280) saveGalleryShot(&app(), QStringLiteral("demo_task_ring_%1_1280").arg(task.id));
      control->click();
      ASSERT_TRUE(waitFor([] { return DemoState::instance().taskStep() == 1; })) << "its form opened";
      settle();
      if (width == 1280) saveGalleryShot(&app(), QStringLiteral("demo_task_form_%1_1280").arg(task.id));
      const QList<ModalOverlay*> overlays = ModalOverlay::openOverlays(&app());
      // Over a dialog the card stands clear of it: no field of the form is under it.
      if (!overlays.isEmpty()) {
        QWidget* surface = overlays.last()->surface();
        const QRect dialog(surface->mapToGlobal(QPoint(0, 0)), surface->size());
        const QRect over(card->mapToGlobal(QPoint(0, 0)), card->size());
        EXPECT_TRUE(card->isVisible());
        EXPECT_FALSE(over.intersects(dialog)) << "the task card covers the form";
      } else {
        const QRect over(card->mapToGlobal(QPoint(0, 0)), card->size());
        EXPECT_FALSE(over.intersects(QRect(nav()->mapToGlobal(QPoint(0, 0)), nav()->size())))
            << "it covers the form page";
      }
      if (!overlays.isEmpty()) overlays.last()->finish();
      else nav()->pop();
      ASSERT_TRUE(waitFor([&] { return button(&app(), "demoTaskDone") != nullptr; })) << "closing the form ends the task";
      button(&app(), "demoTaskDone")->click();
      settle();
      EXPECT_FALSE(DemoState::instance().taskActive());
    }
    DemoSessionService::instance().teardown();
    settle();
  }
}

}  // namespace cw::test
