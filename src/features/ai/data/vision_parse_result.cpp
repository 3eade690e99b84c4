#include "features/ai/data/vision_parse_result.h"

#include "shared/utils/json_node.h"

namespace cw {

using namespace json_read;

VisionRecord VisionRecord::fromJson(const JsonNode& json) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("A record is ") + json.typeName() + QStringLiteral(", not an object"));
  VisionRecord r;
  r.type = text(json, QStringLiteral("type"));
  r.merchant = textOr(json, QStringLiteral("merchant"), QString());
  r.amount = number(json, QStringLiteral("amount"));
  r.date = text(json, QStringLiteral("date"));
  r.currency = textOr(json, QStringLiteral("currency"), QStringLiteral("USD"));
  r.confidence = number(json, QStringLiteral("confidence"));
  r.notes = optText(json, QStringLiteral("notes"));
  return r;
}

VisionParseResult VisionParseResult::fromJson(const JsonNode& json) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("The reply is ") + json.typeName() + QStringLiteral(", not an object"));
  VisionParseResult out;
  const JsonNode& records = json.value(QStringLiteral("records"));
  if (!records.isArray()) throw JsonTypeError(QStringLiteral("\"records\" is ") + records.typeName() + QStringLiteral(", not a list"));
  for (const JsonNode& item : records.elements()) out.records.push_back(VisionRecord::fromJson(item));
  // Checked, not kept.
  const JsonNode& period = json.value(QStringLiteral("statement_period"));
  if (period.isObject()) {
    (void)optText(period, QStringLiteral("from"));
    (void)optText(period, QStringLiteral("to"));
  }
  const JsonNode& account = json.value(QStringLiteral("account_info"));
  if (account.isObject()) {
    (void)optText(account, QStringLiteral("account_number_last_four"));
    (void)optText(account, QStringLiteral("institution_name"));
  }
  (void)text(json, QStringLiteral("document_type"));
  out.summary = textOr(json, QStringLiteral("summary"), QString());
  out.detectedApy = optNumber(json, QStringLiteral("detected_apy"));
  for (const char* key : {"detected_apr", "opening_balance", "closing_balance", "interest_earned", "interest_charged"})
    (void)optNumber(json, QString::fromLatin1(key));
  return out;
}

}  // namespace cw
