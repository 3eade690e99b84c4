#pragma once

#include <QDateTime>
#include <QString>
#include <utility>
#include <vector>

namespace cw {

using OptionPair = std::pair<QString, QString>;  // stored value, shown label

// Investment account types, in picker order.
const std::vector<OptionPair>& kInvestmentTypes();
// Loan types, in picker order.
const std::vector<OptionPair>& kLoanTypes();
// The label of a stored value; an unknown value is its own label.
QString kInvestmentTypeLabel(const QString& value);
QString kLoanTypeLabel(const QString& value);

// One transaction read from a receipt or statement image.
struct ParsedRecord {
  QString merchant;
  double amount = 0;
  QDateTime date;
  double confidence = 0;

  // The date text is an ISO date; one that does not parse is now.
  static ParsedRecord fromParsed(const QString& merchant, double amount, const QString& dateText, double confidence);
};

// The home-screen extension bridge: this desktop has none, so both calls
// do nothing.
class HomeWidgetService {
 public:
  static void updateTAB(double amount);
  static void clearTAB();
};

class HapticService {
 public:
  static HapticService& instance();
};

}  // namespace cw
