/*
 * Checks the setting rows by building them directly, without the hub. A row reads its stored value
 * when it is built, so a test writes the configuration first and builds the row after. Clicks then
 * go to the switch, segment or save button, and the test compares the stored text with what the
 * row shows. Failing writes and a missing session cover the two ways in which storage can let a
 * row down.
 */
#include <QCheckBox>
#include <QVBoxLayout>

#include "features/settings/ui/components/settings_toggles.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

using Toggles = SettingsTest;

// A case without a stored value removes the key, so it tests the row's default and does not
// inherit the value of the case before it.
struct SwitchCase {
  const char* key;
  std::optional<QString> stored;
  bool on;
};

// Runs the cases one after another in a single window. Each pass writes the key, then builds a new
// row on the stack. The row is destroyed at the end of the pass, before the window, and Qt then
// takes it out of its parent, so it is not deleted twice.
template <class Row>
void expectSwitches(Toggles& t, const std::vector<SwitchCase>& cases) {
  auto window = makeWindow(600, 200);
  auto* column = new QVBoxLayout(window.get());
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored.value_or("(absent)").toStdString());
    if (c.stored) t.config().setValue(c.key, *c.stored);
    else t.config().remove(c.key);
    Row row;
    column->addWidget(&row);  // a layout shows what is not hidden on purpose
    pumpEvents();
    EXPECT_TRUE(row.loaded());
    // isVisibleTo() asks whether the row would show if the window did, so the window itself need
    // not be on screen.
    EXPECT_TRUE(row.isVisibleTo(window.get()));
    EXPECT_EQ(row.value(), c.on);
    EXPECT_EQ(row.toggle()->isChecked(), c.on);
  }
}

TEST_F(Toggles, SwitchesReadTheirStoredValues) {
  // Off by default, and only the exact text "true" turns it on: "TRUE" and "1" both read as off.
  expectSwitches<SplitTransactionRow>(*this, {{"show_split_transaction", std::nullopt, false},
                                              {"show_split_transaction", "true", true},
                                              {"show_split_transaction", "TRUE", false},
                                              {"show_split_transaction", "1", false}});
  // On when absent, but a stored value must again be exactly "true": "yes" reads as off.
  expectSwitches<AutoMerchantCategoryRow>(*this, {{"auto_merchant_category", std::nullopt, true},
                                                  {"auto_merchant_category", "true", true},
                                                  {"auto_merchant_category", "yes", false},
                                                  {"auto_merchant_category", "false", false}});
  // The reverse rule: only the exact text "false" turns it off, so "0" and "FALSE" leave it on.
  expectSwitches<HapticsRow>(*this, {{"haptics_enabled", std::nullopt, true},
                                     {"haptics_enabled", "0", true},
                                     {"haptics_enabled", "false", false},
                                     {"haptics_enabled", "FALSE", true}});
}

TEST_F(Toggles, SwitchesWriteAtOnce) {
  SplitTransactionRow split;
  click(split.toggle());
  EXPECT_EQ(config().getValue("show_split_transaction"), "true");
  // A tap anywhere on the row toggles it too.
  click(split.tile());
  EXPECT_EQ(config().getValue("show_split_transaction"), "false");
  HapticsRow haptics;
  // With nothing stored this row is on, so the first click writes "false".
  click(haptics.toggle());
  EXPECT_EQ(config().getValue("haptics_enabled"), "false");
}

TEST_F(Toggles, AFailedWriteIsReportedAndTheSwitchGoesBack) {
  auto window = makeWindow(600, 400);
  auto* row = new SplitTransactionRow(window.get());
  row->show();
  // Set after the row has been built, so the failure hits the save and not the load.
  failWritesTo("app_config");
  click(row->toggle());
  pumpEvents();
  // The switch and the row's value must both go back; otherwise the row would show a setting that
  // was not stored.
  EXPECT_FALSE(row->toggle()->isChecked());
  EXPECT_FALSE(row->value());
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  EXPECT_TRUE(Snackbar::current(window.get())->text().startsWith("Error saving setting: "));
}

