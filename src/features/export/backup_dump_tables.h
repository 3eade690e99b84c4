#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/table_schema.h"

namespace cw {

// One column of a dump file: its header key, the table column it fills, and
// what a restore stores when a file lacks the column.
struct DumpColumn {
  QString key;
  const ColumnInfo* column = nullptr;
  // Read as if the cell held this text; unset with `required` false means null.
  std::optional<QString> absentDefault;
  bool required = false;
};

// One file of the table dump and its table. Files carry every column of their
// table: the long-standing header first, columns added later after it.
struct DumpFile {
  QString fileName;
  const TableInfo* table = nullptr;
  std::vector<DumpColumn> columns;

  QStringList header() const;
  const DumpColumn* columnByKey(const QString& key) const;
};

// The 38 financial tables in dump order.
const std::vector<DumpFile>& financialDumpFiles();
// The document vault's rows, carried after the financial files so restored
// attachments stay readable; files an older reader skips by name.
const std::vector<DumpFile>& documentDumpFiles();
// Financial files, then document files.
const DumpFile* dumpFileNamed(const QString& fileName);

// The tables a restore empties, rows pointing at other rows first.
const std::vector<const TableInfo*>& restorePurgeOrder();

}  // namespace cw
