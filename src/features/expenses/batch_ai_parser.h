#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace cw {

class JsonNode;

// One item a language model or an outside chatbot gave for the batch grid.
struct BatchParseEntry {
  QString merchant;
  double amount = 0.0;
  QString date;  // expected as YYYY-MM-DD; not checked here
  bool isIncome = false;
  bool isPending = false;
  std::optional<QString> notes;

  // The chat reply's element: absent or null keys take their defaults, a
  // value of another kind throws JsonTypeError ("amount" is required).
  static BatchParseEntry fromJson(const JsonNode& object);
  bool operator==(const BatchParseEntry&) const = default;
};

// The usable items of a pasted answer and, per unusable item (or for the
// whole answer), why not.
struct BatchParseResult {
  std::vector<BatchParseEntry> entries;
  QStringList issues;
  bool hasIssues() const { return !issues.empty(); }
};

// Checks a pasted answer item by item; never throws.
BatchParseResult parseBatchJson(const QString& text);
// What to paste back into the chatbot so it mends the listed items.
QString buildBatchCorrectionPrompt(const QString& previousResponse, const QStringList& issues);
// The prompt the user gives the outside chatbot.
const QString& batchExternalSystemPrompt();

// The assistant's prompt for a typed description, `today` as YYYY-MM-DD.
QString buildBatchChatPrompt(const QString& today, const QString& input);
// The assistant's reply without code fences around or inside it.
QString cleanBatchChatReply(const QString& reply);
// The reply as entries; throws on anything but an array of valid objects.
std::vector<BatchParseEntry> parseBatchChatReply(const QString& reply);

// An entry's date text as a row date (local midnight; months and days out
// of range carry over); none keeps the row's own date.
std::optional<QDateTime> batchEntryDate(const QString& text);

// Which model entries the batch screen offers; the paste entry always shows.
struct BatchAiAvailability {
  bool vision = false;
  bool chat = false;
  bool operator==(const BatchAiAvailability&) const = default;
};
BatchAiAvailability decideBatchAiAvailability(const std::optional<QString>& visionProvider,
                                              const std::optional<QString>& aiEnabled, bool assistantAvailable,
                                              const std::optional<QString>& statementTier);

}  // namespace cw
