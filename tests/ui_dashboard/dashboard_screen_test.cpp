/*
 * Drives the dashboard screen on a temporary encrypted database, from its first frame and first
 * reads through the Simple view, the tile grid, edit mode, the picker, banners and nudges. The
 * fixture replaces the process-wide dashboardScreenServices(), so that refresh delays wait in a
 * list, loads can be held back and the key checks read an in-memory store. Tests put rows and
 * settings into the database, open the screen, act on it, let the event loop settle, and compare
 * the widgets with what is stored. Services and held loads must be set up before the screen is
 * made, and the window must go before the services and the session it uses.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "home_test_support.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/db_paths.h"
#include "core/events/refresh_bus.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "core/security/app_secure_storage.h"
#include "core/security/key_manager.h"
#include "features/bills/bills_overview_provider.h"
#include "features/credit_cards/cc_charge_entry_logic.h"
#include "features/dashboard/dashboard_widget_registry.h"
#include "features/dashboard/ui/bento/bento_tile_frame.h"
#include "features/dashboard/ui/bento/check_in_chip.h"
#include "features/dashboard/ui/bento/dashboard_bento_layout.h"
#include "features/dashboard/ui/components/dashboard_widget_builder.h"
#include "features/dashboard/ui/components/empty_dashboard.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/dashboard/ui/widgets/widget_picker_sheet.h"
#include "platform/secure_storage.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/navigation/ui/screen_registry.h"

namespace cw::test {
namespace {

// 15:00 in New York on 12 June 2025. Row times are given as offsets from it, which keeps results
// such as a week without entries or three days late fixed.
const qint64 kScreenNow = homeNyMs(2025, 6, 12, 15);

// Repeated spaces are harmless, as empty parts are dropped.
QStringList ids(const char* spaced) { return QString::fromLatin1(spaced).split(u' ', Qt::SkipEmptyParts); }

// Nothing is escaped, so the ids must not hold quotes or backslashes. An empty list gives [""], a
// list with one empty string; tests that need an empty JSON list write [] themselves.
QString jsonList(const QStringList& list) {
  return QStringLiteral("[\"") + list.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
}

// Every optional id hidden but these.
QString hiddenAllBut(const QStringList& shown) {
  // Only optional ids can land here. The pinned TrueAvailableBalance and UpcomingBills therefore
  // stay visible whatever is passed in.
  QStringList hidden;
  for (const QString& id : DashboardWidgetRegistry::optionalIds())
    if (!shown.contains(id)) hidden << id;
  return jsonList(hidden);
}

class DashboardUi : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{kScreenNow};
  std::unique_ptr<QWidget> window;
  AppNavigator* nav = nullptr;
  // Declared before keys, which is built on it, so that it is destroyed after it.
  InMemorySecureStorage store;
  std::unique_ptr<KeyManager> keys;
  std::vector<std::function<void()>> held;  // refresh holds, run by hand
  // Runs parallel to held: heldMs[i] is the delay that was asked for held[i].
  std::vector<int> heldMs;
  std::vector<std::function<void()>> loads;  // the screen's loads once holdLoads() ran

  // The screen's loads wait for runLoads().
  void holdLoads() {
    // Takes effect for screens made afterwards, so call it before open() or push().
    dashboardScreenServices().runLoads = [this](std::function<void()> f) { loads.push_back(std::move(f)); };
  }
  // The list is not emptied, so a second call runs the same loads again; a test that opens several
  // screens clears it first.
  void runLoads() {
    for (auto& f : loads) f();
  }

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto database = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("d.db")), defaultMigration());
    AppSession::initialize(database, std::make_shared<SecureBytes>(master->toByteArray()));
    keys = std::make_unique<KeyManager>(store, nullptr, 1000);
    DashboardScreenServices s;
    // Asks the key manager at the time of the call, so a key written to store later is seen by the
    // next check.
    s.hasWrappedMasterKey = [this] { return keys->hasWrappedMasterKey(); };
    s.hasMasterPhraseSet = [this] { return keys->hasMasterPhraseSet(); };
    // No model problem by default, otherwise a dialog would cover the screen in every test.
    s.checkModelHealth = [] { return std::optional<QString>(); };
    // Nothing waits in real time: the delay is noted and done runs only when the test calls it.
    s.delay = [this](QObject*, int ms, std::function<void()> done) {
      heldMs.push_back(ms);
      held.push_back(std::move(done));
    };
    dashboardScreenServices() = std::move(s);
    // A process-wide flag, reset here and in TearDown() so that a banner from one test cannot show
    // up in the next.
    DbPaths::locationFallbackPending = false;
  }
  void TearDown() override {
    // The drag starter is static and may hold references to a finished test's locals, so it goes
    // first.
    BentoTileFrame::setDragStarter({});
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    // The screen reads the services and the database, so it is destroyed and its queued events are
    // delivered before either is taken away.
    window.reset();
    settle();
    dashboardScreenServices() = {};
    DbPaths::locationFallbackPending = false;
    AppSession::clear();
  }
  // Needs a current session, so it must not be used after AppSession::clear().
  AppDatabase& db() { return AppSession::current()->database(); }
  // One account is what makes the screen build its layout; with none it shows EmptyDashboard.
  void addBank() { db().insert(BankAccountsCompanion::insert("acc", "Checking", kScreenNow)); }
  void addGoal() { db().insert(FinanceGoalsCompanion::insert("g1", "Emergency fund", 5000, kScreenNow)); }
  // "Monthly savings", $300 from "acc" to "sav" on that day of each month.
  QString addSavingsPlan(int dueDay) {
    // Names both accounts without creating them, so the caller inserts "acc" and "sav" first.
    PlannedTransferInput plan;
    plan.name = QStringLiteral("Monthly savings");
    plan.amount = 300;
    plan.dueDayOfMonth = dueDay;
    plan.fromAccountId = QStringLiteral("acc");
    plan.toAccountId = QStringLiteral("sav");
    // The returned id is what a schedule item carries as its sourceId.
    return recurringBillsDao(db()).insertTransfer(plan);
  }
  // Writes past the screen, as another part of the app would; a screen that has already loaded its
  // settings has to read again to see it.
  void setConfig(const char* key, const QString& value) { appConfigDao(db()).setValue(QLatin1String(key), value); }
  // An empty optional means the key was never written, which the tests use to prove that a refused
  // action stored nothing.
  std::optional<QString> config(const char* key) { return appConfigDao(db()).getValue(QLatin1String(key)); }

  // Pushed on a new window, nothing run yet.
  DashboardScreen* push(int width = 1280, int height = 860) {
    // A previous window, if one is left, is destroyed here with its navigator and screens, so
    // pointers from an earlier call are dead afterwards.
    window = makeWindow(width, height);
    nav = new AppNavigator(window.get());
    nav->resize(width, height);
    nav->show();
    auto* screen = new DashboardScreen;
    nav->push(screen, {QStringLiteral("/dashboard"), {}});
    return screen;
  }
  // After settle() the first reads and loads have run, unless holdLoads() keeps the loads back.
  DashboardScreen* open(int width = 1280, int height = 860) {
    DashboardScreen* screen = push(width, height);
    settle();
    return screen;
  }
  static DashboardBentoLayout* layoutOf(DashboardScreen* s) { return s->layout(); }
};

// Configuration ----------------------------------------------------------------------

TEST_F(DashboardUi, FirstRunResolvesDefaultsAndRefusesEveryShow) {
  addBank();
  DashboardScreen* s = open();
  ASSERT_TRUE(s->configLoaded());
  EXPECT_EQ(s->config().order, DashboardWidgetRegistry::resolveOrder(DashboardTileConfig::defaultOrder()));
  // resolveOrder() keeps the five default ids in front and adds the remaining ones behind them.
  EXPECT_EQ(s->config().order.mid(0, 5), DashboardTileConfig::defaultOrder());
  EXPECT_EQ(s->config().hidden, QSet<QString>{QStringLiteral("NetWorth")});
  EXPECT_EQ(s->config().mode, QStringLiteral("simple"));
  EXPECT_FALSE(s->showTiles());
  EXPECT_EQ(s->visibleWidgetIds().size(), 11);

  // Eleven tiles are well over the limit of simple mode, so the request is refused with a message.
  // Neither key is written, which also shows that opening the screen does not store the defaults.
  s->toggleWidget(QStringLiteral("NetWorth"), true);
  Snackbar* snack = Snackbar::current(window.get());
  ASSERT_NE(snack, nullptr);
  EXPECT_EQ(snack->text(), DashboardScreen::kLimitMessage);
  EXPECT_FALSE(config("dashboard_widget_order").has_value());
  EXPECT_FALSE(config("dashboard_widget_hidden").has_value());
  EXPECT_TRUE(s->config().hidden.contains(QStringLiteral("NetWorth")));

  // Hiding stays possible and is written at once.
  s->toggleWidget(QStringLiteral("SafeToSpend"), false);
  EXPECT_FALSE(config("dashboard_widget_order")->contains(QStringLiteral("SafeToSpend")));
  EXPECT_TRUE(config("dashboard_widget_hidden")->contains(QStringLiteral("SafeToSpend")));
}

TEST_F(DashboardUi, MalformedStoredValuesFallBack) {
  addBank();
  setConfig("dashboard_widget_order", QStringLiteral("{not json"));
  setConfig("dashboard_widget_hidden", QStringLiteral("[1, 2"));
  setConfig("home_show_tiles", QStringLiteral("yes"));
  DashboardScreen* s = open();
  EXPECT_EQ(s->config().order, DashboardWidgetRegistry::resolveOrder(DashboardTileConfig::defaultOrder()));
  // An unreadable hidden list counts as empty. That differs from a missing one, which hides
  // NetWorth as on a first run.
  EXPECT_TRUE(s->config().hidden.isEmpty());
  EXPECT_FALSE(s->showTiles());  // only "true" turns the tiles on
}

TEST_F(DashboardUi, ShowAllowedAtFourThenHideAndShowLandsLast) {
  addBank();
  setConfig("dashboard_widget_order", jsonList(ids("GoalProgress SafeToSpend")));
  setConfig("dashboard_widget_hidden", hiddenAllBut(ids("GoalProgress SafeToSpend")));
  DashboardScreen* s = open();
  // The stored order names two tiles, yet the two pinned ones come first, which makes four.
  ASSERT_EQ(s->visibleWidgetIds(), ids("TrueAvailableBalance UpcomingBills GoalProgress SafeToSpend"));
  // The fifth tile still fits simple mode, so no message may appear.
  s->toggleWidget(QStringLiteral("NetWorth"), true);
  EXPECT_EQ(Snackbar::current(window.get()), nullptr);
  EXPECT_EQ(s->visibleWidgetIds().last(), QStringLiteral("NetWorth"));
  // The quotes belong to the search: without them a hidden NetWorthTrend would match as well.
  EXPECT_FALSE(config("dashboard_widget_hidden")->contains(QStringLiteral("\"NetWorth\"")));

  // Hiding takes the id out of the stored order, so showing it again appends it at the end instead
  // of restoring its old place.
  s->toggleWidget(QStringLiteral("GoalProgress"), false);
  s->toggleWidget(QStringLiteral("GoalProgress"), true);
  EXPECT_EQ(s->visibleWidgetIds(), ids("TrueAvailableBalance UpcomingBills SafeToSpend NetWorth GoalProgress"));
  EXPECT_TRUE(config("dashboard_widget_order")->endsWith(QStringLiteral("\"GoalProgress\"]")));
}

TEST_F(DashboardUi, DropsAndMovesRewriteTheOrder) {
  addBank();
  // Power mode with nothing hidden keeps the tile limit out of this test.
  setConfig("dashboard_mode", QStringLiteral("power_user"));
  setConfig("dashboard_widget_hidden", QStringLiteral("[]"));
  DashboardScreen* s = open();
  const QStringList start = s->config().order;
  // An unknown target and a drop onto itself change nothing, and must not write the order either.
  s->dropTile(QStringLiteral("NetWorth"), QStringLiteral("Unknown"));
  s->dropTile(QStringLiteral("NetWorth"), QStringLiteral("NetWorth"));
  EXPECT_EQ(s->config().order, start);
  EXPECT_FALSE(config("dashboard_widget_order").has_value());

  const QStringList shown = ids("SavingsRate AiAssistant GoalProgress");
  // SavingsRate is first and GoalProgress last in the shown list, so these two moves have no
  // neighbour to swap with.
  s->moveTile(QStringLiteral("SavingsRate"), -1, shown);
  s->moveTile(QStringLiteral("GoalProgress"), 1, shown);
  EXPECT_EQ(s->config().order, start);
  // The dragged tile takes the place of its target and pushes it back. Indexes 0 and 1 are the
  // pinned tiles, so SavingsRate at index 2 gives way to GoalProgress and lands at 3.
  s->dropTile(QStringLiteral("GoalProgress"), QStringLiteral("SavingsRate"));
  EXPECT_EQ(s->config().order.mid(2, 3), ids("GoalProgress SavingsRate AiAssistant"));
  EXPECT_TRUE(config("dashboard_widget_order")->startsWith(
      QStringLiteral("[\"TrueAvailableBalance\",\"UpcomingBills\",\"GoalProgress\"")));
}

TEST_F(DashboardUi, ToggleAndCustomizeWaitForTheConfiguration) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  holdLoads();
  DashboardScreen* s = open();
  auto* toggle = s->findChild<SegmentedButton*>(QStringLiteral("homeViewToggle"));
  auto* customize = s->findChild<QToolButton*>(QStringLiteral("customizeHomeButton"));
  EXPECT_FALSE(toggle->isVisible());
  EXPECT_FALSE(customize->isVisible());
  // Until the settings arrive the screen answers with the default order.
  EXPECT_EQ(s->visibleWidgetIds(), DashboardTileConfig::defaultOrder());
  runLoads();
  settle();
  EXPECT_TRUE(toggle->isVisible());
  EXPECT_TRUE(customize->isVisible());
  EXPECT_TRUE(s->showTiles());

  click(customize);
  settle();
  EXPECT_TRUE(s->editMode());
  EXPECT_FALSE(toggle->isVisible());
  auto* done = s->findChild<QPushButton*>(QStringLiteral("editDoneButton"));
  ASSERT_TRUE(done->isVisible());
  click(done);
  settle();
  EXPECT_FALSE(s->editMode());
  // Both keys now exist although no tile was moved or hidden, so a pass through edit mode stores
  // the current arrangement.
  EXPECT_TRUE(config("dashboard_widget_order").has_value());
  EXPECT_TRUE(config("dashboard_widget_hidden").has_value());
}

// No view is built before the saved one is known: My tiles is never preceded
// by a Simple view, and a failed read falls back to the Simple view.
TEST_F(DashboardUi, TheViewWaitsForTheTileSettings) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  holdLoads();
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  ASSERT_NE(l, nullptr);
  // Neither view may exist while the loads are held: building one early would mean showing it and
  // then swapping it.
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("simpleView")), nullptr);
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("tilesView")), nullptr);
  runLoads();
  settle();
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("simpleView")), nullptr);
  EXPECT_NE(l->findChild<QWidget*>(QStringLiteral("tilesView")), nullptr);
  // Every shown tile is in its frame, in the saved order.
  EXPECT_EQ(l->gridOrder(), bento::gridIds(s->visibleWidgetIds(), s->provider()->aiAllowed(), s->provider()->hasGoals()));
  // The parent check catches a frame that was made but has not taken in its tile.
  for (const QString& id : l->gridOrder()) {
    BentoTileFrame* frame = l->frameFor(id);
    ASSERT_NE(frame, nullptr) << id.toStdString();
    EXPECT_EQ(frame->tile()->parentWidget(), frame) << id.toStdString();
  }
}

TEST_F(DashboardUi, AFailedTileSettingsReadShowsTheSimpleView) {
  addBank();
  holdLoads();
  DashboardScreen* s = open();
  // The screen exists but its loads are still held, so dropping the table now makes the settings
  // read fail when they run.
  db().customStatement(QStringLiteral("DROP TABLE app_config"));
  runLoads();
  settle();
  // The settings count as not loaded, yet the user must still get a usable view with the payments
  // due.
  EXPECT_FALSE(s->configLoaded());
  EXPECT_NE(layoutOf(s)->findChild<QWidget*>(QStringLiteral("simpleView")), nullptr);
  EXPECT_NE(layoutOf(s)->findChild<QWidget*>(QStringLiteral("payNowTile")), nullptr);
}

// The move, size and remove controls are made on the first edit mode, with
// the tile's size chosen, and hidden again after.
TEST_F(DashboardUi, TileControlsAppearWithEditMode) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  setConfig("dashboard_tile_sizes", QStringLiteral("{\"IncomeSummary\":\"l\"}"));
  DashboardScreen* s = open();
  BentoTileFrame* frame = layoutOf(s)->frameFor(QStringLiteral("IncomeSummary"));
  ASSERT_NE(frame, nullptr);
  // Looked up on each call, because the controls do not exist before the first edit mode.
  const auto controls = [&] { return frame->findChild<QWidget*>(QStringLiteral("tileControls")); };
  // Missing and hidden are both fine here; what matters is that the user sees no controls.
  EXPECT_TRUE(controls() == nullptr || !controls()->isVisible());
  s->enterEditMode();
  settle();
  ASSERT_NE(controls(), nullptr);
  EXPECT_TRUE(controls()->isVisible());
  for (const char* name : {"tileMoveLeft", "tileMoveRight", "tileSizeS", "tileSizeM", "tileSizeL", "tileRemove"})
    EXPECT_NE(frame->findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
  // The choice is checked by the property and by the style text, so the two cannot drift apart.
  // After the tap on S, the L button must have lost both.
  EXPECT_TRUE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL"))->property("selected").toBool());
  EXPECT_FALSE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeM"))->property("selected").toBool());
  EXPECT_TRUE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL"))->styleSheet().contains(QStringLiteral("#1C1B1F")));
  click(frame->findChild<QPushButton*>(QStringLiteral("tileSizeS")));
  settle();
  EXPECT_TRUE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeS"))->property("selected").toBool());
  EXPECT_FALSE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL"))->property("selected").toBool());
  EXPECT_FALSE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL"))->styleSheet().contains(QStringLiteral("#1C1B1F")));
  s->exitEditMode();
  settle();
  EXPECT_FALSE(controls()->isVisible());
}

// Picker -----------------------------------------------------------------------------

TEST_F(DashboardUi, PickerLimitInSimpleModeOnly) {
  window = makeWindow(900, 800);
  QSet<QString> hidden;
  for (const QString& id : DashboardWidgetRegistry::optionalIds()) hidden.insert(id);
  // Two optional tiles stay shown. With the two pinned ones that is four, one below the limit.
  hidden.remove(QStringLiteral("NetWorth"));
  hidden.remove(QStringLiteral("SafeToSpend"));
  std::vector<std::pair<QString, bool>> told;
  WidgetPickerSheet picker(hidden, QStringLiteral("simple"), [&](const QString& id, bool show) {
    told.emplace_back(id, show);
  });
  // The picker is a local, so it is destroyed before the fixture's window and removes itself from
  // its parent; the window never deletes it. The list told is declared earlier and so outlives the
  // callback that writes to it.
  picker.setParent(window.get());
  picker.show();
  settle();
  const auto limitCard = [&] { return picker.findChild<QWidget*>(QStringLiteral("pickerLimitCard")); };
  EXPECT_FALSE(limitCard()->isVisible());
  for (const QString& id : DashboardWidgetRegistry::optionalIds()) EXPECT_TRUE(picker.checkBox(id)->isEnabled());

  // The third optional tile makes five and fills simple mode.
  picker.checkBox(QStringLiteral("BudgetProgress"))->click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(QStringLiteral("BudgetProgress"), true));
  EXPECT_FALSE(picker.hidden().contains(QStringLiteral("BudgetProgress")));
  EXPECT_TRUE(limitCard()->isVisible());
  // At the limit the unticked boxes are disabled, while the ticked ones stay enabled so that the
  // user can make room again.
  for (const QString& id : DashboardWidgetRegistry::optionalIds()) {
    const bool ticked = id == QLatin1String("NetWorth") || id == QLatin1String("SafeToSpend") ||
                        id == QLatin1String("BudgetProgress");
    EXPECT_EQ(picker.checkBox(id)->isChecked(), ticked) << id.toStdString();
    EXPECT_EQ(picker.checkBox(id)->isEnabled(), ticked) << id.toStdString();
  }
  EXPECT_TRUE(picker.findChild<QLabel*>(QStringLiteral("pickerLimitText"))->text().endsWith(u"in Settings."));

  // Back to four tiles: the card goes and the other boxes can be ticked again.
  picker.checkBox(QStringLiteral("NetWorth"))->click();
  EXPECT_EQ(told.back(), std::make_pair(QStringLiteral("NetWorth"), false));
  EXPECT_FALSE(limitCard()->isVisible());
  EXPECT_TRUE(picker.checkBox(QStringLiteral("SpendingShape"))->isEnabled());

  // An empty hidden set means everything is shown. Power mode has no limit, so all boxes stay
  // enabled even then.
  WidgetPickerSheet power({}, QStringLiteral("power_user"), {});
  EXPECT_FALSE(power.atLimit());
  for (const QString& id : DashboardWidgetRegistry::optionalIds()) {
    EXPECT_TRUE(power.checkBox(id)->isChecked());
    EXPECT_TRUE(power.checkBox(id)->isEnabled());
  }
}

TEST_F(DashboardUi, PickerTogglesReachTheScreen) {
  addBank();
  setConfig("dashboard_widget_hidden", hiddenAllBut(ids("SavingsRate GoalProgress")));
  DashboardScreen* s = open();
  ModalOverlay* overlay = s->openWidgetPicker();
  auto* picker = qobject_cast<WidgetPickerSheet*>(overlay->content());
  ASSERT_NE(picker, nullptr);
  // No mode is stored, so simple mode applies. This third optional tile reaches the screen at once
  // and fills the limit, which is why the box of NetWorth is disabled.
  picker->checkBox(QStringLiteral("SafeToSpend"))->click();
  EXPECT_TRUE(s->visibleWidgetIds().contains(QStringLiteral("SafeToSpend")));
  EXPECT_TRUE(picker->checkBox(QStringLiteral("NetWorth"))->isEnabled() == false);
}

TEST(DashboardTileBuilder, PlaceholdersHaveNoSize) {
  TempDir dir;
  KeyBytes master = crypto::randomKey();
  // Uses no fixture or session, as the builder is handed its database. Being declared after dir,
  // the database closes before the directory object is destroyed.
  AppDatabase db(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("b.db")), defaultMigration());
  // Three known ids and an unknown one get the same placeholder, so an unexpected id yields a
  // widget and not a null pointer.
  for (const char* id : {"AiAssistant", "TrueAvailableBalance", "UpcomingBills", "Nope"}) {
    std::unique_ptr<QWidget> w(buildDashboardTile(QLatin1String(id), db));
    EXPECT_EQ(w->objectName(), QStringLiteral("emptyTilePlaceholder")) << id;
    // A maximum of 0 by 0 keeps the placeholder from taking any room in a layout.
    EXPECT_EQ(w->maximumSize(), QSize(0, 0)) << id;
  }
}

// Layout -----------------------------------------------------------------------------

TEST_F(DashboardUi, SimpleViewWithoutAlertsHoldsHeadingAndPinnedRow) {
  addBank();
  db().insert(ExpensesCompanion::insert("e1", "Shop", 12, kScreenNow - 3600000, kScreenNow));  // no "no activity" nudge
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  ASSERT_NE(l, nullptr);
  ASSERT_FALSE(s->nudge().has_value());
  // The container is there even with no alerts; being empty is what shows that there are none.
  QWidget* extras = l->findChild<QWidget*>(QStringLiteral("simpleExtras"));
  ASSERT_NE(extras, nullptr);
  EXPECT_TRUE(extras->findChildren<QWidget*>().isEmpty());
  EXPECT_NE(l->findChild<QWidget*>(QStringLiteral("pinnedRow")), nullptr);
  EXPECT_EQ(l->grid(), nullptr);
}

// Home's body is built while another tab is shown: the new layout's size
// before any layout gave it one is no width to build for, so the body is
// built once, wide, and kept when Home is shown again.
TEST_F(DashboardUi, ABodyBuiltWhileHiddenIsBuiltOnceForTheWindowsWidth) {
  addBank();
  DashboardScreen* s = push();
  // Hidden before any event has run, so the body is built while the page is not visible.
  s->hide();
  settle();
  window->grab();  // as the shell's grab does, with Home hidden
  settle();
  DashboardBentoLayout* l = layoutOf(s);
  ASSERT_NE(l, nullptr);
  // If the row were built again, this pointer would turn null or differ from the one found after
  // show().
  QPointer<QWidget> pinned = l->findChild<QWidget*>(QStringLiteral("pinnedRow"));
  ASSERT_FALSE(pinned.isNull());
  EXPECT_TRUE(l->isWide());
  s->show();
  settle();
  EXPECT_TRUE(l->isWide());
  EXPECT_GE(l->width(), 900);
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("pinnedRow")), pinned.data()) << "built again";
}

// Made parentless by its registered name, Home learns its window's width
// from its first resize: the check-in chip (its label shown only wide) is
// made then, once, in place for the first frame, and edit mode's Done
// button only when edit mode starts.
TEST_F(DashboardUi, TheChipIsMadeOnceForTheWidthAndDoneWithEditMode) {
  addBank();
  registerDashboardScreen(dashboardScreenServices());
  for (const int width : {420, 1280}) {
    SCOPED_TRACE(width);
    // A screen made this way has neither parent nor navigator, so the test owns it and resets it
    // in each pass.
    std::unique_ptr<QWidget> screen(ScreenRegistry::buildScreen(QStringLiteral("DashboardScreen"), {}));
    auto* s = qobject_cast<DashboardScreen*>(screen.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->findChild<CheckInChip*>(), nullptr) << "made before the width was known";
    s->resize(width, 860);
    s->show();
    // Looked up without letting the event loop run, because the chip has to be there for the very
    // first frame.
    QPointer<CheckInChip> chip = s->findChild<CheckInChip*>();
    ASSERT_FALSE(chip.isNull()) << "missing from the first frame";
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->property("wide").toBool(), width >= DashboardScreen::kWideFrom);
    settle();
    // Comparing the whole list checks two things at once: there is one chip, and it is the same
    // object as before.
    EXPECT_EQ(s->findChildren<CheckInChip*>(), QList<CheckInChip*>{chip.data()}) << "made again";
    EXPECT_EQ(s->findChild<QPushButton*>(QStringLiteral("editDoneButton")), nullptr);
    s->enterEditMode();
    settle();
    auto* done = s->findChild<QPushButton*>(QStringLiteral("editDoneButton"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->isVisible());
    // Edit mode hides the chip while its Done button is up; it must come back as the same object,
    // not a new one.
    EXPECT_FALSE(chip->isVisible());
    s->exitEditMode();
    settle();
    EXPECT_FALSE(done->isVisible());
    EXPECT_TRUE(chip->isVisible());
    screen.reset();
    settle();
  }
}

TEST_F(DashboardUi, AllTilesHiddenThenLongPressEntersEditMode) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  // Only optional tiles can be hidden. The pinned ones never appear in the grid, so the grid is
  // empty.
  setConfig("dashboard_widget_hidden", hiddenAllBut({}));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  ASSERT_NE(l->grid(), nullptr);
  EXPECT_TRUE(l->gridOrder().isEmpty());
  EXPECT_FALSE(l->findChild<QWidget*>(QStringLiteral("zoneHint"))->isVisible());
  // The hint exists but is hidden, whereas the slot for adding a tile is made only for edit mode.
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("addTileSlot")), nullptr);

  QWidget* viewport = l->scrollArea()->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(40, 200));
  // The long press runs on a real timer, not on the held delay, so the test waits it out with 100
  // ms to spare.
  QTest::qWait(DashboardBentoLayout::kLongPressMs + 100);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(40, 200));
  settle();
  EXPECT_TRUE(s->editMode());
  EXPECT_TRUE(l->findChild<QWidget*>(QStringLiteral("zoneHint"))->isVisible());
  auto* add = l->findChild<QPushButton*>(QStringLiteral("addTileSlot"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->isVisible());
  EXPECT_EQ(add->height(), 120);
  click(add);
  settle();
  ASSERT_EQ(ModalOverlay::openOverlays(window.get()).size(), 1);
  // The slot must open the same picker that openWidgetPicker() shows, and just one overlay.
  EXPECT_NE(qobject_cast<WidgetPickerSheet*>(topOverlay(window.get())->content()), nullptr);
}

TEST_F(DashboardUi, GoalTilesNeedAGoalAndTheAssistantNeedsItsLevel) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  // Both tiles are in the saved or default order, yet the grid leaves them out as long as no goal
  // exists.
  EXPECT_FALSE(l->gridOrder().contains(QStringLiteral("SavingsRate")));
  EXPECT_FALSE(l->gridOrder().contains(QStringLiteral("GoalProgress")));
  EXPECT_FALSE(l->gridOrder().contains(QStringLiteral("AiAssistant")));  // no level stored counts as 1
  EXPECT_FALSE(l->gridOrder().contains(QStringLiteral("TrueAvailableBalance")));

  addGoal();
  setConfig("ai_statement_tier", QStringLiteral("2"));
  // The level was written straight to the table, so the provider is told to read again before the
  // grid is checked.
  s->provider()->reload();
  settle();
  // The three tiles take up their default places, as being left out of the grid did not change the
  // stored order.
  EXPECT_EQ(l->gridOrder().mid(0, 3), ids("SavingsRate AiAssistant GoalProgress"));
  EXPECT_NE(l->findChild<QWidget*>(QStringLiteral("aiAssistantTile")), nullptr);
  EXPECT_TRUE(s->findChild<QToolButton*>(QStringLiteral("homeAiButton"))->isVisible());
}

TEST_F(DashboardUi, SpansAtThousandAndSevenHundred) {
  addBank();
  addGoal();
  setConfig("home_show_tiles", QStringLiteral("true"));
  setConfig("ai_statement_tier", QStringLiteral("3"));
  setConfig("dashboard_tile_sizes", QStringLiteral("{\"SafeToSpend\":\"l\"}"));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  // The fields name the size each sample tile stands for, not a ranking of widths: at 1000 the
  // SavingsRate frame is as wide as the large one. The numbers fit two columns with 12 between
  // them, 472 + 12 + 472 = 956 and 330 + 12 + 330 = 672.
  struct Case {
    int width;
    int small, medium, large;
  };
  for (const Case& k : {Case{1000, 956, 472, 956}, Case{700, 330, 672, 672}}) {
    // Taken out of the 1280 wide screen, so that k.width is the width the layout really gets.
    l->setParent(nullptr);
    l->resize(k.width, 2400);  // tall enough that no scroll bar takes width
    l->show();
    settle();
    EXPECT_EQ(l->frameFor(QStringLiteral("SavingsRate"))->width(), k.small) << k.width;
    EXPECT_EQ(l->frameFor(QStringLiteral("AiAssistant"))->width(), k.medium) << k.width;
    EXPECT_EQ(l->frameFor(QStringLiteral("SafeToSpend"))->width(), k.large) << k.width;
  }
  l->hide();
}

TEST_F(DashboardUi, TilesKeepTheirWidgetsAcrossReorderAndResize) {
  addBank();
  addGoal();
  setConfig("home_show_tiles", QStringLiteral("true"));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  s->enterEditMode();
  settle();
  // Kept to prove identity: moving and resizing must not replace the tile, or whatever it was
  // showing would be lost.
  QWidget* tile = l->frameFor(QStringLiteral("GoalProgress"))->tile();
  BentoTileFrame* frame = l->frameFor(QStringLiteral("GoalProgress"));
  // With no assistant level stored the grid starts SavingsRate, GoalProgress, so one step to the
  // left makes GoalProgress first. The next click uses the frame found before the move, so the
  // frame has to survive it.
  click(frame->findChild<QPushButton*>(QStringLiteral("tileMoveLeft")));
  click(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL")));
  settle();
  EXPECT_EQ(l->gridOrder().first(), QStringLiteral("GoalProgress"));
  EXPECT_EQ(l->frameFor(QStringLiteral("GoalProgress"))->tile(), tile);
  EXPECT_EQ(l->frameFor(QStringLiteral("GoalProgress"))->size(), TileSize::l);
  // Just the tile whose size was chosen is stored; the others keep their default without an entry.
  EXPECT_EQ(config("dashboard_tile_sizes"), QStringLiteral("{\"GoalProgress\":\"l\"}"));
  EXPECT_TRUE(frame->findChild<QPushButton*>(QStringLiteral("tileSizeL"))->property("selected").toBool());

  // Leaving the view drops the grid; coming back builds fresh tiles.
  QPointer<QWidget> old(tile);
  // Here the tile does go away: the null QPointer shows that the old grid was really destroyed and
  // not merely hidden.
  s->setShowTiles(false);
  settle();
  EXPECT_TRUE(old.isNull());
  s->setShowTiles(true);
  settle();
  EXPECT_NE(l->frameFor(QStringLiteral("GoalProgress")), nullptr);
  EXPECT_EQ(config("home_show_tiles"), QStringLiteral("true"));
}

TEST_F(DashboardUi, EditModeIgnoresTapsAndRefresh) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  // Returns whether a refresh started. Its hold is now waiting in held, and the refresh counts as
  // running until that is called.
  EXPECT_TRUE(l->pullToRefresh());
  ASSERT_EQ(held.size(), 1u);
  held.back()();
  settle();
  EXPECT_FALSE(l->isRefreshing());

  s->enterEditMode();
  settle();
  BentoTileFrame* frame = l->frameFor(QStringLiteral("IncomeSummary"));
  ASSERT_NE(frame, nullptr);
  // Taps pass through the tile to its frame, so a tap while arranging cannot open what the tile
  // links to.
  EXPECT_TRUE(frame->tile()->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_FALSE(l->pullToRefresh());
  QTest::keyClick(l, Qt::Key_F5);
  // The count has not moved, so F5 in edit mode did not start a second refresh.
  EXPECT_EQ(held.size(), 1u);

  s->exitEditMode();
  settle();
  EXPECT_FALSE(frame->tile()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The same key works again once edit mode is left, which shows that the block above came from
  // the mode and not from missing focus.
  QTest::keyClick(l, Qt::Key_F5);
  EXPECT_EQ(held.size(), 2u);
}

TEST_F(DashboardUi, FrameDropsAndLongPressStartsADrag) {
  addBank();
  setConfig("home_show_tiles", QStringLiteral("true"));
  setConfig("dashboard_mode", QStringLiteral("power_user"));
  DashboardScreen* s = open();
  DashboardBentoLayout* l = layoutOf(s);
  s->enterEditMode();
  settle();
  BentoTileFrame* target = l->frameFor(QStringLiteral("IncomeSummary"));
  // A frame refuses its own tile, both when asked and when the drop is made.
  EXPECT_FALSE(target->acceptsDrop(QStringLiteral("IncomeSummary")));
  EXPECT_FALSE(target->handleDrop(QStringLiteral("IncomeSummary")));
  EXPECT_TRUE(target->handleDrop(QStringLiteral("SpendingShape")));
  settle();
  const int at = int(s->config().order.indexOf(QStringLiteral("SpendingShape")));
  // Dropped on IncomeSummary, the tile lands directly before it.
  EXPECT_EQ(s->config().order.at(at + 1), QStringLiteral("IncomeSummary"));

  QString carried;
  double ghost = 1;
  int imageWidth = 0;
  // Stands in for the real drag, which would block in its own event loop. The values are read
  // while the drag is being started, because the source is dimmed only for that time.
  BentoTileFrame::setDragStarter([&](QDrag* drag) {
    carried = QString::fromUtf8(drag->mimeData()->data(BentoTileFrame::kMimeType));
    imageWidth = drag->pixmap().width();
    auto* source = qobject_cast<BentoTileFrame*>(drag->source());
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(source ? source->graphicsEffect() : nullptr))
      ghost = effect->opacity();
  });
  BentoTileFrame* dragged = l->frameFor(QStringLiteral("SafeToSpend"));
  QTest::mousePress(dragged, Qt::LeftButton, {}, QPoint(30, 30));
  // Stops 250 ms short of the limit and expects nothing. The 400 ms that follow end 150 ms past
  // it, so the drag must have begun by then.
  QTest::qWait(BentoTileFrame::kLongPressMs - 250);
  EXPECT_TRUE(carried.isEmpty());
  QTest::qWait(400);
  QTest::mouseRelease(dragged, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(carried, QStringLiteral("SafeToSpend"));
  // Starts out as 1, so this also fails if the source carried no opacity effect when the drag
  // began.
  EXPECT_NEAR(ghost, 0.35, 1e-6);
  EXPECT_EQ(imageWidth, BentoTileFrame::kDragImageWidth);
  // The dimming is taken off again when the drag is over.
  EXPECT_EQ(dragged->graphicsEffect(), nullptr);
}

// Screen -----------------------------------------------------------------------------

TEST_F(DashboardUi, NoBankAccountShowsTheEmptyDashboardWithoutBanners) {
  // Set on purpose, to show that even a pending banner stays away while there is no account.
  DbPaths::locationFallbackPending = true;
  DashboardScreen* s = open();
  EXPECT_NE(s->findChild<EmptyDashboard*>(), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("locationFallbackBanner")), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("securityNudgeBanner")), nullptr);
  EXPECT_EQ(s->layout(), nullptr);
  // The insert alone has to bring up the layout; nothing tells the screen to reload.
  addBank();
  settle();
  EXPECT_EQ(s->findChild<EmptyDashboard*>(), nullptr);
  EXPECT_NE(s->layout(), nullptr);
}

TEST_F(DashboardUi, BannersFollowKeysAndTheFallbackFlag) {
  addBank();
  DbPaths::locationFallbackPending = true;
  DashboardScreen* s = open();
  EXPECT_TRUE(s->showsSecurityNudge());  // the store holds neither key
  EXPECT_NE(s->findChild<QWidget*>(QStringLiteral("securityNudgeBanner")), nullptr);
  ASSERT_NE(s->findChild<QWidget*>(QStringLiteral("locationFallbackBanner")), nullptr);

  s->dismissLocationFallbackBanner();
  settle();
  // Dismissing clears the flag itself, not just the banner, so a screen made later does not show
  // it again.
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("locationFallbackBanner")), nullptr);
  s->dismissSecurityNudge();
  settle();
  EXPECT_EQ(s->findChild<QWidget*>(QStringLiteral("securityNudgeBanner")), nullptr);

  // A master phrase protects the key: the next dashboard shows no nudge.
  store.write(QString(SecureKey::wrappedMasterKeyPhrase), QStringLiteral("x"));
  // Only the presence of the entry counts, so a one-letter value will do.
  ASSERT_TRUE(keys->hasMasterPhraseSet());
  // The old screen had its nudge dismissed and proves nothing more, so a new one has to make the
  // check itself.
  window.reset();
  settle();
  DashboardScreen* again = open();
  EXPECT_FALSE(again->showsSecurityNudge());
}

TEST_F(DashboardUi, ProtectNowChecksAgainWhenThePinScreenCloses) {
  addBank();
  DashboardScreen* s = open();
  ASSERT_TRUE(s->showsSecurityNudge());
  const int depth = nav->depth();
  s->protectNow();
  settle();
  ASSERT_EQ(nav->depth(), depth + 1);
  bool protectedNow = false;
  // Replaced while the screen is alive, so the screen must look the service up when it checks and
  // not keep a copy from its creation.
  dashboardScreenServices().hasWrappedMasterKey = [&] { return protectedNow; };
  // Flipped while the PIN page is still open, so only a check made when that page closes can see
  // it.
  protectedNow = true;
  nav->pop();
  settle();
  EXPECT_FALSE(s->showsSecurityNudge());
}

TEST_F(DashboardUi, DismissingTheNudgeStoresItForADay) {
  addBank();
  // The last entry was a week ago.
  db().insert(ExpensesCompanion::insert("old", "Shop", 12, kScreenNow - 7 * 86'400'000, kScreenNow - 7 * 86'400'000));
  DashboardScreen* s = open();
  ASSERT_TRUE(s->nudge().has_value());
  // A last entry seven days back is old enough for this nudge.
  EXPECT_EQ(s->nudge()->id, QStringLiteral("no_activity"));
  s->dismissNudge(QStringLiteral("no_activity"));
  settle();
  EXPECT_FALSE(s->nudge().has_value());
  EXPECT_FALSE(s->nudgeLoading());
  // What is stored is the end of the pause in milliseconds: now plus 86'400'000, which is 15:00 on
  // 13 June.
  EXPECT_EQ(config("nudge_dismissed_no_activity"), QString::number(kScreenNow + 86'400'000));
}

// The card strip and alert cards are built again only when what they show
// changes, not on every event of the screen's streams.
TEST_F(DashboardUi, TheSimpleViewsAlertCardsAreKeptUntilWhatTheyShowChanges) {
  addBank();
  db().insert(ExpensesCompanion::insert("old", "Shop", 12, kScreenNow - 7 * 86'400'000, kScreenNow - 7 * 86'400'000));
  DashboardScreen* s = open();
  ASSERT_TRUE(s->nudge().has_value());
  DashboardBentoLayout* l = layoutOf(s);
  // The container is replaced as a whole when its content changes, so its identity tells whether
  // it was built again.
  QPointer<QWidget> extras = l->findChild<QWidget*>(QStringLiteral("simpleExtras"));
  ASSERT_FALSE(extras.isNull());
  ASSERT_FALSE(extras->findChildren<QWidget*>().isEmpty()) << "the nudge card";
  // Every stream of the screen hears this write; nothing shown changes.
  db().customStatement(QStringLiteral("UPDATE bank_accounts SET notes = 'seen'"));
  settle();
  EXPECT_EQ(l->findChild<QWidget*>(QStringLiteral("simpleExtras")), extras.data());
  // An entry dated now ends the no-activity nudge, which is a change in what the cards show.
  db().insert(ExpensesCompanion::insert("new", "Cafe", 4, kScreenNow, kScreenNow));
  settle();
  EXPECT_FALSE(s->nudge().has_value());
  QWidget* now = l->findChild<QWidget*>(QStringLiteral("simpleExtras"));
  ASSERT_NE(now, nullptr);
  // Holds whether the old container is still waiting to be deleted or already gone: in that case
  // data() is null, and the new one was just found not to be.
  EXPECT_NE(now, extras.data());
  EXPECT_TRUE(now->findChildren<QWidget*>().isEmpty());
}

TEST_F(DashboardUi, TheNoActivityNudgeFollowsANewEntryWithoutARestart) {
  addBank();
  db().insert(ExpensesCompanion::insert("old", "Shop", 12, kScreenNow - 7 * 86'400'000, kScreenNow - 7 * 86'400'000));
  DashboardScreen* s = open();
  ASSERT_TRUE(s->nudge().has_value());
  EXPECT_EQ(s->nudge()->id, QStringLiteral("no_activity"));
  // No reload is asked for; the insert has to reach the nudge through the screen's own streams.
  db().insert(ExpensesCompanion::insert("new", "Cafe", 4, kScreenNow, kScreenNow));
  settle();
  EXPECT_FALSE(s->nudge().has_value());
}

// An entry written after the screen is made, before its loads run or right
// after loads that ran at once, is in the nudge; later ones are followed.
TEST_F(DashboardUi, TheNudgeSeesAnEntryWrittenAroundTheCreationLoads) {
  addBank();
  for (const bool heldByHand : {true, false}) {
    SCOPED_TRACE(heldByHand ? "loads held" : "loads run at once");
    // Each pass starts without entries, so rows from the pass before cannot decide the nudge.
    db().customStatement("DELETE FROM expenses");
    if (heldByHand) {
      loads.clear();
      holdLoads();
    } else {
      // Runs the loads inside the creation of the screen, so the nudge is already there when
      // push() returns, without the event loop.
      dashboardScreenServices().runLoads = [](std::function<void()> f) { f(); };
    }
    db().insert(ExpensesCompanion::insert("old", "Shop", 12, kScreenNow - 7 * 86'400'000, kScreenNow - 7 * 86'400'000));
    DashboardScreen* s = push();
    if (!heldByHand) ASSERT_EQ(s->nudge().value_or(NudgeInfo{}).id, QStringLiteral("no_activity"));
    // Falls into the gap under test: in one pass the loads have not run yet, in the other they
    // have just finished. A screen that began listening too late would miss it in the second.
    db().insert(ExpensesCompanion::insert("new", "Cafe", 4, kScreenNow, kScreenNow));
    settle();
    if (heldByHand) {
      EXPECT_TRUE(s->nudgeLoading()) << "nothing read before the loads";
      runLoads();
    }
    EXPECT_FALSE(s->nudgeLoading());
    EXPECT_FALSE(s->nudge().has_value());
    // With the new entry deleted, the week-old one is the latest again and the nudge must return,
    // so the screen is still listening. The last argument names the changed table for those who
    // watch it.
    db().customStatement("DELETE FROM expenses WHERE id = 'new'", {}, {QStringLiteral("expenses")});
    settle();
    ASSERT_TRUE(s->nudge().has_value());
    EXPECT_EQ(s->nudge()->id, QStringLiteral("no_activity"));
    window.reset();
    settle();
  }
}

TEST_F(DashboardUi, RefreshHoldsSixHundredMsAfterTheReload) {
  addBank();
  DashboardScreen* s = open();
  int fired = 0;
  // The screen is the context object, so the connection ends with it and cannot outlive the local
  // counter.
  QObject::connect(&RefreshBus::instance(), &RefreshBus::refreshed, s, [&] { ++fired; });
  bool done = false;
  // Written behind the provider's back, so the new size shows up only if the refresh really
  // reloads.
  setConfig("dashboard_tile_sizes", QStringLiteral("{\"NetWorth\":\"m\"}"));
  s->refresh([&] { done = true; });
  // Checked without settling: the bus is told within the call itself, and once.
  EXPECT_EQ(fired, 1);
  // The reload has finished (its sizes are in) and the hold has started.
  EXPECT_EQ(tileSizeOf(s->provider()->sizes(), QStringLiteral("NetWorth")), TileSize::m);
  // Compares the whole list, so opening the screen must not have asked for a delay of its own.
  ASSERT_EQ(heldMs, std::vector<int>{DashboardScreen::kRefreshHoldMs});
  // The caller hears of the end only after the hold, even though the data is already in.
  EXPECT_FALSE(done);
  held.back()();
  EXPECT_TRUE(done);
}

TEST_F(DashboardUi, AssistantOpensAsPageBelowNineHundredAndDialogFrom) {
  addBank();
  for (int width : {899, 900}) {
    DashboardScreen* s = open(width, 800);
    const int depth = nav->depth();
    s->openAi();
    settle();
    if (width < 900) {
      // Below 900 the assistant is a page on the navigator; from 900 on the depth stays and an
      // overlay opens instead.
      EXPECT_EQ(nav->depth(), depth + 1);
      EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
    } else {
      EXPECT_EQ(nav->depth(), depth);
      ModalOverlay* dialog = topOverlay(window.get());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->content()->width(), DashboardScreen::kDialogWidth);
      // The product is cut to a whole pixel, not rounded.
      EXPECT_EQ(dialog->content()->height(), int(800 * DashboardScreen::kDialogHeightShare));
      dialog->finish();
    }
    window.reset();
    settle();
  }
}

TEST_F(DashboardUi, FailingOverdueJobLogsOneRow) {
  addBank();
  int calls = 0;
  dashboardScreenServices().createPendingForOverdue = [&](AppDatabase&, qint64 now) {
    ++calls;
    EXPECT_EQ(now, kScreenNow);
    // The exception has to be caught inside the screen and turned into a log row; if it escaped,
    // it would end the test.
    throw std::runtime_error("disk full");
  };
  DashboardScreen* s = open();
  // A second round of events gives a retry the chance to show up in calls or in the log.
  settle();
  EXPECT_EQ(calls, 1);
  int rows = 0;
  for (const ErrorLogData& e : errorLogDao(db()).getRecentErrors())
    if (e.message.startsWith(QStringLiteral("dashboard.auto_create_overdue"))) ++rows;
  EXPECT_EQ(rows, 1);
  // The failed job must not keep the rest of Home from being built.
  EXPECT_NE(s->layout(), nullptr);
}

// Built for the screen's width at once: the pinned row lies as the width
// asks, once, on either side of the breakpoint.
TEST_F(DashboardUi, SimpleViewFollowsTheScreenWidthFromItsFirstBuild) {
  addBank();
  // One pixel below the breakpoint, exactly on it, and well above.
  for (const int width : {bento::kWideFrom - 1, bento::kWideFrom, 1280}) {
    DashboardScreen* s = open(width, 860);
    ASSERT_NE(s->layout(), nullptr) << width;
    const bool wide = width >= bento::kWideFrom;
    EXPECT_EQ(s->layout()->isWide(), wide) << width;
    const QList<QWidget*> rows = s->findChildren<QWidget*>(QStringLiteral("pinnedRow"));
    // One row and not two: a body built for the wrong width and then built again could leave a
    // second one behind.
    ASSERT_EQ(rows.size(), 1) << width;
    // The row lies side by side only with a QHBoxLayout. For any other layout the cast gives null,
    // so one comparison covers both cases.
    EXPECT_EQ(qobject_cast<QHBoxLayout*>(rows.front()->layout()) != nullptr, wide) << width;
    window.reset();
    settle();
  }
}

// The frame comes first; the overdue rows are written before Home's first
// reads and loads, so those read them once (no second round of reads).
TEST_F(DashboardUi, OverdueRowsComeAfterTheFrameAndBeforeTheFirstReads) {
  addBank();
  DashboardScreen* s = nullptr;
  struct Seen {
    // The defaults are the opposite of what is expected below, so a value that was never filled in
    // cannot pass.
    bool configLoaded = true;
    bool hasLayout = true;
    bool nudgeLoading = false;
  };
  std::optional<Seen> seen;
  // Reads s by reference, and s is set only when push() returns. The job must therefore run from
  // the event loop, not while the screen is being created.
  dashboardScreenServices().createPendingForOverdue = [&](AppDatabase&, qint64) {
    seen = Seen{s->configLoaded(), s->layout() != nullptr, s->nudgeLoading()};
  };
  s = push();
  // Created: nothing read yet beyond what the frame needs.
  EXPECT_FALSE(s->configLoaded());
  EXPECT_TRUE(s->nudgeLoading());
  EXPECT_EQ(s->layout(), nullptr);
  settle();
  ASSERT_TRUE(seen.has_value());
  // These are the values at the moment the overdue job ran: settings unread, no body yet and the
  // nudge still waiting.
  EXPECT_FALSE(seen->configLoaded);
  EXPECT_FALSE(seen->hasLayout);
  EXPECT_TRUE(seen->nudgeLoading);
  EXPECT_TRUE(s->configLoaded());
  EXPECT_FALSE(s->nudgeLoading());
  ASSERT_NE(s->layout(), nullptr);
  // The first body is also the final one; nothing seen during the first reads asks for another.
  EXPECT_FALSE(s->layout()->rebuildPending());
}

// The first reads run on the turn after the first frame's, the loads on the
// one after: Home still shows the balance as read at once, and a write that
// lands before the deferred reads run is in the balance shown.
TEST_F(DashboardUi, FirstReadsAfterTheFrameTurnShowTheBalanceWithAWriteMeanwhile) {
  struct Case {
    const char* name;
    bool writeMeanwhile;
    double expected;
  };
  // 1000 in the bank less 12 spent gives 988; the late 30 brings it to 958.
  const Case cases[] = {{"no write", false, 1000 - 12}, {"a write meanwhile", true, 1000 - 12 - 30}};
  for (const Case& c : cases) {
    // The same rows are written in both passes, so they replace the ones already there.
    db().insert(BankAccountsCompanion::insert("acc", "Checking", kScreenNow), InsertMode::InsertOrReplace);
    // The snapshot is a day old, so the expense an hour ago comes after it and is taken off its
    // 1000.
    db().insert(BankSnapshotsCompanion::insert("s1", "acc", 1000, kScreenNow - 86'400'000, kScreenNow),
                InsertMode::InsertOrReplace);
    auto spent = ExpensesCompanion::insert("e1", "Shop", 12, kScreenNow - 3600000, kScreenNow);
    spent.bankAccountId = QStringLiteral("acc");
    db().insert(spent, InsertMode::InsertOrReplace);
    // Removes the late entry, should an earlier pass have left it, so that the cases do not depend
    // on their order.
    db().customStatement(QStringLiteral("DELETE FROM expenses WHERE id = 'late'"), {}, {QStringLiteral("expenses")});
    DashboardScreen* s = nullptr;
    std::optional<double> tabWhenWritten;
    dashboardScreenServices().createPendingForOverdue = [&](AppDatabase&, qint64) {
      if (!c.writeMeanwhile) return;
      // Posted now: runs after this turn, before the deferred first reads.
      QTimer::singleShot(0, [&] {
        // Noted before the write: a balance of 0 proves that the first reads were still to come,
        // so the write really fell into the gap.
        tabWhenWritten = s->provider()->tab();
        auto late = ExpensesCompanion::insert("late", "Cafe", 30, kScreenNow - 60000, kScreenNow);
        late.bankAccountId = QStringLiteral("acc");
        db().insert(late);
      });
    };
    s = push();
    // Runs the job, the posted write and the deferred reads, all while the locals they refer to
    // still exist.
    settle();
    ASSERT_TRUE(s->configLoaded()) << c.name;
    if (c.writeMeanwhile) {
      ASSERT_TRUE(tabWhenWritten.has_value()) << c.name;
      EXPECT_EQ(*tabWhenWritten, 0.0) << c.name << ": the first reads had not run yet";
    }
    EXPECT_DOUBLE_EQ(s->provider()->tab(), c.expected) << c.name;
    // Compared exactly, as both sides should come from the same calculation on the same rows.
    EXPECT_EQ(s->provider()->tab(), balanceDao(db()).trueAvailableBalance()) << c.name;
    window.reset();
    settle();
  }
}

// The balance tile's chips split the TAB into what the bank holds and what
// the cards owe: a charge saved as the charge form saves it moves the card
// chip and leaves the bank chip, at once.
TEST_F(DashboardUi, ACardChargeMovesTheCardChipAndLeavesTheBankChip) {
  db().insert(BankAccountsCompanion::insert("acc", "Checking", kScreenNow));
  db().insert(BankSnapshotsCompanion::insert("s1", "acc", 1000, kScreenNow - 86'400'000, kScreenNow));
  NewCreditCard card;
  card.name = QStringLiteral("Blue Card");
  const QString cardId = creditCardsDao(db()).insertCard(card);
  CcChargeEntry owed;
  owed.cardId = cardId;
  owed.cardName = card.name;
  owed.merchant = QStringLiteral("Books");
  owed.amount = 100;
  owed.chargeDate = kScreenNow - 3'600'000;
  // Saved through the form's own function, so that the test covers the rows a real charge leaves
  // behind.
  saveCcChargeEntry(db(), owed);
  DashboardScreen* s = open();
  ASSERT_TRUE(s->configLoaded());
  EXPECT_EQ(tabChipTexts(s), (QStringList{"Bank $1,000.00", "CC charges -$100.00"}));

  // A copy, so the card and the date stay the same and just the merchant and the amount differ.
  CcChargeEntry fuel = owed;
  fuel.merchant = QStringLiteral("Fuel Stop");
  fuel.amount = 60;
  saveCcChargeEntry(db(), fuel);
  settle();
  // 1000 in the bank less 100 and 60 on the card is 840, while the bank chip still says 1,000.
  EXPECT_EQ(textOf(s, "tabAmount"), QStringLiteral("$840.00"));
  EXPECT_EQ(tabChipTexts(s), (QStringList{"Bank $1,000.00", "CC charges -$160.00"}));
}

// A planned transfer missed on the 9th is late on Home only while the
// schedule awaits it: not for a user whose missed transfers are tracked
// from today on (Home's first run starts that), as the Schedule then
// counts it passed; three days late once tracked since the 1st.
TEST_F(DashboardUi, AMissedPlannedTransferIsLateOnHomeExactlyWhenTheScheduleAwaitsIt) {
  addBank();
  db().insert(BankAccountsCompanion::insert("sav", "Savings", kScreenNow));
  const QString planId = addSavingsPlan(9);
  struct Case {
    const char* name;
    std::optional<qint64> trackedSince;  // none: Home's first run starts it
    schedule::ScheduleStatus status;
    QStringList payNow;
    QStringList tags;
  };
  // The order matters: the first case needs transfers_pending_since to be missing. Home's first
  // run may then store it, and the second case overwrites it with 1 June.
  const Case cases[] = {
      {"a new user", std::nullopt, schedule::ScheduleStatus::passed, {}, {}},
      {"tracked since the 1st", homeNyMs(2025, 6, 1, 0), schedule::ScheduleStatus::awaiting, {"Monthly savings"},
       {"3d late", "transfer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.trackedSince) setConfig("transfers_pending_since", QString::number(*c.trackedSince));
    DashboardScreen* s = open();
    // The clock stands on 12 June and the transfer was due on the 9th, so a late one is 12 - 9 = 3
    // days late.
    ASSERT_TRUE(s->configLoaded());
    EXPECT_EQ(payRowLabels(s), c.payNow);
    EXPECT_EQ(payRowTags(s), c.tags);
    // Told not to create pending transfers itself, so the status follows from what Home left in
    // the database.
    BillsOverviewProvider month(db(), BillsOverviewProvider::Options{.createPendingTransfers = false});
    settle();
    QList<schedule::ScheduleStatus> statuses;
    for (const schedule::ScheduleItem& i : month.items())
      if (i.sourceId == planId) statuses << i.status;
    // Comparing lists also checks that the plan appears exactly once in the month.
    EXPECT_EQ(statuses, QList<schedule::ScheduleStatus>{c.status});
    window.reset();
    settle();
  }
}

TEST_F(DashboardUi, ModelProblemAsksToOpenTheSettings) {
  addBank();
  // Replaces the fixture's quiet answer before the screen is made; a returned text is what counts
  // as a problem.
  dashboardScreenServices().checkModelHealth = [] { return std::optional<QString>(QStringLiteral("Pick a model.")); };
  open();
  settle();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_NE(dialog, nullptr);
  auto* go = dialog->findChild<QPushButton*>(QStringLiteral("aiSetupGo"));
  ASSERT_NE(go, nullptr);
  // Taken with the dialog open, so the extra level afterwards is the page that the button opened
  // and not the dialog.
  const int depth = nav->depth();
  click(go);
  settle();
  EXPECT_EQ(nav->depth(), depth + 1);
}

TEST_F(DashboardUi, LockedScreenQueriesNothing) {
  window = makeWindow(900, 700);
  // Cleared before the screen is created, so there is no database to ask from the start. The
  // screen has to stay empty rather than fail, and db() cannot be used in this test.
  AppSession::clear();
  auto* s = new DashboardScreen(window.get());
  s->resize(900, 700);
  s->show();
  settle();
  EXPECT_EQ(s->layout(), nullptr);
  EXPECT_EQ(s->provider(), nullptr);
  EXPECT_EQ(s->findChild<EmptyDashboard*>(), nullptr);
}

// Gallery ----------------------------------------------------------------------------

TEST_F(DashboardUi, Gallery) {
  // The pictures are not compared with anything; the test just has to reach the end in every
  // state.
  addBank();
  addGoal();
  setConfig("ai_statement_tier", QStringLiteral("3"));
  setConfig("dashboard_mode", QStringLiteral("simple"));
  // Three optional tiles and the two pinned ones, as many as simple mode allows.
  setConfig("dashboard_widget_order", jsonList(ids("SafeToSpend NetWorthTrend AiAssistant")));
  setConfig("dashboard_widget_hidden", hiddenAllBut(ids("SafeToSpend NetWorthTrend AiAssistant")));
  for (int width : {480, 1280}) {
    const QString suffix = width < 900 ? QStringLiteral("_narrow") : QStringLiteral("_wide");
    // The pass before left the tiles view switched on in the stored settings, so it is set back
    // before the Simple view is taken.
    setConfig("home_show_tiles", QStringLiteral("false"));
    DashboardScreen* s = open(width, 900);
    saveGalleryShot(window.get(), QStringLiteral("dashboard_simple") + suffix);
    s->setShowTiles(true);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("dashboard_tiles") + suffix);
    s->enterEditMode();
    settle();
    saveGalleryShot(window.get(), QStringLiteral("dashboard_edit") + suffix);
    s->openWidgetPicker();
    settle();
    saveGalleryShot(window.get(), QStringLiteral("dashboard_picker") + suffix);
    s->exitEditMode();
    window.reset();
    settle();
  }
  // Without accounts the screens opened below show the empty dashboard. The goal and the settings
  // stay, as they play no part in that.
  AppSession::current()->database().customStatement(QStringLiteral("DELETE FROM bank_accounts"), {},
                                                     {QStringLiteral("bank_accounts")});
  for (int width : {480, 1280}) {
    open(width, 800);
    saveGalleryShot(window.get(), QStringLiteral("dashboard_empty") + (width < 900 ? QStringLiteral("_narrow")
                                                                                  : QStringLiteral("_wide")));
    window.reset();
    settle();
  }
}

}  // namespace
}  // namespace cw::test
