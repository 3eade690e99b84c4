#pragma once

#include <QSettings>
#include <memory>

#include "platform/preferences.h"

namespace cw {

// Preferences in an ini file (the application's config folder by default).
// The file holds text, so a value answers to the getter of the type it reads
// as: getInt for an integer text, getBool for "true" or "false", getString
// for any value. Every set is written through at once.
class QSettingsPreferences : public Preferences {
 public:
  QSettingsPreferences();
  explicit QSettingsPreferences(const QString& iniPath);
  ~QSettingsPreferences() override;

  // "preferences.ini" in the application's config folder.
  static QString defaultFilePath();
  QString filePath() const;

  std::optional<QString> getString(const QString& key) const override;
  void setString(const QString& key, const QString& value) override;
  std::optional<qint64> getInt(const QString& key) const override;
  void setInt(const QString& key, qint64 value) override;
  std::optional<bool> getBool(const QString& key) const override;
  void setBool(const QString& key, bool value) override;
  bool contains(const QString& key) const override;
  void remove(const QString& key) override;
  void clear() override;

 private:
  void store(const QString& key, const QVariant& value);
  // Sets (or with nullopt removes) the key and writes the file through.
  void change(const QString& key, const std::optional<QVariant>& value);
  void apply(const QString& key, const std::optional<QVariant>& value);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace cw
