// The batch entry screen: keyboard moves, defaults, drop-downs, learned
// suggestions, saving single rows and Save All, and the launcher.
#include "batch_fixture.h"

#include <QListWidget>

using namespace cw;
using namespace cw::test;

namespace {

class BatchScreenTest : public BatchEntryTest {
 protected:
  // Three rows, the window active so the fields take focus.
  BatchExpenseScreen* threeRows() {
    // The screen opens with one row of its own, so two more make three.
    BatchExpenseScreen* s = openScreen(false);
    window->activateWindow();
    // This is an EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    s->addRow();
    s->addRow();
    settle();
    return s;
  }
  // Columns are numbered as handleKey numbers them: 0 is the merchant and 1 the amount.
  QLineEdit* field(BatchExpenseScreen* s, int index, int column) {
    BatchPendingRow* r = s->row(index);
    return column == 0 ? r->merchantEdit() : r->amountEdit();
  }
  // Looks the drop-down up in the grid on each call. Tests fetch it again after a change to the
  // row and do not keep an old pointer, as the row's widgets may have been replaced. The result is
  // null when the row has no widget.
  QComboBox* dropDownOf(BatchExpenseScreen* s, int index) {
    QWidget* w = s->grid()->rowWidget(index);
    return w ? w->findChild<QComboBox*>(QStringLiteral("rowDropDown")) : nullptr;
  }
  QStringList itemTexts(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
};

// The consumed field is what handleKey returns. False means that the grid did not use the key,
// which is then left to the text field.
struct KeyCase {
  const char* name;
  int fromRow, fromColumn;
  int key;
  Qt::KeyboardModifiers mods;
  int toRow, toColumn;  // where the focus ends
  bool consumed;
};

// Tab runs merchant, amount, then the merchant of the next row, and Shift+Tab runs the same way
// back. In the very first field Shift+Tab stays put but is still consumed, so that Qt does not
// move the focus out of the grid. Up, Down, Left and Right are not consumed at the edges.
TEST_F(BatchScreenTest, KeyboardMovesBetweenTheTwoColumns) {
  BatchExpenseScreen* s = threeRows();
  const KeyCase cases[] = {
      {"tab merchant", 0, 0, Qt::Key_Tab, Qt::NoModifier, 0, 1, true},
      {"tab amount", 0, 1, Qt::Key_Tab, Qt::NoModifier, 1, 0, true},
      {"enter is tab", 1, 0, Qt::Key_Return, Qt::NoModifier, 1, 1, true},
      {"shift tab merchant", 1, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 1, true},
      {"shift tab amount", 1, 1, Qt::Key_Backtab, Qt::ShiftModifier, 1, 0, true},
      {"shift tab first row", 0, 0, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, true},
      {"up", 2, 1, Qt::Key_Up, Qt::NoModifier, 1, 1, true},
      {"up first row", 0, 0, Qt::Key_Up, Qt::NoModifier, 0, 0, false},
      {"down", 0, 0, Qt::Key_Down, Qt::NoModifier, 1, 0, true},
      {"down last row", 2, 1, Qt::Key_Down, Qt::NoModifier, 2, 1, false},
      {"left in amount", 1, 1, Qt::Key_Left, Qt::NoModifier, 1, 0, true},
      {"left in merchant", 1, 0, Qt::Key_Left, Qt::NoModifier, 1, 0, false},
      {"right in merchant", 1, 0, Qt::Key_Right, Qt::NoModifier, 1, 1, true},
      {"right in amount", 1, 1, Qt::Key_Right, Qt::NoModifier, 1, 1, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    QLineEdit* from = field(s, c.fromRow, c.fromColumn);
    from->setFocus();
    settle();
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    // The handler is called directly with the position, so the focus has to be set beforehand for
    // the "stays" cases to mean anything.
    EXPECT_EQ(s->handleKey(c.fromRow, c.fromColumn, &event), c.consumed);
    settle();
    EXPECT_EQ(focused(), field(s, c.toRow, c.toColumn));
  }
  // Tab in the last amount is the move that adds a row. It is left out of the table, so the count
  // must still be three.
  EXPECT_EQ(s->rows().size(), 3u);
}

// Here the keys go through the widgets, which shows that the fields pass them on with the right
// row and column.
TEST_F(BatchScreenTest, RealKeysReachTheHandlersAndArrowsSkipTheCaret) {
  BatchExpenseScreen* s = threeRows();
  // The amount field groups digits while typing, so "1234" reads "1,234".
  fill(s->row(1), QStringLiteral("Deli"), QStringLiteral("1234"));
  QLineEdit* amount = field(s, 1, 1);
  amount->setFocus();
  amount->setCursorPosition(2);  // inside "1,234"
  // The caret stands after the comma and could move left within the text, yet the key goes to the
  // merchant column. Nothing in the amount may change on the way.
  press(amount, Qt::Key_Left);
  EXPECT_EQ(focused(), field(s, 1, 0));
  EXPECT_EQ(amount->text(), QStringLiteral("1,234"));
  press(field(s, 1, 0), Qt::Key_Tab);
  EXPECT_EQ(focused(), amount);
  // This sends Key_Tab with Shift, where the table above uses Key_Backtab. Both have to move back.
  press(amount, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), field(s, 1, 0));
  // Up in the first row reaches the text field itself.
  QLineEdit* first = field(s, 0, 0);
  first->setFocus();
  QTest::keyClicks(first, QStringLiteral("ab"));
  // Left has no column to go to from the merchant, so the field gets the key and its caret moves
  // from 2 to 1.
  press(first, Qt::Key_Left);
  EXPECT_EQ(first->cursorPosition(), 1);
}

TEST_F(BatchScreenTest, TabInTheLastAmountAddsARowWithTheDefaultName) {
  BatchExpenseScreen* s = threeRows();
  // The defaults are set before the new row exists, so the row can only have got its name and flag
  // from them when it was added.
  s->applyDefaults({QStringLiteral("Uber Eats"), true});
  QLineEdit* last = field(s, 2, 1);
  last->setFocus();
  press(last, Qt::Key_Tab);
  ASSERT_EQ(s->rows().size(), 4u);
  EXPECT_EQ(s->row(3)->merchantEdit()->text(), QStringLiteral("Uber Eats"));
  EXPECT_TRUE(s->row(3)->values.isPending);
  EXPECT_EQ(focused(), field(s, 3, 0));
}

// A removal shifts the later rows: the third goes from index 2 to 1. Key handling must work with
// the current index, or Down from the first row would miss it and Tab in its amount would not see
// it as the last.
TEST_F(BatchScreenTest, HandlersFollowTheRowsAfterARemoval) {
  BatchExpenseScreen* s = threeRows();
  BatchPendingRow* third = s->row(2);
  s->removeRow(s->row(1));
  settle();
  ASSERT_EQ(s->rows().size(), 2u);
  field(s, 0, 0)->setFocus();
  press(field(s, 0, 0), Qt::Key_Down);
  EXPECT_EQ(focused(), third->merchantEdit());
  // The former third row is now the last: Tab in its amount adds a row.
  press(third->merchantEdit(), Qt::Key_Tab);
  press(third->amountEdit(), Qt::Key_Tab);
  EXPECT_EQ(s->rows().size(), 3u);
  EXPECT_EQ(focused(), field(s, 2, 0));
  // Removing a row no longer in the grid changes nothing.
  s->removeRow(nullptr);
  EXPECT_EQ(s->rows().size(), 3u);
}

// The empty state is one widget that is shown and hidden, not built anew. The pointer taken here
// is still used after the row has been added.
TEST_F(BatchScreenTest, RemovingTheOnlyRowShowsTheEmptyState) {
  BatchExpenseScreen* s = openScreen(true);
  s->removeRow(s->row(0));
  settle();
  auto* empty = s->findChild<QWidget*>(QStringLiteral("batchEmpty"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->isVisible());
  auto* add = s->findChild<QPushButton*>(QStringLiteral("addFirstRow"));
  ASSERT_TRUE(add);
  EXPECT_EQ(add->text(), QStringLiteral("Add First Row"));
  click(add);
  settle();
  EXPECT_EQ(s->rows().size(), 1u);
  EXPECT_FALSE(empty->isVisible());
}

// One row is left blank and one has a name of its own, so the dialog must fill the first name and
// keep the second. The pending flag goes to both.
TEST_F(BatchScreenTest, DefaultsDialogFillsNamesAndPending) {
  BatchExpenseScreen* s = openScreen(false);
  fill(s->row(0), QString(), QString());
  BatchPendingRow* typed = addFilled(s, QStringLiteral("Grocer"), QStringLiteral("4"));
  ModalOverlay* dialog = s->openDefaults();
  settle();
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("defaultName"));
  ASSERT_TRUE(name);
  // The button to clear is there only while some default is active.
  EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("clearDefaults")));
  QTest::keyClicks(name, QStringLiteral("cafe"));
  EXPECT_EQ(name->text(), QStringLiteral("Cafe"));  // words are capitalised
  dialog->findChild<QCheckBox*>(QStringLiteral("defaultPending"))->setChecked(true);
  click(dialog->findChild<QPushButton*>(QStringLiteral("applyDefaults")));
  settle();
  EXPECT_EQ(s->row(0)->merchantEdit()->text(), QStringLiteral("Cafe"));
  EXPECT_EQ(typed->merchantEdit()->text(), QStringLiteral("Grocer"));
  EXPECT_TRUE(s->row(0)->values.isPending);
  EXPECT_TRUE(typed->values.isPending);
  EXPECT_TRUE(s->findChild<QToolButton*>(QStringLiteral("batchDefaults"))->property("active").toBool());

