#include "features/ai/finance_builder/components/speech/safe_zip_extractor.h"

#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sys/stat.h>
#include <vector>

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

QString megabytesText(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

// What one extraction made; unless kept, it is removed again (files first,
// then the folders, deepest first), so a failure leaves nothing behind.
class ZipExtractionTrail {
 public:
  ZipExtractionTrail() = default;
  ZipExtractionTrail(const ZipExtractionTrail&) = delete;
  ZipExtractionTrail& operator=(const ZipExtractionTrail&) = delete;
  ~ZipExtractionTrail() {
    if (kept_) return;
    for (const QString& file : files_) QFile::remove(file);
    for (auto it = folders_.crbegin(); it != folders_.crend(); ++it) QDir().rmdir(*it);
  }
  void wroteFile(const QString& path) { files_.push_back(path); }
  void madeFolder(const QString& path) { folders_.push_back(path); }
  void keep() { kept_ = true; }

 private:
  std::vector<QString> files_;
  std::vector<QString> folders_;
  bool kept_ = false;
};

// Creates the missing folders of `path` from the top down, noting each.
void makeZipFolders(const QString& path, ZipExtractionTrail& trail) {
  QStringList missing;
  for (QString p = QDir::cleanPath(path); !QFileInfo(p).isDir(); p = QFileInfo(p).path()) {
    if (QFileInfo(p).exists() || QFileInfo(p).isSymLink() || p == QFileInfo(p).path())
      throw ZipExtractError(QStringLiteral("Could not create ") + path);
    missing.prepend(p);
  }
  for (const QString& folder : missing) {
    if (!QDir().mkdir(folder)) throw ZipExtractError(QStringLiteral("Could not create ") + folder);
    trail.madeFolder(folder);
  }
}

// A link anywhere between the folder and an entry's place could carry the
// write elsewhere, so none may be there; `checked` spares asking twice.
void refuseLinksOnTheWay(const QString& base, const QStringList& segments, QSet<QString>& checked) {
  QString path = base;
  for (const QString& segment : segments) {
    path += QLatin1Char('/') + segment;
    if (checked.contains(path)) continue;
    if (QFileInfo(path).isSymLink())
      throw ZipExtractError(QStringLiteral("Voice model folder has a link in the way: ") + path);
    checked.insert(path);
  }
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

SafeZipArchive::SafeZipArchive(const QString& path) : impl_(std::make_unique<Impl>()) {
  int code = 0;
  impl_->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!impl_->zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw ZipExtractError(QStringLiteral("Voice model archive could not be read: ") + text);
  }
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

void SafeZipArchive::extractTo(const QString& root, const ZipExtractLimits& limits) const {
  const QString base = canonicalFolderPath(root);
  zip_t* zip = impl_->zip;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count > limits.maxEntries)
    throw ZipExtractError(QStringLiteral("Voice model archive has too many entries (%1; at most %2)")
                              .arg(count)
                              .arg(limits.maxEntries));
  struct Entry {
    zip_uint64_t index;
    QString target;
    bool folder;
  };
  std::vector<Entry> entries;
  QSet<QString> checked;
  zip_uint64_t declared = 0;
  const auto cap = static_cast<zip_uint64_t>(limits.maxBytes);
  const QString tooLarge =
      QStringLiteral("Voice model archive has more than %1 MB to unpack").arg(megabytesText(limits.maxBytes));
  // Every entry, and every path on disk it leads through, is judged before
  // the first folder is made or byte written.
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    const QString name = raw ? QString::fromUtf8(raw) : QString();
    if (const auto why = unsafeZipEntryName(name))
      throw ZipExtractError(QStringLiteral("Voice model archive has an unsafe entry (%1): %2").arg(*why, name));
    if (isSymlinkEntry(zip, index))
      throw ZipExtractError(QStringLiteral("Voice model archive has a symbolic link entry: ") + name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
      if (st.size > cap - declared) throw ZipExtractError(tooLarge);
      declared += st.size;
    }
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool folder = relative.endsWith(QLatin1Char('/'));
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!target.startsWith(base + QLatin1Char('/')))
      throw ZipExtractError(QStringLiteral("Voice model archive has an entry outside its folder: ") + name);
    refuseLinksOnTheWay(base, target.mid(base.size() + 1).split(QLatin1Char('/')), checked);
    entries.push_back({index, target, folder});
  }
  ZipExtractionTrail trail;
  makeZipFolders(base, trail);
  // The sizes an archive declares may lie: the bytes actually unpacked count.
  qint64 written = 0;
  QByteArray buffer(kZipChunk, Qt::Uninitialized);
  for (const Entry& e : entries) {
    makeZipFolders(e.folder ? e.target : QFileInfo(e.target).path(), trail);
    if (e.folder) continue;
    zip_file_t* in = zip_fopen_index(zip, e.index, 0);
    if (!in) throw ZipExtractError(QStringLiteral("Voice model archive entry unreadable: ") + e.target);
    QFile out(e.target);
    if (!QFileInfo::exists(e.target)) trail.wroteFile(e.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      zip_fclose(in);
      throw ZipExtractError(QStringLiteral("Could not write ") + e.target + QStringLiteral(": ") + out.errorString());
    }
    for (;;) {
      const zip_int64_t n = zip_fread(in, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
      if (n < 0) {
        const QString text = QString::fromUtf8(zip_file_strerror(in));
        zip_fclose(in);
        throw ZipExtractError(QStringLiteral("Voice model archive entry unreadable: ") + text);
      }
      if (n == 0) break;
      written += n;
      if (written > limits.maxBytes) {
        zip_fclose(in);
        throw ZipExtractError(tooLarge);
      }
      if (out.write(buffer.constData(), n) != n) {
        zip_fclose(in);
        throw ZipExtractError(QStringLiteral("Could not write ") + e.target + QStringLiteral(": ") + out.errorString());
      }
    }
    zip_fclose(in);
    if (!out.flush()) throw ZipExtractError(QStringLiteral("Could not write ") + e.target);
  }
  trail.keep();
}

}  // namespace cw
