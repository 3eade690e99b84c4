// The schedule's item menus, what each action opens or writes, and the
// bill undo-skip that leaves a real payment of the month alone.
#include "kind_actions_fixture.h"
#include <QTimer>

#include "shared/widgets/error_snackbar.h"

using namespace cw;
using namespace cw::test;
using schedule::ActionEntry;
using schedule::ScheduleAction;
using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

// Builds an item by hand, so a test can pick a status and date the provider would not produce,
// even for a source with no row. The id doubles as the name.
ScheduleItem item(ScheduleKind kind, ScheduleStatus status, const QString& id, const QDateTime& date,
                  std::optional<QString> preset = std::nullopt) {
  ScheduleItem i;
  i.kind = kind;
  i.status = status;
  i.sourceId = id;
  i.name = id;
  i.date = date;
  i.amount = 10;
  i.presetId = std::move(preset);
  return i;
}

// Turns entries into comparable text: a disabled "Mark paid" becomes "Mark paid (off)" and a
// destructive "Archive" becomes "Archive (!)".
QStringList labels(const QList<ActionEntry>& entries) {
  QStringList out;
  for (const ActionEntry& e : entries) out << e.label + (e.enabled ? "" : " (off)") + (e.destructive ? " (!)" : "");
  return out;
}

using KindActions = KindActionsTest;

// Only bills get rows here, because their menu depends on a stored URL: "bp" has one and gains the
// portal entry, while "bblank" holds two spaces and is treated like a bill without any.
TEST_F(KindActions, MenusFollowKindStatusAndDate) {
  addBill("b", "Rent", 20);
  addBill("bp", "Power", 20, QString("https://power.example/pay"));
  addBill("bblank", "Water", 20, QString("  "));
  openProvider();
  // Noon on January 15 splits the dates: an item of the 10th or the 15th can be marked paid, while
  // one of the 20th shows that entry switched off.
  const QDateTime now = QDateTime(QDate(2025, 1, 15), QTime(12, 0));
  const QDateTime past = nyDay(2025, 1, 10), today = nyDay(2025, 1, 15), future = nyDay(2025, 1, 20);
  // Shared by bills without a portal and by transfers. The portal entry sits between Edit and
  // Pause, and subscriptions and paychecks use other words, so those menus are spelled out.
  const QString tail = "View history|Edit|Pause|Archive (!)";
  struct Case {
    ScheduleItem item;
    QString menu;  // labels joined by "|"
  } cases[] = {
      {item(ScheduleKind::bill, ScheduleStatus::upcoming, "b", future),
       "Mark paid (off)|Skip this month|" + tail},
      {item(ScheduleKind::bill, ScheduleStatus::upcoming, "b", today), "Mark paid|Skip this month|" + tail},
      {item(ScheduleKind::bill, ScheduleStatus::overdue, "bp", past),
       "Mark paid|Skip this month|View history|Edit|Open account portal|Pause|Archive (!)"},
      {item(ScheduleKind::bill, ScheduleStatus::notLogged, "bblank", past), "Mark paid|Skip this month|" + tail},
      {item(ScheduleKind::bill, ScheduleStatus::paid, "b", past), tail},
      {item(ScheduleKind::bill, ScheduleStatus::pending, "bp", past),
       "View history|Edit|Open account portal|Pause|Archive (!)"},
      {item(ScheduleKind::bill, ScheduleStatus::skipped, "b", past), "Undo skip|" + tail},
      {item(ScheduleKind::subscription, ScheduleStatus::upcoming, "s", future),
       "Mark paid (off)|Skip this date|View history|Edit|Pause|Remove (!)"},
      {item(ScheduleKind::subscription, ScheduleStatus::paid, "s", past), "View history|Edit|Pause|Remove (!)"},
      {item(ScheduleKind::subscription, ScheduleStatus::skipped, "s", past),
       "Undo skip|View history|Edit|Pause|Remove (!)"},
      {item(ScheduleKind::transfer, ScheduleStatus::awaiting, "t", past),
       "Mark moved|Link a logged transfer|Skip this date|" + tail},
      {item(ScheduleKind::transfer, ScheduleStatus::upcoming, "t", future),
       "Mark moved (off)|Link a logged transfer|Skip this date|" + tail},
      // Not done: nothing was recorded for it, so it can still be skipped.
      {item(ScheduleKind::transfer, ScheduleStatus::passed, "t", past),
       "Mark moved|Link a logged transfer|Skip this date|" + tail},
      {item(ScheduleKind::transfer, ScheduleStatus::paid, "t", past), "Unlink transfer|" + tail},
      {item(ScheduleKind::transfer, ScheduleStatus::skipped, "t", past), "Undo skip|" + tail},
      {item(ScheduleKind::paycheck, ScheduleStatus::expected, "p", future, QString("p")),
       "Log paycheck (off)|Skip this date|View history|Edit preset|Pause|Archive (!)"},
      {item(ScheduleKind::paycheck, ScheduleStatus::skipped, "p", past, QString("p")),
       "Undo skip|View history|Edit preset|Pause|Archive (!)"},
      {item(ScheduleKind::paycheck, ScheduleStatus::received, "inc", past, QString("p")),
       "View history|Edit preset|Pause|Archive (!)"},
      {item(ScheduleKind::paycheck, ScheduleStatus::received, "inc", past), ""},
  };
  for (const Case& c : cases) {
    // An empty menu joins to "", which is what a received paycheck without a preset must give:
    // there is no schedule to edit, pause or archive.
    const QString got = labels(schedule::actionsFor(c.item, *provider, now)).join("|");
    EXPECT_EQ(got, c.menu) << schedule::toString(c.item.kind).toStdString() << " "
                           << schedule::toString(c.item.status).toStdString();
  }
  // A bill whose month holds a skip row offers the undo even when the item
  // reads otherwise (the latest write decides the item).
  addPayment("skip", "b", january(), "skipped", 0, clock.now());
  // The payment was written after the provider opened, so it has to catch up before the menu is
  // asked for again.
  settle();
  // The item passed in says upcoming, so the undo can come only from the stored skip row, not from
  // the item's status.
  EXPECT_TRUE(labels(schedule::actionsFor(item(ScheduleKind::bill, ScheduleStatus::upcoming, "b", today), *provider, now))
                  .contains("Undo skip"));
}

