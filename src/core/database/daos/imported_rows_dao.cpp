/*
 * Stores links from an imported row's key to the record made from it, and reads them back by key
 * with a flag for whether that record is still shown. The list in recordTables governs both
 * directions: record refuses a table outside it, and visibleSql builds its lookup from it.
 */
#include "core/database/daos/imported_rows_dao.h"

#include <algorithm>

#include "base/errors.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/imported_rows_table.h"

namespace cw {

namespace {

// Under SQLite's limit of bound values per statement.
constexpr qsizetype kKeysPerRead = 500;

// Whether each link's record is still shown, by the table it names; the
// names are the fixed list, never a link's own text.
QString visibleSql() {
  // Builds one WHEN branch per table. The text refers to the link row as l, so the query around it
  // must use that alias. A record that is hidden or gone gives 0, as does a link to a table
  // outside the list.
  QString cases;
  for (const QString& table : ImportedRowsDao::recordTables())
    cases += QStringLiteral(" WHEN '") + table + QStringLiteral("' THEN EXISTS (SELECT 1 FROM ") + table +
             QStringLiteral(" x WHERE x.id = l.record_id AND x.is_hidden = 0)");
  return QStringLiteral("CASE l.record_table") + cases + QStringLiteral(" ELSE 0 END");
}

}  // namespace

const QStringList& ImportedRowsDao::recordTables() {
  // These names go into SQL text as they are, so each must be a real table with id and is_hidden
  // columns.
  static const QStringList tables{QStringLiteral("expenses"),
                                  QStringLiteral("cc_charges"),
                                  QStringLiteral("cc_payments"),
                                  QStringLiteral("money_received"),
                                  QStringLiteral("loan_payments"),
                                  QStringLiteral("four_oh_one_k_contributions"),
                                  QStringLiteral("bank_snapshots"),
                                  QStringLiteral("investment_snapshots"),
                                  QStringLiteral("subscriptions"),
                                  QStringLiteral("recurring_bills"),
                                  QStringLiteral("cc_reward_rates"),
                                  QStringLiteral("bank_accounts"),
                                  QStringLiteral("loans")};
  return tables;
}

void ImportedRowsDao::record(const QString& rowKey, const QString& recordTable, const QString& recordId) {
  // Checked before the insert, so a refused table name writes nothing.
  if (!recordTables().contains(recordTable))
    throw ArgumentError(QStringLiteral("No imported records are kept of ") + recordTable);
  // Read once, so both time values of the new link are equal.
  const qint64 now = nowMs();
  db_.insert(ImportedRowsCompanion::insert(dao::newId(), rowKey, recordTable, recordId, now, now));
}

// A key without visible links has no entry in the result, and a key with several links lists them
// all.
QHash<QString, std::vector<ImportedRowsDao::Record>> ImportedRowsDao::recordsOf(const QStringList& rowKeys) {
  QHash<QString, std::vector<Record>> out;
  static const QString head =
      QStringLiteral("SELECT l.row_key, l.record_table, l.record_id, ") + visibleSql() +
      QStringLiteral(" AS visible FROM imported_rows l WHERE l.is_hidden = 0 AND l.row_key IN (");
  // 1,200 keys are read as 500, 500 and 200; an empty list runs no query.
  for (qsizetype from = 0; from < rowKeys.size(); from += kKeysPerRead) {
    const QStringList keys = rowKeys.mid(from, kKeysPerRead);
    SqlParams params(keys.begin(), keys.end());
    // Within a read, a key's links come oldest first, and the row id settles equal times.
    for (const QueryRow& r : db_.customSelect(
             head + dao::placeholders(keys.size()) + QStringLiteral(") ORDER BY l.created_at, l.rowid"), params))
      out[r.text(QStringLiteral("row_key"))].push_back({r.text(QStringLiteral("record_table")),
                                                        r.text(QStringLiteral("record_id")),
                                                        r.integer(QStringLiteral("visible")) == 1});
  }
  return out;
}

}  // namespace cw
