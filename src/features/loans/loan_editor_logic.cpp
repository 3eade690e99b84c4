/*
 * Holds the rules between stored loan rows and the editor's fields: opening values, checking typed
 * text and preparing what is saved. The checks return the message to show, or an empty optional
 * when the text passes. A lender travels as a choice plus a typed name: openedLender() takes both
 * from a row, lenderNameError() checks the name, and lenderIdForSave() hands both to the resolver
 * shared with the accounts form.
 */
#include "features/loans/loan_editor_logic.h"

#include <algorithm>

#include "features/accounts/bank_account_form_logic.h"
#include "features/loans/loan_field_checks.h"
#include "shared/utils/amount_parser.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

// These two choices take their name from typed text instead of the institution list. No lender at
// all gives false.
bool isCustomLender(const std::optional<QString>& lender) {
  return lender && (*lender == kOtherLender || *lender == QLatin1String(kLocalBankInstitutionId));
}

std::optional<double> aprPercentOf(std::optional<double> fraction) {
  if (!fraction) return std::nullopt;
  return *fraction * 100;
}

// 6.5 becomes 0.065. Zero percent gives the same empty result as no percent.
std::optional<double> aprFractionOf(std::optional<double> percent) {
  if (!percent || *percent == 0) return std::nullopt;
  return *percent / 100;
}

// The local bank keeps its id and brings its typed name; a name without an id is the "other"
// lender; a different id stands alone, without a name. A row with neither id nor name leaves the
// lender empty.
OpenedLender openedLender(const Loan& loan) {
  OpenedLender out;
  out.portal = loan.portalUrl.value_or(QString());
  if (loan.institutionId == QLatin1String(kLocalBankInstitutionId)) {
    out.lender = QString::fromLatin1(kLocalBankInstitutionId);
    out.lenderName = loan.institution.value_or(QString());
  } else if (!loan.institutionId) {
    if (loan.institution && !loan.institution->isEmpty()) {
      out.lender = kOtherLender;
      out.lenderName = *loan.institution;
    }
  } else {
    out.lender = loan.institutionId;
  }
  return out;
}

// Blank text is tested first to get its own message. No range is checked: what tryParseAmount
// accepts passes.
std::optional<QString> loanPrincipalError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Principal is required");
  if (!tryParseAmount(text)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// Only the "other" lender must have a name; the local bank passes without one. The length is taken
// after trimming, so spaces around the name do not count.
std::optional<QString> lenderNameError(const std::optional<QString>& lender, const QString& text) {
  if (lender != kOtherLender) return std::nullopt;
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Enter a lender name");
  if (t.size() > kLoanFormTextMax) return QStringLiteral("Too long (max 128 characters)");
  return std::nullopt;
}

std::optional<QString> lenderIdForSave(InstitutionsDao& dao, const std::optional<QString>& lender,
                                       const QString& lenderName) {
  // The accounts form resolves the same two typed-name choices; its "other"
  // is spelled differently.
  const std::optional<QString> selection =
      lender == kOtherLender ? std::optional<QString>(QLatin1String(kOtherInstitutionChoice)) : lender;
  return resolveInstitutionForSave(dao, selection, lenderName);
}

// The id stays empty for kOtherLender, which is a choice in the form and not an institution. The
// local bank gives its id and the typed name together. A blank typed name, or an id that is not in
// the list, leaves the name empty.
PickedLender pickedLender(const std::optional<QString>& lender, const QString& lenderName,
                          const std::vector<FinancialInstitution>& institutions) {
  PickedLender out;
  if (lender != kOtherLender) out.id = lender;
  if (isCustomLender(lender)) {
    const QString typed = lenderName.trimmed();
    if (!typed.isEmpty()) out.name = typed;
    return out;
  }
  if (lender) {
    const auto it = std::find_if(institutions.begin(), institutions.end(),
                                 [&](const FinancialInstitution& f) { return f.id == *lender; });
    if (it != institutions.end()) out.name = it->name;
  }
  return out;
}

std::optional<QString> borrowerNameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Name is required");
  if (t.size() > kLoanFormTextMax) return QStringLiteral("Too long (max 128 characters)");
  return std::nullopt;
}

std::optional<QString> lentAmountError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Amount is required");
  if (!tryParseAmount(text)) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// Blank, unreadable, zero and negative input share one message, as a repayment has to be above 0.
std::optional<QString> repaymentAmountError(const QString& text) {
  const std::optional<double> v = tryParseAmount(text);
  if (!v || !(*v > 0)) return QStringLiteral("Enter the amount received");
  return std::nullopt;
}

// 1234.5 gives "1234.50", without thousands separators.
QString plainExpectedPayment(std::optional<double> expected) {
  return expected ? QString::number(*expected, 'f', 2) : QString();
}

// Proposes the expected payment, but no more than is still owed: 200 expected with 150 outstanding
// gives 150.
QString initialRepaymentAmount(const LoansGivenData& loanGiven) {
  if (!loanGiven.expectedMonthlyPayment) return {};
  // A negative balance is raised to 0 first, because std::clamp is undefined when its upper bound
  // lies below the lower one.
  const double outstanding = std::max(0.0, loanGiven.outstandingBalance);
  return ThousandsInputFormatter::format(std::clamp(*loanGiven.expectedMonthlyPayment, 0.0, outstanding));
}

}  // namespace cw
