// The schedule detail sheet: its source summary, this month, reminder,
// bars and history, where it shows, and what archiving does to it.
#include "kind_actions_fixture.h"

using namespace cw;
using namespace cw::test;
using schedule::HistoryEntry;
using schedule::ScheduleAction;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

using ScheduleDetail = KindActionsTest;

// Only the date and the amount matter to the tests that use this. The flags stay false and the
// optional links empty.
HistoryEntry entry(const QDateTime& date, double amount) { return {date, amount, false, std::nullopt, false, std::nullopt}; }

// Each source below stores its rhythm in its kind's own fields, and the table then checks the one
// line of text made from them. Bills and subscriptions say "due on the", transfers only "on the".
TEST_F(ScheduleDetail, CadenceTexts) {
  addBill("b", "Rent", 3);
  auto addTransfer = [this](const QString& id, const QString& frequency, int day) {
    addSchedule(id, frequency, day);
  };
  addTransfer("tw", "weekly", 1);
  addTransfer("ty", "yearly", 1);
  addTransfer("td", "daily", 1);
  addTransfer("tm", "monthly", 22);
  auto sub = [this](const QString& id, const QString& cycle, std::optional<qint64> day, std::optional<qint64> every) {
    auto s = SubscriptionsCompanion::insert(id, id, 9.0, clock.now());
    s.billingCycle = cycle;
    s.billingDay = day;
    s.repeatIntervalDays = every;
    db.insert(s);
  };
  sub("sa", "annual", 5, {});
  sub("sw", "weekly", 2, {});
  sub("sc", "custom", {}, 10);
  // A custom cycle without a stored interval has no number to show, so its text keeps a question
  // mark: "Every ? days".
  sub("s?", "custom", {}, {});
  sub("sm", "monthly", 11, {});
  // This spelling has no text of its own and falls back to "Monthly". As no billing day is stored
  // either, the "due on the" part is left off.
  sub("sb", "bi-weekly", {}, {});
  for (auto [id, f] : {std::pair{"pw", "weekly"}, {"pb", "biweekly"}, {"ps", "semimonthly"}, {"pm", "monthly"},
                       {"pi", "irregular"}})
    addPreset(id, id, f);
  // Pausing must not take the transfer out of the provider: the table still expects its plain
  // cadence, "Monthly - on the 22nd".
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'tm'", {}, {"recurring_bills"});
  openProvider();
  struct Case {
    ScheduleKind kind;
    QString id;
    QString cadence;
  } cases[] = {
      {ScheduleKind::bill, "b", "Monthly - due on the 3rd"},
      {ScheduleKind::transfer, "tw", "Weekly"},
      {ScheduleKind::transfer, "ty", "Yearly"},
      {ScheduleKind::transfer, "td", "Daily"},
      {ScheduleKind::transfer, "tm", "Monthly - on the 22nd"},
      {ScheduleKind::subscription, "sa", "Yearly"},
      {ScheduleKind::subscription, "sw", "Weekly"},
      {ScheduleKind::subscription, "sc", "Every 10 days"},
      {ScheduleKind::subscription, "s?", "Every ? days"},
      {ScheduleKind::subscription, "sm", "Monthly - due on the 11th"},
      {ScheduleKind::subscription, "sb", "Monthly"},
      {ScheduleKind::paycheck, "pw", "Weekly"},
      {ScheduleKind::paycheck, "pb", "Every 2 weeks"},
      {ScheduleKind::paycheck, "ps", "Twice a month"},
      {ScheduleKind::paycheck, "pm", "Monthly"},
      {ScheduleKind::paycheck, "pi", "Irregular"},
  };
  for (const Case& c : cases) {
    // The summary is optional, so it is asserted before it is read. The id in the message tells
    // which row of the table failed.
    const auto s = schedule::sourceSummary(*provider, c.kind, c.id);
    ASSERT_TRUE(s) << c.id.toStdString();
    EXPECT_EQ(s->cadence, c.cadence) << c.id.toStdString();
  }
  // The sheet adds " - paused" for a paused source.
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::transfer, "tm");
  settle();
  ASSERT_TRUE(openSheet());
  EXPECT_EQ(child<QLabel>(openSheet(), "detailCadence")->text(), "Monthly - on the 22nd - paused");
  // The id exists, but as a transfer. A lookup goes by kind and id together, so asking for a bill
  // finds nothing.
  EXPECT_FALSE(schedule::sourceSummary(*provider, ScheduleKind::bill, "tw"));
}

