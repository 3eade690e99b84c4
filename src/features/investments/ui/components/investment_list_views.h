#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/investments/investment_page_logic.h"
#include "features/investments/ui/components/investment_table_list.h"
#include "shared/widgets/card_frame.h"

namespace cw {

using BrokerMap = std::map<QString, FinancialInstitution>;

// Each brokers' name to its row; on equal names the later row wins.
BrokerMap brokerMapOf(const std::vector<FinancialInstitution>& brokers);

// A segment's share of the allocation bar in thousandths, at least 1 so a
// tiny share stays visible.
int allocationWeight(double value, double total);

// "Add investment account here": the outlined bar closing every list.
QWidget* makeInvestmentAddRow(std::function<void()> onAdd);

// The allocation by type as one rounded bar and its percent line.
class InvestmentAllocationBar : public QWidget {
  Q_OBJECT
 public:
  explicit InvestmentAllocationBar(const InvestmentListSummary& summary, QWidget* parent = nullptr);
  const std::vector<int>& weights() const { return weights_; }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<std::pair<QColor, int>> segments_;
  std::vector<int> weights_;
  QString text_;
};

// Total portfolio, all-time gain, allocation by type and check-ins due.
class InvestmentSummaryStrip : public CardFrame {
  Q_OBJECT
 public:
  explicit InvestmentSummaryStrip(const InvestmentListSummary& summary, QWidget* parent = nullptr);
};

// The accounts as cards in a wrapping grid, the add row below (the caller
// scrolls it).
class InvestmentTileGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCardWidth = 380;
  InvestmentTileGrid(const std::vector<InvestmentAccountWithSnapshot>& accounts, const BrokerMap& brokers,
                     QWidget* addRow, QWidget* parent = nullptr);
};

}  // namespace cw
