#pragma once

#include <QString>
#include <optional>

#include "core/database/file_system_port.h"

namespace cw {

class KnownFolders;

inline constexpr char kDefaultDataFolderName[] = ".coinwren";
inline constexpr char kWorkingDbFileName[] = "coinwren.fi";
inline constexpr char kLeftoverWorkingDbFileName[] = "coinwren.db~tmp";
inline constexpr char kBundleFileName[] = "coinwren.fidb";
inline constexpr char kProbeFileName[] = ".cw_write_test";

// Where the user's data lives. The working database file always lies in the
// default data folder; the bundle lies in the primary data folder (the
// default one unless the user chose another).
class DbPaths {
 public:
  explicit DbPaths(const KnownFolders& folders, FileSystemPort& fs = FileSystemPort::local())
      : folders_(&folders), fs_(&fs) {}

  // <data base>/.coinwren, created with its parents. The base is APPDATA on
  // Windows and the XDG data folder elsewhere; StateError when it is unknown.
  QString getDefaultDbDirectory() const;
  // primaryDbDirectory when set, else the default folder.
  QString getPrimaryDbDirectory() const;
  // "coinwren.fi" in the default folder; takes over a left-over
  // "coinwren.db~tmp" when the working file is missing.
  QString getWorkingDbPath() const;
  // "coinwren.fidb" in the primary folder; in the default folder with no
  // bundle yet, adopts the first legacy database file found.
  QString getLocalDbPath() const;

  // Exists, and takes a probe file ("ok") that is deleted again. Never throws.
  static bool isUsableDir(FileSystemPort& fs, const QString& dir);

  const KnownFolders& folders() const { return *folders_; }
  FileSystemPort& fileSystem() const { return *fs_; }

  // The start-up decision, kept for the rest of the run.
  static std::optional<QString> primaryDbDirectory;
  // Set at start-up when the chosen folder could not be used; cleared by the
  // dashboard banner.
  static bool locationFallbackPending;

 private:
  void adoptLegacyDatabase(const QString& bundlePath) const;

  const KnownFolders* folders_;
  FileSystemPort* fs_;
};

// A folder path in one spelling for comparisons: absolute, cleaned, symbolic
// links resolved as far as the path exists, the platform's separators and no
// trailing separator.
QString canonicalFolderPath(const QString& path);
// Whether `inner` is `outer` or lies below it (on canonical paths).
bool isSameOrInside(const QString& inner, const QString& outer);

}  // namespace cw
