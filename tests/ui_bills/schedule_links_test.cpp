// The two transfer link pickers and the schedule links of a transaction.
#include <QToolButton>

#include "app/app_router.h"
#include "features/bills/ui/kind_tab/components/transfer_link_picker.h"
#include "features/bills/ui/schedule_source_links.h"
#include "kind_actions_fixture.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/picker_sheet.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleAction;
using schedule::ScheduleKind;

namespace {

using TransferLinkPicker = KindActionsTest;

// An unsaved row with just the fields the subtitle reads. It never reaches the database, so the id
// can be anything.
BankTransfer transferOf(double amount, qint64 date) {
  BankTransfer t;
  t.id = "x";
  t.amount = amount;
  t.transferDate = date;
  return t;
}

TEST_F(TransferLinkPicker, SubtitleShowsADifferenceOfACentOrMore) {
  const qint64 jan14 = localMs(2025, 1, 14, 9);
  // The scheduled amount is 100. At 99.995 and 100.004 the difference is half a cent or less and
  // is left out; at 99.99 it is a full cent and shown. In "- -$0.01" the first dash separates the
  // parts and the second is the sign.
  struct Case {
    double amount;
    QString subtitle;
  } cases[] = {{105.0, "Jan 14 - +$5.00 vs scheduled"},
               {99.995, "Jan 14"},
               {100.004, "Jan 14"},
               {99.99, "Jan 14 - -$0.01 vs scheduled"},
               {100.0, "Jan 14"}};
  for (const Case& c : cases)
    EXPECT_EQ(schedule::linkCandidateSubtitle(transferOf(c.amount, jan14), 100.0), c.subtitle) << c.amount;
}

TEST_F(TransferLinkPicker, LinksTheChosenTransferAndNothingOnCancel) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "monthly", 10);
  // The expected amount is what the candidates are compared with, so it is fixed at 100 to make
  // the 105 of "far" read as +$5.00.
  db.customStatement("UPDATE recurring_bills SET expected_amount = 100 WHERE id = 't'", {}, {"recurring_bills"});
  addTransferRow("near", localMs(2025, 1, 11, 9), std::nullopt);
  addTransferRow("far", localMs(2025, 1, 15, 9), std::nullopt);
  db.customStatement("UPDATE bank_transfers SET amount = 105 WHERE id = 'far'", {}, {"bank_transfers"});
  openProvider();
  // Taken once and used for all three runs. That works because the first two leave the database as
  // it was, so the occurrence is still open for the third.
  const schedule::ScheduleItem occurrence = itemOf("t");

  // Cancel, then a tap outside: nothing stored.
  for (int way = 0; way < 2; ++way) {
    run(ScheduleAction::link, ScheduleKind::transfer, "t", occurrence);
    ModalOverlay* picker = topOverlay(window.get());
    ASSERT_TRUE(picker);
    EXPECT_EQ(child<QLabel>(picker, "pickerTitle")->text(), "Link a logged transfer");
    EXPECT_EQ(child<QLabel>(picker, "pickerSubtitle")->text(), "Save - due Jan 10");
    if (way == 0) click(child<QPushButton>(picker, "pickerCancel"));
    else pressOutside(picker);
    settle();
    EXPECT_FALSE(topOverlay(window.get()));
  }
  // Checked once after both ways out, since a link written by either would still be there.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers WHERE source_recurring_bill_id IS NOT NULL"), 0);

  run(ScheduleAction::link, ScheduleKind::transfer, "t", occurrence);
  ModalOverlay* picker = topOverlay(window.get());
  const QList<ClickableRow*> rows = picker->findChildren<ClickableRow*>("pickerRow");
  ASSERT_EQ(rows.size(), 2);
  QStringList texts;
  // A row has several labels, so their texts are collected and searched. "far" being at index 1
  // also shows that the transfer nearer to the due date, January 10, is listed first.
  for (QLabel* l : rows[1]->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Jan 15 - +$5.00 vs scheduled")) << texts.join(",").toStdString();
  click(rows[0]);
  settle();
  EXPECT_EQ(text("SELECT source_recurring_bill_id FROM bank_transfers WHERE id = 'near'"), "t");
  // The link alone settles the occurrence: the transfer is dated January 11, a day after the due
  // date, and still makes it paid.
  EXPECT_EQ(itemOf("t").status, schedule::ScheduleStatus::paid);
}

TEST_F(TransferLinkPicker, ScheduleWithoutAccountsShowsTheEmptyMessage) {
  addAccount("A", "Checking");
  // One of the two accounts is missing. The transfer below is dated exactly on the due day, so
  // only the missing account can be what keeps it out of the list.
  addSchedule("t", "monthly", 10, {}, QString("A"), std::nullopt);
  addTransferRow("x", localMs(2025, 1, 10, 9), std::nullopt);
  openProvider();
  run(ScheduleAction::link, ScheduleKind::transfer, "t", itemOf("t"));
  ModalOverlay* picker = topOverlay(window.get());
  ASSERT_TRUE(picker);
  EXPECT_EQ(child<QLabel>(picker, "pickerEmpty")->text(),
            "No logged transfers between these accounts within a week of this date. Log one with Mark moved instead.");
  EXPECT_TRUE(picker->findChildren<ClickableRow*>("pickerRow").isEmpty());
}

