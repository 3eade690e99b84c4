#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "features/ai/finance_builder/models/builder_session.h"

class QWidget;

namespace cw {

class FinanceBuilderProvider;

// What the host screen hands every screen it shows for a session.
struct BuilderStepContext {
  FinanceBuilderProvider* provider = nullptr;
  bool fromOnboarding = false;
  std::optional<QString> preselectMode;
  bool showSwitchToManualLink = false;
  // The interview's continue: the host shows the step screens from then on.
  std::function<void()> onContinue;
};

using BuilderStepFactory = std::function<QWidget*(const BuilderStepContext&)>;

// The interview shown when nothing was resumed and no result was given.
inline constexpr char kBuilderInterviewScreen[] = "AiSetupStep";

// The step -> screen table: "IntroStep", "QueueStep", "DbDuplicateReviewStep",
// "AccountDiscoveryStep", "PaycheckReviewStep", "ClarificationStep",
// "ReviewStep", "AppliedStep".
QString builderStepScreenName(SessionStep step);

// The screens register themselves by name as they are built; until then the
// host shows a placeholder page for them.
void registerBuilderStepScreen(const QString& screen, BuilderStepFactory factory);
void unregisterBuilderStepScreen(const QString& screen);
bool hasBuilderStepScreen(const QString& screen);
// The registered screen, or the placeholder page naming it.
QWidget* buildBuilderStepScreen(const QString& screen, const BuilderStepContext& context);

// A step keeps one card per session record: the cards whose key is no longer
// in `live` (and any that died) go.
template <class Card>
void dropCardsNotIn(QHash<QString, QPointer<Card>>& cards, const QSet<QString>& live) {
  for (auto it = cards.begin(); it != cards.end();) {
    if (it.value() && live.contains(it.key())) {
      ++it;
      continue;
    }
    if (it.value()) {
      it.value()->hide();
      it.value()->deleteLater();
    }
    it = cards.erase(it);
  }
}

}  // namespace cw
