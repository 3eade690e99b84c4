#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/security/secure_bytes.h"

class QObject;

namespace cw {

class AppDatabase;
class KeyManager;
class KnownFolders;

// The backup written at every unlock into "auto_backups" of the primary data
// folder, under the stored auto-backup passphrase; the newest 14 are kept.
class AutoBackupService {
 public:
  static constexpr int kKeep = 14;

  // `dataFolder` is the primary data folder.
  AutoBackupService(QString dataFolder, const KnownFolders& folders, const KeyManager& keys,
                    int keyDerivationIterations = 100000);

  // Never fails: errors go to the error log as "Auto-backup failed".
  void run(AppDatabase& db, const SecureBytes& masterKey) const;
  // The same as a job: the passphrase is read on the calling (database)
  // thread and the file copied on a worker as of a moment between
  // transactions; the dump, the sealing, the write and the rotation run on a
  // worker, so the writer is never held. A failure is logged on `context`'s
  // thread. Never fails; `db` must outlive the job.
  QFuture<void> start(AppDatabase& db, const SecureBytes& masterKey, QObject* context) const;
  // Created when missing, inside a data folder that exists: a chosen data
  // folder whose drive is gone is never made afresh here (what is written
  // into it would hide behind the drive once it is back).
  QString backupDir() const;
  // Newest first; empty on any error.
  QStringList list() const;
  static void rotate(const QString& folder);
  // "20260305_140209"
  static QString formatTimestamp(qint64 epochMs);

 private:
  struct Job;
  // None when no passphrase is stored; the snapshot is not taken yet.
  std::shared_ptr<Job> prepare(const SecureBytes& masterKey) const;
  static void write(Job& job);

  QString dataFolder_;
  const KnownFolders* folders_;
  const KeyManager* keys_;
  int iterations_;
};

}  // namespace cw
