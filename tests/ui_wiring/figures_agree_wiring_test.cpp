// Figures that more than one screen shows, read from the screens the app
// routes to, each worked out by hand from the rows: they agree at every
// moment, before and after a stored time, and after a restart.
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/bills/ui/overview/components/schedule_breakdown.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/expenses/account_ledger_logic.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/components/mixed_ledger_body.h"
#include "features/expenses/ui/components/mixed_tx_detail.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "features/expenses/ui/components/tx_detail_panel.h"
#include "features/goals/ui/components/goal_activity_list.h"
#include "features/settings/seed_data_service.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"

namespace cw::test {
namespace {

class FiguresAgreeWiring : public BalanceScreensWiring {};

// The expense form's "Today" stores the moment it was entered: entered at
// 11:59 and posted, the expense is dated 11:59.
// It counts today on the account page, Transactions (its account row and
// Bank TAB) and Home alike, then and for the rest of the day.
TEST_F(FiguresAgreeWiring, AnExpenseDatedTodayCountsOnEveryScreenBeforeAndAfterItsStoredTime) {
  onboarding(db());
  clock.set(walkMs(2026, 12, 9, 11, 59));
  showNavigator(QStringLiteral("/dashboard"), 600, 800);
  nav->pushNamed(QStringLiteral("/expenses/add"));
  AddEditExpenseScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (AddEditExpenseScreen* f : nav->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible()) form = f;
    return form && form->accountId() == checking;
  }));
  for (const auto& [edit, text] : {std::pair{form->fields()->merchantEdit(), QStringLiteral("Corner Market")},
                                   std::pair{form->fields()->amountEdit(), QStringLiteral("80")}}) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Posted already: a pending one counts at once whatever its date.
  auto* pendingSwitch = form->findChild<QAbstractButton*>(QStringLiteral("pendingSwitch"));
  ASSERT_NE(pendingSwitch, nullptr);
  if (pendingSwitch->isChecked()) pendingSwitch->click();
  pumpEvents();
  ASSERT_FALSE(form->pending());
  form->submitButton()->click();
  ASSERT_TRUE(waitFor([&] { return sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses")) == 1; }));
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE bank_status IS NULL")), 1);
  const qint64 stored = db().customSelect(QStringLiteral("SELECT date FROM expenses")).front().integer("date");
  ASSERT_EQ(stored, nowMs()) << "stored as entered";

  // By hand: the snapshot less every expense on the account.
  const double expected =
      sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1"), {checking}) -
      sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE bank_account_id = ?1"), {checking});
  ASSERT_DOUBLE_EQ(expected, kChecking - 80);
  const double charges = balanceDao(db()).getActiveCcChargesTotal();
  for (const qint64 at : {walkMs(2026, 12, 9, 11, 59), stored + 1, walkMs(2026, 12, 9, 23, 59)}) {
    clock.set(at);
    SCOPED_TRACE(QDateTime::fromMSecsSinceEpoch(at).toString(Qt::ISODate).toStdString());
    const AccountPageFigures page = openAccountPage(checking);
    EXPECT_EQ(page.headline, formatCurrency(expected));
    EXPECT_NEAR(availableOf(page), expected, 0.005) << "the page's sum comes to its headline";
    const TransactionsFigures transactions = openTransactions(1);
    EXPECT_NEAR(transactions.rows.value(QStringLiteral("Everyday Checking")), expected, 0.005);
    EXPECT_NEAR(transactions.bankTab, expected, 0.005);
    for (const AccountEstimatedBalance& e : balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()))
      EXPECT_NEAR(e.estimatedBalance, expected, 0.005) << "the rail and the account pickers";
    EXPECT_EQ(openHome().first, formatCurrency(expected - charges));
  }
}

// A check-in on checking the same day takes the place of its first
// snapshot and holds the transfer out that left before it, while the
// savings account, opened before the transfer, counts the transfer in. The
// breakdown sheet's lines add up to the tile, and a card the balance leaves
// out, paid from checking, is among its card payments.
TEST_F(FiguresAgreeWiring, HomesBreakdownSheetAddsUpToTheTileAfterASameDayCheckIn) {
  onboarding(db());
  entries(db());
  clock.set(startMs() + 30 * 60'000);
  const auto accounts = bankAccountsDao(db()).accountsWithSnapshots();
  double shownChecking = 0;
  for (const AccountEstimatedBalance& e : balanceDao(db()).computeEstimatedBalances(accounts))
    if (e.account.id == checking) shownChecking = e.estimatedBalance;
  bankAccountsDao(db()).insertOrUpsertTodaySnapshot(checking, walkMs(2026, 12, 9, 23), shownChecking);
  ASSERT_EQ(bankAccountsDao(db()).getSnapshotCount(checking), 1);

  NewCreditCard c;
  c.name = QStringLiteral("Store Card");
  const QString storeCard = creditCardsDao(db()).insertCard(c);
  db().customStatement(QStringLiteral("UPDATE credit_cards SET include_in_tab = 0 WHERE id = ?"), {storeCard},
                       {QStringLiteral("credit_cards")});
  clock.set(startMs() + 60 * 60'000);
  NewCcPayment p;
  p.amount = 25;
  p.cardId = storeCard;
  p.paymentDate = walkMs(2026, 12, 10);
  p.sourceAccountId = checking;
  creditCardsDao(db()).insertPayment(p);

  // By hand: checking's check-in, the transfer into savings, less the store
  // card's payment (recorded after the check-in) and the open charges.
  const double transferIn = sqlTotal(
      QStringLiteral("SELECT SUM(amount) FROM money_received WHERE bank_account_id = ?1 AND transfer_id IS NOT NULL"),
      {savings});
  const double charges = sqlTotal(QStringLiteral(
      "SELECT SUM(ch.amount) FROM cc_charges ch JOIN credit_cards c ON c.id = ch.card_id "
      "WHERE ch.status IN ('pending', 'billed') AND c.include_in_tab = 1"));
  const double expected = shownChecking + transferIn - 25 - charges;
  ASSERT_DOUBLE_EQ(transferIn, kTransfer);

  const auto [tile, chips] = openHome();
  EXPECT_EQ(tile, formatCurrency(expected));
  const BreakdownSheet sheet = openBreakdownSheet(QStringLiteral("wired_breakdown_after_check_in"));
  EXPECT_EQ(sheet.total, tile) << "the sheet's total is the tile's";
  double lines = 0;
  QStringList labels;
  for (const auto& [label, value] : sheet.lines) {
    lines += value;
    labels << label;
  }
  EXPECT_NEAR(lines, expected, 0.005) << "its lines add up to it: " << labels.join(u',').toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("Transfers In"))) << labels.join(u',').toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("CC Payments"))) << labels.join(u',').toStdString();
}

