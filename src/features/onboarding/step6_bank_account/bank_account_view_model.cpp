/*
 * Keeps the account list of the setup step in line with the database. Adding, editing and removing
 * write to storage first and change the list only after that succeeded, so a failed write leaves
 * the list as it was. The list size decides whether the entry form is shown, and the form's texts
 * stay with the view, which passes them in when asking whether it may continue.
 */
#include "features/onboarding/step6_bank_account/bank_account_view_model.h"

#include "base/errors.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step6_bank_account/bank_account_handler.h"

namespace cw {

BankAccountViewModel::BankAccountViewModel(AppDatabase* db, OnboardingProvider* provider, QObject* parent)
    : QObject(parent), db_(db), provider_(provider) {}

// The gate for database access: it also demands the provider, so loading and editing fail the same
// way as saving when either is absent.
AppDatabase& BankAccountViewModel::db() const {
  if (!db_ || !provider_) throw StateError(QStringLiteral("No open session"));
  return *db_;
}

void BankAccountViewModel::loadInstitutions() {
  institutions_ = BankAccountHandler::loadInstitutions(db());
  Q_EMIT changed();
}

void BankAccountViewModel::loadDrafts() {
  drafts_ = BankAccountHandler::loadOnboardingAccounts(db());
  // With three accounts listed the form is shown, with four it is hidden.
  showForm_ = draftCount() < kMaxOnboardingAccounts;
  Q_EMIT changed();
}

bool BankAccountViewModel::canContinue(const QString& balanceText, const QString& nameText) const {
  if (showForm_) {
    switch (accountFormFillState(balanceText, nameText)) {
      case FormFillState::complete: return true;
      // A half-typed form blocks Continue even when accounts are listed, so the input is not
      // dropped unnoticed. An untouched form leaves the decision to the list.
      case FormFillState::partial: return false;
      case FormFillState::empty: break;
    }
  }
  return !drafts_.empty();
}

void BankAccountViewModel::reloadInstitutionsFor(const AccountDraft& draft) {
  // A typed bank may have become a new institution the pickers should offer.
  if (draft.customInstitution && !draft.customInstitution->trimmed().isEmpty())
    institutions_ = BankAccountHandler::loadInstitutions(db());
}

void BankAccountViewModel::addDraft(const AccountDraft& draft) {
  const QString id = BankAccountHandler::presaveBankAccount(db(), draft);
  drafts_.push_back(draft.withId(id));
  showForm_ = draftCount() < kMaxOnboardingAccounts;
  reloadInstitutionsFor(draft);
  Q_EMIT changed();
}

void BankAccountViewModel::updateDraft(int index, const AccountDraft& draft) {
  if (index < 0 || index >= draftCount()) return;
  // The listed id replaces whatever the passed draft carries, because buildAccountDraft() sets
  // none; without it the edit would lose its link to the stored row.
  const AccountDraft listed = draft.withId(drafts_[size_t(index)].id);
  if (listed.id) BankAccountHandler::updatePresavedBankAccount(db(), listed);
  drafts_[size_t(index)] = listed;
  reloadInstitutionsFor(listed);
  Q_EMIT changed();
}

void BankAccountViewModel::removeDraft(int index) {
  if (index < 0 || index >= draftCount()) return;
  // Runs before the erase, since id refers into the element that is about to go.
  if (const auto& id = drafts_[size_t(index)].id) BankAccountHandler::archivePresavedBankAccount(db(), *id);
  drafts_.erase(drafts_.begin() + index);
  showForm_ = true;
  Q_EMIT changed();
}

void BankAccountViewModel::saveAccounts() {
  saving_ = true;
  Q_EMIT changed();
  try {
    // db() is called inside the try block, so a missing session clears the busy flag too.
    BankAccountHandler::saveAccounts(db(), *provider_, drafts_);
  } catch (...) {
    saving_ = false;
    Q_EMIT changed();
    throw;
  }
  saving_ = false;
  Q_EMIT changed();
}

}  // namespace cw
