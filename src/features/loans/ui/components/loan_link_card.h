#pragma once

#include <optional>

#include "core/database/tables/loan_given_payments_table.h"
#include "core/database/tables/loan_payments_table.h"
#include "shared/widgets/card_frame.h"

namespace cw {

// Shown by the expense and money-received editors for a row that stands for
// a loan payment (`payment`, `name` the loan's) or a repayment of money lent
// (`givenPayment`, `name` the borrower's). It has no action.
class LoanLinkCard : public CardFrame {
  Q_OBJECT
 public:
  LoanLinkCard(std::optional<LoanPayment> payment, std::optional<LoanGivenPayment> givenPayment, QString name,
               QWidget* parent = nullptr);
};

// The known parts of a payment's split: "$400.00 principal · $100.00
// interest · $600.00 left after"; for a repayment "Lowers what <name> owes
// you by $50.00".
QString loanLinkDetail(const std::optional<LoanPayment>& payment, const std::optional<LoanGivenPayment>& givenPayment,
                       const QString& name);

}  // namespace cw
