// Settings › AI › Import from Excel as the program wires it: the import
// dialog, "Process with AI" against a local model server, and the finance
// builder it hands the plan to, up to leaving the builder again.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/database/daos/app_config_dao.h"
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/ui/excel_import/excel_import_screen.h"
#include "features/ai/ui/excel_import/import_summary_view.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/settings_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "core/database/daos/error_log_dao.h"
#include "features/ai/data/excel_table_extractor.h"
#include "support/xlsx_fixture.h"
#include "support/zip_parts.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

const char kPlan[] = R"({"document_type":"multi_account_dataset","summary":"One balance","actions":[
  {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"}]})";

class ExcelImportBuilder : public WiredAppTest {
 protected:
  LoopbackHttpServer model;
  QString answer = QString::fromUtf8(kPlan);  // what the model reads the workbook as

  void SetUp() override {
    WiredAppTest::SetUp();
    model.setHandler([this](const HttpTestRequest&) {
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
    });
    useLocalModel(model.port());
    provider().markAllStepsComplete();
  }

  QList<ModalOverlay*> overlays() {
    QList<ModalOverlay*> open;
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (!o->isClosing()) open.append(o);
    return open;
  }
  // Settings › AI › Import from Excel in a wide window: the import dialog.
  ExcelImportScreen* openImportDialog() {
    showNavigator(QStringLiteral("/dashboard"));
    auto* shell = qobject_cast<AppShell*>(nav->topPage());
    EXPECT_NE(shell, nullptr);
    if (!shell) return nullptr;
    // The beta notice of a first start goes first.
    for (ModalOverlay* o : overlays())
      for (QPushButton* b : o->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Got it")) b->click();
    pumpEvents();
    EXPECT_TRUE(overlays().isEmpty());
    shell->selectTab(kTabSettings);
    pumpEvents();
    auto* hub = shell->tabPage(kTabSettings)->findChild<SettingsScreen*>();
    if (!hub) hub = qobject_cast<SettingsScreen*>(shell->tabPage(kTabSettings));
    EXPECT_NE(hub, nullptr);
    if (!hub) return nullptr;
    SettingsRow* row = nullptr;
    for (int i = 0; i < hub->sectionTitles().size() && !row; ++i) {
      hub->selectSection(i);
      pumpEvents();
      for (QWidget* r : hub->sectionRows(i))
        if (r->property(kSettingsRowTitleProperty).toString() == QStringLiteral("Import from Excel"))
          row = qobject_cast<SettingsRow*>(r);
    }
    EXPECT_NE(row, nullptr);
    if (!row) return nullptr;
    row->tap();
    pumpEvents();
    auto* import = shown<ExcelImportScreen>(QStringLiteral("ExcelImportScreen"));
    EXPECT_NE(import, nullptr);
    return import;
  }

  // "Process with AI" with a small workbook, then "Proceed to Import".
  FinanceBuilderScreen* proceedToBuilder(ExcelImportScreen* import) {
    const QString path = dir.file(QStringLiteral("budget.xlsx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writtenWorkbook([](lxw_workbook* b) {
      lxw_worksheet* s = workbook_add_worksheet(b, "Balances");
      worksheet_write_string(s, 0, 0, "Account", nullptr);
      worksheet_write_string(s, 0, 1, "Balance", nullptr);
      worksheet_write_string(s, 1, 0, "Harbor Checking", nullptr);
      worksheet_write_number(s, 1, 1, 1200, nullptr);
    }));
    file.close();
    dialogs.answer(path);
    import->processWithAi();
    EXPECT_TRUE(waitFor([&] { return import->result().has_value(); }, 20000));
    auto* proceed = import->summary() ? import->summary()->findChild<QPushButton*>(QStringLiteral("proceedToImport"))
                                      : nullptr;
    EXPECT_NE(proceed, nullptr);
    if (!proceed) return nullptr;
    proceed->click();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
    return shown<FinanceBuilderScreen>(QStringLiteral("FinanceBuilderScreen"));
  }

  // The builder applied; its last page.
  AppliedStep* applied(FinanceBuilderScreen* builder) {
    EXPECT_TRUE(builder->provider().applySession());
    AppliedStep* step = nullptr;
    EXPECT_TRUE(waitFor([&] { return (step = shown<AppliedStep>(QStringLiteral("AppliedStep"))) != nullptr; }));
    pumpEvents();
    return step;
  }

};

TEST_F(ExcelImportBuilder, TheBuilderOpensInFrontOfTheImportDialogAndDoneLeavesIt) {
  ExcelImportScreen* import = openImportDialog();
  ASSERT_NE(import, nullptr);
  ASSERT_NE(FormRoute::of(import), nullptr);
  ASSERT_TRUE(FormRoute::of(import)->asDialog());
  QWidget* settingsPage = nav->topPage();

  FinanceBuilderScreen* builder = proceedToBuilder(import);
  ASSERT_NE(builder, nullptr) << "the builder is not shown in front";
  // In front: the topmost overlay holds it, and the page underneath is the one the dialog lay on.
  ASSERT_FALSE(overlays().isEmpty());
  EXPECT_TRUE(overlays().back()->isAncestorOf(builder));
  EXPECT_EQ(nav->topPage(), settingsPage);
  EXPECT_FALSE(shown<ExcelImportScreen>(QStringLiteral("ExcelImportScreen"))) << "the builder took the import's place";
  QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/excel_import"));
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/excel_import/builder_in_front.png"));

  AppliedStep* last = applied(builder);
  ASSERT_NE(last, nullptr);
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/excel_import/builder_done.png"));
  last->doneButton()->click();
  pumpEvents();
  EXPECT_TRUE(overlays().isEmpty());
  EXPECT_FALSE(shown<FinanceBuilderScreen>(QStringLiteral("FinanceBuilderScreen")));
  EXPECT_EQ(nav->topPage(), settingsPage) << "back where the import was opened";
}

// The workbook's rows counted once: what its summary offers to import is
// what the builder's queue says it takes of it.
TEST_F(ExcelImportBuilder, TheQueueCountsTheWorkbookAsItsSummaryDid) {
  answer = QStringLiteral(R"({"document_type":"multi_account_dataset","summary":"Five rows","actions":[
    {"confidence":1,"action":"add_bank_snapshot","account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"},
    {"confidence":1,"action":"add_subscription","name":"StreamBox","amount":12.99,"card_hint":"Harbor Visa"},
    {"confidence":1,"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","account_hint":"Harbor Checking"},
    {"confidence":1,"action":"add_cc_charge","merchant":"Books","amount":20,"date":"2026-01-04","card_hint":"Harbor Visa"},
    {"confidence":1,"action":"add_income","source":"Acme Payroll","amount_net":2000,"date":"2026-01-15",
     "source_type":"paycheck","account_hint":"Harbor Checking"}]})");
  ExcelImportScreen* import = openImportDialog();
  ASSERT_NE(import, nullptr);
  FinanceBuilderScreen* builder = proceedToBuilder(import);
  ASSERT_NE(builder, nullptr);
  auto* count = shown<QLabel>(QStringLiteral("documentActionCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), QStringLiteral("2 records to import · 3 not imported"))
      << "the summary's \"Proceed to Import (2 records)\"";
  auto* notice = shown<QLabel>(QStringLiteral("queueTransactionsLeftOut"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->text().startsWith(QStringLiteral("3 of 5 records will not be imported: 3 transactions")))
      << notice->text().toStdString();
}

TEST_F(ExcelImportBuilder, EscapeOnTheLastPageLeavesTheBuilder) {
  ExcelImportScreen* import = openImportDialog();
  ASSERT_NE(import, nullptr);
  FinanceBuilderScreen* builder = proceedToBuilder(import);
  ASSERT_NE(builder, nullptr);
  AppliedStep* last = applied(builder);
  ASSERT_NE(last, nullptr);
  QWidget* focus = last->window()->focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(last->isAncestorOf(focus)) << "the keyboard is on the last page";
  QTest::keyClick(focus, Qt::Key_Escape);
  pumpEvents();
  EXPECT_TRUE(overlays().isEmpty());
  EXPECT_FALSE(shown<FinanceBuilderScreen>(QStringLiteral("FinanceBuilderScreen")));
}

// The close controls of the builder's steps, on a builder in front of the
// page the import lay on: each closes the builder and leaves that page as it
// was (the review's "Cancel"; discovery's "Abandon setup", confirmed).
TEST_F(ExcelImportBuilder, TheStepsCloseControlsCloseTheBuilderInFront) {
  struct Case {
    SessionStep step;
    const char* control;
    const char* confirm;  // the confirming dialog's button, if any
  };
  for (const Case& c : {Case{SessionStep::review, "reviewCancel", nullptr},
                        Case{SessionStep::accountDiscovery, "abandonSetup", "discard"}}) {
    SCOPED_TRACE(c.control);
    ExcelImportScreen* import = openImportDialog();
    ASSERT_NE(import, nullptr);
    QWidget* settingsPage = nav->topPage();
    FinanceBuilderScreen* builder = proceedToBuilder(import);
    ASSERT_NE(builder, nullptr);
    FinanceBuilderProvider& steps = builder->provider();
    steps.proceedFromQueue();
    if (c.step == SessionStep::review) {
      steps.confirmDiscoveryAndProceed();
      if (steps.step() == SessionStep::clarification) steps.advanceFromClarification();
    }
    ASSERT_EQ(steps.step(), c.step);
    QAbstractButton* control = nullptr;
    ASSERT_TRUE(waitFor([&] { return (control = shown<QAbstractButton>(QString::fromLatin1(c.control))) != nullptr; }));
    control->click();
    pumpEvents();
    if (c.confirm) {
      auto* yes = shown<QAbstractButton>(QString::fromLatin1(c.confirm));
      ASSERT_NE(yes, nullptr);
      yes->click();
      pumpEvents();
    }
    EXPECT_TRUE(overlays().isEmpty()) << "the builder is still in front";
    EXPECT_FALSE(shown<FinanceBuilderScreen>(QStringLiteral("FinanceBuilderScreen")));
    EXPECT_EQ(nav->topPage(), settingsPage);
    EXPECT_EQ(nav->depth(), 1);
  }
}

TEST_F(ExcelImportBuilder, DoneOnABuilderAloneInTheWindowOpensHome) {
  // The builder as the only page (the import replaced by it): "Done" never leaves an empty window.
  showNavigator(QStringLiteral("/ai/excel-import"));
  auto* import = shown<ExcelImportScreen>(QStringLiteral("ExcelImportScreen"));
  ASSERT_NE(import, nullptr);
  FinanceBuilderScreen* builder = proceedToBuilder(import);
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(nav->depth(), 1);
  AppliedStep* last = applied(builder);
  ASSERT_NE(last, nullptr);
  last->doneButton()->click();
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AppShell*>(nav->topPage()) != nullptr; }));
  EXPECT_EQ(nav->depth(), 1);
}

