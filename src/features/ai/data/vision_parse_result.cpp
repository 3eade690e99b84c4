#include "features/ai/data/vision_parse_result.h"

#include <QJsonArray>

namespace cw {

namespace {

[[noreturn]] void bad(const char* what) { throw VisionParseError(what); }

QString requiredText(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (!v.isString()) bad("a required text is missing");
  return v.toString();
}

double requiredNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (!v.isDouble()) bad("a required number is missing");
  return v.toDouble();
}

std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isString()) bad("a text field has the wrong kind");
  return v.toString();
}

std::optional<double> optionalNumber(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isDouble()) bad("a number field has the wrong kind");
  return v.toDouble();
}

}  // namespace

VisionRecord VisionRecord::fromJson(const QJsonObject& json) {
  VisionRecord r;
  r.type = requiredText(json, QStringLiteral("type"));
  r.merchant = optionalText(json, QStringLiteral("merchant")).value_or(QString());
  r.amount = requiredNumber(json, QStringLiteral("amount"));
  r.date = requiredText(json, QStringLiteral("date"));
  r.currency = optionalText(json, QStringLiteral("currency")).value_or(QStringLiteral("USD"));
  r.confidence = requiredNumber(json, QStringLiteral("confidence"));
  r.notes = optionalText(json, QStringLiteral("notes"));
  return r;
}

VisionParseResult VisionParseResult::fromJson(const QJsonObject& json) {
  const QJsonValue records = json.value(QStringLiteral("records"));
  if (!records.isArray()) bad("\"records\" is not a list");
  (void)requiredText(json, QStringLiteral("document_type"));
  VisionParseResult out;
  out.summary = optionalText(json, QStringLiteral("summary")).value_or(QString());
  for (const char* key : {"detected_apr", "opening_balance", "closing_balance", "interest_earned", "interest_charged"})
    (void)optionalNumber(json, QString::fromLatin1(key));
  out.detectedApy = optionalNumber(json, QStringLiteral("detected_apy"));
  for (const QJsonValue& item : records.toArray()) {
    if (!item.isObject()) bad("a record is not an object");
    out.records.push_back(VisionRecord::fromJson(item.toObject()));
  }
  return out;
}

}  // namespace cw
