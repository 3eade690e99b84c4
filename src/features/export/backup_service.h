#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "base/errors.h"
#include "core/security/key_derivation.h"
#include "features/export/backup_csv_importer.h"

namespace cw {

class AppDatabase;
class KnownFolders;

// An unreadable or refused backup file; the message is shown unchanged.
class BackupFormatError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("BackupFormatException"); }
};

struct RestoreResult {
  int errorCount = 0;  // rows that could not be restored
  // The tables were restored, but a later step (attachments, quests) failed.
  std::optional<QString> laterStepFailure;
};

// The encrypted ".cwbackup" file: "CWB2", 16 salt bytes, 12 nonce bytes, the
// AES-256-GCM ciphertext of a ZIP archive (header as associated data) and
// the 16-byte tag. Older "CWBK" files (AES-256-CBC) are read too.
class BackupService {
 public:
  static constexpr int kSchemaVersion = 24;
  static constexpr int kHeaderBytes = 32;
  static constexpr int kTagBytes = 16;
  // A restore refuses archives that would inflate beyond this, and any one
  // entry beyond the second.
  static constexpr qint64 kMaxUncompressedBytes = qint64(4) << 30;
  static constexpr qint64 kMaxEntryBytes = qint64(512) << 20;
  // A restore refuses backup files larger than this before reading them.
  static constexpr qint64 kMaxBackupFileBytes = qint64(1) << 30;
  static const QString kFileTooLarge;

  static const QString kTooSmall;
  static const QString kNotABackup;
  static const QString kWrongPassword;
  static const QString kNewerVersion;

  struct Options {
    int keyDerivationIterations = kKeyDerivationIterations;  // lowered only by tests
    // Run after a committed restore (the working file's checkpoint).
    std::function<void()> afterCommit;
    // Whether a PIN protects the master key, for the quest pass after the
    // restore (unset answers no).
    std::function<bool()> hasWrappedMasterKey;
  };

  explicit BackupService(const KnownFolders& folders) : BackupService(folders, Options{}) {}
  BackupService(const KnownFolders& folders, Options options);

  // The bytes of a complete backup file; writes nothing. The same as
  // sealBackup(dumpEntries(db), password).
  [[nodiscard]] QByteArray exportBackup(AppDatabase& db, const QString& password) const;
  // The database part of a backup (manifest, table dumps, vault key), read
  // in one transaction on the database's thread.
  [[nodiscard]] std::vector<ArchiveEntry> dumpEntries(AppDatabase& db) const;
  // The folder a worker's snapshot copy is written to.
  QString temporaryFolder() const;
  // Adds the attachment files, zips and encrypts; touches no database, so it
  // may run on a worker thread.
  [[nodiscard]] QByteArray sealBackup(std::vector<ArchiveEntry> entries, const QString& password) const;
  // Restores into `db`: the purge and import in one transaction, then the
  // attachments, the quest rows and a quest pass over them, and the log. BackupFormatError for a refused file;
  // any failure up to the commit leaves the database unchanged.
  RestoreResult importBackup(AppDatabase& db, const QByteArray& file, const QString& password,
                             const std::optional<QString>& logFilePath = std::nullopt) const;

  // importBackup over an archive decryptArchive already opened (on a worker),
  // so only the transaction and the later steps run on the database's thread.
  RestoreResult importEntries(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                              const std::optional<QString>& logFilePath = std::nullopt) const;

  // importEntries in its parts, so the rows can be imported on a worker's
  // own connection of the same file. First the purge and import in one
  // transaction (`progress` hears entries done of entries)...
  struct ImportedRows {
    QJsonObject manifest;
    QStringList log;
  };
  [[nodiscard]] ImportedRows importRows(AppDatabase& db, const std::vector<ArchiveEntry>& entries,
                                        const std::function<void(int done, int total)>& progress = {}) const;
  // ...then the attachments, the quest rows and pass, the counts and the log
  // (any thread that owns `db`)...
  RestoreResult afterImport(AppDatabase& db, const std::vector<ArchiveEntry>& entries, const ImportedRows& rows,
                            const std::optional<QString>& logFilePath,
                            const std::function<bool()>& hasWrappedMasterKey) const;
  // ...and last `afterCommit` on the database's own thread; a failure
  // becomes the result's later-step failure.
  void runAfterCommit(RestoreResult& result) const;
  const Options& options() const { return options_; }

  // The archive of a backup file (BackupFormatError as importBackup).
  [[nodiscard]] std::vector<ArchiveEntry> decryptArchive(const QByteArray& file, const QString& password) const;
  // "yyyy-MM-ddTHH:mm:ss.zzz" in local time.
  static QString localTimestamp(qint64 epochMs);
  static bool hasBackupMagic(const QByteArray& head);

  static QByteArray encodeZip(const std::vector<ArchiveEntry>& entries);
  static std::vector<ArchiveEntry> decodeZip(const QByteArray& zip, qint64 maxUncompressed = kMaxUncompressedBytes,
                                             qint64 maxEntry = kMaxEntryBytes);
  // The whole backup file, after its size was checked: BackupFormatError
  // kFileTooLarge over kMaxBackupFileBytes, FileSystemError when unreadable.
  static QByteArray readBackupFile(const QString& path);

 private:
  static void writeRestoreLog(const QString& path, const ImportedRows& rows, const RestoreResult& result);
  QString attachmentsDir() const;
  QByteArray decryptV2(const QByteArray& file, const QString& password) const;
  QByteArray decryptLegacy(const QByteArray& file, const QString& password) const;
  void restoreAttachments(const std::vector<ArchiveEntry>& entries) const;

  const KnownFolders* folders_;
  Options options_;
};

// A plain file name: no separators, not "." or "..", no NUL.
bool isPlainFileName(const QString& name);

}  // namespace cw
