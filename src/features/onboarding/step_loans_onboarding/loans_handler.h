#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step_loans_onboarding/loan_drafts.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The loans step's reads and writes. Loans written here carry no due day,
// dates, notes, bank account or net-worth flag; an update writes only the
// step's own columns, so a loan made elsewhere keeps those. Errors propagate
// except where a text is given back.

std::vector<FinancialInstitution> loansLoadInstitutions(AppDatabase& db);
// Visible loans, highest balance first; a principal equal to the balance
// loads as none.
std::vector<LoanDraft> loansLoadDrafts(AppDatabase& db);
// Active, visible money lent, most owed first.
std::vector<LoanGivenDraft> loansGivenLoadDrafts(AppDatabase& db);

QString loansPresave(AppDatabase& db, const LoanDraft& draft);
void loansUpdatePresaved(AppDatabase& db, const LoanDraft& draft);
void loansArchivePresaved(AppDatabase& db, const QString& loanId);

// Money lent is stored dated now.
QString loansGivenPresave(AppDatabase& db, const LoanGivenDraft& draft);
// Hides the row of the draft's id and stores the draft anew, dated now, in
// one transaction (a failed insert leaves the old row shown). The new id.
QString loansGivenReplacePresaved(AppDatabase& db, const LoanGivenDraft& draft);
void loansGivenArchivePresaved(AppDatabase& db, const QString& loanGivenId);

// Writes the loans owed in order (inserted without an id, else updated),
// then marks the step done. Money lent is already stored and not passed.
void saveLoansAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<LoanDraft>& loans);
// The same; a failure is logged under "Error saving loans in onboarding"
// and "Error saving: <error>" is given.
std::optional<QString> loansSave(AppDatabase& db, OnboardingProvider& provider, const std::vector<LoanDraft>& loans);

// The institution id and name a loan sheet's lender choice stores: a typed
// name under the local bank or "__other_lender__" is looked up (or added as
// a bank coloured "#616161").
LenderPair loansResolveLender(AppDatabase& db, const std::optional<QString>& selection, const QString& typedName,
                              const std::vector<FinancialInstitution>& institutions,
                              const std::optional<LoanDraft>& initial);

}  // namespace cw
