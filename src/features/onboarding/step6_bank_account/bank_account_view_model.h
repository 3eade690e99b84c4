#pragma once

#include <QObject>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"
#include "features/onboarding/step6_bank_account/account_draft.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;

// The accounts of the bank account step and whether the entry form shows.
// Writes go to the database before the list changes; their failures
// propagate with the list as it was.
class BankAccountViewModel : public QObject {
  Q_OBJECT
 public:
  // Without a database or provider every operation fails with "No open session".
  BankAccountViewModel(AppDatabase* db, OnboardingProvider* provider, QObject* parent = nullptr);

  const std::vector<FinancialInstitution>& institutions() const { return institutions_; }
  std::vector<AccountDraft> drafts() const { return drafts_; }
  int draftCount() const { return int(drafts_.size()); }
  bool showForm() const { return showForm_; }
  bool saving() const { return saving_; }

  void loadInstitutions();
  void loadDrafts();
  // With the form shown a half-typed account blocks Continue and a whole one
  // allows it; otherwise any listed account does.
  bool canContinue(const QString& balanceText, const QString& nameText) const;
  void addDraft(const AccountDraft& draft);
  void updateDraft(int index, const AccountDraft& draft);
  void removeDraft(int index);
  void saveAccounts();

 Q_SIGNALS:
  void changed();

 private:
  AppDatabase& db() const;
  void reloadInstitutionsFor(const AccountDraft& draft);

  AppDatabase* db_;
  OnboardingProvider* provider_;
  std::vector<FinancialInstitution> institutions_;
  std::vector<AccountDraft> drafts_;
  bool showForm_ = true;
  bool saving_ = false;
};

}  // namespace cw
