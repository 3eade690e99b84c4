/*
 * Checks the loans step of onboarding from typed text to stored rows: lender choice, field
 * validation, draft conversion, tile texts, and saving loans owed and money lent. The tests call
 * the step's free functions directly against the encrypted database of a freshly created account,
 * then read the result back through the loaders or with plain SQL. State passes between calls
 * through the draft's id: a presave returns it, and later updates or replacements find their row
 * by it. Failures are provoked with SQLite triggers, so the step's own error paths run.
 */
#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step6_bank_account/bank_account_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_actions.h"
#include "features/onboarding/step_loans_onboarding/loans_handler.h"
#include "onboarding_fixture.h"
#include "core/utils/currency_formatter.h"

namespace cw::test {
namespace {

// Adds an open account and one known bank to the base fixture. The base constructor clears the
// session and builds the provider first, so the account made here is the one the tests work on.
class LoansHandlerTest : public OnboardingTest {
 protected:
  // EXPECT is used because ASSERT returns from the function, which a constructor does not allow. A
  // failed account creation is therefore reported, but the next line still runs and needs the
  // session.
  LoansHandlerTest() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    harbor = db().dao<InstitutionsDao>().insertInstitutionIfAbsent(QStringLiteral("Harbor Savings"),
                                                                   QStringLiteral("#1E88E5"));
  }
  // Looked up through the current session on each call, so it needs an unlocked account; a
  // reference kept across a lock would outlive its database.
  AppDatabase& db() const { return AppSession::current()->database(); }
  // The id has to exist: the first row is taken without checking that there is one.
  QueryRow loanRow(const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT * FROM loans WHERE id = ?"), {id}).front();
  }
  // The query must name its result column n, as in "SELECT COUNT(*) AS n".
  int count(const char* sql) const { return int(db().customSelect(QLatin1String(sql)).front().integer("n")); }
  // A step without a row counts as not done, the same as a row whose completed is not 1.
  bool stepDone() const {
    const auto r = db().dao<OnboardingDao>().getStep(QStringLiteral("loans_setup"));
    return r && r->completed == 1;
  }
  std::vector<FinancialInstitution> banks() const { return loansLoadInstitutions(db()); }
  // Sets just the two fields given here. Id and principal stay unset, which the principal test
  // relies on for its "Unknown" loan.
  static LoanDraft loan(const QString& name, double balance) {
    LoanDraft d;
    d.name = name;
    d.balance = balance;
    return d;
  }
  static LoanGivenDraft lent(const QString& who, double amount) {
    LoanGivenDraft d;
    d.borrowerName = who;
    d.amount = amount;
    return d;
  }
  // Id of the Harbor Savings row, as returned by the insert.
  QString harbor;
};

// Runs the rows in order against one database, so an institution added by one row is there for the
// next. That order matters for the two First Bank rows: the first creates it, the second has to
// find it.
TEST_F(LoansHandlerTest, TheLenderChoiceGivesTheStoredIdAndName) {
  struct Case {
    const char* label;
    std::optional<QString> selection;
    QString typed;
    std::optional<QString> id;  // "new" stands for the institution the typed name makes
    std::optional<QString> name;
  };
  const QString local = kLocalBankInstitution;
  const std::optional<QString> none;
  const Case cases[] = {
      {"a listed institution", harbor, {}, harbor, QStringLiteral("Harbor Savings")},
      {"a listed institution ignores stale text", harbor, QStringLiteral("Mom"), harbor,
       QStringLiteral("Harbor Savings")},
      {"the local bank without a name", local, {}, local, QStringLiteral("Local / Community Bank")},
      {"the local bank with a name", local, QStringLiteral(" First Bank "), QStringLiteral("new"),
       QStringLiteral("First Bank")},
      {"another lender with that name finds it", kOtherLender, QStringLiteral("First Bank"), QStringLiteral("new"),
       QStringLiteral("First Bank")},
      {"another lender without a name", kOtherLender, QStringLiteral("  "), none, none},
      {"nothing chosen, a person typed", none, QStringLiteral("Mom"), none, QStringLiteral("Mom")},
      {"nothing at all", none, {}, none, none},
  };
  // Id made by the first "new" row. The second is compared with it, so a duplicate First Bank
  // would show up as a different id.
  std::optional<QString> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The last argument is the draft as stored before the edit; none here, as for a new loan. The
    // bank list is read again for each row, after any insert by an earlier one.
    const LenderPair pair = loansResolveLender(db(), c.selection, c.typed, banks(), std::nullopt);
    EXPECT_EQ(pair.name, c.name);
    // An empty optional is unequal to any string, so rows that expect no id take the else branch
    // and are checked there for having none.
    if (c.id == QStringLiteral("new")) {
      ASSERT_TRUE(pair.id);
      if (!made) made = pair.id;
      EXPECT_EQ(pair.id, made) << "the typed lender is looked up before one is added";
      const auto inst = db().dao<InstitutionsDao>().getInstitution(*pair.id);
      ASSERT_TRUE(inst);
      EXPECT_EQ(inst->name, QStringLiteral("First Bank"));
      EXPECT_EQ(inst->primaryColor, QStringLiteral("#616161"));
      EXPECT_EQ(inst->institutionType, QStringLiteral("bank"));
    } else {
      EXPECT_EQ(pair.id, c.id);
    }
  }
}

