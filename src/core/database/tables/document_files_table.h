/*
 * Declares the table that describes stored documents; the contents are kept apart in
 * document_blobs, whose rows are keyed by the id of the row here.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// encryption_iv and encryption_tag are here while the ciphertext is in document_blobs, so
// decrypting needs both rows, and they must be replaced together when a document is encrypted
// again. There are two sizes: file_size_bytes is required, but byte_size falls back to 0, so a 0
// there may just mean it was not given.
#define CW_COLUMNS_DocumentFiles(C)                            \
  C(id, id, Text, Req)                                         \
  C(fileName, file_name, Text, Req)                            \
  C(fileExtension, file_extension, Text, Req)                  \
  C(fileSizeBytes, file_size_bytes, Integer, Req)              \
  C(mimeType, mime_type, Text, Req)                            \
  C(documentType, document_type, Text, Def("'other'"))         \
  C(linkedAccountId, linked_account_id, Text, Null)            \
  C(documentDate, document_date, Integer, Null)                \
  C(notes, notes, Text, Null)                                  \
  C(uploadedAt, uploaded_at, Integer, Req)                     \
  C(storageLocation, storage_location, Text, Def("'db_blob'")) \
  C(byteSize, byte_size, Integer, Def("0"))                    \
  C(encryptionIv, encryption_iv, Blob, Null)                   \
  C(encryptionTag, encryption_tag, Blob, Null)                 \
  C(lastModified, last_modified, Integer, Req)                 \
  C(isHidden, is_hidden, Integer, Def("0"))                    \
  C(hiddenAt, hidden_at, Integer, Null)

// Keeping the bytes in another table lets a list of documents be read without loading their
// contents.
CW_DECLARE_TABLE(DocumentFiles, DocumentFile, document_files, CW_COLUMNS_DocumentFiles)

}  // namespace cw
