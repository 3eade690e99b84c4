#pragma once

#include <vector>

#include "core/database/daos/investments_dao.h"
#include "shared/widgets/card_frame.h"

namespace cw {

// The narrow list's head: total portfolio and account count, and the
// all-time return when money is invested.
class PortfolioSummaryHeader : public CardFrame {
  Q_OBJECT
 public:
  static constexpr QRgb kGain = 0xFF2E7D32;
  explicit PortfolioSummaryHeader(const std::vector<InvestmentAccountWithSnapshot>& accounts,
                                  QWidget* parent = nullptr);
};

// "1 account", "2 accounts".
QString investmentAccountCountText(int count);

}  // namespace cw
