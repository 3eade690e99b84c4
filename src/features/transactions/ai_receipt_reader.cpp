/*
 * Asks an AI model for transaction records and turns its answer into ParsedRecord values. Prompt
 * builders produce the text, an AiModelClient sends it, and readAiRecords drives the exchange with
 * one retry when the answer cannot be parsed. Errors carried by the provider's future are turned
 * into failure text instead of being thrown at the caller. Which features are on is read from the
 * app's stored configuration.
 */
#include "features/transactions/ai_receipt_reader.h"

#include <QCoreApplication>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/vision_parse_result.h"
#include "shared/utils/json_node.h"
#include "shared/finance/transaction_save_handler.h"

namespace cw {

namespace {

// A missing session and a failed read both give an empty result, so callers cannot tell them from
// a key that is not set.
std::optional<QString> configValue(const QString& key) {
  AppSession* session = AppSession::current();
  if (!session) return std::nullopt;
  try {
    return appConfigDao(session->database()).getValue(key);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString providerOf(const QString& key) {
  const std::optional<QString> v = configValue(key);
  return v && !v->isEmpty() ? *v : QStringLiteral("none");
}

}  // namespace

// Returns a reference so that a caller can assign a factory of its own. While it is empty,
// makeAiModelClient falls back to the provider-backed client.
AiModelClientFactory& aiModelClientFactory() {
  static AiModelClientFactory factory;
  return factory;
}

namespace {

void deliverAiAnswer(QFuture<QString> future, AiModelClient::AnswerFn done) {
  // Passing the application object as context runs the continuation on its thread. Taking the
  // future itself, not its value, means a stored exception arrives here too: result() throws it
  // again and it becomes failure text.
  future.then(QCoreApplication::instance(), [done = std::move(done)](QFuture<QString> finished) {
    AiAnswer answer;
    try {
      answer.text = finished.result();
    } catch (...) {
      answer.failure = aiErrorText(std::current_exception());
    }
    done(std::move(answer));
  });
}

// A failure thrown before any request left still answers on a later turn.
template <class Call>
QFuture<QString> startAiCall(Call call) {
  try {
    return call();
  } catch (...) {
    return failedAiFuture<QString>(std::current_exception());
  }
}

}  // namespace

void AiProviderModelClient::callVision(const QByteArray& image, const QString& prompt, StatusFn onStatus,
                                       AnswerFn done) {
  // The lambda can capture by reference because startAiCall runs it before returning.
  deliverAiAnswer(startAiCall([&] { return AiProviderService().callVision(image, prompt, onStatus); }),
                  std::move(done));
}

void AiProviderModelClient::callText(const QString& prompt, StatusFn onStatus, AnswerFn done) {
  deliverAiAnswer(startAiCall([&] { return AiProviderService().callText(prompt, onStatus); }), std::move(done));
}

std::unique_ptr<AiModelClient> makeAiModelClient() {
  if (aiModelClientFactory()) return aiModelClientFactory()();
  return std::make_unique<AiProviderModelClient>();
}

AiCapabilities readAiCapabilities() {
  // Anything but "1", including an unset key, returns early. Past that, a provider that is unset,
  // empty or "none" turns off its own flag only: an empty vision_provider gives false for vision
  // and leaves the assistant flag to its own key.
  if (configValue(QStringLiteral("ai_enabled")) != QStringLiteral("1")) return {};
  return {providerOf(QStringLiteral("vision_provider")) != QLatin1String("none"),
          providerOf(QStringLiteral("assistant_provider")) != QLatin1String("none")};
}

QString aiRecordPrompt() {
  static const char* const kLines[] = {
      "You are a transaction parser for Coinwren.",
      "Return ONLY valid JSON -- no explanation, no markdown, no code fences.",
      "",
      "Schema:",
      "{",
      "  \"document_type\": \"receipt\",",
      "  \"records\": [",
      "    {",
      "      \"type\": \"expense\",",
      "      \"merchant\": \"string\",",
      "      \"amount\": 0.00,",
      "      \"date\": \"YYYY-MM-DD\",",
      "      \"currency\": \"USD\",",
      "      \"confidence\": 0.95,",
      "      \"notes\": null,",
      "      \"summary\": \"\"",
      "    }",
      "  ],",
      "  \"summary\": \"brief description\"",
      "}",
      "",
      "Use type \"expense\" for bank/cash purchases, \"cc_charge\" for credit card charges.",
      "Positive amount = charge. Negative amount = refund or credit.",
      "If currency not mentioned, use \"USD\".",
  };
  QString out;
  // Each line ends in a newline, the last one too. The text is read as Latin-1, so the lines must
  // stay within that character set.
  for (const char* line : kLines) out += QString::fromLatin1(line) + QLatin1Char('\n');
  return out;
}

QString aiRetrySuffix(const QString& previousAnswer) {
  return QStringLiteral("\n\nYour previous response could not be parsed.\nError: ") +
         QStringLiteral("Response failed schema validation") + QStringLiteral("\nPrevious response:\n") +
         previousAnswer + QStringLiteral("\n\nReturn ONLY valid JSON.");
}

QString aiChatPrompt(const QDate& today, const QString& input) {
  return aiRecordPrompt() + QStringLiteral("\n\nToday is ") + today.toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".\n\nUser input: ") + input;
}

std::optional<std::vector<ParsedRecord>> parseAiRecords(const QString& answer) {
  try {
    const VisionParseResult result = VisionParseResult::fromJson(JsonNode::parse(stripAiCodeFences(answer)));
    // Merchant, amount, date and confidence are the fields carried over. An answer that parses
    // with no records gives an empty vector, which still counts as success and causes no retry.
    std::vector<ParsedRecord> out;
    for (const VisionRecord& r : result.records)
      out.push_back(ParsedRecord::fromParsed(r.merchant, r.amount, r.date, r.confidence));
    return out;
  } catch (const Error&) {
    return std::nullopt;  // not JSON, or not the record shape
  }
}

void readAiRecords(const QString& prompt, AiCall call, std::function<void(AiReadOutcome)> done) {
  // The lambdas hold copies because the answer may come after this function has returned. A call
  // that fails outright is reported at once; only text that does not parse leads to the second
  // call, which repeats the full prompt with the bad answer added.
  call(prompt, [prompt, call, done](AiAnswer first) {
    if (!first.text) return done({std::nullopt, std::nullopt, first.failure});
    if (auto records = parseAiRecords(*first.text)) return done({std::move(records), std::nullopt, std::nullopt});
    call(prompt + aiRetrySuffix(*first.text), [done](AiAnswer second) {
      if (!second.text) return done({std::nullopt, std::nullopt, second.failure});
      if (auto records = parseAiRecords(*second.text)) return done({std::move(records), std::nullopt, std::nullopt});
      // After two unreadable answers the raw text of the second is handed back, with neither
      // records nor a failure set.
      done({std::nullopt, *second.text, std::nullopt});
    });
  });
}

}  // namespace cw
