/*
 * Carries out what a payment row offers: opening the payment's screen, deleting it after a
 * confirmation, and a menu with these two choices. The recorded flag picks the path both for
 * opening and for undoing. The menu knows neither payment nor provider and just runs the callbacks
 * it is given.
 */
#include "features/accounts/ui/account_page/components/card_payment_actions.h"

#include <QMenu>
#include <QPointer>

#include "features/accounts/account_page_provider.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/widgets/confirm_dialog.h"

namespace cw {

void openCardPayment(QWidget* context, const CardPaymentRef& payment) {
  if (!context) return;
  if (payment.recorded)
    openScreenAsPage(context, QStringLiteral("PaymentBatchScreen"), {{QStringLiteral("paymentId"), payment.id}});
  else
    openScreenAsPage(context, QStringLiteral("CcBatchDetailScreen"), {{QStringLiteral("batchId"), payment.id}});
}

void deleteCardPayment(QWidget* context, AccountPageProvider* provider, const CardPaymentRef& payment,
                       std::function<void()> onDeleted) {
  // The provider may be gone by the time the user confirms, so the callback holds a guarded
  // pointer and then skips the undo.
  QPointer<AccountPageProvider> kept(provider);
  confirmDeletePayment(
      context, provider ? provider->placedByPayer().value(payment.id) : CcPaymentPlaced{},
      [kept, payment] {
        // The flag is inverted on the way: undoPayment() gets true for a batch and false for a
        // recorded payment.
        if (kept) kept->undoPayment(payment.id, !payment.recorded);
      },
      std::move(onDeleted));
}

QMenu* popupCardPaymentMenu(QWidget* parent, const QPoint& at, std::function<void()> open,
                            std::function<void()> remove) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("cardPaymentMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("Open payment"), menu, std::move(open));
  menu->addAction(QStringLiteral("Delete payment"), menu, std::move(remove));
  // popup() returns at once, so the caller gets a menu that is still open; the pointer is good
  // only until the menu closes and deletes itself.
  menu->popup(at);
  return menu;
}

}  // namespace cw
