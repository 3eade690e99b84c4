/*
 * Keeps the folder path and its source as two separate credential-store entries; load() looks at
 * the path alone, and LocationMigrator takes an absent path to mean the default folder.
 */
#pragma once

#include <QString>
#include <optional>

#include "core/security/app_secure_storage.h"

namespace cw {

// The chosen primary data folder, remembered in the credential store.
// Store errors propagate.
class LocationPointer {
 public:
  static constexpr char kSourceUserSelected[] = "user_selected";
  static constexpr char kSourceLegacyImport[] = "legacy_import";

  explicit LocationPointer(SecureStorage& store) : storage_(store) {}

  std::optional<QString> load() const { return storage_.read(SecureKey::customDbLocationPath); }
  std::optional<QString> source() const { return storage_.read(SecureKey::customDbLocationSource); }
  // Two separate writes, path first: if the second throws, load() already returns the new folder,
  // which LocationMigrator checks for after a failed commit.
  void write(const QString& folderPath, const QString& source) const {
    storage_.write(SecureKey::customDbLocationPath, folderPath);
    storage_.write(SecureKey::customDbLocationSource, source);
  }
  void clear() const {
    storage_.remove(SecureKey::customDbLocationPath);
    storage_.remove(SecureKey::customDbLocationSource);
  }

 private:
  AppSecureStorage storage_;
};

}  // namespace cw
