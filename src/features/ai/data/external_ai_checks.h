#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "features/ai/data/action_plan_models_result.h"

namespace cw {

// What the screens that take an outside chatbot's answer tell the user about
// it: the action kinds it used that nothing reads, and the card profiles that
// look wrong. Shared by the spreadsheet import and the finance builder.

// The head of the dropped-kinds box.
inline constexpr char kDroppedActionsHeading[] =
    "Invalid Response -- the AI used action types this app does not recognize. These entries were dropped:";
// The sentence under the dropped kinds, with what to tell the chatbot.
inline constexpr char kDroppedActionsAdvice[] =
    "Go back to the AI and say: \"Your response contained action types not in the schema. Replace any unrecognized "
    "action types with valid ones from the prompt, then regenerate the JSON.\"";

// "- \"kind\"  (N entry dropped)" / "(N entries dropped)".
QString droppedActionLine(const QString& kind, int count);

// The card profiles among the actions, in order.
std::vector<const AddCreditCardProfileAction*> cardProfilesOf(const std::vector<ParsedActionPtr>& actions);
// (colour, card hints) for each exact colour text used by more than one
// card profile, in order of the colour's first appearance.
std::vector<std::pair<QString, QStringList>> detectDuplicateColors(const std::vector<ParsedActionPtr>& actions);
// One line per card profile with at least two rewards that lists a category
// hint or a site name twice (each counted apart, compared exactly; each
// duplicate once, in order of its second appearance).
QStringList detectDuplicateRewards(const std::vector<ParsedActionPtr>& actions);
// "Same card color (C): a, b -- update one so they look different."
QString duplicateColorLine(const QString& color, const QStringList& hints);
// The duplicate-reward lines, then one colour line per shared colour.
QStringList buildCardWarnings(const std::vector<ParsedActionPtr>& actions);

}  // namespace cw