  // A row set back by hand keeps its flag while only the name changes.
  s->setPending(typed, false);
  // Pending was already on, so applying it again is no change and leaves the row set by hand
  // alone. The name does change, and the first row follows because it still shows the old default,
  // "Cafe".
  s->applyDefaults({QStringLiteral("Deli"), true});
  EXPECT_EQ(s->row(0)->merchantEdit()->text(), QStringLiteral("Deli"));
  EXPECT_FALSE(typed->values.isPending);

  // "Clear" empties the rows still showing the default.
  dialog = s->openDefaults();
  settle();
  click(dialog->findChild<QPushButton*>(QStringLiteral("clearDefaults")));
  settle();
  EXPECT_EQ(s->row(0)->merchantEdit()->text(), QString());
  EXPECT_FALSE(s->row(0)->values.isPending);
  EXPECT_FALSE(s->defaults().isActive());
}

// What a row offers depends on the account and on its income flag: categories for expenses, credit
// types for card credits, and income types for money into a bank account.
TEST_F(BatchScreenTest, DropDownsByModeAndIncome) {
  BatchExpenseScreen* card = openScreen(true);
  QComboBox* combo = dropDownOf(card, 0);
  ASSERT_TRUE(combo);
  QStringList texts = itemTexts(combo);
  EXPECT_EQ(texts.first(), QStringLiteral("None"));
  EXPECT_EQ(texts.last(), QStringLiteral("Add Category"));
  EXPECT_TRUE(texts.contains(QStringLiteral("Coffee")));
  EXPECT_FALSE(texts.contains(QStringLiteral("Gift")));    // an income name
  EXPECT_FALSE(texts.contains(QStringLiteral("Refund")));  // budget group "income"
  // A row with no category selects nothing at all, not even the "None" entry.
  EXPECT_EQ(combo->currentIndex(), -1);

  // Ticking "Cashback" shows the credit types; unticking shows the category again.
  card->setCategory(card->row(0), coffeeId);
  // The category is kept in the row while the credit types are shown, which is why Coffee is back
  // once the flag is off.
  card->setIncome(card->row(0), true);
  settle();
  combo = dropDownOf(card, 0);
  EXPECT_EQ(itemTexts(combo), (QStringList{"Cashback", "Refund", "Return", "Statement Credit"}));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Cashback"));
  card->setIncome(card->row(0), false);
  settle();
  EXPECT_EQ(dropDownOf(card, 0)->currentText(), QStringLiteral("Coffee"));

  // "Add Category" is an action: cancelling the form keeps the row's category.
  combo = dropDownOf(card, 0);
  const int add = combo->findText(QStringLiteral("Add Category"));
  // Setting the index from code does not emit activated, which Qt sends only for a user's choice,
  // so the test emits it by hand. The index is moved first, as a real click would do, so the
  // drop-down must be put back to Coffee when the form closes without a result.
  combo->setCurrentIndex(add);
  Q_EMIT combo->activated(add);
  settle();
  ModalOverlay* form = topOverlay(window.get());
  ASSERT_TRUE(form);
  form->finish();
  settle();
  EXPECT_EQ(card->row(0)->values.categoryId, coffeeId);
  EXPECT_EQ(dropDownOf(card, 0)->currentText(), QStringLiteral("Coffee"));

  BatchExpenseScreen* bank = openScreen(false);
  bank->setIncome(bank->row(0), true);
  settle();
  combo = dropDownOf(bank, 0);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Other"));
  // There are twelve types, with the action to add one behind them at index 12.
  EXPECT_EQ(combo->count(), 13);
  EXPECT_EQ(combo->itemText(12), QStringLiteral("Add Type"));
}

