/*
 * Checks which scheduled items an account's upcoming list shows, in what order, and with what
 * label, sign and Log button. The table test feeds made-up items straight to the row-building
 * functions with a fixed current time. The section tests write bills, subscriptions, transfers and
 * paychecks to a database and let two providers, one for this month and one for the next, fill a
 * real widget. Data is seeded before open(), which replaces the window and the section in it, so
 * row pointers from an earlier open() are dead. The log callback only records its provider and
 * item.
 */
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../daos_plans/plans_fixture.h"
#include "../support/new_york_time.h"
#include "../ui_controls/ui_test_helpers.h"
#include "features/bills/ui/account_upcoming/account_upcoming.h"
#include "features/bills/ui/account_upcoming/account_upcoming_logic.h"
#include "features/bills/bills_overview_provider.h"

namespace cw::test {
namespace {

using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

// A day in January 2025 in local time, at midnight unless an hour is given.
QDateTime at(int d, int h = 0) { return QDateTime(QDate(2025, 1, d), QTime(h, 0)); }

// The id doubles as the name and as the key into a case's flow table. The amount may be negative,
// as in the moved transfer of -75.
ScheduleItem upcomingItem(const QString& id, ScheduleKind kind, ScheduleStatus status, int day, double amount = 40) {
  ScheduleItem i;
  i.sourceId = id;
  i.kind = kind;
  i.name = id;
  i.date = at(day);
  i.amount = amount;
  i.status = status;
  return i;
}

// Every listed row as "id label" (label "-" when none), Log marked with "*".
QStringList describe(const QList<ScheduleItem>& items, const QHash<QString, AccountFlow>& flows, const QDateTime& now) {
  // An item that is not in the table has no flow, and the row builder drops it.
  const auto flowOf = [&](const ScheduleItem& i) { return flows.value(i.sourceId, AccountFlow::none); };
  QStringList out;
  for (const AccountUpcomingRow& r : accountUpcomingRows(items, flowOf, now)) {
    // Worked out from the row's state: a row that is logged, skipped or passed has nothing left to
    // log.
    const bool log = !(r.logged() || r.item.status == ScheduleStatus::skipped || r.item.status == ScheduleStatus::passed);
    // In "b - -40*" the first dash means there is no label, -40 is the signed amount and the star
    // means Log is offered.
    out << QStringLiteral("%1 %2 %3%4")
               .arg(r.item.sourceId, upcomingStatusLabel(r, now).value_or(QStringLiteral("-")))
               .arg(r.signedAmount)
               .arg(log ? QStringLiteral("*") : QString());
  }
  return out;
}

TEST(AccountUpcomingRowsTest, FiltersSignsLabelsAndSorts) {
  ASSERT_TRUE(kNewYorkTimeZone);
  // Two in the afternoon, while the items are dated at midnight. Today's items must still not
  // count as past, so only the day may decide.
  const QDateTime now = at(15, 14);
  struct Case {
    const char* name;
    QList<ScheduleItem> items;
    QHash<QString, AccountFlow> flows;
    QStringList expected;
  };
  // The flow sets the sign and the amount gives the size: 40 going out becomes -40, 40 coming in
  // stays 40, and -75 going out stays -75 and is not turned positive.
  const std::vector<Case> cases = {
      {"overdue bill from yesterday stays, paid one goes",
       {upcomingItem("late", ScheduleKind::bill, ScheduleStatus::overdue, 14),
        upcomingItem("done", ScheduleKind::bill, ScheduleStatus::paid, 14)},
       {{"late", AccountFlow::out}, {"done", AccountFlow::out}},
       {"late Overdue -40*"}},
      {"expected paycheck: no label today, not logged yet when past",
       {upcomingItem("today", ScheduleKind::paycheck, ScheduleStatus::expected, 15, 1900),
        upcomingItem("past", ScheduleKind::paycheck, ScheduleStatus::expected, 14, 1900)},
       {{"today", AccountFlow::into}, {"past", AccountFlow::into}},
       {"past Not logged yet 1900*", "today - 1900*"}},
      {"a moved transfer later in the month has no Log",
       {upcomingItem("move", ScheduleKind::transfer, ScheduleStatus::paid, 25, -75)},
       {{"move", AccountFlow::out}},
       {"move Moved -75"}},
      {"items of no flow are dropped",
       {upcomingItem("other", ScheduleKind::subscription, ScheduleStatus::upcoming, 20)},
       {},
       {}},
      {"same day: paycheck before bill before subscription before transfer",
       {upcomingItem("t", ScheduleKind::transfer, ScheduleStatus::upcoming, 20),
        upcomingItem("s", ScheduleKind::subscription, ScheduleStatus::upcoming, 20),
        upcomingItem("b", ScheduleKind::bill, ScheduleStatus::upcoming, 20),
        upcomingItem("p", ScheduleKind::paycheck, ScheduleStatus::expected, 20, 1900)},
       {{"t", AccountFlow::into}, {"s", AccountFlow::out}, {"b", AccountFlow::out}, {"p", AccountFlow::into}},
       {"p - 1900*", "b - -40*", "s - -40*", "t - 40*"}},
      {"a passed transfer today: no label and no Log",
       {upcomingItem("gone", ScheduleKind::transfer, ScheduleStatus::passed, 15)},
       {{"gone", AccountFlow::into}},
       {"gone - 40"}},
      {"resolved past items go, unresolved past ones stay",
       {upcomingItem("skip", ScheduleKind::bill, ScheduleStatus::skipped, 3),
        upcomingItem("pend", ScheduleKind::bill, ScheduleStatus::pending, 3),
        upcomingItem("wait", ScheduleKind::paycheck, ScheduleStatus::awaiting, 3, 1900),
        upcomingItem("skipLater", ScheduleKind::bill, ScheduleStatus::skipped, 28)},
       {{"skip", AccountFlow::out}, {"pend", AccountFlow::out}, {"wait", AccountFlow::into},
        {"skipLater", AccountFlow::out}},
       {"wait Not logged yet 1900*", "skipLater Skipped -40"}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed. In
  // the last case the pending bill of Jan 3 is dropped together with the skipped one, while the
  // awaited paycheck of the same day stays.
  for (const Case& c : cases) EXPECT_EQ(describe(c.items, c.flows, now), c.expected) << c.name;
}

// A database on Jan 15, 2025: accounts "A" (checking) and "B" (savings) and
// a card "card-1".
class AccountUpcomingSectionTest : public PlansTest {
 protected:
  // Owns the section through Qt's parent link, so resetting it leaves the raw section pointer
  // dangling until the next open().
  std::unique_ptr<QWidget> window;
  AccountUpcomingSection* section = nullptr;
  // What the log callback received, as the provider and "id date". open() does not clear it.
  std::vector<std::pair<BillsOverviewProvider*, QString>> logged;

  void SetUp() override {
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
    // Noon on Jan 15 splits the month: a bill due on the 10th is overdue, one due on the 20th is
    // still ahead.
    clock.set(localMs(2025, 1, 15, 12));
    addThreeAccounts();
  }
  void TearDown() override {
    // The section and its providers go while the fixture's database still exists, and the events
    // they left behind are then run.
    window.reset();
    pumpEvents();
  }

  // A bill belongs to the account that pays it, to a card, or to neither, depending on which id is
  // given. It recurs monthly, so one call can yield a row in each of the two months.
  void addBill(const QString& id, double amount, int dueDay, std::optional<QString> from,
               std::optional<QString> card = {}) {
    auto b = RecurringBillsCompanion::insert(id, id, amount, dueDay, "check", localMs(2024, 1, 1), clock.now());
    b.fromAccountId = std::move(from);
    b.linkedCardId = std::move(card);
    db.insert(b);
  }
  void addCardSubscription(const QString& id, int day, const QString& card) {
    auto s = SubscriptionsCompanion::insert(id, id, 12.0, clock.now());
    s.billingCycle = QString("monthly");
    s.billingDay = std::optional<qint64>(day);
    s.linkedCardId = card;
    db.insert(s);
  }
  // A monthly preset last paid on Dec 20, so Jan 20 and Feb 20 are expected.
  void addPreset(const QString& id, std::optional<QString> primaryAccount) {
    auto p = PaycheckPresetsCompanion::insert(id, id, 2000.0, clock.now(), clock.now());
    p.payFrequency = QString("monthly");
    p.primaryAccountId = std::move(primaryAccount);
    db.insert(p);
    auto paid = IncomePeriodsCompanion::insert(id + "-dec", 2500.0, 2000.0, "salary", localMs(2024, 12, 20),
                                               clock.now());
    paid.presetId = id;
    // The paycheck went to B on purpose, so a test can tell whether a preset follows its own
    // primary account or the account last paid into.
    paid.bankAccountId = QString("B");
    db.insert(paid);
  }

  // Builds the section for an account or card id in a new window. Assigning the window destroys
  // the previous one, and the section with it.
  AccountUpcomingSection* open(const QString& accountId, int width = 700) {
    window = makeWindow(width, 700);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window.get());
    using Options = BillsOverviewProvider::Options;
    // The first provider covers the current month and the second, with offset 1, the next. The
    // callback calls done at once, as if the user had finished logging.
    section = new AccountUpcomingSection(
        accountId, std::make_unique<BillsOverviewProvider>(db, Options{.createPendingTransfers = false}),
        std::make_unique<BillsOverviewProvider>(db, Options{.createPendingTransfers = false, .monthOffset = 1}),
        [this](QWidget*, BillsOverviewProvider& p, const ScheduleItem& i, std::function<void()> done) {
          logged.emplace_back(&p, i.sourceId + " " + i.date.date().toString(Qt::ISODate));
          done();
        });
    layout->addWidget(section);
    layout->addStretch(1);
    window->show();
    pumpEvents(8);
    // Objects released with deleteLater can survive normal event handling, so they are flushed
    // here. Otherwise findChild could still return a widget that has been replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return section;
  }
  QStringList rowDates() const {
    QStringList out;
    for (auto* r : section->rows()) out << r->row().item.name + " " + r->row().item.date.date().toString(Qt::ISODate);
    return out;
  }
};

TEST_F(AccountUpcomingSectionTest, ListsBothMonthsInOrderAndLogsThroughTheRowsOwnProvider) {
  addBill("Rent", 1200, 20, QString("A"));
  addBill("Elsewhere", 90, 18, QString("B"));
  addSchedule("Save", "monthly", 25);  // A to B
  open("A");
  ASSERT_FALSE(section->isLoading());
  // Elsewhere is paid from B and so is absent, and the January rows come before the February ones.
  EXPECT_EQ(rowDates(), (QStringList{"Rent 2025-01-20", "Save 2025-01-25", "Rent 2025-02-20", "Save 2025-02-25"}));
  for (auto* r : section->rows()) EXPECT_LT(r->row().signedAmount, 0) << r->row().item.name.toStdString();

  // Row 2 is Rent in February and row 0 Rent in January. Clicking the later one first shows that
  // the provider comes from the row and not from the order of the clicks.
  section->rows().at(2)->findChild<QPushButton*>("upcomingLog")->click();
  section->rows().at(0)->findChild<QPushButton*>("upcomingLog")->click();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].first, &section->nextMonth());
  EXPECT_EQ(logged[0].second, "Rent 2025-02-20");
  EXPECT_EQ(logged[1].first, &section->thisMonth());

