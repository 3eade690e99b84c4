#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "features/accounts/account_lists_logic.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

class DesktopAccountsShell;
class PanelReorderableList;

// The bank accounts grouped by institution: one frame per listed bank
// institution, then the accounts without one ("NO INSTITUTION" only when a
// frame shows), then the add row. The institutions load once; until then
// (or when loading fails) every account is unassigned.
class BankGroupedAccountList : public QWidget {
  Q_OBJECT
 public:
  BankGroupedAccountList(std::vector<BankAccountWithSnapshot> accounts,
                         std::function<void(const BankAccountWithSnapshot&)> onEdit, QWidget* parent = nullptr);
  void setAccounts(std::vector<BankAccountWithSnapshot> accounts);
  const std::vector<FinancialInstitution>& institutions() const { return institutions_; }
  // Reads the institutions (done once, after the first turn of the loop).
  void loadInstitutions();

 private:
  void rebuild();

  std::vector<BankAccountWithSnapshot> accounts_;
  std::function<void(const BankAccountWithSnapshot&)> onEdit_;
  std::vector<FinancialInstitution> institutions_;
  BankEstimates estimates_;
  EstimatedBalancesListener estimatesSub_;
  QVBoxLayout* column_ = nullptr;
};

// "/settings/bank-accounts": from 700 pixels outside a workspace the
// workspace on its bank accounts section as a page of its own; narrower a
// page with the grouped list, a reorder mode with the primary star, and an
// add button. With openAdd the add form opens once the screen is shown.
class BankAccountsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShellWidth = 700;
  explicit BankAccountsScreen(bool openAdd = false, QWidget* parent = nullptr);

  bool reordering() const { return reordering_; }
  void setReordering(bool on);
  DesktopAccountsShell* shell() const;
  // Pushes the bank account form as a page: for `account`, else a new one.
  void goToForm(const std::optional<BankAccountWithSnapshot>& account);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  void buildNarrow();
  void rebuildBody();
  void applyAccounts(const std::vector<BankAccountWithSnapshot>& accounts);
  void placeFab();

  bool openAdd_;
  bool openAddDone_ = false;
  bool reordering_ = false;
  std::optional<bool> wide_;
  QPointer<QWidget> current_;
  QVBoxLayout* bodyHost_ = nullptr;
  QWidget* body_ = nullptr;
  QToolButton* reorderButton_ = nullptr;
  QPushButton* fab_ = nullptr;
  std::optional<std::vector<BankAccountWithSnapshot>> accounts_;
  Subscription accountsSub_;
};

}  // namespace cw
