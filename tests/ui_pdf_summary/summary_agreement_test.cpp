/*
 * Checks that figures agree wherever the user meets them: rows against totals in one PDF, the CSV
 * and workbook exports against the annual PDF, and captions against the date on which balances
 * were read. Most tests insert database rows, run the real gather and layout steps, read the PDF
 * text back and turn its dollar amounts into numbers. Two helpers do that reading, one cutting out
 * the text between two headings and the other parsing the money in it. The last test needs no
 * database and covers the title and author added to finished PDF bytes.
 */
#include <QRegularExpression>

#include "features/export/pdf_summary_figures.h"
#include "features/export/ui/pdf_summary_builder.h"
#include "features/settings/export/export_data_loader.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/export/export_workbook.h"
#include "pdf_fixture.h"
#include "platform/gui/pdf_flow_writer.h"
#include "support/xlsx_fixture.h"

namespace cw::test {
namespace {

// "$8,225.84" and "-$200.00" as numbers, in the order they appear.
std::vector<double> moneyIn(const QString& text) {
  // The sign must touch the dollar sign. The net worth table writes loans as "- $6,500.00" with a
  // blank, which this would read as a positive 6500. Percentages and plain counts do not match.
  static const QRegularExpression money(QStringLiteral("(-?)\\$([0-9,]+\\.[0-9]{2})"));
  std::vector<double> out;
  for (auto it = money.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const double v = m.captured(2).remove(u',').toDouble();
    out.push_back(m.captured(1).isEmpty() ? v : -v);
  }
  return out;
}

// The text from `from` up to (not including) the next `to` after it.
QString between(const QString& text, const QString& from, const QString& to) {
  const qsizetype start = text.indexOf(from);
  // A missing start or end gives an empty string, so moneyIn finds nothing and the size checks in
  // the tests fail instead of reading the wrong section.
  if (start < 0) return {};
  const qsizetype end = text.indexOf(to, start + from.size());
  return end < 0 ? QString() : text.mid(start + from.size(), end - start - from.size());
}

class SummaryAgreementTest : public PdfDbTest {
 protected:
  int next = 0;
  void run(const QString& sql, const SqlParams& params) { db().customStatement(sql, params, {}); }
  // Gives row1, row2 and so on; gtest makes a new fixture for every test, so the count restarts
  // along with the database.
  QString id() { return QStringLiteral("row") + QString::number(++next); }
  QString bankAccount(const QString& name) {
    const QString rowId = id();
    run(QStringLiteral("INSERT INTO bank_accounts (id, name, last_modified) VALUES (?, ?, 0)"), {rowId, name});
    return rowId;
  }
  // Gross is set 1000 above net, so a summary that added gross by mistake would miss the expected
  // total clearly.
  void paycheck(double net, qint64 date) {
    run(QStringLiteral("INSERT INTO income_periods (id, gross, net, income_type, pay_date, last_modified) "
                       "VALUES (?, ?, ?, 'salary', ?, 0)"),
        {id(), net + 1000, net, date});
  }
  void received(const QString& type, double amount, qint64 date) {
    run(QStringLiteral("INSERT INTO money_received (id, source, amount, received_date, source_type, last_modified) "
                       "VALUES (?, 'Aunt', ?, ?, ?, 0)"),
        {id(), amount, date, type});
  }
  // The amount is stored positive for both directions; "in" or "out" alone says which way the
  // money went.
  void saving(const QString& account, double amount, const QString& direction, qint64 date) {
    run(QStringLiteral("INSERT INTO savings_entries (id, amount, direction, account_id, entry_date, last_modified) "
                       "VALUES (?, ?, ?, ?, ?, 0)"),
        {id(), amount, direction, account, date});
  }
};

TEST_F(SummaryAgreementTest, MonthlyIncomeRowsAddUpToTheTotalWithACardRefund) {
  const QString card = addCard("Visa", "1234", 5000);
  paycheck(8225.84, localMs(2026, 2, 13, 9));
  received("gift", 100, localMs(2026, 2, 14, 9));
  addCharge(card, -310.45, localMs(2026, 2, 20, 9), "billed", {}, "Refund");
  // An ordinary charge beside the refund: were it netted against the credits, the credit total
  // would be 268.45 and not 310.45.
  addCharge(card, 42, localMs(2026, 2, 21, 9));

  const PdfSummaryInput in = gatherMonthlySummary(db(), 2, 2026, false);
  ASSERT_DOUBLE_EQ(in.income.cardCreditsTotal, 310.45);
  PdfReadBack doc(layoutMonthlySummaryPdf(in, {}));
  ASSERT_TRUE(doc.ok());
  const QString text = doc.allText();
  const QString rows = between(text, "Source Amount", "Total Income");
  EXPECT_TRUE(rows.contains("Paycheck (net) $8,225.84")) << rows.toStdString();
  EXPECT_TRUE(rows.contains("Gift $100.00")) << rows.toStdString();
  EXPECT_TRUE(rows.contains("Card credits $310.45")) << rows.toStdString();
  const std::vector<double> listed = moneyIn(rows);
  // The cut runs on to the next heading, past the income table, so the total is taken as the first
  // amount in it.
  const std::vector<double> total = moneyIn(between(text, "Total Income", "Spending by Category"));
  ASSERT_EQ(listed.size(), 3u);
  ASSERT_FALSE(total.empty());
  // Half a cent of tolerance absorbs floating-point error but not a wrong cent. The sum is 8225.84
  // + 100 + 310.45 = 8636.29.
  EXPECT_NEAR(listed[0] + listed[1] + listed[2], total.front(), 0.005);
  EXPECT_NEAR(total.front(), 8636.29, 0.005);

  // What a reader shows in the document's properties.
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Title), "Coinwren Financial Summary - Feb 2026");
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Author), "Coinwren");
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Creator), "Coinwren");
}

