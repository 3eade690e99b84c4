// The spreadsheet import screens: the prompt built from workbook tables, the
// AI flow with a scripted model and file picker, the manual flow with a
// pasted reply, the import summary's detectors, and a gallery.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/app_router.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/error_log_dao.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/ui/excel_import/excel_import_manual_screen.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "features/ai/ui/excel_import/excel_import_services.h"
#include "features/ai/ui/excel_import/import_summary_view.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "shared/widgets/widget_services.h"
#include "support/temp_dir.h"
#include "support/xlsx_fixture.h"
#include "support/zip_parts.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Qt does not deliver deferred deletes during ordinary event pumping outside a running event loop,
// so a widget released with deleteLater would still turn up in findChild. Sending the
// DeferredDelete events by type destroys such widgets now. The pump comes first so that queued
// slots which call deleteLater have already run.
void flushDeletes() {
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One sheet per entry: its name and rows of text cells (an empty row list
// entry leaves a blank row).
QByteArray workbook(const std::vector<std::pair<const char*, std::vector<std::vector<const char*>>>>& sheets) {
  return writtenWorkbook([&](lxw_workbook* b) {
    for (const auto& [name, rows] : sheets) {
      lxw_worksheet* s = workbook_add_worksheet(b, name);
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) worksheet_write_string(s, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
    }
  });
}

// Neither action is a transaction, so both screens keep the two of them and the summary button
// reads "Proceed to Import (2 records)".
const char* kPlanJson = R"({"document_type":"multi_account_dataset","summary":"Two records","actions":[
  {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"},
  {"confidence":1,"action":"add_subscription","name":"StreamBox","amount":12.99,"card_hint":"Harbor Visa"}]})";

// Fixture that swaps the import screens' process-wide services for in-memory ones and hosts the
// screens in a real navigator. Tests fill the maps and script the dialogs, start a screen, and
// then decide when and how the model call ends. Because the hooks capture this fixture, they must
// not outlive it.
class ExcelImportTest : public ::testing::Test {
 public:
  std::unique_ptr<AppNavigator> nav;
  ScriptedFileDialogs dialogs;
  InMemoryClipboard clipboard;
  std::map<QString, QString> config;
  std::map<QString, QByteArray> files;
  // Grows by one for each model call. An empty list is how the tests show that nothing was sent,
  // and pick() watches its size to see that a call began.
  std::vector<QString> prompts;
  // The progress callback from the latest model call. A test calls it to play a status message
  // while the answer is still outstanding.
  AiStatusCallback status;
  // The latest model call's promise, empty until a call is made. It belongs to the fixture and not
  // to the screen, so a test can still answer after the screen is gone.
  std::optional<QPromise<QString>> pending;
  std::vector<QVariantMap> builderOpened;

