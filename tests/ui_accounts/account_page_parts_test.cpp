// The parts of an account page on a real provider: the info bar's drawing,
// the info panel's bars and Edit, the header and the balance math, and the
// full-history check card run page by page with Cancel.
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "accounts_ui_fixture.h"
#include "features/accounts/account_page_logic.h"
#include "features/accounts/account_page_provider.h"
#include "features/accounts/ui/account_page/components/account_info_panel.h"
#include "features/accounts/ui/account_page/components/account_page_header.h"
#include "features/accounts/ui/account_page/components/full_history_check_card.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"

namespace cw {
namespace {

using test::nyMs;

// Tests store rows through the DAOs, wait for a provider to load them, host the widget in a window
// and then find its bars and rows by label. A rebuild may replace those widgets, so they are
// looked up again after a data change instead of being kept.
class AccountPagePartsTest : public test::AccountsUiTest {
 protected:
  // Passing nullopt leaves the limit or the alert unset, which the Edit test uses for a card with
  // no figures.
  QString addCard(const QString& name, std::optional<double> limit, std::optional<double> alert) {
    NewCreditCard c;
    c.name = name;
    c.creditLimit = limit;
    c.spendingAlertLimit = alert;
    return creditCardsDao(db()).insertCard(c);
  }
  void addCharge(const QString& card, double amount, qint64 date, const QString& status = QStringLiteral("billed")) {
    NewCcCharge c;
    c.cardId = card;
    c.amount = amount;
    c.chargeDate = date;
    c.merchant = QStringLiteral("Store");
    c.status = status;
    creditCardsDao(db()).insertCharge(c);
  }
  // Looser than a full load. A card passes with charges or with stats, so one without charges
  // still gets through, and a bank account passes without its estimate. Tests that check figures
  // built on the estimate wait for it themselves.
  std::unique_ptr<AccountPageProvider> loadedProvider(const QString& id, AccountPageKind kind) {
    auto p = std::make_unique<AccountPageProvider>(db(), id, kind);
    EXPECT_TRUE(test::waitFor([&] {
      return p->loaded() && (kind == AccountPageKind::card ? !p->charges().empty() || p->cardStats().has_value()
                                                           : p->snapshotSummary().has_value() && p->bankAccount());
    }));
    pumpEvents(3);
    return p;
  }
  // Returns the first visible match, or null. The visibility test skips hidden bars with the same
  // label, and asking relative to the window makes the answer independent of whether the window
  // itself is on screen.
  static InfoBar* barLabelled(const QWidget* root, const QString& label) {
    for (InfoBar* b : root->findChildren<InfoBar*>())
      if (b->label() == label && b->isVisibleTo(b->window())) return b;
    return nullptr;
  }
  // Same lookup as for bars. Null means no visible row has that label, so check the result first
  // where the row's presence is itself in question.
  static InfoRow* rowLabelled(const QWidget* root, const QString& label) {
    for (InfoRow* r : root->findChildren<InfoRow*>())
      if (r->label() == label && r->isVisibleTo(r->window())) return r;
    return nullptr;
  }
  // A panel shown in a window of the given width.
  QWidget* hostPanel(AccountPageProvider* p, int width) {
    // The window is 1,000 wide whatever the panel's width is, so the panel can be tested at
    // side-panel size while dialogs opened from it still see a wide window.
    shownWindow(1000, 900);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* panel = new AccountInfoPanel(p, [] {});
    panel->setFixedWidth(width);
    v->addWidget(panel);
    pushScreen(page);
    return panel;
  }
};

TEST_F(AccountPagePartsTest, InfoBarFillsAndMarksByWidth) {
  shownWindow(400, 200);
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  // On a 300 track, 0.001 would be 0.3 pixels, but a non-zero value is drawn at least 4 wide so
  // that it can be seen. The mark at 0.3 falls on pixel 90 and starts at 89, one pixel earlier.
  auto* small = new InfoBar("Used", "$1", 0.001, Qt::red, {{0.3, Qt::black}});
  auto* none = new InfoBar("Used", "$0", 0, Qt::red);
  // Values past the end are held inside the track: 1.7 fills the 300 and no more, and the mark at
  // 2.0 starts at 298, leaving it two pixels of room.
  auto* over = new InfoBar("Used", "$9", 1.7, Qt::red, {{2.0, Qt::black}}, QString("| left"));
  for (InfoBar* b : {small, none, over}) v->addWidget(b);
  pushScreen(page);
  // The tracks get their fixed width after the page is shown, and the pump lets the layout apply
  // it before any pixel is read.
  for (InfoBar* b : {small, none, over}) b->track()->setFixedWidth(300);
  pumpEvents(3);
  EXPECT_EQ(small->track()->fillWidth(), 4);
  EXPECT_EQ(small->track()->markLefts(), std::vector<double>{89});
  EXPECT_EQ(none->track()->fillWidth(), 0);
  EXPECT_EQ(over->track()->fillWidth(), 300);
  EXPECT_EQ(over->track()->markLefts(), std::vector<double>{298});
  EXPECT_EQ(over->leftCaption(), QString("| left"));
  // A track one pixel wide tests the lower limit: the 4-pixel minimum gives way to the track's
  // width, and there is no room for a mark, so the list is empty.
  small->track()->setFixedWidth(1);
  pumpEvents(2);
  EXPECT_EQ(small->track()->fillWidth(), 1);
  EXPECT_TRUE(small->track()->markLefts().empty());
  EXPECT_FALSE(small->track()->grab().isNull());  // paints without a mark
}

TEST_F(AccountPagePartsTest, CardPanelBarsFromTheCardsFigures) {
  const QString card = addCard("Travel", 5000, 2000);
  addCharge(card, 1500, nyMs(2025, 3, 2, 9));
  auto p = loadedProvider(card, AccountPageKind::card);
  QWidget* panel = hostPanel(p.get(), 370);
  InfoBar* used = barLabelled(panel, "Credit used");
  ASSERT_TRUE(used);
  // 1,500 of 5,000 is 30%. The second mark is the alert's place on the same scale, 2,000 / 5,000 =
  // 0.4.
  EXPECT_EQ(used->value(), "$1,500.00 of $5,000.00 · 30%");
  ASSERT_EQ(used->track()->marks().size(), 2u);
  EXPECT_EQ(used->track()->marks()[0].color, QColor(0xFF3C4350));
  EXPECT_DOUBLE_EQ(used->track()->marks()[1].position, 0.4);
  EXPECT_EQ(used->track()->marks()[1].color, appColors().error);
  EXPECT_EQ(used->rightCaption(), QString("| alert at $2,000.00"));
  InfoBar* room = barLabelled(panel, "Room before the pay-down alert");
  ASSERT_TRUE(room);
  // Room is the alert less what is owed, 2,000 - 1,500 = 500, and not what remains of the credit
  // limit.
  EXPECT_EQ(room->value(), "$500.00 left");
  EXPECT_EQ(room->track()->color(), QColor(0xFF2E9D47));

  // Owing past the alert turns the second bar into the over-alert one, live.
  addCharge(card, 700, nyMs(2025, 3, 3, 9));
  // Waits for the new label to appear, because the update arrives through the event loop. The bars
  // found earlier may be gone by then, so they are not used again.
  ASSERT_TRUE(test::waitFor([&] { return barLabelled(panel, "Over your alert by") != nullptr; }));
  InfoBar* overBar = barLabelled(panel, "Over your alert by");
  // 1,500 + 700 - 2,000 = 200. Past the alert the bar is filled to its whole width, so its length
  // no longer shows a proportion.
  EXPECT_EQ(overBar->value(), "$200.00");
  EXPECT_EQ(overBar->track()->color(), appColors().error);
  EXPECT_EQ(overBar->track()->fillWidth(), overBar->track()->width());
  EXPECT_EQ(rowLabelled(panel, "Credit limit")->value(), "$5,000.00");
}

TEST_F(AccountPagePartsTest, BankPanelFloorBarAndHistoryCardSurviveRebuilds) {
  const QString acct = addAccount("Everyday");
  bankAccountsDao(db()).insertSnapshot(acct, 300, nyMs(2025, 3, 1, 23));
  db().customStatement(QStringLiteral("UPDATE bank_accounts SET target_min_balance = 500 WHERE id = ?"), {acct},
                       {QStringLiteral("bank_accounts")});
  auto p = loadedProvider(acct, AccountPageKind::bank);
  // loadedProvider does not wait for the bank's estimate, and the floor bar's figures depend on
  // it.
  ASSERT_TRUE(test::waitFor([&] { return p->estimate().has_value(); }));
  pumpEvents(3);
  QWidget* panel = hostPanel(p.get(), 370);
  InfoBar* floor = barLabelled(panel, "Available vs. your floor");
  ASSERT_TRUE(floor);
  // The expected values imply a scale that ends at 625, a quarter above the 500 floor: 300 / 625 =
  // 0.48 for the fill and 500 / 625 = 0.8 for both marks. Without that headroom the marks would
  // sit on the bar's right edge.
  EXPECT_DOUBLE_EQ(floor->track()->fraction(), 0.48);
  EXPECT_EQ(floor->track()->color(), appColors().error);
  ASSERT_EQ(floor->track()->marks().size(), 2u);
  EXPECT_DOUBLE_EQ(floor->track()->marks()[0].position, 0.8);
  EXPECT_DOUBLE_EQ(floor->track()->marks()[1].position, 0.8);
  ASSERT_TRUE(rowLabelled(panel, "Below the low-balance reminder by"));
  // The 500 target less the 300 balance.
  EXPECT_EQ(rowLabelled(panel, "Below the low-balance reminder by")->value(), "$200.00");

  auto* info = qobject_cast<AccountInfoPanel*>(panel);
  // A QPointer turns null if the rebuild deletes the card, so the checks below fail cleanly
  // instead of reading freed memory.
  QPointer<FullHistoryCheckCard> history = info->historyCard();
  ASSERT_TRUE(history);
  addExpense(acct, 10, nyMs(2025, 3, 5, 9));  // re-emits: the panel rebuilds
  // The old bar is compared by address and not read, since the rebuild may already have deleted
  // it.
  ASSERT_TRUE(test::waitFor([&] { return barLabelled(panel, "Available vs. your floor") != floor; }));
  pumpEvents(3);
  // It must be the same object and not an equal new one. The card holds the state of its run, and
  // deleting it stops the run, so a panel that recreated it on new data would drop a check in
  // progress.
  EXPECT_EQ(info->historyCard(), history.data());
  EXPECT_TRUE(history && history->isVisibleTo(panel));
}

TEST_F(AccountPagePartsTest, EditOpensTheAccountsForm) {
  const QString acct = addAccount("Everyday");
  auto p = loadedProvider(acct, AccountPageKind::bank);
  ASSERT_TRUE(test::waitFor([&] { return p->estimate().has_value(); }));
  QWidget* panel = hostPanel(p.get(), 370);
  test::click(test::named<QPushButton>(panel, "infoPanelEdit"));
  pumpEvents(3);
  ModalOverlay* overlay = test::topOverlay(window.get());
  ASSERT_TRUE(overlay);  // 1,000 wide: a dialog
  auto* form = overlay->findChild<AddEditBankAccountScreen*>();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isEditing());
  // Closes the bank form so that the overlay found at the end of the test can be the card's.
  overlay->finish();
  pumpEvents(2);