TEST_F(KindActions, SourceActionsFollowThePausedFlag) {
  // The flag means paused: false offers Pause and true offers Resume. A subscription is removed
  // where other kinds are archived, though both entries are destructive.
  EXPECT_EQ(labels(schedule::sourceActions(ScheduleKind::subscription, false)), QStringList({"Pause", "Remove (!)"}));
  EXPECT_EQ(labels(schedule::sourceActions(ScheduleKind::transfer, true)), QStringList({"Resume", "Archive (!)"}));
}

// Runs each action through the form table and compares the one line it records. A bill is opened
// for its billing month in milliseconds, while subscriptions and transfers are opened for the date
// of the item, so billing day 18 gives 2025-01-18.
TEST_F(KindActions, EachKindOpensItsOwnForms) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addBill("b", "Rent", 20, QString("https://rent.example"));
  addSub("s", "Music", 18);
  // Linked to a card, so its primary action must reach logSubscriptionCharge with that card's id,
  // unlike "s" above.
  addSub("sc", "Video", 19, QString("card-9"));
  addSchedule("t", "monthly", 22);
  addPreset("p", "Acme");
  addPaycheck("last", localMs(2024, 12, 20), QString("p"));
  openProvider();
  const QString jan = QString::number(january());
  struct Case {
    ScheduleAction action;
    ScheduleKind kind;
    QString id;
    QString opened;
  } cases[] = {
      {ScheduleAction::primary, ScheduleKind::bill, "b", "markBillPaid b " + jan},
      {ScheduleAction::primary, ScheduleKind::subscription, "s", "logSubscriptionExpense s 2025-01-18"},
      {ScheduleAction::primary, ScheduleKind::subscription, "sc", "logSubscriptionCharge sc card-9 2025-01-19"},
      {ScheduleAction::primary, ScheduleKind::transfer, "t", "logTransfer t 2025-01-22"},
      {ScheduleAction::primary, ScheduleKind::paycheck, "p", "logPaycheck p"},
      {ScheduleAction::history, ScheduleKind::bill, "b", "billHistory b " + jan},
      {ScheduleAction::edit, ScheduleKind::bill, "b", "openBillForm b"},
      {ScheduleAction::edit, ScheduleKind::subscription, "s", "editSubscription s"},
      {ScheduleAction::edit, ScheduleKind::transfer, "t", "openTransferForm t"},
      {ScheduleAction::edit, ScheduleKind::paycheck, "p", "editPreset p"},
      {ScheduleAction::portal, ScheduleKind::bill, "b", "launchBillUrl b"},
      // Vanished sources: nothing opens, except the editors given no row.
      {ScheduleAction::primary, ScheduleKind::bill, "gone", ""},
      {ScheduleAction::primary, ScheduleKind::subscription, "gone", ""},
      {ScheduleAction::primary, ScheduleKind::transfer, "gone", ""},
      {ScheduleAction::portal, ScheduleKind::bill, "gone", ""},
      {ScheduleAction::edit, ScheduleKind::bill, "gone", "openBillForm none"},
      {ScheduleAction::edit, ScheduleKind::transfer, "gone", "openTransferForm none"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a vanished source that opens nothing compares equal to "" instead
    // of to the previous case's record.
    opened.clear();
    std::optional<ScheduleItem> it;
    // The other actions run without an item. For "gone" the item is made by hand, because itemOf
    // would report a failure for a source the provider does not know.
    if (c.action == ScheduleAction::primary)
      it = c.id == "gone" ? item(c.kind, ScheduleStatus::upcoming, "gone", nyDay(2025, 1, 20)) : itemOf(c.id);
    run(c.action, c.kind, c.id, it);
    EXPECT_EQ(opened.join(","), c.opened) << c.id.toStdString() << " action " << int(c.action);
  }
  // A bill's history has its own form, so even the history case must leave the detail sheet
  // closed.
  EXPECT_FALSE(openSheet());
}

