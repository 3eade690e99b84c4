// The "Scheduled Payments" screen over a real database: the month bar, the
// checklist following its streams, archive, the layouts and the transfers tab.
#include "recurring_bills_fixture.h"

#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QToolButton>

#include "app/app_router.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/month_bar.h"
#include "features/bills/ui/add_edit_recurring_bill_screen.h"
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/widget_helpers.h"

using namespace cw;
using namespace cw::bills;
using namespace cw::test;

namespace {

// Adds helpers for pressing buttons in the topmost overlay and for recording payments without
// going through the dialog.
class ScreenTest : public RecurringBillsTest {
 protected:
  // Looks only in the top overlay and returns the first button whose text or object name matches,
  // or null when there is no overlay or no match.
  QPushButton* overlayButton(const QString& text) {
    ModalOverlay* o = topOverlay(window.get());
    if (!o) return nullptr;
    for (QPushButton* b : o->findChildren<QPushButton*>())
      if (b->text() == text || b->objectName() == text) return b;
    return nullptr;
  }
  // Records 10 dollars whatever the bill expects, dated at the current clock time. The month is
  // separate from that date: a payment for April is still dated 10 June.
  void payFrom(const QString& billId, const QString& accountId, qint64 month) {
    BillPaymentRequest r;
    r.billId = billId;
    r.billName = bill(billId).name;
    r.billingMonth = month;
    r.payer = PaidFromOption{accountId, QStringLiteral("Checking"), QStringLiteral("bank_account"), std::nullopt};
    r.amountText = QStringLiteral("10");
    r.datePaid = clock->now();
    ASSERT_EQ(recordBillPayment(db(), r), BillPaymentOutcome::Recorded);
  }
};

TEST_F(ScreenTest, MonthBarStepsBackAndStopsAtTheCurrentMonth) {
  // January makes one step back cross the year, so the label must go from "January 2026" to
  // "December 2025". The clock is moved before the screen opens because the screen starts on the
  // current month.
  clock->set(localMs(2026, 1, 15));
  addBill("Rent", 1, 1000);
  RecurringBillsScreen* s = openScreen();
  MonthBar* bar = s->checklist()->monthBar();
  EXPECT_EQ(bar->label(), "January 2026");
  EXPECT_FALSE(bar->nextButton()->isEnabled());
  // Calls the step directly, past the disabled button, to show that the screen itself also refuses
  // to go beyond the current month.
  s->nextMonth();
  settle();
  EXPECT_EQ(s->shownMonth(), (ShownMonth{2026, 1}));
  click(bar->previousButton());
  settle();
  // The bar is fetched from the checklist again after each step, since a rebuild may have replaced
  // the earlier one.
  EXPECT_EQ(s->checklist()->monthBar()->label(), "December 2025");
  EXPECT_TRUE(s->checklist()->monthBar()->nextButton()->isEnabled());
  click(s->checklist()->monthBar()->nextButton());
  settle();
  EXPECT_EQ(s->checklist()->monthBar()->label(), "January 2026");
  EXPECT_FALSE(s->checklist()->monthBar()->nextButton()->isEnabled());
}

// Follows a payment all the way round: tap, dialog, database row, stream, new row state. Nothing
// in the test refreshes the checklist by hand.
TEST_F(ScreenTest, PayingTurnsTheRowPaidThroughTheStream) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 20, 45);
  RecurringBillsScreen* s = openScreen(600);
  BillRow* row = rowNamed(s->checklist(), "Power");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->flags().state, RowState::Open);
  row->tap();
  settle();
  auto* d = dialog<MarkBillPaidDialog>();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  click(d->findChild<QPushButton*>("confirmButton"));
  settle();
  // The stream may have rebuilt the rows, so the pointer from before the payment must not be used.
  row = rowNamed(s->checklist(), "Power");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->flags().state, RowState::Paid);
  EXPECT_EQ(row->findChild<QLabel*>("billStatusLine")->text(), "Paid Jun 10, 2026");
  EXPECT_EQ(s->findChild<QLabel*>("footerPaid")->text(), "Paid: $45.00 of $45.00");
  // The payment covers the full 45 dollars, so nothing remains and the footer leaves that label
  // out.
  EXPECT_EQ(s->findChild<QLabel*>("footerRemaining"), nullptr);
  // A tap on a settled row opens its history, whose "Log Payment" pays the shown month.
  row->tap();
  settle();
  ASSERT_NE(dialog<BillHistoryDialog>(), nullptr);
  EXPECT_EQ(dialog<BillHistoryDialog>()->payments().size(), 1u);
  EXPECT_EQ(dao().paymentsForMonth(junePaymentKey()).size(), 1u);
  (void)id;
}

