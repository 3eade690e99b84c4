// The row editor: a copy of the row written back on "Update Row", the
// pending rule of its day chips, the scheduled-payment fill and the income
// switch.
#include "batch_fixture.h"

#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/scheduled_bill_picker.h"

using namespace cw;
using namespace cw::test;

namespace {

// Opens the row editor over the batch screen and reads the outcome from the row itself, since the
// editor works on a copy until it is saved.
class BatchEditorTest : public BatchEntryTest {
 protected:
  BatchRowEditor* openEditor(BatchExpenseScreen* s, BatchPendingRow* row) {
    s->openEditor(row);
    settle();
    ModalOverlay* o = topOverlay(window.get());
    // Null when no overlay is open or the top one holds no editor, so callers check it before use.
    return o ? o->findChild<BatchRowEditor*>() : nullptr;
  }
  QDateTime daysAgo(int n) {
    // Counts calendar days back from the fixture's clock and takes midnight. Subtracting hours
    // instead could miss midnight where the clocks change.
    return QDateTime(QDateTime::fromMSecsSinceEpoch(clock.now()).date().addDays(-n), QTime(0, 0));
  }
};

TEST_F(BatchEditorTest, UpdateRowWritesTheCopyWithTheDateAtMidnight) {
  BatchExpenseScreen* s = openScreen(false);
  BatchPendingRow* row = s->row(0);
  fill(row, QStringLiteral("Cafe"), QStringLiteral("4.5"));
  // A new row carries the time of day, 15:00. Saving in the editor cuts it to midnight even though
  // the date was not touched.
  EXPECT_EQ(row->values.date, QDateTime::fromMSecsSinceEpoch(localMs(2026, 6, 10, 15)));
  BatchRowEditor* editor = openEditor(s, row);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(topOverlay(window.get())->options().placement == OverlayPlacement::Center);
  // Edits stay in the copy until "Update Row".
  editor->merchantField()->setText(QStringLiteral("  Deli  "));
  editor->notesField()->setText(QStringLiteral("lunch"));
  // The grid still shows the old name, which proves that the field writes to the copy.
  EXPECT_EQ(row->merchantEdit()->text(), QStringLiteral("Cafe"));
  click(editor->findChild<QPushButton*>(QStringLiteral("updateRow")));
  settle();
  EXPECT_FALSE(topOverlay(window.get()));
  EXPECT_EQ(row->values.date, QDateTime(QDate(2026, 6, 10), QTime(0, 0)));
  EXPECT_EQ(row->merchantEdit()->text(), QStringLiteral("  Deli  "));  // untrimmed
  EXPECT_EQ(row->values.notes, QStringLiteral("lunch"));

  // Cancel leaves the row; an emptied merchant makes it invalid.
  editor = openEditor(s, row);
  editor->merchantField()->clear();
  click(editor->findChild<QPushButton*>(QStringLiteral("cancelEdit")));
  settle();
  EXPECT_TRUE(row->values.isValid());
  // The closed editor is not used again; each opening provides a new pointer, filled from the row
  // as it now stands.
  editor = openEditor(s, row);
  editor->merchantField()->clear();
  // Saving is not refused for an empty merchant: the row takes it, turns invalid and the totals
  // bar counts it as such.
  editor->save();
  settle();
  EXPECT_FALSE(row->values.isValid());
  EXPECT_EQ(s->totalsBar()->chipTexts().last(), QStringLiteral("0 / 1 valid"));
}

// Yesterday makes the entry pending and five days back does not. Once the flag is set by hand,
// choosing a day no longer changes it.
TEST_F(BatchEditorTest, DayChipsFollowThePendingRuleUntilSetByHand) {
  BatchExpenseScreen* s = openScreen(false);
  BatchRowEditor* editor = openEditor(s, s->row(0));
  ASSERT_TRUE(editor);
  editor->selectDay(daysAgo(1));
  EXPECT_TRUE(editor->pending());
  editor->selectDay(daysAgo(5));
  EXPECT_FALSE(editor->pending());
  editor->setPendingByHand(true);
  // Further back than the day that switched pending off, so only the setting made by hand can keep
  // it on.
  editor->selectDay(daysAgo(6));
  EXPECT_TRUE(editor->pending());
  EXPECT_TRUE(editor->findChild<QCheckBox*>(QStringLiteral("editPending"))->isChecked());
  editor->save();
  settle();
  EXPECT_TRUE(s->row(0)->values.isPending);
  EXPECT_EQ(s->row(0)->values.date, daysAgo(6));
}

TEST_F(BatchEditorTest, ScheduledLineFollowsTheMonthAndTheIncomeSwitch) {
  BillInput bill;
  bill.name = QStringLiteral("Internet");
  bill.expectedAmount = 1234.5;
  bill.dueDayOfMonth = 20;
  bill.paymentMethod = QStringLiteral("bank");
  bill.categoryId = QStringLiteral("bills-fixed");
  // Stored before the screen opens, so the bill is there when the editor looks for scheduled
  // options.
  const QString billId = recurringBillsDao(db()).insertBill(bill);
  BatchExpenseScreen* s = openScreen(false);
  BatchRowEditor* editor = openEditor(s, s->row(0));
  ASSERT_TRUE(editor);
  // The expected value comes from the shared function instead of a fixed true, so the test pins
  // that the line agrees with it, whatever it returns for June.
  const bool juneHasOptions = hasScheduledPaymentOptions(localMs(2026, 6, 1));
  EXPECT_EQ(editor->hasScheduledOptions(), juneHasOptions);
  EXPECT_EQ(editor->scheduledLine()->isVisibleTo(editor), juneHasOptions);

  // The pick fills merchant and amount, and the category only when none.
  ScheduledPickerResult pick;
  pick.billId = billId;
  pick.billName = QStringLiteral("Internet");
  pick.billAmount = 1234.5;
  pick.billCategoryId = QStringLiteral("bills-fixed");
  editor->applyScheduledPick(pick);
  EXPECT_EQ(editor->merchantField()->text(), QStringLiteral("Internet"));
  EXPECT_EQ(editor->amountField()->text(), QStringLiteral("1234.50"));
  EXPECT_EQ(editor->categoryId(), QStringLiteral("bills-fixed"));
  EXPECT_TRUE(editor->scheduledLine()->isVisibleTo(editor));
  auto* subtitle = editor->findChild<QLabel*>(QStringLiteral("scheduledSubtitle"));
  ASSERT_TRUE(subtitle);
  EXPECT_EQ(subtitle->text(), QStringLiteral("Internet"));
  // A second pick replaces the amount, 1234.50 by 60, but the category stays at bills-fixed
  // because one is already set.
  editor->applyScheduledPick({.billId = billId, .billName = QStringLiteral("Internet"), .billAmount = 60.0,
                              .billCategoryId = QStringLiteral("healthcare")});
  EXPECT_EQ(editor->categoryId(), QStringLiteral("bills-fixed"));

  // Income on hides the line and clears a category income rows are not offered.
  editor->setIncome(true);
  EXPECT_FALSE(editor->scheduledLine()->isVisibleTo(editor));
  EXPECT_EQ(editor->categoryId(), std::nullopt);
  editor->save();
  settle();
  BatchRowData& v = s->row(0)->values;
  EXPECT_TRUE(v.isIncome);
  // Hiding the line does not undo the pick: the link to the bill is still saved with the row.
  EXPECT_EQ(v.localBillId, billId);
  EXPECT_DOUBLE_EQ(v.amount(), 60);  // the second pick's amount
}

// The counterpart to the cleared category above: one that income rows do offer survives the
// switch.
TEST_F(BatchEditorTest, IncomeKeepsACategoryIncomeRowsAreOffered) {
  BatchExpenseScreen* s = openScreen(false);
  s->setCategory(s->row(0), coffeeId);
  BatchRowEditor* editor = openEditor(s, s->row(0));
  ASSERT_TRUE(editor);
  editor->setIncome(true);
  EXPECT_EQ(editor->categoryId(), coffeeId);
  auto* combo = editor->findChild<QComboBox*>(QStringLiteral("rowDropDown"));
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->property("kind").toString(), QStringLiteral("incomeType"));
  // findText gives -1 when no item matches, so this says the list has no entry for adding a type.
  EXPECT_EQ(combo->findText(QStringLiteral("Add Type")), -1);
}

// The same editor sits at the bottom with a drag handle at 420 pixels, where the wide window
// centres it.
TEST_F(BatchEditorTest, NarrowWindowOpensASheet) {
  BatchExpenseScreen* s = openScreen(true, 420, 800);
  BatchRowEditor* editor = openEditor(s, s->row(0));
  ASSERT_TRUE(editor);
  EXPECT_EQ(topOverlay(window.get())->options().placement, OverlayPlacement::Bottom);
  EXPECT_TRUE(editor->findChild<QFrame*>(QStringLiteral("dragHandle")));
  auto* toggle = editor->findChild<QCheckBox*>(QStringLiteral("editIncome"));
  EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Cashback"));
}

}  // namespace
