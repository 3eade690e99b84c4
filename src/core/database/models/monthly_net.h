#pragma once

namespace cw {

// The net amount of one calendar month.
struct MonthlyNet {
  int year = 0;
  int month = 0;  // 1..12
  double net = 0;
  bool operator==(const MonthlyNet&) const = default;
};

}  // namespace cw
