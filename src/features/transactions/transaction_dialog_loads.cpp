/*
 * Reads an institution's portal and the card list straight through the database's DAOs, so an
 * exception from them reaches the caller.
 */
#include "features/transactions/transaction_dialog_loads.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

PortalInfo fetchPortalInfo(AppDatabase& db, const std::optional<QString>& institutionId) {
  if (!institutionId) return {};
  const std::optional<FinancialInstitution> row = institutionsDao(db).getInstitution(*institutionId);
  if (!row) return {};
  std::optional<QString> url = row->portalUrl;
  // A blank address counts as none, so callers need only test has_value().
  if (url && url->trimmed().isEmpty()) url.reset();
  return {row->id, url, row->name, row->isPortalTrusted == 1};
}

std::vector<CreditCard> fetchCards(AppDatabase& db) { return creditCardsDao(db).cards(); }

}  // namespace cw
