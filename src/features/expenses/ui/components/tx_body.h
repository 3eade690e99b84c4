#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/income_dao.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/empty_tx_panel.h"
#include "shared/widgets/tx_row_data.h"

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace cw {

class TxLedgerList;
class TxSearchBar;

// Row key prefixes of the all-accounts list; the detail panel strips them.
inline constexpr char kExpenseRowPrefix[] = "exp-";
inline constexpr char kPeriodRowPrefix[] = "period-";
inline constexpr char kReceivedRowPrefix[] = "received-";

// Money-received source types as label and "#RRGGBB" colour.
QString sourceTypeLabel(const std::optional<QString>& code);
// What a money-received row is listed as: the receiving side of a transfer
// as the transfer it is ("Transfer from <account>"), any other by its kind.
QString receivedRowLabel(const std::optional<QString>& sourceType, bool transfer,
                         const std::optional<QString>& fromAccountName);
QString sourceTypeColor(const std::optional<QString>& code);

// One expense as a row of the expense ledgers: the bare id, "--" without a
// category, a savings transfer only into a goal account.
TxRowData expenseRowData(const ExpenseWithCategory& item, std::function<void()> onTap = {});

// What the month body lists, worked out in memory from the three lists.
struct AllBodyInput {
  const std::vector<ExpenseWithCategory>& expenses;
  const std::vector<IncomePeriod>& periods;
  const std::vector<MoneyReceivedWithTransfer>& received;
  std::optional<QString> bankAccountId;
  QString query;  // as typed
  std::optional<QString> categoryChoice;
  AllTxFilter filter;
};
struct AllBodyRows {
  std::vector<TxRowData> rows;  // newest first
  std::vector<TxSearchCategoryOption> categories;
};
// `open` is called with the key of a tapped row.
AllBodyRows buildAllBodyRows(const AllBodyInput& in, const std::function<void(const QString& key)>& open = {});

// The long-receipt icon over a line of text, centred.
class EmptyMonthState : public QWidget {
  Q_OBJECT
 public:
  EmptyMonthState(int year, int month, QWidget* parent = nullptr);
  QString text() const;

 private:
  QLabel* label_;
};

// A spinner centred in an otherwise empty page, while a ledger loads.
QWidget* makeCentredProgress();

struct AllBodyArgs {
  qint64 fromMs = 0;  // first local midnight of the month
  qint64 toMs = 0;    // first local midnight of the next month
  int year = 0;
  int month = 1;
  std::optional<QString> bankAccountId;
  // A wide host's side panel: a tapped row goes here instead of its page.
  std::function<void(const TxRowData&)> onRowSelected;
  std::optional<TxRowData> selectedRow;
  // The selected row as read anew (after an edit), or none once it is gone
  // from the list; told after the list is built.
  std::function<void(std::optional<TxRowData>)> onSelectedRowChanged;
};

// One month of expenses, paychecks and money received, newest first, with
// search (applied 300 ms after the last keystroke), category chips and the
// all-kinds filter. New arguments keep the search, chip and filter.
class AllBody : public QWidget {
  Q_OBJECT
 public:
  static int searchDebounceMs;

  explicit AllBody(AllBodyArgs args, QWidget* parent = nullptr);
  void setArgs(AllBodyArgs args);

  bool isLoading() const;
  const std::vector<TxRowData>& rows() const { return rows_; }
  const std::vector<TxSearchCategoryOption>& categoryOptions() const { return categories_; }
  const QString& query() const { return query_; }
  const std::optional<QString>& categoryChoice() const { return categoryChoice_; }
  const AllTxFilter& filter() const { return filter_; }
  void setCategoryChoice(std::optional<QString> choice);
  void setFilter(const AllTxFilter& filter);
  void openFilterSheet();
  TxSearchBar* searchBar() const { return searchBar_; }
  QLineEdit* searchField() const { return search_; }
  TxLedgerList* ledger() const { return ledger_; }
  // The month text while nothing is listed, else empty.
  QString emptyText() const;
  // Rebuilds the rows now (the streams call it on every list).
  void rebuild();

 private:
  void subscribe();
  void openRow(const QString& key);
  // Tells the host when its selected row reads differently now, or is gone.
  void followSelectedRow();

  AllBodyArgs args_;
  QLineEdit* search_;
  QTimer debounce_;
  QString query_;
  std::optional<QString> categoryChoice_;
  AllTxFilter filter_;
  std::optional<std::vector<ExpenseWithCategory>> expenses_;
  std::optional<std::vector<IncomePeriod>> periods_;
  std::optional<std::vector<MoneyReceivedWithTransfer>> received_;
  Subscription expenseSub_, periodSub_, receivedSub_;
  std::vector<TxRowData> rows_;
  std::vector<TxSearchCategoryOption> categories_;
  TxSearchBar* searchBar_;
  QStackedLayout* stack_;
  QWidget* progress_;
  TxLedgerList* ledger_;
  QLabel* empty_;
};

}  // namespace cw
