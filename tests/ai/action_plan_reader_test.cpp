// Reading a decoded reply into records: types, defaults, dropped entries and
// the notices about keys nothing reads.
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"

namespace cw::test {
namespace {

// Lists the kinds in plan order, so that one comparison checks both the selection and the order.
QStringList kindNames(const ActionPlanResult& r) {
  QStringList out;
  for (const ParsedActionPtr& a : r.actions) out << a->action();
  return out;
}

// Only entries whose action is a text can be counted when they are dropped. The plain string, the
// number and the object without an action leave no trace.
TEST(ActionPlanReader, BadEntriesAreDroppedAndCountedAndExtraKeysReported) {
  const ActionPlanResult r = readActions(R"([
    {"action":"add_expense","merchant":"A","amount":"12.50","date":"2024-01-02","confidence":0.9},
    {"action":"add_expense","merchant":"B","amount":12.5,"date":"2024-01-03","confidence":0.9,"foo":1,"bar":null},
    "not an object", 7,
    {"merchant":"no kind","amount":1},
    {"action":"bogus","zzz":1},
    {"action":"bogus","yyy":2}
  ])");
  ASSERT_EQ(r.actions.size(), 1u);
  const auto expense = actionAs<AddExpenseAction>(r.actions[0]);
  ASSERT_TRUE(expense);
  EXPECT_EQ(expense->merchant, "B");
  EXPECT_EQ(expense->amount, 12.5);
  // One add_expense is dropped because its amount is text, and the two bogus entries add up under
  // one name.
  EXPECT_EQ(r.droppedActionCounts, (ActionCounts{{"add_expense", 1}, {"bogus", 2}}));
  // Despite its name, this result includes add_expense, a known kind whose entry could not be
  // read.
  EXPECT_EQ(r.unknownActionCounts(), r.droppedActionCounts);
  // Extra keys are sorted, and bar is reported although its value is null. The keys zzz and yyy
  // are not, since an unknown kind has no list of fields to compare with.
  EXPECT_EQ(r.parserNotices, QStringList{"add_expense: extra fields to remove: bar, foo"});
}

// Keys are compared even if the entry itself fails, here because amount_net is text, so one read
// reports both problems.
TEST(ActionPlanReader, DroppedEntriesOfKnownKindsStillReportTheirExtraKeys) {
  const ActionPlanResult r = readActions(R"([
    {"action":"add_income","amount_net":"100","date":"2024-01-02","confidence":1,"payer":"X","_ra":"acc-1"}
  ])");
  EXPECT_TRUE(r.actions.empty());
  EXPECT_EQ(r.droppedActionCounts, (ActionCounts{{"add_income", 1}}));
  // Stored-form keys are extras in a reply.
  EXPECT_EQ(r.parserNotices, QStringList{"add_income: extra fields to remove: _ra, payer"});
}

// Runs over the smallest entry of each listed kind, once with a confidence and once without, and
// also checks that these entries cause no notices.
TEST(ActionPlanReader, ConfidenceIsRequiredExceptOnCardProfiles) {
  for (const MinimalEntry& e : minimalEntries()) {
    SCOPED_TRACE(actionKindName(e.kind).toStdString());
    const ActionPlanResult with = readActions("[" + closed(e, true) + "]");
    ASSERT_EQ(with.actions.size(), 1u);
    EXPECT_EQ(with.actions[0]->kind(), e.kind);
    EXPECT_EQ(with.actions[0]->confidence, 0.5);
    EXPECT_TRUE(with.parserNotices.isEmpty());

    const ActionPlanResult without = readActions("[" + closed(e, false) + "]");
    // Card profiles are the exception: a missing confidence becomes 1.0 instead of dropping the
    // entry.
    if (e.kind == ActionKind::addCreditCardProfile) {
      ASSERT_EQ(without.actions.size(), 1u);
      EXPECT_EQ(without.actions[0]->confidence, 1.0);
    } else {
      EXPECT_TRUE(without.actions.empty());
      EXPECT_EQ(without.droppedActionCounts, (ActionCounts{{actionKindName(e.kind), 1}}));
    }
  }
}

