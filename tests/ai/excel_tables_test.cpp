// Workbook tables for prompts: workbooks written with the xlsx writer or
// zipped from hand-written parts, the table and size rules, cell texts and
// the two converter prompts.
#include <gtest/gtest.h>

#include <QFile>
#include <xlsxwriter.h>
#include <zip.h>

#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/data/excel_table_extractor.h"
#include "support/temp_dir.h"
#include "support/xlsx_fixture.h"
#include "support/zip_parts.h"

namespace cw::test {
namespace {

// Returns the error's text so that a test can compare it whole. Reading without an error gives "no
// failure", which matches no expected message. Exceptions not derived from Error pass through and
// fail the test by themselves.
QString failure(const QByteArray& bytes) {
  try {
    extractTablesFromBytes(bytes);
  } catch (const Error& e) {
    return e.text();
  }
  return "no failure";
}

// Rows of text cells; "" leaves a cell out, a row of only "" is blank.
void writeRows(lxw_worksheet* sheet, const std::vector<std::vector<const char*>>& rows, int firstRow = 0) {
  // A skipped cell is never written, so a blank row is simply absent from the sheet while r still
  // moves on. That gap in the row numbers is what the reader has to take as a blank row.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (*rows[r][c]) worksheet_write_string(sheet, lxw_row_t(firstRow + r), lxw_col_t(c), rows[r][c], nullptr);
}

TEST(ExcelTables, SizeOpenAndEmptyFailures) {
  // The limit is 10 * 1024 * 1024 = 10'485'760 bytes. One byte more gives the size message, while
  // exactly the limit gets past that check and fails only because the bytes are no workbook.
  EXPECT_EQ(failure(QByteArray(10'485'761, 'x')),
            "ExcelExtractException: This workbook is larger than 10 MB. Remove unused sheets and try again.");
  EXPECT_EQ(failure(QByteArray(10'485'760, 'x')), "ExcelExtractException: Could not open the file as an Excel workbook.");
  EXPECT_EQ(failure("date,amount\n2026-01-01,5\n"), "ExcelExtractException: Could not open the file as an Excel workbook.");
  EXPECT_EQ(failure(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(512, '\0')),  // an old .xls
            "ExcelExtractException: Could not open the file as an Excel workbook.");
  const QByteArray formulas = writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* s = workbook_add_worksheet(b, "Sums");
    worksheet_write_formula(s, 0, 0, "=1+2", nullptr);
    // This formula is stored with the result 6, yet the workbook still counts as empty. Neither a
    // formula nor its saved result is read as cell text.
    worksheet_write_formula_num(s, 1, 0, "=A1*2", nullptr, 6);
    workbook_add_worksheet(b, "Empty");
  });
  EXPECT_EQ(failure(formulas), "ExcelExtractException: The workbook appears to be empty or contains no readable data.");
}

TEST(ExcelTables, BlankRowsSplitTablesAndIndexesCountPerSheet) {
  const QByteArray book = writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* one = workbook_add_worksheet(b, "One");
    writeRows(one, {{"a", "b"}, {"", ""}, {"c", ""}});  // one blank row joins
    lxw_worksheet* two = workbook_add_worksheet(b, "Two");
    // From row 0 on: a blank, x in row 1, two blanks, y and long in row 4, three blanks, z in row
    // 8. Two blank rows are enough to split, so this sheet gives three tables, and the leading
    // blank row gives none.
    writeRows(two, {{""}, {"x"}, {""}, {""}, {"y", "long"}, {"", ""}, {"", ""}, {"", ""}, {"z"}});
  });
  const std::vector<ExcelTable> tables = extractTablesFromBytes(book);
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[0].sheetName, "One");
  EXPECT_EQ(tables[0].tableIndex, 0);
  // The joining blank row is left out of the text: the three sheet rows become two lines. The
  // missing second cell of the last row still gets its comma.
  EXPECT_EQ(tables[0].csv, "a,b\nc,\n");
  EXPECT_EQ(tables[1].sheetName, "Two");
  EXPECT_EQ(tables[1].tableIndex, 0);
  EXPECT_EQ(tables[1].csv, "x,\n");  // the sheet is two columns wide
  EXPECT_EQ(tables[2].tableIndex, 1);
  EXPECT_EQ(tables[2].csv, "y,long\n");
  EXPECT_EQ(tables[3].tableIndex, 2);
}

