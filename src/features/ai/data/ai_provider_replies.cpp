/*
 * Translates between AI calls and the JSON that the providers' HTTP APIs speak. On the way out, a
 * quoted prompt or a list of content parts becomes a request body, with headers and, for Gemini, a
 * URL built to match. On the way back, a reader turns the HTTP reply into plain text or throws.
 * The readers depend on their arguments alone, which matters because sendAndRead runs them on a
 * worker thread for bodies over 256 KiB. Builders hand nested JSON to each other as finished text,
 * so whatever reaches addRaw must already be valid JSON.
 */
#include "features/ai/data/ai_provider_replies.h"

#include "features/ai/data/local_ai_url_validator.h"

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_base.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

QString status(int code) { return QString::number(code); }

// Called for the size check: the readers ignore the returned text and parse reply.body themselves.
// It comes before the status checks, so the check applies to error replies as well as to a 200.
QString capped(const AiHttpReply& reply) {
  const QString text = QString::fromUtf8(reply.body);
  checkResponseSize(text);
  return text;
}

// Walks choices[0].message.content, where names select object members and 0 the first array
// element. The caller supplies the failure message because OpenAI and the compatible servers share
// this path but are named differently in errors.
QString openAiPath(const QByteArray& body, const QString& missing) {
  const auto text = aiReplyText(body, {QStringLiteral("choices"), 0, QStringLiteral("message"), QStringLiteral("content")});
  if (!text) throw AiCallException(missing);
  return *text;
}

// Wraps the content as a one-message conversation. A contentJson of "Hi", quotes included, gives
// [{"role":"user","content":"Hi"}]; an unquoted Hi would break the JSON, since addRaw inserts its
// text as it stands.
QString userMessages(const QString& contentJson) {
  return jsonArrayText({OrderedJsonObject().add(QStringLiteral("role"), QStringLiteral("user")).addRaw(QStringLiteral("content"), contentJson).text()});
}

}  // namespace

QString readOpenAiReply(const AiHttpReply& reply) {
  capped(reply);
  // A rejected key is a settings problem, so it gets the exception type that means "not
  // configured" instead of the one for a failed request.
  if (reply.status == 401) throw AiNotConfiguredException(QStringLiteral("OpenAI API key rejected. Check Settings -> AI Setup."));
  if (reply.status == 429) throw AiCallException(QStringLiteral("OpenAI rate limit (429)."));
  if (reply.status == 200) return openAiPath(reply.body, QStringLiteral("OpenAI response missing expected content field."));
  throw AiCallException(QStringLiteral("OpenAI returned HTTP ") + status(reply.status) + u'.');
}

QString readClaudeReply(const AiHttpReply& reply) {
  capped(reply);
  if (reply.status == 401) throw AiNotConfiguredException(QStringLiteral("Claude API key rejected. Check Settings -> AI Setup."));
  if (reply.status == 429) throw AiCallException(QStringLiteral("Claude rate limit (429)."));
  if (reply.status == 200) {
    const auto text = aiReplyText(reply.body, {QStringLiteral("content"), 0, QStringLiteral("text")});
    if (!text) throw AiCallException(QStringLiteral("Claude response missing expected text field."));
    return *text;
  }
  throw AiCallException(QStringLiteral("Claude returned HTTP ") + status(reply.status) + u'.');
}

// The model goes into the HTTP status messages because a fallback walk may try several models, and
// the failure should tell which one it came from. There is no separate case for 401 here; it ends
// in the general HTTP message.
QString readGeminiReply(const AiHttpReply& reply, const QString& model) {
  capped(reply);
  if (reply.status == 429) throw AiCallException(QStringLiteral("Gemini rate limit (429) -- model: ") + model);
  if (reply.status == 503) throw AiCallException(QStringLiteral("Gemini unavailable (503) -- model: ") + model);
  if (reply.status == 200) {
    const auto text = aiReplyText(reply.body, {QStringLiteral("candidates"), 0, QStringLiteral("content"),
                                               QStringLiteral("parts"), 0, QStringLiteral("text")});
    if (!text) throw AiCallException(QStringLiteral("Gemini response missing expected text field."));
    return *text;
  }
  throw AiCallException(QStringLiteral("Gemini returned HTTP ") + status(reply.status) + QStringLiteral(" -- model: ") + model);
}

