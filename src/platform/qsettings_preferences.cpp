/*
 * Keeps preferences as text in an ini file and saves each change before the setter returns.
 * Setters and remove go through change, which applies the value, syncs and checks the status; on
 * failure it restores the earlier value, replaces the QSettings object and throws
 * PreferencesError. The typed getters parse the text that getString returns.
 */
#include "platform/qsettings_preferences.h"

#include <QStandardPaths>

namespace cw {

QSettingsPreferences::QSettingsPreferences() : QSettingsPreferences(defaultFilePath()) {}

QSettingsPreferences::QSettingsPreferences(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QSettingsPreferences::~QSettingsPreferences() = default;

QString QSettingsPreferences::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QString QSettingsPreferences::filePath() const { return settings_->fileName(); }

std::optional<QString> QSettingsPreferences::getString(const QString& key) const {
  // Tells a missing key from a stored empty text, which is returned as an empty string.
  if (!settings_->contains(key)) return std::nullopt;
  return settings_->value(key).toString();
}

std::optional<qint64> QSettingsPreferences::getInt(const QString& key) const {
  const std::optional<QString> text = getString(key);
  if (!text) return std::nullopt;
  bool ok = false;
  // The whole text must be a number in qint64 range: "12" gives 12, while "12.5" or "abc" gives
  // nullopt.
  const qint64 value = text->toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<bool> QSettingsPreferences::getBool(const QString& key) const {
  const std::optional<QString> text = getString(key);
  // An empty optional equals neither text, so a missing key falls through to nullopt, as does
  // "True" or "1".
  if (text == QStringLiteral("true")) return true;
  if (text == QStringLiteral("false")) return false;
  return std::nullopt;
}

void QSettingsPreferences::setString(const QString& key, const QString& value) { store(key, value); }

void QSettingsPreferences::setInt(const QString& key, qint64 value) { store(key, QString::number(value)); }

void QSettingsPreferences::setBool(const QString& key, bool value) {
  store(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool QSettingsPreferences::contains(const QString& key) const { return settings_->contains(key); }

void QSettingsPreferences::remove(const QString& key) { change(key, std::nullopt); }

void QSettingsPreferences::store(const QString& key, const QVariant& value) { change(key, value); }

void QSettingsPreferences::clear() {
  settings_->clear();
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return;
  const QString path = settings_->fileName();
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
  throw PreferencesError(QStringLiteral("Could not clear the preferences in %1").arg(path));
}

void QSettingsPreferences::change(const QString& key, const std::optional<QVariant>& value) {
  // Must be read before apply overwrites it; nullopt records that the key was absent, so restoring
  // removes it again.
  const std::optional<QVariant> before = settings_->contains(key) ? std::optional(settings_->value(key)) : std::nullopt;
  apply(key, value);
  // setValue and remove alone only change memory; sync writes now, so the status below covers this
  // change.
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return;
  // Put back what the file still holds, so the change that was not saved does
  // not read as made, and start a fresh object, since QSettings keeps its
  // first error for good.
  apply(key, before);
  const QString path = settings_->fileName();
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
  throw PreferencesError(QStringLiteral("Could not save the preference \"%1\" to %2").arg(key, path));
}

void QSettingsPreferences::apply(const QString& key, const std::optional<QVariant>& value) {
  if (value) settings_->setValue(key, *value);
  else settings_->remove(key);
}

}  // namespace cw
