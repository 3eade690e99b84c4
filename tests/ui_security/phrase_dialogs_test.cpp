/*
 * Drives two phrase dialogs with simulated mouse and key events and checks what they display, what
 * they report back and what ends up stored. The temporary phrase cases need only a window and a
 * callback. The master phrase cases use services made from the onboarding fixture's provider, with
 * the save step wrapped so that a test can record it or make it fail. They set up an account
 * before opening the dialog, and most close the session at the end and unlock again, so that the
 * result depends on the store and not on state left in memory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/recovery_key.h"
#include "features/security/ui/master_phrase_screen.h"
#include "features/security/ui/temporary_phrase_dialog.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/biometric_support.h"
#include "platform/gui/clipboard.h"
#include "platform/secure_storage.h"
#include <QToolButton>
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "support/temp_dir.h"
#include "ui_security/security_ui_support.h"

namespace cw::test {
namespace {

TEST(TemporaryPhrase, RulesInOrderAndCaseCounts) {
  struct Case {
    const char* phrase;
    const char* confirmation;
    // nullopt stands for a phrase that is accepted.
    std::optional<QString> error;
  };
  // Rows differ by what they isolate. "  abc1234  " is 11 characters as typed but 7 once trimmed,
  // so trimming comes before counting. "abcdefgh12345678X" has 17, one too many. "abcd efgh" has 9
  // and passes both length rules, so the inner space is what gets refused. The last two rows show
  // that the comparison heeds case but ignores outer spaces.
  const Case cases[] = {
      {"", "", QString("Phrase must be at least 8 characters.")},
      {"  abc1234  ", "abc1234", QString("Phrase must be at least 8 characters.")},
      {"abcdefgh12345678X", "abcdefgh12345678X", QString("Phrase must be at most 16 characters.")},
      {"abcd efgh", "abcd efgh", QString("Only letters and numbers are allowed.")},
      {"Abcdefgh1", "abcdefgh1", QString("Phrases do not match.")},
      {" Abcdefgh1 ", "Abcdefgh1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    EXPECT_EQ(temporaryPhraseError(c.phrase, c.confirmation), c.error);
  }
}

TEST(TemporaryPhrase, DialogShowsErrorsClearsThemAndReturnsThePhrase) {
  applyTheme(*qApp);
  QWidget window;
  window.resize(1280, 800);
  window.show();
  // The outer optional tells whether the callback ran, the inner one whether it brought a phrase.
  // Assigning an empty inner value still fills the outer one, so a cancelled dialog can be told
  // from one that has not answered yet.
  std::optional<std::optional<QString>> answer;
  ModalOverlay* dialog = showTemporaryPhraseDialog(&window, [&answer](std::optional<QString> p) { answer = p; });
  auto* first = dialog->findChild<QLineEdit*>("exportPhrase");
  auto* second = dialog->findChild<QLineEdit*>("exportPhraseConfirm");
  auto* error = dialog->findChild<QLabel*>("exportPhraseError");
  auto* submit = dialog->findChild<QPushButton*>("exportPhraseSubmit");
  EXPECT_EQ(first->echoMode(), QLineEdit::Password);

  QTest::mouseClick(submit, Qt::LeftButton);
  EXPECT_EQ(error->text(), "Phrase must be at least 8 characters.");
  EXPECT_FALSE(answer);
  // Of these 15 characters the space, the hyphen and the exclamation mark are dropped, which
  // leaves 12, within the limits of 8 and 16.
  QTest::keyClicks(first, "Secret 99-word!");
  EXPECT_EQ(first->text(), "Secret99word") << "only letters and digits reach the field";
  EXPECT_FALSE(error->isVisibleTo(dialog)) << "typing clears the message";
  // Differs from the first field only in the case of the S; Return in the second field submits
  // just as the button does.
  QTest::keyClicks(second, "secret99word");
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_EQ(error->text(), "Phrases do not match.");
  second->clear();
  QTest::keyClicks(second, "Secret99word");
  QTest::mouseClick(submit, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, QString("Secret99word"));

  // Without the reset the next wait would end at once on the first dialog's answer.
  answer.reset();
  dialog = showTemporaryPhraseDialog(&window, [&answer](std::optional<QString> p) { answer = p; });
  QTest::mouseClick(dialog->findChild<QPushButton*>("exportPhraseCancel"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
}

// Keeps the window, the services and the counters for one dialog. Call open() before find() or
// click(), as both search below the screen that open() sets.
class MasterPhrase : public OnboardingTest {
 protected:
  MasterPhrase() {
    applyTheme(*qApp);
    window.resize(1280, 800);
    window.show();
  }
  void open() { open(provider); }
  // Takes the provider as an argument so that a test can put in one whose store is being watched;
  // the plain open() uses the fixture's own.
  void open(OnboardingProvider& through) {
    services = masterPhraseServicesFor(through, biometrics, clipboard);
    // Copied out before the member is replaced: a lambda that called services.savePhrase itself
    // would end up calling itself.
    auto save = services.savePhrase;
    services.savePhrase = [this, save](const QString& phrase) {
      // Throws before the phrase is recorded, so savedPhrases lists just the attempts that were
      // handed on to the real save.
      if (failSave) throw SecureStorageError("store locked");
      savedPhrases.append(phrase);
      save(phrase);
    };
    overlay = showMasterPhraseDialog(&window, services, [this] { ++closed; });
    screen = static_cast<MasterPhraseScreen*>(overlay->content());
  }
  // Matches the object name and the type together. The copy and close buttons are QToolButtons,
  // which click() would not find, since it looks for a QPushButton.
  template <class T>
  T* find(const char* name) {
    return screen->findChild<T*>(name);
  }
  void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
  // Reads through the current session's database, so a session has to be open at the time of the
  // call.
  std::optional<QString> config(const QString& key) {
    return AppSession::current()->database().dao<AppConfigDao>().getValue(key);
  }

  QWidget window;
  FakeBiometricSupport biometrics{false};
  InMemoryClipboard clipboard;
  MasterPhraseServices services;
  ModalOverlay* overlay = nullptr;
  MasterPhraseScreen* screen = nullptr;
  QStringList savedPhrases;
  bool failSave = false;
  int closed = 0;
};

// Follows a generated phrase from display through the check of its ending, the save and the PIN,
// and finally opens the account with that PIN.
TEST_F(MasterPhrase, RandomPhraseVerifiedByLastFourThenPinMismatchAndSave) {
  ASSERT_EQ(provider.completeRecoverySetup(generateRecoveryKey()), std::nullopt);
  open();
  using Flow = MasterPhraseScreen::Flow;
  EXPECT_EQ(screen->title(), "Set Master Phrase");
  click("masterPhraseRandom");
  ASSERT_EQ(screen->flow(), Flow::randomShow);
  const QString phrase = screen->generatedPhrase();
  EXPECT_EQ(phrase.size(), 19);
  QTest::mouseClick(find<QToolButton>("masterPhraseCopy"), Qt::LeftButton);
  EXPECT_EQ(clipboard.text(), phrase);
  EXPECT_TRUE(clipboard.markedSecret());
  click("masterPhraseWritten");
  ASSERT_EQ(screen->flow(), Flow::randomVerify);

  QTest::keyClicks(find<QLineEdit>("masterPhraseVerify"), "zzzz");
  click("masterPhraseVerifyConfirm");
  EXPECT_EQ(find<QLabel>("masterPhraseVerifyError")->text(), "Incorrect. Enter the last 4 characters of the phrase.");
  EXPECT_EQ(screen->flow(), Flow::randomVerify);
  // The refused text is still in the field, and keyClicks adds to what is there.
  find<QLineEdit>("masterPhraseVerify")->clear();
  // Typed in lower case to show that the check of the ending ignores case.
  QTest::keyClicks(find<QLineEdit>("masterPhraseVerify"), phrase.right(4).toLower());
  click("masterPhraseVerifyConfirm");
  // Waits for the save to end as well as for the step to change, because the next lines read what
  // was stored.
  ASSERT_TRUE(waitFor([&] { return screen->flow() == Flow::pinEnter && !screen->saving(); }));
  // Dashes belong to the displayed form only; the phrase is saved without them.
  EXPECT_EQ(savedPhrases, QStringList{QString(phrase).remove('-')});
  EXPECT_TRUE(provider.keys().hasMasterPhraseSet());
  EXPECT_EQ(config("master_phrase_set"), "1");
  EXPECT_TRUE(find<QToolButton>("masterPhraseClose")->isHidden()) << "no way out once stored";

  enterPin(screen->pinPad(), "13572468");
  ASSERT_EQ(screen->flow(), Flow::pinConfirm);
  // Differs in the last digit alone. A mismatch goes back to the first entry with an empty pad, so
  // the PIN has to be typed twice again below.
  enterPin(screen->pinPad(), "13572460");
  EXPECT_EQ(screen->flow(), Flow::pinEnter);
  EXPECT_EQ(screen->pinError(), "PINs don't match -- try again");
  EXPECT_EQ(screen->pinPad()->count(), 0);
  enterPin(screen->pinPad(), "13572468");
  enterPin(screen->pinPad(), "13572468");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_EQ(Snackbar::current(&window)->text(), MasterPhraseScreen::kDone);
  // Closing first makes the unlock depend on the PIN wrapping in the store.
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlock("13572468"), std::nullopt);
}

TEST_F(MasterPhrase, CustomPhraseRulesAndAFailedSaveStaysOnTheStep) {
  ASSERT_EQ(provider.completeRecoverySetup(generateRecoveryKey()), std::nullopt);
  open();
  using Flow = MasterPhraseScreen::Flow;
  click("masterPhraseCustom");
  auto* edit = find<QLineEdit>("masterPhraseEdit");
  // 7 characters, one below the minimum.
  QTest::keyClicks(edit, "Short12");
  click("masterPhraseContinue");
  EXPECT_EQ(find<QLabel>("masterPhraseEditError")->text(), "Phrase must be at least 8 characters.");
  // 14 more characters after the 7 already there would make 21; the field stops at 16.
  QTest::keyClicks(edit, "3456789ABCDEFG");
  EXPECT_EQ(edit->text().size(), 16) << "a 17th character is refused";
  edit->setText("MyPhrase2024");
  click("masterPhraseContinue");
  ASSERT_EQ(screen->flow(), Flow::customConfirm);
  auto* confirm = find<QLineEdit>("masterPhraseConfirmEdit");
  QTest::keyClicks(confirm, "myphrase2024");
  click("masterPhraseSet");
  EXPECT_EQ(find<QLabel>("masterPhraseConfirmEditError")->text(), "Phrases do not match. Try again.");
  // The mismatch empties the field, which lets the next entry be typed without clearing it.
  EXPECT_TRUE(confirm->text().isEmpty());

  failSave = true;
  QTest::keyClicks(confirm, "MyPhrase2024");
  click("masterPhraseSet");
  ASSERT_TRUE(waitFor([&] { return Snackbar::current(&window) != nullptr; }));
  EXPECT_EQ(Snackbar::current(&window)->text(), MasterPhraseScreen::kSaveFailed);
  EXPECT_EQ(screen->flow(), Flow::customConfirm);
  EXPECT_EQ(config("master_phrase_set"), std::nullopt);

  failSave = false;
  // Clicked without typing again, so the confirmation must have survived the failed save. The
  // phrase is then recorded once, not twice.
  click("masterPhraseSet");
  ASSERT_TRUE(waitFor([&] { return screen->flow() == Flow::pinEnter; }));
  EXPECT_EQ(savedPhrases, QStringList{"MyPhrase2024"});
  click("masterPhraseSkipPin");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
}

TEST_F(MasterPhrase, SkippingThePinNeverRemovesTheOnlyWayIn) {
  // An account without security opens with its stored key alone.
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  ASSERT_TRUE(provider.keys().hasRawMasterKey());
  open();
  click("masterPhraseCustom");
  QTest::keyClicks(find<QLineEdit>("masterPhraseEdit"), "MyPhrase2024");
  click("masterPhraseContinue");
  QTest::keyClicks(find<QLineEdit>("masterPhraseConfirmEdit"), "MyPhrase2024");
  click("masterPhraseSet");
  ASSERT_TRUE(waitFor([&] { return screen->flow() == MasterPhraseScreen::Flow::pinEnter; }));
  click("masterPhraseSkipPin");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  // With the session closed, the raw key has to come out of the store and open the account by
  // itself.
  wait(provider.keeper().closeSession());
  KeyBytes raw = provider.keys().loadRawMasterKey();
  ASSERT_TRUE(raw);
  EXPECT_EQ(provider.unlockWithKey(std::move(raw)), std::nullopt);
}

// Forwards to another store and notes, at every removal of the unwrapped
// key, whether another stored way in (the PIN wrapping) was already there.
class WayInWatchingStore : public SecureStorage {
 public:
  explicit WayInWatchingStore(SecureStorage& inner) : inner_(inner) {}
  std::optional<QString> read(const QString& key) override { return inner_.read(key); }
  void write(const QString& key, const QString& value) override { inner_.write(key, value); }
  void remove(const QString& key) override {
    // Looks for the PIN wrapping before the removal is forwarded. Removing a key that is not there
    // adds no entry, so the list has one element for each real removal.
    if (key == QLatin1String("raw_master_key") && inner_.read(key))
      rawKeyRemovedWithPinStored.push_back(inner_.read(QStringLiteral("wrapped_master_key")).has_value());
    inner_.remove(key);
  }
  // Passed on without a note, since only removals of the single key are watched.
  void deleteAll() override { inner_.deleteAll(); }
  std::vector<bool> rawKeyRemovedWithPinStored;

 private:
  // Not owned: the inner store has to outlive this one.
  SecureStorage& inner_;
};

// The quick PIN of an account without security replaces its unwrapped key:
// the PIN wrapping is stored before the unwrapped key goes, so a crash
// between the two never leaves the account without a way in.
TEST_F(MasterPhrase, TheQuickPinIsStoredBeforeTheUnwrappedKeyGoes) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();  // no checkpoint of the first provider runs beside the second one's
  // Declared before the provider that uses it and therefore destroyed after it. Both providers end
  // up on the same store, so the first one can check what the second one wrote.
  WayInWatchingStore watching(store);
  OnboardingProvider watched({watching, prefs, folders, fs}, options());
  open(watched);
  click("masterPhraseCustom");
  QTest::keyClicks(find<QLineEdit>("masterPhraseEdit"), "MyPhrase2024");
  click("masterPhraseContinue");
  QTest::keyClicks(find<QLineEdit>("masterPhraseConfirmEdit"), "MyPhrase2024");
  click("masterPhraseSet");
  ASSERT_TRUE(waitFor([&] { return screen->flow() == MasterPhraseScreen::Flow::pinEnter && !screen->saving(); }));
  EXPECT_TRUE(provider.keys().hasRawMasterKey()) << "the phrase alone opens nothing";
  enterPin(screen->pinPad(), "13572468");
  enterPin(screen->pinPad(), "13572468");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  // One entry that is true means a single real removal, made when the PIN wrapping was already
  // stored.
  EXPECT_EQ(watching.rawKeyRemovedWithPinStored, std::vector<bool>{true});
  EXPECT_FALSE(provider.keys().hasRawMasterKey());
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlock("13572468"), std::nullopt);
}

}  // namespace
}  // namespace cw::test