// A pending $500 contribution from checking, dated noon, entered at 10:00;
// at 10:30 the person checks checking in at the balance its page shows, the
// same day: the check-in takes the place of the day's first snapshot and
// already holds the contribution. The page lists it as pending and says the
// snapshot holds it; what else it lists as pending is its sum's term.
TEST_F(FiguresAgreeWiring, HomesBreakdownSheetHidesWhatIsBehindIt) {
  // No style sheet here: the sheet's own surface still covers Home.
  onboarding(db());
  entries(db());
  std::vector<QColor> seen;
  openBreakdownSheet({}, [&](QWidget* sheet) {
    QWidget* surface = sheet->parentWidget();
    ASSERT_NE(surface, nullptr);
    pumpEvents();
    const QImage shot = nav->grab().toImage();
    // The margins left of the rows and below the title hold nothing of the sheet's own.
    for (const QPoint at : {QPoint(6, surface->height() / 2), QPoint(6, surface->height() - 6),
                            QPoint(surface->width() - 6, surface->height() / 2)})
      seen.push_back(shot.pixelColor(surface->mapTo(nav.get(), at)));
  });
  ASSERT_EQ(seen.size(), 3u);
  for (const QColor& c : seen) EXPECT_EQ(c.rgb(), appColors().surfaceContainerLow.rgb()) << c.name().toStdString();
}

