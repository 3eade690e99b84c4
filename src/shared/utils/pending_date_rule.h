#pragma once

#include <QDateTime>

namespace cw {

// A date today, in the last two calendar days or in the future is likely
// still pending at the bank.
bool likelyPending(const QDateTime& date);

// Keeps an entry form's "pending" flag in step with its date until the user
// sets the flag by hand.
class PendingDateRule {
 public:
  explicit PendingDateRule(bool pending) : pending_(pending) {}

  bool pending() const { return pending_; }
  bool manual() const { return manual_; }

  void onDateChanged(const QDateTime& date) {
    if (!manual_) pending_ = likelyPending(date);
  }
  void setManually(bool value) {
    pending_ = value;
    manual_ = true;
  }

 private:
  bool pending_;
  bool manual_ = false;
};

}  // namespace cw
