/*
 * Checks the settings hub as a user meets it: which arrangement a width gives, where a row leads,
 * and which rows appear for the developer flag and the stored keys. Most tests build a hub through
 * the shared fixture, change a fake or a stored value, act on a row and pump events before looking
 * at the result. The hub has ten sections, addressed by index in both arrangements. Several tests
 * run the same checks at 800 and 1280 wide, because 900 separates the narrow arrangement from the
 * wide one.
 */
#include <QHash>
#include <QScrollArea>
#include <map>

#include "core/update/release_checker.h"
#include "core/update/update_notifier.h"

#include "features/security/ui/master_phrase_screen.h"
#include "features/settings/ui/components/settings_toggles.h"
#include "settings_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::test {
namespace {

using Hub = SettingsTest;

TEST_F(Hub, ArrangementFollowsTheHubsOwnWidth) {
  SettingsScreen* hub = showHub(900);
  EXPECT_TRUE(hub->isWide());
  ASSERT_NE(hub->sectionTile(0), nullptr);
  EXPECT_EQ(hub->findChild<QWidget*>("settingsSectionList")->width(), SettingsScreen::kSectionListWidth);
  // One pixel below the limit: 900 is wide, 899 is narrow. The section tiles exist in the wide
  // arrangement and the collapsible sections in the narrow one, so a lookup of the other kind
  // gives null.
  resizeWindow(899);
  EXPECT_FALSE(hub->isWide());
  EXPECT_EQ(hub->sectionTile(0), nullptr);
  ASSERT_NE(hub->collapsibleSection(0), nullptr);
  EXPECT_FALSE(hub->collapsibleSection(0)->isExpanded());
  EXPECT_EQ(hub->sectionTitles().size(), 10);
}

// Counts the style changes each widget receives (a widget restyled after
// it was built, as a built subtree moved under a new parent is).
class StyleChangeCounter : public QObject {
 public:
  // Keys are used for lookup and never dereferenced, so entries for widgets already deleted do no
  // harm.
  QHash<QObject*, int> counts;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::StyleChange) ++counts[watched];
    // Returning false lets the event go on to its receiver; the counter watches without changing
    // behaviour.
    return false;
  }
};

// The narrow hub builds its sections in place; the wide one, built the
// same way, restyles its widgets no more often on average (built apart and
// then moved into the window, each of them was restyled twice more).
TEST_F(Hub, TheWideArrangementIsBuiltInPlaceAsTheNarrowOneIs) {
  // The hub as the app registers it.
  registerSettingsScreens(services());
  std::map<int, double> perWidget;
  for (int width : {420, 1280}) {
    SCOPED_TRACE(width);
    StyleChangeCounter counter;
    // Installed on the application before the hub is built, so style changes during construction
    // are counted as well as those on showing.
    qApp->installEventFilter(&counter);
    auto* hub = qobject_cast<SettingsScreen*>(ScreenRegistry::buildScreen(QStringLiteral("SettingsScreen"), {}));
    ASSERT_NE(hub, nullptr);
    showOnNavigator(hub, width);
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(hub->isWide(), width == 1280);
    const QList<QWidget*> widgets = hub->findChildren<QWidget*>();
    // Guards the average below against a hub that is almost empty, which would make the comparison
    // meaningless.
    ASSERT_GT(widgets.size(), 40);
    int changes = 0;
    for (QWidget* w : widgets) changes += counter.counts.value(w);
    // An average, because the two arrangements hold different numbers of widgets: 120 changes over
    // 60 widgets would give 2.0.
    perWidget[width] = double(changes) / double(widgets.size());
  }
  EXPECT_LE(perWidget[1280], perWidget[420]);
}

