/*
 * Declares the image calls to OpenAI, Claude, Ollama, OpenAI-compatible servers and Gemini, each
 * const and each answering through a future of text. Constructors are inherited, so an object is
 * made from the same environment as its base class. For Gemini the public entry points are the
 * fallback walks; the calls for a single key sit below them as protected methods.
 */
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include "features/ai/data/ai_provider_base.h"

namespace cw {

// Image requests: one image, or every page of a document in one request,
// with one prompt, to the vision role's provider.
class AiProviderVisionCalls : public AiProviderBase {
 public:
  using AiProviderBase::AiProviderBase;

  // The model is the caller's choice, while the key is read from the stored configuration; a
  // missing key comes back through the future.
  QFuture<QString> callVisionOpenAi(const QByteArray& image, const QString& prompt, const QString& model) const;
  QFuture<QString> callVisionOpenAiMulti(const QList<QByteArray>& pages, const QString& prompt, const QString& model) const;
  QFuture<QString> callVisionClaude(const QByteArray& image, const QString& prompt, const QString& model) const;
  QFuture<QString> callVisionClaudeMulti(const QList<QByteArray>& pages, const QString& prompt, const QString& model) const;
  // Takes no model: it is read from the vision_ollama_model setting, with llava as the fallback.
  QFuture<QString> callVisionOllama(const QByteArray& image, const QString& prompt) const;
  QFuture<QString> callVisionOllamaMulti(const QList<QByteArray>& pages, const QString& prompt) const;
  // The two defaults stand in for the provider's port and vision model settings; the host has its
  // own fallback, localhost.
  QFuture<QString> callVisionOpenAiCompatible(const QByteArray& image, const QString& prompt, const QString& providerId,
                                              const QString& defaultModel, const QString& defaultPort) const;
  QFuture<QString> callVisionOpenAiCompatibleMulti(const QList<QByteArray>& pages, const QString& prompt,
                                                   const QString& providerId, const QString& defaultModel,
                                                   const QString& defaultPort) const;
  // The slots are handed to the walk unchanged, and the status callback may be left out.
  QFuture<QString> callGeminiVisionWithFallback(const QByteArray& image, const QString& prompt, const QStringList& slots,
                                                const AiStatusCallback& onStatus = {}) const;
  QFuture<QString> callGeminiMultiWithFallback(const QList<QByteArray>& pages, const QString& prompt,
                                               const QStringList& slots) const;

 protected:
  // One Gemini slot.
  QFuture<QString> callGemini(const QByteArray& image, const QString& prompt, const QString& apiKey, const QString& model) const;
  QFuture<QString> callGeminiMulti(const QList<QByteArray>& pages, const QString& prompt, const QString& apiKey,
                                   const QString& model, int timeoutMs) const;

 private:
  // The timeout is a parameter here because the single-image and multi-page forms share this
  // method.
  QFuture<QString> openAi(const QList<QByteArray>& pages, const QString& prompt, const QString& model, int timeoutMs) const;
  QFuture<QString> claude(const QList<QByteArray>& pages, const QString& prompt, const QString& model, int timeoutMs) const;
  QFuture<QString> ollama(const QList<QByteArray>& pages, const QString& prompt) const;
  QFuture<QString> openAiCompatible(const QList<QByteArray>& pages, const QString& prompt, const QString& providerId,
                                    const QString& defaultModel, const QString& defaultPort) const;
};

}  // namespace cw
