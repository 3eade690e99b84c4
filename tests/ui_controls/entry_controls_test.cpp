/*
 * Sends real key presses and clicks to the entry controls and compares what they show with what
 * they report. The day slider, the rate slider and the option picker follow one rule: a user's
 * action is reported through a signal, while a value set by the owner is shown and, where checked,
 * reported by nobody. The date row reads today from a clock that the tests override, so its labels
 * are fixed. Controls are children of the test window, which deletes them.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/quick_date_row.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

using test::click;

// Local time, by default at 10 in the morning, so that the date is clearly the intended one and
// not at the edge of a day.
qint64 localMs(int y, int m, int d, int h = 10) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

TEST(DaySlider, OrdinalAndPlainTexts) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
  // digit.
  const std::vector<std::pair<int, const char*>> cases{{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                       {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                       {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
  for (const auto& [day, text] : cases) EXPECT_EQ(DaySlider::dayText(day, true), QString::fromLatin1(text));
  EXPECT_EQ(DaySlider::dayText(22, false), QStringLiteral("Day 22"));
}

TEST(DaySlider, ReportsEveryMoveButNotTheOwnersValue) {
  auto window = test::makeWindow(400, 200);
  auto* slider = new DaySlider(QStringLiteral("Due day"), true, window.get());
  slider->show();
  std::vector<std::optional<int>> reports;
  QObject::connect(slider, &DaySlider::changed, [&reports](std::optional<int> d) { reports.push_back(d); });
  // Without a day the handle still needs a place and rests at 15. The texts, not the position, say
  // that nothing is chosen.
  EXPECT_EQ(slider->displayText(), QStringLiteral("optional"));
  EXPECT_EQ(slider->slider()->value(), 15);
  EXPECT_EQ(slider->valueLabel(), QStringLiteral("tap to set"));

  // The first key press starts from the resting place, so it reports 16 and not 1.
  QTest::keyClick(slider->slider(), Qt::Key_Right);
  QTest::keyClick(slider->slider(), Qt::Key_Right);
  EXPECT_EQ(reports, (std::vector<std::optional<int>>{16, 17}));

  reports.clear();
  // The owner's value changes both texts without a signal. A report here would come back to an
  // owner that sets the value in answer to one.
  slider->setValue(22);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(slider->displayText(), QStringLiteral("22nd"));
  EXPECT_EQ(slider->valueLabel(), QStringLiteral("22nd"));
  click(test::child<QToolButton>(slider, "sliderClear"));
  EXPECT_EQ(reports, (std::vector<std::optional<int>>{std::nullopt}));
}

// Resting at 15 without a day, the slider must not read as day 15 chosen:
// no filled track before the handle and a hollow handle, until a day is set.
TEST(DaySlider, WithoutADayItIsDrawnUnsetNotHalfWay) {
  auto window = test::makeWindow(400, 200);
  auto* slider = new DaySlider(QStringLiteral("Interest Statement Day (optional)"), true, window.get());
  slider->resize(360, slider->sizeHint().height());
  slider->show();
  test::pumpEvents();
  const ColorScheme& c = appColors();
  QSlider* track = slider->slider();
  // Draws the slider and picks the colour at a share of its width, halfway down, where the track
  // and the handle lie. Each call grabs a new picture, so a change of value needs pumpEvents
  // first.
  auto pixel = [&](double share) {
    const QImage shot = track->grab().toImage();
    return shot.pixelColor(int(track->width() * share), track->height() / 2);
  };
  EXPECT_EQ(track->value(), 15);
  EXPECT_NE(pixel(0.25), c.primary) << "no filled track before the handle";
  // A plain slider at 15 would be filled on the left only; equal colours on both sides rule that
  // out whatever colour the empty track has.
  EXPECT_EQ(pixel(0.25), pixel(0.75)) << "the track looks the same on both sides";
  EXPECT_NE(pixel(0.5), c.primary) << "the handle is hollow";
  test::saveGalleryShot(window.get(), QStringLiteral("day_slider_unset"));

  // Day 8 puts the handle in the left part of the track: a tenth of the way in is filled, three
  // quarters is not.
  slider->setValue(8);
  test::pumpEvents();
  EXPECT_EQ(pixel(0.1), c.primary) << "a chosen day fills the track up to it";
  EXPECT_NE(pixel(0.75), c.primary);
  test::saveGalleryShot(window.get(), QStringLiteral("day_slider_set"));
  // Taking the day away has to bring the unset look back, not just leave an empty text.
  slider->setValue(std::nullopt);
  test::pumpEvents();
  EXPECT_NE(pixel(0.25), c.primary);
}

// An ApySlider in its own window, with its reports collected. The signal handler keeps a pointer
// to this object, so it must stay where it was built. Members are destroyed in reverse order,
// which is why the list comes before the window.
struct Apy {
  std::vector<std::optional<double>> reports;  // outlives the window
  std::unique_ptr<QWidget> window = test::makeWindow(500, 200);
  ApySlider* slider;
  explicit Apy(double max) {
    slider = new ApySlider(QStringLiteral("APY"), QStringLiteral("Annual percentage yield"), max, window.get());
    slider->show();
    QObject::connect(slider, &ApySlider::changed, [this](std::optional<double> v) { reports.push_back(v); });
  }
  // Opens the editor and sends the keys one at a time, then returns what the field let in. The
  // editor stays open, so the caller can still submit.
  QString type(const QString& keys) {
    click(slider->editButton());
    EXPECT_TRUE(slider->isEditing());
    QTest::keyClicks(slider->editField(), keys);
    return slider->editField()->text();
  }
};

TEST(ApySlider, TypedValuesStayWithinTheLimits) {
  struct Case {
    double max;
    const char* keys;
    const char* shown;
  };
  // Each key is judged against the text so far and a refused one is dropped. For "25.0001" under
  // 25, "25.000" still equals the maximum and the last 1 would pass it. At most four decimals fit,
  // and after a leading 0 no further whole digit is taken.
  const std::vector<Case> cases{
      {25, "30", "3"},             // 30 would pass the maximum
      {25, "25.0001", "25.000"},   // so would the last digit
      {25, "123", "12"},           // three whole digits
      {25, "05", "0"},
      {25, "0.12345", "0.1234"},
      {200, "150", "15"},          // two whole digits even under a 200 maximum
      {200, "99.99999", "99.9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Apy apy(c.max);
    EXPECT_EQ(apy.type(QString::fromLatin1(c.keys)), QString::fromLatin1(c.shown));
  }
}

TEST(ApySlider, SubmittingCommitsTheTypedValue) {
  struct Case {
    const char* keys;
    std::vector<std::optional<double>> expected;
  };
  // Zero is a report that holds no value, whereas a lone point is not a number and brings no
  // report at all. The editor closes in all three cases.
  const std::vector<Case> cases{{"12.5", {12.5}}, {"0", {std::nullopt}}, {".", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Apy apy(25);
    apy.type(QString::fromLatin1(c.keys));
    QTest::keyClick(apy.slider->editField(), Qt::Key_Return);
    EXPECT_FALSE(apy.slider->isEditing());
    EXPECT_EQ(apy.reports, c.expected);
  }
}

TEST(ApySlider, SliderMovesInHundredthsAndZeroIsNone) {
  Apy apy(200);
  // The slider counts whole hundredths, so 200 becomes 20000 steps and 4.25 is step 425. One key
  // press to the right gives 426, reported as 4.26.
  EXPECT_EQ(apy.slider->slider()->maximum(), 20000);
  apy.slider->setValue(4.25);
  EXPECT_TRUE(apy.reports.empty());
  EXPECT_EQ(apy.slider->editButton()->text(), QStringLiteral("4.25%"));
  EXPECT_EQ(apy.slider->valueLabel(), QStringLiteral("4.25%"));
  QTest::keyClick(apy.slider->slider(), Qt::Key_Right);
  QTest::keyClick(apy.slider->slider(), Qt::Key_End);
  QTest::keyClick(apy.slider->slider(), Qt::Key_Home);
  ASSERT_EQ(apy.reports.size(), 3u);
  EXPECT_DOUBLE_EQ(*apy.reports[0], 4.26);
  EXPECT_DOUBLE_EQ(*apy.reports[1], 200.0);
  // Home goes to step 0, which is reported as no rate and not as 0.0.
  EXPECT_FALSE(apy.reports[2].has_value());
  // The editor opens with 4.25, the last value the owner set, although the slider has since gone
  // to 0. Moves are only reported; the control takes a new value once the owner passes it back
  // through setValue.
  click(apy.slider->editButton());
  EXPECT_EQ(apy.slider->editField()->text(), QStringLiteral("4.25"));
  // The text is selected, so the first key typed replaces it.
  EXPECT_EQ(apy.slider->editField()->selectedText(), QStringLiteral("4.25"));
}

TEST(QuickDateRow, DayAfterDaylightSavingStarts) {
  // 10 March 2024 is the spring-forward day in New York.
  ScopedClockOverride clock(localMs(2024, 3, 11));
  auto window = test::makeWindow(600, 200);
  auto* row = new QuickDateRow(QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 1)), 7, window.get());
  row->show();
  std::vector<QDateTime> picked;
  QObject::connect(row, &QuickDateRow::dateSelected, [&picked](const QDateTime& d) { picked.push_back(d); });

  // Seven chips run from 11 back to 5 March. The selected 1 March is older than that and gets an
  // eighth chip at the end, the only one highlighted.
  ASSERT_EQ(row->chips().size(), 8u);
  const std::vector<QString> labels{"Today", "Yesterday", "Mar 9", "Mar 8", "Mar 7", "Mar 6", "Mar 5", "Mar 1"};
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(row->chips()[i]->text(), labels[i]);
  for (size_t i = 0; i < 7; ++i) EXPECT_FALSE(row->chips()[i]->isHighlighted());
  EXPECT_TRUE(row->chips()[7]->isHighlighted());

  click(row->chips()[1]);
  ASSERT_EQ(picked.size(), 1u);
  // 10 March had just 23 hours there: 24 hours back from midnight on the 11th is 23:00 on the 9th.
  // Days must therefore be counted on the calendar, and the result is the start of the day.
  EXPECT_EQ(picked[0], QDate(2024, 3, 10).startOfDay());
  click(row->chips()[7]);  // the extra chip has no action
  EXPECT_EQ(picked.size(), 1u);

  // The new date has a chip among the seven, so the extra one goes away.
  row->setSelectedDate(picked[0]);
  EXPECT_EQ(row->chips().size(), 7u);
  EXPECT_TRUE(row->chips()[1]->isHighlighted());
}

TEST(QuickDateRow, FutureDateAndCalendarAndLongPress) {
  ScopedClockOverride clock(localMs(2024, 6, 15));
  auto window = test::makeWindow(600, 200);
  auto* row = new QuickDateRow(QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 20)), 3, window.get());
  row->show();
  // Three days back from 15 June plus a chip for the 20th. A date in the future gets the extra
  // chip just as one that is too old does.
  ASSERT_EQ(row->chips().size(), 4u);
  EXPECT_EQ(row->chips()[3]->text(), QStringLiteral("Jun 20"));
  EXPECT_TRUE(row->chips()[3]->isHighlighted());
  EXPECT_FALSE(row->chips()[0]->isHighlighted());

  int picks = 0;
  QObject::connect(row, &QuickDateRow::pickRequested, [&picks] { ++picks; });
  EXPECT_EQ(row->calendarButton()->toolTip(), QStringLiteral("Pick a date"));
  click(row->calendarButton());
  EXPECT_EQ(picks, 1);

  row->setLongPressEnabled(true);
  std::vector<QDateTime> longs, taps;
  QObject::connect(row, &QuickDateRow::dateLongPressed, [&longs](const QDateTime& d) { longs.push_back(d); });
  QObject::connect(row, &QuickDateRow::dateSelected, [&taps](const QDateTime& d) { taps.push_back(d); });
  ChipButton* today = row->chips()[0];
  QTest::mousePress(today, Qt::LeftButton);
  // Waits in real time, with 150 ms to spare beyond the limit, so that the press counts as long
  // before the button is let go.
  QTest::qWait(ChipButton::kLongPressMs + 150);
  QTest::mouseRelease(today, Qt::LeftButton);
  EXPECT_EQ(longs.size(), 1u);
  // Letting go after a long press must not count as a tap too, or the date would be reported twice
  // in two ways.
  EXPECT_TRUE(taps.empty());
}

TEST(ChipOptionPicker, TapsAndTheNoneRule) {
  const std::vector<ChipOption> quick{{QStringLiteral("checking"), QStringLiteral("Checking")},
                                      {QStringLiteral("savings"), QStringLiteral("Savings")}};
  std::vector<ChipOption> all = quick;
  all.push_back({QStringLiteral("hsa"), QStringLiteral("HSA")});
  for (bool allowNone : {false, true}) {
    SCOPED_TRACE(allowNone);
    auto window = test::makeWindow(600, 400);
    auto* picker = new ChipOptionPicker(QStringLiteral("Type"), quick, all, allowNone, true,
                                        QStringLiteral("None"), window.get());
    picker->show();
    std::vector<QVariant> changes;
    QObject::connect(picker, &ChipOptionPicker::changed, [&changes](const QVariant& v) { changes.push_back(v); });
    picker->setSelected(QStringLiteral("checking"));
    // Pressing the chosen chip again takes the choice back where none is allowed, reported as an
    // invalid QVariant. Where a choice is required, nothing is reported.
    click(picker->chips()[0]);  // the highlighted chip
    if (allowNone) {
      ASSERT_EQ(changes.size(), 1u);
      EXPECT_FALSE(changes[0].isValid());
    } else {
      EXPECT_TRUE(changes.empty());
    }
    // Emptied so that the next count covers the second press alone.
    changes.clear();
    click(picker->chips()[1]);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].toString(), QStringLiteral("savings"));
  }
}

TEST(ChipOptionPicker, SelectionOnlyInAllOptionsLeadsAndBrowseLists) {
  const std::vector<ChipOption> quick{{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}};
  const std::vector<ChipOption> all{{1, QStringLiteral("One")}, {2, QStringLiteral("Two")}, {3, QStringLiteral("Three")}};
  auto window = test::makeWindow(700, 600);
  auto* picker = new ChipOptionPicker(QStringLiteral("Pick"), quick, all, true, true, QStringLiteral("None"), window.get());
  picker->show();
  // 3 is not among the quick options, so its chip is added in front of them and the row grows from
  // two to three.
  picker->setSelected(3);
  ASSERT_EQ(picker->chips().size(), 3u);
  EXPECT_EQ(picker->chips()[0]->text(), QStringLiteral("Three"));
  EXPECT_TRUE(picker->chips()[0]->isHighlighted());
  EXPECT_FALSE(picker->chips()[1]->isHighlighted());
  EXPECT_EQ(picker->browseChip()->text(), QStringLiteral("Browse all"));

  picker->setSelected(9);  // not among any option: nothing is highlighted
  EXPECT_EQ(picker->chips().size(), 2u);
  for (ChipButton* c : picker->chips()) EXPECT_FALSE(c->isHighlighted());

  std::vector<QVariant> changes;
  QObject::connect(picker, &ChipOptionPicker::changed, [&changes](const QVariant& v) { changes.push_back(v); });
  click(picker->browseChip());
  ModalOverlay* dialog = test::topOverlay(window.get());
  ASSERT_NE(dialog, nullptr);
  // The order is that of the full list, with "None" first because this picker allows it. The list
  // compares as a whole, so one more push button in the dialog would fail here and also shift the
  // index used below.
  std::vector<QString> entries;
  for (auto* b : dialog->findChildren<QPushButton*>()) entries.push_back(b->accessibleName());
  EXPECT_EQ(entries, (std::vector<QString>{"None", "One", "Two", "Three"}));
  // Index 2 is "Two" once "None" has taken index 0. Choosing an entry reports its value, not its
  // place, and closes the dialog.
  click(dialog->findChildren<QPushButton*>()[2]);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].toInt(), 2);
  EXPECT_EQ(test::topOverlay(window.get()), nullptr);

  click(picker->browseChip());
  // Closing the list with a press outside is no choice: the count stays at one, and no empty value
  // is sent that could be taken for "None".
  test::pressOutside(test::topOverlay(window.get()));
  EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace cw
