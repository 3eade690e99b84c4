// The AI setup step's rules: when it may be saved or tested, the hint under
// its button, what a key edit or a model pick forgets, and what it stores.
#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "base/errors.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/onboarding/step9_ai_setup/ai_setup_actions.h"
#include "features/onboarding/step9_ai_setup/ai_setup_state.h"
#include "onboarding/onboarding_fixture.h"

namespace cw::test {
namespace {

// A state by provider and a few facts.
struct Facts {
  // The struct is an aggregate, so a test names just the members it cares about and the rest stay
  // empty or false. Designated initializers must follow the order of declaration, which matters
  // when a member is added or moved.
  QString provider;
  QString key;
  bool verified = false;
  bool locked = false;
  QStringList models;
  bool fetching = false;
  // A flag is enough here because the rules under test look at whether an error exists; stateOf
  // turns it into a message.
  bool fetchError = false;
  std::optional<QString> primary, backup, single;
  bool vision = false, chat = false;
};

// Fields are assigned directly instead of going through keyEdited, pickModel or chooseProvider.
// Those methods forget earlier results, so combinations such as a changed key with passed tests
// could not be built through them.
AiSetupState stateOf(const Facts& f) {
  AiSetupState s;
  s.provider = f.provider;
  s.keyText = f.key;
  s.keyVerified = f.verified;
  s.apiSettingsSaved = f.locked;
  s.models = f.models;
  s.fetchingModels = f.fetching;
  if (f.fetchError) s.fetchError = QStringLiteral("Invalid Gemini API key. Check Settings -> AI Setup.");
  s.primaryModel = f.primary;
  s.backupModel = f.backup;
  s.model = f.single;
  s.visionPassed = f.vision;
  s.chatPassed = f.chat;
  return s;
}

const QStringList kModels{"gemini-2.5-flash", "gemini-2.5-pro"};

TEST(AiSetupRules, SaveTestAndHintPerProviderAndState) {
  // One row gives a state and the three answers expected for it. The rows differ by few facts from
  // their neighbours, so a failing row points at the fact that changed the answer.
  struct Case {
    const char* name;
    Facts facts;
    bool canSave, canTest;
    // An empty hint does not imply that saving is allowed: after a failed model fetch there is no
    // hint, yet canSave and canTest are both false.
    std::optional<QString> hint;
  };
  // The same text is expected even in rows where canTest is still false, such as the openai one
  // with a model picked but its settings not locked.
  const QString test = QStringLiteral("Test your connection to enable Continue.");
  // Saving and testing are separate permissions. An untested managed provider can be tested but
  // not saved, while an unlocked ollama can be saved but not tested. Gemini needs a primary and a
  // backup model, and the other keyed provider here needs one model; for both, the vision and the
  // chat test must have passed before saving.
  const std::vector<Case> cases{
      {"managed, untested", {.provider = "coinwren"}, false, true, test},
      {"managed, one test passed", {.provider = "coinwren", .vision = true}, false, true, test},
      {"managed, both passed", {.provider = "coinwren", .vision = true, .chat = true}, true, true, std::nullopt},
      {"ollama, empty and unlocked", {.provider = "ollama"}, true, false, std::nullopt},
      {"ollama, locked", {.provider = "ollama", .locked = true}, true, true, std::nullopt},
      {"gemini, no key", {.provider = "gemini"}, false, false, "Enter an API key or tap Skip below."},
      {"gemini, blank key", {.provider = "gemini", .key = "   "}, false, false, "Enter an API key or tap Skip below."},
      {"gemini, fetching", {.provider = "gemini", .key = "AIzaKEY", .fetching = true}, false, false,
       "Fetching available models..."},
      {"gemini, waiting", {.provider = "gemini", .key = "AIzaKEY"}, false, false, "Waiting for model list..."},
      // Every local server is an address to test, not a key to check; Jan and
      // LM Studio have no default model, so one is picked from their list first.
      {"jan, unlocked", {.provider = "jan", .key = "http://localhost:1337"}, false, false, "Select a model to continue."},
      {"jan, model, unlocked", {.provider = "jan", .key = "http://localhost:1337", .models = {"qwen"}, .single = "qwen"},
       true, false, std::nullopt},
      {"lmstudio, locked", {.provider = "lmstudio", .locked = true}, false, false, "Select a model to continue."},
      {"lmstudio, model, locked", {.provider = "lmstudio", .locked = true, .models = {"qwen"}, .single = "qwen"}, true,
       true, std::nullopt},
      {"ollama, model, locked", {.provider = "ollama", .locked = true, .models = {"llama3"}, .single = "llama3"}, true,
       true, std::nullopt},
      {"gemini, fetch failed", {.provider = "gemini", .key = "AIzaKEY", .fetchError = true}, false, false, std::nullopt},
      {"gemini, no primary", {.provider = "gemini", .key = "AIzaKEY", .verified = true, .models = kModels}, false, false,
       "Select a primary model to continue."},
      {"gemini, primary only, locked",
       {.provider = "gemini", .key = "AIzaKEY", .verified = true, .locked = true, .models = kModels,
        .primary = "gemini-2.5-flash"},
       false, true, "Select a backup model to continue."},
      {"gemini, both slots, untested",
       {.provider = "gemini", .key = "AIzaKEY", .verified = true, .locked = true, .models = kModels,
        .primary = "gemini-2.5-flash", .backup = "gemini-2.5-pro"},
       false, true, test},
      {"gemini, both slots, tested",
       {.provider = "gemini", .key = "AIzaKEY", .verified = true, .locked = true, .models = kModels,
        .primary = "gemini-2.5-flash", .backup = "gemini-2.5-pro", .vision = true, .chat = true},
       true, true, std::nullopt},
      {"gemini, slots set but key not verified",
       {.provider = "gemini", .key = "AIzaKEY", .locked = true, .models = kModels, .primary = "a", .backup = "b"},
       false, false, test},
      {"openai, no model", {.provider = "openai", .key = "sk-x", .verified = true, .models = {"gpt-4o"}}, false, false,
       "Select a model to continue."},
      {"openai, model, unlocked",
       {.provider = "openai", .key = "sk-x", .verified = true, .models = {"gpt-4o"}, .single = "gpt-4o"}, false, false,
       test},
      {"openai, all done",
       {.provider = "openai", .key = "sk-x", .verified = true, .locked = true, .models = {"gpt-4o"}, .single = "gpt-4o",
        .vision = true, .chat = true},
       true, true, std::nullopt},
  };
  // The loop uses EXPECT and streams the row's name, so one wrong row is identified and the
  // remaining rows still run.
  for (const Case& c : cases) {
    const AiSetupState s = stateOf(c.facts);
    EXPECT_EQ(s.canSave(), c.canSave) << c.name;
    EXPECT_EQ(s.canTest(), c.canTest) << c.name;
    EXPECT_EQ(s.saveHint(), c.hint) << c.name;
  }
}

TEST(AiSetupRules, KeyEditsScheduleChecksAndForgetWhatTheOldKeyProved) {
  // Everything a verified key can have led to is filled in at the start, because the resets below
  // would pass unnoticed on fields that were already empty.
  AiSetupState s = stateOf({.provider = "gemini", .key = "AIzaOLDKEY12", .verified = true, .models = kModels,
                            .primary = "gemini-2.5-flash", .backup = "gemini-2.5-pro", .vision = true, .chat = true});
  s.visionStep = 2;
  EXPECT_FALSE(s.keyEdited(QStringLiteral("AIzaNEWKE")));  // 9 characters: nothing checked, nothing forgotten
  EXPECT_TRUE(s.keyVerified);
  EXPECT_EQ(s.models, kModels);
  // The tenth character makes the text long enough. The returned true asks the caller to schedule
  // a check, and in the same call the results of the old key are dropped.
  EXPECT_TRUE(s.keyEdited(QStringLiteral("AIzaNEWKEY")));
  EXPECT_FALSE(s.keyVerified);
  EXPECT_TRUE(s.models.isEmpty());
  // Joining the slots with || makes one expectation cover them all: it holds only if none of them
  // still has a value.
  EXPECT_FALSE(s.primaryModel || s.backupModel || s.tertiaryModel || s.model);
  EXPECT_FALSE(s.visionPassed || s.chatPassed);
  EXPECT_EQ(s.visionStep, 0);
  // Spaces around the key don't prevent the check; 11 characters remain without them.
  EXPECT_TRUE(s.keyEdited(QStringLiteral("  AIzaNEWKEY2  ")));

  AiSetupState ollama = stateOf({.provider = "ollama"});
  // This address has 25 characters, well past the length that triggers a check for a key, so the
  // false comes from the provider being a local server.
  EXPECT_FALSE(ollama.keyEdited(QStringLiteral("http://192.168.1.20:11434")));
  // Another server address: the models the old one listed, the pick and the tests are forgotten.
  AiSetupState lm = stateOf({.provider = "lmstudio", .key = "127.0.0.1:1234", .models = {"qwen"}, .single = "qwen",
                             .vision = true, .chat = true});
  // The return value and the forgetting are independent: no check is scheduled for an address, yet
  // the old results go.
  EXPECT_FALSE(lm.keyEdited(QStringLiteral("127.0.0.1:1235")));
  EXPECT_TRUE(lm.models.isEmpty());
  EXPECT_FALSE(lm.model);
  EXPECT_FALSE(lm.visionPassed || lm.chatPassed);
  AiSetupState managed;
  // The text has 18 characters, so length is not what keeps a default-constructed state from
  // asking for a check.
  EXPECT_FALSE(managed.keyEdited(QStringLiteral("a long enough text")));
}

TEST(AiSetupRules, PrimaryAndSingleModelPicksForgetTheTestsBackupAndTertiaryDoNot) {
  using Slot = AiSetupState::Slot;
  // The flag beside each slot says whether picking a model there must discard the test results.
  const std::vector<std::pair<Slot, bool>> cases{
      {Slot::primary, true}, {Slot::single, true}, {Slot::backup, false}, {Slot::tertiary, false}};
  for (const auto& [slot, forgets] : cases) {
    AiSetupState s = stateOf({.provider = "gemini", .vision = true, .chat = true});
    // A step other than 0 is needed to tell a reset from a value that was never set; both test
    // flags start as true for the same reason.
    s.visionStep = 2;
    s.pickModel(slot, QStringLiteral("gemini-2.5-pro"));
    EXPECT_EQ(s.visionPassed, !forgets);
    EXPECT_EQ(s.chatPassed, !forgets);
    EXPECT_EQ(s.visionStep, forgets ? 0 : 2);
  }
}

TEST(AiSetupRules, PreselectionFillsOnlyTheFirstSlotAndKeepsAChoice) {
  AiSetupState gemini = stateOf({.provider = "gemini", .models = kModels});
  // The backup stays empty after this call, so preselection alone cannot make a gemini setup
  // complete.
  gemini.preselectDefault();
  EXPECT_EQ(gemini.primaryModel, QStringLiteral("gemini-2.5-flash"));
  EXPECT_FALSE(gemini.backupModel.has_value());
  AiSetupState openai = stateOf({.provider = "openai", .models = {"gpt-4o", "gpt-4o-mini"}, .single = "gpt-4o-mini"});
  // The existing pick is the second model in the list, which shows that preselection leaves it
  // alone instead of moving it to the first.
  openai.preselectDefault();
  EXPECT_EQ(openai.model, QStringLiteral("gpt-4o-mini"));
  AiSetupState none = stateOf({.provider = "claude"});
  // With no models listed there is nothing to preselect, and the slot must stay empty.
  none.preselectDefault();
  EXPECT_FALSE(none.model.has_value());
}

TEST(AiSetupRules, ProviderChangeAndUnlockReset) {
  AiSetupState s = stateOf({.provider = "openai", .key = "sk-x", .verified = true, .locked = true,
                            .models = {"gpt-4o"}, .single = "gpt-4o", .vision = true, .chat = true});
  // Unlocking reopens the settings and voids the tests, but the key was already verified and the
  // model picked, so neither has to be done again.
  s.unlock();
  EXPECT_FALSE(s.apiSettingsSaved || s.visionPassed || s.chatPassed);
  EXPECT_TRUE(s.keyVerified);
  EXPECT_EQ(s.model, QStringLiteral("gpt-4o"));
  // A key and a model belong to one provider, so a change of provider drops the text, the
  // verification, the pick and the list.
  s.chooseProvider(QStringLiteral("claude"));
  EXPECT_EQ(s.provider, QStringLiteral("claude"));
  EXPECT_TRUE(s.keyText.isEmpty());
  EXPECT_FALSE(s.keyVerified || s.model || !s.models.isEmpty());
}

TEST(AiSetupRules, LocalServerAddressSettings) {
  using Out = std::pair<QString, QString>;
  struct Case {
    const char* provider;
    const char* typed;
    Out out;
  };
  // A missing scheme becomes http, as in localhost:8080. Surrounding spaces and a trailing slash
  // are removed, a typed https is kept, and blank input means localhost with the provider's usual
  // port.
  const std::vector<Case> cases{
      {"ollama", "http://192.168.1.20:11434", {"http://192.168.1.20", "11434"}},
      {"ollama", "localhost:8080", {"http://localhost", "8080"}},
      // No port typed: the server's usual one, which the provider service would use anyway.
      {"ollama", " https://ollama.lan/ ", {"https://ollama.lan", "11434"}},
      {"jan", "http://127.0.0.1", {"http://127.0.0.1", "1337"}},
      {"lmstudio", "", {"http://localhost", "1234"}},
      {"ollama", "  ", {"http://localhost", "11434"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(localServerAddressSettings(QLatin1String(c.provider), QLatin1String(c.typed)), c.out) << c.typed;
  // A link-local address, a scheme other than http or https, a path with a query, and a user name
  // in the address are each refused with an exception rather than being trimmed to something
  // usable.
  for (const QString bad : {"http://169.254.169.254:80", "ftp://host:21", "http://host:11434/api?x=1", "http://user@host"})
    EXPECT_THROW(localServerAddressSettings(QStringLiteral("ollama"), bad), ArgumentError) << bad.toStdString();
  // The catch block gives access to the message, which must name the chosen server and its usual
  // port. ADD_FAILURE is needed because without it the test would pass when nothing is thrown.
  try {
    localServerAddressSettings(QStringLiteral("lmstudio"), QStringLiteral("ftp://host:21"));
    ADD_FAILURE() << "an ftp address was taken";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Enter the LM Studio server address, such as http://localhost:1234"));
  }
}

// Fixture for saving through step9Save. The constructor sets up the account before a test body
// runs, so db() can reach the current session's database; it uses EXPECT because the ASSERT macros
// cannot be used in a constructor. Tests read plain settings through config() and look for keys in
// the inherited store.
class AiSetupSave : public OnboardingTest {
 protected:
  AiSetupSave() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  AppDatabase& db() { return AppSession::current()->database(); }
  std::optional<QString> config(const QString& key) { return db().dao<AppConfigDao>().getValue(key); }
  // A step without a row counts as not done, the same as a row whose completed column is not 1.
  bool done() {
    const auto row = db().dao<OnboardingDao>().getStep(QStringLiteral("ai_setup"));
    return row && row->completed == 1;
  }
};

TEST_F(AiSetupSave, AGeminiChoiceIsStoredAndAIIsSwitchedOn) {
  // The braces are positional: typed key or address first, the single model second, the backup
  // model third, the provider last. The final argument is the skip flag.
  step9Save(provider, db(),
            {"AIzaKEY", std::nullopt, "gemini-2.5-pro", "gemini-2.5-flash", std::nullopt, QStringLiteral("gemini")}, false);
  EXPECT_TRUE(done());
  EXPECT_EQ(config("vision_provider"), QStringLiteral("gemini"));
  EXPECT_EQ(config("assistant_gemini_backup_model"), QStringLiteral("gemini-2.5-pro"));
  EXPECT_EQ(config("ai_enabled"), QStringLiteral("1"));
  // The key is looked up in the store, apart from the settings checked above, which are in the
  // config table.
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_gemini")), QStringLiteral("AIzaKEY"));
}

TEST_F(AiSetupSave, SkipStoresNothingButTheCompletion) {
  // A key and a model are passed along with the skip flag, so the empty settings below show that
  // typed values are ignored and not merely absent.
  step9Save(provider, db(), {"sk-typed", "gpt-4o", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("openai")},
            true);
  EXPECT_TRUE(done());
  for (const QString key : {"vision_provider", "assistant_provider", "ai_enabled", "vision_openai_model"})
    EXPECT_FALSE(config(key).has_value()) << key.toStdString();
  EXPECT_FALSE(store.read(QStringLiteral("vision_api_key_openai")).has_value());
}

TEST_F(AiSetupSave, TheOllamaAddressGoesToTheAddressSettingsNeverUnderKeyNames) {
  // Port 11500 differs from ollama's usual 11434, so finding it stored proves that it was taken
  // from the typed address.
  step9Save(provider, db(), {"http://192.168.1.20:11500", {}, {}, {}, {}, QStringLiteral("ollama")}, false);
  EXPECT_EQ(config("ollama_url"), QStringLiteral("http://192.168.1.20"));
  EXPECT_EQ(config("ollama_port"), QStringLiteral("11500"));
  EXPECT_EQ(config("assistant_ollama_url"), QStringLiteral("http://192.168.1.20"));
  EXPECT_FALSE(store.read(QStringLiteral("vision_api_key_ollama")).has_value());
  EXPECT_FALSE(store.read(QStringLiteral("assistant_api_key_ollama")).has_value());
  EXPECT_EQ(config("vision_provider"), QStringLiteral("ollama"));
}

TEST_F(AiSetupSave, AJanAddressGoesToJansSettingsAndAnEmptyOneMeansThisMachine) {
  step9Save(provider, db(), {"http://192.168.1.30:1400", {}, {}, {}, {}, QStringLiteral("jan")}, false);
  // The address is written twice, once under the plain names and once with the assistant_ prefix,
  // and both copies must agree.
  for (const QString prefix : {"", "assistant_"}) {
    EXPECT_EQ(config(prefix + "jan_url"), QStringLiteral("http://192.168.1.30"));
    EXPECT_EQ(config(prefix + "jan_port"), QStringLiteral("1400"));
  }
  EXPECT_FALSE(store.read(QStringLiteral("vision_api_key_jan")).has_value());
  // This second save uses the same database, so it also shows that vision_provider moves on from
  // jan to lmstudio.
  step9Save(provider, db(), {"", {}, {}, {}, {}, QStringLiteral("lmstudio")}, false);
  EXPECT_EQ(config("lmstudio_url"), QStringLiteral("http://localhost"));
  EXPECT_EQ(config("assistant_lmstudio_port"), QStringLiteral("1234"));
  EXPECT_EQ(config("vision_provider"), QStringLiteral("lmstudio"));
}

TEST_F(AiSetupSave, ALocalServersPickedModelIsBothRolesModelAndIsReadBack) {
  // The model goes in the second position, and one pick must fill both the vision and the
  // assistant setting.
  step9Save(provider, db(), {"127.0.0.1:1234", QStringLiteral("qwen2-vl-7b"), {}, {}, {}, QStringLiteral("lmstudio")},
            false);
  EXPECT_EQ(config("vision_lmstudio_model"), QStringLiteral("qwen2-vl-7b"));
  EXPECT_EQ(config("assistant_lmstudio_model"), QStringLiteral("qwen2-vl-7b"));
  EXPECT_EQ(AiModelRegistry::checkModelHealth(), std::nullopt) << "Home finds the vision model chosen";
  const std::optional<AiSetupSaved> saved = step9SavedChoice(db(), store);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->model, QStringLiteral("qwen2-vl-7b"));
  AiSetupState back;
  // Restoring into a fresh state proves that the saved values are enough by themselves. An
  // lmstudio state cannot be saved without a model, so canSave below depends on the pick having
  // come back.
  back.restore(*saved, {});
  EXPECT_EQ(back.model, QStringLiteral("qwen2-vl-7b"));
  EXPECT_TRUE(back.canSave());
  // Ollama's pick is kept as well; without one its server's default is used.
  step9Save(provider, db(), {"", QStringLiteral("llama3"), {}, {}, {}, QStringLiteral("ollama")}, false);
  EXPECT_EQ(config("vision_ollama_model"), QStringLiteral("llama3"));
}

TEST_F(AiSetupSave, TheStoredKeyMaskKeepsTheStoredKeyAndIsReadBackAsSaved) {
  step9Save(provider, db(), {"sk-real-key-0123456789", "gpt-4o", {}, {}, {}, QStringLiteral("openai")}, false);
  // The dashes stand for the key stored by the previous call. They must not overwrite it, while
  // the new model beside them must still be saved.
  step9Save(provider, db(), {"----------------", "gpt-4o-mini", {}, {}, {}, QStringLiteral("openai")}, false);
  EXPECT_EQ(store.read(QStringLiteral("vision_api_key_openai")), QStringLiteral("sk-real-key-0123456789"));
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_openai")), QStringLiteral("sk-real-key-0123456789"));
  const std::optional<AiSetupSaved> saved = step9SavedChoice(db(), store);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->provider, QStringLiteral("openai"));
  EXPECT_TRUE(saved->keyStored);
  EXPECT_EQ(saved->model, QStringLiteral("gpt-4o-mini"));
  // Settings are changed directly to reach a provider whose port was never stored; the address
  // read back then gets 11434 appended.
  db().dao<AppConfigDao>().setValue(QStringLiteral("vision_provider"), QStringLiteral("ollama"));
  db().dao<AppConfigDao>().setValue(QStringLiteral("ollama_url"), QStringLiteral("http://192.168.1.20"));
  EXPECT_EQ(step9SavedChoice(db(), store)->address, QStringLiteral("http://192.168.1.20:11434"));
  // With the provider set to none there is no saved choice, even though the openai key and the
  // ollama address are still stored.
  db().dao<AppConfigDao>().setValue(QStringLiteral("vision_provider"), QStringLiteral("none"));
  EXPECT_FALSE(step9SavedChoice(db(), store).has_value());
}

TEST_F(AiSetupSave, AnUnusableAddressStoresNothing) {
  EXPECT_THROW(step9Save(provider, db(), {"http://169.254.169.254", {}, {}, {}, {}, QStringLiteral("ollama")}, false),
               ArgumentError);
  // The exception has to come before the first write: neither the completion nor the provider may
  // remain from a refused address.
  EXPECT_FALSE(done());
  EXPECT_FALSE(config("vision_provider").has_value());
}

}  // namespace
}  // namespace cw::test
