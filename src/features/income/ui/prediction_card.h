#pragma once

#include <optional>

#include "core/utils/income_prediction_service.h"
#include "shared/widgets/card_frame.h"

namespace cw {

// The onboarding income step has a card of the same name; this one lives
// in its own namespace.
namespace income {

// When the next income is expected and how sure that is; without a result
// it invites the user to keep tracking. It has no action.
class PredictionCard : public CardFrame {
  Q_OBJECT
 public:
  PredictionCard(std::optional<IncomePredictionResult> prediction, QString incomeType, QWidget* parent = nullptr);
};

}  // namespace income
}  // namespace cw