TEST(ExcelTables, RowAndTableLimits) {
  const QByteArray tall = writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* s = workbook_add_worksheet(b, "Tall");
    // 250 rows without a gap form one table. The rows past 200 are dropped rather than carried
    // over into a second table, which is why a single table is expected below.
    for (int r = 0; r < 250; ++r) worksheet_write_number(s, lxw_row_t(r), 0, r, nullptr);
  });
  const std::vector<ExcelTable> one = extractTablesFromBytes(tall);
  ASSERT_EQ(one.size(), 1u);
  // Each row ends in a line feed, so counting them counts the rows.
  EXPECT_EQ(one[0].csv.count(u'\n'), 200);
  EXPECT_TRUE(one[0].csv.startsWith("0\n1\n"));  // the writer stores whole numbers without a fraction

  const QByteArray many = writtenWorkbook([](lxw_workbook* b) {
    for (int i = 0; i < 25; ++i) {
      const QByteArray name = "S" + QByteArray::number(i);
      worksheet_write_string(workbook_add_worksheet(b, name.constData()), 0, 0, name.constData(), nullptr);
    }
  });
  const std::vector<ExcelTable> twenty = extractTablesFromBytes(many);
  // One cell on each of 25 sheets would make 25 tables. The limit of twenty covers the whole
  // workbook, and the first ones in sheet order are kept, S0 to S19.
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(twenty.back().sheetName, "S19");
}

TEST(ExcelTables, TheTotalSizeCutsTheLastTable) {
  // Each size is the length of the table's finished CSV, so the cell itself is one character
  // shorter to leave room for the line feed. Sizes must be at least 1. The list is captured by
  // value in the inner lambda, which keeps it independent of the argument.
  const auto bookOf = [](std::vector<int> sizes) {
    return writtenWorkbook([sizes](lxw_workbook* b) {
      for (size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray name = "T" + QByteArray::number(int(i));
        const QByteArray text(sizes[i] - 1, char('a' + i));  // plus the line feed
        worksheet_write_string(workbook_add_worksheet(b, name.constData()), 0, 0, text.constData(), nullptr);
      }
    });
  };
  // The total allowed is 32'000 characters. The first table takes 20'000, the second is cut from
  // 15'000 to the 12'000 left, and the third is not listed at all.
  const std::vector<ExcelTable> cut = extractTablesFromBytes(bookOf({20'000, 15'000, 50}));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].csv.size(), 20'000);
  EXPECT_EQ(cut[1].csv.size(), 12'000);
  // 16'000 + 16'000 fills the total exactly, so the second table stays whole. With nothing left,
  // the third is left out instead of being added with an empty text.
  const std::vector<ExcelTable> whole = extractTablesFromBytes(bookOf({16'000, 16'000, 10}));
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[1].csv.size(), 16'000);
}

TEST(ExcelTables, CellTextsByKind) {
  const QByteArray book = writtenWorkbook([](lxw_workbook* b) {
    lxw_worksheet* s = workbook_add_worksheet(b, "Kinds");
    lxw_format* date = workbook_add_format(b);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* stamp = workbook_add_format(b);
    format_set_num_format(stamp, "m/d/yy h:mm");
    lxw_format* clock = workbook_add_format(b);
    format_set_num_format(clock, "h:mm:ss AM/PM");
    lxw_datetime d1 = {2026, 3, 5, 0, 0, 0};
    lxw_datetime d2 = {2026, 3, 5, 14, 20, 0};
    // With a date of all zeros the writer stores only the fraction of a day, so the cell holds a
    // time and no date.
    lxw_datetime t = {0, 0, 0, 7, 5, 30};
    worksheet_write_datetime(s, 0, 0, &d1, date);
    worksheet_write_datetime(s, 0, 1, &d2, stamp);
    worksheet_write_datetime(s, 0, 2, &t, clock);
    worksheet_write_boolean(s, 0, 3, 1, nullptr);
    worksheet_write_number(s, 0, 4, 15.49, nullptr);
    worksheet_write_string(s, 0, 5, "a,\"b", nullptr);
    worksheet_write_string(s, 0, 6, "carriage\rreturn", nullptr);
    worksheet_write_string(s, 0, 7, " =SUM(x) ", nullptr);
  });
  // The time of day is dropped from a cell that has a date, so 14:20 is lost, and a pure time
  // loses its seconds, 07:05:30 becoming 07:05. A comma or quote causes quoting and quotes are
  // doubled. A lone carriage return, outer spaces and a leading equals sign are left as they are.
  EXPECT_EQ(extractTablesFromBytes(book).at(0).csv, "2026-03-05,2026-03-05,07:05,true,15.49,\"a,\"\"b\",carriage\rreturn, =SUM(x) \n");
  EXPECT_EQ(excel::csvEscape("line\nfeed"), "\"line\nfeed\"");
}

