#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "features/ai/data/action_plan_models_result.h"

namespace cw {

// A trimmed reply without the code fence around it: a first line starting
// with three backticks and a last run of them, with text between; anything
// else unchanged.
QString stripCodeFence(const QString& trimmed);

// Either an error text (to show, or to send back to the model on a retry) or
// a plan; exactly one is set.
using ActionPlanParse = std::pair<std::optional<QString>, std::optional<ActionPlanResult>>;

// Reads a model reply (or JSON pasted from an outside chatbot). Tolerates a
// code fence around the object and the nested accounts shape; the text is
// never searched for an object inside prose. Never throws: failures are
// "Missing required field: document_type", "Missing required field:
// actions", "Invalid JSON: ..." or "Parse error: ...".
ActionPlanParse parseAndValidateActionPlan(const QString& reply);

// Flattens the nested shape (accounts with their own record lists) into a
// plan; none when nothing is convertible. Throws JsonTypeError on a value of
// the wrong type anywhere.
std::optional<ActionPlanResult> tryConvertNestedAccountsJson(const JsonNode& reply);

// "paycheck", "interest", "dividend", "transfer" or "other" from free text.
QString inferSourceType(const std::optional<QString>& text);

// True for records an outside chatbot may not bring in: card payments and
// incoming transfers, counted in `heldBack` (the statement import brings
// their full history).
bool isBlockedFromExternalAi(const ParsedAction& action);

// A copy of the plan without the blocked records (the kept ones are the same
// objects), a warning saying how many went, and no dropped counts.
ActionPlanResult filterExternalAiResult(const ActionPlanResult& result);

}  // namespace cw
