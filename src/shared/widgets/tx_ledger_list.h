#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shared/widgets/tx_row_data.h"

class QLabel;
class QListView;

namespace cw {

class TxSidePanelScope;
class TxLedgerHeader;

// One entry of the flat list the ledger draws.
struct TxLedgerItem {
  enum class Kind { Label, Row, Snapshot, EndSpace };
  Kind kind;
  int rowIndex = -1;  // into the rows, for Row
  QString label;      // for Label
  bool even = false;  // stripe flag, for Row
};

// Pending rows under "PENDING", then posted rows (under "POSTED" only when
// pending rows exist), stripes restarting per section, at most one snapshot
// marker among the posted rows, and the end space. One pass over the rows.
std::vector<TxLedgerItem> flattenLedgerRows(const std::vector<TxRowData>& rows, std::optional<qint64> snapshotMs);

// The flat list as a model; rows are painted by the delegate, never built
// as widgets.
class TxLedgerModel : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { KindRole = Qt::UserRole + 1, RowIndexRole, EvenRole, LabelRole };
  explicit TxLedgerModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
  void setRows(std::vector<TxRowData> rows, std::optional<qint64> snapshotMs);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Only rows open: captions, the snapshot marker and the end space are
  // passed over by the keyboard.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  const TxLedgerItem& item(int i) const { return items_[size_t(i)]; }
  const TxRowData& row(int rowIndex) const { return rows_[size_t(rowIndex)]; }
  const std::vector<TxLedgerItem>& items() const { return items_; }
  std::optional<qint64> snapshotMs() const { return snapshotMs_; }

 private:
  std::vector<TxRowData> rows_;
  std::vector<TxLedgerItem> items_;
  std::optional<qint64> snapshotMs_;
};

inline constexpr int kTxLedgerEndSpace = 80;

// A list view for painted ledger rows: no frame, no selection or editing,
// pixel scrolling, rows of their own heights; read as its rows and its
// captions' widgets, under `spokenName` ("Charges"). Return, Enter and
// Space on the current row act as a click on it (`clicked`).
QListView* makeLedgerListView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, const QString& objectName,
                              const QString& spokenName = QStringLiteral("Transactions"));

class TxLedgerDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TxLedgerDelegate(const TxLedgerModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  void setHighlightedId(std::optional<QString> id) { highlighted_ = std::move(id); }
  void setShowAccount(bool on) { showAccount_ = on; }
  // Rows painted since the counter was reset (tests check lazy drawing).
  mutable int paintedRows = 0;

 private:
  const TxLedgerModel* model_;
  std::optional<QString> highlighted_;
  bool showAccount_ = false;
};

// The bank-statement ledger: header, lazily drawn rows, and on wide lists
// (by the list's own width) the side panel beside them.
class TxLedgerList : public QWidget {
  Q_OBJECT
 public:
  struct Config {
    std::vector<TxRowData> rows;
    std::optional<QString> selectedId;
    std::function<void(const TxRowData&)> onRowTap;
    double panelWidth = 360;
    double wideBreakpoint = 700;
    QPointer<QWidget> sidePanel;
    std::optional<qint64> snapshotMs;
    bool showAccount = false;
    // Shown in the list's place, beside the side panel, while there are no
    // rows; empty: the header over an empty list.
    QString emptyText;
  };
  explicit TxLedgerList(Config config, QWidget* parent = nullptr);
  // The caller rebuilds with new data.
  void setConfig(Config config);
  // The same rows with another selected row and side panel.
  void setSelection(std::optional<QString> selectedId, QWidget* sidePanel);

  bool panelShown() const { return panelShown_; }
  // Whether the row with this id is drawn selected.
  bool isHighlighted(const QString& id) const;
  QListView* view() const { return view_; }
  TxLedgerHeader* header() const { return header_; }
  // The text shown while there are no rows, else null.
  QLabel* emptyLabel() const;
  TxLedgerModel* model() const { return model_; }
  TxLedgerDelegate* delegate() const { return delegate_; }
  // Routes a tap on the flat item at `index`.
  void tapItem(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void updateLayout();
  QWidget* currentPanel(bool* fromScope) const;

  Config config_;
  TxLedgerModel* model_;
  TxLedgerDelegate* delegate_;
  TxLedgerHeader* header_;
  QWidget* headerDivider_;
  QListView* view_;
  QLabel* empty_;
  QWidget* panelColumn_;
  QWidget* panelDivider_;
  QPointer<TxSidePanelScope> scope_;
  QPointer<QWidget> shownPanel_;
  bool panelShown_ = false;
  bool highlightActive_ = false;
};

}  // namespace cw