TEST_F(ScreenTest, LogPaymentFromAPastMonthPaysThatMonth) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 20, 45);
  // Gives April a payment in advance, which makes the April row settled and leads its tap to the
  // history.
  payFrom(id, "acc", ShownMonth{2026, 4}.billingMonth());
  RecurringBillsScreen* s = openScreen(600);
  // Two steps from June: May, then April.
  s->prevMonth();
  s->prevMonth();
  settle();
  ASSERT_EQ(s->shownMonth(), (ShownMonth{2026, 4}));
  BillRow* row = rowNamed(s->checklist(), "Power");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->flags().state, RowState::Paid);
  EXPECT_FALSE(row->menuEntries().contains("Mark Paid"));
  row->tap();
  settle();
  ASSERT_NE(dialog<BillHistoryDialog>(), nullptr);
  // Logging closes the history and opens the payment dialog in its place, as the next checks
  // confirm.
  dialog<BillHistoryDialog>()->logPayment();
  settle();
  EXPECT_EQ(dialog<BillHistoryDialog>(), nullptr);
  auto* d = dialog<MarkBillPaidDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->config().billingMonth, (ShownMonth{2026, 4}).billingMonth());
  // The dialog keeps the month being viewed, not the clock's month, and allows paid dates from the
  // first day of that month.
  EXPECT_EQ(d->config().earliestDay, QDate(2026, 4, 1));
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  click(d->findChild<QPushButton*>("confirmButton"));
  settle();
  // April already has a payment: the second is refused.
  EXPECT_EQ(snack(), "Already paid this month");
}

TEST_F(ScreenTest, PastMonthsShowOnlyBillsVisibleToday) {
  addAccount("acc", "Checking");
  const QString kept = addBill("Rent", 1, 1000);
  const QString gone = addBill("Old Gym", 5, 30);
  // The archived bill has a real May payment, so its absence below comes from the archive and not
  // from a lack of data.
  payFrom(gone, "acc", ShownMonth{2026, 5}.billingMonth());
  dao().archiveBill(gone);
  RecurringBillsScreen* s = openScreen(1200);
  s->prevMonth();
  settle();
  QStringList names;
  for (BillRow* r : s->checklist()->rows()) names << r->bill().name;
  EXPECT_EQ(names, QStringList{"Rent"});
  // The payment of the archived bill must not count towards progress either, and Rent has none for
  // May, so the bar stays at 0.
  EXPECT_EQ(s->findChild<QProgressBar*>("paidProgress")->value(), 0);
  // An unpaid bill in a past month is shown quietly: not overdue, no badge, and a tap does
  // nothing.
  for (BillRow* r : s->checklist()->rows()) {
    EXPECT_FALSE(r->flags().overdue);
    EXPECT_EQ(r->flags().tap, TapAction::None);
    EXPECT_EQ(r->findChildren<QLabel*>("statusBadge").size(), 0);
  }
  (void)kept;
}

