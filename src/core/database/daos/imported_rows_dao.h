#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace cw {

class AppDatabase;

// Which document row each imported record came from: the import keys a
// document and its row, and a later read of the same document asks what
// became of the records that row was imported as.
class ImportedRowsDao {
 public:
  explicit ImportedRowsDao(AppDatabase& db) : db_(db) {}

  // The tables an import writes records to, as they are named in a link.
  static const QStringList& recordTables();

  // The record `recordId` of `recordTable` (one of recordTables()) was
  // written for the row of that key.
  void record(const QString& rowKey, const QString& recordTable, const QString& recordId);

  struct Record {
    QString table;
    QString id;
    bool visible = false;  // the record's row is there and not hidden
    bool operator==(const Record&) const = default;
  };
  // The records of each given key that has any, in the order written.
  QHash<QString, std::vector<Record>> recordsOf(const QStringList& rowKeys);

 private:
  AppDatabase& db_;
};

}  // namespace cw