// The id of a new type is "custom_" followed by the clock's milliseconds, so the clock is fixed to
// make it predictable. The label is stored without the blanks typed around it.
TEST_F(BatchScreenTest, AddedIncomeTypeIsStoredAndChosen) {
  clock.set(1760000000000);
  BatchExpenseScreen* s = openScreen(false);
  s->setIncome(s->row(0), true);
  ModalOverlay* dialog = s->addSourceType(s->row(0));
  settle();
  QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("incomeTypeName")), QStringLiteral(" Tips "));
  click(dialog->findChild<QPushButton*>(QStringLiteral("addType")));
  settle();
  EXPECT_EQ(s->row(0)->values.sourceType, QStringLiteral("custom_1760000000000"));
  const auto stored = AppConfigDao(db()).getCustomSourceTypes();
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].value("label"), QStringLiteral("Tips"));
  EXPECT_EQ(stored[0].value("color"), QStringLiteral("#4A90D9"));
  EXPECT_EQ(dropDownOf(s, 0)->currentText(), QStringLiteral("Tips"));
}

// The row is an expense and Gift is for income only, so the drop-down has no entry to select. The
// row's value must not be cleared because of that: what is saved comes from the row and not from
// the drop-down.
TEST_F(BatchScreenTest, AHiddenCategoryStaysOnTheRowAndIsSaved) {
  BatchExpenseScreen* s = openScreen(false);
  fill(s->row(0), QStringLiteral("Birthday present"), QStringLiteral("30"));
  s->setCategory(s->row(0), giftId);
  s->refresh(true);
  settle();
  EXPECT_EQ(dropDownOf(s, 0)->currentIndex(), -1);  // not offered to an expense row
  s->saveSingleRow(s->row(0));
  settle();
  EXPECT_EQ(text("SELECT category_id FROM expenses"), giftId);
}

