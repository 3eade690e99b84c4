#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"

// The arithmetic and texts behind the net worth, monthly summary and year in
// review screens, kept apart from the widgets so each rule can be checked.
namespace cw {

// Net worth trend ----------------------------------------------------------

struct NetWorthRange {
  const char* label;
  int days;  // 0: the whole history
};
inline constexpr std::array<NetWorthRange, 4> kNetWorthRanges{{{"All", 0}, {"1yr", 365}, {"6mo", 180}, {"3mo", 90}}};

// The points after now − days × 24 h, in order; the whole history for "All"
// or when nothing is left, so a short history never shows an empty chart.
std::vector<NetWorthPoint> filterNetWorthHistory(const std::vector<NetWorthPoint>& history, int rangeIndex,
                                                 qint64 nowMs);

struct ValueSpan {
  double min = 0;
  double max = 0;
  bool operator==(const ValueSpan&) const = default;
};
// min − pad .. max + pad, pad 15 % of the spread or 100 when flat.
ValueSpan netWorthValueSpan(const std::vector<NetWorthPoint>& points);
inline bool netWorthShowsDots(int count) { return count <= 12; }
// Every n-th point carries a bottom label: 1/2/5/10 up to 6/15/30/90
// points, else count ÷ 6 rounded.
int netWorthLabelStep(int count);
// The labelled positions; none below two points.
std::vector<int> netWorthLabelPositions(int count);
// "Mar" above 30 points, else "3/7".
QString netWorthDateLabel(const QDateTime& date, int count);
// "3/7/2025".
QString numericDate(const QDateTime& date);
// "3/7/2025" + line break + amount.
QString netWorthTooltip(const NetWorthPoint& point);

struct NetWorthLegend {
  double change = 0;
  double percent = 0;  // change ÷ |first| × 100, 0 when first is 0
  bool rising = true;  // change ≥ 0
  QString changeText;  // "+$1,250.00 (4.2%)"
  QString sinceText;   // "Since 3/7/2025"
};
// None below two points.
std::optional<NetWorthLegend> netWorthLegend(const std::vector<NetWorthPoint>& points);

// Monthly summary -----------------------------------------------------------

// Whether the month shown is before the month holding `now`.
bool monthCanGoForward(const QDateTime& month, qint64 nowMs);
// "March 2026".
QString monthSummaryLabel(const QDateTime& month);

enum class ChangeTone { Muted, Rise, Fall };
struct ChangeLabel {
  QString text;
  ChangeTone tone = ChangeTone::Muted;
  bool operator==(const ChangeLabel&) const = default;
};
// "New" without prior spending, "-" under a cent, "+$…" for a rise, "-$…" for a fall.
ChangeLabel breakdownChangeLabel(double total, double priorTotal);

// Year in review ------------------------------------------------------------

struct YearRange {
  qint64 start = 0;       // 1 January Y, local
  qint64 end = 0;         // 1 January Y + 1
  qint64 priorStart = 0;  // 1 January Y − 1
};
YearRange yearRange(int year);

// Total above 0, largest first, at most `limit`.
std::vector<CategoryBreakdown> topSpendingCategories(const std::vector<CategoryBreakdown>& breakdown,
                                                     std::size_t limit = 5);

// (I − S) ÷ I within 0..1; 0 without income.
double glanceSavingsRate(double income, double spending);
// "12.5%", or "--" without income.
QString glanceSavingsRateText(double income, double spending);
// "+12.5% vs 2024"; none unless the previous income is above 0.
std::optional<QString> incomeChangeText(double income, double previousIncome, int year);

// Savings entries ÷ income within 0..1; 0 without income.
double savedShareOfIncome(double saved, double income);
QString savingsMessage(double saved, double income);
// "1 loan payment made", "12 loan payments made".
QString loanPaymentsTitle(int count);
// 1.2 × the largest total, 100 when every total is 0.
double monthlyBarsMaximum(const std::vector<MonthlyExpenseTotal>& totals);
// total ÷ spending when spending > 0, else 0.
double categoryShare(double total, double yearSpending);

}  // namespace cw
