/*
 * Checks the workbook as typed cells rather than XML. Most tests insert rows into a test database,
 * run loadExportData, pass the result to buildExportWorkbook and decode the bytes again, so
 * loading, summing and writing are covered together. Expected figures are worked out by hand from
 * the inserted rows, and the cash flow test also compares them with AnalyticsDao. Rows and columns
 * given to xlsxCellAt count from 0, while formulas name cells from 1, so dashboard row 6 is cell
 * B7. Two tests call the cell helpers directly for rounding, day serials and column kinds.
 */
#include "features/settings/export/export_workbook.h"
#include "export_fixture.h"
#include "features/settings/export/export_texts.h"
#include "support/xlsx_fixture.h"
#include "core/database/daos/analytics_dao.h"

namespace cw::test {
namespace {

const QString kDollars = QStringLiteral("\"$\"#,##0.00");

using WorkbookReadBack = ExportTest;

// Read back the way a reader that does not recalculate would: dates are day
// serials, money and shares carry their formats, the net row its result.
TEST_F(WorkbookReadBack, CellsAreTypedAndFormattedAndTheFormulaCarriesItsValue) {
  const QString food = named("categories", "Food");
  const QString card = named("credit_cards", "Visa");
  expense("Grocer", 1850, at(2025, 1, 2), food);
  const QString euro = expense("Café", 75786.2, at(2025, 1, 3), food);
  // The currency is changed after the insert so that one row of the sheet needs a different number
  // format from its neighbour.
  run(QStringLiteral("UPDATE expenses SET currency = 'EUR' WHERE id = ?"), {euro});
  charge(card, "Diner", 310.45, at(2025, 1, 4), food);
  income("salary", 10000, 8225.84, at(2025, 1, 1));
  // 344 of 1000 must give the number 0.344 in the workbook and the text 34.4% in the CSV.
  run(QStringLiteral("INSERT INTO finance_goals (id, name, target_amount, current_amount, target_date, last_modified) "
                     "VALUES ('g1', 'Trip', 1000, 344, ?, 0)"),
      {at(2026, 6, 30, 0)});
  // A target of 0 would divide by zero, so progress must come out as 0. The missing target date
  // covers the empty date cell.
  run(QStringLiteral("INSERT INTO finance_goals (id, name, target_amount, current_amount, last_modified) "
                     "VALUES ('g2', 'Open', 0, 50, 0)"),
      {});

  const ExportLoadResult r = loadExportData(*db, exportModules(), std::nullopt, std::nullopt);
  const XlsxWorkbook wb = XlsxWorkbook::decode(buildExportWorkbook(r, "2026-03-05", std::nullopt, std::nullopt));

  const XlsxSheet expenses = *wb.sheet("Expenses");
  EXPECT_EQ(xlsxCellAt(expenses, 1, 0).kind, XlsxCell::Kind::Date);
  EXPECT_EQ(xlsxCellAt(expenses, 1, 0).date, QDate(2025, 1, 2));
  EXPECT_EQ(xlsxCellAt(expenses, 1, 0).numberFormat, "yyyy-mm-dd");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(expenses, 1, 3)), 1850);
  EXPECT_EQ(xlsxCellAt(expenses, 1, 3).numberFormat, kDollars);
  // The row's own currency, two decimals.
  EXPECT_EQ(xlsxNumber(xlsxCellAt(expenses, 2, 3)), 75786.2);
  // A currency other than the dollar is shown by its code as quoted literal text; the cell itself
  // still holds a plain number.
  EXPECT_EQ(xlsxCellAt(expenses, 2, 3).numberFormat, "\"EUR \"#,##0.00");
  EXPECT_EQ(xlsxCellAt(expenses, 2, 1).text, "Café");

  const XlsxSheet charges = *wb.sheet("CC Charges");
  EXPECT_EQ(xlsxCellAt(charges, 1, 0).kind, XlsxCell::Kind::Date);
  EXPECT_EQ(xlsxCellAt(charges, 1, 4).numberFormat, kDollars);
  const XlsxSheet incomes = *wb.sheet("Income");
  EXPECT_EQ(xlsxCellAt(incomes, 1, 0).date, QDate(2025, 1, 1));
  for (int column : {3, 4}) EXPECT_EQ(xlsxCellAt(incomes, 1, column).numberFormat, kDollars) << column;

