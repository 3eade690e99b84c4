#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <optional>

#include "features/ai/data/ai_provider_base.h"

namespace cw {

// The services the AI setup offers, in the order its choice lists them; the
// managed service comes first.
struct AiSetupProvider {
  QString id;
  QString label;
};
const QList<AiSetupProvider>& aiSetupProviders();
// The label of a provider id; the id itself when it is not listed.
QString aiSetupProviderLabel(const QString& providerId);

inline const QString kManagedAiProvider = QStringLiteral("coinwren");

// The model servers that run on the user's own machine or network.
bool isLocalModelServer(const QString& providerId);
// The port a local server listens on unless told otherwise ("11434" for
// Ollama, "1337" for Jan, "1234" for LM Studio); empty for any other.
QString localModelServerDefaultPort(const QString& providerId);
inline const QString kLocalModelServerHost = QStringLiteral("http://localhost");
// A stored key is never shown: a key field holds this instead, and any key
// text beginning with "-" stands for the stored key.
inline const QString kStoredKeyMask = QStringLiteral("----------------");

// Why a local server's address ("http://host" and port) may not be used
// ("Blocked: ..."), nothing when it may.
std::optional<QString> blockedLocalServerMessage(const QString& url, const QString& port);

// Time limits of the connection tests against a cloud provider (the key
// check is quickPingAiKey of ai_key_check.h).
inline constexpr int kChatTestTimeoutMs = 30'000;
inline constexpr int kVisionTestTimeoutMs = 40'000;

// Direct requests to a cloud provider ("gemini", "claude", "openai") with a
// key that is not stored yet, through the environment's hosts and
// transport. Each future holds nothing for a pass or the failure text; it
// never fails. Failure texts never carry the key: it travels in headers
// only, and any echo of it (or of another key) is blanked.

// The chat task with at most 200 output tokens; `model` is the primary
// (Gemini) or the single model, the provider's test model when not given.
QFuture<std::optional<QString>> testProviderChat(const AiProviderEnvironment& env, const QString& providerId,
                                                 const QString& apiKey, const std::optional<QString>& model);
// The test statement ("image/png" or "application/pdf") with the action-plan
// prompt and at most 2000 output tokens, graded by validateVisionTestResponse.
QFuture<std::optional<QString>> testProviderVision(const AiProviderEnvironment& env, const QString& providerId,
                                                   const QString& apiKey, const std::optional<QString>& model,
                                                   const QByteArray& file, const QString& mediaType);

// The text with `secret` (when not empty) and anything that looks like an
// API key blanked; for every text shown or logged from these checks.
QString withoutSecrets(const QString& text, const QString& secret);

}  // namespace cw
