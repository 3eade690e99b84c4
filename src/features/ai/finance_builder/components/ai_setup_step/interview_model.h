#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/components/ai_draft_helpers.h"

namespace cw {

// The working screens of the setup step; `choose` while no mode is known.
enum class InterviewScreen { choose, chatbot, interview };
enum class InterviewTabStatus { idle, processing, done, error, skipped };

QString interviewScreenName(InterviewScreen screen);
QString interviewTabStatusName(InterviewTabStatus status);

// One tab of the interview. The two texts are the main and details fields.
struct InterviewTab {
  QString label;
  QString itemName;  // one item, lower case: "bank account", "credit card", ...
  QString hint;
  bool isRequired = false;
  // A required tab the user may answer with "I don't have one" (it is then skipped).
  bool noneAllowed = false;
  QString promptLabel;
  QString text1;
  QString text2;
  bool showDetails = false;
  bool text1Expanded = false;  // not stored
  bool text2Expanded = false;  // not stored
  InterviewTabStatus status = InterviewTabStatus::idle;
  std::optional<QString> preview;
  std::optional<QString> errorMessage;  // not stored
  std::vector<AiDraft> drafts;
  QStringList promptHistory;

  bool hasDrafts() const { return !drafts.empty(); }
};

// The example box and details field texts of a tab; no examples from index 5 on.
struct InterviewTabTexts {
  std::optional<QString> basicExample;
  std::optional<QString> advancedExample;
  QString detailsHeading;
  QString detailsHint;
};

inline constexpr int kInterviewTabCount = 5;
inline constexpr int kInterviewSaveDelayMs = 800;
inline constexpr int kHistoryChipLength = 48;
inline constexpr char kInterviewConfigKey[] = "ai_interview_draft";

// The five tabs in order: bank accounts, credit cards, loans, investments, subscriptions.
std::vector<InterviewTab> makeInterviewTabs();
InterviewTabTexts interviewTabTexts(int index);
// The entry, or its first 48 characters and "..." when longer.
QString historyChipText(const QString& entry);

// The interview's state and every rule of its navigation, apart from the
// widgets. Each mutating operation answers whether it changed something the
// user made, so the screen knows to schedule the debounced save.
class InterviewModel {
 public:
  InterviewModel();

  InterviewScreen screen = InterviewScreen::choose;
  int activeTab = 0;
  int highestUnlockedTab = 0;
  bool building = false;
  bool fetchingRewards = false;
  std::optional<QString> buildError;
  bool buildErrorToSettings = false;  // the settings' or a server's that did not answer
  std::vector<InterviewTab> tabs;

  // Seam for the draft checks of the free-text conversion; until it is
  // plugged in every draft counts as complete.
  std::function<bool(const AiDraft&)> isDraftComplete;

  InterviewTab& tab(int index) { return tabs.at(static_cast<size_t>(index)); }
  const InterviewTab& tab(int index) const { return tabs.at(static_cast<size_t>(index)); }
  const InterviewTab& active() const { return tab(activeTab); }
  bool isLastTab() const { return activeTab == static_cast<int>(tabs.size()) - 1; }

  bool draftComplete(const AiDraft& draft) const { return !isDraftComplete || isDraftComplete(draft); }
  bool canAdvanceFrom(int index) const;
  // The hint under the bottom bar; none when the user may go on or while building.
  std::optional<QString> advanceHint() const;
  bool canGoNext() const { return canAdvanceFrom(activeTab) && !building; }
  QString lastTabButtonLabel() const;

  bool isChipLocked(int index) const { return index > highestUnlockedTab; }
  std::optional<QString> lockedTooltip(int index) const;
  bool showsRequiredMark(int index) const;
  // A tap on an unlocked chip while not building shows that tab (also the tab
  // already shown: it still counts as a change to save).
  bool tapChip(int index);
  bool next();
  bool previous();

  // Skip (an optional tab), or "I don't have one" (a required tab that
  // allows none): only while nothing was typed, dictated or drafted.
  bool canSkip(int index) const;
  QString skipLabel(int index) const;
  bool canReset(int index) const;
  bool skip(int index);
  // Clears the tab after the user confirmed; both indexes stay.
  void reset(int index);
  bool removeHistoryEntry(int tabIndex, int entry);
  // Removes a draft; a tab left with neither drafts nor history goes back to idle.
  bool removeDraft(int tabIndex, int draftIndex);

  // The stored form: screen name, the two indexes and the five tabs.
  JsonNode toJson() const;
  QString toStoredText() const { return toJson().text(); }
  // Applies a stored text. Any fault ends the restore silently; what was
  // applied before it stays. Indexes clamp to the tab range independently.
  void restore(const QString& text, const std::function<QString()>& idMaker);

 private:
  void restoreTab(InterviewTab& tab, const JsonNode& element, const std::function<QString()>& idMaker);
};

}  // namespace cw
