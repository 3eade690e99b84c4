#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace cw {

class FileSystemPort;

// What about the place the data live stopped a read or a write: each has
// its own words, naming the folder and what to do.
struct StorageProblem {
  // folderEmptied: a chosen folder that held the bundle is the same place and holds none.
  enum class Kind { fullDisk, readOnly, folderGone, heldElsewhere, folderEmptied };
  Kind kind;
  QString folder;

  // The message for the user.
  QString message() const;
};

// The problem behind a failure met in `folder`, when it is one of the
// surroundings (a full disk, a read-only or missing folder, a file another
// program holds); none for anything else (a wrong key, a damaged file).
std::optional<StorageProblem> storageProblemOf(const std::exception& error, const QString& folder);

// The problem behind the operating system's error number `osError` met in
// `folder` (which may not exist yet), when it is one of the surroundings.
std::optional<StorageProblem> storageProblemOfOsError(int osError, const QString& folder);

// Looks at `folder` before the data are opened there: it exists, takes a
// probe file, and has at least `bytesNeeded` free. Never throws.
std::optional<StorageProblem> probeStorage(FileSystemPort& fs, const QString& folder, qint64 bytesNeeded);

// The cause of a failure in plain words (the system's error text where there is one).
QString storageCauseOf(const std::exception& error);

}  // namespace cw
