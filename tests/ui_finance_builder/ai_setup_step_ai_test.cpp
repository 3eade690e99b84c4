// The interview's model work through the screen: the host screen the route
// opens plugs the real seams, and the new states at two widths.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/widgets/error_snackbar.h"
#include "support/manual_delay_source.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace ai_setup_step_ai_test {

// Answers text prompts from a list (then "[]"); held answers wait for release.
class ListCaller : public FinanceBuilderModelCaller {
 public:
  // Holds the prompts of text and vision calls alike, since both vision overrides forward to
  // callText, so its size is the number of model calls made.
  std::vector<QString> prompts;
  // Used up from the front. An answer is picked when the call is made and not when it is released,
  // so a test has to fill the list before the click.
  std::vector<QString> answers;
  bool hold = false;
  // Pairs an open promise with the answer picked for it. A test may overwrite the second member
  // before release() to decide the reply late. The promise has to be kept alive here, because
  // destroying an unfinished QPromise cancels its future.
  std::vector<std::pair<std::shared_ptr<QPromise<QString>>, QString>> held;

  QFuture<QString> callText(const QString& prompt) override {
    prompts.push_back(prompt);
    auto p = std::make_shared<QPromise<QString>>();
    p->start();
    const QString a = answers.empty() ? QStringLiteral("[]") : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    QFuture<QString> f = p->future();
    if (hold) {
      held.emplace_back(p, a);
    } else {
      p->addResult(a);
      p->finish();
    }
    return f;
  }
  void release() {
    // The list is emptied before any promise finishes. Finishing one may lead to another callText,
    // which appends to held; that call then waits for the next release() and does not disturb this
    // loop.
    auto pending = std::move(held);
    for (auto& [p, a] : pending) {
      p->addResult(a);
      p->finish();
    }
  }
  QFuture<QString> callVision(const QByteArray&, const QString& p) override { return callText(p); }
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>&, const QString& p) override { return callText(p); }
  // The future is finished but carries no result at all, which differs from a result that is an
  // empty list.
  QFuture<QList<QByteArray>> renderPdf(const QByteArray&) override {
    QPromise<QList<QByteArray>> p;
    p.start();
    p.finish();
    return p.future();
  }
};

// One complete checking account whose name contains tags, so the same answer serves to show that
// the card title does not render markup.
const char kBankAnswer[] =
    R"([{"institution_hint":"Zeta Mutual","account_hint":"<b>Zeta</b> Checking","balance":500,"subtype":"checking"}])";

class AiSetupStepAiTest : public FinanceBuilderTest {
 protected:
  std::unique_ptr<QWidget> window;
  std::shared_ptr<ListCaller> caller = std::make_shared<ListCaller>();
  std::shared_ptr<ManualDelaySource> delays = std::make_shared<ManualDelaySource>();
  // The window's layout takes ownership of the screen, so this pointer clears itself when the
  // window or a test deletes it, and step() then returns null.
  QPointer<FinanceBuilderScreen> host;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    registerAiSetupStep();  // as the program's wiring does
    window = makeWindow(900, 760);
    window->setLayout(new QVBoxLayout);
    window->layout()->setContentsMargins(0, 0, 0, 0);
  }
  void TearDown() override {
    // The screen goes with its window here, before the step is unregistered and while the
    // fixture's database still exists.
    window.reset();
    unregisterBuilderStepScreen(QStringLiteral("AiSetupStep"));
  }
  AiSetupStep* openInterview() {
    FinanceBuilderScreen::Options o;
    o.preselectMode = QStringLiteral("interview");
    host = new FinanceBuilderScreen(db, std::move(o));
    // Both seams are set before the event loop runs for this screen, so a model call or wait
    // started from the interview uses the test objects.
    host->provider().setModelCaller(caller);
    host->provider().setDelaySource(delays);
    window->layout()->addWidget(host);
    // A timeout is recorded but does not stop the helper, so it can return null and callers assert
    // on the result.
    EXPECT_TRUE(waitFor([&] { return step() && !step()->loading(); }));
    return step();
  }
  AiSetupStep* step() const { return host ? host->findChild<AiSetupStep*>() : nullptr; }
  template <class T = QPushButton>
  T* find(const char* name) const {
    return step() ? step()->findChild<T*>(QLatin1String(name)) : nullptr;
  }
  // An ASSERT in a helper leaves only the helper, so a missing field marks the test as failed
  // while the test body runs on.
  void type(const QString& text) {
    auto* field = find<QPlainTextEdit>("interviewMainField");
    ASSERT_NE(field, nullptr);
    field->setPlainText(text);
    pumpEvents();
  }
};

