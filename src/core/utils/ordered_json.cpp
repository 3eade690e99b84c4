/*
 * Builds JSON text by joining pieces that are already encoded, so members come out in the order
 * they were added. Each add function returns the object, which lets calls be chained before text()
 * closes the braces.
 */
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cw {

QString jsonValueText(const QJsonValue& value) {
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  // A scalar is written as the single element of an array, brackets dropped.
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  // ["a"] is 5 bytes, so mid(1, 3) leaves "a" with its quotes.
  return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString jsonArrayText(const QStringList& elementTexts) {
  return QLatin1Char('[') + elementTexts.join(QLatin1Char(',')) + QLatin1Char(']');
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value) {
  return addRaw(key, jsonValueText(value));
}

OrderedJsonObject& OrderedJsonObject::addRaw(const QString& key, const QString& jsonText) {
  // Only the key is escaped here; jsonText goes in unchecked, and a repeated key gives two
  // members.
  members_ << jsonValueText(key) + QLatin1Char(':') + jsonText;
  return *this;
}

QString OrderedJsonObject::text() const { return QLatin1Char('{') + members_.join(QLatin1Char(',')) + QLatin1Char('}'); }

}  // namespace cw
