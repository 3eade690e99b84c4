// A text with "&" on a button, chip, segment or tab reads as written: the
// shared makers double it, so the toolkit takes no shortcut marker from it.
#include <QTabBar>
#include <QVBoxLayout>

#include "shared/widgets/chip_button.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_test_helpers.h"

namespace cw::test {
namespace {

TEST(ShortcutMarkers, TheCheckFindsLoneAmpersandsOnly) {
  const struct {
    const char* text;
    bool marker;
  } cases[] = {{"Log Paycheck & See Breakdown", true}, {"Log Paycheck && See Breakdown", false},
               {"AT&T", true},                         {"AT&&T", false},
               {"Trailing &", true},                   {"No marker", false},
               {"&&&", true}};
  for (const auto& c : cases) EXPECT_EQ(hasShortcutMarker(QLatin1String(c.text)), c.marker) << c.text;
  EXPECT_EQ(literalAmpersands(QStringLiteral("Bills & Fixed")), QStringLiteral("Bills && Fixed"));
  EXPECT_FALSE(hasShortcutMarker(literalAmpersands(QStringLiteral("A & B & C"))));
}

TEST(ShortcutMarkers, SharedButtonMakersShowTheTextAsWritten) {
  auto window = makeWindow(600, 300);
  auto* column = new QVBoxLayout(window.get());
  QPushButton* button = makeButton(QStringLiteral("Log Paycheck & See Breakdown"), ButtonVariant::Filled);
  auto* chip = new ChipButton(QStringLiteral("Grocery & Food"));
  auto* segments = new SegmentedButton({{QStringLiteral("a"), QStringLiteral("Bills & Fixed"), MaterialIcon::Check},
                                        {QStringLiteral("b"), QStringLiteral("Other"), MaterialIcon::Check}});
  auto* tabs = new QTabBar;
  tabs->addTab(literalAmpersands(QStringLiteral("AT&T Card")));
  for (QWidget* w : std::initializer_list<QWidget*>{button, chip, segments, tabs}) column->addWidget(w);
  pumpEvents();
  EXPECT_EQ(shortcutMarkerFaults(window.get()), QStringList());
  // Nothing is bound to Alt plus the letter after the "&".
  EXPECT_TRUE(button->shortcut().isEmpty());
  EXPECT_TRUE(chip->shortcut().isEmpty());

  // The check itself sees a raw text put on a button.
  auto* raw = new QPushButton(QStringLiteral("Save & Continue"));
  column->addWidget(raw);
  pumpEvents();
  EXPECT_EQ(shortcutMarkerFaults(window.get()).size(), 1);
}

}  // namespace
}  // namespace cw::test
