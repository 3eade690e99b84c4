#include "features/ai/finance_builder/components/speech/safe_zip_extractor.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "core/database/db_paths.h"

namespace cw {

namespace {

constexpr zip_int64_t kZipChunk = 1 << 16;

bool isSymlinkEntry(zip_t* zip, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

std::optional<QString> unsafeZipEntryName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("an empty name");
  if (name.contains(QChar(0))) return QStringLiteral("a NUL character");
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (n.startsWith(QLatin1Char('/'))) return QStringLiteral("an absolute name");
  if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter()) return QStringLiteral("a drive prefix");
  for (const QString& segment : n.split(QLatin1Char('/')))
    if (segment == QLatin1String("..")) return QStringLiteral("a \"..\" segment");
  return std::nullopt;
}

struct SafeZipArchive::Impl {
  zip_t* zip = nullptr;
};

SafeZipArchive::SafeZipArchive(QByteArray bytes) : bytes_(std::move(bytes)), impl_(std::make_unique<Impl>()) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source =
      zip_source_buffer_create(bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
  if (source) impl_->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!impl_->zip) {
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    throw ZipExtractError(QStringLiteral("Voice model archive could not be read: ") + text);
  }
  zip_error_fini(&error);
}

SafeZipArchive::~SafeZipArchive() {
  if (impl_->zip) zip_discard(impl_->zip);
}

QStringList SafeZipArchive::entryNames() const {
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(impl_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i)
    names << QString::fromUtf8(zip_get_name(impl_->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
  return names;
}

void SafeZipArchive::extractTo(const QString& root) const {
  if (!QDir().mkpath(root)) throw ZipExtractError(QStringLiteral("Could not create ") + root);
  const QString base = canonicalFolderPath(root);
  zip_t* zip = impl_->zip;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  struct Entry {
    zip_uint64_t index;
    QString target;
    bool folder;
  };
  std::vector<Entry> entries;
  // Every entry is judged before the first byte is written.
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    if (const auto why = unsafeZipEntryName(name))
      throw ZipExtractError(QStringLiteral("Voice model archive has an unsafe entry (%1): %2").arg(*why, name));
    if (isSymlinkEntry(zip, index))
      throw ZipExtractError(QStringLiteral("Voice model archive has a symbolic link entry: ") + name);
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool folder = relative.endsWith(QLatin1Char('/'));
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!target.startsWith(base + QLatin1Char('/')))
      throw ZipExtractError(QStringLiteral("Voice model archive has an entry outside its folder: ") + name);
    entries.push_back({index, target, folder});
  }
  for (const Entry& e : entries) {
    const QString folder = e.folder ? e.target : QFileInfo(e.target).path();
    if (!QDir().mkpath(folder)) throw ZipExtractError(QStringLiteral("Could not create ") + folder);
    // A link already on disk must not carry a write out of the folder.
    if (!isSameOrInside(folder, base))
      throw ZipExtractError(QStringLiteral("Voice model folder leads outside itself: ") + folder);
    if (e.folder) continue;
    if (QFileInfo(e.target).isSymLink()) QFile::remove(e.target);
    zip_file_t* in = zip_fopen_index(zip, e.index, 0);
    if (!in) throw ZipExtractError(QStringLiteral("Voice model archive entry unreadable: ") + e.target);
    QFile out(e.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      zip_fclose(in);
      throw ZipExtractError(QStringLiteral("Could not write ") + e.target + QStringLiteral(": ") + out.errorString());
    }
    QByteArray buffer(kZipChunk, Qt::Uninitialized);
    for (;;) {
      const zip_int64_t n = zip_fread(in, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
      if (n < 0) {
        const QString text = QString::fromUtf8(zip_file_strerror(in));
        zip_fclose(in);
        throw ZipExtractError(QStringLiteral("Voice model archive entry unreadable: ") + text);
      }
      if (n == 0) break;
      if (out.write(buffer.constData(), n) != n) {
        zip_fclose(in);
        throw ZipExtractError(QStringLiteral("Could not write ") + e.target + QStringLiteral(": ") + out.errorString());
      }
    }
    zip_fclose(in);
    if (!out.flush()) throw ZipExtractError(QStringLiteral("Could not write ") + e.target);
  }
}

}  // namespace cw
