// Text forms, filling the form from a rate, reading it back, and the typing
// filters of the custom rate field.
#include <QLineEdit>

#include "features/credit_cards/reward_rates_logic.h"
#include "rewards_ui_fixture.h"
#include "core/utils/reward_rate_format.h"
#include "shared/widgets/line_edit_formatting.h"

namespace cw {
namespace {

// Checks the rate functions mostly through tables of inputs and expected results: the short texts
// for each unit, filling a form from a rate, reading the form back, and the filters on typed
// numbers. hydrateRateForm() and readRateForm() are the two ends of the form: the first picks
// slider or custom mode, a template and the text fields, and the second turns these into a label,
// a value and a note or gives one refusal. The tests share no state, and only the last one needs a
// widget.
TEST(RewardTextForms, BadgeSliderAndSummaryForEachUnit) {
  struct Case {
    double value;
    const char* unit;
    const char* badge;
    const char* slider;
    const char* summary;  // with the label "Dining"
  };
  // Badge and slider text differ for miles only: "2x mi" against "2x miles". The summary takes the
  // longer form. Values show at most one decimal, so 1.33 gives 1.3 and 3 has no decimal.
  const Case cases[] = {
      {3, "points", "3x pts", "3x pts", "3x pts Dining"},
      {2.5, "points", "2.5x pts", "2.5x pts", "2.5x pts Dining"},
      {1.33, "points", "1.3x pts", "1.3x pts", "1.3x pts Dining"},
      {2, "miles", "2x mi", "2x miles", "2x miles Dining"},
      {2.5, "miles", "2.5x mi", "2.5x miles", "2.5x miles Dining"},
      {1.33, "miles", "1.3x mi", "1.3x miles", "1.3x miles Dining"},
      {5, "percent", "5%", "5%", "5% Dining"},
      {1.5, "percent", "1.5%", "1.5%", "1.5% Dining"},
      {1.33, "percent", "1.3%", "1.3%", "1.3% Dining"},
      {2, "", "2%", "2%", "2% Dining"},  // any other unit reads as percent
  };
  for (const Case& c : cases) {
    // Names the unit and value of the failing row, since all rows share the same checks.
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.value));
    EXPECT_EQ(rewardBadgeText(c.value, QString::fromLatin1(c.unit)), QString::fromLatin1(c.badge));
    EXPECT_EQ(rewardSliderText(c.value, QString::fromLatin1(c.unit)), QString::fromLatin1(c.slider));
    EXPECT_EQ(rewardSummaryText(c.value, QString::fromLatin1(c.unit), QStringLiteral("Dining")),
              QString::fromLatin1(c.summary));
  }
}

TEST(RewardTextForms, LabelFallbacksAndTheJoinedSummary) {
  CcRewardRateRow both{"a", "site", QStringLiteral("c1"), QStringLiteral("Dining"), 3, "points", QStringLiteral("Site")};
  CcRewardRateRow site{"b", "site", std::nullopt, std::nullopt, 2.5, "miles", QStringLiteral("Wholesale Clubs")};
  // The category id is set but no name came with it. The label goes by the name, so it falls
  // through to the last fallback.
  CcRewardRateRow dangling{"c", "category", QStringLiteral("gone"), std::nullopt, 1.5, "percent"};
  EXPECT_EQ(rewardRateLabel(both), "Dining");
  EXPECT_EQ(rewardRateLabel(site), "Wholesale Clubs");
  EXPECT_EQ(rewardRateLabel(dangling), "Everything Else");
  // The summary keeps the order of the list it is given and does not sort.
  EXPECT_EQ(rewardRatesSummary({both, site, dangling}),
            QStringLiteral("3x pts Dining \u00B7 2.5x miles Wholesale Clubs \u00B7 1.5% Everything Else"));
  EXPECT_EQ(rewardRatesSummary(std::vector<CcRewardRateRow>{}), "");
  const std::vector<PendingRewardRate> pending{{"category", 4, "Groceries", "percent"}, {"site", 2, "", "points"}};
  EXPECT_EQ(rewardRatesSummary(pending), QStringLiteral("4% Groceries \u00B7 2x pts "));
}

