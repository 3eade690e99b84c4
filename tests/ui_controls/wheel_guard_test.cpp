// The wheel over a value control in a scrolling form scrolls the form and
// leaves the value alone until the control has focus; the guard comes with
// the theme the app installs.
#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "shared/widgets/wheel_guard.h"
#include "ui_test_helpers.h"

namespace cw::test {
namespace {

// One notch of the wheel, turned down, over the middle of `w`.
void wheelDown(QWidget* w) {
  const QPointF at = QPointF(w->rect().center());
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
  pumpEvents();
}

class WheelGuardTest : public ::testing::Test {
 protected:
  WheelGuardTest() {
    window = makeWindow(480, 300);
    auto* outer = new QVBoxLayout(window.get());
    area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    combo = new QComboBox;
    combo->addItems({"Checking", "Savings", "Card"});
    spin = new QSpinBox;
    spin->setValue(5);
    slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 10);
    slider->setValue(5);
    date = new QDateEdit(QDate(2026, 12, 17));
    for (QWidget* w : std::initializer_list<QWidget*>{combo, spin, slider, date}) {
      column->addWidget(w);
      column->addSpacing(300);  // the form is taller than the window
    }
    area->setWidget(form);
    outer->addWidget(area);
    pumpEvents();
  }
  std::unique_ptr<QWidget> window;
  QScrollArea* area = nullptr;
  QComboBox* combo = nullptr;
  QSpinBox* spin = nullptr;
  QSlider* slider = nullptr;
  QDateEdit* date = nullptr;
};

TEST_F(WheelGuardTest, WithoutFocusTheFormScrollsAndTheValuesStay) {
  struct Case {
    const char* name;
    QWidget* control;
    std::function<QString()> value;
  };
  const Case cases[] = {{"combo box", combo, [&] { return combo->currentText(); }},
                        {"spin box", spin, [&] { return QString::number(spin->value()); }},
                        {"slider", slider, [&] { return QString::number(slider->value()); }},
                        {"date field", date, [&] { return date->date().toString(Qt::ISODate); }}};
  for (const Case& c : cases) {
    area->ensureWidgetVisible(c.control);
    pumpEvents();
    const QString before = c.value();
    const int scrolled = area->verticalScrollBar()->value();
    ASSERT_FALSE(c.control->hasFocus()) << c.name;
    wheelDown(c.control);
    EXPECT_EQ(c.value(), before) << c.name;
    EXPECT_GT(area->verticalScrollBar()->value(), scrolled) << c.name << ": the wheel reaches the form";
    EXPECT_FALSE(c.control->hasFocus()) << c.name << ": the wheel hands out no focus";
    EXPECT_EQ(c.control->focusPolicy(), Qt::StrongFocus) << c.name;
  }
}

TEST_F(WheelGuardTest, AControlTheKeyboardFocusedTakesTheWheel) {
  combo->setFocus(Qt::TabFocusReason);
  pumpEvents();
  ASSERT_TRUE(combo->hasFocus());
  wheelDown(combo);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Savings"));

  // A spin box has focus through its line edit, which is what the wheel hits.
  spin->setFocus(Qt::BacktabFocusReason);
  pumpEvents();
  wheelDown(spin);
  EXPECT_EQ(spin->value(), 4);
}

TEST_F(WheelGuardTest, FocusFromAClickOrTheProgramLeavesTheWheelToThePage) {
  // The slider was just set with a click: scrolling the form past it keeps it.
  area->ensureWidgetVisible(slider);
  pumpEvents();
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 4, slider->height() / 2));
  pumpEvents();
  ASSERT_TRUE(slider->hasFocus());
  const int set = slider->value();
  const int scrolled = area->verticalScrollBar()->value();
  wheelDown(slider);
  EXPECT_EQ(slider->value(), set);
  EXPECT_GT(area->verticalScrollBar()->value(), scrolled);

  // A drop-down the form put the focus on.
  combo->setFocus(Qt::OtherFocusReason);
  pumpEvents();
  ASSERT_TRUE(combo->hasFocus());
  wheelDown(combo);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Checking"));
}

TEST_F(WheelGuardTest, TheThemeInstallsOneGuardAndScrollBarsStayFree) {
  const auto guards = qApp->findChildren<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(guards.size(), 1);
  EXPECT_EQ(WheelGuard::install(*qApp), guards.value(0));
  EXPECT_FALSE(WheelGuard::guards(area->verticalScrollBar()));
  const int before = area->verticalScrollBar()->value();
  wheelDown(area->verticalScrollBar());
  EXPECT_GT(area->verticalScrollBar()->value(), before);
}

}  // namespace
}  // namespace cw::test