// Nine mappings are stored so that the limit of seven shows.
TEST_F(BatchScreenTest, LearnedMerchantSuggestions) {
  for (int i = 0; i < 9; ++i)
    merchantCategoryMapDao(db()).upsert(coffeeId, QStringLiteral("pizza spot %1").arg(i), true);
  BatchExpenseScreen* s = openScreen(true);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* merchant = s->row(0)->merchantEdit();
  merchant->setFocus();
  QTest::keyClicks(merchant, QStringLiteral("#12"));
  settle();
  EXPECT_TRUE(s->suggestions()->shownTexts().isEmpty());
  merchant->clear();
  QTest::keyClicks(merchant, QStringLiteral("pizza"));
  settle();
  const QStringList shown = s->suggestions()->shownTexts();
  ASSERT_EQ(shown.size(), 7);
  // Only the start of the name is checked, so the test does not depend on the order in which the
  // mappings are read.
  EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Pizza Spot")));
  // Enter moves on; it does not pick.
  press(merchant, Qt::Key_Return);
  EXPECT_EQ(merchant->text(), QStringLiteral("pizza"));
  EXPECT_FALSE(s->suggestions()->isVisible());

  // A pick sets the category only on a row without one.
  merchant->setFocus();
  // The added blank changes the text to "pizza ", which brings the list back after it was closed.
  QTest::keyClicks(merchant, QStringLiteral(" "));
  settle();
  ASSERT_FALSE(s->suggestions()->shownTexts().isEmpty());
  auto* list = s->suggestions()->findChild<QListWidget*>();
  // List items are painted and are not widgets, so the click goes to the viewport at the centre of
  // the second item.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  settle();
  EXPECT_TRUE(merchant->text().startsWith(QStringLiteral("Pizza Spot")));
  EXPECT_EQ(s->row(0)->values.categoryId, coffeeId);
  s->setCategory(s->row(0), giftId);
  // Called directly with another category, as a pick would do. Gift was set by hand and has to win
  // over the learned Coffee.
  s->onMerchantSelected(s->row(0), coffeeId);
  EXPECT_EQ(s->row(0)->values.categoryId, giftId);
}

