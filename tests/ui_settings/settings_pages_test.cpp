/*
 * Checks the auto-lock page and the legal document page, then the hub rows that push the
 * documents. Stored values and the asset loader are set before a page is built, and the checks
 * then compare the page's own state with the configuration and with the live value in AppSession.
 * Legal documents arrive after the page is shown, so those checks wait for the page to report
 * loaded or failed before they look at its widgets.
 */
#include <QRadioButton>
#include <QScrollArea>

#include "features/settings/ui/auto_lock_screen.h"
#include "features/settings/ui/legal_doc_screen.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

using Pages = SettingsTest;

// Gathers the labels of all checked buttons instead of stopping at the first, so two checked
// buttons, or none, give a list that differs from the expected one.
QStringList checkedChoices(const AutoLockScreen& screen) {
  QStringList out;
  for (const AutoLockScreen::Choice& c : AutoLockScreen::choices())
    if (screen.choiceButton(c.seconds)->isChecked()) out.append(c.label);
  return out;
}

TEST_F(Pages, AutoLockShowsTheStoredChoice) {
  {
    AutoLockScreen fresh;
    ASSERT_TRUE(fresh.loaded());
    EXPECT_EQ(fresh.selected(), 0);
    EXPECT_EQ(checkedChoices(fresh), QStringList{"Immediately"});
  }
  // 300 matches a button. 3600 is a valid number without a button, so it stays selected while
  // nothing is checked. "soon" does not parse and falls back to 0, which is "Immediately".
  for (const auto& [stored, selected, checked] :
       std::vector<std::tuple<QString, int, QStringList>>{{"300", 300, {"5 minutes"}},
                                                          {"3600", 3600, {}},
                                                          {"soon", 0, {"Immediately"}},
                                                          {"30", 30, {"30 seconds"}}}) {
    SCOPED_TRACE(stored.toStdString());
    config().setValue("auto_lock_seconds", stored);
    AutoLockScreen screen;
    EXPECT_EQ(screen.selected(), selected);
    EXPECT_EQ(checkedChoices(screen), checked);
  }
}

TEST_F(Pages, ChoosingATimeStoresItThenSetsTheLiveValue) {
  // The live value starts at 0 and the stored one at 3600, so finding 120 in both places can only
  // come from the click.
  AppSession::autoLockSeconds = 0;
  config().setValue("auto_lock_seconds", "3600");
  auto window = makeWindow(600, 500);
  auto* screen = new AutoLockScreen(window.get());
  screen->resize(600, 500);
  screen->show();
  pumpEvents();
  click(screen->choiceButton(120));
  EXPECT_EQ(config().getValue("auto_lock_seconds"), "120");
  EXPECT_EQ(AppSession::autoLockSeconds, 120);
  EXPECT_EQ(checkedChoices(*screen), QStringList{"2 minutes"});

  // A failed write leaves the live value as it was.
  failWritesTo("app_config");
  // The button follows the press even though the write fails: 30 seconds is checked while the
  // stored and live values both stay at 120.
  click(screen->choiceButton(30));
  EXPECT_EQ(config().getValue("auto_lock_seconds"), "120");
  EXPECT_EQ(AppSession::autoLockSeconds, 120);
  EXPECT_EQ(checkedChoices(*screen), QStringList{"30 seconds"});
  // The live value is static and outlives the test, so it goes back to 0 for whichever test runs
  // next.
  AppSession::autoLockSeconds = 0;
}

TEST_F(Pages, AutoLockWithoutASessionKeepsItsProgressIndicator) {
  // The session must be gone before the page is built. An empty selection is not the same as 0,
  // since 0 is a real choice.
  AppSession::clear();
  AutoLockScreen screen;
  EXPECT_FALSE(screen.loaded());
  EXPECT_FALSE(screen.selected().has_value());
}

struct LegalCase {
  const char* name;
  std::optional<QString> asset;
};

TEST_F(Pages, LegalDocumentsLoadFailOrStayEmpty) {
  // The path picks the outcome: no value means the asset could not be loaded, while an empty
  // string is a document that loaded with no text.
  settingsServices().loadAsset = [](const QString& path) -> std::optional<QString> {
    if (path == "missing.md") return std::nullopt;
    if (path == "empty.md") return QString();
    return QStringLiteral("# Terms\n\nRead [this](https://example.com) first.");
  };
  auto window = makeWindow(600, 500);
  {
    auto* screen = new LegalDocScreen("EULA", "missing.md", window.get());
    screen->show();
    EXPECT_NE(screen->findChild<QWidget*>("legalProgress"), nullptr);
    // Loading ends only after events have run, so the failure is waited for. Checking it straight
    // after show() would be too early.
    ASSERT_TRUE(waitFor([&] { return screen->failed(); }));
    EXPECT_TRUE(screen->findChild<QLabel*>("legalFailed")->isVisible());
    EXPECT_EQ(screen->findChild<QLabel*>("legalFailed")->text(), "Could not load document.");
    EXPECT_FALSE(screen->findChild<QWidget*>("legalProgress")->isVisible());
    // The window is shared by the three blocks and would otherwise keep this page as a child until
    // the end of the test.
    delete screen;
  }
  {
    auto* screen = new LegalDocScreen("EULA", "empty.md", window.get());
    screen->show();
    ASSERT_TRUE(waitFor([&] { return screen->loaded(); }));
    EXPECT_FALSE(screen->failed());
    EXPECT_FALSE(screen->findChild<QWidget*>("legalProgress")->isVisible());
    EXPECT_TRUE(screen->findChild<QScrollArea*>("legalScroll")->isVisible());
    EXPECT_TRUE(screen->document()->text().isEmpty());
    delete screen;
  }
  {
    auto* screen = new LegalDocScreen("Privacy Policy", "doc.md", window.get());
    screen->show();
    ASSERT_TRUE(waitFor([&] { return screen->loaded(); }));
    EXPECT_EQ(screen->findChild<QLabel*>("cwAppBarTitle")->text(), "Privacy Policy");
    EXPECT_TRUE(screen->document()->text().contains("Terms"));
    // Read only: no selection and no link activation.
    EXPECT_EQ(screen->document()->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_FALSE(screen->document()->openExternalLinks());
    delete screen;
  }
}

TEST_F(Pages, BothLegalAssetsShipWithTheApp) {
  // The size limit catches a file that is present but empty or a mere stub. The last check shows
  // that an unknown path gives no value, so has_value() above really tells something.
  for (const char* path : {"assets/legal/eula.md", "assets/legal/privacy_policy.md"}) {
    const std::optional<QString> text = loadBundledAsset(QString::fromLatin1(path));
    ASSERT_TRUE(text.has_value()) << path;
    EXPECT_GT(text->size(), 500) << path;
  }
  EXPECT_EQ(loadBundledAsset("assets/legal/none.md"), std::nullopt);
}

TEST_F(Pages, LegalRowsPushTheirDocuments) {
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "End-User License Agreement"));
  pumpEvents();
  auto* eula = qobject_cast<LegalDocScreen*>(nav->topPage());
  ASSERT_NE(eula, nullptr);
  EXPECT_EQ(eula->title(), "EULA");
  // The hub has to be on top again before its next row is clicked. The casts give null if some
  // other kind of page was pushed.
  nav->pop();
  pumpEvents();
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Privacy Policy"));
  pumpEvents();
  auto* privacy = qobject_cast<LegalDocScreen*>(nav->topPage());
  ASSERT_NE(privacy, nullptr);
  EXPECT_EQ(privacy->title(), "Privacy Policy");
}

}  // namespace
}  // namespace cw::test
