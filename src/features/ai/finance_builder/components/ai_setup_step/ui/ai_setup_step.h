#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_store.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace cw {

class FinanceBuilderProvider;
class InterviewVoice;
struct BuilderStepContext;

// The first screen of the finance builder: the five-tab interview (or, once
// built, the outside-chatbot import). Every change the user makes ends with
// the debounced save of the interview.
class AiSetupStep : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    FinanceBuilderProvider* provider = nullptr;
    bool fromOnboarding = false;
    std::optional<QString> preselectMode;
    bool showSwitchToManualLink = false;
    std::function<void()> onComplete;
    // The open database; the current session's when not given.
    std::function<AppDatabase*()> database;
  };
  struct DebugEntry {
    QString label;
    QString body;
  };
  static constexpr int kDebugEntryLimit = 15;
  static constexpr qint64 kDebugPairMs = 600;

  explicit AiSetupStep(Options options, QWidget* parent = nullptr);
  ~AiSetupStep() override;

  InterviewModel& model() { return model_; }
  InterviewStore& store() { return *store_; }
  bool loading() const { return loading_; }

  // Seams for later work: the answer of the reset dialog, the generation of
  // drafts and the profile build. Until plugged in the last two do nothing.
  std::function<bool()> confirmReset;
  std::function<void(int tab, bool fromDetails)> generateDraftsForTab;
  std::function<void()> buildProfile;

  // User actions, as the controls run them.
  void tapChip(int index);
  void goNext();
  void goPrevious();
  void skipTab(int index);
  void resetTab(int index);
  void removeHistoryEntry(int tab, int entry);
  void setMainText(const QString& text);
  void handleBack();

  bool debugPanelShown() const { return showDebugPanel_; }
  const std::vector<DebugEntry>& debugEntries() const { return debugEntries_; }
  // Records one model answer while the debug panel is shown, newest first.
  void debugLog(const QString& label, const QString& rawAnswer);

  // Call after a change made outside the controls: redraws and saves.
  void changed();

  // Voice input: dictation into the fields, its banners and settings sheet.
  InterviewVoice& voice() { return *voice_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void load();
  void rebuild();
  void refreshBars();
  QWidget* buildTabStrip();
  QWidget* buildTabContent();
  QWidget* buildActionRow();
  QWidget* buildBottomBar();
  QWidget* buildDebugPanel();
  void handleDebugKey();

  Options options_;
  InterviewModel model_;
  std::unique_ptr<InterviewStore> store_;
  bool loading_ = true;
  bool showDebugPanel_ = false;
  std::vector<DebugEntry> debugEntries_;
  std::optional<qint64> lastDebugKeyAt_;
  QElapsedTimer clock_;

  QVBoxLayout* root_ = nullptr;
  QPointer<QWidget> page_;
  QPointer<QVBoxLayout> actionSlot_;
  QPointer<QVBoxLayout> bottomSlot_;
  InterviewVoice* voice_ = nullptr;
};

// Registers the interview as the host's "AiSetupStep" screen.
void registerAiSetupStep();

}  // namespace cw
