#pragma once

#include <QObject>

#include "core/database/change_notifier.h"

namespace cw {

// The four figures over the Transactions tab: the bank TAB before card
// charges, the pending card charges, what the cards' statements ask for
// (their standings) and the active card charge total. Each is 0
// until its stream's first value; every value notifies at once.
class TransactionsSummaryProvider : public QObject {
  Q_OBJECT
 public:
  explicit TransactionsSummaryProvider(QObject* parent = nullptr);
  ~TransactionsSummaryProvider() override;

  double bankTab() const { return bankTab_; }
  double pendingTotal() const { return pendingTotal_; }
  double billedTotal() const { return billedTotal_; }
  double activeTotal() const { return activeTotal_; }
  // What the cards hold as credit beyond their charges (their standings):
  // the active total is already lower by it.
  double creditTotal() const { return creditTotal_; }
  // The bank TAB less every active card charge.
  double effectiveAvailable() const { return bankTab_ - activeTotal_; }

 Q_SIGNALS:
  void changed();

 private:
  double bankTab_ = 0, pendingTotal_ = 0, billedTotal_ = 0, activeTotal_ = 0, creditTotal_ = 0;
  Subscription bankSub_, pendingSub_, billedSub_, activeSub_, creditSub_;
};

}  // namespace cw