// The status is checked before the body is parsed, so an error page that is not JSON is still
// reported by its HTTP code.
QString readOllamaReply(const AiHttpReply& reply, bool withCap) {
  if (withCap) capped(reply);
  if (reply.status != 200) throw AiCallException(QStringLiteral("Ollama returned HTTP ") + status(reply.status) + u'.');
  const auto text = aiReplyText(reply.body, {QStringLiteral("response")});
  if (!text) throw AiCallException(QStringLiteral("Ollama response missing expected response field."));
  return *text;
}

QString readOpenAiCompatibleReply(const AiHttpReply& reply, const QString& providerId) {
  capped(reply);
  if (reply.status == 200) return openAiPath(reply.body, providerId + QStringLiteral(" response missing content field."));
  throw AiCallException(providerId + QStringLiteral(" returned HTTP ") + status(reply.status) + u'.');
}

QByteArray openAiBody(const QString& model, const QString& contentJson) {
  return OrderedJsonObject()
      .add(QStringLiteral("model"), model)
      .addRaw(QStringLiteral("messages"), userMessages(contentJson))
      .text()
      .toUtf8();
}

// Anthropic's Messages API requires max_tokens, which is why this body has a field that openAiBody
// does without. It limits the answer to 2048 tokens.
QByteArray claudeBody(const QString& model, const QString& contentJson) {
  return OrderedJsonObject()
      .add(QStringLiteral("model"), model)
      .add(QStringLiteral("max_tokens"), 2048)
      .addRaw(QStringLiteral("messages"), userMessages(contentJson))
      .text()
      .toUtf8();
}

// The model is absent from this body because Gemini takes it from the URL, see geminiUrl. The
// result has the shape {"contents":[{"parts":[...]}]}, without a role.
QByteArray geminiBody(const QString& partsJson) {
  const QString contents = jsonArrayText({OrderedJsonObject().addRaw(QStringLiteral("parts"), partsJson).text()});
  return OrderedJsonObject().addRaw(QStringLiteral("contents"), contents).text().toUtf8();
}

QByteArray ollamaBody(const QString& model, const QString& prompt, const QStringList& imagesBase64, bool withImages) {
  OrderedJsonObject body;
  body.add(QStringLiteral("model"), model).add(QStringLiteral("prompt"), prompt);
  // With withImages set, an empty list still writes "images":[]; without it the key is left out
  // altogether, whatever the list holds.
  if (withImages) {
    QStringList quoted;
    // The quotes are added without any escaping, so the entries must be plain Base64, whose
    // alphabet has no quote or backslash.
    for (const QString& image : imagesBase64) quoted << u'"' + image + u'"';
    body.addRaw(QStringLiteral("images"), jsonArrayText(quoted));
  }
  // Ollama streams its answer as a series of JSON objects unless told not to. readOllamaReply
  // expects a single object with one "response" field, so this must stay false.
  body.add(QStringLiteral("stream"), false);
  return body.text().toUtf8();
}

QString quotedBase64(const QByteArray& bytes) { return u'"' + AiProviderBase::toBase64(bytes) + u'"'; }

namespace {

QString textPart(const QString& prompt) {
  return OrderedJsonObject().add(QStringLiteral("type"), QStringLiteral("text")).add(QStringLiteral("text"), prompt).text();
}

}  // namespace

