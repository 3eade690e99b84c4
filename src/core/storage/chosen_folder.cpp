#include "core/storage/chosen_folder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/error_logger.h"

namespace cw {

// File-local names of their own (the sources compile in batches).
namespace chosen_folder_record {

// The record's lines: the folder, its identity, whether it was a mount
// point, and whether its bundle was seen or is awaited. A record of an
// earlier build has the first two only.
const QString kMountPoint = QStringLiteral("mount point");
const QString kPlainFolder = QStringLiteral("folder");
const QString kBundleSeen = QStringLiteral("bundle seen");
const QString kBundleAwaited = QStringLiteral("bundle awaited");

struct FolderRecord {
  QString folder;
  QString identity;
  std::optional<bool> mountPoint;  // none in an earlier build's record
  bool awaited = false;
};

QString recordPathIn(const QString& defaultFolder) {
  return joinPath(defaultFolder, QString::fromLatin1(ChosenFolder::kRecordFileName));
}

std::optional<FolderRecord> readFolderRecord(FileSystemPort& fs, const QString& defaultFolder) {
  const QString path = recordPathIn(defaultFolder);
  if (!fs.isFile(path)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(fs.readAll(path)).split(u'\n');
  if (lines.size() < 2 || lines.at(0).isEmpty() || lines.at(1).isEmpty()) return std::nullopt;
  FolderRecord record{lines.at(0), lines.at(1), std::nullopt, false};
  if (lines.size() > 2 && (lines.at(2) == kMountPoint || lines.at(2) == kPlainFolder))
    record.mountPoint = lines.at(2) == kMountPoint;
  record.awaited = lines.size() > 3 && lines.at(3) == kBundleAwaited;
  return record;
}

QString identityText(const FolderIdentity& id) { return QString::number(id.device) + u':' + QString::number(id.inode); }

// The device of a record's identity text.
std::optional<quint64> deviceOf(const QString& identity) {
  bool ok = false;
  const quint64 device = identity.section(u':', 0, 0).toULongLong(&ok);
  return ok ? std::optional<quint64>(device) : std::nullopt;
}

QString parentOf(const QString& folder) { return parentFolder(QDir::cleanPath(folder)); }

// On another device than its parent, as the folder stands now.
bool isMountPointNow(FileSystemPort& fs, const QString& folder) {
  const auto self = fs.folderIdentity(folder);
  const auto parent = fs.folderIdentity(parentOf(folder));
  return self && parent && self->device != parent->device;
}

// Whether the recorded place was a mount point; a record of an earlier build
// tells by its device against the parent's now.
bool wasMountPoint(FileSystemPort& fs, const FolderRecord& record, const QString& folder) {
  if (record.mountPoint) return *record.mountPoint;
  const auto parent = fs.folderIdentity(parentOf(folder));
  const auto device = deviceOf(record.identity);
  return parent && device && *device != parent->device;
}

bool holdsABundle(FileSystemPort& fs, const QString& folder) {
  const QString bundle = joinPath(folder, QString::fromLatin1(kBundleFileName));
  return fs.isFile(bundle) || fs.isFile(FidbBundle::newFilePath(bundle));
}

// The place as it stands now, recorded as seen or awaited, when that differs
// from the record. Throws what the write throws.
void recordPlace(FileSystemPort& fs, const QString& folder, const QString& defaultFolder, bool awaited) {
  if (canonicalFolderPath(folder) == canonicalFolderPath(defaultFolder)) return;
  const auto identity = fs.folderIdentity(folder);
  if (!identity) throw FileSystemError(QStringLiteral("The data folder cannot be looked at: ") + folder);
  const FolderRecord now{folder, identityText(*identity), isMountPointNow(fs, folder), awaited};
  const auto record = readFolderRecord(fs, defaultFolder);
  if (record && record->folder == now.folder && record->identity == now.identity &&
      record->mountPoint == now.mountPoint && record->awaited == now.awaited)
    return;
  const QString text = now.folder + u'\n' + now.identity + u'\n' + (*now.mountPoint ? kMountPoint : kPlainFolder) +
                       u'\n' + (awaited ? kBundleAwaited : kBundleSeen) + u'\n';
  fs.writeReplacing(recordPathIn(defaultFolder), text.toUtf8());
}

}  // namespace chosen_folder_record

ChosenFolder::Look ChosenFolder::look(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) {
  using namespace chosen_folder_record;
  using Kind = StorageProblem::Kind;
  try {
    if (canonicalFolderPath(folder) == canonicalFolderPath(defaultFolder)) return {};
    // Looked at before any probe file is written there: an empty folder may
    // be a mount point with its drive away.
    if (fs.isDir(folder) && !holdsABundle(fs, folder)) {
      const auto record = readFolderRecord(fs, defaultFolder);
      const bool recorded = record && canonicalFolderPath(record->folder) == canonicalFolderPath(folder);
      if (recorded && wasMountPoint(fs, *record, folder) && !isMountPointNow(fs, folder))
        return {State::away, StorageProblem{Kind::folderGone, folder}};
      // Emptied, made again at its path, or never recorded (moved by an
      // earlier build, or a crash before the move's record): no data here
      // to open, and nothing is written here until the user says so.
      if (!recorded || !record->awaited) return {State::emptied, StorageProblem{Kind::folderEmptied, folder}};
    }
    if (const auto problem = probeStorage(fs, folder, 0)) return {State::unreachable, problem};
  } catch (const std::exception&) {
    // Undecided: what the open or the copy meets is said then.
  }
  return {};
}

bool ChosenFolder::noteBundleSeen(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) noexcept {
  try {
    chosen_folder_record::recordPlace(fs, folder, defaultFolder, false);
    return true;
  } catch (const std::exception& e) {
    // The next landing records it.
    AppErrorLogger::log(QStringLiteral("Recording the data folder failed"), e);
    return false;
  }
}

void ChosenFolder::noteBundleAwaited(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) {
  chosen_folder_record::recordPlace(fs, folder, defaultFolder, true);
}

void ChosenFolder::forget(FileSystemPort& fs, const QString& defaultFolder) noexcept {
  fs.removeQuietly(chosen_folder_record::recordPathIn(defaultFolder));
}

}  // namespace cw
