/*
 * Opens the detail pages and forms that other screens link to, each by its registered screen name
 * and a map of values. Detail pages go through pushScreen, while forms go through openFormAdaptive
 * or ScreenRegistry::open. The names and keys are plain strings that the compiler cannot check, so
 * a change here has to be matched where the screen is registered.
 */
#include "shared/navigation/ui/linked_pages.h"

#include <QPointer>

#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {

namespace {

// The builder copies screen and values, so it does not depend on the caller's variables. The close
// callback ignores the form's result and accepts an empty onClosed.
void pushScreen(QWidget* context, const QString& screen, const QVariantMap& values, std::function<void()> onClosed) {
  openFormAsPage(
      context, [screen, values](bool) { return ScreenRegistry::buildScreen(screen, values); },
      [cb = std::move(onClosed)](const QVariant&) {
        if (cb) cb();
      });
}

}  // namespace

void openInvestmentPage(QWidget* context, const QString& investmentAccountId,
                        const std::optional<QString>& selectedEntryId, std::function<void()> onClosed) {
  QVariantMap values{{QStringLiteral("id"), investmentAccountId}};
  // The key is left out altogether when no entry is given, rather than inserted with an empty
  // value. The other optional arguments below are treated the same way.
  if (selectedEntryId) values.insert(QStringLiteral("selectedEntryId"), *selectedEntryId);
  pushScreen(context, QStringLiteral("InvestmentAccountPage"), values, std::move(onClosed));
}

void openLoanPage(QWidget* context, const QString& loanId, std::function<void()> onClosed) {
  // The loan page takes a kind besides the id, and this link always passes "owe".
  pushScreen(context, QStringLiteral("LoanPage"), {{QStringLiteral("id"), loanId}, {QStringLiteral("kind"), QStringLiteral("owe")}},
             std::move(onClosed));
}

void openGoalPage(QWidget* context, const QString& goalId, std::function<void()> onClosed) {
  pushScreen(context, QStringLiteral("GoalDetailScreen"), {{QStringLiteral("id"), goalId}}, std::move(onClosed));
}

void openPaymentBatchPage(QWidget* context, const QString& ccPaymentId, std::function<void()> onClosed) {
  pushScreen(context, QStringLiteral("PaymentBatchScreen"), {{QStringLiteral("paymentId"), ccPaymentId}},
             std::move(onClosed));
}

void openAccountLedgerPage(QWidget* context, const QString& bankAccountId, const std::optional<QString>& accountName,
                           std::function<void()> onClosed) {
  QVariantMap values{{QStringLiteral("bankAccountId"), bankAccountId}};
  if (accountName) values.insert(QStringLiteral("accountName"), *accountName);
  pushScreen(context, QStringLiteral("AllTransactionsScreen"), values, std::move(onClosed));
}

void openInvestmentCheckin(QWidget* context, const QString& accountId,
                           const std::optional<QString>& existingSnapshotId) {
  // The form may outlive the widget that opened it; the guarded pointer turns null then, where a
  // raw one would dangle in the callback.
  QPointer<QWidget> ctx(context);
  // Worded now, while it is known whether a snapshot is being edited; the result callback receives
  // only the finished text.
  const QString saved = existingSnapshotId ? QStringLiteral("Check-in updated") : QStringLiteral("Check-in saved");
  openFormAdaptive(
      context,
      // By name, as the add menu's other forms: the registered screen decides.
      [accountId, existingSnapshotId](bool asDialog) {
        QVariantMap values{{QStringLiteral("id"), accountId}, {QStringLiteral("asDialog"), asDialog}};
        if (existingSnapshotId) values.insert(QStringLiteral("existingSnapshotId"), *existingSnapshotId);
        return ScreenRegistry::buildScreen(QStringLiteral("InvestmentCheckinScreen"), values);
      },
      [ctx, saved](const QVariant& result) {
        // The message needs a true result and an opener that still exists and is visible. An
        // invalid QVariant converts to false, so a form closed without a result says nothing.
        if (ctx && ctx->isVisible() && result.toBool()) showSnackbar(ctx, saved);
      });
}

void openIncomePeriodForm(QWidget* context, const IncomePeriod& period) {
  // The whole period travels inside the QVariant, so the form has to read it back as an
  // IncomePeriod.
  ScreenRegistry::open(QStringLiteral("IncomePeriodForm"), context, {{QStringLiteral("period"), QVariant::fromValue(period)}});
}

// Opens the same form as openIncomePeriodForm but without a "period" value; at most an account id
// is passed.
void openNewPaycheckForm(QWidget* context, const std::optional<QString>& accountId) {
  QVariantMap values;
  if (accountId) values.insert(QStringLiteral("accountId"), *accountId);
  ScreenRegistry::open(QStringLiteral("IncomePeriodForm"), context, values);
}

void openMoneyReceivedForm(QWidget* context, const QString& receivedId) {
  // The money-received form belongs to the income screens (a placeholder
  // until they register it).
  openFormAdaptive(context, [receivedId](bool asDialog) {
    return ScreenRegistry::buildScreen(QStringLiteral("AddEditMoneyReceivedScreen"),
                                  {{QStringLiteral("id"), receivedId}, {QStringLiteral("asDialog"), asDialog}});
  });
}

// Passes only the id, unlike openPlannedTransferForm, which hands over the whole row.
void openTransferEditForm(QWidget* context, const QString& transferId) {
  openFormAdaptive(context, [transferId](bool asDialog) {
    return ScreenRegistry::buildScreen(QStringLiteral("LogTransferScreen"),
                                       {{QStringLiteral("transferId"), transferId}, {QStringLiteral("asDialog"), asDialog}});
  });
}

void openPlannedTransferForm(QWidget* context, const std::optional<RecurringBill>& transfer,
                             const std::optional<QString>& lockedToAccountId,
                             const std::optional<QString>& lockedToAccountName) {
  // The three values are independent: a call with none of them opens the form with an empty map,
  // and a locked account may be given with or without its name.
  QVariantMap values;
  if (transfer) values.insert(QStringLiteral("transfer"), QVariant::fromValue(*transfer));
  if (lockedToAccountId) values.insert(QStringLiteral("lockedToAccountId"), *lockedToAccountId);
  if (lockedToAccountName) values.insert(QStringLiteral("lockedToAccountName"), *lockedToAccountName);
  ScreenRegistry::open(QStringLiteral("RecurringTransferForm"), context, values);
}

}  // namespace cw
