/*
 * Drives the income type step as a user would, by tapping chips, typing amounts and picking dates,
 * and then reads the view model, the form and the stored config. Choosing a type creates the
 * detail section, and the schedule, the payment rows and the source field all hang on it. Helpers
 * that type or pick therefore need open() and then choose() first. Expected dates are worked out
 * from the fixture's fixed clock. Continue is checked both for what it stores and for what
 * survives when one of its writes fails.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "features/onboarding/step5_income_type/income_type_view_model.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/step5_income_type/components/paycheck_form.h"
#include "features/onboarding/ui/step5_income_type/step5_income_type_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/modal_overlay.h"
#include "support/new_york_time.h"
#include "../ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// The fixture's clock stands on Tuesday 14 November 2023, 17:13 in New York.
class IncomeTypeStep : public OnboardingUiTest {
 protected:
  // Runs before the test body, so the account is set up by the time open() starts the route.
  IncomeTypeStep() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  void open() {
    start(QStringLiteral("/onboarding/income-type"));
    ASSERT_NE(screen(), nullptr);
  }
  Step5IncomeTypeScreen* screen() const { return top<Step5IncomeTypeScreen>(); }
  IncomeTypeViewModel& vm() const { return screen()->viewModel(); }
  // Null until a type is chosen. typeAmount dereferences the result unchecked, so choose() has to
  // come first.
  PaycheckForm* form() const { return screen()->detailSection() ? screen()->detailSection()->paycheckForm() : nullptr; }
  QPushButton* continueButton() const { return find<QPushButton>("stepContinue"); }
  // The argument is the end of the widget's name: "gig" taps incomeType_gig.
  void choose(const char* type) { tap((std::string("incomeType_") + type).c_str()); }
  void chip(const char* schedule) { tap((std::string("schedule_") + schedule).c_str()); }
  void typeAmount(int row, const QString& text) {
    QLineEdit* edit = form()->rows().at(size_t(row))->amountEdit();
    // Key clicks add to the text that is there, so the field is emptied first. Real keys also run
    // the formatting that takes place during typing, such as 2000 becoming 2,000.
    edit->clear();
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
  void typeSource(const QString& text) {
    // Does not clear the field, so a second call would append to the first text.
    QTest::keyClicks(screen()->detailSection()->sourceEdit(), text);
    pumpEvents();
  }
  void pick(int row, const QDate& day) {
    // Goes through the real picker: the day is selected in the calendar, and finish(true) then
    // accepts it. The events pumped afterwards let the form take over the new date.
    ModalOverlay* overlay = screen()->pickDate(row);
    ASSERT_NE(overlay, nullptr);
    pumpEvents();
    auto* calendar = overlay->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(day);
    overlay->finish(true);
    pumpEvents();
  }
};

TEST_F(IncomeTypeStep, NoTypeNoDetailsAndSeasonalContinuesAtOnce) {
  open();
  EXPECT_EQ(screen()->detailSection(), nullptr);
  EXPECT_FALSE(continueButton()->isEnabled());
  choose("seasonal");
  ASSERT_NE(screen()->detailSection(), nullptr);
  // Seasonal income has no schedule to choose and asks for neither amount nor source, so Continue
  // is open at once.
  EXPECT_TRUE(screen()->detailSection()->scheduleChips().empty());
  EXPECT_TRUE(continueButton()->isEnabled());
  EXPECT_EQ(form()->titleText(), QStringLiteral("RECENT PAYMENTS (UP TO 10)"));
  tap("stepContinue");
  EXPECT_EQ(config(QStringLiteral("default_income_type")), QStringLiteral("seasonal"));
  // No amount was typed, so the type is stored without a paycheck template.
  EXPECT_FALSE(config(QStringLiteral("paycheck_templates")));
  EXPECT_EQ(topName(), QStringLiteral("step7CreditCardsScreen"));
}

TEST_F(IncomeTypeStep, SalaryWaitsForAnEmployerAndTypingKeepsTheField) {
  open();
  choose("salary");
  EXPECT_TRUE(find<ChipButton>("schedule_bi_weekly")->isHighlighted());
  EXPECT_EQ(form()->titleText(), QStringLiteral("MOST RECENT PAYCHECK"));
  QLineEdit* amount = form()->rows().front()->amountEdit();
  typeAmount(0, QStringLiteral("2000"));
  EXPECT_EQ(amount->text(), QStringLiteral("2,000"));
  EXPECT_EQ(form()->rows().front()->amountEdit(), amount);  // the row was not rebuilt under the cursor
  // The amount alone is not enough for a salary; the employer is still blank.
  EXPECT_FALSE(continueButton()->isEnabled());
  typeSource(QStringLiteral("acme corp"));
  EXPECT_TRUE(continueButton()->isEnabled());
  // The view model holds the source with each word capitalized.
  EXPECT_EQ(vm().source(), QStringLiteral("Acme Corp"));
  // The first row is dated today, 14 November, and the schedule is bi-weekly: 14 days later is 28
  // November.
  EXPECT_EQ(form()->estimateText(), QStringLiteral("Next paycheck estimated: Nov 28, 2023"));
  chip("monthly");
  EXPECT_TRUE(find("payDay"));
  EXPECT_FALSE(find("payDates"));
  chip("semi_monthly");
  EXPECT_TRUE(find("payDates"));
  choose("gig");
  chip("monthly");
  EXPECT_FALSE(find("payDay"));  // a gig's monthly schedule has no pay day
  // The source outlives the change from salary to gig.
  EXPECT_EQ(vm().source(), QStringLiteral("Acme Corp"));
}

TEST_F(IncomeTypeStep, WeeklyAfterThreeEntriesKeepsOneAndATuesdayPickIsStored) {
  open();
  choose("gig");
  tap("addEntry");
  tap("addEntry");
  ASSERT_EQ(form()->rows().size(), 3u);
  EXPECT_EQ(find<QLabel>("entryCounter")->text(), QStringLiteral("3/10"));
  chip("weekly");
  // Weekly works from a single payment, so going from three entries to weekly drops two of them
  // and takes away the add and remove buttons.
  EXPECT_EQ(vm().entryCount(), 1);
  EXPECT_EQ(form()->rows().size(), 1u);
  EXPECT_FALSE(find("addEntry"));
  EXPECT_FALSE(form()->rows().front()->removeButton());
  EXPECT_EQ(vm().weekday(), QStringLiteral("friday"));  // today is a Tuesday, but nothing was picked
  // 7 November 2023 is a Tuesday, so the pick sets the weekday. One week on is the 14th, which is
  // today: an estimate may fall on the current day.
  pick(0, QDate(2023, 11, 7));
  EXPECT_EQ(vm().weekday(), QStringLiteral("tuesday"));
  EXPECT_EQ(form()->estimateText(), QStringLiteral("Next payment estimated: Nov 14, 2023"));
  typeAmount(0, QStringLiteral("640"));
  typeSource(QStringLiteral("Rides"));
  tap("stepContinue");
  // The whole string is compared, so key order counts, and the semi-monthly and monthly defaults
  // are stored although weekly is selected.
  EXPECT_EQ(config(QStringLiteral("income_pay_schedule")),
            QStringLiteral(R"({"type":"weekly","weekday":"tuesday","semiMonthlyPair":"1_15","monthDay":1})"));
}

TEST_F(IncomeTypeStep, PredictionCardFollowsTheEntries) {
  open();
  choose("gig");
  typeAmount(0, QStringLiteral("300"));
  EXPECT_EQ(form()->predictionCard(), nullptr);  // one valid entry
  tap("addEntry");
  typeAmount(1, QStringLiteral("280"));
  // A new row is dated 14 days before the one above it, here 31 October against 14 November. Two
  // valid amounts with that gap are enough for the card to name a rhythm.
  ASSERT_NE(form()->predictionCard(), nullptr);
  EXPECT_EQ(form()->predictionCard()->heading(), QStringLiteral("Detected: Bi-weekly (~14 days)"));
  // The picker reaches back to an entry older than 62 days and opens on it.
  for (int i = 0; i < 4; ++i) tap("addEntry");
  ASSERT_EQ(vm().entryCount(), 6);
  ModalOverlay* overlay = screen()->pickDate(5);
  ASSERT_NE(overlay, nullptr);
  auto* calendar = overlay->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
  ASSERT_NE(calendar, nullptr);
  // Row 5 lies five steps of 14 days back, which is 70 days before today.
  EXPECT_EQ(calendar->selectedDate(), QDate(2023, 11, 14).addDays(-70));
  // Days after today cannot be picked.
  EXPECT_EQ(calendar->maximumDate(), QDate(2023, 11, 14));
  overlay->finish();
  pumpEvents();
  tap("entryRemove");
  EXPECT_EQ(vm().entryCount(), 5);
}

TEST_F(IncomeTypeStep, AFailingWriteSaysSoAndKeepsEverything) {
  // Only the insert of the template key aborts. Writes to other keys in the same table still pass,
  // which lets the test tell the earlier writes from the failing one.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_template BEFORE INSERT ON app_config "
                                      "WHEN NEW.key = 'paycheck_templates' BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  open();
  choose("retirement");
  typeAmount(0, QStringLiteral("1,800"));
  typeSource(QStringLiteral("State Pension"));
  tap("stepContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("disk is full")));
  // The step must not move on, and must be usable again: Continue enabled, saving flag cleared,
  // typed text in place.
  EXPECT_EQ(screen(), top<Step5IncomeTypeScreen>());
  EXPECT_TRUE(continueButton()->isEnabled());
  EXPECT_FALSE(vm().isSaving());
  EXPECT_EQ(form()->rows().front()->amountEdit()->text(), QStringLiteral("1,800"));
  EXPECT_EQ(screen()->detailSection()->sourceEdit()->text(), QStringLiteral("State Pension"));
  EXPECT_EQ(config(QStringLiteral("default_income_type")), QStringLiteral("retirement"));  // earlier writes stay
  EXPECT_TRUE(config(QStringLiteral("income_pay_schedule")));
}

TEST_F(IncomeTypeStep, Gallery) {
  open();
  choose("gig");
  chip("custom");
  typeSource(QStringLiteral("Northwind Studio"));
  typeAmount(0, QStringLiteral("1,250.00"));
  tap("addEntry");
  typeAmount(1, QStringLiteral("1,100.00"));
  tap("addEntry");
  typeAmount(2, QStringLiteral("980.50"));
  // The width goes into the file name, so the wide and narrow shots do not overwrite each other.
  for (const QSize size : {QSize(1280, 1400), QSize(420, 1400)}) {
    nav->resize(size);
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("onboarding_income_type_%1").arg(size.width()));
  }
  choose("salary");
  for (const QSize size : {QSize(1280, 1000), QSize(420, 1000)}) {
    nav->resize(size);
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("onboarding_income_type_salary_%1").arg(size.width()));
  }
}

}  // namespace
}  // namespace cw::test