// The nameless 3 counts in out but not among the valid rows, hence 2 of 3 and a button for two.
// The rent is pending, so its 10 is missing from out.
TEST_F(BatchScreenTest, TotalsBarFollowsTyping) {
  BatchExpenseScreen* s = openScreen(false);
  fill(s->row(0), QStringLiteral("Rent"), QStringLiteral("10"));
  s->setPending(s->row(0), true);
  BatchPendingRow* income = addFilled(s, QStringLiteral("Refund"), QStringLiteral("5"));
  s->setIncome(income, true);
  addFilled(s, QString(), QStringLiteral("3"));
  settle();
  EXPECT_EQ(s->totalsBar()->chipTexts(),
            (QStringList{"In: + $5.00", "Out: - $3.00", "Pending: - $10.00", "2 / 3 valid"}));
  EXPECT_EQ(s->totalsBar()->saveButton()->text(), QStringLiteral("Save All (2)"));
  EXPECT_TRUE(s->totalsBar()->saveButton()->isEnabled());
}

// A row that is not valid is refused with a message and stays in the grid. A valid one is written
// and taken out, and the other rows keep their objects, which is checked by comparing pointers.
TEST_F(BatchScreenTest, SavingOneRow) {
  BatchExpenseScreen* s = openScreen(true);
  BatchPendingRow* kept = addFilled(s, QStringLiteral("Kept"), QStringLiteral("2"));
  s->saveSingleRow(s->row(0));
  settle();
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Fill in a name and valid amount first."));
  EXPECT_EQ(s->rows().size(), 2u);
  fill(s->row(0), QStringLiteral("Cafe"), QStringLiteral("4.50"));
  s->saveSingleRow(s->row(0));
  settle();
  ASSERT_EQ(s->rows().size(), 1u);
  EXPECT_EQ(s->row(0), kept);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Cafe' AND amount = 4.5"), 1);
  // The kept row is now first and its handlers say so.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  kept->merchantEdit()->setFocus();
  // Shift+Tab stays put only in the first row. With the old index of 1 the handler would try to
  // move to the row above.
  press(kept->merchantEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), kept->merchantEdit());
  // Saving the last row alone leaves the empty state.
  s->saveSingleRow(kept);
  settle();
  EXPECT_TRUE(s->rows().empty());
  EXPECT_TRUE(s->findChild<QWidget*>(QStringLiteral("batchEmpty"))->isVisible());
}