// Whole-number fields want an integer as written, so 15.0 and 1e1 are refused although their
// values are whole. Fields with decimals also take integers, such as 5000 for credit_limit. Null
// counts as absent for an optional field. Dates only have to be text, which is why "d" is enough
// in these entries.
TEST(ActionPlanReader, ValuesOfTheWrongTypeDropTheirEntryAndAreNeverRepaired) {
  struct Case {
    const char* entry;
    bool read;
  } cases[] = {
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":15})", true},
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":15.0})", false},
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":"15"})", false},
      {R"({"action":"add_subscription","amount":10,"confidence":1,"billing_day":null})", true},
      {R"({"action":"add_cc_charge","amount":5,"date":"d","confidence":1,"payment_due_day":1e1})", false},
      {R"({"action":"add_cc_charge","amount":5,"date":"d","confidence":1,"credit_limit":5000})", true},
      {R"({"action":"add_expense","amount":"$1,200.00","date":"d","confidence":1})", false},
      {R"({"action":"add_expense","amount":12,"date":20240102,"confidence":1})", false},
      {R"({"action":"add_expense","amount":12,"date":"d","confidence":"high"})", false},
      {R"({"action":"add_expense","amount":12,"date":"d","confidence":1,"notes":["x"]})", false},
      {R"({"action":"add_income","amount_net":12,"date":"d","confidence":1,"amount_gross":"12"})", false},
      {R"({"action":"update_account_apy","apy":true,"confidence":1})", false},
      // A day of the month outside 1-31 is dropped as a wrong type is.
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":1})", true},
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":31})", true},
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":0})", false},
      {R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":32})", false},
      {R"({"action":"add_scheduled_transfer","amount":200,"confidence":1,"billing_day":-3})", false},
      {R"({"action":"add_cc_charge","amount":5,"date":"d","confidence":1,"payment_due_day":99})", false},
      {R"({"action":"add_cc_payment","amount":5,"payment_date":"d","confidence":1,"payment_due_day":40})", false},
      {R"({"action":"add_credit_card_profile","card_hint":"C","payment_due_day":99})", false},
      {R"({"action":"add_credit_card_profile","card_hint":"C","payment_due_day":28})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const ActionPlanResult r = readActions(QStringLiteral("[") + c.entry + "]");
    EXPECT_EQ(r.actions.size(), c.read ? 1u : 0u);
    // Every entry here is of a known kind, so it is either read or counted as dropped, never both
    // and never neither.
    EXPECT_EQ(r.droppedActionCounts.size(), c.read ? 0u : 1u);
  }
  // The rows above only show that an entry was read; this shows that the day reaches the record.
  const auto sub = actionAs<AddSubscriptionAction>(
      readActions(R"([{"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":15}])").actions[0]);
  EXPECT_EQ(sub->billingDay, 15);
}

