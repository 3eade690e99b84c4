#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

// One unexplained gap between consecutive balance snapshots of an account.
struct ReconciliationWarning {
  QString accountHint;  // the earlier snapshot's hint, as written
  QString closingDate;
  double closingBalance = 0;
  QString openingDate;
  double openingBalance = 0;

  // The difference of the two balances (not the residual that raised it).
  double gap() const;
  // "<hint>: closing $1000.0 on <date> -> opening $1500.0 on <date> ($500.00 unexplained)".
  QString toMessage() const;
};

// Pure look-ups over a session's merged actions: alike pairs, balance gaps
// and the account hints later documents are told about. Nothing here
// touches the database.
namespace duplicate_detection {

// Every pair i < j (i ascending, then j) that looks like one record read
// twice; the window is 7 days when wide, else 3 (income always 5).
std::vector<DuplicatePair> detectDuplicates(const std::vector<ParsedActionPtr>& actions, bool wideWindow);
bool _isDuplicate(const ParsedAction& a, const ParsedAction& b, int windowDays);
// Both dates parse (local time) and lie at most `windowDays` whole days apart.
bool _datesWithin(const QString& a, const QString& b, int windowDays);
// Edit distance of the lower-cased (untrimmed) texts below 3.
bool _merchantsMatch(const QString& a, const QString& b);

// Two subscriptions of one merchant (names as _merchantsMatch) on one card:
// the card ids they were matched to agree (_cardsAgree).
bool _sameSubscription(const AddSubscriptionAction& a, const AddSubscriptionAction& b);
// Equal ids, or at least one side without a card (none or empty): a
// subscription whose card is not known is not on another card.
bool _cardsAgree(const std::optional<QString>& a, const std::optional<QString>& b);

// The distinct non-empty hints in first-seen order, as written.
QStringList extractAccountHints(const std::vector<ParsedActionPtr>& actions);

// Messages about snapshot gaps that the flows between them do not explain,
// group by group (first-seen order of the normalised hint), by date within.
QStringList buildReconciliationWarnings(const std::vector<ParsedActionPtr>& actions);
// Lower case, "....1234" removed (asterisk masks keep their digits),
// punctuation to blanks, white-space runs to one blank, trimmed.
QString _normHint(const QString& hint);

}  // namespace duplicate_detection

}  // namespace cw
