#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "features/ai/data/ai_provider_base.h"

namespace cw {

// What a connection test runs against: a provider that may not be stored
// yet, the key as typed and the model chosen for it.
struct ConnectionTestTarget {
  QString provider;
  QString typedKey;              // the key field's text; the stored key is used when empty or starting with "-"
  std::optional<QString> model;  // the primary (Gemini) or the single model
};

// The two connection tests. Each future holds nothing for a pass or the whole
// failure text to show ("Chat failed - ...", "Vision (Picture) failed - ...",
// "Failed - No API key saved"); it never fails, and no text carries a key.
// Nothing is written to the configuration or the credential store. The
// managed service goes through its client and the provider service, told
// for the call that the managed service is the vision provider.
QFuture<std::optional<QString>> runChatConnectionTest(const AiProviderEnvironment& env,
                                                      const ConnectionTestTarget& target);
// The test statement as a picture, then as a document. `onPicturePassed`
// runs between the two; answering false stops the test (its result is then
// nothing and means nothing).
QFuture<std::optional<QString>> runVisionConnectionTest(const AiProviderEnvironment& env,
                                                        const ConnectionTestTarget& target,
                                                        std::function<bool()> onPicturePassed);

// A model server on the user's machine or network as the settings hold it,
// not stored yet.
struct LocalServerTestTarget {
  QString provider;              // "ollama", "jan", "lmstudio"
  QString url;                   // scheme and host
  QString port;
  std::optional<QString> model;  // none: the requests' own default
  QString typedKey;              // Jan, LM Studio: the key field's text; the stored key when empty or "-..."
};

// The role's own request to a local server, through the provider service
// as the role will make it: the chat task for the chat, the test statement
// as a picture for vision, graded like a cloud model's answer. A refused
// address sends nothing. Nothing for a pass, else "Chat failed - ..." or
// "Vision failed - ..."; never fails.
QFuture<std::optional<QString>> runLocalChatConnectionTest(const AiProviderEnvironment& env,
                                                           const LocalServerTestTarget& target);
QFuture<std::optional<QString>> runLocalVisionConnectionTest(const AiProviderEnvironment& env,
                                                             const LocalServerTestTarget& target);

inline const QString kChatConnectedText = QStringLiteral("Chat connected");
// "Vision connected - <label> (2/2 pass)".
QString visionConnectedText(const QString& providerId);

// The environment a managed-service test uses: the same reads, except that
// the vision provider is the managed service and AI counts as switched on.
AiProviderEnvironment managedTestEnvironment(const AiProviderEnvironment& env);

}  // namespace cw
