// The schedule view-model on a temporary database, with the clock pinned.
#include <gtest/gtest.h>

#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "daos_plans/plans_fixture.h"
#include "features/bills/bills_overview_provider.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleItem;
using schedule::ScheduleKind;

using schedule::ScheduleStatus;

namespace {

// Adds row builders to the plans fixture. They write straight into the tables and return the id
// they were given, so a test can set up states such as a hidden preset or two payments for one
// month. Tests seed first and then build the provider, unless the live update itself is what they
// check.
class BillsProviderTest : public PlansTest {
 protected:
  using Options = BillsOverviewProvider::Options;

  // Must run before a provider is built, because the provider takes its starting year and month
  // from the clock. Mid-month leaves room for both overdue and upcoming days.
  void SetUp() override { clock.set(localMs(2024, 6, 15, 12)); }

  // The bill is 80.0 and starts on 1 January 2024, before the months the tests show. An inactive
  // bill is still stored, with the flag at 0.
  QString addBill(const QString& id, int dueDay, bool active = true) {
    auto b = RecurringBillsCompanion::insert(id, "Bill " + id, 80.0, dueDay, "check", localMs(2024, 1, 1),
                                             clock.now());
    b.isActive = qint64(active ? 1 : 0);
    db.insert(b);
    return id;
  }
  // Both date columns take the same month start. The write time is a separate argument because it
  // decides which of two rows for one month counts.
  QString addPayment(const QString& id, const QString& billId, qint64 month, const QString& status, double paid,
                     qint64 written) {
    auto p = RecurringBillPaymentsCompanion::insert(id, billId, paid, month, month, written);
    p.status = status;
    db.insert(p);
    return id;
  }
  // Without a day the billing day stays unset and the schedule rests on the next billing date, as
  // the annual case does.
  QString addSub(const QString& id, const QString& cycle, std::optional<int> day, double amount = 10.0,
                 std::optional<qint64> next = {}) {
    auto s = SubscriptionsCompanion::insert(id, "Sub " + id, amount, clock.now());
    s.billingCycle = cycle;
    if (day) s.billingDay = std::optional<qint64>(*day);
    s.nextBillingDate = next;
    db.insert(s);
    return id;
  }
  // Paused and hidden are separate flags: a paused preset still lends its name to a received
  // paycheck, a hidden one does not.
  QString addPreset(const QString& id, const QString& name, bool active = true, bool hidden = false) {
    auto p = PaycheckPresetsCompanion::insert(id, name, 2000.0, clock.now(), clock.now());
    p.payFrequency = QString("monthly");
    p.isActive = qint64(active ? 1 : 0);
    p.isHidden = qint64(hidden ? 1 : 0);
    db.insert(p);
    return id;
  }
  // Of the two amounts, 2500 and 1900, the schedule item shows the second.
  QString addPaycheck(const QString& id, qint64 payDate, std::optional<QString> preset,
                      std::optional<QString> source = {}) {
    auto p = IncomePeriodsCompanion::insert(id, 2500.0, 1900.0, "salary", payDate, clock.now());
    p.presetId = preset;
    p.incomeSource = source;
    db.insert(p);
    return id;
  }

  // Lets every live query and the deferred start-up steps run.
  static void settle() { pumpEvents(6); }

  static const ScheduleItem* find(const QList<ScheduleItem>& items, const QString& id) {
    for (const auto& i : items)
      if (i.sourceId == id) return &i;
    return nullptr;
  }
  // Keeps the list's order, so comparing the result checks the order of the items as well as which
  // ones are there.
  static QStringList ids(const QList<ScheduleItem>& items) {
    QStringList out;
    for (const auto& i : items) out << i.sourceId;
    return out;
  }
};

}  // namespace

// An absent value means the query has not answered yet, an empty list that there are no bills. The
// event loop has not turned before the first checks, so they see the state straight after
// construction.
TEST_F(BillsProviderTest, BillsAreAbsentUntilTheFirstResultThenEmpty) {
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  EXPECT_EQ(p.year(), 2024);
  EXPECT_EQ(p.month(), 6);
  EXPECT_FALSE(p.bills());
  EXPECT_TRUE(p.transfers().empty());
  EXPECT_TRUE(p.items().isEmpty());
  ASSERT_TRUE(waitFor([&] { return p.bills().has_value(); }));
  EXPECT_TRUE(p.bills()->empty());
}

