#pragma once

#include <QString>
#include <optional>

namespace cw {

// One loan the user owes, as the loans step lists it. Never changed in
// place: an edit builds a new draft.
struct LoanDraft {
  QString name;
  double balance = 0;
  std::optional<double> principal;        // none: the same as the balance
  std::optional<QString> institutionId;   // a stored institution or "inst-local-bank"; none for a typed lender
  std::optional<QString> institutionName; // shown, and stored as the loan's institution text
  std::optional<QString> loanType;
  std::optional<double> apr;  // a fraction: 0.065 is 6.5 %
  std::optional<double> minPayment;
  std::optional<QString> portalUrl;
  std::optional<QString> id;  // the stored loans row

  LoanDraft withId(std::optional<QString> rowId) const {
    LoanDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const LoanDraft&) const = default;
};

// Money the user lent to one person.
struct LoanGivenDraft {
  QString borrowerName;
  double amount = 0;  // a stored row gives what is still owed
  std::optional<double> expectedMonthlyPayment;
  std::optional<QString> notes;
  std::optional<QString> id;  // the stored loans_given row

  LoanGivenDraft withId(std::optional<QString> rowId) const {
    LoanGivenDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const LoanGivenDraft&) const = default;
};

}  // namespace cw
