/*
 * Supplies the proxy host set at build time and scaled copies of the request time limits.
 */
#include "features/ai/data/ai_endpoints.h"

#include <cmath>

#include "core/update/release_settings.h"

namespace cw {

AiEndpoints AiEndpoints::fromBuild() {
  AiEndpoints e;
  e.proxyHost = QStringLiteral(COINWREN_AI_PROXY_HOST);
  return e;
}

AiTimeoutPolicy AiTimeoutPolicy::scaled(double factor) const {
  // Rounds and keeps at least 1 ms: 15,000 × 0.00001 gives 1, not 0.
  const auto scale = [factor](int ms) { return std::max(1, static_cast<int>(std::lround(ms * factor))); };
  AiTimeoutPolicy p;
  p.textCloudMs = scale(textCloudMs);
  p.textLocalMs = scale(textLocalMs);
  p.imageCloudMs = scale(imageCloudMs);
  p.pagesCloudMs = scale(pagesCloudMs);
  p.imageLocalMs = scale(imageLocalMs);
  p.proxyMs = scale(proxyMs);
  p.modelListMs = scale(modelListMs);
  return p;
}

}  // namespace cw