TEST_F(BillsProviderTest, TrackingMomentIsStoredOnceAndNeverWithoutCreation) {
  AppConfigDao& config = appConfigDao(db);
  {
    BillsOverviewProvider reader(db, Options{.createPendingTransfers = false});
    // A fixed number of turns rather than a wait on a condition: the moment must stay absent, and
    // no condition would signal that.
    settle();
    EXPECT_FALSE(reader.trackingMoment());
    EXPECT_FALSE(config.getTransfersPendingSince());
  }
  const qint64 first = clock.now();
  {
    BillsOverviewProvider screen(db);
    ASSERT_TRUE(waitFor([&] { return screen.trackingMoment().has_value(); }));
    EXPECT_EQ(screen.trackingMoment(), first);
  }
  EXPECT_EQ(config.getTransfersPendingSince(), first);
  // Three days on, a provider that stored its own start again would give a different value from
  // the first one.
  clock.advance(3 * 86'400'000LL);
  BillsOverviewProvider again(db);
  // Creation is off here too, yet the stored moment is still read: the option stops the writing,
  // not the reading.
  BillsOverviewProvider reader(db, Options{.createPendingTransfers = false});
  ASSERT_TRUE(waitFor([&] { return again.trackingMoment() && reader.trackingMoment(); }));
  EXPECT_EQ(again.trackingMoment(), first);
  EXPECT_EQ(reader.trackingMoment(), first);
  EXPECT_EQ(config.getTransfersPendingSince(), first);
}

TEST_F(BillsProviderTest, TrackingMomentTurnsPassedTransfersIntoAwaiting) {
  addThreeAccounts();
  addSchedule("S", "monthly", 20);
  // The schedule falls on the 20th and the clock now stands at 09:00 that day, so its occurrence
  // has come with no transfer linked to it.
  clock.set(localMs(2024, 6, 20, 9));
  BillsOverviewProvider reader(db, Options{.createPendingTransfers = false});
  settle();
  ASSERT_EQ(reader.items().size(), 1);
  EXPECT_EQ(reader.items()[0].status, ScheduleStatus::passed);

  // The default options store a tracking moment, which turns the same occurrence from passed into
  // awaiting. That moment is 09:00 on the 20th, so an occurrence on the day tracking starts is
  // included.
  BillsOverviewProvider screen(db);
  settle();
  ASSERT_EQ(screen.items().size(), 1);
  EXPECT_EQ(screen.items()[0].status, ScheduleStatus::awaiting);
}

TEST_F(BillsProviderTest, DecemberMovesToJanuaryWithEmptyMonthData) {
  clock.set(localMs(2024, 12, 15, 12));
  addBill("b", 10);
  addPayment("pay", "b", localMs(2024, 12, 1), "posted", 75.0, clock.now());
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  ASSERT_EQ(p.items().size(), 1);
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::paid);
  // The payment's 75 replaces the bill's own 80 once the month is paid.
  EXPECT_DOUBLE_EQ(p.items()[0].amount, 75.0);

  int notified = 0;
  p.addListener([&] { ++notified; });
  p.nextMonth();
  // Counted before the event loop turns: changing the month notifies once, by itself, without
  // waiting for the new month's queries.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(p.year(), 2025);
  EXPECT_EQ(p.month(), 1);
  // January is worked out at once from the bills already loaded. December's payment must not carry
  // over, so the bill is upcoming again.
  ASSERT_EQ(p.items().size(), 1);
  EXPECT_EQ(p.items()[0].date, localMidnight(QDate(2025, 1, 10)));
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::upcoming);
  p.prevMonth();
  EXPECT_EQ(p.year(), 2024);
  EXPECT_EQ(p.month(), 12);
  // Until December's queries answer again, the bill reads as unpaid.
  EXPECT_FALSE(p.paymentFor("b"));
  // The 10th lies before the pinned 15 December, so without its payment the bill counts as
  // overdue.
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::overdue);
  ASSERT_TRUE(waitFor([&] { return p.paymentFor("b").has_value(); }));
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::paid);

  // An offset of 1 from December must carry into the next year, not give month 13.
  BillsOverviewProvider next(db, Options{.createPendingTransfers = false, .monthOffset = 1});
  EXPECT_EQ(next.year(), 2025);
  EXPECT_EQ(next.month(), 1);
}

