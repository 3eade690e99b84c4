/*
 * Routes a text or image request to the provider configured for its role and returns the answer as
 * a future. A public call first runs its Raw counterpart, which checks the settings, picks the
 * provider by id and starts the request; toldByServer then wraps the resulting future so that a
 * transport failure names the server. Both steps read the provider id from the configuration
 * themselves, so they must be given the same role. Exceptions thrown while a request is being
 * prepared are turned into failed futures, so callers handle them like failures that arrive later.
 */
#include "features/ai/data/ai_provider_service.h"

#include "core/update/shared_promise.h"
#include "features/ai/data/ai_destination.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/kio_ai_service.h"

namespace cw {

namespace {

// Runs `call`, turning a failure before the request into a failed future.
template <class T, class Call>
QFuture<T> guardedAiCall(Call call) {
  // The call runs to its end before this function returns, which is why the lambdas passed in may
  // capture by reference. Only what is thrown while starting is caught here; later failures are
  // already inside the returned future. T has to be named by the caller because it cannot be
  // deduced from Call.
  try {
    return call();
  } catch (...) {
    return failedAiFuture<T>(std::current_exception());
  }
}

// Returned instead of thrown, so that the dispatching lambdas end in a visible throw and need no
// return value after it.
AiNotConfiguredException unknownProvider(bool vision, const QString& id) {
  return AiNotConfiguredException((vision ? QStringLiteral("Unknown vision provider: ")
                                          : QStringLiteral("Unknown assistant provider: ")) + id);
}

// These ids serve twice: they are compared with the stored provider choice, and they form part of
// the configuration keys, as in "assistant_jan_url". Changing one would lose the settings stored
// under it.
const QString kJanServer = QStringLiteral("jan");
const QString kLmStudioServer = QStringLiteral("lmstudio");

// A request's transport failure told with the server it went to.
QFuture<QString> namingServer(QFuture<QString> call, const QString& server, const QString& address) {
  // Both callbacks hold a copy of the promise, so it lives until the call finishes, long after
  // this function has returned. A result passes through unchanged; an error goes through
  // asServerFailure first.
  SharedPromise<QString> promise;
  whenAiDone<QString>(
      call, [promise](QString text) { promise.resolve(std::move(text)); },
      [promise, server, address](std::exception_ptr error) { promise.fail(asServerFailure(error, server, address)); });
  return promise.future();
}

}  // namespace

QFuture<QString> AiProviderService::toldByServer(QFuture<QString> call, bool vision) const {
  const QString id = configOr(vision ? QStringLiteral("vision_provider") : QStringLiteral("assistant_provider"),
                              QStringLiteral("none"));
  // The managed service words its own failures.
  if (id == QStringLiteral("coinwren")) return call;
  // The image role's server keys carry no role prefix.
  const QString prefix = (vision ? QString() : QStringLiteral("assistant_")) + id;
  // For "ollama" the text role reads assistant_ollama_url and assistant_ollama_port, the image
  // role ollama_url and ollama_port. An unset value is passed on as empty text, leaving
  // aiDestination to deal with it.
  const std::optional<AiDestination> to =
      aiDestination(id, readConfig(prefix + QStringLiteral("_url")).value_or(QString()),
                    readConfig(prefix + QStringLiteral("_port")).value_or(QString()), env_.endpoints);
  // Without a known destination there is no server to name, so the call goes back unwrapped and
  // keeps its own error.
  if (!to) return call;
  // The address is passed along only for a server that is not a third party's; for a cloud service
  // the label alone identifies it.
  return namingServer(std::move(call), to->label, to->isThirdParty() ? QString() : to->address);
}

QString AiProviderService::checkedProvider(bool vision) const {
  const QString id = configOr(vision ? QStringLiteral("vision_provider") : QStringLiteral("assistant_provider"),
                              QStringLiteral("none"));
  // Tested before the master switch, so a user who has neither chosen a provider nor enabled AI is
  // told about the provider first.
  if (id == QStringLiteral("none")) {
    throw AiNotConfiguredException(vision ? QStringLiteral("No vision provider selected. Configure one in Settings -> AI Setup.")
                                          : QStringLiteral("No assistant provider selected. Configure one in Settings -> AI Setup."));
  }
  // Switched off means nothing leaves the machine, the managed proxy included.
  if (readConfig(QStringLiteral("ai_enabled")) != QStringLiteral("1")) {
    throw AiNotConfiguredException(QStringLiteral("AI is disabled in settings."));
  }
  return id;
}

QFuture<QString> AiProviderService::callText(const QString& prompt, const AiStatusCallback& onStatus) const {
  // The flag must match the Raw call: false selects the assistant role's settings, true the vision
  // role's. A mismatch would name the wrong server in an error.
  return toldByServer(callTextRaw(prompt, onStatus), false);
}

QFuture<QString> AiProviderService::callVision(const QByteArray& image, const QString& prompt,
                                               const AiStatusCallback& onStatus) const {
  return toldByServer(callVisionRaw(image, prompt, onStatus), true);
}

// Takes no status callback, unlike callVision, so a Gemini fallback over several pages is started
// without one.
QFuture<QString> AiProviderService::callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) const {
  // Nothing to send: no configuration is read.
  if (pages.isEmpty()) return callVisionMultiPageRaw(pages, prompt);
  return toldByServer(callVisionMultiPageRaw(pages, prompt), true);
}

