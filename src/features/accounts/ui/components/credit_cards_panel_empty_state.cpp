/*
 * Fills a plain widget with the shared empty state for someone who has no credit cards, with an
 * icon, two texts and a button that runs the given callback.
 */
#include "features/accounts/ui/components/credit_cards_panel_empty_state.h"

#include "features/accounts/ui/components/empty_state.h"

namespace cw {

CreditCardsPanelEmptyState::CreditCardsPanelEmptyState(std::function<void()> onAdd, QWidget* parent) : QWidget(parent) {
  // CreditCardsPanel compares this name to see whether the empty state is already showing, so the
  // two must change together.
  setObjectName(QStringLiteral("CreditCardsPanelEmptyState"));
  buildEmptyState(this,
                  {.icon = MaterialIcon::CreditCard,
                   .iconPx = 56,
                   .title = QStringLiteral("No credit cards yet."),
                   .body = QStringLiteral("Add your credit cards to track balances, charges, and rewards."),
                   .bodyInOutline = true,
                   .buttonText = QStringLiteral("Add Card"),
                   .buttonName = QStringLiteral("addCard"),
                   .margin = 32},
                  std::move(onAdd));
}

}  // namespace cw
