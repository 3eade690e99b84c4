#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "core/database/daos/investments_dao.h"
#include "features/investments/ui/components/investment_list_views.h"

namespace cw {

// Loads the brokers by name once; a failed read is logged and leaves the map empty.
BrokerMap loadInvestmentBrokers();

// The narrow windows' list: "Investments" over the portfolio header, one
// card per account and the add row, with a floating add button; the empty
// state without accounts.
class InvestmentsListScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 900;
  InvestmentsListScreen(std::vector<InvestmentAccountWithSnapshot> accounts, std::function<void()> onAdd,
                        QWidget* parent = nullptr);
};

}  // namespace cw