  // The card form comes from the card subsystem's registry entry.
  const QString card = addCard("Travel", std::nullopt, std::nullopt);
  QVariantMap seen;
  // The lambda writes to a local variable while the registration outlives this function, so it has
  // to be removed before returning. No ASSERT may stand between here and unregisterScreen: a
  // failing one would return early and leave a reference to a dead variable.
  AppRouter::registerScreen(QStringLiteral("AddEditCreditCardScreen"), [&seen](const RouteArgs& args) -> QWidget* {
    seen = args.values;
    auto* w = new QLabel(QStringLiteral("card form"));
    w->setObjectName(QStringLiteral("fakeCardForm"));
    return w;
  });
  auto cp = loadedProvider(card, AccountPageKind::card);
  openAccountEdit(window.get(), *cp);
  pumpEvents(3);
  AppRouter::unregisterScreen(QStringLiteral("AddEditCreditCardScreen"));
  ASSERT_TRUE(seen.contains("card"));
  // The route carries the whole card object and not just its id, and asDialog is set because the
  // window is wide.
  EXPECT_EQ(seen.value("card").value<CreditCardWithStats>().id, card);
  EXPECT_TRUE(seen.value("asDialog").toBool());
  ASSERT_TRUE(test::topOverlay(window.get()));
  test::topOverlay(window.get())->finish();
}

TEST_F(AccountPagePartsTest, HeaderAndMathFollowTheProvider) {
  const QString acct = addAccount("first national");
  bankAccountsDao(db()).insertSnapshot(acct, 1000, nyMs(2025, 3, 1, 23));
  auto p = loadedProvider(acct, AccountPageKind::bank);
  ASSERT_TRUE(test::waitFor([&] { return p->estimate().has_value(); }));
  shownWindow(1000, 600);
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* header = new AccountPageHeader(p.get(), false);
  auto* math = new AccountBalanceMath(p.get());
  v->addWidget(header);
  v->addWidget(math);
  v->addStretch();
  pushScreen(page);
  // The avatar takes the first letter of both words and capitalizes them, although the name is
  // stored in lower case.
  EXPECT_EQ(test::named<QLabel>(header, "accountAvatar")->text(), "FN");
  EXPECT_EQ(test::named<QLabel>(header, "headlineAmount")->text(), "$1,000.00");
  // The spending and the bank's next snapshot agree, so the sum is shown
  // (a lone snapshot with spending after it would read as drifting).
  addExpense(acct, 25, nyMs(2025, 3, 4, 9));
  bankAccountsDao(db()).insertSnapshot(acct, 975, nyMs(2025, 3, 5, 23));
  ASSERT_TRUE(test::waitFor([&] {
    // The label is looked up on each pass and tested for null, because the header may replace it
    // while the new figures come in.
    auto* l = test::named<QLabel>(header, "headlineAmount");
    return l && l->text() == "$975.00";
  }));
  QStringList labels;
  // Hidden labels are left out, so a line of the sum that is present but not shown does not count.
  for (QLabel* l : math->findChildren<QLabel*>(QStringLiteral("mathLabel")))
    if (l->isVisibleTo(l->window())) labels << l->text();
  EXPECT_TRUE(labels.contains("spent since"));
  EXPECT_TRUE(labels.contains("available"));
}

// Full-history card ------------------------------------------------------------------------

class FullHistoryCardTest : public AccountPagePartsTest {
 protected:
  QString acct;
  // A little over one page of 5,000, so a run has exactly one page boundary to stop at, with 200
  // rows left after it. It also divides evenly into the 26 periods.
  static constexpr int kRows = 5200;
  // Turns the event loop one pass at a time until `done` (at most five
  // seconds): the run reads a page a turn, so this stops between pages
  // however fast a page is read.
  static bool waitTurnByTurn(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Asks once more after the loop, so a condition met on the last pass still counts and a
    // time-out returns false.
    return done();
  }
  // The issues argument is the number of leading periods that do not add up. The rows go in as one
  // transaction, since thousands of separate commits would be slow.
  void seedHistory(int issues = 1) {
    acct = addAccount("Checking");
    db().transaction([&] {
      double balance = 10000;
      // One snapshot a week; each period holds its share of the rows, and the
      // first `issues` periods are off by 10 that nothing cancels.
      const int periods = 26;
      const int perPeriod = kRows / periods;
      qint64 t = nyMs(2024, 1, 1, 23);
      bankAccountsDao(db()).insertSnapshot(acct, balance, t);
      for (int k = 0; k < periods; ++k) {
        // The 200 expenses of 1 start an hour after the snapshot and come a minute apart. The last
        // is under five hours after it, well inside the week, so none lands in a neighbouring
        // period.
        for (int i = 0; i < perPeriod; ++i) addExpense(acct, 1, t + 3'600'000 + qint64(i) * 60'000);
        balance -= perPeriod;
        t += 7 * 86'400'000LL;
        // The offset accumulates, because a period is judged by the change between its two
        // snapshots. With one issue every snapshot after the first is 10 too high, so just the
        // first period is off. With 25 the offset climbs 10, 20, up to 250 and then holds, so the
        // 26th period agrees.
        bankAccountsDao(db()).insertSnapshot(acct, balance + 10.0 * std::min(k + 1, issues), t);
      }
    });
  }
  FullHistoryCheckCard* hostCard(int width = 370) {
    shownWindow(1000, 900);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* card = new FullHistoryCheckCard(acct);
    card->setFixedWidth(width);
    v->addWidget(card);
    v->addStretch();
    pushScreen(page);
    return card;
  }
  // The label is found anew on each call, so the text is the current one even if the card has
  // rebuilt its contents.
  QString statusText(FullHistoryCheckCard* c) { return test::named<QLabel>(c, "historyStatus")->text(); }
  QStringList resultLines(FullHistoryCheckCard* c) {
    QStringList out;
    for (QLabel* l : c->findChildren<QLabel*>(QStringLiteral("historyResultLine")))
      if (l->isVisibleTo(l->window())) out << l->text();
    return out;
  }
};

TEST_F(FullHistoryCardTest, CancelBetweenPagesKeepsTheLastCheck) {
  seedHistory();
  const qint64 earlier = nyMs(2025, 3, 1, 9);
  // The time of the last check is kept in the app config as decimal text, one key per account. It
  // is stored before the card is built so that the card's first status already shows it.
  appConfigDao(db()).setValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct), QString::number(earlier));
  FullHistoryCheckCard* card = hostCard();
  EXPECT_EQ(statusText(card), "Last full check: Mar 1, 2025.");
  QPushButton* run = test::named<QPushButton>(card, "historyRun");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->text(), "Run full check again");
  test::click(run);
  EXPECT_TRUE(card->isRunning());
  // Progress is indeterminate until the rows are counted.
  QProgressBar* bar = test::named<QProgressBar>(card, "historyProgress");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum(), 0);
  ASSERT_TRUE(waitTurnByTurn([&] { return card->done() >= DashboardSnapshotReportMixin::kPageSize; }));
  EXPECT_EQ(test::named<QLabel>(card, "historyProgressText")->text(), "Checked 5,000 of 5,200 transactions");
  QPushButton* cancel = test::named<QPushButton>(card, "historyCancel");
  ASSERT_TRUE(cancel);
  test::click(cancel);
  // Cancel is a request: the button goes dead at once, but the run is still active until it
  // reaches its next stopping point, hence the wait that follows.
  EXPECT_FALSE(cancel->isEnabled());
  ASSERT_TRUE(test::waitFor([&] { return !card->isRunning(); }));
  EXPECT_EQ(card->done(), DashboardSnapshotReportMixin::kPageSize);  // no page read after Cancel
  EXPECT_FALSE(card->result().has_value());
  EXPECT_TRUE(resultLines(card).isEmpty());
  // The earlier time must survive in the card, in its status text and in the stored config. A
  // cancelled run that updated any of them would claim a check that was not completed.
  EXPECT_EQ(card->lastCheck(), earlier);
  EXPECT_EQ(statusText(card), "Last full check: Mar 1, 2025.");
  EXPECT_EQ(appConfigDao(db()).getValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct)),
            QString::number(earlier));
}

