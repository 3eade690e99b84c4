/*
 * Moves account drafts between the setup step and the database. Accounts are stored as soon as
 * they are added, edited or removed, and saveAccounts() writes the whole list once more before it
 * completes the step. The helpers map a draft to account columns and back, and turn a typed bank
 * name into an institution row first. An account's balance lives in dated snapshots beside its
 * row, so a write that changes it needs both.
 */
#include "features/onboarding/step6_bank_account/bank_account_handler.h"

#include <stdexcept>

#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

const QString kTypedBankColor = QStringLiteral("#616161");

// Gives the id of the institution with the typed name, or none for a blank name, so blank input
// never creates an institution.
std::optional<QString> resolveCustomInstitution(AppDatabase& db, const std::optional<QString>& name) {
  const QString trimmed = name.value_or(QString()).trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return db.dao<InstitutionsDao>().insertInstitutionIfAbsent(trimmed, kTypedBankColor);
}

// The columns a draft writes, with a typed bank name turned into an institution.
BankAccountFields accountFieldsOf(AppDatabase& db, const AccountDraft& d) {
  BankAccountFields f;
  const bool typed = d.customInstitution && !d.customInstitution->trimmed().isEmpty();
  // A typed name wins over the picked id: "inst-local-bank" with "Valley Bank" typed links the
  // account to the Valley Bank institution instead of the generic local one.
  f.institutionId = typed ? resolveCustomInstitution(db, d.customInstitution) : d.institutionId;
  // The free-text column is filled only when no institution id came out, so the fields never carry
  // both.
  if (!f.institutionId) f.institution = d.customInstitution;
  f.name = d.name;
  f.accountType = d.accountType;
  f.includeInTab = d.includeInTab;
  f.accountTier = d.accountTier;
  f.apy = d.apy;
  // Without a day the field keeps the default it has in BankAccountFields.
  if (d.statementDay) f.statementDay = *d.statementDay;
  f.notes = d.notes;
  f.isGoalAccount = d.isGoalAccount;
  return f;
}

QString insertWithSnapshot(AppDatabase& db, const AccountDraft& draft) {
  NewBankAccount account;
  // Assigns only the shared base part; what NewBankAccount adds to it keeps its defaults.
  static_cast<BankAccountFields&>(account) = accountFieldsOf(db, draft);
  auto& accounts = db.dao<BankAccountsDao>();
  const QString id = accounts.insertAccount(account);
  // The row has to exist first, as the snapshot refers to its new id. Callers run this inside a
  // transaction so that the two writes belong together.
  accounts.insertSnapshot(id, draft.balance, BankAccountHandler::today());
  return id;
}

// The last four digits are not part of the draft: the stored ones are kept.
void updateKeepingLastFour(AppDatabase& db, const QString& id, const AccountDraft& draft) {
  auto& accounts = db.dao<BankAccountsDao>();
  BankAccountUpdate update = accounts.updateKeepingUnshown(id, accountFieldsOf(db, draft));
  // Has to run before updateAccount(), while the stored digits can still be read and put into the
  // update.
  if (const auto stored = accounts.getAccountById(id)) update.lastFour = stored->lastFour;
  accounts.updateAccount(id, update);
}

// The reverse of accountFieldsOf(), plus the id and the balance. The free-text institution column
// returns as customInstitution, and an account without a snapshot shows a balance of 0.
AccountDraft accountDraftOf(const BankAccountWithSnapshot& a) {
  AccountDraft d;
  d.id = a.id;
  d.name = a.name;
  d.institutionId = a.institutionId;
  d.institutionName = a.institutionName;
  d.customInstitution = a.institution;
  d.balance = a.lastBalance.value_or(0);
  d.includeInTab = a.includeInTab;
  d.accountType = a.accountType;
  d.accountTier = a.accountTier;
  d.apy = a.apy;
  if (a.statementDay) d.statementDay = int(*a.statementDay);
  d.notes = a.notes;
  d.isGoalAccount = a.isGoalAccount;
  return d;
}

}  // namespace

qint64 BankAccountHandler::today() { return localMidnight(localToday()).toMSecsSinceEpoch(); }

std::vector<AccountDraft> BankAccountHandler::loadOnboardingAccounts(AppDatabase& db) {
  std::vector<AccountDraft> drafts;
  for (const BankAccountWithSnapshot& a : db.dao<BankAccountsDao>().accountsWithSnapshots())
    drafts.push_back(accountDraftOf(a));
  return drafts;
}

std::vector<FinancialInstitution> BankAccountHandler::loadInstitutions(AppDatabase& db) {
  return db.dao<InstitutionsDao>().getAllInstitutions();
}

QString BankAccountHandler::presaveBankAccount(AppDatabase& db, const AccountDraft& draft) {
  return db.transaction([&] { return insertWithSnapshot(db, draft); });
}

void BankAccountHandler::updatePresavedBankAccount(AppDatabase& db, const AccountDraft& draft) {
  // Refused before the transaction opens, so a draft without an id writes nothing.
  if (!draft.id) throw std::invalid_argument("The account has no stored row");
  db.transaction([&] {
    updateKeepingLastFour(db, *draft.id, draft);
    db.dao<BankAccountsDao>().insertSnapshot(*draft.id, draft.balance, today());
  });
}

void BankAccountHandler::archivePresavedBankAccount(AppDatabase& db, const QString& accountId) {
  db.dao<BankAccountsDao>().archiveAccount(accountId);
}

void BankAccountHandler::saveAccounts(AppDatabase& db, OnboardingProvider& provider,
                                      const std::vector<AccountDraft>& drafts) {
  for (const AccountDraft& draft : drafts) {
    try {
      // One transaction per draft, not one for the list: if the second of three fails, the first
      // stays, the third is not tried and the step is not completed.
      db.transaction([&] {
        if (draft.id) {
          // No snapshot here: the balance of a listed account was recorded when it was added or
          // last edited, and another would only repeat it.
          updateKeepingLastFour(db, *draft.id, draft);
        } else {
          insertWithSnapshot(db, draft);
        }
      });
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error saving bank account"), e);
      throw;
    }
  }
  // Reached only when every draft went through; an empty list gets here at once.
  provider.completeBankAccountStep();
}

}  // namespace cw
