/*
 * Covers the hub's About section: the hidden developer dialog behind the version row, the contact
 * and website rows, and the rows for developers. A test sets configuration and services first,
 * builds the hub, finds a row by its label and clicks it. It then runs the event loop before
 * looking for a dialog or page, and reads the effect from the configuration, the navigator or the
 * fixture's records of links, resets and exits.
 */
#include "core/update/service_endpoints.h"
#include "features/settings/dev_access_code.h"
#include "settings_fixture.h"
#include "core/utils/app_version.h"

namespace cw::test {
namespace {

using Rows = SettingsTest;

TEST(DevAccessCodeCheck, MatchesOnlyTheExactCode) {
  const DevAccessCode code = DevAccessCode::fromCode(QStringLiteral("Moss#7 Glen"), QByteArrayLiteral("pepper"));
  EXPECT_TRUE(code.configured());
  EXPECT_TRUE(code.matches(QStringLiteral("Moss#7 Glen")));
  // The wrong entries vary case, outer and inner spaces and a trailing newline, and include an
  // empty one. Trimming or folding case in matches() would let one of them through.
  for (const char* wrong : {"moss#7 glen", " Moss#7 Glen", "Moss#7 Glen ", "Moss#7Glen", "", "Moss#7 Glen\n"})
    EXPECT_FALSE(code.matches(QString::fromUtf8(wrong))) << wrong;
  // A digest of the wrong size counts as no code.
  EXPECT_FALSE(DevAccessCode(QByteArrayLiteral("pepper"), QByteArray(31, 'a')).matches(QStringLiteral("Moss#7 Glen")));
  // Without a configured code every entry is refused.
  EXPECT_FALSE(DevAccessCode().configured());
  // An empty entry must not pass by comparing equal to an absent code.
  EXPECT_FALSE(DevAccessCode().matches(QString()));
  EXPECT_FALSE(DevAccessCode::fromBuild().matches(QStringLiteral("MossyGlen73#")));
}

// A free function, so it takes the fixture to reach hubRow(). The cast gives null when the row
// found is of another class.
AboutVersionRow* versionRow(Rows& t, SettingsScreen* hub) {
  return qobject_cast<AboutVersionRow*>(t.hubRow(hub, SettingsScreen::kAboutIndex, "App Version"));
}

TEST_F(Rows, VersionRowShowsVersionAndPlatform) {
  // A fixed version keeps the expected text independent of the number the build carries.
  AppVersion::setForTesting(QStringLiteral("1.4.0.7"));
  SettingsScreen* hub = showHub(1280);
  AboutVersionRow* row = versionRow(*this, hub);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->findChild<QLabel*>("versionText")->text(), QStringLiteral("v1.4.0.7 · Linux"));
  EXPECT_TRUE(row->findChild<QWidget*>("devModeIcon")->isHidden());
}

TEST_F(Rows, TenQuickTapsOpenTheDialogAndAGapStartsTheCountAgain) {
  // Time moves only through advance(), so the gaps between taps are exact and the test does not
  // have to wait.
  ScopedClockOverride clock(1'700'000'000'000);
  SettingsScreen* hub = showHub(1280);
  AboutVersionRow* row = versionRow(*this, hub);
  // Gaps of 2999 ms stay just under the limit, so all nine taps count. The loop also advances
  // after the ninth tap; the single millisecond added below therefore makes that gap exactly 3000
  // ms, which already starts a new count at 1.
  for (int i = 0; i < 9; ++i) {
    row->tap();
    clock.advance(2999);
  }
  EXPECT_EQ(row->tapCount(), 9);
  clock.advance(1);  // 3 s since the ninth tap
  row->tap();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(row->tapCount(), 1);
  // The tap that restarted the count plus these eight make nine, one short of opening the dialog.
  // The tap after the loop is the tenth.
  for (int i = 0; i < 8; ++i) {
    clock.advance(500);
    row->tap();
  }
  EXPECT_EQ(overlay(), nullptr);
  clock.advance(500);
  row->tap();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  // Opening the dialog sets the count back to 0, so opening it again takes the full number of
  // taps.
  EXPECT_EQ(row->tapCount(), 0);
  EXPECT_EQ(dialog->findChild<QLabel*>("alertTitle")->text(), "Developer Access");
  auto* edit = dialog->findChild<QLineEdit*>("devPassword");
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit->window()->focusWidget(), edit);  // focused at once
  // Not dismissible by a press outside; "Cancel" leaves everything as it was.
  pressOutside(dialog);
  pumpEvents();
  ASSERT_EQ(overlay(), dialog);
  click(dialog->findChild<QPushButton*>("devCancel"));
  pumpEvents();
  EXPECT_EQ(overlay(), nullptr);
  // Cancelling writes nothing at all: the key is still absent, not "0".
  EXPECT_EQ(config().getValue("developer_mode_enabled"), std::nullopt);
}

