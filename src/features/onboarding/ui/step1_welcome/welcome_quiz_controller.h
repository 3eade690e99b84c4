#pragma once

#include <QString>
#include <optional>

#include "base/errors.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

enum class QuizStep { entry, setupStyle, pinAsk };
enum class SetupChoice { manual, aiChatbot, aiInterview, skip, restore };
enum class PinChoice { setNow, remindLater, noPin };

// The stored text of a setup choice.
inline QString setupChoiceText(SetupChoice c) {
  switch (c) {
    case SetupChoice::manual: return QStringLiteral("manual");
    case SetupChoice::aiChatbot: return QStringLiteral("ai_chatbot");
    case SetupChoice::aiInterview: return QStringLiteral("ai_interview");
    case SetupChoice::skip: return QStringLiteral("skip");
    case SetupChoice::restore: return QStringLiteral("restore");
  }
  return {};
}

// The setup path the PIN step follows for a setup choice.
inline SetupMode setupModeFor(SetupChoice c) {
  if (c == SetupChoice::aiInterview) return SetupMode::aiInterview;
  if (c == SetupChoice::aiChatbot) return SetupMode::aiBuilder;
  return SetupMode::manual;
}

// The welcome quiz's answers and which view shows them.
class WelcomeQuizController {
 public:
  QuizStep step = QuizStep::entry;
  std::optional<SetupChoice> setupChoice;
  std::optional<PinChoice> pinChoice;
  // Records that the user was not sure; the quiz never clears it.
  bool comparisonOpened = false;

  void advanceToSetupStyle() { step = QuizStep::setupStyle; }
  void pickSetupChoice(SetupChoice c) {
    setupChoice = c;
    step = QuizStep::pinAsk;
  }
  void openComparisonPanel() { comparisonOpened = true; }
  void back() {
    if (step == QuizStep::pinAsk) {
      step = QuizStep::setupStyle;
      pinChoice.reset();
    } else if (step == QuizStep::setupStyle) {
      step = QuizStep::entry;
      setupChoice.reset();
    }
  }
  QString setupChoiceValue() const {
    if (!setupChoice) throw StateError(QStringLiteral("setupChoice not set"));
    return setupChoiceText(*setupChoice);
  }
  std::optional<QString> preselectMode() const {
    if (setupChoice == SetupChoice::aiChatbot) return QStringLiteral("chatbot");
    if (setupChoice == SetupChoice::aiInterview) return QStringLiteral("interview");
    return std::nullopt;
  }
};

}  // namespace cw
