/*
 * Turns the CSV entries of a backup archive back into table rows and builds a text log of the
 * outcome. A table entry goes from bytes through UTF-8 decoding and parseCsv to a header and rows,
 * and each row becomes one INSERT whose columns come from the matching DumpFile. An exception from
 * a single row becomes an ERROR line and the loop goes on, while undecodable text leaves
 * importArchive as an exception. The loan backfill runs last, over the filled tables.
 */
#include "features/export/backup_csv_importer.h"

#include <QStringDecoder>
#include <QHash>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/migrations.h"
#include "core/utils/hex_utils.h"

namespace cw {

namespace {

// An empty cell in a nullable column becomes NULL, matching how csvValueText writes null. A
// malformed number also becomes NULL if the column is nullable, but throws FormatError otherwise:
// "abc" costs an optional integer its value and a mandatory one its whole row.
SqlValue readCell(const ColumnInfo& column, const QString& cell) {
  if (column.nullable && cell.isEmpty()) return SqlValue();
  switch (column.type) {
    case SqlType::Text: return SqlValue(cell);
    case SqlType::Integer:
      if (column.nullable) {
        const auto v = csvParseInt(cell);
        return v ? SqlValue(*v) : SqlValue();
      }
      return SqlValue(csvRequireInt(cell));
    case SqlType::Real:
      if (column.nullable) {
        const auto v = csvParseDouble(cell);
        return v ? SqlValue(*v) : SqlValue();
      }
      return SqlValue(csvRequireDouble(cell));
    case SqlType::Blob: return SqlValue(hexToBytes(cell));
  }
  return SqlValue();
}

void insertRow(AppDatabase& db, const DumpFile& file, const QHash<QString, QString>& cells) {
  QStringList names;
  QStringList slots;
  SqlParams params;
  for (const DumpColumn& c : file.columns) {
    SqlValue value;
    const auto it = cells.constFind(c.key);
    // A cell that is present wins even when it is empty; the default stands in just for a key the
    // row map lacks, through an older header or a short row. A column with neither a default nor
    // the required flag is inserted as NULL.
    if (it != cells.constEnd()) {
      value = readCell(*c.column, *it);
    } else if (c.absentDefault) {
      value = readCell(*c.column, *c.absentDefault);
    } else if (c.required) {
      throw MissingValueError(QStringLiteral("Missing value for %1").arg(c.key));
    }
    names << u'"' + c.column->sqlNameStr() + u'"';
    params.push_back(std::move(value));
    // Numbered after the push, so the first value gets ?1 and the slots stay in step with names
    // and params.
    slots << QStringLiteral("?%1").arg(params.size());
  }
  db.customStatement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(file.table->sqlNameStr(), names.join(u','), slots.join(u',')),
                     params, {file.table->sqlNameStr()});
}

QStringList closedBlock(const QString& title) { return {title, QString()}; }

}  // namespace

QStringList importDumpFile(AppDatabase& db, const DumpFile& file, const CsvRow& header,
                           const std::vector<CsvRow>& rows) {
  QStringList lines{QStringLiteral("=== %1 (%2 rows) ===").arg(file.fileName).arg(rows.size())};
  int inserted = 0;
  int errors = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Row 1 is the header, so index 0 is logged as row 2. Blank lines and line breaks inside
    // quotes are not counted, so this can differ from a text editor's line number.
    const int rowNumber = static_cast<int>(i) + 2;
    try {
      insertRow(db, file, rowMap(header, rows[i]));
      lines << QStringLiteral("  ROW %1  INSERTED").arg(rowNumber);
      ++inserted;
    } catch (const std::exception& e) {
      lines << QStringLiteral("  ROW %1  ERROR     %2").arg(rowNumber).arg(csvErrMsg(e));
      ++errors;
    }
  }
  lines << QStringLiteral("  -> inserted=%1  errors=%2").arg(inserted).arg(errors) << QString();
  return lines;
}

QStringList importCsvFile(AppDatabase& db, const QString& fileName, const QString& text) {
  std::vector<CsvRow> parsed = parseCsv(text);
  if (parsed.empty()) return closedBlock(QStringLiteral("=== %1 (empty) ===").arg(fileName));
  const DumpFile* file = dumpFileNamed(fileName);
  if (!file) return closedBlock(QStringLiteral("=== %1 (skipped -- unknown table) ===").arg(fileName));
  // Copied before the erase, which removes the element it is read from. A file with just a header
  // goes on to give a block with inserted=0.
  const CsvRow header = parsed.front();
  parsed.erase(parsed.begin());
  return importDumpFile(db, *file, header, parsed);
}

QStringList importArchive(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                          const std::function<void(int done, int total)>& progress) {
  QStringList log;
  int done = 0;
  const int total = int(entries.size());
  for (const ArchiveEntry& entry : entries) {
    // Called before the entry is handled: three entries give (0,3), (1,3), (2,3), and the call
    // after the backfill gives (3,3).
    if (progress) progress(done, total);
    ++done;
    if (entry.isDir || entry.name.startsWith(QLatin1String(kAttachmentsPrefix))) continue;
    // Stateless makes a sequence cut off at the end of the entry count as an error instead of
    // being held for a next call. The conversion to QString does the decoding, so hasError has to
    // be asked after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(entry.bytes);
    if (decoder.hasError()) throw FormatError(QStringLiteral("Invalid UTF-8 in %1").arg(entry.name));
    if (entry.name == QLatin1String(kVaultKeyEntryName)) {
      // The documents restored beside it are encrypted under this key.
      const QString hex = text.trimmed();
      // 32 bytes are 64 hex digits. Text of another length leaves the stored key as it was and
      // adds no log line.
      if (hexToBytes(hex).size() == 32) db.dao<AppConfigDao>().setValue(QStringLiteral("vault_key"), hex);
      continue;
    }
    log << importCsvFile(db, entry.name, text);
  }
  backfillLoanTransactions(db);
  log << QStringLiteral("=== loan payment transactions linked ===") << QString();
  if (progress) progress(total, total);
  return log;
}

}  // namespace cw
