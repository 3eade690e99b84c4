/*
 * Maps session steps to screen names and names to the factories that build them. The table is
 * shared by the whole process; a name without a factory, or whose factory returns null, ends in a
 * placeholder page.
 */
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"

#include <QHash>
#include <array>

#include "shared/navigation/ui/screen_registry.h"

namespace cw {

namespace {

QHash<QString, BuilderStepFactory>& builderStepFactories() {
  static QHash<QString, BuilderStepFactory> factories;
  return factories;
}

}  // namespace

// The position in the array is the step's index, so index 1 gives "QueueStep". Reordering the
// steps means reordering this list too; an index out of range throws.
QString builderStepScreenName(SessionStep step) {
  static const std::array<const char*, kSessionStepCount> screens = {
      "IntroStep",         "QueueStep",         "DbDuplicateReviewStep", "AccountDiscoveryStep",
      "PaycheckReviewStep", "ClarificationStep", "ReviewStep",            "AppliedStep"};
  return QLatin1String(screens.at(static_cast<size_t>(stepIndex(step))));
}

// Registering a name again replaces its factory; pages already built are not touched.
void registerBuilderStepScreen(const QString& screen, BuilderStepFactory factory) {
  builderStepFactories().insert(screen, std::move(factory));
}

void unregisterBuilderStepScreen(const QString& screen) { builderStepFactories().remove(screen); }

bool hasBuilderStepScreen(const QString& screen) { return builderStepFactories().contains(screen); }

QWidget* buildBuilderStepScreen(const QString& screen, const BuilderStepContext& context) {
  const auto it = builderStepFactories().constFind(screen);
  if (it != builderStepFactories().constEnd())
    if (QWidget* page = (*it)(context)) return page;
  QWidget* placeholder = makePlaceholderPage(QStringLiteral("/ai/finance-builder"), screen);
  placeholder->setObjectName(screen);
  return placeholder;
}

}  // namespace cw
