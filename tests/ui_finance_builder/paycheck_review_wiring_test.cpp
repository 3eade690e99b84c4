// The paycheck review step as the program reaches it: the route
// "/ai/finance-builder" resumes a session stored at paycheckReview, and the
// wiring has put the step in the host's place for it.
#include <QCheckBox>

#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_wiring/wiring_fixture.h"

namespace cw::test {
namespace {

// Puts a stored session with one paycheck candidate into the app config, opens the route on it and
// drives the step through the host that the navigator built. The session has to be stored before
// showNavigator, because the page resumes from what it finds there. The card's tick and the
// confirm button are then checked on the host's own provider, which shows that the step and the
// host share one session.
class PaycheckReviewWiring : public WiredAppTest {};

TEST_F(PaycheckReviewWiring, TheRouteShowsTheStepAndItsConfirmLeavesIt) {
  AppConfigDao(db()).setValue(
      QStringLiteral("finance_builder_session"),
      QStringLiteral(R"({"step":"paycheckReview","interviewPath":true,"mergedActions":[],)"
                     R"("paycheckCandidates":[{"id":"c1","source":"Acme","typicalNet":2500,"occurrenceCount":2,)"
                     R"("detectedFrequency":"biweekly","isPaycheck":false,"createPreset":true,)"
                     R"("presetName":"Acme Paycheck","incomeType":"salary"}]})"));
  showNavigator(QStringLiteral("/ai/finance-builder"));
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  ASSERT_NE(host, nullptr);
  // The page exists before the session has been resumed, so content() is read only after the host
  // reports State::steps.
  ASSERT_TRUE(waitFor([host] { return host->state() == FinanceBuilderScreen::State::steps; }, 5000));
  auto* step = qobject_cast<PaycheckReviewStep*>(host->content());
  ASSERT_NE(step, nullptr) << "the placeholder was replaced";
  ASSERT_NE(step->card(QStringLiteral("c1")), nullptr);
  step->card(QStringLiteral("c1"))->markBox()->click();
  pumpEvents();
  EXPECT_TRUE(host->provider().session()->paycheckCandidate(QStringLiteral("c1"))->isPaycheck);
  click(step->confirmButton());
  // The step that the host shows is waited for first; the provider's own step is compared after
  // it, so both must have left paycheckReview.
  ASSERT_TRUE(waitFor([host] { return host->shownStep() != SessionStep::paycheckReview; }, 5000));
  EXPECT_EQ(host->provider().step(), SessionStep::review);
}

}  // namespace
}  // namespace cw::test
