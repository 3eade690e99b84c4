/*
 * Holds the rules of the AI setup step: what may be saved or tested, which hint to show, and what
 * each change makes outdated. The provider id selects one of three paths, the built-in service, a
 * local server or a cloud provider, and nearly every decision branches on it first. Changing the
 * key, provider or tested model clears results that no longer apply, so canSave and canTest can
 * rely on the flags alone. Restoring a saved setup starts from the same reset as choosing a
 * provider.
 */
#include "features/onboarding/step9_ai_setup/ai_setup_state.h"

#include "features/ai/data/connection_test_requests.h"

namespace cw {

namespace {
// Null and the empty string both count as not chosen.
bool isSet(const std::optional<QString>& value) { return value && !value->isEmpty(); }
}  // namespace

bool AiSetupState::usingBuiltIn() const { return provider == kManagedAiProvider; }
bool AiSetupState::isGemini() const { return provider == QStringLiteral("gemini"); }
bool AiSetupState::isLocalServer() const { return isLocalServerChoice(provider); }

bool isLocalServerChoice(const QString& providerId) { return isLocalModelServer(providerId); }

QString localServerName(const QString& providerId) {
  QString label = aiSetupProviderLabel(providerId);
  // The suffix has to go before the comparison below: "Jan AI (Local)" becomes "Jan AI" and only
  // then matches and shortens to "Jan".
  label.remove(QStringLiteral(" (Local)"));
  return label == QStringLiteral("Jan AI") ? QStringLiteral("Jan") : label;
}

QString localServerDefaultAddress(const QString& providerId) {
  return kLocalModelServerHost + u':' + localModelServerDefaultPort(providerId);
}

bool isStoredKeyMask(const QString& keyText) { return keyText.trimmed().startsWith(u'-'); }

// Jan and LM Studio have no model of their own to fall back on: a role
// without a chosen one is not set up. Ollama answers with its default.
bool localServerNeedsModel(const QString& providerId) {
  return providerId == QStringLiteral("jan") || providerId == QStringLiteral("lmstudio");
}

bool localServerTakesKey(const QString& providerId) { return localServerNeedsModel(providerId); }

std::optional<QString> AiSetupState::testModel() const { return isGemini() ? primaryModel : model; }

bool AiSetupState::canSave() const {
  // Local servers return before the test flags are looked at, so a passed connection test is not
  // required for them.
  if (isLocalServer()) return !localServerNeedsModel(provider) || isSet(model);
  if (usingBuiltIn()) return visionPassed && chatPassed;
  if (trimmedKey().isEmpty() && !keyVerified) return false;
  if (models.isEmpty()) return false;
  // Gemini needs both a primary and a backup model; the tertiary one is optional and is not
  // checked.
  if (isGemini() ? (!isSet(primaryModel) || !isSet(backupModel)) : !isSet(model)) return false;
  return visionPassed && chatPassed;
}

bool AiSetupState::canTest() const {
  if (usingBuiltIn()) return true;
  if (!apiSettingsSaved) return false;
  // A server that needs no chosen model can be tested with an empty pick, in which case testModel
  // returns no value.
  if (isLocalServer()) return !localServerNeedsModel(provider) || isSet(model);
  return isSet(testModel()) && keyVerified;
}

bool AiSetupState::showConnectionStatus() const { return usingBuiltIn() || apiSettingsSaved; }

std::optional<QString> AiSetupState::saveHint() const {
  if (!usingBuiltIn()) {
    if (isLocalServer()) {
      if (localServerNeedsModel(provider) && !isSet(model)) return QStringLiteral("Select a model to continue.");
      return std::nullopt;
    }
    // The checks follow the order in which the user fills in the step, so the hint names the first
    // thing still missing.
    if (trimmedKey().isEmpty()) return QStringLiteral("Enter an API key or tap Skip below.");
    if (fetchingModels) return QStringLiteral("Fetching available models...");
    if (models.isEmpty() && !fetchError) return QStringLiteral("Waiting for model list...");
    // A failed fetch gives no hint, although canSave stays false while the model list is empty.
    if (fetchError) return std::nullopt;
    if (isGemini()) {
      if (!isSet(primaryModel)) return QStringLiteral("Select a primary model to continue.");
      if (!isSet(backupModel)) return QStringLiteral("Select a backup model to continue.");
    } else if (!isSet(model)) {
      return QStringLiteral("Select a model to continue.");
    }
  }
  if (visionPassed && chatPassed) return std::nullopt;
  return QStringLiteral("Test your connection to enable Continue.");
}

void AiSetupState::clearTestResults() {
  visionPassed = false;
  visionStep = 0;
  chatPassed = false;
}

void AiSetupState::clearModelsAndPicks() {
  models.clear();
  fetchError.reset();
  primaryModel.reset();
  backupModel.reset();
  tertiaryModel.reset();
  model.reset();
}

bool AiSetupState::keyEdited(const QString& text) {
  keyText = text;
  if (usingBuiltIn()) return false;
  if (isLocalServer()) {
    // Another address: what the old one listed and proved is no longer known.
    if (!models.isEmpty() || fetchError || model) {
      clearModelsAndPicks();
      clearTestResults();
    }
    // False because the text is an address, so there is no key check to schedule.
    return false;
  }
  if (trimmedKey().size() < kAutoKeyCheckMinLength) return false;
  if (!models.isEmpty() || fetchError || keyVerified) {
    clearModelsAndPicks();
    keyVerified = false;
    clearTestResults();
  }
  return true;
}

void AiSetupState::chooseProvider(const QString& id) {
  // Set before the resets, and nothing below depends on the former provider. The key is cleared
  // too, so one provider's key cannot be carried over to another.
  provider = id;
  keyText.clear();
  serverKey.clear();
  showServerKey = false;
  clearModelsAndPicks();
  keyVerified = false;
  verifyingKey = false;
  apiSettingsSaved = false;
  clearTestResults();
}

void AiSetupState::unlock() {
  apiSettingsSaved = false;
  verifyingKey = false;
  clearTestResults();
  // Only the error goes; the models and picks stay, which is why clearModelsAndPicks is not used
  // here.
  fetchError.reset();
}

void AiSetupState::pickModel(Slot slot, const std::optional<QString>& id) {
  switch (slot) {
    case Slot::primary:
      primaryModel = id;
      // The primary and single slots are the ones testModel returns, so a new pick there makes
      // earlier results meaningless. Backup and tertiary models are not tested and leave the
      // results alone.
      clearTestResults();
      break;
    case Slot::single:
      model = id;
      clearTestResults();
      break;
    case Slot::backup:
      backupModel = id;
      break;
    case Slot::tertiary:
      tertiaryModel = id;
      break;
  }
}

void AiSetupState::preselectDefault() {
  if (models.isEmpty()) return;
  // A reference, so the assignment below lands in the chosen member. A pick that is already there
  // is kept.
  std::optional<QString>& slot = isGemini() ? primaryModel : model;
  if (!slot) slot = models.first();
}

void AiSetupState::restore(const AiSetupSaved& saved, const QStringList& cachedModels) {
  // Must come first: it clears every field filled in below, and the branches that follow read the
  // provider it sets.
  chooseProvider(saved.provider);
  if (usingBuiltIn()) return;
  if (isLocalServer()) {
    keyText = saved.address;
    // Only the mask is put in the field. The real key stays in secure storage and is looked up
    // when a request needs it.
    if (saved.keyStored && localServerTakesKey(provider)) serverKey = kStoredKeyMask;
    model = saved.model;
    // The saved pick becomes a one-entry list; cachedModels is used for cloud providers only.
    if (isSet(model)) models = {*model};
    apiSettingsSaved = true;
    return;
  }
  if (!saved.keyStored) return;
  keyText = kStoredKeyMask;
  keyVerified = true;
  models = cachedModels;
  primaryModel = saved.primaryModel;
  backupModel = saved.backupModel;
  tertiaryModel = saved.tertiaryModel;
  model = saved.model;
  // Locked only when the picks are complete: Gemini with a primary but no backup stays open for
  // editing, as does a provider with no cached models.
  apiSettingsSaved = !models.isEmpty() && (isGemini() ? isSet(primaryModel) && isSet(backupModel) : isSet(model));
}

}  // namespace cw
