#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

// What an earlier AI setup stored for the vision role.
struct AiSetupSaved {
  QString provider;
  QString address;  // a local server's, as its field shows it
  bool keyStored = false;  // a cloud key, or a local server's own key
  std::optional<QString> primaryModel, backupModel, tertiaryModel, model;
};

// What the AI setup step has chosen, typed, fetched and proven so far, and
// the rules that follow from it. The step's widgets only show this.
struct AiSetupState {
  QString provider = QStringLiteral("coinwren");
  QString keyText;  // the API key (for a local server its address) as typed
  // Jan and LM Studio: the key the server asks for, as typed (empty: none;
  // the stored-key mask: the one saved).
  QString serverKey;
  bool showServerKey = false;
  QStringList models;
  bool fetchingModels = false;
  std::optional<QString> fetchError;
  std::optional<QString> primaryModel, backupModel, tertiaryModel;  // Gemini's slots
  std::optional<QString> model;                                     // every other provider's one model
  bool keyVerified = false;
  bool verifyingKey = false;
  bool apiSettingsSaved = false;  // the API part is locked
  bool showKey = false;
  bool saving = false;
  bool checking = true;
  bool visionTesting = false, chatTesting = false;
  bool visionPassed = false, chatPassed = false;
  int visionStep = 0;  // 0 nothing, 1 picture, 2 picture and document passed

  bool usingBuiltIn() const;
  bool isGemini() const;
  // Ollama, Jan or LM Studio: an address instead of a key, and the models
  // the server lists there.
  bool isLocalServer() const;
  QString trimmedKey() const { return keyText.trimmed(); }
  // The model a test runs with: the primary for Gemini, else the single one.
  std::optional<QString> testModel() const;

  bool canSave() const;
  bool canTest() const;
  bool showConnectionStatus() const;
  // The line under the continue button, when there is one.
  std::optional<QString> saveHint() const;

  void clearTestResults();
  void clearModelsAndPicks();
  // A new field text. True when a key check is to be scheduled (cloud
  // providers, 10 characters or more); a changed key forgets what the old
  // one fetched and proved.
  bool keyEdited(const QString& text);
  // A provider chosen (the managed service included): everything starts over.
  void chooseProvider(const QString& id);
  // "Edit Settings": unlocked again; models, picks and the verified key stay.
  void unlock();
  // A model slot chosen: a new primary or single model forgets the tests.
  enum class Slot { primary, backup, tertiary, single };
  void pickModel(Slot slot, const std::optional<QString>& id);
  // After a passed key check and its fetch: the first model into the
  // primary (Gemini) or the single slot when unset; never the backup.
  void preselectDefault();
  // Opens on what was stored before (here or in the settings): a cloud key
  // shows as the stored-key mask and counts as verified; locked when
  // nothing is missing but the tests.
  void restore(const AiSetupSaved& saved, const QStringList& cachedModels);
};


// The local model servers the step offers ("ollama", "jan", "lmstudio").
bool isLocalServerChoice(const QString& providerId);
// "Ollama", "Jan" or "LM Studio", as the step's texts name the server.
QString localServerName(const QString& providerId);
// The address an empty field stands for, "http://localhost:" and the
// server's usual port.
QString localServerDefaultAddress(const QString& providerId);
// Jan or LM Studio: a server with no default model, so one must be chosen.
bool localServerNeedsModel(const QString& providerId);
// Jan or LM Studio: a server that may ask for an API key.
bool localServerTakesKey(const QString& providerId);
// A stored key's mask, or a typed text beginning with "-" that stands for it.
bool isStoredKeyMask(const QString& keyText);

// Keys shorter than this are not checked while typing.
inline constexpr int kAutoKeyCheckMinLength = 10;

}  // namespace cw
