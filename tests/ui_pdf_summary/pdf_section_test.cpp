/*
 * Drives the PDF export section as a user would, by clicking and choosing in its child controls,
 * and checks what it shows and what its callbacks receive. The fixture places the section in a
 * window and records each callback in a vector, so a test builds first, acts, then compares the
 * vectors or the widget state. Controls are found by object name at the moment of use. The gallery
 * tests at the end save pictures of the section and of the first page of both documents, for
 * people to look at.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "features/export/ui/pdf_section.h"
#include "features/export/ui/pdf_summary_builder.h"
#include "pdf_fixture.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {
namespace {

class PdfSectionTest : public ::testing::Test {
 protected:
  ScopedClockOverride clock{localMs(2026, 3, 5, 10)};
  std::unique_ptr<QWidget> window;
  // Owned by the window as its parent. A second build() replaces the window, which deletes the old
  // section, and then points this at the new one.
  PdfSection* section = nullptr;
  // Month starts, newest first and crossing a year boundary; tests refer to them by index, so
  // months[2] is January 2026.
  std::vector<qint64> months{localMs(2026, 3, 1), localMs(2026, 2, 1), localMs(2026, 1, 1), localMs(2025, 12, 1)};
  std::vector<qint64> pickedMonths;
  std::vector<PdfExportOptions> monthly;
  std::vector<std::pair<int, PdfExportOptions>> annual;

  void build(int width = 420) {
    window = makeWindow(width, 900);
    // The three callbacks come in a fixed order: month picked, monthly save, annual save with its
    // year.
    section = new PdfSection(
        months, months[0],
        {[this](qint64 m) { pickedMonths.push_back(m); }, [this](const PdfExportOptions& o) { monthly.push_back(o); },
         [this](int y, const PdfExportOptions& o) { annual.emplace_back(y, o); }},
        window.get());
    section->setGeometry(16, 16, width - 32, 860);
    section->show();
    pumpEvents();
  }
  SegmentedButton* periods() { return section->findChild<SegmentedButton*>("pdfPeriod"); }
  QComboBox* list(const char* name) { return section->findChild<QComboBox*>(name); }
  QCheckBox* box(const char* name) { return section->findChild<QCheckBox*>(name); }
  QPushButton* save() { return section->findChild<QPushButton*>("pdfSave"); }
  void choose(const QString& period) {
    click(periods()->button(period));
    pumpEvents();
  }
};

TEST_F(PdfSectionTest, BusyDisablesEveryControlAndGeneratingShowsTheLabel) {
  build();
  section->setBusy(true);
  std::vector<QWidget*> controls{periods(),
                                 list("pdfMonth"),
                                 list("pdfYear"),
                                 box("pdfIncludeTransactions"),
                                 box("pdfIncludeAccountNames"),
                                 box("pdfIncludeInstitutionNames"),
                                 save()};
  for (QWidget* w : controls) {
    // findChild gives null for an unknown name, so a renamed control stops the test here and not
    // in a crash on the next line.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  // A disabled button ignores the click, so no monthly save may be recorded.
  click(save());
  EXPECT_TRUE(monthly.empty());
  section->setBusy(false);
  for (QWidget* w : controls) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

  EXPECT_EQ(save()->text(), "Save PDF As...");
  section->setGenerating(true);
  EXPECT_EQ(save()->text(), "Generating...");
  section->setGenerating(false);
  EXPECT_EQ(save()->text(), "Save PDF As...");
}

TEST_F(PdfSectionTest, AnnualAndBackKeepsYearOptionsAndThePagesMonth) {
  build();
  EXPECT_TRUE(list("pdfMonth")->isVisibleTo(window.get()));
  EXPECT_FALSE(list("pdfYear")->isVisibleTo(window.get()));
  QStringList shown;
  for (int i = 0; i < list("pdfMonth")->count(); ++i) shown << list("pdfMonth")->itemText(i);
  EXPECT_EQ(shown, (QStringList{"Mar 2026", "Feb 2026", "Jan 2026", "Dec 2025"}));

  click(box("pdfIncludeAccountNames"));
  choose("annual");
  EXPECT_TRUE(list("pdfYear")->isVisibleTo(window.get()));
  QStringList years;
  for (int i = 0; i < list("pdfYear")->count(); ++i) years << list("pdfYear")->itemText(i);
  EXPECT_EQ(years, (QStringList{"2026", "2025", "2024", "2023", "2022"}));
  EXPECT_EQ(list("pdfYear")->currentText(), "2026");
  // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the signal is
  // emitted by hand. Index 2 in a list starting at 2026 is 2024.
  list("pdfYear")->setCurrentIndex(2);
  Q_EMIT list("pdfYear")->activated(2);
  choose("monthly");
  section->setMonths(months, months[2]);  // the page picked another month meanwhile
  choose("annual");
  // The year chosen earlier outlives the trip to monthly and the setMonths call, while the month
  // list follows the page's new selection, January.
  EXPECT_EQ(section->year(), 2024);
  EXPECT_EQ(list("pdfYear")->currentText(), "2024");
  EXPECT_TRUE(box("pdfIncludeAccountNames")->isChecked());
  choose("monthly");
  EXPECT_EQ(list("pdfMonth")->currentText(), "Jan 2026");
  // The values are, in order, transactions, account names and institution names.
  EXPECT_EQ(section->options(), (PdfExportOptions{false, true, false}));
}

TEST_F(PdfSectionTest, CallbacksCarryTheMonthYearAndOptions) {
  build();
  list("pdfMonth")->setCurrentIndex(1);
  Q_EMIT list("pdfMonth")->activated(1);
  EXPECT_EQ(pickedMonths, std::vector<qint64>{months[1]});

  // A press anywhere on the option row toggles it.
  click(box("pdfIncludeTransactions")->parentWidget());
  click(box("pdfIncludeInstitutionNames"));
  click(save());
  ASSERT_EQ(monthly.size(), 1u);
  EXPECT_EQ(monthly[0], (PdfExportOptions{true, false, true}));

  choose("annual");
  // The second click clears this option, while the transaction option ticked under monthly stays
  // on: both periods share one set of options.
  click(box("pdfIncludeInstitutionNames"));
  click(save());
  ASSERT_EQ(annual.size(), 1u);
  EXPECT_EQ(annual[0].first, 2026);
  EXPECT_EQ(annual[0].second, (PdfExportOptions{true, false, false}));
  // The annual save must not reach the monthly callback as well.
  EXPECT_EQ(monthly.size(), 1u);
}

TEST_F(PdfSectionTest, YearsFollowTheClockAtEachBuild) {
  build();
  clock.set(localMs(2027, 1, 2, 9));
  // The clock alone changes nothing on screen; after this call the list must start at 2027 and
  // still offer five years.
  section->setBusy(false);
  EXPECT_EQ(list("pdfYear")->itemText(0), "2027");
  EXPECT_EQ(list("pdfYear")->count(), 5);
}

// Gallery: the section in both periods and page 1 of each document.
TEST_F(PdfSectionTest, Gallery) {
  for (int width : {360, 900}) {
    build(width);
    // The narrow shots show the normal button and the wide ones the generating state.
    section->setGenerating(width == 900);
    saveGalleryShot(window.get(), QString("pdf_section_monthly_%1").arg(width));
    choose("annual");
    saveGalleryShot(window.get(), QString("pdf_section_annual_%1").arg(width));
  }
}

TEST(PdfDocumentGallery, FirstPagesRendered) {
  PdfSummaryInput in;
  in.periodLabel = "Mar 2026";
  in.generatedLabel = "Mar 5, 2026";
  in.income.netTotal = 4200;
  in.income.bySourceType = {{"side_income", 350}};
  in.income.moneyReceivedTotal = 350;
  // The order is needs, savings, wants and budget income, so 500 is savings and 1100 is wants.
  in.budgetTotals = {1900, 500, 1100, 0};
  in.categories = {{"Rent", {}, 1500, 1500}, {"Groceries", {}, 420.75, 380}, {"Dining", {}, 210, 260}};
  in.cards = {{"Visa Rewards", "1234", "First Bank", 840, 5000, 620},
              {"Store Card", std::nullopt, std::nullopt, 0, 0, 0}};
  in.loans.loans = {{"Car loan", 18000, 9200}};
  in.investments = {25400, 2, 300};
  // The first figure is the sum of the next three less the loans: 6400 + 8400 + 25400 - 9200 =
  // 31000.
  in.netWorth = NetWorthData{31000, 6400, 8400, 25400, 9200};
  in.goals = {{"Emergency fund", 4200, 10000}};
  for (int m = 0; m < 12; ++m)
    in.monthRows.push_back({QString::fromLatin1(kShortMonthNames[m]), 4500, 3100.0 + m * 20, 400});
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  // QImage::save does not create directories, so the folder has to exist before the first picture
  // is written.
  QDir().mkpath(dir);
  const PdfExportOptions options{false, true, true};
  // Width 918 is one and a half times the 612 points of a Letter page.
  PdfReadBack monthly(layoutMonthlySummaryPdf(in, options));
  ASSERT_TRUE(monthly.ok());
  EXPECT_TRUE(monthly.render(0, 918).save(dir + "/pdf_monthly_page1.png"));
  in.periodLabel = "2026 Annual Summary";
  PdfReadBack annualDoc(layoutAnnualSummaryPdf(in, options));
  ASSERT_TRUE(annualDoc.ok());
  EXPECT_TRUE(annualDoc.render(0, 918).save(dir + "/pdf_annual_page1.png"));
}

}  // namespace
}  // namespace cw::test
