/*
 * Prepares the data and the wording for the builder's review step, leaving widgets to its callers.
 * loadReview does the stateful part: it matches the session's merged actions to stored accounts,
 * groups them, fills blank account ids and adds validation issues to the session's documents. The
 * ReviewLoad it returns holds the groups, stored lists and issues that buildGroupSummary and
 * metadataChips take as arguments, so it has to run first. The other functions only read what they
 * are given and return texts, colours, counts or small display structs. Positions are indices into
 * the session's merged actions, while issues are looked up by an action's address, so both depend
 * on the session keeping the same action objects.
 */
#include "features/ai/finance_builder/components/review_step/review_step_logic.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/clock.h"
#include "core/schedule/card_standing.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/ai/data/action_plan_dates.h"
#include "features/ai/data/action_plan_matcher.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "shared/utils/day_ordinal.h"

namespace cw::review {

namespace {

// Reads the app's clock through nowMs() and converts to local time, so the day changes at local
// midnight.
QDate today() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

// An unset id and an empty one both count as "no account yet"; the fill and grouping code below
// treats them alike.
bool isBlank(const std::optional<QString>& id) { return !id || id->isEmpty(); }

// An id that is already there wins, so filling from a group never overrides a match made earlier.
void setIfBlank(std::optional<QString>& slot, const QString& id) {
  if (isBlank(slot)) slot = id;
}

// The id an action of the group's account may take, by its kind.
void fillFromGroup(ParsedAction& action, const QString& id) {
  // Each kind has its own id slot, and only that one is touched. Kinds that fall to the default
  // stay as they are, even when their group has an account.
  switch (action.kind()) {
    case ActionKind::addLoanPayment:
    case ActionKind::updateLoanApr:
      setIfBlank(action.resolvedLoanId, id);
      break;
    case ActionKind::addCcPayment:
      setIfBlank(action.resolvedCardId, id);
      break;
    case ActionKind::updateAccountApy:
    case ActionKind::addInvestmentSnapshot:
    case ActionKind::addSavingsSnapshot:
    case ActionKind::addBankSnapshot:
      setIfBlank(action.resolvedAccountId, id);
      break;
    default:
      break;
  }
}

// Category and action index together decide whether an issue is already held; its wording is not
// compared. loadReview relies on this to avoid adding the same finding again on a later load.
bool holdsIssue(const std::vector<ValidationIssue>& issues, ValidationCategory category, int actionIndex) {
  for (const ValidationIssue& i : issues)
    if (i.category() == category && i.actionIndex() == actionIndex) return true;
  return false;
}

// Positions outside the action list are skipped rather than counted. An action with three issues
// adds three, and one without an entry in the map adds nothing.
int countIssues(const std::vector<int>& positions, const std::vector<ParsedActionPtr>& actions,
                const IssuesByAction& issues) {
  int n = 0;
  for (int i : positions) {
    if (i < 0 || i >= int(actions.size())) continue;
    const auto it = issues.constFind(actions[size_t(i)].get());
    if (it != issues.constEnd()) n += int(it->size());
  }
  return n;
}

// The limit is strict: a confidence of 0.69 counts as low, exactly 0.7 does not.
int countLowConfidence(const std::vector<int>& positions, const std::vector<ParsedActionPtr>& actions) {
  int n = 0;
  for (int i : positions)
    if (i >= 0 && i < int(actions.size()) && actions[size_t(i)]->confidence < 0.7) ++n;
  return n;
}


// "Mar 5" of a readable YYYY-MM-DD, else the text as written.
QString shortDate(const QString& text) {
  static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "2024-03-05" splits into three numbers and becomes "Mar 5", the leading zero going with the
  // conversion. "2024-03-05T10:00" also has three parts, but "05T10:00" is no number, so the text
  // comes back unchanged. The year must be numeric but is not shown, and the day is checked
  // against 1 to 31 whatever the month.
  const QStringList parts = text.split(QLatin1Char('-'));
  if (parts.size() != 3) return text;
  bool yearOk = false, monthOk = false, dayOk = false;
  parts[0].toInt(&yearOk);
  const int month = parts[1].toInt(&monthOk);
  const int day = parts[2].toInt(&dayOk);
  if (!yearOk || !monthOk || !dayOk || month < 1 || month > 12 || day < 1 || day > 31) return text;
  return QLatin1String(months.at(size_t(month - 1))) + QLatin1Char(' ') + QString::number(day);
}

}  // namespace

// Compares without regard to case or outer spaces. A hint "Joint Checking" names an account
// "Checking" because one contains the other, and it would do so the other way round too.
bool hintNamesAccount(const QString& hint, const QStringList& accountNames) {
  const QString h = hint.trimmed().toLower();
  const QString key = hintKey(hint);
  // Every string contains the empty one, so without this test a blank hint would match the first
  // named account.
  if (h.isEmpty()) return false;
  for (const QString& name : accountNames) {
    const QString n = name.trimmed().toLower();
    // Blank names are passed over for the same reason: h.contains("") is true for any hint.
    if (n.isEmpty()) continue;
    // The matcher's rule (equal, or either contains the other), and the
    // hint's name part without its masked digits.
    if (n == key || h.contains(n) || n.contains(h)) return true;
  }
  return false;
}

// Needs a provider with a session, which is dereferenced at once. The order matters: ids are
// matched, then filled from the groups, and only then are the actions validated, so the check sees
// the ids found here. The map of issues is built last so that it includes those just added.
ReviewLoad loadReview(FinanceBuilderProvider& provider) {
  BuilderSession& session = *provider.session();
  AppDatabase& db = provider.database();

  // A throwaway wrapper, because matching works on a whole plan result. Its action list shares the
  // session's action objects, and nothing else of it is read afterwards, so the ids set on those
  // actions are what remains of the matching.
  ActionPlanResult transient;
  transient.documentType = QStringLiteral("transaction_list");
  transient.parseConfidence = 1.0;
  transient.actions = session.mergedActions;
  matchActions(transient, db);

  ReviewLoad load;
  load.stored = StoredAccountLists::load(db);
  load.records = apply_plan::StoredRecords::load(db, session.mergedActions);
  load.groups =
      provider.buildReviewGroups(session.mergedActions, session.discoveredAccounts, session.duplicatePairs, load.stored);

  // A group's stored account id is preferred. Failing that, the discovery id stands in for an
  // account that has no stored one yet. With a blank accountId and a discoveryId of "d1", a card
  // payment without a card takes "d1", while one matched earlier keeps its card. A group with
  // neither id is skipped.
  for (const ReviewAccountGroup& group : load.groups) {
    QString id;
    if (!isBlank(group.accountId))
      id = *group.accountId;
    else if (group.discoveredAccount)
      id = group.discoveredAccount->discoveryId;
    if (id.isEmpty()) continue;
    for (int i : group.allIndices())
      if (i >= 0 && i < int(session.mergedActions.size())) fillFromGroup(*session.mergedActions[size_t(i)], id);
  }

  // These are the names of stored accounts only. They are kept on the session and passed to the
  // validator, while sessionNames below starts as a copy and grows by the session's own accounts.
  QStringList names;
  for (const auto& a : load.stored.bankAccounts) names << a.name;
  for (const auto& c : load.stored.cards) names << c.name;
  for (const auto& l : load.stored.loans) names << l.loan.name;
  for (const auto& i : load.stored.investments) names << i.account.name;
  session.existingAccountNames = names;

  // Only what is about to be applied is checked (the stripped transactions
  // are not), and a hint naming an account the session creates, or a stored
  // one, will find it when applying matches again.
  QSet<const ParsedAction*> merged;
  // Documents and the merged list share action objects, so the address tells whether a document's
  // action survived merging.
  for (const ParsedActionPtr& a : session.mergedActions) merged.insert(a.get());
  QStringList sessionNames = names;
  // An account that is neither to be created nor stored already adds no name, so it cannot make a
  // hint resolve.
  for (const DiscoveredAccount& a : session.discoveredAccounts)
    if (a.createIt || a.alreadyExistsInDb) sessionNames << a.suggestedName;
  const auto resolves = [&sessionNames](const QString& hint) { return hintNamesAccount(hint, sessionNames); };
  for (const QueuedDocumentPtr& doc : session.documents) {
    if (!doc->result) continue;
    // This is a copy of the list, so resetting a slot leaves the document's own actions whole.
    // Slots are emptied rather than erased to keep the positions: of A, B and C with B not merged,
    // the validator gets A, null, C, and an issue on C still carries index 2, which is its place
    // in the document.
    std::vector<ParsedActionPtr> applied = doc->result->actions;
    for (ParsedActionPtr& a : applied)
      if (!merged.contains(a.get())) a.reset();
    for (ValidationIssue& issue : ActionPlanValidator::validatePostMatch(applied, names, resolves)) {
      // Loading again would find the same unmatched hint, so an action that already holds an
      // accountNotMatched issue gets no second one.
      if (holdsIssue(doc->validationIssues, ValidationCategory::accountNotMatched, issue.actionIndex())) continue;
      doc->validationIssues.push_back(std::move(issue));
      ++load.issuesAdded;
    }
  }
  // This second pass validates the document's full action list, including actions that were not
  // merged, and keeps only suspicious merchant names. Findings of other categories are dropped
  // here.
  for (const QueuedDocumentPtr& doc : session.documents) {
    if (!doc->result) continue;
    const ActionPlanResult& r = *doc->result;
    for (ValidationIssue& issue : ActionPlanValidator::validate(r.actions, r.statementFrom, r.statementTo)) {
      if (issue.category() != ValidationCategory::suspiciousMerchantName) continue;
      if (holdsIssue(doc->validationIssues, ValidationCategory::suspiciousMerchantName, issue.actionIndex())) continue;
      doc->validationIssues.push_back(std::move(issue));
      ++load.issuesAdded;
    }
  }
  // Sent once, after both passes, so listeners see the complete set. A repeated load that finds
  // nothing new stays silent.
  if (load.issuesAdded > 0) provider.notifyIssuesChanged();

  // An action index counts within its own document, so index 2 means a different action in each
  // one. Keying by the action's address removes that ambiguity and lets the issues be found from a
  // merged position. The keys do not own the actions: the map is good only while the session keeps
  // them alive.
  for (const QueuedDocumentPtr& doc : session.documents) {
    if (!doc->result) continue;
    const auto& actions = doc->result->actions;
    for (const ValidationIssue& issue : doc->validationIssues) {
      // Issues whose index points at no action belong to no row and stay on the document alone.
      if (issue.actionIndex() < 0 || issue.actionIndex() >= int(actions.size())) continue;
      load.issuesByAction[actions[size_t(issue.actionIndex())].get()].push_back(issue);
    }
  }
  return load;
}

// Adds a plain "s" for every count but 1: "0 records", "1 record", "2 records". Nouns must
// therefore form their plural that way.
QString countText(int count, const QString& noun) {
  return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// With 3, 1 and 12 it gives "3 documents (1 refused) | 12 records". The refused ones are not
// subtracted from the document count.
QString headerLine(int documents, int refused, int records) {
  QString text = countText(documents, QStringLiteral("document"));
  if (refused > 0) text += QStringLiteral(" (") + QString::number(refused) + QStringLiteral(" refused)");
  return text + QStringLiteral(" | ") + countText(records, QStringLiteral("record"));
}

QString writesLine(const RecordTally& tally) {
  const QStringList lines = recordTallyLines(tally);
  if (lines.isEmpty()) return QStringLiteral("Adds nothing new");
  return QStringLiteral("Adds ") + lines.join(QStringLiteral(" · "));
}

// An apply under way or an open duplicate blocks in every case. Beyond that one reason to go on is
// enough: something is checked, there were no merged actions to check at all, or records would be
// written even with every box clear.
bool canApply(bool applying, const BuilderSession& session, int records) {
  return !applying && !session.hasUnresolvedDuplicates() &&
         (session.checkedCount() > 0 || session.mergedActions.empty() || records > 0);
}

// The start decides: without it the text is empty, even if an end is known. A start alone gives
// "Mar 1", both give "Mar 1 - Mar 31".
QString periodText(const std::optional<QString>& from, const std::optional<QString>& to) {
  if (!from || from->isEmpty()) return {};
  QString text = shortDate(*from);
  if (to && !to->isEmpty()) text += QStringLiteral(" - ") + shortDate(*to);
  return text;
}

// A document without a result has an empty type and so ends at the "Transactions" fallback, which
// carries no colour. The four named types use the same colours as accountTypeColor.
DocTypeInfo documentTypeInfo(const std::optional<ActionPlanResult>& result) {
  const QString type = result ? result->documentType : QString();
  if (type == QLatin1String("bank_statement")) return {QStringLiteral("Bank Statement"), 0xFF388E3C};
  if (type == QLatin1String("cc_statement")) return {QStringLiteral("Credit Card"), 0xFFE65100};
  if (type == QLatin1String("loan_statement")) return {QStringLiteral("Loan Statement"), 0xFFC62828};
  if (type == QLatin1String("investment_statement")) return {QStringLiteral("Investment"), 0xFF7CB342};
  return {QStringLiteral("Transactions"), std::nullopt};
}

// Builds one line with two spaces between its parts, such as "Grocer  $12.50  2024-03-05"; the
// date is shown as the action holds it. An action type not tested here falls back to its own
// action() text.
QString describeAction(const ParsedAction& action) {
  const QString gap = QStringLiteral("  ");
  auto line = [&gap](const QString& name, double amount, const QString& date) -> QString {
    return name + gap + QLatin1Char('$') + twoDecimals(amount) + gap + date;
  };
  if (const auto* a = actionAs<AddExpenseAction>(&action)) return line(a->merchant, a->amount, a->date);
  if (const auto* a = actionAs<AddCcChargeAction>(&action)) return line(a->merchant, a->amount, a->date);
  if (const auto* a = actionAs<AddIncomeAction>(&action)) return line(a->source, a->amountNet, a->date);
  if (const auto* a = actionAs<AddCcPaymentAction>(&action)) return line(a->cardHint, a->amount, a->paymentDate);
  if (const auto* a = actionAs<AddLoanPaymentAction>(&action))
    return line(a->loanHint, a->paymentAmount, a->paymentDate);
  if (const auto* a = actionAs<Add401kContributionAction>(&action))
    return line(a->accountHint, a->employeeContribution, a->periodDate);
  if (const auto* a = actionAs<AddBankSnapshotAction>(&action)) return line(a->accountHint, a->balance, a->asOfDate);
  if (const auto* a = actionAs<AddSavingsSnapshotAction>(&action))
    return line(a->accountHint, a->balance, a->asOfDate);
  if (const auto* a = actionAs<AddInvestmentSnapshotAction>(&action))
    return line(a->accountHint, a->balance, a->asOfDate);
  // Rates on actions are fractions, so they are scaled for display: 0.1999 reads "APR 19.99%". The
  // same holds for the APY below.
  if (const auto* a = actionAs<UpdateLoanAprAction>(&action))
    return a->loanHint + gap + QStringLiteral("APR ") + twoDecimals(a->apr * 100) + QLatin1Char('%');
  if (const auto* a = actionAs<UpdateAccountApyAction>(&action))
    return a->accountHint + gap + QStringLiteral("APY ") + twoDecimals(a->apy * 100) + QLatin1Char('%');
  return action.action();
}

quint32 accountTypeColor(const QString& accountType) {
  if (accountType == QLatin1String("bank")) return 0xFF388E3C;
  if (accountType == QLatin1String("credit_card")) return 0xFFE65100;
  if (accountType == QLatin1String("investment")) return 0xFF7CB342;
  if (accountType == QLatin1String("loan")) return 0xFFC62828;
  return 0xFF607D8B;
}

// "other" has a badge of its own, although accountTypeColor gives it the same fallback colour as
// an unknown type.
QString accountTypeBadge(const QString& accountType) {
  if (accountType == QLatin1String("bank")) return QStringLiteral("BANK ACCOUNT");
  if (accountType == QLatin1String("credit_card")) return QStringLiteral("CREDIT CARD");
  if (accountType == QLatin1String("investment")) return QStringLiteral("INVESTMENT");
  if (accountType == QLatin1String("loan")) return QStringLiteral("LOAN");
  if (accountType == QLatin1String("other")) return QStringLiteral("OTHER");
  return QStringLiteral("UNKNOWN");
}

// A null saved set means that nothing is filtered. When given, it limits the recurring and rate
// counts to the positions it holds; transactions, snapshots, money sums, issues and low confidence
// still cover the whole group.
GroupSummary buildGroupSummary(const ReviewAccountGroup& group, const std::vector<ParsedActionPtr>& actions,
                               const IssuesByAction& issues, const std::set<int>* saved) {
  GroupSummary s;
  s.transactions = int(group.transactionIndices.size());
  s.snapshots = int(group.snapshotIndices.size());
  const auto counted = [&](int i) {
    return i >= 0 && i < int(actions.size()) && actions[size_t(i)] && (!saved || saved->count(i));
  };
  for (int i : group.recurringIndices) {
    if (!counted(i)) continue;
    const ParsedAction* a = actions[size_t(i)].get();
    const auto* sub = actionAs<AddSubscriptionAction>(a);
    // A subscription action may be written as another kind of record, so subscriptionWrittenAs
    // decides its counter. Scheduled transfers count as planned transfers, and any other recurring
    // action keeps this default.
    SubscriptionWrittenAs as = SubscriptionWrittenAs::subscription;
    if (sub) as = subscriptionWrittenAs(*sub);
    else if (actionAs<AddScheduledTransferAction>(a)) as = SubscriptionWrittenAs::plannedTransfer;
    switch (as) {
      case SubscriptionWrittenAs::subscription: ++s.subscriptions; break;
      case SubscriptionWrittenAs::bill: ++s.bills; break;
      case SubscriptionWrittenAs::plannedTransfer: ++s.plannedTransfers; break;
    }
  }
  s.rateUpdates = int(std::count_if(group.rateIndices.begin(), group.rateIndices.end(), counted));
  // Only income, expenses and card charges move the sums. Another kind of action in this list,
  // such as a payment, still counts as a transaction but adds to neither inflow nor outflow.
  for (int i : group.transactionIndices) {
    if (i < 0 || i >= int(actions.size())) continue;
    const ParsedAction* a = actions[size_t(i)].get();
    if (const auto* in = actionAs<AddIncomeAction>(a)) s.inflow += in->amountNet;
    if (const auto* e = actionAs<AddExpenseAction>(a)) s.outflow += e->amount;
    if (const auto* c = actionAs<AddCcChargeAction>(a)) s.outflow += c->amount;
  }
  // Issues are summed list by list, so the total relies on a position standing in only one of the
  // five lists.
  for (const auto* list : {&group.transactionIndices, &group.snapshotIndices, &group.recurringIndices,
                           &group.rateIndices, &group.lowConfidenceIndices})
    s.issues += countIssues(*list, actions, issues);
  // Everything in lowConfidenceIndices counts whatever its confidence, and the other three lists
  // add their actions below 0.7. Two listed there plus one transaction at 0.65 make 3. Rate
  // updates are not examined.
  s.lowConfidence = int(group.lowConfidenceIndices.size()) + countLowConfidence(group.transactionIndices, actions) +
                    countLowConfidence(group.snapshotIndices, actions) +
                    countLowConfidence(group.recurringIndices, actions);
  return s;
}

std::vector<SummaryItem> summaryItems(const GroupSummary& s) {
  using Tone = SummaryItem::Tone;
  std::vector<SummaryItem> items;
  // The order here is the order on screen, and counts of zero are left out.
  const std::array<std::pair<int, const char*>, 6> counts = {{{s.transactions, "transaction"},
                                                              {s.snapshots, "balance snapshot"},
                                                              {s.subscriptions, "subscription"},
                                                              {s.bills, "bill"},
                                                              {s.plannedTransfers, "planned transfer"},
                                                              {s.rateUpdates, "rate update"}}};
  for (const auto& [n, noun] : counts)
    if (n > 0) items.push_back({countText(n, QLatin1String(noun))});
  if (s.transactions > 0) {
    if (s.inflow > 0) items.push_back({QStringLiteral("In ") + formatCurrency(s.inflow), Tone::green});
    if (s.outflow > 0) items.push_back({QStringLiteral("Out ") + formatCurrency(s.outflow), Tone::error});
    if (s.inflow > 0 || s.outflow > 0) {
      const double net = s.net();
      // The sign is part of the label, so the formatter gets the amount without it: a net of -120
      // becomes "Net -" followed by 120 formatted. A net of exactly zero counts as positive.
      if (net >= 0)
        items.push_back({QStringLiteral("Net +") + formatCurrency(net), Tone::green});
      else
        items.push_back({QStringLiteral("Net -") + formatCurrency(-net), Tone::error});
    }
  }
  if (s.issues > 0) items.push_back({countText(s.issues, QStringLiteral("issue")), Tone::amber, true});
  // Guarantees at least one item, so a caller never gets an empty list.
  if (items.empty()) items.push_back({QStringLiteral("No actions")});
  return items;
}

GroupCheck groupCheckState(const ReviewAccountGroup& group, const std::vector<bool>& checked) {
  const std::vector<int> all = group.allIndices();
  // Without this test an empty group would pass as checked, since zero checked of zero equals the
  // full size.
  if (all.empty()) return GroupCheck::unchecked;
  // A position outside the checked list counts as off but still belongs to the total, so a group
  // holding one can be mixed at most.
  size_t on = 0;
  for (int i : all)
    if (i >= 0 && size_t(i) < checked.size() && checked[size_t(i)]) ++on;
  if (on == all.size()) return GroupCheck::checked;
  return on == 0 ? GroupCheck::unchecked : GroupCheck::mixed;
}

// One unresolved pair is enough; pair indices outside the list are ignored.
bool hasUnresolvedPairs(const ReviewAccountGroup& group, const std::vector<DuplicatePair>& pairs) {
  for (int p : group.duplicatePairIndices)
    if (p >= 0 && p < int(pairs.size()) && pairs[size_t(p)].resolution == DuplicateResolution::unresolved) return true;
  return false;
}

// Works out what a statement's balance means for the payer today. It needs a positive balance and
// a readable closing date, and returns nothing otherwise, as when the card is paid off or in
// credit. The day is passed in, so the answer does not depend on the clock.
std::optional<QString> statementBalanceStanding(const DiscoveredAccount& card, int dueDay,
                                               std::optional<int> statementDay, const QDate& today) {
  if (!card.currentBalance || *card.currentBalance <= 0 || !card.snapshotAsOfDate) return std::nullopt;
  const std::optional<QDateTime> closing = parseActionDate(*card.snapshotAsOfDate);
  if (!closing) return std::nullopt;
  // The card as applying stores it: the balance owed as of the closing date,
  // which is its statement day unless one is set.
  schedule::CardDueInput input;
  input.name = card.suggestedName;
  input.dueDay = dueDay;
  // Without a set statement day, a closing date of 17 March makes it the 17th.
  input.statementDay = statementDay ? statementDay : std::optional<int>(closing->date().day());
  // The whole balance goes in as a single open charge on the closing date, since the purchases
  // behind it are not part of the account data.
  input.charges = {schedule::CardOpenCharge{closing->date(), *card.currentBalance, false, true}};
  input.balanceAtMs = closing->toMSecsSinceEpoch();
  const schedule::CardStanding standing = schedule::cardStanding(input, today);
  // Lateness takes precedence over the next due date. If neither applies there is no text, and the
  // caller adds no chip.
  if (standing.late())
    return QStringLiteral("Late since ") + formatDayMonth(localMidnight(standing.dues.front().date)) +
           QStringLiteral(" · ") + formatCurrency(standing.lateAmount());
  if (const std::optional<schedule::CardDuePart> next = standing.comingDue())
    return QStringLiteral("Due ") + formatDayMonth(localMidnight(next->date)) + QStringLiteral(" · ") +
           formatCurrency(next->amount);
  return std::nullopt;
}

// Builds the chips for one group. Values are chosen field by field: what the documents showed
// comes first, and the stored account fills the gaps, so one row may mix both sources. A field
// known to neither gets no chip.
std::vector<MetadataChip> metadataChips(const ReviewAccountGroup& group, const StoredAccountLists& stored) {
  std::vector<MetadataChip> chips;
  const DiscoveredAccount* d = group.discoveredAccount ? &*group.discoveredAccount : nullptr;
  const QString id = group.accountId.value_or(QString());
  // Takes a figure already in percent, 4.5 giving "4.50%". Stored card and loan rates are scaled
  // before they reach it.
  auto percent = [](double v) -> QString { return twoDecimals(v) + QLatin1Char('%'); };
  auto add = [&chips](const char* label, const QString& value) { chips.push_back({QLatin1String(label), value}); };
  // Tests for presence, not for a non-zero value: a discovered balance of 0 is kept and the stored
  // one does not replace it.
  auto firstOf = [](std::optional<double> a, std::optional<double> b) { return a ? a : b; };

  if (group.accountType == QLatin1String("bank")) {
    const BankAccountWithSnapshot* s = nullptr;
    if (!id.isEmpty())
      for (const auto& a : stored.bankAccounts)
        if (a.id == id) s = &a;
    if (auto v = firstOf(d ? d->currentBalance : std::nullopt, s ? s->lastBalance : std::nullopt))
      add("Balance", formatCurrency(*v));
    std::optional<QString> subtype = d ? d->bankAccountSubtype : std::nullopt;
    if (!subtype && s) subtype = s->accountType;
    // The APY is shown only for these interest-bearing subtypes. For another subtype, or an
    // unknown one, a known rate is left out.
    const bool earns = subtype && (*subtype == QLatin1String("savings") || *subtype == QLatin1String("money_market") ||
                                   *subtype == QLatin1String("cd"));
    if (auto v = firstOf(d ? d->apy : std::nullopt, s ? s->apy : std::nullopt); v && earns) add("APY", percent(*v));
  } else if (group.accountType == QLatin1String("credit_card")) {
    const CreditCard* s = nullptr;
    if (!id.isEmpty())
      for (const auto& c : stored.cards)
        if (c.id == id) s = &c;
    // Stored card rates are fractions.
    std::optional<double> storedApr = s && s->apr ? std::optional<double>(*s->apr * 100) : std::nullopt;
    if (auto v = firstOf(d ? d->apr : std::nullopt, storedApr)) add("APR", percent(*v));
    if (auto v = firstOf(d ? d->creditLimit : std::nullopt, s ? s->creditLimit : std::nullopt))
      add("Limit", formatCurrency(*v));
    std::optional<int> due = d ? d->dueDay : std::nullopt;
    if (!due && s && s->dueDay) due = int(*s->dueDay);
    if (due) add("Due day", ordinalDay(*due));
    // The balance and its closing date come from the discovered account, so a group known only
    // from storage gets no such chip. A due day from either source will do.
    if (d && due) {
      // The statement day is taken from the document, then from the stored card; if both lack it,
      // statementBalanceStanding uses the closing date's day.
      std::optional<int> statementDay = d->statementDay;
      if (!statementDay && s && s->statementDay) statementDay = int(*s->statementDay);
      if (const std::optional<QString> standing = statementBalanceStanding(*d, *due, statementDay, today()))
        add("Statement balance", *standing);
    }
  } else if (group.accountType == QLatin1String("investment")) {
    // Unlike the other types, an investment has no stored fallback here.
    if (d && d->currentBalance) add("Value", formatCurrency(*d->currentBalance));
  } else if (group.accountType == QLatin1String("loan")) {
    const Loan* s = nullptr;
    if (!id.isEmpty())
      for (const auto& l : stored.loans)
        if (l.loan.id == id) s = &l.loan;
    // Stored loan rates are fractions as well, while a discovered rate is printed as it stands:
    // 0.065 stored and 6.5 discovered both read "6.50%".
    std::optional<double> storedApr = s && s->apr ? std::optional<double>(*s->apr * 100) : std::nullopt;
    if (auto v = firstOf(d ? d->apr : std::nullopt, storedApr)) add("APR", percent(*v));
    if (auto v = firstOf(d ? d->currentBalance : std::nullopt, s ? std::optional<double>(s->currentBalance) : std::nullopt))
      add("Balance", formatCurrency(*v));
    if (auto v = firstOf(d ? d->monthlyPayment : std::nullopt, s ? s->minPayment : std::nullopt))
      add("Min Payment", formatCurrency(*v));
  }
  return chips;
}

// An amount of 9.99 with the cycle "monthly" reads "$9.99/monthly"; the due part follows only when
// a billing day is set.
QString subscriptionLineAmount(const AddSubscriptionAction& subscription) {
  QString text = QLatin1Char('$') + twoDecimals(subscription.amount) + QLatin1Char('/') + subscription.billingCycle;
  if (subscription.billingDay) text += QStringLiteral(" · due ") + ordinalDay(*subscription.billingDay);
  return text;
}

int interviewAccountCount(const BuilderSession& session) {
  return int(std::count_if(session.discoveredAccounts.begin(), session.discoveredAccounts.end(),
                           [](const DiscoveredAccount& a) { return a.isToBeCreated(); }));
}

QString interviewSubtitle(int count) {
  return countText(count, QStringLiteral("account")) + QStringLiteral(" will be created when you tap Go to Dashboard.");
}

std::vector<SummaryCell> interviewCells(const BuilderSession& session) {
  // The sums run over every discovered account, also those interviewAccountCount leaves out, and a
  // missing balance adds 0. The money tiles can therefore cover more accounts than the first tile
  // counts.
  double bank = 0, investments = 0, debt = 0;
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    const double v = a.currentBalance.value_or(0);
    if (a.accountType == QLatin1String("bank")) bank += v;
    if (a.accountType == QLatin1String("investment")) investments += v;
    // A card's balance is what it owes, as a loan's is.
    if (a.accountType == QLatin1String("loan") || a.accountType == QLatin1String("credit_card")) debt += v;
  }
  std::vector<SummaryCell> cells;
  // The same count as the line above the tiles.
  cells.push_back({QStringLiteral("Accounts"), QString::number(interviewAccountCount(session))});
  // The bank tile is shown even at zero or below, then without its colour, while the investment
  // and debt tiles appear only above zero.
  cells.push_back({QStringLiteral("Bank Balance"), formatCurrency(bank),
                   bank > 0 ? std::optional<quint32>(0xFF2E7D32) : std::nullopt});
  if (investments > 0) cells.push_back({QStringLiteral("Investments"), formatCurrency(investments), 0xFF1565C0});
  if (debt > 0) cells.push_back({QStringLiteral("Debt"), formatCurrency(debt), std::nullopt, true});
  cells.push_back({QStringLiteral("Subscriptions"), QString::number(interviewSubscriptions(session).size())});
  return cells;
}

// The blocks point at accounts inside the session's vector. They must not be used after that
// vector changes or the session is gone.
std::vector<InterviewBlock> interviewBlocks(const BuilderSession& session) {
  std::vector<InterviewBlock> blocks;
  // The returned pointer goes into blocks, and adding a block may move them all, so it is used at
  // once and never kept.
  auto blockFor = [&blocks](const QString& type) -> InterviewBlock* {
    for (InterviewBlock& b : blocks)
      if (b.type == type) return &b;
    return nullptr;
  };
  const std::array<std::pair<const char*, const char*>, 4> known = {{{"bank", "Bank Accounts"},
                                                                      {"credit_card", "Credit Cards"},
                                                                      {"loan", "Loans"},
                                                                      {"investment", "Investment Accounts"}}};
  // Known types come in this fixed order whatever the order of discovery, and a type without
  // accounts gets no block.
  for (const auto& [type, label] : known) {
    InterviewBlock block{QLatin1String(type), QLatin1String(label), {}};
    for (const DiscoveredAccount& a : session.discoveredAccounts)
      if (a.accountType == block.type) block.accounts.push_back(&a);
    if (!block.accounts.empty()) blocks.push_back(std::move(block));
  }
  // Remaining types follow in the order they are first met, one block per type string and all
  // labelled "Accounts". Types "other", "bank", "other" give a bank block and then one block with
  // both "other" accounts.
  for (const DiscoveredAccount& a : session.discoveredAccounts) {
    bool isKnown = false;
    for (const auto& k : known) isKnown = isKnown || a.accountType == QLatin1String(k.first);
    if (isKnown) continue;
    if (InterviewBlock* b = blockFor(a.accountType))
      b->accounts.push_back(&a);
    else
      blocks.push_back({a.accountType, QStringLiteral("Accounts"), {&a}});
  }
  return blocks;
}

// The separator appears only when both parts exist. A balance of 0 is still shown; with neither
// part the text is empty.
QString interviewAccountDetail(const DiscoveredAccount& account) {
  QStringList parts;
  if (account.institution && !account.institution->isEmpty()) parts << *account.institution;
  if (account.currentBalance) parts << formatCurrency(*account.currentBalance);
  return parts.join(QStringLiteral(" -- "));
}

// Returns pointers to actions the session owns, in merged order and whether checked or not; they
// are valid only while the session keeps those actions.
std::vector<const AddSubscriptionAction*> interviewSubscriptions(const BuilderSession& session) {
  std::vector<const AddSubscriptionAction*> subs;
  for (const ParsedActionPtr& a : session.mergedActions)
    if (const auto* s = actionAs<AddSubscriptionAction>(a.get())) subs.push_back(s);
  return subs;
}

QString appliedCountText(int count) { return countText(count, QStringLiteral("record")) + QStringLiteral(" applied"); }

// Uses the same tally lines as writesLine, so the wording before and after applying agrees.
QString appliedKindsText(const RecordTally& tally) {
  const QStringList lines = recordTallyLines(tally);
  if (lines.isEmpty()) return QStringLiteral("Nothing new was added: everything was in the app already.");
  return QStringLiteral("Added ") + lines.join(QStringLiteral(" · "));
}

// Only the error status counts as refused, and the record count is then ignored. Every other
// status shows the document's type and its records.
DocumentState documentState(const QueuedDocument& doc, int records) {
  if (doc.status == DocParseStatus::error)
    return {true, QStringLiteral("Refused"), doc.error.value_or(QStringLiteral("This document could not be read.")),
            QStringLiteral("Not read")};
  return {false, doc.docTypeLabel(), QString(), countText(records, QStringLiteral("record"))};
}

// Adds up three sources for one document: records from its merged actions, records of accounts
// found in it, and paycheck presets credited to it. Without a result the answer is 0.
int documentRecords(const QueuedDocument& doc, const BuilderSession& session, const apply_plan::Plan& plan) {
  if (!doc.result) return 0;
  QSet<const ParsedAction*> own;
  for (const ParsedActionPtr& a : doc.result->actions) own.insert(a.get());
  int records = 0;
  // The plan counts records per merged position, so each position is traced back through the
  // action's address to see whether this document supplied it.
  for (auto it = plan.recordsAt.constBegin(); it != plan.recordsAt.constEnd(); ++it)
    if (it.key() >= 0 && size_t(it.key()) < session.mergedActions.size() &&
        own.contains(session.mergedActions[size_t(it.key())].get()))
      records += it.value();
  // A discovered account refers to its document by display name, so that is what is compared. An
  // account the plan has no entry for adds 0.
  const QString name = doc.displayName();
  for (const DiscoveredAccount& a : session.discoveredAccounts)
    if (a.sourceDocName == name) records += plan.accountRecords.value(a.discoveryId);
  // A preset made of a payer's pay is the first document's that pays it.
  const auto pays = [](const QueuedDocument& d, const QString& source) {
    // Payer names match without regard to case or outer spaces, so " Acme" and "ACME" are the same
    // payer.
    return d.result && std::any_of(d.result->actions.begin(), d.result->actions.end(), [&](const ParsedActionPtr& a) {
             const auto* income = actionAs<AddIncomeAction>(a.get());
             return income && income->source.trimmed().compare(source.trimmed(), Qt::CaseInsensitive) == 0;
           });
  };
  for (const PaycheckCandidate& c : session.paycheckCandidates) {
    if (!plan.presetsMade.count(c.id)) continue;
    // If the first and third documents both show this payer, only the first gets the extra record,
    // so adding up the documents does not count the preset twice.
    const auto first = std::find_if(session.documents.begin(), session.documents.end(),
                                    [&](const QueuedDocumentPtr& d) { return d && pays(*d, c.source); });
    // Compares addresses, so doc must be the session's own object; a copy would never be credited
    // with a preset.
    if (first != session.documents.end() && first->get() == &doc) ++records;
  }
  return records;
}

}  // namespace cw::review
