// The stored form of records: key order, number forms and the round trip
// through text that a resumed builder session takes.
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"

namespace cw::test {
namespace {

// Sets every reply field of a record to a distinct value.
struct FillAll {
  // Goes up with each double field. The three starting values end in .25, .1 and .0, so two
  // doubles of one record can't be equal, and a value written under the wrong key shows up.
  int n = 0;
  // The value is built from the key itself, so two swapped text fields can't compare equal.
  void text(const char* key, QString& f) { f = QString::fromLatin1(key) + " value"; }
  void req(const char* key, QString& f) { text(key, f); }
  void req(const char*, double& f) { f = 10.25 + n++; }
  // The default passed in is ignored. A field left at its default would look right after reading
  // even if it had never been written.
  void def(const char* key, QString& f, const QString&) { text(key, f); }
  void def(const char*, double& f, double) { f = 0.1 + n++; }
  void opt(const char* key, std::optional<QString>& f) { f = QString::fromLatin1(key) + " value"; }
  // These come out as whole numbers, such as 3.0 when n is 1, which tests that a double is still
  // written as a real number.
  void opt(const char*, std::optional<double>& f) { f = 2.0 + n++; }
  // Whole-number fields all get 28 and don't advance n. The overloads take plain references, so a
  // field of a new type won't compile until it gets one here.
  void opt(const char*, std::optional<int>& f) { f = 28; }
};

// Fills the reply fields through the kind's own visitFields, then sets the stored-only ones by
// hand. A new reply field is picked up without a change here, but a new stored-only field has to
// be added, and either one belongs in the key lists of kindCases().
template <class T>
std::shared_ptr<T> fullRecord() {
  auto r = std::make_shared<T>();
  FillAll fill;
  T::visitFields(*r, fill);
  r->confidence = 0.65;
  r->resolvedAccountId = "acc-1";
  r->resolvedCardId = "card-1";
  r->resolvedLoanId = "loan-1";
  r->sourceRow = "row-1";
  // The branches are chosen at compile time because these members exist only on the kinds named.
  if constexpr (std::is_same_v<T, AddExpenseAction> || std::is_same_v<T, AddCcChargeAction>) {
    r->resolvedCategoryId = "cat-1";
  } else if constexpr (std::is_same_v<T, AddSubscriptionAction>) {
    // Both values differ from the defaults of false and 1, so losing either key on the way through
    // text makes the records unequal.
    r->notifyEnabled = true;
    r->notifyDaysBefore = 3;
  } else if constexpr (std::is_same_v<T, AddScheduledTransferAction>) {
    r->resolvedFromAccountId = "acc-from";
    r->resolvedToAccountId = "acc-to";
  } else if constexpr (std::is_same_v<T, AddCreditCardProfileAction>) {
    // One reward per form: this one names a category and leaves its kind at the default, the other
    // names a site and fills the remaining texts.
    CcRewardRateInput dining;
    dining.categoryHint = "dining";
    dining.rewardPercent = 3;
    CcRewardRateInput site;
    site.siteName = "Amazon";
    site.kind = "site";
    site.siteUrl = "https://amazon.example";
    site.rewardUnit = "points";
    site.notes = "5x";
    r->rewards = {dining, site};
  }
  return r;
}

// Returns a list and not a set, so comparing the result checks the order of the keys as well as
// their presence.
QStringList keysOf(const JsonNode& map) {
  QStringList out;
  for (const JsonNode::Member& m : map.members()) out << m.first;
  return out;
}

// Goes through text and not just through the node tree, so escaping and number forms are part of
// every round trip. The result is null when the action name isn't known.
ParsedActionPtr throughText(const ParsedAction& a) { return actionFromJson(JsonNode::parse(actionToJson(a).text())); }

// These keys close the list of every full record, in this order, for the four values that
// fullRecord() sets on all kinds.
const QStringList kIds{"_ra", "_rc", "_rl", "_sr"};

// A full and a default-made record of one kind, each with its exact keys in written order. The
// keys of the empty record are the ones that are always written.
struct KindCase {
  ParsedActionPtr full;
  ParsedActionPtr empty;
  QStringList emptyKeys;
  QStringList fullKeys;
};

// The expected lists are spelled out by hand, so a moved or renamed key in the writer fails here.
// Always-written fields come first, then confidence, the optional fields and the stored-only keys.
// Two kinds write more when empty: a subscription its reminder keys and a card profile its
// rewards.
std::vector<KindCase> kindCases() {
  return {
      {fullRecord<AddExpenseAction>(),
       std::make_shared<AddExpenseAction>(),
       {"action", "merchant", "amount", "date", "currency", "confidence"},
       QStringList{"action", "merchant", "amount", "date", "currency", "confidence", "category_hint", "account_hint",
                   "institution_hint", "recurrence_hint", "notes", "bank_status", "_rcat"} +
           kIds},
      {fullRecord<AddCcChargeAction>(),
       std::make_shared<AddCcChargeAction>(),
       {"action", "merchant", "amount", "date", "currency", "confidence"},
       QStringList{"action", "merchant", "amount", "date", "currency", "confidence", "category_hint", "card_hint",
                   "institution_hint", "recurrence_hint", "notes", "card_last_four", "card_network", "credit_limit",
                   "payment_due_day", "charge_status", "_rcat"} +
           kIds},
      {fullRecord<AddIncomeAction>(),
       std::make_shared<AddIncomeAction>(),
       {"action", "source", "amount_net", "date", "currency", "source_type", "confidence"},
       QStringList{"action", "source", "amount_net", "date", "currency", "source_type", "confidence", "amount_gross",
                   "account_hint", "institution_hint", "recurrence_hint", "notes", "receipt_status"} +
           kIds},
      {fullRecord<AddBankSnapshotAction>(),
       std::make_shared<AddBankSnapshotAction>(),
       {"action", "account_hint", "balance", "as_of_date", "currency", "confidence"},
       QStringList{"action", "account_hint", "balance", "as_of_date", "currency", "confidence", "institution_hint",
                   "notes"} +
           kIds},
      {fullRecord<AddSavingsSnapshotAction>(),
       std::make_shared<AddSavingsSnapshotAction>(),
       {"action", "account_hint", "balance", "as_of_date", "currency", "confidence"},
       QStringList{"action", "account_hint", "balance", "as_of_date", "currency", "confidence", "interest_earned",
                   "institution_hint", "notes"} +
           kIds},
      {fullRecord<AddInvestmentSnapshotAction>(),
       std::make_shared<AddInvestmentSnapshotAction>(),
       {"action", "account_hint", "balance", "as_of_date", "currency", "confidence"},
       QStringList{"action", "account_hint", "balance", "as_of_date", "currency", "confidence", "institution_hint",
                   "account_type", "notes"} +
           kIds},
      {fullRecord<AddLoanPaymentAction>(),
       std::make_shared<AddLoanPaymentAction>(),
       {"action", "loan_hint", "payment_amount", "payment_date", "currency", "confidence"},
       QStringList{"action", "loan_hint", "payment_amount", "payment_date", "currency", "confidence",
                   "principal_portion", "interest_portion", "remaining_balance", "loan_type", "institution_hint",
                   "notes"} +
           kIds},
      {fullRecord<AddCcPaymentAction>(),
       std::make_shared<AddCcPaymentAction>(),
       {"action", "card_hint", "amount", "payment_date", "currency", "confidence"},
       QStringList{"action", "card_hint", "amount", "payment_date", "currency", "confidence", "institution_hint",
                   "recurrence_hint", "notes", "card_last_four", "card_network", "credit_limit", "payment_due_day"} +
           kIds},
      {fullRecord<UpdateAccountApyAction>(),
       std::make_shared<UpdateAccountApyAction>(),
       {"action", "account_hint", "apy", "confidence"},
       QStringList{"action", "account_hint", "apy", "confidence", "notes"} + kIds},
      {fullRecord<UpdateLoanAprAction>(),
       std::make_shared<UpdateLoanAprAction>(),
       {"action", "loan_hint", "apr", "confidence"},
       QStringList{"action", "loan_hint", "apr", "confidence", "notes"} + kIds},
      {fullRecord<Add401kContributionAction>(),
       std::make_shared<Add401kContributionAction>(),
       {"action", "account_hint", "employee_contribution", "employer_match", "period_date", "currency", "confidence"},
       QStringList{"action", "account_hint", "employee_contribution", "employer_match", "period_date", "currency",
                   "confidence", "institution_hint", "notes"} +
           kIds},
      {fullRecord<AddSubscriptionAction>(),
       std::make_shared<AddSubscriptionAction>(),
       {"action", "name", "amount", "billing_cycle", "currency", "confidence", "_notify", "_notify_days"},
       QStringList{"action", "name", "amount", "billing_cycle", "currency", "confidence", "billing_day",
                   "next_billing_date", "card_hint", "account_hint", "institution_hint", "category", "notes", "_notify",
                   "_notify_days"} +
           kIds},
      {fullRecord<AddCreditCardProfileAction>(),
       std::make_shared<AddCreditCardProfileAction>(),
       {"action", "card_hint", "confidence", "rewards"},
       QStringList{"action", "card_hint", "confidence", "institution_hint", "card_last_four", "card_network",
                   "card_color", "credit_limit", "purchase_apr", "payment_due_day", "current_balance", "notes",
                   "rewards"} +
           kIds},
      {fullRecord<AddScheduledTransferAction>(),
       std::make_shared<AddScheduledTransferAction>(),
       {"action", "name", "amount", "billing_cycle", "currency", "confidence"},
       QStringList{"action", "name", "amount", "billing_cycle", "currency", "confidence", "billing_day",
                   "from_account_hint", "to_account_hint", "institution_hint", "notes", "_rfrom", "_rto"} +
           kIds},
  };
}

TEST(ActionPlanStoredForm, EveryKindRoundTripsWithAllAndWithNoOptionalFields) {
  const std::vector<KindCase> cases = kindCases();
  // Stops the test when a kind has been added without a case here; without it the new kind would
  // go unchecked.
  ASSERT_EQ(cases.size(), size_t(kActionKindCount));
  // Only these keys may hold integers. Any other number at the top level must be real, even when
  // its value is whole, as with an optional credit limit.
  const QStringList wholeKeys{"billing_day", "payment_due_day", "_notify_days"};
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.full->action().toStdString());
    for (const ParsedActionPtr& record : {c.full, c.empty}) {
      const ParsedActionPtr back = throughText(*record);
      ASSERT_TRUE(back);
      // Compares the pointers: the record read back must be a new object, or the equality check
      // after it would prove nothing.
      EXPECT_NE(back, record);
      EXPECT_TRUE(sameAction(*back, *record)) << actionToJson(*record).text().toStdString();
      // Equal text is checked besides equal records, so that saving a resumed session again
      // doesn't change its bytes.
      EXPECT_EQ(actionToJson(*back).text(), actionToJson(*record).text());
    }
    // An optional field without a value is left out of the map altogether; it isn't written as
    // null.
    EXPECT_EQ(keysOf(actionToJson(*c.empty)), c.emptyKeys);
    const JsonNode full = actionToJson(*c.full);
    EXPECT_EQ(keysOf(full), c.fullKeys);
    for (const JsonNode::Member& m : full.members()) {
      // Looks at top-level members only, so the percentages inside rewards aren't covered by this
      // loop.
      if (wholeKeys.contains(m.first)) {
        EXPECT_TRUE(m.second.isInteger()) << m.first.toStdString();
      } else if (m.second.isNumber()) {
        EXPECT_EQ(m.second.type(), JsonNode::Type::Real) << m.first.toStdString();
      }
    }
  }
}