TEST_F(FiguresAgreeWiring, APendingRowTheSnapshotHoldsSaysSoAndTheRestIsThePagesPendingTerm) {
  onboarding(db());
  pendingExpense(db(), 500, checking, walkMs(2026, 12, 9, 12), QStringLiteral("Brokerage"), QStringLiteral("investments"));
  clock.set(walkMs(2026, 12, 9, 10, 30));
  const double shown = kChecking - 500;
  checkIn(checking, shown);
  ASSERT_EQ(bankAccountsDao(db()).getSnapshotCount(checking), 1) << "the day's one snapshot";
  clock.set(walkMs(2026, 12, 9, 11));

  // By hand: the check-in's figure, nothing entered after it.
  const double expected =
      sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0"), {checking}) -
      sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE bank_account_id = ?1 AND created_ts > "
                              "(SELECT last_modified FROM bank_snapshots WHERE account_id = ?1)"),
               {checking});
  ASSERT_DOUBLE_EQ(expected, shown);
  const AccountPageFigures page = openAccountPage(checking);
  EXPECT_EQ(page.headline, formatCurrency(expected));
  EXPECT_NEAR(availableOf(page), expected, 0.005);
  ASSERT_EQ(page.terms.size(), 4u);
  EXPECT_EQ(page.terms[3].first, QStringLiteral("pending"));

  TxLedgerList* ledger = nullptr;
  ASSERT_TRUE(waitFor([&] {
    const QList<TxLedgerList*> lists = shownIn<TxLedgerList>(nav->topPage());
    ledger = lists.isEmpty() ? nullptr : lists.front();
    return ledger && ledger->model()->rowCount() > 2;
  }));
  const QString held = QStringLiteral("In the 12/9 snapshot");
  double countedPending = 0;
  QStringList heldRows;
  bool inPending = false;
  for (const TxLedgerItem& item : ledger->model()->items()) {
    if (item.kind == TxLedgerItem::Kind::Label) inPending = item.label == QLatin1String("PENDING");
    if (item.kind != TxLedgerItem::Kind::Row) continue;
    const TxRowData& row = ledger->model()->row(item.rowIndex);
    if (!row.isPending || row.amount >= 0) continue;
    EXPECT_TRUE(inPending) << row.title.toStdString();
    if (txCategoryText(row) == held) heldRows << row.title;
    else countedPending -= row.amount;
  }
  EXPECT_EQ(heldRows, QStringList{QStringLiteral("Brokerage")}) << "listed as pending, and why it is not counted";
  EXPECT_NEAR(countedPending, page.terms[3].second, 0.005) << "the rest is what the sum counts as pending";
  saveGalleryShot(nav.get(), QStringLiteral("wired_pending_held_by_check_in"));
}

// The generator's longest history, and an expense the form dated later
// today: the checking account counts from its latest snapshot, which the
// movements since the one before do not explain: it shows as unverified on
// its page with the difference under its sum, and the snapshot check says
// so; Transactions' Bank TAB is Accounts' cash in bank.
TEST_F(FiguresAgreeWiring, OnTheGeneratedHistoryTheChecksSayTheLatestSnapshotDisagreesAndTheTotalsAgree) {
  for (SeedSection s : allSeedSections()) SeedDataService::generateSection(db(), s);
  SeedDataService::linkSeedLoanExpenses(db());
  const QString main = db().customSelect(QStringLiteral("SELECT id FROM bank_accounts WHERE name = 'Capital One Checking'"))
                           .front()
                           .text("id");
  expensesDao(db()).insertExpense(100, main, QStringLiteral("grocery-food"), nowMs() + 3'600'000,
                                  QStringLiteral("Corner Market"));

  const int snapshots = bankAccountsDao(db()).getSnapshotCount(main);
  ASSERT_GE(snapshots, 3);
  const double latest = sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
                                                "ORDER BY snapshot_date DESC LIMIT 1"),
                                 {main});
  const AccountPageFigures page = openAccountPage(main);
  ASSERT_EQ(page.terms.size(), 4u);
  EXPECT_NEAR(page.terms[0].second, latest, 0.005) << "the sum starts from the latest snapshot";
  EXPECT_TRUE(snapshotChip().startsWith(QStringLiteral("Unverified \u00B7 last snapshot "))) << snapshotChip().toStdString();
  EXPECT_FALSE(shownIn<QWidget>(nav->topPage(), QStringLiteral("differenceResult")).isEmpty())
      << "the page shows the difference to check";

  // The snapshot check of the account's ledger.
  SnapshotCheckLine* check = openSnapshotCheck(main);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->line().kind, CheckLineKind::mismatch) << check->line().plainText().toStdString();
  EXPECT_TRUE(check->line().plainText().contains(QStringLiteral("but the bank said ") + formatCurrency(latest)));

  const TransactionsFigures transactions = openTransactions(4);
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  AccountsHubProvider hub(db());
  ASSERT_TRUE(waitFor([&] { return hub.loaded() && hub.banks().size() == 4; }));
  pumpEvents();
  EXPECT_NEAR(transactions.bankTab, hub.cashInBank(), 0.005) << "Bank TAB and cash in bank";
  EXPECT_NEAR(transactions.rowsTotal, hub.cashInBank(), 0.005);
  hub.dispose();
}