// Subscriptions have no history entry in the form table; their history is shown in the detail
// sheet, so `opened` stays empty.
TEST_F(KindActions, HistoryOfOtherKindsOpensTheSheetOnTheSameProvider) {
  addSub("s", "Music", 18);
  openProvider();
  run(ScheduleAction::history, ScheduleKind::subscription, "s");
  schedule::ScheduleDetailView* sheet = openSheet();
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->showsRemoved());
  EXPECT_TRUE(opened.isEmpty());
  // The first sheet must be gone before the next action, or openSheet could find it again and the
  // check for a removed source would look at the wrong one.
  sheet->close();
  settle();
  // A bill that vanished opens the sheet too, which says so.
  run(ScheduleAction::history, ScheduleKind::bill, "gone");
  ASSERT_TRUE(openSheet());
  EXPECT_TRUE(openSheet()->showsRemoved());
  EXPECT_TRUE(opened.isEmpty());
}

// A skipped bill is stored as a payment row of amount 0 with status "skipped" under the billing
// month, not in schedule_skips, where transfers and paychecks keep theirs.
TEST_F(KindActions, BillSkipAndUndoWriteOnlyTheSkipRow) {
  addBill("b", "Rent", 20);
  openProvider();
  run(ScheduleAction::skip, ScheduleKind::bill, "b", itemOf("b"));
  EXPECT_EQ(itemOf("b").status, ScheduleStatus::skipped);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = 'b' AND billing_month = ? "
                   "AND status = 'skipped' AND amount_paid = 0 AND is_hidden = 0",
                   {january()}),
            1);
  // The item is fetched again, so the undo gets the skipped status the provider now reports
  // instead of the one from before the skip.
  run(ScheduleAction::unskip, ScheduleKind::bill, "b", itemOf("b"));
  EXPECT_NE(itemOf("b").status, ScheduleStatus::skipped);
  // Counts over every bill, so the undo must not leave a visible payment of any kind behind.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE is_hidden = 0"), 0);
}

