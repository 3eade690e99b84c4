#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cw {

// Why an archive could not be read or unpacked; its message is shown as it is.
class ZipExtractError : public std::runtime_error {
 public:
  explicit ZipExtractError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

// Why an entry name may not be written (absolute, a drive prefix, a ".."
// segment, a NUL); nullopt when it names a place below the target folder.
std::optional<QString> unsafeZipEntryName(const QString& name);

// How much one archive may unpack. The speech model is a few dozen files of
// some 70 MB; these leave room for it and stop a crafted archive early.
struct ZipExtractLimits {
  static constexpr qint64 kDefaultMaxEntries = 1000;
  static constexpr qint64 kDefaultMaxBytes = qint64(256) * 1024 * 1024;
  qint64 maxEntries = kDefaultMaxEntries;
  qint64 maxBytes = kDefaultMaxBytes;  // uncompressed, all entries together
};

// A ZIP archive read from a file, unpacked only below one folder: every
// entry and every path on disk is checked before anything is written, so a
// rejected archive (unsafe name, symbolic link entry, a link already in the
// way, too many entries or bytes) leaves the folder as it was.
class SafeZipArchive {
 public:
  // Throws ZipExtractError when the file is no ZIP archive.
  explicit SafeZipArchive(const QString& path);
  ~SafeZipArchive();
  SafeZipArchive(const SafeZipArchive&) = delete;
  SafeZipArchive& operator=(const SafeZipArchive&) = delete;

  QStringList entryNames() const;
  // Writes every entry below `root` (created when missing). Throws
  // ZipExtractError; whatever it wrote or created before a failure is removed.
  void extractTo(const QString& root, const ZipExtractLimits& limits = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cw
