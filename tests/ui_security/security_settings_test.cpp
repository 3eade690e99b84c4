/*
 * Tests the security settings screens from key press to stored result: PIN change and removal,
 * biometric unlock, recovery key pages, security upgrade and restoring archived accounts. A
 * typical test creates an account through the provider, builds a screen on the shared services,
 * drives it, waits for its background work, and then reads the credential store or the database,
 * or locks and unlocks again. closeScreen only counts, so closed tells whether a flow has ended.
 * Changes to services come before show(), which hands them to the screen. Store failures come from
 * an unreachable store or from a wrapper that refuses one key.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <atomic>

#include "app/app_router.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/fidb_bundle.h"
#include "core/security/recovery_key.h"
#include "features/security/ui/biometric_unlock_screen.h"
#include "features/security/ui/change_pin_screen.h"
#include "features/security/ui/recover_accounts_screen.h"
#include "features/security/ui/recovery_key_info_screen.h"
#include "features/security/ui/remove_pin_screen.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/security/ui/security_settings_services.h"
#include "features/security/ui/security_upgrade_screen.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/biometric_support.h"
#include "platform/gui/clipboard.h"
#include "platform/hello_channel.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"

#include "support/temp_dir.h"

namespace cw::test {
namespace {

// Forwards to another store; writes of one key can be made to fail.
class FailingWrites : public SecureStorage {
 public:
  // Keeps only a reference, so the inner store must outlive this object.
  explicit FailingWrites(SecureStorage& inner) : inner_(inner) {}
  // The key whose writes throw, compared exactly. Reads and removals of the same key still reach
  // the inner store.
  QString failKey;
  std::optional<QString> read(const QString& key) override { return inner_.read(key); }
  void write(const QString& key, const QString& value) override {
    // Throwing before the inner write leaves the old value in place, so a test can check what a
    // refused write left behind.
    if (key == failKey) throw SecureStorageError(QStringLiteral("store refused ") + key);
    inner_.write(key, value);
  }
  void remove(const QString& key) override { inner_.remove(key); }
  void deleteAll() override { inner_.deleteAll(); }

 private:
  SecureStorage& inner_;
};

class SecuritySettings : public OnboardingTest {
 protected:
  SecuritySettings() {
    applyTheme(*qApp);
    // The services work on the fixture's own provider, store and clipboard, so a test can check
    // through these members what a screen did.
    services = securitySettingsServicesFor(provider, store, biometrics, clipboard);
    services.closeScreen = [this](QWidget*) { ++closed; };
  }

  // An unlocked recovery-key account with a PIN.
  void pinAccount(const QString& pin) {
    // The recovery setup comes first because it opens the account whose key the PIN then wraps.
    // The recovery key is kept so that a test can prove it still unlocks after the PIN was changed
    // or removed.
    recoveryKey = generateRecoveryKey();
    ASSERT_EQ(provider.completeRecoverySetup(recoveryKey), std::nullopt);
    ASSERT_EQ(provider.completePinSetup(pin), std::nullopt);
  }

  template <class Screen>
  std::unique_ptr<Screen> show() {
    auto screen = std::make_unique<Screen>(services);
    screen->resize(1280, 800);
    screen->show();
    // Gives the event loop a short turn, so that work queued while showing is done before the test
    // looks at the screen.
    QTest::qWait(10);
    return screen;
  }

  // Looks the bar up by window. Without a bar the result is an empty string, so a missing message
  // fails the comparison instead of crashing the test.
  static QString snackbarText(QWidget* w) {
    Snackbar* bar = Snackbar::current(w->window());
    return bar ? bar->text() : QString();
  }
  // Searches only the open overlays. Null means that the dialog is not up yet or has no such
  // button; tests poll for the first and check for the second.
  static QPushButton* dialogButton(QWidget* w, const char* name) {
    for (ModalOverlay* o : ModalOverlay::openOverlays(w->window()))
      if (auto* b = o->findChild<QPushButton*>(name)) return b;
    return nullptr;
  }
  // Asks the current session on each call, so after a lock and an unlock it gives the newly opened
  // database. A reference kept from before the lock would not.
  AppDatabase& db() { return AppSession::current()->database(); }
  AppConfigDao& config() { return db().dao<AppConfigDao>(); }

  FakeBiometricSupport biometrics{true};
  InMemoryClipboard clipboard;
  SecuritySettingsServices services;
  QString recoveryKey;
  int closed = 0;
};

// Types digits on a pad and presses Enter.
void enter(PinPad* pad, const QString& digits) {
  QTest::keyClicks(pad, digits);
  QTest::keyClick(pad, Qt::Key_Return);
}

TEST_F(SecuritySettings, ChangePinRewrapsTheKeyAndOnlyTheNewPinUnlocks) {
  pinAccount("123456");
  auto screen = show<ChangePinScreen>();
  ASSERT_EQ(screen->step(), ChangePinScreen::Step::enterCurrent);

  // A wrong current PIN is answered and counted; the right one clears the count.
  for (int i = 0; i < 3; ++i) {
    // Three wrong tries stay below the five that start the lockout, so the right PIN is still
    // tried afterwards.
    enter(screen->pinPad(), "999999");
    ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
    EXPECT_EQ(screen->errorText(), "Incorrect PIN. Please try again.");
    EXPECT_EQ(screen->pinPad()->count(), 0);
  }

  // An existing PIN may have up to 9 digits: six wait for Enter.
  QTest::keyClicks(screen->pinPad(), "123456");
  QTest::qWait(20);
  EXPECT_EQ(screen->step(), ChangePinScreen::Step::enterCurrent);
  EXPECT_FALSE(screen->busy());
  QTest::keyClick(screen->pinPad(), Qt::Key_Return);
  QTest::keyClick(screen->pinPad(), Qt::Key_Return);  // a second Enter starts nothing
  // The check runs on after the key press, so the test waits for both the new step and the end of
  // the work before it types again.
  ASSERT_TRUE(waitFor([&] { return screen->step() == ChangePinScreen::Step::enterNew && !screen->busy(); }));
  EXPECT_TRUE(screen->errorText().isEmpty());

  // The new PIN completes by itself at six digits.
  QTest::keyClicks(screen->pinPad(), "654321");
  ASSERT_EQ(screen->step(), ChangePinScreen::Step::confirmNew);
  QTest::keyClicks(screen->pinPad(), "111111");
  EXPECT_EQ(screen->errorText(), "PINs do not match. Try again.");
  EXPECT_EQ(screen->step(), ChangePinScreen::Step::confirmNew);
  EXPECT_EQ(screen->pinPad()->count(), 0);
  QTest::keyClicks(screen->pinPad(), "654321");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_EQ(snackbarText(screen.get()), "PIN changed successfully.");

  // Closing the session makes the unlocks below depend on what is stored: the old PIN must fail,
  // while the new PIN and the recovery key must both open the account.
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlock("123456"), std::optional<QString>("Incorrect PIN. Please try again."));
  EXPECT_EQ(provider.unlock("654321"), std::nullopt);
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlockWithRecoveryKey(recoveryKey), std::nullopt) << "the recovery key is untouched";
  // Four failures alone stay under the limit of five. Even one left over from the wrong entries
  // above would make it five and start the wait.
  for (int i = 0; i < 4; ++i) PinLockout(store).recordFailure();
  EXPECT_EQ(PinLockout(store).remainingSeconds(), 0) << "the right current PIN reset the count";
}

// Change PIN and Remove PIN check the current PIN under the lock screen's lockout.
TEST_F(SecuritySettings, ChangeAndRemovePinWaitLikeTheLockScreen) {
  pinAccount("123456");
  const QString wait30 = OnboardingProvider::lockoutMessage(30);
  for (const bool change : {true, false}) {
    SCOPED_TRACE(change ? "change PIN" : "remove PIN");
    // Each round must count its five wrong tries from zero, whatever the round before left in the
    // store.
    PinLockout(store).resetOnSuccess();
    // Held as a plain QWidget so that one loop serves both screens. The lambdas cast back
    // according to change, and they look up the screen and its pad on each call because open()
    // replaces them.
    std::unique_ptr<QWidget> screen;
    auto pad = [&] { return screen->findChild<PinPad*>(); };
    auto busy = [&] {
      return change ? static_cast<ChangePinScreen*>(screen.get())->busy() : static_cast<RemovePinScreen*>(screen.get())->busy();
    };
    auto error = [&] {
      return change ? static_cast<ChangePinScreen*>(screen.get())->errorText()
                    : static_cast<RemovePinScreen*>(screen.get())->errorText();
    };
    auto open = [&] {
      if (change) screen = show<ChangePinScreen>();
      else screen = show<RemovePinScreen>();
    };
    open();
    for (int i = 1; i <= 5; ++i) {
      enter(pad(), "999999");
      ASSERT_TRUE(waitFor([&] { return !busy(); }));
      // Tries 1 to 4 are answered as incorrect. The fifth starts the lockout and shows the full 30
      // seconds at once.
      EXPECT_EQ(error(), i < 5 ? QString("Incorrect PIN. Please try again.") : wait30) << i;
    }
    // The right PIN is not tried during the wait.
    clock.advance(1'000);
    enter(pad(), "123456");
    ASSERT_TRUE(waitFor([&] { return !busy(); }));
    EXPECT_EQ(error(), OnboardingProvider::lockoutMessage(29));
    if (change) EXPECT_EQ(static_cast<ChangePinScreen*>(screen.get())->step(), ChangePinScreen::Step::enterCurrent);
    else EXPECT_EQ(static_cast<RemovePinScreen*>(screen.get())->step(), RemovePinScreen::Step::verify);

    // The wait is in the credential store: a new screen and the lock screen see it.
    screen.reset();
    open();
    enter(pad(), "123456");
    ASSERT_TRUE(waitFor([&] { return !busy(); }));
    EXPECT_EQ(error(), OnboardingProvider::lockoutMessage(29));
    // Still 29 after two entries of the right PIN: an entry during the wait neither shortens it
    // nor starts it again.
    EXPECT_EQ(PinLockout(store).remainingSeconds(), 29);

    // With the second from before, exactly 30 seconds have passed, so this also checks that the
    // wait is over at its end and not one second later.
    clock.advance(29'000);
    enter(pad(), "123456");
    ASSERT_TRUE(waitFor([&] { return !busy() && error().isEmpty(); }));
    EXPECT_EQ(PinLockout(store).remainingSeconds(), 0);
  }
  // Neither round finished its flow: the change stopped before a new PIN and the removal before
  // its confirmation. So 123456 is still the right PIN, and only the lockout can refuse it.
  wait(provider.keeper().closeSession());
  for (int i = 0; i < 5; ++i) PinLockout(store).recordFailure();
  EXPECT_EQ(provider.unlock("123456"), std::optional<QString>(wait30)) << "the lock screen's wait is the same";
}

TEST_F(SecuritySettings, ChangePinAcceptsANineDigitCurrentPinAndLeavingChangesNothing) {
  pinAccount("123456789");
  // The wrapped key as it is stored. An equal value at the end shows that leaving the screen
  // halfway did not wrap the key again.
  const auto wrappedBefore = store.read("wrapped_master_key");
  {
    auto screen = show<ChangePinScreen>();
    QTest::keyClicks(screen->pinPad(), "123456789");  // completes by itself at 9
    // The ninth digit has already started the check. This Enter must neither start a second one
    // nor count as input for the next step.
    QTest::keyClick(screen->pinPad(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return screen->step() == ChangePinScreen::Step::enterNew && !screen->busy(); }));
    QTest::keyClicks(screen->pinPad(), "222222");
    EXPECT_EQ(screen->step(), ChangePinScreen::Step::confirmNew);
    // At this point the current PIN is verified and the new one typed once, but not confirmed,
    // which is the last moment before anything would be written.
    QTest::mouseClick(screen->findChild<QToolButton*>("pageBack"), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
  }
  EXPECT_EQ(store.read("wrapped_master_key"), wrappedBefore);
}

TEST_F(SecuritySettings, RemovePinAfterThePinAndTheAcknowledgement) {
  pinAccount("123456");
  // Without this entry the hasBiometricKey check below would pass even if the removal left
  // enrolments alone.
  store.write("biometric_hello_blob", "00");  // an enrolment to remove
  auto screen = show<RemovePinScreen>();
  enter(screen->pinPad(), "000000");
  ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
  EXPECT_EQ(screen->errorText(), "Incorrect PIN. Please try again.");
  EXPECT_EQ(screen->step(), RemovePinScreen::Step::verify);

  enter(screen->pinPad(), "123456");
  ASSERT_TRUE(waitFor([&] { return screen->step() == RemovePinScreen::Step::confirm && !screen->busy(); }));
  QPushButton* remove = screen->removeButton();
  EXPECT_EQ(remove->text(), "Remove PIN");
  EXPECT_FALSE(remove->isEnabled());
  // The box is ticked, cleared and ticked again to show that the button follows it both ways
  // instead of staying enabled after the first tick.
  screen->acknowledgeBox()->click();
  EXPECT_TRUE(remove->isEnabled());
  screen->acknowledgeBox()->click();
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_TRUE(provider.keys().hasWrappedMasterKey()) << "nothing changes before the button";
  screen->acknowledgeBox()->click();
  QTest::mouseClick(remove, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_EQ(snackbarText(screen.get()), "PIN removed. The app will no longer require a PIN to open.");

  const KeyManager& keys = provider.keys();
  EXPECT_FALSE(keys.hasWrappedMasterKey());
  EXPECT_FALSE(keys.hasBiometricKey());
  // The recovery key must survive the removal of the PIN; the unlock at the end shows that it
  // still opens the account.
  EXPECT_TRUE(keys.hasMasterPhraseSet());
  // The config rows are in the session's database, so they are read before the session is closed.
  EXPECT_EQ(config().getValue("encryption_enabled"), std::optional<QString>("0"));
  EXPECT_EQ(config().getValue("biometric_enabled"), std::optional<QString>("0"));
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlockWithRecoveryKey(recoveryKey), std::nullopt);
}

TEST_F(SecuritySettings, RemovePinFailureKeepsTheWarningPage) {
  pinAccount("123456");
  auto screen = show<RemovePinScreen>();
  enter(screen->pinPad(), "123456");
  ASSERT_TRUE(waitFor([&] { return screen->step() == RemovePinScreen::Step::confirm && !screen->busy(); }));
  screen->acknowledgeBox()->click();
  // The store fails only from here on, because the PIN check before it needs a working store.
  store.setUnreachable(true);
  QTest::mouseClick(screen->removeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
  store.setUnreachable(false);
  EXPECT_EQ(snackbarText(screen.get()), "Failed to remove PIN. Please try again.");
  EXPECT_EQ(closed, 0);
  // After a failure the user can press the button again without entering the PIN or ticking the
  // box a second time.
  EXPECT_TRUE(screen->acknowledgeBox()->isChecked());
  EXPECT_TRUE(screen->removeButton()->isEnabled());
}

TEST_F(SecuritySettings, BiometricUnlockEnrolsAndDisablesOnlyAfterThePinUnderTheLockout) {
  pinAccount("123456");
  FakeHelloChannel hello;
  // This key manager uses the fake channel, so enrolling needs no prompt from the platform. It
  // works on the same store as the provider, and it is declared before the screen so that it
  // outlives it.
  KeyManager helloKeys(store, &hello, 10);
  services.keys = &helloKeys;
  biometrics.setSupported(false);
  auto screen = show<BiometricUnlockScreen>();
  // enabled() is empty until the screen has read the current state, so its value may be used only
  // after this wait.
  ASSERT_TRUE(waitFor([&] { return screen->enabled().has_value(); }));
  EXPECT_FALSE(*screen->enabled());
  screen->toggle()->click();
  EXPECT_EQ(snackbarText(screen.get()), "Biometric authentication is not available on this device.");
  EXPECT_FALSE(screen->toggle()->isChecked());

  // Support changes while the same screen stays open, so the next click must ask for it again
  // instead of keeping the first answer.
  biometrics.setSupported(true);
  screen->toggle()->click();
  EXPECT_EQ(screen->enabled(), std::optional<bool>(true));
  EXPECT_TRUE(screen->toggle()->isChecked());
  EXPECT_TRUE(helloKeys.hasBiometricKey());

  // value(0) gives null for an empty list, so dialog() also answers whether one is open. pad()
  // goes through it without a check and may be called only while a dialog is up.
  const auto dialog = [&] { return ModalOverlay::openOverlays(screen.get()).value(0); };
  const auto pad = [&] { return dialog()->findChild<PinVerifyDialog*>(); };
  // Cancel leaves the enrolment.
  screen->toggle()->click();
  ASSERT_TRUE(dialog());
  QTest::mouseClick(pad()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !dialog() && !screen->busy(); }));
  EXPECT_TRUE(screen->toggle()->isChecked());
  EXPECT_TRUE(helloKeys.hasBiometricKey());

  // Wrong PINs (five digits are tried too) count towards the shared lockout.
  screen->toggle()->click();
  ASSERT_TRUE(dialog());
  for (int i = 1; i <= 5; ++i) {
    enter(pad()->pinPad(), "12345");
    ASSERT_TRUE(waitFor([&] { return !pad()->busy(); }));
    EXPECT_EQ(pad()->errorText(), i < 5 ? QString("Incorrect PIN.") : QString("Too many attempts. Try again in 30 seconds."));
  }
  clock.advance(1'000);
  enter(pad()->pinPad(), "123456");  // the right PIN, but not tried during the lockout
  // No wait is needed before this check: during the lockout the entry is answered at once, without
  // starting a PIN check.
  EXPECT_EQ(pad()->errorText(), "Too many attempts. Try again in 29 seconds.");
  EXPECT_TRUE(helloKeys.hasBiometricKey());
  // Together with the second above, 31 seconds have passed, which is past the 30 of the lockout.
  clock.advance(30'000);
  enter(pad()->pinPad(), "123456");
  ASSERT_TRUE(waitFor([&] { return !dialog() && !screen->busy(); }));
  EXPECT_EQ(screen->enabled(), std::optional<bool>(false));
  EXPECT_FALSE(helloKeys.hasBiometricKey());
  EXPECT_FALSE(hello.hasCredential());
  // If the five wrong tries still counted, one more failure would start a new wait.
  PinLockout(store).recordFailure();
  EXPECT_EQ(PinLockout(store).remainingSeconds(), 0) << "the right PIN reset the count";
}

// The lock empties a clipboard that still holds a copied secret.
TEST_F(SecuritySettings, ACopiedSecretGoesAtLock) {
  pinAccount("123456");
  clipboard.setSecretText(recoveryKey);
  wait(provider.keeper().closeSession());
  EXPECT_TRUE(clipboard.text().isEmpty());
  ASSERT_EQ(provider.unlock("123456"), std::nullopt);
  clipboard.setSecretText(recoveryKey);
  // Ordinary text takes the place of the copied secret, so the next lock must leave the clipboard
  // as it is.
  clipboard.setText(QStringLiteral("my own note"));
  wait(provider.keeper().closeSession());
  EXPECT_EQ(clipboard.text(), QStringLiteral("my own note"));
}

TEST_F(SecuritySettings, PinCheckLockoutTexts) {
  // Below 60 the seconds are shown as they are. From 60 on, minutes are rounded up: 60 seconds
  // give 1 and 61 give 2, so the text does not promise a shorter wait than the real one.
  const std::vector<std::pair<int, QString>> cases{{1, "Too many attempts. Try again in 1 seconds."},
                                                   {59, "Too many attempts. Try again in 59 seconds."},
                                                   {60, "Too many attempts. Try again in 1 minutes."},
                                                   {61, "Too many attempts. Try again in 2 minutes."}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(pinCheckLockoutText(seconds), text) << seconds;
}

TEST_F(SecuritySettings, RecoveryKeyInfoChecksATypedKeyInMemory) {
  pinAccount("123456");
  services.supportEmail = QStringLiteral("help@coinwren.example");
  auto screen = show<RecoveryKeyInfoScreen>();
  QLineEdit* field = screen->keyField();
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  QTest::mouseClick(screen->obscureButton(), Qt::LeftButton);
  EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(screen->obscureButton()->toolTip(), "Hide");

  // Only the first character changes, and it stays a letter, so the key keeps its length and shape
  // and can fail only in the comparison itself.
  QString wrong = recoveryKey;
  wrong[0] = wrong[0] == 'A' ? 'B' : 'A';
  struct Case {
    QString typed;
    bool matches;
  };
  for (const Case& c : {Case{QString(recoveryKey).remove('-').toLower(), true}, Case{wrong, false}}) {
    QTest::keyClicks(field, c.typed.left(c.typed.size() - 1));
    EXPECT_FALSE(screen->verifyButton()->isEnabled()) << "incomplete";
    QTest::keyClicks(field, c.typed.right(1));
    // The first case types 16 characters and the field adds the three dashes, which makes 19. The
    // second types its dashes along and must end at the same length, without doubled ones.
    EXPECT_EQ(field->text().size(), 19);
    ASSERT_TRUE(screen->verifyButton()->isEnabled());
    QTest::mouseClick(screen->verifyButton(), Qt::LeftButton);
    // matches() is empty until the check is done; true and false are both results, so the wait
    // asks only whether there is a value.
    ASSERT_TRUE(waitFor([&] { return screen->matches().has_value(); }));
    EXPECT_EQ(*screen->matches(), c.matches) << qPrintable(c.typed);
    // The result belongs to the text that was checked, so the field stays locked until the result
    // is dismissed.
    EXPECT_FALSE(field->isEnabled());
    // Dismissing clears the result and the typed key together, and the next round types into the
    // emptied field.
    QTest::mouseClick(screen->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->matches().has_value());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->isEnabled());
  }

  QTest::mouseClick(screen->contactButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "contactCopy") != nullptr; }));
  QTest::mouseClick(dialogButton(screen.get(), "contactCopy"), Qt::LeftButton);
  EXPECT_EQ(clipboard.text(), services.supportEmail);
  EXPECT_EQ(snackbarText(screen.get()), "Email address copied");
}

TEST_F(SecuritySettings, SupportContactComesFromTheBuildAndSaysWhenThereIsNone) {
  // Both services must start with the build's own setting. Comparing with that setting instead of
  // a fixed text keeps the test valid for a build with another address or with none.
  EXPECT_EQ(securitySettingsServicesFor(provider, store, biometrics, clipboard).supportEmail,
            ServiceEndpoints::fromBuild().supportAddress);
  EXPECT_EQ(PinRecoveryServices().supportAddress, ServiceEndpoints::fromBuild().supportAddress);
  pinAccount("123456");
  services.supportEmail.clear();
  auto screen = show<RecoveryKeyInfoScreen>();
  QTest::mouseClick(screen->contactButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "contactClose") != nullptr; }));
  EXPECT_EQ(dialogButton(screen.get(), "contactCopy"), nullptr) << "nothing to copy";
  QLabel* address = nullptr;
  // The label belongs to the dialog, so the search starts at the window. A pointer that stays null
  // means that the dialog showed no address line at all.
  for (QLabel* l : screen->window()->findChildren<QLabel*>("supportEmail")) address = l;
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text(), kSupportUnavailableText);
}

// Security upgrade --------------------------------------------------------------------

class SecurityUpgrade : public SecuritySettings {
 protected:
  // An account without security, with a row of data, and its key.
  void rawKeyAccount() {
    ASSERT_EQ(provider.initializeAccount(), std::nullopt);
    // This row shows later whether data survived: after a re-key, a failed upgrade or a restart it
    // must still be found by its id.
    NewBankAccount account;
    account.name = "Everyday checking";
    accountId = bankAccountsDao(db()).insertAccount(account);
    // Kept to show later that the old key no longer opens the file or, after a refused upgrade,
    // that it still does.
    oldKey = provider.keys().loadRawMasterKey()->toByteArray();
  }

  // Shows the screen, and verifies the key by its last four characters typed in lower case.
  std::unique_ptr<SecurityUpgradeScreen> verifyThrough() {
    auto screen = show<SecurityUpgradeScreen>();
    QTest::mouseClick(screen->button("upgradeWrittenDown"), Qt::LeftButton);
    EXPECT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::verifyKey);
    QTest::keyClicks(screen->verifyField(), screen->recoveryKey().right(4).toLower());
    EXPECT_EQ(screen->verifyField()->text(), screen->recoveryKey().right(4));
    // Enter starts the upgrade, and this helper returns while it is still running. Callers must
    // wait for the PIN page or for the failure dialog.
    QTest::keyClick(screen->verifyField(), Qt::Key_Return);
    return screen;
  }

  // Tells whether the working file can be read with this key. It uses a connection of its own, so
  // the answer does not depend on the key that the open session holds.
  bool opensWith(const QByteArray& key) {
    try {
      AppDatabase probe(openEncryptedDatabaseAtPath(key, workingPath()));
      // The query forces a real read of the file, since a wrong key may show only then. A failure
      // to open and a failure to read both end in the catch.
      probe.customSelect("SELECT count(*) FROM bank_accounts");
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // Needs an open session, because it looks the row up in the database of the current one.
  bool accountStillThere() { return bankAccountsDao(db()).getAccountById(accountId).has_value(); }

  QString accountId;
  QByteArray oldKey;
};

TEST_F(SecurityUpgrade, ReKeysTheDatabaseUnderTheRecoveryKeyAndSetsAPin) {
  rawKeyAccount();
  auto screen = show<SecurityUpgradeScreen>();
  const QString key = screen->recoveryKey();
  // The content of the key is not known beforehand, so the test checks its form: four groups of
  // four characters from A-Z and 2-9, joined by dashes.
  EXPECT_TRUE(QRegularExpression("^[A-Z2-9]{4}(-[A-Z2-9]{4}){3}$").match(key).hasMatch()) << "shape only";
  QDir().mkpath(COINWREN_TEST_OUTPUT_DIR);
  EXPECT_TRUE(screen->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/security_upgrade_1280x800.png")));

  QTest::mouseClick(screen->button("upgradeCopy"), Qt::LeftButton);
  EXPECT_EQ(clipboard.text(), key);
  // The mark is what lets a later lock tell this text from an ordinary note and empty the
  // clipboard.
  EXPECT_TRUE(clipboard.markedSecret());
  EXPECT_EQ(snackbarText(screen.get()), "Copied. Clear your clipboard after saving this key.");

  QTest::mouseClick(screen->button("upgradeWrittenDown"), Qt::LeftButton);
  ASSERT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::verifyKey);
  QTest::keyClicks(screen->verifyField(), "a-b!c 12345");
  // The dash, the exclamation mark and the space are dropped and the letters raised, which gives
  // ABC12345; the limit of four then leaves ABC1.
  EXPECT_EQ(screen->verifyField()->text(), "ABC1") << "four of A-Z and 0-9, upper case";
  QTest::keyClick(screen->verifyField(), Qt::Key_Return);
  if (key.right(4) != "ABC1") {
    EXPECT_EQ(screen->verifyError(), "Doesn't match - check your notes and try again");
    EXPECT_TRUE(screen->verifyField()->text().isEmpty());
  }
  QTest::keyClicks(screen->verifyField(), "x");
  EXPECT_TRUE(screen->verifyError().isEmpty()) << "typing removes the message";

  // Asked again: the whole key is needed from now on, dashes optional.
  QTest::mouseClick(screen->button("upgradeShowAgain"), Qt::LeftButton);
  EXPECT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::showKey);
  QTest::mouseClick(screen->button("upgradeWrittenDown"), Qt::LeftButton);
  EXPECT_TRUE(screen->verifyFullKey());
  QTest::keyClicks(screen->verifyField(), QString(key).remove('-').toLower());
  // The field puts the dashes back and raises the letters, so the text equals the shown key
  // although it was typed in lower case without dashes.
  EXPECT_EQ(screen->verifyField()->text(), key);
  QTest::mouseClick(screen->button("upgradeVerifyContinue"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return screen->phase() == SecurityUpgradeScreen::Phase::optionalPin; }));

  // Re-keyed: the old key no longer opens the file; the stored key is already the new one.
  const QByteArray newKey = AppSession::current()->key()->toByteArray();
  EXPECT_NE(newKey, oldKey);
  EXPECT_FALSE(opensWith(oldKey));
  EXPECT_TRUE(opensWith(newKey));
  EXPECT_TRUE(accountStillThere());
  EXPECT_TRUE(provider.keys().hasMasterPhraseSet());

  // A common PIN is only a warning; the confirmation must match.
  QTest::keyClicks(screen->firstPinPad(), "12345");
  EXPECT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::optionalPin) << "five digits submit nothing";
  QTest::keyClicks(screen->firstPinPad(), "6");
  ASSERT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::confirmPin);
  EXPECT_EQ(snackbarText(screen.get()), "Common PIN detected. Consider a harder-to-guess PIN.");
  QTest::keyClicks(screen->confirmPinPad(), "123457");
  EXPECT_EQ(screen->pinError(), "PINs don't match - try again");
  // The mismatch cleared only the confirmation: 123456 is compared with the first entry, which did
  // not have to be typed again.
  QTest::keyClicks(screen->confirmPinPad(), "123456");
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_EQ(snackbarText(screen.get()), "Security upgrade complete. Recovery key is active.");

  // The raw key is gone from the store now. What remains is the key wrapped under the PIN and
  // under the recovery key, and both ways in are tried below.
  EXPECT_FALSE(provider.keys().hasRawMasterKey());
  EXPECT_EQ(config().getValue("encryption_enabled"), std::optional<QString>("1"));
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlock("123456"), std::nullopt);
  EXPECT_TRUE(accountStillThere());
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlockWithRecoveryKey(key), std::nullopt);
  EXPECT_TRUE(accountStillThere());
}

TEST_F(SecurityUpgrade, SkippingThePinLeavesOnlyTheRecoveryKey) {
  rawKeyAccount();
  auto screen = verifyThrough();
  ASSERT_TRUE(waitFor([&] { return screen->phase() == SecurityUpgradeScreen::Phase::optionalPin; }));
  const QString key = screen->recoveryKey();
  QTest::mouseClick(screen->button("upgradeSkipPin"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_FALSE(provider.keys().hasRawMasterKey());
  EXPECT_FALSE(provider.keys().hasWrappedMasterKey());
  // No row at all, not "0": setting a PIN writes this flag, and skipping the PIN leaves it
  // unwritten.
  EXPECT_EQ(config().getValue("encryption_enabled"), std::nullopt);
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlockWithRecoveryKey(key), std::nullopt);
  EXPECT_TRUE(accountStillThere());
}

TEST_F(SecurityUpgrade, FailedRecoveryWiringLeavesAStoredKeyThatOpensTheNextStart) {
  rawKeyAccount();
  // The failure comes after the re-keying, in the step that ties the key to the recovery key. The
  // recovery key cannot be relied on then, so the stored key alone has to carry the account
  // through the next start.
  services.wireRecoveryKey = [](const QString&, const SecureBytes&, const SecureBytes&) {
    throw SecureStorageError(QStringLiteral("store refused the phrase wrapping"));
  };
  auto screen = verifyThrough();
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "upgradeFailedOk") != nullptr; }));
  // The screen stays until the user has acknowledged the failure.
  EXPECT_EQ(closed, 0);
  QTest::mouseClick(dialogButton(screen.get(), "upgradeFailedOk"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));

  // The session goes on under the new key, and the stored key is that key.
  const QByteArray sessionKey = AppSession::current()->key()->toByteArray();
  // If the stored key lagged behind the session's, the file would be under a key that is lost when
  // the session ends.
  EXPECT_EQ(provider.keys().loadRawMasterKey()->toByteArray(), sessionKey);
  EXPECT_TRUE(accountStillThere());

  // The next start: the lock removed the working file, so the bundle is what opens.
  wait(provider.keeper().closeSession());
  // An assertion, because with the working file still in place the start below would prove nothing
  // about the bundle.
  ASSERT_FALSE(QFile::exists(workingPath()));
  // A second provider over the same store and folders stands for a restarted app: it holds nothing
  // that the first one kept in its own members.
  OnboardingProvider nextStart({store, prefs, folders, fs}, options());
  EXPECT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_TRUE(accountStillThere());
}

// The new key is stored (as the pending key) before the file is re-keyed: a
// refusal there changes nothing.
TEST_F(SecurityUpgrade, RefusedPendingKeyWriteLeavesTheStoredKeyAndTheFileAsTheyWere) {
  rawKeyAccount();
  FailingWrites refusing(store);
  refusing.failKey = "pending_master_key";
  // Only the screen works through the refusing store. The provider keeps the plain one, so the
  // checks below read what is really stored.
  KeyManager refusingKeys(refusing, nullptr, 10);
  services.keys = &refusingKeys;
  auto screen = verifyThrough();
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "upgradeFailedOk") != nullptr; }));
  // The session, the stored key and the file are each checked against the old key, since one of
  // them moving on alone would break the next start.
  EXPECT_EQ(AppSession::current()->key()->toByteArray(), oldKey);
  EXPECT_EQ(provider.keys().loadRawMasterKey()->toByteArray(), oldKey);
  EXPECT_TRUE(opensWith(oldKey));
  EXPECT_TRUE(accountStillThere());
  EXPECT_FALSE(provider.keys().hasMasterPhraseSet());
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_TRUE(accountStillThere());
}

// The stored key is replaced only once a checkpoint proved the bundle opens
// under the new one; a store that refuses that replacement leaves the new key
// pending, which every start tries, and the upgrade is not reported done.
TEST_F(SecurityUpgrade, RefusedStoredKeyReplacementKeepsTheNewKeyPendingAndNothingIsLost) {
  rawKeyAccount();
  // The first provider's checkpoint, over the store that works, settles nothing of this upgrade.
  waitCheckpointIdle();
  FailingWrites refusing(store);
  refusing.failKey = "raw_master_key";
  // Here the whole provider sits on the refusing store and not just the screen's key manager,
  // because the stored key is replaced by the provider's checkpoint.
  OnboardingProvider refusingProvider({refusing, prefs, folders, fs}, options());
  services = securitySettingsServicesFor(refusingProvider, refusing, biometrics, clipboard);
  // The new services bring their own closeScreen, so the counter has to be attached again, or
  // closed would stay at 0.
  services.closeScreen = [this](QWidget*) { ++closed; };
  auto screen = verifyThrough();
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "upgradeFailedOk") != nullptr; }));
  EXPECT_NE(screen->phase(), SecurityUpgradeScreen::Phase::optionalPin);
  // The state in between: the file and the session use the new key, while the store still has the
  // old one as the stored key and the new one beside it as pending.
  const QByteArray newKey = AppSession::current()->key()->toByteArray();
  EXPECT_NE(newKey, oldKey);
  EXPECT_TRUE(opensWith(newKey));
  EXPECT_EQ(provider.keys().loadRawMasterKey()->toByteArray(), oldKey);
  EXPECT_EQ(provider.keys().loadPendingMasterKey()->toByteArray(), newKey);
  QTest::mouseClick(dialogButton(screen.get(), "upgradeFailedOk"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  // This row is written under the new key. Finding it after the restart shows that the current
  // data was opened and not a copy from before the upgrade.
  NewBankAccount later;
  later.name = "Saved after the failed upgrade";
  const QString laterId = bankAccountsDao(db()).insertAccount(later);

  // The next start with the store working again: the stored key fails, the
  // pending one opens, and its checkpoint settles the change.
  wait(refusingProvider.keeper().closeSession());
  OnboardingProvider nextStart({store, prefs, folders, fs}, options());
  ASSERT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_TRUE(accountStillThere());
  EXPECT_TRUE(bankAccountsDao(db()).getAccountById(laterId).has_value());
  while (nextStart.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Read only after the checkpoint has ended, since that is what moves the new key into the stored
  // place and removes the pending entry.
  EXPECT_EQ(nextStart.keys().loadRawMasterKey()->toByteArray(), newKey);
  EXPECT_FALSE(nextStart.keys().loadPendingMasterKey());
}

// "Upgrading security..." stays until the re-keyed database is in the bundle:
// a save made just before the upgrade is in a bundle under the new key when
// the PIN page appears.
TEST_F(SecurityUpgrade, TheUpgradeWaitsForItsCheckpointsBeforeItReportsDone) {
  rawKeyAccount();
  waitCheckpointIdle();
  NewBankAccount justBefore;
  justBefore.name = "Saved just before the upgrade";
  const QString justBeforeId = bankAccountsDao(db()).insertAccount(justBefore);
  // The hook below blocks the worker that writes a bundle, hence the atomic flag and the two
  // semaphores: entered tells the test that a write has arrived, and release lets it go on.
  std::atomic<bool> hold{true};
  QSemaphore entered;
  QSemaphore release;
  fs.beforeBundleRename = [&] {
    if (!hold) return;
    entered.release();
    release.acquire();
  };
  // Runs on an early exit too, where a checkpoint stuck in the hook would never end. hold is
  // cleared first so that later checkpoints pass straight through, then the permits free those
  // already waiting. The hook refers to local variables, so it is dropped only when no checkpoint
  // runs, and the guard is declared after the semaphores so that it runs before they are
  // destroyed.
  auto cleanup = qScopeGuard([&] {
    hold = false;
    release.release(16);
    waitCheckpointIdle();
    fs.beforeBundleRename = {};
  });
  auto screen = verifyThrough();
  int held = 0;
  QElapsedTimer limit;
  limit.start();
  // The screen moves on only while events are processed, so the loop turns them itself. The limit
  // of 20 seconds makes a stuck upgrade fail instead of hang.
  while (screen->phase() != SecurityUpgradeScreen::Phase::optionalPin && limit.elapsed() < 20'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!entered.tryAcquire(1, 0)) continue;
    // The worker is standing in the hook at this moment, with its bundle not yet renamed, so the
    // screen must still say that it is upgrading. The worker is released only after this check.
    EXPECT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::upgrading) << "reported done while a bundle was written";
    ++held;
    release.release();
  }
  ASSERT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::optionalPin);
  EXPECT_GE(held, 2) << "one checkpoint under the old key, one under the new";
  const QByteArray newKey = AppSession::current()->key()->toByteArray();
  EXPECT_EQ(provider.keys().loadRawMasterKey()->toByteArray(), newKey);
  EXPECT_FALSE(provider.keys().loadPendingMasterKey());

  // The bundle is unpacked into a file of its own and opened with the new key, so the row below
  // comes from the bundle and not from the session's working file.
  const QString copy = dir.file("upgraded-bundle.db");
  FidbBundle().extractDb(bundlePath(), copy);
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(newKey, copy));
  EXPECT_TRUE(bankAccountsDao(fromBundle).getAccountById(justBeforeId).has_value());
  fromBundle.close();
}

// While "Upgrading security..." shows (the work runs on workers and the
// window keeps turning), no page of the screen takes a click or a key: the
// upgrade runs once and the screen stays until it is done.
TEST_F(SecurityUpgrade, NothingOnTheScreenTakesInputWhileItUpgrades) {
  rawKeyAccount();
  auto screen = verifyThrough();
  // No wait here: the phase has changed within the Enter key press, while the work itself is still
  // running.
  ASSERT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::upgrading);
  for (const char* name : {"upgradeVerifyContinue", "upgradeShowAgain", "upgradeWrittenDown", "upgradeCopy"})
    EXPECT_FALSE(screen->button(name)->isEnabled()) << name;
  EXPECT_FALSE(screen->verifyField()->isEnabled());
  EXPECT_FALSE(screen->firstPinPad()->isEnabled());
  // The events are sent to the disabled widgets all the same, to check that they have no effect
  // and not only that the widgets look disabled.
  QTest::keyClick(screen->verifyField(), Qt::Key_Return);
  QTest::mouseClick(screen->button("upgradeShowAgain"), Qt::LeftButton);
  QTest::mouseClick(screen->button("upgradeVerifyContinue"), Qt::LeftButton);
  EXPECT_EQ(screen->phase(), SecurityUpgradeScreen::Phase::upgrading);
  // Showing the key again is the way into the check of the whole key, so false fits a click that
  // did not get through.
  EXPECT_FALSE(screen->verifyFullKey());
  ASSERT_TRUE(waitFor([&] { return screen->phase() == SecurityUpgradeScreen::Phase::optionalPin; }));
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(screen->firstPinPad()->isEnabled());
  EXPECT_TRUE(screen->button("upgradeSkipPin")->isEnabled());
  EXPECT_EQ(provider.keys().loadRawMasterKey()->toByteArray(), AppSession::current()->key()->toByteArray());
}

// Recover accounts ---------------------------------------------------------------------

TEST_F(SecuritySettings, RecoverAccountsFullHistoryRevivesOnlyWhatWasArchivedWithTheAccount) {
  pinAccount("123456");
  auto& accounts = bankAccountsDao(db());
  auto& expenses = expensesDao(db());
  NewBankAccount a;
  a.name = "Savings";
  const QString savings = accounts.insertAccount(a);
  a.name = "Old checking";
  const QString checking = accounts.insertAccount(a);
  const QString deletedEarlier = expenses.insertExpense(10, savings, std::nullopt, clock.now(), "Cafe");
  const QString archivedWith = expenses.insertExpense(20, savings, std::nullopt, clock.now(), "Grocer");
  const QString checkingExpense = expenses.insertExpense(30, checking, std::nullopt, clock.now(), "Fuel");
  expenses.archiveExpense(deletedEarlier);
  // The minute separates the expense archived on its own from the one archived with the account.
  // With the same time on both, a restore might have nothing to tell them apart by.
  clock.advance(60'000);
  accounts.archiveAccount(savings);
  accounts.archiveAccount(checking);
  NewCreditCard card;
  // No last four digits are set, and the "Archived" label checked below depends on that.
  card.name = "Travel card";
  creditCardsDao(db()).archiveCard(creditCardsDao(db()).insertCard(card));

  // Reads the flag straight from the table. front() needs the row to exist, which holds because
  // archiving hides an expense and does not delete it.
  const auto hidden = [&](const QString& id) {
    return db().customSelect("SELECT is_hidden FROM expenses WHERE id = ?", {id}).front().integer("is_hidden") == 1;
  };
  // Takes the first label of each row as its name and skips rows without labels.
  const auto rowNames = [](QWidget* s, const char* rowName) {
    QStringList names;
    for (QWidget* row : s->findChildren<QWidget*>(rowName))
      if (!row->findChildren<QLabel*>().isEmpty()) names << row->findChildren<QLabel*>().front()->text();
    return names;
  };

  struct Case {
    QString account;
    const char* button;  // in the restore dialog
    bool restored;
  };
  // The cases build on each other in one database: the cancelled restore must leave Savings
  // archived, or the second case would not find it in the list.
  for (const Case& c : {Case{"Savings", "restoreCancel", false}, Case{"Savings", "restoreFullHistory", true},
                        Case{"Old checking", "restoreFreshStart", true}}) {
    closed = 0;
    auto screen = show<RecoverAccountsScreen>();
    ASSERT_TRUE(waitFor([&] { return !screen->waiting(); }));
    // Once the data is loaded, a short turn of the event loop gives the rows time to appear.
    QTest::qWait(10);
    const QStringList banks = rowNames(screen.get(), "archivedBankRow");
    ASSERT_TRUE(banks.contains(c.account)) << qPrintable(c.account);
    const QStringList cards = rowNames(screen.get(), "archivedCardRow");
    // No case restores the card, so it is listed in all three rounds.
    EXPECT_EQ(cards, QStringList{"Travel card"});
    auto* cardRow = screen->findChild<QWidget*>("archivedCardRow");
    EXPECT_EQ(cardRow->findChildren<QLabel*>().at(1)->text(), "Archived") << "no last four digits";

    for (QWidget* row : screen->findChildren<QWidget*>("archivedBankRow")) {
      // The restore buttons of all rows have the same name, so the right one is found through the
      // label of its row.
      if (row->findChildren<QLabel*>().front()->text() != c.account) continue;
      QTest::mouseClick(row->findChild<QPushButton*>("recoverRestore"), Qt::LeftButton);
    }
    ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), c.button) != nullptr; }));
    QTest::mouseClick(dialogButton(screen.get(), c.button), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ModalOverlay::openOverlays(screen.get()).isEmpty(); }));
    // Cancelling closes only the dialog, while a restore closes the screen as well. closed was set
    // to 0 at the start of the round, so 1 means this round.
    EXPECT_EQ(closed, c.restored ? 1 : 0) << c.button;
  }

  EXPECT_TRUE(accounts.getAccountById(savings).has_value());
  EXPECT_TRUE(accounts.getAccountById(checking).has_value());
  EXPECT_FALSE(hidden(archivedWith)) << "archived with the account: back";
  EXPECT_TRUE(hidden(deletedEarlier)) << "deleted on its own before: stays hidden";
  EXPECT_TRUE(hidden(checkingExpense)) << "fresh start: the account row only";
}

TEST_F(SecuritySettings, RecoverAccountsEmptyAndCardRestore) {
  pinAccount("123456");
  {
    // This screen lives in a block of its own, so it is gone before the card is archived and the
    // second screen loads its lists anew.
    auto screen = show<RecoverAccountsScreen>();
    ASSERT_TRUE(waitFor([&] { return !screen->waiting(); }));
    auto* title = screen->findChild<QLabel*>("recoverEmptyTitle");
    EXPECT_TRUE(title->isVisibleTo(screen.get()));
    EXPECT_EQ(title->text(), "No archived accounts");
  }
  NewCreditCard card;
  card.name = "Cashback";
  card.lastFour = "4242";
  const QString id = creditCardsDao(db()).insertCard(card);
  creditCardsDao(db()).archiveCard(id);
  auto screen = show<RecoverAccountsScreen>();
  ASSERT_TRUE(waitFor([&] { return !screen->archivedCards().empty(); }));
  QTest::qWait(10);
  EXPECT_TRUE(screen->findChildren<QWidget*>("archivedBankRow").isEmpty());
  QStringList headers;
  for (QLabel* h : screen->findChildren<QLabel*>("recoverSectionHeader")) headers << h->text();
  // With no archived bank account there is no header for that group either, so the one for the
  // cards is the only one.
  EXPECT_EQ(headers, QStringList{"CREDIT CARDS"});
  auto* row = screen->findChild<QWidget*>("archivedCardRow");
  // The second label of a card row shows the last four digits when the card has them, and
  // otherwise the word "Archived".
  EXPECT_EQ(row->findChildren<QLabel*>().at(1)->text(), QString::fromUtf8("···· 4242"));
  QTest::mouseClick(row->findChild<QPushButton*>("recoverRestore"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return dialogButton(screen.get(), "restoreCardConfirm") != nullptr; }));
  QTest::mouseClick(dialogButton(screen.get(), "restoreCardConfirm"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return closed == 1; }));
  EXPECT_TRUE(creditCardsDao(db()).archivedCards().empty());
}

TEST_F(SecuritySettings, ScreensAreRegisteredForTheirRoutes) {
  pinAccount("123456");
  // The registration belongs to AppRouter and not to this fixture, so it would last beyond the
  // test. That is why the screens are unregistered by name at the end.
  registerSecuritySettingsScreens(services);
  for (const char* route : {"/settings/change-pin", "/settings/remove-pin", "/settings/biometric-unlock",
                            "/settings/recovery-key-info", "/settings/security-upgrade", "/settings/accounts/recover"}) {
    PageRoute page = AppRouter::onGenerateRoute({QString::fromLatin1(route), {}});
    ASSERT_TRUE(page.page) << route;
    // A placeholder page would pass the check above too, so its marker property must be absent.
    EXPECT_FALSE(page.page->property(kPlaceholderProperty).isValid()) << route;
    // The generated page has no other owner in this test, so it is deleted here.
    delete page.page;
  }
  for (const char* screen : {"ChangePinScreen", "RemovePinScreen", "BiometricUnlockScreen", "RecoveryKeyInfoScreen",
                             "SecurityUpgradeScreen", "RecoverAccountsScreen"})
    AppRouter::unregisterScreen(QString::fromLatin1(screen));
}

}  // namespace
}  // namespace cw::test
