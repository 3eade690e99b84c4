#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>

#include "core/future_delivery.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_http.h"
#include "features/ai/data/ai_provider_base.h"

namespace cw {

// Replies bigger than this are read on a worker thread, so the window (and
// its lock timers) keeps running while a large body is decoded.
inline constexpr qsizetype kAiReplyWorkerReadBytes = 256 * 1024;

// Sends the request and reads its reply with `read`, whose failures become
// the future's. The result arrives on the thread of the application object.
template <class Read>
QFuture<QString> sendAndRead(HttpTransport& http, const AiHttpRequest& request, Read read) {
  return sendAiRequest(http, request)
      .then(QtFuture::Launch::Sync,
            [read = std::move(read)](const AiHttpReply& reply) -> QFuture<QString> {
              if (reply.body.size() <= kAiReplyWorkerReadBytes) return QtFuture::makeReadyFuture(read(reply));
              // Through a promise, so the reader's own exception reaches the caller.
              return finishedOn(QCoreApplication::instance(),
                                QtConcurrent::run([read, reply](QPromise<QString>& promise) {
                                  try {
                                    promise.addResult(read(reply));
                                  } catch (...) {
                                    promise.setException(std::current_exception());
                                  }
                                }));
            })
      .unwrap();
}

// A request to a local server whose stored address (typed in an older
// version, or from a restored backup) the address check refuses fails with
// the check's message; nothing is sent.
QFuture<QString> sendToLocalServer(HttpTransport& http, const AiHttpRequest& request,
                                   std::function<QString(const AiHttpReply&)> read);

inline QFuture<QString> aiKeyMissing(const QString& message) {
  return failedAiFuture<QString>(std::make_exception_ptr(AiNotConfiguredException(message)));
}

// Reply readers per provider family: the size cap (when `capped`), the
// status checks in the provider's order and the path to the reply text.
// Each returns the text or throws the failure the caller sees.
QString readOpenAiReply(const AiHttpReply& reply);
QString readClaudeReply(const AiHttpReply& reply);
QString readGeminiReply(const AiHttpReply& reply, const QString& model);
QString readOllamaReply(const AiHttpReply& reply, bool capped);
QString readOpenAiCompatibleReply(const AiHttpReply& reply, const QString& providerId);

// Request bodies; `content` is the JSON text of the user message's content
// (a quoted prompt or a list of parts).
QByteArray openAiBody(const QString& model, const QString& contentJson);
QByteArray claudeBody(const QString& model, const QString& contentJson);
QByteArray geminiBody(const QString& partsJson);
QByteArray ollamaBody(const QString& model, const QString& prompt, const QStringList& imagesBase64, bool withImages);

// The content parts of an image request, pages in order.
QString openAiImageParts(const QList<QByteArray>& pages, const QString& prompt);
QString claudeImageParts(const QList<QByteArray>& pages, const QString& prompt);
QString geminiImageParts(const QList<QByteArray>& pages, const QString& prompt);

// A JSON string literal of Base64 text (which needs no escaping).
QString quotedBase64(const QByteArray& bytes);

// Headers.
QList<QPair<QByteArray, QByteArray>> jsonHeaders();
QList<QPair<QByteArray, QByteArray>> openAiHeaders(const QString& key);
QList<QPair<QByteArray, QByteArray>> claudeHeaders(const QString& key);
QList<QPair<QByteArray, QByteArray>> geminiHeaders(const QString& key);

// https://<gemini host>/v1beta/models/<model, one path segment>:generateContent
QUrl geminiUrl(const QString& base, const QString& model);

}  // namespace cw
