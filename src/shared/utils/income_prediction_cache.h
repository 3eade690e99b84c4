#pragma once

#include <QString>
#include <optional>

#include "core/utils/income_prediction_service.h"

namespace cw {

// The latest prediction the income screen made, for the rest of the process.
class IncomePredictionCache {
 public:
  static IncomePredictionCache& instance();

  const std::optional<QString>& incomeType() const { return incomeType_; }
  const std::optional<IncomePredictionResult>& result() const { return result_; }
  void set(std::optional<QString> incomeType, std::optional<IncomePredictionResult> result) {
    incomeType_ = std::move(incomeType);
    result_ = std::move(result);
  }

 private:
  IncomePredictionCache() = default;
  std::optional<QString> incomeType_;
  std::optional<IncomePredictionResult> result_;
};

}  // namespace cw
