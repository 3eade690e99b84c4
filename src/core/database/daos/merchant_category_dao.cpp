/*
 * Keeps the learned mapping from merchant key to category, where hidden rows count as absent for
 * every lookup, list and update. An import can ask for an exact match first and fall back to the
 * similarity search, and upsert records what was chosen. Keys must arrive already normalized,
 * because nothing here normalizes them before comparing.
 */
#include "core/database/daos/merchant_category_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/utils/merchant_normalizer.h"

namespace cw {

// The lookup and the write share one transaction, so the use count is raised from the value just
// read. After a mapping is hidden the lookup misses it, and the next upsert inserts a new row.
void MerchantCategoryMapDao::upsert(const QString& categoryId, const QString& merchantKey, bool userConfirmed) {
  if (merchantKey.trimmed().isEmpty()) return;
  const qint64 now = nowMs();
  db_.transaction([&] {
    const auto existing = findByNormalized(merchantKey);
    if (!existing) {
      auto row = MerchantCategoryMapCompanion::insert(dao::newId(), merchantKey, categoryId, now, now, now);
      row.userConfirmed = qint64(userConfirmed ? 1 : 0);
      row.useCount = qint64(1);
      db_.insert(row);
      return;
    }
    MerchantCategoryMapCompanion c;
    // A suggestion for a confirmed row leaves both fields unset, so category and flag stay as
    // stored while the count and times below still move.
    if (existing->userConfirmed != 1 || userConfirmed) {
      c.categoryId = categoryId;
      c.userConfirmed = qint64(userConfirmed ? 1 : 0);
    }
    c.useCount = existing->useCount + 1;
    c.lastSeenAt = now;
    c.lastModified = now;
    db_.update(c, "id = ?", {existing->id});
  });
}

std::optional<MerchantCategoryMapData> MerchantCategoryMapDao::findByNormalized(const QString& merchantKey) {
  if (merchantKey.isEmpty()) return std::nullopt;
  return db_.selectOne<MerchantCategoryMapData>("WHERE merchant_normalized = ? AND is_hidden = 0 LIMIT 1",
                                                {merchantKey});
}

std::optional<MerchantFuzzyMatch> MerchantCategoryMapDao::findFuzzyMatch(const QString& merchantKey) {
  if (merchantKey.isEmpty()) return std::nullopt;
  const QSet<QString> a = bigrams(merchantKey);
  std::optional<MerchantFuzzyMatch> best;
  double bestScore = 0;
  for (auto& row : db_.select<MerchantCategoryMapData>("WHERE is_hidden = 0")) {
    if (row.merchantNormalized.isEmpty()) continue;
    const QSet<QString> b = bigrams(row.merchantNormalized);
    const qsizetype unionSize = (a | b).size();
    // Shared bigrams divided by distinct bigrams of both keys: 7 shared of 10 gives 0.7 and passes
    // below, 2 of 3 gives about 0.67 and fails. Two empty sets score 0 instead of dividing by
    // zero.
    const double score = unionSize == 0 ? 0.0 : double((a & b).size()) / double(unionSize);
    // Strictly greater, so the first row read wins a tie and a score of 0 is never kept.
    if (score > bestScore) {
      bestScore = score;
      best = MerchantFuzzyMatch{std::move(row), score};
    }
  }
  if (best && best->score >= 0.7) return best;
  return std::nullopt;
}

std::vector<MerchantCategoryMapData> MerchantCategoryMapDao::all() {
  return db_.select<MerchantCategoryMapData>("WHERE is_hidden = 0 ORDER BY use_count DESC");
}

Subscription MerchantCategoryMapDao::watchAll(dao::OnData<std::vector<MerchantCategoryMapData>> onData,
                                              std::function<void(const std::exception&)> onError) {
  // The callback holds a copy of this DAO, so it needs the database to stay alive but not this
  // object.
  return db_.watch<std::vector<MerchantCategoryMapData>>(
      {"merchant_category_map"}, [*this]() mutable { return all(); }, std::move(onData), std::move(onError));
}

void MerchantCategoryMapDao::hideMapping(const QString& id) {
  dao::hideRows(db_, "merchant_category_map", nowMs(), "id = ?3", {id});
}

void MerchantCategoryMapDao::hideAllMappings() {
  dao::hideRows(db_, "merchant_category_map", nowMs(), "is_hidden = 0");
}

}  // namespace cw
