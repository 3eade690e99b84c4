#pragma once

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_service.h"
#include "features/ai/data/kio_ai_service.h"
#include "support/loopback_http_server.h"
#include "support/loopback_transport.h"

namespace cw::test {

// Model requests against a loopback server, with the configuration and the
// credential store held in maps.
inline const QString kOpenAiKey = QStringLiteral("sk-openaiTESTKEY0123456789abcdef");
inline const QString kClaudeKey = QStringLiteral("sk-ant-claudeTESTKEY0123456789");
inline const QString kGeminiKey = QStringLiteral("AIzaGEMINITESTKEY0123456789abcdefghij");
inline const QString kProxyKeyHex = QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

class AiProviderTest : public ::testing::Test {
 protected:
  LoopbackHttpServer server;
  LoopbackTransport transport{server.port()};
  QMap<QString, QString> config{{"ai_enabled", "1"}};
  QMap<QString, QString> secrets;
  QStringList configReads;
  AiTimeoutPolicy timeouts;

  AiProviderEnvironment env() {
    AiProviderEnvironment e;
    e.readConfig = [this](const QString& key) -> std::optional<QString> {
      configReads << key;
      if (!config.contains(key)) return std::nullopt;
      return config.value(key);
    };
    e.writeConfig = [this](const QString& key, const QString& value) { config[key] = value; };
    e.readSecret = [this](const QString& key) -> std::optional<QString> {
      if (!secrets.contains(key)) return std::nullopt;
      return secrets.value(key);
    };
    e.transport = &transport;
    e.endpoints.proxyHost = QStringLiteral("proxy.example.test");
    e.timeouts = timeouts;
    return e;
  }
  AiProviderService service() { return AiProviderService(env()); }
  // The environment the static operations read, for the test's duration.
  void installEnvironment() { AiProviderEnvironment::setOverride(env()); }
  void TearDown() override { AiProviderEnvironment::setOverride(std::nullopt); }

  void allKeys() {
    for (const QString& role : {QStringLiteral("assistant"), QStringLiteral("vision")}) {
      secrets[role + "_api_key_openai"] = kOpenAiKey;
      secrets[role + "_api_key_claude"] = kClaudeKey;
      secrets[role + "_api_key_gemini"] = kGeminiKey;
    }
    secrets[KioAiSettings::signingKeyEntry()] = kProxyKeyHex;
  }
  void reply(HttpTestResponse response) {
    server.setHandler([response](const HttpTestRequest&) { return response; });
  }

  // "value:<reply>" or the failure's text form.
  template <class T>
  QString outcome(QFuture<T> future) {
    if (!waitFor(future, 20000)) return QStringLiteral("<no answer>");
    try {
      if constexpr (std::is_same_v<T, bool>) {
        return QStringLiteral("value:") + (future.result() ? QStringLiteral("true") : QStringLiteral("false"));
      } else {
        return QStringLiteral("value:") + future.result();
      }
    } catch (...) {
      return aiErrorText(std::current_exception());
    }
  }
};

}  // namespace cw::test
