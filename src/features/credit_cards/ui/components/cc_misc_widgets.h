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
  CcInsightsCard(const CreditCardWithStats& card, bool accruingInterest, double interestBalance,
                 QWidget* parent = nullptr);

  bool isEmptyBox() const { return box_ == nullptr; }
  // The start times of the two reward periods, taken once.
  qint64 monthStart() const { return monthStart_; }
  qint64 yearStart() const { return yearStart_; }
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
