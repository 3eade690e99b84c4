// The builder run a second time over the same documents, through the host
// page: what the first run wrote is found again (accounts, the bill, the
// planned transfer, the subscription, the paycheck preset), shown as
// already in the app and not written again.
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database/tables/all_tables.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/ui/db_duplicate_review_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "finance_builder/finance_builder_fixture.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace builder_rerun_wiring_test {

// Drives the real step pages through the host screen several times over one database. The database
// belongs to the fixture and not to a run, so rows that one run applies are there for the next to
// find, while the window, screen and provider are built anew.
class BuilderRerunWiring : public FinanceBuilderTest {
 protected:
  void SetUp() override {
    FinanceBuilderTest::SetUp();
    // The base fixture is set up first, then the step pages are registered, all before a run
    // builds its screen and looks for them there.
    registerQueueStep(nullptr);
    registerDbDuplicateReviewStep();
    registerAccountDiscoveryStep();
    registerPaycheckReviewStep();
    registerClarificationStep();
    registerReviewStep();
  }

  // Builds new action objects on each call, so nothing a run changes in its actions can leak into
  // the next one. What the runs share is the database alone.
  static ActionPlanResult statements() {
    ActionPlanResult r;
    r.documentType = QStringLiteral("bank_statement");
    const QString checking = QStringLiteral("Maple Checking ....4821");
    auto snapshot = [&](const QString& hint, double balance) {
      auto s = std::make_shared<AddBankSnapshotAction>();
      s->accountHint = hint;
      s->balance = balance;
      s->asOfDate = QStringLiteral("2024-02-29");
      return s;
    };
    // Both balances carry an account hint, and the bill, the transfer and the deposits below
    // repeat those exact names. These two names are the two accounts that discovery counts.
    r.actions.push_back(snapshot(checking, 5736.68));
    r.actions.push_back(snapshot(QStringLiteral("Maple Savings"), 12000));
    auto internet = std::make_shared<AddSubscriptionAction>(QStringLiteral("Gridline Internet"), 59.99,
                                                            QStringLiteral("monthly"), QStringLiteral("USD"), 0.95);
    // The category is what sets this item apart from StreamBox below: it ends up as a row of type
    // 'bill' in recurring_bills, while StreamBox, with no category, goes to subscriptions.
    internet->category = QStringLiteral("utility");
    internet->billingDay = 5;
    internet->accountHint = checking;
    r.actions.push_back(internet);
    auto stream = std::make_shared<AddSubscriptionAction>(QStringLiteral("StreamBox"), 15.99, QStringLiteral("monthly"),
                                                          QStringLiteral("USD"), 0.95);
    stream->billingDay = 9;
    r.actions.push_back(stream);
    auto savings = std::make_shared<AddScheduledTransferAction>(QStringLiteral("Monthly savings"), 300,
                                                                QStringLiteral("monthly"), QStringLiteral("USD"), 0.95);
    savings->billingDay = 1;
    savings->fromAccountHint = checking;
    savings->toAccountHint = QStringLiteral("Maple Savings");
    r.actions.push_back(savings);
    // Four equal deposits from one payer, 14 days apart (5 and 19 January, 2 and 16 February). The
    // preset made from them reads "biweekly", so moving a date can change what is detected.
    for (const char* day : {"2024-01-05", "2024-01-19", "2024-02-02", "2024-02-16"})
      r.actions.push_back(income(QStringLiteral("Northwind Payroll"), 2450.10, QLatin1String(day), checking));
    return r;
  }

