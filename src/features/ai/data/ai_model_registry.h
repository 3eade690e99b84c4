#pragma once

#include <QString>

namespace cw {

// The catalogue of models per provider.
class AiModelRegistry {
 public:
  // The model a cloud provider uses when none is stored; "" for the others.
  static QString defaultModel(const QString& providerId);
};

}  // namespace cw
