/*
 * Reads and writes tags and the transaction_tags rows that tie them to transactions. A link is
 * identified by transaction id and transaction type together, so the link queries test both.
 * Removing a tag or a link hides its row, and the list, link and total reads skip hidden rows. The
 * watchers run the matching plain read again when the tags table changes, while the monthly totals
 * are worked out in a single query over four kinds of transaction.
 */
#include "core/database/daos/tags_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/sql_fragments.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

Subscription TagsDao::watchAllTags(dao::OnData<std::vector<Tag>> onData,
                                   std::function<void(const std::exception&)> onError) {
  // The lambda holds a copy of this DAO, so the subscription may outlive the DAO object. The copy
  // refers to the same AppDatabase, which must still exist when the query runs.
  return db_.watch<std::vector<Tag>>(
      {"tags"}, [*this]() mutable { return getAllTags(); }, std::move(onData), std::move(onError));
}

std::vector<Tag> TagsDao::getAllTags() {
  return db_.select<Tag>("WHERE is_hidden = 0 ORDER BY tag_scope ASC, name ASC");
}

bool TagsDao::anyTag() {
  // SELECT EXISTS yields exactly one row, 0 or 1, even for an empty table, so front() has a row to
  // read.
  return db_.customSelect(QStringLiteral("SELECT EXISTS(SELECT 1 FROM tags WHERE is_hidden = 0)"))
             .front()
             .at(0)
             .toInteger() != 0;
}

Subscription TagsDao::watchTagsByScope(const QString& scope, dao::OnData<std::vector<Tag>> onData,
                                       std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<Tag>>(
      {"tags"}, [*this, scope]() mutable { return getAllTagsByScope(scope); }, std::move(onData), std::move(onError));
}

// Tags scoped 'all' are listed under whichever scope is asked for.
std::vector<Tag> TagsDao::getAllTagsByScope(const QString& scope) {
  return db_.select<Tag>("WHERE is_hidden = 0 AND (tag_scope = ? OR tag_scope = 'all') ORDER BY name ASC", {scope});
}

std::optional<Tag> TagsDao::getTagById(const QString& id) {
  return dao::selectSingle<Tag>(db_, "WHERE id = ?", {id});
}

QString TagsDao::createTag(const QString& name, const QString& scope, const std::optional<QString>& color) {
  const QString id = dao::newId();
  auto t = TagsCompanion::insert(id, name.trimmed(), nowMs());
  t.tagScope = scope;
  t.color = color;
  db_.insert(t);
  return id;
}

void TagsDao::renameTag(const QString& id, const QString& name, const std::optional<QString>& color) {
  TagsCompanion t;
  t.name = name.trimmed();
  // A field left unassigned in the companion is not written, so this method can replace a colour
  // but not clear it.
  if (color) t.color = color;
  t.lastModified = nowMs();
  db_.update(t, "id = ?", {id});
}

// The condition's own parameter is ?3 here, and removeTagFromTransaction likewise numbers its
// parameters from ?3.
void TagsDao::softDeleteTag(const QString& id) { dao::hideRows(db_, "tags", nowMs(), "id = ?3", {id}); }

void TagsDao::addTagToTransaction(const QString& tagId, const QString& transactionId, const QString& transactionType) {
  const qint64 now = nowMs();
  // The check and the insert share a transaction so that they act as one step.
  db_.transaction([&] {
    // A second link would count the transaction twice in the tag's totals.
    if (!db_.customSelect("SELECT 1 FROM transaction_tags WHERE is_hidden = 0 AND tag_id = ? AND transaction_id = ? "
                          "AND transaction_type = ? LIMIT 1",
                          {tagId, transactionId, transactionType})
             .empty())
      return;
    db_.insert(TransactionTagsCompanion::insert(dao::newId(), transactionId, transactionType, tagId, now, now),
               InsertMode::InsertOrIgnore);
  });
}

void TagsDao::removeTagFromTransaction(const QString& tagId, const QString& transactionId,
                                       const QString& transactionType) {
  dao::hideRows(db_, "transaction_tags", nowMs(),
                "is_hidden = 0 AND transaction_id = ?3 AND transaction_type = ?4 AND tag_id = ?5",
                {transactionId, transactionType, tagId});
}

// Only the link's hidden flag is tested, so the ids of hidden tags can be among the results;
// getTagsForTransaction filters those out.
QStringList TagsDao::getTagIdsForTransaction(const QString& transactionId, const QString& transactionType) {
  QStringList ids;
  for (const QueryRow& r : db_.customSelect(
           "SELECT tag_id FROM transaction_tags WHERE is_hidden = 0 AND transaction_id = ? AND transaction_type = ?",
           {transactionId, transactionType}))
    ids << r.text("tag_id");
  return ids;
}

