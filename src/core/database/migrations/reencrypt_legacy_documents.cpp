/*
 * Picks the visible document rows whose byte_size is 0, encrypts the plain file each has in the
 * legacy folder, and stores the ciphertext as a file or a blob, by size. Within one document the
 * order matters: ciphertext first, then the document_files row, then removal of the plain file, so
 * an interruption before the row is updated leaves the plain file to start from again. A non-zero
 * byte_size takes the row out of later runs. An exception from one document is logged and the loop
 * goes on.
 */
#include "core/database/migrations/reencrypt_legacy_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/file_system_port.h"
#include "core/error_logger.h"
#include "core/security/attachment_cipher.h"
#include "platform/known_folders.h"

namespace cw {

namespace {

const QString kDocumentFiles = QStringLiteral("document_files");
const QString kDocumentBlobs = QStringLiteral("document_blobs");

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an existing file at `path` as it was.
void writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    throw Error(QStringLiteral("Cannot write attachment file: ") + out.errorString());
  // The row pointing at the file commits next.
  syncParentFolder(path);
}

// `size` is the length of the plain document, not of the ciphertext.
void markEncrypted(AppDatabase& db, const QString& id, const char* location, qint64 size,
                   const EncryptedAttachment& enc, qint64 now) {
  db.customStatement(QStringLiteral("UPDATE document_files SET storage_location = ?, byte_size = ?, "
                                    "encryption_iv = ?, encryption_tag = ?, last_modified = ? WHERE id = ?"),
                     {QString::fromLatin1(location), size, enc.iv, enc.tag, now, id}, {kDocumentFiles});
}

void convertOne(AppDatabase& db, const QString& appSupport, const QString& id, qint64 now) {
  const QString legacyPath = legacyDocumentPath(appSupport, id);
  QFile legacy(legacyPath);
  // An empty document keeps byte_size 0 and is selected again; it stops here, its plain file being
  // gone.
  if (!legacy.exists()) return;
  if (!legacy.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Cannot open legacy document"));
  const QByteArray plain = legacy.readAll();
  legacy.close();
  const EncryptedAttachment enc = AttachmentCipher::encrypt(plain);

  // The limit is inclusive and compares the plain size.
  if (plain.size() >= AttachmentCipher::kFileThresholdBytes) {
    const QString folder = appSupport + QStringLiteral("/attachments");
    if (!QDir().mkpath(folder)) throw Error(QStringLiteral("Cannot create the attachments folder"));
    writeWhole(attachmentFilePath(appSupport, id), enc.ciphertext);
    markEncrypted(db, id, "file", plain.size(), enc, now);
  } else {
    // The blob and the row that points at it change together.
    db.transaction([&] {
      const int updated = db.customStatement(
          QStringLiteral("UPDATE document_blobs SET bytes = ?, last_modified = ? WHERE document_id = ?"),
          {enc.ciphertext, now, id}, {kDocumentBlobs});
      // No row updated means the document has no blob yet; an existing blob is overwritten.
      if (updated == 0)
        db.customStatement(
            QStringLiteral("INSERT INTO document_blobs (document_id, bytes, last_modified) VALUES (?, ?, ?)"),
            {id, enc.ciphertext, now}, {kDocumentBlobs});
      markEncrypted(db, id, "db_blob", plain.size(), enc, now);
    });
  }
  // Reached only when the chosen branch finished without throwing.
  QFile::remove(legacyPath);
}

}  // namespace

void reencryptLegacyDocuments(AppDatabase& db, const KnownFolders& folders) {
  if (!AppSession::current()) return;
  const QString appSupport = folders.applicationSupport();
  if (!QFileInfo(appSupport + QStringLiteral("/documents")).isDir()) return;
  const qint64 now = nowMs();

  const QueryRows rows =
      db.customSelect(QStringLiteral("SELECT id FROM document_files WHERE is_hidden = 0 AND byte_size = 0"));
  for (const QueryRow& row : rows) {
    const QString id = row.text(QStringLiteral("id"));
    // The id goes into file paths, so it is checked before convertOne builds one.
    if (!isDocumentId(id)) {
      AppErrorLogger::log(QStringLiteral("reencrypt_legacy_documents"), QStringLiteral("ArgumentError"),
                          QStringLiteral("skipped a document whose id is not a UUID"));
      continue;
    }
    try {
      convertOne(db, appSupport, id, now);
    } catch (const std::exception& e) {
      // Left in the legacy layout; tried again after the next unlock.
      AppErrorLogger::log(QStringLiteral("reencrypt_legacy_documents"), e);
    }
  }
}

}  // namespace cw
