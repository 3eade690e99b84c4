#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/accounts/card_activity_logic.h"
#include "features/investments/investment_page_logic.h"
#include "shared/widgets/tx_row_data.h"

class QListView;

namespace cw {

class InvestmentPageProvider;

QString contributionTitle(const Expense& e);
QString invEntryTitle(const InvLedgerEntry& entry);
// The "FROM / NOTE" text; bank accounts are named through the provider.
QString invEntrySource(const InvLedgerEntry& entry, const InvestmentPageProvider& provider);
TxRowData invEntryRow(const InvLedgerEntry& entry, const InvestmentPageProvider& provider);

inline const QString kInvLedgerEmptyText = QStringLiteral("No activity yet. Record a check-in to start the history.");

// One entry of the flat list the activity ledger draws.
struct InvLedgerItem {
  enum class Kind { Heading, Line, Band, EndSpace };
  Kind kind = Kind::Line;
  QString label;                       // Heading
  std::optional<CardLedgerTint> tint;  // Heading, Line
  TxRowData row;                       // Line
  bool nested = false;                 // a payroll part's line
  bool even = false;                   // Line: one counter over every line, bands excluded
  std::optional<InvLedgerEntry> checkin;  // Band
};

// Pending lines under "PENDING · n", then "POSTED" with check-in bands and
// each payroll entry followed by its parts; the end space when asked.
std::vector<InvLedgerItem> investmentLedgerItems(const InvLedger& ledger, const InvestmentPageProvider& provider,
                                                 bool endSpace);

class InvLedgerModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit InvLedgerModel(std::vector<InvLedgerItem> items, QObject* parent = nullptr)
      : QAbstractListModel(parent), items_(std::move(items)) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  const InvLedgerItem& item(int i) const { return items_[size_t(i)]; }
  const std::vector<InvLedgerItem>& items() const { return items_; }

 private:
  std::vector<InvLedgerItem> items_;
};

inline constexpr int kInvBandHeight = 34;
inline constexpr int kInvCompactRowHeight = 52;

class InvLedgerDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  InvLedgerDelegate(const InvLedgerModel* model, bool compact, std::optional<QString> highlighted, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), compact_(compact), highlighted_(std::move(highlighted)) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  // Whether the item is drawn selected (the compact form marks none).
  bool isSelected(int index) const;

 private:
  const InvLedgerModel* model_;
  bool compact_;
  std::optional<QString> highlighted_;
};

// The activity tab's list of one year's ledger: full rows under the shared
// column header (wide page) or compact two-line rows that do not scroll by
// themselves (narrow page). Holds no state; the page rebuilds it.
class InvestmentActivityLedger : public QWidget {
  Q_OBJECT
 public:
  InvestmentActivityLedger(const InvestmentPageProvider& provider, const InvLedger& ledger,
                           std::optional<QString> highlightedId, std::function<void(const QString&)> onSelect,
                           bool compact, QWidget* parent = nullptr);
  bool compact() const { return compact_; }
  // Null for an empty ledger.
  QListView* view() const { return view_; }
  InvLedgerModel* model() const { return model_; }
  InvLedgerDelegate* delegate() const { return delegate_; }
  // Routes a tap on the flat item at `index`.
  void tapItem(int index);

 private:
  bool compact_;
  std::function<void(const QString&)> onSelect_;
  InvLedgerModel* model_ = nullptr;
  InvLedgerDelegate* delegate_ = nullptr;
  QListView* view_ = nullptr;
};

}  // namespace cw