  void SetUp() override {
    ensureTheme();
    ExcelImportServices& s = excelImportServices();
    // A key that is absent from the map reads as not set, so a test that leaves the config empty
    // runs with the screens' defaults.
    s.readConfig = [this](const QString& key) -> std::optional<QString> {
      auto it = config.find(key);
      return it == config.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    s.callText = [this](const QString& prompt, const AiStatusCallback& onStatus) {
      prompts.push_back(prompt);
      status = onStatus;
      // A new promise for each call. Replacing an unfinished one cancels its future, so a test
      // should finish one call before it starts the next.
      pending.emplace();
      // Once started, the future stays open until answer() or failWith() ends it. That gap is what
      // lets a test inspect the processing state without racing a real reply.
      pending->start();
      return pending->future();
    };
    s.fileDialogs = &dialogs;
    // A path with no entry gives nullopt, which the screen treats as a file that could not be
    // read. Tests use this by answering the picker with a path they never filled.
    s.readFile = [this](const QString& path) -> std::optional<QByteArray> {
      auto it = files.find(path);
      return it == files.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    };
    s.clipboard = &clipboard;
    registerExcelImportScreens();
    // A plain label takes the place of the finance builder, so pressing proceed can be checked by
    // its route arguments without building the real page.
    AppRouter::registerScreen("FinanceBuilderScreen", [this](const RouteArgs& args) {
      builderOpened.push_back(args.values);
      auto* w = new QLabel("builder");
      w->setObjectName("financeBuilder");
      return w;
    });
    nav = std::make_unique<AppNavigator>();
    nav->resize(900, 800);
    nav->show();
  }
  // The order matters. The navigator goes first and its deferred deletes are flushed, so no screen
  // is alive when the hooks vanish. Then the routes are unregistered, since the builder factory
  // captures this fixture, and last the services are reset, since they hold pointers to the
  // dialogs and clipboard members.
  void TearDown() override {
    nav.reset();
    flushDeletes();
    AppRouter::unregisterScreen("FinanceBuilderScreen");
    AppRouter::unregisterScreen("ExcelImportScreen");
    AppRouter::unregisterScreen("ExcelImportManualScreen");
    excelImportServices() = {};
  }

  // Empties the navigation stack first, so the screen sits at depth 1 and later depth checks start
  // from a known value. The pump lets the page be built before the lookup, which gives null if
  // there is no such screen.
  ExcelImportScreen* openAi() {
    nav->pushNamedAndRemoveAll("/ai/excel-import");
    pumpEvents();
    return nav->findChild<ExcelImportScreen*>();
  }
  ExcelImportManualScreen* openManual() {
    nav->pushNamedAndRemoveAll("/ai/excel-import/manual");
    pumpEvents();
    return nav->findChild<ExcelImportManualScreen*>();
  }
  // Needs a model call in flight, because it dereferences the promise without a check. The result
  // is added before finishing, as a finished promise takes no more results, and the pumping
  // afterwards lets the screen's queued continuation run.
  void answer(const QString& text) {
    pending->addResult(text);
    pending->finish();
    pumpEvents(6);
  }
  // The failing counterpart of answer(), with the same need for a call in flight. The exception is
  // stored in the future and surfaces when the screen reads the result, so the tests can choose
  // the exact type the screen has to sort out.
  void failWith(std::exception_ptr e) {
    pending->setException(e);
    pending->finish();
    pumpEvents(6);
  }
  // Picks `path` (holding `bytes`) and waits until the reading (on a
  // worker) failed or the model call started.
  void pick(ExcelImportScreen* screen, const QString& path, const QByteArray& bytes) {
    files[path] = bytes;
    dialogs.answer(path);
    // Taken before the screen starts, so a second pick in the same test waits for its own call and
    // is not satisfied by an earlier one. The error is watched as well, since a refused workbook
    // never reaches the model and the prompt count would not move.
    const size_t sent = prompts.size();
    screen->processWithAi();
    EXPECT_TRUE(waitFor([&] { return screen->error().has_value() || prompts.size() > sent; }));
    pumpEvents(8);
  }
  // The smallest useful workbook: one sheet holding one table, which reads back as
  // "Month,Item,Amount" and "Jan,Rent,1500" and gives the status "1 table found".
  QByteArray budget() { return workbook({{"Budget", {{"Month", "Item", "Amount"}, {"Jan", "Rent", "1500"}}}}); }
};

// ---- prompt ----

TEST_F(ExcelImportTest, PromptLabelsNumberTablesPerSheetOnlyWhenThereAreSeveral) {
  struct Case {
    std::vector<ExcelTable> tables;
    QStringList labels;
  };
  // The second field is a zero-based table index, so index 1 is printed as "Table 2". Numbers
  // appear as soon as the workbook has more than one table in total, even when each sheet has just
  // one: Jan and Feb are both labelled "Table 1".
  const std::vector<Case> cases = {
      {{{"Budget", 0, "a\n"}}, {"--- Sheet: Budget ---\n"}},
      {{{"Budget", 0, "a\n"}, {"Budget", 1, "b\n"}}, {"--- Sheet: Budget -- Table 1 ---\n", "--- Sheet: Budget -- Table 2 ---\n"}},
      {{{"Jan", 0, "a\n"}, {"Feb", 0, "b\n"}}, {"--- Sheet: Jan -- Table 1 ---\n", "--- Sheet: Feb -- Table 1 ---\n"}},
  };
  for (const Case& c : cases) {
    const QString prompt = ExcelImportScreen::buildPrompt(c.tables, "f.xlsx");
    for (const QString& label : c.labels) EXPECT_EQ(prompt.count(label), 1) << label.toStdString();
    // Counting the bare heading as well catches an extra or repeated section that the label checks
    // alone would let through.
    EXPECT_EQ(prompt.count("--- Sheet: "), int(c.tables.size()));
  }
  EXPECT_EQ(ExcelImportScreen::sendingStatus(1), "Sending to AI (1 table found)...");
  EXPECT_EQ(ExcelImportScreen::sendingStatus(20), "Sending to AI (20 tables found)...");
}

TEST_F(ExcelImportTest, WholePromptForASmallWorkbookPutsDataBeforeInstructions) {
  // The two empty rows after Jan end the first table, so this single sheet yields two tables,
  // "Month,Amount / Jan,10" and "Goal,Savings".
  const std::vector<ExcelTable> tables = extractTablesFromBytes(
      workbook({{"Budget", {{"Month", "Amount"}, {"Jan", "10"}, {}, {}, {"Goal", "Savings"}}}}));
  ASSERT_EQ(tables.size(), 2u);
  // Written out in full so that a change in order or blank lines shows up. Each table is followed
  // by an empty line, and one more newline separates the data from the instructions. The
  // instructions come from converterPrompt(), so rewording them does not break this test.
  const QString expected =
      "The user has provided a spreadsheet named \"home.xlsx\". Below are all detected data tables extracted from the "
      "file in CSV format. Parse them as financial records.\n"
      "\n"
      "--- Sheet: Budget -- Table 1 ---\nMonth,Amount\nJan,10\n\n"
      "--- Sheet: Budget -- Table 2 ---\nGoal,Savings\n\n"
      "\n" +
      converterPrompt() + "\n";
  EXPECT_EQ(ExcelImportScreen::buildPrompt(tables, "home.xlsx"), expected);
}

// ---- AI flow ----

TEST_F(ExcelImportTest, AiFlowSendsTablesShowsStatusesAndSummarisesTheFencedReply) {
  ExcelImportScreen* screen = openAi();
  ASSERT_TRUE(screen);
  pick(screen, "/tmp/home budget.xlsx", budget());
  ASSERT_EQ(prompts.size(), 1u);
  // The name in the prompt is the bare file name, spaces kept, without the directory it was picked
  // from.
  EXPECT_TRUE(prompts[0].startsWith("The user has provided a spreadsheet named \"home budget.xlsx\"."));
  EXPECT_TRUE(prompts[0].contains("--- Sheet: Budget ---\nMonth,Item,Amount\nJan,Rent,1500\n\n"));
  EXPECT_TRUE(screen->isProcessing());
  EXPECT_EQ(screen->status(), "Sending to AI (1 table found)...");
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].filters.at(0).patterns, QStringList{"*.xlsx"});
  // The model call is still open here, so this plays a progress message from the service. Both the
  // accessor and the visible label have to follow it.
  status("Primary model busy, trying backup...");
  pumpEvents();
  EXPECT_EQ(screen->status(), "Primary model busy, trying backup...");
  EXPECT_EQ(child<QLabel>(screen, "importStatus")->text(), "Primary model busy, trying backup...");

  // The plan arrives wrapped in a Markdown code fence, as chat models often send it, and must
  // still parse to both actions.
  answer(QString("```json\n") + kPlanJson + "\n```");
  ASSERT_TRUE(screen->result());
  EXPECT_FALSE(screen->isProcessing());
  ASSERT_TRUE(screen->summary());
  EXPECT_EQ(child<QLabel>(screen->summary(), "summaryFileName")->text(), "home budget.xlsx");
  EXPECT_EQ(child(screen->summary(), "proceedToImport")->text(), "Proceed to Import (2 records)");

  click(child(screen->summary(), "proceedToImport"));
  pumpEvents();
  ASSERT_EQ(builderOpened.size(), 1u);
  EXPECT_EQ(builderOpened[0].value("fileName").toString(), "home budget.xlsx");
  // A variant holding some other type would convert to a default plan, so the count of 2 also
  // shows that the real plan was passed under this key.
  EXPECT_EQ(builderOpened[0].value("result").value<ActionPlanResult>().actions.size(), 2u);
  EXPECT_EQ(nav->depth(), 1);  // replaced, not pushed
  EXPECT_TRUE(nav->findChild<QLabel*>("financeBuilder"));
}

