/*
 * Turns reward rates into labels and summaries, moves them into and out of the edit form, and
 * stores them for a saved card. `hydrateRateForm` and `readRateForm` mirror each other through the
 * template table and the gas prefix, so a label written by one is recognised by the other. Values
 * accepted by `readRateForm` go either to `pendingRateFrom`, for a card not stored yet, or to
 * `writeRewardRate`. The two input filters act earlier, while the user types.
 */
#include "features/credit_cards/reward_rates_logic.h"

#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "base/errors.h"
#include "shared/utils/amount_parser.h"
#include "core/utils/reward_rate_format.h"

namespace cw {

namespace {

// `isDigit` also accepts decimal digits of other scripts, such as U+0663; the limit below 0x80
// leaves just 0 to 9.
bool isNotRateChar(QChar c) { return !(c.isDigit() && c.unicode() < 0x80) && c != u'.'; }

// Joined to the station text on reading the form and cut off again on filling it, so both
// directions must use the same prefix.
const QString kGasPrefix = QStringLiteral("Gas - ");

}  // namespace

// Constant initialisation makes the formatter usable from other files' static initialisers,
// whatever order those run in.
constinit const CharacterFilterFormatter kRateDigitsAndPoint(isNotRateChar);

// Forwards to the overload taking the two names, so this is not a recursive call.
QString rewardRateLabel(const CcRewardRateRow& rate) {
  return cw::rewardRateLabel(rate.categoryName, rate.siteName);
}

QString rewardRatesSummary(const std::vector<CcRewardRateRow>& rates) {
  QStringList parts;
  for (const CcRewardRateRow& r : rates) parts << rewardSummaryText(r.rewardPercent, r.rewardUnit, rewardRateLabel(r));
  return parts.join(QStringLiteral(" \u00B7 "));
}

// Pending rates have no category or site row to take a name from, so their own label is used. An
// empty list gives an empty text.
QString rewardRatesSummary(const std::vector<PendingRewardRate>& rates) {
  QStringList parts;
  for (const PendingRewardRate& r : rates) parts << rewardSummaryText(r.rewardPercent, r.rewardUnit, r.label);
  return parts.join(QStringLiteral(" \u00B7 "));
}

// Positions are part of the contract: `kGasStationsTemplate` (2) and `kOtherTemplate` (13) index
// this list, so inserting or moving an entry means changing those constants too.
const std::vector<RateTemplate>& rateTemplates() {
  static const std::vector<RateTemplate> templates{
      {QStringLiteral("Groceries"), QStringLiteral("category")},
      {QStringLiteral("Gas - All Stations"), QStringLiteral("category")},
      {QStringLiteral("Gas - Specific Stations"), QStringLiteral("site"), true},
      {QStringLiteral("Dining & Restaurants"), QStringLiteral("category")},
      {QStringLiteral("Travel"), QStringLiteral("category")},
      {QStringLiteral("Hotels"), QStringLiteral("category")},
      {QStringLiteral("Transit & Rideshare"), QStringLiteral("category")},
      {QStringLiteral("Streaming"), QStringLiteral("category")},
      {QStringLiteral("Pharmacy"), QStringLiteral("category")},
      {QStringLiteral("Wholesale Clubs"), QStringLiteral("site")},
      {QStringLiteral("Online Shopping"), QStringLiteral("category")},
      {QStringLiteral("Home Improvement"), QStringLiteral("category")},
      {QString::fromLatin1(kBaseRewardLabel), QStringLiteral("category")},
      {QStringLiteral("Other"), QStringLiteral("category"), false, true},
  };
  return templates;
}

RateFormState hydrateRateForm(const QString& label, const std::optional<QString>& note, const QString& unit,
                              double value) {
  RateFormState s;
  // Doubling turns multiples of 0.5 into whole numbers, which doubles hold exactly, so no
  // tolerance is needed: 2.5 becomes 5 and stays on the slider, 2.75 becomes 5.5 and goes to the
  // custom field.
  const double twice = value * 2.0;
  if (value < kSliderMin || value > kSliderMax || twice != std::floor(twice)) {
    s.customMode = true;
    s.customText = rewardValueText(value);
  } else {
    s.sliderValue = value;
  }
  s.note = note.value_or(QString());
  s.unit = unit;
  const auto& templates = rateTemplates();
  // Exact labels are tried before the prefix because "Gas - All Stations" starts with it too and
  // would otherwise open as the station text "All Stations".
  for (int i = 0; i < int(templates.size()); ++i)
    if (templates[i].label == label) {
      s.templateIndex = i;
      return s;
    }
  if (label.startsWith(kGasPrefix)) {
    s.templateIndex = kGasStationsTemplate;
    s.stations = label.mid(kGasPrefix.size());
    return s;
  }
  // An unknown label opens under "Other" with its text kept. An empty one selects no template,
  // which `readRateForm` accepts only for an edit.
  if (!label.isEmpty()) {
    s.templateIndex = kOtherTemplate;
    s.customLabel = label;
  }
  return s;
}

RateFormState hydrateRateForm(const CcRewardRateRow& existing) {
  return hydrateRateForm(existing.categoryName.value_or(existing.siteName.value_or(QString())), existing.notes,
                         existing.rewardUnit, existing.rewardPercent);
}

RateFormState hydrateRateForm(const PendingRewardRate& pending) {
  return hydrateRateForm(pending.label, pending.notes, pending.rewardUnit, pending.rewardPercent);
}

// Stops at the first refusal, in the order value, template, label. `values` may be partly filled
// by then, so look at `error` before using them.
RateFormRead readRateForm(const RateFormState& form, bool isEdit) {
  RateFormRead read;
  // A unit other than points or miles is treated as a percentage, with the limit of 50 instead of
  // 9999.
  const bool percent = form.unit != u"points" && form.unit != u"miles";
  if (form.customMode) {
    const std::optional<double> v = tryParseAmount(form.customText);
    // Written as "not above zero" so that NaN is refused along with zero and negative numbers.
    if (!v || !(*v > 0) || *v > (percent ? 50.0 : 9999.0)) {
      read.error = percent ? QStringLiteral("Enter a valid reward percent (0.01 - 50)")
                           : QStringLiteral("Enter a valid multiplier (e.g. 1, 2, 5)");
      return read;
    }
    read.values.value = *v;
  } else {
    read.values.value = form.sliderValue;
  }
  if (!isEdit && !form.templateIndex) {
    read.error = QStringLiteral("Select a reward category");
    return read;
  }
  if (form.templateIndex) {
    const RateTemplate& t = rateTemplates().at(*form.templateIndex);
    if (t.asksStations) {
      const QString stations = form.stations.trimmed();
      // "  Main St " becomes "Gas - Main St". Blank text falls back to the template's own label,
      // which selects the same template when the form is next opened.
      read.values.label = stations.isEmpty() ? t.label : kGasPrefix + stations;
    } else if (t.asksLabel) {
      const QString label = form.customLabel.trimmed();
      if (label.isEmpty()) {
        read.error = QStringLiteral("Enter a label for this reward");
        return read;
      }
      read.values.label = label;
    } else {
      read.values.label = t.label;
    }
  }
  const QString note = form.note.trimmed();
  if (!note.isEmpty()) read.values.note = note;
  return read;
}

// `value()` throws without a selected template, so call this only for a form that was accepted
// with one.
PendingRewardRate pendingRateFrom(const RateFormState& form, const RateFormValues& values) {
  return {rateTemplates().at(form.templateIndex.value()).rewardType, values.value, values.label.value_or(QString()),
          form.unit, values.note};
}

void writeRewardRate(AppDatabase& db, const QString& cardId, const std::optional<CcRewardRateRow>& existing,
                     const RateFormState& form, const RateFormValues& values) {
  if (!existing && !form.templateIndex) throw StateError(QStringLiteral("A new reward rate needs a category"));
  // Creating the category and writing the rate share one transaction, so a failed rate write does
  // not leave a new category behind.
  db.transaction([&] {
    std::optional<QString> categoryId;
    std::optional<QString> siteName;
    // Only an edit gets here without a template, since the check above refuses an add. With a
    // template just one of the two fields is set, so switching from a category to a site drops the
    // old link.
    if (!form.templateIndex) {
      if (existing) {
        categoryId = existing->categoryId;
        siteName = existing->siteName;
      }
    } else if (rateTemplates().at(*form.templateIndex).rewardType == u"site") {
      siteName = values.label;
    } else {
      categoryId = categoriesDao(db).getOrCreateCategoryByName(values.label.value_or(QString()));
    }
    CreditCardsDao& cards = creditCardsDao(db);
    if (existing) {
      cards.updateRewardRate({existing->id, categoryId, siteName, values.note, form.unit, values.value});
    } else {
      cards.insertRewardRate({cardId, rateTemplates().at(*form.templateIndex).rewardType, values.value, categoryId,
                              siteName, std::nullopt, values.note, form.unit});
    }
  });
}

// Empty when the rate has neither note nor site name; `RewardAutoLink` then skips the rate instead
// of asking the model.
QString rewardRateDescription(const CcRewardRateRow& rate) {
  QStringList parts;
  if (rate.notes) parts << *rate.notes;
  if (rate.siteName) parts << *rate.siteName;
  return parts.join(QLatin1Char(' ')).trimmed();
}

TextEditingValue MaxValueFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                     const TextEditingValue& newValue) const {
  const QString& text = newValue.text;
  if (text.isEmpty()) return newValue;
  const qsizetype point = text.indexOf(u'.');
  // Counts the characters after the point: "3.1234" has four and passes, "3.12345" has five and
  // the edit is undone by returning the old value.
  if (point >= 0 && text.size() - point - 1 > 4) return oldValue;
  // Only the upper limit is checked while typing. A lone "0" has to pass so that "0.5" can be
  // entered; `readRateForm` refuses zero on saving.
  if (const std::optional<double> v = tryParseAmount(text); v && *v > max_) return oldValue;
  return newValue;
}

}  // namespace cw
