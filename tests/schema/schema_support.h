#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/sqlcipher_connection.h"

namespace cw::test {

// One column as PRAGMA table_info (and foreign_key_list) describe it.
struct ColumnSpec {
  QString table;
  int cid = 0;
  QString name;
  QString type;
  int notNull = 0;
  QString defaultValue;  // empty: none
  int pk = 0;
  QString references;  // referenced table, empty: none

  bool operator==(const ColumnSpec&) const = default;
  QString text() const;
};

// The expected columns of a new database, from tests/data/schema/table_info.txt.
const std::vector<ColumnSpec>& expectedColumns();
QStringList expectedTables();
std::vector<ColumnSpec> expectedColumnsOf(const QString& table);

// What the file holds.
std::vector<ColumnSpec> actualColumns(AppDatabase& db, const QString& table);
QStringList userTables(AppDatabase& db);
qint64 scalar(AppDatabase& db, const QString& sql, const SqlParams& params = {});

// A keyed connection that runs no migration (to write old-version files).
std::unique_ptr<SqlCipherConnection> rawConnection(const QString& path, char keyFill = 0x11);
std::unique_ptr<AppDatabase> openDatabase(const QString& path, char keyFill = 0x11);

// The schema of an older version, written out from the expected columns: all
// tables but `missingTables`, without the `missingColumns` ("table.column"),
// unquoted and in the plain SQL of the time.
QString oldSchemaSql(const QStringList& missingTables, const QStringList& missingColumns);

// Every row of every table as text, for before/after comparisons.
QStringList dumpTable(AppDatabase& db, const QString& table);

// The named indexes (not the key indexes) as "name table (columns) unique=.. partial=..".
QStringList namedIndexesOf(AppDatabase& db);
QStringList expectedNamedIndexes();
// The named indexes plus those every open adds.
QStringList expectedIndexesOfAnOpenedDatabase();

// Epoch ms of a local date and time (TZ is pinned by ctest).
qint64 localMs(int y, int mo, int d, int h = 0, int mi = 0);

}  // namespace cw::test