// The row without a name does not block the batch: the other two are saved, and the screen closes
// although that row is lost with it. The amount typed as "1,200.25" is stored as 1200.25.
TEST_F(BatchScreenTest, SaveAllWritesValidRowsAndCloses) {
  makeShownWindow(1100, 760);
  openBatchExpenses(window.get(), QStringLiteral("Travel Card"), std::nullopt, cardId);
  settle();
  auto* s = window->findChild<BatchExpenseScreen*>();
  ASSERT_TRUE(s);
  fill(s->row(0), QStringLiteral("Cafe"), QStringLiteral("4"));
  addFilled(s, QString(), QStringLiteral("9"));
  addFilled(s, QStringLiteral("Deli"), QStringLiteral("1,200.25"));
  click(s->totalsBar()->saveButton());
  settle();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 2);
  EXPECT_DOUBLE_EQ(real("SELECT amount FROM cc_charges WHERE merchant = 'Deli'"), 1200.25);
  // The launcher opened a dialog at this width, so both the screen and the overlay around it have
  // to be gone.
  EXPECT_FALSE(window->findChild<BatchExpenseScreen*>());
  EXPECT_FALSE(topOverlay(window.get()));
}

// The failure comes in the middle of the batch. The screen must stay open with its three rows and
// let the user try again, which is only right if the database kept nothing.
TEST_F(BatchScreenTest, FailedSaveAllKeepsEveryRowAndARetryWritesEachOnce) {
  BatchExpenseScreen* s = openScreen(true);
  fill(s->row(0), QStringLiteral("First"), QStringLiteral("5"));
  addFilled(s, QStringLiteral("Second"), QStringLiteral("6"));
  addFilled(s, QStringLiteral("Third"), QStringLiteral("7"));
  db().customStatement(
      "CREATE TRIGGER fail_second BEFORE INSERT ON cc_charges WHEN NEW.merchant = 'Second' "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
      {}, {});
  s->saveAll();
  settle();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 0);
  EXPECT_EQ(s->rows().size(), 3u);
  // The saving flag also disables the button, so it has to be reset on failure or a second try
  // would be impossible.
  EXPECT_FALSE(s->isSaving());
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving rows: ")));
  // The error goes to the log as well as to the user's message.
  EXPECT_GE(loggedErrors(), 1);
  EXPECT_TRUE(onStack(s));
  EXPECT_TRUE(s->totalsBar()->saveButton()->isEnabled());

  db().customStatement("DROP TRIGGER fail_second", {}, {});
  // If the first row had been kept from the failed attempt, it would now be there twice, hence the
  // count for each merchant.
  s->saveAll();
  settle();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 3);
  for (const char* m : {"First", "Second", "Third"})
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = ?", {QString::fromLatin1(m)}), 1) << m;
  EXPECT_FALSE(onStack(s));
}