// Three snapshots: the first, then two that agree with each other while an
// expense between the first and the second explains neither. The balance
// is the latest snapshot's; the page's chip and the ledger's check look at
// the last two, which agree with nothing recorded between them: nothing to
// check there.
TEST_F(FiguresAgreeWiring, WhenTheLastTwoSnapshotsAgreeTheBalanceIsTheLatestAndNothingIsLeftToCheck) {
  NewBankAccount a;
  a.name = QStringLiteral("Everyday Checking");
  checking = addBankAccountWithSnapshot(db(), a, kChecking, walkMs(2026, 11, 29));
  expensesDao(db()).insertExpense(100, checking, QStringLiteral("grocery-food"), walkMs(2026, 12, 1, 12),
                                  QStringLiteral("Corner Market"));
  for (const qint64 at : {walkMs(2026, 12, 4, 23), walkMs(2026, 12, 8, 23)})
    bankAccountsDao(db()).insertSnapshot(checking, kChecking + 100, at);
  // By hand: the latest snapshot, nothing recorded after it.
  const double latest = sqlTotal(
      QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1 ORDER BY snapshot_date DESC LIMIT 1"),
      {checking});
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE bank_account_id = ?1 AND date >= ?2"),
                     {checking, walkMs(2026, 12, 8, 23)}),
            0);

  const AccountPageFigures page = openAccountPage(checking);
  EXPECT_EQ(page.headline, formatCurrency(latest));
  EXPECT_EQ(snapshotChip(), QStringLiteral("\u2713 Snapshot 12/8"));

  SnapshotCheckLine* check = openSnapshotCheck(checking);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->line().kind, CheckLineKind::nothingYet) << check->line().plainText().toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("wired_check_line_from_first_snapshot"));
}