// The day range holds for replies only: a stored record is read as written.
TEST(ActionPlanReader, AStoredDayIsReadAsWritten) {
  // A single record goes through actionFromJson, which keeps 45. In a reply, a day outside 1 to 31
  // drops the entry.
  const ParsedActionPtr stored = actionFromJson(
      JsonNode::parse(R"({"action":"add_subscription","amount":9.99,"confidence":1,"billing_day":45})"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(actionAs<AddSubscriptionAction>(stored)->billingDay, 45);
}

// Without a readable kind there is nothing to count the entry under, so the read throws, and the
// good entry before it is lost as well. parseAndValidateActionPlan reports the same input as a
// parse error.
TEST(ActionPlanReader, AnActionThatIsNotTextFailsTheWholeRead) {
  EXPECT_THROW(readActions(R"([{"action":"add_expense","amount":1,"date":"d","confidence":1},{"action":5}])"),
               JsonTypeError);
}

// Values of the plan itself have no entry to drop, so a wrong type throws. This holds for a date
// inside statement_period too, and for a reply that is a list instead of an object.
TEST(ActionPlanReader, WronglyTypedTopLevelValuesFailTheRead) {
  const char* cases[] = {
      R"({"document_type":3,"actions":[]})",
      R"({"document_type":"x","statement_period":{"from":20240101},"actions":[]})",
      R"({"document_type":"x","account_hint":2,"actions":[]})",
      R"({"document_type":"x","parse_confidence":"0.9","actions":[]})",
      R"({"document_type":"x","warnings":"none","actions":[]})",
      R"({"document_type":"x","questions":{},"actions":[]})",
      R"({"document_type":"x","actions":{}})",
      R"({"document_type":"x","summary":1,"actions":[]})",
      R"([])",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_THROW(readPlan(c), JsonTypeError);
  }
}

// List items that are not text are left out without a notice: of "a", 3, "b" and null, two
// warnings remain. The summary keeps its outer spaces.
TEST(ActionPlanReader, TopLevelFieldsAndDefaults) {
  const ActionPlanResult r = readPlan(R"({"document_type":"cc_statement","statement_period":{"from":"2024-01-01"},
      "account_hint":"Visa 1234","parse_confidence":1,"warnings":["a",3,"b",null],"questions":[true,"q?"],
      "summary":"  two items  ","actions":[]})");
  EXPECT_EQ(r.documentType, "cc_statement");
  EXPECT_EQ(r.statementFrom, QString("2024-01-01"));
  EXPECT_EQ(r.statementTo, std::nullopt);
  EXPECT_EQ(r.accountHint, QString("Visa 1234"));
  EXPECT_EQ(r.parseConfidence, 1.0);
  EXPECT_EQ(r.warnings, QStringList({"a", "b"}));
  EXPECT_EQ(r.questions, QStringList{"q?"});
  EXPECT_EQ(r.summary, "  two items  ");
  EXPECT_TRUE(r.actions.empty());
  EXPECT_TRUE(r.parserNotices.isEmpty());
  EXPECT_TRUE(r.droppedActionCounts.empty());

  // Some odd shapes are tolerated: a statement_period that is text gives no dates, and null
  // actions give an empty plan. The missing document_type is accepted here as well;
  // parseAndValidateActionPlan is the one that refuses it.
  const ActionPlanResult bare = readPlan(R"({"statement_period":"January","actions":null})");
  EXPECT_EQ(bare.documentType, "unknown");
  EXPECT_EQ(bare.statementFrom, std::nullopt);
  EXPECT_EQ(bare.accountHint, std::nullopt);
  EXPECT_EQ(bare.parseConfidence, 1.0);
  EXPECT_EQ(bare.summary, "");
  EXPECT_TRUE(bare.warnings.isEmpty());
}

// Texts are taken over untouched, with outer spaces and in the date format given. A null currency
// is treated like a missing one and becomes USD.
TEST(ActionPlanReader, KindDefaultsAndTextsAsGiven) {
  const ActionPlanResult r = readActions(R"([
    {"action":"add_expense","merchant":" Corner Shop ","amount":4,"date":"01/02/2024","confidence":0.7},
    {"action":"add_income","amount_net":100,"date":"2024-01-02","confidence":1},
    {"action":"add_subscription","amount":9.99,"confidence":1,"currency":null},
    {"action":"add_401k_contribution","employee_contribution":200,"period_date":"2024-01-15","confidence":1},
    {"action":"add_bank_snapshot","balance":10,"as_of_date":"2024-01-31","confidence":1}
  ])");
  ASSERT_EQ(kindNames(r), QStringList({"add_expense", "add_income", "add_subscription", "add_401k_contribution",
                                       "add_bank_snapshot"}));
  const auto expense = actionAs<AddExpenseAction>(r.actions[0]);
  EXPECT_EQ(expense->merchant, " Corner Shop ");
  EXPECT_EQ(expense->date, "01/02/2024");
  EXPECT_EQ(expense->currency, "USD");
  EXPECT_EQ(expense->bankStatus, std::nullopt);
  const auto income = actionAs<AddIncomeAction>(r.actions[1]);
  EXPECT_EQ(income->source, "");
  EXPECT_EQ(income->sourceType, "other");
  // The gross amount stays unset here, whereas the nested accounts format copies the net amount
  // into it.
  EXPECT_EQ(income->amountGross, std::nullopt);
  const auto sub = actionAs<AddSubscriptionAction>(r.actions[2]);
  EXPECT_EQ(sub->billingCycle, "monthly");
  EXPECT_EQ(sub->currency, "USD");
  EXPECT_FALSE(sub->notifyEnabled);
  EXPECT_EQ(sub->notifyDaysBefore, 1);
  EXPECT_EQ(actionAs<Add401kContributionAction>(r.actions[3])->employerMatch, 0.0);
  EXPECT_EQ(actionAs<AddBankSnapshotAction>(r.actions[4])->accountHint, "");
  // Reading never sets these ids; they stay empty until matchActions runs.
  for (const ParsedActionPtr& a : r.actions) {
    EXPECT_EQ(a->resolvedAccountId, std::nullopt);
    EXPECT_EQ(a->resolvedCardId, std::nullopt);
    EXPECT_EQ(a->resolvedLoanId, std::nullopt);
  }
}

