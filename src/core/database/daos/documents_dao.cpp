/*
 * Stores documents as encrypted content plus a database row, links them to records, and reads,
 * lists and hides them. insertAttachment and insertStandaloneDocument each build a row and hand it
 * to storeEncrypted, which picks blob or file by size and commits the rows together.
 * readAttachment follows that choice back through the row's iv, tag and storage location, and
 * falls to a plain file when iv or tag is absent. Deleting hides rows rather than removing them,
 * so getDocument and the lists filter on is_hidden.
 */
#include "core/database/daos/documents_dao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/file_system_port.h"
#include "core/database/owner_only_files.h"
#include "core/error_logger.h"
#include "core/security/attachment_cipher.h"
#include "platform/known_folders.h"

namespace cw {

namespace {

const QStringList kDocumentTables{QStringLiteral("document_files")};
const QStringList kLinkTables{QStringLiteral("transaction_document_links")};

// QSaveFile writes to a temporary file and renames it on commit, so a failing step leaves no
// half-written file at the path. Permissions are narrowed before the first byte goes out, so the
// bytes do not sit on disk under wider ones.
void writeCiphertextFile(const QString& path, const QByteArray& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnlyFile) || out.write(bytes) != bytes.size() ||
      !out.commit())
    throw FileSystemError(QStringLiteral("Cannot write attachment file: ") + out.errorString());
  // The row pointing at the file commits next.
  syncParentFolder(path);
}

QByteArray readWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FileSystemError(QStringLiteral("Cannot open document file: ") + file.errorString());
  QByteArray bytes = file.readAll();
  // readAll returns whatever it got before an error, so without this check a cut-off file would
  // pass as the whole document.
  if (file.error() != QFileDevice::NoError)
    throw FileSystemError(QStringLiteral("Cannot read document file: ") + file.errorString());
  return bytes;
}

// The old plain file of a document, when its id is a UUID and the resolved
// path lies directly in the documents folder (ids can come from restored data).
std::optional<QString> legacyFileToRemove(const QString& appSupport, const QString& id) {
  if (!isDocumentId(id)) return std::nullopt;
  const QString path = legacyDocumentPath(appSupport, id);
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  // Both sides are canonical, with links and dot segments resolved, so real folders are compared.
  // If the document's path is a link to /data/a.txt, its parent resolves to /data, which is not
  // the documents folder, and nothing is returned. The canonical path is empty when the folder
  // does not exist.
  const QString folder = QFileInfo(appSupport + QStringLiteral("/documents")).canonicalFilePath();
  if (folder.isEmpty() || QFileInfo(info.canonicalFilePath()).absolutePath() != folder) return std::nullopt;
  return info.canonicalFilePath();
}

}  // namespace

// The match is exact and case-sensitive: "image/jpeg" gives ".jpg", while "image/jpg" gives an
// empty string. attachmentRefusal reads that empty string as unsupported, so a type added here is
// also accepted for attachments.
QString DocumentsDao::extForMime(const QString& mimeType) {
  if (mimeType == u"application/pdf") return QStringLiteral(".pdf");
  if (mimeType == u"image/png") return QStringLiteral(".png");
  if (mimeType == u"image/jpeg") return QStringLiteral(".jpg");
  if (mimeType == u"image/heic") return QStringLiteral(".heic");
  if (mimeType == u"text/plain") return QStringLiteral(".txt");
  return {};
}

// Creates the folder on demand. storeEncrypted and readAttachment call it for that effect alone
// and take the file's path from attachmentFilePath.
QString DocumentsDao::attachmentsDir() const {
  const QString dir = folders_.applicationSupport() + QStringLiteral("/attachments");
  if (!makeOwnerOnlyPath(dir)) throw FileSystemError(QStringLiteral("Cannot create the attachments folder"));
  return dir;
}

// The limit itself is allowed: 26,214,400 bytes pass and 26,214,401 are refused. Size is tested
// first, so a file that is both too large and of an unknown type reports its size.
std::optional<QString> DocumentsDao::attachmentRefusal(qint64 byteSize, const QString& mimeType) {
  if (byteSize > kMaxAttachmentBytes) return QStringLiteral("File exceeds 25 MB limit");
  if (extForMime(mimeType).isEmpty()) return QStringLiteral("File type not supported");
  return std::nullopt;
}

