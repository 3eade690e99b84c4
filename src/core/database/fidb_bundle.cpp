#include "core/database/fidb_bundle.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <zip.h>
#include <zlib.h>

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <vector>

#include "core/clock.h"
#include "core/security/app_secure_storage.h"
#include "core/security/key_manager.h"
#include "core/utils/hex_utils.h"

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
  // Checked before reading: the whole file is held in memory.
  if (fs.fileSize(path) > FidbBundle::kMaxBundleFileBytes)
    throw FormatError(QStringLiteral("This backup file is larger than 1 GB and cannot be restored."));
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

void putLe(QByteArray& out, quint32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Raw deflate of `bytes` at `level`, appended to `out`.
bool deflateInto(QByteArray& out, const QByteArray& bytes, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  const qsizetype start = out.size();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  qsizetype capacity = qsizetype(deflateBound(&z, uLong(bytes.size()))) + 64;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const qsizetype written = qsizetype(z.total_out);
    out.resize(start + capacity);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + start + written);
    z.avail_out = uInt(capacity - written);
    rc = deflate(&z, Z_FINISH);
    if (rc == Z_OK || rc == Z_BUF_ERROR) {
      capacity += capacity / 2 + 1024;  // the bound fell short; keep going
      rc = Z_OK;
    }
  }
  out.resize(start + qsizetype(z.total_out));
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The encrypted database does not compress: its entry is a deflate stream
// of stored blocks (the kind a deflater falls back to for such bytes, at
// copying speed), each a 5-byte header (last-block flag, length, its
// complement) and up to 65,535 bytes.
constexpr qint64 kStoredBlock = 65'535;
constexpr qint64 kStoredHeader = 5;
// Blocks gathered into one write (about a megabyte). Each write is synced
// as the next is made: the working file's commits share the file system's
// journal with the bundle, and a commit waits for the bundle's data that
// are written but not yet on the disk.
constexpr qint64 kBlocksPerWrite = 16;

qint64 storedStreamSize(qint64 n) {
  const qint64 blocks = std::max<qint64>(1, (n + kStoredBlock - 1) / kStoredBlock);
  return n + kStoredHeader * blocks;
}

void writeStored(FileWriteStream& out, const QByteArray& bytes) {
  QByteArray chunk;
  chunk.reserve(kBlocksPerWrite * (kStoredBlock + kStoredHeader));
  const qint64 n = bytes.size();
  qint64 at = 0;
  do {
    const qint64 length = std::min(kStoredBlock, n - at);
    const bool last = at + length == n;
    chunk.append(char(last ? 1 : 0));
    putLe(chunk, quint32(length), 2);
    putLe(chunk, quint32(~length & 0xFFFF), 2);
    chunk.append(bytes.constData() + at, length);
    at += length;
    if (last || chunk.size() >= kBlocksPerWrite * (kStoredBlock + kStoredHeader)) {
      out.write(chunk.constData(), chunk.size());
      out.syncWritten();
      chunk.resize(0);
    }
  } while (at < n);
}

