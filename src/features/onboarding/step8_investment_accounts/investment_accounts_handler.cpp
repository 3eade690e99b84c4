/*
 * Loads investment accounts as drafts and writes drafts back through InvestmentsDao. Every draft
 * write, whether presave, update or final save, ends in writeAccount, which inserts or updates by
 * the presence of an id and adds a value snapshot in the same transaction. The class keeps no
 * state, so ids of new accounts reach the caller only through presaveAccount's return value.
 */
#include "features/onboarding/step8_investment_accounts/investment_accounts_handler.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "base/errors.h"
#include "features/onboarding/onboarding_data_steps.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

// The id and current value are not part of the input: the id picks the row and the value goes into
// a snapshot.
InvestmentAccountInput invInputOf(const InvDraft& d) {
  InvestmentAccountInput in;
  in.name = d.name;
  in.institution = d.institution;
  in.accountType = d.accountType;
  in.notes = d.notes;
  in.track401k = d.track401k;
  in.trackCrypto = d.trackCrypto;
  in.totalContributions = d.totalContributions;
  return in;
}

// The account and its value land together.
QString writeAccount(AppDatabase& db, const InvDraft& d) {
  return db.transaction([&] {
    InvestmentsDao& dao = db.dao<InvestmentsDao>();
    QString id;
    if (d.id) {
      id = *d.id;
      dao.updateAccount(id, invInputOf(d));
    } else {
      id = dao.insertAccount(invInputOf(d));
    }
    // A draft without a balance leaves the account's earlier snapshots as they are.
    if (d.balance) dao.insertSnapshot(id, *d.balance, nowMs());
    return id;
  });
}

}  // namespace

bool InvestmentAccountsHandler::isStepAlreadyCompleted(AppDatabase& db) {
  return isOnboardingStepComplete(db, dataEntryStep(DataEntryStep::investmentAccounts).stepKey);
}

std::vector<InvDraft> InvestmentAccountsHandler::loadOnboardingAccounts(AppDatabase& db) {
  std::vector<InvDraft> drafts;
  for (const InvestmentAccountWithSnapshot& a : db.dao<InvestmentsDao>().accountsWithSnapshot()) {
    InvDraft d;
    d.name = a.account.name;
    d.institution = a.account.institution;
    d.accountType = a.account.accountType;
    d.notes = a.account.notes;
    // The flags are stored as numbers, and only 1 reads as true.
    d.track401k = a.account.track401kContributions == 1;
    d.trackCrypto = a.account.trackCryptoCostBasis == 1;
    // The latest value comes back as the draft's balance, so saving a loaded account unchanged
    // records that value again with the current time.
    d.balance = a.latestBalance;
    d.totalContributions = a.account.totalContributions;
    d.id = a.account.id;
    drafts.push_back(std::move(d));
  }
  return drafts;
}

std::vector<FinancialInstitution> InvestmentAccountsHandler::loadBrokers(AppDatabase& db) {
  return db.dao<InstitutionsDao>().getAllBrokers();
}

QString InvestmentAccountsHandler::presaveAccount(AppDatabase& db, const InvDraft& draft) {
  // Dropping the id forces an insert even for a draft that has one. The caller's draft is not
  // changed, so the returned id must be put on it before updatePresavedAccount is called.
  return writeAccount(db, draft.withId(std::nullopt));
}

void InvestmentAccountsHandler::updatePresavedAccount(AppDatabase& db, const InvDraft& draft) {
  // Without this check writeAccount would take the missing id as a new account and insert one.
  if (!draft.id) throw StateError(QStringLiteral("The account has not been saved yet"));
  writeAccount(db, draft);
}

void InvestmentAccountsHandler::archivePresavedAccount(AppDatabase& db, const QString& accountId) {
  db.dao<InvestmentsDao>().archiveAccount(accountId);
}

void InvestmentAccountsHandler::saveAndComplete(AppDatabase& db, OnboardingProvider& provider,
                                                const std::vector<InvDraft>& drafts) {
  // Each account has its own transaction. An error stops the loop, with the earlier accounts
  // stored and the step not completed.
  for (const InvDraft& d : drafts) writeAccount(db, d);
  provider.completeInvestmentAccountsStep();
}

}  // namespace cw
