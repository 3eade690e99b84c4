#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "features/analytics/review_source.h"

class QVBoxLayout;

namespace cw {

class YearReviewYearPicker;

// One calendar year summed up: glance figures, monthly bars, top categories,
// savings, loan payments and the financial-independence card. The picker
// offers the current year and the four before it; only the latest load's
// answer is shown, so the figures always belong to the chosen year.
class YearInReviewScreen : public QWidget {
  Q_OBJECT
 public:
  explicit YearInReviewScreen(std::shared_ptr<ReviewSource> source = sessionReviewSource(), QWidget* parent = nullptr);
  int selectedYear() const { return year_; }
  bool isLoading() const { return loading_; }
  const std::optional<YearReviewLoad>& shown() const { return data_; }
  // Sets the year and loads, also for the year already shown.
  void chooseYear(int year);

 private:
  void load();
  void setBody(QWidget* body);
  void showBody(const YearReviewLoad& loaded);
  void fillBody(QVBoxLayout* column, const YearReviewLoad& loaded);

  std::shared_ptr<ReviewSource> source_;
  int year_ = 0;
  int currentYear_ = 0;
  bool loading_ = false;
  std::optional<YearReviewLoad> data_;
  int generation_ = 0;
  YearReviewYearPicker* picker_ = nullptr;
  QVBoxLayout* slot_ = nullptr;
  QWidget* body_ = nullptr;
};

}  // namespace cw
