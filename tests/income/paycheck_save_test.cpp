/*
 * Follows a paycheck from its form to the rows it leaves in the database. PaycheckFormState holds
 * and validates the entries, planPaycheckSave turns them into a plan of period, transfers,
 * deductions and contributions, and PaycheckSaveService writes that plan as one unit. The rule
 * tests work on forms in memory, while the fixture tests save to a temporary database and read the
 * rows back with SQL. An edit passes on just the period of its plan, so rows written by earlier
 * saves stay as they were. A frozen clock lets dates be compared exactly.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/income/paycheck_breakdown_logic.h"
#include "features/income/paycheck_form_state.h"
#include "features/income/paycheck_save_service.h"
#include "support/local_time.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// By default the account has no tier and is included in the tab; both values matter when a form
// picks its deposit account.
BankAccountWithSnapshot account(const QString& id, const QString& name, std::optional<QString> tier = {},
                                bool inTab = true) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = name;
  a.accountTier = tier;
  a.includeInTab = inTab;
  return a;
}

// A valid new paycheck of 2,000 into account A.
PaycheckFormState validForm() {
  // The deposit account comes from forNew. The list is assigned directly instead of through
  // setBankAccounts, so no default is chosen here.
  PaycheckFormState s = PaycheckFormState::forNew(QStringLiteral("A"));
  s.bankAccounts = {account("A", "Checking"), account("B", "Joint"), account("C", "Savings")};
  s.amountText = QStringLiteral("2,000.00");
  return s;
}

// The service works on db, so db has to be declared before it. SetUp then adds the accounts that
// the forms refer to by id.
class PaycheckSaveTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 6, 14, 9)};
  AppDatabase db{openEncryptedDatabaseAtPath(testKey(), dir.file("p.db"))};
  PaycheckSaveService service{db};

  void SetUp() override {
    db.insert(BankAccountsCompanion::insert("A", "Checking", 1));
    db.insert(BankAccountsCompanion::insert("B", "Joint", 1));
    auto goal = BankAccountsCompanion::insert("G", "Vacation Fund", 1);
    // The goal flag is what later files the transfer to this account under savings-transfers
    // instead of internal-transfer.
    goal.isGoalAccount = 1;
    db.insert(goal);
    // The generated id is kept because contribution rows and their expenses are checked against
    // it. As the one investment account, it is also preset in new contribution entries.
    k401 = investmentsDao(db).insertAccount({"Work 401(k)", QString("401k"), {}, {}, 0, true, false});
  }

  // The form the fixture saves: splits to B and the goal account, one
  // unnamed deduction and a contribution with a match.
  PaycheckFormState fixtureForm(const QString& source = QStringLiteral("Acme Corp")) {
    PaycheckFormState s = PaycheckFormState::forNew(QStringLiteral("A"));
    s.setBankAccounts(bankAccountsDao(db).accountsWithSnapshots());
    s.investmentAccounts = investmentsDao(db).accountsWithSnapshot();
    s.amountText = QStringLiteral("2,000.00");
    s.grossText = QStringLiteral("2,600.00");
    s.sourceText = source;
    s.splits = {{QStringLiteral("B"), QStringLiteral("200")}, {QStringLiteral("G"), QStringLiteral("300")}};
    s.deductions = {{QString(), std::nullopt, QStringLiteral("45.00")}};
    // Must come after investmentAccounts is filled: switching on adds a first entry already
    // pointing to the lone account, and the two lines below write into that entry.
    s.setLogInvestment(true);
    s.invContribs.front().employeeContrib = QStringLiteral("100");
    s.invContribs.front().employerMatch = QStringLiteral("50");
    return s;
  }
  // A table name cannot be bound as a parameter, so it is joined into the statement; callers pass
  // fixed names.
  qint64 count(const QString& table) {
    return db.customSelect(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInteger();
  }
  QString text(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db.customSelect(sql, params);
    return rows.empty() ? QStringLiteral("<none>") : rows.front().at(0).displayText();
  }
  QString k401;
};

}  // namespace

// Each case takes a fresh valid form, changes one part of it and looks at a single message, so a
// failure points to one rule.
TEST(PaycheckRules, FieldMessagesAndSplitTotal) {
  struct Case {
    const char* name;
    std::function<void(PaycheckFormState&)> edit;
    std::function<QString(const PaycheckFormErrors&)> field;
    // Empty means that the field must show no error.
    QString message;
  };
  auto amount = [](const PaycheckFormErrors& e) { return e.amount; };
  auto gross = [](const PaycheckFormErrors& e) { return e.gross; };
  // Errors are matched to entries by position. An entry without an error can still have its place
  // in the list, as the zero match case shows by reading an empty message there.
  auto split0 = [](const PaycheckFormErrors& e) { return e.splits.at(0).amount; };
  auto deduction0 = [](const PaycheckFormErrors& e) { return e.deductions.at(0); };
  // The gross is compared with the net only if both can be read: 1,999.50 against 2,000.00 is
  // refused, equal amounts pass, and 5 against a net of "x" gives no gross error. A deduction must
  // be above zero while a match may be 0. A missing deposit account counts as an error when there
  // are accounts to choose from.
  const std::vector<Case> cases = {
      {"empty amount", [](auto& s) { s.amountText = "  "; }, amount, "Income amount is required"},
      {"zero amount", [](auto& s) { s.amountText = "0"; }, amount, "Enter a valid amount"},
      {"gross 0.50 below net", [](auto& s) { s.grossText = "1,999.50"; }, gross, "Gross cannot be less than take-home"},
      {"gross equal to net", [](auto& s) { s.grossText = "2,000.00"; }, gross, ""},
      {"gross with no usable net", [](auto& s) { s.amountText = "x"; s.grossText = "5"; }, gross, ""},
      {"gross not a number", [](auto& s) { s.grossText = "abc"; }, gross, "Enter a valid amount"},
      {"no deposit account", [](auto& s) { s.bankAccountId.reset(); },
       [](const auto& e) { return e.depositAccount; }, "Select the account this was deposited to"},
      {"no deposit account and no accounts", [](auto& s) { s.bankAccountId.reset(); s.bankAccounts.clear(); },
       [](const auto& e) { return e.depositAccount; }, ""},
      {"split without account", [](auto& s) { s.splits = {{std::nullopt, "5"}}; },
       [](const auto& e) { return e.splits.at(0).account; }, "Select an account"},
      {"split empty", [](auto& s) { s.splits = {{"B", ""}}; }, split0, "Enter amount"},
      {"deduction of 0", [](auto& s) { s.deductions = {{"", {}, "0"}}; }, deduction0, "Enter a valid amount"},
      {"deduction empty", [](auto& s) { s.deductions = {{"", {}, " "}}; }, deduction0, "Enter amount"},
      {"contribution without account", [](auto& s) { s.logInvestment = true; s.invContribs = {{{}, "10", ""}}; },
       [](const auto& e) { return e.contribs.at(0).account; }, "Select the investment account"},
      {"contribution missing", [](auto& s) { s.logInvestment = true; s.invContribs = {{"I", "", ""}}; },
       [](const auto& e) { return e.contribs.at(0).contribution; }, "Enter your contribution amount"},
      {"negative match", [](auto& s) { s.logInvestment = true; s.invContribs = {{"I", "10", "-1"}}; },
       [](const auto& e) { return e.contribs.at(0).match; }, "Enter a valid amount"},
      {"zero match", [](auto& s) { s.logInvestment = true; s.invContribs = {{"I", "10", "0"}}; },
       [](const auto& e) { return e.contribs.at(0).match; }, ""},
      {"notes too long", [](auto& s) { s.notesText = QString(501, 'n'); },
       [](const auto& e) { return e.notes; }, "Too long (max 500 characters)"},
  };
  for (const Case& c : cases) {
    PaycheckFormState s = validForm();
    c.edit(s);
    EXPECT_EQ(c.field(s.validate()), c.message) << c.name;
  }
  // Switched off, the contribution entries are not checked at all.
  PaycheckFormState off = validForm();
  off.invContribs = {{{}, "", "-1"}};
  EXPECT_FALSE(off.validate().any());

  // The total of the splits is a separate check from the field messages: validate accepts all
  // three forms, and splitTotalError alone refuses two of them.
  struct SplitCase {
    QString split;
    bool refused;
  };
  // Something must remain for the deposit account. Of 1,000.00, a split of 999.99 leaves a cent
  // and passes, while 1,000.00 leaves nothing and is refused just as 1,200 is.
  for (const SplitCase& c : std::vector<SplitCase>{{"1,000.00", true}, {"999.99", false}, {"1,200", true}}) {
    PaycheckFormState s = validForm();
    s.amountText = "1,000.00";
    s.splits = {{"B", c.split}};
    EXPECT_FALSE(s.validate().any()) << c.split.toStdString();
    EXPECT_EQ(s.splitTotalError().has_value(), c.refused) << c.split.toStdString();
  }
  // A split that does not parse counts as 0 in the total.
  PaycheckFormState odd = validForm();
  odd.amountText = "100";
  // The sum is 0 + 99, below the 100 paid, so the total raises no error.
  odd.splits = {{"B", "abc"}, {"C", "99"}};
  EXPECT_FALSE(odd.splitTotalError());
}

// A blank gross is filled in when the plan is built, so the period has a usable figure: 2,000 from
// the net here, or 2,500 once one is typed.
TEST(PaycheckRules, EmptyGrossIsStoredAsNet) {
  PaycheckFormState s = validForm();
  s.grossText = "  ";
  EXPECT_DOUBLE_EQ(planPaycheckSave(s).period.gross, 2000);
  s.grossText = "2,500";
  EXPECT_DOUBLE_EQ(planPaycheckSave(s).period.gross, 2500);
}

// The deposit account's share is what the splits leave of the 2,000. A split account takes the
// deductions only when its share is strictly larger, and between equal splits the first one keeps
// its place.
TEST(PaycheckRules, DeductionsGoToTheAccountWithTheLargestShare) {
  struct Case {
    std::vector<IncomeSplit> splits;
    QString expected;
  };
  const std::vector<Case> cases = {
      {{{"C", "300"}, {"B", "1,200"}}, "B"},  // the deposit keeps 500
      {{{"C", "300"}, {"B", "500"}}, "A"},    // the deposit keeps 1,200
      {{{"B", "1,000"}}, "A"},                // a tie stays with the deposit
      {{{"B", "900"}, {"C", "900"}}, "B"},    // the deposit keeps 200; the earlier split wins
  };
  for (const Case& c : cases) {
    PaycheckFormState s = validForm();
    s.splits = c.splits;
    s.deductions = {{"Garnishment", {}, "10"}};
    EXPECT_EQ(deductionAccountFor(s), c.expected);
    // The plan has to agree with the helper, since the plan is what gets written.
    EXPECT_EQ(planPaycheckSave(s).deductions.at(0).bankAccountId, c.expected);
  }
}

TEST(PaycheckRules, FormDefaultsAndPendingRule) {
  ScopedClockOverride clock(localMs(2024, 6, 14, 9));
  struct Case {
    std::vector<BankAccountWithSnapshot> accounts;
    std::optional<QString> given;
    std::optional<QString> expected;
  };
  // The primary account wins wherever it stands in the list, but one kept out of the tab is passed
  // over even if primary. The first account in the tab is next, and with none there the choice
  // stays empty. An account given to forNew is not replaced.
  const std::vector<Case> cases = {
      {{account("A", "A", "primary"), account("B", "B"), account("C", "C")}, {}, "A"},
      {{account("B", "B"), account("A", "A", "primary")}, {}, "A"},
      {{account("A", "A", "primary", false), account("B", "B"), account("C", "C")}, {}, "B"},
      {{account("A", "A", "primary", false), account("B", "B", {}, false)}, {}, std::nullopt},
      {{account("A", "A", "primary"), account("B", "B")}, "B", "B"},  // opened from B's page
  };
  for (const Case& c : cases) {
    PaycheckFormState s = PaycheckFormState::forNew(c.given);
    s.setBankAccounts(c.accounts);
    EXPECT_EQ(s.bankAccountId, c.expected);
  }

  // Posted unless the user says pending: no date makes a paycheck pending.
  PaycheckFormState s = PaycheckFormState::forNew();
  EXPECT_EQ(s.status(), "posted");
  s.setPayDay(QDateTime(QDate(2024, 6, 9), QTime(0, 0)));
  EXPECT_EQ(s.status(), "posted");
  // The day was passed as midnight, yet the form holds it at noon.
  EXPECT_EQ(s.payDate.time(), QTime(12, 0));
  s.setPayDay(QDateTime::fromMSecsSinceEpoch(nowMs()));
  EXPECT_EQ(s.status(), "posted");
  s.setStatus("pending");
  s.setPayDay(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
  EXPECT_EQ(s.status(), "pending");  // set by hand, it sticks

  // A stored row with an older type code and a pending status, to see how forEdit translates what
  // it loads: "freelance" becomes "gig".
  IncomePeriod stored;
  stored.id = "p1";
  stored.gross = 2000;
  stored.net = 2000;
  stored.incomeType = "freelance";
  stored.status = "pending";
  stored.payDate = localMs(2024, 6, 13, 10);
  PaycheckFormState edit = PaycheckFormState::forEdit(stored);
  EXPECT_EQ(edit.grossText, "2,000.00");  // shown even when equal to net
  EXPECT_EQ(edit.incomeType, "gig");
  // A pending status read from the row does not stick the way one set by hand does; choosing
  // another day turns it to posted.
  edit.setPayDay(QDateTime(QDate(2024, 6, 3), QTime(0, 0)));
  EXPECT_EQ(edit.status(), "posted");

  // Known codes pass through and "freelance" maps to "gig". A code the form does not know, such as
  // "bonus", and an absent one both become "salary".
  for (const auto& [in, out] : std::vector<std::pair<std::optional<QString>, QString>>{
           {"salary", "salary"}, {"freelance", "gig"}, {"seasonal", "seasonal"}, {"bonus", "salary"}, {{}, "salary"}})
    EXPECT_EQ(sanitizeIncomeType(in), out);

  PaycheckFormState p = PaycheckFormState::forNew();
  p.showTypePrompt = true;
  // The prefill brings a type along, so the prompt for one is switched off.
  p.applySourcePrefill({"Acme", 2450, 3125, "gig", QString("B")});
  EXPECT_EQ(p.amountText, "2,450.00");
  EXPECT_EQ(p.grossText, "3,125.00");
  EXPECT_EQ(p.bankAccountId, "B");
  EXPECT_FALSE(p.showTypePrompt);
  // A gross half a cent from the net counts as equal and leaves the field blank, unlike forEdit,
  // which shows it. The type "other" turns into "salary", even over the "gig" set before. With no
  // account in the prefill, B stays selected.
  p.applySourcePrefill({"Blue", 1000, 1000.005, "other", {}});
  EXPECT_EQ(p.grossText, "");
  EXPECT_EQ(p.incomeType, "salary");
  EXPECT_EQ(p.bankAccountId, "B");
}

TEST(PaycheckRules, SplitAndContributionChoices) {
  PaycheckFormState s = validForm();  // A deposit, B, C
  EXPECT_TRUE(s.canAddSplit());
  s.addSplit();
  s.splits[0].accountId = "B";
  s.addSplit();
  // Three accounts less the deposit allow two splits. The second entry uses up the last place even
  // though its account is not chosen yet.
  EXPECT_FALSE(s.canAddSplit());
  auto ids = [](const std::vector<BankAccountWithSnapshot>& list) {
    QStringList out;
    for (const auto& a : list) out << a.id;
    return out;
  };
  // An entry may choose its own account and those still free, but neither the deposit nor one
  // taken by another entry. The first therefore still lists B, while the second is left with C.
  EXPECT_EQ(ids(s.splitAccountChoices(0)), QStringList({"B", "C"}));
  EXPECT_EQ(ids(s.splitAccountChoices(1)), QStringList({"C"}));

  InvestmentAccountWithSnapshot one;
  one.account.id = "I1";
  InvestmentAccountWithSnapshot two = one;
  two.account.id = "I2";
  s.investmentAccounts = {one};
  s.setLogInvestment(true);
  EXPECT_EQ(s.invContribs.at(0).accountId, "I1");  // the only account is preset
  // Removing the last contribution also switches the section off, so it never stays on with
  // nothing in it.
  s.removeInvContrib(0);
  EXPECT_FALSE(s.logInvestment);
  // With two accounts there is no obvious one to preset, so the new entry starts without an
  // account.
  s.investmentAccounts = {one, two};
  s.setLogInvestment(true);
  EXPECT_FALSE(s.invContribs.at(0).accountId);
  s.invContribs[0].accountId = "I2";
  s.addInvContrib();
  EXPECT_FALSE(s.canAddInvContrib());
  // Stops the test here if the size is wrong, because the next line indexes into the list.
  ASSERT_EQ(s.invAccountChoices(1).size(), 1u);
  EXPECT_EQ(s.invAccountChoices(1)[0].account.id, "I1");
  // Switching off discards the entries, including the account chosen for the first one.
  s.setLogInvestment(false);
  EXPECT_TRUE(s.invContribs.empty());
}


TEST(PaycheckBreakdownLogic, DueColoursCountCalendarDays) {
  struct Case {
    QDate today;
    qint64 due;
    quint32 colour;
  };
  // Today and earlier days are due now, one to seven days ahead are soon, and eight or more are
  // later. The hour does not count: 23:00 on 21 June is still seven days from 14 June. From 3 to
  // 11 March a lost hour makes the gap 191 hours, so dividing by 24 would give seven days and the
  // wrong colour.
  const std::vector<Case> cases = {
      {QDate(2024, 6, 14), localMs(2024, 6, 14), kDueNowColor},
      {QDate(2024, 6, 14), localMs(2024, 6, 10, 18), kDueNowColor},
      {QDate(2024, 6, 14), localMs(2024, 6, 15), kDueSoonColor},
      {QDate(2024, 6, 14), localMs(2024, 6, 21, 23), kDueSoonColor},
      {QDate(2024, 6, 14), localMs(2024, 6, 22), kDueLaterColor},
      // Clocks spring forward overnight: tomorrow is still one day away.
      {QDate(2024, 3, 9), localMs(2024, 3, 10), kDueSoonColor},
      {QDate(2024, 3, 3), localMs(2024, 3, 11), kDueLaterColor},
  };
  for (const Case& c : cases)
    EXPECT_EQ(breakdownDueColor(c.due, c.today), c.colour) << c.today.toString().toStdString() << " " << c.due;
  // 100 less 80 and 45.50 is -25.50: the remainder may go below zero and is not stopped there.
  EXPECT_DOUBLE_EQ(breakdownRemaining(100, {{"Rent", 80, BreakdownItemType::recurringBill, 0},
                                            {"Card", 45.5, BreakdownItemType::ccCharge, 0}}),
                   -25.5);
}

TEST_F(PaycheckSaveTest, WritesEveryRowOfANewPaycheck) {
  PaycheckFormState form = fixtureForm();
  form.setStatus(QStringLiteral("pending"));  // its splits are pending with it
  const QString id = service.saveNew(planPaycheckSave(form));
  // The form took its pay date from the frozen clock, so the same value is expected in the rows
  // below.
  const qint64 pay = clock.now();

  EXPECT_EQ(count("income_periods"), 1);
  // Several columns are joined into one string to compare a whole row at once. In SQL a single
  // NULL would make the entire string NULL, which is why columns that may be empty go through
  // IFNULL in these queries.
  EXPECT_EQ(text("SELECT gross || '|' || net || '|' || income_type || '|' || status || '|' || income_source || '|' || "
                 "bank_account_id || '|' || pay_date || '|' || currency FROM income_periods WHERE id = ?",
                 {id}),
            QString("2600.0|2000.0|salary|pending|Acme Corp|A|%1|USD").arg(pay));

  // One transfer per split: expense on the deposit account, money received on the other, all pending.
  EXPECT_EQ(count("bank_transfers"), 2);
  EXPECT_EQ(text("SELECT COUNT(*) FROM bank_transfers WHERE is_pending = 1 AND from_account_id = 'A'"), "2");
  // The merchant names the receiving account and the source, while the notes keep just the part
  // about the split. The goal account decides the savings category.
  EXPECT_EQ(text("SELECT category_id || '|' || bank_status || '|' || notes || '|' || amount FROM expenses "
                 "WHERE merchant = 'Transfer to Vacation Fund - Split from Acme Corp paycheck' AND bank_account_id = 'A'"),
            "savings-transfers|pending|Split from Acme Corp paycheck|300.0");
  EXPECT_EQ(text("SELECT category_id FROM expenses WHERE merchant = 'Transfer to Joint - Split from Acme Corp paycheck'"),
            "internal-transfer");
  EXPECT_EQ(text("SELECT status || '|' || bank_account_id || '|' || amount FROM money_received "
                 "WHERE source = 'Transfer from Checking - Split from Acme Corp paycheck' ORDER BY amount"),
            "pending|B|200.0");
  EXPECT_EQ(count("money_received"), 2);

  // The deposit keeps 1,500, the largest share, so the deduction is charged there.
  EXPECT_EQ(text("SELECT bank_account_id || '|' || amount || '|' || notes || '|' || date || '|' || "
                 "IFNULL(bank_status, 'none') FROM expenses WHERE merchant = 'Payroll Deduction'"),
            QString("A|45.0|Auto-deducted from paycheck|%1|none").arg(pay));

  // The pay date is bound once and used twice as ?1, since the contribution's period begins and
  // ends on that day.
  EXPECT_EQ(text("SELECT account_id || '|' || employee_contribution || '|' || employer_match || '|' || "
                 "(period_start = ?1 AND period_end = ?1) || '|' || currency FROM four_oh_one_k_contributions",
                 {pay}),
            k401 + "|100.0|50.0|1|USD");
  // The employee's part and the match become separate expenses, linked to the investment account
  // and to no bank account. The inner query sorts by amount so that the joined text lists 100
  // before 50.
  EXPECT_EQ(text("SELECT group_concat(notes || ':' || amount || ':' || IFNULL(bank_account_id, 'none') || ':' || "
                 "category_id || ':' || investment_account_id, ',') FROM (SELECT * FROM expenses WHERE merchant = "
                 "'Work 401(k)' ORDER BY amount DESC)"),
            QString("My contribution:100.0:none:investments:%1,Employer match:50.0:none:investments:%1").arg(k401));
  // Two transfers, one deduction and two contribution rows.
  EXPECT_EQ(count("expenses"), 2 + 1 + 2);
}

// The breakdown after a save looks from the saved paycheck's pay date to the
// next one its save predicts, a month on when there is none: the span safe to
// spend sets the same paycheck against.
TEST_F(PaycheckSaveTest, TheBreakdownAfterASaveLooksAtTheSavedPaychecksSpan) {
  const QString first = service.saveNew(planPaycheckSave(fixtureForm()));
  // A first paycheck has no earlier one to predict from, so its span ends a month later on 14
  // July.
  EXPECT_EQ(service.spanOfSaved(first, clock.now()), (PaySpan{{2024, 6, 14}, {2024, 7, 14}}));
  // Two weeks on from the same source: the next is predicted 14 days later.
  clock.set(localMs(2024, 6, 28, 9));
  const QString second = service.saveNew(planPaycheckSave(fixtureForm()));
  // The predicted 12 July replaces the month's step, which would have given 28 July.
  EXPECT_EQ(service.spanOfSaved(second, clock.now()), (PaySpan{{2024, 6, 28}, {2024, 7, 12}}));
  // A row that cannot be read: a month on from the pay date given.
  EXPECT_EQ(service.spanOfSaved("missing", localMs(2024, 1, 31, 9)), (PaySpan{{2024, 1, 31}, {2024, 2, 29}}));
}

// A source of spaces counts as none. The plan then leaves the notes, merchant and received source
// unset instead of building texts around an empty name.
TEST_F(PaycheckSaveTest, WithoutASourceTransfersKeepTheirOwnTexts) {
  PaycheckFormState s = fixtureForm(QStringLiteral("  "));
  // Without deductions and contributions the two transfers are the only expenses, so the count of
  // rows with NULL notes below has to be exactly 2.
  s.deductions.clear();
  s.setLogInvestment(false);
  const PaycheckSavePlan plan = planPaycheckSave(s);
  ASSERT_EQ(plan.transfers.size(), 2u);
  EXPECT_FALSE(plan.transfers[0].options.notes);
  EXPECT_FALSE(plan.transfers[0].options.expenseMerchant);
  EXPECT_FALSE(plan.transfers[0].options.moneyReceivedSource);
  service.saveNew(plan);
  EXPECT_EQ(text("SELECT COUNT(*) FROM expenses WHERE notes IS NULL"), "2");
  EXPECT_EQ(count("four_oh_one_k_contributions"), 0);
}

// The trigger recognises the deduction by its notes and aborts there. The period, transfers and
// contributions belong to the same save, so all five tables must be empty afterwards.
TEST_F(PaycheckSaveTest, ARefusedWriteLeavesNothingAndARetryWritesOnePaycheck) {
  db.customStatement("CREATE TRIGGER refuse_deduction BEFORE INSERT ON expenses WHEN NEW.notes = "
                     "'Auto-deducted from paycheck' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
                     {}, {});
  // Built once and saved twice: a failed attempt must leave the plan usable for the retry.
  const PaycheckSavePlan plan = planPaycheckSave(fixtureForm());
  EXPECT_ANY_THROW(service.saveNew(plan));
  for (const char* table : {"income_periods", "bank_transfers", "expenses", "money_received",
                            "four_oh_one_k_contributions"})
    EXPECT_EQ(count(table), 0) << table;

  db.customStatement("DROP TRIGGER refuse_deduction", {}, {});
  service.saveNew(plan);
  EXPECT_EQ(count("income_periods"), 1);
  // Two transfers, one for each split, show that nothing from the failed attempt was added to the
  // retry's rows.
  EXPECT_EQ(count("bank_transfers"), 2);
}

TEST_F(PaycheckSaveTest, AnEditRewritesOnlyItsRow) {
  auto row = IncomePeriodsCompanion::insert("p1", 2000, 2000, "salary", localMs(2024, 6, 1, 12), 1);
  // These dates have no place in the edits made below, so they show what a save does with columns
  // the user did not change.
  row.periodStart = std::optional<qint64>(localMs(2024, 5, 18));
  row.periodEnd = std::optional<qint64>(localMs(2024, 5, 31));
  row.nextExpectedDate = std::optional<qint64>(localMs(2024, 6, 15));
  row.bankAccountId = std::optional<QString>("A");
  db.insert(row);
  // A second paycheck fills the other tables, giving the edit of p1 rows that it must not touch.
  service.saveNew(planPaycheckSave(fixtureForm()));
  // A fingerprint of ids and modification times: an added, removed or restamped row changes the
  // text. Contributions are given 0 in place of a time, so for them it covers the ids alone.
  const QString before = text("SELECT group_concat(id || last_modified) FROM (SELECT id, last_modified FROM expenses "
                              "UNION ALL SELECT id, last_modified FROM money_received UNION ALL SELECT id, "
                              "last_modified FROM bank_transfers UNION ALL SELECT id, 0 FROM four_oh_one_k_contributions)");
  const qint64 otherRows = count("expenses") + count("money_received") + count("bank_transfers");

  PaycheckFormState edit = PaycheckFormState::forEdit(*incomeDao(db).getIncomePeriodById("p1"));
  // The gross is not touched, so the 2,000.00 loaded by forEdit stays and is not lowered to the
  // new net.
  edit.amountText = "1,900.00";
  edit.bankAccountId = "B";
  edit.notesText = "  corrected ";
  edit.setStatus("posted");
  // Moves the clock on by a minute so that the edit's modification time differs from those of the
  // earlier save.
  clock.advance(60'000);
  // The form's plan is reduced to its period here, so an edit cannot write transfers, deductions
  // or contributions again.
  service.saveEdit("p1", planPaycheckSave(edit).period);

  // The notes are stored trimmed and the period start survives, while the expected date of 15 June
  // is cleared.
  EXPECT_EQ(text("SELECT net || '|' || gross || '|' || bank_account_id || '|' || notes || '|' || status || '|' || "
                 "IFNULL(next_expected_date, 'none') || '|' || period_start || '|' || last_modified FROM income_periods "
                 "WHERE id = 'p1'"),
            QString("1900.0|2000.0|B|corrected|posted|none|%1|%2").arg(localMs(2024, 5, 18)).arg(clock.now()));
  EXPECT_EQ(count("income_periods"), 2);
  EXPECT_EQ(count("expenses") + count("money_received") + count("bank_transfers"), otherRows);
  EXPECT_EQ(text("SELECT group_concat(id || last_modified) FROM (SELECT id, last_modified FROM expenses "
                 "UNION ALL SELECT id, last_modified FROM money_received UNION ALL SELECT id, "
                 "last_modified FROM bank_transfers UNION ALL SELECT id, 0 FROM four_oh_one_k_contributions)"),
            before);
  // Neither the new paycheck nor the edit stores its type as the default for later ones.
  EXPECT_EQ(appConfigDao(db).getValue(kDefaultIncomeTypeKey), std::nullopt);
}
