#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/income_dao.h"
#include "features/income/income_entry.h"
#include "shared/utils/once_per_turn.h"

class QHBoxLayout;
class QVBoxLayout;

namespace cw {

class MonthBar;

// The month's paychecks and other money received, newest first, under
// "Total Money In" and the prediction card; on wide windows the selected
// entry shows in a side panel.
class IncomeScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideBreakpoint = 820;
  static constexpr int kPanelWidth = 360;

  explicit IncomeScreen(QWidget* parent = nullptr);

  income::IncomeMonth month() const { return month_; }
  bool isCurrentMonth() const;
  bool isWide() const { return wide_; }
  bool hasLoaded() const { return periods_.has_value() && received_.has_value(); }
  const std::vector<income::IncomeEntry>& entries() const { return entries_; }
  const std::optional<YearInterest>& yearInterest() const { return yearInterest_; }
  std::optional<QString> selectedKey() const;
  const income::IncomePredictionView& prediction() const { return prediction_; }
  bool predictionComputed() const { return predictionDone_; }

  void previousMonth();
  void nextMonth();
  void tapEntry(const income::IncomeEntry& entry);
  void clearSelection();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void loadOnce();
  void watchMonth();
  void render();
  void buildList(QWidget* area);
  QWidget* buildPanel();
  std::optional<QString> accountName(const std::optional<QString>& id) const;

  income::IncomeMonth month_;
  std::optional<income::IncomeEntry> selected_;
  std::vector<BankAccountWithSnapshot> accounts_;
  income::IncomePredictionView prediction_;
  bool predictionDone_ = false;
  std::optional<std::vector<IncomePeriod>> periods_;
  std::optional<std::vector<MoneyReceivedData>> received_;
  std::vector<income::IncomeEntry> entries_;
  // The interest earned in the shown month's year.
  std::optional<YearInterest> yearInterest_;
  int interestYear_ = 0;  // the year watched
  Subscription periodsWatch_, receivedWatch_, interestWatch_;
  bool wide_ = false;
  // The month's two lists and the prediction land in the same turns: one build.
  OncePerTurn renderSoon_{this, [this] { render(); }};
  MonthBar* bar_ = nullptr;
  QHBoxLayout* body_ = nullptr;
};

// "/income".
void registerIncomeScreen();

}  // namespace cw
