#pragma once

#include <functional>

class QWidget;

namespace cw {

class ModalOverlay;

// "Log Paycheck" or "Log Money Received": the chosen form opens after the
// sheet closed; a dismissal opens nothing. onClosed runs when it closed.
ModalOverlay* showAddIncomeSheet(QWidget* context, std::function<void()> onClosed = {});

}  // namespace cw
