#pragma once

#include <QString>

// How a card's reward rate value is written: no decimals when whole, else
// one ("2", "1.3"), then a suffix that depends on the unit and the place.
namespace cw {

QString rewardValueText(double value);
// Badges: "3x pts", "2.5x mi", "1.5%".
QString rewardBadgeText(double value, const QString& unit);
// The slider's label: "3x pts", "2.5x miles", "1.5%".
QString rewardSliderText(double value, const QString& unit);
// Summaries and the card's rewards note: "3x pts Dining", "2x miles Travel", "1% Everything Else".
QString rewardSummaryText(double value, const QString& unit, const QString& label);

}  // namespace cw