// A goal that follows no account yet, on its page: its empty text names a
// way the page offers. Once it follows a savings account of $8,000 that two
// transfers of $100 raised, whose one goal it is, the header and every row
// of its ledger split the account's money alike: the goal's share of the
// balance after each row.
TEST_F(FiguresAgreeWiring, AGoalPageNamesWhatItOffersAndItsRowsSplitTheAccountAsItsHeaderDoes) {
  onboarding(db());
  GoalInput g;
  g.name = QStringLiteral("Trip");
  g.targetAmount = 3000;
  const QString goal = savingsDao(db()).insertGoal(g);
  const auto openGoal = [&] {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->pushNamed(QStringLiteral("/savings/goals/detail"), goal);
    EXPECT_TRUE(waitFor([&] { return !shownIn<QWidget>(nav->topPage(), QStringLiteral("goalHeaderCard")).isEmpty(); }));
    pumpEvents(5);
  };
  openGoal();
  QLabel* empty = nullptr;
  ASSERT_TRUE(waitFor([&] {
    const QList<QWidget*> e = shownIn<QWidget>(nav->topPage(), QStringLiteral("goalLedgerEmpty"));
    empty = e.isEmpty() ? nullptr : qobject_cast<QLabel*>(e.front());
    return empty != nullptr;
  }));
  QStringList buttons;
  for (QAbstractButton* b : shownIn<QAbstractButton>(nav->topPage()))
    if (!b->text().isEmpty()) buttons << b->text();
  int named = 0;
  for (const QString& way : {QStringLiteral("Add money"), QStringLiteral("Pick the account")})
    if (empty->text().contains(way)) {
      ++named;
      EXPECT_TRUE(buttons.contains(way)) << way.toStdString() << " named by: " << empty->text().toStdString();
    }
  EXPECT_EQ(named, 1) << empty->text().toStdString();

  NewBankAccount a;
  a.name = QStringLiteral("Vacation Savings");
  a.accountType = QStringLiteral("savings");
  const QString savingsAccount = addBankAccountWithSnapshot(db(), a, 8000, today());
  for (const qint64 at : {today() + 3'600'000, today() + 7'200'000})
    transfersDao(db()).logTransfer(100, checking, savingsAccount, at, {});
  g.goalAccountId = savingsAccount;
  savingsDao(db()).updateGoal(goal, g);
  openGoal();
  QListView* list = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (GoalActivityList* l : shownIn<GoalActivityList>(nav->topPage()))
      if (l->model()->rowCount() > 0) list = l->view();
    return list != nullptr;
  }));
  // By hand: the account's balance after each of its rows, newest first,
  // and the goal's share of it (its only goal, sequential: up to the target).
  const double balance = sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1"), {savingsAccount}) +
                         sqlTotal(QStringLiteral("SELECT SUM(amount) FROM money_received WHERE bank_account_id = ?1"),
                                  {savingsAccount});
  ASSERT_DOUBLE_EQ(balance, 8200);
  const double share = std::min(balance, 3000.0);
  const QList<QLabel*> amount = shownIn<QLabel>(nav->topPage(), QStringLiteral("goalAmount"));
  ASSERT_FALSE(amount.isEmpty());
  EXPECT_EQ(amount.front()->text(), formatCurrency(share)) << "the header";
  QStringList balances;
  for (int r = 0; r < list->model()->rowCount(); ++r)
    balances << list->model()->index(r, 0).data(GoalActivityListModel::BalanceTextRole).toString();
  balances.removeAll(QString());
  ASSERT_FALSE(balances.isEmpty());
  for (const QString& b : balances) EXPECT_EQ(b, formatCurrency(share)) << "each row, as the header splits it";
  saveGalleryShot(nav.get(), QStringLiteral("wired_goal_rows_split_as_header"));
}

// The Schedule on 27 December, the first day of a file whose bill (due on
// the 3rd) and planned transfer (due on the 15th) were set up that day and
// whose statement covered November: the bill is overdue, as the tile and
// Up Next say, and listed so; no transfer was recorded for the plan, so it
// is not done, and "By type" moved nothing.
TEST_F(FiguresAgreeWiring, TheScheduleListsAnOverdueBillAsOverdueAndAPlanDoneOnlyOnceAMoveIsRecorded) {
  clock.set(walkMs(2026, 12, 27, 10));
  NewBankAccount a;
  a.name = QStringLiteral("Everyday Checking");
  checking = addBankAccountWithSnapshot(db(), a, kChecking, walkMs(2026, 12, 27));
  NewBankAccount b;
  b.name = QStringLiteral("Rainy Day");
  b.accountType = QStringLiteral("savings");
  savings = addBankAccountWithSnapshot(db(), b, 0, walkMs(2026, 12, 27));
  // Home's first run (its late items made pending, missed transfers tracked
  // from now on), then the bill and the plan are set up.
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  ASSERT_TRUE(waitFor([&] { return appConfigDao(db()).getTransfersPendingSince().has_value(); }));
  BillInput bill;
  bill.name = QStringLiteral("Gridline Internet");
  bill.expectedAmount = 60;
  bill.dueDayOfMonth = 3;
  bill.fromAccountId = checking;
  recurringBillsDao(db()).insertBill(bill);
  PlannedTransferInput plan;
  plan.name = QStringLiteral("Monthly savings");
  plan.amount = 300;
  plan.dueDayOfMonth = 15;
  plan.fromAccountId = checking;
  plan.toAccountId = savings;
  recurringBillsDao(db()).insertTransfer(plan);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
  // Each row's group: the nearest group title above it in the list.
  QMap<QString, QString> groupOf;
  ASSERT_TRUE(waitFor([&] {
    groupOf.clear();
    QList<QWidget*> lists = shownIn<QWidget>(nav->topPage(), QStringLiteral("scheduleList"));
    if (lists.isEmpty()) return false;
    QWidget* list = lists.front();
    std::vector<std::pair<int, QString>> titles;
    for (schedule::ScheduleGroupHeader* t : shownIn<schedule::ScheduleGroupHeader>(list))
      titles.emplace_back(t->mapTo(list, QPoint(0, 0)).y(), t->title());
    std::sort(titles.begin(), titles.end());
    for (schedule::ScheduleRow* n : shownIn<schedule::ScheduleRow>(list)) {
      const int y = n->mapTo(list, QPoint(0, 0)).y();
      QString group;
      for (const auto& [at, title] : titles)
        if (at < y) group = title;
      groupOf[n->name()] = group;
    }
    return groupOf.contains(QStringLiteral("Gridline Internet")) && groupOf.contains(QStringLiteral("Monthly savings"));
  })) << QStringList(groupOf.keys()).join(u',').toStdString();
  EXPECT_EQ(groupOf.value(QStringLiteral("Gridline Internet")), QStringLiteral("OVERDUE"));
  // By hand: no transfer was recorded for the plan.
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM bank_transfers WHERE is_hidden = 0")), 0);
  EXPECT_NE(groupOf.value(QStringLiteral("Monthly savings")), QStringLiteral("DONE THIS MONTH"));
  const QList<schedule::ScheduleByType*> byType = nav->topPage()->findChildren<schedule::ScheduleByType*>();
  ASSERT_FALSE(byType.isEmpty());
  bool transfersRow = false;
  for (const auto& row : byType.front()->rows())
    if (row.label == QLatin1String("Transfers")) {
      transfersRow = true;
      EXPECT_EQ(row.totals.doneAmount, 0) << "nothing was moved";
    }
  EXPECT_TRUE(transfersRow);
  saveGalleryShot(nav.get(), QStringLiteral("wired_schedule_overdue_and_not_moved"));
}

