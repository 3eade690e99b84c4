#pragma once

#include "core/database/table_schema.h"

namespace cw {

// A record an import wrote and the document row it came from: row_key is
// the import's key of the document and of the row, record_table and
// record_id the record written. Kept whatever becomes of the record, so a
// later read of the same document knows the row was imported.
#define CW_COLUMNS_ImportedRows(C)             \
  C(id, id, Text, Req)                         \
  C(rowKey, row_key, Text, Req)                \
  C(recordTable, record_table, Text, Req)      \
  C(recordId, record_id, Text, Req)            \
  C(createdAt, created_at, Integer, Req)       \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(ImportedRows, ImportedRow, imported_rows, CW_COLUMNS_ImportedRows)

}  // namespace cw
