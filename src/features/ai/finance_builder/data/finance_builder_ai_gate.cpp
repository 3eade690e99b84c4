/*
 * Looks up the stored access tier on each call and gives the blocking text only when that tier
 * reads "0"; a failed lookup is swallowed here, so callers see no database exception.
 */
#include "features/ai/finance_builder/data/finance_builder_ai_gate.h"

#include <exception>

#include "core/database/app_database_daos.h"

namespace cw {

std::optional<QString> financeBuilderAiBlockedReason(AppDatabase& db) {
  std::optional<QString> tier;
  try {
    tier = appConfigDao(db).getValue(QStringLiteral("ai_statement_tier"));
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable: level 1
  }
  // Compared as text: " 0 " blocks, "00" does not.
  if (!tier || tier->trimmed() != QStringLiteral("0")) return std::nullopt;
  return QStringLiteral(
      "Finance Builder is unavailable at AI access level 0 (no data sent to AI). Choose another level in "
      "Settings -> AI Setup.");
}

}  // namespace cw