TEST_F(AiSetupStepAiTest, TheRoutesInterviewDraftsThroughTheModelAndSeedsDiscovery) {
  AiSetupStep* s = openInterview();
  ASSERT_NE(s, nullptr);
  type(QStringLiteral("Zeta checking with $500"));
  ASSERT_NE(find("interviewGenerate"), nullptr);
  caller->answers = {QString::fromUtf8(kBankAnswer)};
  click(find("interviewGenerate"));
  pumpEvents();
  ASSERT_EQ(caller->prompts.size(), 1u);
  EXPECT_TRUE(caller->prompts[0].endsWith(QStringLiteral("Bank accounts: Zeta checking with $500")));
  ASSERT_EQ(s->model().tab(0).drafts.size(), 1u);
  auto* title = find<QLabel>("draftCardTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->textFormat(), Qt::PlainText) << "model text is never markup";
  EXPECT_TRUE(title->text().contains(QStringLiteral("<b>Zeta</b>")));
  EXPECT_NE(find("interviewUpdatePreview"), nullptr);
  EXPECT_TRUE(s->store().savePending());

  // The card tab drafted by hand, the rest empty: the build seeds discovery.
  s->model().tab(1).status = InterviewTabStatus::done;
  DiscoveredAccount card = account(QStringLiteral("Card"), QStringLiteral("credit_card"));
  s->model().tab(1).drafts = {card};
  // The review button is looked for on tab 4, so that tab is unlocked and made active directly,
  // without walking through the ones between.
  s->model().highestUnlockedTab = 4;
  s->model().activeTab = 4;
  s->changed();
  pumpEvents();
  ASSERT_NE(find("interviewReview"), nullptr);
  EXPECT_FALSE(s->model().canAdvanceFrom(1)) << "the real completeness rule: the card lacks its details";
  // Called directly and not through the button. The card draft is incomplete, yet the build goes
  // through: the Zeta account and the hand-made card give the two discovered accounts checked
  // below.
  s->buildProfile();
  pumpEvents();
  EXPECT_EQ(caller->prompts.size(), 1u) << "no call when everything is drafted";
  EXPECT_EQ(host->state(), FinanceBuilderScreen::State::steps);
  EXPECT_EQ(host->shownStep(), SessionStep::accountDiscovery);
  EXPECT_EQ(host->provider().session()->discoveredAccounts.size(), 2u);
  EXPECT_FALSE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey))) << "the stored interview is removed";
}

TEST_F(AiSetupStepAiTest, AccessLevelZeroShowsTheTabErrorAndSendsNothing) {
  // Stored before the screen opens, so the level is already in place when the interview loads.
  AppConfigDao(db).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("0"));
  AiSetupStep* s = openInterview();
  ASSERT_NE(s, nullptr);
  type(QStringLiteral("Zeta checking"));
  click(find("interviewGenerate"));
  pumpEvents();
  EXPECT_TRUE(caller->prompts.empty());
  auto* error = find<QLabel>("interviewError");
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->text().contains(QStringLiteral("AI access level 0")));
  saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_level0_900"));
}

