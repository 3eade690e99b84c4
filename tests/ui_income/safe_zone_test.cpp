/*
 * Checks what is left of a paycheck after bills and a savings target, and how the screen shows it.
 * The progress rule and the prediction texts are tested without stored rows. Screen tests write
 * income, bills, target and spending first and then open the screen, whose computation finishes
 * later; they wait on isLoading before reading labels and bar properties by object name. A test
 * that changes rows afterwards has to press Refresh and wait again.
 */
#include <QToolButton>
#include <QVBoxLayout>

#include "core/utils/currency_formatter.h"
#include "features/income/safe_zone_logic.h"
#include "features/income/ui/prediction_card.h"
#include "features/income/ui/spending_safe_zone_screen.h"
#include "money_received_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class SafeZoneTest : public MoneyReceivedTest {
 protected:
  // Gross is 200 above net, so a screen that used the wrong one would fail the amounts. The pay is
  // dated a day before now. The id is fixed, so the table is emptied before a second call.
  void addPaycheck(double net) {
    db().insert(IncomePeriodsCompanion::insert("pay", net + 200, net, "salary", now() - 86400000LL, now()));
  }
  // The bill falls due on the 5th; a test that needs another day changes the row afterwards.
  void addBill(const QString& id, double amount) {
    db().insert(RecurringBillsCompanion::insert(id, "Bill " + id, amount, 5, "check", now(), now()));
  }
  // Replaces the spending instead of adding to it, so the total is exactly `amount` and the id can
  // be used again.
  void setSpent(double amount) {
    db().customStatement("DELETE FROM expenses", {}, {"expenses"});
    db().insert(ExpensesCompanion::insert("e1", "Groceries", amount, now(), now()));
  }
  // Returns once loading has ended, which includes a computation that failed: the error text is
  // then on the screen.
  SpendingSafeZoneScreen* openScreen(int width = 1000) {
    QWidget* w = makeShownWindow(width, 1000);
    auto* s = new SpendingSafeZoneScreen(w);
    s->resize(w->size());
    s->show();
    EXPECT_TRUE(waitFor([&] { return !s->isLoading(); }));
    pumpEvents();
    return s;
  }
  static QString text(QWidget* s, const char* name) {
    auto* l = s->findChild<QLabel*>(name);
    return l ? l->text() : QString();
  }
  // This and barShare need a screen that has the bar, so store income first.
  static QColor barColor(QWidget* s) { return s->findChild<QWidget*>("safeZoneBar")->property("barColor").value<QColor>(); }
  static double barShare(QWidget* s) { return s->findChild<QWidget*>("safeZoneBar")->property("share").toDouble(); }
};

}  // namespace

TEST(SafeZoneProgressRule, SharesPercentsAndBands) {
  using Band = SafeZoneProgress::Band;
  // The share is spent over safe, held within 0 and 1; the percent is that share rounded, and the
  // band goes by the unrounded value. So 799 of 1000 shows 80 but stays fine, while 800 is
  // nearLimit. 5 of 1000 is 0.5% and rounds to 1, 4.99 to 0. With nothing safe the share is 1, and
  // spending 50 does not count as exceeded.
  struct Case {
    double safe, spent;
    double share;
    int percent;
    bool exceeded;
    Band band;
  } cases[] = {
      {1000, 800, 0.8, 80, false, Band::nearLimit},  {1000, 799, 0.799, 80, false, Band::fine},
      {1000, 1000, 1.0, 100, false, Band::nearLimit}, {1000, 1000.01, 1.0, 100, true, Band::exceeded},
      {1000, 0, 0, 0, false, Band::fine},             {1000, 5, 0.005, 1, false, Band::fine},
      {1000, 4.99, 0.00499, 0, false, Band::fine},    {0, 0, 1.0, 100, false, Band::nearLimit},
      {0, 50, 1.0, 100, false, Band::nearLimit},      {1000, -20, 0, 0, false, Band::fine},
  };
  for (const Case& c : cases) {
    const SafeZoneProgress p = safeZoneProgress(c.safe, c.spent);
    EXPECT_NEAR(p.share, c.share, 1e-9) << c.safe << " " << c.spent;
    EXPECT_EQ(p.percent, c.percent) << c.safe << " " << c.spent;
    EXPECT_EQ(p.exceeded, c.exceeded) << c.safe << " " << c.spent;
    EXPECT_EQ(p.band, c.band) << c.safe << " " << c.spent;
  }
}

