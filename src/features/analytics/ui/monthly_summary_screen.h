#pragma once

#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/analytics/review_source.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace cw {

class FormRoute;

// One calendar month: income, expenses, savings and net, and each spending
// category against the month before. Steps back without limit and forward
// up to the current month. Only the latest load's answer is shown, so the
// figures always belong to the month in the label.
class MonthlySummaryScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kLoadError = "Could not load summary. Please try again.";

  explicit MonthlySummaryScreen(bool asDialog = false, std::shared_ptr<ReviewSource> source = sessionReviewSource(),
                                QWidget* parent = nullptr);
  const QDateTime& month() const { return month_; }
  bool isLoading() const { return loading_; }
  const std::optional<QString>& errorText() const { return error_; }
  const std::optional<MonthSummaryLoad>& shown() const { return data_; }
  bool canGoForward() const;
  void previousMonth();
  void nextMonth();
  void load();

 private:
  void setBody(QWidget* body);
  void showBody(const MonthSummaryLoad& loaded);

  std::shared_ptr<ReviewSource> source_;
  QDateTime month_;
  bool loading_ = false;
  std::optional<QString> error_;
  std::optional<MonthSummaryLoad> data_;
  int generation_ = 0;
  QLabel* label_ = nullptr;
  QToolButton* next_ = nullptr;
  QVBoxLayout* slot_ = nullptr;
  QWidget* body_ = nullptr;
};

// The monthly summary in a dialog from a window width of 700, else as a page.
FormRoute* openMonthlySummary(QWidget* context);

}  // namespace cw
