#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/income_dao.h"
#include "shared/widgets/tx_ledger_list.h"

class QStackedLayout;
class QLabel;

namespace cw {

// "Salary / W-2", "Gig / Freelance", "Retirement", "Seasonal / Other", else "Income".
QString incomeTypeRowLabel(const QString& incomeType);

struct IncomeBodyFilter {
  std::optional<QString> bankAccountId;
  QString searchText;  // as typed
  // Set while a tag filter is on: the money received allowed through it.
  std::optional<QSet<QString>> taggedIds;
};
// The month's paychecks and money received as rows, newest first. `open`
// gets the key of a tapped row.
std::vector<TxRowData> buildIncomeBodyRows(const std::vector<IncomePeriod>& periods,
                                           const std::vector<MoneyReceivedWithTransfer>& received,
                                           const IncomeBodyFilter& filter,
                                           const std::function<void(const QString& key)>& open = {});

// Opens the paycheck or money-received detail of a "period-" or
// "received-" row key as a page; false for any other key.
bool openIncomeRowPage(QWidget* context, const QString& key);

struct IncomeBodyArgs {
  qint64 fromMs = 0;
  qint64 toMs = 0;
  int year = 0;
  int month = 1;
  std::optional<QString> bankAccountId;
  QString searchText;
  QStringList tagIds;
  // The wide layout's selection: a tap only hands the row over.
  std::function<void(const TxRowData&)> onRowSelected;
  std::optional<QString> selectedRowId;
};

// The income tab of the transactions ledger for one month.
class IncomeBody : public QWidget {
  Q_OBJECT
 public:
  explicit IncomeBody(IncomeBodyArgs args, QWidget* parent = nullptr);
  bool isLoading() const { return !periods_ || !received_; }
  const std::vector<TxRowData>& rows() const { return rows_; }
  TxLedgerList* ledger() const { return ledger_; }
  // The month message while nothing is listed, else empty.
  QString emptyText() const;

 private:
  void rebuild();
  void openRow(const QString& key);

  IncomeBodyArgs args_;
  std::optional<QSet<QString>> tagged_;
  std::optional<std::vector<IncomePeriod>> periods_;
  std::optional<std::vector<MoneyReceivedWithTransfer>> received_;
  Subscription periodSub_, receivedSub_;
  std::vector<TxRowData> rows_;
  QStackedLayout* stack_;
  QWidget* progress_;
  TxLedgerList* ledger_;
  QLabel* empty_;
};

// "IncomeBody" by class name, with the all-transactions screen's arguments.
void registerIncomeBody();

}  // namespace cw
