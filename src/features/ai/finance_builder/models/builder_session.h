#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/data/action_plan_validator.h"
#include "features/ai/data/record_tally.h"
#include "features/ai/finance_builder/models/cc_reward_rate_input.h"

namespace cw {

// The steps of a finance-builder session. Ordered: an earlier step compares
// smaller, and only going back to an earlier step is a navigation.
enum class SessionStep {
  intro,
  queue,
  dbDuplicateReview,
  accountDiscovery,
  paycheckReview,
  clarification,
  review,
  applied,
};

inline constexpr int kSessionStepCount = 8;

inline int stepIndex(SessionStep step) { return static_cast<int>(step); }
// "intro", "queue", "dbDuplicateReview", ...: the stored form of a step.
QString sessionStepName(SessionStep step);
// The step of an exact value name; none for any other text.
std::optional<SessionStep> sessionStepFromName(const QString& name);

enum class DocParseStatus { processing, done, error };
enum class DbDuplicateDecision { importIt, skipIt, unresolved };
enum class DuplicateResolution { keepA, keepB, keepBoth, unresolved };

// One document in the queue. The file bytes are kept apart by the provider.
struct QueuedDocument {
  QString id;
  QString fileName;  // the picked file's name, "Imported file" or "Pasted JSON"
  DocParseStatus status = DocParseStatus::processing;
  std::optional<ActionPlanResult> result;
  std::optional<QString> error;
  // The error is the AI settings' or a model server's that did not answer:
  // the queue offers the way to the settings.
  bool errorToSettings = false;
  std::vector<ValidationIssue> validationIssues;
  std::optional<QString> rawResponse;
  int autoFixAttempts = 0;
  std::optional<QString> autoFixError;
  // The issues an automatic repair already named to the model: one that is
  // still there afterwards is not sent again (only a user's retry does).
  QStringList repairAskedIssues;
  // The key of the document read (documentKey()), its rows keyed by it
  // again when a repair replaces them; empty when no bytes were read.
  QString sourceKey;

  QueuedDocument(QString fileName, QString id, DocParseStatus status, std::optional<ActionPlanResult> result = {});

  // The hint and the statement period when both are known, else the hint,
  // else the file name. An empty hint still leads when there is a period.
  QString displayName() const;
  // "Bank Statement", ... by the result's document type; "Document" otherwise.
  QString docTypeLabel() const;
  int validationWarningCount() const;
  // Errors the user chose to include anyway no longer count.
  int validationErrorCount() const;
};

// Shared: a parse still running holds its document (and its session) even
// after the session was replaced, and finishes into them.
using QueuedDocumentPtr = std::shared_ptr<QueuedDocument>;

// An account found in the documents, drafted by the interview or entered by
// hand. Amounts in dollars, rates in percent (4.5 means 4.5 %).
struct DiscoveredAccount {
  QString discoveryId;  // the key every other record refers to it by
  QString suggestedName;
  QString accountType = QStringLiteral("bank");  // "bank", "credit_card", "loan" or "investment"
  std::optional<QString> institution;
  std::optional<QString> institutionId;
  std::optional<double> apy;
  std::optional<double> apr;
  std::optional<int> dueDay;
  // Bank: "checking", "savings", ...; investment: "brokerage", "401k", ...
  std::optional<QString> bankAccountSubtype;
  std::optional<QString> loanType;
  std::optional<double> currentBalance;  // loans and cards: the balance owed
  std::optional<double> creditLimit;
  std::optional<double> originalPrincipal;
  std::optional<double> monthlyPayment;
  std::optional<double> totalContributions;
  std::optional<QString> lastFour;
  std::optional<QString> cardNetwork;
  std::optional<QString> cardColor;  // "#RRGGBB"
  std::optional<QString> sourceDocName;  // shown as "Found in: ..."; never stored
  std::optional<QString> snapshotAsOfDate;
  bool createIt = true;
  QString accountTier = QStringLiteral("primary");
  std::optional<int> statementDay;
  std::optional<QString> notes;
  bool includeInTab = true;
  bool isGoalAccount = false;
  bool countAgainstNetWorth = false;
  std::optional<QString> resolvedId;  // the row the apply step created
  bool isPrimary = false;
  bool alreadyExistsInDb = false;
  std::optional<QString> matchedDbId;
  bool isConfigured = false;  // reviewed in the discovery step
  std::vector<CcRewardRateInput> rewards;

  // Applying creates a row for it: marked to create, not a stored account,
  // not created yet, and one of the four account types.
  bool isToBeCreated() const;

