/*
 * Connects the AI setup step to secure storage, the app configuration and the model registry. Keys
 * typed for a cloud provider are stored before its models are fetched, and the saved setup can be
 * read back to fill the step again. Saving turns the choice into configuration values and hands
 * key, models and provider to the onboarding provider, all in one transaction. Local servers take
 * a separate path: their address is checked and split into a base and a port, both when saving and
 * when the defaults are needed.
 */
#include "features/onboarding/step9_ai_setup/ai_setup_actions.h"

#include <QUrl>

#include "core/database/app_database.h"
#include "features/onboarding/onboarding_steps.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "core/security/app_secure_storage.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/data/local_ai_url_validator.h"
#include "features/onboarding/onboarding_provider.h"

namespace cw {

namespace {

QString storedVisionKeyName(const QString& providerId) { return QStringLiteral("vision_api_key_") + providerId; }

}  // namespace

QFuture<QStringList> step9FetchModels(SecureStorage& store, const QString& apiKey, const QString& providerId) {
  AppSecureStorage secure(store);
  // The mask is only a placeholder for display, so it must be swapped for the stored key before
  // any request and never be written over it.
  if (isStoredKeyMask(apiKey)) {
    const std::optional<QString> stored = secure.read(storedVisionKeyName(providerId));
    if (!stored || stored->isEmpty()) throw ArgumentError(QStringLiteral("No API key saved"));
    return AiModelRegistry::fetchAndCache(providerId, *stored);
  }
  // Both writes come before the fetch, so the key remains stored even when fetching the models
  // fails.
  secure.write(storedVisionKeyName(providerId), apiKey);
  secure.write(QStringLiteral("assistant_api_key_") + providerId, apiKey);
  return AiModelRegistry::fetchAndCache(providerId, apiKey);
}

QString step9ServerKey(SecureStorage& store, const QString& providerId, const QString& typed) {
  const QString key = typed.trimmed();
  // The mask test keeps the placeholder from being sent to the server as if it were a key.
  if (!key.isEmpty() && !isStoredKeyMask(key)) return key;
  return AppSecureStorage(store).read(storedVisionKeyName(providerId)).value_or(QString());
}

std::optional<AiSetupSaved> step9SavedChoice(AppDatabase& db, SecureStorage& store) {
  auto& config = db.dao<AppConfigDao>();
  // An empty value counts as unset, so that value_or below falls back to the default and an empty
  // model name is not taken for a pick.
  const auto read = [&config](const QString& key) -> std::optional<QString> {
    std::optional<QString> value = config.getValue(key);
    if (value && value->isEmpty()) value.reset();
    return value;
  };
  const std::optional<QString> provider = read(QStringLiteral("vision_provider"));
  if (!provider || *provider == QStringLiteral("none")) return std::nullopt;
  AiSetupSaved saved;
  saved.provider = *provider;
  if (isLocalServerChoice(*provider)) {
    // An empty address makes the function return the server's usual base and port, which fill in
    // for whichever of the two settings is missing.
    const auto [defaultUrl, defaultPort] = localServerAddressSettings(*provider, QString());
    saved.address = read(*provider + QStringLiteral("_url")).value_or(defaultUrl) + u':' +
                    read(*provider + QStringLiteral("_port")).value_or(defaultPort);
    saved.model = read(QStringLiteral("vision_") + *provider + QStringLiteral("_model"));
    const std::optional<QString> key = AppSecureStorage(store).read(storedVisionKeyName(*provider));
    saved.keyStored = key && !key->isEmpty();
    return saved;
  }
  const std::optional<QString> key = AppSecureStorage(store).read(storedVisionKeyName(*provider));
  saved.keyStored = key && !key->isEmpty();
  const QString prefix = QStringLiteral("vision_");
  // The three Gemini slots are read for whichever cloud provider is saved; AiSetupState looks at
  // them or at the single model depending on isGemini.
  saved.primaryModel = read(prefix + QStringLiteral("gemini_primary_model"));
  saved.backupModel = read(prefix + QStringLiteral("gemini_backup_model"));
  saved.tertiaryModel = read(prefix + QStringLiteral("gemini_tertiary_model"));
  saved.model = read(prefix + *provider + QStringLiteral("_model"));
  return saved;
}

std::pair<QString, QString> localServerAddressSettings(const QString& providerId, const QString& address) {
  const QString usual = localServerDefaultAddress(providerId);
  const QString typed = address.trimmed().isEmpty() ? usual : address.trimmed();
  const QString withScheme = typed.contains(QStringLiteral("://")) ? typed : QStringLiteral("http://") + typed;
  if (const auto problem = validateLocalAiUrl(withScheme)) throw ArgumentError(*problem);
  const QUrl url(withScheme, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Only scheme, host and port survive the split, so an address with user info, a path beyond "/",
  // a query or a fragment is refused rather than silently shortened.
  if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
      !url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QStringLiteral("/")) || url.hasQuery() ||
      url.hasFragment()) {
    throw ArgumentError(QStringLiteral("Enter the ") + localServerName(providerId) +
                        QStringLiteral(" server address, such as ") + usual);
  }
  const QString host = url.host(QUrl::FullyEncoded);
  const QString base = scheme + QStringLiteral("://") + (host.contains(u':') ? QString(u'[' + host + u']') : host);
  const int port = url.port(-1);
  // QUrl reports -1 when the text names no port; that case, and port 0, take the port of the
  // server's default address.
  return {base, port > 0 ? QString::number(port) : QString::number(QUrl(usual).port())};
}