QString DocumentsDao::insertAttachment(const QByteArray& content, const QString& entityId, const QString& entityType,
                                       const QString& fileName, const QString& mimeType) {
  if (const auto refusal = attachmentRefusal(content.size(), mimeType)) throw DomainException(*refusal);
  const QString ext = extForMime(mimeType);

  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto doc = DocumentFilesCompanion::insert(id, fileName, ext, qint64(content.size()), mimeType, now, now);
  doc.notes = std::optional<QString>();
  // The link is written inside storeEncrypted's transaction, so an attachment is not left without
  // its record. Capturing by reference works because the callback runs before storeEncrypted
  // returns.
  storeEncrypted(content, std::move(doc), [&] { insertLink(id, entityType, entityId, now); });
  return id;
}

// The stored size is that of the content, not in.fileSize, and no link row is written.
QString DocumentsDao::insertStandaloneDocument(const QByteArray& content, const DocumentInput& in) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto doc = DocumentFilesCompanion::insert(id, in.fileName, in.fileExtension, qint64(content.size()), in.mimeType,
                                            now, now);
  doc.documentDate = in.documentDate;
  doc.documentType = in.documentType;
  doc.notes = in.notes;
  doc.linkedAccountId = std::optional<QString>();
  storeEncrypted(content, std::move(doc), [] {});
  return id;
}

void DocumentsDao::storeEncrypted(const QByteArray& content, DocumentFilesCompanion doc,
                                  const std::function<void()>& more) {
  // The caller must have set id and lastModified on the row, because both are read back here and
  // reused for the blob and the file name.
  const QString id = doc.id.value();
  const qint64 now = doc.lastModified.value();
  // Encrypting comes before any write, so an exception from the cipher leaves nothing to undo. The
  // plain size decides the place, and content of exactly the threshold size goes to a file.
  const EncryptedAttachment enc = AttachmentCipher::encrypt(content);
  const bool toFile = content.size() >= AttachmentCipher::kFileThresholdBytes;

  // The file goes first so that the rows never point at a missing file; a
  // failed transaction takes the file away again.
  QString filePath;
  if (toFile) {
    attachmentsDir();
    filePath = attachmentFilePath(folders_.applicationSupport(), id);
    writeCiphertextFile(filePath, enc.ciphertext);
  }
  doc.storageLocation = toFile ? QStringLiteral("file") : QStringLiteral("db_blob");
  doc.byteSize = qint64(content.size());
  doc.encryptionIv = std::optional<QByteArray>(enc.iv);
  doc.encryptionTag = std::optional<QByteArray>(enc.tag);
  try {
    db_.transaction([&] {
      if (!toFile) db_.insert(DocumentBlobsCompanion::insert(id, enc.ciphertext, now));
      db_.insert(doc);
      more();
    });
  } catch (...) {
    // Rolling back the transaction does not touch the disk, so the file is removed by hand. The
    // bare throw passes the original exception on with its type intact.
    if (toFile) QFile::remove(filePath);
    throw;
  }
}

// Writes the row alone, with the size the caller states and no iv or tag. Reading such a document
// leads readAttachment to the plain file path, and nothing here creates that file.
QString DocumentsDao::insertDocument(const DocumentInput& in) {
  const QString id = dao::newId();
  const qint64 now = nowMs();
  auto doc = DocumentFilesCompanion::insert(id, in.fileName, in.fileExtension, in.fileSize, in.mimeType, now, now);
  doc.documentDate = in.documentDate;
  doc.documentType = in.documentType;
  doc.notes = in.notes;
  doc.linkedAccountId = std::optional<QString>();
  db_.insert(doc);
  return id;
}

// All four fields are written on each call, so passing none clears the account, date or notes. To
// change one field, pass the current values of the others.
void DocumentsDao::updateDocumentMeta(const QString& id, const QString& documentType,
                                      const std::optional<QString>& linkedAccountId,
                                      std::optional<qint64> documentDate, const std::optional<QString>& notes) {
  DocumentFilesCompanion c;
  c.documentType = documentType;
  c.linkedAccountId = linkedAccountId;
  c.documentDate = documentDate;
  c.notes = notes;
  c.lastModified = nowMs();
  db_.update(c, "id = ?", {id});
}

std::optional<DocumentFile> DocumentsDao::getDocument(const QString& id) {
  return db_.selectOne<DocumentFile>("WHERE id = ? AND is_hidden = 0", {id});
}

