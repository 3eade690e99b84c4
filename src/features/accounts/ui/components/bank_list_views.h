#pragma once

#include <QSet>
#include <functional>
#include <vector>

#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/width_layout_list.h"

class QVBoxLayout;

namespace cw {
class TapArea;
}

namespace cw {

// The add row that ends a list: an outlined row with a plus and the label.
QWidget* makeListAddRow(const QString& label, std::function<void()> onTap);

// The bank lists' empty state: "No bank accounts yet." and "Add Bank Account".
class BankAccountsEmptyState : public QWidget {
  Q_OBJECT
 public:
  explicit BankAccountsEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
};

// What every bank list view is handed by its panel.
struct BankListInput {
  std::vector<BankAccountWithSnapshot> accounts;
  BankEstimates estimates;
  std::function<bool(const QString&)> isMasked;
  QString addLabel = QStringLiteral("Add bank account here");
  std::function<void()> onAdd;
};

struct BankGroupedActions {
  std::function<void(const QString&)> toggleMask;
  std::function<void(const BankAccountWithSnapshot&)> openEdit;
  std::function<void(const BankAccountWithSnapshot&)> openExpense;
  std::function<void(const BankAccountWithSnapshot&)> openIncome;
  std::function<void(const BankAccountWithSnapshot&)> openSnapshot;
};

// A bank list view over the panel's accounts.
class BankListView : public WidthLayoutList {
  Q_OBJECT
 public:
  explicit BankListView(BankListInput input, QWidget* parent = nullptr);
  const BankListInput& input() const { return input_; }
  // New data for the living view (a grouped view keeps what is expanded).
  void setInput(BankListInput input);

 protected:
  const AccountEstimatedBalance* estimateOf(const QString& id) const;
  bool masked(const QString& id) const { return input_.isMasked && input_.isMasked(id); }
  // The group's total, none while one of its accounts is masked.
  std::optional<QString> groupTotalText(const std::vector<BankAccountWithSnapshot>& accounts) const;
  // A tappable area that opens the account's page.
  TapArea* pageTap(const QString& objectName, const QString& accountId);

  BankListInput input_;
};

// Accounts grouped by type in one card, with column captions; from 760 of
// its width the type, last-update and APY columns show.
class BankTableList : public BankListView {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 760;
  explicit BankTableList(BankListInput input, QWidget* parent = nullptr);
  bool wide() const { return wide_; }

 protected:
  int layoutKey(int width) const override { return width >= kWideWidth ? 1 : 0; }
  void build(QVBoxLayout* column, int width) override;

 private:
  bool wide_ = false;
};

// Tiles in floor((w − 32) / 300) columns (1..4), 14 apart.
class BankTileGrid : public BankListView {
  Q_OBJECT
 public:
  explicit BankTileGrid(BankListInput input, QWidget* parent = nullptr);
  int columns() const { return columns_; }
  std::vector<QWidget*> tiles() const { return tiles_; }

 protected:
  int layoutKey(int width) const override { return tileColumns(width); }
  void build(QVBoxLayout* column, int width) override;
  void relayout(int width) override;

 private:
  int columns_ = 1;
  std::vector<QWidget*> tiles_;
};

// One card per institution with expandable account cards; which cards are
// expanded lives only as long as the view.
class BankGroupedList : public BankListView {
  Q_OBJECT
 public:
  BankGroupedList(BankListInput input, BankGroupedActions actions, QWidget* parent = nullptr);
  const QSet<QString>& expandedIds() const { return expandedIds_; }

 protected:
  int layoutKey(int) const override { return 0; }
  void build(QVBoxLayout* column, int width) override;

 private:
  BankGroupedActions actions_;
  QSet<QString> expandedIds_;
  bool tourOpened_ = false;
};

}  // namespace cw
