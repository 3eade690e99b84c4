/*
 * Reads typed values back from the in-memory map without converting: after setInt of 1, getString
 * and getBool both give nullopt.
 */
#include "platform/preferences.h"

namespace cw {

std::optional<QString> InMemoryPreferences::getString(const QString& key) const {
  auto it = values_.constFind(key);
  if (it == values_.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
  return it->toString();
}

std::optional<qint64> InMemoryPreferences::getInt(const QString& key) const {
  auto it = values_.constFind(key);
  // qint64 is long long, so setInt stores a LongLong variant and this type check matches it.
  if (it == values_.constEnd() || it->typeId() != QMetaType::LongLong) return std::nullopt;
  return it->toLongLong();
}

std::optional<bool> InMemoryPreferences::getBool(const QString& key) const {
  auto it = values_.constFind(key);
  if (it == values_.constEnd() || it->typeId() != QMetaType::Bool) return std::nullopt;
  return it->toBool();
}

}  // namespace cw