TEST_F(AiSetupStepAiTest, Gallery) {
  for (int width : {420, 1100}) {
    window->resize(width, 900);
    AiSetupStep* s = openInterview();
    ASSERT_NE(s, nullptr);
    caller->hold = true;
    type(QStringLiteral("Zeta checking with $500 and a savings account"));
    click(find("interviewGenerate"));
    pumpEvents();
    saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_processing_%1").arg(width));
    caller->answers = {};
    // The answer list was empty at the click, so the held call had picked "[]". Replacing it now
    // makes the release deliver the bank account.
    caller->held.back().second = QString::fromUtf8(kBankAnswer);
    caller->release();
    pumpEvents();

    // A details parse under way: its update control is disabled.
    s->model().tab(0).text2 = QStringLiteral("the savings has $2,000");
    s->changed();
    click(find("interviewUpdatePreview"));
    pumpEvents();
    ASSERT_NE(find("interviewUpdatePreview"), nullptr);
    EXPECT_FALSE(find("interviewUpdatePreview")->isEnabled()) << "no second parse of a processing tab";
    saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_details_processing_%1").arg(width));
    // This reply stays the "[]" picked at call time, so the details parse ends without bringing
    // accounts.
    caller->release();
    pumpEvents();

    // Rewards research running on the card tab.
    DiscoveredAccount venture = account(QStringLiteral("Venture"), QStringLiteral("credit_card"));
    venture.institution = QStringLiteral("Capital One");
    s->model().highestUnlockedTab = 4;
    s->model().activeTab = 1;
    s->model().tab(1).status = InterviewTabStatus::done;
    s->model().tab(1).drafts = {venture};
    s->changed();
    pumpEvents();
    ASSERT_NE(find("interviewRewardsAction"), nullptr);
    click(find("interviewRewardsAction"));
    pumpEvents();
    EXPECT_TRUE(s->model().fetchingRewards);
    saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_rewards_%1").arg(width));
    // Index 0 points at Venture, the only draft on the tab, and the single rate in the list gives
    // the rewards size of 1 expected below.
    caller->held.back().second = QStringLiteral(R"([{"list_index":0,"rewards":[{"category_hint":"Travel","reward_percent":2,"reward_unit":"miles"}]}])");
    caller->release();
    pumpEvents();
    EXPECT_FALSE(s->model().fetchingRewards);
    EXPECT_EQ(std::get<DiscoveredAccount>(s->model().tab(1).drafts[0]).rewards.size(), 1u);

    // Building through the model, then its failure.
    s->model().activeTab = 4;
    // With text but no drafts on the card tab, the build has to ask the model, unlike the fully
    // drafted case that makes no call.
    s->model().tab(1).drafts.clear();
    s->model().tab(1).status = InterviewTabStatus::idle;
    s->model().tab(1).text1 = QStringLiteral("Capital One Venture");
    s->changed();
    s->buildProfile();
    pumpEvents();
    EXPECT_TRUE(s->model().building);
    saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_building_%1").arg(width));
    // The first reply is a plain list and the later ones do not parse as JSON. Advancing the
    // manual clock by 1000 after each lets a wait between attempts pass without real time. The
    // loop stops early once no call is held, and the limit of 4 keeps it from running on.
    for (int i = 0; i < 4 && !caller->held.empty(); ++i) {
      caller->held.back().second = i == 0 ? QStringLiteral("- Venture card") : QStringLiteral("not json");
      caller->release();
      pumpEvents();
      delays->advance(1000);
      pumpEvents();
    }
    ASSERT_TRUE(s->model().buildError);
    EXPECT_TRUE(s->model().buildError->startsWith(QStringLiteral("Profile generation failed: Exception: ")));
    saveGalleryShot(window.get(), QStringLiteral("ai_setup_step_ai_build_failed_%1").arg(width));
    // Removes this screen from the shared window; otherwise it would sit beside the one opened for
    // the next width.
    delete host;
    pumpEvents();
  }
}

}  // namespace ai_setup_step_ai_test
}  // namespace cw::test
