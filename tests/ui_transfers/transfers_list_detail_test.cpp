/*
 * Checks the transfer list, the transfer detail page, the overdraft warning and the shared detail
 * rows as a user meets them. The transfer tests log rows through the DAO and then build a model or
 * screen over the same database, pumping events so that the view catches up before anything is
 * read. Deletes pass through a confirm dialog, which a helper answers by button text. Outcomes are
 * then checked on both sides, in what the widgets show and in how many rows the tables still
 * report. Failing writes are set up in the database itself, so the real error path runs.
 */
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMenu>

#include "core/database/tables/bank_transfers_table.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "features/transfers/transfer_logic.h"
#include "features/transfers/transfers_list_model.h"
#include "features/transfers/ui/transfer_detail_screen.h"
#include "features/transfers/ui/transfers_screen.h"
#include "shared/widgets/detail_rows.h"
#include "transfers_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Presses the confirm dialog's button with that text.
bool answer(QWidget* window, const QString& label) {
  // A missing dialog and a missing button both give false, so callers wrap this in ASSERT_TRUE and
  // stop there.
  ModalOverlay* overlay = topOverlay(window);
  if (!overlay) return false;
  for (QPushButton* b : overlay->findChildren<QPushButton*>())
    if (b->text() == label) {
      // The loop is left right after the click, because the press may close the dialog and the
      // remaining button pointers could then dangle.
      click(b);
      pumpEvents();
      // Pumping events does not by itself guarantee that deleteLater objects are destroyed when no
      // event loop is running, so they are flushed here. Callers can then look for closed pages
      // and dialogs with findChild.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return true;
    }
  return false;
}

// Joins the texts of the top dialog's labels, one per line, so a test can search for a sentence
// without knowing which label holds it. With no dialog open the result is empty and such a search
// fails.
QString overlayText(QWidget* window) {
  QStringList texts;
  if (ModalOverlay* overlay = topOverlay(window))
    for (QLabel* l : overlay->findChildren<QLabel*>()) texts << l->text();
  return texts.join('\n');
}

}  // namespace

// Adds shortcuts for logging transfers and for opening either screen in a window. Accounts are not
// created here: tests add "chk" and "sav" themselves when names matter, and one test deliberately
// logs from an id that has no account.
class TransfersListTest : public TransfersTest {
 protected:
  QString logAt(qint64 when, double amount, const QString& from = "chk", const QString& to = "sav") {
    return transfersDao(db()).logTransfer(amount, from, to, when);
  }
  // Events are pumped before returning, so callers can read the model and the shown state at once.
  TransfersScreen* openList(int width = 800) {
    QWidget* w = showWindow(width);
    auto* screen = new TransfersScreen(w);
    screen->resize(w->size());
    screen->show();
    pumpEvents();
    return screen;
  }
  // ASSERT macros cannot be used in a function that returns a value, so an unknown id is recorded
  // with ADD_FAILURE and an empty entry is returned. The test goes on from there and is still
  // marked as failed.
  TransferWithAccounts entryFor(const QString& id) {
    for (const TransferWithAccounts& t : transfersDao(db()).allTransfersWithAccounts())
      if (t.transfer.id == id) return t;
    ADD_FAILURE() << "no transfer " << id.toStdString();
    return {};
  }
  TransferDetailScreen* openDetail(const TransferWithAccounts& entry, int width = 800) {
    QWidget* w = showWindow(width);
    auto* screen = new TransferDetailScreen(entry, w);
    screen->resize(w->size());
    screen->show();
    pumpEvents();
    return screen;
  }
};

