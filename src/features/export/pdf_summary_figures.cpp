/*
 * Turns a month or a year into a window of local midnights, reads the figures of that window from
 * the database and packs them into one PdfSummaryInput. Both gather functions build their window
 * first and pass its bounds to the period queries, so the sections of a document cover the same
 * days. Cards, goals and net worth are the exception: their balances are read as they stand at the
 * moment of the call. The row builders later work from the filled input without touching the
 * database.
 */
#include "features/export/pdf_summary_figures.h"

#include <QDate>
#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/sql_fragments.h"
#include "core/utils/date_formatter.h"

namespace cw {

// Counts months from year 0, so that a month outside 1..12 carries into the year by plain
// arithmetic. Month 0 of 2026 gives index 24311, hence year 2025 and month 12; month 13 of 2025
// gives 24312, hence January 2026.
qint64 firstOfMonthMs(int year, int month) {
  const int index = year * 12 + (month - 1);
  // Integer division rounds toward zero, so a negative index needs its own branch to round down;
  // otherwise the month below would fall outside 1..12.
  const int y = index >= 0 ? index / 12 : -((-index + 11) / 12);
  const int m = index - y * 12 + 1;
  return QDateTime(QDate(y, m, 1), QTime(0, 0)).toMSecsSinceEpoch();
}

// The end is the start of the next month, so neighbouring windows meet without gap or overlap;
// December relies on month 13 carrying over.
PeriodWindow monthWindow(int year, int month) { return {firstOfMonthMs(year, month), firstOfMonthMs(year, month + 1)}; }

PeriodWindow yearWindow(int year) { return {firstOfMonthMs(year, 1), firstOfMonthMs(year + 1, 1)}; }

QString monthlyPdfFileName(int year, int month) {
  return QStringLiteral("coinwren_%1_%2.pdf").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString annualPdfFileName(int year) { return QStringLiteral("coinwren_%1_annual.pdf").arg(year); }

std::map<QString, double> fetchCardCharges(AppDatabase& db, const std::vector<CreditCardWithStats>& cards,
                                           qint64 startMs, qint64 endMs) {
  std::map<QString, double> out;
  if (cards.empty()) return out;
  // Seeding the map gives cards without charges their 0 and also defines which ids may appear in
  // the result.
  for (const CreditCardWithStats& c : cards) out[c.id] = 0.0;
  // One grouped read instead of one per card; cards without rows keep 0.
  const QueryRows rows = db.customSelect(
      // What counts as spending on the card, as every figure counts it: its
      // credits are income, not less charged.
      QStringLiteral("SELECT card_id, COALESCE(SUM(amount), 0.0) AS total FROM cc_charges\nWHERE ") +
          sql::spendingChargeRowSql() + QStringLiteral(" AND charge_date >= ?1 AND charge_date < ?2\nGROUP BY card_id"),
      {startMs, endMs});
  for (const QueryRow& r : rows) {
    const auto it = out.find(r.text("card_id"));
    // A charge row whose card is not in the given list is dropped rather than added to the map.
    if (it != out.end()) it->second = r.real("total");
  }
  return out;
}

std::vector<SummaryTransaction> fetchSpendingTransactions(AppDatabase& db, qint64 startMs, qint64 endMs) {
  // The hidden test sits in the join condition on purpose: a row whose category is hidden or
  // missing stays in the list as "Uncategorized". In a WHERE clause it would remove the row, and
  // the list would no longer match the totals.
  const QString q = QStringLiteral(
                        "SELECT r.merchant AS merchant, r.d AS d, r.amount AS amount,\n"
                        "       COALESCE(c.name, 'Uncategorized') AS category\n"
                        "FROM (") +
                    sql::spendRowsSql(sql::inPeriod) +
                    QStringLiteral(
                        ") r\nLEFT JOIN categories c ON c.id = r.category_id AND c.is_hidden = 0\n"
                        "ORDER BY r.d, r.merchant");
  std::vector<SummaryTransaction> out;
  for (const QueryRow& r : db.customSelect(q, {startMs, endMs}))
    out.push_back({r.textOrNull("merchant").value_or(QString()), r.integer("d"), r.real("amount"), r.text("category")});
  return out;
}

namespace {

// Cards, their charges in the window, and the active goals by name.
void gatherCardsAndGoals(AppDatabase& db, PdfSummaryInput& in, const PeriodWindow& w) {
  // The same card list feeds the charge query and the summaries, so each summary finds its entry
  // in the map.
  const std::vector<CreditCardWithStats> cards = creditCardsDao(db).cardsWithStats();
  in.cards = cardSummariesOf(cards, fetchCardCharges(db, cards, w.startMs, w.endMs));
  for (const FinanceGoal& g : savingsDao(db).getActiveGoals())
    in.goals.push_back({g.name, g.currentAmount, g.targetAmount});
}

}  // namespace

// Takes the month before the year, the reverse of monthWindow and firstOfMonthMs; both are ints,
// so a mix-up compiles.
PdfSummaryInput gatherMonthlySummary(AppDatabase& db, int month, int year, bool withTransactions) {
  const PeriodWindow w = monthWindow(year, month);
  // For January this is month 0, the previous December. The comparison window runs from here up to
  // the start of the current one.
  const qint64 priorStart = firstOfMonthMs(year, month - 1);
  AnalyticsDao& a = analyticsDao(db);
  PdfSummaryInput in;
  in.periodLabel = formatMonthYear(w.startMs);
  in.generatedLabel = todayLabel();
  // Read before the budget totals, which need its income.
  const MonthlySummary summary = a.getMonthlySummary(w.startMs, w.endMs);
  in.categories = a.getAnalyticsBreakdown(w.startMs, w.endMs, priorStart, w.startMs);
  in.income = a.getIncomeAnalytics(w.startMs, w.endMs);
  in.loans = a.getLoanAnalytics(w.startMs, w.endMs);
  in.investments = a.getInvestmentAnalytics(w.startMs, w.endMs);
  in.netWorth = a.calculateNetWorth();
  in.budgetTotals = a.getBudgetGroupTotals(w.startMs, w.endMs, summary.income);
  gatherCardsAndGoals(db, in, w);
  if (withTransactions) in.transactions = fetchSpendingTransactions(db, w.startMs, w.endMs);
  return in;
}

PdfSummaryInput gatherAnnualSummary(AppDatabase& db, int year, bool withTransactions) {
  const PeriodWindow w = yearWindow(year);
  AnalyticsDao& a = analyticsDao(db);
  PdfSummaryInput in;
  in.periodLabel = QString::number(year) + QStringLiteral(" Annual Summary");
  in.generatedLabel = todayLabel();
  // Adds twelve rows whatever the data holds, so months without entries, or still to come, keep
  // their place in the table.
  for (int m = 1; m <= 12; ++m) {
    const PeriodWindow mw = monthWindow(year, m);
    const MonthlySummary s = a.getMonthlySummary(mw.startMs, mw.endMs);
    in.monthRows.push_back(
        {QString::fromLatin1(kShortMonthNames[m - 1]), s.income, s.spending, a.getSavingsTotal(mw.startMs, mw.endMs)});
  }
  in.income = a.getIncomeAnalytics(w.startMs, w.endMs);
  // Compares with the whole previous year, which ends where this one starts.
  in.categories = a.getAnalyticsBreakdown(w.startMs, w.endMs, yearWindow(year - 1).startMs, w.startMs);
  in.loans = a.getLoanAnalytics(w.startMs, w.endMs);
  in.investments = a.getInvestmentAnalytics(w.startMs, w.endMs);
  in.netWorth = a.calculateNetWorth();
  gatherCardsAndGoals(db, in, w);
  if (withTransactions) in.transactions = fetchSpendingTransactions(db, w.startMs, w.endMs);
  // Balances are read now, not at the year's end.
  if (nowMs() >= w.endMs) in.balancesAsOf = in.generatedLabel;
  return in;
}

}  // namespace cw
