/*
 * Keeps credentials as one JSON object in a file. Every call loads the file afresh, and a change
 * writes the whole object back through save(), so a read sees what another process last renamed
 * into place.
 */
#include "file_secure_storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>

#include "core/database/file_system_port.h"

namespace cw::harness {

QJsonObject FileSecureStorage::load() const {
  QFile file(path_);
  // Only a missing file counts as an empty store. Unreadable or damaged content throws, so write()
  // cannot replace it with a single key.
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) throw SecureStorageError(QStringLiteral("Store unreadable: ") + path_);
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw SecureStorageError(QStringLiteral("Store damaged: ") + path_);
  return doc.object();
}

void FileSecureStorage::save(const QJsonObject& values) const {
  const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Compact);
  const QByteArray tmp = QFile::encodeName(path_ + QStringLiteral(".tmp"));
  // Truncating clears what a killed writer left in the temporary file; mode 0600 keeps a newly
  // created one private to its owner.
  const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw SecureStorageError(QStringLiteral("Store not writable: ") + path_);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n <= 0) {
      ::close(fd);
      throw SecureStorageError(QStringLiteral("Store write failed: ") + path_);
    }
    // write() may take only part of the bytes, so the loop goes on from there.
    done += n;
  }
  ::fsync(fd);
  ::close(fd);
  if (::rename(tmp.constData(), QFile::encodeName(path_).constData()) != 0)
    throw SecureStorageError(QStringLiteral("Store rename failed: ") + path_);
  // A keyring keeps what it was given: the rename must outlive a power cut.
  syncParentFolder(path_);
}

std::optional<QString> FileSecureStorage::read(const QString& key) {
  const QJsonObject values = load();
  if (!values.contains(key)) return std::nullopt;
  // A stored value that is not a string reads as an empty string, not as absent.
  return values.value(key).toString();
}

void FileSecureStorage::write(const QString& key, const QString& value) {
  QJsonObject values = load();
  values.insert(key, value);
  save(values);
}

void FileSecureStorage::remove(const QString& key) {
  QJsonObject values = load();
  if (!values.contains(key)) return;
  values.remove(key);
  save(values);
}

void FileSecureStorage::deleteAll() { save({}); }

}  // namespace cw::harness