// The list model is flat: a month header row carries the month's total and is followed by that
// month's transfers, newest first.
TEST_F(TransfersListTest, MonthsGroupNewestFirstWithTheirOwnTotals) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  // These two moments are 45 minutes apart in local time but lie in different months. Grouping by
  // UTC would merge them in many zones: at UTC+2 they become 21:30 and 22:15, both on March 31.
  const qint64 mar31Late = QDateTime(QDate(2025, 3, 31), QTime(23, 30)).toMSecsSinceEpoch();
  const qint64 apr1Early = QDateTime(QDate(2025, 4, 1), QTime(0, 15)).toMSecsSinceEpoch();
  logAt(mar31Late, 100);
  logAt(apr1Early, 25.5);
  // The oldest transfer is logged last, so the expected order can only come from the dates and not
  // from the order of insertion.
  logAt(QDateTime(QDate(2025, 3, 2), QTime(9, 0)).toMSecsSinceEpoch(), 50);
  TransfersScreen* screen = openList();
  TransfersListModel* model = screen->model();
  ASSERT_TRUE(model);
  // In Fatal mode the tester aborts at the first breach of the item model contract, such as a
  // wrong parent or row count, while the checks below read the model.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(screen->shownState(), "list");
  // Two month headers plus three transfers make five rows. March sums to 100 + 50 = 150, and April
  // holds only the 25.50.
  ASSERT_EQ(model->rowCount(), 5);
  QStringList shown;
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex i = model->index(r, 0);
    shown << i.data().toString() + " " + i.data(TransfersListModel::AmountTextRole).toString();
  }
  EXPECT_EQ(shown, (QStringList{"Apr 2025 $25.50", "Checking -> Savings $25.50", "Mar 2025 $150.00",
                                "Checking -> Savings $100.00", "Checking -> Savings $50.00"}));
  EXPECT_EQ(model->index(1, 0).data(TransfersListModel::SubtitleRole).toString(), "Apr 1, 2025");
}

// A transfer keeps a readable route whatever became of its accounts: a hidden account still gives
// its name, and an id with no account reads "Unknown".
TEST_F(TransfersListTest, UnknownAndHiddenAccountsStillNameTheirSide) {
  addBank("chk", "Checking", false, 1);
  addBank("gol", "Vacation", true, 2);
  logAt(kMar31Noon, 10, "chk", "gol");
  logAt(kMar31Noon - kDayMs, 10, "gone", "chk");
  // Hidden only after the transfers are logged, so the rows already refer to the account when it
  // disappears from view.
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'chk'", {}, {"bank_accounts"});
  TransfersListModel model(db());
  pumpEvents();
  // One month header and two transfers, the newer one at row 1.
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.index(1, 0).data().toString(), "Checking -> Vacation");
  EXPECT_TRUE(model.index(1, 0).data(TransfersListModel::ToGoalRole).toBool());
  EXPECT_EQ(model.index(2, 0).data().toString(), "Unknown -> Checking");
}

// One logged transfer spans three tables, bank_transfers, expenses and money_received, and a
// confirmed delete has to clear its row from each. Cancelling is tried first, so the same transfer
// also shows that nothing is removed before the answer.
TEST_F(TransfersListTest, LongPressAsksAndDeletesAllThreeRows) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  logAt(kMar31Noon, 80);
  TransfersScreen* screen = openList();
  ASSERT_EQ(screen->model()->rowCount(), 2);

  // A press held on the tile is a long press.
  TransferListView* list = screen->list();
  // Row 0 is the month header, so the only transfer sits at row 1. The same index is passed to
  // confirmDeleteAt below.
  const QPoint tile = list->visualRect(screen->model()->index(1, 0)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, tile);
  // Triggers the long press while the button is still down, so the test need not wait out the hold
  // time. The release follows to leave the list without a pressed button.
  list->firePendingLongPress();
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, tile);
  pumpEvents();
  EXPECT_TRUE(overlayText(window.get()).contains(
      "This will remove the transfer from both \"Checking\" and \"Savings\". Both account balances will be affected."));
  ASSERT_TRUE(answer(window.get(), "Cancel"));
  EXPECT_EQ(rows("bank_transfers"), 1);

  screen->confirmDeleteAt(1);
  pumpEvents();
  ASSERT_TRUE(answer(window.get(), "Delete"));
  pumpEvents();
  EXPECT_EQ(rows("bank_transfers"), 0);
  EXPECT_EQ(rows("expenses"), 0);
  EXPECT_EQ(rows("money_received"), 0);
  EXPECT_EQ(screen->shownState(), "empty");
}