  const XlsxSheet dash = *wb.sheet("Dashboard");
  EXPECT_EQ(xlsxCellAt(dash, 1, 1).kind, XlsxCell::Kind::Text);  // the export stamp stays text
  EXPECT_EQ(xlsxCellAt(dash, 1, 1).text, "2026-03-05");
  // Rows 6, 7 and 8 are income, expenses and card charges, the cells B7, B8 and B9 of the net
  // formula.
  for (int row : {6, 7, 8}) EXPECT_EQ(xlsxCellAt(dash, row, 1).numberFormat, kDollars) << row;
  const XlsxCell& net = xlsxCellAt(dash, 9, 1);
  EXPECT_EQ(xlsxCellAt(dash, 9, 0).text, "Net Cash Flow");
  EXPECT_EQ(net.kind, XlsxCell::Kind::Formula);
  EXPECT_EQ(net.text, "B7-B8-B9");
  EXPECT_EQ(net.numberFormat, kDollars);
  // A reader that does not recalculate shows this stored result, so the formula alone is not
  // enough.
  ASSERT_TRUE(net.cachedValue.has_value());
  // The net pay of 8225.84 counts, not the gross of 10000. The euro expense is added at its face
  // value, which gives 8225.84 - 77636.2 - 310.45 = -69720.81.
  EXPECT_NEAR(net.cachedValue->toDouble(), 8225.84 - (1850 + 75786.2) - 310.45, 1e-9);
  // The stored result must also agree with the three cells the formula names, or it would change
  // when a spreadsheet recalculates.
  EXPECT_NEAR(
      net.cachedValue->toDouble(),
      xlsxNumber(xlsxCellAt(dash, 6, 1)) - xlsxNumber(xlsxCellAt(dash, 7, 1)) - xlsxNumber(xlsxCellAt(dash, 8, 1)),
      1e-9);
  EXPECT_EQ(xlsxCellAt(dash, 12, 0).text, "Food");
  EXPECT_EQ(xlsxCellAt(dash, 12, 1).numberFormat, kDollars);

  const XlsxSheet goals = *wb.sheet("Goals");
  EXPECT_EQ(xlsxCellAt(goals, 0, 3).text, "% Complete");
  const XlsxCell& pct = xlsxCellAt(goals, 1, 3);
  EXPECT_EQ(pct.kind, XlsxCell::Kind::Real);
  // The cell holds the fraction and the format turns it into a percentage; storing 34.4 under this
  // format would show 3440.0%.
  EXPECT_DOUBLE_EQ(pct.real, 0.344);
  EXPECT_EQ(pct.numberFormat, "0.0%");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(goals, 2, 3)), 0);  // no target: 0
  EXPECT_EQ(xlsxCellAt(goals, 2, 3).numberFormat, "0.0%");
  EXPECT_EQ(xlsxCellAt(goals, 1, 4).kind, XlsxCell::Kind::Date);
  EXPECT_EQ(xlsxCellAt(goals, 1, 4).date, QDate(2026, 6, 30));
  EXPECT_FALSE(xlsxCellAt(goals, 2, 4).cachedValue.has_value());
  EXPECT_EQ(xlsxCellAt(goals, 2, 4).kind, XlsxCell::Kind::Text);  // no target date: an empty cell
  for (int column : {1, 2}) EXPECT_EQ(xlsxCellAt(goals, 1, column).numberFormat, kDollars) << column;

  // The CSV keeps the text forms.
  for (const ExportModuleRows& m : r.data) {
    // The two fragments cover both goals: a share followed by its date, and a share of 0.0%
    // followed by an empty date.
    if (m.module != QLatin1String("Goals")) continue;
    const QString csv = exportCsvText(m);
    EXPECT_TRUE(csv.contains(",34.4%,2026-06-30,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",0.0%,,")) << csv.toStdString();
  }
}

// Sums of stored amounts carry binary noise (0.1 + 0.2); every money cell,
// on the summary and on the data sheets, holds the cents it shows instead.
TEST_F(WorkbookReadBack, MoneyCellsHoldTheCentsTheyShow) {
  const QString food = named("categories", "Food");
  const QString card = named("credit_cards", "Visa");
  expense("A", 0.1, at(2025, 1, 2), food);
  expense("B", 0.2, at(2025, 1, 3), food);
  expense("C", 10.000000000000002, at(2025, 1, 4), food);
  charge(card, "D", 0.7, at(2025, 1, 5), food);
  charge(card, "E", 0.1, at(2025, 1, 6), food);
  income("salary", 1000, 0.1, at(2025, 1, 1));
  income("salary", 1000, 0.2, at(2025, 1, 8));

  const ExportLoadResult r = loadExportData(*db, exportModules(), std::nullopt, std::nullopt);
  // Exact comparison is intended. If the sums came out as clean cents, the checks below would pass
  // without any rounding, so the test stops here.
  ASSERT_NE(r.summary.totalIncome, 0.3) << "the fixture must carry the noise";
  ASSERT_NE(r.summary.totalCcCharges, 0.8) << "the fixture must carry the noise";
  const XlsxWorkbook wb = XlsxWorkbook::decode(buildExportWorkbook(r, "2026-03-05", std::nullopt, std::nullopt));

  const XlsxSheet dash = *wb.sheet("Dashboard");
  // Compared exactly and not within a tolerance: the cell must hold the double nearest to the
  // shown cents, and 0.30000000000000004 has to fail.
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 6, 1)), 0.3);
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 7, 1)), 10.3);
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 8, 1)), 0.8);
  const XlsxCell& net = xlsxCellAt(dash, 9, 1);
  ASSERT_TRUE(net.cachedValue.has_value());
  // The net is rounded as well: 0.3 - 10.3 - 0.8 gives -10.8.
  EXPECT_EQ(net.cachedValue->toDouble(), -10.8);
  EXPECT_EQ(xlsxCellAt(dash, 12, 0).text, "Food");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 12, 1)), 11.1);  // the card charges count in their category too
  EXPECT_EQ(xlsxCellAt(dash, 15, 0).text, "salary");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 15, 1)), 0.3);

  const XlsxSheet expenses = *wb.sheet("Expenses");
  bool sawStoredNoise = false;
  for (int row = 1; row <= 3; ++row) {
    const double amount = xlsxNumber(xlsxCellAt(expenses, row, 3));
    // Rounding a value that is already in cents changes nothing, so equality here means the cell
    // was written rounded.
    EXPECT_EQ(amount, exportMoneyCellValue(amount)) << row;
    sawStoredNoise = sawStoredNoise || amount == 10;
  }
  EXPECT_TRUE(sawStoredNoise) << "10.000000000000002 is written as 10";
}

