// Money paid beyond what a card owed is a credit of the card, not a negative
// charge: the export's charges total, net cash flow and "amount" column hold
// the card charges only (as the rows sum them in plain SQL), and each payment
// credit is in its own "payment_credit" column and summary line.
#include "core/database/app_database_daos.h"
#include "export_fixture.h"
#include "features/settings/export/export_texts.h"
#include "features/settings/export/export_workbook.h"
#include "support/xlsx_fixture.h"

namespace cw::test {
namespace {

using PaymentCreditExport = ExportTest;

TEST_F(PaymentCreditExport, ACreditIsExportedAsTheCardsCreditNeverAsACharge) {
  const QString food = named("categories", "Food");
  income("salary", 3000, 2500, at(2025, 3, 1));
  expense("Grocer", 120, at(2025, 3, 2), food);
  CreditCardsDao& cards = creditCardsDao(*db);
  NewCreditCard travel;
  travel.name = QStringLiteral("Travel Card");
  const QString card = cards.insertCard(travel);
  const auto buy = [&](const QString& merchant, double amount, qint64 date) {
    NewCcCharge c;
    c.cardId = card;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    c.categoryId = food;
    cards.insertCharge(c);
  };
  buy(QStringLiteral("Diner"), 60, at(2025, 3, 3));
  buy(QStringLiteral("Refund"), -10, at(2025, 3, 4));
  // Reconcile-and-pay of 100 on 50 owed, and a statement payment of 30
  // with nothing owed: two payment credits, 50 and 30.
  cards.confirmPayment(card, false, at(2025, 3, 5), 100);
  NewCcPayment p;
  p.cardId = card;
  p.amount = 30;
  p.paymentDate = at(2025, 3, 6);
  cards.linkPaymentToCharges(cards.insertPayment(p), card, 30, p.paymentDate);
  buy(QStringLiteral("Hotel"), 200, at(2025, 3, 7));

  const auto total = [&](const char* sql) { return db->customSelect(QLatin1String(sql)).front().at(0).toReal(); };
  const double charged = total(
      "SELECT SUM(amount) FROM cc_charges WHERE is_hidden = 0 AND status IN ('billed', 'paid') AND amount > 0");
  const double refunded = total(
      "SELECT SUM(-amount) FROM cc_charges WHERE is_hidden = 0 AND status IN ('billed', 'paid') AND amount < 0 "
      "AND COALESCE(charge_type, '') <> 'payment_credit'");
  const double credits =
      total("SELECT SUM(-amount) FROM cc_charges WHERE is_hidden = 0 AND charge_type = 'payment_credit'");
  EXPECT_DOUBLE_EQ(charged, 260.0);  // 60 + 200, by hand; the refund of 10 is income
  EXPECT_DOUBLE_EQ(refunded, 10.0);
  EXPECT_DOUBLE_EQ(credits, 80.0);

  const ExportLoadResult r = loadExportData(*db, exportModules(), std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(r.summary.totalCcCharges, charged);
  EXPECT_DOUBLE_EQ(r.summary.totalPaymentCredits, credits);

  // The workbook's summary: charges, the net cash flow, and the credits apart.
  const XlsxWorkbook wb = XlsxWorkbook::decode(buildExportWorkbook(r, "2025-03-31", std::nullopt, std::nullopt));
  const XlsxSheet dash = *wb.sheet("Dashboard");
  EXPECT_EQ(xlsxCellAt(dash, 8, 0).text, "Total CC Charges");
  EXPECT_DOUBLE_EQ(xlsxNumber(xlsxCellAt(dash, 8, 1)), charged);
  EXPECT_EQ(xlsxCellAt(dash, 9, 0).text, "Net Cash Flow");
  ASSERT_TRUE(xlsxCellAt(dash, 9, 1).cachedValue.has_value());
  EXPECT_NEAR(xlsxCellAt(dash, 9, 1).cachedValue->toDouble(), 2500 + refunded - 120 - charged, 1e-9);
  EXPECT_EQ(xlsxCellAt(dash, 10, 0).text, "Card Payment Credits");
  EXPECT_DOUBLE_EQ(xlsxNumber(xlsxCellAt(dash, 10, 1)), credits);

  // The data rows: a payment credit has no charge amount, its value is in
  // its own column; the amounts add up to the charges less the refund, whose
  // row keeps its own (negative) amount.
  const XlsxSheet sheet = *wb.sheet("CC Charges");
  EXPECT_EQ(xlsxCellAt(sheet, 0, 4).text, "Amount");
  EXPECT_EQ(xlsxCellAt(sheet, 0, 5).text, "Payment Credit");
  const ExportModuleRows& rows = r.data[1];
  ASSERT_EQ(rows.module, QStringLiteral("CC Charges"));
  const auto cell = [](const ExportRecord& record, const char* key) {
    for (const auto& [k, v] : record)
      if (k == QLatin1String(key)) return v;
    return ExportValue(QStringLiteral("<none>"));
  };
  double amounts = 0;
  double creditColumn = 0;
  int creditRows = 0;
  for (const ExportRecord& record : rows.records) {
    const ExportValue amount = cell(record, "amount");
    const ExportValue credit = cell(record, "payment_credit");
    if (cell(record, "merchant") == ExportValue(QStringLiteral("Payment credit"))) {
      ++creditRows;
      EXPECT_EQ(amount, ExportValue(QString()));
      ASSERT_TRUE(std::holds_alternative<double>(credit));
      creditColumn += std::get<double>(credit);
    } else {
      EXPECT_EQ(credit, ExportValue(QString()));
      amounts += std::get<double>(amount);
    }
  }
  EXPECT_EQ(creditRows, 2);
  EXPECT_DOUBLE_EQ(amounts, charged - refunded);
  EXPECT_DOUBLE_EQ(creditColumn, credits);

  // The CSV carries the same rows: no credit among the amounts.
  const QStringList lines = exportCsvText(rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.front(), "Date,Merchant,Credit Card,Category,Amount,Payment Credit,Notes,Currency");
  double csvAmounts = 0;
  for (const QString& line : lines.mid(1)) csvAmounts += line.split(QLatin1Char(',')).at(4).toDouble();
  EXPECT_DOUBLE_EQ(csvAmounts, charged - refunded);
  EXPECT_TRUE(lines.contains(QStringLiteral("2025-03-05,Payment credit,Travel Card,Uncategorized,,50.0,,USD")))
      << lines.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace cw::test
