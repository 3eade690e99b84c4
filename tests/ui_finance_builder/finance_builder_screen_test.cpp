// The finance builder's host page: what it opens with (a given result, a
// stored session, the interview), the step -> screen table and leaving.
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "finance_builder/finance_builder_fixture.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

using Screen = FinanceBuilderScreen;

// A placeholder is known by its marker property and carries the name of the screen it stands for.
// A null page is simply not one. Pages from standIn() have neither this name nor the property set,
// so they cannot pass for placeholders.
bool isPlaceholderFor(QWidget* page, const char* screen) {
  return page && page->property(kPlaceholderProperty).isValid() && page->objectName() == QLatin1String(screen);
}

class FinanceBuilderScreenTest : public FinanceBuilderTest {
 protected:
  std::vector<QString> built;  // screens built by the stand-ins below, in order
  // Owns the screens that open() puts into its layout. A test that wants one gone earlier deletes
  // it itself, and the layout lets go of it.
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    window = makeWindow(900, 700);
    window->setLayout(new QVBoxLayout);
  }
  void TearDown() override {
    for (const char* s : {"AiSetupStep", "QueueStep", "AccountDiscoveryStep"}) unregisterBuilderStepScreen(QLatin1String(s));
  }

  // Registers a plain label as the screen for a step and records each time it is built. onBuild
  // sees the context the host passes in, before the page exists.
  void standIn(const char* screen, std::function<void(const BuilderStepContext&)> onBuild = {}) {
    const QString name = QLatin1String(screen);
    registerBuilderStepScreen(name, [this, name, onBuild](const BuilderStepContext& c) {
      built.push_back(name);
      if (onBuild) onBuild(c);
      auto* page = new QLabel(QStringLiteral("stand-in ") + name);
      page->setObjectName(QStringLiteral("stand-in ") + name);
      return page;
    });
  }

  // Runs no events, so a test can still see the state the screen has straight after construction,
  // such as loading.
  Screen* open(Screen::Options options = {}) {
    auto* screen = new Screen(db, std::move(options));
    window->layout()->addWidget(screen);
    return screen;
  }
};

TEST_F(FinanceBuilderScreenTest, TheStepTable) {
  // The names are the keys under which step screens are registered. A changed name would make the
  // lookup miss and show a placeholder.
  const std::vector<std::pair<SessionStep, const char*>> table = {
      {SessionStep::intro, "IntroStep"},
      {SessionStep::queue, "QueueStep"},
      {SessionStep::dbDuplicateReview, "DbDuplicateReviewStep"},
      {SessionStep::accountDiscovery, "AccountDiscoveryStep"},
      {SessionStep::paycheckReview, "PaycheckReviewStep"},
      {SessionStep::clarification, "ClarificationStep"},
      {SessionStep::review, "ReviewStep"},
      {SessionStep::applied, "AppliedStep"},
  };
  for (const auto& [step, screen] : table) EXPECT_EQ(builderStepScreenName(step), QLatin1String(screen));
}

TEST_F(FinanceBuilderScreenTest, AResultSkipsTheResumeAndTheInterview) {
  // A stored session at another step is the trap: had the host read it, the step would be review
  // instead of queue.
  store(QStringLiteral(R"({"step":"review"})"));
  ActionPlanResult plan = planOf({expense("Cafe", 4.5, "2024-01-02")});
  Screen* screen = open({.result = plan, .fromOnboarding = true});
  // Checked before events run and again after, so a load that finished late and replaced the steps
  // would be noticed.
  EXPECT_EQ(screen->state(), Screen::State::steps) << "at once, without loading";
  pumpEvents();
  EXPECT_EQ(screen->state(), Screen::State::steps);
  const auto& shown = screen->provider();
  EXPECT_EQ(shown.step(), SessionStep::queue) << "the stored review session was not read";
  ASSERT_EQ(shown.session()->documents.size(), 1u);
  // The name used when the options give none. The second screen below passes one and keeps it.
  EXPECT_EQ(shown.session()->documents[0]->fileName, QStringLiteral("Imported file"));
  EXPECT_TRUE(shown.session()->externalAiPath);
  EXPECT_TRUE(isPlaceholderFor(screen->content(), "QueueStep"));
  // Opening with a result must not overwrite the session already stored either.
  EXPECT_EQ(stored(), QStringLiteral(R"({"step":"review"})"));

  Screen* named = open({.result = plan, .fileName = QStringLiteral("budget.xlsx")});
  EXPECT_EQ(named->provider().session()->documents[0]->fileName, QStringLiteral("budget.xlsx"));
}

