#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "features/accounts/account_page_provider.h"

namespace cw {

class FullHistoryCheckCard;
class InfoPanelFrame;

// Opens the account's form through the adaptive opener: the bank account
// form with the estimate's account, or the card form (from the card
// subsystem's registry entry) with the card.
void openAccountEdit(QWidget* context, const AccountPageProvider& provider);
// The card's reward-rate editor, through the registry.
void openManageRewardRates(QWidget* context, const CreditCardWithStats& card);

// The settings and standing figures of the page's account in titled groups,
// rebuilt on every change of the provider. The history check card of a bank
// account is made once and kept across rebuilds, so a running check goes on.
class AccountInfoPanel : public QWidget {
  Q_OBJECT
 public:
  AccountInfoPanel(AccountPageProvider* provider, std::function<void()> onClose, QWidget* parent = nullptr);
  void rebuild();
  InfoPanelFrame* frame() const { return frame_; }
  FullHistoryCheckCard* historyCard() const { return history_; }

 private:
  QPointer<AccountPageProvider> provider_;
  InfoPanelFrame* frame_;
  QPointer<FullHistoryCheckCard> history_;
};

}  // namespace cw