TEST_F(ScheduleDetail, ThisMonthListsTheSourcesOccurrences) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addBill("b", "Rent", 5);
  addSchedule("t", "weekly", 1, 3);
  openProvider();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::bill, "b");
  settle();
  EXPECT_EQ(openSheet()->thisMonthLines(), QStringList({"Jan 5 - overdue"}));
  openSheet()->close();
  settle();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::transfer, "t");
  settle();
  const QStringList lines = openSheet()->thisMonthLines();
  ASSERT_FALSE(lines.isEmpty());
  // A weekly schedule has dates on both sides of today. Only the two ends of the list are checked,
  // which keeps the test free of the exact weekdays.
  EXPECT_TRUE(lines.first().endsWith(" - scheduled")) << lines.first().toStdString();  // passed
  EXPECT_TRUE(lines.last().endsWith(" - upcoming"));
  EXPECT_TRUE(child<QLabel>(openSheet(), "transferReminder"));
  openSheet()->close();
  settle();
  // A month without an occurrence says so.
  addSub("s", "Yearly thing", 5);
  // An annual cycle next billed on June 5 has no date in January, so the list holds its one-line
  // message instead of being empty.
  db.customStatement("UPDATE subscriptions SET billing_cycle = 'annual', next_billing_date = ? WHERE id = 's'",
                     {localMs(2025, 6, 5)}, {"subscriptions"});
  settle();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::subscription, "s");
  settle();
  EXPECT_EQ(openSheet()->thisMonthLines(), QStringList({"Nothing due in January."}));
}

TEST_F(ScheduleDetail, ReminderSubtitleAndSwitch) {
  addSub("s", "Music", 18);
  openProvider();
  struct Case {
    int enabled;
    int days;
    QString subtitle;
  } cases[] = {{1, 1, "1 day before"}, {1, 2, "2 days before"}, {0, 3, "Off"}};
  // The sheet is opened once and the row then changes beneath it, so each case also checks that an
  // open sheet follows the database.
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::subscription, "s");
  for (const Case& c : cases) {
    db.customStatement("UPDATE subscriptions SET notify_enabled = ?, notify_days_before = ? WHERE id = 's'",
                       {c.enabled, c.days}, {"subscriptions"});
    settle();
    EXPECT_EQ(child<QLabel>(openSheet(), "reminderSubtitle")->text(), c.subtitle);
    EXPECT_EQ(child<QCheckBox>(openSheet(), "reminderSwitch")->isChecked(), c.enabled == 1);
  }
  // The last case left the reminder off, so this click turns it on. Both the stored value and the
  // switch are checked, since the switch has to agree with the row after the write comes back.
  child<QCheckBox>(openSheet(), "reminderSwitch")->click();
  settle();
  EXPECT_EQ(scalar("SELECT notify_enabled FROM subscriptions WHERE id = 's'"), 1);
  EXPECT_TRUE(child<QCheckBox>(openSheet(), "reminderSwitch")->isChecked());
}

TEST_F(ScheduleDetail, BillHistoryLeavesSkipsOutAndDatesByDatePaid) {
  addBill("b", "Rent", 28);
  // March's payment made on April 2, a skipped February and a pending January.
  addPayment("mar", "b", localMs(2024, 3, 1), "posted", 80, localMs(2024, 4, 2, 10));
  addPayment("feb", "b", localMs(2024, 2, 1), "skipped", 0, localMs(2024, 2, 3));
  addPayment("jan", "b", localMs(2024, 1, 1), "pending", 75, localMs(2024, 1, 30, 10));
  // The stream's callback writes into this list by reference. Being declared before the stream,
  // the list is destroyed after it and outlives any late call.
  QList<HistoryEntry> got;
  auto stream = schedule::historyFor(db, ScheduleKind::bill, "b", [&](const QList<HistoryEntry>& e) { got = e; });
  settle();
  // Three payments go in and two come out, newest first: the one made on April 2, then the pending
  // one of January 30.
  ASSERT_EQ(got.size(), 2);
  EXPECT_EQ(got[0].date.date(), QDate(2024, 4, 2));
  EXPECT_TRUE(got[1].pending);
  // The list ends with the month asked for and runs oldest first. For April 2024, index 0 is
  // November 2023, index 4 March and index 5 April.
  const auto months = schedule::lastSixMonths(got, 2024, 4);
  ASSERT_EQ(months.size(), 6);
  EXPECT_EQ(months[5].first, nyDay(2024, 4, 1));
  EXPECT_EQ(months[5].second, 80);
  EXPECT_EQ(months[4].second, 0);  // March: the payment counts when it was made

  addPreset("p", "Acme");
  openProvider();
  // Hiding March's payment takes it out of the history too. With February skipped, the pending
  // January payment is the only row left.
  db.customStatement("UPDATE recurring_bill_payments SET is_hidden = 1 WHERE id = 'mar'", {}, {"recurring_bill_payments"});
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::bill, "b");
  settle();
  EXPECT_EQ(openSheet()->history()->rowTexts(), QStringList({"Jan 30 2024 - pending"}));
}

