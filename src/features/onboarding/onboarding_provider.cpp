/*
 * Creates the account, picks the screen that follows an unlock, records each finished setup step
 * and wipes the app on reset. Key, file and session work goes through start_, its keys() and its
 * keeper(); step marks and settings go to the open session's database, so the methods after
 * account creation need a session first. Both creation paths meet in installNewAccount and, on an
 * exception, in failAccountCreation, which undoes the attempt and gives back the message to show.
 * The step keys written by the completions are the same strings the route maps are looked up by,
 * so a key changed in one place must change in the other.
 */
#include "features/onboarding/onboarding_provider.h"

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/security/app_secure_storage.h"
#include "core/security/secure_bytes.h"
#include "core/storage/chosen_folder.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

namespace cw {

const QString OnboardingProvider::kSetupFailed = QStringLiteral("Setup failed. Please try again.");
const QString OnboardingProvider::kKeyringNoAnswer =
    QStringLiteral("The system keyring did not answer. Please try again.");
const QString OnboardingProvider::kPinTooShort = QStringLiteral("PIN must be at least 6 digits");
const QString OnboardingProvider::kPinSetupFailed = QStringLiteral("PIN setup failed. Please try again.");
const QString OnboardingProvider::kPinNeedsSecurity =
    QStringLiteral("This account has no security yet. Set up a recovery key before adding a PIN.");

SetupMode OnboardingProvider::pendingSetupMode = SetupMode::manual;
QString OnboardingProvider::pendingQuizSetupChoice;
bool OnboardingProvider::pendingRestorePinSetup = false;

namespace {
// The older account marker, looked up under this one name both in the preferences and in the
// credential store. isAccountInitialized turns either find into the present marker.
const QString kPinInitialized = QStringLiteral("pin_initialized");
const QString kTrue = QStringLiteral("true");
}  // namespace

// start_ is built from options_, not from the moved-from parameter, which works because options_
// is declared before start_ in the class. The two lambdas keep a bare `this`, so the provider has
// to stay at one address for as long as start_ may call them; the deleted copy operations
// guarantee that.
OnboardingProvider::OnboardingProvider(Services services, Options options)
    : services_(services),
      options_(std::move(options)),
      start_(services,
             {options_.keyDerivationIterations, options_.checkpointRetryDelayMs, options_.checkpointQuietMs,
              options_.autoBackup, [this] { return autoBackupFiles(); },
              [this](const QString& backup, const KeyBytes& key, const QString& password) {
                return placeAutoBackup(backup, key, password);
              }}) {}

OnboardingProvider::~OnboardingProvider() {
  // A restore on a worker uses this object until it ends.
  try {
    // The wait comes in the destructor's body because the members are still alive here and are
    // destroyed only after it. waitForFinished rethrows what the worker threw, and an exception
    // leaving a destructor would end the program, hence the catch.
    backgroundRestore_.waitForFinished();
  } catch (const std::exception&) {
    // Its answer has no one left to go to.
  }
}

// Start-up ---------------------------------------------------------------------

StartupProbe OnboardingProvider::isAccountInitialized() {
  // Three answers are possible: a store that cannot be read gives failed, not no, so the caller
  // can tell an unreachable credential store from a machine without an account.
  try {
    AppSecureStorage store(services_.secureStorage);
    // A present marker decides alone: with any value other than "true" the answer is no, and the
    // older flags below are not consulted.
    if (const auto marker = store.read(DataStart::kAccountInitialized)) return *marker == kTrue ? StartupProbe::yes() : StartupProbe::no();
    if (services_.preferences.getBool(kPinInitialized).value_or(false)) {
      // The new marker is written before the old flag is removed. If the write throws, the old
      // flag is still there and the next start tries the move again.
      store.write(DataStart::kAccountInitialized, kTrue);
      services_.preferences.remove(kPinInitialized);
      return StartupProbe::yes();
    }
    // A missing entry is an empty optional, which compares unequal to "true" and so falls through
    // to no.
    if (store.read(kPinInitialized) == kTrue) {
      store.write(DataStart::kAccountInitialized, kTrue);
      return StartupProbe::yes();
    }
    return StartupProbe::no();
  } catch (const std::exception& e) {
    return StartupProbe::failed(e);
  }
}

// Account creation -----------------------------------------------------------------

void OnboardingProvider::clearForNewAccount() {
  // Unlock and checkpoints are stopped before any file is touched, since either could otherwise be
  // using or writing the files that the next steps remove and rename.
  start_.cancelBackgroundUnlockNow();
  start_.keeper().abortCheckpoints();
  start_.keeper().removeWorkingFiles();
  // A new account never destroys an old bundle: it stays restorable beside the new one.
  start_.keeper().setBundleAside(start_.paths().getLocalDbPath());
}

// Called by both creation paths once their key is known. It throws on failure and cleans up
// nothing itself; the caller's catch does that through failAccountCreation.
std::shared_ptr<AppDatabase> OnboardingProvider::installNewAccount(KeyBytes key) {
  clearForNewAccount();
  // The bytes are copied out here because the key itself is moved into the session further down.
  WipedBytes raw{key->toByteArray()};
  auto db = start_.createFreshDatabase(raw.bytes);
  // Runs a first query on the new database before the session and the marker exist, so a database
  // that cannot answer stops the creation while nothing yet announces an account.
  db->customSelect(QStringLiteral("SELECT 1"));
  AppSession::initialize(db, std::move(key));
  AppSecureStorage(services_.secureStorage).write(DataStart::kAccountInitialized, kTrue);
  return db;
}

// Creates an account without a recovery key or PIN: the master key is generated and stored
// unwrapped, which is why hasRawMasterKey later identifies such an account.
std::optional<QString> OnboardingProvider::initializeAccount() {
  std::shared_ptr<AppDatabase> db;
  bool installing = false;
  try {
    KeyBytes key = start_.keys().generateAndSaveRawMasterKey();
    // From here on the attempt may have touched files. If generating the key throws, the flag is
    // still false and failAccountCreation leaves the data files and the account marker alone.
    installing = true;
    db = installNewAccount(std::move(key));
    (void)start_.keys().getOrCreateRecoverySalt();
    auto& steps = db->dao<OnboardingDao>();
    steps.markComplete(QStringLiteral("welcome"));
    steps.markComplete(QStringLiteral("recovery_key_shown"));
    // This path shows no recovery key and asks for no PIN, so those steps are marked done at once;
    // otherwise they would remain the first incomplete step after each unlock.
    steps.markComplete(QStringLiteral("pin_setup"));
    db->dao<AppConfigDao>().setValue(QStringLiteral("security_onboarding_enabled"), QStringLiteral("0"));
    (void)start_.keeper().checkpoint();
    return std::nullopt;
  } catch (const std::exception& e) {
    // The key may have reached the store before its write timed out.
    return failAccountCreation(e, db, installing, {SecureKey::rawMasterKey});
  }
}

// Creates an account whose master key is derived from the recovery key. Unlike initializeAccount
// it leaves pin_setup open, for setPin to mark once a PIN is stored.
std::optional<QString> OnboardingProvider::completeRecoverySetup(const QString& recoveryKey) {
  std::shared_ptr<AppDatabase> db;
  bool installing = false;
  try {
    KeyBytes key = start_.keys().deriveRecoveryKey(recoveryKey);
    installing = true;
    db = installNewAccount(std::move(key));
    auto& steps = db->dao<OnboardingDao>();
    steps.markComplete(QStringLiteral("welcome"));
    steps.markComplete(QStringLiteral("recovery_key_shown"));
    db->dao<AppConfigDao>().setValue(QStringLiteral("security_onboarding_enabled"), QStringLiteral("1"));
    // The local key was moved into the session by installNewAccount and is null now, so the master
    // key is read back from the session.
    wireRecoveryKey(recoveryKey, *AppSession::current()->key());
    // The data are now keyed by the recovery key; an unprotected key must not linger.
    if (start_.keys().hasRawMasterKey()) start_.keys().deleteRawMasterKey();
    return std::nullopt;
  } catch (const std::exception& e) {
    // These are the two entries wireRecoveryKey writes. Before `installing` is set only the
    // derivation has run, so there is nothing of this attempt to remove from the store.
    const QStringList made = {SecureKey::wrappedMasterKeyPhrase, SecureKey::autoBackupPassphraseWrapped};
    return failAccountCreation(e, db, installing, installing ? made : QStringList());
  }
}

QString OnboardingProvider::failAccountCreation(const std::exception& error, const std::shared_ptr<AppDatabase>& db,
                                                bool installing, const QStringList& storedKeys) {
  AppErrorLogger::log(QStringLiteral("Creating the account failed"), error);
  // The session is let go first, then the database is closed, then its files are removed. `db` is
  // null when installNewAccount threw before handing it over.
  AppSession::clear();
  if (db) db->close();
  // Nothing half made stays: no key without its database, no database
  // (working file or bundle) without its key, no marker of an account.
  if (installing) {
    // A checkpoint still waiting could write a bundle again after removeBundle, so checkpoints are
    // aborted first.
    start_.keeper().abortCheckpoints();
    try {
      start_.keeper().removeWorkingFiles();
      // Any earlier bundle was set aside before this account was made: one here is this attempt's.
      start_.keeper().removeBundle();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Removing the files of a failed account creation failed"), e);
    }
  }
  // A separate try, so that a file that could not be removed does not keep the stored keys from
  // being removed. Neither cleanup failure changes the message returned.
  try {
    AppSecureStorage store(services_.secureStorage);
    for (const QString& key : storedKeys) store.remove(key);
    if (installing) store.remove(DataStart::kAccountInitialized);
  } catch (const std::exception& e) {
    // The next attempt writes every entry afresh.
    AppErrorLogger::log(QStringLiteral("Removing the entries of a failed account creation failed"), e);
  }
  // The error arrives by reference, so the cast sees the type that was really thrown: a credential
  // store error gets the keyring message, everything else the general one.
  return dynamic_cast<const SecureStorageError*>(&error) ? kKeyringNoAnswer : kSetupFailed;
}

void OnboardingProvider::wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey) {
  KeyBytes phraseKey = start_.keys().derivePhraseKey(recoveryKey);
  wireRecoveryKey(recoveryKey, masterKey, *phraseKey);
}