  open("B");  // the transfer comes in
  QStringList incoming;
  // B also lists its own bill, so only the transfer's rows are picked out.
  for (auto* r : section->rows())
    if (r->row().item.name == "Save") incoming << QString::number(r->row().signedAmount);
  // One transfer of 50 in each month, positive because the money arrives in B.
  EXPECT_EQ(incoming, (QStringList{"50", "50"}));
}

TEST_F(AccountUpcomingSectionTest, CardItemsAndPresetPaychecksFollowTheirAccounts) {
  addCardSubscription("Music", 22, "card-1");
  addBill("Phone", 60, 10, std::nullopt, QString("card-1"));
  addPreset("Salary", QString("A"));
  // With no account to follow, this preset must turn up neither under A nor under B.
  addPreset("NoAccount", std::nullopt);

  open("card-1");
  // Phone is overdue since Jan 10, so it stays.
  EXPECT_EQ(rowDates(),
            (QStringList{"Phone 2025-01-10", "Music 2025-01-22", "Phone 2025-02-10", "Music 2025-02-22"}));

  // The preset names A although December's pay went to B.
  open("A");
  EXPECT_EQ(rowDates(), (QStringList{"Salary 2025-01-20", "Salary 2025-02-20"}));
  ASSERT_FALSE(section->rows().isEmpty());
  EXPECT_GT(section->rows().front()->row().signedAmount, 0);
  EXPECT_EQ(section->rows().front()->findChild<QLabel*>("upcomingAmount")->text().left(1), "+");

  open("B");
  EXPECT_TRUE(section->rows().isEmpty());
  // B stays empty although the December pay went there.
  EXPECT_NE(section->findChild<QLabel*>("upcomingEmpty"), nullptr);
}

TEST_F(AccountUpcomingSectionTest, EmptyAccountSaysSoAndOutlivesNothing) {
  open("G");
  EXPECT_TRUE(section->rows().isEmpty());
  auto* empty = section->findChild<QLabel*>("upcomingEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(), "Nothing scheduled for this account");
  // The manage button is there even when the list is empty.
  EXPECT_NE(section->findChild<QPushButton*>("upcomingManage"), nullptr);
  saveGalleryShot(window.get(), "account_upcoming_empty");

  // A write after the section is gone reaches none of its listeners.
  window.reset();
  // The bill is for the account just shown, so a listener left behind would have reason to react.
  // There is no assertion after it: the test passes if running the events does not crash.
  addBill("Late", 10, 20, QString("G"));
  pumpEvents(4);
}

TEST_F(AccountUpcomingSectionTest, GalleryOfMixedStatuses) {
  addBill("Rent", 1200, 20, QString("A"));
  addBill("Insurance", 85, 5, QString("A"));  // overdue by Jan 15
  addSchedule("Save", "monthly", 25);
  addPreset("Salary", QString("A"));
  addBill("Water", 40, 28, QString("A"));
  // Water is due on Jan 28 and already has a paid payment, which adds a settled item to the
  // overdue and expected ones.
  auto paid = RecurringBillPaymentsCompanion::insert("pay-1", "Water", 40, localMs(2025, 1, 14), localMs(2025, 1, 1),
                                                     clock.now());
  paid.status = QString("paid");
  db.insert(paid);
  // The data is written once; each width gets a new window and an image with the width in its
  // name.
  for (int width : {420, 900}) {
    open("A", width);
    EXPECT_FALSE(section->rows().isEmpty());
    saveGalleryShot(window.get(), QStringLiteral("account_upcoming_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
