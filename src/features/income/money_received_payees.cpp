/*
 * Reads person names from the money_received rows for the suggestions and the payee list, and
 * computes changed versions of the hidden-name list. The hidden-list functions work on a copy, so
 * a change lasts only if the caller stores the result. They match names exactly, while the
 * suggestion filter ignores case.
 */
#include "features/income/money_received_payees.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

namespace {
QStringList sources(const QueryRows& rows) {
  QStringList out;
  out.reserve(int(rows.size()));
  // Looked up by column name, so a query passed in here must select `source`.
  for (const QueryRow& r : rows) out << r.text(QStringLiteral("source"));
  return out;
}
}  // namespace

QStringList recentPersonSources(AppDatabase& db, int limit) {
  // Grouped so the order is by each name's latest write (a DISTINCT list
  // ordered by a column outside it picks arbitrary rows).
  return sources(db.customSelect(QStringLiteral("SELECT source FROM money_received WHERE source_type = ? AND "
                                                "is_hidden = 0 GROUP BY source ORDER BY MAX(last_modified) DESC, "
                                                "source ASC LIMIT ?"),
                                 {QStringLiteral("person"), qint64(limit)}));
}

QStringList personSuggestions(AppDatabase& db) {
  QStringList names = recentPersonSources(db);
  const QStringList hidden = appConfigDao(db).getSuppressedPayees();
  // The gaps are not refilled: if 3 of 50 recent names are hidden, 47 are offered even when older
  // names exist.
  names.removeIf([&](const QString& n) { return hidden.contains(n); });
  return names;
}

QStringList filterPersonSuggestions(const QStringList& names, const QString& text) {
  const QString query = text.trimmed().toLower();
  if (query.isEmpty()) return names;
  QStringList out;
  for (const QString& n : names)
    if (n.toLower().contains(query)) out << n;
  return out;
}

// Has no limit and does not consult the hidden list, so hidden names are included.
QStringList personPayees(AppDatabase& db) {
  return sources(db.customSelect(QStringLiteral("SELECT DISTINCT source FROM money_received WHERE source_type = "
                                                "'person' AND is_hidden = 0 ORDER BY source ASC")));
}

QStringList withPayeeHidden(QStringList hidden, const QString& name) {
  // Removing first means that hiding a name again moves it to the end instead of listing it twice.
  hidden.removeAll(name);
  hidden << name;
  return hidden;
}

QStringList withPayeeShown(QStringList hidden, const QString& name) {
  hidden.removeAll(name);
  return hidden;
}

QStringList withPayeeRenamed(QStringList hidden, const QString& oldName, const QString& newName) {
  if (!hidden.contains(oldName)) return hidden;
  hidden.removeAll(oldName);
  // Renaming onto a name that is already hidden merges the two: A, B with A renamed to B gives B,
  // while A, C gives C, B.
  if (!hidden.contains(newName)) hidden << newName;
  return hidden;
}

}  // namespace cw
