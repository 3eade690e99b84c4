#pragma once

#include <QString>
#include <optional>

#include "features/ai/finance_builder/models/builder_session.h"
#include "shared/utils/json_node.h"

namespace cw {

// The stored form of a finance-builder session (app config
// "finance_builder_session"): the step, the two path flags, the discovered
// accounts, the merged actions with their flags and the paycheck candidates.
// Documents, duplicates, patterns and questions are never stored.
namespace builder_session_json {

inline constexpr char kConfigKey[] = "finance_builder_session";

// All 32 keys in their fixed order, null where a value is none.
JsonNode accountToJson(const DiscoveredAccount& account);
// Throws JsonTypeError on a value of the wrong type (the element is then dropped).
DiscoveredAccount accountFromJson(const JsonNode& object);
// All 11 keys in their fixed order.
JsonNode candidateToJson(const PaycheckCandidate& candidate);
// Throws JsonTypeError on a value of the wrong type (the element is then dropped).
PaycheckCandidate candidateFromJson(const JsonNode& object);

JsonNode sessionToJson(SessionStep step, const BuilderSession& session);

struct StoredSession {
  SessionStep step = SessionStep::accountDiscovery;
  BuilderSessionPtr session;
};

// The session a stored text resumes into, named `sessionName`; none when
// the text is refused (not a JSON object, a wrong type where the whole read
// fails, or a step of intro or applied). Wrongly typed accounts and
// candidates and actions of unknown kinds are dropped; a dropped action
// takes its stored flag with it, so the later flags stay on their actions.
// Never throws.
std::optional<StoredSession> decode(const QString& text, const QString& sessionName);

}  // namespace builder_session_json

}  // namespace cw
