#pragma once

#include <QString>
#include <functional>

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

// "Delete payment?" for a card payment, then runs `write` (the undo of the
// payment and what it placed) as confirmThenWrite does.
void confirmDeletePayment(QWidget* context, std::function<void()> write, std::function<void()> onDone);

}  // namespace cw
