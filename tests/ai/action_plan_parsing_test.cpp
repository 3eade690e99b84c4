// Reply text to plan: fences, the four error forms, the nested accounts
// shape, and the filter for JSON pasted from an outside chatbot.
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"
#include "features/ai/data/action_plan_prompt.h"

namespace cw::test {
namespace {

const QString kPlan = R"({"document_type":"bank_statement","actions":[
  {"action":"add_expense","merchant":"Shop","amount":4.5,"date":"2024-01-02","confidence":0.9}]})";

// The error text, or "ok" plus the number of records.
QString planOutcome(const QString& reply) {
  // The result is a pair: error text first, plan second.
  const ActionPlanParse p = parseAndValidateActionPlan(reply);
  // Exactly one half may be set. EXPECT is used because gtest's fatal assertions need a function
  // that returns void.
  EXPECT_NE(p.first.has_value(), p.second.has_value());
  if (p.first) return *p.first;
  return QStringLiteral("ok %1").arg(p.second->actions.size());
}

// For replies that should parse. An error is recorded as a test failure, and an empty plan is
// returned so that the caller can go on.
ActionPlanResult parsedPlan(const QString& reply) {
  const ActionPlanParse p = parseAndValidateActionPlan(reply);
  if (p.first) ADD_FAILURE() << p.first->toStdString();
  return p.second.value_or(ActionPlanResult{});
}

// A code fence is taken off only when a line break follows its opening and the closing fence is
// there. Other text before or after the JSON is not cut away and makes the reply invalid. JSON
// that decodes to something other than an object, such as 42 or a list, is a parse error instead.
// The document_type key has to be present but may be null, while actions has to be a list.
TEST(ActionPlanParsing, FencesAndTheFourErrorForms) {
  struct Case {
    QString reply;
    QString expected;  // exact, or a prefix when it ends with ": "
  } cases[] = {
      {kPlan, "ok 1"},
      {"  \n" + kPlan + "\n\n", "ok 1"},
      {"```json\n" + kPlan + "\n```", "ok 1"},
      {"```\n" + kPlan + "\n```  ", "ok 1"},
      {"```json " + kPlan + " ```", "Invalid JSON: "},
      {"```json\n" + kPlan, "Invalid JSON: "},
      {"Here is the plan: " + kPlan, "Invalid JSON: "},
      {kPlan + " Hope this helps!", "Invalid JSON: "},
      {"", "Invalid JSON: "},
      {R"({"document_type":"x","actions":[],})", "Invalid JSON: "},
      {"[" + kPlan + "]", "Parse error: "},
      {"42", "Parse error: "},
      {R"({"actions":[]})", "Missing required field: document_type"},
      {R"({"document_type":null,"actions":[]})", "ok 0"},
      {R"({"document_type":"x","actions":"none"})", "Missing required field: actions"},
      {R"({"document_type":"x"})", "Missing required field: actions"},
      {R"({"document_type":"x","actions":[{"action":5}]})", "Parse error: "},
      {R"({"document_type":"x","parse_confidence":"high","actions":[]})", "Parse error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.toStdString());
    const QString got = planOutcome(c.reply);
    // Expectations that end in a colon and a space are prefixes, because the detail after them
    // depends on the parser. The size check makes sure that some detail follows.
    if (c.expected.endsWith(": ")) {
      EXPECT_TRUE(got.startsWith(c.expected)) << got.toStdString();
      EXPECT_GT(got.size(), c.expected.size());
    } else {
      EXPECT_EQ(got, c.expected);
    }
  }
  // A null type passes the check for the key and is then read as the default.
  EXPECT_EQ(parsedPlan(R"({"document_type":null,"actions":[]})").documentType, "unknown");
}

// An account with an empty record list still yields an entry for its rate. The detected_apr of 0
// yields none, so the size is 1 and not 2.
TEST(ActionPlanParsing, NestedAccountWithOnlyARate) {
  const ActionPlanResult r = parsedPlan(R"({"document_type":"spreadsheet","warnings":["dropped"],"questions":["q"],
      "extra":1,"accounts":[{"display_name":"Ally Savings","account_type":"savings","records":[],
      "detected_apy":4.5,"detected_apr":0}]})");
  ASSERT_EQ(r.actions.size(), 1u);
  const auto apy = actionAs<UpdateAccountApyAction>(r.actions[0]);
  ASSERT_TRUE(apy);
  EXPECT_EQ(apy->accountHint, "Ally Savings");
  EXPECT_EQ(apy->apy, 4.5);
  // The JSON gives no confidence; the conversion fills in 0.9 for the entry and 0.95 for the plan
  // as a whole.
  EXPECT_EQ(apy->confidence, 0.9);
  EXPECT_EQ(apy->notes, QString("Detected APY from account metadata"));
  // Without notes in a portfolio_summary, the summary is generated from the number of entries.
  EXPECT_EQ(r.summary, "Imported from multi-account dataset (1 records)");
  EXPECT_EQ(r.documentType, "multi_account_dataset");
  EXPECT_EQ(r.parseConfidence, 0.95);
  // The reply's own warnings and questions do not survive the conversion; this one line takes
  // their place. The unread "extra" key causes no notice either.
  EXPECT_EQ(r.warnings, QStringList{"Converted from multi-account nested format."});
  EXPECT_TRUE(r.questions.isEmpty());
  EXPECT_TRUE(r.parserNotices.isEmpty());
  EXPECT_EQ(r.statementFrom, std::nullopt);
}

