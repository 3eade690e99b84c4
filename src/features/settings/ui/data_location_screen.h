#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/database/location_migrator.h"
#include "features/export/backup_csv_writer.h"
#include "features/settings/ui/components/location_move_dialog.h"

class QVBoxLayout;
class QStackedLayout;

namespace cw {

class AppDatabase;
class DataKeeper;
class DbPaths;
class FileDialogs;
class FileSystemPort;
class KnownFolders;
class Launcher;
class SecureStorage;
class SyncBackupSection;

// What the data location screens use; the composition root fills it.
struct DataLocationServices {
  // A whole move, each stage reported to onEvent in order; called on a worker.
  using Migrate = std::function<void(bool returnToDefault, const SecureBytes& key, const QString& target,
                                     const LocationMigrator::EventSink& onEvent)>;

  const DbPaths* paths = nullptr;
  SecureStorage* secureStorage = nullptr;  // holds the location pointer
  const KnownFolders* folders = nullptr;
  FileSystemPort* fileSystem = nullptr;
  FileDialogs* fileDialogs = nullptr;
  Launcher* launcher = nullptr;
  Migrate migrate;
  // The automatic backups' folder (inside the primary data folder).
  std::function<QString()> backupDir;
  // Writes the working database into the bundle until it holds the latest
  // commit; answers whether it does. Never fails to its caller.
  std::function<QFuture<bool>()> checkpoint;
  // The keeper's close of the session: the working file goes only when the
  // bundle holds its latest commit. Answers whether it went.
  std::function<QFuture<bool>()> endSession;
  // The keeper's restore of a copy in place of the bundle once the session
  // has ended, checked again under the session's `key` on a worker
  // (DataKeeper::replaceBundleWith); answers the replaced bundle's aside path.
  std::function<QFuture<QString>(const QString& copyPath, const SecureBytes& key)> replaceBundle;
  // The keeper's setting aside of a bundle no checkpoint of this run wrote
  // (DataKeeper::setBundleAside), before the default folder takes over from
  // a chosen one that cannot be reached.
  std::function<void(const QString& bundlePath)> setBundleAside;
  AppRestart restart = AppRestart::system();
};

DataLocationServices& dataLocationServices();

// The real move: the migrator over `paths`, its checkpoint, credential-store
// writes and error log run on the UI thread while the worker waits; the
// bundles are placed, set aside and retired by `keeper`.
DataLocationServices::Migrate migrateOnWorker(const DbPaths& paths, SecureStorage& store, DataKeeper& keeper,
                                              std::function<QFuture<bool>()> checkpoint);

// "/settings/data-location" and "/settings/location-debug".
void registerDataLocationScreens(DataLocationServices services);

// Where the bundle lives, moving it, its local backup, and (developer mode)
// unencrypted CSV dumps for inspection.
class DataLocationScreen : public QWidget {
  Q_OBJECT
 public:
  using CsvProducer = std::function<CsvMap(AppDatabase&)>;

  explicit DataLocationScreen(QWidget* parent = nullptr);
  ~DataLocationScreen() override;

  bool loaded() const { return loaded_; }
  // The primary folder in use while a pointer is stored, else none.
  const std::optional<QString>& customFolder() const { return customFolder_; }
  bool fallbackActive() const { return fallbackActive_; }
  bool developerMode() const { return developerMode_; }
  bool moving() const { return moving_; }
  bool exporting() const { return exporting_; }
  std::optional<bool> hasBackup() const { return hasBackup_; }
  QString backupLabel() const { return backupLabel_; }
  SyncBackupSection* backupSection() const { return backupSection_; }

  void startMove(bool returnToDefault = false);
  void openFolder(const QString& path);
  void restoreFromBackup();
  void exportRawCsvs();
  void exportSnapshotCheck();
  void exportCsvFiles(const CsvProducer& producer);
  // "<primary data folder>/csv".
  QString csvFolder() const;

 Q_SIGNALS:
  void moveFinished(bool succeeded);
  void restoreFinished(bool succeeded);

 private:
  void loadState();
  void refreshBackupStatus();
  void rebuild();
  void setMoving(bool on);
  void runMove(bool returnToDefault, const QString& target);
  void returnWithoutMove();
  // The default folder takes over from a chosen one that cannot be reached;
  // false (said in a snack bar) when it could not.
  bool forgetUnreachableFolder();
  void restoreAfterConfirm();
  // Once the copy is proven: the checkpoint, the session's end, the keeper's restore.
  void restoreProven(const KeyBytes& key, const QString& copyPath);
  void failRestore(const std::exception& e);
  void showSnack(const QString& text);
  QWidget* buildFallbackBanner();
  QWidget* buildPrivateMode();
  QWidget* buildCustomMode();
  QWidget* buildDebugSection();

  bool loaded_ = false;
  std::optional<QString> customFolder_;
  bool moving_ = false;
  bool exporting_ = false;
  bool developerMode_ = false;
  bool fallbackActive_ = false;
  std::optional<bool> hasBackup_;
  QString backupLabel_;
  QStackedLayout* stack_ = nullptr;
  QWidget* listHost_ = nullptr;
  QWidget* list_ = nullptr;
  SyncBackupSection* backupSection_ = nullptr;
};

}  // namespace cw
