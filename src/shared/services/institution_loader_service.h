#pragma once

#include <QFuture>
#include <QStringList>
#include <vector>

#include "core/database/tables/financial_institutions_table.h"

namespace cw {

class AppDatabase;

struct InstitutionLoaderResult {
  std::vector<FinancialInstitution> institutions;
  std::vector<FinancialInstitution> recent;
  bool hasRecent = false;
};

// The banks offered by the account, card and loan forms, with recently used
// (or well-known default) ones on top.
class InstitutionLoaderService {
 public:
  // Preset ids shown on top until the user has picked any institution.
  static const QStringList& defaultRecentIds();
  // Needs an unlocked session; StateError otherwise.
  static QFuture<InstitutionLoaderResult> load();
  static InstitutionLoaderResult load(AppDatabase& db);
};

}  // namespace cw
