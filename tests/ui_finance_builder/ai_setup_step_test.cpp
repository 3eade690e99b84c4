#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/navigation/ui/app_navigator.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class AiSetupStepTest : public FinanceBuilderTest {
 protected:
  std::unique_ptr<AppNavigator> nav;
  QPointer<AiSetupStep> step;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    ensureTheme();
    nav = std::make_unique<AppNavigator>();
    nav->resize(900, 760);
    nav->show();
  }
  void TearDown() override { nav.reset(); }

  AiSetupStep* open(std::optional<QString> preselect = QStringLiteral("interview"), bool fromOnboarding = false,
                    bool withEarlierPage = false) {
    if (withEarlierPage) nav->push(new QWidget, {QStringLiteral("/earlier"), {}});
    AiSetupStep::Options o;
    o.provider = &provider;
    o.preselectMode = std::move(preselect);
    o.fromOnboarding = fromOnboarding;
    o.database = [this] { return &db; };
    step = new AiSetupStep(std::move(o));
    nav->push(step, {QStringLiteral("/ai/finance-builder"), {}});
    pump();
    return step;
  }
  static void pump() { pumpEvents(); }
  template <class T>
  T* find(const QString& name) {
    return step ? step->findChild<T*>(name) : nullptr;
  }
  QString route() const { return nav->entries().empty() ? QString() : nav->entries().back().settings.name; }
  static void pressDebugKey(QWidget* target) {
    QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  }
};

TEST_F(AiSetupStepTest, BottomBarFollowsTheTab) {
  struct Case {
    const char* name;
    int tab;
    bool withDraft;
    bool complete;
    bool nextEnabled;
    const char* hint;  // null: no hint
    bool skip;
  };
  const Case cases[] = {
      {"optional empty tab", 2, false, true, true, nullptr, true},
      {"required tab without drafts", 0, false, true, false, "Add at least one bank accounts to continue.", false},
      {"required tab with an incomplete draft", 1, true, false, false,
       "Fix the red-outlined items above to continue.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AiSetupStep* s = open();
    s->model().highestUnlockedTab = 4;
    s->model().activeTab = c.tab;
    if (c.withDraft) s->model().tab(c.tab).drafts.push_back(DiscoveredAccount{});
    s->model().isDraftComplete = [&](const AiDraft&) { return c.complete; };
    s->changed();
    pump();
    auto* next = find<QPushButton>(QStringLiteral("interviewNext"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->isEnabled(), c.nextEnabled);
    auto* hint = find<QLabel>(QStringLiteral("interviewHint"));
    if (c.hint) {
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->text(), QLatin1String(c.hint));
    } else {
      EXPECT_EQ(hint, nullptr);
    }
    EXPECT_EQ(find<QPushButton>(QStringLiteral("interviewSkip")) != nullptr, c.skip);
    nav->pop();
    pump();
  }
}

TEST_F(AiSetupStepTest, LockedChipIgnoresTapsAndTheShownChipStillSaves) {
  AiSetupStep* s = open();
  auto* locked = find<QPushButton>(QStringLiteral("interviewChip1"));
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->toolTip(), QStringLiteral("Complete Bank Accounts first"));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("interviewChip0"))->text().endsWith(QStringLiteral(" *")));
  locked->click();
  pump();
  EXPECT_EQ(s->model().activeTab, 0);
  EXPECT_EQ(find<QPushButton>(QStringLiteral("interviewPrevious")), nullptr);  // absent on tab 0

  s->store().saveNow();
  find<QPushButton>(QStringLiteral("interviewChip0"))->click();
  EXPECT_TRUE(s->store().savePending());
  EXPECT_EQ(s->model().activeTab, 0);
}

TEST_F(AiSetupStepTest, ResetAsksFirstAndHistoryChipsCut) {
  AiSetupStep* s = open();
  InterviewTab& t = s->model().tab(0);
  t.promptHistory = {QString(48, 'a'), QString(49, 'b')};
  t.drafts.push_back(DiscoveredAccount{});
  t.status = InterviewTabStatus::done;
  s->changed();
  pump();
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("historyChip0"))->text().startsWith(QString(48, 'a') + "  "));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("historyChip1"))->text().startsWith(QString(48, 'b') + "..."));
  EXPECT_EQ(find<QPushButton>(QStringLiteral("historyChip1"))->toolTip(), QString(49, 'b'));

  bool answer = false;
  s->confirmReset = [&] { return answer; };
  find<QPushButton>(QStringLiteral("interviewReset"))->click();
  pump();
  EXPECT_EQ(s->model().tab(0).drafts.size(), 1u);  // Cancel keeps everything
  answer = true;
  find<QPushButton>(QStringLiteral("interviewReset"))->click();
  pump();
  EXPECT_TRUE(s->model().tab(0).drafts.empty());
  EXPECT_TRUE(s->model().tab(0).promptHistory.isEmpty());
  EXPECT_EQ(s->model().tab(0).status, InterviewTabStatus::idle);
}