TEST_F(ScheduleDetail, HistoryListsTheNewestTwelve) {
  addPreset("p", "Acme");
  // The first twelve fall on the 5th of January to December. For i = 12 the month wraps to 1 and
  // the day becomes 5 + 12 / 12 = 6, so January has two paychecks a day apart and the cut falls
  // between them.
  for (int i = 0; i < 13; ++i) addPaycheck("pay" + QString::number(i), localMs(2024, 1 + i % 12, 5 + i / 12, 9), QString("p"));
  openProvider();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::paycheck, "p");
  settle();
  const QStringList rows = openSheet()->history()->rowTexts();
  ASSERT_EQ(rows.size(), 12);
  EXPECT_EQ(rows.first(), "Dec 5 2024");
  EXPECT_EQ(rows.last(), "Jan 6 2024");  // the oldest, Jan 5, is left out
  // The limit of twelve applies to the rows only. The entries keep all thirteen, so whatever reads
  // them is not cut short.
  EXPECT_EQ(openSheet()->history()->entries().size(), 13);
}

TEST_F(ScheduleDetail, BarsCrossTheYearAndScaleToTheLargest) {
  const QList<HistoryEntry> entries{entry(QDateTime(QDate(2024, 8, 3), QTime(9, 0)), 50),
                                    entry(QDateTime(QDate(2024, 12, 31), QTime(23, 0)), 100),
                                    entry(QDateTime(QDate(2025, 1, 1), QTime(0, 30)), 25),
                                    entry(QDateTime(QDate(2024, 7, 31), QTime(9, 0)), 999)};
  // The window for January 2025 starts in August 2024. The 999 of July 31 lies one day before it
  // and must neither get a bar nor count as the largest. December 31 at 23:00 and January 1 at
  // 0:30 are 90 minutes apart and still belong to different bars.
  schedule::ScheduleBars bars(schedule::lastSixMonths(entries, 2025, 1), Qt::red);
  EXPECT_EQ(bars.monthLabels(), QStringList({"Aug", "Sep", "Oct", "Nov", "Dec", "Jan"}));
  // The heights fit 2 + 64 * amount / largest. With 100 as the largest, 50 gives 34, 25 gives 18,
  // 100 gives 66, and a month without entries keeps the 2 pixel base.
  EXPECT_EQ(bars.barHeights(), QList<double>({34, 2, 2, 2, 66, 18}));
  // With no entries the largest amount is zero, which must not be divided by. The six bars all
  // stay at the base height.
  schedule::ScheduleBars empty(schedule::lastSixMonths({}, 2025, 1), Qt::red);
  EXPECT_EQ(empty.barHeights(), QList<double>(6, 2));
}

TEST_F(ScheduleDetail, SubscriptionHistoryWaitsForBothInputs) {
  QList<QList<HistoryEntry>> emitted;
  // The merge holds the two inputs apart and emits their union, newest first. It stays silent
  // until both have been set once, so a half-loaded history is never shown.
  schedule::HistoryMerge merge([&](const QList<HistoryEntry>& e) { emitted << e; });
  merge.setFirst({entry(nyDay(2025, 1, 3), 15)});
  EXPECT_TRUE(emitted.isEmpty());
  // January 3 from the first input has to land between the two dates of the second, which simple
  // appending would get wrong.
  merge.setSecond({entry(nyDay(2025, 1, 9), 12), entry(nyDay(2024, 12, 9), 12)});
  ASSERT_EQ(emitted.size(), 1);
  QList<QDate> dates;
  for (const HistoryEntry& e : emitted.last()) dates << e.date.date();
  EXPECT_EQ(dates, QList<QDate>({QDate(2025, 1, 9), QDate(2025, 1, 3), QDate(2024, 12, 9)}));
  // An empty list still counts as a set input. It replaces the first one and emits again, leaving
  // the two entries of the second.
  merge.setFirst({});
  ASSERT_EQ(emitted.size(), 2);
  EXPECT_EQ(emitted.last().size(), 2);

  // Live: a charge opens its card's page at its month; an expense without an
  // account opens nothing.
  addSub("s", "Music", 18);
  addCharge("c", 15, localMs(2024, 12, 18, 9), QString("s"));
  addLinkedExpense("e", 15, localMs(2024, 11, 18, 9), QString("s"));
  openProvider();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::subscription, "s");
  settle();
  schedule::HistorySection* history = openSheet()->history();
  ASSERT_EQ(history->rowTexts(), QStringList({"Dec 18 2024", "Nov 18 2024"}));
  const QList<ClickableRow*> rows = history->findChildren<ClickableRow*>("historyRow");
  // The expense is clicked first and the charge second. The single string in `opened` then proves
  // both that the expense did nothing and that the charge opened its page.
  click(rows[1]);
  click(rows[0]);
  EXPECT_EQ(opened, QStringList({"openAccount card-1 card 2024-12 c"}));
}

