#pragma once

#include <QJsonObject>
#include <QString>

#include "platform/secure_storage.h"

namespace cw::harness {

// A credential store in one JSON file, shared by the harness and its child
// processes. Each write replaces the whole file by rename, so a killed
// writer leaves the old or the new set of values, as a keyring would.
class FileSecureStorage : public SecureStorage {
 public:
  explicit FileSecureStorage(QString path) : path_(std::move(path)) {}

  std::optional<QString> read(const QString& key) override;
  void write(const QString& key, const QString& value) override;
  void remove(const QString& key) override;
  void deleteAll() override;

 private:
  QJsonObject load() const;
  void save(const QJsonObject& values) const;
  QString path_;
};

}  // namespace cw::harness
