#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/merchant_category_map_table.h"

namespace cw {

class AppDatabase;

struct MerchantFuzzyMatch {
  MerchantCategoryMapData entry;
  double score = 0;
};

// Learned merchant-to-category mappings of the imports and batch entry,
// keyed by normalizeMerchant. An empty key is never stored or matched.
class MerchantCategoryMapDao {
 public:
  explicit MerchantCategoryMapDao(AppDatabase& db) : db_(db) {}

  // A suggestion (not user-confirmed) never overwrites a confirmed mapping.
  void upsert(const QString& categoryId, const QString& merchantKey, bool userConfirmed);
  std::optional<MerchantCategoryMapData> findByNormalized(const QString& merchantKey);
  // The mapping with the best bigram similarity, when it is at least 0.7.
  std::optional<MerchantFuzzyMatch> findFuzzyMatch(const QString& merchantKey);
  std::vector<MerchantCategoryMapData> all();
  [[nodiscard]] Subscription watchAll(dao::OnData<std::vector<MerchantCategoryMapData>> onData,
                                      std::function<void(const std::exception&)> onError = {});
  void hideMapping(const QString& id);
  void hideAllMappings();

 private:
  AppDatabase& db_;
};

}  // namespace cw
