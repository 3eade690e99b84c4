#pragma once

#include <QFuture>
#include <QString>

#include "base/errors.h"
#include "features/ai/data/ai_provider_base.h"

namespace cw {

// A failure of a chat question, worded for the user and shown unchanged.
class AiProviderError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("AiProviderError"); }
};

// Sends one assistant prompt to the provider the chat screen chose and
// returns the trimmed reply. One caller per question; API keys are read at
// every call and travel only in headers. The Ollama address and model stand
// for the local server of "jan" and "lmstudio" as well.
class AiProviderCaller {
 public:
  struct Limits {
    int cloudMs = 30'000;
    int ollamaMs = 60'000;
  };

  AiProviderCaller(QString provider, QString model, QString ollamaUrl, QString ollamaPort, QString ollamaModel,
                   AiProviderEnvironment environment = AiProviderEnvironment::current());

  // Direct providers fail with AiProviderError only; the managed provider's
  // reply and failures pass through unchanged.
  QFuture<QString> call(const QString& prompt) const;

  static bool isNetworkError(const QString& errorText);
  // The API's own error message in a reply body: "error"."message", else "message".
  static std::optional<QString> extractApiError(const QByteArray& body);

  Limits limits;

 private:
  QFuture<QString> callOpenAi(const QString& prompt) const;
  QFuture<QString> callClaude(const QString& prompt) const;
  QFuture<QString> callGemini(const QString& prompt) const;
  QFuture<QString> callOllama(const QString& prompt) const;
  // Jan and LM Studio: the OpenAI-shaped chat of the local server at the
  // "ollama" address, with the server's stored key when there is one.
  QFuture<QString> callLocalServer(const QString& prompt, const QString& name) const;

  QString provider_, model_, ollamaUrl_, ollamaPort_, ollamaModel_;
  AiProviderEnvironment env_;
};

}  // namespace cw
