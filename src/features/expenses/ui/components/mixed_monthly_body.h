#pragma once

#include <functional>
#include <optional>

#include "features/expenses/ui/components/mixed_ledger_body.h"

namespace cw {

struct MixedMonthlyBodyArgs {
  QString accountId;
  qint64 fromMs = 0;  // first local midnight of the month
  qint64 toMs = 0;    // first local midnight of the next month
  int year = 0;
  int month = 1;
  AccountPageBuilder accountPageBuilder;
  // The host has its own search control: no search bar here.
  bool embedded = false;
  // (money in, money out posted, money out pending), after the frame in
  // which they changed.
  std::function<void(double, double, double)> onTotals;
};

// The month's money of one account, over all its rows before any search.
struct MixedMonthTotals {
  double moneyIn = 0;      // paychecks and money received, sign kept
  double outPosted = 0;    // absolute, expenses not pending
  double outPending = 0;   // absolute, pending expenses
  bool operator==(const MixedMonthTotals&) const = default;
};
MixedMonthTotals mixedMonthTotals(const std::vector<AccountTransaction>& rows);

// One bank account's expenses, paychecks and money received of one month.
class MixedMonthlyBody : public MixedLedgerBody {
  Q_OBJECT
 public:
  explicit MixedMonthlyBody(MixedMonthlyBodyArgs args, QWidget* parent = nullptr);
  // The streams are made again only for another account or range.
  void setArgs(MixedMonthlyBodyArgs args);
  bool streamsMade() const { return streamsMade_; }
  const std::optional<MixedMonthTotals>& reportedTotals() const { return reported_; }

 protected:
  bool titleWithNotes() const override { return true; }
  QString emptyListText() const override;
  bool ready() override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuildStreams();
  void onTransactions(const std::vector<AccountTransaction>& list);

  MixedMonthlyBodyArgs args_;
  bool streamsMade_ = false;
  bool retryScheduled_ = false;
  std::optional<MixedMonthTotals> reported_;
};

}  // namespace cw
