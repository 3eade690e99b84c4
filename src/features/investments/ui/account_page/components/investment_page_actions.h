#pragma once

#include <QWidget>
#include <functional>

#include "core/database/tables/investment_accounts_table.h"

namespace cw {

// Check-in, Contribute, Withdraw and Info under the account page's header.
// The info-active flag only changes the look of Info; it always runs onInfo.
class InvestmentPageActions : public QWidget {
  Q_OBJECT
 public:
  InvestmentPageActions(InvestmentAccount account, bool infoActive, std::function<void()> onInfo,
                        QWidget* parent = nullptr);

 private:
  InvestmentAccount account_;
  std::function<void()> onInfo_;
};

}  // namespace cw
