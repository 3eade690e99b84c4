#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/errors.h"

namespace cw {

// A model list could not be fetched (a rejected key, a failing endpoint, a
// provider without a listing).
class AiModelFetchException : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("AiModelFetchException"); }
};

// The catalogue of models: defaults per cloud provider, the lists a key
// offers (fetched and kept in the app configuration), retired ids and a
// check of the chosen models. Reads and writes go through the provider
// service's environment.
class AiModelRegistry {
 public:
  // The model a cloud provider uses when none is stored; "" for the others.
  static QString defaultModel(const QString& providerId);

  // Fetches the provider's list (first page only) and caches it; a failed
  // fetch leaves the cache as it was.
  static QFuture<QStringList> fetchAndCache(const QString& providerId, const QString& apiKey);
  static void cacheModels(const QString& providerId, const QStringList& models);
  // The cached list; empty when nothing usable is stored.
  static QStringList getCachedModels(const QString& providerId);
  // The first problem with the chosen models (vision, then assistant), or
  // nothing; contacts no provider.
  static std::optional<QString> checkModelHealth();
  static bool isDeprecated(const QString& modelId);

  static QFuture<QStringList> fetch(const QString& providerId, const QString& apiKey);
  static QFuture<QStringList> fetchOpenAi(const QString& apiKey);
  static QFuture<QStringList> fetchClaude(const QString& apiKey);
  static QFuture<QStringList> fetchGemini(const QString& apiKey);

  static QString cacheKey(const QString& providerId) { return providerId + QStringLiteral("_models_json"); }
};

}  // namespace cw