TEST(RateFormHydrate, ValuesLabelsAndTemplates) {
  struct Case {
    const char* label;
    double value;
    bool custom;
    // Text of the custom field, with one decimal, or empty while the slider is in use.
    const char* customText;
    // The slider goes back to 1 when the value can only be shown in custom mode.
    double slider;
    std::optional<int> templ;
    // The part after "Gas - " when it names particular stations.
    const char* stations;
    // Holds the whole label when no template matches it; the template is then the one for other
    // labels.
    const char* customLabel;
  };
  // The slider covers 0.5 to 15 in half steps, both ends included. So 15 and 0.5 stay on it, while
  // 15.5 and 0.2 are out of range and 1.33 is off the steps, which puts these three in custom
  // mode. "Gas - Shell" is split into template 2 and the station "Shell".
  const Case cases[] = {
      {"Groceries", 2, false, "", 2, 0, "", ""},
      {"Groceries", 1.33, true, "1.3", 1, 0, "", ""},
      {"Travel", 20, true, "20", 1, 4, "", ""},
      {"Travel", 0.2, true, "0.2", 1, 4, "", ""},
      {"Travel", 15, false, "", 15, 4, "", ""},
      {"Travel", 0.5, false, "", 0.5, 4, "", ""},
      {"Travel", 15.5, true, "15.5", 1, 4, "", ""},
      {"Gas - All Stations", 3, false, "", 3, 1, "", ""},
      {"Gas - Specific Stations", 3, false, "", 3, 2, "", ""},
      {"Gas - Shell", 4, false, "", 4, 2, "Shell", ""},
      {"Gas - ", 4, false, "", 4, 2, "", ""},
      {"Wholesale Clubs", 2, false, "", 2, 9, "", ""},
      {"Everything Else", 1.5, false, "", 1.5, 12, "", ""},
      {"Food & Drink", 3, false, "", 3, 13, "", "Food & Drink"},
      {"groceries", 3, false, "", 3, 13, "", "groceries"},  // exact match only
      {"", 1, false, "", 1, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.value));
    const RateFormState s =
        hydrateRateForm(QString::fromUtf8(c.label), QStringLiteral("note"), QStringLiteral("points"), c.value);
    EXPECT_EQ(s.customMode, c.custom);
    EXPECT_EQ(s.customText, QString::fromLatin1(c.customText));
    EXPECT_DOUBLE_EQ(s.sliderValue, c.slider);
    EXPECT_EQ(s.templateIndex, c.templ);
    EXPECT_EQ(s.stations, QString::fromLatin1(c.stations));
    EXPECT_EQ(s.customLabel, QString::fromUtf8(c.customLabel));
    EXPECT_EQ(s.note, "note");
    EXPECT_EQ(s.unit, "points");
  }
  // A saved rate: the category name wins over the site name; neither gives no template.
  CcRewardRateRow linkedSite{"r", "site", QStringLiteral("c"), QStringLiteral("Travel"), 2, "percent",
                             QStringLiteral("Gas - Shell")};
  // Index 4 is Travel. Going by the site name "Gas - Shell" would have given 2.
  EXPECT_EQ(hydrateRateForm(linkedSite).templateIndex, 4);
  CcRewardRateRow bare{"r", "category", std::nullopt, std::nullopt, 2, "miles"};
  EXPECT_EQ(hydrateRateForm(bare).templateIndex, std::nullopt);
  EXPECT_EQ(hydrateRateForm(bare).note, "");
}

TEST(RateFormRead, RefusalsInOrderAndTheirMessages) {
  // Sets only the fields that decide a refusal; the slider value and the custom label keep their
  // defaults.
  auto form = [](bool custom, const char* text, const char* unit, std::optional<int> templ) {
    RateFormState s;
    s.customMode = custom;
    s.customText = QString::fromLatin1(text);
    s.unit = QString::fromLatin1(unit);
    s.templateIndex = templ;
    return s;
  };
  const QString percentMsg = QStringLiteral("Enter a valid reward percent (0.01 - 50)");
  const QString multMsg = QStringLiteral("Enter a valid multiplier (e.g. 1, 2, 5)");
  struct Case {
    RateFormState state;
    bool isEdit;
    // nullopt means the form is accepted.
    std::optional<QString> error;
  };
  // The value is checked first, then the template, then the label, and the first problem found is
  // the one reported. Percent accepts 0.01 to 50 with both ends included; a multiplier of 9999
  // passes and 9999.5 does not. With the slider in use the typed "abc" is ignored, so the missing
  // template is reported, and an edit is excused even from that.
  const Case cases[] = {
      {form(true, "", "percent", 0), false, percentMsg},
      {form(true, "abc", "percent", std::nullopt), false, percentMsg},  // value before template
      {form(true, "0", "percent", 0), false, percentMsg},
      {form(true, "0", "points", 0), false, multMsg},
      {form(true, "0", "miles", 0), false, multMsg},
      {form(true, "50.01", "percent", 0), false, percentMsg},
      {form(true, "50", "percent", 0), false, std::nullopt},
      {form(true, "0.01", "percent", 0), false, std::nullopt},
      {form(true, "9999", "points", 0), false, std::nullopt},
      {form(true, "9999.5", "miles", 0), false, multMsg},
      {form(true, "60", "percent", 0), false, percentMsg},
      {form(false, "abc", "percent", std::nullopt), false, QStringLiteral("Select a reward category")},
      {form(false, "", "percent", std::nullopt), true, std::nullopt},
      {form(false, "", "percent", kOtherTemplate), false, QStringLiteral("Enter a label for this reward")},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(readRateForm(cases[i].state, cases[i].isEdit).error, cases[i].error);
  }
}

