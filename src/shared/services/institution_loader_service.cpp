/*
 * Gathers the bank choices for a form: the full list without duplicates, then a short list to put
 * on top. One overload finds the open session's database and passes it to the other, which does
 * the reading. The short list is looked up in the full one, so the full list is built first.
 */
#include "shared/services/institution_loader_service.h"

#include <QSet>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/institutions_dao.h"
#include "base/errors.h"

namespace cw {

const QStringList& InstitutionLoaderService::defaultRecentIds() {
  static const QStringList ids{QStringLiteral("inst-chase"), QStringLiteral("inst-bank-of-america"),
                               QStringLiteral("inst-wells-fargo"), QStringLiteral("inst-capital-one"),
                               QStringLiteral("inst-citi")};
  return ids;
}

QFuture<InstitutionLoaderResult> InstitutionLoaderService::load() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("The institutions need an unlocked session"));
  // The reading is done on the calling thread, so the future is already finished when returned.
  return QtFuture::makeReadyFuture(load(session->database()));
}

InstitutionLoaderResult InstitutionLoaderService::load(AppDatabase& db) {
  InstitutionLoaderResult result;
  QSet<QString> seen;
  for (FinancialInstitution& row : institutionsDao(db).getAllInstitutions()) {
    if (seen.contains(row.id)) continue;
    // The id is noted before the row is moved from.
    seen.insert(row.id);
    result.institutions.push_back(std::move(row));
  }
  const QStringList recentIds = institutionsDao(db).getRecentInstitutionIds();
  result.hasRecent = !recentIds.isEmpty();
  for (const QString& id : result.hasRecent ? recentIds : defaultRecentIds()) {
    // An id without a matching row is skipped, so recent can be empty while hasRecent is true.
    for (const FinancialInstitution& row : result.institutions) {
      if (row.id != id) continue;
      result.recent.push_back(row);
      break;
    }
  }
  return result;
}

}  // namespace cw
