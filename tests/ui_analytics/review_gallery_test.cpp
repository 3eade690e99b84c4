// Renders the net worth, monthly summary and year in review screens to
// test-output/gallery at a narrow and a wide width.
#include <QTest>
#include <QVBoxLayout>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/tag_spend_section.h"
#include "features/analytics/ui/monthly_summary_screen.h"
#include "features/analytics/ui/net_worth_screen.h"
#include "features/analytics/ui/year_in_review_screen.h"
#include "review_fake_source.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {
namespace {

using test::FakeReviewSource;
using test::nyMs;

// Saves pictures of the review screens to be looked at; the tests here expect nothing themselves.
// seedMonths fills the fixture's database, shoot lays a screen out in a window and grabs it, and a
// FakeReviewSource stands in where an error or an empty history is wanted, since its requests are
// answered by hand.
class ReviewGallery : public test::AnalyticsUiTest {
 protected:
  // The layout makes the window the parent of the screen, so callers pass a fresh widget and don't
  // delete it. The width ends up in the picture's name: "net_worth" at 380 is saved as
  // "net_worth_380", which keeps the widths from overwriting each other.
  void shoot(QWidget* screen, int width, int height, const QString& name) {
    QWidget* win = shownWindow(width, height);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(screen);
    test::pumpEvents();
    // Widgets handed to deleteLater are still children until this event is delivered; flushing it
    // keeps replaced ones out of the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(300);  // the charts' grow-in animation
    test::saveGalleryShot(win, name + QStringLiteral("_%1").arg(width));
  }
  // Food climbs from 155 in January to 330 in June, fuel moves between 60 and 100, and "fun"
  // appears in even months. The net worth history runs daily from 14 February to 13 June, from
  // -2,500 to 1,665, and stays above zero from day 80, once the dip is over.
  void seedMonths() {
    category("food", "Groceries");
    category("fuel", "Fuel");
    category("fun", "Entertainment with a very long category name that needs cutting");
    db().customStatement("UPDATE categories SET color = '#E91E63' WHERE id = 'food'", {}, {"categories"});
    for (int m = 1; m <= 6; ++m) {
      expense(QString("f%1").arg(m), 120 + 35 * m, nyMs(2025, m, 4), "food");
      expense(QString("g%1").arg(m), 60 + 20 * (m % 3), nyMs(2025, m, 9), "fuel");
      if (m % 2 == 0) expense(QString("e%1").arg(m), 45, nyMs(2025, m, 12), "fun");
      db().insert(IncomePeriodsCompanion::insert(QString("p%1").arg(m), 3000, 2400, "salary", nyMs(2025, m, 1),
                                                 clock.now()));
    }
    // Income for the year before, so that 2025 has something to be compared with: 14,400 net so
    // far against 24,000.
    db().insert(IncomePeriodsCompanion::insert("p2024", 30000, 24000, "salary", nyMs(2024, 6, 1), clock.now()));
    db().insert(BankAccountsCompanion::insert("acct", "Checking", clock.now()));
    db().insert(BankSnapshotsCompanion::insert("s1", "acct", 8200, nyMs(2025, 6, 1), clock.now()));
    db().insert(SavingsEntriesCompanion::insert("v1", 1500, "in", "acct", nyMs(2025, 3, 1), clock.now()));
    db().insert(LoansCompanion::insert("loan", "Car loan", 12000, 9000, clock.now()));
    db().customStatement("UPDATE loans SET count_against_net_worth = 1", {}, {"loans"});
    for (int m = 1; m <= 5; ++m)
      db().insert(LoanPaymentsCompanion::insert(QString("lp%1").arg(m), "loan", 300, nyMs(2025, m, 20), clock.now()));
    // A rising history with a dip.
    for (int d = 0; d < 120; ++d)
      db().insert(NetWorthSnapshotsCompanion::insert(QString("nw%1").arg(d),
                                                     QDate(2025, 2, 14).startOfDay().addDays(d).toMSecsSinceEpoch(),
                                                     -2500 + 35.0 * d - (d > 60 && d < 80 ? 900 : 0), 6000, clock.now()));
  }
};

TEST_F(ReviewGallery, NetWorth) {
  seedMonths();
  for (int width : {380, 1000}) {
    shoot(new NetWorthScreen, width, 1500, "net_worth");
    auto fake = std::make_shared<FakeReviewSource>();
    auto* failed = new NetWorthScreen(fake);
    // The request is already there before the screen is shown, because the screen asks for its
    // load while being constructed.
    FakeReviewSource::failWith(fake->netWorth[0].fail);
    shoot(failed, width, 500, "net_worth_error");
    auto empty = std::make_shared<FakeReviewSource>();
    auto* first = new NetWorthScreen(empty);
    // 150 in assets less 500 in loans makes the -350; the second, empty list is the history.
    empty->netWorth[0].done({{-350, 150, 0, 0, 500}, {}});
    shoot(first, width, 1100, "net_worth_empty_history");
  }
}

TEST_F(ReviewGallery, MonthlySummary) {
  seedMonths();
  for (int width : {380, 1000}) {
    shoot(new MonthlySummaryScreen, width, 800, "monthly_summary");
    auto* empty = new MonthlySummaryScreen;
    // Eight steps back from June 2025 is October 2024. Neither it nor the September it is compared
    // with has seeded rows.
    for (int i = 0; i < 8; ++i) empty->previousMonth();
    shoot(empty, width, 500, "monthly_summary_empty");
    auto fake = std::make_shared<FakeReviewSource>();
    auto* failed = new MonthlySummaryScreen(false, fake);
    FakeReviewSource::failWith(fake->months[0].fail);
    shoot(failed, width, 400, "monthly_summary_error");
  }
  QWidget* win = shownWindow(1100, 800);
  win->setAutoFillBackground(true);
  openMonthlySummary(win);
  QTest::qWait(400);
  test::saveGalleryShot(win, "monthly_summary_dialog_1100");
}

TEST_F(ReviewGallery, YearInReview) {
  seedMonths();
  for (int width : {380, 1000}) {
    shoot(new YearInReviewScreen, width, 2000, "year_in_review");
    auto* empty = new YearInReviewScreen;
    // The seeded rows lie in 2024 and 2025, so both 2021 and the year before it are empty.
    empty->chooseYear(2021);
    shoot(empty, width, 1300, "year_in_review_empty");
  }
}

TEST_F(ReviewGallery, TagSpendSection) {
  // Hides whatever tags the database starts with, so the section has to deal with just the three
  // created below.
  db().customStatement("UPDATE tags SET is_hidden = 1", {}, {"tags"});
  const QString trip = tagsDao(db()).createTag("Summer trip to the coast with the whole family", "all", QString("#00897B"));
  const QString gigs = tagsDao(db()).createTag("Side gigs", "income", QString("#8E24AA"));
  tagsDao(db()).createTag("Unused", "all");
  expense("e1", 240, nyMs(2025, 6, 3), "");
  // The trip tag gets both sides, 240 spent and 35 received back, while "Side gigs" gets income
  // alone and "Unused" gets nothing.
  tagsDao(db()).addTagToTransaction(trip, "e1", "expense");
  db().insert(MoneyReceivedCompanion::insert("mr1", "Refund", 35, nyMs(2025, 6, 5), clock.now()));
  tagsDao(db()).addTagToTransaction(trip, "mr1", "income");
  db().insert(MoneyReceivedCompanion::insert("mr2", "Design job", 600, nyMs(2025, 6, 8), clock.now()));
  tagsDao(db()).addTagToTransaction(gigs, "mr2", "income");
  for (int width : {340, 700}) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(new TagSpendSection(2025, 6));
    column->addStretch(1);
    shoot(box, width, 220, "tag_spend_section");
  }
}

}  // namespace
}  // namespace cw
