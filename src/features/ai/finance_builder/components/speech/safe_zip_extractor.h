#pragma once

#include <QByteArray>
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

// A ZIP archive decoded from bytes in memory, unpacked only below one folder:
// every entry is checked before anything is written, so a rejected entry
// (unsafe name, symbolic link) leaves the folder as it was.
class SafeZipArchive {
 public:
  // Throws ZipExtractError when the bytes are no ZIP archive.
  explicit SafeZipArchive(QByteArray bytes);
  ~SafeZipArchive();
  SafeZipArchive(const SafeZipArchive&) = delete;
  SafeZipArchive& operator=(const SafeZipArchive&) = delete;

  QStringList entryNames() const;
  // Writes every entry below `root` (created when missing). Throws
  // ZipExtractError; files written before an I/O failure stay.
  void extractTo(const QString& root) const;

 private:
  struct Impl;
  QByteArray bytes_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cw
