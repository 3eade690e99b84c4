/*
 * Provides the one shared cache object, created on first use.
 */
#include "shared/utils/income_prediction_cache.h"

namespace cw {

IncomePredictionCache& IncomePredictionCache::instance() {
  static IncomePredictionCache cache;
  return cache;
}

}  // namespace cw