TEST(ActionPlanStoredForm, ExactTextOfAnExpenseWithCategoryAndAccount) {
  AddExpenseAction e;
  e.merchant = "Cafe \"Nord\"";
  // Set as a whole number on purpose of the text below, where it must read 100.0; the confidence
  // of 1 likewise becomes 1.0.
  e.amount = 100;
  e.date = "2024-03-05";
  e.confidence = 1;
  e.bankStatus = "pending";
  e.resolvedCategoryId = "cat-7";
  e.resolvedAccountId = "acc-2";
  // Besides the number forms this fixes the escaped quotes, the USD default for a currency that
  // was never set, and the category id coming before the account id.
  EXPECT_EQ(actionToJson(e).text(),
            R"({"action":"add_expense","merchant":"Cafe \"Nord\"","amount":100.0,"date":"2024-03-05",)"
            R"("currency":"USD","confidence":1.0,"bank_status":"pending","_rcat":"cat-7","_ra":"acc-2"})");
  const auto back = actionAs<AddExpenseAction>(throughText(e));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->resolvedCategoryId, QString("cat-7"));
  EXPECT_EQ(back->resolvedAccountId, QString("acc-2"));
}

TEST(ActionPlanStoredForm, SubscriptionReminderIsAlwaysWrittenAndAssumedWhenMissing) {
  AddSubscriptionAction s("Netflix", 15.49, "monthly", "USD", 0.9);
  s.billingDay = 15;
  // The reminder keys are written although both hold their defaults, and they follow the optional
  // billing day.
  EXPECT_EQ(actionToJson(s).text(),
            R"({"action":"add_subscription","name":"Netflix","amount":15.49,"billing_cycle":"monthly",)"
            R"("currency":"USD","confidence":0.9,"billing_day":15,"_notify":false,"_notify_days":1})");
  // This map has no reminder keys, no cycle and no currency, and still gives a record. Its amount
  // and confidence are integers and are accepted for double fields.
  const auto stored = actionAs<AddSubscriptionAction>(
      actionFromJson(JsonNode::parse(R"({"action":"add_subscription","name":"Gym","amount":30,"confidence":1})")));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->notifyEnabled);
  EXPECT_EQ(stored->notifyDaysBefore, 1);
}

