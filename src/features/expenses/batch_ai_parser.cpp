/*
 * Writes the prompts that ask a language model for transactions and turns its JSON answers into
 * batch entries. A pasted answer goes through parseBatchJson, which keeps the good items and
 * gathers a reason for each bad one; buildBatchCorrectionPrompt can then send those reasons back.
 * A chat reply goes through parseBatchChatReply, which is all or nothing and throws on the first
 * problem. Both yield entries whose date is still text, which batchEntryDate converts separately.
 */
#include "features/expenses/batch_ai_parser.h"

#include <QRegularExpression>

#include "base/errors.h"
#include "shared/utils/json_node.h"

namespace cw {

namespace {

const QString kMerchant = QStringLiteral("merchant");
const QString kAmount = QStringLiteral("amount");
const QString kDate = QStringLiteral("date");
const QString kIsIncome = QStringLiteral("isIncome");
const QString kIsPending = QStringLiteral("isPending");
const QString kNotes = QStringLiteral("notes");

// A value as a sentence quotes it: text as it is, anything else as JSON.
QString textForm(const JsonNode& v) { return v.isString() ? v.toString() : v.text(); }

QString removeAll(QString text, const QRegularExpression& pattern) { return text.remove(pattern); }

}  // namespace

// Checks only the kinds of the values. Unlike parseBatchJson, it lets an empty merchant, a
// negative amount or a malformed date through, so users of the chat route have to expect them.
BatchParseEntry BatchParseEntry::fromJson(const JsonNode& o) {
  BatchParseEntry e;
  e.merchant = json_read::textOr(o, kMerchant, QString());
  e.amount = json_read::number(o, kAmount);
  e.date = json_read::textOr(o, kDate, QString());
  e.isIncome = json_read::boolOr(o, kIsIncome, false);
  e.isPending = json_read::boolOr(o, kIsPending, false);
  e.notes = json_read::optText(o, kNotes);
  return e;
}

BatchParseResult parseBatchJson(const QString& text) {
  // Multiline mode lets ^ match at each line start, so this removes the opening fence with a tag
  // such as json and also a closing fence on its own line. closeFence is left with fences that end
  // a line of text, as in ]```.
  static const QRegularExpression openFence(QStringLiteral("^```[a-z]*\\n?"), QRegularExpression::MultilineOption);
  static const QRegularExpression closeFence(QStringLiteral("```$"), QRegularExpression::MultilineOption);
  // Checks the shape, not the calendar: 2026-02-31 passes here, and batchEntryDate later carries
  // it over to 2026-03-03.
  static const QRegularExpression datePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QString cleaned = removeAll(removeAll(text.trimmed(), openFence), closeFence).trimmed();
  BatchParseResult result;
  JsonNode root;
  try {
    root = JsonNode::parse(cleaned);
  } catch (const Error& e) {
    // Only the first line of the parser's message is kept, so each issue stays a single line in
    // the correction prompt's list.
    result.issues << QStringLiteral("Invalid JSON: ") + e.message().section(u'\n', 0, 0);
    return result;
  }
  if (!root.isArray()) {
    result.issues << QStringLiteral("Response is not a JSON array.");
    return result;
  }
  int n = 0;
  for (const JsonNode& item : root.elements()) {
    // The counter advances for skipped items too, so the label is the item's position in the
    // array, starting at 1.
    const QString label = QStringLiteral("Item ") + QString::number(++n);
    if (!item.isObject()) {
      result.issues << label + QStringLiteral(": not an object.");
      continue;
    }
    const JsonNode& merchant = item.value(kMerchant);
    // A merchant that is not text is accepted in its JSON form, so the number 711 becomes the name
    // "711".
    const QString merchantText = merchant.isNull() ? QString() : textForm(merchant);
    if (merchantText.trimmed().isEmpty()) {
      result.issues << label + QStringLiteral(": missing or empty \"merchant\".");
      continue;
    }
    // The quote and bracket opened here stay open; each message that uses this prefix must begin
    // by closing them.
    const QString named = label + QStringLiteral(" (\"") + merchantText;
    const JsonNode& amount = item.value(kAmount);
    // Written as a negated comparison so that NaN, which is not greater than 0, is refused along
    // with zero and negative amounts.
    if (!amount.isNumber() || !(amount.toDouble() > 0)) {
      result.issues << named + QStringLiteral("\"): \"amount\" must be a positive number.");
      continue;
    }
    const JsonNode& date = item.value(kDate);
    const QString dateText = date.isNull() ? QString() : textForm(date);
    if (!date.isString() || !datePattern.match(dateText).hasMatch()) {
      result.issues << named + QStringLiteral("\"): \"date\" must be YYYY-MM-DD (got \"") + dateText +
                           QStringLiteral("\").");
      continue;
    }
    const JsonNode& income = item.value(kIsIncome);
    if (!income.isBool()) {
      result.issues << named + QStringLiteral("\"): \"isIncome\" must be true or false.");
      continue;
    }
    // Kinds the rules above leave open still skip the item, with a reason.
    const JsonNode& pending = item.value(kIsPending);
    if (!pending.isNull() && !pending.isBool()) {
      result.issues << named + QStringLiteral("\"): \"isPending\" must be true or false.");
      continue;
    }
    const JsonNode& notes = item.value(kNotes);
    if (!notes.isNull() && !notes.isString()) {
      result.issues << named + QStringLiteral("\"): \"notes\" must be text or null.");
      continue;
    }
    // Built only once every check has passed, so an item ends up either in entries or in issues,
    // never in both. Each check skips the item at once, which limits it to one issue even when
    // several fields are wrong.
    BatchParseEntry e;
    e.merchant = merchantText.trimmed();
    e.amount = amount.toDouble();
    e.date = dateText;
    e.isIncome = income.toBool();
    e.isPending = pending.isBool() && pending.toBool();
    if (notes.isString()) e.notes = notes.toString();
    result.entries.push_back(e);
  }
  return result;
}

QString buildBatchCorrectionPrompt(const QString& previousResponse, const QStringList& issues) {
  QStringList lines{QStringLiteral("--- BATCH CORRECTION REQUEST ---"),
                    QStringLiteral("Your previous response had the following issues:"), QString()};
  for (const QString& issue : issues) lines << QStringLiteral("  - ") + issue;
  lines << QString()
        << QStringLiteral("Please fix only the items listed above and return the complete corrected JSON array "
                          "following the original schema.")
        << QStringLiteral("Do not modify rows that were not listed.") << QString()
        << QStringLiteral("Your previous response:") << previousResponse
        << QStringLiteral("--- END CORRECTION REQUEST ---");
  // The previous response goes in unaltered, so the model can return the complete array with the
  // unlisted rows as they were.
  return lines.join(u'\n');
}

const QString& batchExternalSystemPrompt() {
  static const QString prompt = QString::fromUtf8(
      R"PROMPT(You are a batch expense entry assistant for Coinwren personal finance app.
Analyze the image(s) or text provided and extract ALL expense and income transactions.
Return ONLY a valid JSON array -- no markdown, no explanation, no code blocks.

Each item in the array must have exactly these fields:
  "merchant"  -- string: store/payee name or income source
  "amount"    -- positive number: dollar amount (no symbols or commas)
  "date"      -- "YYYY-MM-DD": exact transaction date
  "isIncome"  -- boolean: true if money was received, false if spent
  "isPending" -- boolean: true if the transaction status is pending/uncleared, false if posted
  "notes"     -- string or null: memo, category hint, or other detail
  "category"  -- string or null: suggested category name if obvious

Example output:
[
  {"merchant":"Walmart","amount":45.23,"date":"2026-09-15","isIncome":false,"isPending":false,"notes":"groceries","category":"Grocery & Food"},
  {"merchant":"Direct Deposit","amount":2100.00,"date":"2026-09-15","isIncome":true,"isPending":false,"notes":"Paycheck","category":null},
  {"merchant":"Gas Station","amount":60.00,"date":"2026-09-15","isIncome":false,"isPending":true,"notes":"pending charge","category":null}
]
)PROMPT");
  return prompt;
}

QString buildBatchChatPrompt(const QString& today, const QString& input) {
  static const QString prompt = QString::fromUtf8(
      R"PROMPT(You are a batch expense entry assistant for a personal finance app.
The user will describe their recent expenses and income in natural language.
Extract every financial transaction and return a JSON array.
Each item MUST have exactly these fields:
  "merchant"  -- string: who they paid (expense) or received from (income)
  "amount"    -- positive number: dollar amount, no symbols
  "date"      -- "YYYY-MM-DD": use {today} if the user does not specify
  "isIncome"  -- boolean: true if they received money, false if they spent it
  "isPending" -- boolean: true if the transaction has not cleared yet (e.g. user says "pending", "not posted", "waiting to clear")
  "notes"     -- string or null: any extra detail they mentioned

Return ONLY a valid JSON array. No markdown, no explanation, no code blocks.
Example:
[{"merchant":"Walmart","amount":45.23,"date":"{today}","isIncome":false,"isPending":false,"notes":"groceries"},
 {"merchant":"Paycheck","amount":1200.00,"date":"{today}","isIncome":true,"isPending":false,"notes":null},
 {"merchant":"Gas Station","amount":60.00,"date":"{today}","isIncome":false,"isPending":true,"notes":"pending charge"}]
)PROMPT");
  // The date is filled in before the input is appended, so a literal {today} typed by the user
  // stays as typed. The replacement works on a copy, because the static prompt has to keep its
  // placeholders for the next call.
  return QString(prompt).replace(QStringLiteral("{today}"), today) + QStringLiteral("\n\nUser input:\n") +
         input.trimmed();
}

QString cleanBatchChatReply(const QString& reply) {
  // One pattern covers both fence positions. It leaves the line break after an opening fence,
  // which the final trim removes at the ends of the reply.
  static const QRegularExpression fences(QStringLiteral("^```[a-z]*|```$"), QRegularExpression::MultilineOption);
  return removeAll(reply.trimmed(), fences).trimmed();
}

std::vector<BatchParseEntry> parseBatchChatReply(const QString& reply) {
  const JsonNode root = JsonNode::parse(cleanBatchChatReply(reply));
  if (!root.isArray()) throw FormatError(QStringLiteral("The reply is not a JSON array"));
  std::vector<BatchParseEntry> out;
  for (const JsonNode& item : root.elements()) {
    // One bad element discards the whole reply, including the entries already read, since the
    // exception leaves before out is returned.
    if (!item.isObject()) throw FormatError(QStringLiteral("An element of the reply is not an object"));
    out.push_back(BatchParseEntry::fromJson(item));
  }
  return out;
}

std::optional<QDateTime> batchEntryDate(const QString& text) {
  static const QRegularExpression whole(QStringLiteral("^\\d+$"));
  const QStringList parts = text.split(u'-');
  // Parts after the third are ignored, but a time attached to the day, as in 2026-09-15T10:00,
  // makes that part fail the digit test below.
  if (parts.size() < 3) return std::nullopt;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    if (!whole.match(parts[i]).hasMatch()) return std::nullopt;
    bool ok = false;
    values[i] = parts[i].toInt(&ok);
    // Digits alone do not guarantee a fit: a number too large for int fails here.
    if (!ok) return std::nullopt;
  }
  // QDate refuses out-of-range parts: step from the first of the year instead.
  const QDate day = QDate(values[0], 1, 1).addMonths(values[1] - 1).addDays(values[2] - 1);
  // 2026-13-05 steps 12 months and 4 days from January 1 to 2027-01-05, and day 00 gives the last
  // day of the month before. Year 0 does not exist in QDate, so it ends here.
  if (!day.isValid()) return std::nullopt;
  return QDateTime(day, QTime(0, 0));
}

BatchAiAvailability decideBatchAiAvailability(const std::optional<QString>& visionProvider,
                                              const std::optional<QString>& aiEnabled, bool assistantAvailable,
                                              const std::optional<QString>& statementTier) {
  BatchAiAvailability a;
  // A missing provider counts as "none", and a missing aiEnabled is not equal to "1", so vision
  // stays off until both are set.
  a.vision = visionProvider.value_or(QStringLiteral("none")) != QLatin1String("none") &&
             aiEnabled == QStringLiteral("1");
  // Stays false when there is no tier, because toInt is then not called. Chat needs a tier that
  // parses as a number above 0, so "0" and "abc" both turn it off.
  bool ok = false;
  const int tier = statementTier ? statementTier->toInt(&ok) : 0;
  a.chat = assistantAvailable && ok && tier > 0;
  return a;
}

}  // namespace cw