TEST_F(ScheduleDetail, PanelFromSixHundredPixelsPageBelow) {
  addBill("b", "Rent", 20);
  openProvider();
  // These widths sit on either side of the limit: 599 still gives a page, 600 already a panel.
  for (int width : {599, 600}) {
    window = makeWindow(width, 700);
    schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::bill, "b");
    settle();
    schedule::ScheduleDetailView* sheet = openSheet();
    ASSERT_TRUE(sheet) << width;
    ModalOverlay* overlay = ModalOverlay::enclosing(sheet);
    if (width == 600) {
      ASSERT_TRUE(overlay);
      EXPECT_EQ(overlay->options().placement, OverlayPlacement::Right);
      // The geometry is final only once the slide has ended. The panel is 440 wide and against the
      // right edge, so its left side is at 600 - 440 = 160.
      QTest::qWait(ModalOverlay::kSlideMs + 80);
      EXPECT_EQ(overlay->surface()->geometry(), QRect(160, 0, 440, 700));
      // A tap on the barrier closes it.
      pressOutside(overlay);
      settle();
      EXPECT_FALSE(openSheet());
    } else {
      EXPECT_TRUE(FormRoute::of(sheet));
      EXPECT_FALSE(FormRoute::of(sheet)->asDialog());
      click(child<QToolButton>(sheet, "detailClose"));
      settle();
      // The closed page is deleted later by the event loop, so the delete is forced before
      // checking that no sheet is left.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_FALSE(openSheet());
    }
  }
}

TEST_F(ScheduleDetail, ArchiveClosesOnceTheSourceIsGone) {
  addPreset("p", "Acme");
  openProvider();
  schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::paycheck, "p");
  settle();
  // QPointer turns null when the sheet is destroyed. A plain pointer would dangle, and the later
  // checks that the sheet is still there would mean nothing.
  QPointer<schedule::ScheduleDetailView> sheet = openSheet();
  ASSERT_TRUE(sheet);
  // Cancelled: stays and writes nothing.
  confirmAnswer = false;
  QPushButton* archive = nullptr;
  for (QPushButton* b : sheet->findChildren<QPushButton*>("detailButton"))
    if (b->text() == "Archive") archive = b;
  ASSERT_TRUE(archive);
  click(archive);
  settle();
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(hidden("paycheck_presets", "p"));
  // Confirmed: the provider has not dropped it yet when the write returns,
  // so the sheet stays and says it was removed once it does.
  confirmAnswer = true;
  // The button is looked up again, because a pointer kept across settle() is good only as long as
  // the sheet has not rebuilt its buttons.
  for (QPushButton* b : sheet->findChildren<QPushButton*>("detailButton"))
    if (b->text() == "Archive") archive = b;
  click(archive);
  settle();
  EXPECT_TRUE(hidden("paycheck_presets", "p"));
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->showsRemoved());
}

TEST_F(ScheduleDetail, OwnProviderShowsRemovedUntilLoadedAndGoesWithTheSheet) {
  addBill("b", "Rent", 20);
  // No provider is passed here, so the sheet brings its own, which has loaded nothing yet. Until
  // the first load an unknown source looks the same as a removed one, hence the check both before
  // and after settle().
  schedule::openScheduleSourceDetail(window.get(), ScheduleKind::bill, "b");
  schedule::ScheduleDetailView* sheet = openSheet();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->showsRemoved());
  settle();
  EXPECT_FALSE(sheet->showsRemoved());
  EXPECT_EQ(child<QLabel>(sheet, "detailName")->text(), "Rent");
  sheet->close();
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(openSheet());
}

}  // namespace
