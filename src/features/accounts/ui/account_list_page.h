#pragma once

#include <QWidget>

#include "features/accounts/ui/desktop_accounts_shell.h"

namespace cw {

class CreditCardsPanel;

// The page behind "/accounts/credit-cards": a back bar without a title over
// the credit cards panel (the panel whatever the section).
class AccountListPage : public QWidget {
  Q_OBJECT
 public:
  explicit AccountListPage(AccountSection section, QWidget* parent = nullptr);
  AccountSection section() const { return section_; }
  CreditCardsPanel* panel() const { return panel_; }

 private:
  AccountSection section_;
  CreditCardsPanel* panel_;
};

}  // namespace cw