// The name field comes prefilled with the preset's own name. Taken as typed text, it would add an
// institution, as " First Bank " does in the table above; passing the stored draft lets the
// unchanged name be recognised and the preset id kept.
TEST_F(LoansHandlerTest, AnUnchangedLocalBankLoanKeepsThePreset) {
  LoanDraft stored = loan(QStringLiteral("Car"), 9000);
  stored.institutionId = kLocalBankInstitution;
  stored.institutionName = kLocalBankName;
  const LoanTexts texts = initialLoanTexts(stored);
  EXPECT_EQ(texts.lenderName, kLocalBankName) << "the bank name field shows the preset name";
  const LenderPair pair = loansResolveLender(db(), stored.institutionId, texts.lenderName, banks(), stored);
  EXPECT_EQ(pair, (LenderPair{kLocalBankInstitution, kLocalBankName}));
}

// The lender field starts empty for this id, so neither the typed text nor the list of banks
// supplies a name. It has to come from the stored draft, or saving an unrelated edit would lose
// it.
TEST_F(LoansHandlerTest, AnInstitutionNotOfferedKeepsTheStoredName) {
  const QString broker = QStringLiteral("broker-fidelity");  // stored, but not a bank the sheet lists
  LoanDraft stored = loan(QStringLiteral("Margin"), 500);
  stored.institutionId = broker;
  stored.institutionName = QStringLiteral("Fidelity Investments");
  const LoanTexts texts = initialLoanTexts(stored);
  EXPECT_TRUE(texts.lenderName.isEmpty());
  const LenderPair pair = loansResolveLender(db(), broker, texts.lenderName, banks(), stored);
  EXPECT_EQ(pair, (LenderPair{broker, QStringLiteral("Fidelity Investments")}));
}

TEST_F(LoansHandlerTest, FieldChecks) {
  struct Case {
    // Each validator takes the raw text and returns the message to show, or nothing when the text
    // is accepted.
    std::optional<QString> (*check)(const QString&);
    const char* text;
    std::optional<QString> message;
  };
  const std::optional<QString> ok;
  // The rows mark where the fields differ. Blank passes for the minimum payment and the APR, but
  // not for the balance or the lent amount; "0" is a valid balance but not a valid lent amount;
  // 100 is the highest APR and 100.01 is refused. A lone "." is tried on each numeric field
  // because it consists of an allowed character yet is no number.
  const Case cases[] = {
      {validateLoanName, "  ", QStringLiteral("Enter a loan name")},
      {validateLoanName, " Car ", ok},
      {validateLoanBalance, "0", ok},
      {validateLoanBalance, "12,500.75", ok},
      {validateLoanBalance, "", QStringLiteral("Enter a valid balance")},
      {validateLoanBalance, ".", QStringLiteral("Enter a valid balance")},
      {validateMinPayment, " ", ok},
      {validateMinPayment, "250", ok},
      {validateMinPayment, ".", QStringLiteral("Invalid")},
      {validateLoanApr, "", ok},
      {validateLoanApr, "0", ok},
      {validateLoanApr, "100", ok},
      {validateLoanApr, "100.01", QStringLiteral("0-100")},
      {validateLoanApr, "1.2.3", QStringLiteral("0-100")},
      {validateLoanApr, ".", QStringLiteral("0-100")},
      {validateBorrowerName, " ", QStringLiteral("Enter the borrower's name")},
      {validateLentAmount, " ", QStringLiteral("Enter an amount")},
      {validateLentAmount, ".", QStringLiteral("Invalid amount")},
      {validateLentAmount, "0", QStringLiteral("Amount must be greater than 0")},
      {validateLentAmount, "1,200", ok},
  };
  for (const Case& c : cases) EXPECT_EQ(c.check(QLatin1String(c.text)), c.message) << c.text;
}

