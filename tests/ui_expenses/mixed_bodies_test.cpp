// The per-account mixed ledgers: month totals, titles and search, taps
// beside the list or in a sheet, the recent limit and the snapshot mark.
#include <QLineEdit>

#include "features/expenses/ui/components/mixed_monthly_body.h"
#include "features/expenses/ui/components/mixed_recent_body.h"
#include "features/expenses/ui/components/tx_body.h"
#include "mixed_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// The defaulted comparison lets whole vectors of reports be checked at once. It compares doubles
// exactly, which suits the whole amounts used here.
struct Reported {
  double in, posted, pending;
  bool operator==(const Reported&) const = default;
};

// Opens a body in a shown window and waits for its first delivery, while the arguments built by
// month() record each totals callback in reports. A test can therefore check both what was
// reported and how often.
class MixedBodiesTest : public MixedTest {
 protected:
  std::vector<Reported> reports;
  // The range ends at the start of the following month. As m + 1 is passed on as a month number, m
  // must be 11 or less.
  MixedMonthlyBodyArgs month(int m) {
    MixedMonthlyBodyArgs a;
    a.accountId = checking;
    a.fromMs = localMs(2024, m, 1);
    a.toMs = localMs(2024, m + 1, 1);
    a.year = 2024;
    a.month = m;
    a.onTotals = [this](double in, double posted, double pending) { reports.push_back({in, posted, pending}); };
    return a;
  }
  // Before its first delivery a body has neither rows nor an empty text, so waiting for one of
  // them covers filled and empty accounts alike. The width picks the layout: 1000 gives the side
  // panel, 600 does not.
  template <class Body, class Args>
  Body* open(Args args, int width) {
    QWidget* w = makeShownWindow(width, 700);
    auto* body = new Body(std::move(args), w);
    body->resize(w->size());
    body->show();
    EXPECT_TRUE(waitFor([&] { return !body->rows().empty() || !body->emptyText().isEmpty(); }));
    flush();
    return body;
  }
  // Types into the body's own field and flushes, so the rows are already filtered when the caller
  // reads them.
  void search(MixedLedgerBody* body, const QString& text) {
    body->searchField()->setText(text);
    flush();
  }
};

TEST_F(MixedBodiesTest, MonthTotalsAreReportedOnceAndAfreshForEachMonth) {
  // Both months get the same three amounts. Their reports are equal, so a report for July can be
  // told from June's only by the count.
  for (int m : {6, 7}) {
    addPending("Gas Station", 40, localMs(2024, m, 3, 9), checking);
    addExpenseRow("Grocer", 60, localMs(2024, m, 4, 9), checking);
    addPaycheck(1500, localMs(2024, m, 5, 9), checking);
  }
  // Another account's rows count nowhere.
  addExpenseRow("Elsewhere", 999, localMs(2024, 6, 4, 9), savings);
  auto* body = open<MixedMonthlyBody>(month(6), 1000);
  // In, posted and pending stay apart: the 40 still pending is not part of the 60 posted.
  ASSERT_EQ(reports, std::vector<Reported>({{1500, 60, 40}}));

  search(body, "zzz");
  EXPECT_EQ(body->emptyText(), "No transactions match the search.");
  // A write elsewhere re-delivers the same month: nothing new to report.
  addExpenseRow("Later", 5, localMs(2024, 8, 1, 9), checking);
  flush();
  // The search hid every row, but the totals belong to the month and not to the filtered list, so
  // neither the search nor the write in August adds a report.
  EXPECT_EQ(reports.size(), 1u);

  // A new month reports again even when its totals equal the last ones; comparing values alone
  // would swallow this report.
  body->setArgs(month(7));
  ASSERT_TRUE(waitFor([&] { return reports.size() == 2; }));
  EXPECT_EQ(reports[1], (Reported{1500, 60, 40}));
  // Only another account or range makes new streams.
  MixedMonthlyBodyArgs same = month(7);
  // Changes the layout only: the search bar goes, and no third report may arrive during the flush.
  same.embedded = true;
  body->setArgs(same);
  flush();
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_FALSE(body->searchBar()->isVisible());
}

