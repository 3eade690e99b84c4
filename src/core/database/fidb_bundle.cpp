#include "core/database/fidb_bundle.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <zip.h>

#include <ctime>
#include <vector>

#include "core/clock.h"
#include "core/security/app_secure_storage.h"
#include "core/security/key_manager.h"
#include "shared/utils/hex_utils.h"

namespace cw {

namespace {

const char kDataEntry[] = "data.db";
const char kMetaEntry[] = "meta.json";
constexpr qint64 kChunk = 1 << 20;

QString zipErrorText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

// An archive decoded from bytes held in memory. The bytes must outlive it.
class Archive {
 public:
  explicit Archive(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0,
                                                    &error);
    if (!source) {
      const QString text = zipErrorText(&error);
      zip_error_fini(&error);
      throw FormatError(QStringLiteral("Cannot decode .fidb bundle: ") + text);
    }
    zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip_) {
      zip_source_free(source);
      const QString text = zipErrorText(&error);
      zip_error_fini(&error);
      throw FormatError(QStringLiteral("Cannot decode .fidb bundle: ") + text);
    }
    zip_error_fini(&error);
  }
  ~Archive() { zip_discard(zip_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  std::optional<zip_uint64_t> find(const char* name) const {
    const zip_int64_t index = zip_name_locate(zip_, name, 0);
    if (index < 0) return std::nullopt;
    return static_cast<zip_uint64_t>(index);
  }
  qint64 declaredSize(zip_uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      throw FormatError(QStringLiteral("Cannot read .fidb entry: ") + QString::fromUtf8(zip_strerror(zip_)));
    return st.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max())
               ? std::numeric_limits<qint64>::max()
               : static_cast<qint64>(st.size);
  }
  // Decompresses the entry chunk by chunk into `sink`; stops with `onExcess`
  // as soon as more than `bound` bytes came out. A CRC mismatch or decoder
  // error throws FormatError at the end of the entry.
  template <class Sink, class Excess>
  void stream(zip_uint64_t index, qint64 bound, Sink&& sink, Excess&& onExcess) const {
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) throw FormatError(QStringLiteral("Cannot read .fidb entry: ") + QString::fromUtf8(zip_strerror(zip_)));
    struct Closer {
      zip_file_t* f;
      ~Closer() { zip_fclose(f); }
    } closer{file};
    std::vector<char> buffer(static_cast<size_t>(kChunk));
    qint64 total = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(kChunk));
      if (n < 0) throw FormatError(QStringLiteral("Cannot read .fidb entry: ") + QString::fromUtf8(zip_file_strerror(file)));
      if (n == 0) break;
      total += n;
      if (total > bound) onExcess(total);
      sink(buffer.data(), static_cast<qint64>(n));
    }
  }

 private:
  zip_t* zip_ = nullptr;
};

[[noreturn]] void implausiblyLarge(qint64 size) {
  throw BundleError(QStringLiteral(".fidb data.db entry is implausibly large (") + QString::number(size) +
                    QStringLiteral(" bytes) -- possible ZIP bomb"));
}

// The whole file, after the size and signature guards.
QByteArray readGuarded(FileSystemPort& fs, const QString& path) {
  QByteArray bytes = fs.readAll(path);
  if (bytes.size() < FidbBundle::kMinBundleBytes)
    throw FormatError(QStringLiteral(".fidb file is too small to be a valid bundle"));
  if (!bytes.startsWith(QByteArrayLiteral("PK\x03\x04")))
    throw FormatError(QStringLiteral("Not a valid Coinwren sync bundle"));
  return bytes;
}

zip_uint64_t requireDataEntry(const Archive& archive) {
  const std::optional<zip_uint64_t> index = archive.find(kDataEntry);
  if (!index) throw BundleError(QStringLiteral(".fidb bundle is missing data.db"));
  return *index;
}

// Declared size first, then the bytes that really come out: an entry that
// lies about its size is stopped at the smaller of its claim and the limit.
template <class Sink>
void streamDataEntry(const Archive& archive, zip_uint64_t index, qint64 limit, Sink&& sink) {
  const qint64 declared = archive.declaredSize(index);
  if (declared > limit) implausiblyLarge(declared);
  archive.stream(index, std::min(declared, limit), sink, [](qint64 seen) { implausiblyLarge(seen); });
}

std::optional<QString> saltFromMeta(const Archive& archive) noexcept {
  try {
    const std::optional<zip_uint64_t> index = archive.find(kMetaEntry);
    if (!index) return std::nullopt;
    const qint64 declared = archive.declaredSize(*index);
    if (declared > FidbBundle::kMaxMetaEntryBytes) return std::nullopt;
    QByteArray json;
    archive.stream(
        *index, std::min(declared, FidbBundle::kMaxMetaEntryBytes),
        [&](const char* data, qint64 n) { json.append(data, n); },
        [](qint64) { throw BundleError(QStringLiteral("meta.json is too large")); });
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(json);
    if (utf8.hasError()) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    const QJsonValue salt = doc.object().value(QStringLiteral("recovery_salt"));
    if (!salt.isString()) return std::nullopt;
    return salt.toString();
  } catch (...) {
    return std::nullopt;
  }
}

