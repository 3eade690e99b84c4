#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

#include "features/ai/data/action_plan_matcher.h"
#include "features/ai/data/record_tally.h"
#include "features/ai/finance_builder/data/already_in_app.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// What applying a session writes, decided before anything is written: the
// review counts and lists it, and applying follows it. One plan, so that
// what the review promises is what the Done screen reports.
namespace apply_plan {

// The stored records the plan compares the session with.
struct StoredRecords {
  MatchLists match;
  std::vector<already_in_app::StoredRecurring> recurring;
  std::vector<db_duplicate_check::StoredSubscription> subscriptions;
  std::vector<already_in_app::StoredPreset> presets;
  already_in_app::StoredDatedRecords dated;
  QSet<QString> cardsWithRates;
  QHash<QString, double> accountApy;  // bank account id -> APY in percent
  QHash<QString, double> loanApr;     // loan id -> APR as a fraction

  // For comparing `actions`: the dated records (loan payments,
  // contributions, balances) are read around the actions' own dates only.
  // Throws on a failed read.
  static StoredRecords load(AppDatabase& db, const std::vector<ParsedActionPtr>& actions);
};

// An item applying adds (while it is checked) that resembles one the app
// holds, so the user can untick it.
struct Resemblance {
  int actionIndex = -1;
  QString adds;        // "StreamBox  $15.99/monthly · due 3rd"
  QString resembles;   // "Also in app: StreamBox on Summit, the 12th"
  bool added = false;  // checked: applying writes it
};

struct Plan {
  RecordTally tally;                  // every row applying writes, accounts and presets included
  std::set<int> saved;                // merged positions whose actions are saved
  std::set<int> inApp;                // merged positions the app holds already, checked or not
  QStringList inAppLines;             // the checked ones and the presets, as listed
  std::set<QString> inAppCandidates;  // paycheck candidates whose preset is stored
  std::vector<Resemblance> resemblances;
};

// The merged positions the duplicate pairs' choices leave out (an unresolved
// pair keeps its first side).
std::set<int> pairSkips(const BuilderSession& session);

// The id a record still to be created stands under while planning.
QString plannedId(const QString& discoveryId);

// Over the session as it stands (checked flags, duplicate choices, accounts
// to create, paycheck candidates) and the stored records. Reads nothing,
// changes nothing: the session's actions are matched as copies.
Plan plan(const BuilderSession& session, const StoredRecords& stored);

// The line listing an action the app holds already ("Loan payment Car Loan
// $410.00 · 2026-03-05"), over its resolved ids; empty when saving it would
// write something new. `like`, when given, is set to a stored item it only
// resembles.
QString inAppLine(const ParsedAction& action, const StoredRecords& stored, QString* like = nullptr);

// Each action of a matched plan that the app holds already, by position,
// with the line that lists it: the comparisons of inAppLine, the expenses,
// card charges, income and card payments the database duplicate check finds
// (on the account or card the action is matched to), and a card profile
// whose card keeps reward rates of its own (saving writes none). Throws on a
// failed read.
std::vector<std::pair<int, QString>> alreadyInApp(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                                                  const StoredRecords& stored);

// A subscription without a card whose card hint names one of `cards`
// (equal, or either contains the other) takes that card's id.
struct NamedId {
  QString name;
  QString id;
};
void linkSubscriptionsToCards(const std::vector<ParsedActionPtr>& actions, const std::vector<NamedId>& cards);

}  // namespace apply_plan

}  // namespace cw
