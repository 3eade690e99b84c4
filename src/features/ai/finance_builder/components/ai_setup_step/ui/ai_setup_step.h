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
#include "shared/services/work_under_way.h"

class QHBoxLayout;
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
  // Researches reward rates for the card drafts of a tab that have none.
  std::function<void(int tab)> fetchCardRewards;

  // User actions, as the controls run them.
  void tapChip(int index);
  void goNext();
  void goPrevious();
  void skipTab(int index);
  void resetTab(int index);
  void removeHistoryEntry(int tab, int entry);
  void setMainText(const QString& text);
  void setDetailsText(const QString& text);
  void handleBack();

  // The draft cards: "+ Add" appends an empty draft and opens its form;
  // Edit opens the owning feature's form in its configure mode.
  void addEmptyDraft(int tab);
  void openDraftForm(int tab, int position);
  void removeDraft(int tab, int position);
  // The step was taken off the screen for good: nothing more is written.
  bool hasLeft() const { return left_; }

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
  void hideEvent(QHideEvent* event) override;

 private:
  void load();
  void rebuild();
  void refreshBars();
  QWidget* buildTabStrip();
  QWidget* buildTabContent();
  QWidget* buildActionRow();
  QWidget* buildBottomBar();
  QWidget* buildDebugPanel();
  QWidget* buildDetails();
  // A multi-line field with its expand toggle and mic; every edit goes to onText.
  // `voiceKey` names the field for dictation (its notes go below the row).
  QHBoxLayout* buildFieldRow(const QString& text, const QString& hint, bool expanded, const QString& name,
                             const QString& voiceKey, std::function<void(const QString&)> onText,
                             std::function<void()> toggle,
                             QPlainTextEdit** made = nullptr);
  QWidget* buildDraftCards();
  QWidget* buildDraftCard(int tab, int position);
  QWidget* buildRewardsRow();
  void handleDebugKey();
  // The model work of the interview (ai_setup_step_ai.cpp): fills the seams.
  void plugInterviewAi();
  bool stillOnItsPage() const;
  void leave();
  // A lock: a reading under way ends as failed and the interview is stored
  // as it stands, then nothing more is written.
  bool readingUnderWay() const;
  void stopForLock();

  Options options_;
  InterviewModel model_;
  std::unique_ptr<InterviewStore> store_;
  bool loading_ = true;
  bool left_ = false;
  bool debugKeyDown_ = false;
  bool showDebugPanel_ = false;
  std::vector<DebugEntry> debugEntries_;
  std::optional<qint64> lastDebugKeyAt_;
  QElapsedTimer clock_;

  QVBoxLayout* root_ = nullptr;
  QPointer<QWidget> page_;
  QPointer<QVBoxLayout> actionSlot_;
  QPointer<QVBoxLayout> bottomSlot_;

  // The outside-chatbot import screen (ai_setup_step_chatbot.cpp).
 public:
  void copyPrompt();
  void pasteFromClipboard();
  void importJson();
  const QString& importText() const { return importText_; }
  bool chatbotCopied() const { return chatbotCopied_; }
  const std::optional<QString>& importError() const { return importError_; }

 private:
  QWidget* buildChatbot();
  QString importText_;
  bool chatbotCopied_ = false;
  std::optional<QString> importError_;
  InterviewVoice* voice_ = nullptr;
  WorkUnderWay work_;
};

// Registers the interview as the host's "AiSetupStep" screen.
void registerAiSetupStep();

}  // namespace cw