TEST(ActionPlanStoredForm, ChargeStatusAndRewardKindsSurvive) {
  AddCcChargeAction charge;
  charge.amount = 20;
  charge.date = "2024-02-02";
  charge.chargeStatus = "billed";
  EXPECT_EQ(actionAs<AddCcChargeAction>(throughText(charge))->chargeStatus, QString("billed"));

  AddCreditCardProfileAction profile;
  // The list is written even when empty and is the last key of a record that has no ids.
  EXPECT_TRUE(actionToJson(profile).text().endsWith(R"("rewards":[]})"));
  CcRewardRateInput site;
  site.siteName = "Amazon";
  site.kind = "site";
  profile.rewards = {site, CcRewardRateInput{}};
  // A reward writes null for each missing value, while the record around it leaves such keys out.
  // It has no key for the kind.
  EXPECT_EQ(actionToJson(profile).value("rewards").elements()[0].text(),
            R"({"category_hint":null,"site_name":"Amazon","site_url":null,"reward_percent":1.0,)"
            R"("reward_unit":"percent","notes":null})");
  const auto back = actionAs<AddCreditCardProfileAction>(throughText(profile));
  ASSERT_EQ(back->rewards.size(), 2u);
  // As the kind isn't in the text, it has to be worked out on reading. Here the site name is the
  // only value left that sets this reward apart from the default one after it.
  EXPECT_EQ(back->rewards[0].kind, "site");
  EXPECT_EQ(back->rewards[1].kind, "category");
}

