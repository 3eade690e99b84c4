#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

#include "features/accounts/account_page_provider.h"

class QVBoxLayout;

namespace cw {

// The account colour as a QColor (the logic gives ARGB).
QColor accountQColor(const AccountPageProvider& provider);

// The sum behind the headline figure, in a framed box: a bank account's
// snapshot, flows and pending amounts ending in the estimate (or, while the
// snapshot drifts, bank versus transactions), a card's pending and billed
// parts with its utilisation. Rebuilt on every change of the provider.
class AccountBalanceMath : public QFrame {
  Q_OBJECT
 public:
  explicit AccountBalanceMath(AccountPageProvider* provider, QWidget* parent = nullptr);
  void rebuild();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<AccountPageProvider> provider_;
  QVBoxLayout* column_;
};

// The top of an account page: avatar, name, institution or issuer, kind
// badge, headline balance and status chips; in the wide layout also the
// balance math. Built once the provider holds the account's record.
class AccountPageHeader : public QFrame {
  Q_OBJECT
 public:
  AccountPageHeader(AccountPageProvider* provider, bool wide, QWidget* parent = nullptr);
  bool isWide() const { return wide_; }
  void rebuild();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPointer<AccountPageProvider> provider_;
  bool wide_;
  QColor color_;
};

}  // namespace cw