TEST_F(BillsProviderTest, OnlyActiveRowsFeedTheItems) {
  addBill("on", 5);
  addBill("off", 6, false);
  addSub("s-off", "monthly", 7);
  // The builder has no active flag for subscriptions, so the row is changed directly, before the
  // provider makes its first read.
  db.customStatement("UPDATE subscriptions SET is_active = 0 WHERE id = 's-off'");
  addPreset("pp", "Paused job", false);
  // Dated in May so that it feeds the last pay date without showing up as a received paycheck in
  // June.
  addPaycheck("last", localMs(2024, 5, 31), QString("pp"));
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  EXPECT_EQ(ids(p.items()), QStringList{"on"});
  // Lookup by id also finds inactive rows, which the items leave out; the preset lookup below does
  // the same while the list of presets stays empty.
  ASSERT_TRUE(p.bill("off"));
  EXPECT_EQ(p.bill("off")->name, "Bill off");
  EXPECT_EQ(p.paused(ScheduleKind::bill), (QList<schedule::ScheduleSource>{{ScheduleKind::bill, "off", "Bill off", 80.0}}));
  EXPECT_EQ(p.paused(ScheduleKind::subscription).size(), 1);
  EXPECT_EQ(p.paused(ScheduleKind::paycheck).size(), 1);
  EXPECT_TRUE(p.presets().empty());
  ASSERT_TRUE(p.preset("pp"));
  EXPECT_EQ(p.lastPayDateFor("pp"), QDateTime::fromMSecsSinceEpoch(localMs(2024, 5, 31)));
  EXPECT_EQ(p.items()[0].note, "Check");
}

// Four paychecks walk down the chain of names: a takes its preset's name over its source, b falls
// to the source because its preset is hidden, c has no source either, and d shows that an empty
// source counts as none.
TEST_F(BillsProviderTest, ReceivedPaychecksAreNamedByPresetThenSourceThenPaycheck) {
  addPreset("pp", "Paused job", false);
  addPreset("gone", "Deleted job", true, true);
  addPaycheck("a", localMs(2024, 6, 3), QString("pp"), QString("Ignored"));
  addPaycheck("b", localMs(2024, 6, 4), QString("gone"), QString("Acme Corp"));
  addPaycheck("c", localMs(2024, 6, 5), QString("gone"));
  addPaycheck("d", localMs(2024, 6, 6), std::nullopt, QString(""));
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  const auto& items = p.items();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0].name, "Paused job");
  EXPECT_EQ(items[1].name, "Acme Corp");
  EXPECT_EQ(items[2].name, "Paycheck");
  EXPECT_EQ(items[3].name, "Paycheck");
  EXPECT_EQ(items[1].status, ScheduleStatus::received);
  // The link to the hidden preset stays on the item even though its name is not used.
  EXPECT_EQ(items[1].presetId, "gone");
  EXPECT_DOUBLE_EQ(items[1].amount, 1900.0);
}

TEST_F(BillsProviderTest, LaterPaymentRowWinsWhilePaymentForGivesTheFirst) {
  addBill("b", 10);
  const qint64 month = localMs(2024, 6, 1);
  // Written out of id order: the write time decides, not the id.
  addPayment("z-old", "b", month, "skipped", 0.0, localMs(2024, 6, 2));
  addPayment("a-new", "b", month, "posted", 70.0, localMs(2024, 6, 9));
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  ASSERT_EQ(p.items().size(), 1);
  // The row written on 9 June, posted with 70, wins over the skip written on 2 June.
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::paid);
  EXPECT_DOUBLE_EQ(p.items()[0].amount, 70.0);
  ASSERT_TRUE(p.paymentFor("b"));
  // This lookup gives the earliest written row instead, so it can disagree with the item's status
  // when a month has two rows.
  EXPECT_EQ(p.paymentFor("b")->id, "z-old");
}

TEST_F(BillsProviderTest, WrittenSkipShowsAsSkipped) {
  addSub("s", "monthly", 20);
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  ASSERT_EQ(p.items().size(), 1);
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::upcoming);
  // The skip is keyed by the local midnight of the occurrence. The provider is already running, so
  // the change has to reach it through its live query.
  scheduleSkipsDao(db).skip(localMidnight(QDate(2024, 6, 20)), "subscription", "s");
  // A skipped item stays in the list with another status, which is why index 0 is still valid
  // here.
  ASSERT_TRUE(waitFor([&] { return p.items()[0].status == ScheduleStatus::skipped; }));
  scheduleSkipsDao(db).unskip(localMidnight(QDate(2024, 6, 20)), "s");
  ASSERT_TRUE(waitFor([&] { return p.items()[0].status == ScheduleStatus::upcoming; }));
}

