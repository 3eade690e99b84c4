#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/credit_cards_table.h"

namespace cw {

class AppDatabase;

// The portal of an institution, a hidden one included.
struct PortalInfo {
  std::optional<QString> institutionId;
  std::optional<QString> portalUrl;
  std::optional<QString> institutionName;
  bool isTrusted = false;
};

// Nothing known for no id or a missing row.
PortalInfo fetchPortalInfo(AppDatabase& db, const std::optional<QString>& institutionId);

// Visible cards ordered by name.
std::vector<CreditCard> fetchCards(AppDatabase& db);

}  // namespace cw
