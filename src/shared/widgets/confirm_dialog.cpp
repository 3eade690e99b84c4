/*
 * Asks a yes/no question in an alert dialog and chains a write behind the answer. The payment
 * question is put together from the amounts the payment placed, then takes the same
 * confirm-then-write path, where the follow-up callback runs only if the write reported success.
 */
#include "shared/widgets/confirm_dialog.h"

#include <QPointer>

#include "core/app_session.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ModalOverlay* showConfirmDialog(QWidget* context, const QString& title, const QString& message,
                                const QString& confirmLabel, std::function<void(bool)> onResult) {
  QLabel* text = makeWrappedLabel(message, TextRole::BodyMedium, true);
  AlertSpec spec;
  spec.title = title;
  spec.content = text;
  spec.actions = {{QObject::tr("Cancel"), ButtonVariant::Text, false, QStringLiteral("confirmCancel")},
                  {confirmLabel, ButtonVariant::DangerText, true, QStringLiteral("confirmAccept")}};
  return showYesNoDialog(context, spec, std::move(onResult));
}

void confirmThenWrite(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                      const QString& what, std::function<void()> write, std::function<void()> onDone) {
  QPointer<QWidget> ctx(context);
  showConfirmDialog(context, title, message, confirmLabel,
                    [ctx, what, write = std::move(write), onDone = std::move(onDone)](bool confirmed) {
                      // The answer arrives after this function has returned, so the context may be
                      // gone or the session ended by then; either one drops the write without a
                      // message.
                      if (!confirmed || !ctx || !AppSession::current()) return;
                      // The write may itself bring down the context, so it is tested again before
                      // onDone, which may be empty.
                      if (runReportingErrors(ctx, what, write) && ctx && onDone) onDone();
                    });
}

QString deletePaymentQuestion(const CcPaymentPlaced& placed) {
  // Amounts under half a cent count as nothing, so a leftover fraction such as 0.004 is not
  // mentioned, while 0.01 is.
  const bool onCharges = placed.onCharges >= 0.005;
  const bool credit = placed.credit >= 0.005;
  QString text = QStringLiteral("This will remove the payment record");
  if (onCharges)
    text += QStringLiteral(" and restore the ") + formatCurrency(placed.onCharges) +
            QStringLiteral(" it paid on charges to unpaid so you can re-pay them");
  // The joining words depend on the part before: with charges the text runs "… re-pay them, and
  // take off the …", with credit alone "… payment record and take off the …".
  if (credit)
    text += (onCharges ? QStringLiteral(", and take off the ") : QStringLiteral(" and take off the ")) +
            formatCurrency(placed.credit) + QStringLiteral(" credit it left on the card");
  return text + QStringLiteral(". This cannot be undone.");
}

void confirmDeletePayment(QWidget* context, const CcPaymentPlaced& placed, std::function<void()> write,
                          std::function<void()> onDone) {
  confirmThenWrite(context, QStringLiteral("Delete payment?"), deletePaymentQuestion(placed), QStringLiteral("Delete"),
                   QStringLiteral("Error deleting payment"), std::move(write), std::move(onDone));
}

}  // namespace cw