// The demo, started after every card's due day this month: each card page
// and Home agree that no card is overdue (Home never lists a card as late),
// and the seed left nothing the card page counts as overdue.
TEST_F(FiguresAgreeWiring, TheDemoSeedAndTheScreensAgreeThatNoCardIsOverdue) {
  clock.set(walkMs(2026, 12, 29, 10));
  ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
  // By hand: a card whose due day this month has gone by is late for what
  // it still owes of the charges billed by the close of November's cycle
  // (the demo's cards set no closing day: a cycle closes on the due day).
  QStringList lateNames;
  for (const QueryRow& r : db().customSelect(QStringLiteral(
           "SELECT id, name, due_day FROM credit_cards WHERE is_hidden = 0 AND due_day IS NOT NULL AND due_day < 29"))) {
    const QDate closed(2026, 11, std::min<int>(int(r.integer("due_day")), 30));
    const QueryRows open = db().customSelect(
        QStringLiteral("SELECT COALESCE(SUM(amount - COALESCE(paid_amount, 0)), 0) FROM cc_charges WHERE card_id = ?1 "
                       "AND is_hidden = 0 AND status = 'billed' AND charge_date < ?2"),
        {r.text("id"), QDateTime(closed.addDays(1), QTime(0, 0)).toMSecsSinceEpoch()});
    if (open.front().at(0).toReal() > 0.005) lateNames << r.text("name");
  }
  EXPECT_EQ(lateNames, QStringList()) << "the demo keeps its cards paid";

  const QueryRows cards =
      db().customSelect(QStringLiteral("SELECT id, name FROM credit_cards WHERE is_hidden = 0 ORDER BY rowid"));
  ASSERT_FALSE(cards.empty());
  for (const QueryRow& card : cards) {
    SCOPED_TRACE(card.text("name").toStdString());
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->pushNamed(QStringLiteral("/cc-charges"), card.text("id"));
    PerCardTab* tab = nullptr;
    ASSERT_TRUE(waitFor([&] {
      const QList<PerCardTab*> tabs = shownIn<PerCardTab>(nav->topPage());
      tab = tabs.isEmpty() ? nullptr : tabs.front();
      return tab && !tab->isLoading();
    }));
    for (const AlertTileTexts& t : tab->alertTiles()) EXPECT_NE(t.label, QStringLiteral("OVERDUE"));
    if (card.text("id") == cards.front().text("id")) saveGalleryShot(nav.get(), QStringLiteral("wired_demo_first_card"));
  }
}

