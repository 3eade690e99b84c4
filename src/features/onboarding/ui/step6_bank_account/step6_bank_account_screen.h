#pragma once

#include <QHash>
#include <QWidget>
#include <vector>

#include "features/onboarding/step6_bank_account/bank_account_actions.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace cw {

class AccountCard;
class BankAccountViewModel;
class DataEntryStepFrame;
class EntryForm;

// The first data-entry step: up to four bank accounts with today's balance.
// Each is stored when added and shows as a card that edits in place.
class Step6BankAccountScreen : public QWidget {
  Q_OBJECT
 public:
  explicit Step6BankAccountScreen(QWidget* parent = nullptr);

  BankAccountViewModel& viewModel() const { return *vm_; }
  EntryForm* entryForm() const { return form_; }
  const AccountChoices& choices() const { return choices_; }
  // The cards in list order.
  std::vector<AccountCard*> cards() const;
  QString statusText() const;
  bool continueAllowed() const;

  // "Add Another Account": true when the account was stored.
  bool add();
  void continuePressed();

 private:
  void load();
  void rebuild();
  void syncCards();
  int indexOfCard(const AccountCard* card) const;
  bool updateFromCard(const AccountCard* card, const AccountDraft& edited);
  void removeFromCard(const AccountCard* card);

  BankAccountViewModel* vm_;
  AccountChoices choices_;
  DataEntryStepFrame* frame_;
  QVBoxLayout* cardsColumn_;
  // Keyed by account id so a card's open state and typed text stay with its account.
  QHash<QString, AccountCard*> cards_;
  EntryForm* form_;
  QPushButton* addButton_;
  QLabel* status_;
  QLabel* maxReached_;
};

}  // namespace cw
