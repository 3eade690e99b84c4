#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/accounts/account_page_provider.h"
#include "features/accounts/card_activity_logic.h"
#include "shared/widgets/tx_row_data.h"

class QLabel;
class QLineEdit;
class QMenu;
class QListView;
class QStackedLayout;
class QVBoxLayout;

namespace cw {

class MonthBar;
class ModalOverlay;
class SegmentedButton;
class TxSearchBar;

// A charge as a ledger row: sign reversed (a charge is money out), the
// category colour, else the card's.
TxRowData cardChargeRowData(const CcChargeRow& charge, const std::optional<QString>& cardColor);
// A payment (a batch, or a recorded payment in a batch's shape) as a ledger
// row: "payment-" + its id, money in, subtitled by what it placed when known,
// else by the charges listed under it.
TxRowData cardPaymentRowData(const CcPaymentBatche& batch, int chargeCount,
                             const std::optional<CcPaymentPlaced>& placed = std::nullopt);

// The card ledger's entries as a list model; rows are painted, the section
// captions are index widgets, and an empty item of 80 pixels ends the list.
class CardLedgerModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CardLedgerModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void setEntries(std::vector<CardLedgerEntry> entries, const std::optional<QString>& cardColor);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Charges and payments open; the keyboard passes over the captions and
  // the end space.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Entries only; the end space is the last model row.
  int entryCount() const { return int(entries_.size()); }
  const CardLedgerEntry& entry(int i) const { return entries_[size_t(i)]; }
  const TxRowData& rowData(int i) const { return rows_[size_t(i)]; }
  const std::vector<CardLedgerEntry>& entries() const { return entries_; }

 private:
  std::vector<CardLedgerEntry> entries_;
  std::vector<TxRowData> rows_;  // one per entry (empty for headers)
};

class CardLedgerDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  CardLedgerDelegate(const CardLedgerModel* model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setHighlightedId(std::optional<QString> id) { highlighted_ = std::move(id); }
  // Rows painted since the counter was reset (tests check lazy drawing).
  mutable int paintedRows = 0;

 private:
  const CardLedgerModel* model_;
  std::optional<QString> highlighted_;
};

// What a rebuilt view takes over from the one it replaces.
struct CardActivityState {
  CardActivityMode mode = CardActivityMode::recent;
  int year = 0;
  int month = 1;
  QString searchText;
  QString query;
  std::optional<QString> selectedId;
};

struct CardActivityViewArgs {
  AccountPageProvider* provider = nullptr;
  QWidget* header = nullptr;
  QWidget* tabs = nullptr;
  std::function<void()> onCloseInfo;
  // Takes the place of the mode selector, search, month bar and ledger.
  QWidget* replacementBody = nullptr;
  // Fills the right-hand pane when given.
  QWidget* infoPanel = nullptr;
  std::optional<int> year;
  std::optional<int> month;
  std::optional<QString> selectedId;
  // Where pages and dialogs open (the account page); the view itself when none.
  QPointer<QWidget> context;
  std::optional<CardActivityState> carried;
};

// The wide card page's body: header, section tabs and mode selector, then
// the card's ledger in recent, month or search mode beside a 370-pixel pane
// with the selected charge, the page's info panel or the empty panel.
class CardActivityView : public QWidget {
  Q_OBJECT
 public:
  static int searchDebounceMs;
  static constexpr int kPaneWidth = 370;
  static constexpr int kModeSelectorWidth = 380;

  explicit CardActivityView(CardActivityViewArgs args, QWidget* parent = nullptr);
  ~CardActivityView() override;

  CardActivityMode mode() const { return mode_; }
  int year() const { return year_; }
  int month() const { return month_; }
  const QString& query() const { return query_; }
  const std::optional<QString>& selectedId() const { return selectedId_; }
  CardActivityState state() const;

  void setMode(CardActivityMode mode);
  void shiftMonth(int months);
  bool isCurrentMonth() const;
  // Routes a tap on the model row at `index` (headers and the end space do nothing).
  void tapEntry(int index);
  ModalOverlay* approveAll();
  void payBilled();
  // Asks, then undoes the payment of the model row at `index` and exactly
  // what it placed ("Delete payment"); other rows do nothing.
  void deletePaymentAt(int index);
  // The menu of the model row at `index` ("Open payment", "Delete payment"
  // for a payment), at `at` in the list's viewport; null for other rows.
  QMenu* showRowMenu(int index, const QPoint& at);
  // Rebuilds the ledger from the provider's lists.
  void refresh();

  CardLedgerModel* model() const { return model_; }
  CardLedgerDelegate* delegate() const { return delegate_; }
  QListView* view() const { return view_; }
  QLineEdit* searchField() const { return search_; }
  QTimer* debounce() { return &debounce_; }
  MonthBar* monthBar() const { return monthBar_; }
  SegmentedButton* modeSelector() const { return modes_; }
  QWidget* pane() const { return pane_; }
  // The message shown instead of the ledger, else empty.
  QString emptyText() const;
  // The charge the pane shows, if any.
  std::optional<CcChargeRow> selectedCharge() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateModeParts();
  void updatePane();
  void placeHeaderWidgets();
  QWidget* hostContext();

  CardActivityViewArgs args_;
  QPointer<AccountPageProvider> provider_;
  CardActivityMode mode_ = CardActivityMode::recent;
  int year_ = 0;
  int month_ = 1;
  QLineEdit* search_;
  QString query_;
  QTimer debounce_;
  std::optional<QString> selectedId_;

  SegmentedButton* modes_ = nullptr;
  TxSearchBar* searchBar_ = nullptr;
  MonthBar* monthBar_ = nullptr;
  QStackedLayout* listStack_ = nullptr;
  QWidget* listColumn_ = nullptr;
  QLabel* empty_ = nullptr;
  CardLedgerModel* model_ = nullptr;
  CardLedgerDelegate* delegate_ = nullptr;
  QListView* view_ = nullptr;
  QWidget* pane_ = nullptr;
  QVBoxLayout* paneColumn_ = nullptr;
  QPointer<QWidget> paneContent_;
  QString paneKey_;
};

}  // namespace cw