// An account counts only if its records value is a list, so the rates in the first two replies are
// not used. When no entry comes out, as also for an empty accounts list or a record type that is
// not converted, the reply is judged as one without actions.
TEST(ActionPlanParsing, NestedAccountsWithoutRecordListsGiveNothing) {
  EXPECT_EQ(planOutcome(R"({"document_type":"x","accounts":[{"display_name":"Card","detected_apr":19.99}]})"),
            "Missing required field: actions");
  EXPECT_EQ(planOutcome(R"({"document_type":"x","accounts":[{"records":"none","detected_apy":1}]})"),
            "Missing required field: actions");
  EXPECT_EQ(planOutcome(R"({"document_type":"x","accounts":[]})"), "Missing required field: actions");
  EXPECT_EQ(planOutcome(R"({"document_type":"x","accounts":[{"records":[{"type":"transfer","amount":1}]}]})"),
            "Missing required field: actions");
}

// Covers what each record inherits from its account and what is passed over in silence: an account
// or record that is not an object, an unknown type, and a bank_snapshot under a credit card. The
// unknown type is skipped before its amount is looked at, so the text "ignored" does not fail the
// reply.
TEST(ActionPlanParsing, NestedRecordsBecomeEntriesInOrder) {
  const ActionPlanResult r = parsedPlan(R"({"document_type":"x",
    "statement_period":{"from":"2024-01-01","to":"2024-01-31"},
    "portfolio_summary":{"notes":"Four accounts"},
    "accounts":[
      "skip",
      {"display_name":"Sapphire","account_type":"credit_card","institution_hint":"Chase","detected_apr":21.5,"records":[
        {"type":"cc_charge","merchant":"Cafe","amount":5.25,"date":"2024-01-03"},
        {"type":"bank_snapshot","amount":900,"date":"2024-01-31"},
        7,
        {"type":"unknown_type","amount":"ignored"}]},
      {"institution_name":"Credit Union","records":[
        {"type":"expense","merchant":"Rent","amount":1200,"date":"2024-01-01","institution_hint":"CU","confidence":0.6,
         "recurrence_hint":"monthly"},
        {"type":"income","merchant":"Payroll Inc","amount":2000,"date":"2024-01-15","notes":"ACME PAYROLL"},
        {"type":"bank_snapshot","amount":3000,"date":"2024-01-31","currency":"EUR"}]},
      {"display_name":"Rainy Day SAVINGS","records":[{"type":"bank_snapshot","amount":500,"date":"2024-01-31"}]},
      {"account_type":"savings","records":[{"type":"bank_snapshot","amount":50,"date":"2024-01-31"}]},
      {"display_name":"Brokerage","records":[{"type":"investment_snapshot","amount":10000,"date":"2024-01-31"}]}
    ]})");
  // Comparing all the kinds at once also pins the order: accounts as given, records as given
  // within them, and an account's rate after its records. That is why update_loan_apr follows the
  // card charge.
  QStringList kinds;
  for (const ParsedActionPtr& a : r.actions) kinds << a->action();
  EXPECT_EQ(kinds, QStringList({"add_cc_charge", "update_loan_apr", "add_expense", "add_income", "add_bank_snapshot",
                                "add_savings_snapshot", "add_savings_snapshot", "add_investment_snapshot"}));
  EXPECT_EQ(r.summary, "Four accounts");
  EXPECT_EQ(r.statementFrom, QString("2024-01-01"));
  EXPECT_EQ(r.statementTo, QString("2024-01-31"));
  EXPECT_TRUE(r.parserNotices.isEmpty());
  // The checks below index up to 7, so the test has to stop here if an entry is missing.
  ASSERT_EQ(r.actions.size(), 8u);

  const auto charge = actionAs<AddCcChargeAction>(r.actions[0]);
  // The record names no card and no institution, so both hints come from its account.
  EXPECT_EQ(charge->cardHint, QString("Sapphire"));
  EXPECT_EQ(charge->institutionHint, QString("Chase"));
  EXPECT_EQ(charge->confidence, 0.9);
  EXPECT_EQ(charge->categoryHint, std::nullopt);
  // A detected APR becomes a loan entry even when the account is a credit card.
  EXPECT_EQ(actionAs<UpdateLoanAprAction>(r.actions[1])->apr, 21.5);
  EXPECT_EQ(actionAs<UpdateLoanAprAction>(r.actions[1])->loanHint, "Sapphire");
  const auto expense = actionAs<AddExpenseAction>(r.actions[2]);
  // Without a display_name, the account's institution_name serves as the hint.
  EXPECT_EQ(expense->accountHint, QString("Credit Union"));
  // Values on the record itself win: "CU" is its own hint, and 0.6 stands in place of the default
  // 0.9.
  EXPECT_EQ(expense->institutionHint, QString("CU"));
  EXPECT_EQ(expense->confidence, 0.6);
  EXPECT_EQ(expense->recurrenceHint, QString("monthly"));
  const auto income = actionAs<AddIncomeAction>(r.actions[3]);
  // The merchant of an income record becomes its source, and the single amount fills both net and
  // gross. The type comes from the notes, where "ACME PAYROLL" reads as a paycheck.
  EXPECT_EQ(income->source, "Payroll Inc");
  EXPECT_EQ(income->amountNet, 2000.0);
  EXPECT_EQ(income->amountGross, 2000.0);
  EXPECT_EQ(income->sourceType, "paycheck");
  EXPECT_EQ(actionAs<AddBankSnapshotAction>(r.actions[4])->currency, "EUR");
  // A bank_snapshot turns into a savings snapshot if the display name contains "savings" in any
  // case, or if the account_type is savings, as for the next entry, which has no name at all.
  const auto savings = actionAs<AddSavingsSnapshotAction>(r.actions[5]);
  EXPECT_EQ(savings->accountHint, "Rainy Day SAVINGS");
  EXPECT_EQ(savings->interestEarned, 0.0);
  EXPECT_EQ(savings->balance, 500.0);
  EXPECT_EQ(actionAs<AddSavingsSnapshotAction>(r.actions[6])->accountHint, "Unknown Account");
  EXPECT_EQ(actionAs<AddInvestmentSnapshotAction>(r.actions[7])->balance, 10000.0);
}