TEST_F(Hub, RowsOpenADialogFrom700AndAPageOrTheNamedRouteBelow) {
  // 800 wide: the hub is narrow, yet the opener follows the window.
  SettingsScreen* hub = showHub(800, 600);
  ASSERT_FALSE(hub->isWide());
  hub->collapsibleSection(0)->setExpanded(true);
  pumpEvents();
  QWidget* accounts = rowTitled(hub->sectionRows(0), "Accounts");
  ASSERT_NE(accounts, nullptr);
  click(accounts);
  pumpEvents();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  QWidget* box = dialog->findChild<QWidget*>("settingsDialogBox");
  ASSERT_NE(box, nullptr);
  // The box is 700 wide and 84 percent of the window's height: 600 * 0.84 is 504.
  EXPECT_EQ(box->size(), QSize(700, static_cast<int>(600 * 0.84)));
  EXPECT_EQ(dialog->surface()->size(), box->size());
  auto* route = dialog->findChild<FormRoute*>();
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->settings().name, "/settings/accounts");
  // Unbuilt screens show their placeholder inside.
  EXPECT_EQ(box->findChild<QWidget*>()->property(kPlaceholderProperty).toString(), "/settings/accounts");
  pressOutside(dialog);
  pumpEvents();
  EXPECT_EQ(overlay(), nullptr);

  // At 700 the box keeps its inset from the window's edges.
  resizeWindow(700, 600);
  click(rowTitled(hub->sectionRows(0), "Accounts"));
  pumpEvents();
  ASSERT_NE(overlay(), nullptr);
  // Here the inset decides the width: 700 - 48 leaves 652. In the 800 window 752 would have been
  // free, so the limit of 700 applied.
  EXPECT_EQ(overlay()->findChild<QWidget*>("settingsDialogBox")->width(), 700 - 48);
  overlay()->finish();
  pumpEvents();

  // Below 700: the named route, or the builder's page when there is none.
  resizeWindow(699, 600);
  click(rowTitled(hub->sectionRows(0), "Accounts"));
  pumpEvents();
  EXPECT_EQ(overlay(), nullptr);
  // Depth 2 is the hub plus the pushed page. The lack of an overlay and the added page together
  // show that the opener switched at 699.
  ASSERT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/settings/accounts");
  nav->pop();
  pumpEvents();
  hub->collapsibleSection(2)->setExpanded(true);
  pumpEvents();
  click(rowTitled(hub->sectionRows(2), "Budget Groups"));
  pumpEvents();
  ASSERT_EQ(nav->depth(), 2);
  // This row's page comes from its builder, so it is known by its app bar title and not by a
  // placeholder route.
  EXPECT_EQ(nav->topPage()->findChild<QLabel*>("cwAppBarTitle")->text(), "Budget Groups");
}

TEST_F(Hub, RowsWithNothingToOpenSayTheyAreComing) {
  SettingsScreen* hub = showHub(1280);
  auto* row = qobject_cast<SettingsRow*>(hubRow(hub, SettingsScreen::kAboutIndex, "Check for Updates"));
  ASSERT_NE(row, nullptr);
  click(row);
  EXPECT_EQ(snackbarText(), "Check for Updates coming in a future update");
  // The message is all that happens: the hub is still the one page and no dialog opened.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(overlay(), nullptr);

  // A route-only row pushes its route.
  click(hubRow(hub, 4, "AI Chat"));
  pumpEvents();
  // Pushed as a page even at 1280, where rows with a builder open a dialog.
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/ai/assistant");
}

const QStringList kAboutRows = {"How-To Guide", "Try It Yourself", "Take a Tour", "Visit Website", "App Version",
                                "Check for Updates", "Contact", "Report an Issue", "End-User License Agreement",
                                "Privacy Policy"};
const QStringList kAboutDevRows = {"Developer mode active", "Factory Reset", "Run Setup Wizard Again",
                                   "Test Data Generator", "Location debug"};

// Expects the export and display sections to grow from 4 rows to 5 with the developer flag, the
// extra row coming last, and the About section to gain its five developer rows after the usual
// ten. It leaves the About section selected in a wide hub.
void expectRowCounts(Hub& t, SettingsScreen* hub, bool dev) {
  // The comma operator runs hubRow() first, for selecting the section and pumping events, then
  // drops its result and keeps the full row list.
  const QList<QWidget*> exportRows = (t.hubRow(hub, 6, "Export Data"), hub->sectionRows(6));
  EXPECT_EQ(exportRows.size(), dev ? 5 : 4);
  EXPECT_EQ(SettingsTest::titlesOf(exportRows).contains("Error Log"), dev);
  if (dev) {
    EXPECT_EQ(SettingsTest::titlesOf(exportRows).last(), "Error Log");
  }
  const QList<QWidget*> displayRows = (t.hubRow(hub, 8, "Notifications"), hub->sectionRows(8));
  EXPECT_EQ(displayRows.size(), dev ? 5 : 4);
  if (dev) {
    EXPECT_EQ(SettingsTest::titlesOf(displayRows).last(), "Transaction display");
  }
  const QList<QWidget*> aboutRows = (t.hubRow(hub, 9, "App Version"), hub->sectionRows(9));
  EXPECT_EQ(SettingsTest::titlesOf(aboutRows), dev ? kAboutRows + kAboutDevRows : kAboutRows);
}

