/*
 * Builds the suggested questions by probing the database with small queries; the first question is
 * unconditional, so the list is never empty, and the others follow in a fixed order when a visible
 * row backs them.
 */
#include "features/ai/data/assistant_suggestions.h"

#include "core/database/app_database.h"

namespace cw {

namespace {

// Gives nothing when no row matches. The query has to select the name as its first column.
std::optional<QString> firstName(AppDatabase& db, const QString& sql) {
  const QueryRows rows = db.customSelect(sql);
  if (rows.empty()) return std::nullopt;
  return rows.front().at(0).toText();
}

// The table name becomes part of the SQL text, so it must be a fixed name of a table with an
// is_hidden column.
bool any(AppDatabase& db, const QString& table) {
  return !db.customSelect(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE is_hidden = 0 LIMIT 1")).empty();
}

}  // namespace

QStringList assistantSuggestions(AppDatabase& db) {
  QStringList out{QStringLiteral("Summarize my finances this month")};
  if (const auto card = firstName(db, QStringLiteral("SELECT name FROM credit_cards WHERE is_hidden = 0 ORDER BY name LIMIT 1"))) {
    out << QStringLiteral("How long to pay off my ") + *card + u'?';
  }
  if (any(db, QStringLiteral("investment_accounts"))) out << QStringLiteral("Am I saving enough for retirement?");
  if (any(db, QStringLiteral("loans"))) out << QStringLiteral("How much interest will I pay total?");
  if (const auto goal = firstName(
          db, QStringLiteral("SELECT name FROM finance_goals WHERE is_hidden = 0 AND is_completed = 0 ORDER BY name LIMIT 1"))) {
    out << QStringLiteral("Am I on track for my ") + *goal + QStringLiteral(" goal?");
  }
  return out;
}

}  // namespace cw