void OnboardingProvider::wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey,
                                         const SecureBytes& phraseKey) {
  // Stores two wrappings in opposite directions: the master key under the phrase key, then the
  // undashed recovery key under the master key. Both calls take the wrapping key as the second
  // argument, so swapping arguments would still compile.
  start_.keys().saveMasterPhraseWrappedKey(masterKey, phraseKey);
  start_.keys().saveAutoBackupPassphrase(DataStart::undashed(recoveryKey), masterKey);
  (void)start_.keeper().checkpoint();
}

// After unlock -------------------------------------------------------------------------------

void OnboardingProvider::markStep(const QString& stepKey) { DataStart::sessionDatabase().dao<OnboardingDao>().markComplete(stepKey); }

// The two keys with a leading underscore are not onboarding steps; postUnlockRoute asks for them
// by name in its special cases. A step without an entry, such as income_type, leads to the
// dashboard.
const StepRoutes& OnboardingProvider::pinEntryStepRoutes() {
  static const StepRoutes routes{
      {QStringLiteral("_finance_builder_resume_"), QStringLiteral("/ai/finance-builder")},
      {QStringLiteral("_interview_path_"), QStringLiteral("/ai/finance-builder/consent-level")},
      {QStringLiteral("financial_situation"), QStringLiteral("/onboarding/financial-situation")},
      {QStringLiteral("first_bank_account"), QStringLiteral("/onboarding/bank-account")},
      {QStringLiteral("credit_cards_setup"), QStringLiteral("/onboarding/credit-cards")},
      {QStringLiteral("subscriptions_setup"), QStringLiteral("/onboarding/subscriptions")},
      {QStringLiteral("savings_goals_setup"), QStringLiteral("/onboarding/savings-goals")},
      {QStringLiteral("loans_setup"), QStringLiteral("/onboarding/loans")},
      {QStringLiteral("investment_accounts_setup"), QStringLiteral("/onboarding/investment-accounts")},
      {QStringLiteral("categories_setup"), QStringLiteral("/onboarding/categories-setup")},
      {QStringLiteral("ai_setup"), QStringLiteral("/onboarding/ai-setup")},
      {QStringLiteral("sync_folder_setup"), QStringLiteral("/onboarding/sync-folder")}};
  return routes;
}

