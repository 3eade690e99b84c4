#pragma once

#include <QFrame>
#include <QLabel>

#include "core/database/daos/cc_models.h"

namespace cw {

// "Statement Balance Due" or "Payment Overdue", in the error colour.
class BillingStateBanner : public QFrame {
  Q_OBJECT
 public:
  BillingStateBanner(const CreditCardWithStats& card, double amount, bool isPastDue, QWidget* parent = nullptr);
  QString title() const { return title_->text(); }
  QString text() const { return text_->text(); }

 private:
  QLabel* title_;
  QLabel* text_;
};

}  // namespace cw