// Here one wrong type rejects the whole reply, unlike entries in a flat actions list, which are
// dropped one by one. The last case shows that a rate is checked even when the account has no
// records.
TEST(ActionPlanParsing, NestedValuesOfTheWrongTypeFailTheReply) {
  const char* cases[] = {
      R"({"document_type":"x","accounts":[{"records":[{"type":"expense","amount":"12"}]}]})",
      R"({"document_type":"x","accounts":[{"display_name":5,"records":[{"type":"expense","amount":1}]}]})",
      R"({"document_type":"x","statement_period":[],"accounts":[{"records":[{"type":"expense","amount":1}]}]})",
      R"({"document_type":"x","portfolio_summary":"text","accounts":[{"records":[{"type":"expense","amount":1}]}]})",
      R"({"document_type":"x","accounts":[{"detected_apy":"4%","records":[]}]})",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(planOutcome(c).startsWith("Parse error: "));
  }
}

// Words are looked for in any case, and those for a paycheck come before interest: "paycheck +
// interest" gives paycheck. Notes that are missing or match nothing give other.
TEST(ActionPlanParsing, SourceTypeFromNotes) {
  struct Case {
    std::optional<QString> notes;
    QString type;
  } cases[] = {
      {QString("ACME PayRoll deposit"), "paycheck"},
      {QString("Direct Dep"), "paycheck"},
      {QString("paycheck + interest"), "paycheck"},
      {QString("Interest paid"), "interest"},
      {QString("DIVIDEND reinvested"), "dividend"},
      {QString("transfer from savings"), "transfer"},
      {QString("refund"), "other"},
      {std::nullopt, "other"},
  };
  for (const Case& c : cases) EXPECT_EQ(inferSourceType(c.notes), c.type) << c.notes.value_or("<none>").toStdString();
  // The merchant is not looked at.
  const ActionPlanResult r = parsedPlan(R"({"document_type":"x","accounts":[{"records":[
      {"type":"income","merchant":"Interest Payroll Co","amount":5}]}]})");
  EXPECT_EQ(actionAs<AddIncomeAction>(r.actions[0])->sourceType, "other");
}

