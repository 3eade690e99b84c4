/*
 * Checks the rules behind the bank account form, from the texts a user types to the rows that are
 * written. The plain tests call validators and converters on values alone, mostly as tables of
 * input and expected answer. The AccountFormDbTest ones run against the fixture's database, and
 * cover how a chosen or typed institution becomes an id and how an account is added with its first
 * snapshot.
 */
#include "accounts_fixture.h"
#include "features/accounts/bank_account_form_logic.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "shared/utils/account_validators.h"

namespace cw {
namespace {

// A validator returns an error text, or an empty optional for good input, so EXPECT_FALSE here
// means accepted.
TEST(AccountValidators, Table) {
  const QString long129(129, QChar('a'));
  const QString long128(128, QChar('a'));
  EXPECT_EQ(validateAccountName(QString("  ")), "Enter an account name");
  EXPECT_EQ(validateAccountName(long129), "Too long (max 128 characters)");
  // 132 characters as typed but 128 once trimmed: the limit applies to the trimmed name.
  EXPECT_FALSE(validateAccountName(QString(QStringLiteral("  ") + long128 + QStringLiteral("  "))));
  EXPECT_EQ(validateAccountName(QString("abcdef"), 5), "Too long (max 5 characters)");

  // A null error marks a text that must pass. A grouping comma is allowed, a currency sign is not,
  // and zero is a valid balance.
  struct Case {
    const char* text;
    const char* error;
  } balances[] = {{"", "Enter a balance"},      {" ", "Enter a balance"},   {"1.2.3", "Enter a valid amount"},
                  {"$5", "Enter a valid amount"}, {"-0.01", "Balance cannot be negative"},
                  {"0", nullptr},              {"1,250.5", nullptr}};
  for (const Case& c : balances) {
    const auto e = validateBalance(QString::fromUtf8(c.text));
    if (c.error)
      EXPECT_EQ(e, QString::fromUtf8(c.error)) << c.text;
    else
      EXPECT_FALSE(e) << c.text;
  }

  EXPECT_FALSE(validateNotes(QString(500, QChar('x'))));
  EXPECT_EQ(validateNotes(QString(501, QChar('x'))), "Too long (max 500 characters)");
  EXPECT_EQ(parseOptionalNotes("  note \n"), "note");
  // Blank notes become no value at all, not an empty text.
  EXPECT_FALSE(parseOptionalNotes(" \n "));
}

TEST(AccountFormFields, TypesLastFourAndGoalSwitch) {
  // A stored type outside the known list opens as "other" with its text kept for editing; no
  // stored type opens as "checking".
  EXPECT_EQ(openedAccountType(QString("HSA")).type, "other");
  EXPECT_EQ(openedAccountType(QString("HSA")).customText, "HSA");
  EXPECT_EQ(openedAccountType(std::nullopt).type, "checking");
  EXPECT_EQ(openedAccountType(QString("money_market")).customText, "");
  // The way back for saving: custom text counts only under "other", is trimmed, and when blank
  // leaves "other" itself.
  EXPECT_EQ(resolveAccountType("other", " HSA "), "HSA");
  EXPECT_EQ(resolveAccountType("other", "  "), "other");
  EXPECT_EQ(resolveAccountType("savings", "HSA"), "savings");

  for (const char* bad : {"1", "12", "123"}) EXPECT_EQ(validateLastFour(bad), "Enter exactly 4 digits") << bad;
  // The field is optional, so empty passes while one to three digits do not.
  EXPECT_FALSE(validateLastFour(""));
  EXPECT_FALSE(validateLastFour("1234"));
  EXPECT_EQ(keptLastFour("1234"), "1234");
  EXPECT_FALSE(keptLastFour("123"));

  // The switch needs one active account when adding and two when editing: savings with 1 shows it
  // in the first case and not in the second. Checking never shows it here, and neither does a raw
  // custom type such as "HSA", even with 5.
  struct Case {
    const char* type;
    int active;
    bool editing;
    bool shown;
  } cases[] = {{"savings", 1, true, false},     {"savings", 2, true, true},   {"savings", 1, false, true},
               {"savings", 0, false, false},    {"money_market", 1, false, true}, {"other", 2, true, true},
               {"checking", 5, true, false},    {"HSA", 5, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(showGoalAccountSwitch(c.type, c.active, c.editing), c.shown) << c.type << c.active << c.editing;
}

TEST(AccountFormInstitutions, MatchesByLowerCasedName) {
  FinancialInstitution chase;
  chase.id = "i1";
  chase.name = "Chase Bank";
  FinancialInstitution ally;
  ally.id = "i2";
  ally.name = "Ally";
  const std::vector<FinancialInstitution> all{chase, ally};
  EXPECT_EQ(matchInstitutionByName(all, "chase bank"), "i1");  // equal
  EXPECT_EQ(matchInstitutionByName(all, "CHASE"), "i1");       // contained in the name
  EXPECT_EQ(matchInstitutionByName(all, "Ally Financial"), "i2");  // contains the name
  // "alliant" and "ally" share a beginning, but neither contains the other.
  EXPECT_FALSE(matchInstitutionByName(all, "Alliant"));
  // An empty text is contained in any name, so a blank one must be turned away before the search
  // or it would match the first entry.
  EXPECT_FALSE(matchInstitutionByName(all, "  "));
}

class AccountFormDbTest : public test::AccountsDbTest {};

TEST_F(AccountFormDbTest, InstitutionResolutionTable) {
  InstitutionsDao& dao = institutionsDao(db);
  bool typed = false;
  // An id that is already an institution's passes through, and the typed name is ignored.
  EXPECT_EQ(resolveInstitutionForSave(dao, QString("inst-x"), "ignored", &typed), "inst-x");
  EXPECT_FALSE(typed);
  EXPECT_EQ(resolveInstitutionForSave(dao, std::nullopt, "ignored", &typed), std::nullopt);
  // With a blank name the local bank choice keeps its own id, while the "other" choice below
  // yields none.
  EXPECT_EQ(resolveInstitutionForSave(dao, QString(kLocalBankInstitutionId), "  ", &typed), kLocalBankInstitutionId);
  EXPECT_FALSE(typed);
  EXPECT_EQ(resolveInstitutionForSave(dao, QString(kOtherInstitutionChoice), "", &typed), std::nullopt);

  const auto created = resolveInstitutionForSave(dao, QString(kOtherInstitutionChoice), " Alliant Credit Union ", &typed);
  ASSERT_TRUE(created);
  // The flag reports that the institution came from typed text; the last call below shows that the
  // argument may be left out.
  EXPECT_TRUE(typed);
  const auto inst = dao.getInstitution(*created);
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->name, "Alliant Credit Union");
  EXPECT_EQ(inst->primaryColor, "#607D8B");
  // The same name again reuses it.
  EXPECT_EQ(resolveInstitutionForSave(dao, QString(kLocalBankInstitutionId), "Alliant Credit Union"), created);
}

TEST_F(AccountFormDbTest, AddWritesAccountAndFirstSnapshotTogether) {
  NewBankAccount a;
  a.name = "Rainy Day";
  a.accountType = "savings";
  const QString id = addBankAccountWithSnapshot(db, a, 1250.5, clock.now());
  const BankAccountWithSnapshot stored = account(id);
  EXPECT_EQ(stored.name, "Rainy Day");
  EXPECT_DOUBLE_EQ(*stored.lastBalance, 1250.5);
  EXPECT_EQ(*stored.lastSnapshotDate, clock.now());
}

TEST_F(AccountFormDbTest, FailingSnapshotInsertLeavesNoAccount) {
  // The trigger makes the database itself refuse the snapshot, so the zero count at the end proves
  // that the account insert does not outlive a failed snapshot.
  db.customStatement(
      "CREATE TRIGGER fail_snap BEFORE INSERT ON bank_snapshots BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END", {},
      {});
  NewBankAccount a;
  a.name = "Checking";
  EXPECT_THROW(addBankAccountWithSnapshot(db, a, 10.0, clock.now()), std::exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_accounts"), 0);
}

}  // namespace
}  // namespace cw