TEST_F(MixedBodiesTest, EmptyTextsOfEachBody) {
  auto* monthly = open<MixedMonthlyBody>(month(8), 1000);
  EXPECT_EQ(monthly->emptyText(), "No transactions for August 2024.");
  MixedRecentBodyArgs recent;
  recent.accountId = savings;
  auto* body = open<MixedRecentBody>(recent, 1000);
  EXPECT_EQ(body->emptyText(), "No transactions yet.");
  // With a row in the account, an empty list can only come from the search, and the text has to
  // say so.
  addExpenseRow("Shop", 5, localMs(2024, 6, 3, 9), savings);
  flush();
  search(body, "nothing like it");
  EXPECT_EQ(body->emptyText(), "No transactions match the search.");
}

TEST_F(MixedBodiesTest, MonthlyTitlesCarryTheNotesAndBothSearchThem) {
  NewExpenseOptions rent;
  rent.notes = QString("rent share");
  addExpenseRow("Transfer", 300, localMs(2024, 6, 2, 9), checking, std::nullopt, rent);
  NewExpenseOptions blank;
  // Blank notes must count as none, or the monthly title would read "Grocer - ".
  blank.notes = QString("");
  addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking, QString("grocery-food"), blank);
  auto* monthly = open<MixedMonthlyBody>(month(6), 1000);
  MixedRecentBodyArgs r;
  r.accountId = checking;
  // Takes the first window out of the fixture so that opening the second does not destroy it, as
  // both bodies are read below. The test now owns it and deletes it at the end.
  auto* recentWindow = window.release();
  auto* recent = open<MixedRecentBody>(r, 1000);
  const auto titles = [](const MixedLedgerBody* b) {
    QStringList out;
    for (const TxRowData& row : b->rows()) out << row.title;
    return out;
  };
  EXPECT_EQ(titles(monthly), QStringList({"Grocer", "Transfer - rent share"}));
  EXPECT_EQ(titles(recent), QStringList({"Grocer", "Transfer"}));
  // The casts give the list one common element type. The recent title lacks the notes, so its
  // match for "RENT" shows that notes are searched even where they are not displayed, and that
  // case is ignored.
  for (MixedLedgerBody* b : {static_cast<MixedLedgerBody*>(monthly), static_cast<MixedLedgerBody*>(recent)}) {
    search(b, "RENT");
    EXPECT_EQ(b->rows().size(), 1u);
    EXPECT_TRUE(b->rows().front().title.startsWith("Transfer"));
    // The chips come from the searched rows only.
    EXPECT_TRUE(b->categoryOptions().size() == 1 && !b->categoryOptions().front().id.has_value());
  }
  delete recentWindow;
}

TEST_F(MixedBodiesTest, AWideTapSelectsAndTheSameTapClears) {
  const QString id = addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking);
  const QString other = addExpenseRow("Cafe", 7, localMs(2024, 6, 4, 9), checking);
  auto* body = open<MixedMonthlyBody>(month(6), 1000);
  EXPECT_TRUE(body->ledger()->panelShown());
  EXPECT_TRUE(body->findChild<EmptyTxPanel*>());
  ASSERT_TRUE(tapLedgerRow(body->ledger(), id));
  flush();
  ASSERT_TRUE(body->selected());
  ASSERT_TRUE(body->panelDetail());
  EXPECT_EQ(body->panelDetail()->transaction().id, id);
  EXPECT_TRUE(body->ledger()->isHighlighted(id));
  // Another row gets a fresh detail.
  QPointer<MixedTxDetail> first = body->panelDetail();
  // The QPointer turns null when its object is deleted, so the check below proves that the old
  // detail is gone and not merely hidden.
  ASSERT_TRUE(tapLedgerRow(body->ledger(), other));
  flush();
  EXPECT_FALSE(first);
  EXPECT_EQ(body->panelDetail()->transaction().id, other);
  // Tapping the selected row again clears the selection and brings back the empty panel.
  ASSERT_TRUE(tapLedgerRow(body->ledger(), other));
  flush();
  EXPECT_FALSE(body->selected());
  EXPECT_FALSE(body->panelDetail());
  EXPECT_TRUE(body->findChild<EmptyTxPanel*>());
  EXPECT_FALSE(topOverlay(window.get()));
}

