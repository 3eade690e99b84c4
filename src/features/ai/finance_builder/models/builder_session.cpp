/*
 * Answers questions about one finance-builder session from its in-memory records, and converts
 * steps, dates and ids to text. The counts and yes/no queries recompute from the vectors on each
 * call, so no total has to be kept in step when a document, flag or decision changes. Looking up a
 * document hands out shared ownership, while the account and paycheck look-ups return raw pointers
 * into the session's vectors, which adding or removing elements there can invalidate.
 */
#include "features/ai/finance_builder/models/builder_session.h"

#include <QUuid>
#include <algorithm>
#include <array>

namespace cw {

namespace {

// The position in the table is the enum's value, and both directions of the name conversion read
// it, so a step moved in the enum has to move here too.
const std::array<const char*, kSessionStepCount>& sessionStepNames() {
  static const std::array<const char*, kSessionStepCount> names = {
      "intro", "queue", "dbDuplicateReview", "accountDiscovery", "paycheckReview", "clarification", "review", "applied"};
  return names;
}

}  // namespace

QString sessionStepName(SessionStep step) { return QLatin1String(sessionStepNames().at(static_cast<size_t>(stepIndex(step)))); }

// The comparison is case-sensitive: "queue" gives the step with index 1, "Queue" gives none.
std::optional<SessionStep> sessionStepFromName(const QString& name) {
  for (int i = 0; i < kSessionStepCount; ++i)
    if (name == QLatin1String(sessionStepNames()[static_cast<size_t>(i)])) return static_cast<SessionStep>(i);
  return std::nullopt;
}

bool DiscoveredAccount::isToBeCreated() const {
  if (!createIt || alreadyExistsInDb || resolvedId) return false;
  // The type has to match exactly: a subtype such as "savings" in accountType yields false even
  // when createIt is set.
  for (const char* type : {"bank", "credit_card", "investment", "loan"})
    if (accountType == QLatin1String(type)) return true;
  return false;
}

// The file name comes before the id here, the reverse of the member order. Both are QString, so
// swapped arguments would still compile.
QueuedDocument::QueuedDocument(QString fileName_, QString id_, DocParseStatus status_,
                               std::optional<ActionPlanResult> result_)
    : id(std::move(id_)), fileName(std::move(fileName_)), status(status_), result(std::move(result_)) {}

QString QueuedDocument::displayName() const {
  if (!result) return fileName;
  const auto& hint = result->accountHint;
  const auto& from = result->statementFrom;
  const auto& to = result->statementTo;
  // Only the hint's presence is tested here, and one end of the period is enough. "Checking" with
  // 2024-01-01 and 2024-01-31 gives "Checking -- 2024-01-01 -- 2024-01-31".
  if (hint && (from || to)) {
    const QString sep = QStringLiteral(" -- ");
    if (from && to) return *hint + sep + *from + sep + *to;
    // Exactly one end is set at this point, so `to` holds a value whenever `from` does not.
    return *hint + sep + (from ? *from : *to);
  }
  if (hint && !hint->isEmpty()) return *hint;
  return fileName;
}

QString QueuedDocument::docTypeLabel() const {
  if (!result) return QStringLiteral("Document");
  static const std::array<std::pair<const char*, const char*>, 8> labels = {{
      {"bank_statement", "Bank Statement"},
      {"cc_statement", "Credit Card Statement"},
      {"investment_statement", "Investment Statement"},
      {"savings_statement", "Savings Statement"},
      {"loan_statement", "Loan Statement"},
      {"paycheck", "Paycheck"},
      {"receipt", "Receipt"},
      {"transaction_list", "Transaction List"},
  }};
  for (const auto& [type, label] : labels)
    if (result->documentType == QLatin1String(type)) return QLatin1String(label);
  return QStringLiteral("Document");
}

// includeAnyway plays no part for warnings, unlike in the error count below.
int QueuedDocument::validationWarningCount() const {
  return static_cast<int>(std::count_if(validationIssues.begin(), validationIssues.end(), [](const ValidationIssue& i) {
    return i.severity() == ValidationSeverity::warning;
  }));
}

int QueuedDocument::validationErrorCount() const {
  return static_cast<int>(std::count_if(validationIssues.begin(), validationIssues.end(), [](const ValidationIssue& i) {
    return i.severity() == ValidationSeverity::error && !i.includeAnyway;
  }));
}

BuilderSession::BuilderSession(QString name_, BuilderSessionPaths paths)
    : name(std::move(name_)), externalAiPath(paths.externalAiPath), interviewPath(paths.interviewPath) {}

bool BuilderSession::allDocsDone() const {
  // all_of is true for an empty range, so the emptiness test is what keeps a new session from
  // counting as finished.
  return !documents.empty() && std::all_of(documents.begin(), documents.end(), [](const QueuedDocumentPtr& d) {
           return d->status == DocParseStatus::done || d->status == DocParseStatus::error;
         });
}

// Can stay below the number of documents even when allDocsDone() holds, as failed ones count there
// but not here.
int BuilderSession::readDocumentCount() const {
  return static_cast<int>(std::count_if(documents.begin(), documents.end(), [](const QueuedDocumentPtr& d) {
    return d->status == DocParseStatus::done && d->result.has_value();
  }));
}

int BuilderSession::checkedCount() const { return static_cast<int>(std::count(checked.begin(), checked.end(), true)); }

bool BuilderSession::hasUnresolvedDuplicates() const {
  return std::any_of(duplicatePairs.begin(), duplicatePairs.end(),
                     [](const DuplicatePair& p) { return p.resolution == DuplicateResolution::unresolved; });
}

int BuilderSession::unresolvedDbDuplicateCount() const {
  return static_cast<int>(std::count_if(dbDuplicates.begin(), dbDuplicates.end(), [](const DbDuplicateCandidate& c) {
    return c.decision == DbDuplicateDecision::unresolved;
  }));
}

bool BuilderSession::hasClarificationWork() const { return !detectedPatterns.empty() || !clarificationQuestions.empty(); }

// The returned pointer keeps the document alive even if the session drops it later.
QueuedDocumentPtr BuilderSession::document(const QString& id) const {
  for (const auto& d : documents)
    if (d->id == id) return d;
  return nullptr;
}

// Points at the element itself, so edits reach the session. Fetch it again after
// discoveredAccounts has grown or shrunk.
DiscoveredAccount* BuilderSession::discoveredAccount(const QString& discoveryId) {
  for (auto& a : discoveredAccounts)
    if (a.discoveryId == discoveryId) return &a;
  return nullptr;
}

PaycheckCandidate* BuilderSession::paycheckCandidate(const QString& id) {
  for (auto& c : paycheckCandidates)
    if (c.id == id) return &c;
  return nullptr;
}

// An invalid date has year, month and day 0 and gives "0-00-00 session".
QString builderSessionName(const QDate& localDate) {
  return QStringLiteral("%1-%2-%3 session")
      .arg(localDate.year())
      .arg(localDate.month(), 2, 10, QLatin1Char('0'))
      .arg(localDate.day(), 2, 10, QLatin1Char('0'));
}

QString newSessionRecordId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace cw