TEST_F(TransferLinkPicker, NoPickerOnceTheCallingViewIsGone) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "monthly", 10);
  openProvider();
  // The view is deleted right after the call, before any events run. The picker opens only after
  // its candidates are read, so it has to notice by then that its parent is gone.
  auto* view = new QWidget(window.get());
  bool completed = false;
  schedule::showTransferLinkPicker(view, *provider->transfer("t"), nyDay(2025, 1, 10),
                                   [&](std::exception_ptr) { completed = true; });
  delete view;
  settle();
  EXPECT_FALSE(topOverlay(window.get()));
  // The callback must run even though no picker appeared, or a caller waiting for it would wait
  // forever.
  EXPECT_TRUE(completed);
}

TEST_F(TransferLinkPicker, FromTheTransferSideListsSchedulesBetweenItsAccounts) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addSchedule("t", "monthly", 10);
  // The same two accounts the other way round. The one row expected below shows that the direction
  // counts, not just the pair.
  addSchedule("other", "monthly", 10, {}, QString("B"), QString("A"));
  addTransferRow("x", localMs(2025, 1, 12, 9), std::nullopt);
  const BankTransfer logged = *db.selectOne<BankTransfer>("WHERE id = 'x'");
  // This picker starts from the logged transfer and takes no provider, so the test opens none.
  schedule::showScheduleForTransferPicker(window.get(), logged);
  settle();
  ModalOverlay* picker = topOverlay(window.get());
  ASSERT_TRUE(picker);
  EXPECT_EQ(child<QLabel>(picker, "pickerSubtitle")->text(), "It will count as the scheduled date nearest Jan 12.");
  const QList<ClickableRow*> rows = picker->findChildren<ClickableRow*>("pickerRow");
  ASSERT_EQ(rows.size(), 1);
  click(rows[0]);
  settle();
  EXPECT_EQ(text("SELECT source_recurring_bill_id FROM bank_transfers WHERE id = 'x'"), "t");

  // Between accounts without schedules.
  addAccount("C", "Cash");
  auto t = BankTransfersCompanion::insert("y", "C", "A", "e2", "m2", localMs(2025, 1, 12), 5.0, clock.now());
  db.insert(t);
  schedule::showScheduleForTransferPicker(window.get(), *db.selectOne<BankTransfer>("WHERE id = 'y'"));
  settle();
  EXPECT_EQ(child<QLabel>(topOverlay(window.get()), "pickerEmpty")->text(),
            "No scheduled transfers between these two accounts.");
}

using ScheduleLinks = KindActionsTest;

TEST_F(ScheduleLinks, ABillBeforeItsTransferAndNothingWithoutLinks) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addBill("b", "Rent", 5);
  addSchedule("t", "monthly", 10);
  // Expense "e" reaches two schedules by different paths. Its transfer_id leads to "tr", which
  // names schedule "t"; the payment "pay" names the expense and belongs to bill "b". Expense
  // "lonely" has neither and stands for a transaction without links.
  addTransferRow("tr", localMs(2025, 1, 10, 9), QString("t"), "e");
  addExpense("e", 80, localMs(2025, 1, 10, 9), QString("A"));
  db.customStatement("UPDATE expenses SET transfer_id = 'tr' WHERE id = 'e'", {}, {"expenses"});
  addPayment("pay", "b", january(), "posted", 80, localMs(2025, 1, 10, 9), QString("e"));
  addExpense("lonely", 12, localMs(2025, 1, 10, 9), QString("A"));

  registerScheduleScreens();
  // A failed ASSERT returns early from the test. The destructor still runs then, so the registered
  // screen does not leak into later tests.
  struct Unregister {
    ~Unregister() { AppRouter::unregisterScreen("ScheduleSourceLinks"); }
  } unregister;
  auto* column = new QVBoxLayout(window.get());
  auto* above = new QLabel("above");
  column->addWidget(above);
  // The router hands back a general widget. The cast has no check at run time and holds only while
  // this name is registered for this type.
  auto* links = static_cast<ScheduleSourceLinks*>(
      AppRouter::buildScreen("ScheduleSourceLinks", {{"sourceKind", "expense"}, {"sourceId", "e"}}));
  column->addWidget(links);
  auto* none = new ScheduleSourceLinks("expense", "lonely");
  column->addWidget(none);
  auto* below = new QLabel("below");
  column->addWidget(below);
  // With no spacing, the positions below depend on the widgets alone, and an empty one that still
  // took up room would show.
  column->setSpacing(0);
  column->addStretch();
  settle();
  EXPECT_EQ(links->labels(), QStringList({"Bill: Rent", "Scheduled transfer: Save"}));
  EXPECT_EQ(links->findChildren<LinkedItemRow*>("scheduleLinkRow").size(), 2);
  EXPECT_FALSE(none->isVisible());
  // Qt's bottom() is top + height - 1, so + 1 means the label starts directly under the links. The
  // widget without links stands between the two and must take no height.
  EXPECT_EQ(below->geometry().top(), links->geometry().bottom() + 1);

  // The same id does not reload; another does.
  db.customStatement("UPDATE recurring_bills SET name = 'Rent 2' WHERE id = 'b'", {}, {"recurring_bills"});
  links->setSource("cc_charge", "e");
  EXPECT_EQ(links->labels().first(), "Bill: Rent");
  links->setSource("expense", "lonely");
  settle();
  EXPECT_TRUE(links->labels().isEmpty());
  EXPECT_FALSE(links->isVisible());

  // A tap opens the schedule's detail on its own provider.
  links->setSource("expense", "e");
  settle();
  // Bills come before transfers, so the first row is the bill's.
  click(links->findChildren<LinkedItemRow*>("scheduleLinkRow").first());
  settle();
  ASSERT_TRUE(openSheet());
  EXPECT_EQ(child<QLabel>(openSheet(), "detailName")->text(), "Rent 2");
}

}  // namespace