// Writes the two-entry ZIP (deflated entries, UTF-8 names) straight to
// `out`: the database's bytes are hashed once and copied once, with no
// second image of the file in memory.
void writeArchive(FileWriteStream& out, const QByteArray& data, const QByteArray& meta) {
  struct Entry {
    const char* name;
    const QByteArray* bytes;
    quint32 crc = 0, compressed = 0, offset = 0;
  };
  if (data.size() > std::numeric_limits<qint32>::max() ||
      storedStreamSize(data.size()) > std::numeric_limits<qint32>::max())
    throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  QByteArray metaDeflated;
  if (!deflateInto(metaDeflated, meta, Z_BEST_COMPRESSION)) throw BundleError(QStringLiteral("Failed to encode .fidb bundle"));
  Entry entries[] = {{kDataEntry, &data}, {kMetaEntry, &meta}};
  entries[0].compressed = quint32(storedStreamSize(data.size()));
  entries[1].compressed = quint32(metaDeflated.size());
  for (Entry& e : entries)
    e.crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(e.bytes->constData()), size_t(e.bytes->size())));
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const QDate d = now.date();
  const QTime t = now.time();
  const quint32 dosTime = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
  const quint32 dosDate = quint32(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
  constexpr quint32 kUtf8Names = 0x0800, kDeflate = 8, kVersion = 20;

  // The fields the local header and the directory record share.
  auto putShared = [&](QByteArray& into, const Entry& e) {
    putLe(into, kUtf8Names, 2);
    putLe(into, kDeflate, 2);
    putLe(into, dosTime, 2);
    putLe(into, dosDate, 2);
    putLe(into, e.crc, 4);
    putLe(into, e.compressed, 4);
    putLe(into, quint32(e.bytes->size()), 4);
  };
  quint32 offset = 0;
  for (Entry& e : entries) {
    const quint32 nameLen = quint32(qstrlen(e.name));
    QByteArray header;
    putLe(header, 0x04034b50, 4);
    putLe(header, kVersion, 2);
    putShared(header, e);
    putLe(header, nameLen, 2);
    putLe(header, 0, 2);
    header.append(e.name, qsizetype(nameLen));
    e.offset = offset;
    if (&e == &entries[0]) {
      out.write(header.constData(), header.size());
      writeStored(out, data);
    } else {
      header.append(metaDeflated);
      out.write(header.constData(), header.size());
    }
    offset += quint32(header.size()) + (&e == &entries[0] ? e.compressed : 0);
  }
  QByteArray tail;
  for (const Entry& e : entries) {
    const quint32 nameLen = quint32(qstrlen(e.name));
    putLe(tail, 0x02014b50, 4);
    putLe(tail, 0x0300 | kVersion, 2);  // made by: Unix
    putLe(tail, kVersion, 2);
    putShared(tail, e);
    putLe(tail, nameLen, 2);
    putLe(tail, 0, 2);  // extra
    putLe(tail, 0, 2);  // comment
    putLe(tail, 0, 2);  // disk
    putLe(tail, 0, 2);  // internal attributes
    putLe(tail, 0100644u << 16, 4);
    putLe(tail, e.offset, 4);
    tail.append(e.name, qsizetype(nameLen));
  }
  const quint32 directorySize = quint32(tail.size());
  putLe(tail, 0x06054b50, 4);
  putLe(tail, 0, 2);
  putLe(tail, 0, 2);
  putLe(tail, 2, 2);
  putLe(tail, 2, 2);
  putLe(tail, directorySize, 4);
  putLe(tail, offset, 4);
  putLe(tail, 0, 2);
  out.write(tail.constData(), tail.size());
}

}  // namespace

void FidbBundle::checkpoint(const QString& workingDbPath, const QString& bundlePath, const KeyManager& keys) const {
  const QByteArray meta = checkpointMeta(keys);
  writeBundle(fs_->readAll(workingDbPath), meta, bundlePath);
}

QByteArray FidbBundle::checkpointMeta(const KeyManager& keys) const {
  std::optional<QByteArray> salt = keys.storage().readBytes(SecureKey::recoverySalt);
  if (!salt) salt = keys.getOrCreateRecoverySalt();
  return buildMeta(*salt);
}

QByteArray FidbBundle::metaFor(const QByteArray& recoverySalt) { return buildMeta(recoverySalt); }

void FidbBundle::writeBundle(const QByteArray& data, const QByteArray& meta, const QString& bundlePath,
                             const std::function<void()>& beforePlacing) const {
  const QString newPath = newFilePath(bundlePath);
  try {
    auto out = fs_->openWrite(newPath);
    writeArchive(*out, data, meta);
    out->finish();
    out.reset();
    if (beforePlacing) beforePlacing();
  } catch (...) {
    fs_->removeQuietly(newPath);  // never leave a partial bundle behind
    throw;
  }
  // The old bundle's space given back after the rename, in steps: the
  // working file's commits wait for none of it.
  fs_->renameReleasingInSteps(newPath, bundlePath);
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
