// The session records' derived values: what the step screens read.
#include <gtest/gtest.h>

#include "features/ai/finance_builder/models/builder_session.h"

namespace cw::test {
namespace {

// Checks the values that the session records compute on request: step order and names, progress
// and duplicate counts, and the title, type label and issue counts of a document. Everything is
// built in memory, with planWith and doc making a document whose parse result holds just the parts
// a case needs. No database or provider takes part, so a failure here points at the records
// themselves.
ActionPlanResult planWith(std::optional<QString> hint, std::optional<QString> from, std::optional<QString> to,
                          QString type = QStringLiteral("bank_statement")) {
  ActionPlanResult r;
  r.documentType = std::move(type);
  r.accountHint = std::move(hint);
  r.statementFrom = std::move(from);
  r.statementTo = std::move(to);
  return r;
}

QueuedDocumentPtr doc(DocParseStatus status, std::optional<ActionPlanResult> result = {}) {
  return std::make_shared<QueuedDocument>(QStringLiteral("file.pdf"), newSessionRecordId(), status, std::move(result));
}

// Both the order and the spelling matter: the comparisons go by position in the enum, and a stored
// session finds its step again by name. Inserting or renaming a step changes what this test pins
// down.
TEST(BuilderSession, StepsCompareByIndexAndPersistByName) {
  EXPECT_LT(SessionStep::intro, SessionStep::queue);
  EXPECT_LT(SessionStep::clarification, SessionStep::review);
  EXPECT_EQ(stepIndex(SessionStep::applied), 7);
  const QStringList names{"intro", "queue", "dbDuplicateReview", "accountDiscovery",
                          "paycheckReview", "clarification", "review", "applied"};
  // Goes through each index in both directions, so a step whose name is written but not read back,
  // or the reverse, is caught.
  for (int i = 0; i < kSessionStepCount; ++i) {
    EXPECT_EQ(sessionStepName(static_cast<SessionStep>(i)), names[i]);
    EXPECT_EQ(sessionStepFromName(names[i]), static_cast<SessionStep>(i));
  }
  EXPECT_EQ(sessionStepFromName(QStringLiteral("Queue")), std::nullopt);
  EXPECT_EQ(sessionStepFromName(QString()), std::nullopt);
}

TEST(BuilderSession, DerivedValuesOfTheSession) {
  BuilderSession s(QStringLiteral("x"));
  EXPECT_FALSE(s.allDocsDone()) << "no documents";
  // A failed document counts as finished, so errors alone do not hold the session up. One document
  // still processing does, and an empty list is never done.
  s.documents = {doc(DocParseStatus::error), doc(DocParseStatus::error)};
  EXPECT_TRUE(s.allDocsDone()) << "every document failed";
  s.documents.push_back(doc(DocParseStatus::processing));
  EXPECT_FALSE(s.allDocsDone());
  s.documents.back()->status = DocParseStatus::done;
  EXPECT_TRUE(s.allDocsDone());

  s.checked = {true, false, true, true};
  EXPECT_EQ(s.checkedCount(), 3);

  EXPECT_FALSE(s.hasUnresolvedDuplicates());
  s.duplicatePairs = {{0, 1, DuplicateResolution::keepA}, {1, 2, DuplicateResolution::keepBoth}};
  EXPECT_FALSE(s.hasUnresolvedDuplicates());
  // A pair made without a resolution starts out unresolved, and one such pair is enough. keepBoth
  // above counts as resolved although nothing is removed.
  s.duplicatePairs.push_back({0, 2});
  EXPECT_TRUE(s.hasUnresolvedDuplicates());

  // The second and fourth entries give no decision and so start unresolved, which makes two of
  // four. importIt and skipIt both count as decided.
  s.dbDuplicates = {{0, nullptr, {}, {}, DbDuplicateDecision::importIt}, {1, nullptr, {}, {}},
                    {2, nullptr, {}, {}, DbDuplicateDecision::skipIt}, {3, nullptr, {}, {}}};
  EXPECT_EQ(s.unresolvedDbDuplicateCount(), 2);

  // Either list alone is enough for clarification work, so the questions are cleared before the
  // patterns are tried.
  EXPECT_FALSE(s.hasClarificationWork());
  s.clarificationQuestions.push_back({newSessionRecordId(), QStringLiteral("missing_account"), {}, {}});
  EXPECT_TRUE(s.hasClarificationWork());
  s.clarificationQuestions.clear();
  s.detectedPatterns.push_back({newSessionRecordId(), QStringLiteral("utility"), {}, {}});
  EXPECT_TRUE(s.hasClarificationWork());
}

// Month and day are padded to two digits and the year is not: 30 November 987 gives 987-11-30.
TEST(BuilderSession, SessionNameHasAnUnpaddedYear) {
  EXPECT_EQ(builderSessionName(QDate(2024, 3, 5)), QStringLiteral("2024-03-05 session"));
  EXPECT_EQ(builderSessionName(QDate(987, 11, 30)), QStringLiteral("987-11-30 session"));
}

TEST(QueuedDocumentDerived, DisplayName) {
  const QString from = QStringLiteral("2024-01-01"), to = QStringLiteral("2024-01-31");
  const QString hint = QStringLiteral("Acme Checking ....1234");
  struct Case {
    const char* name;
    std::optional<ActionPlanResult> result;
    QString expected;
  };
  // The file name is used unless there is a hint with some text or at least one date to go with
  // it. The parts are joined by the same separator, so an empty hint with both dates begins with
  // that separator. An empty hint and a missing one differ: with dates present, only the missing
  // one falls back to file.pdf.
  const std::vector<Case> cases = {
      {"no result", std::nullopt, "file.pdf"},
      {"hint and both dates", planWith(hint, from, to), hint + " -- 2024-01-01 -- 2024-01-31"},
      {"hint and only the end", planWith(hint, std::nullopt, to), hint + " -- 2024-01-31"},
      {"hint and only the start", planWith(hint, from, std::nullopt), hint + " -- 2024-01-01"},
      {"empty hint keeps its place", planWith(QString(""), from, to), " -- 2024-01-01 -- 2024-01-31"},
      {"hint without dates", planWith(hint, std::nullopt, std::nullopt), hint},
      {"empty hint without dates", planWith(QString(""), std::nullopt, std::nullopt), "file.pdf"},
      {"no hint, dates", planWith(std::nullopt, from, to), "file.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(doc(DocParseStatus::done, c.result)->displayName(), c.expected) << c.name;
}

TEST(QueuedDocumentDerived, DocTypeLabel) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"bank_statement", "Bank Statement"},     {"cc_statement", "Credit Card Statement"},
      {"investment_statement", "Investment Statement"}, {"savings_statement", "Savings Statement"},
      {"loan_statement", "Loan Statement"},     {"paycheck", "Paycheck"},
      {"receipt", "Receipt"},                   {"transaction_list", "Transaction List"},
      {"unknown", "Document"},                  {"Bank_Statement", "Document"},
  };
  // Types are matched exactly, including case, so Bank_Statement gets the same general label as an
  // unknown type or a document without a result.
  for (const auto& [type, label] : cases)
    EXPECT_EQ(doc(DocParseStatus::done, planWith({}, {}, {}, QLatin1String(type)))->docTypeLabel(), QLatin1String(label))
        << type;
  EXPECT_EQ(doc(DocParseStatus::processing)->docTypeLabel(), QStringLiteral("Document"));
}

TEST(QueuedDocumentDerived, IssueCountsSkipIncludedErrors) {
  auto d = doc(DocParseStatus::done);
  // Of the two errors only the first counts, as the second is marked to be included anyway. Both
  // warnings count.
  d->validationIssues = {
      ValidationIssue(0, "e", "f", ValidationCategory::missingHint, ValidationSeverity::error),
      ValidationIssue(1, "e", "f", ValidationCategory::missingHint, ValidationSeverity::error, true),
      ValidationIssue(2, "w", "f", ValidationCategory::missingApy, ValidationSeverity::warning),
      ValidationIssue(3, "w", "f", ValidationCategory::missingApy, ValidationSeverity::warning, false),
  };
  EXPECT_EQ(d->validationErrorCount(), 1);
  EXPECT_EQ(d->validationWarningCount(), 2) << "a warning counts whatever its flag";
  // The count follows the flag at once, so it is worked out on each call and needs no refresh
  // after an edit.
  d->validationIssues[0].includeAnyway = true;
  EXPECT_EQ(d->validationErrorCount(), 0);
}

}  // namespace
}  // namespace cw::test