const StepRoutes& OnboardingProvider::pinStepRoutes() {
  static const StepRoutes routes = [] {
    // Works on a copy, so the removals leave the entry map whole. With these keys gone, a waiting
    // interview draft or an open loans step leads to the dashboard under this map.
    StepRoutes r = pinEntryStepRoutes();
    r.remove(QStringLiteral("_finance_builder_resume_"));
    r.remove(QStringLiteral("_interview_path_"));
    r.remove(QStringLiteral("loans_setup"));
    return r;
  }();
  return routes;
}

// Besides choosing the route, this loads the auto-lock time into the session, so it has an effect
// even when the answer is ignored. The order of the checks is the priority: all steps done, then a
// saved draft, then the chosen interview, then the plain step. For example, credit_cards_setup
// with no draft gives /onboarding/credit-cards.
QString OnboardingProvider::postUnlockRoute(const StepRoutes& stepRoutes) {
  AppDatabase& db = DataStart::sessionDatabase();
  auto& config = db.dao<AppConfigDao>();
  const auto seconds = AppConfigDao::parseInteger(config.getValue(QStringLiteral("auto_lock_seconds")));
  // A missing setting becomes 0.
  AppSession::autoLockSeconds = static_cast<int>(seconds.value_or(0));
  const auto step = db.dao<OnboardingDao>().getFirstIncompleteStep();
  const QString dashboard = QStringLiteral("/dashboard");
  if (!step) return dashboard;
  if (config.getValue(QStringLiteral("ai_interview_draft")))
    return stepRoutes.value(QStringLiteral("_finance_builder_resume_"), dashboard);
  // The interview was chosen but never reached (no draft yet): it is offered
  // again rather than the manual steps that path never began.
  const QString interviewPath = QStringLiteral("_interview_path_");
  // The contains check matters because the value call below has no fallback: without it a map
  // lacking the key would give an empty route. Once financial_situation is done this case no
  // longer applies and the normal steps follow.
  if (*step == QStringLiteral("financial_situation") && stepRoutes.contains(interviewPath) &&
      config.getValue(QStringLiteral("welcome_quiz_setup_choice")) == QStringLiteral("ai_interview"))
    return stepRoutes.value(interviewPath);
  return stepRoutes.value(*step, dashboard);
}

