/*
 * Checks the CSV and JSON texts as literal strings and the workbook through the raw XML inside its
 * zip package. The small builders make rows by hand, with no database, so a test that needs
 * summary figures sets them on the load result itself. For the workbook, the path runs from load
 * result through buildExportWorkbook to partOf, which unpacks one named part, and then to a text
 * search or to rowsOf.
 */
#include <zip.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include "export_fixture.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/export/export_workbook.h"

namespace cw::test {
namespace {

// The order of the pairs matters: the JSON test expects the members in just this order. The empty
// bank account must come out as an empty cell in CSV and as "" in JSON, not as null.
ExportRecord expenseRecord(const QString& merchant, double amount, const QString& notes) {
  return {{"date", QStringLiteral("2026-03-05")}, {"merchant", merchant}, {"category", QStringLiteral("Food")},
          {"amount", amount}, {"bank_account", QString()}, {"notes", notes}, {"currency", QStringLiteral("USD")}};
}

TEST(ExportCsv, CellsAreSafeForSpreadsheetsAndLinesEndInLf) {
  const ExportModuleRows rows{QStringLiteral("Expenses"),
                              {expenseRecord("Grocer, Inc", -12.5, "=HYPERLINK(x)"),
                               expenseRecord("Cafe", 100, "+1"), expenseRecord("Tiny", 0.1 + 0.2, "ok")}};
  // The rows pin one rule each: a comma brings quotes, a leading = gets an apostrophe while +1
  // stays as it is, a whole amount keeps one decimal (100 gives 100.0), and 0.1 + 0.2 keeps the
  // digits needed to read the same double back.
  EXPECT_EQ(exportCsvText(rows),
            "Date,Merchant,Category,Amount,Bank Account,Notes,Currency\n"
            "2026-03-05,\"Grocer, Inc\",Food,-12.5,,'=HYPERLINK(x),USD\n"
            "2026-03-05,Cafe,Food,100.0,,+1,USD\n"
            "2026-03-05,Tiny,Food,0.30000000000000004,,ok,USD\n");
  EXPECT_EQ(exportValueText(1e-7), "1e-7");
  // With no records the header is still complete, so the columns follow from the module name and
  // not from a first record.
  EXPECT_EQ(exportCsvText({QStringLiteral("CC Charges"), {}}),
            "Date,Merchant,Credit Card,Category,Amount,Payment Credit,Notes,Currency\n");
  EXPECT_EQ(exportCsvFileName("CC Charges", "2026-03-05"), "coinwren_cc_charges_2026-03-05.csv");
  EXPECT_EQ(exportHeader("progress_pct"), "% Complete");
  EXPECT_EQ(exportHeader("unknown_key"), "unknown_key");
}

std::vector<ExportModuleRows> twoModules() {
  return {{QStringLiteral("Expenses"), {expenseRecord("Cafe \"Blue\"", 100, "")}}, {QStringLiteral("Goals"), {}}};
}

TEST(ExportJson, MembersInOrderWithTwoBlankIndents) {
  EXPECT_EQ(exportJsonText(twoModules(), std::nullopt, std::nullopt, "2026-03-05T14:07:09.123"),
            "{\n"
            "  \"source\": \"Coinwren\",\n"
            "  \"export_date\": \"2026-03-05T14:07:09.123\",\n"
            "  \"note\": \"This file cannot be re-imported into Coinwren. Use Backup & Restore for that purpose.\",\n"
            "  \"date_range\": {\n"
            "    \"from\": null,\n"
            "    \"to\": null\n"
            "  },\n"
            "  \"data\": {\n"
            "    \"expenses\": [\n"
            "      {\n"
            "        \"date\": \"2026-03-05\",\n"
            "        \"merchant\": \"Cafe \\\"Blue\\\"\",\n"
            "        \"category\": \"Food\",\n"
            "        \"amount\": 100.0,\n"
            "        \"bank_account\": \"\",\n"
            "        \"notes\": \"\",\n"
            "        \"currency\": \"USD\"\n"
            "      }\n"
            "    ],\n"
            "    \"goals\": []\n"
            "  }\n"
            "}");
  const QString bounded = exportJsonText(twoModules(), QDate(2026, 1, 1), QDate(2026, 3, 5), "x");
  EXPECT_TRUE(bounded.contains("  \"date_range\": {\n    \"from\": \"2026-01-01\",\n    \"to\": \"2026-03-05\"\n  },"));
  // Parsing proves the text is valid JSON, but QJsonObject sorts its keys, so member order has to
  // be checked on the text.
  EXPECT_TRUE(QJsonDocument::fromJson(bounded.toUtf8()).isObject());
}

// The XML of one part of the workbook package.
QString partOf(const QByteArray& book, const char* name) {
  // The buffer is lent to libzip (the 0 is the free flag), so book must outlive the archive. An
  // archive that does not open, or a part that is absent, gives an empty string.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(book.constData(), static_cast<zip_uint64_t>(book.size()), 0, &error);
  zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!archive) return {};
  QByteArray out;
  if (zip_file_t* f = zip_fopen(archive, name, 0)) {
    char buf[4096];
    // zip_fread returns 0 at the end and -1 on error, so the count must be signed for the loop to
    // stop on both.
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<int>(n));
    zip_fclose(f);
  }
  zip_close(archive);
  return QString::fromUtf8(out);
}

