/*
 * Checks the period windows and figures behind the PDF summaries, then the export that turns them
 * into a file. The figures tests place charges on and around the window edges and compare sums
 * worked out by hand. The export tests run the provider in a real window with scripted file
 * dialogs: consent comes first, then the save dialog, then the write. The future gives true for a
 * written file, false when the user backs out, and throws on failure.
 */
#include <QFuture>
#include <QPushButton>

#include "features/export/pdf_summary_figures.h"
#include "features/export/ui/pdf_export_provider.h"
#include "pdf_fixture.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "support/file_modes.h"

namespace cw::test {
namespace {

TEST(PdfWindows, LocalMidnightsAcrossYearsAndDaylightSaving) {
  // Months outside 1 to 12 roll into the neighbouring year: (2026, 0) is December 2025 and (2026,
  // 13) is January 2027. Each end is the first midnight after the month, so it equals the start of
  // the next window.
  const struct {
    int year, month;
    qint64 start, end;
  } cases[] = {
      {2026, 1, localMs(2026, 1, 1), localMs(2026, 2, 1)},
      {2026, 0, localMs(2025, 12, 1), localMs(2026, 1, 1)},  // the month before January
      {2025, 12, localMs(2025, 12, 1), localMs(2026, 1, 1)},
      {2026, 13, localMs(2027, 1, 1), localMs(2027, 2, 1)},
      {2026, 3, localMs(2026, 3, 1), localMs(2026, 4, 1)},  // clocks go forward on Mar 8
      {2026, 11, localMs(2026, 11, 1), localMs(2026, 12, 1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(monthWindow(c.year, c.month), (PeriodWindow{c.start, c.end})) << c.year << "-" << c.month;
  // March loses an hour, 31 * 24 - 1 = 743, and November gains one, 30 * 24 + 1 = 721, so adding
  // up days of 24 hours would miss both ends. This needs a local zone that changes its clocks in
  // those months. The LL suffix matters too: 743 hours are 2,674,800,000 ms, more than a 32-bit
  // int holds.
  EXPECT_EQ(monthWindow(2026, 3).endMs - monthWindow(2026, 3).startMs, (31 * 24 - 1) * 3600000LL);
  EXPECT_EQ(monthWindow(2026, 11).endMs - monthWindow(2026, 11).startMs, (30 * 24 + 1) * 3600000LL);
  EXPECT_EQ(yearWindow(2025), (PeriodWindow{localMs(2025, 1, 1), localMs(2026, 1, 1)}));
}

TEST(PdfFileNames, MonthWithTwoDigitsAndTheAnnualName) {
  // The zero before the 3 keeps the files of one year in month order when sorted by name.
  EXPECT_EQ(monthlyPdfFileName(2026, 3), "coinwren_2026_03.pdf");
  EXPECT_EQ(monthlyPdfFileName(2026, 11), "coinwren_2026_11.pdf");
  EXPECT_EQ(annualPdfFileName(2025), "coinwren_2025_annual.pdf");
}

using PdfFiguresTest = PdfDbTest;

TEST_F(PdfFiguresTest, CardChargesSumVisibleBilledAndPaidInTheWindowOnly) {
  const QString a = addCard("A"), b = addCard("B"), c = addCard("C");
  const PeriodWindow dec = monthWindow(2025, 12);
  addCharge(a, 10, localMs(2025, 12, 1));  // at the start: counted
  addCharge(a, 5.5, localMs(2025, 12, 31, 23, 30), "paid");
  // The end is exclusive, so a charge at exactly this millisecond belongs to January.
  addCharge(a, 100, dec.endMs);                    // at the end: next window
  addCharge(a, 7, localMs(2025, 11, 30, 23, 59));  // before the start
  hideCharge(addCharge(a, 1000, localMs(2025, 12, 10)));
  addCharge(b, 60, localMs(2025, 12, 15), "pending");  // counts in the balance only
  const auto charges = fetchCardCharges(db(), creditCardsDao(db()).cardsWithStats(), dec.startMs, dec.endMs);
  // For card A, 10 + 5.5 = 15.5; the 100, the 7 and the hidden 1000 drop out. B has only a pending
  // charge and C has none, yet both keep an entry with 0.
  EXPECT_EQ(charges, (std::map<QString, double>{{a, 15.5}, {b, 0.0}, {c, 0.0}}));
}

TEST_F(PdfFiguresTest, JanuaryComparesWithDecemberAndTheYearWithTheYearBefore) {
  const QString card = addCard("Visa", "1234", 1000);
  const QString food = categoriesDao(db()).insertCategory("Food");
  addCharge(card, 40, localMs(2025, 12, 20), "billed", food);
  addCharge(card, 25, localMs(2026, 1, 10), "billed", food, "Grocer");
  addCharge(card, 3, localMs(2026, 2, 1), "billed", food);  // outside January
  addCharge(card, 9, localMs(2024, 6, 1), "billed", food);
  savingsDao(db()).insertGoal({.name = "Trip", .targetAmount = 2000});

  const PdfSummaryInput jan = gatherMonthlySummary(db(), 1, 2026, true);
  EXPECT_EQ(jan.periodLabel, "Jan 2026");
  // This label follows the test clock, not the period being summarised.
  EXPECT_EQ(jan.generatedLabel, "Mar 5, 2026");
  ASSERT_EQ(jan.categories.size(), 1u);
  EXPECT_EQ(jan.categories[0].catName, "Food");
  EXPECT_DOUBLE_EQ(jan.categories[0].total, 25);
  // The prior window crosses the year: January 2026 is set against the 40 charged in December
  // 2025.
  EXPECT_DOUBLE_EQ(jan.categories[0].priorTotal, 40);
  ASSERT_EQ(jan.cards.size(), 1u);
  EXPECT_DOUBLE_EQ(jan.cards[0].periodCharges, 25);
  EXPECT_DOUBLE_EQ(jan.cards[0].creditLimit, 1000);
  ASSERT_TRUE(jan.netWorth.has_value());
  ASSERT_EQ(jan.goals.size(), 1u);
  EXPECT_EQ(jan.goals[0], (GoalSummary{"Trip", 0, 2000}));
  ASSERT_EQ(jan.transactions.size(), 1u);
  EXPECT_EQ(jan.transactions[0], (SummaryTransaction{"Grocer", localMs(2026, 1, 10), 25, "Food"}));
  EXPECT_TRUE(gatherMonthlySummary(db(), 1, 2026, false).transactions.empty());

  const PdfSummaryInput year = gatherAnnualSummary(db(), 2025, false);
  EXPECT_EQ(year.periodLabel, "2025 Annual Summary");
  ASSERT_EQ(year.monthRows.size(), 12u);
  EXPECT_EQ(year.monthRows.front().monthLabel, "Jan");
  EXPECT_EQ(year.monthRows.back().monthLabel, "Dec");
  EXPECT_DOUBLE_EQ(year.monthRows[11].expenses, 40);
  // Row 5 is June. The 9 charged in June 2024 must not land here; it counts only in the priorTotal
  // of the year.
  EXPECT_DOUBLE_EQ(year.monthRows[5].expenses, 0);
  ASSERT_EQ(year.categories.size(), 1u);
  EXPECT_DOUBLE_EQ(year.categories[0].total, 40);
  EXPECT_DOUBLE_EQ(year.categories[0].priorTotal, 9);
  EXPECT_DOUBLE_EQ(year.cards[0].periodCharges, 40);
}

TEST_F(PdfFiguresTest, TransactionsAddUpToTheCategoryTotals) {
  const QString card = addCard("Visa");
  const QString food = categoriesDao(db()).insertCategory("Food");
  addCharge(card, 12, localMs(2026, 3, 9), "billed", food, "B");
  addCharge(card, 8, localMs(2026, 3, 2), "pending", std::nullopt, "A");
  addCharge(card, 30, localMs(2026, 3, 20), "paid", food, "C");
  const PdfSummaryInput in = gatherMonthlySummary(db(), 3, 2026, true);
  double listed = 0, categorised = 0;
  for (const SummaryTransaction& t : in.transactions) listed += t.amount;
  for (const CategoryBreakdown& c : in.categories) categorised += c.total;
  // The charge of 8 has no category and is still pending. Both lists must treat it alike, or the
  // sums would differ by 8.
  EXPECT_DOUBLE_EQ(listed, categorised);
  // With fewer than two rows the loop below would compare nothing and pass. The charges went in as
  // the 9th, 2nd and 20th, so insertion order would fail it.
  ASSERT_GE(in.transactions.size(), 2u);
  for (size_t i = 1; i < in.transactions.size(); ++i)
    EXPECT_LE(in.transactions[i - 1].dateMs, in.transactions[i].dateMs) << "by date";
}

class PdfExportTest : public PdfDbTest {
 protected:
  std::unique_ptr<QWidget> window;
  ScriptedFileDialogs dialogs;

  void SetUp() override {
    PdfDbTest::SetUp();
    window = makeWindow(900, 700);
  }
  void TearDown() override {
    // Overlays left open by a failed test are finished while their window still exists; the base
    // fixture is torn down last.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    PdfDbTest::TearDown();
  }
  // Answers the consent dialog once it shows.
  void consent(bool accept) {
    // The dialog appears some time after the export call returns, so events have to run first.
    // Call this after starting an export and before waiting for its future, which stays unfinished
    // until the dialog is answered.
    ASSERT_TRUE(waitFor([&] { return topOverlay(window.get()) != nullptr; }));
    ModalOverlay* o = topOverlay(window.get());
    auto* b = o->findChild<QPushButton*>(accept ? "exportAccept" : "exportCancel");
    ASSERT_NE(b, nullptr);
    click(b);
  }
  bool finish(QFuture<bool> f) {
    EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
    // result() rethrows an exception stored in the future, so the failure tests wait on their own
    // and call it inside EXPECT_THROW.
    return f.result();
  }
};

TEST_F(PdfExportTest, DecliningConsentOrCancellingWritesNothing) {
  PdfExportProvider provider(window.get(), &dialogs);
  QFuture<bool> declined = provider.exportMonthlyPdf(3, 2026, {});
  consent(false);
  EXPECT_FALSE(finish(declined));
  EXPECT_TRUE(dialogs.requests().empty()) << "no save dialog after declining";

  dialogs.cancelNext();
  QFuture<bool> cancelled = provider.exportAnnualPdf(2025, {});
  consent(true);
  EXPECT_FALSE(finish(cancelled));
  // One request after two exports: the declined one never got as far as the dialog.
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].title, "Save PDF Summary");
  EXPECT_EQ(dialogs.requests()[0].suggestedName, "coinwren_2025_annual.pdf");
  ASSERT_EQ(dialogs.requests()[0].filters.size(), 1);
  EXPECT_EQ(dialogs.requests()[0].filters[0].patterns, QStringList{"*.pdf"});
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf"}).isEmpty());
}

TEST_F(PdfExportTest, ChosenPathGetsTheDocumentReplacingAnyFile) {
  // Under this mask an ordinary new file gets 0644, as the old file confirms below. The 0600 at
  // the end can therefore only come from the export.
  ScopedUmask mask(022);
  addCard("Visa", "1234", 1000);
  const QString path = dir.file("summary.pdf");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content");
  }
  ASSERT_EQ(unixMode(path), 0644);
  dialogs.answer(path);
  PdfExportProvider provider(window.get(), &dialogs);
  QFuture<bool> f = provider.exportMonthlyPdf(11, 2026, {false, false, true});
  consent(true);
  EXPECT_TRUE(finish(f));
  EXPECT_EQ(dialogs.requests().at(0).suggestedName, "coinwren_2026_11.pdf");
  EXPECT_EQ(unixMode(path), 0600) << "the summary is the owner's alone";
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  PdfReadBack doc(bytes);
  ASSERT_TRUE(doc.ok());
  const QString text = doc.allText();
  EXPECT_TRUE(text.contains("Nov 2026"));
  EXPECT_TRUE(text.contains("Institution"));
  EXPECT_TRUE(text.contains("****1234"));
}

TEST_F(PdfExportTest, LockedSessionFailsWithoutOpeningTheSaveDialog) {
  // A usable path is queued on purpose: an export that did reach the dialog would leave a request
  // and a file for the checks below to find.
  dialogs.answer(dir.file("x.pdf"));
  AppSession::clear();
  PdfExportProvider provider(window.get(), &dialogs);
  QFuture<bool> f = provider.exportMonthlyPdf(3, 2026, {});
  consent(true);
  EXPECT_TRUE(waitFor([&] { return f.isFinished(); }));
  EXPECT_THROW(f.result(), StateError);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_FALSE(QFile::exists(dir.file("x.pdf")));
}

TEST_F(PdfExportTest, UnwritablePathIsAnErrorNotSuccess) {
  // The folder is never created, so the write fails after consent and a chosen path. That has to
  // surface as an exception, because false already means that the user backed out.
  dialogs.answer(dir.file("missing-folder/summary.pdf"));
  PdfExportProvider provider(window.get(), &dialogs);
  QFuture<bool> f = provider.exportAnnualPdf(2026, {});
  consent(true);
  EXPECT_TRUE(waitFor([&] { return f.isFinished(); }, 20000));
  EXPECT_THROW(f.result(), FileSystemError);
  EXPECT_FALSE(QFile::exists(dir.file("missing-folder/summary.pdf")));
}

}  // namespace
}  // namespace cw::test
