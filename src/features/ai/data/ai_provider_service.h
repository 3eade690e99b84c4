#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include "features/ai/data/ai_provider_service_assistant.h"

namespace cw {

// The one way features send a prompt, alone or with images, to the model the
// user chose for the "assistant" (text) or "vision" (images) role. Holds no
// state: every call reads the configuration again. Failures:
// AiNotConfiguredException (the settings do not allow the request),
// AiCallException (a request failed), and the transport's, the JSON
// reader's and the proxy's own errors unchanged, except that a transport
// failure reaching a server of the user's or a cloud service is an
// AiServerUnreachableError naming it.
class AiProviderService : public AiProviderAssistantCalls {
 public:
  using AiProviderAssistantCalls::AiProviderAssistantCalls;

  QFuture<QString> callText(const QString& prompt, const AiStatusCallback& onStatus = {}) const;
  QFuture<QString> callVision(const QByteArray& image, const QString& prompt, const AiStatusCallback& onStatus = {}) const;
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>& pages, const QString& prompt) const;
  // Whether text requests can be made at all; sends nothing.
  QFuture<bool> isAssistantAvailable() const;

 private:
  QFuture<QString> callTextRaw(const QString& prompt, const AiStatusCallback& onStatus) const;
  QFuture<QString> callVisionRaw(const QByteArray& image, const QString& prompt,
                                 const AiStatusCallback& onStatus) const;
  QFuture<QString> callVisionMultiPageRaw(const QList<QByteArray>& pages, const QString& prompt) const;
  // The call's transport failure named after the role's server.
  QFuture<QString> toldByServer(QFuture<QString> call, bool vision) const;
  // The role's provider id after the "none" and master-switch checks.
  QString checkedProvider(bool vision) const;
};

}  // namespace cw
