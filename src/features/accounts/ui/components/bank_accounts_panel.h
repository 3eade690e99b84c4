#pragma once

#include <QListWidget>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/ui/components/bank_list_views.h"

class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace cw {

class BankListView;

// The reorder mode's list: one row per account with a drag handle; a drop
// writes every account's position in one transaction. It keeps its own
// order until a list of another length arrives.
class PanelReorderableList : public QWidget {
  Q_OBJECT
 public:
  // With `onStar` every row ends in a star: filled for the primary account;
  // pressing it runs onStar with the row's account id.
  explicit PanelReorderableList(std::vector<BankAccountWithSnapshot> accounts,
                                std::function<void(const QString&)> onStar = {}, QWidget* parent = nullptr);
  void setAccounts(const std::vector<BankAccountWithSnapshot>& accounts);
  const std::vector<BankAccountWithSnapshot>& items() const { return items_; }
  QListWidget* list() const { return list_; }
  // A drop of the row at `from` that ends at `to` (its index once placed).
  void drop(int from, int to);

 private:
  void fill();
  void syncFromList();

  std::vector<BankAccountWithSnapshot> items_;
  std::function<void(const QString&)> onStar_;
  QListWidget* list_;
  bool filling_ = false;
};

// The bank accounts section of the accounts workspace: summary and total,
// list style, masking, reorder mode and the quick actions of each account.
class BankAccountsPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BankAccountsPanel(QWidget* parent = nullptr);
  ~BankAccountsPanel() override;

  bool isMasked(const QString& id) const { return maskedIds_.contains(id); }
  void toggleMask(const QString& id);
  void toggleRevealAll();
  bool allRevealed() const { return maskedIds_.isEmpty(); }
  bool reordering() const { return reordering_; }
  void setReordering(bool on);
  AccountListStyle shownStyle() const;
  QString summaryText() const;
  BankListView* view() const { return view_; }
  PanelReorderableList* reorderList() const { return reorderList_; }

  void openAdd();
  void openEdit(const BankAccountWithSnapshot& account);
  void openExpense(const BankAccountWithSnapshot& account);
  void openIncome(const BankAccountWithSnapshot& account);
  void openSnapshot(const BankAccountWithSnapshot& account);

 private:
  void applyAccounts(const std::vector<BankAccountWithSnapshot>& accounts);
  void applyEstimates(const std::vector<AccountEstimatedBalance>& list);
  void rebuild();
  void rebuildHeader();
  void rebuildBody();
  BankListInput listInput();
  void maybeOpenLoneAccount();

  std::vector<BankAccountWithSnapshot> accounts_;
  BankEstimates estimates_;
  QSet<QString> maskedIds_;
  bool autoOpened_ = false;
  bool reordering_ = false;

  QVBoxLayout* headerColumn_;
  QWidget* header_ = nullptr;
  QVBoxLayout* bodyHost_;
  QWidget* body_ = nullptr;
  BankListView* view_ = nullptr;
  std::optional<AccountListStyle> viewStyle_;
  PanelReorderableList* reorderList_ = nullptr;

  EstimatedBalancesListener estimatesSub_;
  Subscription accountsSub_;
};

}  // namespace cw
