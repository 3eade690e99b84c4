#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace cw {

// "All Time" and one pill per year, in the order given; a tap reports the
// year (none for "All Time"), also for the chip already chosen. Without
// years it shows nothing at all.
class InvestmentYearTabBar : public QWidget {
  Q_OBJECT
 public:
  InvestmentYearTabBar(std::vector<int> years, std::optional<int> selected,
                       std::function<void(std::optional<int>)> onSelect, QWidget* parent = nullptr);
  // "All Time" first, then the years; empty without years.
  const std::vector<QPushButton*>& chips() const { return chips_; }

 private:
  std::vector<QPushButton*> chips_;
};

}  // namespace cw
