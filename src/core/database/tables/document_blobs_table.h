#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Keyed by the document id: one ciphertext row per document.
#define CW_COLUMNS_DocumentBlobs(C)            \
  C(documentId, document_id, Text, Req)        \
  C(bytes, bytes, Blob, Req)                   \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(DocumentBlobs, DocumentBlob, document_blobs, CW_COLUMNS_DocumentBlobs)

}  // namespace cw
