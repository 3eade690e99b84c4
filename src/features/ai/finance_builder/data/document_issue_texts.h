#pragma once

#include <QString>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/data/action_plan_validator.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

// The texts the queue's document screens show and copy about a document's
// validation issues and the stored-record matches. Pure: nothing is changed.

// The class name of a kind with "Action" and then "Add" removed and a blank
// after "Update": "CcCharge", "401kContribution", "Update LoanApr".
QString actionClassLabel(ActionKind kind);

// The one-line summary of the action an issue is about ("CC Charge: Cafe
// $4.50"), or "Action #<index + 1>" when the index is outside the
// document's actions or the kind has no summary of its own.
QString issueActionSummary(const QueuedDocument& document, const ValidationIssue& issue);

// The incoming action of a stored-record match ("Cafe  $4.50  2024-01-02").
QString describeIncomingAction(const ParsedAction& action);

// A kind of issue as the issue lists name it ("Card network missing").
QString validationCategoryTitle(ValidationCategory category);

// Issues of one kind, in the order their kind was first met: positions in
// the list grouped.
struct IssueKindGroup {
  ValidationCategory category;
  std::vector<int> positions;
};
std::vector<IssueKindGroup> groupIssuesByKind(const std::vector<const ValidationIssue*>& issues);
// "Card network missing -- 231 warnings".
QString issueKindGroupTitle(const IssueKindGroup& group);

// The correction request for an outside assistant: one block per document
// with issues, the reconciliation gaps, the known account names and the
// instructions; empty when there are neither issues nor gaps.
QString importValidationFeedback(const BuilderSession& session);

}  // namespace cw