// The draft holds the APR as a fraction and the sheet shows a percentage: 0.065 becomes "6.50" and
// must come back as 0.065. Amounts are written with two decimals and no thousands separator, so
// 12000.5 becomes "12000.50".
TEST_F(LoansHandlerTest, TheSheetsTextsGoBackToTheSameDraft) {
  LoanDraft d = loan(QStringLiteral("Student"), 12000.5);
  d.apr = 0.065;
  d.principal = 20000;
  d.minPayment = 210;
  d.loanType = QStringLiteral("student");
  d.portalUrl = QStringLiteral("https://loans.example.com");
  const LoanTexts t = initialLoanTexts(d);
  EXPECT_EQ(t.apr, QStringLiteral("6.50"));
  EXPECT_EQ(t.balance, QStringLiteral("12000.50"));
  const LoanDraft back = buildLoanDraft(t, d.loanType, {});
  ASSERT_TRUE(back.apr);
  EXPECT_DOUBLE_EQ(*back.apr, 0.065);
  EXPECT_EQ(back.principal, 20000);
  EXPECT_EQ(back.minPayment, 210);
  EXPECT_EQ(back.portalUrl, d.portalUrl);

  // Starts from the good texts and spoils the optional fields alone, so a value missing from the
  // result can be put down to its own text.
  LoanTexts odd = t;
  odd.principal = QStringLiteral(".");
  odd.minPayment = QString();
  odd.url = QStringLiteral("   ");
  const LoanDraft quiet = buildLoanDraft(odd, std::nullopt, {});
  EXPECT_FALSE(quiet.principal) << "an unreadable original balance is dropped silently";
  EXPECT_FALSE(quiet.minPayment);
  EXPECT_FALSE(quiet.portalUrl);
}

TEST_F(LoansHandlerTest, TileTexts) {
  struct Case {
    std::optional<QString> type;
    QString label;
  };
  // An unknown type such as "payday" is shown as stored, and no type gives an empty label.
  const Case cases[] = {{QStringLiteral("auto"), QStringLiteral("Auto / Car")},
                        {QStringLiteral("medical"), QStringLiteral("Medical")},
                        {QStringLiteral("mortgage"), QStringLiteral("Mortgage")},
                        {QStringLiteral("payday"), QStringLiteral("payday")},
                        {std::nullopt, QString()}};
  for (const Case& c : cases) EXPECT_EQ(loanTypeCardLabel(c.type), c.label) << c.type.value_or("none").toStdString();

  LoanDraft d = loan(QStringLiteral("Car"), 8400);
  d.institutionName = QStringLiteral("Harbor Savings");
  d.loanType = QStringLiteral("auto");
  EXPECT_EQ(loanTileParts(d), (QStringList{QStringLiteral("Harbor Savings"), QStringLiteral("Auto / Car"),
                                           formatCurrency(8400)}));
  LoanGivenDraft g = lent(QStringLiteral("Sam"), 500);
  EXPECT_EQ(loanGivenTileSubtitle(g), formatCurrency(500));
  g.expectedMonthlyPayment = 50;
  EXPECT_EQ(loanGivenTileSubtitle(g), formatCurrency(500) + QStringLiteral(" - ") + formatCurrency(50) +
                                          QStringLiteral("/mo"));
}