TEST_F(SafeZoneTest, ProgressAgainstAThousandSafe) {
  addPaycheck(1000);
  const QColor error = appColors().error;
  // No bills and no target, so the whole 1,000 is safe. 799 and 800 read the same but differ in
  // colour, and one cent over changes both the sentence and the colour.
  struct Case {
    double spent;
    QString text;
    QColor color;
  } cases[] = {
      {800, "You have used 80% of your safe-to-spend budget this period.", QColor::fromRgba(0xFFFFA726)},
      {799, "You have used 80% of your safe-to-spend budget this period.", QColor::fromRgba(0xFF4CAF50)},
      {1000, "You have used 100% of your safe-to-spend budget this period.", QColor::fromRgba(0xFFFFA726)},
      {1000.01, "You have exceeded your safe-to-spend budget this period.", error},
  };
  SpendingSafeZoneScreen* s = openScreen();
  for (const Case& c : cases) {
    setSpent(c.spent);
    // Nothing follows the data by itself: only Refresh recomputes.
    click(s->findChild<QToolButton*>("refreshSafeZone"));
    // The click must raise the loading flag at once; otherwise the wait below would end straight
    // away on the old figures.
    EXPECT_TRUE(s->isLoading());
    ASSERT_TRUE(waitFor([&] { return !s->isLoading(); }));
    pumpEvents();
    EXPECT_EQ(text(s, "progressText"), c.text) << c.spent;
    EXPECT_EQ(barColor(s), c.color) << c.spent;
    // Overspending does not bring the banner, which is for bills and a target that use up the
    // income.
    EXPECT_EQ(s->findChild<QWidget*>("safeZoneWarning"), nullptr);
  }
  EXPECT_EQ(text(s, "statSafe"), "$1,000.00");
  EXPECT_EQ(text(s, "progressFigures"), "$1,000.01 / $1,000.00");
}

TEST_F(SafeZoneTest, BillsAndTargetUsingUpTheIncomeShowTheBanner) {
  addPaycheck(1000);
  addBill("b1", 600);
  // 1,000 - 600 - 400 leaves exactly 0, which is enough for the banner. With 0 safe and nothing
  // spent, the progress reads 100%.
  appConfigDao(db()).setValue("savings_transfer_target", QString("400"));
  SpendingSafeZoneScreen* s = openScreen();
  EXPECT_DOUBLE_EQ(s->result()->safeToSpend, 0);
  EXPECT_NE(s->findChild<QWidget*>("safeZoneWarning"), nullptr);
  EXPECT_EQ(text(s, "progressText"), "You have used 100% of your safe-to-spend budget this period.");
  EXPECT_DOUBLE_EQ(barShare(s), 1.0);
  EXPECT_EQ(barColor(s), QColor::fromRgba(0xFFFFA726));
  QWidget* safeRow = s->findChild<QWidget*>("rowSafe");
  EXPECT_EQ(safeRow->findChild<QLabel*>("breakdownAmount")->text(), "$0.00");
  EXPECT_EQ(safeRow->findChild<QToolButton*>("breakdownInfo")->toolTip(),
            "What is yours to spend freely: income minus bills minus savings target. Never shown as negative.");
  EXPECT_EQ(s->findChild<QWidget*>("rowBills")->findChild<QLabel*>("breakdownAmount")->text(), "$600.00");
}

