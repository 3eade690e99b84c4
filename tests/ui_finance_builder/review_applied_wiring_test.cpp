// The review and applied steps as the program wires them: the builder's
// route resumes a stored session at review, its button applies the session
// and the host shows the applied page, which leaves as the route asked.
#include <QLabel>
#include <QPushButton>

#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "shared/navigation/ui/app_navigator.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_wiring/wiring_fixture.h"

namespace cw::test {
namespace {

// Runs the builder inside the app's navigator: a test stores a session as JSON, opens the
// builder's route and waits until the review step has loaded the resumed session. It then clicks
// the step's own button and checks the page that follows, the rows in the database and the depth
// of the navigator. The session must be stored before the route is pushed, since it is resumed
// while the page opens. Pages are looked up again at each poll, as the screen's content changes
// from step to step.
class ReviewAppliedWiring : public WiredAppTest {
 protected:
  // The flag is put into the JSON as a bare true or false, so it is read as a boolean and not as
  // text. "checked" holds one entry for the one merged action; the two lists go by position and
  // have to stay the same length.
  void storeSession(bool interviewPath) {
    AppConfigDao(db()).setValue(
        QStringLiteral("finance_builder_session"),
        QStringLiteral(R"({"step":"review","interviewPath":%1,)"
                       R"("discoveredAccounts":[{"suggestedName":"Main Checking","accountType":"bank"}],)"
                       R"("mergedActions":[{"action":"add_subscription","name":"Stream","amount":9.99,)"
                       R"("billing_cycle":"monthly","confidence":0.9}],"checked":[true]})")
            .arg(interviewPath ? "true" : "false"));
  }
  // Null while there is no navigator or another page is on top, so the waits can call it at any
  // moment, also after the builder has closed.
  FinanceBuilderScreen* builder() { return nav ? qobject_cast<FinanceBuilderScreen*>(nav->topPage()) : nullptr; }
  template <class Step>
  Step* stepShown() {
    // The cast gives null while the screen shows a different step, which lets a wait poll for the
    // step it wants without knowing the one before it.
    FinanceBuilderScreen* screen = builder();
    return screen ? qobject_cast<Step*>(screen->content()) : nullptr;
  }
};

TEST_F(ReviewAppliedWiring, ApplyingADocumentSessionLandsOnTheAppliedPageWithItsCount) {
  storeSession(false);
  showNavigator(QStringLiteral("/settings/accounts"));
  nav->pushNamed(QStringLiteral("/ai/finance-builder"));
  ReviewStep* review = nullptr;
  // The step is on screen before its load has finished, so the wait also asks for the end of
  // loading; the body and the button's count depend on the loaded records. The assignment in the
  // condition leaves the last pointer found in review.
  ASSERT_TRUE(waitFor([&] { return (review = stepShown<ReviewStep>()) && !review->isLoading(); }, 5000));
  ASSERT_EQ(review->body(), ReviewStep::Body::document);
  // One count for the button and the applied page: the account and the subscription.
  ASSERT_EQ(review->actionButton()->text(), QStringLiteral("Apply 2 records"));
  click(review->actionButton());
  AppliedStep* applied = nullptr;
  ASSERT_TRUE(waitFor([&] { return (applied = stepShown<AppliedStep>()) != nullptr; }, 5000));
  ASSERT_TRUE(applied->countLabel());
  EXPECT_EQ(applied->countLabel()->text(), QStringLiteral("2 records applied")) << "the account and the subscription";
  EXPECT_EQ(SubscriptionsDao(db()).getAll().size(), 1u);
  // "Done" closes the builder: the page below is shown again.
  click(applied->doneButton());
  pumpEvents();
  // The settings page is the one entry left of the two.
  EXPECT_EQ(nav->depth(), 1);
}

// A second run over the same documents: the bill and the subscription the
// app holds are listed as already in it, and the Apply button counts what
// applying writes (the account and the one new subscription); the applied
// page counts the same.
TEST_F(ReviewAppliedWiring, TheApplyButtonCountsOnlyWhatApplyingSavesNotWhatTheAppHolds) {
  BillInput internet;
  internet.name = QStringLiteral("Gridline Internet");
  internet.expectedAmount = 59.99;
  internet.dueDayOfMonth = 5;
  recurringBillsDao(db()).insertBill(internet);
  SubscriptionInput stream;
  stream.name = QStringLiteral("StreamBox");
  stream.amount = 15.99;
  stream.billingCycle = QStringLiteral("monthly");
  stream.billingDay = 9;
  SubscriptionsDao(db()).insertSubscription(stream);
  AppConfigDao(db()).setValue(
      QStringLiteral("finance_builder_session"),
      QStringLiteral(R"({"step":"review","interviewPath":false,)"
                     R"("discoveredAccounts":[{"suggestedName":"Main Checking","accountType":"bank"}],)"
                     R"("mergedActions":[)"
                     R"({"action":"add_subscription","name":"Gridline Internet","amount":59.99,"billing_cycle":"monthly",)"
                     R"("billing_day":5,"category":"utility","confidence":0.95},)"
                     R"({"action":"add_subscription","name":"StreamBox","amount":15.99,"billing_cycle":"monthly",)"
                     R"("billing_day":9,"confidence":0.95},)"
                     R"({"action":"add_subscription","name":"Cloud Drive","amount":2.99,"billing_cycle":"monthly",)"
                     R"("billing_day":12,"confidence":0.95}],)"
                     R"("checked":[true,true,true]})"));
  // By hand: three checked, two of them stored (the same payee, amount and day).
  const int stored = int(db().customSelect(QStringLiteral(
                                               "SELECT (SELECT COUNT(*) FROM recurring_bills WHERE name = 'Gridline "
                                               "Internet' AND due_day_of_month = 5) + (SELECT COUNT(*) FROM "
                                               "subscriptions WHERE name = 'StreamBox')"))
                             .front()
                             .at(0)
                             .toInteger());
  // Guards the hand count that the expected button text is worked out from: with a row missing,
  // the later numbers would fail for the wrong reason.
  ASSERT_EQ(stored, 2);
  showNavigator(QStringLiteral("/settings/accounts"));
  nav->pushNamed(QStringLiteral("/ai/finance-builder"));
  ReviewStep* review = nullptr;
  ASSERT_TRUE(waitFor([&] { return (review = stepShown<ReviewStep>()) && !review->isLoading(); }, 5000));
  ASSERT_EQ(review->body(), ReviewStep::Body::document);
  QStringList inApp;
  for (QLabel* l : review->findChildren<QLabel*>(QStringLiteral("alreadyInAppItem"))) inApp << l->text();
  // The session proposes Gridline Internet as a subscription, yet the app holds it as a recurring
  // bill. It still has to be recognised, so the match must look beyond the subscriptions table.
  EXPECT_EQ(inApp, (QStringList{"Gridline Internet  $59.99 · due 5th", "StreamBox  $15.99/monthly"}));
  // The account and the one subscription not stored.
  EXPECT_EQ(review->actionButton()->text(), QStringLiteral("Apply %1 records").arg(1 + 3 - stored));

  FinanceBuilderProvider& session = builder()->provider();
  // Position 2 is Cloud Drive, the one new subscription. Without it the count falls from 2 to 1.
  session.toggleGroupActions({2}, false);
  pumpEvents();
  EXPECT_EQ(review->actionButton()->text(), QStringLiteral("Apply 1 record")) << "the account is still created";
  // Positions 0 and 1 are the two the app already holds. They added nothing to the count, so
  // unticking them leaves it at 1.
  session.toggleGroupActions({0, 1}, false);
  pumpEvents();
  // Nothing checked: the account is what applying still writes.
  EXPECT_EQ(review->actionButton()->text(), QStringLiteral("Apply 1 record"));
  EXPECT_TRUE(review->actionButton()->isEnabled());
  // Ticks everything again so that the apply below writes the full set; the count has to come back
  // to 2.
  session.toggleGroupActions({0, 1, 2}, true);
  pumpEvents();
  ASSERT_EQ(review->actionButton()->text(), QStringLiteral("Apply 2 records"));

  click(review->actionButton());
  AppliedStep* applied = nullptr;
  ASSERT_TRUE(waitFor([&] { return (applied = stepShown<AppliedStep>()) != nullptr; }, 5000));
  EXPECT_EQ(applied->countLabel()->text(), QStringLiteral("2 records applied")) << "the account and Cloud Drive";
  // StreamBox from the setup and the new Cloud Drive make two, so StreamBox was not written a
  // second time.
  EXPECT_EQ(SubscriptionsDao(db()).getAll().size(), 2u);
  // The bill is neither doubled nor turned into a subscription.
  EXPECT_EQ(recurringBillsDao(db()).bills().size(), 1u);
}

TEST_F(ReviewAppliedWiring, AnInterviewFromOnboardingFinishesOnboardingAndOpensTheDashboardAlone) {
  storeSession(true);
  showNavigator(QStringLiteral("/settings/accounts"));
  // The route argument decides where the builder leaves to; the stored session is the same one the
  // next test uses.
  nav->pushNamed(QStringLiteral("/ai/finance-builder"), QVariantMap{{QStringLiteral("fromOnboarding"), true}});
  ReviewStep* review = nullptr;
  ASSERT_TRUE(waitFor([&] { return (review = stepShown<ReviewStep>()) && !review->isLoading(); }, 5000));
  ASSERT_EQ(review->body(), ReviewStep::Body::interview);
  click(review->actionButton());
  // Depth 1 does not tell which page is left, so the wait also asks that the builder is no longer
  // on top.
  ASSERT_TRUE(waitFor([&] { return nav->depth() == 1 && !builder(); }, 5000));
  EXPECT_EQ(nav->entries().front().settings.name, QStringLiteral("/dashboard"));
  // Each onboarding step counts as completed, including those the user never opened in this run.
  EXPECT_EQ(OnboardingDao(db()).completedSteps().size(), OnboardingDao::orderedSteps().size());
}

// The same interview session without the route argument: applying returns to the page below and
// does not open the dashboard. After the click on the review's button no applied page has to be
// confirmed.
TEST_F(ReviewAppliedWiring, AnInterviewNotFromOnboardingPopsTheBuilderWithoutInput) {
  storeSession(true);
  showNavigator(QStringLiteral("/settings/accounts"));
  nav->pushNamed(QStringLiteral("/ai/finance-builder"));
  ReviewStep* review = nullptr;
  ASSERT_TRUE(waitFor([&] { return (review = stepShown<ReviewStep>()) && !review->isLoading(); }, 5000));
  click(review->actionButton());
  ASSERT_TRUE(waitFor([&] { return nav->depth() == 1; }, 5000));
  EXPECT_EQ(nav->entries().front().settings.name, QStringLiteral("/settings/accounts"));
}

}  // namespace
}  // namespace cw::test
