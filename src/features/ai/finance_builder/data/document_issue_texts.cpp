/*
 * Turns a document's validation issues and parsed actions into the wording shown in lists and
 * copied out as a correction request. Issues refer to actions by position only, so a lookup goes
 * through one bounds-checked helper that gives null when the position has no action, and callers
 * then fall back to the bare number. Grouping works on positions in the caller's issue list, and a
 * group's title counts those positions. The correction request walks the session's documents in
 * order and adds session-wide gaps, account names and instructions at the end.
 */
#include "features/ai/finance_builder/data/document_issue_texts.h"

#include <algorithm>
#include <array>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/data/validation_feedback_builder.h"

namespace cw {

namespace {

// Amounts with two decimals and no grouping.
QString docIssueMoney(double amount) { return QString::number(amount, 'f', 2); }

// A document with no result counts as having no actions, so callers need no separate check for it.
int docIssueActionCount(const QueuedDocument& doc) { return doc.result ? static_cast<int>(doc.result->actions.size()) : 0; }

// The pointer is borrowed from the document's result and must not outlive it. Negative positions
// are rejected before the cast to size_t, which would otherwise turn them into huge indices.
const ParsedAction* docIssueAction(const QueuedDocument& doc, int index) {
  if (!doc.result || index < 0 || index >= docIssueActionCount(doc)) return nullptr;
  return doc.result->actions[size_t(index)].get();
}

}  // namespace

// The kind's numeric value is the index into the table, so the table has to keep the enum's order;
// a value past its end makes at() throw. "AddCcChargeAction" loses "Action", then "Add", and gives
// "CcCharge"; "UpdateLoanAprAction" gives "Update LoanApr".
QString actionClassLabel(ActionKind kind) {
  // There are no class names at run time: the kinds' classes, in enum order.
  static const std::array<const char*, kActionKindCount> classes = {
      "AddExpenseAction",        "AddCcChargeAction",           "AddIncomeAction",
      "AddBankSnapshotAction",   "AddSavingsSnapshotAction",    "AddInvestmentSnapshotAction",
      "AddLoanPaymentAction",    "AddCcPaymentAction",          "UpdateAccountApyAction",
      "UpdateLoanAprAction",     "Add401kContributionAction",   "AddSubscriptionAction",
      "AddCreditCardProfileAction", "AddScheduledTransferAction"};
  QString name = QLatin1String(classes.at(size_t(kind)));
  name.remove(QStringLiteral("Action"));
  name.remove(QStringLiteral("Add"));
  name.replace(QStringLiteral("Update"), QStringLiteral("Update "));
  return name;
}

// Each cast yields null unless the action is of that kind, so exactly one branch can apply. Issue
// index 4 with no action behind it gives "Action #5".
QString issueActionSummary(const QueuedDocument& document, const ValidationIssue& issue) {
  const QString fallback = QStringLiteral("Action #") + QString::number(issue.actionIndex() + 1);
  const ParsedAction* a = docIssueAction(document, issue.actionIndex());
  if (!a) return fallback;
  if (auto* x = actionAs<Add401kContributionAction>(a)) return QStringLiteral("401k Contribution: ") + x->accountHint;
  if (auto* x = actionAs<AddLoanPaymentAction>(a))
    return QStringLiteral("Loan Payment: ") + x->loanHint + QStringLiteral(" $") + docIssueMoney(x->paymentAmount);
  if (auto* x = actionAs<AddCcPaymentAction>(a))
    return QStringLiteral("CC Payment: ") + x->cardHint + QStringLiteral(" $") + docIssueMoney(x->amount);
  if (auto* x = actionAs<AddIncomeAction>(a))
    return QStringLiteral("Income: ") + x->source + QStringLiteral(" $") + docIssueMoney(x->amountNet);
  if (auto* x = actionAs<AddCcChargeAction>(a))
    return QStringLiteral("CC Charge: ") + x->merchant + QStringLiteral(" $") + docIssueMoney(x->amount);
  if (auto* x = actionAs<AddExpenseAction>(a))
    return QStringLiteral("Expense: ") + x->merchant + QStringLiteral(" $") + docIssueMoney(x->amount);
  if (auto* x = actionAs<UpdateLoanAprAction>(a)) return QStringLiteral("Update APR: ") + x->loanHint;
  if (auto* x = actionAs<UpdateAccountApyAction>(a)) return QStringLiteral("Update APY: ") + x->accountHint;
  if (auto* x = actionAs<AddInvestmentSnapshotAction>(a)) return QStringLiteral("Investment Snapshot: ") + x->accountHint;
  if (auto* x = actionAs<AddSavingsSnapshotAction>(a)) return QStringLiteral("Savings Snapshot: ") + x->accountHint;
  if (auto* x = actionAs<AddBankSnapshotAction>(a)) return QStringLiteral("Bank Snapshot: ") + x->accountHint;
  if (auto* x = actionAs<AddSubscriptionAction>(a))
    return QStringLiteral("Subscription: ") + x->name + QStringLiteral(" $") + docIssueMoney(x->amount);
  // These kinds reach the end without a matching branch and are named by number, like an action
  // that was not found.
  return fallback;  // transfers and card profiles
}

// Unlike the issue summary this one carries the date, since it is read next to a stored row. Kinds
// without a branch return the action's own action() text.
QString describeIncomingAction(const ParsedAction& action) {
  const QString gap = QStringLiteral("  ");
  if (auto* x = actionAs<AddCcChargeAction>(&action)) return x->merchant + gap + u'$' + docIssueMoney(x->amount) + gap + x->date;
  if (auto* x = actionAs<AddExpenseAction>(&action)) return x->merchant + gap + u'$' + docIssueMoney(x->amount) + gap + x->date;
  if (auto* x = actionAs<AddIncomeAction>(&action)) return x->source + gap + u'$' + docIssueMoney(x->amountNet) + gap + x->date;
  if (auto* x = actionAs<AddCcPaymentAction>(&action))
    return QStringLiteral("Payment  $") + docIssueMoney(x->amount) + gap + x->paymentDate;
  return action.action();
}

// The switch has no default, so a compiler that checks enum switches can point out a category
// without a title. Such a category leaves the switch and gets validationCategoryText instead.
QString validationCategoryTitle(ValidationCategory category) {
  switch (category) {
    case ValidationCategory::missingHint: return QStringLiteral("Account name missing");
    case ValidationCategory::hintInconsistency: return QStringLiteral("One account under two names");
    case ValidationCategory::missingTypeKeyword: return QStringLiteral("Account type missing from the name");
    case ValidationCategory::missingLastFour: return QStringLiteral("Last four digits missing");
    case ValidationCategory::missingCardDetail: return QStringLiteral("Card details missing");
    case ValidationCategory::missingApy: return QStringLiteral("Interest rate missing");
    case ValidationCategory::dateFormatInvalid: return QStringLiteral("Date not readable");
    case ValidationCategory::dateOutOfRange: return QStringLiteral("Date out of range");
    case ValidationCategory::dateOutsidePeriod: return QStringLiteral("Date outside the statement period");
    case ValidationCategory::amountNotPositive: return QStringLiteral("Amount zero or negative");
    case ValidationCategory::amountSuspiciousScale: return QStringLiteral("Amount that looks mis-scaled");
    case ValidationCategory::loanMathMismatch: return QStringLiteral("Loan payment that does not add up");
    case ValidationCategory::accountNotMatched: return QStringLiteral("Account not matched");
    case ValidationCategory::suspiciousMerchantName: return QStringLiteral("Merchant that looks like a bank or card");
  }
  return validationCategoryText(category);
}

// Issues of kinds A, B, A give two groups: A with positions 0 and 2, B with position 1. The
// positions index the passed list, not the document's actions, so they hold only while that list
// keeps its order. The pointers must not be null.
std::vector<IssueKindGroup> groupIssuesByKind(const std::vector<const ValidationIssue*>& issues) {
  std::vector<IssueKindGroup> groups;
  for (int i = 0; i < int(issues.size()); ++i) {
    const ValidationCategory kind = issues[i]->category();
    auto it = std::find_if(groups.begin(), groups.end(), [kind](const IssueKindGroup& g) { return g.category == kind; });
    // Inserting may move the vector's storage, so the iterator is taken again from insert before
    // the position is added through it.
    if (it == groups.end()) it = groups.insert(groups.end(), IssueKindGroup{kind, {}});
    it->positions.push_back(i);
  }
  return groups;
}

QString issueKindGroupTitle(const IssueKindGroup& group) {
  const int n = int(group.positions.size());
  return validationCategoryTitle(group.category) + QStringLiteral(" -- ") + QString::number(n) +
         (n == 1 ? QStringLiteral(" warning") : QStringLiteral(" warnings"));
}

// Text is built from the start and thrown away if neither issues nor gaps turn up. Gaps alone are
// enough for a request, and so are issues alone; known account names alone are not.
QString importValidationFeedback(const BuilderSession& session) {
  QString out;
  auto line = [&out](const QString& text) { out += text + u'\n'; };
  line(QStringLiteral("=== IMPORT VALIDATION FEEDBACK ==="));
  line(QStringLiteral("Paste this into your AI assistant to get corrected JSON."));
  line(QString());
  bool anyIssues = false;
  for (const QueuedDocumentPtr& doc : session.documents) {
    if (!doc || doc->validationIssues.empty()) continue;
    anyIssues = true;
    const int actionCount = docIssueActionCount(*doc);
    line(QStringLiteral("--- Document: ") + doc->displayName() + QStringLiteral(" ---"));
    line(ValidationFeedbackBuilder::buildSummary(doc->validationIssues, actionCount));
    line(QString());
    // The split keeps the issues' order within each list. The pointers refer into the document's
    // own vector, which is not changed while they are used. Whatever is not an error lands among
    // the warnings.
    std::vector<const ValidationIssue*> errors, warnings;
    for (const ValidationIssue& issue : doc->validationIssues)
      (issue.severity() == ValidationSeverity::error ? errors : warnings).push_back(&issue);
    if (!errors.empty()) {
      line(QStringLiteral("REQUIRED CORRECTIONS (") + QString::number(errors.size()) + QStringLiteral("):"));
      // Numbering starts again at 1 for each document.
      int i = 0;
      for (const ValidationIssue* issue : errors) {
        const ParsedAction* a = docIssueAction(*doc, issue->actionIndex());
        // An issue whose position has no action is labelled with the raw, zero-based index, so
        // position 4 reads "action index 4" here but "Action #5" in the one-line summary.
        const QString label = a && issue->actionIndex() < actionCount
                                  ? actionClassLabel(a->kind())
                                  : QStringLiteral("action index ") + QString::number(issue->actionIndex());
        line(QString::number(++i) + QStringLiteral(". ") + label + QStringLiteral(": ") + issue->message());
        line(QStringLiteral("   Fix: ") + issue->fix());
      }
      line(QString());
    }
    if (!warnings.empty()) {
      line(QStringLiteral("WARNINGS (") + QString::number(warnings.size()) +
           QStringLiteral(") -- these were imported but may be inaccurate:"));
      for (const ValidationIssue* issue : warnings) line(QStringLiteral("  - ") + issue->message());
      line(QString());
    }
  }
  // The gaps belong to the session, not to one document, so they come once after the document
  // blocks. The early return hangs on this test: it is reached only when there are no gaps and no
  // document had an issue.
  if (!session.reconciliationWarnings.isEmpty()) {
    line(QStringLiteral("--- RECONCILIATION GAPS ---"));
    line(QStringLiteral("Balance gaps between consecutive statement periods were detected. These indicate missing "
                        "transactions or missing statement months."));
    for (const QString& w : session.reconciliationWarnings) line(QStringLiteral("  - ") + w);
    line(QString());
  } else if (!anyIssues) {
    return QString();
  }
  // The names give the assistant exact spellings to reuse in corrected hints; the heading is left
  // out when there are none.
  if (!session.existingAccountNames.isEmpty()) {
    line(QStringLiteral("--- KNOWN ACCOUNTS IN DATABASE ---"));
    line(QStringLiteral("When fixing account_hint / card_hint / loan_hint values, use names that contain one of the "
                        "following account names exactly as written:"));
    for (const QString& name : session.existingAccountNames) line(QStringLiteral("  - ") + name);
    line(QString());
  }
  line(QStringLiteral("INSTRUCTIONS FOR AI:"));
  line(QStringLiteral("Re-read the original statement(s) and correct only the issues listed above. Return complete "
                      "corrected JSON following the original schema. Do not modify actions that were not listed."));
  // Trimming drops the newline that the line helper leaves after the last sentence.
  return out.trimmed();
}

}  // namespace cw
