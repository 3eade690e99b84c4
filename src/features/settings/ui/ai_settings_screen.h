#pragma once

#include <QFuture>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "features/settings/ai_settings_state.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace cw {

class AiAccessLevelTile;
class AiBuiltInCard;
class AiProviderTile;
class ConnectionStatusPanel;
class AiWanBanner;
class AssistantProviderContent;
class SecureStorage;
class VisionProviderContent;

// What the AI Setup page uses beyond the session; the composition root
// fills it.
struct AiSettingsServices {
  SecureStorage* secureStorage = nullptr;
  // The pause after the last keystroke before a key is checked.
  int keyCheckDelayMs = 900;
};
AiSettingsServices& aiSettingsServices();

// Makes "/settings/ai" open the page.
void registerAiSettingsScreen(AiSettingsServices services);

// "AI Setup": the providers of the vision and assistant roles (or one for
// both), their API keys (checked while typed), models and local server
// addresses, and the save.
class AiSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AiSettingsScreen(bool fromOnboarding = false, QWidget* parent = nullptr);
  ~AiSettingsScreen() override;

  const AiSettingsState& state() const { return s_; }
  bool fromOnboarding() const { return fromOnboarding_; }
  VisionProviderContent* visionContent() const { return visionContent_; }
  AssistantProviderContent* assistantContent() const { return assistantContent_; }
  AiProviderTile* visionTile() const { return visionTile_; }
  AiProviderTile* assistantTile() const { return assistantTile_; }
  QCheckBox* sameProviderSwitch() const { return same_; }
  QPushButton* saveButton() const { return save_; }
  QWidget* providerBlock() const { return block_; }
  // The wait before the role's key check (running while pending).
  const QTimer& keyTimer(AiRole role) const { return role == AiRole::Vision ? visionTimer_ : assistantTimer_; }
  // The public-address banners that show: their texts in page order.
  QStringList wanBannerTexts() const;

  // What the page's controls do, callable directly.
  void setSameProvider(bool on);
  void save();
  void reload() { loadSettings(); }

  AiAccessLevelTile* accessLevelTile() const { return tierTile_; }
  AiBuiltInCard* builtInCard() const { return builtIn_; }
  ConnectionStatusPanel* statusPanel() const { return panel_; }
  // The connection tests; each settles, true for a pass, after its snack bar.
  QFuture<bool> testVision();
  QFuture<bool> testAssistant();
  QFuture<bool> testAll();
  // The level chooser in a dialog (600 px and wider) or a full-height sheet.
  void openAccessLevel();

 private:
  void buildPage();
  void loadSettings();
  void refresh();
  void saveApiKey(AiRole role, const QString& providerId, const QString& keyText);
  void writeSettings();
  void runWanChecks(std::vector<AiAddressCheck> checks, std::function<void()> onAllowed);
  void checkWanWarning(AiRole role, const QString& url, std::function<void(bool)> onResult);

  void fetchModels(AiRole role, std::function<void()> onDone = {});
  void fetchLocalModels(AiRole role);
  // The one-time warning at the first key typed: where the key and the data go.
  QString aiKeyWarningText(AiRole role) const;
  // The key the chat test uses, as typed (a mask stands for the stored key).
  QString chatKeyText() const;
  // The key typed, or the role's stored one when the field is empty or shows the mask.
  QString typedOrStoredKey(const QString& keyText, AiRole role, const QString& providerId) const;
  void scheduleKeyValidation(AiRole role);
  void autoValidateAndFetch(AiRole role);
  void showError(const QString& text);
  void showSuccess(const QString& text);
  void recordPassed(const QString& key, const std::optional<QString>& provider);
  void switchToBuiltIn();
  void switchToCustomApi();

  AiSettingsState s_;
  bool fromOnboarding_;
  QStackedLayout* stack_ = nullptr;
  QWidget* block_ = nullptr;
  QCheckBox* same_ = nullptr;
  QLabel* sameSubtitle_ = nullptr;
  AiWanBanner* sharedWan_ = nullptr;
  AiWanBanner* visionWan_ = nullptr;
  AiWanBanner* assistantWan_ = nullptr;
  AiProviderTile* visionTile_ = nullptr;
  AiProviderTile* assistantTile_ = nullptr;
  VisionProviderContent* visionContent_ = nullptr;
  AssistantProviderContent* assistantContent_ = nullptr;
  AiAccessLevelTile* tierTile_ = nullptr;
  AiBuiltInCard* builtIn_ = nullptr;
  ConnectionStatusPanel* panel_ = nullptr;
  QPushButton* save_ = nullptr;
  QWidget* saveSpinner_ = nullptr;
  QTimer visionTimer_;
  QTimer assistantTimer_;
  // Bumped at each key check, so only the newest answer of a role applies.
  int visionCheck_ = 0;
  int assistantCheck_ = 0;
};

}  // namespace cw