// Hostile workbooks picked as the program wires it: read off the window's
// thread and no further than what is kept or the limits allow.
TEST_F(ExcelImportBuilder, HostileWorkbooksAreReadOffTheWindowThreadAsFarAsWhatIsKept) {
  ExcelImportScreen* import = openImportDialog();
  ASSERT_NE(import, nullptr);
  const auto pick = [&](const char* name, const QByteArray& bytes) {
    const QString path = dir.file(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    dialogs.answer(path);
    import->processWithAi();
    // The window keeps turning while the workbook is read.
    bool turned = false;
    QTimer::singleShot(0, import, [&] { turned = true; });
    EXPECT_TRUE(waitFor([&] { return turned; }));
    EXPECT_TRUE(import->isReading());
  };

  // Millions of cell formats before a small table: the table is sent.
  QByteArray styles = "<styleSheet><cellXfs>";
  for (int i = 0; i < 2'000'000; ++i) styles += "<xf numFmtId=\"0\"/>";
  styles += "</cellXfs></styleSheet>";
  pick("formats.xlsx", handWorkbook(xlsxTextRow(1, "Harbor Checking"), {}, false, styles));
  ASSERT_TRUE(waitFor([&] { return import->result().has_value() || import->error().has_value(); }, 20000));
  EXPECT_FALSE(import->error()) << import->error()->toStdString();
  ASSERT_EQ(model.requests().size(), 1u);
  EXPECT_TRUE(model.requests().front().body.contains("Harbor Checking"));

  // Far more empty sheets than can be read: too large, nothing sent or logged.
  import->resetToSelection();
  const int listed = int(XlsxWorkbook::kMaxDescribingElements / XlsxWorkbook::kElementsPerSheetOpened) + 10;
  pick("sheets.xlsx", listedSheetsWorkbook(emptySheetList(listed) + "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
                                           xlsxTextRow(1, "Harbor Checking")));
  ASSERT_TRUE(waitFor([&] { return import->error().has_value(); }, 20000));
  EXPECT_EQ(*import->error(), "This workbook is too large to read. Remove unused sheets and try again.");
  EXPECT_EQ(model.requests().size(), 1u);
  EXPECT_TRUE(db().dao<ErrorLogDao>().getRecentErrors().empty());
}

}  // namespace
}  // namespace cw::test