TEST_F(FullHistoryCardTest, ACompletedRunUpdatesTheStatusAndShowsTheResult) {
  seedHistory(1);
  FullHistoryCheckCard* card = hostCard();
  EXPECT_TRUE(statusText(card).endsWith("Never run."));
  EXPECT_EQ(test::named<QPushButton>(card, "historyRun")->text(), "Check full history");
  // Set before the run starts, so the stored time and the date in the status are known values.
  clock.set(nyMs(2025, 3, 14, 9));
  card->startCheck();
  // The longer limit leaves time for all 5,200 rows and the 26 periods.
  ASSERT_TRUE(test::waitFor([&] { return !card->isRunning(); }, 20000));
  ASSERT_TRUE(card->result());
  EXPECT_EQ(card->lastCheck(), nyMs(2025, 3, 14, 9));
  EXPECT_EQ(statusText(card), "Last full check: Mar 14, 2025.");
  EXPECT_EQ(test::named<QPushButton>(card, "historyRun")->text(), "Run full check again");
  const QStringList lines = resultLines(card);
  // One summary line and one line for the single period that is off. The bank's snapshot is 10
  // higher than the entries explain, so the text says more at the bank.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("1 of 26 snapshot periods from Jan 1, 2024 to ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("net is unaccounted for."));
  EXPECT_TRUE(lines[1].contains("<b>$10.00 more at the bank</b>"));
  EXPECT_FALSE(test::named<QLabel>(card, "historyWarning"));

  // Editing an entry older than 30 days after the check raises the warning.
  clock.set(nyMs(2025, 3, 15, 9));
  db().customStatement(QStringLiteral("UPDATE expenses SET amount = 2, last_modified = ? WHERE id = "
                                      "(SELECT id FROM expenses WHERE bank_account_id = ? ORDER BY date LIMIT 1)"),
                       {nowMs(), acct}, {QStringLiteral("expenses")});
  // The status is read again on request here; the warning is then looked up afresh because the
  // label did not exist before.
  card->loadStatus();
  QLabel* warn = test::named<QLabel>(card, "historyWarning");
  ASSERT_TRUE(warn);
  EXPECT_EQ(warn->text(), "Entries older than 30 days changed since then. Run it again to re-validate them.");
}

