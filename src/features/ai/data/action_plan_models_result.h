#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "features/ai/data/action_plan_models_base.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "shared/utils/json_node.h"

namespace cw {

// Kind name -> number of entries of that kind that gave no record, in order
// of first appearance.
using ActionCounts = std::vector<std::pair<QString, int>>;

// One model reply read as an action plan. A copyable value: copies share the
// same record objects.
struct ActionPlanResult {
  QString documentType = QStringLiteral("unknown");
  std::optional<QString> statementFrom;
  std::optional<QString> statementTo;
  std::optional<QString> accountHint;
  double parseConfidence = 1.0;
  QStringList warnings;
  std::vector<ParsedActionPtr> actions;
  QString summary;
  ActionCounts droppedActionCounts;
  QStringList parserNotices;  // keys the reply carried that nothing reads
  QStringList questions;
  // Entries an outside chatbot's reply held that are not taken from it
  // (card payments, incoming transfers); counted among what is not imported.
  int heldBack = 0;

  ActionPlanResult() = default;
  ActionPlanResult(QString documentType, std::optional<QString> statementFrom, std::optional<QString> statementTo,
                   std::optional<QString> accountHint, double parseConfidence, QStringList warnings,
                   std::vector<ParsedActionPtr> actions, QString summary, ActionCounts droppedActionCounts,
                   QStringList parserNotices, QStringList questions);

  // Some screens name the dropped counts this way.
  const ActionCounts& unknownActionCounts() const { return droppedActionCounts; }

  // Reads a decoded reply. Throws JsonTypeError when a top-level value has
  // the wrong type or an entry's "action" is present and not a string;
  // entries that cannot be read are dropped and counted instead.
  static ActionPlanResult fromJson(const JsonNode& json);
  // One entry as its record, or null when the kind is not one of the 14 or
  // the entry cannot be read. Never throws.
  static ParsedActionPtr parseAction(const JsonNode& entry);
};

// The stored form of one record (what survives a restart of the finance
// builder): the reply keys plus what matching and review added.
JsonNode actionToJson(const ParsedAction& action);
// Null when "action" is absent or names no kind; throws JsonTypeError when
// "action" is not a string, a required key is missing or any read key has
// the wrong type.
ParsedActionPtr actionFromJson(const JsonNode& json);

// Field-by-field equality of two records of any kinds.
bool sameAction(const ParsedAction& a, const ParsedAction& b);

// The "add_credit_card_profile" notice about the outdated "reward_rates" key.
extern const QString kRewardRatesOutdatedNotice;

}  // namespace cw

Q_DECLARE_METATYPE(cw::ActionPlanResult)