TEST_F(Hub, DeveloperRowsFollowTheFlagInBothArrangements) {
  for (const int width : {800, 1280}) {
    SCOPED_TRACE(width);
    // Both widths share one database, and the first pass stores the flag, so it has to be removed
    // before the second.
    config().remove("developer_mode_enabled");
    SettingsScreen* hub = showHub(width);
    expectRowCounts(*this, hub, false);
    if (hub->isWide()) hub->selectSection(SettingsScreen::kAboutIndex);
    unlockDeveloperMode(hub);
    EXPECT_EQ(config().getValue("developer_mode_enabled"), "1");
    EXPECT_EQ(snackbarText(), "Developer mode enabled");
    EXPECT_TRUE(hub->developerMode());
    // The wide arrangement keeps the section it showed.
    if (hub->isWide()) {
      EXPECT_EQ(hub->selectedSection(), SettingsScreen::kAboutIndex);
    }
    // Ten usual rows and five developer rows.
    EXPECT_EQ(hub->sectionRows(SettingsScreen::kAboutIndex).size(), 15);
    expectRowCounts(*this, hub, true);
    nav.reset();
    pumpEvents();
  }
  // Stored "1": a new hub starts with the developer rows.
  SettingsScreen* hub = showHub(800);
  expectRowCounts(*this, hub, true);
}

// A narrow section makes its rows when it first opens: opened by its
// header, each shows the rows the wide arrangement shows for it, in order.
TEST_F(Hub, NarrowSectionsOpenOnTheRowsOfTheWideArrangement) {
  // Holds titles, not widgets, so the expected rows outlive the wide hub that is destroyed before
  // the narrow one is built.
  std::vector<QStringList> wideRows;
  SettingsScreen* wide = showHub(1280);
  for (int i = 0; i < 10; ++i) {
    wide->selectSection(i);
    wideRows.push_back(titlesOf(wide->sectionRows(i)));
  }
  nav.reset();
  pumpEvents();
  SettingsScreen* hub = showHub(800);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    SettingsSection* section = hub->collapsibleSection(i);
    ASSERT_NE(section, nullptr);
    // Clicks the header instead of calling setExpanded(), which covers the way a user opens a
    // section.
    click(section->header());
    pumpEvents();
    EXPECT_TRUE(section->isExpanded());
    const QList<QWidget*> rows = hub->sectionRows(i);
    EXPECT_EQ(titlesOf(rows), wideRows[size_t(i)]);
    for (QWidget* row : rows) EXPECT_TRUE(row->isVisible());
  }
}

TEST_F(Hub, NarrowSectionsStayOpenWhenTheRowsChange) {
  SettingsScreen* hub = showHub(800);
  hub->collapsibleSection(SettingsScreen::kAboutIndex)->setExpanded(true);
  unlockDeveloperMode(hub);
  // The section is asked for again instead of being kept from before the unlock, so the check
  // holds even if the hub replaces it when its rows change.
  ASSERT_NE(hub->collapsibleSection(SettingsScreen::kAboutIndex), nullptr);
  EXPECT_TRUE(hub->collapsibleSection(SettingsScreen::kAboutIndex)->isExpanded());
  EXPECT_FALSE(hub->collapsibleSection(0)->isExpanded());
}

// The four flags are the stored state, in the order phrase, PIN key, raw key, biometrics; rows is
// the exact list expected for them.
struct KeyCase {
  bool phrase, pin, raw, bio;
  QStringList rows;
};

