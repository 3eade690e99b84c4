/*
 * Runs the bank accounts DAO against the fixture's database and clock, covering snapshots,
 * ordering, edits, archiving and live queries. Snapshot ties are settled by modification time, so
 * tests move the clock between writes whose order matters. Plain SQL sets up states directly,
 * installs triggers that make a write fail, and reads hidden rows. Live queries hand their results
 * to collectors when pumpEvents runs, so the number of deliveries depends on where the pumps
 * stand.
 */
#include "dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class BankAccountsTest : public DaoTest {
 protected:
  // Bound to the base fixture's db, which is constructed before this member.
  BankAccountsDao& dao = bankAccountsDao(db);
  // Accounts share sort order 0 unless told otherwise, so tests that read a list back either pick
  // by id or set the order first.
  QString account(const QString& name, qint64 sortOrder = 0) {
    NewBankAccount a;
    a.name = name;
    a.accountType = QStringLiteral("checking");
    a.sortOrder = sortOrder;
    return dao.insertAccount(a);
  }
  // The table name is joined into the SQL because a name cannot be bound as a parameter; pass
  // fixed names only.
  bool hidden(const QString& table, const QString& id) {
    return scalar("SELECT is_hidden FROM " + table + " WHERE id = ?", {id}) == 1;
  }
};

// The latest snapshot has the newest date and, on a tie, the last modification; the anchor has the
// oldest date and, on a tie, the first. Here 100 and 200 share the newest visible date and 200
// wins; 50 and 60 share the oldest and 50 wins.
TEST_F(BankAccountsTest, LatestAndAnchorSnapshotsBreakDateTiesByLastModified) {
  const QString a = account("Checking");
  const QString empty = account("Empty");
  const qint64 day = localMs(2024, 3, 1, 9);
  dao.insertSnapshot(a, 100, day);  // modified first
  clock.advance(1000);
  dao.insertSnapshot(a, 200, day);  // same date, modified later
  clock.advance(1000);
  // Has the newest date of all, so if hidden rows counted the last balance would read 999.
  const QString hiddenLatest = dao.insertSnapshot(a, 999, day + 1);
  dao.hideBankSnapshot(hiddenLatest);
  dao.insertSnapshot(a, 50, day - 1);
  clock.advance(1000);
  dao.insertSnapshot(a, 60, day - 1);
  const auto accounts = dao.accountsWithSnapshots();
  ASSERT_EQ(accounts.size(), 2u);
  // Both accounts have the same sort order, so neither position is assumed. The size check above
  // keeps the second index valid.
  const auto& got = accounts[0].id == a ? accounts[0] : accounts[1];
  EXPECT_EQ(got.lastBalance, 200.0);
  EXPECT_EQ(got.lastSnapshotDate, day);
  EXPECT_EQ(got.anchorSnapshotDate, day - 1);
  EXPECT_EQ(got.anchorBalance, 50.0);
  const auto& none = accounts[0].id == empty ? accounts[0] : accounts[1];
  // Tests whether the values are present, not what they are: a stored balance of 0 would fail here
  // too.
  EXPECT_FALSE(none.lastBalance || none.lastSnapshotDate || none.anchorBalance || none.anchorSnapshotDate);
}

// With both snapshots on one date, modification time alone decides both ends. Editing the first
// row makes it the last modified, so one write moves the latest balance to 3 and the anchor to 2.
TEST_F(BankAccountsTest, AnchorTieTakesFirstModified) {
  const QString a = account("A");
  const qint64 day = localMs(2024, 3, 1);
  // Named for being modified later; it is the first of the two to be inserted.
  const QString later = dao.insertSnapshot(a, 1, day);
  clock.advance(5);
  dao.insertSnapshot(a, 2, day);
  clock.advance(5);
  dao.updateBankSnapshot(later, day, 3);  // now modified last: latest, no longer anchor
  const auto got = dao.getAccountById(a);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->lastBalance, 3.0);
  EXPECT_EQ(got->anchorBalance, 2.0);
}

