// The investment performance tab: its gates, headline figures and money
// card, and a gallery of the tab and of the monthly tab's parts.
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/account_page/components/investment_performance_tab.h"
#include "features/investments/ui/components/investment_activity_chart.h"
#include "features/investments/ui/components/investment_dual_chart.h"
#include "features/investments/ui/components/journey_chart.h"
#include "features/investments/ui/components/monthly_breakdown_table.h"
#include "features/investments/ui/components/performance_monthly_chart.h"
#include "investment_forms_fixture.h"
#include "investment_page_fixture.h"
#include "shared/widgets/theme.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

InvestmentSnapshot snapshot(double balance, qint64 date) {
  InvestmentSnapshot s{};
  s.id = QString::number(date);
  s.accountId = QStringLiteral("k");
  s.balance = balance;
  s.snapshotDate = date;
  return s;
}

class InvestmentPerformanceTabTest : public InvestmentFormsTest {
 protected:
  std::unique_ptr<InvestmentPageProvider> provider;

  void SetUp() override {
    InvestmentFormsTest::SetUp();
    addInvestmentAccount("k", "Brokerage", QString("brokerage"));
  }
  void TearDown() override {
    closeWindow();
    if (provider) provider->dispose();
    provider.reset();
    InvestmentFormsTest::TearDown();
  }
  InvestmentPerformanceTab* openTab(std::optional<int> year, bool embedded = false, int width = 1000) {
    QWidget* w = showWindow(width);  // drops the previous tab first
    if (provider) provider->dispose();
    provider = std::make_unique<InvestmentPageProvider>(db(), "k");
    pumpEvents();
    auto* column = new QVBoxLayout(w);
    auto* tab = new InvestmentPerformanceTab(*provider, year, embedded);
    column->addWidget(tab);
    pumpEvents();
    return tab;
  }
  static void settle() {
    QTest::qWait(250);  // the charts' 150 ms animation
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QStringList sections(QWidget* tab) {
    QStringList out;
    for (auto* w : tab->findChildren<QWidget*>("sectionTitle"))
      if (!w->isHidden()) out << w->property("title").toString();
    return out;
  }
  template <class T>
  static T* shown(QWidget* tab) {
    for (auto* w : tab->findChildren<T*>())
      if (!w->isHidden()) return w;
    return nullptr;
  }
};

TEST_F(InvestmentPerformanceTabTest, OneCheckinAsksForASecondWhateverTheYear) {
  addCheckin("k", 1000, at(2024, 3, 1));
  for (std::optional<int> year : {std::optional<int>(), std::optional<int>(2024)}) {
    auto* tab = openTab(year);
    auto* text = named<QLabel>(tab, "performanceMessageText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Add a second check-in to see performance.");
    EXPECT_TRUE(tab->findChildren<QWidget*>("kpiTile").isEmpty());
    EXPECT_TRUE(sections(tab).isEmpty());
  }
}

TEST_F(InvestmentPerformanceTabTest, TilesCoverTheWholeHistoryChartsTheYear) {
  addCheckin("k", 1000, at(2023, 12, 1));
  addCheckin("k", 1100, at(2024, 3, 1));
  // The single return closes in 2024: one bar there, an empty chart under its heading in 2023.
  for (int year : {2024, 2023}) {
    auto* tab = openTab(year);
    EXPECT_EQ(tab->findChildren<QWidget*>("kpiTile").size(), 4);
    QStringList values;
    for (auto* v : tab->findChildren<QLabel*>("kpiValue")) values << v->property("fullText").toString();
    EXPECT_EQ(values.value(0), "+10.0%") << year;  // both check-ins
    EXPECT_EQ(values.value(3), "+$100.00") << year;
    EXPECT_EQ(sections(tab), (QStringList{"Monthly return", "Net put in vs value"})) << year;
    auto* monthly = shown<PerformanceMonthlyChart>(tab);
    ASSERT_TRUE(monthly);
    EXPECT_EQ(monthly->drawsChart(), year == 2024);
    auto* dual = shown<InvestmentDualChart>(tab);
    ASSERT_TRUE(dual);
    EXPECT_FALSE(dual->drawsChart());  // one check-in in range
    EXPECT_FALSE(shown<InvestmentJourneyChart>(tab));
  }
  auto* all = openTab(std::nullopt);
  EXPECT_EQ(sections(all), (QStringList{"Balance history", "Monthly return", "Net put in vs value"}));
  EXPECT_TRUE(shown<InvestmentDualChart>(all)->drawsChart());
  EXPECT_TRUE(shown<InvestmentJourneyChart>(all));
}

TEST_F(InvestmentPerformanceTabTest, HighlightSurvivesRebuildsAndYearChanges) {
  addCheckin("k", 1000, at(2024, 1, 1));
  addCheckin("k", 1100, at(2024, 2, 1));
  addCheckin("k", 1200, at(2025, 2, 1));
  auto* tab = openTab(std::nullopt);
  tab->selectCheckin(2);
  settle();
  EXPECT_EQ(tab->highlighted(), 2);
  EXPECT_TRUE(named<QWidget>(tab, "journeyChart"));
  tab->setYear(2024);
  settle();
  EXPECT_EQ(tab->highlighted(), 2);  // beyond the range: matches no point
  addCheckin("k", 1300, at(2024, 3, 1));
  settle();
  EXPECT_EQ(tab->highlighted(), 2);
  tab->selectCheckin(std::nullopt);
  settle();
  EXPECT_EQ(tab->highlighted(), std::nullopt);
}

TEST(InvestmentPerformanceFigures, Tiles) {
  const auto& c = appColors();
  const QColor green(kPerformanceGainGreen);
  struct Case {
    const char* name;
    InvestmentPerformanceData data;
    QStringList values;
    std::vector<std::optional<QColor>> colors;
  };
  InvestmentPerformanceData flat;  // market gain exactly 0
  InvestmentPerformanceData noBase;  // nothing net put in, a loss: the percent stays 0
  noBase.marketGain = -50;
  noBase.netPutIn = -20;
  InvestmentPerformanceData full;
  full.totalReturnPct = -3.26;
  full.marketGain = 1234.5;  // the gain's sign colours the return
  full.annualized = 0.081;
  full.bestMonthPct = 4.44;
  full.bestMonthLabel = QString("Mar 2025");
  InvestmentPerformanceData down;
  down.totalReturnPct = -5;
  down.marketGain = -80;
  down.annualized = -0.02;
  const Case cases[] = {
      {"market gain 0", flat, {"+0.0%", "Need 6+ months", "--", "+$0.00"}, {green, c.outline, std::nullopt, green}},
      {"no base with a loss", noBase, {"+0.0%", "Need 6+ months", "--", "-$50.00"}, {c.error, c.outline, std::nullopt, c.error}},
      {"full", full, {"-3.3%", "+8.1%", "Mar 2025 +4.4%", "+$1,234.50"}, {green, green, std::nullopt, green}},
      {"down", down, {"-5.0%", "-2.0%", "--", "-$80.00"}, {c.error, c.error, std::nullopt, c.error}},
  };
  for (const auto& cs : cases) {
    const auto kpis = performanceKpis(cs.data);
    ASSERT_EQ(kpis.size(), 4u);
    QStringList labels, values;
    for (const auto& k : kpis) labels << k.label, values << k.value;
    EXPECT_EQ(labels, (QStringList{"TOTAL RETURN", "ANNUALIZED", "BEST MONTH", "MARKET GAIN"}));
    EXPECT_EQ(values, cs.values) << cs.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kpis[i].color, cs.colors[i]) << cs.name << " tile " << i;
  }
}

