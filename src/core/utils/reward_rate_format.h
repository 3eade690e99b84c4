#pragma once

#include <QString>
#include <optional>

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

// The name of a rate with neither category nor site: the card's base rate.
inline constexpr char kBaseRewardLabel[] = "Everything Else";
// How a rate is named wherever it is listed (notes, chips, lists, groups):
// its category's name, else its site's, else the base rate's.
QString rewardRateLabel(const std::optional<QString>& categoryName, const std::optional<QString>& siteName);

}  // namespace cw
