#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

#include "base/errors.h"

namespace cw {

// The preferences file could not be written.
class PreferencesError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("PreferencesException"); }
};

// The key/value preferences store (view choices, demo flags, counters).
// Setters of a persistent store throw PreferencesError when the value could
// not be saved.
class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual std::optional<QString> getString(const QString& key) const = 0;
  virtual void setString(const QString& key, const QString& value) = 0;
  virtual std::optional<qint64> getInt(const QString& key) const = 0;
  virtual void setInt(const QString& key, qint64 value) = 0;
  virtual std::optional<bool> getBool(const QString& key) const = 0;
  virtual void setBool(const QString& key, bool value) = 0;
  virtual bool contains(const QString& key) const = 0;
  virtual void remove(const QString& key) = 0;
  // Removes every key.
  virtual void clear() = 0;
};

class InMemoryPreferences : public Preferences {
 public:
  std::optional<QString> getString(const QString& key) const override;
  void setString(const QString& key, const QString& value) override { values_.insert(key, value); }
  std::optional<qint64> getInt(const QString& key) const override;
  void setInt(const QString& key, qint64 value) override { values_.insert(key, value); }
  std::optional<bool> getBool(const QString& key) const override;
  void setBool(const QString& key, bool value) override { values_.insert(key, value); }
  bool contains(const QString& key) const override { return values_.contains(key); }
  void remove(const QString& key) override { values_.remove(key); }
  void clear() override { values_.clear(); }

 private:
  QHash<QString, QVariant> values_;
};

}  // namespace cw
