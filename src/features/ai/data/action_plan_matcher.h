#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"

namespace cw {

class AppDatabase;

// A stored record a hint may name.
struct MatchCandidate {
  QString id;
  QString name;
  std::optional<QString> lastFour;  // cards only
};

// The records hints are matched against, in the order the database lists them.
struct MatchLists {
  std::vector<MatchCandidate> accounts;
  std::vector<MatchCandidate> cards;
  std::vector<MatchCandidate> loans;
  std::vector<MatchCandidate> investments;

  static MatchLists load(AppDatabase& db);
};

// Resolves every hint of the plan to a stored bank account, card, loan or
// investment account and writes the ids into the actions in place (a hint
// that matches nothing clears its id). Reads only; every list is read before
// any action changes, so a failing read leaves the plan untouched.
void matchActions(ActionPlanResult& plan, AppDatabase& db);
// The same matching against lists given (records still to be created among
// them, under ids of their own).
void matchActionsAgainst(ActionPlanResult& plan, const MatchLists& lists);

// Lower-case exact pass, then containment either way; an empty hint takes
// the only candidate.
std::optional<QString> _matchBankAccount(const std::optional<QString>& hint,
                                         const std::vector<MatchCandidate>& accounts);
// As above with a pass on the last four digits between the two.
std::optional<QString> _matchCard(const std::optional<QString>& hint, const std::vector<MatchCandidate>& cards);
// Loans and investment accounts.
std::optional<QString> _matchLoan(const QString& hint, const std::vector<MatchCandidate>& candidates);

}  // namespace cw
