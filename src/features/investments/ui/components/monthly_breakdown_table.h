#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

#include "features/investments/investment_page_logic.h"

namespace cw {

// The range's check-ins as a table: start, money in, end, gain and percent;
// before a first check-in, the months' money in.
class InvestmentMonthlyBreakdown : public QWidget {
  Q_OBJECT
 public:
  struct Row {
    QDateTime date;
    std::optional<double> start;  // the previous check-in's balance
    double end = 0;
    double netIn = 0;
    std::optional<double> gainLoss;  // excludes the money put in
    std::optional<double> pct;       // plain change, flows included
  };

  // `year`: only that local year's rows are listed.
  InvestmentMonthlyBreakdown(const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows,
                             bool compact, QWidget* parent = nullptr, std::optional<int> year = std::nullopt);

  // Newest first. Flows after the newest check-in raise its end and its net
  // in, each flow counted once even when it falls in that check-in's month.
  // Without a check-in, one row per month with flows: what was put in by
  // its end, with no gain.
  static std::vector<Row> buildRows(const std::vector<InvestmentSnapshot>& checkins,
                                    const std::vector<InvestmentFlow>& flows);
  // "--" for exactly 0, else the signed amount.
  static QString inLabel(double amount);
  // The texts of a line, one per column of the layout.
  static QStringList cells(const Row& row, bool compact);
};

}  // namespace cw
