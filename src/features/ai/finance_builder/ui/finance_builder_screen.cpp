/*
 * Hosts one builder session: it owns the provider and swaps a single content page as the session
 * moves on. A given result leads straight to the steps; otherwise the state goes from loading to
 * steps or, when nothing is resumed, to the interview and from there to the steps. Once in the
 * steps state, the provider's `changed` signal drives the page through `onProviderChanged`, which
 * builds a new one only when the step differs from the shown one. Pages hold a plain pointer to
 * the provider, so they must be gone before it is destroyed.
 */
#include "features/ai/finance_builder/ui/finance_builder_screen.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QWidget* makeBuilderLoadingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("financeBuilderLoading"));
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  column->addWidget(new BusySpinner(40, appColors().primary), 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

// Gives nothing for a missing value or one that is not a string: the number 5 yields no text, not
// "5". An empty string counts as given, so `value_or` does not replace it.
std::optional<QString> routeText(const RouteArgs& args, const char* key) {
  const QVariant v = args.value(QLatin1String(key));
  if (!v.isValid() || v.isNull() || v.metaType().id() != QMetaType::QString) return std::nullopt;
  return v.toString();
}

}  // namespace

FinanceBuilderScreen::FinanceBuilderScreen(AppDatabase& database, Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), provider_(std::make_unique<FinanceBuilderProvider>(database)) {
  setObjectName(QStringLiteral("FinanceBuilderScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Connected before the session starts, yet notifications sent during the start are ignored, as
  // the state is still loading. `showSteps` reads the step afterwards.
  connect(provider_.get(), &FinanceBuilderProvider::changed, this, &FinanceBuilderScreen::onProviderChanged);
  if (options_.result) {
    provider_->startWithResult(options_.fileName.value_or(QStringLiteral("Imported file")), *options_.result);
    showSteps();
    return;
  }
  showContent(makeBuilderLoadingPage());
  // The resume answers on the next turn, as any awaited read would.
  QTimer::singleShot(0, this, &FinanceBuilderScreen::tryResume);
}

FinanceBuilderScreen::~FinanceBuilderScreen() {
  // Step screens go before the provider they hold; nothing is saved.
  provider_->dispose();
  // QWidget would delete its children only in its own destructor, after `provider_` is gone. Pages
  // already replaced but still waiting for `deleteLater` are children too, so they go here as
  // well.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void FinanceBuilderScreen::tryResume() {
  if (state_ != State::loading) return;
  const bool resumed = provider_->tryResumeBuilderSession();
  if (resumed) {
    showSteps();
    return;
  }
  state_ = State::interview;
  BuilderStepContext context{provider_.get(), options_.fromOnboarding, options_.preselectMode,
                             options_.showSwitchToManualLink, {}};
  QPointer<FinanceBuilderScreen> self(this);
  // The callback may be held longer than this screen lives, hence the QPointer. The state check
  // makes a second "continue" do nothing.
  context.onContinue = [self] {
    if (self && self->state_ == State::interview) self->showSteps();
  };
  showContent(buildBuilderStepScreen(QLatin1String(kBuilderInterviewScreen), context));
}

void FinanceBuilderScreen::showSteps() {
  state_ = State::steps;
  const SessionStep step = provider_->step();
  // Recorded before the page is built, so a `changed` sent during the build with the same step
  // does not build a second page.
  shownStep_ = step;
  const BuilderStepContext context{provider_.get(), options_.fromOnboarding, options_.preselectMode,
                                   options_.showSwitchToManualLink, {}};
  showContent(buildBuilderStepScreen(builderStepScreenName(step), context));
}

void FinanceBuilderScreen::showContent(QWidget* page) {
  if (content_) {
    // A step screen may be the one whose call changed the step: it goes
    // once that call has returned. Until then it hears nothing more of the
    // provider: a page on its way out does not rebuild itself.
    provider_->disconnect(content_);
    // Connections are cut per receiver, so hiding the page or disconnecting it alone would leave
    // its nested widgets listening until they are deleted.
    for (QObject* part : content_->findChildren<QObject*>()) provider_->disconnect(part);
    content_->hide();
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  content_ = page;
  layout()->addWidget(page);
  page->show();
}

void FinanceBuilderScreen::onProviderChanged() {
  if (state_ != State::steps) return;
  if (shownStep_ != provider_->step()) showSteps();
}

void registerFinanceBuilderScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("FinanceBuilderScreen"), [](const RouteArgs& args) -> QWidget* {
    // Looked up each time the route opens, not at registration, so the screen gets the database of
    // the session current at that moment.
    AppSession* session = AppSession::current();
    // The route is reachable only while unlocked.
    if (!session) return makePlaceholderPage(args.routeName, args.screen);
    FinanceBuilderScreen::Options o;
    const QVariant result = args.value(QStringLiteral("result"));
    // The exact type is required, so a value that could merely be converted to a result does not
    // start a session.
    if (result.canConvert<ActionPlanResult>() && result.metaType() == QMetaType::fromType<ActionPlanResult>())
      o.result = result.value<ActionPlanResult>();
    o.fileName = routeText(args, "fileName");
    // A missing flag reads as false.
    o.fromOnboarding = args.value(QStringLiteral("fromOnboarding")).toBool();
    o.preselectMode = routeText(args, "preselectMode");
    o.showSwitchToManualLink = args.value(QStringLiteral("showSwitchToManualLink")).toBool();
    return new FinanceBuilderScreen(session->database(), std::move(o));
  });
}

}  // namespace cw