// Guards against an undo that takes whichever payment row of the month comes first: here that is
// the real one, and hiding it would lose a posted payment of 80 and perhaps its expense.
TEST_F(KindActions, BillUndoSkipKeepsARealPaymentAndItsExpense) {
  addBill("b", "Rent", 20);
  addExpense("e", 80, localMs(2025, 1, 10), QString("A"));
  // The real payment was written first, so it is the month's first row.
  addPayment("real", "b", january(), "posted", 80, localMs(2025, 1, 10), QString("e"));
  // One hour later, so the skip row is newer than the payment stamped at 12:00 and decides the
  // item's status.
  clock.set(localMs(2025, 1, 15, 13));
  addPayment("skip", "b", january(), "skipped", 0, clock.now());
  openProvider();
  run(ScheduleAction::unskip, ScheduleKind::bill, "b", itemOf("b"));
  // The undo hides the row and does not delete it, so it can still be looked up by id.
  EXPECT_TRUE(hidden("recurring_bill_payments", "skip"));
  EXPECT_FALSE(hidden("recurring_bill_payments", "real"));
  EXPECT_FALSE(hidden("expenses", "e"));
}

// Skipping a transfer writes a skip and also hides the placeholder row of that day. Undoing clears
// the skip alone; the placeholder does not come back, yet the occurrence is no longer skipped.
TEST_F(KindActions, TransferSkipHidesItsPlaceholderAndUndoLeavesItHidden) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "monthly", 10);
  // Stamped 09:00 while the occurrence below is at midnight, so the two have to be matched by
  // closeness or day, not by equal times.
  addTransferRow("ph", localMs(2025, 1, 10, 9), QString("t"), "");
  openProvider();
  // Made by hand so the skip starts from an awaiting item of January 10, whatever status the
  // provider gives it.
  const ScheduleItem occurrence = item(ScheduleKind::transfer, ScheduleStatus::awaiting, "t", nyDay(2025, 1, 10));
  run(ScheduleAction::skip, ScheduleKind::transfer, "t", occurrence);
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
  EXPECT_EQ(itemOf("t").status, ScheduleStatus::skipped);
  run(ScheduleAction::unskip, ScheduleKind::transfer, "t", itemOf("t"));
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
  // No visible skip may remain for any source; a hidden one would not be counted.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM schedule_skips WHERE is_hidden = 0"), 0);
  EXPECT_NE(itemOf("t").status, ScheduleStatus::skipped);
}

TEST_F(KindActions, SkippingAPaycheckTwiceKeepsOneRow) {
  addPreset("p", "Acme");
  // The December 20 paycheck gives the monthly preset a past pay date, from which January's
  // expected one follows.
  addPaycheck("last", localMs(2024, 12, 20), QString("p"));
  openProvider();
  // One copy is used for both skips, so the second call still says "expected", as a menu opened
  // before the first skip would.
  const ScheduleItem expected = itemOf("p");
  ASSERT_EQ(expected.status, ScheduleStatus::expected);
  run(ScheduleAction::skip, ScheduleKind::paycheck, "p", expected);
  run(ScheduleAction::skip, ScheduleKind::paycheck, "p", expected);
  // The count has no is_hidden condition, so a second row would fail the test even if it were
  // hidden.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM schedule_skips WHERE source_id = 'p' AND kind = 'paycheck'"), 1);
  EXPECT_EQ(itemOf("p").status, ScheduleStatus::skipped);
}

TEST_F(KindActions, UnlinkTakesTheTransferNearestTheOccurrence) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "weekly", 1, 3);
  // Added before the nearer transfer, so code that simply took the first linked row would pick
  // this one and fail.
  addTransferRow("far", localMs(2025, 1, 3, 9), QString("t"));
  addTransferRow("near", localMs(2025, 1, 14, 9), QString("t"));
  openProvider();
  // The occurrence is midnight of January 15. "near" lies 15 hours before it and "far" 11 days and
  // 15 hours, so "near" must lose its link.
  run(ScheduleAction::unlink, ScheduleKind::transfer, "t",
      item(ScheduleKind::transfer, ScheduleStatus::paid, "t", nyDay(2025, 1, 15)));
  // IFNULL turns the cleared link into "-", which tells a null apart from an id that is still
  // there.
  EXPECT_EQ(text("SELECT IFNULL(source_recurring_bill_id, '-') FROM bank_transfers WHERE id = 'near'"), "-");
  EXPECT_EQ(text("SELECT source_recurring_bill_id FROM bank_transfers WHERE id = 'far'"), "t");
  // Unlinking cuts the tie to the schedule and leaves the transfer itself visible.
  EXPECT_FALSE(hidden("bank_transfers", "near"));
}