// Goes through the sheet twice, first cancelling and then confirming, so that opening the question
// alone is shown to change nothing.
TEST_F(ScreenTest, ArchiveAsksAndOnlyConfirmationRemovesTheBill) {
  addBill("Rent", 1, 1000);
  RecurringBillsScreen* s = openScreen(1200);
  BillRow* row = rowNamed(s->checklist(), "Rent");
  ASSERT_NE(row, nullptr);
  row->showContextSheet();
  settle();
  ASSERT_NE(overlayButton("Archive"), nullptr);
  // Rent was added without a link, so the sheet offers no portal entry.
  EXPECT_EQ(overlayButton("Open Account Portal"), nullptr);
  overlayButton("Archive")->click();
  settle();
  ModalOverlay* ask = topOverlay(window.get());
  ASSERT_NE(ask, nullptr);
  EXPECT_NE(ask->findChild<QLabel*>("alertTitle"), nullptr);
  EXPECT_EQ(ask->findChild<QLabel*>("alertTitle")->text(), "Archive Payment?");
  overlayButton("Cancel")->click();
  settle();
  EXPECT_EQ(s->checklist()->rows().size(), 1);

  rowNamed(s->checklist(), "Rent")->showContextSheet();
  settle();
  overlayButton("Archive")->click();
  settle();
  // The question's button has the same text as the sheet entry just pressed, so the search starts
  // from the overlay that is now on top.
  QPushButton* confirm = nullptr;
  for (QPushButton* b : topOverlay(window.get())->findChildren<QPushButton*>())
    if (b->text() == "Archive") confirm = b;
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  settle();
  EXPECT_TRUE(s->checklist()->rows().isEmpty());
  EXPECT_NE(s->checklist()->findChild<QWidget*>("EmptyState"), nullptr);
}

TEST_F(ScreenTest, ArchiveFailureIsSaidNotFatal) {
  const QString id = addBill("Rent", 1, 1000);
  showWindow(900);
  // Archiving updates the bill's row, so a trigger that aborts updates makes it fail. The trigger
  // is created after addBill, and an insert would not fire it anyway.
  db().customStatement(QStringLiteral("CREATE TRIGGER fail_rb BEFORE UPDATE ON recurring_bills BEGIN SELECT "
                                      "RAISE(ABORT, 'disk I/O error'); END"),
                       {}, {});
  // Called directly with a window and a bill; the checklist is not needed for the question or the
  // error message.
  confirmArchiveBill(window.get(), bill(id));
  settle();
  QPushButton* confirm = nullptr;
  for (QPushButton* b : topOverlay(window.get())->findChildren<QPushButton*>())
    if (b->text() == "Archive") confirm = b;
  ASSERT_NE(confirm, nullptr);
  confirm->click();
  settle();
  EXPECT_TRUE(snack().startsWith("Error archiving bill: ")) << snack().toStdString();
  // The failed update leaves the bill visible, so the user can try again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_bills WHERE is_hidden = 0"), 1);
}

TEST_F(ScreenTest, LayoutFollowsTheChecklistsOwnWidth) {
  addBill("Rent", 1, 1000);
  RecurringBillsScreen* s = openScreen(1200);
  // Starting from 1200, the order crosses the breakpoint again and again: 720 is wide, 719 narrow,
  // 1000 wide, 400 narrow. This checks that panels are both added and removed on resize.
  for (int width : {720, 719, 1000, 400}) {
    SCOPED_TRACE(width);
    window->resize(width, 700);
    settle();
    // A widget with a larger minimum width would refuse to shrink, and the layout checks below
    // would then test the wrong width.
    ASSERT_EQ(s->checklist()->width(), width);
    EXPECT_EQ(s->checklist()->isWide(), width >= 720);
    EXPECT_EQ(s->checklist()->findChild<QWidget*>("billDetailPanel") != nullptr, width >= 720);
    EXPECT_EQ(s->checklist()->findChild<QWidget*>("SummaryFooter") != nullptr, width < 720);
  }
}

