#pragma once

#include <QFrame>
#include <QWidget>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"

class QLabel;

namespace cw {

// The interest a past-due balance costs per day and month, and the rewards
// earned this month and this year. A zero-size box when neither applies.
class CcInsightsCard : public QWidget {
  Q_OBJECT
 public:
  struct PeriodStarts {
    qint64 month = 0;
    qint64 year = 0;
  };
  // Local midnight of the 1st of this month and of 1 January, now.
  static PeriodStarts periodStartsNow();

  // A host that rebuilds the card hands back the starts of the first one,
  // so the periods never move while it stays on screen.
  CcInsightsCard(const CreditCardWithStats& card, bool accruingInterest, double interestBalance,
                 std::optional<PeriodStarts> starts = std::nullopt, QWidget* parent = nullptr);

  bool isEmptyBox() const { return box_ == nullptr; }
  // The start times of the two reward periods, taken once.
  qint64 monthStart() const { return monthStart_; }
  qint64 yearStart() const { return yearStart_; }
  PeriodStarts periodStarts() const { return {monthStart_, yearStart_}; }
  // Texts of the tiles shown: "Per day", "This month" … with their values.
  QStringList tileTexts() const;
  QString interestHeader() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void render();

  CreditCardWithStats card_;
  bool accruing_;
  double balance_;
  qint64 monthStart_;
  qint64 yearStart_;
  double month_ = 0;
  double year_ = 0;
  QFrame* box_ = nullptr;
  QLabel* interestHeader_ = nullptr;
  Subscription monthWatch_;
  Subscription yearWatch_;
};

}  // namespace cw