// A kind in other letter case is an unknown kind, counted under the name as it was written.
TEST(ActionPlanReader, KindNamesMatchExactly) {
  const ActionPlanResult r = readActions(R"([{"action":"Add_Expense","amount":1,"date":"d","confidence":1}])");
  EXPECT_TRUE(r.actions.empty());
  EXPECT_EQ(r.droppedActionCounts, (ActionCounts{{"Add_Expense", 1}}));
  EXPECT_TRUE(r.parserNotices.isEmpty());
}

// The old reward_rates key is never read, whatever its type, and only leads to a notice. A rewards
// value that is not a list is ignored as well, and the profile is kept.
TEST(ActionPlanReader, CardProfilesRewardsAndTheOutdatedRewardRatesKey) {
  const ActionPlanResult r = readActions(R"([
    {"action":"add_credit_card_profile","card_hint":"Sapphire","card_color":"#1A1F71","reward_rates":[{"x":1}]},
    {"action":"add_credit_card_profile","card_hint":"Freedom","reward_rates":"old","rewards":[
      {"category_hint":"dining","reward_percent":3,"whatever":1},
      "skip me",
      {"site_name":"Amazon","site_url":"https://amazon.example","reward_unit":"points","notes":"5x"}]},
    {"action":"add_credit_card_profile","card_hint":"NotAList","rewards":{"category_hint":"gas"}}
  ])");
  ASSERT_EQ(r.actions.size(), 3u);
  // Two entries use the old key but the notice appears once. The unknown key "whatever" inside a
  // reward is not reported.
  EXPECT_EQ(r.parserNotices, QStringList{kRewardRatesOutdatedNotice});
  EXPECT_TRUE(kRewardRatesOutdatedNotice.startsWith(
      "add_credit_card_profile: 'reward_rates' is an outdated field name -- use 'rewards' instead."));
  const auto first = actionAs<AddCreditCardProfileAction>(r.actions[0]);
  EXPECT_EQ(first->cardColor, QString("#1A1F71"));
  EXPECT_TRUE(first->rewards.empty());
  const auto second = actionAs<AddCreditCardProfileAction>(r.actions[1]);
  // Three items are given; the text "skip me" is left out and the other two keep their order.
  ASSERT_EQ(second->rewards.size(), 2u);
  // The kind of a reward follows from its fields: the one with a category_hint is a category, the
  // one with a site_name a site. Percent and unit default to 1 and "percent".
  EXPECT_EQ(second->rewards[0].kind, "category");
  EXPECT_EQ(second->rewards[0].categoryHint, QString("dining"));
  EXPECT_EQ(second->rewards[0].rewardPercent, 3.0);
  EXPECT_EQ(second->rewards[0].rewardUnit, "percent");
  EXPECT_EQ(second->rewards[1].kind, "site");
  EXPECT_EQ(second->rewards[1].rewardPercent, 1.0);
  EXPECT_EQ(second->rewards[1].rewardUnit, "points");
  EXPECT_EQ(second->rewards[1].siteUrl, QString("https://amazon.example"));
  EXPECT_TRUE(actionAs<AddCreditCardProfileAction>(r.actions[2])->rewards.empty());

  // A wrongly typed reward value drops the whole profile.
  const ActionPlanResult bad =
      readActions(R"([{"action":"add_credit_card_profile","card_hint":"X","rewards":[{"reward_percent":"3%"}]}])");
  EXPECT_TRUE(bad.actions.empty());
  EXPECT_EQ(bad.droppedActionCounts, (ActionCounts{{"add_credit_card_profile", 1}}));
}

