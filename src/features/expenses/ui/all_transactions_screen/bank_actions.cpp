// The forms the all-transactions screen opens, and its registration.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/add_income_sheet.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/batch_expense_launcher.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "features/shell/ui/fab_quick_add.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Opens the forms and the choice sheet behind the ledger's buttons, and registers the screen by
// name. The account actions pass selectedAccountId_ to the form they start, while the plain
// expense and income actions name no account. The choice sheet consists of choiceRow widgets
// sharing one overlay pointer: a clicked row finishes the overlay with its result string, and the
// handler in showBankTransactionChoice turns that string into one of the add calls.
QWidget* choiceRow(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& result,
                   std::shared_ptr<ModalOverlay*> overlay) {
  const ColorScheme& c = appColors();
  auto* row = new ClickableRow;
  row->setObjectName(QStringLiteral("choice_") + result);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(24, 12, 24, 12);
  h->setSpacing(16);
  h->addWidget(new IconView(icon, 24, c.primary));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(title, TextRole::BodyLarge));
  texts->addWidget(makeLabel(subtitle, TextRole::BodySmall, true));
  h->addLayout(texts, 1);
  // The pointer is null until the sheet is open and again once it has finished, so a click outside
  // that span does nothing.
  QObject::connect(row, &ClickableRow::clicked, row, [overlay, result] {
    if (*overlay) (*overlay)->finish(result);
  });
  return row;
}

}  // namespace

// Returns as soon as the sheet is open; the chosen action runs later, from the overlay's finished
// signal.
void AllTransactionsScreen::showBankTransactionChoice() {
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("bankTransactionChoice"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);
  // The rows must exist before the overlay that contains them, so they capture this shared holder,
  // which is filled in after open returns.
  auto overlay = std::make_shared<ModalOverlay*>(nullptr);
  column->addWidget(choiceRow(ledgericons::ArrowUpward, QStringLiteral("Pay Money"),
                              QStringLiteral("Record money leaving your account"), QStringLiteral("pay"), overlay));
  column->addWidget(choiceRow(MaterialIcon::ArrowDownward, QStringLiteral("Receive Money"),
                              QStringLiteral("Record money coming into your account"), QStringLiteral("receive"),
                              overlay));
  column->addWidget(choiceRow(MaterialIcon::SwapHoriz, QStringLiteral("Internal Transfer"),
                              QStringLiteral("Move money between your accounts"), QStringLiteral("transfer"), overlay));
  column->addSpacing(8);
  *overlay = ModalOverlay::open(this, sheet, OverlayOptions::bottomSheet());
  QPointer<AllTransactionsScreen> self(this);
  // Clears the holder first, so that no row can finish the overlay twice. A result other than the
  // three known strings, such as the empty one of an invalid QVariant, opens nothing.
  connect(*overlay, &ModalOverlay::finished, this, [self, overlay](const QVariant& r) {
    *overlay = nullptr;
    if (!self) return;
    const QString choice = r.toString();
    if (choice == QLatin1String("pay"))
      self->addExpenseForAccount();
    else if (choice == QLatin1String("receive"))
      self->addIncomeForAccount();
    else if (choice == QLatin1String("transfer"))
      self->addTransfer();
  });
}

void AllTransactionsScreen::addExpenseForAccount() {
  ExpenseFormArgs a;
  a.initialBankAccountId = selectedAccountId_;
  openExpenseForm(this, std::move(a));
}

void AllTransactionsScreen::addIncomeForAccount() {
  // The income feature's form, for the selected account.
  QVariantMap values;
  // Without a selected account the key is left out altogether instead of being sent with an empty
  // value.
  if (selectedAccountId_) values.insert(QStringLiteral("accountId"), *selectedAccountId_);
  openScreenAdaptive(this, QStringLiteral("AddEditMoneyReceivedScreen"), values);
}

void AllTransactionsScreen::addExpense() { openExpenseForm(this, {}); }

void AllTransactionsScreen::addIncomeSheet() { showAddIncomeSheet(this); }

void AllTransactionsScreen::addSnapshot() {
  // Copies the id and name for the builder, which therefore reads nothing from the screen when it
  // runs.
  const std::optional<QString> id = selectedAccountId_;
  const std::optional<QString> name = args_.accountName;
  openFormAdaptive(this, [id, name](bool asDialog) {
    return new AddBankSnapshotScreen({id, name, std::nullopt, asDialog});
  });
}

void AllTransactionsScreen::addTransfer() {
  LogTransferArgs a;
  // The selected account becomes the source side of the transfer; without a selection the field
  // stays unset.
  a.initialFromAccountId = selectedAccountId_;
  a.hideReminder = false;
  a.pendingFromDate = true;
  openLogTransferForm(this, std::move(a));
}

void AllTransactionsScreen::addPaycheck(const std::vector<PaycheckPreset>& presets) {
  openPaycheckFromPreset(this, presets);
}

void AllTransactionsScreen::openBatchExpenses() {
  // The cw:: prefix is required: inside this method the bare name finds the member itself, which
  // hides the free function.
  cw::openBatchExpenses(this, args_.accountName, selectedAccountId_, std::nullopt);
}

void AllTransactionsScreen::editAccount() {
  // Nothing to edit before the record is read (or when it is gone).
  if (!account_) return;
  // The form works on its own copy, so a later reload of account_ cannot change the record under
  // it.
  const BankAccountWithSnapshot record = *account_;
  QPointer<AllTransactionsScreen> self(this);
  openFormAdaptive(
      this,
      [record](bool asDialog) {
        AddEditBankAccountOptions o;
        o.account = record;
        o.asDialog = asDialog;
        return new AddEditBankAccountScreen(std::move(o));
      },
      [self](const QVariant&) {
        // Reloads whatever the form returned, since the result is ignored, but only if the screen
        // still exists by then.
        if (self) self->loadBankAccount();
      });
}

void registerAllTransactionsScreens() {
  qRegisterMetaType<TxRowSelectedFn>();
  ScreenRegistry::registerScreen(QStringLiteral("AllTransactionsScreen"), [](const RouteArgs& a) -> QWidget* {
    return new AllTransactionsScreen(AllTransactionsArgs::fromValues(a.values));
  });
  // Both names build the same class from the route values, so a difference between the two screens
  // has to come from those values.
  ScreenRegistry::registerScreen(QString::fromLatin1(kEmbeddedLedgerScreen), [](const RouteArgs& a) -> QWidget* {
    return new AllTransactionsScreen(AllTransactionsArgs::fromValues(a.values));
  });
}

}  // namespace cw