void step9Save(OnboardingProvider& provider, AppDatabase& db, const AiSetupChoice& choice, bool skip) {
  // Skipping swaps in an empty choice, so the conditions below need no skip case: no provider
  // means no address and no AI switch, and no key means keepsKey is true.
  const AiSetupChoice stored = skip ? AiSetupChoice{} : choice;
  const bool local = stored.provider && isLocalServerChoice(*stored.provider);
  std::optional<std::pair<QString, QString>> address;
  // Parsed before the transaction starts, so an unusable address throws while nothing has been
  // written. For a local server the apiKey field holds this address, and a missing one means the
  // default.
  if (local) address = localServerAddressSettings(*stored.provider, stored.apiKey.value_or(QString()));
  // A local server's key is its own field; the mask stands for the key already stored.
  const std::optional<QString> key = local ? stored.serverKey : stored.apiKey;
  // A missing, blank or masked key is passed on as nullopt, so the mask itself never reaches
  // completeAiSetup.
  const bool keepsKey = !key || key->trimmed().isEmpty() || isStoredKeyMask(*key);
  db.transaction([&] {
    auto& config = db.dao<AppConfigDao>();
    if (address) {
      // The empty prefix gives the names step9SavedChoice reads: "jan" is written as "jan_url" and
      // "assistant_jan_url", and likewise for the port.
      for (const QString& prefix : {QString(), QStringLiteral("assistant_")}) {
        config.setValue(prefix + *stored.provider + QStringLiteral("_url"), address->first);
        config.setValue(prefix + *stored.provider + QStringLiteral("_port"), address->second);
      }
      // The model picked from the server's list, under each role's name for it.
      if (stored.model && !stored.model->isEmpty())
        for (const QString& role : {QStringLiteral("vision_"), QStringLiteral("assistant_")})
          config.setValue(role + *stored.provider + QStringLiteral("_model"), *stored.model);
    }
    // A provider chosen here is meant to be used at once.
    if (stored.provider && *stored.provider != QStringLiteral("none"))
      config.setValue(QStringLiteral("ai_enabled"), QStringLiteral("1"));
    // A local server's model is left out here because it was already written above under both role
    // names.
    provider.completeAiSetup(keepsKey ? std::nullopt : std::optional<QString>(key->trimmed()),
                             local ? std::nullopt : stored.model, stored.backupModel, stored.primaryModel,
                             stored.tertiaryModel, stored.provider);
    setOnboardingStepSkipped(db, QStringLiteral("ai_setup"), skip);
  });
}

}  // namespace cw
