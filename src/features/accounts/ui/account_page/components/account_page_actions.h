#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "features/accounts/account_page_provider.h"

class QPushButton;

namespace cw {

// The account page's buttons: a bank account's snapshot, pay, receive,
// transfer and batch; a card's add-charge and batch; then Info (tonal while
// the info panel is open). They wrap onto further lines, 8 pixels apart.
class AccountPageActions : public QWidget {
  Q_OBJECT
 public:
  AccountPageActions(AccountPageProvider* provider, bool infoOpen, std::function<void()> onInfo,
                     QWidget* parent = nullptr);
  QPushButton* button(const QString& label) const;

 private:
  QPointer<AccountPageProvider> provider_;
  std::function<void()> onInfo_;
};

}  // namespace cw