// Runs each failure on a newly opened screen and then makes the same checks: an error is set,
// processing has stopped, there is no result, and the selection view shows the error text. A case
// with an empty expected string needs some error but does not pin its wording.
TEST_F(ExcelImportTest, FailuresShowTheirTextOnTheSelectionView) {
  struct Case {
    const char* name;
    std::function<void(ExcelImportTest&, ExcelImportScreen*)> run;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"unreadable file",
       [](ExcelImportTest& t, ExcelImportScreen* s) {
         // No bytes were stored for this path, so the picker succeeds and the read fails. pick()
         // cannot be used here because it would store the file.
         t.dialogs.answer("/tmp/gone.xlsx");
         s->processWithAi();
         pumpEvents(6);
       },
       "Could not read the selected file."},
      {"no picker",
       [](ExcelImportTest&, ExcelImportScreen* s) {
         // The shared widget services can hold a file picker too, so both pointers are cleared to
         // leave the screen with none.
         excelImportServices().fileDialogs = nullptr;
         widgetServices().fileDialogs = nullptr;
         s->processWithAi();
       },
       "Could not open the file picker."},
      {"not a workbook", [](ExcelImportTest& t, ExcelImportScreen* s) { t.pick(s, "/tmp/x.xlsx", "not a zip"); }, ""},
      {"not configured",
       [](ExcelImportTest& t, ExcelImportScreen* s) {
         t.pick(s, "/tmp/b.xlsx", t.budget());
         // The three exception types are worded differently. This one is shown as it stands,
         // AiCallException gets the prefix "AI request failed: ", and anything else gets
         // "Unexpected error: ".
         t.failWith(std::make_exception_ptr(AiNotConfiguredException("No AI provider configured.")));
       },
       "No AI provider configured."},
      {"call failed",
       [](ExcelImportTest& t, ExcelImportScreen* s) {
         t.pick(s, "/tmp/b.xlsx", t.budget());
         t.failWith(std::make_exception_ptr(AiCallException("HTTP 500")));
       },
       "AI request failed: HTTP 500"},
      {"other failure",
       [](ExcelImportTest& t, ExcelImportScreen* s) {
         t.pick(s, "/tmp/b.xlsx", t.budget());
         t.failWith(std::make_exception_ptr(std::runtime_error("socket closed")));
       },
       "Unexpected error: socket closed"},
      {"no document type",
       [](ExcelImportTest& t, ExcelImportScreen* s) {
         t.pick(s, "/tmp/b.xlsx", t.budget());
         // The call itself succeeds here and the reply is valid JSON, so the error comes from
         // checking the plan and not from the request.
         t.answer(R"({"actions":[]})");
       },
       "AI response could not be parsed. Missing required field: document_type\n\nTry the \"Use Manually\" option "
       "instead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExcelImportScreen* screen = openAi();
    c.run(*this, screen);
    ASSERT_TRUE(screen->error());
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(*screen->error(), c.expected);
    }
    EXPECT_FALSE(screen->isProcessing());
    EXPECT_FALSE(screen->result());
    EXPECT_TRUE(child<QWidget>(screen, "selectionView")->isVisible());
    EXPECT_EQ(child<QLabel>(screen, "importErrorText")->text(), *screen->error());
    // Undoes the "no picker" case, since the cases after it pick files through this dialog.
    excelImportServices().fileDialogs = &dialogs;
  }
}

TEST_F(ExcelImportTest, ExtractorMessageIsShownUnchanged) {
  ExcelImportScreen* screen = openAi();
  const QByteArray bad = "not a zip";
  QString expected;
  // The expected text is taken from the extractor itself, so the test checks that the screen
  // passes the message on unaltered and does not fix its wording.
  try {
    extractTablesFromBytes(bad);
  } catch (const ExcelExtractException& e) {
    expected = e.message();
  }
  // Guards against an extractor that accepts these bytes: no exception would leave the expected
  // text empty and the comparison below without meaning.
  ASSERT_FALSE(expected.isEmpty());
  pick(screen, "/tmp/x.xlsx", bad);
  EXPECT_EQ(screen->error(), expected);
  EXPECT_TRUE(prompts.empty());
}

// A column of number cells longer than one reading looks at.
QByteArray tallColumnWorkbook() {
  QByteArray rows;
  // The row count is derived from the element cap, counting three elements to a row, so the sheet
  // stays longer than one reading if the cap changes. With a cap of 3000, for example, it would
  // have 1010 rows. The size also keeps the worker busy long enough for tests to catch the screen
  // while it is reading.
  for (int r = 1; r <= int(excel::kMaxElementsRead / 3) + 10; ++r) rows += xlsxNumberRow(r, "7");
  return handWorkbook(rows);
}

TEST_F(ExcelImportTest, AWorkbookIsReadOffTheWindowThreadAndCancelEndsTheReading) {
  ExcelImportScreen* screen = openAi();
  const QByteArray tall = tallColumnWorkbook();
  files["/tmp/tall.xlsx"] = tall;
  dialogs.answer("/tmp/tall.xlsx");
  screen->processWithAi();
  // The window keeps turning while the workbook is read.
  bool turned = false;
  // A zero timer fires only when the event loop turns. If the workbook were read inside
  // processWithAi(), the reading would be over by the time this fires and the isReading() check
  // below would fail.
  QTimer::singleShot(0, screen, [&] { turned = true; });
  ASSERT_TRUE(waitFor([&] { return turned; }));
  ASSERT_TRUE(screen->isReading());
  EXPECT_EQ(child<QLabel>(screen, "importStatus")->text(), "Reading spreadsheet...");
  QPushButton* cancel = child(screen, "cancelReading");
  ASSERT_TRUE(cancel->isVisible());
  click(cancel);
  EXPECT_FALSE(screen->isProcessing());
  EXPECT_FALSE(screen->error());
  EXPECT_TRUE(child<QWidget>(screen, "selectionView")->isVisible());
  // Cancelling returns the screen to the selection view at once, but the worker may still be
  // running. Waiting for the pool and then pumping gives a late result its chance to arrive, and
  // the checks below show that it is dropped.
  QThreadPool::globalInstance()->waitForDone();
  pumpEvents(6);
  EXPECT_TRUE(prompts.empty()) << "a cancelled reading sends nothing";
  EXPECT_FALSE(screen->isProcessing());

  // Read to its end, the same workbook gives its first 200 rows.
  pick(screen, "/tmp/tall.xlsx", tall);
  ASSERT_EQ(prompts.size(), 1u);
  // The two newlines after the 200 values are the table's closing empty line and the gap before
  // the instructions. Matching them proves that the data stops at row 200, where a check on the
  // rows alone would also accept a longer table.
  EXPECT_TRUE(prompts[0].contains("--- Sheet: Data ---\n" + QString("7\n").repeated(200) + "\n\n"));
  EXPECT_EQ(screen->status(), "Sending to AI (1 table found)...");
  // Cancel belongs to the reading stage and is hidden again while the model is being asked.
  EXPECT_FALSE(child(screen, "cancelReading")->isVisible());
}

