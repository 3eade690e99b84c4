#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/tables/financial_institutions_table.h"
#include "core/database/tables/loans_given_table.h"
#include "core/database/tables/loans_table.h"

namespace cw {

class InstitutionsDao;

inline constexpr int kLoanFormTextMax = 128;
inline constexpr int kLoanFormUrlMax = 512;
inline constexpr double kLoanAprMaxPercent = 200;

// Loan owed --------------------------------------------------------------------

// "__other_lender__" and "inst-local-bank" take a typed lender name.
bool isCustomLender(const std::optional<QString>& lender);

// The loan's stored fraction as the form's percent, and back; a percent of
// 0 (or none) stores none.
std::optional<double> aprPercentOf(std::optional<double> fraction);
std::optional<double> aprFractionOf(std::optional<double> percent);

// What the lender part of the form opens with for a stored loan. A free-text
// institution without an id opens as the other lender with that text.
struct OpenedLender {
  std::optional<QString> lender;
  QString lenderName;
  QString portal;
  bool operator==(const OpenedLender&) const = default;
};
OpenedLender openedLender(const Loan& loan);

// The loan form's checks besides those of loan_field_checks.h.
std::optional<QString> loanPrincipalError(const QString& text);
// Checked only for the other lender.
std::optional<QString> lenderNameError(const std::optional<QString>& lender, const QString& text);

// The institution id a save stores: an institution as chosen; a typed custom
// lender found or made (slate, "bank"); an unnamed one the local bank, or
// none for the other lender. May insert a financial_institutions row.
std::optional<QString> lenderIdForSave(InstitutionsDao& dao, const std::optional<QString>& lender,
                                       const QString& lenderName);

// The (id, name) handed back in configure mode: no id for the other lender;
// the typed name for a custom lender, else the listed institution's name.
struct PickedLender {
  std::optional<QString> id;
  std::optional<QString> name;
  bool operator==(const PickedLender&) const = default;
};
PickedLender pickedLender(const std::optional<QString>& lender, const QString& lenderName,
                          const std::vector<FinancialInstitution>& institutions);

// What configure mode hands back instead of saving (apr in percent).
struct LoanEditorValues {
  QString name;
  std::optional<QString> institutionId;
  std::optional<QString> institutionName;
  QString loanType;
  std::optional<double> apr;
  std::optional<double> principal;
  std::optional<double> balance;
  std::optional<double> minPayment;
  std::optional<int> dueDay;
  std::optional<QString> notes;
  bool countAgainstNetWorth = false;
  bool operator==(const LoanEditorValues&) const = default;
};

// Loan given -------------------------------------------------------------------

std::optional<QString> borrowerNameError(const QString& text);
std::optional<QString> lentAmountError(const QString& text);
std::optional<QString> repaymentAmountError(const QString& text);

// The expected payment with two decimals and no separators ("250.00").
QString plainExpectedPayment(std::optional<double> expected);

// The repayment form's start amount: the expected payment clamped to
// [0, outstanding], formatted; empty without one.
QString initialRepaymentAmount(const LoansGivenData& loanGiven);

}  // namespace cw