TEST_F(BillsProviderTest, LinkedTransferMarksItsOccurrenceMoved) {
  addThreeAccounts();
  addSchedule("S", "monthly", 1);
  addSchedule("D", "daily", 1);
  // Made on 30 May, two days before the occurrence on 1 June, so the link has to reach across the
  // month's edge.
  addTransferRow("t1", localMs(2024, 5, 30, 10), QString("S"));
  addTransferRow("ph", localMs(2024, 6, 1), QString("S"), "");  // placeholder: not a link
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  ASSERT_EQ(ids(p.items()), QStringList{"S"});
  EXPECT_EQ(p.items()[0].status, ScheduleStatus::paid);
  ASSERT_EQ(p.linksFor("S").size(), 1u);
  EXPECT_EQ(p.linksFor("S")[0].id, "t1");
  // The daily schedule gives no item for June and is listed here instead, with its name and
  // amount.
  EXPECT_EQ(p.notThisMonth(ScheduleKind::transfer),
            (QList<schedule::ScheduleSource>{{ScheduleKind::transfer, "D", "Save", 50.0}}));
  EXPECT_TRUE(p.notThisMonth(ScheduleKind::bill).isEmpty());
}

TEST_F(BillsProviderTest, SubscriptionReadOuts) {
  addSub("weekly", "weekly", 1, 5.0);                                 // July 2024: five Mondays
  addSub("monthly", "monthly", 31, 12.0);
  addSub("annual", "annual", {}, 99.0, localMs(2023, 9, 1));          // September only
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  // July's Mondays are the 1st, 8th, 15th, 22nd and 29th, so 5 * 5.0 plus the monthly 12.0 gives
  // 37.0. The annual one adds nothing.
  EXPECT_DOUBLE_EQ(p.subscriptionsNextMonth(), 5 * 5.0 + 12.0);
  EXPECT_EQ(p.notThisMonth(ScheduleKind::subscription),
            (QList<schedule::ScheduleSource>{{ScheduleKind::subscription, "annual", "Sub annual", 99.0}}));
  ASSERT_TRUE(p.subscription("annual"));
}

TEST_F(BillsProviderTest, ItemsAreComputedOncePerChange) {
  addBill("b", 10);
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  settle();
  // Read as a baseline because the start-up may already have computed items; only the increase
  // matters.
  const int before = p.itemComputations();
  p.items();
  p.items();
  p.notThisMonth(ScheduleKind::subscription);
  // Three reads cost one computation, and notThisMonth shares the result that items uses.
  EXPECT_EQ(p.itemComputations(), before + 1);
  addBill("c", 11);
  // Waits on the bills alone. Asking for items in the condition would compute them and spoil the
  // count.
  ASSERT_TRUE(waitFor([&] { return p.bills() && p.bills()->size() == 2; }));
  EXPECT_EQ(p.items().size(), 2);
  p.items();
  EXPECT_EQ(p.itemComputations(), before + 2);
}

TEST_F(BillsProviderTest, ExplainerDismissalNotifiesThenStores) {
  appConfigDao(db).setDismissedScheduleExplainers({"intro"});
  BillsOverviewProvider p(db, Options{.createPendingTransfers = false});
  ASSERT_TRUE(waitFor([&] { return p.isExplainerDismissed("intro"); }));
  // Starts as true so that the test fails if the listener never runs; only a notice that comes
  // before the write turns it false.
  bool storedWhenNotified = true;
  p.addListener([&] { storedWhenNotified = appConfigDao(db).getDismissedScheduleExplainers().contains("paychecks"); });
  p.dismissExplainer("paychecks");
  EXPECT_FALSE(storedWhenNotified);
  EXPECT_TRUE(p.isExplainerDismissed("paychecks"));
  // Reads the raw comma-separated value and compares it as a set, since the order of the names is
  // not part of the rule.
  const QStringList stored = appConfigDao(db).getValue("schedule_explainers_dismissed")->split(',');
  EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), (QSet<QString>{"intro", "paychecks"}));
}

TEST_F(BillsProviderTest, SilentAfterDispose) {
  addThreeAccounts();
  addSchedule("S", "monthly", 10);
  // Default options, so a start-up step that would store the tracking moment is pending when
  // dispose is called.
  BillsOverviewProvider p(db);
  int notified = 0;
  p.addListener([&] { ++notified; });
  p.dispose();  // before any data, pending-row creation or explainer read arrived
  // A write after disposal, which a live query still attached would report during the turns that
  // follow.
  addBill("late", 12);
  settle();
  EXPECT_EQ(notified, 0);
  EXPECT_FALSE(p.bills());
  EXPECT_FALSE(p.trackingMoment());
  // Disposal must stop the deferred write as well as the notices: nothing may reach the stored
  // settings.
  EXPECT_FALSE(appConfigDao(db).getTransfersPendingSince());
  EXPECT_TRUE(p.items().isEmpty());
}
