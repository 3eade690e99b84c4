#pragma once

#include <QString>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

// Refills the session's detected patterns and clarification questions from
// its merged actions (checked or not) and discovered accounts, in six stages:
// planned items, recurring income, recurring spending with a frequency,
// possible recurring spending, unknown accounts, cards without a last four.
// Changes nothing else.
void runPatternDetection(BuilderSession& session);

// One line for a transaction: "Payee $12.50 on 2024-01-05", or
// "Unknown action" for kinds that are not income, expenses or card charges.
QString actionSummary(const ParsedAction& action);

// Removes every expense, card charge, income, card payment and snapshot with
// its flag, highest index first, and empties the duplicate pairs and the
// patterns. Questions, paycheck and database-duplicate candidates stay.
void stripIndividualTransactions(BuilderSession& session);

// What the builder makes of a plan's actions before anything is applied,
// counted in records: the transactions it leaves out (expenses, card
// charges, income, card payments: stripped before the review, income living
// on only as paycheck presets) and the records it takes (of the snapshots one
// balance per account; a card profile's card, what it owes and each reward
// rate; one of every other kind). Every record offered is taken, a
// transaction left out, or an earlier balance of an account whose latest
// balance is taken, so the three add up to the records offered.
struct BuilderImportOutlook {
  int offered = 0;
  int applied = 0;  // the records taken
  int transactionsLeftOut = 0;  // held-back entries of an outside reply included
  int earlierBalances = 0;
  int leftOut() const { return transactionsLeftOut + earlierBalances; }
};
BuilderImportOutlook builderImportOutlook(const std::vector<ParsedActionPtr>& actions, int heldBack = 0);
// The one notice of the records not imported and where the transactions go
// instead (Process Statement); empty when every row is applied.
QString transactionsLeftOutNotice(const BuilderImportOutlook& outlook);

// Removes the pattern with that id and its actions (with their flags),
// keeping the duplicate pairs and the other patterns pointing at the same
// actions. False when no pattern has the id (nothing changed). Database
// duplicate and paycheck candidates keep their indices.
bool removePatternFromSession(BuilderSession& session, const QString& patternId);

}  // namespace cw
