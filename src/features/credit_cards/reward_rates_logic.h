#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "shared/utils/input_formatters.h"

// The reward-rate list and form rules that need no window: labels and
// summaries, the fourteen templates, filling the form from a rate, reading
// it back, and the database write of a saved card's rate.
namespace cw {

class AppDatabase;

// A rate of a card that has no database row yet; the card form writes it
// once the card exists. The label stands for the category or site.
struct PendingRewardRate {
  QString rewardType;  // "category" or "site"
  double rewardPercent = 0.0;
  QString label;
  QString rewardUnit = QStringLiteral("percent");
  std::optional<QString> notes;
  bool operator==(const PendingRewardRate&) const = default;
};

// Category name, else site name, else the base rate's name.
QString rewardRateLabel(const CcRewardRateRow& rate);
// Every rate's summary ("3x pts Dining"), joined by " · ".
QString rewardRatesSummary(const std::vector<CcRewardRateRow>& rates);
QString rewardRatesSummary(const std::vector<PendingRewardRate>& rates);

struct RateTemplate {
  QString label;
  QString rewardType;
  bool asksStations = false;
  bool asksLabel = false;
};

// The fourteen choices in the order shown; the screens pick their icons by index.
const std::vector<RateTemplate>& rateTemplates();
inline constexpr int kGasStationsTemplate = 2;
inline constexpr int kOtherTemplate = 13;

inline constexpr double kSliderMin = 0.5;
inline constexpr double kSliderMax = 15.0;
inline constexpr double kSliderStep = 0.5;

// What the form shows when it opens on a rate.
struct RateFormState {
  bool customMode = false;
  QString customText;
  double sliderValue = 1.0;
  QString note;
  QString unit = QStringLiteral("percent");
  std::optional<int> templateIndex;
  QString stations;
  QString customLabel;
  bool operator==(const RateFormState&) const = default;
};

// Off the slider's grid (below 0.5, above 15, not a multiple of 0.5) the
// value goes into the custom field as one-decimal text.
RateFormState hydrateRateForm(const QString& label, const std::optional<QString>& note, const QString& unit,
                              double value);
RateFormState hydrateRateForm(const CcRewardRateRow& existing);
RateFormState hydrateRateForm(const PendingRewardRate& pending);

// The form read back for saving: a refusal message, or the value, label
// (none when no template is selected) and note.
struct RateFormValues {
  double value = 0.0;
  std::optional<QString> label;
  std::optional<QString> note;
};
struct RateFormRead {
  std::optional<QString> error;
  RateFormValues values;
};
RateFormRead readRateForm(const RateFormState& form, bool isEdit);

PendingRewardRate pendingRateFrom(const RateFormState& form, const RateFormValues& values);

// Writes a saved card's rate: a category template links the category of
// that name (any letter case, created when missing), a site template
// stores the label as the site name, no template keeps what the rate had.
// An edit also clears the site address; an add rebuilds the rewards note.
void writeRewardRate(AppDatabase& db, const QString& cardId, const std::optional<CcRewardRateRow>& existing,
                     const RateFormState& form, const RateFormValues& values);

// Text of the model's description of a rate: note and site name, trimmed.
QString rewardRateDescription(const CcRewardRateRow& rate);

// The custom rate field in percent mode: refuses more than four characters
// after the first "." and a number above 50; an empty field or text that is
// not a number passes.
class MaxValueFormatter : public TextInputFormatter {
 public:
  explicit MaxValueFormatter(double max = 50.0) : max_(max) {}
  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;

 private:
  double max_;
};

// Only digits and ".".
extern const CharacterFilterFormatter kRateDigitsAndPoint;

}  // namespace cw
