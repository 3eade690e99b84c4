#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <variant>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/finance_builder/models/builder_session.h"
#include "shared/utils/json_node.h"

namespace cw {

// A record of a kind the stored interview has no form for; written as
// {"type": "unknown"} and dropped on reading.
struct UnknownDraft {
  bool operator==(const UnknownDraft&) const = default;
};

// One draft of an interview tab: a bank, card, loan or investment account,
// a paycheck or a subscription.
using AiDraft = std::variant<DiscoveredAccount, AiPaycheckDraft, AddSubscriptionAction, UnknownDraft>;

// The stored form of a draft: "type" first, every key of its form written
// (null when absent).
JsonNode serializeAiDraft(const AiDraft& draft);

// The draft of a stored form; none for "unknown", a missing or any other
// type. A missing "discoveryId" takes `idMaker`'s answer. Integer keys take
// integer literals only. Throws JsonTypeError on a value of the wrong type.
std::optional<AiDraft> deserializeAiDraft(const JsonNode& object, const std::function<QString()>& idMaker);

}  // namespace cw