TEST(ExportWorkbookCells, MoneyCellValuesAreTheShownCents) {
  // Halves go away from zero as the double is stored. 0.125 is exact and gives 0.13, while 1.005
  // is stored a little low and gives 1.0. Near 1e12 doubles lie about 0.00012 apart, so adding
  // 0.005 lands just above the half and rounds up to 0.01.
  const struct {
    double value;
    double cell;
  } cases[] = {
      {68050.16999999998, 68050.17}, {4824.570000000002, 4824.57}, {0.30000000000000004, 0.3},
      {-0.7999999999999999, -0.8},   {0.125, 0.13},                {1.005, 1.0},  // stored just below the half
      {-0.004, 0.0},                 {1e12 + 0.005, 1e12 + 0.01},  {0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(exportMoneyCellValue(c.value), c.cell);
    // -0.0 equals 0.0 in the comparison above, so the sign has to be tested apart; -0.004 is the
    // case that could leave one behind.
    EXPECT_FALSE(std::signbit(exportMoneyCellValue(c.value)) && c.cell == 0) << "no negative zero";
  }
  // NaN is not equal to itself, so it cannot be a case in the table.
  EXPECT_TRUE(std::isnan(exportMoneyCellValue(std::nan(""))));
}

TEST(ExportWorkbookCells, DaySerialsAndColumnKinds) {
  // Serial 60 is the 29 February 1900 that spreadsheets count though it did not exist. From 1
  // March 1900 (61) serials and real dates agree; an earlier date gets no serial, and neither does
  // text that is not a valid ISO date.
  const struct {
    QString text;
    std::optional<double> serial;
  } days[] = {
      {"2025-01-02", 45659}, {"1900-03-01", 61},           {"2026-03-05", 46086},         {"1900-02-28", std::nullopt},
      {"", std::nullopt},    {"2025-13-01", std::nullopt}, {"Jan 2, 2025", std::nullopt},
  };
  for (const auto& d : days) EXPECT_EQ(exportDateSerial(d.text), d.serial) << d.text.toStdString();
  for (const char* key : {"amount", "gross", "net", "balance", "payment", "remaining_balance", "target", "current"})
    EXPECT_TRUE(isExportMoneyColumn(key)) << key;
  for (const char* key : {"date", "notes", "progress_pct", "currency", "target_date"})
    EXPECT_FALSE(isExportMoneyColumn(key)) << key;
  EXPECT_TRUE(isExportDateColumn("date"));
  EXPECT_TRUE(isExportDateColumn("target_date"));
  EXPECT_FALSE(isExportDateColumn("notes"));
}

using SavingsExport = ExportTest;

TEST_F(SavingsExport, WithdrawalsAreNegativeInCsvAndWorkbook) {
  const QString account = named("bank_accounts", "Savings");
  // Amounts are stored without a sign and the direction supplies it. "withdrawal" must be negated
  // just like "out", and a withdrawal of 0 must read 0.0 in the CSV, not -0.0.
  const struct {
    double stored;
    const char* direction;
    double exported;
    const char* csv;
  } cases[] = {
      {500, "in", 500, "500.0"},
      {200, "out", -200, "-200.0"},
      {0, "out", 0, "0.0"},
      {30, "withdrawal", -30, "-30.0"},
  };
  int day = 1;
  // Each case gets its own day in rising order, so the exported rows can be matched to the cases
  // by index.
  for (const auto& c : cases) savings(account, c.stored, c.direction, at(2025, 2, day++));
  const ExportLoadResult r = loadExportData(*db, {"Savings"}, std::nullopt, std::nullopt);
  const auto& rows = r.data.at(0).records;
  // The loop below indexes the records by case, so a wrong count must end the test here.
  ASSERT_EQ(rows.size(), std::size(cases));
  const QStringList lines = exportCsvText(r.data.at(0)).split(u'\n', Qt::SkipEmptyParts);
  const XlsxSheet sheet =
      *XlsxWorkbook::decode(buildExportWorkbook(r, "2026-03-05", std::nullopt, std::nullopt)).sheet("Savings");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].direction);
    EXPECT_EQ(cell(rows[i], "amount"), ExportValue(cases[i].exported));
    EXPECT_EQ(lines.at(qsizetype(i) + 1).split(u',').at(2), cases[i].csv);
    EXPECT_EQ(xlsxNumber(xlsxCellAt(sheet, int(i) + 1, 2)), cases[i].exported);
    EXPECT_EQ(xlsxCellAt(sheet, int(i) + 1, 2).numberFormat, kDollars);
  }
  EXPECT_EQ(lines.at(0), "Date,Account,Amount,Notes,Currency");  // the column list is unchanged
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