std::vector<DocumentFile> DocumentsDao::allDocuments() {
  return db_.select<DocumentFile>("WHERE is_hidden = 0 ORDER BY uploaded_at DESC");
}

Subscription DocumentsDao::watchAllDocuments(dao::OnData<std::vector<DocumentFile>> onData,
                                             std::function<void(const std::exception&)> onError) {
  // The query holds a copy of this DAO, so the subscription does not depend on the DAO object that
  // created it. The database and folders are held by reference and must outlive it. The lambda is
  // mutable because allDocuments is not const.
  return db_.watch<std::vector<DocumentFile>>(
      kDocumentTables, [*this]() mutable { return allDocuments(); }, std::move(onData), std::move(onError));
}

std::vector<TransactionDocumentLink> DocumentsDao::linksForTransaction(const QString& entityType,
                                                                       const QString& entityId) {
  return db_.select<TransactionDocumentLink>(
      "WHERE entity_type = ? AND entity_id = ? AND is_hidden = 0 ORDER BY last_modified DESC", {entityType, entityId});
}

Subscription DocumentsDao::watchLinksForTransaction(const QString& entityType, const QString& entityId,
                                                    dao::OnData<std::vector<TransactionDocumentLink>> onData,
                                                    std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<TransactionDocumentLink>>(
      kLinkTables, [*this, entityType, entityId]() mutable { return linksForTransaction(entityType, entityId); },
      std::move(onData), std::move(onError));
}

void DocumentsDao::unlinkDocumentFromTransaction(const QString& linkId) {
  dao::hideRows(db_, "transaction_document_links", nowMs(), "id = ?", {linkId});
}

void DocumentsDao::softDeleteDocument(const QString& id) {
  const qint64 now = nowMs();
  // Read without the is_hidden filter, so repeating the call on a hidden document can still remove
  // a plain file that an earlier attempt left behind.
  const auto doc = db_.selectOne<DocumentFile>("WHERE id = ?", {id});
  db_.transaction([&] {
    dao::hideRows(db_, "transaction_document_links", now, "document_id = ?", {id});
    dao::hideRows(db_, "document_blobs", now, "document_id = ?", {id});
    dao::hideRows(db_, "document_files", now, "id = ?", {id});
  });
  // An old-format document's content is a plain file; once the document is
  // gone it must not stay readable on disk.
  if (doc && (!doc->encryptionIv || !doc->encryptionTag)) {
    if (const auto path = legacyFileToRemove(folders_.applicationSupport(), id)) {
      // The rows are already committed as hidden, so a failed removal is logged instead of thrown.
      // The message carries neither the path nor the id.
      if (!QFile::remove(*path))
        AppErrorLogger::log(QStringLiteral("documents.delete_plain_file"), QStringLiteral("FileSystemException"),
                            QStringLiteral("could not remove an old unencrypted document file"));
    }
  }
}

QByteArray DocumentsDao::readAttachment(const QString& documentId) {
  const auto doc = getDocument(documentId);
  if (!doc) throw StateError(QStringLiteral("Document not found"));
  if (doc->encryptionIv && doc->encryptionTag) {
    if (doc->storageLocation == u"db_blob") {
      const auto blob = db_.selectOne<DocumentBlob>("WHERE document_id = ?", {documentId});
      if (!blob) throw StateError(QStringLiteral("Blob not found"));
      return AttachmentCipher::decrypt(blob->bytes, *doc->encryptionIv, *doc->encryptionTag);
    }
    attachmentsDir();
    const QString path = attachmentFilePath(folders_.applicationSupport(), documentId);
    // Checked before decrypting so that a lost file is reported as missing rather than as a cipher
    // failure.
    if (!QFileInfo::exists(path)) throw FileSystemError(QStringLiteral("Attachment file is missing"));
    return AttachmentCipher::decryptFromFile(path, *doc->encryptionIv, *doc->encryptionTag);
  }
  return readWholeFile(legacyDocumentPath(folders_.applicationSupport(), documentId));
}

void DocumentsDao::insertLink(const QString& documentId, const QString& entityType, const QString& entityId,
                              qint64 now) {
  db_.insert(TransactionDocumentLinksCompanion::insert(dao::newId(), documentId, entityType, entityId, now));
}

}  // namespace cw