// Of five bills Rent is paid and Gym skipped, and both count as settled: "2 of 5 paid" with three
// left.
TEST_F(ScreenTest, WidePanelCountsAndUpNext) {
  addAccount("acc", "Checking");
  const QString a = addBill("Rent", 9, 100);
  addBill("Water", 10, 20);
  addBill("Phone", 13, 30);
  addBill("Power", 14, 50);
  const QString skip = addBill("Gym", 2, 40);
  // Bills created today: back-date them so "due 9" counts as overdue.
  db().customStatement(QStringLiteral("UPDATE recurring_bills SET created_at = ?"), {localMs(2026, 1, 1)},
                       {QStringLiteral("recurring_bills")});
  payFrom(a, "acc", junePaymentKey());
  (void)dao().skipBillForMonth(skip, junePaymentKey());
  RecurringBillsScreen* s = openScreen(1200);
  EXPECT_EQ(labelTexts(s, "statSubtitle"), (QStringList{"2/5 bills", "3 bills left", "5 bills"}));
  EXPECT_EQ(s->findChild<QLabel*>("paidOf")->text(), "2 of 5 paid");
  // Counted from 10 June: Water on the 10th is today, Phone on the 13th is in 3 days, Power on the
  // 14th is in 4. The settled bills are left out.
  EXPECT_EQ(labelTexts(s, "upNextDays"), (QStringList{"today", "in 3 days", "in 4 days"}));
  EXPECT_EQ(rowNamed(s->checklist(), "Water")->flags().dueSoon, true);
  EXPECT_EQ(rowNamed(s->checklist(), "Gym")->flags().state, RowState::Skipped);
  // The banner needs all bills settled, and three are still open.
  EXPECT_EQ(s->findChild<QWidget*>("allPaidBanner"), nullptr);
}

// The screen built from its Settings route on 29 June 2026: a bill and a
// planned transfer due on the 31st fall on June's last day, the 30th, as the
// Schedule dates them. The bill is due tomorrow (due soon, not overdue) and
// the transfer not yet due; on the 30th both are due that day.
TEST_F(ScreenTest, TheRoutedChecklistDatesADayTheMonthLacksOnItsLastDay) {
  addAccount("chk", "Checking");
  addAccount("sav", "Savings");
  addBill("Loan", 31, 250);
  addTransfer("Month end", 31, 100);
  db().customStatement(QStringLiteral("UPDATE recurring_bills SET created_at = ?"), {localMs(2026, 1, 1)},
                       {QStringLiteral("recurring_bills")});
  // Registers the screens before the route is asked for, since the route's page is built from its
  // registration.
  registerRecurringBillsScreens();
  struct Case {
    QDate today;
    const char* upNext;
    const char* transferStatus;
  };
  for (const Case& c :
       {Case{QDate(2026, 6, 29), "tomorrow", "Upcoming"}, Case{QDate(2026, 6, 30), "today", "Due this month"}}) {
    SCOPED_TRACE(c.upNext);
    // The clock moves before the page is built, so each case gets a new screen that has only ever
    // seen its own day.
    clock->set(localMs(c.today.year(), c.today.month(), c.today.day(), 9, 30));
    const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/settings/recurring-bills"), {}});
    ASSERT_NE(route.page, nullptr);
    QWidget* w = showWindow(1200);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the page to the layout gives it the window as parent. The window then owns it and
    // deletes it when the next case calls showWindow.
    layout->addWidget(route.page);
    settle();
    auto* s = w->findChild<RecurringBillsScreen*>();
    if (!s) s = qobject_cast<RecurringBillsScreen*>(route.page);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(labelTexts(s, "upNextDays"), QStringList{c.upNext});
    BillRow* row = rowNamed(s->checklist(), "Loan");
    ASSERT_NE(row, nullptr);
    // Holds in both cases: on the 29th the loan is due in one day, and on the 30th it is due that
    // day, which is still not overdue.
    EXPECT_TRUE(row->flags().dueSoon);
    EXPECT_FALSE(row->flags().overdue);
    s->tabs()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(labelTexts(s->transfersSection(), "transferStatusText"), QStringList{c.transferStatus});
  }
  // The registry is shared by the whole process, so the entry is removed before other tests run.
  ScreenRegistry::unregisterScreen(QStringLiteral("RecurringBillsScreen"));
}