TEST_F(BankAccountsTest, HiddenInstitutionKeepsLinkButNoName) {
  InstitutionsDao& inst = institutionsDao(db);
  const QString fi = inst.insertInstitution({"Ally", "#111111", "#222222", {}, {}, "bank"});
  NewBankAccount n;
  n.name = "Linked";
  n.institutionId = fi;
  const QString a = dao.insertAccount(n);
  // Read before the institution is deleted, to show that name and colour do arrive through the
  // link; otherwise their absence afterwards would prove nothing.
  EXPECT_EQ(dao.getAccountById(a)->institutionName, QString("Ally"));
  EXPECT_EQ(dao.getAccountById(a)->institutionPrimaryColor, QString("#111111"));
  inst.softDeleteInstitution(fi);
  const auto got = dao.getAccountById(a);
  EXPECT_EQ(got->institutionId, fi);
  EXPECT_FALSE(got->institutionName);
  EXPECT_FALSE(got->institutionPrimaryColor);
}

// A second save on the same calendar day rewrites the day's snapshot under its old id, while one
// on another day adds a row. Days are judged by local date, not by 24-hour spans.
TEST_F(BankAccountsTest, SameDaySnapshotUpsertKeepsIdAndUsesCalendarDays) {
  const QString a = account("A");
  struct Case {
    const char* what;
    qint64 first, second;
    bool sameRow;
  };
  const Case cases[] = {
      {"09:00 then 23:00", localMs(2024, 5, 6, 9), localMs(2024, 5, 6, 23), true},
      {"23:59 then next midnight", localMs(2024, 5, 7, 23, 59), localMs(2024, 5, 8, 0), false},
      // 3 Nov 2024 lasts 25 hours in New York: 23:30 is still the same day.
      {"fall-back day 00:30 then 23:30", localMs(2024, 11, 3, 0, 30), localMs(2024, 11, 3, 23, 30), true},
      // 10 Mar 2024 lasts 23 hours: 00:30 on the 11th is the next day.
      {"spring-forward day 23:30 then next 00:30", localMs(2024, 3, 10, 23, 30), localMs(2024, 3, 11, 0, 30), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears hidden rows as well, since a same-day save leaves the figure it replaced behind as
    // one. Each case then starts with the account alone.
    db.customStatement("DELETE FROM bank_snapshots");
    const QString first = dao.insertOrUpsertTodaySnapshot(a, c.first, 10);
    // Just enough to order the two writes. The clock never moves to the case's dates, so the day
    // that counts is that of the date passed in.
    clock.advance(1);
    const QString second = dao.insertOrUpsertTodaySnapshot(a, c.second, 20);
    EXPECT_EQ(first == second, c.sameRow);
    // Counts visible snapshots only, so the replaced figure, kept hidden, does not make it 2.
    EXPECT_EQ(dao.getSnapshotCount(a), c.sameRow ? 1 : 2);
    const auto history = dao.getSnapshotHistory(a);
    // History runs newest first. On a same-day save the surviving row takes over the new time as
    // well as the new balance.
    EXPECT_EQ(history.front().snapshotDate, c.second);
    EXPECT_EQ(history.front().balance, 20.0);
  }
}

// A figure a same-day save replaces is kept hidden, dated from when its
// window opened and stamped when it was recorded: the latest is checked
// against it, a later save of the day against the one it replaced, and a
// new day's figure against the snapshot before it again.
TEST_F(BankAccountsTest, ATodaysFigureReplacedIsKeptToCheckTheNewOneAgainst) {
  const QString a = account("A");
  clock.set(localMs(2024, 5, 6, 9, 30));
  dao.insertSnapshot(a, 10, localMs(2024, 5, 5, 23));
  // Dated 23:00 but recorded at 09:30. Keeping the two apart lets the checks below tell which of
  // them a kept figure is dated by.
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 23), 20);  // a check-in at 09:30
  // A missing value becomes -1, which matches no expected balance or date, so the comparison fails
  // instead of reading an empty optional.
  const auto prior = [&] {
    const BankAccountWithSnapshot s = *dao.getAccountById(a);
    return std::pair{s.priorBalance.value_or(-1), s.priorSnapshotDate.value_or(-1)};
  };
  EXPECT_EQ(prior(), std::pair(10.0, localMs(2024, 5, 5, 23)));
  clock.set(localMs(2024, 5, 6, 18));
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 23), 30);
  // Two visible rows: 10 from the day before and today's, now 30. The replaced 20 is hidden.
  EXPECT_EQ(dao.getSnapshotCount(a), 2);
  EXPECT_EQ(prior(), std::pair(20.0, localMs(2024, 5, 6, 9, 30))) << "its window opened when it was recorded";
  // The kept row was set aside at 18:00 but still carries the time its figure was recorded.
  EXPECT_EQ(scalar("SELECT last_modified FROM bank_snapshots WHERE is_hidden = 1 AND balance = 20"),
            localMs(2024, 5, 6, 9, 30));
  clock.set(localMs(2024, 5, 6, 21));
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 23), 40);
  EXPECT_EQ(prior(), std::pair(30.0, localMs(2024, 5, 6, 18)));
  EXPECT_DOUBLE_EQ(dao.getAccountById(a)->lastBalance.value_or(0), 40);
  clock.set(localMs(2024, 5, 7, 9));
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 7, 23), 50);
  // On a new day the figure before it is an ordinary visible snapshot, so its own date of 23:00 is
  // reported, not the 21:00 at which it was recorded.
  EXPECT_EQ(prior(), std::pair(40.0, localMs(2024, 5, 6, 23)));
}

