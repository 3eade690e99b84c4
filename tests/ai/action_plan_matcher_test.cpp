/*
 * Checks how the free-text hints of a plan become ids of stored accounts, cards and loans. The
 * first tests call the matching functions on hand-made candidate lists, where the order of the
 * list decides between equal matches. The later ones read a plan from JSON, write rows through the
 * fixture and run matchActions, which sets the resolved ids on the plan's own records. An id set
 * earlier is therefore replaced, or cleared when nothing matches.
 */
#include <gtest/gtest.h>

#include "ai/action_plan_db_fixture.h"
#include "ai/action_plan_test_support.h"
#include "features/ai/data/action_plan_matcher.h"

namespace cw::test {
namespace {

using Id = std::optional<QString>;

// Matching ignores case and works by containment in both directions: the name may hold the hint,
// or the hint may hold the name.
TEST(ActionPlanMatcher, BankAccountPassesRunOverTheWholeList) {
  const std::vector<MatchCandidate> accounts{{"chk", "Chase Checking", {}}, {"sav", "Chase Savings", {}}};
  struct Case {
    Id hint;
    Id want;
  };
  // "Chase" is part of both names and gives chk, the first in the list. "Chase Savings ....1234"
  // holds the whole name of sav. " Chase" keeps its leading space, so neither name contains it.
  // With two accounts, a null or empty hint picks neither.
  for (const Case& c : {Case{"Chase", "chk"}, Case{"CHASE SAVINGS", "sav"}, Case{"my chase savings account", "sav"},
                        Case{"Chase Savings ....1234", "sav"}, Case{" Chase", Id{}}, Case{"Harbor", Id{}},
                        Case{Id{}, Id{}}, Case{"", Id{}}}) {
    EXPECT_EQ(_matchBankAccount(c.hint, accounts), c.want) << c.hint.value_or("<none>").toStdString();
  }
  // With one candidate, a null or empty hint settles on it. The last check below puts a blank name
  // before "Vault X" and expects the blank one, although "Vault X" contains the hint.
  const std::vector<MatchCandidate> one{{"only", "Main Checking", {}}};
  EXPECT_EQ(_matchBankAccount(std::nullopt, one), Id("only"));
  EXPECT_EQ(_matchBankAccount(QString(), one), Id("only"));
  EXPECT_EQ(_matchBankAccount(QStringLiteral("Vault"), one), Id{});  // a hint that names nothing takes nothing
  EXPECT_EQ(_matchBankAccount(std::nullopt, {}), Id{});
  // An empty name is contained in every hint.
  EXPECT_EQ(_matchBankAccount(QStringLiteral("Vault"), {{"blank", "", {}}, {"v", "Vault X", {}}}), Id("blank"));
}

// The last four digits outrank a name that is merely contained in the hint, but they count only at
// the very end of it.
TEST(ActionPlanMatcher, CardsByNameThenLastFourThenContainment) {
  const std::vector<MatchCandidate> cards{
      {"plat", "Platinum", QString("4321")}, {"saph", "Sapphire", QString("9999")}, {"none", "Freedom", std::nullopt}};
  struct Case {
    Id hint;
    Id want;
  };
  // "Sapphire ....4321" gives plat by its digits in spite of the other card's name. No card ends
  // in 1111, so "Sapphire ....1111" falls back to the name. The trailing space in "Visa 4321 "
  // hides the digits, and no name helps.
  for (const Case& c : {Case{"Sapphire ....4321", "plat"}, Case{"Sapphire ....1111", "saph"}, Case{"Visa 4321 ", Id{}},
                        Case{"Visa 4321", "plat"}, Case{"sapphire", "saph"}, Case{"Freedom ..4321", "plat"},
                        Case{"Platinum", "plat"}, Case{Id{}, Id{}}}) {
    EXPECT_EQ(_matchCard(c.hint, cards), c.want) << c.hint.value_or("<none>").toStdString();
  }
  EXPECT_EQ(_matchCard(std::nullopt, {{"c1", "Visa", {}}}), Id("c1"));
}

// An empty hint is no wildcard: every name contains it, yet among two loans it gives nothing. Only
// a list of one is settled by it.
TEST(ActionPlanMatcher, LoansAndInvestmentAccounts) {
  const std::vector<MatchCandidate> loans{{"car", "Car Loan", {}}, {"home", "Home Mortgage", {}}};
  EXPECT_EQ(_matchLoan("car", loans), Id("car"));
  EXPECT_EQ(_matchLoan("MORTGAGE", loans), Id("home"));
  EXPECT_EQ(_matchLoan("Student", loans), Id{});
  EXPECT_EQ(_matchLoan("", loans), Id{});
  EXPECT_EQ(_matchLoan("", {{"k", "401k", {}}}), Id("k"));
}

class ActionPlanMatchTest : public ActionPlanDbTest {
 protected:
  // Adds the confidence that the reader demands of most kinds. The text replacement finds only
  // entries that open with exactly {"action": so that key must come first, without spaces.
  static ActionPlanResult plan(QString json) {
    return readActions(json.replace(R"({"action":)", R"({"confidence":0.9,"action":)"));
  }
};

TEST_F(ActionPlanMatchTest, EveryKindResolvesFromTheStoredLists) {
  bankAccount("chk", "Chase Checking", 0);
  bankAccount("sav", "Chase Savings", 1);
  bankAccount("old", "Chase Old", 2);
  // The insert helper has no parameter for hiding, so the flag is set on the stored row.
  db.customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'old'", {}, {"bank_accounts"});
  card("plat", "Platinum", QStringLiteral("4321"));
  loan("car", "Car Loan");
  investmentAccount("k", "Fidelity 401k");
  investmentAccount("ira", "Roth IRA");

  ActionPlanResult p = plan(
      R"([{"action":"add_expense","merchant":"A","amount":1,"date":"2026-01-02","account_hint":"Chase"},)"
      R"({"action":"add_income","source":"B","amount_net":1,"date":"2026-01-02","account_hint":"CHASE SAVINGS"},)"
      R"({"action":"add_cc_charge","merchant":"C","amount":1,"date":"2026-01-02","card_hint":"Sapphire ....4321"},)"
      R"({"action":"add_loan_payment","loan_hint":"car","payment_amount":1,"payment_date":"2026-01-02"},)"
      R"({"action":"add_401k_contribution","account_hint":"401k","employee_contribution":1,"period_date":"2026-01-02"},)"
      R"({"action":"add_investment_snapshot","account_hint":"","balance":1,"as_of_date":"2026-01-02"},)"
      R"({"action":"add_subscription","name":"Flix","amount":1,"card_hint":"Platinum"},)"
      R"({"action":"add_scheduled_transfer","name":"Save","amount":1,"to_account_hint":"chase savings"},)"
      R"({"action":"update_account_apy","account_hint":"Chase Old","apy":4}])");
  // This is the same record the plan holds, not a copy, so what matchActions resolves can be read
  // through it afterwards.
  auto expense = actionAs<AddExpenseAction>(p.actions[0]);
  // Matching has no say in categories, so this choice must outlive both runs.
  expense->resolvedCategoryId = QStringLiteral("groceries");
  p.actions[5]->resolvedAccountId = QStringLiteral("ira");  // chosen by hand, lost on the next run
  matchActions(p, db);

  EXPECT_EQ(expense->resolvedAccountId, Id("chk"));
  EXPECT_EQ(expense->resolvedCategoryId, Id("groceries"));
  EXPECT_EQ(p.actions[1]->resolvedAccountId, Id("sav"));
  // Only Platinum is stored; the hint's digits find it although the name in front of them is
  // another card's.
  EXPECT_EQ(p.actions[2]->resolvedCardId, Id("plat"));
  EXPECT_EQ(p.actions[3]->resolvedLoanId, Id("car"));
  EXPECT_EQ(p.actions[4]->resolvedAccountId, Id("k"));
  // Two investment accounts and an empty hint give no match, and the id set by hand is cleared
  // rather than kept.
  EXPECT_EQ(p.actions[5]->resolvedAccountId, Id{});
  EXPECT_EQ(p.actions[6]->resolvedCardId, Id("plat"));
  EXPECT_EQ(p.actions[6]->resolvedAccountId, Id{});  // no hint, two accounts
  auto transfer = actionAs<AddScheduledTransferAction>(p.actions[7]);
  EXPECT_EQ(transfer->resolvedFromAccountId, Id{});
  EXPECT_EQ(transfer->resolvedToAccountId, Id("sav"));
  EXPECT_EQ(p.actions[8]->resolvedAccountId, Id{});  // hidden accounts are not candidates

  // A second run overwrites what was set in between.
  expense->resolvedAccountId = QStringLiteral("sav");
  // No loan with this id is stored; the next run puts the matched id in its place.
  p.actions[3]->resolvedLoanId = QStringLiteral("elsewhere");
  matchActions(p, db);
  EXPECT_EQ(expense->resolvedAccountId, Id("chk"));
  EXPECT_EQ(p.actions[3]->resolvedLoanId, Id("car"));
}

// One bank account, one card and no loan are stored, so a missing hint has exactly one answer, or
// none for loans.
TEST_F(ActionPlanMatchTest, HintlessActionsTakeTheOnlyCandidate) {
  bankAccount("main", "Main Checking");
  card("c1", "Everyday Visa");
  ActionPlanResult p =
      plan(R"([{"action":"add_scheduled_transfer","name":"Save","amount":1},)"
           R"({"action":"add_subscription","name":"Flix","amount":1,"card_hint":"Everyday"},)"
           R"({"action":"add_cc_payment","amount":1,"payment_date":"2026-01-02"},)"
           R"({"action":"update_loan_apr","apr":5},)"
           R"({"action":"add_bank_snapshot","account_hint":"Vault","balance":1,"as_of_date":"2026-01-02"}])");
  matchActions(p, db);
  auto transfer = actionAs<AddScheduledTransferAction>(p.actions[0]);
  EXPECT_EQ(transfer->resolvedFromAccountId, Id("main"));
  // Each side of the transfer is resolved by itself, so without hints both land on the same
  // account.
  EXPECT_EQ(transfer->resolvedToAccountId, Id("main"));
  EXPECT_EQ(p.actions[1]->resolvedCardId, Id("c1"));
  // The entry names only a card, yet the account is filled in too because there is just one.
  EXPECT_EQ(p.actions[1]->resolvedAccountId, Id("main"));
  EXPECT_EQ(p.actions[2]->resolvedCardId, Id("c1"));
  EXPECT_EQ(p.actions[3]->resolvedLoanId, Id{});     // no loans at all
  EXPECT_EQ(p.actions[4]->resolvedAccountId, Id{});  // a hint that names nothing
}

}  // namespace
}  // namespace cw::test