// "meta.json" without white space, members in a fixed order.
QByteArray buildMeta(const QByteArray& salt) {
  return QByteArrayLiteral("{\"schema\":2,\"recovery_salt\":\"") + salt.toHex() +
         QByteArrayLiteral("\",\"exported_at\":\"") + localIsoDateTime(nowMs()).toLatin1() +
         QByteArrayLiteral("\"}");
}

QByteArray encodeBundle(const QByteArray& data, const QByteArray& meta) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!target) throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  zip_source_keep(target);
  struct TargetRelease {
    zip_source_t* s;
    ~TargetRelease() { zip_source_free(s); }
  } release{target};

  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!zip) throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));

  const time_t now = static_cast<time_t>(nowMs() / 1000);
  auto add = [&](const char* name, const QByteArray& bytes) {
    zip_source_t* src = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (!src) return false;
    const zip_int64_t index = zip_file_add(zip, name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(zip, i, ZIP_CM_DEFLATE, 0) == 0 && zip_file_set_mtime(zip, i, now, 0) == 0;
  };
  if (!add(kDataEntry, data) || !add(kMetaEntry, meta) || zip_close(zip) != 0) {
    zip_discard(zip);
    throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  }

  QByteArray out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(target, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size == 0 ||
      zip_source_open(target) != 0)
    throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  out.resize(static_cast<qsizetype>(st.size));
  const zip_int64_t n = zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  if (n != static_cast<zip_int64_t>(st.size)) throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  return out;
}

}  // namespace

void FidbBundle::checkpoint(const QString& workingDbPath, const QString& bundlePath, const KeyManager& keys) const {
  std::optional<QByteArray> salt = keys.storage().readBytes(SecureKey::recoverySalt);
  if (!salt) salt = keys.getOrCreateRecoverySalt();
  const QByteArray meta = buildMeta(*salt);
  const QByteArray data = fs_->readAll(workingDbPath);
  const QByteArray encoded = encodeBundle(data, meta);

  const QString newPath = newFilePath(bundlePath);
  try {
    auto out = fs_->openWrite(newPath);
    out->write(encoded.constData(), encoded.size());
    out->finish();
  } catch (...) {
    fs_->removeQuietly(newPath);  // never leave a partial bundle behind
    throw;
  }
  fs_->rename(newPath, bundlePath);
}

bool FidbBundle::isZipBundle(const QString& path) const {
  if (!fs_->isFile(path)) return false;
  auto in = fs_->openRead(path);
  char head[4];
  qint64 got = 0;
  while (got < 4) {
    const qint64 n = in->read(head + got, 4 - got);
    if (n == 0) break;
    got += n;
  }
  return got == 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

std::optional<QString> FidbBundle::extractDbAndMeta(const QString& bundlePath, const QString& outputPath) const {
  const QByteArray bytes = readGuarded(*fs_, bundlePath);
  const Archive archive(bytes);
  const zip_uint64_t index = requireDataEntry(archive);

  // Extract under a temporary name: a truncated working file must never
  // appear under the real one.
  const QString partial = outputPath + QStringLiteral(".extracting");
  try {
    auto out = fs_->openWrite(partial);
    streamDataEntry(archive, index, maxDataEntryBytes_, [&](const char* data, qint64 n) { out->write(data, n); });
    out->finish();
    out.reset();
    fs_->rename(partial, outputPath);
  } catch (...) {
    fs_->removeQuietly(partial);
    throw;
  }
  return saltFromMeta(archive);
}

void FidbBundle::extractDb(const QString& bundlePath, const QString& outputPath) const {
  (void)extractDbAndMeta(bundlePath, outputPath);
}

std::optional<QString> FidbBundle::readRecoverySalt(const QString& bundlePath) const noexcept {
  try {
    const QByteArray bytes = readGuarded(*fs_, bundlePath);
    const Archive archive(bytes);
    return saltFromMeta(archive);
  } catch (...) {
    return std::nullopt;
  }
}

bool FidbBundle::isCompleteBundle(const QString& path) const noexcept {
  try {
    if (!fs_->isFile(path)) return false;
    const QByteArray bytes = readGuarded(*fs_, path);
    const Archive archive(bytes);
    streamDataEntry(archive, requireDataEntry(archive), maxDataEntryBytes_, [](const char*, qint64) {});
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace cw
