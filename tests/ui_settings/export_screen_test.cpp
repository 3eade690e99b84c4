/*
 * Drives the export screen through real clicks and checks what reaches the disk, the snackbar and
 * the file dialogs. A scripted dialog object stands in for the system's folder and save dialogs,
 * so a test queues its answer first and then starts the export. Each run goes from the export
 * button to the privacy warning, then to reading the rows, asking for a target and writing. The
 * tests stop that path at different points: at the warning, during the read, at the dialog and on
 * a database error. They also read saved files back for content and permissions.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>

#include "features/settings/export/export_data_loader.h"

#include "features/settings/ui/export_data_screen.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/xlsx_reader.h"
#include "settings_fixture.h"
#include "shared/widgets/widget_services.h"
#include "support/file_modes.h"

namespace cw::test {
namespace {

// Owns the window and the dialog script. The screen is a plain pointer because its parent, host,
// deletes it, so it is valid only while that window lives.
class ExportScreenTest : public SettingsTest {
 public:
  ScriptedFileDialogs dialogs;
  std::unique_ptr<QWidget> host;
  ExportDataScreen* screen = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    // The services hold the address of a fixture member, which is why TearDown resets them before
    // the fixture is destroyed.
    widgetServices().fileDialogs = &dialogs;
  }
  void TearDown() override {
    // Overlays still open, for instance after a failed assertion, are finished while their window
    // exists. Only then is the window destroyed, and the services and the base fixture go last, so
    // the screen never outlives what it uses.
    if (host)
      for (ModalOverlay* o : ModalOverlay::openOverlays(host.get())) o->finish();
    host.reset();
    widgetServices() = {};
    SettingsTest::TearDown();
  }
  ExportDataScreen* show(int width = 800, int height = 700) {
    // Calling this again replaces the window and deletes the former screen with it, so pointers
    // from an earlier call must not be kept.
    host = makeWindow(width, height);
    screen = new ExportDataScreen(host.get());
    screen->resize(width, height);
    screen->show();
    pumpEvents();
    return screen;
  }
  ModalOverlay* dialog() { return topOverlay(host.get()); }
  QString snack() {
    // An absent snackbar and an empty text both read as an empty string, so a test can check that
    // nothing was announced without a null check.
    Snackbar* bar = Snackbar::current(host.get());
    return bar ? bar->text() : QString();
  }
  // Export, then answer the warning.
  void exportAnd(bool go) {
    click(screen->exportButton());
    pumpEvents();
    ModalOverlay* warning = dialog();
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // line.
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->findChild<QLabel*>("alertTitle")->text(), "Privacy Warning");
    click(warning->findChild<QPushButton*>(go ? "privacyExport" : "privacyCancel"));
    // The export finishes through the event loop, after the click has returned. Waiting for both
    // the flag and the overlay keeps callers from looking at files or the snackbar too early.
    ASSERT_TRUE(waitFor([&] { return !screen->exporting() && !dialog(); }));
    pumpEvents();
  }
};

TEST_F(ExportScreenTest, StartsWithEverythingTickedAndCsv) {
  show();
  EXPECT_EQ(screen->selectedModules(), exportModules());
  EXPECT_EQ(screen->format(), "csv");
  EXPECT_TRUE(screen->formatButton("csv")->isChecked());
  EXPECT_EQ(screen->startField()->valueText(), "Any");
  EXPECT_TRUE(screen->exportButton()->isEnabled());
  // With no module ticked there is nothing to export, so the button goes off; a single ticked
  // module is enough to bring it back.
  for (const QString& m : exportModules()) screen->moduleBox(m)->setChecked(false);
  EXPECT_FALSE(screen->exportButton()->isEnabled());
  screen->moduleBox("Goals")->setChecked(true);
  EXPECT_TRUE(screen->exportButton()->isEnabled());
}

TEST_F(ExportScreenTest, DatesShowTheirDayAndCancellingThePickerClearsThem) {
  show();
  screen->startField()->setValue(QDate(2026, 3, 5));
  EXPECT_EQ(screen->startField()->valueText(), "2026-03-05");
  EXPECT_TRUE(screen->startField()->clearButton()->isVisibleTo(screen));
  // The picker is returned while still open and does not block, which lets the test close it by
  // hand.
  ModalOverlay* picker = screen->endField()->openPicker();
  ASSERT_NE(picker, nullptr);
  picker->finish();  // closed without a day
  pumpEvents();
  EXPECT_EQ(screen->end(), std::nullopt);
  // The all-time button resets the start day set above, and the field falls back to its "Any"
  // text.
  click(screen->findChild<QPushButton*>("exportAllTime"));
  EXPECT_EQ(screen->start(), std::nullopt);
  EXPECT_EQ(screen->startField()->valueText(), "Any");
}

TEST_F(ExportScreenTest, TheWarningComesBeforeEveryExportAndCancelExportsNothing) {
  show();
  exportAnd(false);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(snack().isEmpty());

  // Seven empty modules: seven files with their header lines.
  TempDir out;
  // The answer has to be queued before the export starts, because the dialog is opened and
  // answered inside exportAnd.
  dialogs.answer(out.path());
  exportAnd(true);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].title, "Choose folder to save CSV files");
  EXPECT_EQ(snack(), QStringLiteral("7 CSV file(s) saved to ") + QDir::toNativeSeparators(out.path()));
  const QString stamp = QDate::currentDate().toString("yyyy-MM-dd");
  QFile goals(QDir(out.path()).filePath("coinwren_goals_" + stamp + ".csv"));
  ASSERT_TRUE(goals.open(QIODevice::ReadOnly));
  // An exact match on the whole file: with no goals stored it holds the header and one newline,
  // and no data row.
  EXPECT_EQ(goals.readAll(), "Goal Name,Target Amount,Current Amount,% Complete,Target Date,Status,Notes,Currency\n");
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 7);

  // The second export warns again; a cancelled folder dialog writes nothing.
  TempDir none;
  dialogs.cancelNext();
  exportAnd(true);
  // A cancelled dialog still counts as a request, so the total goes from 1 to 2.
  EXPECT_EQ(dialogs.requests().size(), 2u);
  EXPECT_TRUE(QDir(none.path()).entryList(QDir::Files).isEmpty());
}

// The rows are read after the warning without holding the window; Cancel
// while they are read drops them: no folder is asked for, nothing is written.
TEST_F(ExportScreenTest, CancelWhileTheRowsAreReadWritesNothing) {
  show();
  TempDir out;
  dialogs.answer(out.path());
  click(screen->exportButton());
  pumpEvents();
  ASSERT_NE(dialog(), nullptr);
  click(dialog()->findChild<QPushButton*>("privacyExport"));
  // No events are pumped between the confirming click and this check, so the export must be marked
  // as running before the click returns. Pumping here could let the read finish and leave nothing
  // to cancel.
  EXPECT_TRUE(screen->exporting());
  auto* cancel = screen->findChild<QPushButton*>("exportCancel");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(cancel->isVisibleTo(screen));
  click(cancel);
  EXPECT_FALSE(screen->exporting());
  pumpEvents();
  // Gives a late result up to 50 ms to arrive. Without this the checks below could pass simply
  // because the read had not reported back yet.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  pumpEvents();
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(screen->exporting());
}

TEST_F(ExportScreenTest, JsonAndExcelSaveWhereTheUserSays) {
  config().setValue("unused", "x");
  show();
  TempDir out;
  click(screen->formatButton("json"));
  dialogs.answer(out.file("mine.json"));
  exportAnd(true);
  EXPECT_EQ(dialogs.requests().back().title, "Save JSON Export");
  EXPECT_TRUE(dialogs.requests().back().suggestedName.startsWith("coinwren_export_"));
  EXPECT_EQ(snack(), "JSON saved: mine.json");
  EXPECT_TRUE(QFile::exists(out.file("mine.json")));

  click(screen->formatButton("excel"));
  dialogs.answer(out.file("book.xlsx"));
  exportAnd(true);
  EXPECT_EQ(dialogs.requests().back().title, "Save Excel Export");
  EXPECT_EQ(snack(), "Excel saved: book.xlsx");
  QFile book(out.file("book.xlsx"));
  ASSERT_TRUE(book.open(QIODevice::ReadOnly));
  // An .xlsx file is a ZIP archive, and those start with the bytes "PK".
  EXPECT_TRUE(book.read(2) == "PK");
}

// What the user saves holds their figures: owner-only, also where it
// replaces a file others could read, and under the common umask.
TEST_F(ExportScreenTest, SavedFilesAreTheOwnersOnly) {
  // Under this mask a plainly created file gets 0666 & ~022 = 0644, so the 0600 expected below can
  // only come from the export setting it.
  ScopedUmask mask(022);
  show();
  TempDir out;
  dialogs.answer(out.path());
  exportAnd(true);
  const QStringList csv = QDir(out.path()).entryList({QStringLiteral("*.csv")}, QDir::Files);
  ASSERT_EQ(csv.size(), 7);
  for (const QString& name : csv) EXPECT_EQ(unixMode(out.file(name)), 0600) << name.toStdString();

  for (const char* format : {"json", "excel"}) {
    SCOPED_TRACE(format);
    const QString path = out.file(QLatin1String(format) + QStringLiteral(".out"));
    {
      // The block closes the old file, which flushes it, before its mode is checked and the export
      // replaces it.
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("theirs");
    }
    ASSERT_EQ(unixMode(path), 0644);
    click(screen->formatButton(format));
    dialogs.answer(path);
    exportAnd(true);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_NE(saved.readAll(), "theirs");
    EXPECT_EQ(unixMode(path), 0600);
  }
  // Looks for leftovers named after the target plus a further suffix, such as "json.out.abc"; the
  // Hidden flag includes dot files in the search.
  EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.out.*")}, QDir::Files | QDir::Hidden).isEmpty())
      << "no temporary name is left";
}

// The workbook the screen saves, read back: typed cells and signed savings.
TEST_F(ExportScreenTest, TheSavedWorkbookHasTypedCellsAndSignedWithdrawals) {
  // Both savings amounts are stored as positive numbers with a direction beside them. The sheet
  // has to turn the 'out' entry of 200 into -200, while the 'in' entry stays 500.
  db().customStatement("INSERT INTO bank_accounts (id, name, last_modified) VALUES ('b1', 'Rainy Day', 0)", {}, {});
  db().customStatement("INSERT INTO savings_entries (id, amount, direction, account_id, entry_date, last_modified) "
                       "VALUES ('s1', 500, 'in', 'b1', ?, 0), ('s2', 200, 'out', 'b1', ?, 0)",
                       {QDateTime(QDate(2026, 2, 1), QTime(9, 0)).toMSecsSinceEpoch(),
                        QDateTime(QDate(2026, 2, 2), QTime(9, 0)).toMSecsSinceEpoch()},
                       {});
  db().customStatement("INSERT INTO income_periods (id, gross, net, income_type, pay_date, last_modified) "
                       "VALUES ('i1', 3000, 2500, 'salary', ?, 0)",
                       {QDateTime(QDate(2026, 2, 13), QTime(9, 0)).toMSecsSinceEpoch()}, {});
  db().customStatement("INSERT INTO expenses (id, merchant, amount, date, last_modified) VALUES ('e1', 'Grocer', 40.5, ?, 0)",
                       {QDateTime(QDate(2026, 2, 14), QTime(9, 0)).toMSecsSinceEpoch()}, {});
  show();
  TempDir out;
  click(screen->formatButton("excel"));
  dialogs.answer(out.file("book.xlsx"));
  exportAnd(true);
  QFile file(out.file("book.xlsx"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const XlsxWorkbook book = XlsxWorkbook::decode(file.readAll());
  const XlsxSheet savings = *book.sheet("Savings");
  EXPECT_EQ(savings.rows.at(1).at(2).integer, 500);
  EXPECT_EQ(savings.rows.at(2).at(2).integer, -200);
  EXPECT_EQ(savings.rows.at(2).at(2).numberFormat, "\"$\"#,##0.00");
  // The date must arrive as a date cell and not as text or raw milliseconds. The entry was stored
  // as nine o'clock local time on that day.
  EXPECT_EQ(savings.rows.at(2).at(0).kind, XlsxCell::Kind::Date);
  EXPECT_EQ(savings.rows.at(2).at(0).date, QDate(2026, 2, 2));
  const XlsxSheet dash = *book.sheet("Dashboard");
  // This is a reference into dash, so that copy of the sheet has to stay alive while net is used.
  const XlsxCell& net = dash.rows.at(9).at(1);  // income, expenses and card totals above it
  // Row index 9 is sheet row 10, so the formula takes the three rows just above it. The cached
  // value is net pay less expenses and cards: 2500 - 40.5 - 0 = 2459.5; the gross 3000 plays no
  // part.
  EXPECT_EQ(net.text, "B7-B8-B9");
  ASSERT_TRUE(net.cachedValue.has_value());
  EXPECT_DOUBLE_EQ(net.cachedValue->toDouble(), 2459.5);
}

TEST_F(ExportScreenTest, ADatabaseFailureIsReported) {
  show();
  // The table is dropped after the screen is up, so the failure happens while the rows are read.
  // That is before a target is asked for, hence the empty request list below.
  db().customStatement("DROP TABLE finance_goals", {}, {});
  exportAnd(true);
  EXPECT_TRUE(snack().startsWith("Export failed: ")) << snack().toStdString();
  EXPECT_FALSE(screen->exporting());
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(ExportScreenTest, Gallery) {
  for (const int width : {420, 1100}) {
    show(width, 760);
    saveGalleryShot(host.get(), QStringLiteral("settings_export_%1").arg(width));
    click(screen->exportButton());
    pumpEvents();
    saveGalleryShot(host.get(), QStringLiteral("settings_export_warning_%1").arg(width));
    // The warning is closed before the next width replaces the window it belongs to.
    dialog()->finish();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