TEST_F(KindActions, PauseAndResumeWriteOnlyTheActiveFlag) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "monthly", 10);
  openProvider();
  // The whole row is kept, so after pausing and resuming its other columns can be compared with
  // their earlier values.
  const auto before = db.customSelect("SELECT * FROM recurring_bills WHERE id = 't'").front();
  // Moves on from the 12:00 of SetUp, so a last_modified equal to the clock proves that the resume
  // wrote a new stamp.
  clock.set(localMs(2025, 1, 15, 14));
  run(ScheduleAction::pause, ScheduleKind::transfer, "t");
  EXPECT_EQ(scalar("SELECT is_active FROM recurring_bills WHERE id = 't'"), 0);
  EXPECT_TRUE(opened.isEmpty());
  run(ScheduleAction::resume, ScheduleKind::transfer, "t");
  // The list was empty after the pause, so this one entry shows that resuming, not pausing, asks
  // for notifications.
  EXPECT_EQ(opened, QStringList({"ensureNotifications"}));
  const auto after = db.customSelect("SELECT * FROM recurring_bills WHERE id = 't'").front();
  // is_active belongs in the list because the resume must bring it back to its value before the
  // pause.
  for (const QString& column : {QString("name"), QString("expected_amount"), QString("is_hidden"),
                                QString("from_account_id"), QString("is_active")})
    EXPECT_EQ(after.value(column), before.value(column)) << column.toStdString();
  EXPECT_EQ(after.integer("last_modified"), clock.now());

  addSub("s", "Music", 18);
  addPreset("p", "Acme");
  // These rows came after openProvider, so the provider needs a turn to see them.
  settle();
  run(ScheduleAction::pause, ScheduleKind::subscription, "s");
  run(ScheduleAction::pause, ScheduleKind::paycheck, "p");
  EXPECT_EQ(scalar("SELECT is_active FROM subscriptions WHERE id = 's'"), 0);
  EXPECT_EQ(scalar("SELECT is_active FROM paycheck_presets WHERE id = 'p'"), 0);
  // A paused subscription must stay in the list; hiding is what archiving does.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscriptions WHERE is_hidden = 1"), 0);
}

TEST_F(KindActions, ArchiveAsksFirstAndOnlyAConfirmationWrites) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addBill("b", "Rent", 20);
  addSub("s", "Music", 18);
  addSchedule("t", "monthly", 10);
  addPreset("p", "Acme");
  openProvider();
  confirmAnswer = false;
  // The bill comes last and takes another path: it asks through confirmArchiveBill, whose double
  // refuses, so it shows up in `opened` and not among the confirmations.
  for (auto [kind, id] : {std::pair{ScheduleKind::subscription, "s"}, {ScheduleKind::transfer, "t"},
                          {ScheduleKind::paycheck, "p"}, {ScheduleKind::bill, "b"}})
    run(ScheduleAction::archive, kind, id);
  EXPECT_EQ(confirmations,
            QStringList({"Remove subscription?|It will be hidden from your list. Linked charges are not affected.|Remove",
                         "Archive?|It won't appear in future months. Past records are kept.|Archive",
                         "Archive?|It won't appear in future months. Past records are kept.|Archive"}));
  EXPECT_EQ(opened, QStringList({"confirmArchiveBill b"}));
  // The three counts are added up, so any single hidden row breaks the zero. Transfers need no
  // count of their own because they share recurring_bills with bills.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bills WHERE is_hidden = 1") +
                scalar("SELECT COUNT(*) FROM subscriptions WHERE is_hidden = 1") +
                scalar("SELECT COUNT(*) FROM paycheck_presets WHERE is_hidden = 1"),
            0);

  confirmAnswer = true;
  // Linked to the subscription to hold the dialog to its word: removing "s" must leave its charge
  // visible.
  addCharge("c", 15, localMs(2025, 1, 3), QString("s"));
  run(ScheduleAction::archive, ScheduleKind::subscription, "s");
  run(ScheduleAction::archive, ScheduleKind::transfer, "t");
  run(ScheduleAction::archive, ScheduleKind::paycheck, "p");
  EXPECT_TRUE(hidden("subscriptions", "s"));
  EXPECT_TRUE(hidden("recurring_bills", "t"));
  EXPECT_TRUE(hidden("paycheck_presets", "p"));
  EXPECT_FALSE(hidden("cc_charges", "c"));
}