// The outdated-key notice comes first, then the top level, then one line for each kind in order of
// first appearance, so add_income stands before add_expense. Keys from entries of the same kind
// are merged and sorted: x from the first and _ra from the fourth become "_ra, x".
TEST(ActionPlanReader, NoticeOrder) {
  const ActionPlanResult r = readPlan(R"({"zeta":1,"document_type":"x","accounts":[],"actions":[
    {"action":"add_income","amount_net":1,"date":"d","confidence":1,"x":1},
    {"action":"add_expense","amount":1,"date":"d","confidence":1,"b":1,"a":2},
    {"action":"add_credit_card_profile","reward_rates":[]},
    {"action":"add_income","amount_net":1,"date":"d","confidence":1,"_ra":"id"},
    {"action":"add_credit_card_profile","reward_rates":[]}
  ]})");
  EXPECT_EQ(r.parserNotices,
            QStringList({kRewardRatesOutdatedNotice, "Top-level response: extra fields to remove: accounts, zeta",
                         "add_income: extra fields to remove: _ra, x", "add_expense: extra fields to remove: a, b"}));
  // Extra keys never cost an entry. Both profiles are read too, although they have neither a
  // card_hint nor a confidence.
  EXPECT_EQ(r.actions.size(), 5u);
}

// When actions is present, readPlan does not convert the accounts but reports the key as an extra
// one.
TEST(ActionPlanReader, TopLevelAccountsKeyBesideActions) {
  const ActionPlanResult r = readPlan(R"({"document_type":"x","accounts":[{"records":[]}],"actions":[]})");
  EXPECT_EQ(r.parserNotices, QStringList{"Top-level response: extra fields to remove: accounts"});
}

// Copying a plan copies pointers to its records, so an id resolved through one copy is seen in the
// others. Code that needs an independent plan has to copy the records themselves.
TEST(ActionPlanReader, RecordsAreSharedBetweenCopiesOfAPlan) {
  const ActionPlanResult r = readActions(R"([{"action":"add_expense","amount":1,"date":"d","confidence":1}])");
  ActionPlanResult copy = r;
  actionAs<AddExpenseAction>(copy.actions[0])->resolvedAccountId = "acc-9";
  EXPECT_EQ(r.actions[0]->resolvedAccountId, QString("acc-9"));
  const QVariant v = QVariant::fromValue(r);
  // The type name is compared in full, with its namespace, so renaming or moving the type breaks
  // this check.
  EXPECT_EQ(QString::fromLatin1(v.metaType().name()), "cw::ActionPlanResult");
  // A round trip through QVariant keeps the same record object as well.
  EXPECT_EQ(v.value<ActionPlanResult>().actions[0], r.actions[0]);
}

}  // namespace
}  // namespace cw::test