// The raw key outranks the rest and gives "Enable Full Security". Without it, a missing phrase
// comes first, even if a PIN exists; then a missing PIN; and with both present the PIN rows
// appear. Biometric support adds a row in that last case alone, between "Remove PIN" and
// "Auto-Lock". The two tail rows close each list.
TEST_F(Hub, SecurityRowsFollowTheStoredKeys) {
  const QStringList tail = {"Reset PIN (forgot it)", "Recovery Key"};
  const std::vector<KeyCase> cases = {
      {false, false, false, false, QStringList{"Set Master Phrase"} + tail},
      {false, true, false, true, QStringList{"Set Master Phrase"} + tail},  // a PIN without a phrase
      {true, false, false, true, QStringList{"Set a PIN"} + tail},
      {true, true, false, false, QStringList{"Change PIN", "Remove PIN", "Auto-Lock"} + tail},
      {true, true, false, true, QStringList{"Change PIN", "Remove PIN", "Biometric Unlock", "Auto-Lock"} + tail},
      {false, false, true, false, QStringList{"Enable Full Security"} + tail},
      {true, true, true, true, QStringList{"Enable Full Security"} + tail},  // whatever else is stored
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.rows.join(", ").toStdString());
    // The flags are set before the hub is built, since the section reads them when it loads.
    phraseSet = c.phrase;
    pinKey = c.pin;
    rawKey = c.raw;
    biometrics.setSupported(c.bio);
    for (const int width : {800, 1280}) {
      SettingsScreen* hub = showHub(width);
      if (hub->isWide()) hub->selectSection(SettingsScreen::kSecurityIndex);
      EXPECT_EQ(titlesOf(hub->sectionRows(SettingsScreen::kSecurityIndex)), c.rows) << width;
      nav.reset();
      pumpEvents();
    }
  }
}

// Biometrics that fail to answer count as unsupported.
class ThrowingBiometrics : public BiometricSupport {
 public:
  bool deviceSupportsBiometrics() const override { throw std::runtime_error("no service"); }
};

TEST_F(Hub, ABiometricFailureHidesBiometricUnlock) {
  ThrowingBiometrics broken;
  // The object is declared before the section, so it outlives it; TearDown then clears the pointer
  // from the shared table.
  settingsServices().biometrics = &broken;
  // With a phrase and a PIN, "Biometric Unlock" would appear if the device supported it, so its
  // absence comes from the exception.
  phraseSet = pinKey = true;
  SecuritySection section(true);
  EXPECT_FALSE(section.flags().biometricsSupported);
  // The failed query must not spoil the other flags: the PIN key is still seen and "Auto-Lock" is
  // still offered.
  EXPECT_TRUE(section.flags().wrappedMasterKey);
  EXPECT_EQ(rowTitled(section.rows(), "Biometric Unlock"), nullptr);
  EXPECT_NE(rowTitled(section.rows(), "Auto-Lock"), nullptr);
}

// Uses two counters: loadCount() for the section's reloads and keyReads for the queries that reach
// the fake. The count goes 1, 2 after "Set a PIN", still 2 after "Change PIN", 3 after "Remove
// PIN", and still 3 after the reset row.
TEST_F(Hub, OnlyTheActionRowsReloadAfterClosing) {
  phraseSet = true;
  SettingsScreen* hub = showHub(1280);
  hub->selectSection(SettingsScreen::kSecurityIndex);
  auto* section = hub->findChild<SecuritySection*>();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->loadCount(), 1);
  const int readsBefore = keyReads;

  // "Set a PIN" pushes its route and reloads once it has closed.
  click(rowTitled(section->rows(), "Set a PIN"));
  pumpEvents();
  ASSERT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/settings/set-pin");
  // The push alone must not reload; the stored keys have not changed yet.
  EXPECT_EQ(section->loadCount(), 1);
  pinKey = true;  // the PIN was set meanwhile
  nav->pop();
  pumpEvents();
  EXPECT_EQ(section->loadCount(), 2);
  // One reload asks for the phrase once, so the count rises by exactly one from the value noted
  // before.
  EXPECT_EQ(keyReads, readsBefore + 1);
  EXPECT_EQ(titlesOf(section->rows()).first(), "Change PIN");

  // A builder row opens its dialog and does not reload.
  click(rowTitled(section->rows(), "Change PIN"));
  pumpEvents();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->findChild<FormRoute*>()->settings().name, "/settings/change-pin");
  overlay()->finish();
  pumpEvents();
  EXPECT_EQ(section->loadCount(), 2);

  // "Remove PIN" reloads after its page closes.
  click(rowTitled(section->rows(), "Remove PIN"));
  pumpEvents();
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/settings/remove-pin");
  // Cleared before the page is popped, because the reload on closing reads the flag.
  pinKey = false;
  nav->pop();
  pumpEvents();
  EXPECT_EQ(section->loadCount(), 3);
  EXPECT_EQ(titlesOf(section->rows()).first(), "Set a PIN");

  // "Reset PIN (forgot it)" only pushes.
  click(rowTitled(section->rows(), "Reset PIN (forgot it)"));
  pumpEvents();
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/pin-reset");
  nav->pop();
  pumpEvents();
  EXPECT_EQ(section->loadCount(), 3);
}