// The kept figure names the snapshot that replaced it: correcting that
// snapshot afterwards (a new figure or time from the history's edit) keeps
// it checked against the figure it replaced, never the day before's. By
// hand: 800 on 5 May; 1,000 on the 6th at 09:00, replaced by 1,200 at 12:00,
// corrected to 1,250 at 13:00: checked against 1,000 of 09:00.
TEST_F(BankAccountsTest, ACorrectedReplacementIsStillCheckedAgainstTheFigureItReplaced) {
  const QString a = account("A");
  const QString other = account("B");
  clock.set(localMs(2024, 5, 5, 18));
  dao.insertSnapshot(a, 800, localMs(2024, 5, 5, 18));
  // Gives the second account a day-before figure of its own, so a mix-up between the two accounts
  // would show in its prior balance.
  dao.insertSnapshot(other, 70, localMs(2024, 5, 5, 18));
  clock.set(localMs(2024, 5, 6, 9));
  const QString today = dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 9), 1000);
  clock.set(localMs(2024, 5, 6, 12));
  // The id stays the same when the figure is replaced, so the edits below can keep addressing the
  // snapshot through today.
  EXPECT_EQ(dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 12), 1200), today);
  // Another account's save in the same moment names its own snapshot only.
  dao.insertOrUpsertTodaySnapshot(other, localMs(2024, 5, 6, 12), 90);
  const auto checkedAgainst = [&] {
    const BankAccountWithSnapshot s = *dao.getAccountById(a);
    return std::pair{s.priorBalance.value_or(-1), s.priorSnapshotDate.value_or(-1)};
  };
  ASSERT_EQ(checkedAgainst(), std::pair(1000.0, localMs(2024, 5, 6, 9)));

  clock.set(localMs(2024, 5, 6, 13));
  // An edit is not a save: it changes the figure and time in place, and the 1,200 it overwrites
  // does not become the figure to check against.
  dao.updateBankSnapshot(today, localMs(2024, 5, 6, 12, 30), 1250);
  EXPECT_EQ(checkedAgainst(), std::pair(1000.0, localMs(2024, 5, 6, 9)));
  // The kept figure, by plain SQL: the hidden row naming today's snapshot.
  EXPECT_EQ(real("SELECT balance FROM bank_snapshots WHERE is_hidden = 1 AND replaced_by = ?", {today}), 1000);
  // The dashboard reads the same snapshots through another class and must name the same prior
  // figure as this DAO.
  const AccountSnapshotSummary summary = dashboardAccountTx(db).snapshotSummary(a);
  EXPECT_EQ(summary.priorSnapshotBalance.value_or(-1), 1000);
  EXPECT_EQ(summary.snapshotBalance, 1250);
  // This account's save on the 6th was its first of that day and replaced nothing, so it is
  // checked against the 70 of the day before.
  EXPECT_EQ(dao.getAccountById(other)->priorBalance.value_or(-1), 70);

  // A second correction of the day, and a save replacing the corrected one:
  // checked against what that save replaced.
  clock.set(localMs(2024, 5, 6, 14));
  dao.updateBankSnapshot(today, localMs(2024, 5, 6, 12, 30), 1260);
  EXPECT_EQ(checkedAgainst(), std::pair(1000.0, localMs(2024, 5, 6, 9)));
  clock.set(localMs(2024, 5, 6, 15));
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 6, 15), 1300);
  // The save replaced the figure as corrected, so the prior is 1,260, not the 1,200 first saved
  // nor the 1,000 before it.
  EXPECT_EQ(checkedAgainst().first, 1260);
  // The next day's figure is checked against the day before's latest again.
  clock.set(localMs(2024, 5, 7, 9));
  dao.insertOrUpsertTodaySnapshot(a, localMs(2024, 5, 7, 9), 1400);
  EXPECT_EQ(checkedAgainst(), std::pair(1300.0, localMs(2024, 5, 6, 15)));
}

