#pragma once

#include <QString>
#include <functional>

#include "core/database/daos/cc_models.h"

class QWidget;

namespace cw {

class ModalOverlay;

// "Cancel" (false) and the confirm label in the error colour (true); any
// dismissal (Escape, a press outside) gives false. onResult runs once, and
// only while `context` still exists.
ModalOverlay* showConfirmDialog(QWidget* context, const QString& title, const QString& message,
                                const QString& confirmLabel, std::function<void(bool)> onResult);

// Asks through the confirm dialog, then runs `write`; a failure is said as
// "<what>: <error>" in a snack bar. onDone runs after a successful write,
// while `context` exists.
void confirmThenWrite(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                      const QString& what, std::function<void()> write, std::function<void()> onDone);

// "Delete payment?"'s text: what it will restore (the part the payment put
// on charges) and the credit it left that goes with it.
QString deletePaymentQuestion(const CcPaymentPlaced& placed);

// "Delete payment?" for a card payment, saying that of what it placed, then
// runs `write` (the undo of the payment and exactly what it placed) as
// confirmThenWrite does.
void confirmDeletePayment(QWidget* context, const CcPaymentPlaced& placed, std::function<void()> write,
                          std::function<void()> onDone);

}  // namespace cw
