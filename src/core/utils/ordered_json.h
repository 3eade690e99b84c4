#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace cw {

// Compact JSON objects whose keys stay in the order they were added
// (QJsonObject sorts its keys, which changes stored texts other readers
// compare byte for byte).
class OrderedJsonObject {
 public:
  // A scalar (string, number, bool, null) or a QJsonArray/QJsonObject, which
  // is written in Qt's own key order.
  OrderedJsonObject& add(const QString& key, const QJsonValue& value);
  // A member whose value is already JSON text (a nested ordered object or array).
  OrderedJsonObject& addRaw(const QString& key, const QString& jsonText);
  QString text() const;

 private:
  QStringList members_;
};

// The compact JSON text of one value.
QString jsonValueText(const QJsonValue& value);
// "[a,b,...]" of elements that are already JSON texts.
QString jsonArrayText(const QStringList& elementTexts);

}  // namespace cw