// Separates two outcomes. An action name that is unknown, missing or null gives no record, so a
// caller can skip the entry. A value of the wrong type or a missing required amount throws, as
// does a top-level array.
TEST(ActionPlanStoredForm, UnreadableStoredMaps) {
  // The rows at the edge are the action of 7, which throws where null doesn't, and the
  // _notify_days of 2.0, which throws because a real number isn't taken for a whole one.
  struct Case {
    const char* json;
    bool throws;  // else: no record
  } cases[] = {
      {R"({"action":"add_bogus","amount":1})", false},
      {R"({"merchant":"no action","amount":1})", false},
      {R"({"action":null})", false},
      {R"({"action":7})", true},
      {R"({"action":"add_expense","date":"2024-01-01","confidence":1})", true},
      {R"({"action":"add_subscription","amount":1,"confidence":1,"_notify":"yes"})", true},
      {R"({"action":"add_subscription","amount":1,"confidence":1,"_notify_days":2.0})", true},
      {R"({"action":"add_expense","amount":1,"date":"d","confidence":1,"_ra":5})", true},
      {R"({"action":"add_scheduled_transfer","amount":1,"confidence":1,"_rto":true})", true},
      {R"(["add_expense"])", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    if (c.throws) {
      EXPECT_THROW(actionFromJson(JsonNode::parse(c.json)), JsonTypeError);
    } else {
      EXPECT_EQ(actionFromJson(JsonNode::parse(c.json)), nullptr);
    }
  }
}

}  // namespace
}  // namespace cw::test
