#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/tags_table.h"
#include "core/database/tables/transaction_tags_table.h"

namespace cw {

class AppDatabase;

struct TagMonthTotal {
  double outflow = 0;  // expenses, card charges, savings entries
  double inflow = 0;   // money received, card credits
  bool operator==(const TagMonthTotal&) const = default;
};

// The user's tags and their links to expenses ("expense"), card charges
// ("cc_charge"), savings entries ("savings") and money received ("income").
class TagsDao {
 public:
  explicit TagsDao(AppDatabase& db) : db_(db) {}

  [[nodiscard]] Subscription watchAllTags(dao::OnData<std::vector<Tag>> onData,
                                          std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchTagsByScope(const QString& scope, dao::OnData<std::vector<Tag>> onData,
                                              std::function<void(const std::exception&)> onError = {});
  std::vector<Tag> getAllTagsByScope(const QString& scope);
  // What watchAllTags answers, read now.
  std::vector<Tag> getAllTags();
  // Whether getAllTags() would list any tag.
  bool anyTag();
  // Hidden rows included: the row as stored.
  std::optional<Tag> getTagById(const QString& id);
  QString createTag(const QString& name, const QString& scope, const std::optional<QString>& color = std::nullopt);
  // A null colour keeps the stored one.
  void renameTag(const QString& id, const QString& name, const std::optional<QString>& color);
  // Links are kept.
  void softDeleteTag(const QString& id);
  // Does nothing when the same visible link exists already.
  void addTagToTransaction(const QString& tagId, const QString& transactionId, const QString& transactionType);
  void removeTagFromTransaction(const QString& tagId, const QString& transactionId, const QString& transactionType);
  QStringList getTagIdsForTransaction(const QString& transactionId, const QString& transactionType);
  std::vector<Tag> getTagsForTransaction(const QString& expenseId);
  QSet<QString> getTransactionIdsWithAnyTag(const QStringList& tagIds, const QString& transactionType);
  // Tags with activity in the month (1-12); transfers do not count.
  QHash<QString, TagMonthTotal> getTagTotalsForMonth(int month, int year);

 private:
  AppDatabase& db_;
};

}  // namespace cw
