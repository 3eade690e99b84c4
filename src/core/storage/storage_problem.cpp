/*
 * Turns a failure met around the data folder into one of a few kinds, each with its own message
 * for the user. Operating system error numbers and SQLite result codes go through separate
 * switches; with the folder in place, a failure that matches neither gives nullopt, so the caller
 * can word it another way. The probe tries a small write in the folder and judges what goes wrong
 * by the same mapping. Nothing is kept between calls.
 */
#include "core/storage/storage_problem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "core/database/database_errors.h"
#include "core/database/db_paths.h"
#include "core/database/file_system_port.h"

#if !defined(Q_OS_WIN)
#include <sys/statvfs.h>
#endif

// SQLite's primary result codes, without its header.
namespace {
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
}  // namespace

namespace cw {

QString StorageProblem::message() const {
  const QString where = QDir::toNativeSeparators(folder);
  switch (kind) {
    case Kind::fullDisk:
      return QStringLiteral("The disk that holds your data is full (%1). Free some space there, then try again.")
          .arg(where);
    case Kind::readOnly:
      return QStringLiteral(
                 "Coinwren cannot write to its data folder (%1): it is read-only or you may not change it. Check "
                 "the folder's permissions or the drive, then try again.")
          .arg(where);
    case Kind::folderGone:
      return QStringLiteral(
                 "Coinwren's data folder (%1) cannot be found. Reconnect the drive or network folder that holds "
                 "it, then try again.")
          .arg(where);
    case Kind::folderEmptied:
      return QStringLiteral(
                 "Coinwren's data folder (%1) no longer holds your data. If it is on a drive or network folder "
                 "that is not connected, connect it, then try again.")
          .arg(where);
    case Kind::heldElsewhere:
      return QStringLiteral(
                 "Another program is holding Coinwren's data file in %1. Close that program (a sync or backup "
                 "tool, say), then try again.")
          .arg(where);
  }
  return {};
}

namespace {

// An unlisted number gives nullopt, and so does 0, which InstanceLock::fail hands on when there is
// no system error; it then uses its own wording.
std::optional<StorageProblem::Kind> kindOfOsError(int osError) {
  using Kind = StorageProblem::Kind;
  switch (osError) {
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
      return Kind::fullDisk;
    case EROFS:
    case EACCES:
    case EPERM:
      return Kind::readOnly;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
      return Kind::folderGone;
    case EBUSY:
    case ETXTBSY:
      return Kind::heldElsewhere;
    default:
      return std::nullopt;
  }
}

bool folderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

}  // namespace

std::optional<StorageProblem> storageProblemOf(const std::exception& error, const QString& folder) {
  using Kind = StorageProblem::Kind;
  // A folder that is not there explains every failure inside it.
  if (!folderExists(folder)) return StorageProblem{Kind::folderGone, folder};
  if (const auto* fs = dynamic_cast<const FileSystemError*>(&error)) {
    if (const auto kind = kindOfOsError(fs->osError())) return StorageProblem{*kind, folder};
    return std::nullopt;
  }
  if (const auto* db = dynamic_cast<const DatabaseError*>(&error)) {
    // Extended SQLite codes keep the primary code in their low byte: 517 (a busy snapshot) & 0xFF
    // is 5, so it lands on kSqliteBusy.
    switch (db->code() & 0xFF) {
      case kSqliteFull:
        return StorageProblem{Kind::fullDisk, folder};
      case kSqliteReadOnly:
        return StorageProblem{Kind::readOnly, folder};
      case kSqliteBusy:
      case kSqliteLocked:
        return StorageProblem{Kind::heldElsewhere, folder};
      // The folder was found to exist above, so a file that will not open is put down to access,
      // not to a missing folder.
      case kSqliteCantOpen:
        return StorageProblem{Kind::readOnly, folder};
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Unlike storageProblemOf, this does not check that the folder exists: InstanceLock calls it after
// a failed mkdir, where that check would turn an EACCES into folderGone.
std::optional<StorageProblem> storageProblemOfOsError(int osError, const QString& folder) {
  if (const auto kind = kindOfOsError(osError)) return StorageProblem{*kind, folder};
  return std::nullopt;
}

std::optional<StorageProblem> probeStorage(FileSystemPort& fs, const QString& folder, qint64 bytesNeeded) {
  using Kind = StorageProblem::Kind;
  try {
    if (!fs.isDir(folder)) return StorageProblem{Kind::folderGone, folder};
    const QString probe = joinPath(folder, QString::fromLatin1(kProbeFileName));
    try {
      auto out = fs.openWrite(probe);
      out->write("ok", 2);
      out->finish();
      out.reset();
      fs.remove(probe);
    } catch (const std::exception& e) {
      // A failed write can leave the probe behind, so it is removed before the error is judged. An
      // error with no kind of its own still counts as readOnly, since the trial write did not go
      // through.
      fs.removeQuietly(probe);
      if (auto problem = storageProblemOf(e, folder)) return problem;
      return StorageProblem{Kind::readOnly, folder};
    }
#if !defined(Q_OS_WIN)
    struct statvfs st {};
    // f_bavail counts the blocks open to an unprivileged user, in units of f_frsize: 1000 blocks
    // of 4096 bytes are 4,096,000 bytes, so a need of 5,000,000 gives fullDisk. A need of 0 or
    // less, or a failing statvfs, skips the test.
    if (bytesNeeded > 0 && ::statvfs(QFile::encodeName(folder).constData(), &st) == 0 &&
        qint64(st.f_bavail) * qint64(st.f_frsize) < bytesNeeded)
      return StorageProblem{Kind::fullDisk, folder};
#endif
  } catch (const std::exception&) {
    return std::nullopt;  // the open that follows says what it meets
  }
  return std::nullopt;
}

QString storageCauseOf(const std::exception& error) {
  if (const auto* fs = dynamic_cast<const FileSystemError*>(&error); fs && fs->osError() != 0)
    return QString::fromLocal8Bit(std::strerror(fs->osError()));
  return errorMessage(error);
}

}  // namespace cw
