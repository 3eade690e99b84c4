/*
 * Checks the issues ActionPlanValidator reports, first for a plan alone and then after its hints
 * have been matched to ids. Tests write actions as JSON text, which the fixture completes with a
 * confidence, decodes through readActions and passes to validate, or to validatePostMatch once ids
 * are set. Results are compared by category, action index and exact message, so a change of
 * wording fails here too. The fixed clock decides which dates are plausible. Where sample actions
 * also raise unrelated issues, the tests filter by category first.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "ai/action_plan_test_support.h"
#include "core/clock.h"
#include "features/ai/data/action_plan_validator.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

using VC = ValidationCategory;

// The clock override is a member, so it is in place before a test body runs, and GoogleTest builds
// a fresh fixture for each test.
class ActionPlanValidatorTest : public ::testing::Test {
 protected:
  // "Now" is 2026-01-20 noon in New York: the date ceiling is 2026-02-19.
  ScopedClockOverride clock{QDateTime(QDate(2026, 1, 20), QTime(12, 0)).toMSecsSinceEpoch()};

  // Entries written without their "confidence" get a confident one.
  static std::vector<ParsedActionPtr> actions(QString json) {
    // Works by plain text replacement, so an entry gets the key just when it opens with {"action":
    // spelled exactly so, without blanks. The parameter is taken by value because replace changes
    // the string in place.
    return readActions(json.replace(R"({"action":)", R"({"confidence":0.9,"action":)")).actions;
  }

  // Leaving out from and to passes no period, which switches the period check off.
  static std::vector<ValidationIssue> check(const QString& json, const std::optional<QString>& from = {},
                                            const std::optional<QString>& to = {}) {
    return ActionPlanValidator::validate(actions(json), from, to);
  }
  // Keeps the order of the input, so index 0 is still the earliest issue of that category.
  static std::vector<ValidationIssue> only(const std::vector<ValidationIssue>& all, VC category) {
    std::vector<ValidationIssue> out;
    for (const ValidationIssue& i : all) {
      if (i.category() == category) out.push_back(i);
    }
    return out;
  }
  // Lets a test compare all texts in one step, or print what was reported when a count is wrong.
  static QStringList messages(const std::vector<ValidationIssue>& all) {
    QStringList out;
    for (const ValidationIssue& i : all) out << i.message();
    return out;
  }
};

// A bank snapshot that passes every per-action check but the one under test.
QString snapshot(const QString& date, double balance = 100) {
  // The masked digits in the hint keep the last-four check quiet, and the default balance of 100
  // does the same for the amount check. The chained arg calls fill %1 first and then %2.
  return QStringLiteral(R"({"action":"add_bank_snapshot","account_hint":"Main Checking ....1234","balance":%1,)"
                        R"("as_of_date":"%2"})")
      .arg(balance)
      .arg(date);
}

TEST_F(ActionPlanValidatorTest, EmptyPlanGivesNoIssues) {
  // A valid period is given, so the empty result also covers the plan-wide checks when there are
  // no actions to look at.
  EXPECT_TRUE(ActionPlanValidator::validate({}, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")).empty());
  EXPECT_TRUE(ActionPlanValidator::validatePostMatch({}, {}).empty());
}

TEST_F(ActionPlanValidatorTest, DatesAgainstThePeriodWidenedBySevenDays) {
  struct Case {
    QString date;
    bool warns;
  };
  // Both widened ends count as inside: 2026-01-01 less seven days is 2025-12-25, and 2026-01-31
  // plus seven is 2026-02-07. One day further on either side warns. All five dates lie between
  // 2000-01-01 and 2026-02-19, so the range check adds nothing to the count.
  for (const Case& c : {Case{"2025-12-25", false}, Case{"2026-02-07", false}, Case{"2025-12-24", true},
                        Case{"2026-02-08", true}, Case{"2026-01-15", false}}) {
    const auto issues = check("[" + snapshot(c.date) + "]", QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"));
    EXPECT_EQ(issues.size(), c.warns ? 1u : 0u) << c.date.toStdString() << messages(issues).join("\n").toStdString();
    // EXPECT_EQ lets the test go on after a failure, so the empty check keeps issues[0] from being
    // read out of bounds.
    if (c.warns && !issues.empty()) {
      EXPECT_EQ(issues[0].category(), VC::dateOutsidePeriod);
      EXPECT_EQ(issues[0].severity(), ValidationSeverity::warning);
      EXPECT_TRUE(issues[0].includeAnyway);
    }
  }
  const auto issues =
      check("[" + snapshot("2025-12-24") + "]", QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"));
  ASSERT_EQ(issues.size(), 1u);
  // The text names the statement's own dates, not the widened ones that the check compares with.
  EXPECT_EQ(issues[0].message(), R"(Date "2025-12-24" is outside the statement period (2026-01-01 to 2026-01-31).)");
  EXPECT_EQ(issues[0].fix(),
            R"(The date "2025-12-24" falls outside the statement period (2026-01-01 to 2026-01-31). Verify this is )"
            "correct; it may be a pending item or a mis-read date.");
}

TEST_F(ActionPlanValidatorTest, PeriodCheckNeedsBothEnds) {
  // The date is plausible in itself and far outside January 2026, so an empty result means the
  // period check did not run. In the first two cases one end is absent; in the third it is there
  // but cannot be read as a date.
  const QString plan = "[" + snapshot("2025-06-01") + "]";
  EXPECT_TRUE(check(plan, QStringLiteral("2026-01-01"), std::nullopt).empty());
  EXPECT_TRUE(check(plan, std::nullopt, QStringLiteral("2026-01-31")).empty());
  EXPECT_TRUE(check(plan, QStringLiteral("2026-01-01"), QStringLiteral("January 31")).empty());
}

TEST_F(ActionPlanValidatorTest, DateFormatAndRange) {
  // A bad format ends the date checks, even with a period the date is far from.
  auto issues = check("[" + snapshot("2026-1-5") + "]", QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"));
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].category(), VC::dateFormatInvalid);
  // The flag is false for a value that cannot be used as it stands, here as for an amount that is
  // not positive or a missing hint. It is true for mere doubts, such as a date outside the period.
  EXPECT_FALSE(issues[0].includeAnyway);
  EXPECT_EQ(issues[0].message(), R"(Date "2026-1-5" is not in YYYY-MM-DD format.)");
  EXPECT_EQ(
      issues[0].fix(),
      R"(The date "2026-1-5" must be formatted as YYYY-MM-DD (e.g., "2026-01-15"). Reformat it from the statement.)");

  // One day below the floor and one day above the ceiling. Both also miss the widened January
  // period, so a single issue shows that a failed range check ends the date checks.
  for (const QString& d : {QStringLiteral("1999-12-31"), QStringLiteral("2026-02-20")}) {
    issues = check("[" + snapshot(d) + "]", QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"));
    ASSERT_EQ(issues.size(), 1u) << d.toStdString();
    EXPECT_EQ(issues[0].category(), VC::dateOutOfRange);
    EXPECT_EQ(issues[0].message(), "Date \"" + d + "\" is outside a plausible range.");
    EXPECT_EQ(issues[0].fix(), "The date \"" + d +
                                   "\" is outside a plausible range (2000-01-01 to 2026-02-19). Re-read the "
                                   "transaction date from the statement.");
  }
  // The ceiling and the floor themselves pass; an impossible day skips range and period.
  EXPECT_TRUE(check("[" + snapshot("2000-01-01") + "]").empty());
  // The ceiling lies thirty days after the fixed clock: 2026-01-20 plus 30 days is 2026-02-19.
  EXPECT_TRUE(check("[" + snapshot("2026-02-19") + "]").empty());
  // 2026-02-30 fits the YYYY-MM-DD pattern, so the format check accepts it although there is no
  // such day. A real day in February 2026 would have been reported against this January 2025
  // period.
  EXPECT_TRUE(
      check("[" + snapshot("2026-02-30") + "]", QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")).empty());
  // An empty date passes over the format check too, so no date issue is raised for it.
  EXPECT_TRUE(check("[" + snapshot("") + "]").empty());
}

TEST_F(ActionPlanValidatorTest, AmountsAndPercentScales) {
  auto issues = check("[" + snapshot("2026-01-10", 0) + "]");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].category(), VC::amountNotPositive);
  // Whole numbers are written with one decimal, so a balance of 0 reads 0.0. The snapshot is named
  // by its kind alone, whereas the expense below also gets its merchant.
  EXPECT_EQ(issues[0].message(), "Amount 0.0 is not positive for bank snapshot.");
  EXPECT_FALSE(issues[0].includeAnyway);

  issues = only(check(R"([{"action":"add_expense","merchant":"Shop","amount":-5,"date":"2026-01-10"}])"),
                VC::amountNotPositive);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].message(), R"(Amount -5.0 is not positive for expense "Shop".)");
  EXPECT_EQ(issues[0].fix(),
            R"(The amount -5.0 on expense "Shop" must be > 0. Do not include the sign in the amount field; use the )"
            "action type to indicate direction.");
  // A card charge below zero is a card credit (saved as a statement credit):
  // taken as it is; a card charge of nothing is refused as any amount is.
  const QString cardLine = R"([{"action":"add_cc_charge","merchant":"Grocer","amount":%1,"date":"2026-01-10",)"
                           R"("card_hint":"Travel Card","card_network":"visa"}])";
  // The same sign that fails on an expense passes on a card charge. The hint "Travel Card" has no
  // last four digits and raises a warning of its own, which only() filters out.
  EXPECT_TRUE(only(check(cardLine.arg("-42.17")), VC::amountNotPositive).empty());
  EXPECT_EQ(only(check(cardLine.arg("0")), VC::amountNotPositive).size(), 1u);

  struct Scale {
    QString json;
    int warnings;
  };
  const QString apy = R"({"action":"update_account_apy","account_hint":"Harbor Savings ....1","apy":%1})";
  // The limit is 1: an apy of 1.0 passes, while 0.99 and 0 warn. A loan apr is judged alike at the
  // values shown, with 6.5 passing and 0.065 warning.
  for (const Scale& c : {Scale{apy.arg("1.0"), 0}, Scale{apy.arg("0.99"), 1}, Scale{apy.arg("0"), 1},
                         Scale{R"({"action":"update_loan_apr","loan_hint":"Car","apr":6.5})", 0},
                         Scale{R"({"action":"update_loan_apr","loan_hint":"Car","apr":0.065})", 1}}) {
    EXPECT_EQ(only(check("[" + c.json + "]"), VC::amountSuspiciousScale).size(), size_t(c.warnings))
        << c.json.toStdString();
  }
  issues = only(check("[" + apy.arg("0.045") + "]"), VC::amountSuspiciousScale);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].message(), "APY 0.045 looks like a decimal fraction (expected e.g. 4.5 for 4.5%).");
  EXPECT_TRUE(issues[0].includeAnyway);
}

TEST_F(ActionPlanValidatorTest, LoanPartsMustAddUpWithinOneDollar) {
  // %2 follows 100.0 directly, so the interest key can be left out whole; with an empty second
  // argument the object is still valid JSON.
  const QString pay = R"({"action":"add_loan_payment","loan_hint":"Car Loan ....1111","payment_amount":%1,)"
                      R"("principal_portion":100.0%2,"payment_date":"2026-01-10"})";
  // Principal 100 plus interest 20 makes 120. A payment of 121.5 is 1.5 away, which is more than
  // the dollar allowed.
  auto issues = check("[" + pay.arg("121.5", R"(,"interest_portion":20.0)") + "]");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].category(), VC::loanMathMismatch);
  EXPECT_EQ(issues[0].message(),
            "Loan payment: principal $100.0 + interest $20.0 = $120.0 but payment_amount is $121.5.");
  EXPECT_EQ(issues[0].fix(),
            "The loan payment amounts do not add up: principal $100.0 + interest $20.0 = $120.0 but payment_amount "
            "is $121.5. Re-read the payment breakdown from the statement.");
  // 121.0 is exactly one dollar off and passes, so the tolerance includes its limit.
  EXPECT_TRUE(check("[" + pay.arg("121.0", R"(,"interest_portion":20.0)") + "]").empty());
  // Without an interest part there is no sum to compare, so even 500 against a principal of 100 is
  // not reported.
  EXPECT_TRUE(check("[" + pay.arg("500", "") + "]").empty());
}

TEST_F(ActionPlanValidatorTest, LastFourDigitsInHintOrOwnField) {
  struct Case {
    QString hint;
    QString lastFour;
    bool warns;
  };
  // Four digits count after a run of dots, after xx or after two middle dots. A single middle dot
  // is too short a mask, and asterisks followed by a blank are not accepted either. Digits in
  // card_last_four satisfy the check for a hint that has none.
  for (const Case& c : {Case{"Visa ....1234", "", false}, Case{"Visa xx1234", "", false},
                        Case{"Visa \u00B7\u00B71234", "", false}, Case{"Visa \u00B71234", "", true},
                        Case{"Visa ** 1234", "", true}, Case{"Visa", "1234", false}, Case{"Visa", "", true}}) {
    // An empty value leaves the key out altogether, so those cases test an absent field and not an
    // empty one.
    const QString lastFour = c.lastFour.isEmpty() ? QString() : R"(,"card_last_four":")" + c.lastFour + "\"";
    const auto issues = only(check(R"([{"action":"add_cc_charge","merchant":"Cafe","amount":5,"date":"2026-01-10",)"
                                   R"("card_network":"visa","credit_limit":1000,"card_hint":")" +
                                   c.hint + "\"" + lastFour + "}]"),
                             VC::missingLastFour);
    EXPECT_EQ(issues.size(), c.warns ? 1u : 0u) << c.hint.toStdString();
  }
  const auto issues = only(check(R"([{"action":"add_expense","merchant":"Shop","amount":5,"date":"2026-01-10",)"
                                 R"("account_hint":" Main "}])"),
                           VC::missingLastFour);
  ASSERT_EQ(issues.size(), 1u);
  // The message quotes the hint with its blanks, while the example in the fix is built from the
  // trimmed text.
  EXPECT_EQ(issues[0].message(), R"(No last-4 digits found for hint " Main ".)");
  EXPECT_EQ(issues[0].fix(),
            R"(The hint " Main " has no last-4 account digits. If visible in the statement header, append them as )"
            R"(....XXXX (e.g., "Main ....1234"). For CC actions also populate card_last_four separately.)");
}

TEST_F(ActionPlanValidatorTest, MerchantsTypeWordsAndRequiredHints) {
  // Complete enough to raise no issue by itself: masked digits, network and limit are all present,
  // so the merchant alone decides the result.
  const QString charge = R"({"action":"add_cc_charge","merchant":"%1","amount":5,"date":"2026-01-10",)"
                         R"("card_hint":"Visa ....1234","card_network":"visa","credit_limit":900})";
  // The whole name is compared, trimmed and without regard to case. "  Chase " and "AMERICAN
  // EXPRESS" are caught, but "Chase Bank" is not, so containing a listed name is not enough.
  EXPECT_EQ(only(check("[" + charge.arg("  Chase ") + "]"), VC::suspiciousMerchantName).size(), 1u);
  EXPECT_TRUE(check("[" + charge.arg("Chase Bank") + "]").empty());
  EXPECT_EQ(only(check(R"([{"action":"add_expense","merchant":"AMERICAN EXPRESS","amount":5,"date":"2026-01-10"}])"),
                 VC::suspiciousMerchantName)
                .size(),
            1u);

  const QString snap = R"({"action":"add_savings_snapshot","account_hint":"%1","balance":5,"as_of_date":"2026-01-10"})";
  // The three hints differ only in their words: "Harbor Reserve" has none that the check accepts,
  // while "Harbor Abcd" and the upper-case "HIGH-YIELD" pass. The filter is needed because these
  // snapshots also lack an APY action.
  EXPECT_EQ(only(check("[" + snap.arg("Harbor Reserve ....1234") + "]"), VC::missingTypeKeyword).size(), 1u);
  EXPECT_TRUE(only(check("[" + snap.arg("Harbor Abcd ....1234") + "]"), VC::missingTypeKeyword).empty());
  EXPECT_TRUE(only(check("[" + snap.arg("HIGH-YIELD ....1234") + "]"), VC::missingTypeKeyword).empty());

  auto issues = check(R"([{"action":"add_cc_charge","merchant":"Cafe","amount":5,"date":"2026-01-10"}])");
  // The charge lacks a network as well, so the list may hold more than one issue. The test pins
  // the first, which has to be the missing hint.
  ASSERT_FALSE(issues.empty());
  EXPECT_EQ(issues[0].category(), VC::missingHint);
  EXPECT_EQ(issues[0].message(), R"(CC charge for "Cafe" has no card_hint.)");
  EXPECT_FALSE(issues[0].includeAnyway);
  // A blank hint is missing; it is not empty, so the last-four check still runs on it.
  EXPECT_EQ(messages(check(R"([{"action":"add_cc_payment","card_hint":"  ","amount":5,"payment_date":"2026-01-10",)"
                           R"("card_network":"visa"}])")),
            (QStringList{"CC payment has no card_hint.", R"(No last-4 digits found for hint "  ".)"}));
}

TEST_F(ActionPlanValidatorTest, HintsThatContainOneAnother) {
  const QString exp =
      R"({"action":"add_expense","merchant":"Shop","amount":5,"date":"2026-01-10","account_hint":"%1"})";
  // The shorter hint is reported against the longer one. "Main" and "main" normalise to the same
  // text and are not set against each other, yet each action using one gets its own warning, at
  // index 0 and 2.
  auto issues = only(check("[" + exp.arg("Main") + "," + exp.arg("Main Checking") + "," + exp.arg("main") + "]"),
                     VC::hintInconsistency);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].actionIndex(), 0);
  EXPECT_EQ(issues[1].actionIndex(), 2);
  EXPECT_EQ(issues[0].message(),
            R"(Hint "Main" likely means the same account as "Main Checking". Inconsistent naming breaks matching.)");
  EXPECT_EQ(issues[1].message(),
            R"(Hint "main" likely means the same account as "Main Checking". Inconsistent naming breaks matching.)");
  EXPECT_TRUE(issues[0].includeAnyway);
  // Masked digits are dropped before comparing, so both hints come down to "main checking" and
  // count as one name.
  EXPECT_TRUE(
      only(check("[" + exp.arg("Main Checking") + "," + exp.arg("Main Checking ....5678") + "]"), VC::hintInconsistency)
          .empty());

  // Card and loan hints share the one map.
  issues = only(
      check(R"([{"action":"update_loan_apr","loan_hint":"Sapphire","apr":5},)"
            R"({"action":"add_cc_payment","card_hint":"Sapphire Preferred","amount":5,"payment_date":"2026-01-10"}])"),
      VC::hintInconsistency);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].actionIndex(), 0);
}

TEST_F(ActionPlanValidatorTest, OneMissingLimitWarningPerCard) {
  // The network is part of the template because a charge without one raises the same category,
  // which would spoil the counts below.
  const QString charge = R"({"action":"add_cc_charge","merchant":"Cafe","amount":5,"date":"2026-01-10",)"
                         R"("card_hint":"%1","card_network":"visa"%2})";
  const QString limit = R"(,"credit_limit":5000)";
  // All three hints normalise to "visa", so the limit on the second charge covers the charges
  // before and after it, whatever digits they show.
  EXPECT_TRUE(only(check("[" + charge.arg("Visa ....1111", "") + "," + charge.arg("VISA ....2222", limit) + "," +
                         charge.arg("visa", "") + "]"),
                   VC::missingCardDetail)
                  .empty());
  // Charges 0, 1 and 3 are one card and charge 2 is another. That makes two warnings, each placed
  // on the card's first charge and quoting the hint as written there.
  auto issues = only(check("[" + charge.arg("Visa ....1111", "") + "," + charge.arg("Visa", "") + "," +
                           charge.arg("Amex ....3333", "") + "," + charge.arg("visa", "") + "]"),
                     VC::missingCardDetail);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].actionIndex(), 0);
  EXPECT_EQ(issues[0].message(), R"(No credit_limit found for card "Visa ....1111".)");
  EXPECT_EQ(issues[1].actionIndex(), 2);
}

TEST_F(ActionPlanValidatorTest, ACardProfileWithALimitCoversItsCardsCharges) {
  const QString charge = R"({"action":"add_cc_charge","merchant":"Cafe","amount":5,"date":"2026-01-10",)"
                         R"("card_hint":"%1","card_network":"visa"%2})";
  const QString profile = R"({"action":"add_credit_card_profile","card_hint":"%1"%2})";
  struct Case {
    const char* name;
    QString chargeHint;
    QString chargeExtra;
    QString profileHint;
    QString profileExtra;
    bool warns;
  };
  const QString limit = R"(,"credit_limit":6000)";
  // In the first case the normalised names agree. In the next two the names differ, but 1111
  // appears on both sides, once in a hint and once in card_last_four. The last two keep the
  // warning: a matching profile without a limit gives nothing to use, and a profile with a limit
  // does not help another card.
  const std::vector<Case> cases = {
      {"same card, masked digits", "Summit Cash Back ....1111", "", "Summit Cash Back", limit, false},
      {"digits without a mask", "Summit Cash Back 1111", "", "Summit Cash Back",
       limit + R"(,"card_last_four":"1111")", false},
      {"digits in the charge's own field", "Summit", R"(,"card_last_four":"1111")", "Summit Cash Back ....1111",
       limit, false},
      {"the profile has no limit", "Summit Cash Back ....1111", "", "Summit Cash Back", R"(,"card_last_four":"1111")",
       true},
      {"another card's profile", "Summit Cash Back ....1111", "", "Harbor Rewards ....2222", limit, true},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure inside the loop, which otherwise shows just the same source
    // line for all cases.
    SCOPED_TRACE(c.name);
    // The profile is followed by the same charge twice, so a count of 1 also shows that the
    // warning is given per card and not per charge.
    const QString plan = "[" + profile.arg(c.profileHint, c.profileExtra) + "," + charge.arg(c.chargeHint, c.chargeExtra) +
                         "," + charge.arg(c.chargeHint, c.chargeExtra) + "]";
    const auto issues = only(check(plan), VC::missingCardDetail);
    EXPECT_EQ(issues.size(), c.warns ? 1u : 0u) << messages(issues).join(u'\n').toStdString();
  }
}

TEST_F(ActionPlanValidatorTest, SavingsAccountsWithoutApy) {
  const QString snap = R"({"action":"add_savings_snapshot","account_hint":"%1","balance":5,"as_of_date":"2026-01-10"})";
  const QString apy = R"({"action":"update_account_apy","account_hint":"%1","apy":4.5})";
  // The APY hint differs in case and carries digits, but both normalise to "harbor savings", so
  // the snapshot counts as covered.
  EXPECT_TRUE(
      only(check("[" + snap.arg("Harbor Savings") + "," + apy.arg("harbor savings ....9999") + "]"), VC::missingApy)
          .empty());

  auto issues = check("[" + snap.arg("") + "]");
  // An empty hint is reported as missing and, being treated as an account with an empty name, also
  // as lacking an APY. The count of 2 shows that the last-four and type-word checks pass over an
  // empty hint.
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].category(), VC::missingHint);
  EXPECT_EQ(issues[1].category(), VC::missingApy);
  EXPECT_EQ(issues[1].message(), R"(Savings account "" has no APY action.)");
  // Two empty hints match each other, so an APY action without a name covers a snapshot without
  // one.
  EXPECT_TRUE(only(check("[" + snap.arg("") + "," + apy.arg("") + "]"), VC::missingApy).empty());

  // One warning per account, on its first snapshot.
  issues = only(check("[" + snap.arg("Harbor Savings") + "," + snap.arg("HARBOR savings") + "]"), VC::missingApy);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].actionIndex(), 0);
}

TEST_F(ActionPlanValidatorTest, IssuesListPerActionInStepOrderThenPlanWide) {
  const auto issues = check(
      R"([{"action":"add_cc_charge","merchant":"visa","amount":0,"date":"2026-1-1","card_hint":"Visa"},)"
      R"({"action":"add_cc_charge","merchant":"Cafe","amount":5,"date":"2026-01-10","card_hint":"Visa Signature ....4444"}])");
  std::vector<std::pair<int, VC>> got;
  for (const ValidationIssue& i : issues) got.emplace_back(i.actionIndex(), i.category());
  // Both charges lack a network, which gives each a missingCardDetail in the per-action part. The
  // plan-wide part begins at hintInconsistency, since "visa" is contained in "visa signature", and
  // ends with a missing limit for each of the two cards. Swapping steps in the validator fails
  // this comparison even if the same issues are found.
  const std::vector<std::pair<int, VC>> want{
      {0, VC::dateFormatInvalid},      {0, VC::amountNotPositive}, {0, VC::missingCardDetail},
      {0, VC::suspiciousMerchantName}, {0, VC::missingLastFour},   {1, VC::missingCardDetail},
      {0, VC::hintInconsistency},      {0, VC::missingCardDetail}, {1, VC::missingCardDetail}};
  EXPECT_EQ(got, want);
  // The text form is the type name, a dot and the value's name.
  EXPECT_EQ(validationCategoryText(VC::suspiciousMerchantName), "ValidationCategory.suspiciousMerchantName");
  EXPECT_EQ(validationSeverityText(ValidationSeverity::warning), "ValidationSeverity.warning");
}

TEST_F(ActionPlanValidatorTest, NormalisedHintsAndLabels) {
  struct Case {
    QString hint;
    QString key;
  };
  // Digits go together with their mask, even in the middle of a hint: "Card XX9876 end" gives
  // "card end". Punctuation and tabs turn into single blanks, ends are trimmed and letters
  // lowered. The underscore stays, while the accented letter in the fourth case is lost, leaving
  // "caf".
  for (const Case& c :
       {Case{"Chase Sapphire ....1234", "chase sapphire"}, Case{"  Main-Checking  (x)", "main checking x"},
        Case{"Card XX9876 end", "card end"}, Case{"Caf\u00E9 \u00B7\u00B71111", "caf"}, Case{"a_b\t\tc", "a_b c"}}) {
    EXPECT_EQ(ActionPlanValidator::_normalizeHint(c.hint), c.key) << c.hint.toStdString();
  }
  const auto plan = actions(R"([{"action":"add_income","source":"Acme","amount_net":1,"date":"2026-01-10"},)"
                            R"({"action":"add_subscription","name":"Flix","amount":1},)"
                            R"({"action":"add_credit_card_profile","card_hint":"x"}])");
  // Income is labelled by its source and a subscription by its name; a card profile gets no such
  // label and falls back to the bare word.
  EXPECT_EQ(ActionPlanValidator::_actionLabel(*plan[0]), R"(income "Acme")");
  EXPECT_EQ(ActionPlanValidator::_actionLabel(*plan[1]), R"(subscription "Flix")");
  EXPECT_EQ(ActionPlanValidator::_actionLabel(*plan[2]), "action");
}

TEST_F(ActionPlanValidatorTest, PostMatchReportsHintsLeftWithoutId) {
  // By index: a hint that stays unmatched, no hint at all, a subscription with two hints, and a
  // transfer whose two ends are tested separately.
  auto plan = actions(
      R"([{"action":"add_expense","merchant":"Shop","amount":5,"date":"2026-01-10","account_hint":"Main"},)"
      R"({"action":"add_expense","merchant":"Shop","amount":5,"date":"2026-01-10"},)"
      R"({"action":"add_subscription","name":"Flix","amount":1,"card_hint":"Visa","account_hint":"Main"},)"
      R"({"action":"add_scheduled_transfer","name":"Save","amount":1,"from_account_hint":"Main","to_account_hint":"Vault"}])");
  plan[2]->resolvedCardId = QStringLiteral("card-1");  // its account hint is never tested
  // Only the sending end gets an id, so the issue for index 3 has to name the receiving hint,
  // "Vault".
  actionAs<AddScheduledTransferAction>(plan[3])->resolvedFromAccountId = QStringLiteral("acc-1");

  auto issues = ActionPlanValidator::validatePostMatch(plan, {});
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].actionIndex(), 0);
  EXPECT_EQ(issues[0].category(), VC::accountNotMatched);
  EXPECT_EQ(issues[0].severity(), ValidationSeverity::error);
  // This is an error, yet the flag is true, so the flag does not simply follow from the severity.
  EXPECT_TRUE(issues[0].includeAnyway);
  EXPECT_EQ(issues[0].message(),
            "Account hint 'Main' did not match any account in the database. The action will apply to no account "
            "unless you edit it.");
  // With no known accounts, a sentence saying so takes the place of the list.
  EXPECT_TRUE(issues[0].fix().endsWith("Known accounts in this session: No accounts found in database yet.."));
  EXPECT_EQ(issues[1].actionIndex(), 3);
  EXPECT_TRUE(issues[1].message().contains("'Vault'"));

  // Without its card id the subscription is reported by its card hint. The count rises from 2 to
  // 3, with "Visa" between the issues for "Main" and "Vault"; its account hint still adds none.
  plan[2]->resolvedCardId.reset();
  // The names passed in fill the list in the fix text and match nothing: "Visa" is among them, yet
  // the hint "Visa" is reported because its id is unset.
  issues = ActionPlanValidator::validatePostMatch(plan, {QStringLiteral("Main Checking"), QStringLiteral("Visa")});
  ASSERT_EQ(issues.size(), 3u);
  EXPECT_TRUE(issues[1].message().contains("'Visa'"));
  EXPECT_TRUE(issues[0].fix().endsWith("Known accounts in this session: Main Checking, Visa."));
}

}  // namespace
}  // namespace cw::test