// The row numbers present in a sheet.
QList<int> rowsOf(const QString& xml) {
  QList<int> out;
  static const QRegularExpression row(QStringLiteral("<row r=\"(\\d+)\""));
  for (auto it = row.globalMatch(xml); it.hasNext();) out.append(it.next().captured(1).toInt());
  return out;
}

ExportLoadResult withModules(const QStringList& modules) {
  ExportLoadResult r;
  // Walking exportModules() puts the modules in the export's order, whatever order the caller
  // gave. The summary stays at its defaults.
  for (const QString& m : exportModules())
    if (modules.contains(m)) r.data.push_back({m, {}});
  return r;
}

TEST(ExportWorkbook, GoalsOnlyHasTheHeadRowsAndItsSheet) {
  ExportLoadResult r = withModules({"Goals"});
  r.data[0].records.push_back({{"name", QStringLiteral("Trip")}, {"target", 10.0}, {"current", 5.0},
                               {"progress_pct", QStringLiteral("50.0%")}, {"target_date", QString()},
                               {"status", QStringLiteral("In Progress")}, {"notes", QString()},
                               {"currency", QStringLiteral("USD")}});
  const QByteArray book = buildExportWorkbook(r, "2026-03-05", std::nullopt, std::nullopt);
  ASSERT_FALSE(book.isEmpty());
  const QString workbook = partOf(book, "xl/workbook.xml");
  EXPECT_TRUE(workbook.contains("name=\"Dashboard\""));
  EXPECT_TRUE(workbook.contains("name=\"Goals\""));
  const QString dash = partOf(book, "xl/worksheets/sheet1.xml");
  // Row 5 is blank and therefore absent. Goals adds no total, so nothing follows row 6; a first
  // total would be in row 7.
  EXPECT_EQ(rowsOf(dash), (QList<int>{1, 2, 3, 4, 6}));
  EXPECT_TRUE(dash.contains("<mergeCell ref=\"A1:B1\"/>"));
  EXPECT_TRUE(dash.contains("width=\"34.7109375\"") || dash.contains("width=\"34"));
  const QString strings = partOf(book, "xl/sharedStrings.xml");
  EXPECT_TRUE(strings.contains("All Time to Present"));
  EXPECT_TRUE(strings.contains("CASH FLOW SUMMARY"));
  const QString styles = partOf(book, "xl/styles.xml");
  for (const char* colour : {"FF1565C0", "FF37474F", "FFC62828", "FFFFFFFF"}) EXPECT_TRUE(styles.contains(colour)) << colour;
  const QString goals = partOf(book, "xl/worksheets/sheet2.xml");
  EXPECT_EQ(rowsOf(goals), (QList<int>{1, 2}));
  EXPECT_TRUE(goals.contains("<v>10</v>"));  // a number cell
}

// The formula uses 1-based cell names, as the sheet stores them; netRow is read only when there is
// a formula.
struct NetCase {
  QStringList modules;
  QString formula;  // empty: no net row
  int netRow;
};

TEST(ExportWorkbook, NetCashFlowNeedsIncomeAndAnotherTotal) {
  // Totals start in row 7 with income first, whatever the order of the names. Income and charges
  // fill rows 7 and 8, so the net lands in row 9; expenses push it to row 10. The row count for
  // all three is then 5 + 3 + 1 = 9: rows 1 to 4 and 6 to 10.
  const std::vector<NetCase> cases = {
      {{"Income", "CC Charges"}, "B7-B8", 9},
      {{"Expenses", "Income", "CC Charges"}, "B7-B8-B9", 10},
      {{"Expenses", "CC Charges"}, "", 0},
      {{"Income"}, "", 0},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.modules.join("+").toStdString());
    const QByteArray book =
        buildExportWorkbook(withModules(c.modules), "2026-03-05", QDate(2026, 1, 1), std::nullopt);
    const QString dash = partOf(book, "xl/worksheets/sheet1.xml");
    if (c.formula.isEmpty()) {
      EXPECT_FALSE(dash.contains("<f>"));
    } else {
      EXPECT_TRUE(dash.contains(QStringLiteral("<c r=\"B%1\"").arg(c.netRow)));
      EXPECT_TRUE(dash.contains("<f>" + c.formula + "</f>"));
    }
    // Each selected total is there, 0 when the module had no rows.
    EXPECT_EQ(rowsOf(dash).size(), 5 + c.modules.size() + (c.formula.isEmpty() ? 0 : 1));
    EXPECT_TRUE(partOf(book, "xl/sharedStrings.xml").contains("2026-01-01 to Present"));
  }
}

TEST(ExportWorkbook, CategoryAndTypeBlocksComeLargestFirst) {
  ExportLoadResult r = withModules({"Expenses", "Income"});
  r.summary.totalExpenses = 30;
  // Listed smallest first, while the check below expects Big before Small. Income by type stays
  // empty, so its heading must be missing.
  r.summary.spendingByCategory = {{QStringLiteral("Small"), 10}, {QStringLiteral("Big"), 20}};
  const QByteArray book = buildExportWorkbook(r, "2026-03-05", std::nullopt, std::nullopt);
  const QString strings = partOf(book, "xl/sharedStrings.xml");
  EXPECT_TRUE(strings.contains("EXPENSES BY CATEGORY"));
  EXPECT_FALSE(strings.contains("INCOME BY TYPE"));
  EXPECT_LT(strings.indexOf("Big"), strings.indexOf("Small"));
  EXPECT_EQ(exportColumnWidth("notes"), 32);
  EXPECT_EQ(exportColumnWidth("other"), 15);
}

}  // namespace
}  // namespace cw::test
