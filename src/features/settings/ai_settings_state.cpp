/*
 * Holds the rules behind the AI settings page for two roles, vision and assistant, which may share
 * one provider. Loading reads the store and fills the state; the change functions then edit it and
 * drop test passes that the edit has made stale. Saving is allowed only once each role in use has
 * passed its test. The save side returns lists of config entries and key changes and writes
 * nothing itself. In same mode the vision role's provider stands for both, while the assistant
 * keeps a test pass of its own.
 */
#include "features/settings/ai_settings_state.h"

#include "features/ai/data/connection_test_requests.h"

namespace cw {

namespace {

// These ids are saved as provider values and also form parts of config and key entry names, so
// changing one would cut off what is already stored under it.
const QString kProviderNone = QStringLiteral("none");
const QString kProviderGemini = QStringLiteral("gemini");
const QString kProviderJan = QStringLiteral("jan");
const QString kProviderLmStudio = QStringLiteral("lmstudio");
const QString kProviderOllama = QStringLiteral("ollama");
const QString kProviderCoinwren = QStringLiteral("coinwren");

// The provider is passed apart from the fields, so callers must hand in a pair that belongs
// together. Ollama can be tested at once, Jan only after a model is picked, and Gemini only with a
// verified key and a chosen model.
bool canTestRole(const QString& provider, const AiRoleSettings& fields) {
  if (provider == kProviderNone) return false;
  // Jan and LM Studio have no usable default model: the one chosen is what
  // the test asks and what the role is saved with.
  if (provider == kProviderJan || provider == kProviderLmStudio) return fields.activeLocalModels().selected.has_value();
  if (!isCloudAiProvider(provider)) return true;  // Ollama and the managed service
  return fields.keyVerified && fields.hasChosenModel();
}

// Jan and LM Studio may ask for a key; the page stores it like a cloud one.
bool takesApiKey(const QString& provider) {
  return isCloudAiProvider(provider) || provider == kProviderJan || provider == kProviderLmStudio;
}

// A stored text, or nothing for an absent or empty entry.
std::optional<QString> storedChoice(const std::optional<QString>& value) {
  // Folding an empty entry into "nothing" lets later code treat has_value() as "a model is
  // chosen"; otherwise a stored empty string would make a Jan role testable.
  if (!value || value->isEmpty()) return std::nullopt;
  return value;
}

// The model keys of one role as the save writes them.
void addModelWrites(AiConfigWrites& out, const QString& roleName, const QString& provider, const AiRoleSettings& from) {
  // Gemini has three ranked slots and the other cloud providers one, so vision with "openai" gives
  // "vision_openai_model". Local and managed providers add nothing here. The names must match
  // those that loadAiSettings reads back, and an unset model is still added, as an entry without a
  // value.
  if (provider == kProviderGemini) {
    out.emplace_back(roleName + QStringLiteral("_gemini_primary_model"), from.geminiPrimary);
    out.emplace_back(roleName + QStringLiteral("_gemini_backup_model"), from.geminiBackup);
    out.emplace_back(roleName + QStringLiteral("_gemini_tertiary_model"), from.geminiTertiary);
  } else if (isCloudAiProvider(provider)) {
    out.emplace_back(roleName + u'_' + provider + QStringLiteral("_model"), from.model);
  }
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The first call must come after this file's global ids are initialised, so do not call it
// from another global's initialiser.
const std::vector<AiProviderChoice>& aiProviderChoices() {
  // "None", then the services the AI setup of onboarding offers, in its order.
  static const std::vector<AiProviderChoice> all = [] {
    std::vector<AiProviderChoice> out{{kProviderNone, QStringLiteral("None")}};
    for (const AiSetupProvider& p : aiSetupProviders()) out.push_back({p.id, p.label});
    return out;
  }();
  return all;
}

bool isCloudAiProvider(const QString& id) {
  return id == kProviderGemini || id == QLatin1String("claude") || id == QLatin1String("openai");
}

bool isLocalAiProvider(const QString& id) { return isLocalModelServer(id); }

// An id that is not in the list serves as its own label, so "foo" with model "m1" gives "foo ·
// m1". With "none" any model passed in is ignored.
QString aiProviderSummary(const QString& providerId, const std::optional<QString>& model) {
  if (providerId == kProviderNone) return QStringLiteral("Not configured");
  QString label = providerId;
  for (const AiProviderChoice& c : aiProviderChoices())
    if (c.id == providerId) label = c.label;
  if (model && !model->isEmpty()) return label + QStringLiteral(" \u00b7 ") + *model;
  return label;
}

// Every provider other than Jan and LM Studio ends up at the Ollama address, cloud ones included,
// so callers check isLocalAiProvider first when the address matters.
LocalServerAddress& AiRoleSettings::activeAddress() {
  if (provider == kProviderJan) return jan;
  if (provider == kProviderLmStudio) return lmStudio;
  return ollama;
}

const LocalServerAddress& AiRoleSettings::activeAddress() const {
  // Reuses the choice made by the non-const overload. The cast is sound as long as that overload
  // only picks a member and writes nothing.
  return const_cast<AiRoleSettings*>(this)->activeAddress();
}

// Takes the provider as an argument because a model list can belong to a server other than the one
// now selected. Unknown ids fall back to the Ollama slot.
LocalModelChoice& AiRoleSettings::localModels(const QString& providerId) {
  if (providerId == kProviderJan) return janModels;
  if (providerId == kProviderLmStudio) return lmModels;
  return ollamaModels;
}

const LocalModelChoice& AiRoleSettings::localModels(const QString& providerId) const {
  return const_cast<AiRoleSettings*>(this)->localModels(providerId);
}

const LocalModelChoice& AiRoleSettings::activeLocalModels() const {
  return const_cast<AiRoleSettings*>(this)->activeLocalModels();
}

// For Gemini only the primary slot is reported; the backup and tertiary models do not count as the
// chosen one.
std::optional<QString> AiRoleSettings::chosenModel() const {
  if (isLocalAiProvider(provider)) return activeLocalModels().selected;
  return provider == kProviderGemini ? geminiPrimary : model;
}

bool AiRoleSettings::hasChosenModel() const {
  // Either slot counts, whichever provider is chosen.
  return (geminiPrimary && !geminiPrimary->isEmpty()) || (model && !model->isEmpty());
}

QString AiSettingsState::effectiveAssistantProvider() const {
  return sameProvider ? vision.provider : assistant.provider;
}

// With both roles on "none" there is nothing to save. A role on "none" needs no pass, so vision
// tested and assistant "none" can be saved. In same mode with a real provider both passes are
// needed, and a vision pass alone is not enough.
bool AiSettingsState::canSave() const {
  const QString assistantProvider = effectiveAssistantProvider();
  if (vision.provider == kProviderNone && assistantProvider == kProviderNone) return false;
  const bool visionOk = vision.provider == kProviderNone || vision.testPassed;
  // Each role passes its own request, one provider for both or not.
  const bool assistantOk = assistantProvider == kProviderNone || assistant.testPassed;
  return visionOk && assistantOk;
}

bool AiSettingsState::canTestVision() const { return canTestRole(vision.provider, vision); }

bool AiSettingsState::canTestAssistant() const {
  return canTestRole(effectiveAssistantProvider(), effectiveAssistant());
}

// Clears what belonged to the old provider: key state, model list, model choices and test pass.
// The server addresses are kept, so a typed URL survives switching away and back.
void AiSettingsState::changeProvider(AiRole r, const QString& id) {
  AiRoleSettings& f = role(r);
  f.provider = id;
  f.keySaved = f.cloudWarned = f.keyVerified = false;
  f.keyText.clear();
  f.models.clear();
  f.modelsError.reset();
  f.geminiPrimary.reset();
  f.geminiBackup.reset();
  f.geminiTertiary.reset();
  f.model.reset();
  f.testPassed = false;
  // The new provider's server starts with no list and no choice.
  LocalModelChoice& local = f.localModels(id);
  local.models.clear();
  local.error.reset();
  local.selected.reset();
  if (r == AiRole::Vision) {
    visionTestStage = 0;
    // In same mode the assistant runs on the vision provider, so its pass was earned with settings
    // that have just been replaced.
    if (sameProvider) assistant.testPassed = false;
  }
}

// Any edit withdraws the saved and verified marks, which for a cloud provider blocks testing until
// the key is verified again. The model list and the chosen models stay.
void AiSettingsState::changeKey(AiRole r, const QString& text) {
  AiRoleSettings& f = role(r);
  f.keyText = text;
  f.keySaved = f.keyVerified = f.testPassed = false;
  if (r == AiRole::Vision) {
    visionTestStage = 0;
    if (sameProvider) assistant.testPassed = false;
  }
}

void AiSettingsState::changePrimary(AiRole r, const std::optional<QString>& id) {
  AiRoleSettings& f = role(r);
  f.geminiPrimary = id;
  f.testPassed = false;
  if (r == AiRole::Vision) visionTestStage = 0;
}

void AiSettingsState::changeSingleModel(AiRole r, const std::optional<QString>& id) {
  AiRoleSettings& f = role(r);
  f.model = id;
  forgetTest(r);
}

// Drops the pass of the edited role. A vision edit also resets the stage and, in same mode, the
// assistant's pass; an assistant edit leaves the vision result standing.
void AiSettingsState::forgetTest(AiRole r) {
  role(r).testPassed = false;
  if (r == AiRole::Vision) {
    visionTestStage = 0;
    if (sameProvider) assistant.testPassed = false;
  }
}

void AiSettingsState::changeLocalModel(AiRole r, const QString& id) {
  AiRoleSettings& f = role(r);
  LocalModelChoice& local = f.activeLocalModels();
  // Picking the model that is already selected must not cost the role its test pass. An unset
  // choice never equals an id, so a first pick always gets through.
  if (local.selected == id) return;
  local.selected = id;
  forgetTest(r);
}

// A list may arrive after the user has moved to another provider, so it is filed under the server
// it came from, not under the role's current one.
void AiSettingsState::takeLocalModels(AiRole r, const QString& providerId, QStringList models) {
  AiRoleSettings& f = role(r);
  LocalModelChoice& local = f.localModels(providerId);
  local.loading = false;
  local.models = std::move(models);
  // Copied before the check below, which may clear the choice; the comparison after it relies on
  // the old value.
  const std::optional<QString> before = local.selected;
  // With "m1" selected, the list {"m1", "m2"} keeps it, while {"m2"} or an empty list clears it.
  // No replacement is picked.
  if (local.selected && !local.models.contains(*local.selected)) local.selected.reset();
  // The test pass belongs to the role's current provider, so losing the choice of some other
  // server leaves it alone.
  if (f.provider == providerId && local.selected != before) {
    forgetTest(r);
  }
}

// Copies by value, so later edits to the vision role reach the assistant's own fields only when
// this runs again.
void AiSettingsState::syncAssistantToVision() {
  assistant.provider = vision.provider;
  assistant.testPassed = false;  // its pass was for other fields
  assistant.keySaved = vision.keySaved;
  assistant.cloudWarned = vision.cloudWarned;
  assistant.models = vision.models;
  assistant.modelsLoading = vision.modelsLoading;
  assistant.modelsError = vision.modelsError;
  assistant.geminiPrimary = vision.geminiPrimary;
  assistant.geminiBackup = vision.geminiBackup;
  assistant.geminiTertiary = vision.geminiTertiary;
  assistant.model = vision.model;
  // All three addresses follow, so the assistant reaches the server the
  // vision role was set up with.
  assistant.ollama = vision.ollama;
  assistant.jan = vision.jan;
  assistant.lmStudio = vision.lmStudio;
}

// Fills only an unset choice, so a stored or picked model is never overridden. With models {"a",
// "b"} and no choice the result is "a"; for Gemini that fills the primary slot and leaves backup
// and tertiary as they are.
void AiSettingsState::preselectFirstModel(AiRole r) {
  AiRoleSettings& f = role(r);
  if (f.models.isEmpty()) return;
  if (f.provider == kProviderGemini) {
    if (!f.geminiPrimary) f.geminiPrimary = f.models.first();
  } else if (!f.model) {
    f.model = f.models.first();
  }
}

// The keys whose names do not depend on the chosen cloud provider. loadAiSettings looks values up
// in a table filled from this list, and a name missing from it reads as absent, so a new fixed key
// has to be added here too.
const QStringList& aiSettingsLoadKeys() {
  static const QStringList keys{"vision_provider",
                                "assistant_provider",
                                "ollama_url",
                                "ollama_port",
                                "assistant_ollama_url",
                                "assistant_ollama_port",
                                "assistant_ollama_model",
                                "ai_statement_tier",
                                "ai_same_provider",
                                "jan_url",
                                "jan_port",
                                "assistant_jan_url",
                                "assistant_jan_port",
                                "assistant_jan_model",
                                "lmstudio_url",
                                "lmstudio_port",
                                "assistant_lmstudio_url",
                                "assistant_lmstudio_port",
                                "assistant_lmstudio_model",
                                "ai_vision_test_passed_provider",
                                "ai_assistant_test_passed_provider",
                                "vision_ollama_model",
                                "vision_jan_model",
                                "vision_lmstudio_model"};
  return keys;
}

// Works in two phases: everything is read from the store first, and only then is the state
// changed. If a read throws, the state is still as it was.
void loadAiSettings(AiSettingsState& state, const AiSettingsStore& store) {
  QHash<QString, std::optional<QString>> v;
  for (const QString& key : aiSettingsLoadKeys()) v.insert(key, store.readConfig(key));
  const QString visionProvider = v.value("vision_provider").value_or(kProviderNone);
  const QString assistantProvider = v.value("assistant_provider").value_or(kProviderNone);

  // Keys are read only to learn whether one is stored.
  const auto keyStored = [&](AiRole r, const QString& provider) {
    // Skips the secret store for providers that take no key, such as "none" and Ollama.
    if (!takesApiKey(provider)) return false;
    const std::optional<QString> key = store.readSecret(aiKeyEntry(r, provider));
    return key.has_value() && !key->isEmpty();
  };
  const bool visionKey = keyStored(AiRole::Vision, visionProvider);
  const bool assistantKey = keyStored(AiRole::Assistant, assistantProvider);

  struct Slots {
    QStringList models;
    std::optional<QString> primary, backup, tertiary, single;
  };
  // Reads the model slots under names built from role and provider, such as
  // "assistant_gemini_primary_model". That is why they are not in the fixed key list. Providers
  // outside the cloud group get empty slots and no cached list.
  const auto slotsOf = [&](AiRole r, const QString& provider) {
    Slots s;
    if (!isCloudAiProvider(provider)) return s;
    s.models = store.cachedModels(provider);
    const QString roleName = aiRoleName(r);
    if (provider == kProviderGemini) {
      s.primary = storedChoice(store.readConfig(roleName + QStringLiteral("_gemini_primary_model")));
      s.backup = storedChoice(store.readConfig(roleName + QStringLiteral("_gemini_backup_model")));
      s.tertiary = storedChoice(store.readConfig(roleName + QStringLiteral("_gemini_tertiary_model")));
    } else {
      s.single = storedChoice(store.readConfig(roleName + u'_' + provider + QStringLiteral("_model")));
    }
    return s;
  };
  const Slots visionSlots = slotsOf(AiRole::Vision, visionProvider);
  const Slots assistantSlots = slotsOf(AiRole::Assistant, assistantProvider);

  // One update of the state from everything read.
  const auto take = [&](QString& field, const char* key) {
    // An absent entry leaves the field's current value, so defaults survive a first start; an
    // entry that is present but empty does overwrite it.
    if (const std::optional<QString>& value = v.value(QLatin1String(key))) field = *value;
  };
  state.vision.provider = visionProvider;
  state.assistant.provider = assistantProvider;
  take(state.vision.ollama.url, "ollama_url");
  take(state.vision.ollama.port, "ollama_port");
  take(state.assistant.ollama.url, "assistant_ollama_url");
  take(state.assistant.ollama.port, "assistant_ollama_port");
  take(state.vision.jan.url, "jan_url");
  take(state.vision.jan.port, "jan_port");
  take(state.assistant.jan.url, "assistant_jan_url");
  take(state.assistant.jan.port, "assistant_jan_port");
  take(state.vision.lmStudio.url, "lmstudio_url");
  take(state.vision.lmStudio.port, "lmstudio_port");
  take(state.assistant.lmStudio.url, "assistant_lmstudio_url");
  take(state.assistant.lmStudio.port, "assistant_lmstudio_port");
  for (AiRoleSettings* f : {&state.vision, &state.assistant}) {
    const QString roleName = f == &state.vision ? QStringLiteral("vision_") : QStringLiteral("assistant_");
    f->ollamaModels.selected = storedChoice(v.value(roleName + QStringLiteral("ollama_model")));
    f->janModels.selected = storedChoice(v.value(roleName + QStringLiteral("jan_model")));
    f->lmModels.selected = storedChoice(v.value(roleName + QStringLiteral("lmstudio_model")));
  }
  bool tierOk = false;
  const int tier = v.value("ai_statement_tier").value_or(QString()).trimmed().toInt(&tierOk);
  // " 2 " is read as 2 after trimming. A missing or non-numeric entry gives level 1.
  state.statementTier = tierOk ? tier : 1;
  for (auto [r, saved] : {std::pair{AiRole::Vision, visionKey}, std::pair{AiRole::Assistant, assistantKey}}) {
    AiRoleSettings& f = state.role(r);
    const Slots& s = r == AiRole::Vision ? visionSlots : assistantSlots;
    // A stored key counts as verified, so a cloud role can be tested after loading without typing
    // the key again. The field gets the mask, and the secret itself does not enter the state.
    f.keySaved = f.keyVerified = saved;
    if (saved) f.keyText = kAiKeyMask;
    f.models = s.models;
    f.geminiPrimary = s.primary;
    f.geminiBackup = s.backup;
    f.geminiTertiary = s.tertiary;
    f.model = s.single;
  }
  // Only a stored "0" turns same mode off; a missing entry or any other text leaves it on.
  state.sameProvider = v.value("ai_same_provider") != std::optional<QString>(QStringLiteral("0"));
  // A recorded pass counts only for the provider it was earned with: a record of "gemini" is
  // ignored once the role is on "openai", and a missing record never matches.
  state.vision.testPassed =
      visionProvider != kProviderNone && v.value("ai_vision_test_passed_provider") == visionProvider;
  // The chat's record is of the provider that serves it: the vision one in same mode.
  const QString chatProvider = state.sameProvider ? visionProvider : assistantProvider;
  state.assistant.testPassed =
      chatProvider != kProviderNone && v.value("ai_assistant_test_passed_provider") == chatProvider;
  // Cleared last, when every other field has been filled.
  state.loading = false;
}

// These names are saved under "ai_access_level", so they are stored values and not display text;
// aiTierLabel supplies the wording for the page.
QString aiAccessLevelName(int tier) {
  switch (tier) {
    case 0:
      return QStringLiteral("disabled");
    case 1:
      return QStringLiteral("minimal");
    case 2:
      return QStringLiteral("banks_only");
    default:
      return QStringLiteral("full");
  }
}

// Returns the entries in order without touching the store, so the caller decides how to apply
// them. A value may be unset, as with a model that was never chosen, and its entry is still
// listed.
AiConfigWrites aiSettingsWrites(const AiSettingsState& s) {
  const AiRoleSettings& a = s.effectiveAssistant();
  const QString assistantProvider = s.effectiveAssistantProvider();
  AiConfigWrites w;
  const auto add = [&w](const QString& key, const std::optional<QString>& value) { w.emplace_back(key, value); };
  add("ai_enabled", QStringLiteral("1"));
  add("ai_same_provider", s.sameProvider ? QStringLiteral("1") : QStringLiteral("0"));
  add("vision_provider", s.vision.provider);
  add("assistant_provider", assistantProvider);
  // Derived from the tier on the next line. Loading reads back the number and not this name, so
  // both must come from the same field.
  add("ai_access_level", aiAccessLevelName(s.statementTier));
  add("ai_statement_tier", QString::number(s.statementTier));
  // In same mode the assistant's addresses and models are the vision ones it uses.
  const auto local = [&](const char* server, const LocalServerAddress& visionAddr,
                         const LocalServerAddress& assistantAddr) {
    const QString name = QLatin1String(server);
    add(name + QStringLiteral("_url"), visionAddr.url.trimmed());
    add(name + QStringLiteral("_port"), visionAddr.port.trimmed());
    add(QStringLiteral("assistant_") + name + QStringLiteral("_url"), assistantAddr.url.trimmed());
    add(QStringLiteral("assistant_") + name + QStringLiteral("_port"), assistantAddr.port.trimmed());
    // The name doubles as the provider id here, so it must be spelled like the id constants; an
    // unknown one would pick the Ollama models.
    add(QStringLiteral("assistant_") + name + QStringLiteral("_model"), a.localModels(name).selected);
  };
  local("ollama", s.vision.ollama, a.ollama);
  local("jan", s.vision.jan, a.jan);
  local("lmstudio", s.vision.lmStudio, a.lmStudio);
  // The vision role's local model, where the requests and the model check read it.
  if (isLocalAiProvider(s.vision.provider))
    add(QStringLiteral("vision_") + s.vision.provider + QStringLiteral("_model"), s.vision.activeLocalModels().selected);
  addModelWrites(w, QStringLiteral("vision"), s.vision.provider, s.vision);
  addModelWrites(w, QStringLiteral("assistant"), assistantProvider, a);
  return w;
}

// Only works out the changes. A role keeps a key for one provider at a time, so the entries of the
// other providers that take keys are listed for removal.
AiKeyChanges aiKeyChanges(AiRole role, const QString& providerId, const QString& keyText) {
  AiKeyChanges out;
  for (const AiProviderChoice& c : aiProviderChoices()) {
    // The first three never have a key entry, and the chosen provider's own must not be removed:
    // when no new key is typed, the stored one has to stay.
    if (c.id == kProviderNone || c.id == kProviderOllama || c.id == kProviderCoinwren || c.id == providerId) continue;
    out.remove << aiKeyEntry(role, c.id);
  }
  const QString key = keyText.trimmed();
  // An empty text or one starting with '-' produces no write. For example, " abc " for Gemini is
  // written as "abc", while "   " changes nothing for that provider.
  if (takesApiKey(providerId) && !key.isEmpty() && !key.startsWith(u'-')) {
    out.writeKey = aiKeyEntry(role, providerId);
    out.value = key;
  }
  return out;
}

// Lists the local server addresses in use, so a cloud-only setup gives an empty list. In same mode
// the assistant is left out because the vision entry already covers it; otherwise two local roles
// give two entries, even with equal addresses.
std::vector<AiAddressCheck> aiAddressesToCheck(const AiSettingsState& s) {
  std::vector<AiAddressCheck> out;
  const auto add = [&out](AiRole r, const AiRoleSettings& f) {
    if (!isLocalAiProvider(f.provider)) return;
    out.push_back({r, f.activeAddress().url.trimmed(), f.activeAddress().port.trimmed()});
  };
  add(AiRole::Vision, s.vision);
  if (!s.sameProvider) add(AiRole::Assistant, s.assistant);
  return out;
}

std::optional<QString> blockedAddressMessage(const AiAddressCheck& check) {
  return blockedLocalServerMessage(check.url, check.port);
}

QString aiTierLabel(int tier) {
  switch (tier) {
    case 0: return QStringLiteral("Level 0 -- AI Disabled");
    case 1: return QStringLiteral("Level 1 -- Receipt & Transaction Tracking");
    case 2: return QStringLiteral("Level 2 -- Banking & Cards");
    case 3: return QStringLiteral("Level 3 -- Full Access");
    // Keeps a stored level outside the known range readable: 7 shows as "Level 7".
    default: return QStringLiteral("Level ") + QString::number(tier);
  }
}

// The managed service needs neither key nor model, so both roles can be tested right away. Saving
// still waits for both, because the old passes are dropped here.
void AiSettingsState::switchToBuiltIn() {
  vision.provider = assistant.provider = QStringLiteral("coinwren");
  sameProvider = true;
  vision.testPassed = assistant.testPassed = false;
  visionTestStage = 0;
}

// With both roles on "none", canSave stays false until a provider is picked and tested.
void AiSettingsState::switchToCustomApi() {
  vision.provider = assistant.provider = kProviderNone;
  sameProvider = true;
  vision.testPassed = assistant.testPassed = false;
}

// Lowers the old pass before the test runs, so an earlier success cannot stand in for the new
// result.
void AiSettingsState::startVisionTest() {
  testingVision = true;
  vision.testPassed = false;
  visionTestStage = 0;
}

void AiSettingsState::finishVisionTest(int stage, bool passed) {
  visionTestStage = stage;
  // Only ever raises the pass. A failed test ends as not passed because startVisionTest cleared
  // it, so that call has to come first.
  if (passed) vision.testPassed = true;
}

}  // namespace cw
