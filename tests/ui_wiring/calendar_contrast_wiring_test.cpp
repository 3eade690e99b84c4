// Every text of the date pickers reads as clearly as the app's other text:
// the custom range of Analytics and a form's date field, opened as the
// wiring builds them, their month and year header measured on screen.
#include <QCalendarWidget>
#include <QToolButton>

#include "features/analytics/ui/components/period_bar.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "shared/widgets/theme.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in `w` against what it is drawn on (its
// bar, grabbed where `w` sits): the commonest colour is the ground, the
// colour farthest from it the ink.
double drawnContrast(QWidget* w) {
  const QImage shot = w->parentWidget()->grab(w->geometry()).toImage();
  QHash<QRgb, int> counts;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
  QRgb ground = 0;
  int most = -1;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    if (it.value() > most) {
      most = it.value();
      ground = it.key();
    }
  double best = 1;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
    best = std::max(best, contrast(QColor::fromRgb(ground), QColor::fromRgb(it.key())));
  return best;
}

class CalendarContrast : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does before the first window
    showNavigator(QStringLiteral("/dashboard"));
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
  // The month and year buttons of every calendar now open.
  std::vector<QToolButton*> headerButtons() {
    std::vector<QToolButton*> out;
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      for (QCalendarWidget* c : o->findChildren<QCalendarWidget*>())
        for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
          if (auto* b = c->findChild<QToolButton*>(QLatin1String(name))) out.push_back(b);
    return out;
  }
};

TEST_F(CalendarContrast, TheRangeAndDatePickersHeadersReadAsClearlyAsOtherText) {
  // What the app's body text reaches: its text colour on its surface, and
  // never less than the usual 4.5 to 1.
  const double bodyText = std::min(contrast(appColors().onSurface, appColors().surface), 4.5);
  // Analytics: the custom range.
  QWidget* analytics = AppRouter::buildScreen(QStringLiteral("AnalyticsScreen"), {});
  ASSERT_NE(analytics, nullptr);
  nav->push(analytics);
  ASSERT_TRUE(waitFor([&] { return analytics->findChild<PeriodBar*>() != nullptr; }));
  ASSERT_NE(analytics->findChild<PeriodBar*>()->pickCustom(), nullptr);
  pumpEvents(3);
  std::vector<QToolButton*> buttons = headerButtons();
  ASSERT_EQ(buttons.size(), 4u) << "two calendars, each with a month and a year";
  for (QToolButton* b : buttons) {
    SCOPED_TRACE(b->objectName().toStdString() + " " + b->text().toStdString());
    EXPECT_GE(drawnContrast(b), bodyText);
  }
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();

  // A form's date field: the goal form's target date.
  auto* goalForm = qobject_cast<AddEditGoalScreen*>(AppRouter::buildScreen(QStringLiteral("AddEditGoalScreen"), {}));
  ASSERT_NE(goalForm, nullptr);
  nav->push(goalForm);
  pumpEvents(3);
  ASSERT_NE(goalForm->openDatePicker(), nullptr);
  pumpEvents(3);
  buttons = headerButtons();
  ASSERT_EQ(buttons.size(), 2u);
  for (QToolButton* b : buttons) {
    SCOPED_TRACE(b->objectName().toStdString() + " " + b->text().toStdString());
    EXPECT_GE(drawnContrast(b), bodyText);
  }
}

}  // namespace
}  // namespace cw::test
