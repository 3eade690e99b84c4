/*
 * Pins the exact text of several prompt builders by comparing whole strings, so any change of
 * wording, blank line or order fails here. Hand-made validation issues go through the feedback
 * builder, which turns them into a summary and then into a retry addendum that embeds that
 * summary. The remaining tests cover the document prompt, where optional account and session
 * blocks come before a fixed base text, and the retry, warning and repair texts. The tests share
 * no state beyond a small issue helper and two severity aliases.
 */
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"
#include "features/ai/data/statement_parser_prompt.h"
#include "features/ai/finance_builder/data/finance_builder_prompts.h"
#include "features/ai/finance_builder/data/validation_feedback_builder.h"

namespace cw {
namespace {

// Puts index, category and severity first because the tests vary those, then reorders them for the
// constructor, which takes index, message, fix, category, severity. The defaults "m" and "f" serve
// tests that do not care about the wording.
ValidationIssue issue(int index, ValidationCategory category, ValidationSeverity severity, const QString& message = "m",
                      const QString& fix = "f") {
  return ValidationIssue(index, message, fix, category, severity);
}

constexpr auto kErr = ValidationSeverity::error;
constexpr auto kWarn = ValidationSeverity::warning;

TEST(ValidationFeedbackBuilderTest, SummaryOfThreeIssuesOverTenActions) {
  const std::vector<ValidationIssue> issues{
      issue(0, ValidationCategory::missingHint, kWarn),
      issue(1, ValidationCategory::dateFormatInvalid, kErr),
      issue(2, ValidationCategory::missingHint, kWarn),
  };
  // The headline counts all 3 issues, but only the error lowers the closing figure: 10 actions
  // minus 1 error leaves 9, since actions with mere warnings still count as importable. Issues of
  // one category share a line, so the two missing hints give "(2 actions)".
  EXPECT_EQ(ValidationFeedbackBuilder::buildSummary(issues, 10),
            "VALIDATION SUMMARY: 3 of 10 actions have issues that may prevent clean import.\n"
            "\n"
            "MISSING HINTS (2 actions): card_hint, loan_hint, or account_hint is absent. Without these the system "
            "cannot match the transaction to an account and it will be skipped.\n"
            "DATE FORMAT ERROR (1 action): Dates must be YYYY-MM-DD. Incorrectly formatted dates cannot be imported.\n"
            "\n"
            "The 9 remaining actions are structurally and semantically valid and will be imported.");
}

TEST(ValidationFeedbackBuilderTest, SummaryEdges) {
  // With no issues there is no summary at all, not even a line saying that everything is valid.
  EXPECT_EQ(ValidationFeedbackBuilder::buildSummary({}, 4), "");
  // Categories follow the table's order, not the issues'; an unmatched
  // account has no line; one remaining action is singular.
  const QString text = ValidationFeedbackBuilder::buildSummary(
      {issue(0, ValidationCategory::suspiciousMerchantName, kErr),
       issue(1, ValidationCategory::accountNotMatched, kWarn), issue(0, ValidationCategory::missingApy, kWarn)},
      2);
  // The merchant issue comes first in the input, yet the APY line must come first in the text.
  EXPECT_LT(text.indexOf("MISSING APY (1 action)"), text.indexOf("SUSPICIOUS MERCHANT NAME (1 action)"));
  EXPECT_EQ(text.indexOf("accountNotMatched"), -1);
  // Five newlines are the headline, a blank line, two category lines and another blank line. A
  // line for the unmatched account would make it six.
  EXPECT_EQ(text.count('\n'), 5);
  // Of 2 actions, action 0 has an error and action 1 only a warning, so 2 - 1 = 1 remains.
  EXPECT_TRUE(text.endsWith("The 1 remaining action are structurally and semantically valid and will be imported."));
  EXPECT_TRUE(text.contains("(e.g. \"Discover Card\", \"Visa\", \"Chase\") was used as a merchant."));
}

TEST(ValidationFeedbackBuilderTest, RetryAddendumListsOnlyErrorsWithLabels) {
  // Two actions are read, so 0 and 1 are the valid indexes. The first has a merchant and can be
  // labelled by it; index 7 below lies past the end.
  const ActionPlanResult plan = test::readActions(
      R"([{"action":"add_expense","merchant":"Cafe","amount":1,"date":"2024-01-02","confidence":1},
          {"action":"update_account_apy","apy":4,"confidence":1}])");
  const std::vector<ValidationIssue> issues{
      issue(0, ValidationCategory::amountNotPositive, kErr, "Amount is zero", "Use the real amount"),
      issue(1, ValidationCategory::missingHint, kWarn, "No hint", "Add one"),
      issue(7, ValidationCategory::dateFormatInvalid, kErr, "Bad date", "Write YYYY-MM-DD"),
  };
  // The embedded summary is built from all three issues, warning included, while the corrections
  // list only the two errors. They are numbered 1 and 2 by their place in that list, not by action
  // index. The expected summary is built by the call itself, so its wording is pinned only in the
  // summary tests.
  EXPECT_EQ(ValidationFeedbackBuilder::buildRetryAddendum(issues, 2, plan.actions),
            "--- SEMANTIC VALIDATION FEEDBACK ---\n"
            "\n" +
                ValidationFeedbackBuilder::buildSummary(issues, 2) +
                "\n"
                "\n"
                "REQUIRED CORRECTIONS:\n"
                "1. expense \"Cafe\": Amount is zero\n"
                "   Fix: Use the real amount\n"
                "2. action index 7: Bad date\n"
                "   Fix: Write YYYY-MM-DD\n"
                "\n"
                "IMPORTANT: Do not modify any actions not listed above. Return the complete corrected JSON with only "
                "the listed actions fixed.\n"
                "--- END SEMANTIC FEEDBACK ---\n");
  // A plan with nothing but warnings needs no retry, so the addendum is empty, just as it is for
  // no issues.
  EXPECT_EQ(ValidationFeedbackBuilder::buildRetryAddendum({issues[1]}, 2, plan.actions), "");
  EXPECT_EQ(ValidationFeedbackBuilder::buildRetryAddendum({}, 2, plan.actions), "");
  // A negative index is named, never read.
  EXPECT_TRUE(
      ValidationFeedbackBuilder::buildRetryAddendum({issue(-1, ValidationCategory::missingHint, kErr)}, 2, plan.actions)
          .contains("1. action index -1: m\n"));
}

TEST(FinanceBuilderPromptsTest, PrefaceCases) {
  const QString base = actionPlanDocumentPrompt();
  // An empty context adds no preface, not even a blank line, so the prompt equals the base text
  // exactly.
  EXPECT_EQ(buildFinanceBuilderDocumentPrompt({}), base);

  // Bank accounts are listed before cards, each tagged with its kind, and one blank line separates
  // the block from the base prompt.
  DocumentPromptContext accounts;
  accounts.bankAccountNames = {"Everyday Checking", "Rainy Day"};
  accounts.cardNames = {"Blue Card"};
  EXPECT_EQ(buildFinanceBuilderDocumentPrompt(accounts),
            "User accounts already set up in the app:\n"
            "  - Everyday Checking (bank account)\n"
            "  - Rainy Day (bank account)\n"
            "  - Blue Card (credit card)\n"
            "When setting account_hint, prefer the exact name from the list above if it matches the document.\n"
            "\n" +
                base);

  DocumentPromptContext note;
  note.cardNames = {"Blue Card"};
  // The fields are the document's position, the number of documents and the accounts found so far.
  // "Blue Card" is both a set-up card and a session account and must appear in both lists, as
  // neither list is filtered by the other.
  note.sessionNote = DocumentPromptContext::SessionNote{2, 3, {"Acme Checking ...1234", "Blue Card"}};
  EXPECT_EQ(buildFinanceBuilderDocumentPrompt(note),
            "User accounts already set up in the app:\n"
            "  - Blue Card (credit card)\n"
            "When setting account_hint, prefer the exact name from the list above if it matches the document.\n"
            "\n"
            "Note: This is document 2 of 3 in a multi-document session.\n"
            "Accounts already identified in this session:\n"
            "  - Acme Checking ...1234\n"
            "  - Blue Card\n"
            "If this document references one of these accounts, use the exact same account_hint string so the app "
            "can match them.\n"
            "\n" +
                base);
}

TEST(FinanceBuilderPromptsTest, RetryAndRepairTexts) {
  // A missing previous response is written as the word null; a present one, as in the next case,
  // is pasted in unchanged.
  EXPECT_EQ(parseFailureRetryPrompt("P", "Response failed schema validation", std::nullopt),
            "P\n\nYour previous response could not be parsed.\nError: Response failed schema validation\n"
            "Previous response:\nnull\n\nReturn ONLY valid JSON matching the schema above.");
  EXPECT_EQ(parseFailureRetryPrompt("P", "E", QString("{}")),
            "P\n\nYour previous response could not be parsed.\nError: E\nPrevious response:\n{}\n\n"
            "Return ONLY valid JSON matching the schema above.");
  EXPECT_EQ(feedbackRetryPrompt("P", "F"), "P\n\nF");
  // The entries are joined by newlines with none after the last, so the caller decides what
  // follows the block.
  EXPECT_EQ(warningsToReviewBlock({issue(0, ValidationCategory::missingHint, kWarn, "No hint", "Add one"),
                                   issue(1, ValidationCategory::missingApy, kWarn, "No APY", "Add APY")}),
            "WARNINGS TO REVIEW:\n  - No hint. Suggested fix: Add one\n  - No APY. Suggested fix: Add APY");
  EXPECT_EQ(documentRepairPrompt("FB", "{\"a\":1}"),
            "A financial statement was parsed into JSON and has validation issues. Correct ONLY the items listed "
            "below, then return the complete corrected JSON. Do not add explanations.\n\nFB\n\n--- CURRENT JSON ---\n"
            "{\"a\":1}\n--- END JSON ---\n\nReturn ONLY valid JSON matching the original schema.");
}

}  // namespace
}  // namespace cw
