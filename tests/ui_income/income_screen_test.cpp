/*
 * Drives the income month screen against a test database and compares what it shows with the rows
 * written there. The clock is pinned by the fixture, rows go in through small writers, and
 * openScreen builds the screen and waits until both its list and its prediction are ready. After
 * an action that changes the month or the data, a test waits on hasLoaded or on the entry count
 * and then calls settle, since replaced widgets linger until their deferred deletion runs. Rows
 * are looked up by an entryKey property, "period-" plus the id for paychecks and "received-" plus
 * the id for other money. The prediction cache is shared by the whole process, so it outlives each
 * screen.
 */
#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>

#include "shared/utils/income_prediction_cache.h"
#include "features/income/ui/components/income_list_rows.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/month_bar.h"
#include "features/income/ui/income_screen.h"
#include "features/income/ui/prediction_card.h"
#include "money_received_fixture.h"

using namespace cw;
using namespace cw::test;
using namespace cw::income;

namespace {

// Adds paycheck rows and screen access to the money-received fixture, whose pinned clock, database
// and window it shares.
class IncomeScreenTest : public MoneyReceivedTest {
 protected:
  // Noon local time keeps the moment well inside its day, so a shift of an hour cannot move it
  // into another month.
  qint64 day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }
  // The first amount is always 100 above net, so a total built from the wrong figure shows: a net
  // of 1,500 would appear as 1,600.
  void addPaycheck(const QString& id, const QString& type, qint64 payDate, double net = 1000,
                   std::optional<QString> account = {}) {
    auto p = IncomePeriodsCompanion::insert(id, net + 100, net, type, payDate, payDate);
    p.bankAccountId = account;
    db().insert(p);
  }
  // Returns a screen that has finished loading, or the unfinished one with a recorded failure if
  // the wait runs out. The window owns the screen, so the pointer is good only while that window
  // lives.
  IncomeScreen* openScreen(int width) {
    QWidget* w = makeShownWindow(width, 800);
    auto* s = new IncomeScreen(w);
    s->resize(w->size());
    s->show();
    // The expectation is non-fatal because a fatal one cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(waitFor([&] { return s->hasLoaded() && s->predictionComputed(); }));
    pumpEvents();
    // Pumping events at this level does not by itself carry out deleteLater. Without this explicit
    // delivery, findChild could still return widgets that the loaded list has already replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s;
  }
  // Brings the widget tree up to date after an action. Pointers to rows or bars taken before this
  // call may be gone afterwards, so look them up again.
  void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A missing label gives an empty string, so the comparison fails with a readable message instead
  // of crashing.
  static QString total(IncomeScreen* s) {
    auto* l = s->findChild<QLabel*>("incomeTotal");
    return l ? l->text() : QString();
  }
  static QList<IncomeEntryRow*> rows(IncomeScreen* s) { return s->findChildren<IncomeEntryRow*>(); }
  // Gives null when no row has the key, for instance when the entry belongs to a month that is not
  // on screen.
  static IncomeEntryRow* rowFor(IncomeScreen* s, const QString& key) {
    for (IncomeEntryRow* r : rows(s))
      if (r->property("entryKey").toString() == key) return r;
    return nullptr;
  }
};

}  // namespace

TEST_F(IncomeScreenTest, StepsMonthsAndStopsAtTheCurrentOne) {
  // Overrides the fixture's clock for this test only. January makes one step back cross the year:
  // 2025-1 becomes 2024-12.
  ScopedClockOverride janClock(day(2025, 1, 15));
  IncomeScreen* s = openScreen(1000);
  auto* bar = s->findChild<MonthBar*>();
  EXPECT_EQ(bar->label(), "January 2025");
  EXPECT_FALSE(bar->nextButton()->isEnabled());
  click(bar->previousButton());
  ASSERT_TRUE(waitFor([&] { return s->hasLoaded(); }));
  settle();
  // The month change may have rebuilt the bar, so the earlier pointer is not reused.
  bar = s->findChild<MonthBar*>();
  EXPECT_EQ(bar->label(), "December 2024");
  EXPECT_TRUE(bar->nextButton()->isEnabled());
  // An empty month shows only the empty state.
  EXPECT_EQ(s->findChild<QLabel*>("emptyIncomeText")->text(), "No income logged for December 2024.");
  EXPECT_EQ(s->findChild<QWidget*>("incomeSummaryCard"), nullptr);
  EXPECT_EQ(s->findChild<income::PredictionCard*>(), nullptr);
  click(bar->nextButton());
  settle();
  EXPECT_EQ(s->month(), (IncomeMonth{2025, 1}));
  // Calling the method directly bypasses the disabled button, which shows that the screen itself
  // also refuses to go past the current month.
  s->nextMonth();
  EXPECT_EQ(s->month(), (IncomeMonth{2025, 1}));
}

