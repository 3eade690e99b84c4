#include "features/ai/data/ai_model_registry.h"

namespace cw {

QString AiModelRegistry::defaultModel(const QString& providerId) {
  if (providerId == QStringLiteral("gemini")) return QStringLiteral("gemini-2.5-flash");
  if (providerId == QStringLiteral("claude")) return QStringLiteral("claude-haiku-4-5-20251001");
  if (providerId == QStringLiteral("openai")) return QStringLiteral("gpt-4o");
  return {};
}

}  // namespace cw