// A delete works as one unit: when one of its updates fails, the other tables must keep their rows
// too, and the reason is shown in the snack bar.
TEST_F(TransfersListTest, AFailedDeleteIsSaidAndTheTransferStays) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  logAt(kMar31Noon, 80);
  // Deleting hides rows by UPDATE, so blocking updates on this one table is enough to make it
  // fail. The transfer is already logged at this point.
  failWrites("money_received", "UPDATE");
  TransfersScreen* screen = openList();
  screen->confirmDeleteAt(1);
  pumpEvents();
  ASSERT_TRUE(answer(window.get(), "Delete"));
  EXPECT_TRUE(snack().startsWith("Error deleting transfer: ")) << snack().toStdString();
  EXPECT_EQ(rows("bank_transfers"), 1);
  EXPECT_EQ(rows("expenses"), 1) << "nothing of the transfer was hidden";
  EXPECT_EQ(screen->shownState(), "list");
}

// A query that fails leaves the page in its empty state, and the error goes to the log.
TEST_F(TransfersListTest, AFailingStreamShowsTheEmptyState) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  logAt(kMar31Noon, 80);
  // Renamed before the screen opens, so its very first read hits a missing table.
  db().customStatement("ALTER TABLE bank_transfers RENAME TO bank_transfers_gone", {}, {});
  TransfersScreen* screen = openList();
  EXPECT_EQ(screen->shownState(), "empty");
  EXPECT_GE(loggedErrors(), 1);
}

// At a width of 1000 the button on the empty page opens the form as a dialog instead of a full
// page.
TEST_F(TransfersListTest, EmptyStateOffersTheForm) {
  addBank("chk", "Checking", false, 1);
  TransfersScreen* screen = openList(1000);
  EXPECT_EQ(screen->shownState(), "empty");
  click(named<QPushButton>(screen, "transfersEmptyLog"));
  pumpEvents();
  auto* form = window->findChild<LogTransferScreen*>();
  ASSERT_TRUE(form);
  EXPECT_TRUE(FormRoute::of(form)->asDialog());
}

// The click goes to the viewport, since item views receive their mouse events there and visualRect
// gives viewport coordinates.
TEST_F(TransfersListTest, TapOpensTheDetailPage) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  logAt(kMar31Noon, 80);
  TransfersScreen* screen = openList(600);
  TransferListView* list = screen->list();
  const QPoint tile = list->visualRect(screen->model()->index(1, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tile);
  pumpEvents();
  auto* detail = window->findChild<TransferDetailScreen*>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(named<QLabel>(detail, "transferRoute")->text(), "Checking -> Savings");
}

// The destination decides the kind of transfer: a plain account gives "Internal Transfer" without
// a goals link, a goal account gives "Savings Transfer" with that account's goals below.
TEST_F(TransfersListTest, DetailShowsKindRowsAndGoals) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  addBank("gol", "Vacation", true, 3);
  const QString inner = logAt(kMar31Noon, 80);
  TransferDetailScreen* detail = openDetail(entryFor(inner));
  EXPECT_EQ(named<QLabel>(detail, "transferKind")->text(), "Internal Transfer");
  EXPECT_EQ(named<QWidget>(detail, "transferGoalsLink"), nullptr);
  QStringList labels;
  for (QWidget* r : detail->findChildren<QWidget*>("detailRow")) labels << r->property("detailLabel").toString();
  EXPECT_EQ(labels, (QStringList{"Date", "From", "To"})) << "no notes row without notes";

  addGoal("Beach trip", "gol", 1000);
  // This goal belongs to another account than the transfer's destination, so it must not get a
  // tile. Two goals exist and one tile is expected.
  addGoal("Elsewhere", "sav");
  LogTransferOptions o;
  o.notes = QString("For the summer");
  const QString saving = transfersDao(db()).logTransfer(456, "chk", "gol", kMar31Noon, o);
  detail = openDetail(entryFor(saving));
  pumpEvents();
  EXPECT_EQ(named<QLabel>(detail, "transferKind")->text(), "Savings Transfer");
  ASSERT_TRUE(named<QWidget>(detail, "transferGoalsLink"));
  labels.clear();
  for (QWidget* r : detail->findChildren<QWidget*>("detailRow")) labels << r->property("detailLabel").toString();
  EXPECT_EQ(labels, (QStringList{"Date", "From", "To", "Notes"}));
  EXPECT_EQ(detail->findChildren<GoalProgressTile*>().size(), 1) << "only the destination's goals";

  // The tile is also built by hand: 456 of 1000 is 0.456, which shows as 46%.
  GoalWithProgress progress;
  progress.goal.name = "Beach trip";
  progress.goal.targetAmount = 1000;
  progress.currentAmount = 456;
  GoalProgressTile tile(progress);
  EXPECT_EQ(tile.findChild<QLabel*>("goalPercent")->text(), "46%");
}

