/*
 * Runs four setup steps through their real screens: recovery key, financial situation, sync folder
 * and the hand-off from another device. The results are looked up where they end up, in the config
 * table, the step marks, the secure store and the files on disk. The fixtures differ in their
 * starting point: the recovery key step creates the account itself and so starts without one, the
 * financial and sync folder steps need one first, and the hand-off starts on a bare machine.
 * Folder dialogs are answered in advance, and work that finishes later is awaited with waitFor()
 * before anything is checked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "core/security/app_secure_storage.h"
#include "features/onboarding/ui/mobile_handoff/mobile_handoff_screen.h"
#include "features/onboarding/ui/step10_sync_folder/step10_sync_folder_screen.h"
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_handler.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/onboarding/ui/step4_financial_situation/step4_financial_situation_screen.h"
#include "onboarding_ui_fixture.h"
#include "support/held_file.h"

namespace cw::test {
namespace {

// Recovery key ---------------------------------------------------------------------

class RecoveryKeyStep : public OnboardingUiTest {
 protected:
  // No account is initialized here, because passing the verification is what creates it. Until
  // then the session stays locked.
  RecoveryKeyStep() { start(QStringLiteral("/onboarding/recovery-key")); }
  Step2RecoveryKeyScreen* step() const { return top<Step2RecoveryKeyScreen>(); }
  // Sends single key presses, so the field's formatting runs as it does for a user. The field is
  // cleared first, or the new text would be added to what an earlier try left behind.
  void type(const QString& text) {
    step()->field()->clear();
    QTest::keyClicks(step()->field(), text);
  }
};

TEST_F(RecoveryKeyStep, LastFourModeTakesOnlyFourLettersOrDigitsInUpperCase) {
  EXPECT_TRUE(step()->showsSidePanel()) << "the manual path at 1280 shows the side panel";
  tap("copyRecoveryKey");
  EXPECT_EQ(clipboard.text(), step()->shownKey());
  EXPECT_TRUE(clipboard.markedSecret());
  EXPECT_EQ(snackText(), QStringLiteral("Copied. Clear your clipboard after saving this key."));
  tap("writtenDown");
  ASSERT_EQ(step()->phase(), Step2RecoveryKeyScreen::Phase::verify);
  // The dash and the dot are dropped, letters become upper case, and input stops at four
  // characters: "ab-3.zq" keeps a, b, 3 and z, giving "AB3Z", and the q is ignored.
  type(QStringLiteral("ab-3.zq"));
  EXPECT_EQ(step()->field()->text(), QStringLiteral("AB3Z"));
  type(QStringLiteral("ZZZZ"));
  tap("verifyContinue");
  EXPECT_EQ(step()->errorText(), QStringLiteral("Doesn't match - check your notes and try again"));
  // A wrong entry empties the field and leaves the session locked, so the next try starts clean.
  EXPECT_TRUE(step()->field()->text().isEmpty());
  EXPECT_FALSE(AppSession::isUnlocked());
  QTest::keyClicks(step()->field(), QStringLiteral("A"));
  EXPECT_TRUE(step()->errorText().isEmpty()) << "typing clears the error";
}

// Looking at the key a second time raises the requirement from the last four characters to the
// whole key, and the step remembers this when it returns to the verify phase.
TEST_F(RecoveryKeyStep, AfterShowingTheKeyAgainTheWholeKeyIsNeeded) {
  const QString key = step()->shownKey();
  tap("writtenDown");
  tap("showKeyAgain");
  EXPECT_EQ(step()->phase(), Step2RecoveryKeyScreen::Phase::show);
  tap("writtenDown");
  EXPECT_TRUE(step()->fullKeyRequired());
  // These four characters would have passed in the first round; here they must be refused.
  type(key.right(4));
  step()->submitVerify();
  EXPECT_FALSE(step()->errorText().isEmpty());
  // Typed without dashes and in lower case, so the field has to restore both for the text to equal
  // the key.
  type(QString(key).remove(QLatin1Char('-')).toLower());
  EXPECT_EQ(step()->field()->text(), key) << "the formatter puts the dashes back";
  tap("verifyContinue");
  EXPECT_EQ(topName(), QStringLiteral("/onboarding/pin-setup"));
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(provider.unlockWithRecoveryKey(key), std::nullopt) << "the account is keyed by the key shown";
}

// A failed write during setup must leave nothing half made, and the same key must still work on
// the next try.
TEST_F(RecoveryKeyStep, AStoreThatTimesOutOnceShowsTheMessageAndTheSecondTryGoesOn) {
  const QString key = step()->shownKey();
  tap("writtenDown");
  type(key.right(4));
  // Only the next write of this one entry fails, so the second tap goes through without any change
  // to the store.
  store.failNextWriteOf(QStringLiteral("wrapped_master_key_phrase"));
  tap("verifyContinue");
  EXPECT_EQ(snackText(), OnboardingProvider::kKeyringNoAnswer);
  ASSERT_NE(step(), nullptr) << "the step stays";
  EXPECT_FALSE(AppSession::isUnlocked());
  // Neither a working database nor the initialized mark may remain, as either one would make a
  // later start take the unfinished account for a real one.
  EXPECT_FALSE(QFile::exists(provider.paths().getWorkingDbPath()));
  EXPECT_EQ(store.read(QStringLiteral("account_initialized")), std::nullopt);
  // Nothing is typed again, so the field must have kept its text after the store failure, unlike
  // after a wrong entry.
  tap("verifyContinue");
  EXPECT_EQ(topName(), QStringLiteral("/onboarding/pin-setup"));
  EXPECT_EQ(provider.unlockWithRecoveryKey(key), std::nullopt);
}

TEST_F(RecoveryKeyStep, ScreenshotsOfBothPhases) {
  screenshot(QStringLiteral("recovery_key_show"));
  screenshot(QStringLiteral("recovery_key_show"), {400, 800});
  tap("writtenDown");
  screenshot(QStringLiteral("recovery_key_verify"));
}

// Financial situation ---------------------------------------------------------------------

class FinancialSituationStep : public OnboardingUiTest {
 protected:
  // The account comes first because the step saves its choices in the database.
  FinancialSituationStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    start(QStringLiteral("/onboarding/financial-situation"));
  }
  Step4FinancialSituationScreen* step() const { return top<Step4FinancialSituationScreen>(); }
  QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
};

TEST_F(FinancialSituationStep, ProposalsFollowTheLevelAndKeepTheUsersChangesForTheSameLevel) {
  // There is no default level, so Continue stays disabled until a card is chosen.
  EXPECT_FALSE(find<QPushButton>("financialContinue")->isEnabled());
  tap("comfort_getting_the_hang");
  EXPECT_TRUE(box("optionLoans")->isChecked());
  box("optionLoans")->click();
  // Tapping the level that is already selected must not apply its proposals again, or the box just
  // unticked would come back. Choosing a different level replaces the whole set, including the
  // user's own changes.
  tap("comfort_getting_the_hang");
  EXPECT_FALSE(box("optionLoans")->isChecked());
  tap("comfort_still_learning");
  // The four values stand for savings goals, loans, investments and AI setup, in the order of the
  // JSON text checked below. That text is compared as a whole, so the order of its keys matters
  // too.
  EXPECT_EQ(step()->optionalSteps(), (OptionalSteps{false, false, false, true}));
  tap("financialContinue");
  EXPECT_EQ(config(QStringLiteral("onboarding_optional_steps")),
            QStringLiteral("{\"savings_goals\":false,\"loans\":false,\"investments\":false,\"ai_setup\":true}"));
  // The level is stored under a second wording as well: "still_learning" is saved here as
  // "stressful", and "i_know_what_im_doing" as "managing_well" in the locked-page test.
  EXPECT_EQ(config(QStringLiteral("financial_situation")), QStringLiteral("stressful"));
  EXPECT_EQ(topName(), QStringLiteral("step6BankAccountScreen"));
}

// "Not for me" at the welcome quiz: no comfort level proposes the AI step.
TEST_F(FinancialSituationStep, DecliningAiAtTheQuizLeavesAiSetupUnticked) {
  // The second argument says that AI was declined. It must clear the AI proposal alone, so the
  // loans value is compared with a call that leaves the argument out.
  for (const char* level : {"still_learning", "getting_the_hang", "i_know_what_im_doing"}) {
    EXPECT_FALSE(proposedOptionalSteps(QLatin1String(level), true).aiSetup) << level;
    EXPECT_EQ(proposedOptionalSteps(QLatin1String(level), true).loans, proposedOptionalSteps(QLatin1String(level)).loans)
        << level;
  }
  // The fixture has already opened the step, so it is started again after the quiz choice is
  // stored for the proposals to take it into account.
  db().dao<AppConfigDao>().setValue(QStringLiteral("welcome_quiz_setup_choice"), QStringLiteral("manual"));
  start(QStringLiteral("/onboarding/financial-situation"));
  tap("comfort_still_learning");
  EXPECT_FALSE(box("optionAiSetup")->isChecked());
  EXPECT_EQ(step()->optionalSteps(), (OptionalSteps{false, false, false, false}));
  // The user may still choose it.
  box("optionAiSetup")->click();
  EXPECT_TRUE(step()->optionalSteps().aiSetup);
}

// An option left unticked has its step marked done so that the flow passes over it, and a ticked
// one stays open. The folder step works the same way through the storage switch: off marks it
// done, on leaves it to be visited.
TEST_F(FinancialSituationStep, LeftOutOptionsMarkTheirStepsDone) {
  struct Case {
    const char* card;
    bool customLocation;
    QStringList done;
    QStringList open;
  };
  // The two cases mirror each other. The first level ticks the three money modules and not AI,
  // with the switch off; the second ticks AI alone, with the switch on. Each optional step is thus
  // seen once as done and once as open.
  const Case cases[] = {
      {"comfort_i_know_what_im_doing", false,
       {"financial_situation", "income_type", "ai_setup", "sync_folder_setup"},
       {"savings_goals_setup", "loans_setup", "investment_accounts_setup"}},
      {"comfort_still_learning", true,
       {"savings_goals_setup", "loans_setup", "investment_accounts_setup"},
       {"ai_setup", "sync_folder_setup", "first_bank_account"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    // Step marks and the lock on a saved page outlive a restart of the screen, so each case needs
    // a fresh account.
    provider.resetApp();
    ASSERT_EQ(provider.initializeAccount(), std::nullopt);
    start(QStringLiteral("/onboarding/financial-situation"));
    tap(c.card);
    if (c.customLocation) find<QAbstractButton>("customLocationSwitch")->click();
    tap("financialContinue");
    for (const QString& s : c.done) EXPECT_TRUE(stepDone(s)) << s.toStdString();
    for (const QString& s : c.open) EXPECT_FALSE(stepDone(s)) << s.toStdString();
  }
  // Reads the database of the second case, the one with the switch on, since the reset at the top
  // of the loop removed the first.
  EXPECT_EQ(config(QStringLiteral("custom_db_location_enabled")), QStringLiteral("1"));
  EXPECT_EQ(config(QStringLiteral("early_payoff_nudges_enabled")), QStringLiteral("true"));
}

TEST_F(FinancialSituationStep, ASavedPageIsLockedExceptForTheStorageSwitch) {
  tap("comfort_i_know_what_im_doing");
  tap("financialContinue");
  EXPECT_EQ(config(QStringLiteral("financial_situation")), QStringLiteral("managing_well"));
  start(QStringLiteral("/onboarding/financial-situation"));
  ASSERT_TRUE(step()->locked());
  EXPECT_TRUE(find("lockedNote")->isVisibleTo(step()));
  // The card can be tapped on a locked page but must not change the level.
  tap("comfort_still_learning");
  EXPECT_EQ(step()->comfortLevel(), QStringLiteral("i_know_what_im_doing"));
  EXPECT_FALSE(box("optionLoans")->isEnabled());
  // A value no card could produce. If saving the locked page wrote the level again, the marker
  // would be replaced, so finding it afterwards shows that the level was left alone.
  db().dao<AppConfigDao>().setValue(QStringLiteral("onboarding_comfort_level"), QStringLiteral("marker"));
  find<QAbstractButton>("customLocationSwitch")->click();
  tap("financialContinue");
  EXPECT_EQ(config(QStringLiteral("custom_db_location_enabled")), QStringLiteral("1"));
  EXPECT_EQ(config(QStringLiteral("onboarding_comfort_level")), QStringLiteral("marker")) << "only the switch is written";
  EXPECT_FALSE(stepDone(QStringLiteral("sync_folder_setup"))) << "the folder asked for is chosen on that step";
  // The second round turns the switch off again. No folder is wanted any more, so the folder step
  // must now be marked done although the first round left it open.
  start(QStringLiteral("/onboarding/financial-situation"));
  ASSERT_TRUE(step()->locked());
  find<QAbstractButton>("customLocationSwitch")->click();
  tap("financialContinue");
  EXPECT_EQ(config(QStringLiteral("custom_db_location_enabled")), QStringLiteral("0"));
  EXPECT_TRUE(stepDone(QStringLiteral("sync_folder_setup")));
  EXPECT_TRUE(stepDone(QStringLiteral("ai_setup"))) << "the module choices stay as saved";
}

TEST_F(FinancialSituationStep, AFailedSaveIsReportedAndTheButtonComesBack) {
  tap("comfort_still_learning");
  // Dropped after the page has loaded and a level is chosen, so it is the save that fails and not
  // the opening.
  db().customStatement(QStringLiteral("DROP TABLE app_config"), {}, {});
  tap("financialContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving your choices: "))) << snackText().toStdString();
  EXPECT_FALSE(step()->saving());
  EXPECT_TRUE(find<QPushButton>("financialContinue")->isEnabled());
  EXPECT_FALSE(stepDone(QStringLiteral("financial_situation"))) << "the save is one transaction";
}

// Sync folder ----------------------------------------------------------------------------

class SyncFolderStep : public OnboardingUiTest {
 protected:
  // The checkpoint is awaited so that the bundle file is on disk before a test moves it or notes
  // its path. The switch is stored as on because these tests start from a user who asked for a
  // folder.
  SyncFolderStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    wait(provider.keeper().checkpoint());
    db().dao<AppConfigDao>().setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("1"));
  }
  Step10SyncFolderScreen* step() const { return top<Step10SyncFolderScreen>(); }
  // Leaving the step can take longer than the tap, so the dashboard is waited for. Returns false
  // if it does not appear in time.
  bool onDashboard() { return waitFor([&] { return topName() == QStringLiteral("/dashboard"); }); }
};

TEST_F(SyncFolderStep, AChosenFolderGetsTheBundleAndAnotherDevicesBundleIsKept) {
  const QString folder = dir.path() + QStringLiteral("/cloud/Coinwren");
  QDir().mkpath(folder);
  // A file with the bundle's name is already in the folder, as if another device had synced it
  // there. It must be moved aside and not overwritten.
  QFile other(folder + QStringLiteral("/coinwren.fidb"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("another device");
  other.close();

  start(QStringLiteral("/onboarding/sync-folder"));
  EXPECT_TRUE(find<QAbstractButton>("syncCustomLocationSwitch")->isChecked()) << "the stored choice presets it";
  // The answer is queued before the tap, because the tap is what opens the dialog.
  dialogs.answer(folder);
  tap("chooseFolder");
  ASSERT_TRUE(waitFor([&] { return step()->folder() == folder; }));
  EXPECT_EQ(dialogs.requests().back().title, QStringLiteral("Choose database folder"));
  screenshot(QStringLiteral("sync_folder"));
  screenshot(QStringLiteral("sync_folder"), {400, 800});
  tap("syncSave");
  ASSERT_TRUE(onDashboard());

  // The new location has to agree in two places: the stored pointer, which a later start reads,
  // and the directory the running program uses.
  EXPECT_EQ(LocationPointer(store).load(), folder);
  EXPECT_EQ(LocationPointer(store).source(), QStringLiteral("user_selected"));
  EXPECT_EQ(DbPaths::primaryDbDirectory, folder);
  // The name set aside ends in a time in milliseconds, so this check needs nowMs() to give the
  // same value here as it did during the save.
  const QString aside = folder + QStringLiteral("/coinwren.fidb.replaced-") + QString::number(nowMs());
  EXPECT_EQ(bytesOf(aside), QByteArray("another device"));
  // The first bytes show that the app's own bundle now has the name and not the other device's
  // text.
  EXPECT_TRUE(bytesOf(folder + QStringLiteral("/coinwren.fidb")).startsWith("PK\x03\x04"));
  EXPECT_TRUE(stepDone(QStringLiteral("sync_folder_setup")));
  EXPECT_EQ(questRuns, 1);
}

// The switch alone moves nothing. Without a folder, skipping keeps the stored choice but writes no
// pointer, so the bundle stays at its old path.
TEST_F(SyncFolderStep, SkipWithTheSwitchOnButNoFolderKeepsTheBundleWhereItIs) {
  const QString before = bundlePath();
  start(QStringLiteral("/onboarding/sync-folder"));
  tap("syncSkip");
  ASSERT_TRUE(onDashboard());
  EXPECT_EQ(config(QStringLiteral("custom_db_location_enabled")), QStringLiteral("1"));
  EXPECT_FALSE(LocationPointer(store).load());
  EXPECT_EQ(bundlePath(), before);
}

TEST_F(SyncFolderStep, ADoneStepIsPassedStraightToTheDashboard) {
  provider.completeSyncFolderStep();
  start(QStringLiteral("/onboarding/sync-folder"));
  ASSERT_TRUE(onDashboard());
  // Passing straight through must still run the dashboard's quests, and only once.
  EXPECT_EQ(questRuns, 1);
}

TEST_F(SyncFolderStep, AFolderThatCannotBeMadeIsReportedAndNothingIsRecorded) {
  // An ordinary file takes the place of the parent directory, so a folder below it cannot be
  // created. Choosing that path still works, and the failure only appears on saving.
  QFile blocker(dir.path() + QStringLiteral("/blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  start(QStringLiteral("/onboarding/sync-folder"));
  dialogs.answer(blocker.fileName() + QStringLiteral("/inside"));
  tap("chooseFolder");
  ASSERT_TRUE(waitFor([&] { return step()->folder().has_value(); }));
  tap("syncSave");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving the storage location: "))) << snackText().toStdString();
  EXPECT_FALSE(step()->busy());
  // The step stays open and no pointer is stored; otherwise the next start would look for the
  // database in a folder that does not exist.
  EXPECT_FALSE(stepDone(QStringLiteral("sync_folder_setup")));
  EXPECT_FALSE(LocationPointer(store).load());
}

// Hand-off ----------------------------------------------------------------------------

class HandOff : public OnboardingUiTest {
 protected:
  MobileHandoffScreen* screen() const { return top<MobileHandoffScreen>(); }
  // An accepted folder takes the user to another screen, so the wait ends either when the hand-off
  // screen is gone or when it is no longer busy. After a refusal the screen is still there with
  // its error text.
  void pick(const QString& folder) {
    dialogs.answer(folder);
    tap("handoffPickFolder");
    ASSERT_TRUE(waitFor([&] { return !screen() || !screen()->busy(); }));
  }
};

// The two refusals have separate messages: a folder without the file gives kNoBundle, and an empty
// file of the right name gives kNotABundle. Neither may store the folder.
TEST_F(HandOff, FoldersWithoutAUsableBundleAreRefused) {
  start(QStringLiteral("/onboarding/mobile-handoff"));
  const QString empty = dir.path() + QStringLiteral("/empty");
  QDir().mkpath(empty);
  pick(empty);
  EXPECT_EQ(screen()->errorText(), MobileHandoffScreen::kNoBundle);
  QFile placeholder(empty + QStringLiteral("/coinwren.fidb"));
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();
  pick(empty);
  EXPECT_EQ(screen()->errorText(), MobileHandoffScreen::kNotABundle);
  EXPECT_FALSE(LocationPointer(store).load());
  screenshot(QStringLiteral("mobile_handoff"));
}

// The bundle's first bytes are read off the window's thread, and a pipe in
// its place is never opened.
TEST_F(HandOff, APipeInPlaceOfTheBundleIsRefusedUnopened) {
  start(QStringLiteral("/onboarding/mobile-handoff"));
  const QString folder = dir.path() + QStringLiteral("/piped");
  QDir().mkpath(folder);
  HeldFile pipe(folder + QStringLiteral("/coinwren.fidb"));
  ASSERT_TRUE(pipe.made());
  pick(folder);
  // A pipe counts as no bundle at all, so the message is the one for an empty folder and not the
  // one for a bad file.
  EXPECT_EQ(screen()->errorText(), MobileHandoffScreen::kNoBundle);
  EXPECT_FALSE(pipe.release({}, 200)) << "the pipe was never opened";
  EXPECT_FALSE(LocationPointer(store).load());
}

TEST_F(HandOff, TheFirstUnlockOfTheSyncedBundleMarksTheAccountSetUp) {
  // Another machine's data, synced into a folder.
  const QString key = QStringLiteral("ABCD-EFGH-JKLM-NPQR");
  ASSERT_EQ(provider.completeRecoverySetup(key), std::nullopt);
  // Wait for the checkpoint before copying, so that the file in the synced folder holds the
  // finished account.
  wait(provider.keeper().checkpoint());
  const QString synced = dir.path() + QStringLiteral("/synced");
  QDir().mkpath(synced);
  ASSERT_TRUE(QFile::copy(bundlePath(), synced + QStringLiteral("/coinwren.fidb")));
  // Reset only after the copy is made. From here on this machine looks new, and the synced file is
  // all that is left of the account.
  provider.resetApp();
  ASSERT_TRUE(provider.isAccountInitialized().state == StartupProbe::State::No);

  start(QStringLiteral("/onboarding/mobile-handoff"));
  pick(synced);
  // Choosing the folder records the location and leads to unlocking. The account counts as set up
  // on this machine only after the first unlock below.
  EXPECT_EQ(topName(), QStringLiteral("/pin-entry"));
  EXPECT_EQ(LocationPointer(store).load(), synced);
  EXPECT_EQ(DbPaths::primaryDbDirectory, synced);

  ASSERT_EQ(provider.unlockWithRecoveryKey(key), std::nullopt);
  EXPECT_TRUE(provider.isAccountInitialized().isYes()) << "else the next start offers a new account";
}

}  // namespace
}  // namespace cw::test