TEST_F(IncomeScreenTest, AProgressRingShowsUntilBothMonthQueriesDelivered) {
  addPaycheck("p1", "salary", now());
  QWidget* w = makeShownWindow(1000, 800);
  auto* s = new IncomeScreen(w);
  s->resize(w->size());
  s->show();
  // No events have been pumped since the screen was created, so no query result can have arrived
  // yet.
  EXPECT_FALSE(s->hasLoaded());
  EXPECT_NE(s->findChild<QWidget*>("incomeListArea")->findChild<BusySpinner*>(), nullptr);
  ASSERT_TRUE(waitFor([&] { return s->hasLoaded(); }));
  settle();
  EXPECT_EQ(s->findChild<QWidget*>("incomeListArea")->findChild<BusySpinner*>(), nullptr);
  // A new month starts both queries again, each with its wait.
  s->previousMonth();
  // The flag must drop within the call itself. If it dropped later, the wait below could succeed
  // on the previous month's state.
  EXPECT_FALSE(s->hasLoaded());
  settle();
  ASSERT_TRUE(waitFor([&] { return s->hasLoaded(); }));
  settle();
  EXPECT_EQ(s->findChild<QWidget*>("incomeListArea")->findChild<BusySpinner*>(), nullptr);
  EXPECT_NE(s->findChild<QLabel*>("emptyIncomeText"), nullptr);
}

TEST_F(IncomeScreenTest, AFailedMonthQueryCountsAsEmpty) {
  addPaycheck("p1", "salary", now(), 1200);
  // Renaming the table makes the received-money query fail while the paycheck query keeps working.
  db().customStatement("ALTER TABLE money_received RENAME TO money_received_gone", {}, {});
  IncomeScreen* s = openScreen(1000);
  // openScreen waits for hasLoaded, so getting here without a failure also shows that a failed
  // query ends its wait. The one paycheck is still listed and counted.
  EXPECT_EQ(s->entries().size(), 1u);
  EXPECT_EQ(total(s), "$1,200.00");
}

TEST_F(IncomeScreenTest, TotalCountsEverythingAndFollowsTheDatabase) {
  addAccount("A", "Checking", QString("primary"));
  addAccount("B", "Savings");
  addPaycheck("p1", "salary", now() - 86400000LL, 1500, QString("A"));
  auto pending = MoneyReceivedCompanion::insert("m1", "Mom", 50, now(), now());
  pending.status = QString("pending");
  db().insert(pending);
  (void)transfersDao(db()).logTransfer(200, "A", "B", now());
  IncomeScreen* s = openScreen(1000);
  EXPECT_EQ(s->entries().size(), 3u);
  // 1,500 net pay + 50 pending + 200 from the incoming side of the transfer = 1,750. Pending money
  // and transfers both count.
  EXPECT_EQ(total(s), "$1,750.00");
  EXPECT_EQ(rowFor(s, "period-p1")->title(), "Paycheck");
  EXPECT_TRUE(rowFor(s, "period-p1")->subtitle().endsWith(" · Checking"));
  EXPECT_EQ(rowFor(s, "period-p1")->badgeText(), "Salary");
  EXPECT_EQ(rowFor(s, "received-m1")->badgeText(), "Received");

  // Written elsewhere: the list and the total follow.
  addReceived("m2", "Refund", "tax_refund", now());
  // The change reaches the open screen asynchronously, so the test waits for the new count before
  // it reads the total.
  ASSERT_TRUE(waitFor([&] { return s->entries().size() == 4; }));
  settle();
  // addReceived writes a fixed amount of 10, so 1,750 becomes 1,760.
  EXPECT_EQ(total(s), "$1,760.00");
  incomeDao(db()).archiveIncomePeriod("p1");
  ASSERT_TRUE(waitFor([&] { return s->entries().size() == 3; }));
  settle();
  // Archiving takes the 1,500 paycheck out again: 1,760 - 1,500 = 260.
  EXPECT_EQ(total(s), "$260.00");
}

