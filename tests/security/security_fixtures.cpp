/*
 * Makes the failures, archives, databases and log captures that tests work with. The faulty file
 * system matches paths against the fragments in `faults` and either throws before the local file
 * system is touched or wraps the stream it returns, so that the error comes in mid-transfer. The
 * ZIP helpers build and read archives in memory through libzip, while the size patch edits header
 * bytes directly. Message capture keeps its state in function statics shared by its instances, so
 * one capture should be alive at a time.
 */
#include "security_fixtures.h"

#include <QFile>
#include <QtEndian>
#include <zip.h>

#include <stdexcept>

#include "core/database/app_database.h"

namespace cw::test {

namespace {

class FaultyWriteStream : public FileWriteStream {
 public:
  FaultyWriteStream(std::unique_ptr<FileWriteStream> inner, qint64 failAfter, bool corrupt)
      : inner_(std::move(inner)), failAfter_(failAfter), corrupt_(corrupt) {}
  // With a limit of 10, a write of 8 passes; a following write of 5 would reach 13, so 2 bytes go
  // to the file and then the error is thrown. The file is left truncated at exactly the limit, and
  // later non-empty writes fail too, with nothing more written. A negative limit turns this off.
  void write(const char* data, qint64 size) override {
    if (failAfter_ >= 0 && written_ + size > failAfter_) {
      const qint64 allowed = failAfter_ - written_;
      if (allowed > 0) inner_->write(data, allowed);
      written_ += allowed;
      throw FileSystemError(QStringLiteral("Write failed: no space left on device (injected)"));
    }
    // Only the first non-empty write is altered, and in one bit: a leading 0x50 becomes 0x51. The
    // size stays right, so a length check alone can't notice it. The caller's buffer is const,
    // hence the copy.
    if (corrupt_ && written_ == 0 && size > 0) {
      QByteArray copy(data, size);
      copy[0] = static_cast<char>(copy[0] ^ 0x01);
      inner_->write(copy.constData(), size);
    } else {
      inner_->write(data, size);
    }
    written_ += size;
  }
  void syncWritten() override { inner_->syncWritten(); }
  void finish() override { inner_->finish(); }

 private:
  std::unique_ptr<FileWriteStream> inner_;
  qint64 failAfter_;
  bool corrupt_;
  qint64 written_ = 0;
};

class FaultyReadStream : public FileReadStream {
 public:
  explicit FaultyReadStream(std::unique_ptr<FileReadStream> inner) : inner_(std::move(inner)) {}
  qint64 read(char* data, qint64 max) override {
    // The first read is served normally even if it returns the whole content; a caller that reads
    // again to find the end gets the error.
    if (reads_++ > 0) throw FileSystemError(QStringLiteral("Read failed: input/output error (injected)"));
    return inner_->read(data, max);
  }

