/*
 * Turns a gathered PdfSummaryInput into the finished text of the PDF: amounts and percentages
 * become cells, cells become tables, and tables become titled sections. monthlySections and
 * annualSections are the entry points; they choose the sections and their order and share the
 * helpers for categories, cards and the closing part. A table builder that returns nullopt makes
 * its section fall back to the empty-state line. Nothing here reads the database, so a section can
 * show no more than the gather step put into the input.
 */
#include "features/export/pdf_summary_rows.h"

#include <QDateTime>
#include <algorithm>

#include "core/clock.h"
#include "core/database/received_kinds.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

// The card's issuer fills the institution field. A missing credit limit becomes 0, which
// clampedShare later reports as 0% utilization.
CcCardSummary cardSummaryOf(const CreditCardWithStats& card, const std::map<QString, double>& periodCharges) {
  const auto it = periodCharges.find(card.id);
  return {card.name,
          card.lastFour,
          card.issuer,
          card.pendingBilledTotal,
          card.creditLimit.value_or(0.0),
          it == periodCharges.end() ? 0.0 : it->second};
}

std::vector<CcCardSummary> cardSummariesOf(const std::vector<CreditCardWithStats>& cards,
                                           const std::map<QString, double>& periodCharges) {
  std::vector<CcCardSummary> out;
  out.reserve(cards.size());
  for (const CreditCardWithStats& c : cards) out.push_back(cardSummaryOf(c, periodCharges));
  return out;
}

QString todayLabel() { return formatDate(nowMs()); }

