/*
 * Grades a model's replies to the two connection tests and returns the text of the first check
 * that fails, or nothing on a pass. Both graders trim the reply, decode it as a JSON object and
 * then look at its content. The chat prompt and its grader are a pair: banana becomes apple and 3
 * times 4 gives the 12 that is checked, so neither can change alone.
 */
#include "features/ai/data/connection_test_checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace cw {

namespace {

// The text from the first "{" to the last "}" when both are there in that
// order; else the text unchanged.
QString outerBraces(const QString& text) {
  const qsizetype open = text.indexOf(u'{');
  const qsizetype close = text.lastIndexOf(u'}');
  if (open < 0 || close <= open) return text;
  // Both braces are kept, hence the + 1: in ok {"a":1}! they sit at 3 and 9, and 7 characters from
  // 3 give {"a":1}.
  return text.mid(open, close - open + 1);
}

std::optional<QJsonObject> decodeReplyObject(const QString& text) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  // Valid JSON that isn't an object, such as a bare array, is refused too, since the graders look
  // fields up by name.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

// How a decoded value reads in a message: text as it is, numbers without a
// needless fraction, a missing value as null.
QString valueText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double:
      // With 'g' trailing zeros vanish, so 12.0 reads "12" and 3.5 stays "3.5". Values of 1e15 and
      // above switch to exponent form.
      return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
  }
  return QStringLiteral("null");
}

}  // namespace

const QString& connectionTestChatPrompt() {
  static const QString prompt = QStringLiteral(
      "You are a JSON transformation assistant. Transform the following JSON object exactly as instructed and "
      "respond with ONLY the transformed JSON, no explanation, no markdown.\n"
      "Input: {\"item\":\"banana\",\"qty\":3}\n"
      "Instructions: Change item to \"apple\". Multiply qty by 4.\n"
      "Respond with only the JSON object.");
  return prompt;
}

std::optional<QString> validateChatTestResponse(const QString& reply) {
  // The cut is made for every chat reply, so a sentence or a code fence around the object doesn't
  // fail this test, unlike the vision test.
  const auto object = decodeReplyObject(outerBraces(reply.trimmed()));
  if (!object) return QStringLiteral("Chat check: response is not valid JSON");
  const QJsonValue item = object->value(QStringLiteral("item"));
  if (!item.isString() || item.toString() != QStringLiteral("apple")) {
    return QStringLiteral("Chat check: item field wrong (got \"") + valueText(item) +
           QStringLiteral("\", expected \"apple\")");
  }
  const QJsonValue qty = object->value(QStringLiteral("qty"));
  if (!qty.isDouble() || qty.toDouble() != 12.0) {
    return QStringLiteral("Chat check: qty field wrong (got ") + valueText(qty) + QStringLiteral(", expected 12)");
  }
  return std::nullopt;
}

std::optional<QString> validateVisionTestResponse(const QString& reply) {
  QString text = reply.trimmed();
  // Prose around a bare object is a model ignoring the prompt; only a fenced
  // answer is cut down to its object.
  if (text.contains(QStringLiteral("```"))) text = outerBraces(text);
  const auto object = decodeReplyObject(text);
  if (!object) return QStringLiteral("Vision check: response is not valid JSON");
  const QJsonValue actions = object->value(QStringLiteral("actions"));
  // A missing "actions" field or one of another type counts as zero entries, so it ends in the
  // same message as an empty array. Entries are counted, not inspected.
  const qsizetype count = actions.isArray() ? actions.toArray().size() : 0;
  if (count < 3) {
    return QStringLiteral("Vision check: ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" transaction") : QStringLiteral(" transactions")) +
           QStringLiteral(" parsed (expected 3+)");
  }
  // The text has decoded as JSON by now, so the search covers the object itself and no prose
  // around it. Lowercasing lets any capitalisation of the bank name match.
  const QString lower = text.toLower();
  if (!lower.contains(QStringLiteral("quillmere"))) return QStringLiteral("Vision check: bank name not recognized");
  if (!lower.contains(QStringLiteral("1234"))) return QStringLiteral("Vision check: account last 4 not found");
  return std::nullopt;
}

}  // namespace cw