std::optional<QString> OnboardingProvider::completePinSetup(const QString& pin) { return setPin(pin, false); }

std::optional<QString> OnboardingProvider::replaceRawKeyWithPin(const QString& pin) { return setPin(pin, true); }

// Shared by both PIN entries. With replacingRawKey false an account that still holds an unwrapped
// key is refused; with true that key is deleted after its wrapped form is stored.
std::optional<QString> OnboardingProvider::setPin(const QString& pin, bool replacingRawKey) {
  if (pin.size() < 6) return kPinTooShort;
  try {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    // A PIN beside an unprotected key would guard nothing.
    if (!replacingRawKey && start_.keys().hasRawMasterKey()) return kPinNeedsSecurity;
    // While a key change is unsettled the unwrapped key may be the only one
    // that opens the bundle: it stays until the change settles.
    const KeyBytes pending = replacingRawKey ? start_.keys().loadPendingMasterKey() : nullptr;
    // Refuses before anything is derived or stored, so the existing way in is unchanged and the
    // same call can be repeated later. `pending` is null, and the test is skipped, when no
    // replacement was asked for.
    if (pending && sameKeyBytes(*pending, *session->key())) return kPinSetupFailed;
    KeyBytes pinKey = start_.keys().derivePinKey(pin);
    start_.keys().saveWrappedMasterKey(*session->key(), *pinKey);
    // Only once the PIN's way in is stored does the unwrapped key go.
    if (replacingRawKey) start_.keys().deleteRawMasterKey();
    markStep(QStringLiteral("pin_setup"));
    session->database().dao<AppConfigDao>().setValue(QStringLiteral("encryption_enabled"), QStringLiteral("1"));
    return std::nullopt;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PIN setup failed"), e);
    return kPinSetupFailed;
  }
}

