#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/security/secure_bytes.h"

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
  // Created when missing.
  QString backupDir() const;
  // Newest first; empty on any error.
  QStringList list() const;
  static void rotate(const QString& folder);
  // "20260305_140209"
  static QString formatTimestamp(qint64 epochMs);

 private:
  QString dataFolder_;
  const KnownFolders* folders_;
  const KeyManager* keys_;
  int iterations_;
};

}  // namespace cw
