/*
 * Declares the table that links a document to a record, which is named by the required pair
 * entityType and entityId; the list puts no REFERENCES clause on either side.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

#define CW_COLUMNS_TransactionDocumentLinks(C) \
  C(id, id, Text, Req)                         \
  C(documentId, document_id, Text, Req)        \
  C(entityType, entity_type, Text, Req)        \
  C(entityId, entity_id, Text, Req)            \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(TransactionDocumentLinks, TransactionDocumentLink, transaction_document_links,
                 CW_COLUMNS_TransactionDocumentLinks)

}  // namespace cw