// Equal principal and balance carry no extra information, so such a row loads with no principal,
// just like a loan entered without one. The 10000 against 3000 row shows that a differing
// principal survives the load.
TEST_F(LoansHandlerTest, APrincipalEqualToTheBalanceLoadsAsNoneAndIsStoredAsTheBalance) {
  LoanDraft same = loan(QStringLiteral("Same"), 4000);
  same.principal = 4000;
  const QString sameId = loansPresave(db(), same);
  LoanDraft paid = loan(QStringLiteral("Paid down"), 3000);
  paid.principal = 10000;
  const QString paidId = loansPresave(db(), paid);
  LoanDraft unknown = loan(QStringLiteral("Unknown"), 2000);
  const QString unknownId = loansPresave(db(), unknown);
  EXPECT_DOUBLE_EQ(loanRow(unknownId).real("principal"), 2000) << "no principal stores the balance";

  // Sorted by balance, the rows come as 4000, 3000, 2000, which is what the indexes below rely on.
  const std::vector<LoanDraft> loaded = loansLoadDrafts(db());
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].id, sameId) << "highest balance first";
  EXPECT_FALSE(loaded[0].principal);
  EXPECT_EQ(loaded[1].principal, 10000);
  EXPECT_FALSE(loaded[2].principal);

  // Writes back a draft whose principal was dropped on load; the row must still end up with 4000,
  // not with null or zero.
  loansUpdatePresaved(db(), loaded[0]);
  EXPECT_DOUBLE_EQ(loanRow(sameId).real("principal"), 4000);
  EXPECT_DOUBLE_EQ(loanRow(paidId).real("principal"), 10000);
}

// The row has values in columns the step does not edit. Both write paths, the update of a presaved
// row and the final save, must change the edited columns and leave the others as they were.
TEST_F(LoansHandlerTest, ALoanMadeElsewhereKeepsWhatTheStepDoesNotEdit) {
  LoanInput in;
  in.name = QStringLiteral("Mortgage");
  in.principal = 300000;
  in.currentBalance = 250000;
  in.paymentDueDay = 5;
  in.notes = QStringLiteral("Fixed for 30 years");
  in.bankAccountId = QStringLiteral("acct-1");
  in.countAgainstNetWorth = true;
  const QString id = db().dao<LoansDao>().insertLoan(in);
  db().customStatement(QStringLiteral("UPDATE loans SET origination_date = 1500000000000, currency = 'CAD' WHERE id = ?"),
                       {id});

  std::vector<LoanDraft> drafts = loansLoadDrafts(db());
  ASSERT_EQ(drafts.size(), 1u);
  LoanDraft edited = drafts[0];
  edited.name = QStringLiteral("Home loan");
  edited.balance = 249000;
  edited.apr = 0.055;
  loansUpdatePresaved(db(), edited);
  // The draft carries the id it was loaded with, so this has to write to the existing row. The
  // checks below read by the original id and would find nothing if the row had been replaced.
  saveLoansAndComplete(db(), provider, {edited});

  const QueryRow r = loanRow(id);
  EXPECT_EQ(r.text("name"), QStringLiteral("Home loan"));
  EXPECT_DOUBLE_EQ(r.real("current_balance"), 249000);
  EXPECT_DOUBLE_EQ(r.real("principal"), 300000);
  EXPECT_DOUBLE_EQ(r.real("apr"), 0.055);
  EXPECT_EQ(r.integer("payment_due_day"), 5);
  EXPECT_EQ(r.integer("origination_date"), 1500000000000);
  EXPECT_EQ(r.text("notes"), QStringLiteral("Fixed for 30 years"));
  EXPECT_EQ(r.text("bank_account_id"), QStringLiteral("acct-1"));
  EXPECT_EQ(r.text("currency"), QStringLiteral("CAD"));
  EXPECT_EQ(r.integer("count_against_net_worth"), 1);
  EXPECT_TRUE(stepDone());
}