TEST_F(KindActions, AWriteThatFailsAfterTheConfirmationReachesTheCaller) {
  addPreset("p", "Acme");
  openProvider();
  // Rejects every update of the table while inserts still work. The preset is already stored, so
  // both the hide and the later pause fail in the database.
  db.customStatement("CREATE TRIGGER no_hide BEFORE UPDATE ON paycheck_presets BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                     {}, {});
  std::exception_ptr failure;
  bool completed = false;
  // The last argument is called when the action ends and gets the exception, or a null pointer if
  // there was none.
  schedule::runAction(window.get(), *provider, ScheduleAction::archive, ScheduleKind::paycheck, "p", std::nullopt,
                      [&](std::exception_ptr e) {
                        failure = e;
                        completed = true;
                      });
  // Checked without pumping events: the confirmation double answers at once, so the action has
  // ended by the time runAction returns. The separate flag tells "not called" apart from "called
  // without an error".
  EXPECT_TRUE(completed);
  EXPECT_TRUE(failure);
  // The reporting form says it in a snack bar instead of throwing.
  schedule::runActionReporting(window.get(), *provider, ScheduleAction::pause, ScheduleKind::paycheck, "p");
  settle();
  ASSERT_TRUE(Snackbar::current(window.get()));
  // Only the start is compared, because the rest of the text carries the error's own wording.
  EXPECT_TRUE(Snackbar::current(window.get())->text().startsWith("Error running schedule action: "));
}

}  // namespace

// The menu is made when the button is first pressed: it holds every entry
// in order (a divider before Pause and Resume, disabled ones greyed) and a
// choice reaches the caller.
TEST_F(KindActions, ARowMenuMadeAtTheFirstPressHoldsItsEntries) {
  // The last two values of an entry are enabled and destructive, so "Mark paid" is switched off
  // and "Archive" is the destructive one.
  const QList<ActionEntry> entries = {{ScheduleAction::primary, "Mark paid", MaterialIcon::Check, false, false},
                                      {ScheduleAction::edit, "Edit", MaterialIcon::Edit, true, false},
                                      {ScheduleAction::pause, "Pause", MaterialIcon::Edit, true, false},
                                      {ScheduleAction::archive, "Archive", MaterialIcon::Edit, true, true}};
  QList<ScheduleAction> chosen;
  auto* menu = new schedule::KindMenu(entries, [&chosen](ScheduleAction a) { chosen << a; }, window.get());
  menu->show();
  pumpEvents();
  ASSERT_TRUE(menu->button());
  QStringList shown;
  // Queued before the press because an open popup can run its own event loop and hold up
  // mousePress; the timer then fires inside that loop, reads the menu and closes it.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // If no popup came up, `shown` stays empty and the comparison below fails instead of the test
    // crashing on a null pointer.
    if (!popup) return;
    for (QAction* a : popup->actions())
      shown << (a->isSeparator() ? QString("-") : a->text() + (a->isEnabled() ? "" : " (off)"));
    // Index 1 is "Edit", after the disabled "Mark paid" at 0; the divider takes index 2.
    popup->actions().at(1)->trigger();
    // Without this the popup's event loop could keep running and the press would not return.
    popup->close();
  });
  QTest::mousePress(menu->button(), Qt::LeftButton);
  QTest::mouseRelease(menu->button(), Qt::LeftButton);
  pumpEvents();
  EXPECT_EQ(shown, QStringList({"Mark paid (off)", "Edit", "-", "Pause", "Archive"}));
  EXPECT_EQ(chosen, QList<ScheduleAction>({ScheduleAction::edit}));
  // Read after the press, since the button gets its menu at that point.
  EXPECT_EQ(menu->button()->menu(), menu->menu());
}