 private:
  std::unique_ptr<FileReadStream> inner_;
  int reads_ = 0;
};

[[noreturn]] void injected(const QString& what) { throw FileSystemError(what + QStringLiteral(" refused (injected)")); }

}  // namespace

QStringList FaultyFileSystem::fileNames(const QString& dir) const {
  if (hit(faults.list, dir)) injected(QStringLiteral("Listing"));
  return base().fileNames(dir);
}

void FaultyFileSystem::makeDirs(const QString& dir) {
  if (hit(faults.makeDirs, dir)) injected(QStringLiteral("Folder creation"));
  base().makeDirs(dir);
}

std::unique_ptr<FileReadStream> FaultyFileSystem::openRead(const QString& path) {
  // The real open comes first, so an error it throws reaches the caller in place of the injected
  // one.
  auto inner = base().openRead(path);
  if (hit(faults.read, path)) return std::make_unique<FaultyReadStream>(std::move(inner));
  return inner;
}

std::unique_ptr<FileWriteStream> FaultyFileSystem::openWrite(const QString& path) {
  if (hit(faults.openWrite, path)) injected(QStringLiteral("Open for writing"));
  auto inner = base().openWrite(path);
  const bool failing = hit(faults.write, path);
  const bool corrupt = hit(faults.corruptWrite, path);
  if (!failing && !corrupt) return inner;
  // -1 means no byte limit, for a path that is only to be corrupted. If both faults match,
  // `writeAfter` counts the corrupted first write as well.
  return std::make_unique<FaultyWriteStream>(std::move(inner), failing ? faults.writeAfter : -1, corrupt);
}

void FaultyFileSystem::rename(const QString& from, const QString& to) {
  // Only the source path is matched; a fragment found in `to` alone lets the rename through.
  if (hit(faults.rename, from)) injected(QStringLiteral("Rename"));
  base().rename(from, to);
}

void FaultyFileSystem::remove(const QString& path) {
  if (hit(faults.remove, path)) injected(QStringLiteral("Deletion"));
  base().remove(path);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read test file");
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A short write counts as a failure too, so a test never goes on with half a file.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write test file");
}

QByteArray makeZip(const std::vector<std::pair<QString, QByteArray>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close() drops the archive's reference to the source. The extra one taken here keeps the
  // buffer alive so that the finished bytes can be read from it below.
  zip_source_keep(target);
  zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  std::vector<QByteArray> names;
  for (const auto& [name, bytes] : entries) {
    names.push_back(name.toUtf8());
    // The last argument 0 leaves the bytes owned by the caller. libzip reads them only in
    // zip_close(), so `entries` has to stay unchanged until then.
    zip_source_t* src = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    const zip_int64_t index = zip_file_add(zip, names.back().constData(), src, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip_close failed");
  zip_stat_t st;
  zip_stat_init(&st);
  // The source now holds the finished archive, and its size is known only after the close.
  zip_source_stat(target, &st);
  zip_source_open(target);
  QByteArray out(static_cast<qsizetype>(st.size), '\0');
  zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

namespace {
// Opens the bytes read-only, passes the archive to `f` and returns what `f` made. The archive
// refers to `bytes` without copying, and it is gone on return, so the result must own its data and
// not point into libzip memory.
template <class F>
auto withZip(const QByteArray& bytes, F&& f) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  zip_t* zip = zip_open_from_source(src, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!zip) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and zip_discard() releases it.
    zip_source_free(src);
    throw std::runtime_error("not a zip");
  }
  auto result = f(zip);
  zip_discard(zip);
  return result;
}
}  // namespace

QStringList zipEntryNames(const QByteArray& bytes) {
  return withZip(bytes, [](zip_t* zip) {
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
      names << QString::fromUtf8(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    return names;
  });
}

QList<int> zipEntryMethods(const QByteArray& bytes) {
  return withZip(bytes, [](zip_t* zip) {
    QList<int> methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
      zip_stat_t st;
      zip_stat_init(&st);
      zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
      // This is the method number of the ZIP format: 0 for stored, 8 for deflated.
      methods << int(st.comp_method);
    }
    return methods;
  });
}

QByteArray zipEntry(const QByteArray& bytes, const QString& name) {
  return withZip(bytes, [&](zip_t* zip) {
    zip_file_t* f = zip_fopen(zip, name.toUtf8().constData(), 0);
    if (!f) throw std::runtime_error("no such entry");
    QByteArray out;
    char buf[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, n);
    zip_fclose(f);
    return out;
  });
}

// Changes only the declared size; the compressed data and the checksum stay, so the entry then
// contradicts its own headers.
void patchDeclaredSize(QByteArray& zip, const QString& entryName, quint32 size) {
  const QByteArray name = entryName.toUtf8();
  auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
  auto put32 = [&](qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, zip.data() + at); };
  int patched = 0;
  // Tries each offset for a signature instead of parsing the structure. 46 is the fixed length of
  // a central header, the longer of the two kinds, so the fixed fields read below lie inside the
  // buffer. A name running past the end is cut by mid() and doesn't match.
  for (qsizetype i = 0; i + 46 <= zip.size(); ++i) {
    if (zip.mid(i, 4) == QByteArray("PK\x03\x04", 4) && zip.mid(i + 30, u16(i + 26)) == name) {
      put32(i + 22, size);
      ++patched;
    } else if (zip.mid(i, 4) == QByteArray("PK\x01\x02", 4) && zip.mid(i + 46, u16(i + 28)) == name) {
      put32(i + 24, size);
      ++patched;
    }
  }
  // One local and one central header are expected. An unknown name gives 0 and a name used twice
  // gives 4; both throw, the latter after the buffer was changed.
  if (patched != 2) throw std::runtime_error("entry headers not found");
}

void createEncryptedDb(const QString& path, const QByteArray& key, const QString& note) {
  AppDatabase db(openEncryptedDatabaseAtPath(key, path));
  // On a path that already holds such a database the table is kept and one more row is added.
  db.customStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS notes (body TEXT)"));
  db.customStatement(QStringLiteral("INSERT INTO notes (body) VALUES (?)"), {note});
  db.close();
}

namespace {
// Qt takes a plain function pointer as handler, which can't carry an object, so the list has to be
// reachable without one.
QStringList& captured() {
  static QStringList list;
  return list;
}
QtMessageHandler& previousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}
}  // namespace

MessageCapture::MessageCapture() {
  captured().clear();
  // The handler only stores the text; messages are not passed on to the previous handler during
  // the capture.
  previousHandler() = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
    captured().append(msg);
  });
}

MessageCapture::~MessageCapture() { qInstallMessageHandler(previousHandler()); }

const QStringList& MessageCapture::messages() const { return captured(); }

}  // namespace cw::test
