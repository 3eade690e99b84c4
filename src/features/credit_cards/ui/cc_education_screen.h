#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace cw {

class CardFrame;

// What carrying a balance costs, with a simple-interest calculator. The APR
// is given as a fraction and shown as a percent.
class CcEducationScreen : public QWidget {
  Q_OBJECT
 public:
  explicit CcEducationScreen(std::optional<double> initialApr = std::nullopt, bool asDialog = false,
                             QWidget* parent = nullptr);
  QLineEdit* balanceEdit() const { return balance_; }
  QLineEdit* aprEdit() const { return apr_; }
  QLineEdit* monthsEdit() const { return months_; }
  std::optional<double> interest() const { return interest_; }
  std::optional<double> total() const { return total_; }
  // The result card; hidden while any field is not a number.
  CardFrame* resultCard() const { return result_; }
  QLabel* interestLabel() const { return interestText_; }
  QSize sizeHint() const override;

 private:
  void calculate();

  bool asDialog_;
  QWidget* column_ = nullptr;
  QLineEdit* balance_ = nullptr;
  QLineEdit* apr_ = nullptr;
  QLineEdit* months_ = nullptr;
  CardFrame* result_ = nullptr;
  QLabel* interestText_ = nullptr;
  QLabel* totalText_ = nullptr;
  std::optional<double> interest_;
  std::optional<double> total_;
};

}  // namespace cw