TEST_F(SummaryAgreementTest, SavingsWithdrawalIsNegativeInTheExportsAndTheDepositsMatchTheAnnualPdf) {
  const QString account = bankAccount("Rainy Day");
  saving(account, 500, "in", localMs(2025, 2, 1, 9));
  saving(account, 750, "in", localMs(2025, 3, 1, 9));
  saving(account, 200, "out", localMs(2025, 4, 1, 9));

  const ExportLoadResult r = loadExportData(db(), {"Savings"}, QDate(2025, 1, 1), QDate(2025, 12, 31));
  const ExportModuleRows& rows = r.data.at(0);
  ASSERT_EQ(rows.records.size(), 3u);
  const QStringList csv = exportCsvText(rows).split(u'\n', Qt::SkipEmptyParts);
  // The header line plus three entries; the withdrawal has the latest date and comes last.
  ASSERT_EQ(csv.size(), 4);
  EXPECT_EQ(csv[3], "2025-04-01,Rainy Day,-200.0,,USD");
  const XlsxSheet sheet =
      *XlsxWorkbook::decode(buildExportWorkbook(r, "2026-03-05", QDate(2025, 1, 1), QDate(2025, 12, 31)))
           .sheet("Savings");
  double deposits = 0, net = 0;
  // Row 0 holds the column titles, and column 2 the signed amount.
  for (int row = 1; row <= 3; ++row) {
    const double v = xlsxNumber(xlsxCellAt(sheet, row, 2));
    net += v;
    if (v > 0) deposits += v;
  }
  EXPECT_EQ(sheet.rows.at(3).at(2).integer, -200);
  // 500 + 750 - 200 = 1050, which holds only if the withdrawal is exported with its minus sign.
  EXPECT_DOUBLE_EQ(net, 1050);

  // The annual document counts what was put away; the export's deposits
  // are exactly that, and its withdrawal is what the document leaves out.
  PdfReadBack doc(layoutAnnualSummaryPdf(gatherAnnualSummary(db(), 2025, false), {}));
  ASSERT_TRUE(doc.ok());
  const QString text = doc.allText();
  // April has nothing but the withdrawal, so its row must read zero in all three money columns,
  // not -$200.00.
  EXPECT_TRUE(text.contains("Apr $0.00 $0.00 $0.00")) << text.toStdString();
  const std::vector<double> total = moneyIn(between(text, "Dec", "Spending by Category"));
  // Three amounts from December and three from the total row, so index 5 is the year's savings:
  // 500 + 750 = 1250.
  ASSERT_EQ(total.size(), 6u) << "December's row, then the total row";
  EXPECT_DOUBLE_EQ(total[5], deposits);
  EXPECT_DOUBLE_EQ(deposits, 1250);
}

