#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/tables/categories_table.h"
#include "core/database/tables/credit_cards_table.h"
#include "core/database/tables/subscriptions_table.h"
#include "features/transactions/ui/components/cc_charge_form_fields.h"
#include "features/expenses/ui/expense_form_dialog.h"
#include "shared/models/option_labels.h"
#include "shared/utils/pending_date_rule.h"
#include "shared/widgets/form_dialog_helper.h"

class QLabel;
class QVBoxLayout;

namespace cw {

struct ScheduledPickerResult;

// The charge dialog's header is the expense dialog's: title, the side-panel
// toggle ("Collapse" / "Expand") when offered, and close.
using CcChargeDialogHeader = ExpenseDialogHeader;

// From this window width the dialog may open its side panel.
inline constexpr int kCcChargeSidePanelWidth = 600;

struct CcChargeFormArgs {
  std::optional<QDateTime> date;
  std::optional<QString> initialCardId;
  std::optional<SubscriptionRow> subscription;
};

// What the charge form needs from the program.
struct CcChargeFormServices {
  std::function<void()> startCheckpoint;
};
CcChargeFormServices& ccChargeFormServices();

// Logs one charge on a card, or a refund or credit for a negative amount,
// optionally paying a scheduled bill or subscription of its billing month.
class LogCcChargeScreen : public QWidget {
  Q_OBJECT
 public:
  // Delay between the last merchant keystroke and the keyword category.
  static int categoryDelayMs;

  LogCcChargeScreen(CcChargeFormArgs args, bool asDialog, QWidget* parent = nullptr);
  ~LogCcChargeScreen() override;

  CcChargeFormFields* fields() const { return fields_; }
  QString title() const;
  bool isRefund() const;
  QString status() const;
  qint64 billingMonth() const;
  QDateTime date() const { return date_; }
  const std::vector<CreditCard>& cards() const { return cards_; }
  const std::optional<QString>& selectedCardId() const { return selectedCardId_; }
  const std::optional<QString>& categoryId() const { return categoryId_; }
  const std::optional<QString>& portalUrl() const { return portalUrl_; }
  const std::optional<QString>& linkedBillId() const { return linkedBillId_; }
  const std::optional<QString>& linkedSubscriptionId() const { return linkedSubscriptionId_; }
  bool hasScheduledOptions() const { return hasScheduledOptions_; }
  bool aiEnabled() const { return aiEnabled_; }
  bool isSaving() const { return saving_; }
  bool panelShown() const { return panelShown_; }
  const QTimer& categoryTimer() const { return merchantTimer_; }
  CcChargeDialogHeader* dialogHeader() const { return header_; }
  QSize sizeHint() const override;

  // The user's actions, as the fields report them.
  void save();
  void chooseCard(const QString& id);
  void chooseCategory(const QString& id);
  void chooseDay(const QDateTime& day);
  void setStatus(const QString& status);
  void applyScheduledPick(const ScheduledPickerResult& result);
  void fillFromAi(const ParsedRecord& record);
  void openPortalUrl();
  void togglePanel();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void applySubscriptionPrefill();
  // The demo tour step's amount and merchant, once.
  void applyDemoPrefill();
  void loadCards();
  void loadPortal();
  void refreshScheduledOptions();
  void onMerchantChanged(const QString& text);
  void suggestCategory();
  void moveDate(const QDateTime& date);
  void pickDate();
  void pickScheduled();
  void refresh();
  void rebuildFrame();
  bool wantsPanel() const;
  void finishSave(const QString& chargeId, qint64 chargeDate, double amount);
  std::function<bool()> stillShown() const;

  CcChargeFormArgs args_;
  bool asDialog_;
  std::vector<CreditCard> cards_;
  bool cardsLoaded_ = false;
  std::vector<Category> categories_;
  Subscription categoriesWatch_;
  std::optional<QString> selectedCardId_;
  std::optional<QString> categoryId_;
  QDateTime date_;
  PendingDateRule pendingRule_;
  bool saving_ = false;
  bool hasScheduledOptions_ = false;
  bool panelOpen_ = false;
  bool panelShown_ = false;
  bool aiEnabled_ = false;
  std::optional<QString> portalUrl_, institutionName_;
  std::optional<QString> linkedBillId_, linkedBillName_;
  std::optional<double> linkedBillAmount_;
  std::optional<QString> linkedSubscriptionId_, linkedSubscriptionName_;
  std::optional<double> linkedSubscriptionAmount_;
  QTimer merchantTimer_;
  bool lastRefund_ = false;

  QVBoxLayout* root_ = nullptr;
  QWidget* frame_ = nullptr;
  CcChargeFormFields* fields_ = nullptr;
  CcChargeDialogHeader* header_ = nullptr;
  QLabel* pageTitle_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// From a window width of 700 a dialog (a press outside does not close it),
// else a page. onClosed runs when the form goes.
// `route` names the form while it is open (the practice tasks wait for it).
// "AddEditCreditCardScreen" and the "CcChargeForm" opener for other features.
void registerCreditCardForms();

void openCcChargeForm(QWidget* context, CcChargeFormArgs args = {}, std::function<void()> onClosed = {},
                      const RouteSettings& route = {});

// Registers the card form, the charge form and the interest screen with the
// router and keeps the services.
void registerCreditCardFormScreens(CcChargeFormServices services);

}  // namespace cw
