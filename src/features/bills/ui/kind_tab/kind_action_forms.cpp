/*
 * Supplies the callbacks through which schedule actions open dialogs, editors and pages of other
 * features, and holds the one mutable table the program shares. Each default turns its arguments
 * into what the target expects: a direct call, an argument struct, or a map of string keys for a
 * screen opened by name. kind_actions.cpp fetches the shared table whenever an action runs, so a
 * replaced entry takes effect at the next action. The defaults can also be built afresh without
 * touching the shared copy.
 */
#include "features/bills/ui/kind_tab/kind_action_forms.h"

#include "core/notifications/notification_service.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/recurring_bills/ui/bill_actions.h"
#include "features/shell/ui/fab_quick_add.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::schedule {

KindActionForms defaultKindActionForms() {
  KindActionForms f;
  f.markBillPaid = [](QWidget* ctx, const RecurringBill& bill, qint64 monthStart) {
    bill_actions::showBillMarkPaidDialog(ctx, bill, monthStart);
  };
  f.billHistory = [](QWidget* ctx, const RecurringBill& bill, qint64 monthStart) {
    bill_actions::showBillHistoryDialog(ctx, bill, monthStart);
  };
  // The bill's own confirmation answers nobody: the caller hears at once.
  f.confirmArchiveBill = [](QWidget* ctx, const RecurringBill& bill, std::function<void(bool)> done) {
    bill_actions::confirmArchiveBill(ctx, bill);
    // archive() drops this flag and takes the call only as its signal to finish, so false isn't
    // read as a refusal there.
    if (done) done(false);
  };
  f.launchBillUrl = [](QWidget* ctx, const RecurringBill& bill) { bill_actions::launchBillUrl(ctx, bill); };
  f.openBillForm = [](QWidget* ctx, const std::optional<RecurringBill>& bill) { bill_actions::openBillForm(ctx, bill); };
  f.logSubscriptionExpense = [](QWidget* ctx, const SubscriptionRow& sub, const QDateTime& date) {
    // The whole row travels inside a QVariant, so the receiver has to read it back as a
    // SubscriptionRow under the same key.
    QVariantMap values{{QStringLiteral("subscription"), QVariant::fromValue(sub)}, {QStringLiteral("date"), date}};
    // Without a paying account the key is left out, rather than set to an empty id.
    if (sub.fromAccountId) values.insert(QStringLiteral("initialBankAccountId"), *sub.fromAccountId);
    ScreenRegistry::open(QStringLiteral("ExpenseForm"), ctx, values);
  };
  f.logSubscriptionCharge = [](QWidget* ctx, const SubscriptionRow& sub, const QString& cardId,
                               const QDateTime& date) {
    // primary() has already checked that the card id isn't empty before it picks this entry over
    // the expense one.
    CcChargeFormArgs args;
    args.initialCardId = cardId;
    args.subscription = sub;
    args.date = date;
    openCcChargeForm(ctx, std::move(args));
  };
  f.editSubscription = [](QWidget* ctx, const QString& id) {
    openScreenAdaptive(ctx, QStringLiteral("AddEditSubscriptionScreen"),
                       {{QStringLiteral("subscriptionId"), id},
                        {QStringLiteral("pendingBankAccountNames"), QStringList()},
                        {QStringLiteral("pendingCardNames"), QStringList()}});
  };
  f.logTransfer = [](QWidget* ctx, const RecurringBill& schedule, const QDateTime& date) {
    // The keys are present even when an account is missing; its value is then an empty string. The
    // date is the occurrence's, not today's, and crosses as epoch milliseconds.
    openScreenAdaptive(ctx, QStringLiteral("LogTransferScreen"),
                       {{QStringLiteral("initialFromAccountId"), schedule.fromAccountId.value_or(QString())},
                        {QStringLiteral("initialToAccountId"), schedule.toAccountId.value_or(QString())},
                        {QStringLiteral("initialAmount"), schedule.expectedAmount},
                        {QStringLiteral("initialDate"), date.toMSecsSinceEpoch()},
                        {QStringLiteral("scheduleId"), schedule.id},
                        {QStringLiteral("hideReminder"), true},
                        {QStringLiteral("pendingFromDate"), false}});
  };
  f.openTransferForm = [](QWidget* ctx, const std::optional<RecurringBill>& transfer) {
    // The optional is handed on as it is, so a transfer that wasn't found still reaches the form,
    // as an absent row.
    RecurringTransferEditorInput input;
    input.transfer = transfer;
    openRecurringTransferForm(ctx, std::move(input));
  };
  f.logPaycheck = [](QWidget* ctx, const QString& presetId) {
    // The context is only a condition here: the route is pushed without it, and a null one drops
    // the request.
    if (ctx) pushNamedRoute(QStringLiteral("/income/presets/log"), presetId);
  };
  f.editPreset = [](QWidget* ctx, const QString& presetId) {
    openScreenAdaptive(ctx, QStringLiteral("AddEditPaycheckPresetScreen"), {{QStringLiteral("presetId"), presetId}});
  };
  f.openAccount = [](QWidget* ctx, const QString& accountId, bool isCard, const QDate& month,
                     const std::optional<QString>& recordId) {
    // Only the year and month of the date go on: 2025-03-17 becomes year 2025, month 3. An absent
    // recordId leaves selectedId empty.
    AccountPageOpenOptions options;
    options.leaveOverlay = true;
    options.year = month.year();
    options.month = month.month();
    options.selectedId = recordId;
    openAccountPage(ctx, accountId, isCard ? AccountPageKind::card : AccountPageKind::bank, options);
  };
  f.confirm = [](QWidget* ctx, const QString& title, const QString& message, const QString& confirmLabel,
                 std::function<void(bool)> done) { showConfirmDialog(ctx, title, message, confirmLabel, std::move(done)); };
  f.ensureNotifications = [] { NotificationService::scheduleLoanPaymentPlan(); };
  return f;
}

KindActionForms& kindActionForms() {
  // Built on the first call and kept until the program ends. Callers get the live table, so an
  // entry assigned through this reference changes what later callers run.
  static KindActionForms forms = defaultKindActionForms();
  return forms;
}

}  // namespace cw::schedule
