// The small stat rows of the income screens: the safe-to-spend breakdown line
// and the paycheck's Gross/Withheld pair.
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "features/income/ui/components/income_stat_rows.h"
#include "shared/widgets/theme.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Checks that the sign column and the amount are independent: the sign is shown as passed, while
// the amount formats its own value. For "-" and -25.5 the row therefore shows both "-" and
// "-$25.50".
TEST(IncomeStatRows, BreakdownLineKeepsTheAmountsOwnSign) {
  ensureTheme();
  const QColor outline = appColors().outline;
  struct Case {
    QString sign;
    double amount;
    bool bold;
    QString amountText;
  };
  const std::vector<Case> cases = {{"+", 2400, false, "$2,400.00"}, {"-", -25.5, false, "-$25.50"}, {"=", 0, true, "$0.00"}};
  for (const Case& c : cases) {
    SafeZoneBreakdownRow row(c.sign, "Line", c.amount, outline, "Why", c.bold);
    EXPECT_EQ(row.signLabel()->text(), c.sign);
    EXPECT_EQ(row.amountLabel()->text(), c.amountText);
    EXPECT_EQ(row.amountLabel()->styleSheet().contains("font-weight: bold"), c.bold);
    EXPECT_EQ(row.signLabel()->styleSheet().contains("font-weight: bold"), c.bold);
    // The colour is looked for as its "#rrggbb" text, and the case is ignored because hex digits
    // may be written either way.
    EXPECT_TRUE(row.amountLabel()->styleSheet().contains(outline.name(), Qt::CaseInsensitive));
    EXPECT_EQ(row.signLabel()->width() > 0 ? row.signLabel()->minimumWidth() : 20, 20);
    EXPECT_EQ(row.infoButton()->toolTip(), "Why");
    EXPECT_GE(row.infoButton()->minimumWidth(), 28);
  }
}

// Withheld is a plain difference and is not cut off at zero: 2,400 - 1,800 gives 600, and 1,000 -
// 1,100 gives -100.
TEST(IncomeStatRows, PaycheckPairShowsWithheldAsGrossMinusNet) {
  ensureTheme();
  const std::vector<std::tuple<double, double, QString>> cases = {{2400, 1800, "$600.00"}, {1000, 1100, "-$100.00"}};
  for (const auto& [gross, net, withheld] : cases) {
    // The row is made without a parent, so the test has to own it.
    std::unique_ptr<QWidget> row(makePaycheckStatsRow(gross, net));
    // findChildren returns direct siblings in creation order, so index 0 belongs to Gross and
    // index 1 to Withheld.
    const QList<QLabel*> values = row->findChildren<QLabel*>("miniStatValue");
    const QList<QLabel*> labels = row->findChildren<QLabel*>("miniStatLabel");
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(labels[0]->text(), "Gross");
    EXPECT_EQ(labels[1]->text(), "Withheld");
    EXPECT_EQ(values[1]->text(), withheld);
  }
}

// Saves pictures at two widths without comparing them. The layout hands the rows to the window,
// which deletes them on each pass.
TEST(IncomeStatRows, Gallery) {
  for (int width : {360, 640}) {
    auto window = makeWindow(width, 220);
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(makePaycheckStatsRow(2400, 1812.5));
    column->addWidget(new SafeZoneBreakdownRow("+", "Predicted income", 2400, QColor(0xFF4CAF50), "a", false));
    column->addWidget(new SafeZoneBreakdownRow("-", "Upcoming bills", -12.5, appColors().error, "b", false));
    column->addWidget(new SafeZoneBreakdownRow("=", "Safe to spend", 0, appColors().outline, "c", true));
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
    saveGalleryShot(window.get(), QStringLiteral("income_stat_rows_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
