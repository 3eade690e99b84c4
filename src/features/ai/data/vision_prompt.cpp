/*
 * Supplies the prompt for reading one picture and judges the model's answer. A reply is stripped
 * of its code fence, parsed, checked against fixed lists and limits, and only then decoded into a
 * VisionParseResult. A failure on the way becomes an error text in the returned pair instead of an
 * exception. One bad entry rejects the whole reply.
 */
#include "features/ai/data/vision_prompt.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "features/ai/data/action_plan_prompt.h"
#include "shared/utils/json_node.h"

namespace cw {

namespace {

// Wider than the list in the prompt, which doesn't offer investment_statement or loan_statement;
// both are accepted if the model answers with them. Matching is case-sensitive.
const QStringList kDocumentTypes{QStringLiteral("bank_statement"), QStringLiteral("cc_statement"),
                                 QStringLiteral("investment_page"), QStringLiteral("investment_statement"),
                                 QStringLiteral("loan_statement"), QStringLiteral("paycheck"),
                                 QStringLiteral("receipt"),        QStringLiteral("unknown")};
// Also wider than the prompt: loan_payment and bank_snapshot pass here, though saveVisionRecords
// writes no row for them.
const QStringList kRecordTypes{QStringLiteral("expense"),        QStringLiteral("cc_charge"),
                               QStringLiteral("income"),         QStringLiteral("investment_snapshot"),
                               QStringLiteral("loan_payment"),   QStringLiteral("bank_snapshot")};
constexpr int kMaxRecords = 500;
constexpr int kMaxText = 500;
constexpr double kMaxAmount = 10'000'000'000.0;

const QRegularExpression& currencyRegex() {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z]{3}$"));
  return re;
}

// Length is counted in UTF-16 units, so 500 passes and 501 fails. Anything that is neither text
// nor null fails.
bool textUpTo(const JsonNode& v, bool nullAllowed) {
  if (v.isNull()) return nullAllowed;
  return v.isString() && v.toString().size() <= kMaxText;
}

bool validEntry(const JsonNode& e) {
  if (!e.isObject()) return false;
  // This asks for the key, not a value: a null merchant or currency passes below, while leaving
  // the key out fails. Notes may be absent altogether.
  for (const char* key : {"type", "merchant", "amount", "date", "currency", "confidence"}) {
    if (!e.contains(QString::fromLatin1(key))) return false;
  }
  const JsonNode& type = e.value(QStringLiteral("type"));
  if (!type.isString() || !kRecordTypes.contains(type.toString())) return false;
  static const QRegularExpression datePattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  const JsonNode& date = e.value(QStringLiteral("date"));
  // The pattern has to come before isRealDate, which only splits and converts. "2024-02-30" fits
  // the pattern and is then refused as no calendar day.
  if (!date.isString() || !datePattern.match(date.toString()).hasMatch() || !isRealDate(date.toString())) return false;
  const JsonNode& amount = e.value(QStringLiteral("amount"));
  // The finite test is needed because NaN compares false with both bounds and would slip through.
  // Zero and exactly 10,000,000,000 are accepted.
  if (!amount.isNumber() || !std::isfinite(amount.toDouble()) || amount.toDouble() < 0 || amount.toDouble() > kMaxAmount)
    return false;
  const JsonNode& confidence = e.value(QStringLiteral("confidence"));
  if (!confidence.isNumber() || confidence.toDouble() < 0 || confidence.toDouble() > 1) return false;
  if (!textUpTo(e.value(QStringLiteral("merchant")), true)) return false;
  if (!textUpTo(e.value(QStringLiteral("notes")), true)) return false;
  const JsonNode& currency = e.value(QStringLiteral("currency"));
  return currency.isNull() || (currency.isString() && currencyRegex().match(currency.toString()).hasMatch());
}

}  // namespace

const QString& visionRecordPrompt() {
  // The adjacent literals join into one string, so a line without its own \n would run into the
  // next.
  static const QString prompt = QStringLiteral(
      "You are a financial document parser. Analyze the image and extract all financial\n"
      "records you can find. Respond ONLY with a valid JSON object -- no markdown, no\n"
      "explanation, just the JSON.\n"
      "\n"
      "Required JSON schema:\n"
      "{\n"
      "  \"document_type\": \"bank_statement|cc_statement|investment_page|paycheck|receipt|unknown\",\n"
      "  \"records\": [\n"
      "    {\n"
      "      \"type\": \"expense|cc_charge|income|investment_snapshot\",\n"
      "      \"merchant\": \"string\",\n"
      "      \"amount\": 0.00,\n"
      "      \"date\": \"YYYY-MM-DD\",\n"
      "      \"currency\": \"USD\",\n"
      "      \"confidence\": 0.95,\n"
      "      \"notes\": \"string or null\"\n"
      "    }\n"
      "  ],\n"
      "  \"summary\": \"brief description\"\n"
      "}\n"
      "\n"
      "Rules:\n"
      "- amount must be a positive number\n"
      "- date must be YYYY-MM-DD format; use today if not visible\n"
      "- confidence: 1.0 = certain, 0.5 = uncertain\n"
      "- merchant is required -- use \"Unknown\" if not visible\n"
      "- Return an empty records array if nothing is found\n");
  return prompt;
}

bool isRealDate(const QString& date) {
  const QStringList parts = date.split(u'-');
  if (parts.size() != 3) return false;
  // toInt gives 0 for text it can't read, and month or day 0 is invalid, so bad parts yield false.
  // "2023-02-29" is false, "2024-02-29" true.
  return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()).isValid();
}

bool isValidVisionResponse(const JsonNode& reply) {
  if (!reply.isObject()) return false;
  for (const char* key : {"document_type", "records", "summary"}) {
    if (!reply.contains(QString::fromLatin1(key))) return false;
  }
  const JsonNode& type = reply.value(QStringLiteral("document_type"));
  if (!type.isString() || !kDocumentTypes.contains(type.toString())) return false;
  const JsonNode& records = reply.value(QStringLiteral("records"));
  // The size test runs before the loop, so an oversized list is refused without examining its
  // entries.
  if (!records.isArray() || records.elements().size() > size_t(kMaxRecords)) return false;
  for (const JsonNode& entry : records.elements()) {
    if (!validEntry(entry)) return false;
  }
  return true;
}

VisionParse parseAndValidateVision(const QString& reply) {
  try {
    const JsonNode json = JsonNode::parse(stripCodeFence(reply.trimmed()));
    // isValidVisionResponse would refuse this too, but with a generic text; this one tells the
    // model which kind it sent.
    if (!json.isObject()) throw JsonTypeError(QStringLiteral("The reply is ") + json.typeName() + QStringLiteral(", not an object"));
    // Validation precedes decoding because fromJson doesn't check ranges, lengths or dates.
    if (!isValidVisionResponse(json)) return {QStringLiteral("JSON schema validation failed."), std::nullopt};
    // Decoding can still throw, for instance on a "detected_apy" of the wrong kind, which
    // validation doesn't look at; the handlers below turn that into an error text.
    return {std::nullopt, VisionParseResult::fromJson(json)};
  } catch (const Error& e) {
    return {e.text(), std::nullopt};
  } catch (const std::exception& e) {
    return {QString::fromUtf8(e.what()), std::nullopt};
  }
}

}  // namespace cw