TEST_F(IncomeScreenTest, EveryEntryShowsAsAVisibleRowInListOrderAtBothLayouts) {
  // Written in a different order from their times (2, 1 and 3 minutes ago), so insertion order and
  // time order cannot be confused.
  addPaycheck("p1", "salary", now() - 2 * 60000LL);
  addReceived("m1", "Mom", "person", now() - 60000LL);
  addPaycheck("p2", "bonus", now() - 3 * 60000LL);
  for (int width : {420, 1280}) {
    SCOPED_TRACE(width);
    IncomeScreen* s = openScreen(width);
    ASSERT_EQ(s->entries().size(), 3u);
    auto* scroll = s->findChild<QWidget*>("incomeListArea")->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QStringList shown, expected;
    // children() lists direct children in the order they were added, which stands for the order of
    // the rows. A recursive search would also accept rows nested elsewhere.
    for (QObject* o : scroll->widget()->children())
      if (auto* r = qobject_cast<IncomeEntryRow*>(o)) {
        EXPECT_TRUE(r->isVisible());
        shown << r->property("entryKey").toString();
      }
    // The expected order comes from the screen's own entries, so this checks that rows and data
    // agree, not the sort rule itself.
    for (const auto& e : s->entries()) expected << income::incomeEntryKey(e);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(s->findChild<QLabel*>("incomeTotal")->isVisible());
    // Destroys the window together with its screen, so the next width starts fresh.
    window.reset();
  }
}

TEST_F(IncomeScreenTest, PredictionCardNeedsTwoPaychecksAndAConfidentResult) {
  addPaycheck("p1", "salary", now() - 14 * 86400000LL);
  // Planted so that the empty cache below proves the screen cleared it. Without it, a screen that
  // never touched the cache would pass as well.
  IncomePredictionCache::instance().set(QStringLiteral("stale"), IncomePredictionResult{});
  IncomeScreen* s = openScreen(1000);
  EXPECT_EQ(s->findChild<income::PredictionCard*>(), nullptr);
  ASSERT_TRUE(waitFor([&] { return s->predictionComputed(); }));
  EXPECT_FALSE(IncomePredictionCache::instance().incomeType()) << "one paycheck stores none";
  EXPECT_FALSE(IncomePredictionCache::instance().result());
  addPaycheck("p2", "salary", now() - 28 * 86400000LL);
  // The three paychecks now lie at 28, 14 and 0 days ago, an even 14-day spacing that gives a
  // confident prediction.
  addPaycheck("p3", "salary", now());
  s = openScreen(1000);
  auto* card = s->findChild<income::PredictionCard*>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChild<QLabel*>("predictionCaption")->text(), "Next paycheck");
  EXPECT_EQ(card->findChild<QLabel*>("predictionConfidence")->text(), "80%");
  // The screen keeps its latest prediction for the rest of the process.
  EXPECT_EQ(IncomePredictionCache::instance().incomeType(), std::optional<QString>("salary"));
  ASSERT_TRUE(IncomePredictionCache::instance().result());
  // The stored confidence is a floating-point value. The tolerance of 0.005 is half of one
  // percentage point, in line with the whole "80%" on the card.
  EXPECT_NEAR(IncomePredictionCache::instance().result()->confidence, 0.8, 0.005);
}

TEST_F(IncomeScreenTest, SelectionIsWideOnlyAndSurvivesMonthsAndLayouts) {
  addPaycheck("p1", "salary", now());
  addReceived("m1", "Mom", "person", now() - 3600000LL);
  // 819 pixels: a tap opens a page and nothing is highlighted.
  IncomeScreen* s = openScreen(819);
  EXPECT_FALSE(s->isWide());
  click(rowFor(s, "period-p1"));
  settle();
  // In the narrow layout a tap leaves the selection unset, so widening the window later would not
  // bring up an entry.
  EXPECT_EQ(s->selectedKey(), std::nullopt);
  for (IncomeEntryRow* r : rows(s)) EXPECT_FALSE(r->isSelected());

  // 820 is the first wide width, one pixel above the narrow case just tested.
  s = openScreen(820);
  EXPECT_TRUE(s->isWide());
  EXPECT_NE(s->findChild<QWidget*>("emptyIncomePanel"), nullptr);
  click(rowFor(s, "received-m1"));
  settle();
  EXPECT_EQ(s->selectedKey(), "received-m1");
  EXPECT_TRUE(rowFor(s, "received-m1")->isSelected());
  EXPECT_EQ(s->findChild<QWidget*>("incomeEntryPanel")->property("entryKey").toString(), "received-m1");
  s->previousMonth();
  settle();
  // The selected entry is not in the previous month, yet its key and its panel stay. The selection
  // is therefore not tied to the rows on show.
  EXPECT_EQ(s->selectedKey(), "received-m1");
  EXPECT_NE(s->findChild<QWidget*>("incomeEntryPanel"), nullptr);
  s->nextMonth();
  // The rows must be back before rowFor can find the selected one.
  ASSERT_TRUE(waitFor([&] { return s->hasLoaded(); }));
  // Narrow keeps the selection without showing it; wide again shows it.
  window->resize(700, 800);
  // The screen is not managed by a layout of the window, so it has to be resized separately. It is
  // the screen's width that decides the layout.
  s->resize(700, 800);
  settle();
  EXPECT_FALSE(rowFor(s, "received-m1")->isSelected());
  window->resize(1000, 800);
  s->resize(1000, 800);
  settle();
  EXPECT_TRUE(rowFor(s, "received-m1")->isSelected());
  // Closing the panel clears the selection itself, unlike narrowing, which only hides it.
  click(s->findChild<QToolButton*>("closeIncomePanel"));
  settle();
  EXPECT_EQ(s->selectedKey(), std::nullopt);
  EXPECT_NE(s->findChild<QWidget*>("emptyIncomePanel"), nullptr);
}

