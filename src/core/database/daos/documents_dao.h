#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/document_blobs_table.h"
#include "core/database/tables/document_files_table.h"
#include "core/database/tables/transaction_document_links_table.h"

namespace cw {

class AppDatabase;
class KnownFolders;

// The vault's description of a stand-alone document.
struct DocumentInput {
  std::optional<qint64> documentDate;
  QString documentType;
  QString fileExtension;
  QString fileName;
  qint64 fileSize = 0;
  QString mimeType;
  std::optional<QString> notes;
};

// Documents, their encrypted contents and their links to records. Contents
// under 5 MiB live in document_blobs, larger ones in
// <application support>/attachments/<id>.enc; rows without iv or tag are
// the older plain files in <application support>/documents/<id>. Holds no
// state: any number of instances behave as one.
class DocumentsDao {
 public:
  static constexpr qint64 kMaxAttachmentBytes = 26'214'400;

  DocumentsDao(AppDatabase& db, const KnownFolders& folders) : db_(db), folders_(folders) {}

  // Encrypts and stores the content and links it to the record. Throws
  // DomainException for content over 25 MiB or an unsupported type, and
  // the cipher's StateError without a session; nothing stays behind when a
  // write fails.
  QString insertAttachment(const QByteArray& content, const QString& entityId, const QString& entityType,
                           const QString& fileName, const QString& mimeType);
  QString insertDocument(const DocumentInput& input);
  // Encrypts and stores a vault document whole: the .enc file (5 MiB and
  // more) first, then the row with its storage columns and the blob in one
  // transaction; a failure leaves neither row nor file. Returns the new id.
  QString insertStandaloneDocument(const QByteArray& content, const DocumentInput& input);
  void updateDocumentMeta(const QString& id, const QString& documentType, const std::optional<QString>& linkedAccountId,
                          std::optional<qint64> documentDate, const std::optional<QString>& notes);
  std::optional<DocumentFile> getDocument(const QString& id);
  std::vector<DocumentFile> allDocuments();
  [[nodiscard]] Subscription watchAllDocuments(dao::OnData<std::vector<DocumentFile>> onData,
                                               std::function<void(const std::exception&)> onError = {});
  std::vector<TransactionDocumentLink> linksForTransaction(const QString& entityType, const QString& entityId);
  [[nodiscard]] Subscription watchLinksForTransaction(const QString& entityType, const QString& entityId,
                                                      dao::OnData<std::vector<TransactionDocumentLink>> onData,
                                                      std::function<void(const std::exception&)> onError = {});
  void unlinkDocumentFromTransaction(const QString& linkId);
  // Hides the links, blob and row together; an old-format plain file is
  // removed (encrypted files stay for the backup to carry).
  void softDeleteDocument(const QString& id);
  // StateError "Document not found" / "Blob not found", the cipher's
  // ArgumentError, or FileSystemError for a missing file.
  QByteArray readAttachment(const QString& documentId);

  // Why content of that size and type would be refused, or none.
  static std::optional<QString> attachmentRefusal(qint64 byteSize, const QString& mimeType);
  // The stored extension for an accepted MIME type, "" for any other.
  static QString extForMime(const QString& mimeType);

 private:
  // Encrypts the content and writes the row `doc` describes (storage
  // columns filled in here) with its blob or file, and `more` in the same
  // transaction.
  void storeEncrypted(const QByteArray& content, DocumentFilesCompanion doc, const std::function<void()>& more);
  void insertLink(const QString& documentId, const QString& entityType, const QString& entityId, qint64 now);
  QString attachmentsDir() const;

  AppDatabase& db_;
  const KnownFolders& folders_;
};

}  // namespace cw