TEST_F(FullHistoryCardTest, ManyIssuesShowTwentyLinesAndTheRest) {
  seedHistory(25);
  FullHistoryCheckCard* card = hostCard();
  card->startCheck();
  ASSERT_TRUE(test::waitFor([&] { return !card->isRunning(); }, 20000));
  ASSERT_TRUE(card->result());
  EXPECT_EQ(card->result()->issues.size(), 25u);
  const QStringList lines = resultLines(card);
  // One summary line, twenty issues and the closing line for the rest: 1 + 20 + 1 = 22, with 25 -
  // 20 = 5 left over.
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines.back(), "And 5 more.");
}

TEST_F(FullHistoryCardTest, AFailingRunClearsTheRunningStateAndIsReported) {
  seedHistory();
  FullHistoryCheckCard* card = hostCard();
  card->startCheck();
  // Waits for the first page, so the failure strikes a run that already has progress to clear.
  ASSERT_TRUE(waitTurnByTurn([&] { return card->done() > 0; }));
  // Renaming the table makes the run's next query on it fail, which gives a real database error
  // without a fake.
  db().customStatement(QStringLiteral("ALTER TABLE income_periods RENAME TO income_periods_gone"), {}, {});
  ASSERT_TRUE(test::waitFor([&] { return !card->isRunning(); }));
  EXPECT_FALSE(card->result());
  EXPECT_TRUE(test::named<QPushButton>(card, "historyRun"));
  EXPECT_TRUE(snack().startsWith("Error running the full history check: ")) << snack().toStdString();
  // A failed run must not store a check time, or the status would report a full check that never
  // finished.
  EXPECT_FALSE(appConfigDao(db()).getValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct)));
  EXPECT_GE(count("SELECT COUNT(*) FROM error_log"), 1);
}

TEST_F(FullHistoryCardTest, ClosingTheCardStopsTheRun) {
  seedHistory();
  FullHistoryCheckCard* card = hostCard();
  card->startCheck();
  ASSERT_TRUE(waitTurnByTurn([&] { return card->done() > 0; }));
  delete card;
  // Gives turns still queued for the deleted card a chance to run. Had the run gone on, it would
  // have finished and stored its time, which the next line rules out.
  pumpEvents(10);
  EXPECT_FALSE(appConfigDao(db()).getValue(DashboardSnapshotReportMixin::fullHistoryCheckKey(acct)));
}

}  // namespace
}  // namespace cw
