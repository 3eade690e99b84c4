#pragma once

namespace cw {

// One local calendar month's sum for an account or a goal.
struct MonthlyNet {
  int year = 0;
  int month = 0;  // 1..12
  double amount = 0;
  bool operator==(const MonthlyNet&) const = default;
};

}  // namespace cw
