/*
 * Checks the CSV text and the one-page PDF made from a dispute's export data. The tests start from
 * sample(), change a few fields on their own copy and pass it to buildDisputeCsv or
 * buildDisputePdf. CSV results are compared as text, while PDF bytes go through PdfReadBack so
 * that page count, page size and text can be checked.
 */
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../ui_pdf_summary/pdf_fixture.h"
#include "features/disputes/ui/dispute_pdf_builder.h"
#include "features/disputes/utils/dispute_csv_builder.h"

using namespace cw;
using namespace cw::test;

namespace {

// Both times sit close to midnight, so a wrong UTC offset shows up as a wrong date: 23:30 on 7
// March read with the summer offset becomes 00:30 on 8 March. The amounts agree too, as 1457.9 -
// 1500 = -42.1.
DisputeExportData sample() {
  DisputeExportData d;
  d.accountName = "Everyday Checking";
  d.windowStartMs = localMs(2026, 3, 7, 23, 30);  // before the change to summer time
  d.windowEndMs = localMs(2026, 3, 9, 0, 15);     // after it
  d.snapshotABalance = 1500;
  d.snapshotBBalance = 1457.9;
  d.predictedBalance = 1500;
  d.discrepancyAmount = -42.1;
  d.errorType = "bank_fee";
  d.status = "in-progress";
  d.currency = "USD";
  return d;
}

}  // namespace

TEST(DisputeCsv, TwelveLinesWithoutResolutionAndFourteenWithIt) {
  DisputeExportData d = sample();
  EXPECT_EQ(buildDisputeCsv(d),
            "Field,Value\r\n"
            "Account,Everyday Checking\r\n"
            "Window Start,2026-03-07\r\n"
            "Window End,2026-03-09\r\n"
            "Opening Balance,1500.00\r\n"
            "Closing Balance (actual),1457.90\r\n"
            "Predicted Balance,1500.00\r\n"
            "Discrepancy,-42.10\r\n"
            "Error Type,bank_fee\r\n"
            "Status,in-progress\r\n"
            "Notes,\r\n"
            "Currency,USD");

  d.userNotes = "Fee \"maintenance\", not disclosed";
  d.recoveredAmount = 1234.5;
  // Set but empty, so the row must still appear with nothing after its comma. With the recovered
  // amount that makes 12 + 2 = 14 lines.
  d.resolutionNotes = "";
  d.discrepancyAmount = -1234.5;
  const QString csv = buildDisputeCsv(d);
  // A line break after the last row would add an empty piece here and give 15.
  EXPECT_EQ(csv.split("\r\n").size(), 14);
  EXPECT_TRUE(csv.contains("Discrepancy,-1234.50\r\n"));
  EXPECT_TRUE(csv.contains("Notes,\"Fee \"\"maintenance\"\", not disclosed\"\r\n"));
  EXPECT_TRUE(csv.contains("Recovered Amount,1234.50\r\nResolution Notes,\r\nCurrency,USD"));
  EXPECT_FALSE(csv.endsWith("\r\n"));
  EXPECT_FALSE(csv.startsWith(QChar(0xFEFF)));
}

TEST(DisputeCsv, AccountNamesCannotBecomeFormulas) {
  // A leading = or @ gets an apostrophe in front, and a comma puts the name in quotes. "-5" stays
  // as it is.
  const std::vector<std::pair<QString, QString>> cases = {
      {"=Bank", "Account,'=Bank"}, {"Bank, N.A.", "Account,\"Bank, N.A.\""}, {"-5", "Account,-5"}, {"@x", "Account,'@x"}};
  for (const auto& [name, line] : cases) {
    DisputeExportData d = sample();
    d.accountName = name;
    EXPECT_EQ(buildDisputeCsv(d).split("\r\n")[1], line) << name.toStdString();
  }
}

TEST(DisputePdf, OneLetterPageWithTheFiguresAndFooter) {
  // The footer prints the current date, so the clock is fixed to keep that text stable.
  ScopedClockOverride clock(localMs(2026, 4, 2, 9));
  DisputeExportData d = sample();
  d.errorType = "something_new";
  PdfReadBack plain(buildDisputePdf(d));
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain.pages(), 1);
  // US Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_EQ(plain.pageSize(0), QSizeF(612, 792));
  const QString text = plain.pageText(0);
  for (const char* part : {"Balance Discrepancy Report", "Account: Everyday Checking", "Period: 2026-03-07 to 2026-03-09",
                           "Opening balance", "USD 1500.00", "Closing balance (actual)", "USD 1457.90",
                           "USD -42.10", "Error type: Other", "Status: IN-PROGRESS",
                           "generated from Coinwren on 2026-04-02."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Notes:"));
  EXPECT_FALSE(text.contains("Amount recovered"));
  EXPECT_FALSE(text.contains("Resolution notes"));

  d.userNotes = "Called the branch";
  d.recoveredAmount = 42.1;
  d.resolutionNotes = "Refunded";
  PdfReadBack full(buildDisputePdf(d));
  const QString all = full.pageText(0);
  EXPECT_TRUE(all.contains("Notes: Called the branch"));
  EXPECT_TRUE(all.contains("Amount recovered: USD 42.10"));
  EXPECT_TRUE(all.contains("Resolution notes: Refunded"));
}

TEST(DisputePdf, VeryLongNotesAreCutAndStayOnOnePage) {
  DisputeExportData d = sample();
  QString notes;
  // Comes to 20,890 characters, used for both kinds of notes.
  for (int i = 0; i < 600; ++i) notes += QString("line %1 of a very long complaint. ").arg(i);
  d.userNotes = notes;
  d.resolutionNotes = notes;
  PdfReadBack pdf(buildDisputePdf(d));
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf.pages(), 1);
  const QString text = pdf.pageText(0);
  // The ellipsis shows that text was cut. The closing statement must still find room below it.
  EXPECT_TRUE(text.contains(QChar(0x2026)));
  EXPECT_TRUE(text.contains("No Coinwren or QuillmereLabs servers were involved"));
}
