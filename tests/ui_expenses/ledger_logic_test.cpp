// Start-up kinds and months, month steps, the available balance and the
// snapshot verdicts of the account ledger.
#include <gtest/gtest.h>

#include <QDateTime>

#include "features/expenses/account_ledger_logic.h"
#include "core/utils/currency_formatter.h"
#include "support/new_york_time.h"

using namespace cw;

namespace {

// Local time, with noon as the default so that a plain date stays well away from midnight. Range
// limits pass hour 0 explicitly.
qint64 ms(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

// Handed to the logic as its current date, which keeps the results independent of the machine's
// clock.
const QDate kToday(2024, 6, 15);

// A start input with everything expected from it. The kind is an optional bool: true is income,
// false is expenses and no value is All, so a set false must not be confused with an unset kind.
struct StartCase {
  const char* name;
  LedgerStartInput in;
  LedgerKind kind;
  bool readLastMode;
  int year, month;
  bool recent;
};

TEST(LedgerStart, KindsAndMonthsAtStart) {
  // The inputs list account, year, month, start in All, tags and whether the tags include income.
  // An own account or starting in All settles the kind first, then tags do; with none of them the
  // kind is expenses and the remembered one is to be read. A month counts only with its year: 2023
  // alone gives June 2024 and the recent view. September 2024 lies after today, so it becomes
  // June, but the recent view stays off because a full month was asked for.
  const StartCase cases[] = {
      {"all accounts reads the remembered kind", {}, false, true, 2024, 6, true},
      {"own account is All", {QString("a"), {}, {}, false, {}, false}, std::nullopt, false, 2024, 6, true},
      {"own account ignores tags", {QString("a"), {}, {}, false, {"t"}, true}, std::nullopt, false, 2024, 6, true},
      {"start in All", {{}, {}, {}, true, {}, false}, std::nullopt, false, 2024, 6, true},
      {"All wins over tags", {{}, {}, {}, true, {"t"}, true}, std::nullopt, false, 2024, 6, true},
      {"tags with income", {{}, {}, {}, false, {"t"}, true}, true, false, 2024, 6, true},
      {"tags without income", {{}, {}, {}, false, {"t"}, false}, false, false, 2024, 6, true},
      {"both month values", {{}, 2023, 11, true, {}, false}, std::nullopt, false, 2023, 11, false},
      {"only the year", {{}, 2023, {}, true, {}, false}, std::nullopt, false, 2024, 6, true},
      {"only the month", {{}, {}, 3, true, {}, false}, std::nullopt, false, 2024, 6, true},
      {"a later month is the current one", {{}, 2024, 9, true, {}, false}, std::nullopt, false, 2024, 6, false},
  };
  for (const StartCase& c : cases) {
    const LedgerStart s = ledgerStart(c.in, kToday);
    EXPECT_EQ(s.kind, c.kind) << c.name;
    EXPECT_EQ(s.readLastMode, c.readLastMode) << c.name;
    EXPECT_EQ(s.year, c.year) << c.name;
    EXPECT_EQ(s.month, c.month) << c.name;
    EXPECT_EQ(s.showRecent, c.recent) << c.name;
  }
}

TEST(LedgerStart, MonthStepsStopAtTheCurrentMonth) {
  // Stepping crosses the year in both directions. Only `next` needs today's date, because June
  // 2024 has to return itself instead of moving on to July.
  EXPECT_EQ((LedgerMonth{2024, 1}.previous()), (LedgerMonth{2023, 12}));
  EXPECT_EQ((LedgerMonth{2023, 12}.next(kToday)), (LedgerMonth{2024, 1}));
  EXPECT_EQ((LedgerMonth{2024, 6}.next(kToday)), (LedgerMonth{2024, 6}));
  EXPECT_TRUE((LedgerMonth{2024, 6}.isCurrent(kToday)));
  // December's range ends at the first midnight of January (local time).
  EXPECT_EQ((LedgerMonth{2023, 12}.toMs()), ms(2024, 1, 1, 0));
  EXPECT_EQ((LedgerMonth{2024, 3}.fromMs()), ms(2024, 3, 1, 0));
  EXPECT_EQ((LedgerMonth{2024, 3}.toMs()), ms(2024, 4, 1, 0));  // across the clock change
}

TEST(LedgerStart, KindNames) {
  EXPECT_EQ(ledgerKindValue(true), "income");
  EXPECT_EQ(ledgerKindValue(false), "expenses");
  EXPECT_EQ(ledgerKindValue(std::nullopt), "all");
  EXPECT_EQ(ledgerKindFromMenuValue("expenses"), LedgerKind(false));
  EXPECT_EQ(ledgerKindFromMenuValue("income"), LedgerKind(true));
  // A text that is neither of the two known values falls back to All.
  EXPECT_EQ(ledgerKindFromMenuValue("anything"), LedgerKind(std::nullopt));
}

// The earlier snapshot is fixed at noon on 1 June. The count adds one for each nonzero side, so 50
// in and 20 out give 2 transactions and 0 and 0 give none, which the snapshot check treats as an
// empty period. With 100, 50 and 20 the predicted balance is 100 + 50 - 20 = 130, the figure that
// most tests below compare against.
AccountSnapshotSummary twoSnapshots(double prior, double income, double expenses, double latest, qint64 latestAt) {
  AccountSnapshotSummary s;
  s.priorSnapshotBalance = prior;
  s.priorSnapshotDateMs = ms(2024, 6, 1);
  s.incomeSincePrior = income;
  s.expensesSincePrior = expenses;
  s.txCountSincePrior = (income != 0) + (expenses != 0);
  s.snapshotBalance = latest;
  s.snapshotDateMs = latestAt;
  return s;
}

TEST(AccountBalance, AvailableCountsPendingMoney) {
  AccountSnapshotSummary s;
  s.snapshotBalance = 1000;
  s.snapshotDateMs = ms(2024, 6, 1);
  s.incomeSinceSnapshot = 200;
  s.pendingIncome = 50;
  s.expensesSinceSnapshot = 300;
  s.pendingCcPayments = 25;
  s.pendingExpenses = 25;
  // 1000 + 200 + 50 - 300 - 25 - 25 = 900: pending money counts in both directions. The pending
  // outflow of 50 is the card payments plus the pending expenses.
  EXPECT_DOUBLE_EQ(availableBalance(s), 900);
  EXPECT_DOUBLE_EQ(pendingOut(s), 50);
  EXPECT_TRUE(hasSnapshot(s));
  EXPECT_FALSE(hasSnapshot(AccountSnapshotSummary{}));
}

TEST(SnapshotStatus, FirstMatchingRowWins) {
  const qint64 todayNoon = ms(2024, 6, 15);
  AccountSnapshotSummary one;
  one.snapshotBalance = 500;
  one.snapshotDateMs = todayNoon;
  // Without an earlier snapshot there is nothing to add up, so the prediction is the snapshot's
  // own balance.
  EXPECT_EQ(predictedSnapshotBalance(one), 500);
  struct Case {
    AccountSnapshotSummary s;
    SnapshotStatusKind kind;
  } cases[] = {
      {one, SnapshotStatusKind::awaitingNext},
      {twoSnapshots(100, 50, 20, 130, ms(2024, 6, 14, 23)), SnapshotStatusKind::needsUpdate},
      {twoSnapshots(100, 50, 20, 130.005, todayNoon), SnapshotStatusKind::reconciled},
      {twoSnapshots(100, 50, 20, 129.995, todayNoon), SnapshotStatusKind::reconciled},
      {twoSnapshots(100, 50, 20, 130.006, todayNoon), SnapshotStatusKind::discrepancy},
  };
  for (const Case& c : cases) EXPECT_EQ(snapshotStatusKind(c.s, kToday), c.kind) << snapshotStatusLabel(c.kind).toStdString();
  EXPECT_EQ(snapshotStatusLabel(SnapshotStatusKind::needsUpdate), "Needs update");
}

// One snapshot, or two that agree with nothing recorded between them: the
// line says there is nothing to check yet, never that anything adds up.
TEST(SnapshotCheck, NothingToCheckYetWithOneSnapshotOrAnEmptyPeriod) {
  AccountSnapshotSummary one;
  one.snapshotBalance = 500;
  one.snapshotDateMs = ms(2024, 6, 15);
  EXPECT_EQ(snapshotCheckLine(one, std::nullopt).kind, CheckLineKind::nothingYet);
  // An empty reconciliation is treated like a missing one. The date in the text is that of the
  // only snapshot, from which the next check will start.
  EXPECT_EQ(snapshotCheckLine(one, SnapshotReconciliation{}).plainText(),
            "Snapshot check: nothing to check yet. The next bank balance you enter is checked against your "
            "transactions since 6/15.");
  // Equal balances and a transaction count of zero together make this an empty period. The 450
  // case below has the same zero count but a different balance, and is a mismatch.
  const AccountSnapshotSummary empty = twoSnapshots(500, 0, 0, 500, ms(2024, 6, 15));
  EXPECT_EQ(snapshotCheckLine(empty, std::nullopt).kind, CheckLineKind::nothingYet);
  EXPECT_EQ(snapshotCheckLine(empty, std::nullopt).plainText(),
            "Snapshot check: nothing to check yet. No transactions were recorded between the 6/1 and 6/15 snapshots.");
  // A figure of the day and the one replacing it: one date, two snapshots.
  AccountSnapshotSummary sameDay = twoSnapshots(500, 0, 0, 500, ms(2024, 6, 15, 18));
  sameDay.priorSnapshotDateMs = ms(2024, 6, 15, 9);
  EXPECT_EQ(snapshotCheckLine(sameDay, std::nullopt).plainText(),
            "Snapshot check: nothing to check yet. No transactions were recorded between the two 6/15 snapshots.");
  // Nothing recorded, and the bank moved: that is a difference.
  EXPECT_EQ(snapshotCheckLine(twoSnapshots(500, 0, 0, 450, ms(2024, 6, 15)), std::nullopt).kind,
            CheckLineKind::mismatch);
  AccountSnapshotSummary none;
  EXPECT_EQ(snapshotCheckLine(none, std::nullopt).kind, CheckLineKind::none) << "no snapshot: no line";
}

TEST(SnapshotCheck, SmallGapsMatchLargerOnesDoNot) {
  // The prediction is 130, and a gap of up to half a cent still matches, the same limit as for the
  // snapshot status.
  for (double gap : {0.004, -0.004, 0.005}) {
    const CheckLine l = snapshotCheckLine(twoSnapshots(100, 50, 20, 130 + gap, ms(2024, 6, 10)), std::nullopt);
    EXPECT_EQ(l.kind, CheckLineKind::matches) << gap;
    // The line quotes the bank's balance, gap included, so the expected text formats 130 + gap
    // rather than the prediction.
    EXPECT_EQ(l.plainText(), "Snapshot check: your transactions since 6/1 add up to the bank balance on 6/10 (" +
                                 formatCurrency(130 + gap) + ").");
  }
  for (double gap : {0.006, -0.006})
    EXPECT_EQ(snapshotCheckLine(twoSnapshots(100, 50, 20, 130 + gap, ms(2024, 6, 10)), std::nullopt).kind,
              CheckLineKind::mismatch)
        << gap;
}

TEST(SnapshotCheck, MismatchSaysWhichWayTheGapGoes) {
  // The bank is 155 - 130 = 25 above the prediction, which points to money in that was not
  // recorded. At 105 it is 25 below, and the hint turns round to a missing expense. The amount is
  // printed without a sign in both cases.
  const CheckLine above = snapshotCheckLine(twoSnapshots(100, 50, 20, 155, ms(2024, 6, 10)), std::nullopt);
  EXPECT_EQ(above.plainText(),
            "Snapshot check: your transactions since the 6/1 snapshot predict $130.00, but the bank said $155.00 on "
            "6/10. $25.00 to find (likely missing money in, or an expense entered twice).");
  const CheckLine below = snapshotCheckLine(twoSnapshots(100, 50, 20, 105, ms(2024, 6, 10)), std::nullopt);
  EXPECT_TRUE(below.plainText().endsWith("$25.00 to find (likely a missing expense, or money in entered twice)."));
  // The amount to find is bold in the line's colour.
  bool accent = false;
  // The text is compared with a whole span, so the amount and "to find" must stay together in one
  // span for this to pass.
  for (const CheckSpan& s : below.spans)
    if (s.text == "$25.00 to find") accent = s.bold && s.tone == CheckSpan::Tone::accent;
  EXPECT_TRUE(accent);
}

TEST(SnapshotCheck, HintsFromTheReconciliation) {
  // The bank is at 87.50 against a prediction of 130, so the gap is -42.50. The amounts in the
  // hints below add up to the same figure.
  const AccountSnapshotSummary s = twoSnapshots(100, 50, 20, 87.5, ms(2024, 6, 10));
  SnapshotReconciliation dup;
  dup.verdict = ReconVerdict::unexplained;
  dup.duplicates = {{"e1", ms(2024, 6, 8), -42.5, "Grocer"}};
  // A fitting move is given as well, to show that a possible duplicate takes precedence: the line
  // has to end with the duplicate.
  dup.moves = {{{ms(2024, 6, 10), 87.5}, {{"x", ms(2024, 6, 9), -1, "Other"}}, true}};
  EXPECT_TRUE(snapshotCheckLine(s, dup).plainText().endsWith(" Possible duplicate: Grocer $42.50 on 6/8."));

  SnapshotReconciliation move;
  move.verdict = ReconVerdict::unexplained;
  // A move of several transactions lists each one, joined by a plus sign, with negative amounts
  // shown as positive: 40.00 + 2.50 = 42.50.
  move.moves = {{{ms(2024, 6, 10), 87.5}, {{"a", ms(2024, 6, 9), -40, "Rent"}, {"b", ms(2024, 6, 9), -2.5, "Fee"}}, true}};
  EXPECT_TRUE(snapshotCheckLine(s, move).plainText().endsWith(
      " It would match if these posted after the snapshot: Rent $40.00 + Fee $2.50."));
}

TEST(SnapshotCheck, TimingLineNamesTheFirstMove) {
  const AccountSnapshotSummary s = twoSnapshots(100, 50, 20, 87.5, ms(2024, 6, 10));
  SnapshotReconciliation r;
  // With a timing verdict but no moves, the line can only say that something posted on a different
  // day.
  r.verdict = ReconVerdict::timing;
  EXPECT_EQ(snapshotCheckLine(s, r).plainText(),
            "Snapshot check: the last 30 days add up, so the $42.50 difference is timing, not missing money. Something "
            "posted on a different day than recorded.");
  // The false flag at the end of the move gives the "already posted by" wording; the moves marked
  // true in the previous test read "posted after the snapshot".
  r.moves = {{{ms(2024, 6, 10), 87.5}, {{"g", ms(2024, 6, 9), -42.5, "Grocer"}}, false}};
  const QString one = snapshotCheckLine(s, r).plainText();
  EXPECT_TRUE(one.endsWith("Likely already posted by the 6/10 snapshot: Grocer $42.50. Set their date to the day they "
                           "posted to clear this."));
  // A second move is not spelled out. It only adds the remark that other combinations fit, so the
  // order of the moves decides which one is named.
  r.moves.push_back({{ms(2024, 6, 10), 87.5}, {{"h", ms(2024, 6, 11), 42.5, "Refund"}}, true});
  EXPECT_TRUE(snapshotCheckLine(s, r).plainText().endsWith(". (Other combinations also fit.)"));
  // Without a result the line stays a mismatch.
  EXPECT_EQ(snapshotCheckLine(s, std::nullopt).kind, CheckLineKind::mismatch);
}

TEST(SnapshotCheck, EarlierPeriodsAreCounted) {
  // The latest period matches at 130, so the note about earlier periods is added to a line that is
  // otherwise good.
  const AccountSnapshotSummary s = twoSnapshots(100, 50, 20, 130, ms(2024, 6, 10));
  SnapshotReconciliation r;
  r.verdict = ReconVerdict::matches;
  r.earlierMismatches = {{{ms(2024, 5, 20), 0}, {ms(2024, 5, 25), 0}, 10}};
  EXPECT_TRUE(snapshotCheckLine(s, r).plainText().endsWith(
      " Earlier in the last 30 days, 1 period (5/20 to 5/25) did not add up by $10.00; later snapshots already correct "
      "the balance."));
  // The differences are summed with their signs: 10 - 25 = -15, shown as $15.00 and not as 35. The
  // wording also changes from "1 period" to "2 periods", with both ranges listed.
  r.earlierMismatches.push_back({{ms(2024, 5, 25), 0}, {ms(2024, 6, 1), 0}, -25});
  const CheckLine two = snapshotCheckLine(s, r);
  EXPECT_TRUE(two.plainText().endsWith(" Earlier in the last 30 days, 2 periods (5/20 to 5/25, 5/25 to 6/1) did not add up "
                                       "by $15.00; later snapshots already correct the balance."));
  // The note has to be the last span, in the muted tone.
  EXPECT_EQ(two.spans.back().tone, CheckSpan::Tone::muted);
}

}  // namespace
