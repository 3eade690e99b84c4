#pragma once

#include <QFuture>
#include <QString>
#include <optional>

namespace cw {

struct AiProviderEnvironment;

// How long the cheap key check may wait for its answer.
inline constexpr int kAiKeyCheckTimeoutMs = 10'000;

// One cheap request to a cloud provider's model-list endpoint with `apiKey`:
// nothing when the provider accepted the key (status 200), else a short
// reason ("Invalid API key", "HTTP 500", the failure's text, "Unknown
// provider"). The key travels only in a request header, never in the URL,
// and no reason carries it. The body is not read.
QFuture<std::optional<QString>> quickPingAiKey(const QString& providerId, const QString& apiKey,
                                               const AiProviderEnvironment& env, int timeoutMs = kAiKeyCheckTimeoutMs);

}  // namespace cw