QFuture<QString> AiProviderService::callTextRaw(const QString& prompt, const AiStatusCallback& onStatus) const {
  return guardedAiCall<QString>([&]() -> QFuture<QString> {
    // Throws when the settings forbid the request, so no provider branch below is reached and
    // nothing is sent.
    const QString id = checkedProvider(false);
    const QString role = QStringLiteral("assistant");
    // Gemini gets a list of slots to fall back through, whereas Claude and OpenAI get one model
    // each. The status callback is used in this branch only.
    if (id == QStringLiteral("gemini")) return callGeminiTextWithFallback(prompt, geminiSlots(role), onStatus);
    if (id == QStringLiteral("claude")) return callAssistantClaude(prompt, singleModel(role, id));
    if (id == QStringLiteral("openai")) return callAssistantOpenAi(prompt, singleModel(role, id));
    if (id == QStringLiteral("ollama")) return callAssistantOllama(prompt);
    if (id == kJanServer)
      return callAssistantOpenAiCompatible(prompt, kJanServer, QStringLiteral("llama3"), QStringLiteral("1337"));
    // Both OpenAI-compatible servers share one method and differ in id, default model and default
    // port. With nothing stored, "lmstudio" is asked for "local-model" on port 1234 and "jan" for
    // "llama3" on port 1337.
    if (id == kLmStudioServer) {
      return callAssistantOpenAiCompatible(prompt, kLmStudioServer, QStringLiteral("local-model"),
                                           QStringLiteral("1234"));
    }
    if (id == QStringLiteral("coinwren"))
      return KioAiService(env_.http(), KioAiSettings::forEnvironment(env_)).callText(prompt);
    // Reached when the stored id matches no branch. A new provider needs a branch here and in both
    // vision dispatchers, or it ends in this error for the roles left out.
    throw unknownProvider(false, id);
  });
}

QFuture<QString> AiProviderService::callVisionRaw(const QByteArray& image, const QString& prompt,
                                                  const AiStatusCallback& onStatus) const {
  return guardedAiCall<QString>([&]() -> QFuture<QString> {
    const QString id = checkedProvider(true);
    const QString role = QStringLiteral("vision");
    if (id == QStringLiteral("gemini")) return callGeminiVisionWithFallback(image, prompt, geminiSlots(role), onStatus);
    if (id == QStringLiteral("claude")) return callVisionClaude(image, prompt, singleModel(role, id));
    if (id == QStringLiteral("openai")) return callVisionOpenAi(image, prompt, singleModel(role, id));
    if (id == QStringLiteral("ollama")) return callVisionOllama(image, prompt);
    // The default model differs from the text role's "llama3", because this request carries an
    // image.
    if (id == kJanServer)
      return callVisionOpenAiCompatible(image, prompt, kJanServer, QStringLiteral("llava"), QStringLiteral("1337"));
    if (id == kLmStudioServer) {
      return callVisionOpenAiCompatible(image, prompt, kLmStudioServer, QStringLiteral("local-model"),
                                        QStringLiteral("1234"));
    }
    if (id == QStringLiteral("coinwren"))
      return KioAiService(env_.http(), KioAiSettings::forEnvironment(env_)).callVision(image, prompt);
    throw unknownProvider(true, id);
  });
}

QFuture<QString> AiProviderService::callVisionMultiPageRaw(const QList<QByteArray>& pages,
                                                           const QString& prompt) const {
  // Comes before checkedProvider, so an empty list gives the same AiCallException whether or not
  // AI is enabled or a provider is chosen.
  if (pages.isEmpty()) {
    return failedAiFuture<QString>(std::make_exception_ptr(AiCallException(QStringLiteral("No pages to process."))));
  }
  return guardedAiCall<QString>([&]() -> QFuture<QString> {
    const QString id = checkedProvider(true);
    const QString role = QStringLiteral("vision");
    if (id == QStringLiteral("gemini")) return callGeminiMultiWithFallback(pages, prompt, geminiSlots(role));
    if (id == QStringLiteral("claude")) return callVisionClaudeMulti(pages, prompt, singleModel(role, id));
    if (id == QStringLiteral("openai")) return callVisionOpenAiMulti(pages, prompt, singleModel(role, id));
    if (id == QStringLiteral("ollama")) return callVisionOllamaMulti(pages, prompt);
    if (id == kJanServer) {
      return callVisionOpenAiCompatibleMulti(pages, prompt, kJanServer, QStringLiteral("llava"),
                                             QStringLiteral("1337"));
    }
    if (id == kLmStudioServer) {
      return callVisionOpenAiCompatibleMulti(pages, prompt, kLmStudioServer, QStringLiteral("local-model"),
                                             QStringLiteral("1234"));
    }
    if (id == QStringLiteral("coinwren")) {
      return KioAiService(env_.http(), KioAiSettings::forEnvironment(env_)).callVisionMultiPage(pages, prompt);
    }
    throw unknownProvider(true, id);
  });
}

// Answers from the settings alone, so true does not mean that a server is running or that a key is
// accepted. An exception while reading them gives a failed future, not false.
QFuture<bool> AiProviderService::isAssistantAvailable() const {
  return guardedAiCall<bool>([&]() -> QFuture<bool> {
    const auto done = [](bool value) { return QtFuture::makeReadyFuture(value); };
    if (readConfig(QStringLiteral("ai_enabled")) != QStringLiteral("1")) return done(false);
    const QString id = configOr(QStringLiteral("assistant_provider"), QStringLiteral("none"));
    if (id == QStringLiteral("none")) return done(false);
    // These providers count as available without a key in this check. Any other id needs a
    // non-empty assistant key: "claude" with a stored key gives true, with an empty one false.
    if (id == QStringLiteral("ollama") || id == kJanServer || id == kLmStudioServer || id == QStringLiteral("coinwren"))
      return done(true);
    const auto key = readAssistantKey(id);
    return done(key && !key->isEmpty());
  });
}

}  // namespace cw