TEST_F(FinanceBuilderScreenTest, AStoredSessionResumesAtItsStep) {
  store(QStringLiteral(R"({"step":"clarification","discoveredAccounts":[{"suggestedName":"Checking"}]})"));
  Screen* screen = open();
  // Without a result the stored session is read later, so the constructor leaves the screen in the
  // loading state with a page of its own. The wait below ends when that state does.
  EXPECT_EQ(screen->state(), Screen::State::loading);
  EXPECT_EQ(screen->content()->objectName(), QStringLiteral("financeBuilderLoading"));
  ASSERT_TRUE(waitFor([screen] { return screen->state() != Screen::State::loading; }));
  EXPECT_EQ(screen->state(), Screen::State::steps);
  EXPECT_EQ(screen->shownStep(), SessionStep::clarification);
  EXPECT_TRUE(isPlaceholderFor(screen->content(), "ClarificationStep")) << "its screen is not built yet";
  EXPECT_EQ(screen->provider().session()->discoveredAccounts.size(), 1u);
}

TEST_F(FinanceBuilderScreenTest, NothingToResumeShowsTheInterview) {
  // Four ways of having nothing to resume: no entry, a session still at the intro, one already
  // applied, and text that does not parse.
  for (const QString& text : {QString(), QStringLiteral(R"({"step":"intro"})"), QStringLiteral(R"({"step":"applied"})"),
                              QStringLiteral("not json")}) {
    if (text.isEmpty()) AppConfigDao(db).remove(kKey);
    else store(text);
    Screen* screen = open();
    // Waits for the end of loading, not for the interview, so a wrong outcome fails on the next
    // line with the stored text in the message.
    ASSERT_TRUE(waitFor([screen] { return screen->state() != Screen::State::loading; }));
    EXPECT_EQ(screen->state(), Screen::State::interview) << text.toStdString();
    EXPECT_TRUE(isPlaceholderFor(screen->content(), "AiSetupStep")) << text.toStdString();
    // No session exists while the interview shows, so code running there has to expect a null
    // pointer.
    EXPECT_EQ(screen->provider().session(), nullptr);
    if (!text.isEmpty()) {
      EXPECT_EQ(stored(), text) << "a refused session stays stored";
    }
    // Removed before the next text is stored, so each round has a single screen reading the entry.
    delete screen;
  }
}

TEST_F(FinanceBuilderScreenTest, TheInterviewContinuesToTheStepScreens) {
  // The context is only handed over for the build, so its continue callback is copied out and
  // called later, as the interview would.
  std::function<void()> proceed;
  standIn("AiSetupStep", [&](const BuilderStepContext& c) {
    EXPECT_TRUE(c.fromOnboarding);
    EXPECT_EQ(c.preselectMode, QStringLiteral("chatbot"));
    EXPECT_TRUE(c.showSwitchToManualLink);
    proceed = c.onContinue;
  });
  standIn("AccountDiscoveryStep");
  Screen* screen = open({.fromOnboarding = true, .preselectMode = QStringLiteral("chatbot"), .showSwitchToManualLink = true});
  ASSERT_TRUE(waitFor([screen] { return screen->state() == Screen::State::interview; }));
  EXPECT_EQ(built, (std::vector<QString>{"AiSetupStep"}));
  // The interview builds the profile, which seeds a session, then continues.
  screen->provider().seedFromInterviewDrafts({expense("a", 1, "2024-01-01")}, {account("Checking")});
  // Seeding already moved the provider to account discovery, but the host leaves the interview
  // only when told to continue.
  EXPECT_EQ(screen->state(), Screen::State::interview) << "a notification alone does not leave the interview";
  // Fatal, since calling an empty std::function throws.
  ASSERT_TRUE(proceed);
  proceed();
  EXPECT_EQ(screen->state(), Screen::State::steps);
  EXPECT_EQ(built, (std::vector<QString>{"AiSetupStep", "AccountDiscoveryStep"}));
}

