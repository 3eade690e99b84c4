#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/credit_cards_table.h"
#include "features/transactions/transaction_dialog_loads.h"
#include "shared/finance/transaction_save_handler.h"
#include "shared/models/option_labels.h"

class QScrollArea;
class QVBoxLayout;

namespace cw {

class BankTransactionForm;
class CcChargeForm;
class ExpenseDialogHeader;
class SegmentedButton;
class TransactionFormBase;

// From this window width the dialog may expand beside its side panel.
inline constexpr int kTransactionDialogWideWidth = 600;
inline constexpr int kTransactionDialogCompactWidth = 560;

// The arrangement for a window width, the current type's portal address
// and whether a language model is configured.
struct TransactionDialogLayout {
  bool offersExpand = false;
  bool expanded = false;
};
TransactionDialogLayout transactionDialogLayout(bool expandedWanted, bool hasPortalUrl, bool aiEnabled, int windowWidth);

// Records a new bank expense or transfer, or a card charge or refund, with
// the institution's portal and the receipt reader beside it when expanded.
class AdvancedTransactionDialog : public QWidget {
  Q_OBJECT
 public:
  explicit AdvancedTransactionDialog(QWidget* parent = nullptr);
  ~AdvancedTransactionDialog() override;

  bool isBank() const { return isBank_; }
  bool isExpanded() const { return shownExpanded_; }
  bool offersExpand() const { return shownOffersExpand_; }
  BankTransactionForm* bankForm() const;
  CcChargeForm* ccForm() const;
  ExpenseDialogHeader* header() const { return header_; }
  SegmentedButton* typeToggle() const { return toggle_; }
  QWidget* rightPanel() const { return right_; }
  const std::optional<QString>& bankAccountId() const { return bankAccountId_; }
  const std::optional<QString>& cardId() const { return cardId_; }
  const PortalInfo& bankPortal() const { return bankPortal_; }
  const PortalInfo& ccPortal() const { return ccPortal_; }
  bool aiEnabled() const { return aiEnabled_; }

  void switchType(bool isBank);
  void toggleExpanded();
  void fillForm(const ParsedRecord& record);
  void close();
  bool isClosed() const { return closed_; }
  // The overlay holding the dialog went (Escape included).
  void markClosed();
  // The dialog's own card inside the scrim.
  QWidget* frameWidget() const { return frame_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void load();
  void loadBankPortal(const std::optional<QString>& accountId);
  void loadCcPortal(const std::optional<QString>& cardId);
  void makeForm();
  void rebuild(bool force = false);
  void placeFrame();
  const std::optional<QString>& currentPortalUrl() const;
  int windowWidth() const;
  void saveBank(BankFormData input, std::function<void(std::optional<QString>)> done);
  void saveCc(CcFormData input, std::function<void(std::optional<QString>)> done);

  bool isBank_ = true;
  bool expanded_ = false;
  bool closed_ = false;
  std::vector<Category> categories_;
  std::vector<BankAccountWithSnapshot> bankAccounts_;
  std::vector<CreditCard> cards_;
  std::optional<QString> bankAccountId_;
  std::optional<QString> cardId_;
  PortalInfo bankPortal_;
  PortalInfo ccPortal_;
  bool aiEnabled_ = false;

  QWidget* frame_ = nullptr;
  ExpenseDialogHeader* header_ = nullptr;
  SegmentedButton* toggle_ = nullptr;
  QPointer<TransactionFormBase> form_;
  QWidget* right_ = nullptr;
  bool shownExpanded_ = false;
  bool shownOffersExpand_ = false;
  QString shownKey_;
};

// What the dialog needs from the program.
struct TransactionServices {
  std::function<void()> startCheckpoint;
};
TransactionServices& transactionServices();

// Opens the dialog over the window of `context`; onClosed runs when it goes.
// With a route name it is reported pushed and popped under that name, as the
// form it stands in for.
AdvancedTransactionDialog* showAdvancedTransactionDialog(QWidget* context, std::function<void()> onClosed = {},
                                                         const QString& routeName = {});

// Gives the expense dialog its side panel and keeps the services.
void registerTransactionScreens(TransactionServices services);
// The "AdvancedTransactionDialog" opener for other features.
void registerTransactionOpeners();

}  // namespace cw
