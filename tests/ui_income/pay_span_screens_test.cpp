// Safe to spend and the paycheck breakdown built as the app opens them (the
// safe zone from its route, the paycheck page by its registered name), and a
// retirement deposit's next date on the paycheck page; the figures are
// worked out here off a calendar.
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "core/utils/currency_formatter.h"
#include "features/income/ui/income_period_detail_screen.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "features/income/ui/spending_safe_zone_screen.h"
#include "money_received_fixture.h"
#include "shared/navigation/ui/screen_registry.h"

using namespace cw;
using namespace cw::test;

namespace {

qint64 at(int y, int m, int d, int h = 9) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

class PaySpanScreensTest : public MoneyReceivedTest {
 protected:
  void SetUp() override {
    MoneyReceivedTest::SetUp();
    registerSpendingSafeZoneScreen();
    registerIncomeDetailScreens();
  }
  void bill(const QString& id, const QString& name, double amount, int day, const QString& frequency = "monthly",
            std::optional<qint64> weekday = {}, std::optional<qint64> month = {}) {
    auto b = RecurringBillsCompanion::insert(id, name, amount, day, "debit", now(), now());
    b.frequency = frequency;
    b.dayOfWeek = weekday;
    b.monthOfYear = month;
    db().insert(b);
  }
  void closeWindow() {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
  }
  // The page in a window of its own, as the navigator would show it.
  QWidget* host(QWidget* page, int width = 1000) {
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    QWidget* w = makeShownWindow(width, 900);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    pumpEvents();
    return page;
  }
  PaycheckBreakdownDialog* openBreakdown(const QString& paycheckId) {
    QWidget* page = host(ScreenRegistry::buildScreen(QStringLiteral("IncomePeriodDetailScreen"),
                                                     {{QStringLiteral("id"), paycheckId}}),
                         600);
    if (!page) return nullptr;
    auto* detail = page->findChild<IncomePeriodDetailScreen*>();
    if (!detail) detail = qobject_cast<IncomePeriodDetailScreen*>(page);
    EXPECT_NE(detail, nullptr);
    if (!detail) return nullptr;
    click(detail->findChild<QPushButton*>("viewPaycheckBreakdown"));
    PaycheckBreakdownDialog* dialog = nullptr;
    EXPECT_TRUE(waitFor([&] {
      dialog = window->findChild<PaycheckBreakdownDialog*>();
      return dialog && !dialog->isLoading();
    }));
    pumpEvents();
    return dialog;
  }
  // "label · due · amount" of each row, in order.
  static QStringList rows(const PaycheckBreakdownDialog* dialog) {
    QStringList out;
    for (const QWidget* row : dialog->findChildren<QWidget*>("breakdownRow")) {
      QStringList parts;
      for (const QLabel* l : row->findChildren<QLabel*>()) parts << l->text();
      out << parts.join(QStringLiteral(" · "));
    }
    return out;
  }
  static QString text(const QWidget* w, const char* name) {
    const QLabel* l = w ? w->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : QStringLiteral("<none>");
  }
};

}  // namespace

// Bi-weekly pay of 2,000 on Friday 3 January 2025, the next on the 17th. From
// the 3rd to the 16th: the gym on Mondays 6 and 13, water on the 15th; rent
// came on the 1st, the phone comes on the 31st, the insurance in March. So
// both screens set the paycheck against 2 × 50 + 40 = 140, and the breakdown
// leaves 1,860.
TEST_F(PaySpanScreensTest, SafeToSpendAndTheBreakdownMeetTheSameBills) {
  ScopedClockOverride monday(at(2025, 1, 6));
  auto pay = IncomePeriodsCompanion::insert("pay", 2400, 2000, "salary", at(2025, 1, 3, 8), now());
  pay.nextExpectedDate = std::optional<qint64>(at(2025, 1, 17, 8));
  db().insert(pay);
  bill("rent", "Rent", 1500, 1);
  bill("phone", "Phone", 80, 31);
  bill("water", "Water", 40, 15);
  bill("gym", "Gym", 50, 1, "weekly", 1);
  bill("insurance", "Insurance", 1200, 10, "yearly", std::nullopt, 3);
  const double bills = 2 * 50 + 40;

  const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/income/safe-zone")});
  QWidget* safePage = host(route.page);
  auto* safe = safePage ? safePage->findChild<SpendingSafeZoneScreen*>() : nullptr;
  if (!safe) safe = qobject_cast<SpendingSafeZoneScreen*>(safePage);
  ASSERT_NE(safe, nullptr);
  ASSERT_TRUE(waitFor([&] { return !safe->isLoading(); }));
  pumpEvents();
  EXPECT_EQ(text(safe->findChild<QWidget*>("rowBills"), "breakdownAmount"), formatCurrency(bills));
  EXPECT_EQ(text(safe->findChild<QWidget*>("rowBills"), "breakdownAmount"), "$140.00");
  saveGalleryShot(window.get(), "safe_zone_04_routed_bi_weekly");
  closeWindow();

  PaycheckBreakdownDialog* dialog = openBreakdown("pay");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->span(), (PaySpan{{2025, 1, 3}, {2025, 1, 17}}));
  EXPECT_EQ(rows(dialog), QStringList({"Water · Jan 15, 2025 · $40.00", "Gym · Jan 6, 2025 · $50.00",
                                       "Gym · Jan 13, 2025 · $50.00"}));
  EXPECT_EQ(text(dialog, "breakdownThrough"), "Looking at commitments through Jan 16, 2025");
  EXPECT_EQ(text(dialog, "breakdownRemaining"), formatCurrency(2000 - bills));
  saveGalleryShot(window.get(), "income_breakdown_routed_bi_weekly");
}