TEST_F(TransfersListTest, GoalPercentIsWholeAndCapped) {
  EXPECT_EQ(goalPercentText(0.456), "46%");
  EXPECT_EQ(goalPercentText(1.0), "100%");
  EXPECT_EQ(goalPercentText(0.0), "0%");
  EXPECT_EQ(goalPercentText(0.004), "0%");
}

// The first menu entry depends on the transfer and on the services. With a picker it offers to
// link or unlink, whichever applies, and without a picker or an expense only the delete is left.
TEST_F(TransfersListTest, MenuLinksUnlinksAndFlips) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  const QString schedule = addSchedule("Monthly", "chk", "sav", 80, 31);
  const QString id = logAt(kMar31Noon, 80);
  TransferDetailScreen* detail = openDetail(entryFor(id));
  EXPECT_EQ(detail->menuEntries(), QStringList{"Delete Transfer"}) << "no picker to link with yet";

  int pickerRuns = 0;
  setTransferScreenServices({.startCheckpoint = {}, .showScheduleForTransferPicker =
                                                        [&](QWidget*, const BankTransfer& t, std::function<void()> done) {
                                                          ++pickerRuns;
                                                          transfersDao(db()).linkToSchedule(t.id, schedule);
                                                          done();
                                                        }});
  detail = openDetail(entryFor(id));
  EXPECT_EQ(detail->menuEntries(), (QStringList{"Link to scheduled transfer", "Delete Transfer"}));
  // The link entry comes first, so front() triggers it here and triggers the unlink entry after
  // the menu has flipped.
  detail->menu()->actions().front()->trigger();
  pumpEvents();
  EXPECT_EQ(pickerRuns, 1);
  EXPECT_EQ(detail->scheduleId(), schedule);
  EXPECT_EQ(detail->menuEntries().front(), "Unlink from schedule");
  detail->menu()->actions().front()->trigger();
  pumpEvents();
  EXPECT_EQ(detail->scheduleId(), std::nullopt);
  EXPECT_EQ(detail->menuEntries().front(), "Link to scheduled transfer");
  // Read from the database again, so the unlink is known to be stored and not merely shown.
  EXPECT_EQ(transfersDao(db()).getTransferById(id)->sourceRecurringBillId, std::nullopt);

  // A placeholder transfer without an expense offers only the delete.
  TransferWithAccounts bare = entryFor(id);
  // Only the copy in memory loses its expense id. The stored transfer stays as it was.
  bare.transfer.expenseId.clear();
  detail = openDetail(bare);
  EXPECT_EQ(detail->menuEntries(), QStringList{"Delete Transfer"});
}