// Of the seven entries, the reader already drops the bogus one. The filter then removes three card
// payments and one transfer income, which leaves two expenses.
TEST(ExternalAiFilter, DropsCardPaymentsAndIncomingTransfers) {
  const ActionPlanResult input = parsedPlan(R"({"document_type":"x","warnings":["w"],"questions":["q"],"summary":"s",
    "actions":[
      {"action":"add_cc_payment","amount":1,"payment_date":"d","confidence":1},
      {"action":"add_expense","merchant":"A","amount":1,"date":"d","confidence":1},
      {"action":"add_cc_payment","amount":2,"payment_date":"d","confidence":1},
      {"action":"add_income","amount_net":3,"date":"d","confidence":1,"source_type":"transfer"},
      {"action":"add_cc_payment","amount":4,"payment_date":"d","confidence":1},
      {"action":"add_expense","merchant":"B","amount":1,"date":"d","confidence":1},
      {"action":"bogus"}]})");
  ASSERT_EQ(input.actions.size(), 6u);
  const ActionPlanResult out = filterExternalAiResult(input);
  ASSERT_EQ(out.actions.size(), 2u);
  // The kept entries are the very records of the input, not copies, so a change to one shows in
  // both plans.
  EXPECT_EQ(out.actions[0], input.actions[1]);
  EXPECT_EQ(out.actions[1], input.actions[5]);
  // Counted for the one notice of what is not imported, not warned of apart.
  EXPECT_EQ(out.warnings, QStringList{"w"});
  // Three payments and one transfer make 4. The bogus entry is not part of this number, and the
  // result no longer carries its count either.
  EXPECT_EQ(out.heldBack, 4);
  EXPECT_TRUE(out.droppedActionCounts.empty());
  EXPECT_EQ(out.questions, QStringList{"q"});
  EXPECT_EQ(out.summary, "s");
  EXPECT_EQ(out.documentType, "x");
  // The given plan is unchanged.
  EXPECT_EQ(input.actions.size(), 6u);
  EXPECT_EQ(input.warnings, QStringList{"w"});
  EXPECT_EQ(input.droppedActionCounts, (ActionCounts{{"bogus", 1}}));
}

// "Transfer" with a capital is not the source type the filter looks for, so that income stays and
// only the card payment is held back.
TEST(ExternalAiFilter, OneRemovedEntryAndSourceTypesMatchedExactly) {
  const ActionPlanResult out = filterExternalAiResult(parsedPlan(R"({"document_type":"x","actions":[
      {"action":"add_income","amount_net":3,"date":"d","confidence":1,"source_type":"Transfer"},
      {"action":"add_cc_payment","amount":1,"payment_date":"d","confidence":1}]})"));
  ASSERT_EQ(out.actions.size(), 1u);
  EXPECT_EQ(out.actions[0]->kind(), ActionKind::addIncome);
  EXPECT_TRUE(out.warnings.isEmpty());
  EXPECT_EQ(out.heldBack, 1);
  // Filtered again, the count stays.
  EXPECT_EQ(filterExternalAiResult(out).heldBack, 1);

  // A plan with nothing to remove passes through without a warning or a count.
  const ActionPlanResult none = filterExternalAiResult(parsedPlan(kPlan));
  EXPECT_EQ(none.actions.size(), 1u);
  EXPECT_TRUE(none.warnings.isEmpty());
  EXPECT_EQ(none.heldBack, 0);
}

}  // namespace
}  // namespace cw::test
