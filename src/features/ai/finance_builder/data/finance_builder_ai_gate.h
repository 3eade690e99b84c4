#pragma once

#include <QString>
#include <optional>

namespace cw {

class AppDatabase;

// Why nothing of the finance builder may be sent to a model now, or none.
// At AI access level "0" (app config "ai_statement_tier") no data goes out;
// an absent or unreadable value counts as level 1 and blocks nothing. Every
// model call of the builder (documents, repairs, the interview) asks first.
std::optional<QString> financeBuilderAiBlockedReason(AppDatabase& db);

}  // namespace cw
