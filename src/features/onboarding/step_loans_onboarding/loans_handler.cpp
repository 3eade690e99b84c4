/*
 * Carries loans between the step's drafts and the database through the DAOs, and marks the step
 * done. A loan owed is updated in place under its id, while an edit of money lent archives the old
 * row and inserts another, so its id changes. loansSave is the variant of saveLoansAndComplete
 * that turns an exception into a text. loansResolveLender comes before a draft is built, and it
 * can write too, as a typed lender may become a new institution.
 */
#include "features/onboarding/step_loans_onboarding/loans_handler.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_data_steps.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "shared/utils/text_values.h"

namespace cw {

namespace {

LoanInput loanInputOf(const LoanDraft& d) {
  LoanInput in;
  in.name = d.name;
  in.currentBalance = d.balance;
  // A balance of 5000 without a principal is written as 5000 in both fields, which loanDraftOf
  // turns back into no principal.
  in.principal = d.principal.value_or(d.balance);
  in.institution = d.institutionName;
  in.institutionId = d.institutionId;
  in.portalUrl = d.portalUrl;
  in.loanType = d.loanType;
  in.apr = d.apr;
  in.minPayment = d.minPayment;
  return in;
}

LoanDraft loanDraftOf(const Loan& l) {
  LoanDraft d;
  d.name = l.name;
  d.balance = l.currentBalance;
  if (l.principal != l.currentBalance) d.principal = l.principal;
  d.institutionId = l.institutionId;
  d.institutionName = l.institution;
  d.loanType = l.loanType;
  d.apr = l.apr;
  d.minPayment = l.minPayment;
  d.portalUrl = l.portalUrl;
  d.id = l.id;
  return d;
}

}  // namespace

std::vector<FinancialInstitution> loansLoadInstitutions(AppDatabase& db) {
  return db.dao<InstitutionsDao>().getAllInstitutions();
}

std::vector<LoanDraft> loansLoadDrafts(AppDatabase& db) {
  std::vector<LoanDraft> drafts;
  for (const LoanWithPayments& l : db.dao<LoansDao>().loansWithPayments()) drafts.push_back(loanDraftOf(l.loan));
  return drafts;
}

std::vector<LoanGivenDraft> loansGivenLoadDrafts(AppDatabase& db) {
  std::vector<LoanGivenDraft> drafts;
  // The values are matched by position, so they must follow the field order of LoanGivenDraft;
  // swapping the notes and the id would still compile.
  for (const LoansGivenData& g : db.dao<LoansDao>().activeLoansGiven())
    drafts.push_back({g.borrowerName, g.outstandingBalance, g.expectedMonthlyPayment, g.notes, g.id});
  return drafts;
}

QString loansPresave(AppDatabase& db, const LoanDraft& draft) {
  return db.dao<LoansDao>().insertLoan(loanInputOf(draft));
}

void loansUpdatePresaved(AppDatabase& db, const LoanDraft& draft) {
  // The id must be tested before it is dereferenced below; a draft that was never stored ends in
  // this exception.
  if (!draft.id) throw StateError(QStringLiteral("The loan has not been saved yet"));
  db.dao<LoansDao>().updateLoanBasics(*draft.id, loanInputOf(draft));
}

void loansArchivePresaved(AppDatabase& db, const QString& loanId) { db.dao<LoansDao>().archiveLoan(loanId); }

QString loansGivenPresave(AppDatabase& db, const LoanGivenDraft& draft) {
  return db.dao<LoansDao>().insertLoanGiven(draft.borrowerName, draft.amount, nowMs(), draft.expectedMonthlyPayment,
                                            draft.notes);
}

QString loansGivenReplacePresaved(AppDatabase& db, const LoanGivenDraft& draft) {
  if (!draft.id) throw StateError(QStringLiteral("The loan has not been saved yet"));
  return db.transaction([&] {
    db.dao<LoansDao>().archiveLoanGiven(*draft.id);
    // The returned id belongs to the new row. The draft passed in still holds the archived one, so
    // the caller has to take over the result.
    return loansGivenPresave(db, draft);
  });
}

void loansGivenArchivePresaved(AppDatabase& db, const QString& loanGivenId) {
  db.dao<LoansDao>().archiveLoanGiven(loanGivenId);
}

void saveLoansAndComplete(AppDatabase& db, OnboardingProvider& provider, const std::vector<LoanDraft>& loans) {
  for (const LoanDraft& draft : loans) {
    if (draft.id) loansUpdatePresaved(db, draft);
    else loansPresave(db, draft);
  }
  // Comes last, so an exception from any loan above leaves the step unmarked.
  provider.completeLoansOnboardingStep();
}

std::optional<QString> loansSave(AppDatabase& db, OnboardingProvider& provider, const std::vector<LoanDraft>& loans) {
  try {
    saveLoansAndComplete(db, provider, loans);
    return std::nullopt;
  } catch (const std::exception& e) {
    AppErrorLogger::log(dataEntryStep(DataEntryStep::loans).saveLogContext, e);
    return kDataStepSaveError + QStringLiteral(": ") + errorMessage(e);
  }
}

LenderPair loansResolveLender(AppDatabase& db, const std::optional<QString>& selection, const QString& typedName,
                              const std::vector<FinancialInstitution>& institutions,
                              const std::optional<LoanDraft>& initial) {
  const std::optional<QString> typed = trimmedOrNone(typedName);
  const std::optional<QString> name = resolvedLenderName(selection, typedName, institutions, initial);
  // Of all the choices, only a name typed under one of these two entries reaches the database, and
  // the pair then holds the id the DAO returns.
  if ((selection == kLocalBankInstitution || selection == kOtherLender) && typed)
    return {db.dao<InstitutionsDao>().insertInstitutionIfAbsent(*typed, kTypedLenderColor), name};
  // The marker for another lender is no institution id and must not be stored as one; with nothing
  // typed, both halves are none.
  if (selection == kOtherLender) return {std::nullopt, name};
  // Left here are a listed lender, the local bank without a typed name, and no selection at all,
  // where a typed name is kept as text without an id.
  return {selection, name};
}

}  // namespace cw