// A monthly paycheck on the 31st with rent on the 30th and the phone on the
// 31st: in February both fall on the 28th, the paycheck of 31 January meets
// them once each (rent on 28 February comes before pay dated that day for the
// 31st), and both screens say 1,580.
TEST_F(PaySpanScreensTest, AMonthlyPaycheckMeetsEachMonthlyBillOnceThroughFebruary) {
  ScopedClockOverride feb(at(2025, 2, 10));
  auto pay = IncomePeriodsCompanion::insert("pay", 4400, 4000, "salary", at(2025, 1, 31), now());
  pay.nextExpectedDate = std::optional<qint64>(at(2025, 2, 28));
  db().insert(pay);
  bill("rent", "Rent", 1500, 30);
  bill("phone", "Phone", 80, 31);
  SafeZoneResult z = incomeDao(db()).computeSafeZone();
  EXPECT_DOUBLE_EQ(z.billsTotal, 1580);
  PaycheckBreakdownDialog* dialog = openBreakdown("pay");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rows(dialog), QStringList({"Rent · Feb 28, 2025 · $1,500.00", "Phone · Jan 31, 2025 · $80.00"}));
  EXPECT_EQ(text(dialog, "breakdownRemaining"), "$2,420.00");
  EXPECT_EQ(text(dialog, "breakdownThrough"), "Looking at commitments through Feb 27, 2025");
}

// A pension paid on the last day of each month: the save predicts the last day
// of the next one (30 April, neither 1 May nor nothing), the paycheck page
// shows it and its breakdown looks until the day before.
TEST_F(PaySpanScreensTest, ARetirementDepositOnTheLastDayIsExpectedOnTheNextLastDay) {
  ScopedClockOverride april(at(2025, 4, 2));
  QString latest;
  for (const QDate& d : {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)}) {
    IncomePeriodInput in;
    in.incomeSource = QStringLiteral("Pension");
    in.incomeType = QStringLiteral("retirement");
    in.gross = in.net = 1800;
    in.payDate = at(d.year(), d.month(), d.day());
    latest = incomeDao(db()).insertIncomePeriod(in);
  }
  const IncomePeriod stored = *incomeDao(db()).getIncomePeriodById(latest);
  ASSERT_TRUE(stored.nextExpectedDate);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(*stored.nextExpectedDate), QDateTime(QDate(2025, 4, 30), QTime(0, 0)));

  QWidget* page = host(ScreenRegistry::buildScreen(QStringLiteral("IncomePeriodDetailScreen"),
                                                   {{QStringLiteral("id"), latest}}),
                       600);
  auto* detail = page ? page->findChild<IncomePeriodDetailScreen*>() : nullptr;
  if (!detail) detail = qobject_cast<IncomePeriodDetailScreen*>(page);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->detailValue("Next Expected"), "Apr 30, 2025");
  saveGalleryShot(window.get(), "income_paycheck_retirement_last_day_600");
  closeWindow();
  PaycheckBreakdownDialog* dialog = openBreakdown(latest);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->span(), (PaySpan{{2025, 3, 31}, {2025, 4, 30}}));
  EXPECT_EQ(text(dialog, "breakdownThrough"), "Looking at commitments through Apr 29, 2025");
}
