#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/loans/loan_field_checks.h"
#include "features/onboarding/step_loans_onboarding/loan_drafts.h"

namespace cw {

inline const QString kLocalBankName = QStringLiteral("Local / Community Bank");
// The colour of an institution made from a typed lender name.
inline const QString kTypedLenderColor = QStringLiteral("#616161");
inline constexpr int kMaxLoanTextLength = 128;
inline constexpr int kMaxLoanUrlLength = 512;
inline constexpr int kMaxLoanNotesLength = 512;

// The loan sheet's checks besides those of the loan forms: the message
// under the field, or none. The APR in percent: blank, or 0 to 100.
[[nodiscard]] std::optional<QString> validateLoanApr(const QString& text);
// The money-lent sheet's checks.
[[nodiscard]] std::optional<QString> validateBorrowerName(const QString& text);
[[nodiscard]] std::optional<QString> validateLentAmount(const QString& text);

// The card label of a loan type ("Auto / Car", "Medical"); the sheet's chips
// use kLoanTypeLabel. An unknown key shows as itself, no type as "".
QString loanTypeCardLabel(const std::optional<QString>& loanType);
// Owed: lender, type label, balance. Lent: the amount, and " - $x/mo".
QStringList loanTileParts(const LoanDraft& draft);
QString loanGivenTileSubtitle(const LoanGivenDraft& draft);

// A lender selection that is a listed (or stored) institution, not the
// local-bank preset, "__other_lender__" or nothing.
bool isListedLender(const std::optional<QString>& selection);
// Whether the lender name field shows for this selection.
bool lenderNameShown(const std::optional<QString>& selection);

// What the loan sheet's text fields hold.
struct LoanTexts {
  QString name;
  QString balance;
  QString principal;
  QString lenderName;
  QString apr;  // in percent
  QString minPayment;
  QString url;
  bool operator==(const LoanTexts&) const = default;
};

LoanTexts initialLoanTexts(const std::optional<LoanDraft>& draft);

// The (institution id, institution name) a loan is stored with.
struct LenderPair {
  std::optional<QString> id;
  std::optional<QString> name;
  bool operator==(const LenderPair&) const = default;
};

// The name shown and stored for the lender. A selected id missing from
// `institutions` keeps the name the loan was opened with.
std::optional<QString> resolvedLenderName(const std::optional<QString>& selection, const QString& typedName,
                                          const std::vector<FinancialInstitution>& institutions,
                                          const std::optional<LoanDraft>& initial);

// The draft the loan sheet returns (no id), the lender already resolved.
LoanDraft buildLoanDraft(const LoanTexts& texts, const std::optional<QString>& loanType, const LenderPair& lender);

struct LoanGivenTexts {
  QString borrower;
  QString amount;
  QString payment;
  QString notes;
};
LoanGivenTexts initialLoanGivenTexts(const std::optional<LoanGivenDraft>& draft);
LoanGivenDraft buildLoanGivenDraft(const LoanGivenTexts& texts, const std::optional<QString>& id);

}  // namespace cw