  bool operator==(const DiscoveredAccount&) const = default;
};

// A deposit split of a paycheck: accountRef is a discoveryId or a stored account id.
struct AiSplit {
  QString accountRef;
  double amount = 0;
  bool operator==(const AiSplit&) const = default;
};

struct AiDeduction {
  QString label;
  double amount = 0;
  bool operator==(const AiDeduction&) const = default;
};

struct AiInvContrib {
  QString accountRef;
  double employeeContrib = 0;
  double employerMatch = 0;
  bool operator==(const AiInvContrib&) const = default;
};

// Recurring income found in the actions or drafted.
struct PaycheckCandidate {
  QString id;
  QString source;  // the payer
  std::vector<int> actionIndices;  // the income actions it stands for
  double typicalNet = 0;
  std::optional<double> typicalGross;
  int occurrenceCount = 1;
  QString detectedFrequency = QStringLiteral("monthly");
  bool isPaycheck = false;
  bool createPreset = false;
  QString presetName;
  QString incomeType = QStringLiteral("salary");
  std::optional<QString> createdPresetId;  // set while the session is applied
  std::vector<AiInvContrib> invContribs;
  std::vector<AiDeduction> deductions;
  std::vector<AiSplit> splits;

  bool operator==(const PaycheckCandidate&) const = default;
};

// A paycheck drafted by the interview.
struct AiPaycheckDraft {
  QString discoveryId;
  QString source;
  double netAmount = 0;
  std::optional<double> grossAmount;
  QString incomeType;
  QString payFrequency;
  std::optional<QString> accountHint;
  std::optional<QString> employer;
  bool isSelfEmployed = false;

  bool operator==(const AiPaycheckDraft&) const = default;
};

// Two alike actions of the session; indexB is always above indexA.
struct DuplicatePair {
  int indexA = 0;
  int indexB = 0;
  DuplicateResolution resolution = DuplicateResolution::unresolved;

  bool operator==(const DuplicatePair&) const = default;
};

// An action that resembles a stored record.
struct DbDuplicateCandidate {
  int actionIndex = 0;
  ParsedActionPtr action;
  QString existingDescription;
  QString groupLabel;
  DbDuplicateDecision decision = DbDuplicateDecision::unresolved;
};

struct DetectedPattern {
  QString id;
  QString kind;  // "internal_transfer", "utility", "subscription" or "recurring_income"
  QString label;
  std::vector<int> actionIndices;

  bool operator==(const DetectedPattern&) const = default;
};

struct ClarificationQuestion {
  QString id;
  QString kind;  // "missing_account" or "missing_last_four" ("new_institution" is informational)
  QString question;
  QString detail;

  bool operator==(const ClarificationQuestion&) const = default;
};

// How a session started: BuilderSession(name, {.interviewPath = true}).
struct BuilderSessionPaths {
  bool externalAiPath = false;
  bool interviewPath = false;
};

// Everything one session is about to add, in memory. Indices held by the
// records below are positions in mergedActions; `checked` holds one flag per
// merged action, and removing an action removes its flag at the same index.
struct BuilderSession {
  QString name;
  bool externalAiPath = false;  // started from an outside chatbot's result
  bool interviewPath = false;   // seeded by the setup interview
  std::vector<QueuedDocumentPtr> documents;
  std::vector<ParsedActionPtr> mergedActions;
  std::vector<bool> checked;
  std::vector<DbDuplicateCandidate> dbDuplicates;
  // The review's removals ran for the current candidates (a new check clears it).
  bool dbDuplicateRemovalsDone = false;
  std::vector<DiscoveredAccount> discoveredAccounts;
  std::vector<DuplicatePair> duplicatePairs;
  QStringList reconciliationWarnings;
  std::vector<DetectedPattern> detectedPatterns;
  std::vector<ClarificationQuestion> clarificationQuestions;
  // The last pattern detection found patterns or questions, so the session
  // has a clarification stage; kept when leaving it strips the patterns.
  bool hadClarificationWork = false;
  std::vector<PaycheckCandidate> paycheckCandidates;
  QStringList existingAccountNames;  // filled by the review step
  int appliedCount = 0;
  RecordTally appliedTally;  // what that was, by kind

  explicit BuilderSession(QString name, BuilderSessionPaths paths = {});

  // False without documents; true once every document is done or failed.
  bool allDocsDone() const;
  // The documents that were read (done, with a result); refused files are not.
  int readDocumentCount() const;
  int checkedCount() const;
  bool hasUnresolvedDuplicates() const;
  int unresolvedDbDuplicateCount() const;
  bool hasClarificationWork() const;

  // The document of that id, or null.
  QueuedDocumentPtr document(const QString& id) const;
  DiscoveredAccount* discoveredAccount(const QString& discoveryId);
  PaycheckCandidate* paycheckCandidate(const QString& id);
};

using BuilderSessionPtr = std::shared_ptr<BuilderSession>;

// The year as is (never padded), month and day two digits, then " session":
// "2024-03-05 session".
QString builderSessionName(const QDate& localDate);

// A new random version-4 UUID, as the session's records carry.
QString newSessionRecordId();

}  // namespace cw