TEST_F(AiSetupStepTest, BackInItsThreeCases) {
  AppConfigDao(db).setValue(QLatin1String(kInterviewConfigKey), QStringLiteral(R"({"screen":"interview"})"));
  // Preselected mode, even with an earlier page: the welcome quiz replaces the stack.
  AppConfigDao(db).setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
  open(QStringLiteral("interview"), false, true)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/onboarding/welcome"));
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("welcome_quiz_completed")), QStringLiteral("0"));
  EXPECT_TRUE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)));  // never removed

  // No mode given and an earlier page: pop.
  open(std::nullopt, false, true)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/earlier"));

  // Alone on the stack: the dashboard once the quiz is done.
  AppConfigDao(db).setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
  nav = std::make_unique<AppNavigator>();
  open(std::nullopt)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/dashboard"));
}

TEST_F(AiSetupStepTest, NoModeReturnsToTheWelcomeQuiz) {
  open(std::nullopt);
  pump();
  EXPECT_EQ(route(), QStringLiteral("/onboarding/welcome"));
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("welcome_quiz_completed")), QStringLiteral("0"));
  EXPECT_EQ(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)), std::nullopt);
}

TEST_F(AiSetupStepTest, DISABLED_DebugShortcutPairsCapsAndPassesTheKeyOn) {
  AiSetupStep* s = open();
  auto* field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  pressDebugKey(field);
  EXPECT_FALSE(s->debugPanelShown());
  pressDebugKey(field);
  EXPECT_TRUE(s->debugPanelShown());  // the second press toggles
  pump();
  field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  pressDebugKey(field);
  EXPECT_TRUE(s->debugPanelShown());  // the third starts a new pair

  for (int i = 1; i <= 16; ++i) s->debugLog(QStringLiteral("Tab 0 (attempt %1)").arg(i), QStringLiteral(R"({"a":[1]})"));
  ASSERT_EQ(s->debugEntries().size(), 15u);
  EXPECT_EQ(s->debugEntries().front().label, QStringLiteral("Tab 0 (attempt 16)"));
  EXPECT_EQ(s->debugEntries().back().label, QStringLiteral("Tab 0 (attempt 2)"));
  EXPECT_EQ(s->debugEntries().front().body, QStringLiteral("{\n  \"a\": [\n    1\n  ]\n}"));
  s->debugLog(QStringLiteral("raw"), QStringLiteral("not json"));
  EXPECT_EQ(s->debugEntries().front().body, QStringLiteral("not json"));

  // The key still reaches a plain field: a filter that consumed it would not.
  QTest::keyClick(field, Qt::Key_X);
  EXPECT_TRUE(field->toPlainText().contains(QLatin1Char('x')));
}

TEST_F(AiSetupStepTest, DISABLED_TypingSavesAfterTheDelayAndLeavingEarlyStoresNothing) {
  AiSetupStep* s = open();
  waitFor([this] { return AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)).has_value(); }, 2000);
  auto* field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  field->setPlainText(QStringLiteral("Chase checking"));
  EXPECT_EQ(s->model().tab(0).text1, QStringLiteral("Chase checking"));
  ASSERT_TRUE(waitFor(
      [this] {
        auto v = AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey));
        return v && v->contains(QStringLiteral("Chase checking"));
      },
      3000));
  find<QPlainTextEdit>(QStringLiteral("interviewMainField"))->setPlainText(QStringLiteral("lost"));
  nav->pop();
  pump();
  waitFor([] { return false; }, 1000);
  EXPECT_FALSE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey))->contains(QStringLiteral("lost")));
}

TEST_F(AiSetupStepTest, Gallery) {
  for (int width : {420, 1100}) {
    nav->resize(width, 760);
    AiSetupStep* s = open();
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_first_tab_%1").arg(width));
    s->model().buildError = QStringLiteral("Could not build your profile. Try again.");
    s->model().tab(0).status = InterviewTabStatus::error;
    s->model().tab(0).errorMessage = QStringLiteral("AI assistant not configured. Add an API key in Settings.");
    s->changed();
    pump();
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_error_%1").arg(width));
    nav->pop();
    pump();
  }
}

}  // namespace
}  // namespace cw::test
