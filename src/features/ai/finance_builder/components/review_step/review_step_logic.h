#pragma once

#include <QHash>
#include <QtGlobal>
#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "features/ai/data/action_plan_validator.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class FinanceBuilderProvider;

// What the review step and its sections show, without widgets.
namespace review {

// The issues of each merged action, keyed by the action object itself: the
// documents' results and the merged actions share those objects.
using IssuesByAction = QHash<const ParsedAction*, std::vector<ValidationIssue>>;

struct ReviewLoad {
  StoredAccountLists stored;
  // What the plan of applying compares the session with; the plan itself
  // follows every change of the session.
  apply_plan::StoredRecords records;
  std::vector<ReviewAccountGroup> groups;
  IssuesByAction issuesByAction;
  int issuesAdded = 0;
};

// The review's one load over the provider's session: matching, the stored
// records, the groups, ids the groups imply, the known names and the issues
// that depend on stored records (notified once when any was added). Throws
// on a failed read; the session must exist.
ReviewLoad loadReview(FinanceBuilderProvider& provider);

// The hint names one of the accounts (lower case: equal, or either contains
// the other, the hint's masked last four aside), as applying will match it.
bool hintNamesAccount(const QString& hint, const QStringList& accountNames);

// "1 action", "2 actions".
QString countText(int count, const QString& noun);
// "2 documents | 5 records", "2 documents (1 refused) | 5 records": the
// documents read and refused, and the records applying writes.
QString headerLine(int documents, int refused, int records);
// "Adds 2 bank accounts · 1 balance"; "Adds nothing new" for none.
QString writesLine(const RecordTally& tally);
// Not applying, no pair unresolved, and something checked, nothing to
// check, or records (accounts to create) applying writes all the same.
bool canApply(bool applying, const BuilderSession& session, int records = 0);

// "Mar 1 - Mar 31", "Mar 1"; empty without a from date. A date that is not
// a readable YYYY-MM-DD is shown as written.
QString periodText(const std::optional<QString>& from, const std::optional<QString>& to);

struct DocTypeInfo {
  QString label;
  std::optional<quint32> color;  // none: the theme's primary colour
};
DocTypeInfo documentTypeInfo(const std::optional<ActionPlanResult>& result);

// One line per action: "Coffee Hut  $42.50  2024-03-05", "Car Loan  APR 19.99%".
QString describeAction(const ParsedAction& action);

// The strip and badge of an account type (colours as 0xAARRGGBB).
quint32 accountTypeColor(const QString& accountType);
QString accountTypeBadge(const QString& accountType);

struct GroupSummary {
  int transactions = 0;
  int snapshots = 0;
  // Of the recurring items, by what applying writes: subscriptions, bills
  // (category "utility") and planned transfers.
  int subscriptions = 0;
  int bills = 0;
  int plannedTransfers = 0;
  int rateUpdates = 0;
  double inflow = 0;
  double outflow = 0;
  int issues = 0;
  int lowConfidence = 0;
  double net() const { return inflow - outflow; }
};
// `saved`, when given: the positions applying saves (apply_plan::Plan::saved);
// recurring items and rate updates are counted only when saved.
GroupSummary buildGroupSummary(const ReviewAccountGroup& group, const std::vector<ParsedActionPtr>& actions,
                               const IssuesByAction& issues, const std::set<int>* saved = nullptr);

struct SummaryItem {
  enum class Tone { muted, green, error, amber };
  QString text;
  Tone tone = Tone::muted;
  bool warningIcon = false;
};
// "1 rate update", "Out $75.00", "Net -$75.00", "2 issues" ... or "No actions".
std::vector<SummaryItem> summaryItems(const GroupSummary& summary);

enum class GroupCheck { unchecked, checked, mixed };
// Positions past the end of the flags count as unchecked.
GroupCheck groupCheckState(const ReviewAccountGroup& group, const std::vector<bool>& checked);
bool hasUnresolvedPairs(const ReviewAccountGroup& group, const std::vector<DuplicatePair>& pairs);

struct MetadataChip {
  QString label;
  QString value;
  bool operator==(const MetadataChip&) const = default;
};
// What a card's statement balance stands at on the day, in the card page's
// words: "Late since Dec 25 · $300.00" once its due date passed, else "Due
// Jan 21 · $300.00" (schedule::cardStanding over the card as applying stores
// it). None without a balance owed as of a statement's date.
std::optional<QString> statementBalanceStanding(const DiscoveredAccount& card, int dueDay,
                                               std::optional<int> statementDay, const QDate& today);

// The account's known figures: discovered values first, then the stored
// record the group names (a card's statement balance with its standing).
// Stored card and loan rates are fractions.
std::vector<MetadataChip> metadataChips(const ReviewAccountGroup& group, const StoredAccountLists& stored);

// "$9.99/monthly · due 3rd".
QString subscriptionLineAmount(const AddSubscriptionAction& subscription);

// The interview body ---------------------------------------------------------
// The discovered accounts applying creates (subscriptions have their own tile).
int interviewAccountCount(const BuilderSession& session);
// "4 accounts will be created when you tap Finish Setup."
QString interviewSubtitle(int count);

struct SummaryCell {
  QString label;
  QString value;
  std::optional<quint32> color;  // none: default text colour
  bool errorColor = false;    // the theme's error colour
};
std::vector<SummaryCell> interviewCells(const BuilderSession& session);

struct InterviewBlock {
  QString type;
  QString label;  // "Bank Accounts", ..., "Accounts" for any other type
  std::vector<const DiscoveredAccount*> accounts;
};
std::vector<InterviewBlock> interviewBlocks(const BuilderSession& session);
// Institution and whole-dollar balance joined by " -- "; empty when neither.
QString interviewAccountDetail(const DiscoveredAccount& account);
std::vector<const AddSubscriptionAction*> interviewSubscriptions(const BuilderSession& session);

// "1 record applied", "12 records applied".
QString appliedCountText(int count);
// "Added 2 bank accounts · 1 balance"; for nothing, that everything was in
// the app already.
QString appliedKindsText(const RecordTally& tally);

// What a document's card says of it: read (its type), or refused.
struct DocumentState {
  bool refused = false;
  QString badge;   // "Bank Statement", ..., or "Refused"
  QString detail;  // the refusal's reason; empty for a read document
  QString pill;    // "3 records" (what applying writes of it) for a read document, "Not read" for a refused one
};
// The badge names the document as the queue does (QueuedDocument::docTypeLabel).
DocumentState documentState(const QueuedDocument& doc, int records);
// What applying `plan` writes of the document: the records of its saved
// actions, and of the accounts found in it (each with its balance and rates).
int documentRecords(const QueuedDocument& doc, const BuilderSession& session, const apply_plan::Plan& plan);

}  // namespace review
}  // namespace cw