// Only the https link reaches the launcher. The http and file links each give a message, and the
// count of opened links stays at 1.
TEST_F(ScreenTest, PortalOpensOnlyWebLinks) {
  const QString web = addBill("Power", 20, 45, QStringLiteral("https://power.example/pay"));
  const QString plain = addBill("Water", 21, 20, QStringLiteral("http://water.example"));
  const QString bad = addBill("Gas", 22, 20, QStringLiteral("file:///etc/passwd"));
  showWindow(900);
  launchBillUrl(window.get(), bill(web));
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks().front(), QUrl("https://power.example/pay"));
  EXPECT_TRUE(snack().isEmpty());
  // The shared launcher refuses plain http; that refusal is said the same way.
  launchBillUrl(window.get(), bill(plain));
  EXPECT_EQ(snack(), "Could not open link");
  // Both refusals use the same words, so the first message is hidden before the second link is
  // tried.
  Snackbar::current(window.get())->hide();
  launchBillUrl(window.get(), bill(bad));
  EXPECT_EQ(snack(), "Could not open link");
  EXPECT_EQ(launcher.openedLinks().size(), 1u);
}

TEST_F(ScreenTest, AddOpensTheEditorOfTheSelectedTab) {
  RecurringBillsScreen* s = openScreen(1200);
  s->add();
  settle();
  EXPECT_NE(window->findChild<AddEditRecurringBillScreen*>(), nullptr);
  // Closes the bill editor first, so the transfer editor opens on its own.
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  settle();
  s->tabs()->setCurrentIndex(1);
  // No settle() comes between changing the tab and adding, so add() has to read the selected tab
  // at the time of the call.
  s->add();
  settle();
  EXPECT_NE(window->findChild<AddEditRecurringTransferScreen*>(), nullptr);
}

// Covers the second tab, where planned transfers are listed.
class TransfersTest : public RecurringBillsTest {
 protected:
  // Opens the screen at the given width and switches to the transfers tab. The result belongs to
  // the screen and lasts only as long as the window.
  PlannedTransfersSection* section(int width) {
    RecurringBillsScreen* s = openScreen(width);
    s->tabs()->setCurrentIndex(1);
    settle();
    return s->transfersSection();
  }
};

// On the 10th a transfer due that day already counts as past its due day, and the one on the 11th
// is later. The total is 200 + 50.5 = 250.50.
TEST_F(TransfersTest, DueMarksAndStatStripOnTheTenth) {
  addAccount("chk", "Checking");
  addAccount("sav", "Savings");
  addTransfer("Emergency fund", 10, 200);
  addTransfer("Car fund", 11, 50.5);
  PlannedTransfersSection* t = section(1200);
  ASSERT_TRUE(t->isWide());
  EXPECT_EQ(labelTexts(t, "transferStatusText"), (QStringList{"Due this month", "Upcoming"}));
  EXPECT_EQ(labelTexts(t, "statValue"), (QStringList{"$250.50", "1", "1"}));
  EXPECT_EQ(labelTexts(t, "statSubtitle"), (QStringList{"2 transfers", "Past due day", "Later this month"}));
  EXPECT_EQ(labelTexts(t, "transferDay"), (QStringList{"Day 10th of each month", "Day 11th of each month"}));
  // A day later both due days have been reached, so nothing is left for later in the month. Moving
  // the clock does not redraw the section by itself, which is why a write follows.
  clock->set(localMs(2026, 6, 11));
  dao().updateBillAmount(dao().transfers().front().id, 200);  // a stream emission rebuilds
  settle();
  EXPECT_EQ(labelTexts(t, "statSubtitle"), (QStringList{"2 transfers", "Past due day", "All processed"}));
}

