#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace cw {

// A folder of our own in a shared temporary folder: a random name with the
// prefix "cw-tmp-", owner-only (0700), removed with everything in it when
// the object goes. Folders a crash left behind go at the next start
// (sweepStale). Files are created inside with createFile (0600, never over
// an existing file or link).
class PrivateTempDir {
 public:
  static constexpr const char* kPrefix = "cw-tmp-";

  // Throws FileSystemError when the folder cannot be made.
  explicit PrivateTempDir(const QString& parentFolder);
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  QString path() const;
  QString filePath(const QString& name) const;
  // Creates `name` empty, owner-only, failing on anything already there;
  // returns its path. Throws FileSystemError.
  QString createFile(const QString& name) const;

  // Removes this user's "cw-tmp-" folders in `parentFolder` (links are not
  // followed). Call once at start, before any is made.
  static void sweepStale(const QString& parentFolder);

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace cw