TEST_F(ExcelImportTest, RefusedWorkbooksShowTheirMessageAndWriteNothing) {
  // Declared before the database so that it is destroyed after it, when the file inside is no
  // longer in use.
  TempDir dir;
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), dir.file("s.db")), defaultMigration());
  // Opens a real session so that an error would have a log to be written to. Without one, the
  // empty error log checked below would prove nothing.
  AppSession::initialize(db, std::make_shared<SecureBytes>(testKey(0x5a)));
  // Each case trips a different limit. The first is the small budget workbook with one part's
  // stated size changed to 4 GB, so the stated size alone must cause the refusal. The second is
  // one byte over the file cap. The last lists more sheets than the describing budget covers: a
  // budget of 1000 at 5 per sheet would give 210 empty entries before the real one.
  const struct {
    const char* name;
    QByteArray bytes;
    QString message;
  } cases[] = {
      {"a part over the cap", withStatedSizeOf4Gb(budget(), "xl/worksheets/sheet1.xml"),
       "This workbook unpacks to more than 200 MB. Remove unused sheets and try again."},
      {"over 10 MB", QByteArray(excel::kMaxWorkbookBytes + 1, 'x'),
       "This workbook is larger than 10 MB. Remove unused sheets and try again."},
      {"not a workbook", "date,amount\n", "Could not open the file as an Excel workbook."},
      {"more listed than can be read",
       listedSheetsWorkbook(
           emptySheetList(int(XlsxWorkbook::kMaxDescribingElements / XlsxWorkbook::kElementsPerSheetOpened) + 10) +
               "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
           xlsxTextRow(1, "late")),
       "This workbook is too large to read. Remove unused sheets and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExcelImportScreen* screen = openAi();
    pick(screen, "/tmp/refused.xlsx", c.bytes);
    EXPECT_EQ(screen->error(), c.message);
    // The fixture is shared by all the cases, so this also shows that no earlier case sent
    // anything.
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(db->dao<ErrorLogDao>().getRecentErrors().empty());
  }
  // Ends the session while the database and its directory are still in scope.
  AppSession::clear();
}

TEST_F(ExcelImportTest, APickedFileIsReadNoFurtherThanTheSizeCap) {
  TempDir dir;
  const QString path = dir.file("big.xlsx");
  QFile big(path);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Sets the length without writing the content, which is enough because only the number of bytes
  // read matters here.
  ASSERT_TRUE(big.resize(excel::kMaxWorkbookBytes + 4096));
  big.close();
  // With the hook in place the path would be looked up in the fixture's map and not found.
  // Clearing it makes readFile go to the file on disk.
  excelImportServices().readFile = nullptr;
  const std::optional<QByteArray> read = excel_import::readFile(path);
  ASSERT_TRUE(read);
  // One byte past the cap is enough to tell a file that is too large from one that is exactly at
  // the limit, so the other 4095 bytes are never loaded.
  EXPECT_EQ(read->size(), excel::kMaxWorkbookBytes + 1);
}

TEST_F(ExcelImportTest, CancelledPickKeepsTheEarlierErrorAndStartsNothing) {
  ExcelImportScreen* screen = openAi();
  dialogs.answer("/tmp/gone.xlsx");
  screen->processWithAi();
  pumpEvents(6);
  ASSERT_EQ(screen->error(), "Could not read the selected file.");
  // The picker is opened and dismissed. A screen that cleared its error before the user had chosen
  // a file would lose the message checked below.
  dialogs.cancelNext();
  screen->processWithAi();
  pumpEvents(6);
  EXPECT_EQ(screen->error(), "Could not read the selected file.");
  EXPECT_FALSE(screen->isProcessing());
  EXPECT_TRUE(prompts.empty());
}

