#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/database/file_system_port.h"
#include "base/errors.h"

namespace cw {

class KeyManager;

// A bundle guard or the ZIP encoder refused (missing data.db, an implausibly
// large entry, an empty encoding).
class BundleError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("Exception"); }
};

// The at-rest data file: a ZIP holding "data.db" (the encrypted working
// database, byte for byte) and "meta.json" (format version, the recovery
// salt, the time of writing). The bundle adds no encryption of its own.
class FidbBundle {
 public:
  static constexpr qint64 kMinBundleBytes = 22;  // the smallest end-of-directory record
  static constexpr qint64 kMaxDataEntryBytes = 536'870'912;
  static constexpr qint64 kMaxMetaEntryBytes = 65'536;
  // Bundles larger than this are refused before they are read.
  static constexpr qint64 kMaxBundleFileBytes = qint64(1) << 30;

  // `maxDataEntryBytes` is lowered only by tests.
  explicit FidbBundle(FileSystemPort& fs = FileSystemPort::local(), qint64 maxDataEntryBytes = kMaxDataEntryBytes)
      : fs_(&fs), maxDataEntryBytes_(maxDataEntryBytes) {}

  // Packs the working database into `<bundlePath>.new`, flushes it and
  // renames it over the bundle, so the old bundle stays whole until the
  // rename. A failed write removes the partial ".new"; a failed rename leaves
  // the complete ".new" beside the unchanged bundle. The salt comes from
  // `keys` (created there when absent).
  void checkpoint(const QString& workingDbPath, const QString& bundlePath, const KeyManager& keys) const;
  // The two halves of checkpoint(): "meta.json" (reads the credential store,
  // so on the thread that owns it), then the packing, flush and rename of
  // the database bytes given (touches only files, so a worker may run it).
  [[nodiscard]] QByteArray checkpointMeta(const KeyManager& keys) const;
  // "meta.json" for `recoverySalt`, written now.
  [[nodiscard]] static QByteArray metaFor(const QByteArray& recoverySalt);
  void writeBundle(const QByteArray& data, const QByteArray& meta, const QString& bundlePath) const;

  // A file exists at `path` and begins with 50 4B 03 04.
  bool isZipBundle(const QString& path) const;
  // Writes "data.db" to `outputPath` and answers the recovery salt text of
  // "meta.json", or none when it is missing or unreadable.
  [[nodiscard]] std::optional<QString> extractDbAndMeta(const QString& bundlePath, const QString& outputPath) const;
  void extractDb(const QString& bundlePath, const QString& outputPath) const;
  // None on every failure.
  [[nodiscard]] std::optional<QString> readRecoverySalt(const QString& bundlePath) const noexcept;

  // Whether a left-over "<bundle>.new" may replace the bundle: it opens as a
  // ZIP, holds "data.db", and that entry decompresses within the guards with
  // a matching CRC. Never throws.
  bool isCompleteBundle(const QString& path) const noexcept;

  static QString newFilePath(const QString& bundlePath) { return bundlePath + QStringLiteral(".new"); }

 private:
  FileSystemPort* fs_;
  qint64 maxDataEntryBytes_;
};

}  // namespace cw
