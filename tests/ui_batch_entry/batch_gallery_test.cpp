// Renders batch entry to PNG files under test-output/gallery: the table
// (wide), the cards (narrow), the row editor as dialog and sheet, and the
// empty state.
#include "batch_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class BatchGalleryTest : public BatchEntryTest {
 protected:
  // Fills the screen's first row and adds three more: a charge with a category, a credit, a
  // pending amount of 1234.5, and a row with an amount but no name, which is not valid. Between
  // them the rows give the totals bar something for in, out, pending and the valid count. The
  // screen must already have its first row, because the first call takes row(0).
  void fillSample(BatchExpenseScreen* s) {
    fill(s->row(0), QStringLiteral("Blue Bottle Coffee"), QStringLiteral("6.75"));
    s->setCategory(s->row(0), coffeeId);
    BatchPendingRow* refund = addFilled(s, QStringLiteral("Shoe Store"), QStringLiteral("45"));
    s->setIncome(refund, true);
    BatchPendingRow* pending = addFilled(s, QStringLiteral("Airport Parking"), QStringLiteral("1234.5"));
    s->setPending(pending, true);
    addFilled(s, QString(), QStringLiteral("12"));
    s->refresh(true);
    settle();
  }
};

// The launcher's window is wide and gets the table. The shot is saved before openScreen makes the
// narrow window, since both shots are taken from the same window member.
TEST_F(BatchGalleryTest, TableAndCards) {
  makeShownWindow(1100, 720);
  openBatchExpenses(window.get(), QStringLiteral("Travel Card"), std::nullopt, cardId);
  settle();
  fillSample(window->findChild<BatchExpenseScreen*>());
  saveGalleryShot(window.get(), QStringLiteral("batch_entry_table_wide"));

  BatchExpenseScreen* narrow = openScreen(false, 400, 900);
  fillSample(narrow);
  saveGalleryShot(window.get(), QStringLiteral("batch_entry_cards_narrow"));
}

// The widths 1000 and 420 lie on either side of the 600 that picks the file name, so each pass
// writes its own picture.
TEST_F(BatchGalleryTest, EditorDialogAndSheet) {
  for (int width : {1000, 420}) {
    BatchExpenseScreen* s = openScreen(false, width, 860);
    fill(s->row(0), QStringLiteral("Internet"), QStringLiteral("60"));
    s->openEditor(s->row(0));
    settle();
    saveGalleryShot(window.get(), width > 600 ? QStringLiteral("batch_entry_editor_dialog")
                                              : QStringLiteral("batch_entry_editor_sheet"));
  }
}

// Removing the single starting row brings up the empty state. The defaults dialog is shot on a
// fresh screen that still has its row.
TEST_F(BatchGalleryTest, EmptyStateAndDefaults) {
  for (int width : {1000, 400}) {
    BatchExpenseScreen* s = openScreen(true, width, 640);
    s->removeRow(s->row(0));
    settle();
    saveGalleryShot(window.get(), width > 600 ? QStringLiteral("batch_entry_empty_wide")
                                              : QStringLiteral("batch_entry_empty_narrow"));
  }
  BatchExpenseScreen* s = openScreen(true, 1000, 640);
  s->openDefaults();
  settle();
  saveGalleryShot(window.get(), QStringLiteral("batch_entry_defaults_dialog"));
}

}  // namespace