// Counterpart of the test above: a loan entered in this step is stored with the net worth flag at
// 0, and with null, not zero or empty text, for the due day and the bank account.
TEST_F(LoansHandlerTest, ALoanEnteredHereIsLeftOutOfNetWorth) {
  LoanDraft d = loan(QStringLiteral("Personal"), 1500);
  d.institutionId = harbor;
  d.institutionName = QStringLiteral("Harbor Savings");
  const QueryRow r = loanRow(loansPresave(db(), d));
  EXPECT_EQ(r.integer("count_against_net_worth"), 0);
  EXPECT_FALSE(r.integerOrNull("payment_due_day"));
  EXPECT_FALSE(r.textOrNull("bank_account_id"));
  EXPECT_EQ(r.text("institution"), QStringLiteral("Harbor Savings"));
  EXPECT_EQ(r.text("institution_id"), harbor);
}

// An edit hides the old row and inserts a new one, so two edits leave two hidden rows and one
// shown. The clock moves 100 seconds before each edit, which lets lent_date tell which write made
// the row.
TEST_F(LoansHandlerTest, EditingMoneyLentReplacesTheRowInOneTransaction) {
  clock.set(1'700'000'000'000);
  LoanGivenDraft d = lent(QStringLiteral("Sam"), 400);
  d.id = loansGivenPresave(db(), d);
  const QString first = *d.id;
  clock.set(1'700'000'100'000);
  d.amount = 350;
  // The returned id must go back into the draft: the next replacement hides the row that id names,
  // and an old id would leave this one shown beside its successor.
  d.id = loansGivenReplacePresaved(db(), d);
  clock.set(1'700'000'200'000);
  d.notes = QStringLiteral("Car repair");
  const QString last = loansGivenReplacePresaved(db(), d);

  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM loans_given WHERE is_hidden = 1"), 2);
  const std::vector<LoanGivenDraft> shown = loansGivenLoadDrafts(db());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, last);
  EXPECT_NE(last, first);
  EXPECT_EQ(shown[0].amount, 350);
  EXPECT_EQ(shown[0].notes, QStringLiteral("Car repair"));
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT lent_date FROM loans_given WHERE id = ?"), {last})
                .front()
                .integer("lent_date"),
            1'700'000'200'000)
      << "the new row is dated now";

  // A TEMP trigger belongs to this connection and is not written to the database file.
  // RAISE(ABORT) undoes just the failing statement, so a row hidden earlier in the same
  // transaction comes back only if the whole transaction is rolled back.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_lent BEFORE INSERT ON loans_given "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  LoanGivenDraft again = shown[0];
  again.amount = 10;
  EXPECT_THROW(loansGivenReplacePresaved(db(), again), std::exception);
  const std::vector<LoanGivenDraft> still = loansGivenLoadDrafts(db());
  ASSERT_EQ(still.size(), 1u) << "a failed insert leaves the old row shown";
  EXPECT_EQ(still[0].id, last);
  EXPECT_EQ(still[0].amount, 350);
}

// An empty loan list is a valid save: it returns no message and still completes the step.
TEST_F(LoansHandlerTest, SavingWithOnlyMoneyLentWritesNoLoan) {
  loansGivenPresave(db(), lent(QStringLiteral("Sam"), 400));
  EXPECT_EQ(loansSave(db(), provider, {}), std::nullopt);
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM loans"), 0);
  EXPECT_TRUE(stepDone());
}

TEST_F(LoansHandlerTest, AFailedSaveSaysWhatFailedAndLeavesTheStepOpen) {
  // The condition on the name lets the first loan through and stops the second, so the save fails
  // halfway.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_loan BEFORE INSERT ON loans WHEN NEW.name = 'Bad' "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  // The error comes back as text instead of an exception. The loans are not saved as one
  // transaction: "Good" stays in the table, and the step is marked done only after all rows are
  // written, so it remains open here.
  const auto message = loansSave(db(), provider, {loan(QStringLiteral("Good"), 10), loan(QStringLiteral("Bad"), 20)});
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->startsWith(QStringLiteral("Error saving: "))) << message->toStdString();
  EXPECT_TRUE(message->contains(QStringLiteral("disk is full")));
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM loans"), 1) << "rows before the failure stay written";
  EXPECT_FALSE(stepDone());
}

}  // namespace
}  // namespace cw::test