// Steps go from local midnight to local midnight and not by 24 hours. On 1 November, a day of 25
// hours, adding 24 would give 23:00 on the same day. On 8 March, a day of 23 hours, it would give
// 01:00 on the 9th.
TEST_F(BatchScreenTest, PlusOneDayAcrossClockChanges) {
  BatchExpenseScreen* s = openScreen(false);
  BatchPendingRow* r = s->row(0);
  struct Case {
    QDate from;
    int days;
    QDate to;
  };
  const Case cases[] = {
      {QDate(2026, 11, 1), 1, QDate(2026, 11, 2)},  // clocks go back
      {QDate(2026, 11, 2), -1, QDate(2026, 11, 1)},
      {QDate(2026, 3, 8), 1, QDate(2026, 3, 9)},  // clocks go forward
      {QDate(2026, 3, 9), -1, QDate(2026, 3, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
    // The date is written straight into the row, behind the screen's back, which is why the grid
    // needs a refresh before its button and text are used further down.
    r->values.date = QDateTime(c.from, QTime(0, 0));
    s->stepDate(r, c.days);
    EXPECT_EQ(r->values.date, QDateTime(c.to, QTime(0, 0)));
  }
  // The button does the same and the cell shows the new day.
  r->values.date = QDateTime(QDate(2026, 11, 1), QTime(0, 0));
  s->refresh(true);
  settle();
  click(s->grid()->rowWidget(0)->findChild<QToolButton*>(QStringLiteral("dayForward")));
  settle();
  EXPECT_EQ(s->grid()->rowWidget(0)->findChild<QPushButton*>(QStringLiteral("dateText"))->text(),
            QStringLiteral("Nov 2, 2026"));
}

// The launcher chooses once, by the width at opening: a centred dialog when wide, a page when
// narrow. The grid inside keeps following the width afterwards, so an open dialog can switch to
// cards and back.
TEST_F(BatchScreenTest, LauncherPicksDialogOrPageAndTheGridFollowsTheWidth) {
  makeShownWindow(1100, 760);
  openBatchExpenses(window.get(), QStringLiteral("Travel Card"), std::nullopt, cardId);
  settle();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->options().placement, OverlayPlacement::Center);
  EXPECT_LE(dialog->surface()->width(), 900);
  auto* s = window->findChild<BatchExpenseScreen*>();
  EXPECT_FALSE(s->isNarrow());
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("accountLabel"))->text(), QStringLiteral("Travel Card"));
  // The pasted-answer entry needs no model settings, so it always shows.
  EXPECT_TRUE(s->pasteButton()->isVisibleTo(s));
  window->resize(520, 760);
  settle();
  EXPECT_TRUE(s->isNarrow());
  // The grid is asked for again after each resize, because the table and the cards go by different
  // object names.
  EXPECT_EQ(s->grid()->objectName(), QStringLiteral("batchCards"));
  window->resize(1100, 760);
  settle();
  EXPECT_EQ(s->grid()->objectName(), QStringLiteral("batchTable"));
  // A press outside closes the dialog, and the screen goes with it.
  pressOutside(dialog);
  settle();
  EXPECT_FALSE(window->findChild<BatchExpenseScreen*>());

  // Narrow: a page on the host, without a title bar of its own.
  makeShownWindow(420, 800);
  stack = new PageStack(window.get());
  stack->setGeometry(0, 0, 420, 800);
  stack->show();
  // The button stands for the page from which the user opens batch entry. It has to be on the
  // stack before the call, since the launcher is given this widget and must find the host from it.
  auto* button = new QPushButton(stack);
  stack->pushPage(button);
  openBatchExpenses(button, std::nullopt, accountId, std::nullopt);
  settle();
  s = window->findChild<BatchExpenseScreen*>();
  ASSERT_TRUE(s);
  EXPECT_TRUE(onStack(s));
  EXPECT_TRUE(s->isNarrow());
  // The account name is shown in the dialog's title bar only, and here no name is passed either.
  EXPECT_FALSE(s->findChild<QLabel*>(QStringLiteral("accountLabel")));
  // On a page the close button takes the screen off the stack again.
  click(s->findChild<QToolButton*>(QStringLiteral("batchClose")));
  settle();
  EXPECT_FALSE(onStack(s));
}

// The session is cleared before the screen is built, so the constructor itself has to cope with
// it. It then has no rows and no totals bar, and addRow returns null, so code that uses these
// results must allow for null when locked.
TEST_F(BatchScreenTest, LockedShowsNothing) {
  AppSession::clear();
  BatchExpenseScreen s({std::nullopt, cardId, std::nullopt, false});
  EXPECT_TRUE(s.rows().empty());
  EXPECT_FALSE(s.totalsBar());
  EXPECT_EQ(s.addRow(), nullptr);
}

}  // namespace
