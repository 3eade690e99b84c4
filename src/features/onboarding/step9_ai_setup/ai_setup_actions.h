#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

class AppDatabase;
class OnboardingProvider;
class SecureStorage;

// Stores the key under both roles' credential names, then fetches (and
// caches) the provider's model list; the fetch's failures pass through.
QFuture<QStringList> step9FetchModels(SecureStorage& store, const QString& apiKey, const QString& providerId);

// The choice "Save & Continue" stores, or none of it for "Skip".
struct AiSetupChoice {
  std::optional<QString> apiKey;  // for Ollama the server address
  std::optional<QString> model, backupModel, primaryModel, tertiaryModel;
  std::optional<QString> provider;
};

// Completes the step in one transaction: the provider, key and models as
// the onboarding provider stores them, AI switched on for a chosen
// provider, and for Ollama the typed address as the provider service's
// address settings (never under the API-key names). With `skip` nothing but
// the completion is stored. Throws ArgumentError for an address that cannot
// be used.
void step9Save(OnboardingProvider& provider, AppDatabase& db, const AiSetupChoice& choice, bool skip);

// The Ollama address split into the provider service's "ollama_url"
// (scheme and host) and "ollama_port" (none when the address gives none);
// a missing scheme means http. Throws ArgumentError when it is unusable.
std::pair<QString, std::optional<QString>> ollamaAddressSettings(const QString& address);

}  // namespace cw
