/*
 * Converts a decoded JSON reply into typed records, throwing at the first value of the wrong kind.
 * The reply's fromJson calls the record's for each list item, so one bad record rejects the whole
 * reply and no partial result gets out. Kinds are checked here but ranges are not: a confidence of
 * 1.5 would pass.
 */
#include "features/ai/data/vision_parse_result.h"

#include "shared/utils/json_node.h"

namespace cw {

VisionRecord VisionRecord::fromJson(const JsonNode& json) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("A record is ") + json.typeName() + QStringLiteral(", not an object"));
  VisionRecord r;
  r.type = json_read::text(json, QStringLiteral("type"));
  // Merchant, currency and notes have fallbacks; type, amount, date and confidence are required.
  r.merchant = json_read::textOr(json, QStringLiteral("merchant"), QString());
  r.amount = json_read::number(json, QStringLiteral("amount"));
  r.date = json_read::text(json, QStringLiteral("date"));
  r.currency = json_read::textOr(json, QStringLiteral("currency"), QStringLiteral("USD"));
  r.confidence = json_read::number(json, QStringLiteral("confidence"));
  r.notes = json_read::optText(json, QStringLiteral("notes"));
  return r;
}

VisionParseResult VisionParseResult::fromJson(const JsonNode& json) {
  if (!json.isObject()) throw JsonTypeError(QStringLiteral("The reply is ") + json.typeName() + QStringLiteral(", not an object"));
  VisionParseResult out;
  const JsonNode& records = json.value(QStringLiteral("records"));
  if (!records.isArray()) throw JsonTypeError(QStringLiteral("\"records\" is ") + records.typeName() + QStringLiteral(", not a list"));
  // Reply order is kept, which matters because saveVisionRecords pairs records with ticks by
  // index.
  for (const JsonNode& item : records.elements()) out.records.push_back(VisionRecord::fromJson(item));
  // Checked, not kept.
  const JsonNode& period = json.value(QStringLiteral("statement_period"));
  // Only an object is looked into; another kind of value skips the block without an error.
  if (period.isObject()) {
    (void)json_read::optText(period, QStringLiteral("from"));
    (void)json_read::optText(period, QStringLiteral("to"));
  }
  const JsonNode& account = json.value(QStringLiteral("account_info"));
  if (account.isObject()) {
    (void)json_read::optText(account, QStringLiteral("account_number_last_four"));
    (void)json_read::optText(account, QStringLiteral("institution_name"));
  }
  (void)json_read::text(json, QStringLiteral("document_type"));
  out.summary = json_read::textOr(json, QStringLiteral("summary"), QString());
  out.detectedApy = json_read::optNumber(json, QStringLiteral("detected_apy"));
  // Read just for the exception a wrong kind raises; the numbers are dropped.
  for (const char* key : {"detected_apr", "opening_balance", "closing_balance", "interest_earned", "interest_charged"})
    (void)json_read::optNumber(json, QString::fromLatin1(key));
  return out;
}

}  // namespace cw