TEST_F(Hub, SetMasterPhraseOpensTheDialogAndReloadsWhenItCloses) {
  InMemoryClipboard dialogClipboard;
  // Replaces the fixture's stub, which closes at once, with the real dialog, so that the time
  // between opening and closing can be observed. The lambda refers to the local clipboard and so
  // must not run after this test.
  settingsServices().showMasterPhraseDialog = [&](QWidget* context, std::function<void()> onClosed) {
    MasterPhraseServices phrase;
    phrase.clipboard = &dialogClipboard;
    phrase.deviceSupportsBiometrics = [] { return false; };
    showMasterPhraseDialog(context, phrase, std::move(onClosed));
  };
  SettingsScreen* hub = showHub(800);
  hub->collapsibleSection(SettingsScreen::kSecurityIndex)->setExpanded(true);
  pumpEvents();
  auto* section = hub->findChild<SecuritySection*>();
  click(rowTitled(section->rows(), "Set Master Phrase"));
  pumpEvents();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog->findChild<MasterPhraseScreen*>(), nullptr);
  pressOutside(dialog);  // not dismissible by a press outside
  pumpEvents();
  // The same overlay is still open and the section has not reloaded, so the press outside neither
  // closed the dialog nor triggered onClosed.
  ASSERT_EQ(overlay(), dialog);
  EXPECT_EQ(section->loadCount(), 1);
  // Set before finish(), since the reload that follows closing reads it and then offers "Set a
  // PIN".
  phraseSet = true;
  dialog->finish();
  pumpEvents();
  EXPECT_EQ(section->loadCount(), 2);
  EXPECT_EQ(titlesOf(section->rows()).first(), "Set a PIN");
}

class OfferingChecker : public ReleaseChecker {
 public:
  QFuture<ReleaseCheckResult> check() override {
    // Answers with a finished future, so the check offers an update without contacting a server.
    return QtFuture::makeReadyFuture(ReleaseCheckResult(UpdateInfo{QStringLiteral("9.9.9"), {}, {}, {}}));
  }
};

// The badge depends on both the width and the notifier's state. Narrowing hides it and widening
// brings it back without a new check, because the known update stays in the notifier.
TEST_F(Hub, TheAboutBadgeShowsOnlyWideAndWhileAnUpdateIsKnown) {
  // The notifier is a singleton shared by the whole process, so an earlier test's result could
  // otherwise show here.
  UpdateNotifier::instance().resetForTesting();
  SettingsScreen* hub = showHub(1280);
  EXPECT_FALSE(hub->aboutBadgeShown());
  OfferingChecker checker;
  UpdateNotifier::instance().setChecker(&checker);
  QFuture<void> done = UpdateNotifier::instance().checkNow();
  ASSERT_TRUE(waitFor([&] { return done.isFinished(); }));
  pumpEvents();
  EXPECT_TRUE(hub->aboutBadgeShown());
  resizeWindow(800);
  EXPECT_FALSE(hub->aboutBadgeShown());
  resizeWindow(1280);
  EXPECT_TRUE(hub->aboutBadgeShown());
  UpdateNotifier::instance().resetForTesting();
  // Emitted by hand after the reset, so the hub looks at the notifier again and drops the badge.
  Q_EMIT UpdateNotifier::instance().changed();
  EXPECT_FALSE(hub->aboutBadgeShown());
}

}  // namespace
}  // namespace cw::test