// Runs the same delete twice on one open page, first with updates blocked and then with them
// allowed, so a failure is seen to leave the page usable for another try.
TEST_F(TransfersListTest, DetailDeleteClosesThePageAndAFailureKeepsIt) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  const QString id = logAt(kMar31Noon, 80);
  QWidget* w = showWindow(600);
  const TransferWithAccounts entry = entryFor(id);
  // The page is opened through the form route rather than placed in a window directly, because the
  // test has to see it close itself.
  openFormAsPage(w, [entry](bool) { return new TransferDetailScreen(entry); });
  pumpEvents();
  failWrites("bank_transfers", "UPDATE");
  auto* detail = w->findChild<TransferDetailScreen*>();
  ASSERT_TRUE(detail);
  detail->deleteTransfer();
  pumpEvents();
  ASSERT_TRUE(answer(w, "Delete"));
  EXPECT_TRUE(snack().startsWith("Error deleting transfer: ")) << snack().toStdString();
  EXPECT_TRUE(w->findChild<TransferDetailScreen*>()) << "a failed delete leaves the page open";
  EXPECT_EQ(rows("expenses"), 1);

  // The blocked write is a trigger named after its table and operation, so dropping it by that
  // name lets the second attempt through.
  db().customStatement("DROP TRIGGER fail_bank_transfers_UPDATE", {}, {});
  detail->deleteTransfer();
  pumpEvents();
  ASSERT_TRUE(answer(w, "Delete"));
  pumpEvents();
  // A closed page may still be waiting for its deferred deletion, and findChild would find it
  // until then.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w->findChild<TransferDetailScreen*>(), nullptr);
  EXPECT_EQ(rows("bank_transfers"), 0);
}

// The three rows are the balance, the amount taken off and what remains: 100, -250 and -150.
// Negative amounts use the error colour, others the colour for text on the error container.
TEST(OverdraftWarning, ShowsBalancesAndTheAcknowledgement) {
  ensureTheme();
  const ColorScheme& c = appColors();
  int acknowledged = 0;
  ReconcileOverdraftWarning warning(100, 250, false, [&] { ++acknowledged; });
  QStringList amounts;
  QList<QColor> colors;
  for (ReconcileOverdraftRow* r : warning.findChildren<ReconcileOverdraftRow*>()) {
    amounts << r->amountText();
    colors << r->amountColor();
  }
  EXPECT_EQ(amounts, (QStringList{"$100.00", "-$250.00", "-$150.00"}));
  EXPECT_EQ(colors, (QList<QColor>{c.onErrorContainer, c.error, c.error}));
  ASSERT_TRUE(warning.acknowledgeButton());
  EXPECT_EQ(warning.acknowledgeButton()->text(), "I understand -- my account will go to -$150.00");
  warning.acknowledgeButton()->click();
  EXPECT_EQ(acknowledged, 1);

  // The boundary case: 250 - 250 leaves exactly zero, which must not carry a minus sign or the
  // error colour.
  ReconcileOverdraftWarning zero(250, 250, false, {});
  EXPECT_EQ(zero.findChildren<ReconcileOverdraftRow*>().last()->amountText(), "$0.00");
  EXPECT_EQ(zero.findChildren<ReconcileOverdraftRow*>().last()->amountColor(), c.onErrorContainer);

  // Once acknowledged, the button does not exist at all and a line of text takes its place, so the
  // empty callback is never needed.
  ReconcileOverdraftWarning done(100, 250, true, {});
  EXPECT_EQ(done.acknowledgeButton(), nullptr);
  auto* text = done.findChild<QLabel*>("overdraftAcknowledged");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Overdraft acknowledged.");
}

// The row builders are called without a parent, so each result is owned by a unique_ptr here.
// Labels and values are read through dynamic properties or object names, which makes those names
// part of what callers rely on.
TEST(DetailRows, CarryTheirLabelAndValue) {
  ensureTheme();
  std::unique_ptr<QWidget> rows[] = {
      std::unique_ptr<QWidget>(makeIconDetailRow(MaterialIcon::Category, "Category", "Dining")),
      std::unique_ptr<QWidget>(makeSummaryRow("Discrepancy", "-$12.00", appColors().error, true)),
      std::unique_ptr<QWidget>(makeInfoRow("MIME type", "application/pdf"))};
  EXPECT_EQ(rows[0]->property("detailValue").toString(), "Dining");
  EXPECT_EQ(rows[1]->findChild<QLabel*>("summaryValue")->text(), "-$12.00");
  EXPECT_EQ(rows[2]->property("detailLabel").toString(), "MIME type");
  std::unique_ptr<QWidget> title(makeCaptionTitle("Analytics", "Spending by category"));
  EXPECT_EQ(title->findChild<QLabel*>("captionSubtitle")->text(), "Spending by category");
}