TEST_F(Toggles, RowsStayHiddenWhenTheirValueCannotBeRead) {
  // The session ends before the rows are built. The layout would show them by itself, as in
  // expectSwitches, so being hidden is the rows' own doing.
  AppSession::clear();
  auto window = makeWindow(600, 200);
  auto* column = new QVBoxLayout(window.get());
  SplitTransactionRow split;
  InstitutionLinkModeRow link;
  column->addWidget(&split);
  column->addWidget(&link);
  pumpEvents();
  EXPECT_FALSE(split.loaded());
  EXPECT_FALSE(split.isVisibleTo(window.get()));
  EXPECT_FALSE(link.loaded());
  EXPECT_FALSE(link.isVisibleTo(window.get()));
}

TEST_F(Toggles, LinkModeDefaultsToPrivateAndTheSubtitleFollowsTheSegment) {
  InstitutionLinkModeRow row;
  EXPECT_EQ(row.value(), "private");
  EXPECT_EQ(row.segments()->selected(), "private");
  EXPECT_EQ(row.tile()->subtitle(), InstitutionLinkModeRow::kPrivateSubtitle);
  click(row.segments()->button("browser"));
  EXPECT_EQ(config().getValue("institution_link_mode"), "browser");
  EXPECT_EQ(row.segments()->selected(), "browser");
  EXPECT_EQ(row.tile()->subtitle(), "Browser -- opens in your default web browser");
  // A second row reads the value back from storage, so the choice does not live in the first
  // widget alone.
  InstitutionLinkModeRow again;
  EXPECT_EQ(again.value(), "browser");
}

TEST_F(Toggles, TransactionViewRowWritesTheSegmentValue) {
  TransactionViewRow row;
  EXPECT_EQ(row.value(), "ledger");
  click(row.segments()->button("table"));
  EXPECT_EQ(config().getValue("transaction_view_mode"), "table");
}

TEST_F(Toggles, ThresholdsLoadAsWholeNumbersAndSaveOnlyWhatParses) {
  // Three of the four keys get a value and "loan_dark_red_threshold" stays absent. Fields 0 and 1
  // are the loan thresholds, 2 and 3 the savings ones.
  config().setValue("loan_yellow_threshold", "abc");
  config().setValue("savings_lime_threshold", "99.6");
  config().setValue("savings_dark_green_threshold", "7000.0");
  ColorThresholdsRow row;
  EXPECT_EQ(row.field(0)->text(), "100");   // unparsable: the default
  EXPECT_EQ(row.field(1)->text(), "1000");  // absent: the default
  EXPECT_EQ(row.field(2)->text(), "100");   // 99.6 shown whole
  EXPECT_EQ(row.field(3)->text(), "7000");
  EXPECT_FALSE(row.isExpanded());
  click(row.header());
  EXPECT_TRUE(row.isExpanded());

  row.field(3)->clear();
  click(row.saveButton());
  EXPECT_FALSE(row.isExpanded());
  // Saving writes what the fields show, not what was stored: "abc" became the default 100, 99.6
  // was rounded to 100, and the absent key is now written as well. Whole numbers are stored with a
  // trailing ".0".
  EXPECT_EQ(config().getValue("loan_yellow_threshold"), "100.0");
  EXPECT_EQ(config().getValue("loan_dark_red_threshold"), "1000.0");
  EXPECT_EQ(config().getValue("savings_lime_threshold"), "100.0");
  EXPECT_EQ(config().getValue("savings_dark_green_threshold"), "7000.0");  // the empty field kept it
  EXPECT_EQ(row.field(3)->text(), "");
}

TEST_F(Toggles, ThresholdFieldsRefuseAnythingButDigits) {
  auto window = makeWindow(600, 400);
  auto* row = new ColorThresholdsRow(window.get());
  row->show();
  click(row->header());
  QLineEdit* field = row->field(0);
  field->clear();
  field->setFocus();
  // Bad characters are dropped one by one and do not stop the input, so the digits around them
  // join up to "1234". The decimal point is dropped too.
  QTest::keyClicks(field, "12a.3-b4");
  EXPECT_EQ(field->text(), "1234");
}

}  // namespace
}  // namespace cw::test
