#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/daos/balance_dao.h"
#include "core/database/daos/goal_progress.h"

class QVBoxLayout;

namespace cw {

// What a row derives from its account and estimate.
struct AccountRowFigures {
  std::optional<double> estimated;
  bool drifting = false;
  std::optional<double> recorded;
  double driftAmount = 0;
  static AccountRowFigures of(const BankAccountWithSnapshot& account, const std::optional<AccountEstimatedBalance>& e);
};

// The progress bars of the open goals this account holds money for.
class SagGoalProgress : public QWidget {
  Q_OBJECT
 public:
  explicit SagGoalProgress(const QString& accountId, QWidget* parent = nullptr);
  void apply(const std::vector<GoalWithProgress>& goals);
  // 0..1; 0 without a positive target.
  static double fraction(double current, double target);

 private:
  QString accountId_;
  QVBoxLayout* column_;
  std::unique_ptr<GoalProgressWatch> watch_;
};

// One bank account in a list: balance, drift from the last snapshot, goals
// and three quick actions. Embedded rows sit inside an institution frame,
// without card, tier, institution line and illustration.
class AccountRow : public QWidget {
  Q_OBJECT
 public:
  AccountRow(const BankAccountWithSnapshot& account, std::optional<AccountEstimatedBalance> estimate,
             std::function<void()> onEdit, bool embedded = false, QWidget* parent = nullptr);

 private:
  std::function<void()> onEdit_;
};

}  // namespace cw
