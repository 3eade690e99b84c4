/*
 * Tries out a cloud provider's key and model with a small chat task or a test statement, and
 * reports through a future either nothing, for a pass, or a failure text. Each test builds the
 * provider's address, headers and body, then gives them to exchange with a reader from
 * gradedReply, which checks the status, extracts the answer and calls the grader. Outcomes of a
 * sent request pass through one place that masks the key. The other functions serve the setup
 * choices: provider names, default ports and the check of a local server's address.
 */
#include "features/ai/data/connection_test_requests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <functional>

#include "core/update/shared_promise.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/connection_test_checks.h"
#include "features/ai/data/local_ai_url_validator.h"
#include "features/ai/data/statement_parser_prompt.h"

namespace cw {

namespace {

// These ids steer the branches below and also fill the provider list, so the list and the tests
// agree on their spelling.
const QString kGeminiId = QStringLiteral("gemini");
const QString kClaudeId = QStringLiteral("claude");
const QString kOpenAiId = QStringLiteral("openai");
const QString kUnknownProvider = QStringLiteral("Unknown provider");
const QString kVisionUserText = QStringLiteral("Parse this bank statement.");

using ConnectionTestOutcome = std::optional<QString>;
using ReadReply = std::function<ConnectionTestOutcome(const AiHttpReply&)>;

// Wraps an outcome known without a request in a finished future, so callers handle a refusal like
// any other result.
QFuture<ConnectionTestOutcome> done(ConnectionTestOutcome outcome) {
  return QtFuture::makeReadyFuture(std::move(outcome));
}

QByteArray jsonBody(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Provider authentication and body headers; the key never goes into the address.
QList<QPair<QByteArray, QByteArray>> authHeaders(const QString& providerId, const QString& apiKey) {
  QList<QPair<QByteArray, QByteArray>> headers;
  auto add = [&headers](const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); };
  // OpenAI is the last branch by elimination. Both tests turn other ids away with isCloud before
  // they get here.
  if (providerId == kGeminiId) {
    add("x-goog-api-key", apiKey.toUtf8());
    add("Content-Type", "application/json");
  } else if (providerId == kClaudeId) {
    add("x-api-key", apiKey.toUtf8());
    // Anthropic's API requires a version header with each request.
    add("anthropic-version", "2023-06-01");
    add("content-type", "application/json");
  } else {
    add("Authorization", "Bearer " + apiKey.toUtf8());
    add("Content-Type", "application/json");
  }
  return headers;
}

QString baseOf(const AiProviderEnvironment& env, const QString& providerId) {
  if (providerId == kGeminiId) return env.endpoints.geminiBase;
  if (providerId == kClaudeId) return env.endpoints.anthropicBase;
  return env.endpoints.openAiBase;
}

// The Gemini generate address; the model id is one path segment.
QUrl geminiGenerateUrl(const AiProviderEnvironment& env, const QString& model) {
  // Encoding also covers the slash, so a model named "a/b" becomes "a%2Fb" and can't add a path
  // level. The :generateContent suffix is appended afterwards because its colon must stay as it
  // is.
  return QUrl(env.endpoints.geminiBase + QStringLiteral("/v1beta/models/") +
              QString::fromLatin1(QUrl::toPercentEncoding(model)) + QStringLiteral(":generateContent"));
}

// Sends one request and reads its reply; every failure becomes its text.
QFuture<ConnectionTestOutcome> exchange(const AiProviderEnvironment& env, const AiHttpRequest& request,
                                        const QString& apiKey, ReadReply read) {
  // Copies of this promise must share one state: finish resolves the copy it captured, while the
  // caller waits on the future taken from this one.
  SharedPromise<ConnectionTestOutcome> promise;
  auto finish = [promise, apiKey](ConnectionTestOutcome outcome) {
    // Masking here covers status messages, grader messages and exception texts alike, including a
    // reply that repeats the key. A pass carries no text and is left alone.
    if (outcome) outcome = withoutSecrets(*outcome, apiKey);
    promise.resolve(std::move(outcome));
  };
  QFuture<AiHttpReply> sent;
  try {
    // A failure thrown before there is a future to watch is turned into an outcome as well, so
    // callers find it in the same place as a failed transfer.
    sent = sendAiRequest(env.http(), request);
  } catch (...) {
    finish(aiErrorText(std::current_exception()));
    return promise.future();
  }
  whenAiDone<AiHttpReply>(
      sent,
      [finish, read](AiHttpReply reply) {
        ConnectionTestOutcome outcome;
        // An exception escaping from the reader would skip finish and leave the caller's future
        // without a result, so it is turned into text first.
        try {
          outcome = read(reply);
        } catch (...) {
          outcome = aiErrorText(std::current_exception());
        }
        finish(std::move(outcome));
      },
      [finish](std::exception_ptr error) { finish(aiErrorText(error)); });
  return promise.future();
}

// The failure a status gives in the chat and vision tests, nothing for 200.
ConnectionTestOutcome testStatusFailure(const QString& providerId, int status) {
  if (providerId == kGeminiId) {
    // For Gemini 400 and 403 have their own messages; for the other providers they fall through to
    // the plain "HTTP 400" and "HTTP 403" below.
    if (status == 400) return QStringLiteral("Bad request - check model name");
    if (status == 401 || status == 403) return QStringLiteral("Invalid API key");
  } else if (status == 401) {
    return QStringLiteral("Invalid API key");
  }
  // This must precede the general test, which would also match: 503 gives "Server error (503) --
  // try a different model" instead of "HTTP 503".
  if (status >= 500) {
    return QStringLiteral("Server error (") + QString::number(status) + QStringLiteral(") -- try a different model");
  }
  // Other success codes, such as 204, count as failures too, since the tests need a body to grade.
  if (status != 200) return QStringLiteral("HTTP ") + QString::number(status);
  return std::nullopt;
}

// The reply's text at the provider's path, passed to `grade`.
ReadReply gradedReply(const QString& providerId, std::function<ConnectionTestOutcome(const QString&)> grade) {
  // The closure owns its copies of the id and the grader, because it runs when the reply arrives,
  // after the test function has returned.
  return [providerId, grade = std::move(grade)](const AiHttpReply& reply) -> ConnectionTestOutcome {
    // The status goes first: an error body has no answer at the expected path, and reading it
    // would hide the real cause behind a message about missing text.
    if (auto failure = testStatusFailure(providerId, reply.status)) return failure;
    std::optional<QString> text;
    if (providerId == kGeminiId) {
      // Names step into objects and numbers into arrays, so this reads
      // candidates[0].content.parts[0].text. Later candidates and parts are not graded.
      text = aiReplyText(reply.body, {QStringLiteral("candidates"), 0, QStringLiteral("content"), QStringLiteral("parts"), 0,
                                      QStringLiteral("text")});
    } else if (providerId == kClaudeId) {
      text = aiReplyText(reply.body, {QStringLiteral("content"), 0, QStringLiteral("text")});
    } else {
      text = aiReplyText(reply.body, {QStringLiteral("choices"), 0, QStringLiteral("message"), QStringLiteral("content")});
    }
    if (!text) return QStringLiteral("The reply holds no answer text");
    return grade(*text);
  };
}

// Ids that the setup list offers can still be refused here: the managed provider and the local
// servers are not among these three.
bool isCloud(const QString& providerId) {
  return providerId == kGeminiId || providerId == kClaudeId || providerId == kOpenAiId;
}

QString modelOr(const std::optional<QString>& model, const QString& fallback) {
  // An empty model name counts as no choice, so a cleared field leads to the default and not to a
  // request without a model.
  return model && !model->isEmpty() ? *model : fallback;
}

}  // namespace

const QList<AiSetupProvider>& aiSetupProviders() {
  // Built on the first call and kept, so the reference stays valid. It copies the ids defined
  // above, which must be initialised by then; don't call this from another static initialiser.
  static const QList<AiSetupProvider> providers{{kManagedAiProvider, QStringLiteral("Coinwren AI")},
                                                {kGeminiId, QStringLiteral("Gemini")},
                                                {kClaudeId, QStringLiteral("Claude")},
                                                {kOpenAiId, QStringLiteral("OpenAI")},
                                                {QStringLiteral("ollama"), QStringLiteral("Ollama (Local)")},
                                                {QStringLiteral("jan"), QStringLiteral("Jan AI (Local)")},
                                                {QStringLiteral("lmstudio"), QStringLiteral("LM Studio (Local)")}};
  return providers;
}

QString aiSetupProviderLabel(const QString& providerId) {
  for (const AiSetupProvider& p : aiSetupProviders())
    if (p.id == providerId) return p.label;
  // An id that isn't in the list is shown as it is, so a label is available for it too.
  return providerId;
}

// The port table doubles as the list of local servers: giving an id a default port below makes it
// local, and an empty port means it isn't.
bool isLocalModelServer(const QString& providerId) { return !localModelServerDefaultPort(providerId).isEmpty(); }

QString localModelServerDefaultPort(const QString& providerId) {
  if (providerId == QLatin1String("ollama")) return QStringLiteral("11434");
  if (providerId == QLatin1String("jan")) return QStringLiteral("1337");
  if (providerId == QLatin1String("lmstudio")) return QStringLiteral("1234");
  return {};
}

std::optional<QString> blockedLocalServerMessage(const QString& url, const QString& port) {
  const std::optional<QString> message = validateLocalAiUrl(url + u':' + port);
  if (!message) return std::nullopt;
  const QString lead = QStringLiteral("Blocked: ");
  // The lead is added only where it is missing, so a message that already starts with it isn't
  // given a second one.
  return message->startsWith(lead) ? *message : QString(lead + *message);
}

QString withoutSecrets(const QString& text, const QString& secret) {
  QString out = text;
  // An empty secret must be skipped, because replacing an empty text would insert the mark
  // throughout the message. The replacement runs before sanitizeError, while the key still stands
  // in the text exactly as given.
  if (!secret.isEmpty()) out.replace(secret, QStringLiteral("[key]"));
  return sanitizeError(out);
}

QFuture<ConnectionTestOutcome> testProviderChat(const AiProviderEnvironment& env, const QString& providerId,
                                                const QString& apiKey, const std::optional<QString>& model) {
  // Must come first: the helpers below treat any id they don't know as OpenAI, so without this
  // test "ollama" and its key would go to the OpenAI address.
  if (!isCloud(providerId)) return done(kUnknownProvider);
  const QString prompt = connectionTestChatPrompt();
  AiHttpRequest request;
  request.headers = authHeaders(providerId, apiKey);
  request.timeoutMs = kChatTestTimeoutMs;
  if (providerId == kGeminiId) {
    request.url = geminiGenerateUrl(env, modelOr(model, QStringLiteral("gemini-1.5-flash")));
    // The expected answer is one object with two short fields, so the cap of 200 tokens leaves
    // room for it while limiting a model that rambles.
    request.body = jsonBody({{QStringLiteral("contents"),
                              QJsonArray{QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), prompt}}}}}}},
                             {QStringLiteral("generationConfig"), QJsonObject{{QStringLiteral("maxOutputTokens"), 200}}}});
  } else {
    // With plain text content Claude and OpenAI accept the same body, so they share this branch
    // and differ in path and default model. The vision test needs separate branches because their
    // file parts differ.
    const bool claude = providerId == kClaudeId;
    request.url = QUrl(baseOf(env, providerId) + (claude ? QStringLiteral("/v1/messages") : QStringLiteral("/v1/chat/completions")));
    request.body = jsonBody(
        {{QStringLiteral("model"), modelOr(model, claude ? QStringLiteral("claude-haiku-20240307") : QStringLiteral("gpt-4o-mini"))},
         {QStringLiteral("max_tokens"), 200},
         {QStringLiteral("messages"),
          QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), prompt}}}}});
  }
  return exchange(env, request, apiKey, gradedReply(providerId, validateChatTestResponse));
}

