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
  // What became of the records the actions' rows were imported as before.
  db_duplicate_check::RowImportsByKey imports;
  QHash<QString, qint64> cardBalanceAt;  // card id -> its latest balance owed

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
  QHash<int, int> recordsAt;           // saved merged position -> the records its action writes
  QHash<QString, int> accountRecords;  // discovery id -> the records its account, balance and rates write
  std::set<QString> presetsMade;       // the paycheck candidates whose preset applying makes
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

// Whether a row imported before was changed or removed by the user since.
enum class ByYou { no, changed, removed };

// What the app holds of one action.
struct InAppFinding {
  // The line listing it as held ("Loan payment Car Loan  $410.00 ·
  // 2026-03-05"); empty when saving it writes something new.
  QString line;
  // Held because its row was imported before, though its records no longer
  // look as the row reads (changed) or are gone (removed).
  ByYou byYou = ByYou::no;
  QString like;  // a stored item it only resembles, when new
  // What saving a new one does otherwise than its row says: a card payment
  // the card's balance owed already holds is saved with its bank side only.
  QString note;
};

// Of each action, by position, over its resolved ids: the bills, planned
// transfers and subscriptions, the loan payments, contributions and
// balances (a stored row holding one action at most), the rates and a card
// profile whose card keeps reward rates of its own (saving writes none);
// and every such action whose row was imported before. The expenses, card
// charges, income and card payments are the database duplicate check's.
std::vector<InAppFinding> inAppFindings(const std::vector<ParsedActionPtr>& actions, const StoredRecords& stored);
// The finding as the builder's review lists it: " (changed by you)" or
// " (removed by you)" after the line of a row the user changed.
QString listedLine(const InAppFinding& finding);

// Each action of a matched plan that the app holds already or saves
// otherwise than its row says, by position: the findings of inAppFindings
// and the expenses, card charges, income and card payments the database
// duplicate check finds (on the account or card the action is matched to),
// whose line is the stored row's; a card payment made before the card's
// balance owed was read is in that balance: held with no paying account,
// else new with a note. Throws on a failed read.
std::vector<std::pair<int, InAppFinding>> alreadyInApp(const std::vector<ParsedActionPtr>& actions, AppDatabase& db,
                                                       const StoredRecords& stored);

// A subscription without a card whose card hint names one of `cards`
// (equal, or either contains the other) takes that card's id.
struct NamedId {
  QString name;
  QString id;
};
void linkSubscriptionsToCards(const std::vector<ParsedActionPtr>& actions, const std::vector<NamedId>& cards);
// The first of the names the hint names: equal, containing it or contained
// in it, in any case; none for a missing or blank hint.
std::optional<int> namedByHint(const std::optional<QString>& hint, const QStringList& names);

}  // namespace apply_plan

}  // namespace cw