TEST(ExcelTables, HandWrittenPartsReadAsTheirKinds) {
  // The second string has a text of its own followed by two formatted runs. All three pieces must
  // be joined in order, with the spaces at their edges kept, to give "own bold run".
  const QByteArray shared =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>plain</t></si><si><t>own </t><r><t>bold</t></r><r><rPr/><t xml:space=\"preserve\"> run</t></r></si></sst>";
  // A cell with s="1" uses the second entry, whose number format 14 is a built-in date format.
  // Without that style, the serial number in H1 would be just a number.
  const QByteArray styles =
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
      "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c><c r=\"D1\"><v>100.0</v></c><c r=\"E1\"><v>100</v></c>"
      "<c r=\"F1\"><f>SUM(D1:E1)</f><v>200</v></c><c r=\"G1\" t=\"str\"><f>A1</f><v>plain</v></c>"
      "<c r=\"H1\" s=\"1\"><v>46086</v></c><c r=\"I1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"J1\"><v>1e21</v></c></row>"
      // Rows 2 and 3 are missing from the file: two blank rows.
      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>after gap</t></is></c></row>";
  // D1 keeps its written form 100.0 and E1 stays 100, while 1e21 comes out as 1e+21. Both formula
  // cells are empty in spite of their saved values, giving the run of three commas before the
  // date. The error cell is passed on as its text.
  const std::vector<ExcelTable> tables = extractTablesFromBytes(handWorkbook(rows, shared, false, styles));
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].csv, "plain,own bold run,inline,100.0,100,,,2026-03-05,#DIV/0!,1e+21\n");
  // The row has one cell, but the sheet is ten columns wide through J1, so nine commas follow. The
  // width belongs to the sheet, not to the table.
  EXPECT_EQ(tables[1].csv, "after gap,,,,,,,,,\n");

  // The 1904 system counts from 1 January 1904.
  const QByteArray serial = "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>44624</v></c></row>";
  // The two date systems lie 1462 days apart: 46086 - 1462 = 44624, so this serial gives the same
  // day as H1 above. The third argument is what switches the system here.
  EXPECT_EQ(extractTablesFromBytes(handWorkbook(serial, {}, true, styles)).at(0).csv, "2026-03-05\n");
}