TEST_F(FinanceBuilderScreenTest, AStepChangeRebuildsTheShownScreen) {
  standIn("QueueStep");
  standIn("AccountDiscoveryStep");
  // A plan without actions is still a result and opens the queue.
  Screen* screen = open({.result = planOf({})});
  ASSERT_EQ(built, (std::vector<QString>{"QueueStep"}));
  // Tracks the first page: the same pointer proves it was kept, and null later proves it was
  // destroyed.
  QPointer<QWidget> queue = screen->content();
  screen->provider().notifyListeners();
  // A plain notification and a paste that adds no actions both leave the step at queue. Rebuilding
  // here would throw away whatever the user had entered on the page.
  screen->provider().injectPastedJson(QStringLiteral(R"({"document_type":"x","actions":[]})"));
  EXPECT_EQ(built.size(), 1u) << "notifications within one step keep its screen";
  EXPECT_EQ(screen->content(), queue.data());

  screen->provider().seedFromInterviewDrafts({}, {});
  // The new page is there as soon as the step changes, with no events run. The old one goes only
  // when events are pumped below.
  EXPECT_EQ(built, (std::vector<QString>{"QueueStep", "AccountDiscoveryStep"}));
  EXPECT_EQ(screen->content()->objectName(), QStringLiteral("stand-in AccountDiscoveryStep"));
  pumpEvents();
  EXPECT_TRUE(queue.isNull()) << "the old step screen is gone";

  screen->provider().navigateTo(SessionStep::queue);
  // Going back builds a new queue screen, since the first was destroyed and is not cached.
  EXPECT_EQ(built.back(), QStringLiteral("QueueStep"));
  screen->provider().skipDiscovery();
  EXPECT_TRUE(isPlaceholderFor(screen->content(), "ReviewStep"));
}

TEST_F(FinanceBuilderScreenTest, LeavingDisposesTheProviderWithoutSaving) {
  Screen* screen = open({.result = planOf({expense("Cafe", 4.5, "2024-01-02")})});
  QPointer<FinanceBuilderProvider> hostProvider(&screen->provider());
  // Set after opening, so a save made while opening would not count against leaving.
  markStored();
  // Without a pending change the last check would prove little: there would be nothing for a save
  // on leaving to write.
  screen->provider().skipDiscovery();  // an unsaved step change
  delete screen;
  // The host owns its provider, so deleting the screen ends both.
  EXPECT_TRUE(hostProvider.isNull());
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderScreenTest, Gallery) {
  for (const auto& [width, label] : {std::pair{420, "narrow"}, std::pair{1200, "wide"}}) {
    window->resize(width, 760);
    Screen* interview = open({.fromOnboarding = true});
    ASSERT_TRUE(waitFor([interview] { return interview->state() == Screen::State::interview; }));
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_interview_") + QLatin1String(label));
    // Both screens share the window's layout. Each is deleted after its picture so that the next
    // one has the window to itself.
    delete interview;
    Screen* steps = open({.result = planOf({})});
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_queue_") + QLatin1String(label));
    delete steps;
  }
}

}  // namespace
}  // namespace cw::test
