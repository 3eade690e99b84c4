#include "features/onboarding/step9_ai_setup/ai_setup_actions.h"

#include <QUrl>

#include "core/database/app_database.h"
#include "features/onboarding/onboarding_steps.h"
#include "core/database/daos/app_config_dao.h"
#include "core/errors.h"
#include "core/security/app_secure_storage.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/local_ai_url_validator.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

QFuture<QStringList> step9FetchModels(SecureStorage& store, const QString& apiKey, const QString& providerId) {
  AppSecureStorage secure(store);
  secure.write(QStringLiteral("vision_api_key_") + providerId, apiKey);
  secure.write(QStringLiteral("assistant_api_key_") + providerId, apiKey);
  return AiModelRegistry::fetchAndCache(providerId, apiKey);
}

std::pair<QString, std::optional<QString>> ollamaAddressSettings(const QString& address) {
  const QString typed = address.trimmed();
  const QString withScheme = typed.contains(QStringLiteral("://")) ? typed : QStringLiteral("http://") + typed;
  if (const auto problem = validateLocalAiUrl(withScheme)) throw ArgumentError(*problem);
  const QUrl url(withScheme, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
      !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QStringLiteral("/")) || url.hasQuery() ||
      url.hasFragment()) {
    throw ArgumentError(QStringLiteral("Enter the Ollama server address, such as http://localhost:11434"));
  }
  const QString host = url.host(QUrl::FullyEncoded);
  const QString base = scheme + QStringLiteral("://") + (host.contains(u':') ? QString(u'[' + host + u']') : host);
  const int port = url.port(-1);
  return {base, port > 0 ? std::optional<QString>(QString::number(port)) : std::nullopt};
}

void step9Save(OnboardingProvider& provider, AppDatabase& db, const AiSetupChoice& choice, bool skip) {
  const AiSetupChoice stored = skip ? AiSetupChoice{} : choice;
  const bool ollama = stored.provider == QStringLiteral("ollama");
  std::optional<std::pair<QString, std::optional<QString>>> address;
  if (ollama && stored.apiKey && !stored.apiKey->trimmed().isEmpty()) address = ollamaAddressSettings(*stored.apiKey);
  db.transaction([&] {
    auto& config = db.dao<AppConfigDao>();
    if (address) {
      for (const QString& prefix : {QString(), QStringLiteral("assistant_")}) {
        config.setValue(prefix + QStringLiteral("ollama_url"), address->first);
        if (address->second) config.setValue(prefix + QStringLiteral("ollama_port"), *address->second);
      }
    }
    // A provider chosen here is meant to be used at once.
    if (stored.provider && *stored.provider != QStringLiteral("none"))
      config.setValue(QStringLiteral("ai_enabled"), QStringLiteral("1"));
    provider.completeAiSetup(ollama ? std::nullopt : stored.apiKey, stored.model, stored.backupModel, stored.primaryModel,
                             stored.tertiaryModel, stored.provider);
    setOnboardingStepSkipped(db, QStringLiteral("ai_setup"), skip);
  });
}

}  // namespace cw
