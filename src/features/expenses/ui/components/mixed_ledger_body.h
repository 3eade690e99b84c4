#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "features/expenses/ui/components/mixed_tx_detail.h"
#include "shared/widgets/tx_row_data.h"
#include "shared/widgets/tx_search_bar.h"

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace cw {

class AppDatabase;
class ModalOverlay;
class TxLedgerList;

// Per-account lists show a tapped row beside the list from this window width.
inline constexpr int kMixedBodyWideWidth = 700;

// One account's row as a ledger row: the bare id; monthly titles carry the
// notes after " - ".
TxRowData accountTxRowData(const AccountTransaction& t, bool titleWithNotes, std::function<void()> onTap = {});

// What the mixed bodies show of their rows: search on label or notes, the
// chips of the searched rows, then the chip choice.
struct MixedRowsView {
  std::vector<const AccountTransaction*> rows;
  std::vector<TxSearchCategoryOption> categories;
};
MixedRowsView filterAccountTransactions(const std::vector<AccountTransaction>& all, const QString& query,
                                        const std::optional<QString>& categoryChoice);

// What the monthly and recent bodies share: the own search bar (300 ms
// debounce) with category chips, the ledger with pending rows first and the
// snapshot mark, and the detail of a tapped row in the side panel (wide
// windows) or a bottom sheet.
class MixedLedgerBody : public QWidget {
  Q_OBJECT
 public:
  static int searchDebounceMs;

  const std::optional<AccountTransaction>& selected() const { return selected_; }
  const std::vector<TxRowData>& rows() const { return rows_; }
  const std::vector<TxSearchCategoryOption>& categoryOptions() const { return categories_; }
  const std::optional<QString>& categoryChoice() const { return categoryChoice_; }
  void setCategoryChoice(std::optional<QString> choice);
  // The own search field (also when hidden behind the host's search).
  QLineEdit* searchField() const { return search_; }
  TxSearchBar* searchBar() const { return searchBar_; }
  TxLedgerList* ledger() const { return ledger_; }
  bool showsProgress() const;
  // The centred text while no row is listed, else empty.
  QString emptyText() const;
  // The detail shown beside the list, if any.
  MixedTxDetail* panelDetail() const;
  // The sheet of the last narrow tap while it is open.
  ModalOverlay* sheet() const;
  std::optional<qint64> snapshotMs() const { return snapshotMs_; }

  // A tap on a row (what each row's onTap runs).
  void tap(const AccountTransaction& t);

 protected:
  MixedLedgerBody(QString accountId, AccountPageBuilder accountPageBuilder, QWidget* parent);

  // Shows the current lists; the subclasses call it on every change.
  void rebuild();
  void setSearchBarShown(bool shown);
  // The account's latest snapshot, marked among the rows; a failure only
  // drops the mark.
  void watchSnapshot(AppDatabase& db);
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

  virtual bool titleWithNotes() const = 0;
  virtual QString searchText() const { return query_; }
  // Nothing listed: the text when the list itself was empty.
  virtual QString emptyListText() const = 0;
  // The empty texts in muted body text instead of the title style.
  virtual bool bodyStyleEmptyText() const { return false; }
  // Called by rebuild() before anything is shown; false shows an empty box.
  virtual bool ready() { return true; }

  QString accountId_;
  AccountPageBuilder accountPageBuilder_;
  std::optional<std::vector<AccountTransaction>> transactions_;
  bool transactionsFailed_ = false;
  std::optional<qint64> snapshotMs_;
  Subscription summarySub_, txSub_;
  QString query_;

 private:
  void openSheet(const AccountTransaction& t);
  QWidget* sidePanel(bool wide);

  std::optional<AccountTransaction> selected_;
  std::optional<QString> categoryChoice_;
  QLineEdit* search_;
  QTimer debounce_;
  TxSearchBar* searchBar_;
  QStackedLayout* stack_;
  QWidget* blank_;
  QWidget* progress_;
  TxLedgerList* ledger_;
  QLabel* empty_;
  std::vector<TxRowData> rows_;
  std::vector<TxSearchCategoryOption> categories_;
  QPointer<QWidget> panel_;
  // The row the panel shows, as it was read.
  std::optional<AccountTransaction> panelRow_;
  bool panelEmpty_ = false;
  QPointer<ModalOverlay> sheet_;
  bool wasWide_ = false;
};

}  // namespace cw