TEST_F(Rows, AWrongCodeIsRefusedAndTheRightOneSwitchesBothWays) {
  SettingsScreen* hub = showHub(1280);
  AboutVersionRow* row = versionRow(*this, hub);
  for (int i = 0; i < kVersionTapsToUnlock; ++i) row->tap();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  auto* edit = dialog->findChild<QLineEdit*>("devPassword");
  auto* field = dialog->findChild<DecoratedField*>("devPasswordField");
  // The entries are derived from the valid code, so they stay near misses if that code changes.
  // The empty string covers submitting without typing.
  const QStringList wrongs = {kTestAccessCode.toLower(), QStringLiteral(" ") + kTestAccessCode,
                              kTestAccessCode + QStringLiteral(" "), QString()};
  for (const QString& wrong : wrongs) {
    SCOPED_TRACE(wrong.toStdString());
    edit->setText(wrong);
    // Wrong entries are submitted with Return and the right one below with the button, so both
    // ways are covered.
    QTest::keyClick(edit, Qt::Key_Return);
    pumpEvents();
    // Comparing pointers shows that the same dialog stayed open, not that a new one replaced it.
    ASSERT_EQ(overlay(), dialog);
    EXPECT_EQ(field->errorText(), "Incorrect password");
    EXPECT_TRUE(edit->text().isEmpty());
  }
  EXPECT_EQ(config().getValue("developer_mode_enabled"), std::nullopt);
  // Key clicks add to what the field holds. This works because the last refusal emptied it.
  QTest::keyClicks(edit, kTestAccessCode);
  click(dialog->findChild<QPushButton*>("devUnlock"));
  pumpEvents();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(config().getValue("developer_mode_enabled"), "1");
  EXPECT_EQ(snackbarText(), "Developer mode enabled");

  // The same taps and code switch it off again.
  unlockDeveloperMode(hub);
  // Switching off stores "0" and does not remove the key, so a stored "0" and an absent key are
  // different states.
  EXPECT_EQ(config().getValue("developer_mode_enabled"), "0");
  EXPECT_EQ(snackbarText(), "Developer mode disabled");
  EXPECT_FALSE(hub->developerMode());
  // Read from the same hub object, which has to follow the change without being built again: after
  // the round trip it reports ten rows.
  EXPECT_EQ(hub->sectionRows(SettingsScreen::kAboutIndex).size(), 10);
}

TEST_F(Rows, WithoutAConfiguredCodeEveryEntryIsRefused) {
  // Replaced before the hub is built. The entry below is the code that unlocks in the other test,
  // so its refusal can only come from the missing configuration.
  settingsServices().devAccess = DevAccessCode();
  SettingsScreen* hub = showHub(1280);
  AboutVersionRow* row = versionRow(*this, hub);
  for (int i = 0; i < kVersionTapsToUnlock; ++i) row->tap();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  dialog->findChild<QLineEdit*>("devPassword")->setText(kTestAccessCode);
  click(dialog->findChild<QPushButton*>("devUnlock"));
  pumpEvents();
  EXPECT_EQ(overlay(), dialog);
  EXPECT_EQ(dialog->findChild<DecoratedField*>("devPasswordField")->errorText(), "Incorrect password");
}

TEST_F(Rows, ContactWithoutAnAddressSaysItIsUnavailable) {
  // The default address comes from the build's endpoints. The fixture's own copy is cleared next,
  // so the row has nothing to show.
  EXPECT_EQ(defaultSettingsServices().supportAddress, ServiceEndpoints::fromBuild().supportAddress);
  settingsServices().supportAddress.clear();
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Contact"));
  pumpEvents();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("contactAddress")->text(), kSupportUnavailableText);
  // The copy button is left out altogether, not just disabled, as there is nothing to copy.
  EXPECT_EQ(dialog->findChild<QPushButton*>("contactCopy"), nullptr);
}

TEST_F(Rows, ContactCopiesTheAddressAndWebsiteOpensOnlyWhatCanBeOpened) {
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Contact"));
  pumpEvents();
  ModalOverlay* dialog = overlay();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>("alertTitle")->text(), "Contact QuillmereLabs");
  auto* address = dialog->findChild<QLabel*>("contactAddress");
  EXPECT_EQ(address->text(), "help@coinwren.example");
  EXPECT_TRUE(address->textInteractionFlags() & Qt::TextSelectableByMouse);
  click(dialog->findChild<QPushButton*>("contactCopy"));
  pumpEvents();
  // Copying also closes the dialog, so the clipboard and the message are checked after it has
  // gone.
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(clipboard.text(), "help@coinwren.example");
  EXPECT_EQ(snackbarText(), "Email address copied");

  click(hubRow(hub, SettingsScreen::kAboutIndex, "Visit Website"));
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0], QUrl("https://coinwren.example"));
  // The old navigator is dropped before the website address changes. The hub pointer is assigned
  // anew before its next use.
  nav.reset();
  pumpEvents();

  // An address the platform cannot open is left alone.
  settingsServices().websiteAddress = QStringLiteral("http://plain.example");
  hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Visit Website"));
  // The count is still 1 from the first click, so the second click opened nothing.
  EXPECT_EQ(launcher.openedLinks().size(), 1u);
}

