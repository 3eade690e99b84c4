#pragma once

#include <QString>
#include <vector>

#include "core/database/daos/subscriptions_dao.h"

// Figures and texts of the subscription spending charts.
namespace cw {

// 1.25 times the largest value, or 100 when none is above 0.
double subscriptionChartMaxY(const std::vector<double>& values);
// The left label of a grid line: "$" and whole dollars; none at 0.
QString subscriptionChartValueLabel(double value);
// "Jan" … "Dec" for 0 … 11, else nothing.
QString subscriptionChartMonthLabel(int index);
// Every k-th point of n carries a label: k = ceil(n / 6), within 1 … 9999.
int subscriptionDetailLabelStep(int points);
std::vector<int> subscriptionDetailLabelPositions(int points);
// "2025-03".
QString yearMonthLabel(const SubMonthlyTotal& t);
// The twelve totals of a year, zero-filled by month.
std::vector<double> monthTotals(const std::vector<SubMonthlyTotal>& totals);

QString monthlyBarTooltip(int monthIndex, double total);                // "Jan\n$12.34"
QString yoyBarTooltip(int year, int monthIndex, double total);          // "2025 Jan\n$12.34"
QString detailPointTooltip(const SubMonthlyTotal& t);                   // "2025-03\n$12.34"

// A detected cycle as shown: "weekly", "bi-weekly" and "monthly" in words,
// anything else as stored.
QString suggestionCycleLabel(const QString& cycle);

}  // namespace cw
