#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/sync/sync_service.h"

class QStackedLayout;

namespace cw {

class DbPaths;
class FileDialogs;
class KnownFolders;

// What the sync page uses; the composition root fills it.
struct SyncStatusServices {
  const DbPaths* paths = nullptr;
  const KnownFolders* folders = nullptr;
  FileDialogs* fileDialogs = nullptr;
  // The one-time export phrase dialog: the phrase, or none when cancelled.
  std::function<void(QWidget* context, std::function<void(std::optional<QString>)> onResult)> askExportPhrase;
  // Writes a working database file as a bundle at a path.
  BundleCheckpoint writeBundle;
  // Checkpoints the working file into its bundle when the bundle lacks its
  // latest commit (saves waiting for their quiet period, a checkpoint that failed).
  std::function<void()> checkpointIfBehind;
  // The keeper's sync import: the session's working file replaced by a
  // proven staged copy, a safety copy kept first, the copies on a worker
  // (DataKeeper::importWorkingFile). The future fails with what stopped it.
  std::function<QFuture<void>(const QString& stagedPath)> importFile;
  // The keeper's close of the session: checkpoints until the bundle holds
  // the working file's latest commit, and removes the file only then.
  std::function<QFuture<bool>()> endSession;
};

SyncStatusServices& syncStatusServices();
void registerSyncStatusScreen(SyncStatusServices services);

// Carries the data between machines by hand: export the encrypted bundle,
// share a copy of the database, import a file, look for a newer copy.
class SyncStatusScreen : public QWidget {
  Q_OBJECT
 public:
  explicit SyncStatusScreen(bool inDialog, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool busy() const { return busy_; }
  std::optional<qint64> lastSave() const { return lastSave_; }
  std::optional<qint64> lastLoad() const { return lastLoad_; }
  bool includeDevice() const { return includeDevice_; }
  QString deviceLabel() const { return deviceLabel_; }
  QString sharedFileName() const;

  void exportBundle();
  void share();
  void import();
  void checkForUpdates();
  void showFilenameOptions();

 Q_SIGNALS:
  void importFinished(bool succeeded);

 private:
  void loadState();
  void setBusy(bool on);
  void rebuild();
  void writeBundleAndSave();
  void finishExport(bool saved);
  void trySaveSyncFolder(const QString& filePath);
  void pickAndCheckFile();
  void promptIfNewer(const QString& path, qint64 modifiedMs, const QString& failureText);
  // Busy while the picked file is proven and staged on a worker, then the
  // keeper replaces the working file, the bundle is checkpointed and the
  // session ended. `failed` hears what stopped it (then nothing was replaced, unless
  // the replacement itself failed) while the screen is shown.
  void runImport(const QString& path, std::function<void(const std::exception&)> failed);
  // After the working file was replaced: the session ends through the keeper, and the import is said.
  static void endAfterImport(QPointer<SyncStatusScreen> screen);
  static void announceImport(QPointer<SyncStatusScreen> screen);
  SyncService service() const;

  bool inDialog_;
  bool loading_ = true;
  bool busy_ = false;
  std::optional<qint64> lastSave_;
  std::optional<qint64> lastLoad_;
  bool includeDevice_ = false;
  QString deviceLabel_;
  QStackedLayout* stack_ = nullptr;
  QWidget* listHost_ = nullptr;
  QWidget* list_ = nullptr;
};

}  // namespace cw
