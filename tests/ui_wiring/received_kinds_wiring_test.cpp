// A year of statements brought in through "Process Statement", then read
// where the program shows money received: each credit keeps its kind (pay,
// interest, other) and its gross, the savings account's page and the Income
// screen state the year's interest, and the exports count each kind with
// its own total, pay that came in as money received with the paychecks.
// Every figure is also worked out from the rows in plain SQL.
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/account_page/components/account_page_actions.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/export/ui/pdf_section.h"
#include "features/income/ui/income_screen.h"
#include "features/settings/ui/export_data_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/segmented_button.h"
#include "support/local_time.h"
#include "support/xlsx_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_pdf_summary/pdf_fixture.h"
#include "statement_import_fixture.h"

namespace cw::test {
namespace received_kinds_wiring_test {

// The statement's credits into savings, by month: eleven interest credits
// and, on the December statement, the interest its closing balance names.
const double kMonthlyInterest[] = {23.10, 23.45, 23.80, 24.02, 24.11, 24.30, 24.41, 24.60, 24.72, 24.85, 25.00};
constexpr double kDecemberInterest = 25.81;
constexpr double kLastYearInterest = 22.95;  // the credit of December 2025
constexpr double kPayNet = 2000.00, kPayGross = 2650.00;
constexpr double kRefund = 42.50;
constexpr double kLoggedPaycheck = 1800.00;  // a paycheck the user logged by hand

class ReceivedKindsWiring : public StatementImportWiring {
 protected:
  ScopedClockOverride clock{localMs(2026, 12, 9, 10)};

  void SetUp() override {
    StatementImportWiring::SetUp();
    IncomePeriodInput pay;
    pay.bankAccountId = checking;
    pay.gross = 2400;
    pay.net = kLoggedPaycheck;
    pay.incomeSource = QStringLiteral("Acme Corp");
    pay.incomeType = QStringLiteral("salary");
    pay.payDate = localMs(2026, 10, 30, 9);
    incomeDao(db()).insertIncomePeriod(pay);
  }

  // Money received of one kind in [from, to), as the rows hold it.
  double receivedOfKind(const QString& kinds, qint64 from, qint64 to) {
    return sql(QStringLiteral("SELECT SUM(amount) FROM money_received WHERE is_hidden = 0 AND transfer_id IS NULL "
                              "AND source_type IN (") +
                   kinds + QStringLiteral(") AND received_date >= ?1 AND received_date < ?2"),
               {from, to});
  }
  static qint64 yearStart(int year) { return localMs(year, 1, 1, 0); }

  static QString plan() {
    QStringList actions;
    const auto income = [&](const QString& account, const QString& source, const QString& kind, double net,
                            std::optional<double> gross, const QString& date) {
      actions << QStringLiteral(R"({"action":"add_income","source":"%1","amount_net":%2,%3"date":"%4",)"
                                R"("source_type":"%5","account_hint":"%6","confidence":0.95})")
                     .arg(source, QString::number(net, 'f', 2),
                          gross ? QStringLiteral(R"("amount_gross":%1,)").arg(QString::number(*gross, 'f', 2))
                                : QString(),
                          date, kind, account);
    };
    income("High Yield Savings", "Interest Paid", "interest", kLastYearInterest, kLastYearInterest, "2025-12-28");
    for (int m = 0; m < 11; ++m)
      income("High Yield Savings", "Interest Paid", "interest", kMonthlyInterest[m], kMonthlyInterest[m],
             QStringLiteral("2026-%1-28").arg(m + 1, 2, 10, QLatin1Char('0')));
    actions << QStringLiteral(R"({"action":"add_savings_snapshot","account_hint":"High Yield Savings",)"
                              R"("balance":18450.00,"as_of_date":"2026-12-01","interest_earned":%1,"confidence":0.95})")
                   .arg(QString::number(kDecemberInterest, 'f', 2));
    income("Everyday Checking", "Acme Corp Payroll", "paycheck", kPayNet, kPayGross, "2026-11-13");
    income("Everyday Checking", "Acme Corp Payroll", "paycheck", kPayNet, kPayGross, "2026-11-27");
    income("Everyday Checking", "Store Refund", "other", kRefund, std::nullopt, "2026-11-20");
    return QStringLiteral(R"({"document_type":"bank_statement","account_hint":"Everyday Checking","actions":[%1]})")
        .arg(actions.join(u','));
  }

