#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace cw {

class AccountPageProvider;

// One payment of a card as its ledger rows name it: a recorded payment (by
// hand, with a statement, by the finance builder) or a payment batch.
struct CardPaymentRef {
  QString id;
  bool recorded = false;
};

// What a payment row does, in both layouts of the card page: it opens the
// payment's own screen as a page over `context`, and deletes the payment
// after "Delete payment?" (the provider's undo: the payment and exactly
// what it placed, in one transaction). `onDeleted` runs after the write.
void openCardPayment(QWidget* context, const CardPaymentRef& payment);
void deleteCardPayment(QWidget* context, AccountPageProvider* provider, const CardPaymentRef& payment,
                       std::function<void()> onDeleted = {});

// A payment row's menu ("Open payment", "Delete payment"), shown at the
// global point `at`; it deletes itself when closed.
QMenu* popupCardPaymentMenu(QWidget* parent, const QPoint& at, std::function<void()> open,
                            std::function<void()> remove);

}  // namespace cw