  // One run from the queue to the applied step; the review's "Already in app"
  // lines and discovery's title as they were shown.
  struct Run {
    QString discoveryTitle;
    QStringList alreadyInApp;
    QString applyButton;
  };
  // Walks the provider from step to step and gathers the texts on the way. It returns a value, so
  // it can't use the ASSERT macros, which need a void function. A failed EXPECT here lets the walk
  // go on.
  Run run(int width = 1100, const QString& shot = {}) {
    Run out;
    auto window = makeWindow(width, 800);
    window->setLayout(new QVBoxLayout);
    auto* screen = new FinanceBuilderScreen(db, {.result = statements()});
    window->layout()->addWidget(screen);
    pumpEvents();
    FinanceBuilderProvider& p = screen->provider();
    p.proceedFromQueue();
    // Whether the provider stops at this step, at the paycheck review or at the questions depends
    // on what it finds, so each of them is passed only if it is the current step.
    if (p.step() == SessionStep::dbDuplicateReview) p.proceedFromDbDuplicateReview();
    pumpEvents();
    EXPECT_EQ(screen->shownStep(), SessionStep::accountDiscovery);
    if (auto* title = screen->content()->findChild<QLabel*>(QStringLiteral("discoveryTitle")))
      out.discoveryTitle = title->text();
    p.confirmDiscoveryAndProceed();
    if (p.step() == SessionStep::paycheckReview) {
      // Confirms all candidates by reference in the session, before the step is left, since the
      // preset counted later comes from this answer.
      for (PaycheckCandidate& c : p.session()->paycheckCandidates) c.isPaycheck = true;  // as the user confirms it
      p.confirmPaycheckReviewAndProceed();
    }
    if (p.step() == SessionStep::clarification) p.advanceFromClarification();
    pumpEvents();
    EXPECT_EQ(screen->shownStep(), SessionStep::review);
    for (QLabel* l : screen->content()->findChildren<QLabel*>(QStringLiteral("alreadyInAppItem"))) out.alreadyInApp << l->text();
    if (!shot.isEmpty()) saveGalleryShot(window.get(), shot);
    // The text stays empty if another page is shown or the review has no action button, so a wrong
    // page fails the caller's comparison instead of crashing here.
    if (auto* review = qobject_cast<ReviewStep*>(screen->content()); review && review->actionButton())
      out.applyButton = review->actionButton()->text();
    // Applying comes last: the title, the lines and the button text must describe the state before
    // this run's own rows are written.
    EXPECT_TRUE(p.applySession());
    return out;
  }
  // Counts the rows that aren't hidden. The default condition "1" is true for any row. The
  // condition is joined with AND and no brackets, so one containing OR would need its own.
  int rows(const QString& table, const QString& where = QStringLiteral("1")) {
    return int(db.customSelect("SELECT COUNT(*) AS n FROM " + table + " WHERE is_hidden = 0 AND " + where)
                   .front()
                   .integer("n"));
  }
};

TEST_F(BuilderRerunWiring, ASecondRunOverTheSameDocumentsFindsWhatTheFirstWroteAndWritesNothingAgain) {
  const Run first = run();
  EXPECT_EQ(first.discoveryTitle, QStringLiteral("New Accounts Found (2)"));
  EXPECT_TRUE(first.alreadyInApp.isEmpty());
  EXPECT_EQ(first.applyButton, QStringLiteral("Apply 8 records"))
      << "two accounts with their balances, the bill, the subscription, the plan and the preset";
  // These stop the test if the first run didn't write its rows, because the second run would then
  // have nothing to find again.
  ASSERT_EQ(rows("recurring_bills", "type = 'bill'"), 1);
  ASSERT_EQ(rows("recurring_bills", "type = 'transfer'"), 1);
  ASSERT_EQ(rows("subscriptions"), 1);
  ASSERT_EQ(rows("paycheck_presets"), 1);

  const Run second = run(1100, QStringLiteral("finance_builder_review_already_in_app_wide"));
  EXPECT_EQ(second.discoveryTitle, QStringLiteral("New Accounts Found (0)")) << "both accounts are stored";
  // Bills and transfers show their due day (billingDay 5 gives "due 5th"), while subscriptions and
  // presets show their cycle. The order of the lines is checked too.
  EXPECT_EQ(second.alreadyInApp,
            (QStringList{"Gridline Internet  $59.99 · due 5th", "StreamBox  $15.99/monthly",
                         "Monthly savings  $300.00 · due 1st", "Paycheck preset Northwind Payroll Paycheck  $2,450.10/biweekly"}));
  EXPECT_EQ(second.applyButton, QStringLiteral("Nothing new to apply")) << "all three are in the app";
  EXPECT_EQ(rows("bank_accounts"), 2);
  EXPECT_EQ(rows("recurring_bills", "type = 'bill'"), 1);
  EXPECT_EQ(rows("recurring_bills", "type = 'transfer'"), 1);
  EXPECT_EQ(rows("subscriptions"), 1);
  EXPECT_EQ(rows("paycheck_presets"), 1);

  // A third run, in a narrow window, lists the same and still writes nothing.
  const Run narrow = run(420, QStringLiteral("finance_builder_review_already_in_app_narrow"));
  EXPECT_EQ(narrow.alreadyInApp, second.alreadyInApp);
  // With no type condition the count takes in both kinds: one bill and one transfer.
  EXPECT_EQ(rows("recurring_bills"), 2);
  EXPECT_EQ(rows("subscriptions"), 1);
  EXPECT_EQ(rows("paycheck_presets"), 1);
}

}  // namespace builder_rerun_wiring_test
}  // namespace cw::test
