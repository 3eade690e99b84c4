#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cw {

// One entry of the provider list: id and label.
struct AiProviderChoice {
  QString id;
  QString label;
};
// Every provider in the order the drop-down, the summary and the key
// clean-up walk them.
const std::vector<AiProviderChoice>& aiProviderChoices();
bool isCloudAiProvider(const QString& id);
bool isLocalAiProvider(const QString& id);
// "Not configured" for "none"; else the label (the id when unlisted), with
// " · " and the model when one is given.
QString aiProviderSummary(const QString& providerId, const std::optional<QString>& model);

// A stored key is never shown: its field holds this, and any key text that
// begins with "-" is taken for it.
inline const QString kAiKeyMask = QStringLiteral("----------------");
inline bool isAiKeyMask(const QString& text) { return text.trimmed().startsWith(u'-'); }

enum class AiRole { Vision, Assistant };
inline QString aiRoleName(AiRole role) {
  return role == AiRole::Vision ? QStringLiteral("vision") : QStringLiteral("assistant");
}
// "vision_api_key_" / "assistant_api_key_" + provider.
inline QString aiKeyEntry(AiRole role, const QString& providerId) {
  return aiRoleName(role) + QStringLiteral("_api_key_") + providerId;
}

struct LocalServerAddress {
  QString url;
  QString port;
};

// The model list a local server reported for a role, and the role's choice.
struct LocalModelChoice {
  QStringList models;
  bool loading = false;
  std::optional<QString> error;
  std::optional<QString> selected;
};

// What one role (vision or assistant) holds while the page is open.
struct AiRoleSettings {
  QString provider = QStringLiteral("none");
  QString keyText;
  bool showKey = false;
  bool keySaved = false;
  bool cloudWarned = false;
  bool wanWarning = false;
  LocalServerAddress ollama{QStringLiteral("http://localhost"), QStringLiteral("11434")};
  LocalServerAddress jan{QStringLiteral("http://localhost"), QStringLiteral("1337")};
  LocalServerAddress lmStudio{QStringLiteral("http://localhost"), QStringLiteral("1234")};
  QStringList models;
  bool modelsLoading = false;
  std::optional<QString> modelsError;
  std::optional<QString> geminiPrimary, geminiBackup, geminiTertiary;
  std::optional<QString> model;  // any cloud provider but Gemini
  bool keyVerified = false;
  bool keyVerifying = false;
  bool testPassed = false;
  // The models each local server reported for this role, and its choice.
  LocalModelChoice ollamaModels, janModels, lmModels;

  // The address fields of the role's local server (Ollama for any provider
  // but Jan and LM Studio).
  LocalServerAddress& activeAddress();
  const LocalServerAddress& activeAddress() const;
  // The local model list of a server ("ollama" for any provider but Jan and
  // LM Studio), and that of the role's provider.
  LocalModelChoice& localModels(const QString& providerId);
  const LocalModelChoice& localModels(const QString& providerId) const;
  LocalModelChoice& activeLocalModels() { return localModels(provider); }
  const LocalModelChoice& activeLocalModels() const;
  // The Gemini primary slot for Gemini, else the single model.
  std::optional<QString> chosenModel() const;
  bool hasChosenModel() const;
};

// The AI Setup page's state: both roles with their local model lists, the
// test flags and the switches. The page's operations change it; the rules
// below read it.
struct AiSettingsState {
  bool loading = true;
  bool saving = false;
  int statementTier = 1;
  AiRoleSettings vision;
  AiRoleSettings assistant;
  bool testingVision = false;
  bool testingAssistant = false;
  int visionTestStage = 0;
  bool sameProvider = false;

  AiRoleSettings& role(AiRole r) { return r == AiRole::Vision ? vision : assistant; }
  const AiRoleSettings& role(AiRole r) const { return r == AiRole::Vision ? vision : assistant; }
  // The vision provider while one provider serves both roles.
  QString effectiveAssistantProvider() const;
  // The fields the assistant really uses: the vision ones in same mode.
  const AiRoleSettings& effectiveAssistant() const { return sameProvider ? vision : assistant; }
  bool canSave() const;
  bool canTestVision() const;
  bool canTestAssistant() const;

  // What the section callbacks do to the state.
  void changeProvider(AiRole r, const QString& id);
  void changeKey(AiRole r, const QString& text);
  void changePrimary(AiRole r, const std::optional<QString>& id);
  void changeSingleModel(AiRole r, const std::optional<QString>& id);
  // The role's test no longer holds (nor, in same mode, the chat's).
  void forgetTest(AiRole r);
  // The model of the role's local server; a new one needs a new test.
  void changeLocalModel(AiRole r, const QString& id);
  // A local server's list arrived for the role: a choice it does not hold goes.
  void takeLocalModels(AiRole r, const QString& providerId, QStringList models);
  // Copies the vision role into the assistant role (same mode turned on).
  void syncAssistantToVision();
  // A passed key check: the first listed model becomes the choice when the
  // role has none.
  void preselectFirstModel(AiRole r);

  // The built-in service takes both roles, or hands them back ("none");
  // tests start over, the stage is reset only on the way in.
  void switchToBuiltIn();
  void switchToCustomApi();
  // The vision test started, and ended at `stage` (the picture stage alone
  // is stage 1). The chat passes only its own test, also in same mode.
  void startVisionTest();
  void finishVisionTest(int stage, bool passed);
};

// "Level 0 -- AI Disabled" ... "Level 3 -- Full Access", "Level n" otherwise.
QString aiTierLabel(int tier);

// Where the page reads and writes: the app configuration and the
// credential store.
struct AiSettingsStore {
  std::function<std::optional<QString>(const QString& key)> readConfig;
  std::function<std::optional<QString>(const QString& key)> readSecret;
  std::function<QStringList(const QString& providerId)> cachedModels;
};

// The app-config keys the page reads first, in their order.
const QStringList& aiSettingsLoadKeys();
// Reads everything the page shows into `state` (text fields without a
// stored value keep their text) and ends loading.
void loadAiSettings(AiSettingsState& state, const AiSettingsStore& store);

// The app-config writes of a save, in order; a value-less entry stands for
// "no choice".
using AiConfigWrites = std::vector<std::pair<QString, std::optional<QString>>>;
AiConfigWrites aiSettingsWrites(const AiSettingsState& state);
// "disabled", "minimal", "banks_only" or "full".
QString aiAccessLevelName(int tier);

// The credential-store change of saving one role's key.
struct AiKeyChanges {
  QStringList remove;               // keys of every other provider of the role
  std::optional<QString> writeKey;  // the entry written, when the text is a new cloud key
  QString value;
};
AiKeyChanges aiKeyChanges(AiRole role, const QString& providerId, const QString& keyText);

// The local addresses a save checks, with the role's flag: the vision
// address, then the assistant's (the vision one again in same mode is
// skipped).
struct AiAddressCheck {
  AiRole role;
  QString url;   // trimmed
  QString port;  // trimmed
};
std::vector<AiAddressCheck> aiAddressesToCheck(const AiSettingsState& state);
// The validator's message for a blocked address, always led by "Blocked: ".
std::optional<QString> blockedAddressMessage(const AiAddressCheck& check);

}  // namespace cw
