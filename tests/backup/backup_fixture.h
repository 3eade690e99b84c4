#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/sqlcipher_connection.h"
#include "features/export/backup_dump_tables.h"
#include "features/export/backup_service.h"
#include "platform/known_folders.h"
#include "support/temp_dir.h"

namespace cw::test {

class BackupTest : public ::testing::Test {
 protected:
  BackupTest() : folders(dir.path()) { AppSession::clear(); }
  ~BackupTest() override { AppSession::clear(); }

  std::unique_ptr<AppDatabase> openDb(const QString& name, char keyFill = 0x11) {
    auto db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(testKey(keyFill), dir.file(name)));
    db->customSelect(QStringLiteral("SELECT 1"));
    return db;
  }
  BackupService service() const {
    BackupService::Options o;
    o.keyDerivationIterations = 10;
    return BackupService(folders, o);
  }
  // Every row of a table as text, in rowid order.
  static QStringList tableText(AppDatabase& db, const TableInfo& table) {
    QStringList out;
    for (const QueryRow& row : db.customSelect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.sqlNameStr()))) {
      QStringList cells;
      for (const SqlValue& v : row.values()) cells << (v.isNull() ? QStringLiteral("<null>") : v.isBlob() ? QString::fromLatin1(v.blob().toHex()) : v.toText());
      out << cells.join(u'|');
    }
    return out;
  }
  static QMap<QString, QStringList> allDumped(AppDatabase& db) {
    QMap<QString, QStringList> out;
    for (const auto* list : {&financialDumpFiles(), &documentDumpFiles()})
      for (const DumpFile& f : *list) out.insert(f.table->sqlNameStr(), tableText(db, *f.table));
    return out;
  }
  // One row in every dumped table, every column set to a value unlike its default.
  static void fillEveryTable(AppDatabase& db, int seed);
  // Encrypts any archive the way the service does.
  static QByteArray sealArchive(const std::vector<ArchiveEntry>& entries, const QString& password);
  // Writes `size` bytes of a pattern to `name` in the test folder; the bytes written.
  QByteArray writePatternedFile(const QString& name, qint64 size);

  TempDir dir;
  RootedKnownFolders folders;
};

}  // namespace cw::test
