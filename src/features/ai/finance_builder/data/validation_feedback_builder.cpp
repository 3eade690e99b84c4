/*
 * Turns the validator's issues into plain text for a model or a user. buildSummary counts the
 * issues per category and prints them in the fixed order of a constant table, whatever order the
 * issues arrive in. buildRetryAddendum places that summary at the top of a longer block and then
 * numbers the error issues with their fixes, so a change to the summary's wording also changes the
 * retry prompt. Both are pure functions of their arguments and keep no state. The action list
 * passed in must be the one that was validated, because issues refer to actions by position.
 */
#include "features/ai/finance_builder/data/validation_feedback_builder.h"

#include <algorithm>
#include <array>

namespace cw {

namespace {

// Both texts are string literals, which lets the table be constexpr and needs no ownership. They
// are read as Latin-1 when the summary is built, so a character outside that range would come out
// garbled.
struct FeedbackCategoryText {
  ValidationCategory category;
  const char* heading;
  const char* explanation;
};

// The order the summary lists categories in; an unmatched account has no line.
constexpr std::array<FeedbackCategoryText, 13> kFeedbackCategories{{
    {ValidationCategory::missingHint, "MISSING HINTS",
     "card_hint, loan_hint, or account_hint is absent. Without these the system cannot match the transaction to an "
     "account and it will be skipped."},
    {ValidationCategory::hintInconsistency, "INCONSISTENT NAMING",
     "Two hint strings appear to refer to the same account. The matcher uses exact name lookup; the shorter form will "
     "fail to match the longer form stored in the database."},
    {ValidationCategory::missingTypeKeyword, "MISSING TYPE KEYWORD",
     "The account hint contains no type keyword (checking, savings, money market, CD, high yield). The system will "
     "default to checking if the type cannot be inferred, which may misclassify the account."},
    {ValidationCategory::missingLastFour, "MISSING LAST-4 DIGITS",
     "No last-4 account or card digits were found in the hint or separate field. These are needed to disambiguate "
     "accounts at the same institution."},
    {ValidationCategory::missingCardDetail, "MISSING CARD DETAIL",
     "card_network or credit_limit is absent. The system uses these to display the card correctly and track the "
     "available balance."},
    {ValidationCategory::missingApy, "MISSING APY",
     "A savings or money market account was found with no APY action. APY tracking will not activate for this "
     "account."},
    {ValidationCategory::dateFormatInvalid, "DATE FORMAT ERROR",
     "Dates must be YYYY-MM-DD. Incorrectly formatted dates cannot be imported."},
    {ValidationCategory::dateOutOfRange, "DATE OUT OF RANGE",
     "Dates must be between 2000-01-01 and 30 days from today. Out-of-range dates indicate a parsing error."},
    {ValidationCategory::dateOutsidePeriod, "DATE OUTSIDE STATEMENT PERIOD",
     "These dates fall outside the declared statement period. They may be pending items or mis-read dates."},
    {ValidationCategory::amountNotPositive, "AMOUNT NOT POSITIVE",
     "All monetary amounts must be > 0. The sign is implied by the action type."},
    {ValidationCategory::amountSuspiciousScale, "APR/APY SCALE WARNING",
     "Values below 1.0 look like decimal fractions. The schema expects percentages (e.g., 6.5 for 6.5%, not 0.065)."},
    {ValidationCategory::loanMathMismatch, "LOAN MATH MISMATCH",
     "principal + interest does not equal payment_amount within $1. Re-read the payment breakdown from the "
     "statement."},
    {ValidationCategory::suspiciousMerchantName, "SUSPICIOUS MERCHANT NAME",
     "A card network or bank name (e.g. \"Discover Card\", \"Visa\", \"Chase\") was used as a merchant. This is almost "
     "always a misparsed statement header or balance line -- delete or correct these actions."},
}};

// Only exactly 1 is singular; 0 takes the "s" as well, as in "0 remaining actions".
QString pluralS(qsizetype n) { return n == 1 ? QString() : QStringLiteral("s"); }

// One test shared by the remaining count, the early return of the addendum and its numbered list,
// so the three agree on which issues demand a correction.
bool isErrorIssue(const ValidationIssue& issue) { return issue.severity() == ValidationSeverity::error; }

}  // namespace

// The headline uses the size of the whole issue list, warnings included. An issue whose category
// is not in the table therefore counts there without getting a line of its own below.
QString ValidationFeedbackBuilder::buildSummary(const std::vector<ValidationIssue>& issues, int actionCount) {
  if (issues.empty()) return {};
  QString out = QStringLiteral("VALIDATION SUMMARY: ") + QString::number(issues.size()) + QStringLiteral(" of ") +
                QString::number(actionCount) +
                QStringLiteral(" actions have issues that may prevent clean import.\n\n");
  for (const FeedbackCategoryText& c : kFeedbackCategories) {
    // Errors and warnings are counted together here; severity matters only for the remaining count
    // further down.
    const auto n = std::count_if(issues.begin(), issues.end(),
                                 [&](const ValidationIssue& issue) { return issue.category() == c.category; });
    if (n == 0) continue;
    out += QLatin1String(c.heading) + QStringLiteral(" (") + QString::number(n) + QStringLiteral(" action") +
           pluralS(n) + QStringLiteral("): ") + QLatin1String(c.explanation) + QLatin1Char('\n');
  }
  // Only error issues are subtracted. With an actionCount of 10, 2 errors and 3 warnings the
  // result is 8; with warnings alone it stays 10.
  const qsizetype remaining = actionCount - std::count_if(issues.begin(), issues.end(), isErrorIssue);
  out += QStringLiteral("\nThe ") + QString::number(remaining) + QStringLiteral(" remaining action") +
         pluralS(remaining) + QStringLiteral(" are structurally and semantically valid and will be imported.");
  return out.trimmed();
}

QString ValidationFeedbackBuilder::buildRetryAddendum(const std::vector<ValidationIssue>& issues, int actionCount,
                                                      const std::vector<ParsedActionPtr>& actions) {
  // Warnings alone produce no addendum, as nothing has to be corrected. An empty issue list ends
  // here too, because none_of is true for an empty range, so the summary requested below is not
  // empty.
  if (std::none_of(issues.begin(), issues.end(), isErrorIssue)) return {};
  QString out = QStringLiteral("--- SEMANTIC VALIDATION FEEDBACK ---\n\n") + buildSummary(issues, actionCount) +
                QStringLiteral("\n\nREQUIRED CORRECTIONS:\n");
  // Numbers the listed corrections, not the positions in the issue list: error, warning, error
  // comes out as 1 and 2.
  int k = 0;
  for (const ValidationIssue& issue : issues) {
    if (!isErrorIssue(issue)) continue;
    const int index = issue.actionIndex();
    // An index outside the list (a negative one too) is named, never read.
    const bool inRange = index >= 0 && static_cast<size_t>(index) < actions.size() && actions[index];
    // A null entry inside the list also takes the plain label, since _actionLabel needs a real
    // action to dereference. The fallback shows the zero-based index unchanged, for example
    // "action index 12".
    const QString label = inRange ? ActionPlanValidator::_actionLabel(*actions[index])
                                  : QStringLiteral("action index ") + QString::number(index);
    out += QString::number(++k) + QStringLiteral(". ") + label + QStringLiteral(": ") + issue.message() +
           QStringLiteral("\n   Fix: ") + issue.fix() + QLatin1Char('\n');
  }
  // The model is asked for the complete JSON, not just the repaired actions, and the closing
  // marker with its newline separates this block from whatever text is appended after it.
  out += QStringLiteral(
      "\nIMPORTANT: Do not modify any actions not listed above. Return the complete corrected JSON with only the "
      "listed "
      "actions fixed.\n--- END SEMANTIC FEEDBACK ---\n");
  return out;
}

}  // namespace cw
