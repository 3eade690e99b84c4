#pragma once

#include <QFuture>
#include <QString>

#include "features/ai/data/ai_provider_service_vision.h"

namespace cw {

// Text requests: the prompt as one user message to the assistant role's
// provider, without a system message or tuning parameters.
class AiProviderAssistantCalls : public AiProviderVisionCalls {
 public:
  using AiProviderVisionCalls::AiProviderVisionCalls;

  QFuture<QString> callAssistantOpenAi(const QString& prompt, const QString& model) const;
  QFuture<QString> callAssistantClaude(const QString& prompt, const QString& model) const;
  QFuture<QString> callAssistantOllama(const QString& prompt) const;
  QFuture<QString> callAssistantOpenAiCompatible(const QString& prompt, const QString& providerId,
                                                 const QString& defaultModel, const QString& defaultPort) const;
  QFuture<QString> callGeminiTextWithFallback(const QString& prompt, const QStringList& slots,
                                              const AiStatusCallback& onStatus = {}) const;

 protected:
  // One Gemini slot.
  QFuture<QString> callGeminiText(const QString& prompt, const QString& apiKey, const QString& model) const;
};

}  // namespace cw
