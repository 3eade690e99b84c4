#pragma once

#include <QWidget>
#include <optional>

class QVBoxLayout;
class QToolButton;

namespace cw {

// The FIRE number (25 x a year of spending) and how far the net worth has
// come toward it. It reads the spending average and the net worth once,
// when first shown, and takes no space until both have arrived (or when
// reading them failed).
class FireCalcCard : public QWidget {
  Q_OBJECT
 public:
  explicit FireCalcCard(QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool expanded() const { return expanded_; }
  void setExpanded(bool on);
  // Reads the figures; done once on the first show.
  void load();
  void openArticle();

  // The figures as drawn.
  static double fireNumber(double avgMonthly) { return avgMonthly * 12 * 25; }
  static double progress(double avgMonthly, double netWorth);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();

  std::optional<double> avgMonthly_;
  int monthsWithData_ = 0;
  std::optional<double> netWorth_;
  bool expanded_ = false;
  bool loading_ = true;
  bool started_ = false;
  QVBoxLayout* column_;
};

}  // namespace cw
