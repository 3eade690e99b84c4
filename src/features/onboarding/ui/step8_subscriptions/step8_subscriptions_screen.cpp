/*
 * Shows the subscriptions step as a stack of two pages, a loading page and then a form with one
 * tile for each draft. The drafts live in list_, which is given rebuild as its callback, so tiles,
 * button text and skip button are drawn afresh from that one list instead of being patched.
 * Adding, editing and removing pass the list a lambda that writes to the session database. The
 * stored drafts are read once, after construction, and until that has worked Continue does
 * nothing.
 */
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "base/errors.h"
#include "features/onboarding/step8_subscriptions/subscriptions_actions.h"
#include "features/onboarding/step8_subscriptions/subscriptions_handler.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/step_text_card.h"
#include "features/onboarding/ui/step8_subscriptions/components/sub_sheet.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const DataEntryStepInfo& subsStep() { return dataEntryStep(DataEntryStep::subscriptions); }

}  // namespace

Step8SubscriptionsScreen::Step8SubscriptionsScreen(QWidget* parent) : QWidget(parent), list_(this, [this] { rebuild(); }) {
  setObjectName(QStringLiteral("step8SubscriptionsScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedWidget;
  loadingPage_ = new StepLoadingPage;
  // Added first, so it is index 0 and the frame below is index 1; rebuild picks the page by these
  // numbers.
  stack_->addWidget(loadingPage_);

  frame_ = new DataEntryStepFrame(subsStep());
  QVBoxLayout* content = frame_->content();
  const ColorScheme& c = appColors();
  content->addWidget(makeStepTextCard(
      QStringLiteral("Netflix, Spotify, insurance, gym memberships - anything that charges you on a recurring "
                     "schedule. You can add more later."),
      c.surfaceContainerLow));
  content->addWidget(makeStepTextCard(
      QStringLiteral("Add what you know - the subscription detection system will automatically flag other recurring "
                     "charges as you track expenses."),
      c.primaryContainer, MaterialIcon::AutoAwesome));
  tilesColumn_ = new QVBoxLayout;
  tilesColumn_->setSpacing(8);
  content->addLayout(tilesColumn_);
  addButton_ = makeButton(QString(), ButtonVariant::Outlined);
  addButton_->setObjectName(QStringLiteral("addSubscription"));
  addButton_->setIcon(materialIcon(MaterialIcon::Add, c.primary));
  connect(addButton_, &QPushButton::clicked, this, &Step8SubscriptionsScreen::showAddSheet);
  content->addWidget(addButton_);
  connect(frame_, &DataEntryStepFrame::continueRequested, this, &Step8SubscriptionsScreen::continuePressed);
  // Skip shares Continue's slot: it is shown just while the list is empty, so skipping completes
  // the step with no subscriptions.
  connect(frame_, &DataEntryStepFrame::skipRequested, this, &Step8SubscriptionsScreen::continuePressed);
  stack_->addWidget(frame_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Must follow the creation of the stack, tile column, button and frame, since rebuild uses them
  // all. loading_ is still true here, so page 0 shows.
  rebuild();
  // Loaded once the page is in the window, so a failure can be said over it.
  QTimer::singleShot(0, this, &Step8SubscriptionsScreen::load);
}

void Step8SubscriptionsScreen::load() {
  std::vector<SubDraft> subs;
  const bool loaded =
      runReportingErrors(this, QStringLiteral("Error loading subscriptions"), QStringLiteral("Error"),
                         [&] { subs = SubscriptionsHandler::loadOnboardingSubs(sessionDatabaseOrThrow()); });
  // loading_ stays true on failure, which keeps the error page in front and makes continuePressed
  // return early.
  if (!loaded) {
    loadingPage_->showError(
        QStringLiteral("Your subscriptions could not be loaded. Go back and open this step again."));
    return;
  }
  // Drafts already in the list stay in front of the loaded ones: one present and two loaded give
  // three, with the present one as number 1.
  std::vector<SubDraft> all = list_.drafts();
  all.insert(all.end(), subs.begin(), subs.end());
  // Cleared before setDrafts, so that the rebuild run for the new drafts switches to the form
  // page.
  loading_ = false;
  list_.setDrafts(std::move(all));
}

QString Step8SubscriptionsScreen::loadError() const { return loadingPage_->error(); }

std::vector<OnboardingDraftTile*> Step8SubscriptionsScreen::tiles() const { return tilesInColumn(tilesColumn_); }

void Step8SubscriptionsScreen::rebuild() {
  stack_->setCurrentIndex(loading_ ? 0 : 1);
  clearLayoutLater(tilesColumn_);
  const std::vector<SubDraft>& subs = list_.drafts();
  for (int i = 0; i < int(subs.size()); ++i) {
    const SubDraft& d = subs[size_t(i)];
    // The tile shows i + 1, but its callbacks hold the zero-based i. An index is valid just for
    // the list as drawn, which is why all tiles are remade: once the first of three is removed,
    // the old index 1 is 0.
    tilesColumn_->addWidget(new OnboardingDraftTile(
        i + 1, d.name, {subTileSubtitle(d)}, [this, i] { showEditSheet(i); }, [this, i] { remove(i); }));
  }
  addButton_->setText(subs.empty() ? QStringLiteral("Add a Subscription") : QStringLiteral("Add Another"));
  frame_->setSkipShown(subs.empty());
}

void Step8SubscriptionsScreen::showAddSheet() {
  list_.add(SubSheet::builder(std::nullopt), subsStep().addErrorPrefix,
            [](const SubDraft& d) { return SubscriptionsHandler::presaveSub(sessionDatabaseOrThrow(), d); });
}

void Step8SubscriptionsScreen::showEditSheet(int index) {
  // Checked before the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= int(drafts().size())) return;
  list_.edit(index, SubSheet::builder(drafts()[size_t(index)]), subsStep(),
             [](const SubDraft& d) { SubscriptionsHandler::updatePresavedSub(sessionDatabaseOrThrow(), d); });
}

void Step8SubscriptionsScreen::remove(int index) {
  list_.remove(index, subsStep(),
               [](const QString& id) { SubscriptionsHandler::archivePresavedSub(sessionDatabaseOrThrow(), id); });
}

void Step8SubscriptionsScreen::continuePressed() {
  // Before loading ends the list may lack stored drafts, and a second press during a save would
  // start another.
  if (frame_->saving() || loading_) return;
  const std::vector<SubDraft> subs = drafts();
  frame_->runContinue([subs] {
    OnboardingProvider* provider = onboardingServices().provider;
    if (!provider) throw StateError(QStringLiteral("No open session"));
    SubscriptionsHandler::saveAndComplete(sessionDatabaseOrThrow(), *provider, subs);
  });
}

}  // namespace cw