TEST_F(ExcelImportTest, PlanWithoutActionsStillOffersProceedAndCancelAndBackReturn) {
  ExcelImportScreen* screen = openAi();
  pick(screen, "/tmp/b.xlsx", budget());
  answer(R"({"document_type":"multi_account_dataset","actions":[]})");
  ASSERT_TRUE(screen->summary());
  QPushButton* proceed = child(screen->summary(), "proceedToImport");
  EXPECT_EQ(proceed->text(), "Proceed to Import (0 records)");
  EXPECT_TRUE(proceed->isEnabled());

  click(child(screen->summary(), "summaryCancel"));
  // The summary view is removed by a deferred delete, so without this flush the findChild check
  // below could still find it.
  flushDeletes();
  EXPECT_FALSE(screen->result());
  EXPECT_TRUE(screen->fileName().isEmpty());
  EXPECT_FALSE(screen->findChild<ImportSummaryView*>());

  // Picking again on the same screen shows that cancelling left it usable, and brings back a
  // summary for the back button to close.
  pick(screen, "/tmp/b.xlsx", budget());
  answer(R"({"document_type":"multi_account_dataset","actions":[]})");
  ASSERT_TRUE(screen->summary());
  QToolButton* back = child<QToolButton>(screen, "pageBack");
  EXPECT_EQ(back->toolTip(), "Back");
  click(back);
  flushDeletes();
  EXPECT_FALSE(screen->result());
  EXPECT_FALSE(screen->error());
  EXPECT_TRUE(child<QWidget>(screen, "selectionView")->isVisible());
  // With a summary open, back closes the summary within the screen and does not leave the route.
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ExcelImportTest, LeavingWhileTheModelAnswersChangesNothing) {
  // Puts a page underneath so that pop() has somewhere to return to. The depth of 1 at the end is
  // this page.
  nav->pushNamedAndRemoveAll("/dashboard");
  nav->pushNamed("/ai/excel-import");
  pumpEvents();
  auto* screen = nav->findChild<ExcelImportScreen*>();
  pick(screen, "/tmp/b.xlsx", budget());
  ASSERT_TRUE(pending);
  nav->pop();
  flushDeletes();
  EXPECT_FALSE(nav->findChild<ExcelImportScreen*>());
  // The screen has been destroyed, so its pointer must not be used from here on. The answer still
  // arrives, and a continuation that was not tied to the screen's lifetime would touch freed
  // memory or open the builder.
  answer(kPlanJson);
  EXPECT_TRUE(builderOpened.empty());
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ExcelImportTest, LeavingWhileTheWorkbookIsReadSendsNothing) {
  nav->pushNamedAndRemoveAll("/dashboard");
  nav->pushNamed("/ai/excel-import");
  pumpEvents();
  auto* screen = nav->findChild<ExcelImportScreen*>();
  files["/tmp/tall.xlsx"] = tallColumnWorkbook();
  dialogs.answer("/tmp/tall.xlsx");
  screen->processWithAi();
  // Makes sure the screen is left in the middle of a reading. Leaving before it began or after it
  // ended would not exercise the worker outliving its screen.
  ASSERT_TRUE(waitFor([&] { return screen->isReading(); }));
  nav->pop();
  flushDeletes();
  EXPECT_FALSE(nav->findChild<ExcelImportScreen*>());
  // Lets the worker finish after its screen is gone, then pumps so that its result has been posted
  // and discarded before the checks.
  QThreadPool::globalInstance()->waitForDone();
  pumpEvents(6);
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(ExcelImportTest, StatementTierZeroOpensNoPickerAndSendsNothing) {
  config["ai_statement_tier"] = "0";
  ExcelImportScreen* screen = openAi();
  // The picker answer and the file are both ready, so an empty request list can only come from the
  // tier check and not from a missing file.
  dialogs.answer("/tmp/b.xlsx");
  files["/tmp/b.xlsx"] = budget();
  screen->processWithAi();
  pumpEvents(6);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(screen->error(), "AI is disabled in settings.");
  // The manual path sends nothing and stays open.
  for (ExcelImportModeCard* card : screen->findChildren<ExcelImportModeCard*>())
    if (card->property("mode") == "manual") card->tap();
  pumpEvents();
  EXPECT_TRUE(nav->findChild<ExcelImportManualScreen*>());
  // The manual screen is pushed on top of this one, unlike the builder, which replaces it.
  EXPECT_EQ(nav->depth(), 2);
}

// ---- manual ----

const char* kDroppedJson = R"({"document_type":"x","actions":[
  {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":5,"as_of_date":"2026-01-01"},
  {"confidence":1,"action":"add_magic","amount":1},
  {"confidence":1,"action":"record_gift","amount":2},
  {"confidence":1,"action":"add_magic","amount":3}]})";

TEST_F(ExcelImportTest, ManualBlankPasteAsksForTheReply) {
  ExcelImportManualScreen* screen = openManual();
  // Whitespace alone counts as blank, so the user is asked for the reply and does not get a JSON
  // parse error.
  for (const QString& text : {QString(), QString("  \n\t\n  ")}) {
    screen->pasteField()->setPlainText(text);
    click(child(screen, "reviewImport"));
    EXPECT_EQ(screen->error(), "Paste the AI JSON response above.");
    EXPECT_FALSE(screen->result());
    EXPECT_EQ(child<QLabel>(screen, "pasteError")->text(), "Paste the AI JSON response above.");
  }
  screen->pasteField()->setPlainText("{not json");
  screen->parseResponse();
  ASSERT_TRUE(screen->error());
  // The parser's own detail sits between these two fixed parts and is left unpinned, so its
  // wording may change.
  EXPECT_TRUE(screen->error()->startsWith("Could not parse the JSON. Invalid JSON"));
  EXPECT_TRUE(screen->error()->endsWith("\n\nMake sure you copied the full AI response."));
}

TEST_F(ExcelImportTest, ManualUnknownKindsAreHeldBackUntilProceedAnyway) {
  ExcelImportManualScreen* screen = openManual();
  screen->pasteField()->setPlainText(kDroppedJson);
  // Parsing the same text twice must rebuild the list of dropped kinds and not add to it. The
  // flush destroys the first round's labels, which would otherwise be found too and give four
  // lines for two kinds.
  for (int round = 0; round < 2; ++round) {
    screen->parseResponse();
    flushDeletes();
    EXPECT_FALSE(screen->result());
    QStringList lines;
    for (QLabel* l : screen->findChildren<QLabel*>("droppedKind")) {
      lines << l->text();
      EXPECT_EQ(l->textFormat(), Qt::PlainText) << "a kind name is the chatbot's text";
    }
    // The second and fourth entries share the unknown kind "add_magic", so it is listed once with
    // a count of 2. One line stands for a kind and not for an entry.
    EXPECT_EQ(lines, (QStringList{"- \"add_magic\"  (2 entries dropped)", "- \"record_gift\"  (1 entry dropped)"}));
  }
  click(child(screen, "proceedAnyway"));
  flushDeletes();
  ASSERT_TRUE(screen->result());
  // Of the four entries only the bank snapshot is a known kind, so it alone goes through when the
  // user proceeds.
  EXPECT_EQ(screen->result()->actions.size(), 1u);
  EXPECT_TRUE(screen->droppedActionCounts().empty());
  EXPECT_FALSE(screen->findChild<QWidget*>("droppedKinds"));
  // A good reply afterwards clears the old error and box.
  screen->resetToEntry();
  screen->pasteField()->setPlainText("{bad");
  screen->parseResponse();
  EXPECT_TRUE(screen->error());
  screen->pasteField()->setPlainText(kPlanJson);
  screen->parseResponse();
  EXPECT_FALSE(screen->error());
  EXPECT_TRUE(screen->result());
}