  void bringInTheStatements() {
    bringInStatement(plan(), 16u, [&] { return sql(QStringLiteral("SELECT COUNT(*) FROM money_received")) == 16; });
  }
};

// The year's interest, where the money came in: the Income screen (its
// summary, for the shown month's year) and the savings account's page
// (its header and its info panel).
TEST_F(ReceivedKindsWiring, TheYearsInterestIsShownOnTheIncomeScreenAndTheSavingsPage) {
  bringInTheStatements();
  double byHand = kDecemberInterest;
  for (double credit : kMonthlyInterest) byHand += credit;
  ASSERT_NEAR(byHand, 292.17, 1e-9);
  const double thisYear =
      receivedOfKind(QStringLiteral("'interest', 'bank_interest'"), yearStart(2026), yearStart(2027));
  const double lastYear =
      receivedOfKind(QStringLiteral("'interest', 'bank_interest'"), yearStart(2025), yearStart(2026));
  EXPECT_NEAR(thisYear, byHand, 0.005) << "every interest credit is stored as interest";
  EXPECT_NEAR(lastYear, kLastYearInterest, 0.005);

  showNavigator(QStringLiteral("/income"), 600, 800);
  auto* income = nav->findChild<IncomeScreen*>();
  ASSERT_NE(income, nullptr);
  const auto yearLine = [&]() -> std::pair<QString, QString> {
    const QList<QLabel*> labels = shownUnder<QLabel>(income, QStringLiteral("incomeYearInterestLabel"));
    const QList<QLabel*> values = shownUnder<QLabel>(income, QStringLiteral("incomeYearInterest"));
    if (labels.isEmpty() || values.isEmpty()) return {};
    return {labels.front()->text(), values.front()->text()};
  };
  ASSERT_TRUE(waitFor([&] { return !yearLine().first.isEmpty(); })) << "December 2026 states the year's interest";
  EXPECT_EQ(yearLine(), std::pair(QStringLiteral("Interest earned in 2026"), formatCurrency(thisYear)));
  saveGalleryShot(nav.get(), QStringLiteral("income_year_interest"));
  // A year back, the year before's.
  for (int m = 0; m < 12; ++m) income->previousMonth();
  ASSERT_EQ(income->month(), (income::IncomeMonth{2025, 12}));
  ASSERT_TRUE(waitFor([&] { return yearLine().first == QStringLiteral("Interest earned in 2025"); }));
  EXPECT_EQ(yearLine().second, formatCurrency(lastYear));
  // A credit added for this year shows at once in this year's figure.
  income->nextMonth();
  ASSERT_TRUE(waitFor([&] { return yearLine().first == QStringLiteral("Interest earned in 2026"); }));
  MoneyReceivedInput more;
  more.amount = 1.25;
  more.bankAccountId = savings;
  more.receivedDate = localMs(2026, 1, 30, 9);
  more.source = QStringLiteral("Interest Paid");
  more.sourceType = QStringLiteral("interest");
  incomeDao(db()).insertMoneyReceived(more);
  EXPECT_TRUE(waitFor([&] { return yearLine().second == formatCurrency(thisYear + 1.25); }))
      << yearLine().second.toStdString();

  // The savings account's page: the header's chip and the info panel.
  const double pageYear =
      receivedOfKind(QStringLiteral("'interest', 'bank_interest'"), yearStart(2026), yearStart(2027));
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(ScreenRegistry::buildScreen(
      QStringLiteral("AccountPage"),
      {{QStringLiteral("kind"), QStringLiteral("bank")}, {QStringLiteral("accountId"), savings}}));
  const QString chip = QStringLiteral("Interest earned in 2026: ") + formatCurrency(pageYear);
  const auto chips = [&] {
    QStringList out;
    for (QLabel* l : shownUnder<QLabel>(nav->topPage(), QStringLiteral("accountChip"))) out << l->text();
    return out;
  };
  ASSERT_TRUE(waitFor([&] { return chips().contains(chip); })) << chips().join(u'|').toStdString();
  auto* actions = nav->topPage()->findChild<AccountPageActions*>();
  ASSERT_NE(actions, nullptr);
  ASSERT_NE(actions->button(QStringLiteral("Info")), nullptr);
  actions->button(QStringLiteral("Info"))->click();
  QMap<QString, QString> rows;
  ASSERT_TRUE(waitFor([&] {
    rows.clear();
    for (InfoRow* r : shownUnder<InfoRow>(nav->topPage())) rows[r->label()] = r->value();
    return rows.contains(QStringLiteral("Interest earned in 2025"));
  }));
  EXPECT_EQ(rows.value(QStringLiteral("Interest earned in 2026")), formatCurrency(pageYear));
  EXPECT_EQ(rows.value(QStringLiteral("Interest earned in 2025")), formatCurrency(lastYear));
  // The shot shows the panel's interest rows.
  for (InfoRow* r : shownUnder<InfoRow>(nav->topPage()))
    if (r->label() == QStringLiteral("Interest earned in 2025"))
      for (QWidget* up = r->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
          area->ensureWidgetVisible(r);
          break;
        }
  pumpEvents();
  saveGalleryShot(nav.get(), QStringLiteral("savings_page_year_interest"));

  // The checking account earned none: no chip, $0.00 in its panel.
  nav->push(ScreenRegistry::buildScreen(
      QStringLiteral("AccountPage"),
      {{QStringLiteral("kind"), QStringLiteral("bank")}, {QStringLiteral("accountId"), checking}}));
  ASSERT_TRUE(waitFor([&] { return chips().size() >= 2; }));
  pumpEvents(5);
  for (const QString& c : chips()) EXPECT_FALSE(c.startsWith(QStringLiteral("Interest"))) << c.toStdString();
}

// The workbook the Export screen saves lists each kind with its own total,
// and its "Gross Amount" is the gross the statement gave; the PDF summary
// counts pay that came in as money received as net pay and lists interest
// on its own line.
TEST_F(ReceivedKindsWiring, TheExportsCountEachKindAndKeepTheGross) {
  bringInTheStatements();
  const qint64 from = yearStart(2000), to = yearStart(2100);

  // The workbook, as the Export screen saves it.
  const std::optional<XlsxWorkbook> saved = savedWorkbook(QStringLiteral("book.xlsx"));
  ASSERT_TRUE(saved);
  const XlsxWorkbook& book = *saved;
  const XlsxSheet dash = *book.sheet(QStringLiteral("Dashboard"));
  std::map<QString, double> byType;
  int row = 0;
  while (row < 200 && xlsxCellAt(dash, row, 0).text != QStringLiteral("INCOME BY TYPE")) ++row;
  ASSERT_LT(row, 200) << "the summary has its income by type";
  for (++row; !xlsxCellAt(dash, row, 0).text.isEmpty(); ++row)
    byType[xlsxCellAt(dash, row, 0).text] = xlsxNumber(xlsxCellAt(dash, row, 1));
  const std::map<QString, double> expected = {
      {QStringLiteral("paycheck"), receivedOfKind(QStringLiteral("'paycheck'"), from, to)},
      {QStringLiteral("interest"), receivedOfKind(QStringLiteral("'interest'"), from, to)},
      {QStringLiteral("other"), receivedOfKind(QStringLiteral("'other'"), from, to)},
      {QStringLiteral("salary"),
       sql(QStringLiteral("SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND income_type = 'salary'"))},
  };
  ASSERT_EQ(byType.size(), expected.size());
  for (const auto& [type, total] : expected) EXPECT_NEAR(byType[type], total, 0.005) << type.toStdString();
  EXPECT_NEAR(byType[QStringLiteral("paycheck")], 2 * kPayNet, 0.005);
  EXPECT_NEAR(byType[QStringLiteral("other")], kRefund, 0.005) << "the savings statement's interest is interest";

  // The Income sheet: the statement's gross on its pay, the amount where it
  // gave none (or the same one); the net is the amount stored.
  const XlsxSheet sheet = *book.sheet(QStringLiteral("Income"));
  ASSERT_EQ(xlsxCellAt(sheet, 0, 3).text, QStringLiteral("Gross Amount"));
  ASSERT_EQ(xlsxCellAt(sheet, 0, 4).text, QStringLiteral("Net Amount"));
  int pay = 0;
  for (int r = 1; r <= sheet.rowCount; ++r) {
    const QString type = xlsxCellAt(sheet, r, 2).text;
    if (type.isEmpty()) continue;
    const double gross = xlsxNumber(xlsxCellAt(sheet, r, 3));
    const double net = xlsxNumber(xlsxCellAt(sheet, r, 4));
    if (type == QStringLiteral("paycheck")) {
      ++pay;
      EXPECT_NEAR(gross, kPayGross, 0.005);
      EXPECT_NEAR(net, kPayNet, 0.005);
    } else if (type == QStringLiteral("salary")) {
      EXPECT_NEAR(gross, 2400, 0.005);
    } else {
      EXPECT_NEAR(gross, net, 0.005) << type.toStdString();
    }
  }
  EXPECT_EQ(pay, 2);

  // The year's PDF summary, saved from the PDF Summary screen.
  const QString text = savedYearPdfText(2026, QStringLiteral("year.pdf"));
  ASSERT_FALSE(text.isEmpty());
  const qsizetype start = text.indexOf(QStringLiteral("Source Amount"));
  const qsizetype end = text.indexOf(QStringLiteral("Total Income"), start);
  ASSERT_TRUE(start >= 0 && end > start) << text.toStdString();
  const QString incomeRows = text.mid(start, end - start);
  const double netPay =
      sql(QStringLiteral(
              "SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
          {yearStart(2026), yearStart(2027)}) +
      receivedOfKind(QStringLiteral("'paycheck'"), yearStart(2026), yearStart(2027));
  EXPECT_NEAR(netPay, kLoggedPaycheck + 2 * kPayNet, 0.005);
  const QString interest =
      formatCurrency(receivedOfKind(QStringLiteral("'interest'"), yearStart(2026), yearStart(2027)));
  for (const QString& line :
       QStringList{QStringLiteral("Paycheck (net) ") + formatCurrency(netPay), QStringLiteral("Interest ") + interest,
                   QStringLiteral("Other ") + formatCurrency(kRefund)})
    EXPECT_TRUE(incomeRows.contains(line)) << line.toStdString() << " in " << incomeRows.toStdString();
  EXPECT_FALSE(incomeRows.contains(QStringLiteral("Paycheck $"))) << "pay is not listed twice";
  const QString total = text.mid(end, 40);
  EXPECT_TRUE(total.startsWith(
      QStringLiteral("Total Income ") +
      formatCurrency(netPay + receivedOfKind(QStringLiteral("'interest', 'other'"), yearStart(2026), yearStart(2027)))))
      << total.toStdString();
}

}  // namespace received_kinds_wiring_test
}  // namespace cw::test
