#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

class HttpTransport;

// The model servers that run on the user's own machines.
enum class LocalAiServer { Ollama, LmStudio, Jan };
// The server a provider id ("ollama", "jan", "lmstudio") names; none for any other.
std::optional<LocalAiServer> localAiServerOf(const QString& providerId);

// How a server lists its models and what is said when it cannot be reached.
struct LocalModelListForm {
  QString path;       // "/api/tags" or "/v1/models"
  QString listKey;    // member of the reply holding the list
  QString itemField;  // member of each entry holding the model name
  QString unreachable;
};
const LocalModelListForm& localModelListForm(LocalAiServer server);

inline constexpr int kLocalModelListTimeoutMs = 8'000;

// The model names the server at `url` + ":" + `port` reports, in its order.
// The address is checked first: a refused address fails with the check's
// message and nothing is sent. Any other failure (no answer, a status other
// than 200, a reply of another shape) fails with the server's "Could not
// reach ..." text. Failures are AiModelFetchException. A non-empty
// `apiKey` (a Jan or LM Studio server that asks for one) goes as a bearer
// token in the header.
QFuture<QStringList> fetchLocalModels(LocalAiServer server, const QString& url, const QString& port,
                                      HttpTransport& transport, int timeoutMs = kLocalModelListTimeoutMs,
                                      const QString& apiKey = {});

}  // namespace cw