TEST_F(SummaryAgreementTest, PastYearSaysWhenBalancesAndNetWorthWereRead) {
  addCard("Visa", "1234", 1000);
  // With the clock in March 2026, 2025 is a past year whose balances are today's and not those of
  // its December. The current year needs no such note, so its balancesAsOf stays empty.
  const PdfSummaryInput past = gatherAnnualSummary(db(), 2025, false);
  EXPECT_EQ(past.balancesAsOf, "Mar 5, 2026");
  const PdfSummaryInput current = gatherAnnualSummary(db(), 2026, false);
  EXPECT_TRUE(current.balancesAsOf.isEmpty());

  const auto captionOf = [](const std::vector<pdf_summary::Section>& sections, const QString& title) {
    // The first section with the title wins; an absent one gives an empty caption, which fails the
    // comparisons below.
    for (const pdf_summary::Section& s : sections)
      if (s.title == title) return s.caption;
    return QString();
  };
  const auto pastSections = pdf_summary::annualSections(past, {});
  EXPECT_EQ(captionOf(pastSections, "Credit Cards"),
            "Your credit card balances relative to your limits. Balances as of Mar 5, 2026.");
  EXPECT_EQ(captionOf(pastSections, "Net Worth"),
            "Assets minus liabilities -- the single most important number in personal finance. Net worth as of Mar 5, "
            "2026.");
  const auto currentSections = pdf_summary::annualSections(current, {});
  EXPECT_EQ(captionOf(currentSections, "Credit Cards"), "Your credit card balances relative to your limits.");

  PdfReadBack doc(layoutAnnualSummaryPdf(past, {}));
  ASSERT_TRUE(doc.ok());
  // The note is long enough to wrap; it matches because the reader folds line breaks into blanks.
  EXPECT_TRUE(doc.allText().contains("Balances as of Mar 5, 2026."));
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Title), "Coinwren Financial Summary - 2025 Annual Summary");
}

TEST(PdfDocumentInfo, AddedAsAnUpdateOrLeftAloneWhenTheTrailerIsUnreadable) {
  PdfFlowWriter plain({}, {});
  plain.text(QStringLiteral("Body"), {});
  const QByteArray bytes = plain.finish();
  PdfReadBack bare(bytes);
  ASSERT_TRUE(bare.ok());
  EXPECT_TRUE(bare.meta(QPdfDocument::MetaDataField::Author).isEmpty()) << "none by default";

  // The title mixes accented Latin and Japanese letters, so it survives only if the writer uses a
  // Unicode text string and not a single-byte one.
  const QByteArray named =
      PdfFlowWriter::withDocumentInfo(bytes, {QStringLiteral("Été 日本"), QStringLiteral("Coinwren")});
  // An incremental update appends to a PDF, so the earlier bytes must remain as an exact prefix.
  EXPECT_TRUE(named.startsWith(bytes)) << "the original stays as written";
  PdfReadBack doc(named);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.pages(), 1);
  EXPECT_TRUE(doc.allText().contains("Body"));
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Title), "Été 日本");
  EXPECT_EQ(doc.meta(QPdfDocument::MetaDataField::Author), "Coinwren");
  // The added information must not drop the producer entry.
  EXPECT_FALSE(doc.meta(QPdfDocument::MetaDataField::Producer).isEmpty());

  // A PDF ends with the offset of its cross-reference data and an end marker. Without the last 40
  // bytes the trailer cannot be found, and the input must come back byte for byte.
  const QByteArray cut = bytes.left(bytes.size() - 40);
  EXPECT_EQ(PdfFlowWriter::withDocumentInfo(cut, {QStringLiteral("T"), QStringLiteral("A")}), cut);
}

}  // namespace
}  // namespace cw::test