TEST(InvestmentPerformanceFigures, MoneySourceRows) {
  InvestmentPerformanceData none;
  none.netPutIn = 0;
  auto rows = performanceSourceRows(none);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].label, "Net put in");
  EXPECT_EQ(rows[0].value, "$0.00");
  EXPECT_EQ(rows[0].color, appColors().primary);
  EXPECT_EQ(rows[1].label, "Months positive / negative");
  EXPECT_EQ(rows[1].value, "0 / 0");

  InvestmentPerformanceData all;
  all.payrollContributions = 1200;
  all.employerMatch = 600;
  all.bankTransfers = 300;
  all.withdrawn = 250;
  all.netPutIn = 1850;
  all.positiveMonths = 5;
  all.negativeMonths = 2;
  rows = performanceSourceRows(all);
  QStringList texts;
  for (const auto& r : rows) texts << r.label + ": " + r.value;
  EXPECT_EQ(texts, (QStringList{"Your payroll contributions: $1,200.00", "Employer match: $600.00",
                                "Bank transfers: $300.00", "Withdrawn: -$250.00", "Net put in: $1,850.00",
                                "Months positive / negative: 5 / 2"}));
  EXPECT_EQ(rows[3].color, appColors().error);
}

TEST_F(InvestmentPerformanceTabTest, Gallery) {
  const double balances[] = {10000, 10350, 10200, 11050, 11600, 11400, 12300, 12900, 13500};
  NewExpenseOptions o;
  o.investmentAccountId = QString("k");
  for (int i = 0; i < 9; ++i) {
    addCheckin("k", balances[i], at(2024, 1 + i, 3));
    if (i > 0) expensesDao(db()).insertExpense(250, std::nullopt, QString("investments"), at(2024, i, 20), "Transfer", o);
  }
  for (bool embedded : {false, true}) {
    const int width = embedded ? 420 : 1000;
    QWidget* w = showWindow(width, 1300);
    provider = std::make_unique<InvestmentPageProvider>(db(), "k");
    pumpEvents();
    auto* column = new QVBoxLayout(w);
    QWidget* tab = new InvestmentPerformanceTab(*provider, std::nullopt, embedded);
    if (embedded) {  // the page's own scrolling column
      auto* scroll = new QScrollArea;
      scroll->setWidgetResizable(true);
      scroll->setWidget(tab);
      column->addWidget(scroll);
    } else {
      column->addWidget(tab);
    }
    settle();
    saveGalleryShot(w, embedded ? "investments_20_performance_embedded" : "investments_20_performance_wide");
    closeWindow();
    provider->dispose();
    provider.reset();
  }

  std::vector<InvestmentSnapshot> checkins;
  std::vector<InvestmentFlow> flows;
  for (int i = 0; i < 9; ++i) {
    checkins.insert(checkins.begin(), snapshot(balances[i], at(2024, 1 + i, 3)));
    if (i > 0) flows.push_back({i == 5 ? -400.0 : 250.0, at(2024, 1 + i, 1)});
  }
  for (bool compact : {true, false}) {
    QWidget* w = showWindow(compact ? 420 : 900, 900);
    auto* column = new QVBoxLayout(w);
    column->addWidget(new InvestmentActivityChart(checkins, flows));
    column->addSpacing(20);
    column->addWidget(new InvestmentMonthlyBreakdown(checkins, flows, compact));
    column->addStretch();
    settle();
    saveGalleryShot(w, compact ? "investments_21_monthly_compact" : "investments_21_monthly_full");
  }
}

}  // namespace
}  // namespace cw::test
