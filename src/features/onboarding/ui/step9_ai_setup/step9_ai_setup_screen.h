#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/onboarding/step9_ai_setup/ai_setup_state.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace cw {

class AiOllamaModelPicker;
class BusySpinner;
class CardFrame;
class ConnectionStatusPanel;
class IconView;
class ModelSlots;
class OnboardingContinueButton;

// The AI setup step ("/onboarding/ai-setup"): the managed service or an own
// account, its key checked and its models fetched, the model slots (a local
// server's address and the models it lists), the connection tests, then
// "Save & Continue" or "Skip".
class Step9AiSetupScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kKeyCheckDelayMs = 900;

  explicit Step9AiSetupScreen(QWidget* parent = nullptr);
  ~Step9AiSetupScreen() override;

  const AiSetupState& state() const { return state_; }
  QLineEdit* keyField() const { return keyField_; }
  // Jan and LM Studio: the key the server may ask for.
  QLineEdit* serverKeyField() const { return serverKeyField_; }
  ModelSlots* modelSlots() const { return slots_; }

  // The managed service ("coinwren") or a provider of the list.
  void chooseProvider(const QString& id);
  void saveApiSettings();
  void editApiSettings();
  // Fetches the model list for the typed key (also "Retry").
  void fetchModels(std::function<void()> then = {});
  // A local server's model list, from the address in the field ("Fetch").
  void fetchLocalModels();
  AiOllamaModelPicker* localModelPicker() const { return localPicker_; }
  void testChat(std::function<void()> then = {});
  void testVision(std::function<void()> then = {});
  void testAll();
  void continueStep(bool skip = false);

  // The pending automatic key check (tests drive the pause).
  bool keyCheckPending() const;
  void runPendingKeyCheck();

 private:
  void checkIfShouldSkip();
  void openConsent();
  void finishChecking();
  void restoreSaved();
  // A local server's test against the address in the field.
  // The chat or the vision role's own request to the chosen local server.
  QFuture<std::optional<QString>> testLocalServer(bool vision) const;
  void buildPage();
  void refresh();
  void onKeyChanged(const QString& text);
  void cancelKeyCheck();
  void autoValidateAndFetch();
  void showError(const QString& text);
  void showSuccess(const QString& text);

  AiSetupState state_;
  QTimer* keyTimer_;
  QStackedLayout* stack_ = nullptr;
  CardFrame* builtIn_ = nullptr;
  QLabel* builtInTitle_ = nullptr;
  IconView* builtInMark_ = nullptr;
  QComboBox* providerBox_ = nullptr;
  QWidget* ownPart_ = nullptr;
  QVBoxLayout* guideSlot_ = nullptr;
  QWidget* guide_ = nullptr;
  QString guideFor_;
  QWidget* creditsNote_ = nullptr;
  QLabel* keyLabel_ = nullptr;
  QLineEdit* keyField_ = nullptr;
  QStackedLayout* keyTrailing_ = nullptr;
  QToolButton* eye_ = nullptr;
  QLabel* keyHelp_ = nullptr;
  QWidget* verifying_ = nullptr;
  QWidget* verified_ = nullptr;
  QWidget* fetchErrorRow_ = nullptr;
  QLabel* fetchError_ = nullptr;
  QWidget* serverKeyPart_ = nullptr;
  QLabel* serverKeyLabel_ = nullptr;
  QLineEdit* serverKeyField_ = nullptr;
  QToolButton* serverEye_ = nullptr;
  QLabel* serverKeyHint_ = nullptr;
  ModelSlots* slots_ = nullptr;
  QWidget* localModelPart_ = nullptr;
  AiOllamaModelPicker* localPicker_ = nullptr;
  QPushButton* editSettings_ = nullptr;
  QPushButton* saveSettings_ = nullptr;
  ConnectionStatusPanel* panel_ = nullptr;
  OnboardingContinueButton* continue_ = nullptr;
  QLabel* hint_ = nullptr;
  QPushButton* skip_ = nullptr;
};

// Makes "/onboarding/ai-setup" open the step.
void registerStep9AiSetupScreen();

}  // namespace cw
