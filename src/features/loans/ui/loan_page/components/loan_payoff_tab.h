#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"
#include "features/loans/loan_payoff_logic.h"

class QBoxLayout;
class QLabel;
class QSlider;
class QTableView;
class QVBoxLayout;

namespace cw {

// The payment schedule as a table: "#", "Payment", "Interest", "Principal",
// "Balance".
class AmortScheduleModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void setRows(std::vector<AmortRow> rows);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<AmortRow> rows_;
};

// The payoff tab of a loan owed: the projection charts, a notice when the
// payment cannot pay the loan off, the extra-payment slider with its
// payoff summary, and the schedule at the minimum plus the extra.
class LoanPayoffTab : public QWidget {
  Q_OBJECT
 public:
  // The two cards sit side by side from this width.
  static constexpr int kSideBySideWidth = 760;

  LoanPayoffTab(Loan loan, std::vector<LoanPayment> newestFirst, std::function<void()> onPlanPayment,
                QWidget* parent = nullptr);

  // A changed loan row reruns the schedule; new payments only redraw the chart.
  void setLoan(const Loan& loan);
  void setPayments(std::vector<LoanPayment> newestFirst);
  // The slider's value, rounded to 10; an unchanged amount does nothing.
  void setExtra(double value);

  double extra() const { return extra_; }
  const PayoffSchedule& schedule() const { return schedule_; }
  int scheduleRuns() const { return scheduleRuns_; }
  bool isSideBySide() const;
  QSlider* slider() const { return slider_; }
  QLabel* valueLabel(const QString& name) const;
  QTableView* table() const { return table_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void recomputeSchedule();
  void rebuildChart();
  void refresh();
  void relayout();
  QWidget* buildExtraCard();
  QWidget* buildSummaryCard();

  Loan loan_;
  std::vector<LoanPayment> payments_;
  std::function<void()> onPlanPayment_;
  double extra_ = 0;
  PayoffSchedule schedule_;
  int scheduleRuns_ = 0;

  QVBoxLayout* chartSlot_ = nullptr;
  QLabel* notice_ = nullptr;
  QBoxLayout* cards_ = nullptr;
  QSlider* slider_ = nullptr;
  QVBoxLayout* summarySlot_ = nullptr;
  QLabel* extraValue_ = nullptr;
  QLabel* sliderValue_ = nullptr;
  QLabel* totalMonthly_ = nullptr;
  QLabel* scheduleCaption_ = nullptr;
  QTableView* table_ = nullptr;
  AmortScheduleModel* model_ = nullptr;
};

}  // namespace cw
