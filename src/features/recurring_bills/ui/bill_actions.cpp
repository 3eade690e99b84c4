/*
 * Opens the recurring bill dialogs for the Bills schedule by preparing configs and callbacks for
 * the shared dialogs in namespace cw. The mark-paid, history and form actions run inside
 * withShellFabHiddenAsync() and must call its done callback when their dialog closes. Callbacks
 * that outlive the call hold widgets in QPointer and copies of the bill, because the page may be
 * gone by then. Those that touch the database check again that the session is unlocked.
 */
#include "features/recurring_bills/ui/bill_actions.h"

#include <QDateTime>
#include <QPointer>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/navigation/ui/screen_registry.h"
#include "features/expenses/ui/components/source_account_tile.h"
#include "features/recurring_bills/bill_checklist_logic.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"

namespace cw::bill_actions {

MarkPaidDialogConfig markPaidConfig(AppDatabase& db, const RecurringBill& bill, qint64 billingMonth) {
  // Starts from the checklist's config and replaces its options and earliest day; the bill,
  // amount, categories and opening time stay as they were set there. The preselection must come
  // after the options, since it searches them.
  MarkPaidDialogConfig c = checklistMarkPaidConfig(db, bill, billingMonth);
  c.options = bills::billActionsPayerOptions(
      balanceDao(db).estimatedBalances(),
      creditCardsDao(db).cardsWithStats());
  c.preselectedId = bills::preselectedPayerId(bill, c.options);
  c.notes = bill.notes.value_or(QString());
  c.earliestDay = bills::earliestPickableDay(billingMonth, localToday());
  c.offerStatus = true;
  c.status = QStringLiteral("pending");
  return c;
}

void showBillMarkPaidDialog(QWidget* context, const RecurringBill& bill, qint64 billingMonth,
                            std::function<void()> onClosed) {
  auto finish = [onClosed] {
    if (onClosed) onClosed();
  };
  if (!context || !AppSession::isUnlocked()) return finish();
  // Loaded before anything is shown, so a failed query reports its error, runs onClosed and never
  // hides the add button.
  std::optional<MarkPaidDialogConfig> config;
  if (!runReportingErrors(context, QStringLiteral("Error loading accounts"), [&] {
        config = markPaidConfig(AppSession::current()->database(), bill, billingMonth);
      }))
    return finish();
  QPointer<QWidget> ctx(context);
  withShellFabHiddenAsync(context, [ctx, &config, finish](std::function<void()> done) {
    showMarkBillPaidDialog(ctx, std::move(*config), [done, finish] {
      // done() goes first, so the shell is told the dialog has closed before the caller's own
      // callback runs, which may open something else.
      done();
      finish();
    });
  });
}

namespace {

// The nearest page host, taken before the dialog shows.
QWidget* hostWidgetOf(QWidget* context) { return dynamic_cast<QWidget*>(PageHost::of(context)); }

void viewPayingAccount(QWidget* host, const RecurringBillPayment& p) {
  if (!host || !p.paidFromAccountId) return;
  if (p.paidFromAccountType == std::optional<QString>(QString::fromLatin1(bills::kCreditCardPayer))) {
    // The page is built before the host is looked up again, and it has no owner until pushPage()
    // takes it, hence the delete when there is no host.
    QWidget* page = ScreenRegistry::buildScreen(QStringLiteral("CcChargesScreen"), {{QStringLiteral("id"), *p.paidFromAccountId}});
    if (PageHost* h = PageHost::of(host)) h->pushPage(page);
    else delete page;
    return;
  }
  openAccountLedger(host, *p.paidFromAccountId, p.paidFromLabel.value_or(QString()), p.datePaid);
}

}  // namespace

void showBillHistoryDialog(QWidget* context, const RecurringBill& bill, qint64 billingMonth) {
  QPointer<QWidget> ctx(context);
  // Looked up now because the account link is followed after the history has closed. If the host
  // is destroyed meanwhile, the pointer turns null and viewPayingAccount() does nothing.
  QPointer<QWidget> host(hostWidgetOf(context));
  BillHistoryOptions options;
  options.showStatusToggle = true;
  options.onToggleStatus = [ctx](const RecurringBillPayment& p) {
    if (!ctx || !AppSession::isUnlocked()) return;
    // A false result means nothing could be changed; it is dropped, and only thrown errors are
    // reported.
    runReportingErrors(ctx, QStringLiteral("Error updating payment"),
                       [&] { (void)bills::togglePaymentStatus(AppSession::current()->database(), p); });
  };
  options.onViewAccount = [host](const RecurringBillPayment& p) { viewPayingAccount(host, p); };
  withShellFabHiddenAsync(context, [&](std::function<void()> done) {
    // The cw:: prefix selects the shared dialog, as this function has the same name. The two
    // wrappers below need it for the same reason.
    ModalOverlay* overlay = cw::showBillHistoryDialog(
        context, bill,
        [ctx, bill, billingMonth] {
          if (ctx) showBillMarkPaidDialog(ctx, bill, billingMonth);
        },
        std::move(options));
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [done](const QVariant&) { done(); });
  });
}

void confirmArchiveBill(QWidget* context, const RecurringBill& bill) { cw::confirmArchiveBill(context, bill); }

void launchBillUrl(QWidget* context, const RecurringBill& bill) { cw::launchBillUrl(context, bill); }

void openBillForm(QWidget* context, const std::optional<RecurringBill>& bill) {
  QPointer<QWidget> ctx(context);
  withShellFabHiddenAsync(context, [ctx, bill](std::function<void()> done) {
    // With no widget left to open on, done() must still run or the add button would stay hidden.
    if (!ctx) return done();
    openFormAdaptive(
        ctx,
        [bill](bool asDialog) {
          QVariantMap values{{QStringLiteral("asDialog"), asDialog}};
          // Leaving the key out is how the screen is asked for a new bill.
          if (bill) values.insert(QStringLiteral("bill"), QVariant::fromValue(*bill));
          return ScreenRegistry::buildScreen(QStringLiteral("AddEditRecurringBillScreen"), values);
        },
        [done](const QVariant&) { done(); });
  });
}

}  // namespace cw::bill_actions
