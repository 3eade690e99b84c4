#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"

namespace cw {

class FinanceBuilderProvider;

// Item readers of the interview's model answers. A value of the wrong JSON
// type throws JsonTypeError; nothing is clamped. The accounts come without
// a discoveryId (the caller gives each a fresh one).
DiscoveredAccount parseBankItem(const JsonNode& object, const QString& asOfDate);
DiscoveredAccount parseCcItem(const JsonNode& object);
DiscoveredAccount parseLoanItem(const JsonNode& object);
DiscoveredAccount parseInvestmentItem(const JsonNode& object);
AddSubscriptionAction parseSubscriptionItem(const JsonNode& object);

// Whether a draft holds what saving it needs (names as stored, untrimmed).
bool isDraftComplete(const AiDraft& draft);

// The prompt of one tab's parse: its instruction text and the existing data
// or the plain conversation.
QString interviewTabPrompt(int tabIndex, const InterviewTab& tab, const QString& conversation);
// The converter prompt and one line per undrafted tab or per draft.
QString interviewProfilePrompt(const std::vector<InterviewTab>& tabs);
// The trimmed answer, the content of a whole-answer code fence in its place.
QString cleanJsonAnswer(const QString& answer);

// What the interview's model work needs of its screen.
struct InterviewAiHost {
  std::function<bool()> shown;       // the step is still on the screen
  std::function<void()> refresh;     // redraw only
  std::function<void()> saveLater;   // redraw and the debounced save
  std::function<void(const QString&, int ms)> snack;
  std::function<void(const QString& label, const QString& answer)> debugLog;
  std::function<void()> clearStored;  // removes the stored interview, not awaited
  std::function<void()> onComplete;
  std::function<QString()> today;     // "YYYY-MM-DD", local
};

// Drafts from free text, the profile build and the card rewards research of
// the setup interview. Every model call goes through the provider (its
// model caller, delays and AI access gate); after every wait the host is
// asked whether the step is still shown.
class InterviewAi : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTries = 3;
  static constexpr int kPreviewPauseMs = 800;
  static constexpr int kProfilePauseMs = 1000;
  static constexpr int kNoItemsSnackMs = 4000;

  InterviewAi(InterviewModel& model, FinanceBuilderProvider& provider, InterviewAiHost host,
              QObject* parent = nullptr);

  void generateDraftsForTab(int tabIndex, bool fromDetails);
  void buildProfile();
  void fetchCardRewards(int tabIndex);
  // The answer once it decodes as JSON (at most three tries, no pause); a
  // decode error after the third, any other failure at once.
  void callJsonWithRetry(const QString& prompt, std::function<void(QString)> done,
                         std::function<void(std::exception_ptr)> failed);

 private:
  bool shown() const { return !host_.shown || host_.shown(); }
  void parseTab(int tabIndex, const QString& conversation, const QString& asOfDate, std::function<void()> done,
                std::function<void(std::exception_ptr)> failed);
  void applyParsedDrafts(int tabIndex, std::vector<AiDraft> drafts);
  void seedAndContinue();
  void buildProfileViaAi();
  void previewTab(int tabIndex, int attempt, QString lastFailure);
  void profileAttempt(const QString& prompt, int attempt);
  // `toSettings`: the AI settings allow no request or the server did not answer.
  void stopBuild(const QString& error, bool toSettings = false);

  InterviewModel& model_;
  FinanceBuilderProvider& provider_;
  InterviewAiHost host_;
};

}  // namespace cw
