#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// Decrypted copies handed to other programs live only here: one private
// folder per process ("cw-open-" + random, owner-only) under the system
// temporary folder, files readable by the owner alone. They go at lock and
// exit; folders left behind by a crash are swept at the next start.
class PrivateTempFiles {
 public:
  static constexpr const char* kFolderPrefix = "cw-open-";

  // Writes the bytes under a safe form of the file name; returns the path,
  // or an empty text when the file could not be written.
  [[nodiscard]] static QString write(const QByteArray& bytes, const QString& fileName);
  // A plain base name for a file name that may carry folders or "..": no
  // folders, no leading dots, odd characters as "_", at most 120 characters.
  static QString safeFileName(const QString& fileName);
  // Removes this process's folder and everything in it.
  static void removeAll();
  // Removes every folder with the prefix (the program starts with none open).
  static void sweepStale();
  // The folder the files go to (the system temporary folder by default).
  static void setRootForTesting(const QString& root);
  static QString currentFolder();

 private:
  static QString root();
};

}  // namespace cw