TEST_F(TransfersTest, NarrowTilesMenuAndUnknownAccounts) {
  addAccount("chk", "Checking");
  // No account with the id "deleted" is ever added, so the tile has to fall back to "Unknown" for
  // the destination.
  const QString id = addTransfer("Allowance", 5, 20, "chk", "deleted");
  PlannedTransfersSection* t = section(600);
  ASSERT_FALSE(t->isWide());
  auto* tile = t->findChild<PlannedTransferTile*>();
  ASSERT_NE(tile, nullptr);
  // The narrow tile writes the plain number, "Day 5", where the wide table writes an ordinal such
  // as "Day 10th".
  EXPECT_EQ(tile->findChild<ElidedLabel*>("transferSubtitle")->text(),
            "Checking -> Unknown  |  Day 5 of each month");
  EXPECT_EQ(tile->menuEntries(), (QStringList{"Log now", "Edit", "Delete reminder"}));
  // "Log now" opens the transfer form (its placeholder until that screen lands).
  tile->triggerMenuEntry("Log now");
  settle();
  EXPECT_NE(topOverlay(window.get()), nullptr);
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  settle();
  // The tile is looked up again in case the section was rebuilt while the form was open.
  tile = t->findChild<PlannedTransferTile*>();
  tile->triggerMenuEntry("Delete reminder");
  settle();
  EXPECT_TRUE(t->transfers().empty());
  // Deleting the reminder hides the row and does not remove it. Transfers live in the same table
  // as bills, so the count reads recurring_bills.
  EXPECT_EQ(count("SELECT COUNT(*) FROM recurring_bills WHERE is_hidden = 1"), 1);
  (void)id;
}

TEST_F(TransfersTest, LogNowPassesTheTransfersValues) {
  addAccount("chk", "Checking");
  addAccount("sav", "Savings");
  addTransfer("Emergency fund", 10, 200);
  QVariantMap seen;
  // Stands in for the real form and keeps the arguments it was opened with, so the test can read
  // exactly what "Log now" passes on.
  AppRouter::registerScreen(QStringLiteral("LogTransferScreen"), [&seen](const RouteArgs& args) -> QWidget* {
    seen = args.values;
    return new QWidget;
  });
  PlannedTransfersSection* t = section(1200);
  click(t->findChild<QPushButton*>("logNow"));
  settle();
  // The builder holds a reference to the local variable seen, so it must be gone from the router
  // before this test returns.
  AppRouter::unregisterScreen(QStringLiteral("LogTransferScreen"));
  EXPECT_EQ(seen.value("initialFromAccountId").toString(), "chk");
  EXPECT_EQ(seen.value("initialToAccountId").toString(), "sav");
  EXPECT_DOUBLE_EQ(seen.value("initialAmount").toDouble(), 200);
  EXPECT_TRUE(seen.value("hideReminder").toBool());
  EXPECT_TRUE(seen.value("pendingFromDate").toBool());
  EXPECT_TRUE(seen.value("asDialog").toBool());
  // The form receives the transfer's values but no link back to the schedule entry.
  EXPECT_FALSE(seen.contains("scheduleId"));
}

TEST_F(TransfersTest, BothEmptyStates) {
  PlannedTransfersSection* t = section(600);
  EXPECT_NE(t->findChild<QLabel*>("noTransfers"), nullptr);
  EXPECT_NE(t->findChild<QWidget*>("addTransferTile"), nullptr);
  // Resizes the open window instead of making a new one, so the same section has to swap its
  // narrow empty state for the wide one. The stat strip stays away while there are no transfers.
  window->resize(900, 600);
  settle();
  EXPECT_TRUE(t->isWide());
  EXPECT_NE(t->findChild<QWidget*>("transfersEmptyState"), nullptr);
  EXPECT_NE(t->findChild<QPushButton*>("addTransferButton"), nullptr);
  EXPECT_EQ(t->findChild<QWidget*>("statMonthlyTotal"), nullptr);
}

// Needs no database or window, so it is a plain TEST. 11 to 13 take "th" although they end in 1 to
// 3, while 21 to 23 go back to "st", "nd" and "rd".
TEST(TransferSuffixes, OrdinalDays) {
  const std::vector<std::pair<int, const char*>> cases = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},  {4, "4th"},
                                                          {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                          {22, "22nd"}, {23, "23rd"}};
  for (const auto& [day, text] : cases) EXPECT_EQ(ordinalDay(day), QString::fromLatin1(text));
}

}  // namespace
