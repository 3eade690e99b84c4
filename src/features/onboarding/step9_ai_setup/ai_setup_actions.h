#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/onboarding/step9_ai_setup/ai_setup_state.h"

namespace cw {

class AppDatabase;
class OnboardingProvider;
class SecureStorage;

// Stores the key under both roles' credential names, then fetches (and
// caches) the provider's model list; the fetch's failures pass through.
// The stored-key mask fetches with the stored key and writes nothing.
QFuture<QStringList> step9FetchModels(SecureStorage& store, const QString& apiKey, const QString& providerId);

// A local server's key for a request now: the typed one, else (empty or the
// stored-key mask) the one saved for the server; empty for none.
QString step9ServerKey(SecureStorage& store, const QString& providerId, const QString& typed);

// The vision role's provider, a local server's address or whether a cloud
// key is stored, and its model picks, as an earlier setup left them; none
// when no provider is chosen.
std::optional<AiSetupSaved> step9SavedChoice(AppDatabase& db, SecureStorage& store);

// The choice "Save & Continue" stores, or none of it for "Skip".
struct AiSetupChoice {
  std::optional<QString> apiKey;  // for a local server its address
  std::optional<QString> model, backupModel, primaryModel, tertiaryModel;
  std::optional<QString> provider;
  std::optional<QString> serverKey;  // Jan, LM Studio: the key the server asks for
};

// Completes the step in one transaction: the provider, key and models as
// the onboarding provider stores them, AI switched on for a chosen
// provider, and for a local server the typed address as the provider
// service's address settings of both roles (never under the API-key
// names) and the model picked from its list as both roles' model. The stored-key mask keeps the stored key. With `skip` nothing but
// the completion is stored. Throws ArgumentError for an address that cannot
// be used.
void step9Save(OnboardingProvider& provider, AppDatabase& db, const AiSetupChoice& choice, bool skip);

// A local server's address split into the provider service's
// "<id>_url" (scheme and host) and "<id>_port" (the server's usual port
// when the address gives none); a missing scheme means http, an empty text
// the server on this machine. Throws ArgumentError when it is unusable.
std::pair<QString, QString> localServerAddressSettings(const QString& providerId, const QString& address);

}  // namespace cw