// Saves pictures of both layouts for viewing and makes no comparison of its own. The 14-day
// paychecks give the prediction card something to show.
TEST_F(IncomeScreenTest, Gallery) {
  addAccount("A", "Everyday Checking", QString("primary"));
  addPaycheck("p1", "salary", now() - 28 * 86400000LL, 2145.67, QString("A"));
  addPaycheck("p2", "salary", now() - 14 * 86400000LL, 2145.67, QString("A"));
  addPaycheck("p3", "salary", now(), 2145.67, QString("A"));
  addReceived("m1", "Grandma", "gift", now() - 2 * 86400000LL);
  for (int w : {600, 1200}) {
    IncomeScreen* s = openScreen(w);
    // Only the wide layout shows a chosen entry beside the list; in the narrow one the click would
    // open a page.
    if (s->isWide()) {
      click(rowFor(s, "received-m1"));
      settle();
    }
    saveGalleryShot(window.get(), QString("income_screen_%1").arg(w));
    window.reset();
  }
}

// The registered screen's rows are painted whole, each as tall and as wide
// as the badge and labels it stands for asked to be (built here as before:
// the same roles, sheets and boxes).
TEST_F(IncomeScreenTest, TheRegisteredScreensRowsArePaintedAtTheirLabelsSize) {
  addAccount("A", "Checking");
  addPaycheck("p1", "salary", now() - 86400000LL, 1500, QString("A"));
  addReceived("m1", "Mom", "gift", now());
  registerIncomeScreen();
  QWidget* w = makeShownWindow(1000, 800);
  // The registry builds the screen without a parent, so the test attaches it to the window, which
  // then owns it. Setting a parent hides a widget, hence the show call afterwards.
  auto* s = qobject_cast<IncomeScreen*>(ScreenRegistry::buildScreen(QStringLiteral("IncomeScreen"), {}));
  ASSERT_TRUE(s);
  s->setParent(w);
  s->resize(w->size());
  s->show();
  ASSERT_TRUE(waitFor([&] { return s->hasLoaded() && s->predictionComputed(); }));
  settle();
  ASSERT_EQ(rows(s).size(), 2);
  for (IncomeEntryRow* row : rows(s)) {
    // A row without child widgets must draw its text itself, so nothing but its own size hint
    // accounts for the space its labels need.
    EXPECT_TRUE(row->findChildren<QWidget*>().isEmpty());
    const bool period = row->property("entryKey").toString().startsWith("period-");
    // Lives on the stack under the window and removes itself from it at the end of each pass,
    // before the window is destroyed.
    QWidget ref(w);
    auto* h = new QHBoxLayout(&ref);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    QLabel* badge = makeBoldLabel(row->badgeText(), TextRole::LabelSmall);
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(64);
    // The colours are arbitrary, but the border and padding add to the badge's size and must match
    // the painted row.
    badge->setStyleSheet("color: red; background: blue; border: 1px solid green; border-radius: 8px; padding: 2px 6px;");
    h->addWidget(badge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = makeLabel(row->title(), TextRole::BodyLarge);
    QFont f = title->font();
    f.setWeight(QFont::Medium);
    title->setFont(f);
    texts->addWidget(title);
    texts->addWidget(makeLabel(row->subtitle(), TextRole::BodySmall, true));
    h->addLayout(texts, 1);
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(0);
    amounts->addWidget(makeBoldLabel(row->amountText(), TextRole::BodyLarge));
    // Paycheck rows carry a second line under the amount, which can make that column the taller
    // one.
    if (period) amounts->addWidget(makeLabel("net", TextRole::LabelSmall));
    h->addLayout(amounts);
    // Showing the reference applies its style sheets and activates its layouts, so the size hint
    // read next is the final one.
    ref.show();
    EXPECT_EQ(row->sizeHint(), ref.sizeHint()) << row->property("entryKey").toString().toStdString();
    // The hint is only a request; this checks that the list really gave the row that height.
    EXPECT_EQ(row->height(), ref.sizeHint().height());
  }
  EXPECT_EQ(rowFor(s, "received-m1")->badgeText(), "Received");
  EXPECT_TRUE(rowFor(s, "period-p1")->subtitle().endsWith(" · Checking"));
}
