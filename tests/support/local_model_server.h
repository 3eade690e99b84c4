#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/loopback_http_server.h"

namespace cw::test {

// What a working local model server (Ollama, Jan, LM Studio) answers on
// loopback: its model list, the connection test's chat task and the test
// statement's picture, in the shape of the path asked.
inline const QByteArray kLocalChatAnswer = R"({"item":"apple","qty":12})";
inline const QByteArray kLocalStatementAnswer =
    R"({"account_hint":"Quillmere Bank ****1234","actions":[{"type":"add_expense"},{"type":"add_expense"},{"type":"add_income"}]})";

// Whether the request carries a picture (an image part or Ollama's images).
inline bool carriesPicture(const HttpTestRequest& r) {
  return r.body.contains("\"image_url\"") || r.body.contains("\"images\"");
}

inline HttpTestResponse localModelAnswer(const HttpTestRequest& r, const QStringList& models = {"local-model"}) {
  const auto compact = [](const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
  if (r.path == "/api/tags" || r.path == "/v1/models") {
    QJsonArray ollama, openAi;
    for (const QString& m : models) {
      ollama.append(QJsonObject{{"name", m}});
      openAi.append(QJsonObject{{"id", m}});
    }
    return HttpTestResponse::json(compact({{"models", ollama}, {"data", openAi}}));
  }
  const QString text = QString::fromUtf8(carriesPicture(r) ? kLocalStatementAnswer : kLocalChatAnswer);
  if (r.path == "/api/generate") return HttpTestResponse::json(compact({{"response", text}}));
  if (r.path == "/v1/chat/completions")
    return HttpTestResponse::json(
        compact({{"choices", QJsonArray{QJsonObject{{"message", QJsonObject{{"content", text}}}}}}}));
  return HttpTestResponse::json("{}", 404);
}

}  // namespace cw::test