TEST_F(ExcelImportTest, ManualFilterRemovesPaymentsAndTransferIncomeAndCountsThemInTheNotice) {
  ExcelImportManualScreen* screen = openManual();
  screen->pasteField()->setPlainText(R"({"document_type":"x","actions":[
    {"confidence":1,"action":"add_cc_payment","card_hint":"Harbor Visa","amount":1,"payment_date":"2026-01-02"},
    {"confidence":1,"action":"add_income","amount_net":3,"date":"2026-01-03","source_type":"transfer"},
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":5,"as_of_date":"2026-01-01"}]})");
  click(child(screen, "reviewImport"));
  ASSERT_TRUE(screen->result());
  // The card payment and the income marked as a transfer are filtered out, so 1 of the 3 actions
  // is left. That same split gives "2 of 3" in the notice and "1 record" on the button.
  EXPECT_EQ(screen->result()->actions.size(), 1u);
  // No second place names where they go: the one notice counts them.
  EXPECT_TRUE(screen->summary()->findChildren<QLabel*>("aiWarning").isEmpty());
  QLabel* notice = child<QLabel>(screen->summary(), "transactionsLeftOutText");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(
      notice->text().startsWith("2 of 3 records will not be imported: 2 transactions (expenses, card charges, "
                                "income, card payments and transfers)."))
      << notice->text().toStdString();
  EXPECT_EQ(child(screen->summary(), "proceedToImport")->text(), "Proceed to Import (1 record)");
}

TEST_F(ExcelImportTest, ManualSummarySaysWhichTransactionsStayOutAndCountsOnlyWhatIsApplied) {
  ExcelImportManualScreen* screen = openManual();
  // Two expenses, one card charge and one income make the 4 transactions. "Harbor Checking" and
  // "Harbor Checking ....4821" count as one account, so the balance of 2026-01-31 is taken and
  // that of 2026-01-01 is left out. That makes 5 of 7, leaving one balance and the subscription.
  screen->pasteField()->setPlainText(R"({"document_type":"x","actions":[
    {"confidence":1,"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","account_hint":"Harbor Checking"},
    {"confidence":1,"action":"add_expense","merchant":"Deli","amount":6,"date":"2026-01-03","account_hint":"Harbor Checking"},
    {"confidence":1,"action":"add_cc_charge","merchant":"Books","amount":20,"date":"2026-01-04","card_hint":"Harbor Visa"},
    {"confidence":1,"action":"add_income","source":"Acme Payroll","amount_net":2000,"date":"2026-01-15","source_type":"paycheck"},
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":5,"as_of_date":"2026-01-01"},
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking ....4821","balance":9,"as_of_date":"2026-01-31"},
    {"confidence":1,"action":"add_subscription","name":"StreamBox","amount":12.99,"card_hint":"Harbor Visa"}]})");
  click(child(screen, "reviewImport"));
  ASSERT_TRUE(screen->summary());
  QLabel* notice = child<QLabel>(screen->summary(), "transactionsLeftOutText");
  ASSERT_NE(notice, nullptr);
  // 4 transactions and the earlier checking balance of the 7 rows; the other 2 are taken.
  EXPECT_EQ(notice->text(),
            "5 of 7 records will not be imported: 4 transactions (expenses, card charges, income, card "
            "payments and transfers) and 1 earlier balance of an account whose latest balance is taken. "
            "The finance builder takes the other 2: your accounts, balances, paychecks and recurring "
            "items. To bring the transactions in, use Process Statement (the + button, under AI) once "
            "your accounts are set up.");
  // The subscription and one balance for the checking account.
  EXPECT_EQ(child(screen->summary(), "proceedToImport")->text(), "Proceed to Import (2 records)");
}

TEST_F(ExcelImportTest, ManualBackKeepsThePasteAndProceedCarriesTheManualName) {
  ExcelImportManualScreen* screen = openManual();
  screen->pasteField()->setPlainText(kPlanJson);
  click(child(screen, "reviewImport"));
  ASSERT_TRUE(screen->summary());
  EXPECT_EQ(child<QLabel>(screen->summary(), "summaryFileName")->text(), "Excel (manual)");
  click(child<QToolButton>(screen, "pageBack"));
  flushDeletes();
  EXPECT_FALSE(screen->result());
  // Going back must not clear the field, since the user may want to correct the reply and review
  // it again, which is what the second half of the test does.
  EXPECT_EQ(screen->pasteField()->toPlainText(), kPlanJson);
  EXPECT_TRUE(screen->pasteField()->isVisible());
  EXPECT_EQ(nav->depth(), 1);

  click(child(screen, "reviewImport"));
  click(child(screen->summary(), "proceedToImport"));
  pumpEvents();
  ASSERT_EQ(builderOpened.size(), 1u);
  // No file is involved in this flow, so a fixed label takes the place of a file name, both in the
  // summary and in what the builder receives.
  EXPECT_EQ(builderOpened[0].value("fileName").toString(), "Excel (manual)");
  EXPECT_TRUE(builderOpened[0].value("result").canConvert<ActionPlanResult>());
}

TEST_F(ExcelImportTest, CopyPromptShowsCopiedForTwoSecondsAlsoAfterLeaving) {
  ExcelImportManualScreen* screen = openManual();
  QPushButton* copy = child(screen, "copyPrompt");
  EXPECT_EQ(copy->text(), "Copy Prompt");
  click(copy);
  EXPECT_EQ(clipboard.text(), manualConverterPrompt());
  EXPECT_EQ(copy->text(), "Copied!");
  // A little over the two seconds that the label shows "Copied!", so the revert has fired even on
  // a slow run.
  QTest::qWait(2200);
  EXPECT_EQ(copy->text(), "Copy Prompt");
  EXPECT_FALSE(screen->isCopied());

  click(copy);
  // Leaves while the second revert is still waiting, and the flush destroys the screen and its
  // button. Neither pointer may be used after this.
  nav->pushNamedAndRemoveAll("/dashboard");
  flushDeletes();
  QTest::qWait(2200);  // the pending revert finds nothing and does nothing
  EXPECT_FALSE(nav->findChild<ExcelImportManualScreen*>());
}

// ---- summary ----

std::vector<ParsedActionPtr> actionsOf(const QString& json) {
  // Wraps a bare action array in the smallest document the parser accepts, so the detector tests
  // need to spell out only the actions.
  auto [err, plan] = parseAndValidateActionPlan(R"({"document_type":"x","actions":)" + json + "}");
  EXPECT_TRUE(plan) << err.value_or("").toStdString();
  // A failed parse yields an empty list, so the test goes on to report its failures and does not
  // crash on a missing plan.
  return plan ? plan->actions : std::vector<ParsedActionPtr>{};
}