using CashFlowExport = ExportTest;

// Money received is income as much as a paycheck, and the totals are the
// app's own: what Analytics counts as income and spending over the range.
TEST_F(CashFlowExport, MoneyReceivedIsExportedAndTheTotalsAreTheAppsFigures) {
  const QString food = named("categories", "Food");
  const QString home = named("categories", "Home");
  const QString card = named("credit_cards", "Harbor Card");
  const QString checking = named("bank_accounts", "Maple Checking");
  income("salary", 3600, 3000, at(2026, 3, 1));
  received("Acme Refund", 120, at(2026, 3, 5), "other", {}, checking);
  // A transfer between the user's own accounts is listed as a row on the income sheet but is left
  // out of the income total.
  received("Own savings", 500, at(2026, 3, 6), "transfer");  // from the user's own account
  received("Maple Bank", 2.5, at(2026, 3, 7), "interest");
  expense("Grocer", 200, at(2026, 3, 2), food, checking);
  // The next two expenses carry categories that keep them out of spending: one moves money between
  // accounts, the other pays a card whose charges are counted already.
  expense("To savings", 7000, at(2026, 3, 3), QStringLiteral("internal-transfer"), checking);
  expense("Card payment", 650, at(2026, 3, 4), QStringLiteral("cc-payments"), checking);
  const QString bigShop = expense("Big Shop", 100, at(2026, 3, 8), food, checking);
  // The parts replace the parent's category in the sums: 60 goes to Food and 40 to Home, though
  // the expense itself was entered under Food.
  for (auto [amount, category] : {std::pair{60.0, food}, std::pair{40.0, home}})
    run(QStringLiteral("INSERT INTO expense_splits (id, expense_id, amount, category_id, last_modified) "
                       "VALUES (?, ?, ?, ?, 0)"),
        {id("x"), bigShop, amount, category});
  charge(card, "Diner", 80, at(2026, 3, 9), food);
  charge(card, "Still pending", 15, at(2026, 3, 10), food, false, QStringLiteral("pending"));
  charge(card, "Refund", -20, at(2026, 3, 11));
  // Lies after the end of the range and must not appear in any figure.
  expense("April", 999, at(2026, 4, 2), food);

  const QDate from(2026, 3, 1), to(2026, 3, 31);
  const ExportLoadResult r = loadExportData(*db, exportModules(), from, to);

  // By hand from the rows above.
  // Not the transfer from savings; the card's credit (a refund) is income.
  const double income = 3000 + 120 + 2.5 + 20;
  const double expenses = 60 + 40 + 200;   // the split shop by its parts; no transfer, no card payment
  const double cards = 80;                 // billed charges; not the pending one
  EXPECT_DOUBLE_EQ(r.summary.totalIncome, income);
  EXPECT_DOUBLE_EQ(r.summary.totalExpenses, expenses);
  EXPECT_DOUBLE_EQ(r.summary.totalCcCharges, cards);
  // Card charges join expenses in their category: Food is 60 of the split, 200 for the grocer and
  // 80 for the diner, 340 in all.
  EXPECT_EQ(r.summary.spendingByCategory,
            (ExportSums{{QStringLiteral("Food"), 60 + 200 + 80}, {QStringLiteral("Home"), 40}}));
  EXPECT_EQ(r.summary.incomeByType, (ExportSums{{QStringLiteral("salary"), 3000},
                                                 {QStringLiteral("other"), 120},
                                                 {QStringLiteral("interest"), 2.5},
                                                 {QStringLiteral("Card credits"), 20}}));
  // Analytics over the same days says the same income, spending and net.
  const qint64 start = QDateTime(from, QTime(0, 0)).toMSecsSinceEpoch();
  // The export's last day is inclusive while this bound is the start of the following day, so both
  // cover all of 31 March.
  const qint64 end = QDateTime(to.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
  const MonthlySummary analytics = AnalyticsDao(*db).getMonthlySummary(start, end);
  // By hand, income is 3142.5, spending is 300 + 80 = 380 and the net is 2762.5.
  EXPECT_DOUBLE_EQ(analytics.income, income);
  EXPECT_DOUBLE_EQ(analytics.spending, expenses + cards);
  EXPECT_DOUBLE_EQ(analytics.net(), income - expenses - cards);

  // The workbook: an income sheet with every kind of row, and the totals.
  const XlsxWorkbook wb = XlsxWorkbook::decode(buildExportWorkbook(r, "2026-04-05", from, to));
  const XlsxSheet dash = *wb.sheet("Dashboard");
  EXPECT_EQ(xlsxCellAt(dash, 6, 0).text, "Total Income (Net)");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 6, 1)), income);
  EXPECT_EQ(xlsxCellAt(dash, 7, 0).text, "Total Expenses");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 7, 1)), expenses);
  EXPECT_EQ(xlsxNumber(xlsxCellAt(dash, 8, 1)), cards);
  ASSERT_TRUE(xlsxCellAt(dash, 9, 1).cachedValue.has_value());
  EXPECT_DOUBLE_EQ(xlsxCellAt(dash, 9, 1).cachedValue->toDouble(), analytics.net());
  ASSERT_TRUE(wb.sheet("Income"));
  const XlsxSheet incomes = *wb.sheet("Income");
  EXPECT_EQ(xlsxCellAt(incomes, 0, 8).text, "Record Type");
  QStringList kinds;
  for (int row = 1; row <= 4; ++row) kinds << xlsxCellAt(incomes, row, 8).text;
  // The rows do not add up to the income total. They hold 3000 + 120 + 500 + 2.5 = 3622.5; the
  // total drops the 500 transfer and adds the card's refund of 20, which has no row here, giving
  // 3142.5.
  EXPECT_EQ(kinds, QStringList({"Income Period", "Money Received", "Money Received", "Money Received"}));
  EXPECT_EQ(xlsxCellAt(incomes, 2, 1).text, "Acme Refund");
  EXPECT_EQ(xlsxNumber(xlsxCellAt(incomes, 2, 4)), 120);
  EXPECT_EQ(xlsxCellAt(incomes, 2, 5).text, "Maple Checking");

  // CSV and JSON carry the same rows; the income periods' columns stay first.
  for (const ExportModuleRows& m : r.data) {
    if (m.module != QLatin1String("Income")) continue;
    const QStringList lines = exportCsvText(m).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header and four rows must be there before single lines are read by index.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Date,Source,Income Type,Gross Amount,Net Amount,Bank Account,Notes,Currency,Record Type");
    // Money received has no deductions to show, so its amount fills both the gross and the net
    // column.
    EXPECT_TRUE(lines[2].startsWith("2026-03-05,Acme Refund,other,120.0,120.0,Maple Checking,,USD,Money Received"))
        << lines[2].toStdString();
  }
  const QString json = exportJsonText(r.data, from, to, QStringLiteral("2026-04-05T09:00:00"));
  // JSON uses the record's key, kind, where the CSV and the sheet show the title Record Type.
  EXPECT_TRUE(json.contains(QStringLiteral("\"kind\": \"Money Received\""))) << json.toStdString();
  EXPECT_TRUE(json.contains(QStringLiteral("\"source\": \"Own savings\"")));
}

}  // namespace
}  // namespace cw::test