// Accounts are numbered by their place in the list, counting from 0. All three start at 5, so each
// expected number has to come from the update.
TEST_F(BankAccountsTest, SortOrdersFromZeroAndOnePrimary) {
  const QString a = account("a", 5), b = account("b", 5), c = account("c", 5);
  dao.updateSortOrders({c, a, b});
  EXPECT_EQ(scalar("SELECT sort_order FROM bank_accounts WHERE id = ?", {c}), 0);
  EXPECT_EQ(scalar("SELECT sort_order FROM bank_accounts WHERE id = ?", {a}), 1);
  EXPECT_EQ(scalar("SELECT sort_order FROM bank_accounts WHERE id = ?", {b}), 2);
  std::vector<QString> order;
  for (const auto& x : dao.accountsWithSnapshots()) order.push_back(x.id);
  EXPECT_EQ(order, (std::vector<QString>{c, a, b}));

  dao.setPrimaryAccount(a);
  dao.setPrimaryAccount(b);
  // The count alone would also pass if the first account had stayed primary, hence the check on b
  // that follows.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_accounts WHERE is_primary = 1"), 1);
  EXPECT_TRUE(dao.getAccountById(b)->isPrimary);
}

// Setting the primary account first clears the flag, then sets it. The trigger refuses only a
// write of 1, so the clearing goes through and the setting fails; unless both are undone, no
// account would be primary.
TEST_F(BankAccountsTest, SetPrimaryIsAllOrNothing) {
  const QString a = account("a");
  dao.setPrimaryAccount(a);
  // Make the second step fail: the first must be undone with it.
  db.customStatement(
      "CREATE TRIGGER refuse BEFORE UPDATE OF is_primary ON bank_accounts WHEN NEW.is_primary = 1 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // RAISE(ABORT) undoes just the statement it stops and leaves earlier ones standing, so the
  // cleared flag comes back only if the DAO rolls back its own transaction.
  EXPECT_THROW(dao.setPrimaryAccount(a), DatabaseError);
  EXPECT_TRUE(dao.getAccountById(a)->isPrimary);
}

// In the list c, b, a the numbers 0 and 1 are written before a is refused at 2. b's 1 would be
// left behind if the update were not a single transaction.
TEST_F(BankAccountsTest, ReorderingIsAllOrNothing) {
  const QString a = account("a"), b = account("b"), c = account("c");
  const QString fa = institutionsDao(db).insertInstitution({"A", "#1", "#1", {}, {}, "bank"});
  const QString fb = institutionsDao(db).insertInstitution({"B", "#1", "#1", {}, {}, "bank"});
  // The third position fails: the first two must not stay renumbered.
  db.customStatement(
      "CREATE TRIGGER refuse_a BEFORE UPDATE OF sort_order ON bank_accounts WHEN NEW.sort_order = 2 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  db.customStatement(
      "CREATE TRIGGER refuse_i BEFORE UPDATE OF sort_order ON financial_institutions WHEN NEW.sort_order = 2 "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(dao.updateSortOrders({c, b, a}), DatabaseError);
  // Two ids reach the refused 2 because institutions are numbered from 1, unlike accounts.
  EXPECT_THROW(institutionsDao(db).updateInstitutionSortOrders({fb, fa}), DatabaseError);
  // Every account starts at sort order 0, so a row with another value is left over from the failed
  // update.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_accounts WHERE sort_order <> 0"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM financial_institutions WHERE sort_order <> 0"), 0);
}

// updateAccount writes the whole update, not just the fields that were set: those left alone
// overwrite what was stored with their defaults.
TEST_F(BankAccountsTest, UpdateAccountWritesDefaultsForOmittedValues) {
  NewBankAccount n;
  n.name = "A";
  n.institution = "Free text";
  n.lastFour = "1234";
  n.statementDay = 5;
  const QString a = dao.insertAccount(n);
  // USD is what the update writes by default, so the stored currency must differ first for the
  // reset to be visible.
  db.customStatement("UPDATE bank_accounts SET currency = 'EUR'");
  BankAccountUpdate u;
  u.name = "Renamed";
  u.includeInTab = false;
  dao.updateAccount(a, u);
  const auto got = dao.getAccountById(a);
  EXPECT_EQ(got->name, "Renamed");
  EXPECT_FALSE(got->institution);
  EXPECT_FALSE(got->lastFour);
  EXPECT_FALSE(got->statementDay);
  EXPECT_EQ(got->currency, "USD");
  EXPECT_FALSE(got->includeInTab);
}

// updateKeepingUnshown starts from the fields a form shows and carries over the stored institution
// text and currency. Without that step, updateAccount would reset both, as the test before this
// one shows.
TEST_F(BankAccountsTest, AnUpdateFromAFormKeepsTheInstitutionTextAndCurrencyNoFormShows) {
  NewBankAccount n;
  n.name = "A";
  n.institution = "Free text";
  const QString a = dao.insertAccount(n);
  db.customStatement("UPDATE bank_accounts SET currency = 'EUR'");
  BankAccountFields shown;
  shown.name = "Renamed";
  shown.lastFour = "9876";
  dao.updateAccount(a, dao.updateKeepingUnshown(a, shown));
  auto got = dao.getAccountById(a);
  EXPECT_EQ(got->name, "Renamed");
  EXPECT_EQ(got->institution, QStringLiteral("Free text"));
  EXPECT_EQ(got->currency, "EUR");
  EXPECT_EQ(got->lastFour, QStringLiteral("9876"));
  // A form that does set the free text writes it.
  shown.institution = QStringLiteral("Typed");
  // A value set by the form wins over the stored one; the currency, still not shown, is carried
  // over again.
  dao.updateAccount(a, dao.updateKeepingUnshown(a, shown));
  got = dao.getAccountById(a);
  EXPECT_EQ(got->institution, QStringLiteral("Typed"));
  EXPECT_EQ(got->currency, "EUR");
}

// Restoring must tell rows hidden by the archive from rows the user had removed earlier. The clock
// moves between the two, so the earlier rows carry a different hidden_at and stay hidden when the
// account returns.
TEST_F(BankAccountsTest, ArchiveAndRestoreReviveOnlyWhatWasArchivedTogether) {
  const QString a = account("A");
  const QString other = account("Other");
  addExpense("e-live", 10, 1, a);
  addExpense("e-deleted-before", 20, 2, a);
  addExpense("e-other", 30, 3, other);
  // Splits hang on an expense and name no account, so they can be archived only by way of e-live.
  db.insert(ExpenseSplitsCompanion::insert("s-live", "e-live", 5, clock.now()));
  db.insert(ExpenseSplitsCompanion::insert("s-deleted", "e-live", 5, clock.now()));
  addReceived("r-live", 40, 4, a);
  auto ip = IncomePeriodsCompanion::insert("i-live", 100, 90, "salary", 5, clock.now());
  ip.bankAccountId = std::optional<QString>(a);
  db.insert(ip);
  // Deleted one by one earlier (a transfer side, a split the user removed).
  clock.advance(1000);
  db.customStatement("UPDATE expenses SET is_hidden = 1, hidden_at = ? WHERE id = 'e-deleted-before'", {clock.now()});
  db.customStatement("UPDATE expense_splits SET is_hidden = 1, hidden_at = ? WHERE id = 's-deleted'", {clock.now()});

  clock.advance(1000);
  dao.archiveAccount(a);
  EXPECT_EQ(dao.getActiveBankAccountCount(), 1);
  // An archived account is no longer found by id, though its row stays for restoreAccount.
  EXPECT_FALSE(dao.getAccountById(a));
  for (const auto& [t, id] : std::vector<std::pair<QString, QString>>{
           {"expenses", "e-live"}, {"expense_splits", "s-live"}, {"money_received", "r-live"},
           {"income_periods", "i-live"}})
    EXPECT_TRUE(hidden(t, id)) << t.toStdString();
  EXPECT_FALSE(hidden("expenses", "e-other"));

  clock.advance(1000);
  // With true the rows hidden by the archive come back along with the account.
  dao.restoreAccount(a, true);
  for (const auto& [t, id] : std::vector<std::pair<QString, QString>>{
           {"expenses", "e-live"}, {"expense_splits", "s-live"}, {"money_received", "r-live"},
           {"income_periods", "i-live"}})
    EXPECT_FALSE(hidden(t, id)) << t.toStdString();
  EXPECT_TRUE(hidden("expenses", "e-deleted-before"));
  EXPECT_TRUE(hidden("expense_splits", "s-deleted"));
  // The archive stamp must go too, not just the hidden flag.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_accounts WHERE id = ? AND hidden_at IS NULL", {a}), 1);

  clock.advance(1000);
  dao.archiveAccount(a);
  clock.advance(1000);
  // With false only the account returns; what was archived with it stays hidden.
  dao.restoreAccount(a, false);
  EXPECT_TRUE(dao.getAccountById(a));
  EXPECT_TRUE(hidden("expenses", "e-live"));
  EXPECT_TRUE(hidden("expense_splits", "s-live"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_accounts WHERE id = ? AND hidden_at IS NULL", {a}), 1);
}

TEST_F(BankAccountsTest, ArchivedListAndAccountRowStreams) {
  const QString a = account("Zed"), b = account("Alpha");
  // Both collectors are declared before s1 and s2. Locals are destroyed in reverse order, so the
  // subscriptions go before the collectors they write to.
  Deliveries<std::vector<BankAccount>> archived;
  Deliveries<std::optional<BankAccount>> row;
  auto s1 = dao.watchArchivedAccounts(archived.sink());
  auto s2 = dao.watchAccountRow(a, row.sink());
  // Delivers the starting state, which is the first value in each collector.
  pumpEvents();
  dao.archiveAccount(a);
  dao.archiveAccount(b);
  pumpEvents();
  // Two archives with no pump between them arrive as one delivery, so there are two values in all:
  // the start and the final state.
  ASSERT_EQ(archived.values.size(), 2u);
  ASSERT_EQ(archived.values.back().size(), 2u);
  // Zed was archived first, yet Alpha leads the list.
  EXPECT_EQ(archived.values.back()[0].name, "Alpha");
  ASSERT_EQ(row.values.size(), 2u);
  EXPECT_TRUE(row.values[0]);
  // The stream does not fall silent when its account is archived: it delivers an empty optional.
  EXPECT_FALSE(row.values[1]);
}

// Each account's last activity is the newest visible date over its
// expenses, paychecks, money received and snapshots, whichever source holds
// it; hidden rows, and rows of no account, count for nobody.
TEST_F(BankAccountsTest, LastActivityIsTheNewestVisibleDateOfAnySource) {
  const QString byExpense = account("Expense"), byPay = account("Pay"), byReceived = account("Received"),
                bySnapshot = account("Snapshot"), idle = account("Idle");
  // Days of fixed length are enough here: dates are compared as milliseconds, so a clock change in
  // between does not alter their order.
  const qint64 t = localMs(2024, 1, 1, 12), day = 86'400'000;
  const auto pay = [&](const QString& id, qint64 date, const std::optional<QString>& acct, bool hide) {
    auto p = IncomePeriodsCompanion::insert(id, 100, 90, "salary", date, clock.now());
    p.bankAccountId = acct;
    p.isHidden = qint64(hide ? 1 : 0);
    db.insert(p);
  };
  // Gives every account all four sources on days 1 to 4. Each then gets a day 90 entry from a
  // different source, so leaving any one source out would show as a wrong date for one account.
  for (const QString& a : {byExpense, byPay, byReceived, bySnapshot}) {
    addExpense(a + "-e", 1, t + 1 * day, a);
    pay(a + "-p", t + 2 * day, a, false);
    addReceived(a + "-r", 1, t + 3 * day, a);
    dao.insertSnapshot(a, 1, t + 4 * day);
  }
  addExpense("late-e", 1, t + 90 * day, byExpense);
  pay("late-p", t + 90 * day, byPay, false);
  addReceived("late-r", 1, t + 90 * day, byReceived);
  dao.insertSnapshot(bySnapshot, 1, t + 90 * day);
  // Newer still, but hidden or of no account.
  for (const QString& a : {byExpense, byPay, byReceived, bySnapshot}) pay(a + "-hidden", t + 100 * day, a, true);
  // addReceived returns the new id, so the row is added visible and hidden by the same line.
  db.customStatement("UPDATE money_received SET is_hidden = 1 WHERE id = ?", {addReceived("gone", 1, t + 100 * day, byPay)});
  addReceived("nobody", 1, t + 110 * day);
  pay("nobody-p", t + 110 * day, std::nullopt, false);

  const QHash<QString, qint64> got = dao.lastActivityByAccount();
  // An account without activity has no entry at all, not one of 0. The size of 4 also rules out an
  // entry for the rows that name no account.
  EXPECT_FALSE(got.contains(idle));
  EXPECT_EQ(got.size(), 4);
  for (const QString& a : {byExpense, byPay, byReceived, bySnapshot}) {
    // Works out the answer by separate SQL; ?1 is reused, so one bound id serves all four parts.
    const qint64 expected = scalar(
        "SELECT MAX(d) FROM (SELECT date AS d FROM expenses WHERE bank_account_id = ?1 AND is_hidden = 0 "
        "UNION ALL SELECT pay_date FROM income_periods WHERE bank_account_id = ?1 AND is_hidden = 0 "
        "UNION ALL SELECT received_date FROM money_received WHERE bank_account_id = ?1 AND is_hidden = 0 "
        "UNION ALL SELECT snapshot_date FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0)",
        {a});
    // Holds the SQL itself to the day known by hand, so that a slip shared by query and DAO cannot
    // pass.
    EXPECT_EQ(expected, t + 90 * day) << a.toStdString();
    EXPECT_EQ(got.value(a), expected) << a.toStdString();
  }
}

// Each step writes one table, pumps, and counts deliveries to see which query ran again. Over the
// four writes the list goes 1, 2, 3, 4 and the activity map 2, 2, 2, 3.
TEST_F(BankAccountsTest, LiveQueriesFollowTheirDeclaredTables) {
  const QString a = account("A");
  Deliveries<std::vector<BankAccountWithSnapshot>> list;
  Deliveries<QHash<QString, qint64>> activity;
  auto s1 = dao.watchAccountsWithSnapshots(list.sink());
  auto s2 = dao.watchLastActivityByAccount(activity.sink());
  pumpEvents();
  ASSERT_EQ(list.values.size(), 1u);
  ASSERT_EQ(activity.values.size(), 1u);
  EXPECT_TRUE(activity.values[0].isEmpty());

  addExpense("e1", 5, 1000, a);  // expenses: activity only
  pumpEvents();
  EXPECT_EQ(list.values.size(), 1u);
  ASSERT_EQ(activity.values.size(), 2u);
  EXPECT_EQ(activity.values[1].value(a), 1000);

  dao.updateApy(a, 4.5);  // bank_accounts: the list only, never the activity map
  pumpEvents();
  EXPECT_EQ(list.values.size(), 2u);
  EXPECT_EQ(activity.values.size(), 2u);

  // This institution belongs to no account, yet the list is delivered again: a write to a table
  // the query declares is enough, whether or not the result changes.
  institutionsDao(db).insertInstitution({"X", "#1", "#2", {}, {}, "bank"});  // financial_institutions
  pumpEvents();
  EXPECT_EQ(list.values.size(), 3u);
  EXPECT_EQ(activity.values.size(), 2u);

  dao.insertSnapshot(a, 10, 5000);  // bank_snapshots: both; newer than the expense
  pumpEvents();
  EXPECT_EQ(list.values.size(), 4u);
  ASSERT_EQ(activity.values.size(), 3u);
  EXPECT_EQ(activity.values[2].value(a), 5000);
  EXPECT_EQ(list.values.back().front().lastBalance, 10.0);
}

}  // namespace