TEST(RateFormRead, LabelsAndNotes) {
  RateFormState s;
  s.templateIndex = kGasStationsTemplate;
  s.stations = QStringLiteral("  Shell, BP ");
  s.note = QStringLiteral("  via app ");
  RateFormRead r = readRateForm(s, false);
  // Only the outer blanks are trimmed; the text between the stations stays as typed.
  EXPECT_EQ(r.values.label, "Gas - Shell, BP");
  EXPECT_EQ(r.values.note, "via app");
  // Nothing set a value, so this is the slider's default.
  EXPECT_DOUBLE_EQ(r.values.value, 1.0);
  s.stations = QStringLiteral("   ");
  s.note = QStringLiteral("  ");
  r = readRateForm(s, false);
  // Blanks alone count as no stations, which gives the template's own label.
  EXPECT_EQ(r.values.label, "Gas - Specific Stations");
  // A note of blanks is read as no note, not as an empty one.
  EXPECT_EQ(r.values.note, std::nullopt);
  s.templateIndex = kOtherTemplate;
  s.customLabel = QStringLiteral(" Amusement Parks ");
  EXPECT_EQ(readRateForm(s, false).values.label, "Amusement Parks");
  s.templateIndex.reset();
  // For an edit without a template the label is left out, which is how a rate with neither
  // category nor site can stay that way.
  EXPECT_EQ(readRateForm(s, true).values.label, std::nullopt);
  // Back on the slider the slider value counts, not the typed one.
  s.customText = QStringLiteral("7");
  s.sliderValue = 2.5;
  EXPECT_DOUBLE_EQ(readRateForm(s, true).values.value, 2.5);
}

TEST(RateCustomField, TypingFilters) {
  // Percent mode: digits and points only, four decimals at most, 50 at most.
  struct Case {
    const char* before;
    const char* typed;
    const char* after;
  };
  // Refused characters are dropped and the rest kept, so "1,5" gives 15 and "-3" gives 3. After
  // "50" the point passes because "50." is not above the limit, but the 5 would make 50.5 and is
  // refused.
  const Case cases[] = {
      {"", "12", "12"},       {"", "1a2", "12"},        {"1.234", "5", "1.2345"}, {"1.2345", "6", "1.2345"},
      {"5", "0", "50"},       {"50", ".5", "50."},      {"5", "1", "5"},          {"", "-3", "3"},
      {"", "1,5", "15"},      {"4", "9", "49"},         {"49", "9", "49"},
  };
  MaxValueFormatter max;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
    QLineEdit edit;
    // The starting text is set before the filters are attached, so only the typed keys go through
    // them.
    edit.setText(QString::fromLatin1(c.before));
    attachInputFormatters(&edit, {useFormatter(kRateDigitsAndPoint), useFormatter(max)});
    edit.setCursorPosition(edit.text().size());
    // Sends one key at a time, so each character is judged against the text left by the one before
    // it.
    QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.after));
  }
  // Text that does not read as a number passes the maximum check.
  EXPECT_EQ(max.formatEditUpdate(TextEditingValue::withCaretAtEnd("1.2"), TextEditingValue::withCaretAtEnd("1.2.")).text,
            "1.2.");
  // Empty text has to pass, or the field could not be cleared.
  EXPECT_EQ(max.formatEditUpdate(TextEditingValue::withCaretAtEnd("1"), TextEditingValue::withCaretAtEnd("")).text, "");
}

}  // namespace
}  // namespace cw
