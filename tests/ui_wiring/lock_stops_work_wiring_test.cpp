// A lock while the model is reading something, or while what it read waits
// unsaved, through the window main shows: the work stops with the session
// (nothing more is sent, the answer that comes later is dropped with its
// screen), and the first screen after the unlock says in plain words what
// was stopped, so nothing is lost without a word. The interview keeps what
// the user typed.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/ai/ui/vision_review_screen.h"
#include "windowed_app_fixture.h"

namespace cw::test {
namespace lock_stops_work_wiring_test {

const char kPlan[] = R"({"document_type":"bank_statement","summary":"One balance","actions":[
  {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"}]})";
constexpr int kAnswerDelayMs = 1500;

class LockStopsWork : public WindowedAppTest {
 public:
  void SetUp() override {
    WindowedAppTest::SetUp();
    // Every answer comes late, after the lock and the unlock.
    model.setHandler([](const HttpTestRequest&) {
      HttpTestResponse r =
          HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", QString::fromUtf8(kPlan)}}).toJson());
      r.delayMs = kAnswerDelayMs;
      return r;
    });
  }

  template <class W>
  W* open(const QString& route, const QVariant& arguments = {}) {
    window->navigator()->pushNamed(route, arguments);
    W* screen = nullptr;
    waitFor([&] { return (screen = qobject_cast<W*>(top())) != nullptr; }, 5000);
    pumpEvents();
    return screen;
  }
  QString storedInterview() {
    return AppConfigDao(db()).getValue(QLatin1String(kInterviewConfigKey)).value_or(QString());
  }
};

struct Path {
  const char* name;
  // Starts the work on its screen (the model then holds the request), or
  // waits for what the model read to be shown.
  std::function<bool(LockStopsWork&)> start;
  const char* said;
  // What is kept of the user's own input, checked after the unlock.
  std::function<void(LockStopsWork&)> kept;
};

TEST_F(LockStopsWork, WorkUnderWayAtALockStopsAndTheNextScreenSaysWhat) {
  const std::vector<Path> paths = {
      {"Import from Excel",
       [](LockStopsWork& t) {
         auto* import = t.open<ExcelImportScreen>(QStringLiteral("/ai/excel-import"));
         if (!import) return false;
         t.dialogs.answer(t.workbook());
         import->processWithAi();
         return true;
       },
       "Import from Excel was stopped when Coinwren locked, before it finished. Start it again to "
       "finish it.",
       {}},
      {"Process Statement",
       [](LockStopsWork& t) {
         auto* statement = t.open<ProcessStatementScreen>(QStringLiteral("/ai/process-statement"));
         if (!statement || !waitFor([&] { return statement->isLoaded(); })) return false;
         statement->processText(QStringLiteral("03/01 Harbor Checking balance 1,200.00"));
         return true;
       },
       "Process Statement was stopped when Coinwren locked, before it finished. Start it again to "
       "finish it.",
       {}},
      {"Process Statement's review, not yet applied",
       [](LockStopsWork& t) {
         auto* statement = t.open<ProcessStatementScreen>(QStringLiteral("/ai/process-statement"));
         if (!statement || !waitFor([&] { return statement->isLoaded(); })) return false;
         statement->processText(QStringLiteral("03/01 Harbor Checking balance 1,200.00"));
         ActionPlanReviewScreen* review = nullptr;
         return waitFor([&] { return (review = qobject_cast<ActionPlanReviewScreen*>(t.top())) && !review->isLoading(); },
                        20'000);
       },
       "Process Statement was stopped when Coinwren locked, before it finished. Start it again to "
       "finish it.",
       {}},
      {"Add from Screenshot",
       [](LockStopsWork& t) {
         if (!t.open<VisionReviewScreen>(QStringLiteral("/ai/vision-parser"))) return false;
         // Its sheet's "Choose from Gallery", then the picture in the file dialog.
         QWidget* gallery = nullptr;
         if (!waitFor([&] { return (gallery = t.window->findChild<QWidget*>(QStringLiteral("visionPick_gallery"))); }))
           return false;
         t.dialogs.answer(t.write(QStringLiteral("receipt.png"), pngOfSize(40, 30)));
         click(gallery);
         return true;
       },
       "Add from Screenshot was stopped when Coinwren locked, before it finished. Start it again to "
       "finish it.",
       {}},
      {"The builder's documents",
       [](LockStopsWork& t) {
         auto* host = t.open<FinanceBuilderScreen>(
             QStringLiteral("/ai/finance-builder"),
             QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                         {QStringLiteral("fileName"), QStringLiteral("notes.xlsx")}});
         auto* queue = host ? qobject_cast<QueueStep*>(host->content()) : nullptr;
         if (!queue) return false;
         t.dialogs.answerFiles({t.write(QStringLiteral("statement.png"), pngOfSize(40, 30))});
         queue->addButton()->chooseImages();
         return true;
       },
       "The finance builder's reading of your documents was stopped when Coinwren locked, before it finished. "
       "Start it again to finish it.",
       {}},
      {"The interview",
       [](LockStopsWork& t) {
         AppConfigDao(t.db()).setValue(QLatin1String(kInterviewConfigKey),
                                       QStringLiteral(R"({"screen":"interview","activeTab":0,"highestUnlockedTab":0})"));
         t.window->navigator()->pushNamed(QStringLiteral("/ai/finance-builder"));
         AiSetupStep* step = nullptr;
         if (!waitFor([&] { return (step = t.window->findChild<AiSetupStep*>()) && !step->loading(); }, 5000))
           return false;
         pumpEvents();
         auto* field = step->findChild<QPlainTextEdit*>(QStringLiteral("interviewMainField"));
         if (!field) return false;
         field->setPlainText(QStringLiteral("Harbor checking with 1200"));
         pumpEvents();
         auto* generate = step->findChild<QPushButton*>(QStringLiteral("interviewGenerate"));
         if (!generate) return false;
         click(generate);
         return true;
       },
       "The interview's reading of your answers was stopped when Coinwren locked, before it finished. Start it "
       "again to finish it.",
       [](LockStopsWork& t) {
         // Stored as failed, with what was typed: "Generate Preview" can read it again.
         const QJsonObject stored = QJsonDocument::fromJson(t.storedInterview().toUtf8()).object();
         const QJsonObject tab = stored.value("tabs").toArray().at(0).toObject();
         EXPECT_EQ(tab.value("status").toString(), QStringLiteral("error"));
         EXPECT_EQ(tab.value("promptHistory").toArray().at(0).toString(), QStringLiteral("Harbor checking with 1200"));
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    const size_t asked = model.requests().size();
    ASSERT_TRUE(path.start(*this));
    ASSERT_TRUE(waitFor([&] { return model.requests().size() == asked + 1; }, 20'000)) << "the model was asked";

    bool locked = false;
    QMetaObject::Connection done = QObject::connect(window.get(), &CoinwrenApp::lockFinished, [&] { locked = true; });
    window->lockNow();
    ASSERT_TRUE(waitFor([&] { return locked; }, 20'000));
    QObject::disconnect(done);
    // A profile without a PIN: the lock screen lets the user in at once.
    ASSERT_TRUE(waitForHome());
    EXPECT_EQ(window->noticeText(), QString::fromUtf8(path.said));
    if (path.kept) path.kept(*this);

    // The late answer changes nothing and nothing more is sent.
    waitFor([] { return false; }, kAnswerDelayMs + 500);
    EXPECT_EQ(model.requests().size(), asked + 1);
    EXPECT_NE(qobject_cast<AppShell*>(top()), nullptr);
    EXPECT_EQ(window->navigator()->depth(), 1);

    // Dismissed, it is gone; the next lock with nothing under way says nothing.
    auto* dismiss = window->findChild<QPushButton*>(QStringLiteral("storageNoticeDismiss"));
    ASSERT_NE(dismiss, nullptr);
    ASSERT_TRUE(dismiss->isVisible());
    click(dismiss);
    EXPECT_EQ(window->noticeText(), QString());
  }

  bool locked = false;
  QObject::connect(window.get(), &CoinwrenApp::lockFinished, [&] { locked = true; });
  window->lockNow();
  ASSERT_TRUE(waitFor([&] { return locked; }, 20'000));
  ASSERT_TRUE(waitForHome());
  EXPECT_EQ(window->noticeText(), QString());
}

}  // namespace lock_stops_work_wiring_test
}  // namespace cw::test
