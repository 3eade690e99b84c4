#include "core/storage/chosen_folder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/error_logger.h"

namespace cw {

namespace {

struct FolderRecord {
  QString folder;
  QString identity;
};

QString recordPathIn(const QString& defaultFolder) {
  return joinPath(defaultFolder, QString::fromLatin1(ChosenFolder::kRecordFileName));
}

// Two lines: the folder, then its identity.
std::optional<FolderRecord> readFolderRecord(FileSystemPort& fs, const QString& defaultFolder) {
  const QString path = recordPathIn(defaultFolder);
  if (!fs.isFile(path)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(fs.readAll(path)).split(u'\n');
  if (lines.size() < 2 || lines.at(0).isEmpty() || lines.at(1).isEmpty()) return std::nullopt;
  return FolderRecord{lines.at(0), lines.at(1)};
}

bool holdsABundle(FileSystemPort& fs, const QString& folder) {
  const QString bundle = joinPath(folder, QString::fromLatin1(kBundleFileName));
  return fs.isFile(bundle) || fs.isFile(FidbBundle::newFilePath(bundle));
}

}  // namespace

QString ChosenFolder::identityOf(const QString& folder) {
#if defined(Q_OS_WIN)
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return {};
  const quint64 index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return QString::number(info.dwVolumeSerialNumber) + u':' + QString::number(index);
#else
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
  return QString::number(quint64(st.st_dev)) + u':' + QString::number(quint64(st.st_ino));
#endif
}

ChosenFolder::Look ChosenFolder::look(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) {
  using Kind = StorageProblem::Kind;
  try {
    if (canonicalFolderPath(folder) == canonicalFolderPath(defaultFolder)) return {};
    // Looked at before any probe file is written there: an empty folder that
    // is not the place may be a mount point.
    if (fs.isDir(folder) && !holdsABundle(fs, folder)) {
      const auto record = readFolderRecord(fs, defaultFolder);
      if (record && canonicalFolderPath(record->folder) == canonicalFolderPath(folder)) {
        if (identityOf(folder) == record->identity) return {State::emptied, StorageProblem{Kind::folderEmptied, folder}};
        return {State::away, StorageProblem{Kind::folderGone, folder}};
      }
    }
    if (const auto problem = probeStorage(fs, folder, 0)) return {State::unreachable, problem};
  } catch (const std::exception&) {
    // Undecided: what the open or the copy meets is said then.
  }
  return {};
}

void ChosenFolder::noteBundleSeen(FileSystemPort& fs, const QString& folder, const QString& defaultFolder) noexcept {
  try {
    if (canonicalFolderPath(folder) == canonicalFolderPath(defaultFolder)) return;
    const QString identity = identityOf(folder);
    if (identity.isEmpty()) return;
    const auto record = readFolderRecord(fs, defaultFolder);
    if (record && record->folder == folder && record->identity == identity) return;
    fs.writeReplacing(recordPathIn(defaultFolder), (folder + u'\n' + identity + u'\n').toUtf8());
  } catch (const std::exception& e) {
    // The next landing records it.
    AppErrorLogger::log(QStringLiteral("Recording the data folder failed"), e);
  }
}

void ChosenFolder::forget(FileSystemPort& fs, const QString& defaultFolder) noexcept {
  fs.removeQuietly(recordPathIn(defaultFolder));
}

}  // namespace cw