// The bi-weekly paycheck: 2,000 paid Friday 3 January 2025, the next
// on the 17th; rent 1,500 on the 1st, a gym 50 every Monday, insurance 1,200 on
// 10 March, a 300 monthly target. Against every bill's face value nothing was
// safe; over its own span the pay meets the gym on 6 and 13 January and 14 of
// January's 31 days of the target.
TEST_F(SafeZoneTest, ThePaycheckIsSetAgainstWhatFallsDueBeforeTheNextOne) {
  ScopedClockOverride monday(QDateTime(QDate(2025, 1, 6), QTime(9, 0)).toMSecsSinceEpoch());
  auto pay = IncomePeriodsCompanion::insert("pay", 2400, 2000, "salary",
                                            QDateTime(QDate(2025, 1, 3), QTime(8, 0)).toMSecsSinceEpoch(), now());
  pay.nextExpectedDate = std::optional<qint64>(QDateTime(QDate(2025, 1, 17), QTime(8, 0)).toMSecsSinceEpoch());
  db().insert(pay);
  addBill("rent", 1500);
  // addBill puts rent on the 5th, which lies inside the span of 3 to 17 January and would take
  // 1,500 from it; the 1st lies outside.
  db().customStatement("UPDATE recurring_bills SET due_day_of_month = 1 WHERE id = 'rent'", {}, {"recurring_bills"});
  auto gym = RecurringBillsCompanion::insert("gym", "Gym", 50, 1, "debit", now(), now());
  gym.frequency = QStringLiteral("weekly");
  // Day 1 is Monday. A weekly bill goes by this weekday, not by the day of the month given above.
  gym.dayOfWeek = std::optional<qint64>(1);
  db().insert(gym);
  auto insurance = RecurringBillsCompanion::insert("insurance", "Insurance", 1200, 10, "debit", now(), now());
  insurance.frequency = QStringLiteral("yearly");
  insurance.monthOfYear = std::optional<qint64>(3);
  db().insert(insurance);
  appConfigDao(db()).setValue("savings_transfer_target", QString("300"));
  SpendingSafeZoneScreen* s = openScreen();
  const auto amount = [&](const char* row) {
    return s->findChild<QWidget*>(row)->findChild<QLabel*>("breakdownAmount")->text();
  };
  // 300 x 14 / 31 = 135.48, and 2,000 - 100 - 135.48 = 1,764.52. The literal below pins the result
  // apart from formatCurrency, which builds the other expected texts.
  const double target = 300.0 * 14 / 31;
  EXPECT_EQ(amount("rowIncome"), formatCurrency(2000));
  EXPECT_EQ(amount("rowBills"), formatCurrency(2 * 50));
  EXPECT_EQ(amount("rowSavings"), formatCurrency(target));
  EXPECT_EQ(amount("rowSafe"), formatCurrency(2000 - 100 - target));
  EXPECT_EQ(amount("rowSafe"), "$1,764.52");
  EXPECT_EQ(s->findChild<QWidget*>("safeZoneWarning"), nullptr);
  saveGalleryShot(window.get(), "safe_zone_03_bi_weekly");
}

// With no income nothing is safe either, yet the banner stays away: the screen treats this as no
// data, not as income used up.
TEST_F(SafeZoneTest, NoIncomeShowsTheExplainerAloneThenTheEmptyState) {
  SpendingSafeZoneScreen* s = openScreen();
  EXPECT_NE(s->findChild<QWidget*>("safeZoneExplainer"), nullptr);
  EXPECT_EQ(s->findChild<QLabel*>("statIncome"), nullptr);
  EXPECT_NE(s->findChild<QWidget*>("safeZoneEmpty"), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("safeZoneBreakdown"), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("safeZoneProgress"), nullptr);
  EXPECT_EQ(s->findChild<QWidget*>("safeZoneWarning"), nullptr);
}