QString openAiImageParts(const QList<QByteArray>& pages, const QString& prompt) {
  QStringList parts;
  for (const QByteArray& page : pages) {
    // The image travels inside the URL itself: a page with the three bytes "Man" becomes
    // data:image/jpeg;base64,TWFu. The type is fixed and the bytes are not inspected, so pages
    // must be JPEG data.
    const QString url = OrderedJsonObject()
                            .addRaw(QStringLiteral("url"), QStringLiteral("\"data:image/jpeg;base64,") + AiProviderBase::toBase64(page) + u'"')
                            .text();
    parts << OrderedJsonObject().add(QStringLiteral("type"), QStringLiteral("image_url")).addRaw(QStringLiteral("image_url"), url).text();
  }
  // The prompt follows the pages here and in claudeImageParts, while geminiImageParts puts it
  // first. With no pages the list holds just the prompt.
  parts << textPart(prompt);
  return jsonArrayText(parts);
}

QString claudeImageParts(const QList<QByteArray>& pages, const QString& prompt) {
  QStringList parts;
  for (const QByteArray& page : pages) {
    const QString source = OrderedJsonObject()
                               .add(QStringLiteral("type"), QStringLiteral("base64"))
                               .add(QStringLiteral("media_type"), QStringLiteral("image/jpeg"))
                               .addRaw(QStringLiteral("data"), quotedBase64(page))
                               .text();
    // The type "image" goes with a nested source object, unlike OpenAI's image_url part, so the
    // two part lists cannot be swapped between providers.
    parts << OrderedJsonObject().add(QStringLiteral("type"), QStringLiteral("image")).addRaw(QStringLiteral("source"), source).text();
  }
  parts << textPart(prompt);
  return jsonArrayText(parts);
}

QString geminiImageParts(const QList<QByteArray>& pages, const QString& prompt) {
  // The prompt is added with add, which does the quoting, so it must arrive as plain text and not
  // as a JSON literal. Gemini parts have no "type" field; the member name tells text from
  // inline_data.
  QStringList parts{OrderedJsonObject().add(QStringLiteral("text"), prompt).text()};
  for (const QByteArray& page : pages) {
    const QString inlineData = OrderedJsonObject()
                                   .add(QStringLiteral("mime_type"), QStringLiteral("image/jpeg"))
                                   .addRaw(QStringLiteral("data"), quotedBase64(page))
                                   .text();
    parts << OrderedJsonObject().addRaw(QStringLiteral("inline_data"), inlineData).text();
  }
  return jsonArrayText(parts);
}

QList<QPair<QByteArray, QByteArray>> jsonHeaders() { return {{"Content-Type", "application/json"}}; }

QList<QPair<QByteArray, QByteArray>> openAiHeaders(const QString& key) {
  return {{"Authorization", "Bearer " + key.toUtf8()}, {"Content-Type", "application/json"}};
}

QList<QPair<QByteArray, QByteArray>> claudeHeaders(const QString& key) {
  // Anthropic expects the key in x-api-key instead of a Bearer header, and its API requires a
  // version header with each request.
  return {{"x-api-key", key.toUtf8()}, {"anthropic-version", "2023-06-01"}, {"content-type", "application/json"}};
}

QList<QPair<QByteArray, QByteArray>> geminiHeaders(const QString& key) {
  return {{"Content-Type", "application/json"}, {"x-goog-api-key", key.toUtf8()}};
}

QUrl geminiUrl(const QString& base, const QString& model) {
  // Encoding keeps the model inside one path segment: "a/b" becomes "a%2Fb" and cannot add a path
  // level. The encoded bytes are ASCII, so fromLatin1 loses nothing.
  const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(model));
  return QUrl(base + QStringLiteral("/v1beta/models/") + segment + QStringLiteral(":generateContent"), QUrl::StrictMode);
}

QFuture<QString> sendToLocalServer(HttpTransport& http, const AiHttpRequest& request,
                                   std::function<QString(const AiHttpReply&)> read) {
  // validateLocalAiUrl returns a reason when it refuses and nothing when it accepts. The check has
  // to come before sendAndRead, which starts the request. A refusal uses aiKeyMissing for its
  // exception type, although no key is involved.
  if (const std::optional<QString> refused = validateLocalAiUrl(request.url.toString())) {
    return aiKeyMissing(*refused);
  }
  return sendAndRead(http, request, std::move(read));
}

}  // namespace cw