QFuture<ConnectionTestOutcome> testProviderVision(const AiProviderEnvironment& env, const QString& providerId,
                                                  const QString& apiKey, const std::optional<QString>& model,
                                                  const QByteArray& file, const QString& mediaType) {
  if (!isCloud(providerId)) return done(kUnknownProvider);
  // The prompt has to lead the model to a JSON object with an "actions" array, since that is what
  // the vision grader counts.
  const QString prompt = actionPlanDocumentPrompt();
  // Base64 is pure ASCII, so the Latin-1 conversion loses nothing. The text is about a third
  // longer than the file: 3 MB become 4 MB in the body.
  const QString data = QString::fromLatin1(file.toBase64());
  // The comparison is exact, so a media type with other capitals or an added parameter is treated
  // as an image. It decides the kind of file part for Claude and OpenAI.
  const bool pdf = mediaType == QStringLiteral("application/pdf");
  const QJsonObject userText{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), kVisionUserText}};
  AiHttpRequest request;
  request.headers = authHeaders(providerId, apiKey);
  request.timeoutMs = kVisionTestTimeoutMs;
  if (providerId == kGeminiId) {
    request.url = geminiGenerateUrl(env, modelOr(model, QStringLiteral("gemini-1.5-flash")));
    // Gemini takes documents and images in the same kind of part, so the media type alone tells
    // them apart and the pdf flag isn't needed.
    const QJsonObject inlineData{{QStringLiteral("mimeType"), mediaType}, {QStringLiteral("data"), data}};
    request.body = jsonBody(
        {{QStringLiteral("system_instruction"),
          QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), prompt}}}}}},
         {QStringLiteral("contents"),
          QJsonArray{QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("inlineData"), inlineData}},
                                                                      QJsonObject{{QStringLiteral("text"), kVisionUserText}}}}}}},
         {QStringLiteral("generationConfig"), QJsonObject{{QStringLiteral("maxOutputTokens"), 2000}}}});
  } else if (providerId == kClaudeId) {
    request.url = QUrl(env.endpoints.anthropicBase + QStringLiteral("/v1/messages"));
    // Claude wants the bare base64 text with the media type in a field beside it, not the data:
    // address that OpenAI takes.
    const QJsonObject source{{QStringLiteral("type"), QStringLiteral("base64")},
                             {QStringLiteral("media_type"), mediaType},
                             {QStringLiteral("data"), data}};
    const QJsonObject filePart{{QStringLiteral("type"), pdf ? QStringLiteral("document") : QStringLiteral("image")},
                               {QStringLiteral("source"), source}};
    // The instructions go into the top-level "system" field here, while the OpenAI branch sends
    // them as a first message with the role "system".
    request.body = jsonBody(
        {{QStringLiteral("model"), modelOr(model, QStringLiteral("claude-haiku-20240307"))},
         {QStringLiteral("max_tokens"), 2000},
         {QStringLiteral("system"), prompt},
         {QStringLiteral("messages"), QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                             {QStringLiteral("content"), QJsonArray{filePart, userText}}}}}});
  } else {
    request.url = QUrl(env.endpoints.openAiBase + QStringLiteral("/v1/chat/completions"));
    // A PDF travels as a named file and an image as an image_url, both with the content inside a
    // data: address. The QString(...) wrappers make the joined text a real QString, which matters
    // if + yields a string builder.
    const QJsonObject filePart =
        pdf ? QJsonObject{{QStringLiteral("type"), QStringLiteral("file")},
                          {QStringLiteral("file"), QJsonObject{{QStringLiteral("filename"), QStringLiteral("bank_statement.pdf")},
                                                               {QStringLiteral("file_data"),
                                                                QString(QStringLiteral("data:application/pdf;base64,") + data)}}}}
            : QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                          {QStringLiteral("image_url"),
                           QJsonObject{{QStringLiteral("url"), QString(QStringLiteral("data:image/png;base64,") + data)}}}};
    request.body = jsonBody(
        {{QStringLiteral("model"), modelOr(model, QStringLiteral("gpt-4o"))},
         {QStringLiteral("max_tokens"), 2000},
         {QStringLiteral("messages"),
          QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), prompt}},
                     QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                 {QStringLiteral("content"), QJsonArray{filePart, userText}}}}}});
  }
  // The key is already in the headers; exchange takes it again so that it can mask it in a failure
  // text.
  return exchange(env, request, apiKey, gradedReply(providerId, validateVisionTestResponse));
}

}  // namespace cw