TEST_F(MixedBodiesTest, ANarrowTapOpensTheSheetAndLeavesTheListAlone) {
  const QString id = addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking);
  auto* body = open<MixedMonthlyBody>(month(6), 600);
  EXPECT_FALSE(body->ledger()->panelShown());
  ASSERT_TRUE(tapLedgerRow(body->ledger(), id));
  flush();
  // Without a side panel the tap must not leave a selection behind; the detail lives in the
  // overlay alone.
  EXPECT_FALSE(body->selected());
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_TRUE(sheet);
  auto* detail = sheet->findChild<MixedTxDetail*>();
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->inPanel());
  // At most 72 % of the window height.
  EXPECT_LE(sheet->surface()->height(), int(700 * 0.72) + 1);
  click(detail->findChild<QToolButton*>("closeDetail"));
  flush();
  EXPECT_FALSE(topOverlay(window.get()));
  EXPECT_EQ(body->rows().size(), 1u);
}

TEST_F(MixedBodiesTest, RecentListsAtMostAHundredAndItsChipsFollowThem) {
  // The oldest row, beyond the limit, is the only one in its category.
  addExpenseRow("Oldest", 5, localMs(2024, 1, 1, 9), checking, QString("healthcare"));
  // These hundred rows lie a minute apart and are all newer than the January one, so with 101 rows
  // the limit drops exactly that one. Its category must then be missing from the chips, which come
  // from the listed rows.
  for (int i = 0; i < 100; ++i) addExpenseRow("Shop", 1 + i, localMs(2024, 6, 1, 9) + i * 60000, checking, QString("grocery-food"));
  MixedRecentBodyArgs r;
  r.accountId = checking;
  auto* body = open<MixedRecentBody>(r, 1000);
  EXPECT_EQ(body->rows().size(), 100u);
  ASSERT_EQ(body->categoryOptions().size(), 1u);
  EXPECT_EQ(body->categoryOptions().front().id, QString("grocery-food"));
}

TEST_F(MixedBodiesTest, TheHostsSearchReplacesTheOwnBar) {
  addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking);
  addExpenseRow("Cafe", 7, localMs(2024, 6, 4, 9), checking);
  QLineEdit host;
  MixedRecentBodyArgs r;
  r.accountId = checking;
  // Passing the host's field hides the body's own bar. The filter text comes from searchText: the
  // field itself stays empty here, yet "caf" is applied.
  r.searchController = &host;
  r.searchText = "caf";
  auto* body = open<MixedRecentBody>(r, 1000);
  EXPECT_FALSE(body->searchBar()->isVisible());
  ASSERT_EQ(body->rows().size(), 1u);
  EXPECT_EQ(body->rows().front().title, "Cafe");
  r.searchText = "";
  // Emptying the text brings both rows back at once, with no flush needed.
  body->setArgs(r);
  EXPECT_EQ(body->rows().size(), 2u);
}

TEST_F(MixedBodiesTest, OnlyARecordedSnapshotIsMarked) {
  addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking);
  auto* body = open<MixedMonthlyBody>(month(6), 1000);
  EXPECT_FALSE(body->snapshotMs());
  // Written while the body is open, so the mark has to arrive through its streams, both in the
  // body and in the ledger's model.
  bankAccountsDao(db()).insertSnapshot(checking, 500, localMs(2024, 6, 10, 9));
  flush();
  EXPECT_EQ(body->snapshotMs(), localMs(2024, 6, 10, 9));
  EXPECT_EQ(body->ledger()->model()->snapshotMs(), localMs(2024, 6, 10, 9));
}

TEST_F(MixedBodiesTest, ALockedMonthlyBodyMakesItsStreamsOnceUnlocked) {
  AppSession::clear();
  QWidget* w = makeShownWindow(1000, 700);
  // Built by hand because open() waits for rows or an empty text, and a body without a session
  // shows neither.
  auto* body = new MixedMonthlyBody(month(6), w);
  body->show();
  flush();
  EXPECT_FALSE(body->streamsMade());
  EXPECT_TRUE(body->rows().empty() && body->emptyText().isEmpty() && !body->showsProgress());
  // The new session uses its own key and its own database file, apart from the one the fixture
  // started with.
  KeyBytes master = crypto::randomKey();
  AppSession::initialize(std::make_shared<AppDatabase>(
                             openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("again.db")), defaultMigration()),
                         std::make_shared<SecureBytes>(master->toByteArray()));
  addExpenseRow("Grocer", 20, localMs(2024, 6, 3, 9), checking);
  // The host's next rebuild, with the same values.
  body->setArgs(month(6));
  // The arguments equal those the body already has, so setArgs must also look at whether streams
  // exist; comparing arguments alone would leave the body empty for good.
  ASSERT_TRUE(waitFor([&] { return body->rows().size() == 1; }));
  EXPECT_TRUE(body->streamsMade());
}

}  // namespace