void OnboardingProvider::completeAiSetup(const std::optional<QString>& apiKey, const std::optional<QString>& model,
                                         const std::optional<QString>& backupModel,
                                         const std::optional<QString>& primaryModel,
                                         const std::optional<QString>& tertiaryModel,
                                         const std::optional<QString>& provider) {
  AppDatabase& db = DataStart::sessionDatabase();
  auto& config = db.dao<AppConfigDao>();
  // No provider, or "none", means the step was passed without AI: no setting is written and the
  // step is only marked done.
  if (provider && *provider != QStringLiteral("none")) {
    const QString& p = *provider;
    config.setValue(QStringLiteral("vision_provider"), p);
    config.setValue(QStringLiteral("assistant_provider"), p);
    // API keys go to the credential store, while provider and model names go to the database. An
    // empty or absent key leaves an entry stored earlier as it was.
    if (apiKey && !apiKey->isEmpty()) {
      AppSecureStorage store(services_.secureStorage);
      store.write(QStringLiteral("vision_api_key_") + p, *apiKey);
      store.write(QStringLiteral("assistant_api_key_") + p, *apiKey);
    }
    // Writes one value under both prefixes so that vision and assistant start out alike; suffix
    // gemini_backup_model becomes vision_gemini_backup_model and assistant_gemini_backup_model. An
    // absent value leaves the current settings untouched.
    auto setBoth = [&config](const QString& suffix, const std::optional<QString>& value) {
      if (!value) return;
      config.setValue(QStringLiteral("vision_") + suffix, *value);
      config.setValue(QStringLiteral("assistant_") + suffix, *value);
    };
    if (p == QStringLiteral("gemini")) {
      setBoth(QStringLiteral("gemini_primary_model"), primaryModel);
      setBoth(QStringLiteral("gemini_backup_model"), backupModel);
      setBoth(QStringLiteral("gemini_tertiary_model"), tertiaryModel);
    } else if (p != QStringLiteral("ollama")) {
      // Providers other than gemini take the single `model` argument and ignore the three gemini
      // tiers; for ollama no model is saved here.
      setBoth(p + QStringLiteral("_model"), model);
    }
  }
  // Marked last, so an exception from a write above leaves the step open and it is offered again.
  markStep(QStringLiteral("ai_setup"));
}

void OnboardingProvider::saveFinancialSituation(const QString& situation) {
  auto& config = DataStart::sessionDatabase().dao<AppConfigDao>();
  config.setValue(QStringLiteral("financial_situation"), situation);
  // Only these two answers turn the nudges on; any other text turns them off. The flag is stored
  // as "true" or "false", unlike the "1" and "0" of the security settings, so readers must compare
  // with the right form.
  const bool nudges = situation == QStringLiteral("stressful") || situation == QStringLiteral("learning");
  config.setValue(QStringLiteral("early_payoff_nudges_enabled"), nudges ? QStringLiteral("true") : QStringLiteral("false"));
  markStep(QStringLiteral("financial_situation"));
}

void OnboardingProvider::saveIncomeType(const QString& incomeType) {
  DataStart::sessionDatabase().dao<AppConfigDao>().setValue(QStringLiteral("default_income_type"), incomeType);
  markStep(QStringLiteral("income_type"));
}

// These completions take no arguments and return nothing because DataEntryStepInfo holds such a
// method as a member pointer; adding a parameter would break that fit.
void OnboardingProvider::completeBankAccountStep() { markStep(QStringLiteral("first_bank_account")); }
void OnboardingProvider::completeCreditCardsStep() { markStep(QStringLiteral("credit_cards_setup")); }
void OnboardingProvider::completeSubscriptionsStep() { markStep(QStringLiteral("subscriptions_setup")); }
void OnboardingProvider::completeSavingsGoalsStep() { markStep(QStringLiteral("savings_goals_setup")); }
void OnboardingProvider::completeLoansOnboardingStep() { markStep(QStringLiteral("loans_setup")); }
void OnboardingProvider::completeInvestmentAccountsStep() { markStep(QStringLiteral("investment_accounts_setup")); }
void OnboardingProvider::completeCategoriesSetupStep() { markStep(QStringLiteral("categories_setup")); }
void OnboardingProvider::completeSyncFolderStep() { markStep(QStringLiteral("sync_folder_setup")); }

void OnboardingProvider::markAllStepsComplete() { DataStart::sessionDatabase().dao<OnboardingDao>().markAllComplete(); }

// Unlike clearForNewAccount, which sets an old bundle aside, this removes the bundle and the aside
// copies too. The session is cleared and background work stopped before the files go.
void OnboardingProvider::resetApp() {
  AppSession::clear();
  start_.forgetDamagedBundle();
  start_.cancelBackgroundUnlockNow();
  start_.keeper().abortCheckpoints();
  try {
    start_.keeper().removeWorkingFiles();
    start_.keeper().removeAsideCopies();
    ChosenFolder::forget(start_.keeper().fileSystem(), start_.paths().getDefaultDbDirectory());
    start_.keeper().removeBundle();
  } catch (const std::exception&) {
    // File errors do not stop the reset.
  }
  // Outside the try on purpose of the contract: a failure to empty the store or the preferences
  // reaches the caller, and the folder settings below are then left unchanged.
  services_.secureStorage.deleteAll();
  services_.preferences.clear();
  // The folder pointer went with the store: the account made next keeps its
  // data where the next start looks, the default folder.
  DbPaths::primaryDbDirectory = start_.paths().getDefaultDbDirectory();
  DbPaths::locationFallbackPending = false;
}
}  // namespace cw
