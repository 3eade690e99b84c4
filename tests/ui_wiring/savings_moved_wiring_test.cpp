// A year of statements in which money went from checking into savings every
// month, brought in through "Process Statement": an "Internal Transfer"
// expense on checking and a "transfer" credit on savings, never joined as
// one transfer. Analytics, the monthly summary and the year's PDF count it
// as saved once, as they count a transfer logged by hand; every figure is
// also worked out in plain SQL.
#include <QFile>
#include <QLabel>
#include <iostream>

#include "core/utils/currency_formatter.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/process_statement_screen.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/analytics/ui/monthly_summary_screen.h"
#include "features/export/ui/pdf_section.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/segmented_button.h"
#include "support/local_time.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_pdf_summary/pdf_fixture.h"
#include "statement_import_fixture.h"

namespace cw::test {
namespace {

constexpr double kMonthly = 200.00;  // moved into savings on the 15th of each month
constexpr double kPay = 3000.00;     // the month's pay into checking

class SavingsMovedWiring : public StatementImportWiring {
 protected:
  ScopedClockOverride clock{localMs(2026, 12, 20, 10)};
  // By hand: what came into the savings account as a transfer in [from, to).
  double movedIn(qint64 from, qint64 to) {
    return sql(QStringLiteral("SELECT SUM(amount) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 "
                              "AND source_type = 'transfer' AND received_date >= ?2 AND received_date < ?3"),
               {savings, from, to});
  }

  static QString plan() {
    QStringList actions;
    for (int m = 1; m <= 12; ++m) {
      const QString day = QStringLiteral("2026-%1-15").arg(m, 2, 10, QLatin1Char('0'));
      actions << QStringLiteral(R"({"action":"add_expense","merchant":"Internal Transfer","amount":%1,"date":"%2",)"
                                R"("category_hint":"transfer","account_hint":"Everyday Checking","confidence":0.95})")
                     .arg(QString::number(kMonthly, 'f', 2), day);
      actions << QStringLiteral(R"({"action":"add_income","source":"Transfer from Checking","amount_net":%1,)"
                                R"("date":"%2","source_type":"transfer","account_hint":"High Yield Savings",)"
                                R"("confidence":0.95})")
                     .arg(QString::number(kMonthly, 'f', 2), day);
      actions << QStringLiteral(R"({"action":"add_income","source":"Acme Corp Payroll","amount_net":%1,)"
                                R"("date":"%2","source_type":"paycheck","account_hint":"Everyday Checking",)"
                                R"("confidence":0.95})")
                     .arg(QString::number(kPay, 'f', 2), QStringLiteral("2026-%1-01").arg(m, 2, 10, QLatin1Char('0')));
    }
    return QStringLiteral(R"({"document_type":"bank_statement","account_hint":"Everyday Checking","actions":[%1]})")
        .arg(actions.join(u','));
  }

  void bringInTheStatements() {
    bringInStatement(plan(), 36u, [&] { return sql(QStringLiteral("SELECT COUNT(*) FROM money_received")) == 24; });
  }
};

TEST_F(SavingsMovedWiring, MoneyMovedIntoSavingsByStatementCountsAsSavedOnce) {
  bringInTheStatements();
  const qint64 year = localMs(2026, 1, 1), nextYear = localMs(2027, 1, 1);
  const double byHand = movedIn(year, nextYear);
  ASSERT_NEAR(byHand, 12 * kMonthly, 1e-9);
  // The checking side is the same money: it is not counted again.
  ASSERT_NEAR(sql(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 "
                                 "AND category_id = 'internal-transfer'"),
                  {checking}),
              byHand, 1e-9);
  ASSERT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM bank_transfers")), 0) << "never joined as one transfer";

  // Analytics, for the year.
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
  const auto savedTexts = [&] {
    QStringList texts;
    for (PaintedStatTile* tile : shownUnder<PaintedStatTile>(nav->topPage(), QStringLiteral("statSaved")))
      texts << tile->valueText() << tile->captionText();
    return texts;
  };
  SegmentedButton* kinds = nullptr;
  ASSERT_TRUE(waitFor([&] { return (kinds = nav->topPage()->findChild<SegmentedButton*>(QStringLiteral("periodKinds"))); }));
  kinds->button(QStringLiteral("year"))->click();
  const double income = 12 * kPay;
  ASSERT_TRUE(waitFor([&] { return savedTexts().contains(formatCurrency(byHand)); })) << savedTexts().join(u'|').toStdString();
  const QStringList analyticsSaved = savedTexts();
  EXPECT_TRUE(analyticsSaved.contains(QString::number(qRound(byHand / income * 100)) + QStringLiteral("% of income")))
      << analyticsSaved.join(u'|').toStdString();

  // The monthly summary of December.
  auto* analytics = qobject_cast<AnalyticsScreen*>(nav->topPage());
  ASSERT_NE(analytics, nullptr);
  kinds->button(QStringLiteral("month"))->click();
  pumpEvents(3);
  analytics->openMonthlySummary();
  QLabel* savingsLine = nullptr;
  ASSERT_TRUE(waitFor([&] {
    QWidget* line = shown(QStringLiteral("line_Savings"));
    savingsLine = line ? line->findChild<QLabel*>(QStringLiteral("amount")) : nullptr;
    return savingsLine != nullptr;
  }));
  const QString decemberSaved = savingsLine->text();
  EXPECT_EQ(decemberSaved, formatCurrency(movedIn(localMs(2026, 12, 1), nextYear)));

  // The year's PDF: each month's Savings and their total.
  const QString text = savedYearPdfText(2026, QStringLiteral("year.pdf"));
  ASSERT_FALSE(text.isEmpty());
  const QString monthRow = QStringLiteral("Jun ") + formatCurrency(kPay) + u' ' +
                           formatCurrency(sql(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 "
                                                             "AND date >= ?1 AND date < ?2 AND category_id NOT IN "
                                                             "('internal-transfer', 'savings-transfers')"),
                                              {localMs(2026, 6, 1), localMs(2026, 7, 1)})) +
                           u' ' + formatCurrency(movedIn(localMs(2026, 6, 1), localMs(2026, 7, 1)));
  EXPECT_TRUE(text.contains(monthRow)) << monthRow.toStdString() << " in " << text.toStdString();
  const QString total = QStringLiteral("Total ") + formatCurrency(income) + u' ' + formatCurrency(0) + u' ' +
                        formatCurrency(byHand);
  EXPECT_TRUE(text.contains(total)) << total.toStdString() << " in " << text.toStdString();
  std::cout << "\nby hand " << formatCurrency(byHand).toStdString() << " | Analytics " << analyticsSaved.join(u' ').toStdString()
            << " | December summary " << decemberSaved.toStdString() << " | PDF \"" << monthRow.toStdString()
            << "\", \"" << total.toStdString() << "\"\n";
}

}  // namespace
}  // namespace cw::test