// Builds one card profile as JSON text. The hint is put inside quotes here, but the colour and
// rewards are inserted as raw JSON, so a caller passes "\"#1A1F71\"" with its own quotes, or null.
// Replacing all three in one arg() call keeps a "%2" inside a value from being filled in.
QString profile(const char* hint, const char* color, const char* rewards = "[]") {
  return QString(R"({"confidence":1,"action":"add_credit_card_profile","card_hint":"%1","card_color":%2,"rewards":%3})")
      .arg(hint, color, rewards);
}

TEST(ImportSummaryDetectors, CountsSortByCountKeepingFirstOccurrenceForTies) {
  const auto actions = actionsOf(R"([
    {"confidence":1,"action":"add_cc_charge","card_hint":"Visa","amount":1,"date":"2026-01-01"},
    {"confidence":1,"action":"add_subscription","amount":1,"card_hint":"Visa"},
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Checking","balance":1,"as_of_date":"2026-01-01"},
    {"confidence":1,"action":"add_cc_charge","card_hint":"visa","amount":1,"date":"2026-01-01"},
    {"confidence":1,"action":"add_subscription","amount":1,"card_hint":"Visa","account_hint":"Checking"},
    {"confidence":1,"action":"add_cc_charge","card_hint":"Visa","amount":1,"date":"2026-01-01"},
    {"confidence":1,"action":"add_subscription","amount":1,"card_hint":"Amex","account_hint":"Savings"},
    {"confidence":1,"action":"add_scheduled_transfer","amount":1,"from_account_hint":"Rent acct"},
    {"confidence":1,"action":"add_credit_card_profile","card_hint":"Profile card"}])");
  using import_summary::LabelCounts;
  // Charges and subscriptions both count 3, and charges lead because one of them comes first in
  // the input. The three kinds with a count of 1 keep their input order in the same way.
  EXPECT_EQ(import_summary::sortedForTiles(import_summary::countByType(actions)),
            (LabelCounts{{"CC charges", 3}, {"Subscriptions", 3}, {"Bank snapshots", 1}, {"Scheduled transfers", 1},
                         {"Card profiles", 1}}));
  // Names are kept in order of first appearance and compared as exact text, so "Visa" and "visa"
  // are both listed. Within one action the card comes before the account, as in Amex and Savings.
  // The source account of the scheduled transfer and the hint of the card profile are not
  // collected.
  EXPECT_EQ(import_summary::extractAccounts(actions), (QStringList{"Visa", "Checking", "visa", "Amex", "Savings"}));
  EXPECT_EQ(import_summary::proceedLabel(1), "Proceed to Import (1 record)");
}

TEST(ImportSummaryDetectors, SharedColoursAreExactTextAndDuplicateRewardsNameEachOnce) {
  // Covers the near misses as well. "#1a1f71" differs in case and is not grouped with "#1A1F71",
  // the null colour is ignored, and "Dining" appears once as a category and once as a site, which
  // is not a duplicate.
  const auto actions = actionsOf("[" + profile("Harbor Visa", "\"#1A1F71\"", R"([{"category_hint":"Groceries"}])") + "," +
                                 profile("Amex Gold", "\"#006FCF\"") + "," +
                                 profile("Metro Visa", "\"#1A1F71\"",
                                         R"([{"category_hint":"Groceries"},{"category_hint":"Dining"},
                                             {"category_hint":"Groceries"},{"category_hint":"Groceries"},
                                             {"site_name":"Dining"},{"site_name":"Portal"},{"site_name":"Portal"}])") +
                                 "," + profile("Lower Visa", "\"#1a1f71\"") + "," +
                                 profile("Single", "null", R"([{"category_hint":"Gas"}])") + "]");
  const auto colors = import_summary::detectDuplicateColors(actions);
  ASSERT_EQ(colors.size(), 1u);
  EXPECT_EQ(import_summary::duplicateColorLine(colors[0].first, colors[0].second),
            "Same card color (#1A1F71): Harbor Visa, Metro Visa -- update one so they look different.");
  // Groceries occurs three times and Portal twice, yet each is named once. Harbor Visa has a
  // single Groceries entry, so the same reward on two cards does not count as a duplicate.
  EXPECT_EQ(import_summary::detectDuplicateRewards(actions),
            QStringList{"Metro Visa: duplicate reward entries for Groceries, Portal -- review and remove the extra row."});
  const auto rewards = import_summary::detectRewards(actions);
  // This counts all reward rows, repeats included, so Metro Visa has 7. Cards without rewards,
  // such as Amex Gold, are left out.
  EXPECT_EQ(rewards, (std::vector<std::pair<QString, int>>{{"Harbor Visa", 1}, {"Metro Visa", 7}, {"Single", 1}}));
}