namespace pdf_summary {
namespace {

// Shared by the budget and income sections of the monthly document and the income section of the
// annual one, so a change of wording shows in each of them.
const QString kIncomeCaption =
    QStringLiteral("Total money you received this period -- the starting point for your budget.");
// Also used by the month-by-month section of the annual document.
const QString kCategoryCaption = QStringLiteral("Where your money went, grouped by category.");
const QString kCardCaption = QStringLiteral("Your credit card balances relative to your limits.");
const QString kNetWorthCaption =
    QStringLiteral("Assets minus liabilities -- the single most important number in personal finance.");
const QString kGoalCaption = QStringLiteral("How close you are to the targets you set.");

// Formats the digits without a sign and then puts the minus back, unless rounding left nothing but
// zeros: -0.3 with no decimals gives "0%", not "-0%", while -33.3 gives "-33%".
QString pdfPercent(double value, int decimals) {
  const QString magnitude = formatFixedMagnitude(value, decimals);
  // True when the text consists of zeros and the decimal point alone, as in "0" or "0.0".
  const bool zero = magnitude.count(u'0') + magnitude.count(u'.') == magnitude.size();
  return (value < 0 && !zero ? QStringLiteral("-") : QString()) + magnitude + u'%';
}

// Returns a percentage from 0 to 100, not a fraction. A balance of 1200 on a limit of 1000 gives
// 100, and a negative part gives 0.
double clampedShare(double part, double whole) {
  // Written as a negation so that NaN is caught along with zero and negative values, before the
  // division.
  if (!(whole > 0)) return 0;
  return std::clamp(part / whole, 0.0, 1.0) * 100;
}

PdfTableRow pdfRow(std::vector<PdfCell> cells, bool bold = false) { return {std::move(cells), bold}; }

// Text made of blanks counts as empty, but text that passes is returned untrimmed.
QString nonEmptyOr(const std::optional<QString>& text, const QString& fallback) {
  return text && !text->trimmed().isEmpty() ? *text : fallback;
}

Section section(QString title, QString caption, std::optional<PdfTable> table, QString emptyLine = {}) {
  return {std::move(title), std::move(caption), std::move(table), std::move(emptyLine)};
}

}  // namespace

QString wholePercent(double value) { return pdfPercent(value, 0); }
QString oneDecimalPercent(double value) { return pdfPercent(value, 1); }

QString capitalize(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

// Used for the total row of the income table and as the base of the budget percentages, so the two
// sections agree on what income is.
double totalIncome(const IncomeAnalyticsSummary& income) {
  return income.netTotal + income.moneyReceivedTotal + income.cardCreditsTotal;
}

// The shares are not clamped: needs of 1200 on an income of 1000 show as 120%, which tells the
// reader the group exceeded the income.
PdfTable budgetTable(const BudgetGroupTotals& totals, const IncomeAnalyticsSummary& income) {
  double base = totalIncome(income);
  // Keeps the division defined when there is no income; groups with nothing spent then read 0%
  // instead of NaN.
  if (!(base > 0)) base = 1;
  PdfTable t{{QStringLiteral("Group"), QStringLiteral("Spent"), QStringLiteral("% of Income")}, {3, 2, 1}, {}};
  const std::pair<const char*, double> groups[] = {
      {"Needs (50%)", totals.needs}, {"Wants (30%)", totals.wants}, {"Savings (20%)", totals.savings}};
  for (const auto& [label, amount] : groups)
    t.rows.push_back(pdfRow({QString::fromLatin1(label), formatCurrency(amount), wholePercent(amount / base * 100)}));
  return t;
}

// Merges paychecks from both sources into the first row. With net pay of 3000, received money of
// 500 as pay and 100 as a gift, and card credits of 20, the rows are 3500, 100 and 20, and the
// total is 3620. This adds up as long as moneyReceivedTotal equals the sum of bySourceType.
PdfTable incomeTable(const IncomeAnalyticsSummary& income) {
  PdfTable t{{QStringLiteral("Source"), QStringLiteral("Amount")}, {3, 2}, {}};
  // Pay that came in as money received (a statement's paycheck deposits) is
  // net pay too: it goes with the paychecks, not in a row of its own.
  const QString pay = QString::fromLatin1(kPaycheckReceivedKind);
  const auto paid = income.bySourceType.find(pay);
  const double paidIn = paid == income.bySourceType.end() ? 0.0 : paid->second;
  t.rows.push_back(pdfRow({QStringLiteral("Paycheck (net)"), formatCurrency(income.netTotal + paidIn)}));
  for (const auto& [source, total] : income.bySourceType)
    if (source != pay) t.rows.push_back(pdfRow({capitalize(source), formatCurrency(total)}));
  // The total counts card refunds, so they get a row and the rows add up.
  if (income.cardCreditsTotal != 0)
    t.rows.push_back(pdfRow({QStringLiteral("Card credits"), formatCurrency(income.cardCreditsTotal)}));
  t.rows.push_back(pdfRow({QStringLiteral("Total Income"), formatCurrency(totalIncome(income))}, true));
  return t;
}

std::optional<PdfTable> categoryTable(const std::vector<CategoryBreakdown>& categories) {
  if (categories.empty()) return std::nullopt;
  PdfTable t{{QStringLiteral("Category"), QStringLiteral("Spent")}, {3, 2}, {}};
  // Categories whose total is zero or negative get no row.
  for (const CategoryBreakdown& c : categories)
    if (c.total > 0) t.rows.push_back(pdfRow({c.catName, formatCurrency(c.total)}));
  return t;
}

// The columns depend on the options, so headers and cells are built under the same flags and in
// the same order. A change to one side needs the same change on the other, or values end up under
// the wrong heading.
std::optional<PdfTable> cardTable(const std::vector<CcCardSummary>& cards, const PdfExportOptions& options) {
  if (cards.empty()) return std::nullopt;
  PdfTable t;
  if (options.includeInstitutionNames) t.columns.push_back(QStringLiteral("Institution"));
  t.columns.push_back(options.includeAccountNames ? QStringLiteral("Card Name") : QStringLiteral("Card"));
  for (const char* c : {"Charges", "Balance", "Utilization"}) t.columns.push_back(QString::fromLatin1(c));
  const QString dash = QStringLiteral("--");
  for (const CcCardSummary& c : cards) {
    std::vector<PdfCell> cells;
    if (options.includeInstitutionNames) cells.emplace_back(nonEmptyOr(c.institution, dash));
    // Checked before either branch below dereferences lastFour.
    const bool hasLastFour = c.lastFour && !c.lastFour->isEmpty();
    // With names on, a card reads like "Travel ****1234". With names off the name is left out
    // entirely, and a card without digits shows "--".
    if (options.includeAccountNames)
      cells.emplace_back(hasLastFour ? QString(c.name + QStringLiteral(" ****") + *c.lastFour) : c.name);
    else
      cells.emplace_back(hasLastFour ? QString(QStringLiteral("****") + *c.lastFour) : dash);
    cells.emplace_back(formatCurrency(c.periodCharges));
    cells.emplace_back(formatCurrency(c.balance));
    cells.emplace_back(wholePercent(clampedShare(c.balance, c.creditLimit)));
    t.rows.push_back(pdfRow(std::move(cells)));
  }
  return t;
}

// The paid share is principal minus balance over principal: 20000 borrowed with 15000 left gives
// "25.0%". A balance above the principal gives "0.0%" rather than a negative share.
std::optional<PdfTable> loanTable(const LoanAnalyticsSummary& loans) {
  if (loans.loans.empty()) return std::nullopt;
  PdfTable t{{QStringLiteral("Loan"), QStringLiteral("Balance"), QStringLiteral("% Paid Off")}, {3, 2, 2}, {}};
  for (const LoanProgressItem& l : loans.loans)
    t.rows.push_back(pdfRow({l.name, formatCurrency(l.currentBalance),
                             oneDecimalPercent(clampedShare(l.principal - l.currentBalance, l.principal))}));
  return t;
}

// Has its three rows even when there are no accounts, so its section needs no empty-state line.
PdfTable investmentTable(const InvestmentAnalyticsSummary& investments) {
  return {{QStringLiteral("Metric"), QStringLiteral("Value")},
          {3, 2},
          {pdfRow({QStringLiteral("Accounts"), QString::number(investments.accountCount)}),
           pdfRow({QStringLiteral("Total Value"), formatCurrency(investments.totalBalance)}),
           pdfRow({QStringLiteral("Contributions This Period"), formatCurrency(investments.contributionsTotal)})}};
}

// The net worth comes ready from the data and is not recomputed here. The loan row gets its minus
// as text, so loanTotal is expected as a positive amount.
PdfTable netWorthTable(const NetWorthData& n) {
  return {{QStringLiteral("Category"), QStringLiteral("Amount")},
          {3, 2},
          {pdfRow({QStringLiteral("Cash & Checking"), formatCurrency(n.bankTotal)}),
           pdfRow({QStringLiteral("Savings"), formatCurrency(n.savingsTotal)}),
           pdfRow({QStringLiteral("Investments"), formatCurrency(n.investmentTotal)}),
           pdfRow({QStringLiteral("Loans (Liability)"), QString(QStringLiteral("- ") + formatCurrency(n.loanTotal))}),
           pdfRow({QStringLiteral("Net Worth"), formatCurrency(n.netWorth)}, true)}};
}

// An empty list would give a table with headers alone; addClosingSections checks for that before
// calling. Savings beyond the target stay at 100%.
PdfTable goalTable(const std::vector<GoalSummary>& goals) {
  PdfTable t{{QStringLiteral("Goal"), QStringLiteral("Saved"), QStringLiteral("Target"), QStringLiteral("%")},
             {3, 2, 2, 1},
             {}};
  for (const GoalSummary& g : goals)
    t.rows.push_back(pdfRow(
        {g.name, formatCurrency(g.saved), formatCurrency(g.target), wholePercent(clampedShare(g.saved, g.target))}));
  return t;
}

std::optional<PdfTable> monthTable(const std::vector<AnnualMonthRow>& months) {
  if (months.empty()) return std::nullopt;
  PdfTable t{{QStringLiteral("Month"), QStringLiteral("Income"), QStringLiteral("Expenses"), QStringLiteral("Savings")},
             {2, 2, 2, 2},
             {}};
  // Sums the raw amounts, not the formatted ones, so formatting does not affect the total row.
  double income = 0, expenses = 0, savings = 0;
  for (const AnnualMonthRow& m : months) {
    t.rows.push_back(
        pdfRow({m.monthLabel, formatCurrency(m.income), formatCurrency(m.expenses), formatCurrency(m.savings)}));
    income += m.income;
    expenses += m.expenses;
    savings += m.savings;
  }
  t.rows.push_back(pdfRow(
      {QStringLiteral("Total"), formatCurrency(income), formatCurrency(expenses), formatCurrency(savings)}, true));
  return t;
}

// Keeps the order of the input, so the sorting is left to the query that filled it.
std::optional<PdfTable> transactionTable(const std::vector<SummaryTransaction>& transactions) {
  if (transactions.empty()) return std::nullopt;
  PdfTable t{{QStringLiteral("Merchant"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Category")},
             {3, 2, 2, 3},
             {}};
  for (const SummaryTransaction& tx : transactions)
    t.rows.push_back(pdfRow({tx.merchant, formatDate(tx.dateMs), formatCurrency(tx.amount), tx.category}));
  return t;
}

namespace {

Section categorySection(const PdfSummaryInput& in, const QString& title) {
  return section(title, kCategoryCaption, categoryTable(in.categories),
                 QStringLiteral("No category spending this period."));
}
// A period that ended before the figures were read shows today's balances,
// and says so.
QString withAsOf(const QString& caption, const PdfSummaryInput& in, const QString& lead) {
  if (in.balancesAsOf.isEmpty()) return caption;
  // With the lead "Balances " and a stored date this appends, for example, " Balances as of Mar 5,
  // 2026." The lead brings its own trailing space.
  return caption + u' ' + lead + QStringLiteral("as of ") + in.balancesAsOf + u'.';
}
Section cardSection(const PdfSummaryInput& in, const PdfExportOptions& o) {
  return section(QStringLiteral("Credit Cards"), withAsOf(kCardCaption, in, QStringLiteral("Balances ")),
                 cardTable(in.cards, o), QStringLiteral("No credit cards on record."));
}
// Ends both documents with the same sections, each with its own rule for missing data: net worth
// and goals vanish, while the transaction section stays and shows its empty-state line.
void addClosingSections(std::vector<Section>& out, const PdfSummaryInput& in, const PdfExportOptions& o) {
  if (in.netWorth)
    out.push_back(section(QStringLiteral("Net Worth"), withAsOf(kNetWorthCaption, in, QStringLiteral("Net worth ")),
                          netWorthTable(*in.netWorth)));
  if (!in.goals.empty()) out.push_back(section(QStringLiteral("Savings Goals"), kGoalCaption, goalTable(in.goals)));
  // Follows the option, not the data. The input has to be gathered with transactions when the
  // option is on, or the section claims there were none.
  if (o.includeTransactionTable)
    out.push_back(section(QStringLiteral("Transactions"), {}, transactionTable(in.transactions),
                          QStringLiteral("No transactions this period.")));
}

}  // namespace

// The order of the calls is the order of the sections in the document. The budget, loan and
// investment sections appear here and not in the annual document.
std::vector<Section> monthlySections(const PdfSummaryInput& in, const PdfExportOptions& o) {
  std::vector<Section> out;
  out.push_back(
      section(QStringLiteral("50/30/20 Budget Overview"), kIncomeCaption, budgetTable(in.budgetTotals, in.income)));
  out.push_back(section(QStringLiteral("Income"), kIncomeCaption, incomeTable(in.income)));
  out.push_back(categorySection(in, QStringLiteral("Spending by Category")));
  out.push_back(cardSection(in, o));
  out.push_back(section(QStringLiteral("Loans"), {}, loanTable(in.loans), QStringLiteral("No loans on record.")));
  out.push_back(section(QStringLiteral("Investments"), {}, investmentTable(in.investments)));
  addClosingSections(out, in, o);
  return out;
}

std::vector<Section> annualSections(const PdfSummaryInput& in, const PdfExportOptions& o) {
  std::vector<Section> out;
  out.push_back(section(QStringLiteral("Annual Income Summary"), kIncomeCaption, incomeTable(in.income)));
  // Relies on monthRows, which gatherAnnualSummary fills; input from gatherMonthlySummary would
  // give the empty-state line.
  out.push_back(section(QStringLiteral("Month-by-Month Overview"), kCategoryCaption, monthTable(in.monthRows),
                        QStringLiteral("No monthly data available.")));
  out.push_back(categorySection(in, QStringLiteral("Spending by Category (Full Year)")));
  out.push_back(cardSection(in, o));
  addClosingSections(out, in, o);
  return out;
}

}  // namespace pdf_summary
}  // namespace cw