TEST(ExcelTables, AFarAwayCellCostsNothing) {
  const QByteArray rows =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>top</t></is></c></row>"
      "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>far</t></is></c></row>";
  const std::vector<ExcelTable> tables = extractTablesFromBytes(handWorkbook(rows));
  ASSERT_EQ(tables.size(), 2u);
  // Column XFD is number 16384, so the first row is "top", 16383 commas and a line feed, 16387
  // characters in all. That leaves 32'000 - 16387 = 15613 for the far row. Its text would come
  // after 16383 commas, so the cut leaves only commas.
  EXPECT_EQ(tables[0].csv.size(), 3 + 16383 + 1);
  // The far row is as wide as the sheet and cut by the total size.
  EXPECT_EQ(tables[1].csv.size(), 32'000 - (3 + 16383 + 1));
  EXPECT_TRUE(tables[1].csv.startsWith(",,,"));
  int total = 0;
  for (const ExcelTable& t : tables) total += int(t.csv.size());
  EXPECT_LE(total, 32'000);
}

// A workbook that is not read to its end holds, after the point where the
// reading must stop, a cell no reader can take: reading on would fail.
TEST(ExcelTables, ReadingStopsOnceWhatIsKeptIsFullOrTheLimitIsSpent) {
  struct Case {
    const char* name;
    QByteArray rows;
    int tables;
    QString lastCsv;
  };
  std::vector<Case> cases;
  {
    QByteArray rows;
    // The tables stand in rows 1, 4, 7 and so on to 61, two blank rows apart. That makes 21
    // tables, one more than is kept, and the unreadable number in row 70 comes after them all.
    for (int t = 0; t <= 20; ++t) rows += xlsxTextRow(1 + 3 * t, "t" + QByteArray::number(t));
    cases.push_back({"twenty tables", rows + xlsxNumberRow(70, "not a number"), 20, "t19\n"});
  }
  // The text alone is one character over the total, so the cut falls inside the cell and the kept
  // CSV has no line feed at its end.
  cases.push_back({"the total text", xlsxTextRow(1, QByteArray(32'001, 'x')) + xlsxNumberRow(2, "not a number"), 1,
                   QString(32'000, u'x')});
  {
    // One long table, more rows than the element limit allows, then a table
    // that is never reached.
    QByteArray rows;
    // Each row is counted as three elements, so a third of the limit in rows just about uses it
    // up, and ten more rows go past it for certain.
    const int tall = int(excel::kMaxElementsRead / 3) + 10;
    for (int r = 1; r <= tall; ++r) rows += xlsxNumberRow(r, "7");
    rows += xlsxTextRow(tall + 3, "after") + xlsxNumberRow(tall + 4, "not a number");
    // Reading runs far beyond the rows that are kept, because a full table does not end the sheet.
    // The expected text therefore stops at kMaxRowsPerTable lines, and the "after" table is never
    // reached.
    QString kept;
    for (int r = 0; r < excel::kMaxRowsPerTable; ++r) kept += "7\n";
    cases.push_back({"the element limit", rows, 1, kept});
  }
  // The oversized text is in the second table. Running out of bytes within it must keep the
  // finished table "a" and raise no error, and no part of the long text may appear as a table.
  cases.push_back({"the byte limit",
                   xlsxTextRow(1, "a") + xlsxTextRow(4, QByteArray(int(excel::kMaxXmlBytesRead) + 1, 'x')) +
                       xlsxNumberRow(5, "not a number"),
                   1, "a\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ExcelTable> tables;
    ASSERT_NO_THROW(tables = extractTablesFromBytes(handWorkbook(c.rows)));
    // This must stop the test on a mismatch, since back() on an empty list below would be
    // undefined.
    ASSERT_EQ(int(tables.size()), c.tables);
    EXPECT_EQ(tables.back().csv, c.lastCsv);
  }
}

TEST(ExcelTables, SharedStringsAreReadOnlyAsFarAsTheCellsNeed) {
  // Whatever follows the strings in use is never parsed.
  const QByteArray shared =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>first</t></si><si><t>second</t></si><si><t>third";
  // Only strings 0 and 1 are used. The shared part breaks off inside the third string, so parsing
  // the whole part up front would fail on a workbook whose cells can all be resolved.
  const QByteArray used = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
  const std::vector<ExcelTable> tables = extractTablesFromBytes(handWorkbook(used, shared));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].csv, "first,second\n");
  // A cell past them reads into the broken part: the reader's own error.
  const QString past = failure(handWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>", shared));
  // The error keeps the reader's own prefix and is not turned into the "could not open" message.
  // Only the beginning is compared, so the detail after it may differ.
  EXPECT_TRUE(past.startsWith("XlsxDecodeError: shared strings: ")) << past.toStdString();
}

TEST(ExcelTables, APartThatUnpacksPastTheCapGivesTheSizeMessage) {
  const QByteArray shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si></sst>";
  // The workbook is tiny and uses one shared string, so both parts are needed to read its only
  // cell. Each is altered in turn, and the size message has to be the same whichever part is over
  // the cap.
  const QByteArray book = handWorkbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", shared);
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
    SCOPED_TRACE(part);
    EXPECT_EQ(failure(withStatedSizeOf4Gb(book, part)),
              "ExcelExtractException: This workbook unpacks to more than 200 MB. Remove unused sheets and try again.");
  }
}

// Nothing found before a limit ends the reading says nothing of the rest:
// the workbook is too large to read, not empty.
TEST(ExcelTables, AWorkbookThatHoldsMoreThanCanBeReadGivesTheSizeMessage) {
  const QString tooLarge = "ExcelExtractException: This workbook is too large to read. Remove unused sheets and try again.";
  QByteArray formulas;
  // Every row holds only a formula, so it uses up elements without giving any text. The loop
  // passes the element limit in the same way as the tall table above, and the text row added later
  // lies beyond that point.
  for (int r = 1; r <= int(excel::kMaxElementsRead / 3) + 10; ++r) {
    const QByteArray n = QByteArray::number(r);
    formulas += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>1</f></c></row>";
  }
  // More sheets than can be listed; fewer, but more than can be opened (an
  // empty sheet holds two elements).
  const int listable = int(XlsxWorkbook::kMaxDescribingElements / XlsxWorkbook::kElementsPerSheetOpened);
  // Opening a sheet costs kElementsPerSheetOpened, and the empty sheet's own two elements come on
  // top. The quotient is therefore the number of empty sheets that fit before the reading limit is
  // spent.
  const int openable = int(excel::kMaxElementsRead / (XlsxWorkbook::kElementsPerSheetOpened + 2));
  // The third case uses the midpoint of the two counts. A gap of over 100 puts it at least 50
  // above openable and still below listable, so the reading limit is hit and not the one for
  // listing. If the constants change so that the gap closes, the test stops here.
  ASSERT_LT(openable + 100, listable);
  const struct {
    const char* name;
    QByteArray book;
  } cases[] = {
      {"formulas past the element limit", handWorkbook(formulas + xlsxTextRow(999'999, "late"))},
      {"empty sheets past the listing's allowance",
       listedSheetsWorkbook(emptySheetList(listable + 10) + "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
                            xlsxTextRow(1, "late"))},
      {"empty sheets past the element limit",
       listedSheetsWorkbook(emptySheetList((openable + listable) / 2) + "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
                            xlsxTextRow(1, "late"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In each case there is text near the end that was not reached. The "appears to be empty"
    // message would be untrue for these workbooks, so the exact text matters.
    EXPECT_EQ(failure(c.book), tooLarge);
  }
  // Read to its end, a sheet of formulas is empty.
  EXPECT_EQ(failure(handWorkbook("<row r=\"1\"><c r=\"A1\"><f>1</f></c></row>")),
            "ExcelExtractException: The workbook appears to be empty or contains no readable data.");
  // Far fewer empty sheets are all read, the last one's table too.
  const std::vector<ExcelTable> tables = extractTablesFromBytes(
      listedSheetsWorkbook(emptySheetList(100) + "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
                           xlsxTextRow(1, "late")));
  // The hundred empty sheets give no tables of their own, so the only one comes from the last
  // sheet. It shows that empty sheets are passed over without ending the reading.
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].sheetName, "Last");
  EXPECT_EQ(tables[0].csv, "late\n");
}

TEST(ConverterPrompt, BaseAndManualTexts) {
  const QString& base = converterPrompt();
  EXPECT_TRUE(base.startsWith("You are a financial data converter for the Coinwren personal finance app.\n"));
  EXPECT_TRUE(base.endsWith("\n"));
  EXPECT_EQ(base.count("Coinwren"), 1);
  // A double brace would be a template placeholder that was never filled in.
  EXPECT_FALSE(base.contains("{{"));
  const QStringList banners = {"=== SOURCE POLICY (read this first) ===", "=== CRITICAL OUTPUT RULES ===",
                               "=== TOP-LEVEL SCHEMA ===", "=== MERCHANT NAME RULE (applies to all action types) ===",
                               "=== ACTION TYPES ===", "=== ACCOUNT HINT RULES ===",
                               "=== COMMON MISTAKES -- DO NOT DO THESE ===", "=== CONFIDENCE GUIDELINES ===",
                               "=== RECURRENCE HINT RULES ===", "=== INSTITUTION HINT RULES ===",
                               "=== COMPLETE EXAMPLE ===", "=== VALIDATION PASS (run this before returning) ==="};
  // Each search starts where the last banner was found, so the banners must appear in the listed
  // order and not merely be present.
  qsizetype at = 0;
  for (const QString& b : banners) {
    // The line feeds on both sides mean that the banner must fill a whole line. A mention of the
    // same words inside a sentence does not count.
    const qsizetype found = base.indexOf("\n" + b + "\n", at);
    EXPECT_GT(found, at) << b.toStdString();
    // If a banner is missing, this becomes -1 and the next search starts at the last character, so
    // the ones after it fail as well. The first banner reported is the one to look at.
    at = found;
  }
  // The headings are only checked for presence, in any order. The line feed added to each one
  // catches text appended to the end of a heading.
  for (const char* heading :
       {"--- add_cc_charge: a posted purchase on a credit card ---",
        "--- add_cc_payment: money sent FROM a bank account TO pay a credit card ---",
        "--- add_expense: a posted debit, ACH withdrawal, or check from a bank account ---",
        "--- add_income: a deposit, paycheck, interest credit, or cash-back reward ---",
        "--- add_bank_snapshot: ending balance of a checking account ---",
        "--- add_savings_snapshot: ending balance of a savings account ---",
        "--- add_investment_snapshot: total portfolio value ---",
        "--- add_401k_contribution: paycheck contribution to a 401k ---",
        "--- add_loan_payment: payment toward a car, mortgage, or student loan ---",
        "--- add_credit_card_profile: metadata for a credit card (replaces update_loan_apr for cards) ---",
        "--- update_account_apy: interest rate on a savings or bank account ---",
        "--- update_loan_apr: interest rate on a credit card or loan ---",
        "--- add_subscription: a clearly recurring SERVICE charge (utilities, streaming, software) ---",
        "--- add_scheduled_transfer: a recurring bank-to-bank transfer the user owns ---"})
    EXPECT_TRUE(base.contains(QString::fromLatin1(heading) + "\n")) << heading;
  for (const char* line : {"This app does NOT want a transaction history from statement data.",
                           "  -> Do NOT create historical transaction records from Excel rows.",
                           "1. Respond with ONLY the JSON object. No markdown. No code fences. No explanation.",
                           "5. All amounts are positive numbers -- never negative.",
                           "6. All dates are YYYY-MM-DD. Estimate the year if only month/day is visible.",
                           "7. Skip pending charges, authorization holds, and pre-authorized items.",
                           "   Only use posted/cleared data when emitting snapshots or loan payments.",
                           "apy is a percentage: 3.75 means 3.75%, not 0.0375.",
                           "- Mask account numbers as ....XXXX or ****XXXX. Never write XXXXXXXX1234."})
    EXPECT_TRUE(base.contains(QString::fromLatin1(line) + "\n")) << line;
  // Counts the lines of the whole prompt that start this way, not just those under one banner.
  // Adding or removing such a line anywhere means changing this number.
  EXPECT_EQ(base.count("\n- Do NOT "), 18);

  EXPECT_EQ(manualConverterPrompt(),
            base + "\n\nPaste your spreadsheet CSV data after this line:\n[PASTE YOUR SPREADSHEET DATA HERE]\n");
  // The added text is 86 characters: two line feeds, 48 for the instruction, a line feed, 34 for
  // the bracketed line and a last line feed.
  EXPECT_EQ(manualConverterPrompt().size() - base.size(), 86);

  // The complete example is itself a reply the parser takes.
  const qsizetype start = base.indexOf("=== COMPLETE EXAMPLE ===\n") + 25;
  // The example runs from just after its banner, whose 24 characters and line feed make up the 25
  // added above, to the blank line before the next banner. Moving another section in between would
  // put foreign text into the JSON.
  const qsizetype end = base.indexOf("\n\n=== VALIDATION PASS");
  const ActionPlanParse parsed = parseAndValidateActionPlan(base.mid(start, end - start));
  // The first half of the pair holds the error text and is read only when the plan in the second
  // half is missing.
  ASSERT_TRUE(parsed.second) << parsed.first->toStdString();
  EXPECT_EQ(parsed.second->documentType, "multi_account_dataset");
  EXPECT_EQ(parsed.second->actions.size(), 6u);
  // With nothing dropped, all the actions shown to the model are ones the parser accepts. A change
  // to the parser's rules that refuses one of them fails here until the prompt's example is
  // changed too.
  EXPECT_TRUE(parsed.second->droppedActionCounts.empty());
}

}  // namespace
}  // namespace cw::test