// An expense selected in Transactions' list, its detail beside it: an edit
// of its amount shows in the detail at once; on the account's own ledger, a
// move to another account takes the detail with the row.
TEST_F(FiguresAgreeWiring, TheDetailBesideTheListFollowsAnEditAndAMoveOfItsExpense) {
  onboarding(db());
  NewBankAccount b;
  b.name = QStringLiteral("Rainy Day");
  b.accountType = QStringLiteral("savings");
  savings = addBankAccountWithSnapshot(db(), b, 0, today());
  const QString id = expensesDao(db()).insertExpense(79.85, checking, QStringLiteral("grocery-food"),
                                                     walkMs(2026, 12, 8, 12), QStringLiteral("Corner Market"));
  const auto edit = [&](double amount, const QString& account) {
    const Expense e = expensesDao(db()).getExpenseById(id)->expense;
    ExpenseUpdate u;
    u.amount = amount;
    u.bankAccountId = account;
    u.categoryId = e.categoryId;
    u.date = e.date;
    u.merchant = e.merchant;
    expensesDao(db()).updateExpense(id, u);
  };
  appConfigDao(db()).setTransactionsLastMode(std::nullopt);
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"), {}));
  AllTransactionsScreen* screen = nullptr;
  TxLedgerList* ledger = nullptr;
  const auto rowIndex = [&]() -> int {
    if (!ledger) return -1;
    for (int i = 0; i < int(ledger->model()->items().size()); ++i) {
      const TxLedgerItem& item = ledger->model()->items()[size_t(i)];
      if (item.kind == TxLedgerItem::Kind::Row && ledger->model()->row(item.rowIndex).title == u"Corner Market") return i;
    }
    return -1;
  };
  ASSERT_TRUE(waitFor([&] {
    screen = qobject_cast<AllTransactionsScreen*>(nav->topPage());
    const QList<TxLedgerList*> lists = screen ? shownIn<TxLedgerList>(screen) : QList<TxLedgerList*>{};
    ledger = lists.isEmpty() ? nullptr : lists.front();
    return screen && rowIndex() >= 0;
  }));
  ledger->tapItem(rowIndex());
  const auto detailAmount = [&]() -> QString {
    QWidget* panel = screen->sidePanel();
    if (!panel || !qobject_cast<TxDetailPanel*>(panel)) return {};
    QLabel* amount = panel->findChild<QLabel*>(QStringLiteral("txAmount"));
    return amount ? amount->text() : QString();
  };
  ASSERT_TRUE(waitFor([&] { return detailAmount().contains(QStringLiteral("79.85")); })) << detailAmount().toStdString();
  edit(100, checking);
  EXPECT_TRUE(waitFor([&] { return detailAmount().contains(QStringLiteral("100.00")); })) << detailAmount().toStdString();

  // Checking's own ledger: the row and its detail go with the move.
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("bank")},
                                                                        {QStringLiteral("accountId"), checking}}));
  MixedLedgerBody* body = nullptr;
  ASSERT_TRUE(waitFor([&] {
    const QList<MixedLedgerBody*> bodies = shownIn<MixedLedgerBody>(nav->topPage());
    body = bodies.isEmpty() ? nullptr : bodies.front();
    if (!body) return false;
    const QList<TxLedgerList*> lists = shownIn<TxLedgerList>(body);
    ledger = lists.isEmpty() ? nullptr : lists.front();
    return rowIndex() >= 0;
  }));
  ledger->tapItem(rowIndex());
  ASSERT_TRUE(waitFor([&] { return body->panelDetail() && body->panelDetail()->transaction().id == id; }));
  edit(100, savings);
  ASSERT_EQ(db().customSelect(QStringLiteral("SELECT bank_account_id FROM expenses WHERE id = ?1"), {id}).front().text(
                "bank_account_id"),
            savings);
  EXPECT_TRUE(waitFor([&] {
    const QList<TxLedgerList*> lists = shownIn<TxLedgerList>(body);
    ledger = lists.isEmpty() ? nullptr : lists.front();
    return rowIndex() < 0;
  })) << "the row left the account";
  EXPECT_TRUE(waitFor([&] { return !body->panelDetail(); })) << "and its detail with it";
}

}  // namespace
}  // namespace cw::test