// Looks up links of type "expense" only; an id of another kind of transaction finds nothing unless
// an expense has the same id.
std::vector<Tag> TagsDao::getTagsForTransaction(const QString& expenseId) {
  const QStringList ids = getTagIdsForTransaction(expenseId, QStringLiteral("expense"));
  if (ids.isEmpty()) return {};
  SqlParams params(ids.begin(), ids.end());
  return db_.select<Tag>("WHERE is_hidden = 0 AND id IN (" + dao::placeholders(ids.size()) + ")", params);
}

QSet<QString> TagsDao::getTransactionIdsWithAnyTag(const QStringList& tagIds, const QString& transactionType) {
  if (tagIds.isEmpty()) return {};
  // The type goes first because its placeholder precedes the tag list in the SQL.
  SqlParams params{transactionType};
  params.insert(params.end(), tagIds.begin(), tagIds.end());
  // A transaction that carries several of the given tags appears once, since the ids are gathered
  // in a set.
  QSet<QString> out;
  for (const QueryRow& r :
       db_.customSelect("SELECT transaction_id FROM transaction_tags WHERE is_hidden = 0 AND transaction_type = ? "
                        "AND tag_id IN (" +
                            dao::placeholders(tagIds.size()) + ")",
                        params))
    out.insert(r.text("transaction_id"));
  return out;
}

QHash<QString, TagMonthTotal> TagsDao::getTagTotalsForMonth(int month, int year) {
  // The range runs from local midnight on the 1st up to, but not including, local midnight on the
  // next 1st. Month 12 of 2024 covers 1 December 2024 to 1 January 2025, as addMonths carries into
  // the next year.
  const qint64 start = localMidnight(QDate(year, month, 1)).toMSecsSinceEpoch();
  const qint64 end = localMidnight(QDate(year, month, 1).addMonths(1)).toMSecsSinceEpoch();
  // Each (tag, transaction, type) counts once, whatever duplicate links exist.
  // The month's rows of each kind come from their date index and find their
  // links through the transaction index (CROSS JOIN keeps that order),
  // instead of every link in the book being joined to its row.
  const QString links = QStringLiteral(
      " CROSS JOIN transaction_tags tt ON tt.transaction_type = '%1' AND tt.transaction_id = x.id AND tt.is_hidden = 0");
  // Each branch fills one column and puts zero in the other; a card charge picks its column by
  // sign. A tag on an expense of 30 and a card charge of -12 ends with outflow 30 and inflow 12.
  // Having x.id under DISTINCT keeps two different rows of equal amount apart, and UNION ALL keeps
  // equal rows from different branches. The unary plus on is_hidden stops SQLite from choosing an
  // index on that column, leaving the date range to drive the search.
  const QueryRows rows = db_.customSelect(
      "SELECT k.tag_id, COALESCE(SUM(k.outflow), 0.0) AS outflow, COALESCE(SUM(k.inflow), 0.0) AS inflow FROM ("
      "SELECT DISTINCT tt.tag_id, x.id, x.amount AS outflow, 0.0 AS inflow FROM expenses x" +
          links.arg(QStringLiteral("expense")) + " WHERE x.date >= ?1 AND x.date < ?2 AND +x.is_hidden = 0 AND " +
          sql::notTransferExpenseSql("x.") +
          " UNION ALL SELECT DISTINCT tt.tag_id, x.id, CASE WHEN x.amount > 0 THEN x.amount ELSE 0.0 END, "
          "CASE WHEN x.amount < 0 THEN -x.amount ELSE 0.0 END FROM cc_charges x" +
          links.arg(QStringLiteral("cc_charge")) +
          " WHERE x.charge_date >= ?1 AND x.charge_date < ?2 AND +x.is_hidden = 0"
          " UNION ALL SELECT DISTINCT tt.tag_id, x.id, x.amount, 0.0 FROM savings_entries x" +
          links.arg(QStringLiteral("savings")) +
          " WHERE x.entry_date >= ?1 AND x.entry_date < ?2 AND +x.is_hidden = 0"
          " UNION ALL SELECT DISTINCT tt.tag_id, x.id, 0.0, x.amount FROM money_received x" +
          links.arg(QStringLiteral("income")) +
          " WHERE x.received_date >= ?1 AND x.received_date < ?2 AND +x.is_hidden = 0 AND " +
          sql::notTransferIncomeSql("x.") +
          ") k JOIN tags tg ON tg.id = k.tag_id AND tg.is_hidden = 0 GROUP BY k.tag_id",
      {start, end});
  QHash<QString, TagMonthTotal> out;
  for (const QueryRow& r : rows) {
    const double outflow = r.real("outflow");
    const double inflow = r.real("inflow");
    // A tag whose sums are both zero gets no entry, so callers must treat a missing key as no
    // activity.
    if (outflow > 0 || inflow > 0) out.insert(r.text("tag_id"), {outflow, inflow});
  }
  return out;
}

}  // namespace cw