TEST_F(Rows, TheDeveloperCardListsWhatItUnlocks) {
  DevModeInfoCard card;
  QStringList shown;
  for (QLabel* l : card.findChildren<QLabel*>("devModeLine")) shown.append(l->text());
  // Comparing whole lists checks the order and the number of lines as well as their wording.
  EXPECT_EQ(shown, (QStringList{"- Error Log (in Export)", "- Restore from Backup (in Export > Backup & Restore)",
                                "- Transaction layout toggle (in Display)",
                                "- Factory Reset, Run Setup, Test Data (below)",
                                "- Export Raw CSVs -- unencrypted (in Data Location)"}));
}

TEST_F(Rows, FactoryResetRunsOnlyAfterDeleteEverythingAndThenOnlyCloses) {
  // Developer mode is set before the hub is built so that the reset row is there to click. The
  // threshold of 250 is a marker that shows whether cancelling left the configuration alone.
  config().setDeveloperMode(true);
  config().setValue("loan_yellow_threshold", "250");
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Factory Reset"));
  pumpEvents();
  ModalOverlay* ask = overlay();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("alertTitle")->text(), "Wipe everything?");
  click(ask->findChild<QPushButton*>("confirmCancel"));
  pumpEvents();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(config().getValue("loan_yellow_threshold"), "250");
  EXPECT_TRUE(exits.empty());

  click(hubRow(hub, SettingsScreen::kAboutIndex, "Factory Reset"));
  pumpEvents();
  click(overlay()->findChild<QPushButton*>("confirmWipe"));
  pumpEvents();
  EXPECT_EQ(resets, 1);
  ModalOverlay* done = overlay();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->findChild<QLabel*>("alertTitle")->text(), "Reset complete");
  // Neither a press outside nor Escape may close this dialog. The same overlay must still be there
  // and no exit recorded until the close button is clicked, which then exits once with code 0.
  pressOutside(done);
  QTest::keyClick(done, Qt::Key_Escape);
  pumpEvents();
  ASSERT_EQ(overlay(), done);
  EXPECT_TRUE(exits.empty());
  click(done->findChild<QPushButton*>("closeApp"));
  pumpEvents();
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(Rows, RunningSetupAgainClearsExactlyTheThreeValues) {
  config().setDeveloperMode(true);
  // The three setup keys get a marker value. "dashboard_mode" is a neighbour that must survive,
  // which shows that the wizard row does not clear the whole configuration.
  for (const QString& key : restartSetupKeys()) config().setValue(key, QStringLiteral("kept?"));
  config().setValue("dashboard_mode", "simple");
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Run Setup Wizard Again"));
  pumpEvents();
  click(overlay()->findChild<QPushButton*>("confirmCancel"));
  pumpEvents();
  for (const QString& key : restartSetupKeys()) EXPECT_EQ(config().getValue(key), "kept?");
  EXPECT_EQ(nav->depth(), 1);

  click(hubRow(hub, SettingsScreen::kAboutIndex, "Run Setup Wizard Again"));
  pumpEvents();
  EXPECT_EQ(overlay()->findChild<QLabel*>("alertTitle")->text(), "Run setup wizard again?");
  click(overlay()->findChild<QPushButton*>("confirmContinue"));
  pumpEvents();
  // Pins the list by name. The loops take their keys from the same function, so on their own they
  // would pass with any list, even an empty one.
  EXPECT_EQ(restartSetupKeys(),
            (QStringList{"paycheck_templates", "income_pay_schedule", "default_income_type"}));
  for (const QString& key : restartSetupKeys()) EXPECT_EQ(config().getValue(key), std::nullopt) << key.toStdString();
  EXPECT_EQ(config().getValue("dashboard_mode"), "simple");
  EXPECT_EQ(config().getValue("developer_mode_enabled"), "1");
  // Depth 2 is the hub plus one pushed page. That page is a placeholder that carries its route as
  // a property.
  ASSERT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/onboarding/financial-situation");
}

TEST_F(Rows, DeveloperRowsOpenTheirPages) {
  config().setDeveloperMode(true);
  SettingsScreen* hub = showHub(1280);
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Location debug"));
  pumpEvents();
  EXPECT_EQ(nav->topPage()->property(kPlaceholderProperty).toString(), "/settings/location-debug");
  nav->pop();
  pumpEvents();
  click(hubRow(hub, SettingsScreen::kAboutIndex, "Test Data Generator"));
  pumpEvents();
  ASSERT_EQ(nav->depth(), 2);
  // Only the presence of a route is checked here, not its text.
  EXPECT_TRUE(nav->topPage()->property(kPlaceholderProperty).isValid());
}

}  // namespace
}  // namespace cw::test
