// The clarification step as the program wires it: the host page builds it
// for clarification, Edit opens the real subscription editor on the action,
// and Continue moves the session to review, whose sidebar keeps the
// Patterns stage done, from documents and from the interview alike.
#include <QVBoxLayout>

#include "app/builder_pattern_forms.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/detected_pattern_card.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/clarification_step/ui/pattern_form_opener.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "builder_host_fixture.h"
#include "shared/widgets/modal_overlay.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Fixture for tests that drive the builder host through real step screens. The registrations made
// in wire() go through free functions, not members of the fixture, so unwire() has to take them
// back by name or they could carry over into a later test.
class ClarificationWiringTest : public BuilderHostTest {
 protected:
  void wire() override {
    registerBuilderPatternForms();
    registerReviewStep();  // as the app wiring does
  }
  void unwire() override {
    unregisterBuilderStepScreen(builderStepScreenName(SessionStep::clarification));
    unregisterBuilderStepScreen(builderStepScreenName(SessionStep::review));
    // An empty opener replaces the registered one, so no pattern form stays reachable through it
    // after the test.
    registerPatternFormOpener({});
  }
};

// Follows one subscription from interview draft to card, editor and review. Events are pumped
// after each transition because the screen is looked up in the widget tree straight afterwards.
TEST_F(ClarificationWiringTest, TheHostShowsTheStepEditOpensTheSubscriptionEditorAndContinueReviews) {
  window = makeWindow(1000, 800);
  auto* layout = new QVBoxLayout(window.get());
  FinanceBuilderScreen::Options options;
  // The plan holds no actions, so the single pattern expected below can only come from the
  // interview draft.
  options.result = ActionPlanResult{};
  auto* host = new FinanceBuilderScreen(AppSession::current()->database(), std::move(options));
  layout->addWidget(host);
  auto stream = std::make_shared<AddSubscriptionAction>(QStringLiteral("Streamly"), 15.49, QStringLiteral("monthly"),
                                                        QStringLiteral("USD"), 0.9);
  // Set before seeding because the card's info line is checked against it: day 3 must read as "Due
  // 3rd of month".
  stream->billingDay = 3;
  host->provider().seedFromInterviewDrafts({stream}, {});
  host->provider().confirmDiscoveryAndProceed();
  pumpEvents();
  ASSERT_EQ(host->provider().step(), SessionStep::clarification);
  auto* step = qobject_cast<ClarificationStep*>(host->content());
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->sidebar());
  const BuilderSession& s = *host->provider().session();
  ASSERT_EQ(s.detectedPatterns.size(), 1u);
  // The id is copied out of the session, and the card is looked up by it rather than by position.
  const QString id = s.detectedPatterns[0].id;
  DetectedPatternCard* card = step->card(id);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->infoLine(), QStringLiteral("Detected by AI  \u00B7  Due 3rd of month"));

  click(card->editButton());
  pumpEvents();
  auto* form = window->findChild<AddEditSubscriptionScreen*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->mode(), AddEditSubscriptionScreen::Mode::Action);
  // The editor is closed with nothing changed or saved, so the pattern must keep its seeded
  // values: 15.49, USD and monthly still give "$15.49/monthly". The session is fetched again for
  // that check instead of relying on the reference taken before the edit.
  FormRoute::of(form)->close();
  pumpEvents();
  EXPECT_EQ(host->provider().session()->detectedPatterns[0].label, QStringLiteral("Streamly - $15.49/monthly"));

  click(step->continueButton());
  pumpEvents();
  EXPECT_EQ(host->provider().step(), SessionStep::review);
}

// Runs the same subscription through both entry paths, which join at confirmDiscoveryAndProceed().
// The trace names the path in any failure message.
TEST_F(ClarificationWiringTest, ThePatternsStageStaysDoneOnTheReview) {
  for (const bool interview : {false, true}) {
    SCOPED_TRACE(interview ? "interview" : "documents");
    window = makeWindow(1100, 800);
    auto* layout = new QVBoxLayout(window.get());
    auto stream = std::make_shared<AddSubscriptionAction>(QStringLiteral("Streamly"), 15.49, QStringLiteral("monthly"),
                                                          QStringLiteral("USD"), 0.9);
    FinanceBuilderScreen::Options options;
    ActionPlanResult plan;
    plan.documentType = QStringLiteral("cc_statement");
    plan.actions = {stream};
    options.result = plan;
    auto* host = new FinanceBuilderScreen(AppSession::current()->database(), std::move(options));
    // Adding the host to the layout makes the window its parent, so the window deletes it and no
    // separate cleanup is needed.
    layout->addWidget(host);
    FinanceBuilderProvider& provider = host->provider();
    if (interview) {
      provider.seedFromInterviewDrafts({stream}, {});
    } else {
      // Only the document path goes through the queue, and it must stop at account discovery
      // before the shared confirmation. The interview path seeds its drafts instead.
      provider.proceedFromQueue();
      ASSERT_EQ(provider.step(), SessionStep::accountDiscovery);
    }
    provider.confirmDiscoveryAndProceed();
    pumpEvents();
    auto* clarification = qobject_cast<ClarificationStep*>(host->content());
    ASSERT_TRUE(clarification);
    ASSERT_TRUE(clarification->sidebar()->tile(QStringLiteral("Patterns")));
    click(clarification->continueButton());
    pumpEvents();
    auto* review = qobject_cast<ReviewStep*>(host->content());
    ASSERT_TRUE(review);
    // With the list now empty, the sidebar cannot work out the finished stage from the remaining
    // patterns, which is why the tile and its status are checked after this.
    EXPECT_TRUE(provider.session()->detectedPatterns.empty()) << "leaving the step strips the patterns";
    const CardFrame* patterns = review->sidebar()->tile(QStringLiteral("Patterns"));
    ASSERT_TRUE(patterns) << "the stage is still listed";
    EXPECT_EQ(patterns->property("stepStatus").toInt(), static_cast<int>(SidebarStepStatus::done));
    // isVisibleTo() asks whether the sidebar would show whenever the window does, so a hidden
    // sidebar fails even if its tile is correct.
    EXPECT_TRUE(review->sidebar()->isVisibleTo(window.get()));
    // Destroys the host along with the window before the next pass builds its own. The provider
    // reference and the widget pointers from this pass are invalid from here on.
    window.reset();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