TEST_F(SafeZoneTest, AFailedComputationIsSaidAndRefreshStaysUsable) {
  addPaycheck(1000);
  // Renaming the table makes the bills query fail for real. The name is put back before Refresh,
  // so the same screen can recover.
  db().customStatement("ALTER TABLE recurring_bills RENAME TO recurring_bills_gone", {}, {});
  SpendingSafeZoneScreen* s = openScreen();
  EXPECT_TRUE(text(s, "safeZoneError").startsWith("Could not compute safe to spend: "));
  // The log entry may come after loading has ended, so it is waited for.
  EXPECT_TRUE(waitFor([&] { return loggedErrors() == 1; }));
  db().customStatement("ALTER TABLE recurring_bills_gone RENAME TO recurring_bills", {}, {});
  click(s->findChild<QToolButton*>("refreshSafeZone"));
  ASSERT_TRUE(waitFor([&] { return !s->isLoading(); }));
  pumpEvents();
  EXPECT_EQ(s->findChild<QLabel*>("safeZoneError"), nullptr);
  EXPECT_NE(s->findChild<QWidget*>("safeZoneBreakdown"), nullptr);
}

TEST(PredictionCardTexts, CaptionsDatesAndConfidence) {
  // There is no fixture here to set up the theme for the cards.
  ensureTheme();
  struct Case {
    QString type;
    QString caption;
  } captions[] = {{"salary", "Next paycheck"},
                  {"gig", "Next payment window"},
                  {"retirement", "Next retirement deposit"},
                  {"seasonal", "Next seasonal payment"},
                  {"other", "Next income"},
                  {"", "Next income"}};
  for (const Case& c : captions) EXPECT_EQ(predictionCaption(c.type), c.caption);
  const QDateTime mar5(QDate(2025, 3, 5), QTime(0, 0));
  EXPECT_EQ(predictionDateText({mar5, std::nullopt, 0.8}), "Mar 5");
  EXPECT_EQ(predictionDateText({mar5, QDateTime(QDate(2025, 3, 19), QTime(0, 0)), 0.4}), "Mar 5 - Mar 19");
  EXPECT_EQ(predictionConfidenceText(0.8), "80%");
  EXPECT_EQ(predictionConfidenceText(0.6), "60%");
  // Halves round up: 12.5 gives 13, and 0.5 below gives 1.
  EXPECT_EQ(predictionConfidenceText(0.125), "13%");
  EXPECT_EQ(predictionConfidenceText(0.005), "1%");

  income::PredictionCard full(IncomePredictionResult{mar5, std::nullopt, 0.8}, "salary");
  EXPECT_EQ(full.findChild<QLabel*>("predictionCaption")->text(), "Next paycheck");
  EXPECT_EQ(full.findChild<QLabel*>("predictionDate")->text(), "Mar 5");
  EXPECT_EQ(full.findChild<QLabel*>("predictionConfidence")->text(), "80%");
  EXPECT_EQ(full.findChild<QLabel*>("predictionEmpty"), nullptr);
  income::PredictionCard empty(std::nullopt, "salary");
  EXPECT_EQ(empty.findChild<QLabel*>("predictionEmpty")->text(), "Keep tracking to unlock income predictions");
  EXPECT_EQ(empty.findChild<QLabel*>("predictionCaption"), nullptr);
}

TEST_F(SafeZoneTest, Gallery) {
  for (int w : {420, 1100}) {
    const QString suffix = w < 700 ? "_narrow" : "_wide";
    db().customStatement("DELETE FROM income_periods", {}, {"income_periods"});
    openScreen(w);
    saveGalleryShot(window.get(), "safe_zone_01_empty" + suffix);
    addPaycheck(2400);
    // The suffix keeps the bill ids apart, as the passes clear the income but not the bills.
    addBill("b" + suffix, 900);
    appConfigDao(db()).setValue("savings_transfer_target", QString("300"));
    setSpent(1010);
    openScreen(w);
    saveGalleryShot(window.get(), "safe_zone_02_data" + suffix);
    QWidget* box = makeShownWindow(w, 240);
    auto* column = new QVBoxLayout(box);
    column->addWidget(new income::PredictionCard(
        IncomePredictionResult{QDateTime(QDate(2025, 3, 5), QTime(0, 0)), QDateTime(QDate(2025, 3, 19), QTime(0, 0)), 0.6},
        "seasonal"));
    column->addWidget(new income::PredictionCard(std::nullopt, "gig"));
    column->addStretch();
    saveGalleryShot(box, "prediction_card" + suffix);
    window.reset();
  }
}
