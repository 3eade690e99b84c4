/*
 * Exercises the bank account step against a real database, from single writes up to the view
 * model. A draft is stored as soon as it is added, together with a balance snapshot, and the later
 * save for the whole step updates drafts that have an id and inserts the others. An id in a draft
 * therefore decides which path it takes. The tests also follow typed bank names into institutions
 * and use SQL triggers to make chosen writes fail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step6_bank_account/bank_account_handler.h"
#include "features/onboarding/step6_bank_account/bank_account_view_model.h"
#include "onboarding_fixture.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// The fixture clock reads 2023-11-14 17:13 in New York.
constexpr qint64 kTodayMidnight = 1'699'938'000'000;

// Fixture that initializes an account first, because db() and the helpers built on it work on the
// current session's database. The helpers read stored rows back, so the tests check what was
// written and not what the handler holds in memory.
class BankAccountHandlerTest : public OnboardingTest {
 protected:
  BankAccountHandlerTest() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  AppDatabase& db() const { return AppSession::current()->database(); }
  BankAccountsDao& accounts() const { return db().dao<BankAccountsDao>(); }
  std::vector<BankSnapshotEntry> snapshots(const QString& id) const { return accounts().getSnapshotHistory(id); }
  // Reads the raw row, which lets a test tell a NULL column from an empty text. The id must exist,
  // since front() is called on the result unchecked.
  QueryRow row(const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT * FROM bank_accounts WHERE id = ?"), {id}).front();
  }
  // Builds a draft without an id, which the handler treats as new; withId makes it refer to a
  // stored account.
  static AccountDraft draft(const QString& name, double balance) {
    AccountDraft d;
    d.name = name;
    d.balance = balance;
    d.institutionId = kLocalBankInstitution;
    return d;
  }
  bool stepDone() const {
    const auto r = db().dao<OnboardingDao>().getStep(QStringLiteral("first_bank_account"));
    return r && r->completed == 1;
  }
};

TEST_F(BankAccountHandlerTest, PresaveWritesTheAccountAndOneSnapshotAtLocalMidnight) {
  // Midnight in New York on that day is 05:00 UTC. The check stops the test early if the clock or
  // time zone is not the expected one, as the snapshot date below depends on both.
  ASSERT_EQ(BankAccountHandler::today(), kTodayMidnight);
  AccountDraft d = draft(QStringLiteral("Savings"), 1234.5);
  d.accountType = QStringLiteral("savings");
  d.accountTier = QStringLiteral("secondary");
  d.apy = 4.5;
  d.statementDay = 15;
  d.notes = QStringLiteral("High yield");
  d.isGoalAccount = true;
  d.includeInTab = false;
  const QString id = BankAccountHandler::presaveBankAccount(db(), d);
  const auto stored = accounts().getAccountById(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, QStringLiteral("Savings"));
  EXPECT_EQ(stored->apy, 4.5) << "APY is kept in percent";
  EXPECT_EQ(stored->statementDay, 15);
  EXPECT_EQ(stored->accountTier, QStringLiteral("secondary"));
  EXPECT_EQ(stored->notes, QStringLiteral("High yield"));
  EXPECT_TRUE(stored->isGoalAccount);
  EXPECT_FALSE(stored->includeInTab);
  EXPECT_EQ(stored->institutionId, kLocalBankInstitution);
  // The snapshot's id is generated, so it is copied from the stored entry; comparing whole vectors
  // then checks the balance, the date and that there is exactly one entry.
  EXPECT_EQ(snapshots(id), (std::vector<BankSnapshotEntry>{{snapshots(id).front().id, 1234.5, kTodayMidnight}}));
}

TEST_F(BankAccountHandlerTest, ACardEditAddsASecondSnapshotOfTheSameDayAndKeepsTheFirst) {
  const QString id = BankAccountHandler::presaveBankAccount(db(), draft(QStringLiteral("Checking"), 100));
  AccountDraft edited = draft(QStringLiteral("Main checking"), 250).withId(id);
  // One minute later is still the same day, so both snapshots share a date and the order between
  // them has to come from something other than that date.
  clock.advance(60'000);
  BankAccountHandler::updatePresavedBankAccount(db(), edited);
  const auto history = snapshots(id);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].balance, 250) << "the newest counts as the latest";
  EXPECT_EQ(history[1].balance, 100);
  EXPECT_EQ(history[0].snapshotDate, kTodayMidnight);
  EXPECT_EQ(history[1].snapshotDate, kTodayMidnight);
  EXPECT_EQ(accounts().getAccountById(id)->lastBalance, 250);
  EXPECT_EQ(accounts().getAccountById(id)->name, QStringLiteral("Main checking"));
}

TEST_F(BankAccountHandlerTest, ContinueUpdatesListedAccountsWithoutSnapshotsAndInsertsNewOnesWithOne) {
  const QString id = BankAccountHandler::presaveBankAccount(db(), draft(QStringLiteral("Checking"), 100));
  // The first draft has an id and is updated, the second has none and is inserted. The 999 is
  // deliberately different from the presaved 100, yet it adds no snapshot.
  BankAccountHandler::saveAccounts(
      db(), provider, {draft(QStringLiteral("Renamed"), 999).withId(id), draft(QStringLiteral("Brand new"), 40)});
  EXPECT_EQ(snapshots(id).size(), 1u) << "the listed account's balance was recorded when it was presaved";
  EXPECT_EQ(accounts().getAccountById(id)->name, QStringLiteral("Renamed"));
  const auto all = BankAccountHandler::loadOnboardingAccounts(db());
  ASSERT_EQ(all.size(), 2u);
  // The new account's id was generated during the save, so the account is looked up by its name.
  const auto fresh = std::find_if(all.begin(), all.end(), [](const AccountDraft& d) { return d.name == QStringLiteral("Brand new"); });
  ASSERT_NE(fresh, all.end());
  EXPECT_EQ(snapshots(*fresh->id).size(), 1u);
  EXPECT_EQ(fresh->balance, 40);
  EXPECT_TRUE(stepDone());
}

TEST_F(BankAccountHandlerTest, TypedBankNamesBecomeInstitutions) {
  // The unusual colour marks this institution, so a newly created one with the same name can be
  // told apart by its grey.
  const QString existing = db().dao<InstitutionsDao>().insertInstitutionIfAbsent(QStringLiteral("First National Bank"),
                                                                                 QStringLiteral("#123456"));
  struct Case {
    const char* label;
    std::optional<QString> selection;
    QString typed;
    bool hideExisting;
    enum { none, reused, created } expect;
  };
  // Matching ignores case and surrounding spaces, as the third row shows, and a typed name wins
  // over the local bank choice. The last row must stay last: it hides the institution that the two
  // rows before it reuse, and all rows share one database.
  const Case cases[] = {
      {"other without a name", kOtherInstitution, QString(), false, Case::none},
      {"other, visible match", kOtherInstitution, QStringLiteral("First National Bank"), false, Case::reused},
      {"local bank, visible match", kLocalBankInstitution, QStringLiteral("  first national bank "), false, Case::reused},
      {"other, no visible match", kOtherInstitution, QStringLiteral("First National Bank"), true, Case::created},
  };
  for (const Case& c : cases) {
    if (c.hideExisting) db().dao<InstitutionsDao>().softDeleteInstitution(existing);
    const AccountDraft d = buildAccountDraft({QStringLiteral("Acct"), QStringLiteral("10"), {}, c.typed},
                                             AccountChoices{.institutionId = c.selection}, {});
    const QString id = BankAccountHandler::presaveBankAccount(db(), d);
    const QueryRow r = row(id);
    EXPECT_TRUE(r.value("institution").isNull()) << c.label << ": the free-text column stays empty";
    if (c.expect == Case::none) {
      EXPECT_TRUE(r.value("institution_id").isNull()) << c.label;
      // With no name typed there is no institution to look up, so the checks below don't apply.
      continue;
    }
    const QString linked = r.text("institution_id");
    if (c.expect == Case::reused) {
      EXPECT_EQ(linked, existing) << c.label;
    } else {
      EXPECT_NE(linked, existing) << c.label;
      const auto made = db().dao<InstitutionsDao>().getInstitution(linked);
      ASSERT_TRUE(made) << c.label;
      EXPECT_EQ(made->name, QStringLiteral("First National Bank"));
      EXPECT_EQ(made->primaryColor, QStringLiteral("#616161"));
      EXPECT_EQ(made->secondaryColor, QStringLiteral("#616161"));
      EXPECT_EQ(made->institutionType, QStringLiteral("bank"));
    }
  }
}

TEST_F(BankAccountHandlerTest, ALoadedFreeTextInstitutionIsLinkedAtContinueAndItsTextEmptied) {
  // The account is inserted through the DAO with a free-text institution and no snapshot, a form
  // that presaving does not produce.
  NewBankAccount old;
  old.name = QStringLiteral("Old account");
  old.institution = QStringLiteral("Riverside Credit");
  const QString id = accounts().insertAccount(old);
  const auto drafts = BankAccountHandler::loadOnboardingAccounts(db());
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(drafts[0].customInstitution, QStringLiteral("Riverside Credit"));
  EXPECT_EQ(drafts[0].balance, 0) << "no snapshot yet";
  // The loaded text is turned into a linked institution here, and the text column becomes NULL so
  // that the name is kept in one place.
  BankAccountHandler::saveAccounts(db(), provider, drafts);
  const QueryRow r = row(id);
  EXPECT_TRUE(r.value("institution").isNull());
  const auto linked = db().dao<InstitutionsDao>().getInstitution(r.text("institution_id"));
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->name, QStringLiteral("Riverside Credit"));
}

TEST_F(BankAccountHandlerTest, LastFourDigitsOfAnAccountMadeElsewhereSurviveAnEditAndContinue) {
  NewBankAccount elsewhere;
  elsewhere.name = QStringLiteral("Joint");
  elsewhere.lastFour = QStringLiteral("4821");
  const QString id = accounts().insertAccount(elsewhere);
  // Starting from the loaded draft and changing just its name means that the digits must pass
  // through both the edit and the later save without loss.
  AccountDraft d = BankAccountHandler::loadOnboardingAccounts(db()).front();
  d.name = QStringLiteral("Joint account");
  BankAccountHandler::updatePresavedBankAccount(db(), d);
  EXPECT_EQ(accounts().getAccountById(id)->lastFour, QStringLiteral("4821"));
  BankAccountHandler::saveAccounts(db(), provider, {d});
  EXPECT_EQ(accounts().getAccountById(id)->lastFour, QStringLiteral("4821"));
  EXPECT_EQ(accounts().getAccountById(id)->name, QStringLiteral("Joint account"));
}

TEST_F(BankAccountHandlerTest, AFailureStopsContinueKeepsTheEarlierAccountsAndLeavesTheStepOpen) {
  std::vector<AccountDraft> drafts;
  for (const char* name : {"A", "B", "C", "D"}) drafts.push_back(draft(QLatin1String(name), 1));
  // Giving the first draft an id sends it down the update path, so the test covers an update and
  // an insert that succeed before the failure.
  drafts[0] = drafts[0].withId(BankAccountHandler::presaveBankAccount(db(), drafts[0]));
  drafts[0].name = QStringLiteral("A2");
  // The trigger rejects only the insert of C. A2 and B are already written and stay, while D is
  // never reached, which shows that the save stops at the first error and does not undo earlier
  // accounts.
  db().customStatement(QStringLiteral("CREATE TRIGGER fail_c BEFORE INSERT ON bank_accounts WHEN NEW.name = 'C' "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  EXPECT_ANY_THROW(BankAccountHandler::saveAccounts(db(), provider, drafts));
  QStringList names;
  for (const AccountDraft& d : BankAccountHandler::loadOnboardingAccounts(db())) names << d.name;
  names.sort();
  EXPECT_EQ(names, (QStringList{"A2", "B"}));
  EXPECT_FALSE(stepDone());
  // The percent signs are LIKE wildcards: the logged message must begin with the handler's text
  // and contain the database's reason, and it must be logged once.
  const auto logged = db().customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM error_log WHERE message LIKE ?"),
                                        {QStringLiteral("Error saving bank account: %disk full%")});
  EXPECT_EQ(logged.front().integer("n"), 1);
}

// The view model ---------------------------------------------------------------------

TEST_F(BankAccountHandlerTest, TheFormShowsBelowFourAccountsAndAfterEveryRemoval) {
  BankAccountViewModel vm(&db(), &provider);
  for (int i = 0; i < 3; ++i) BankAccountHandler::presaveBankAccount(db(), draft(QStringLiteral("A%1").arg(i), 1));
  vm.loadDrafts();
  EXPECT_TRUE(vm.showForm());
  // This is the fourth account, which hides the form. The id checked below shows that adding a
  // draft stores it at once.
  vm.addDraft(draft(QStringLiteral("Fourth"), 4));
  EXPECT_FALSE(vm.showForm());
  ASSERT_TRUE(vm.drafts().back().id);
  // A second view model starts from the database alone, so its form state cannot be left over from
  // the first.
  BankAccountViewModel reopened(&db(), &provider);
  reopened.loadDrafts();
  EXPECT_FALSE(reopened.showForm()) << "four stored accounts open with the form hidden";
  reopened.removeDraft(0);
  EXPECT_TRUE(reopened.showForm());
  EXPECT_EQ(BankAccountHandler::loadOnboardingAccounts(db()).size(), 3u) << "the removed account is hidden";
}

TEST_F(BankAccountHandlerTest, AFailedWriteLeavesTheListAsItWas) {
  BankAccountViewModel vm(&db(), &provider);
  vm.addDraft(draft(QStringLiteral("Kept"), 5));
  // The trigger is created after the draft is added and blocks updates only. Removing fails too,
  // because a removal marks the row as hidden instead of deleting it.
  db().customStatement(QStringLiteral("CREATE TRIGGER no_writes BEFORE UPDATE ON bank_accounts "
                                      "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
  EXPECT_ANY_THROW(vm.updateDraft(0, draft(QStringLiteral("Changed"), 6)));
  EXPECT_ANY_THROW(vm.removeDraft(0));
  ASSERT_EQ(vm.draftCount(), 1);
  EXPECT_EQ(vm.drafts()[0].name, QStringLiteral("Kept"));
  EXPECT_ANY_THROW(vm.saveAccounts());
  // The saving flag must be cleared even when the save throws, or the view model would keep
  // reporting a save in progress.
  EXPECT_FALSE(vm.saving());
}

}  // namespace
}  // namespace cw::test