// Builds the summary view directly, without a navigator or a screen. The clipboard is the one
// service it sets, and TearDown resets the services because they point at this fixture's member.
class ImportSummaryViewTest : public ::testing::Test {
 protected:
  InMemoryClipboard clipboard;
  void SetUp() override {
    ensureTheme();
    excelImportServices().clipboard = &clipboard;
  }
  void TearDown() override { excelImportServices() = {}; }
  static QStringList texts(const QWidget* w, const char* name) {
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
};

TEST_F(ImportSummaryViewTest, MinimalPlanShowsTitleTilesAndButtonsOnly) {
  auto [err, plan] = parseAndValidateActionPlan(
      R"({"document_type":"x","actions":[{"confidence":1,"action":"add_subscription","name":"Box","amount":1}]})");
  ASSERT_TRUE(plan);
  ImportSummaryView view(*plan, "f.xlsx", {}, {});
  EXPECT_EQ(texts(&view, "summaryHeading"), QStringList{"What was found"});
  EXPECT_EQ(texts(&view, "countLabel"), QStringList{"Subscriptions"});
  // Sections with nothing to say are not created at all, so the lookups must find no widget and
  // not merely a hidden one.
  EXPECT_FALSE(view.findChild<QWidget*>("transactionsLeftOut"));
  EXPECT_FALSE(view.findChild<QWidget*>("summaryText"));
  EXPECT_FALSE(view.findChild<QWidget*>("copyNotices"));
  EXPECT_EQ(child(&view, "proceedToImport")->text(), "Proceed to Import (1 record)");
  EXPECT_TRUE(child(&view, "summaryCancel"));
}

TEST_F(ImportSummaryViewTest, CardWarningsHeadingOnceAndNoticesCopyWithoutDashes) {
  // With colours, A and B share "#111111" and A repeats Dining, giving two warnings under one
  // heading. Without them only the reward warning remains, and the heading must still appear once,
  // whichever detector produced the warning.
  for (bool withColours : {true, false}) {
    const QString second = withColours ? profile("B", "\"#111111\"") : profile("B", "null");
    auto [err, plan] = parseAndValidateActionPlan(
        "{\"document_type\":\"x\",\"warnings\":[\"w1\"],\"questions\":[\"Is rent recurring?\"],\"actions\":[" +
        profile("A", "\"#111111\"", R"([{"category_hint":"Dining"},{"category_hint":"Dining"}])") + "," + second +
        "],\"extra_key\":1}");
    ASSERT_TRUE(plan) << err.value_or("").toStdString();
    ImportSummaryView view(*plan, "f.xlsx", {}, {});
    EXPECT_EQ(texts(&view, "summaryHeading").count("Card warnings"), 1);
    EXPECT_EQ(texts(&view, "cardWarning").size(), withColours ? 2 : 1);
    EXPECT_TRUE(texts(&view, "summaryHeading").contains("AI had questions"));
    EXPECT_EQ(texts(&view, "questionsBoxItem"), QStringList{"- Is rent recurring?"});
    // The unknown top-level key should leave a parser notice. Without one there would be nothing
    // to copy, and the clipboard checks would not mean much.
    ASSERT_FALSE(plan->parserNotices.isEmpty());
    click(child(&view, "copyNotices"));
    EXPECT_EQ(clipboard.text(), plan->parserNotices.join('\n'));
    // List items on screen carry a leading "- ", as the question above shows, but the copied text
    // is the plain notices, one to a line.
    EXPECT_FALSE(clipboard.text().startsWith("- "));
    EXPECT_EQ(child(&view, "copyNotices")->text(), "Copied!");
  }
}

TEST_F(ImportSummaryViewTest, ModelTextsShowAsPlainText) {
  auto [err, plan] = parseAndValidateActionPlan(
      R"({"document_type":"x","summary":"<b>4</b> records","warnings":["<i>w</i>"],"questions":["<a href='x'>q</a>"],)"
      R"("actions":[{"confidence":1,"action":"add_cc_charge","amount":1,"date":"2026-01-01","card_hint":"<u>Visa</u>"}]})");
  ASSERT_TRUE(plan) << err.value_or("").toStdString();
  ImportSummaryView view(*plan, "<img src=x>.xlsx", {}, {});
  QStringList seen;
  // Left to its default, QLabel guesses the format and would render such text as markup. Any label
  // whose text contains "<" is checked, so a new place that shows model text is covered without
  // being listed here.
  for (QLabel* l : view.findChildren<QLabel*>()) {
    if (!l->text().contains('<')) continue;
    seen << l->text();
    EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
  }
  // Makes sure the loop above really met the summary text, the file name and the card name, as it
  // would pass without a check if none of them were shown.
  for (const char* want : {"<b>4</b> records", "<img src=x>.xlsx", "<u>Visa</u>"})
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const QString& t) { return t.contains(want); })) << want;
}

// ---- gallery ----

class ExcelImportGallery : public ExcelImportTest, public ::testing::WithParamInterface<int> {
 protected:
  // The test parameter is the window width. It also picks the suffix, so 420 saves as "_narrow"
  // and 1100 as "_wide" and the two runs do not overwrite each other's pictures.
  void shot(const QString& name) {
    nav->resize(GetParam(), 820);
    pumpEvents();
    saveGalleryShot(nav.get(), "excel_import_" + name + (GetParam() < 700 ? "_narrow" : "_wide"));
  }
};

TEST_P(ExcelImportGallery, Views) {
  ExcelImportScreen* screen = openAi();
  pick(screen, "/tmp/x.xlsx", "not a zip");
  shot("selection_error");
  files["/tmp/tall.xlsx"] = tallColumnWorkbook();
  dialogs.answer("/tmp/tall.xlsx");
  screen->processWithAi();
  // The picture must be taken during the reading, before the worker finishes and the screen moves
  // on to the model call.
  ASSERT_TRUE(waitFor([&] { return screen->isReading(); }));
  shot("reading");
  screen->cancelReading();
  // Lets the cancelled worker end before the next pick, so the following pictures do not compete
  // with it.
  QThreadPool::globalInstance()->waitForDone();
  pick(screen, "/tmp/b.xlsx", budget());
  shot("processing");
  // The reply is made to fill the summary: a warning, a question, an unknown top-level key for the
  // parser notice, two cards with the same colour, and a repeated Groceries reward.
  answer(QString(R"({"document_type":"multi_account_dataset","summary":"Imported 4 records across 3 accounts.",
    "warnings":["1 individual payment/transfer entry skipped -- use the photo/PDF import for full history."],
    "questions":["Is the Venmo payment to J. Park your rent?"],"unused_top":1,"actions":[
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking ....1234","balance":1200,"as_of_date":"2026-03-01"},
    {"confidence":1,"action":"add_subscription","name":"StreamBox","amount":12.99,"card_hint":"Harbor Visa","account_hint":"Harbor Checking ....1234"},
    {"confidence":1,"action":"add_subscription","name":"CloudDrive","amount":2.99,"card_hint":"Harbor Visa"},)") +
         profile("Harbor Visa", "\"#1A1F71\"", R"([{"category_hint":"Groceries","reward_percent":3},{"category_hint":"Groceries"}])") +
         "," + profile("Metro Visa", "\"#1A1F71\"") + "]}");
  shot("summary");
  ExcelImportManualScreen* manual = openManual();
  manual->pasteField()->setPlainText(kDroppedJson);
  manual->parseResponse();
  // Removes widgets that were released but not yet destroyed, so they cannot show up in the
  // picture.
  flushDeletes();
  shot("manual_dropped");
}

// One width on each side of the 700 limit in shot(), so both file name suffixes are produced.
INSTANTIATE_TEST_SUITE_P(Widths, ExcelImportGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw::test
