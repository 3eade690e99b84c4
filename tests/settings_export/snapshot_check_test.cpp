/*
 * Checks the report that tests whether an account's movements explain the change between its
 * balance snapshots. Most tests build rows in memory and pass them through run, which calls
 * snapshotCheckCsv and splits the two resulting CSV texts into a Report. Summary lines are then
 * found by account name and column title, detail lines by row id. Accounts, rows, app figures and
 * reconciliations are joined by account id, so a test must use the same id in all of them. The
 * last test reads from a database through buildSnapshotCheckReport instead.
 */
#include <QStringList>

#include "export_fixture.h"
#include "features/settings/snapshot_check_report.h"

namespace cw::test {
namespace {

// One CSV line split into cells, quoted cells unquoted.
QStringList cells(const QString& line) {
  // Starting with one empty cell means a line has one cell more than it has separators, so empty
  // first and last cells are kept.
  QStringList out{QString()};
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar ch = line[i];
    // Must come before the plain quote branch, which would otherwise end the quoted cell at the
    // first of two quotes. The extra step skips the second one: "a ""b"", c",d gives the cells a
    // "b", c and d.
    if (quoted && ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
      out.last() += u'"';
      ++i;
    } else if (ch == u'"') {
      quoted = !quoted;
    } else if (ch == u',' && !quoted) {
      out.append(QString());
    } else {
      out.last() += ch;
    }
  }
  return out;
}

// The final line feed leaves an empty last piece, which is checked and dropped. Splitting this way
// requires that no cell contains a line feed.
QStringList lines(const QString& csv) {
  QStringList out = csv.split(u'\n');
  EXPECT_TRUE(out.last().isEmpty()) << "every line ends with a line feed";
  out.removeLast();
  return out;
}

// Built in local time, as the report's time texts are, so the expected texts do not depend on the
// machine's time zone.
qint64 mar(int d, int h, int m = 0) { return QDateTime(QDate(2026, 3, d), QTime(h, m)).toMSecsSinceEpoch(); }

// A snapshot's amount is the balance itself, not a change, and it has no status.
SnapshotReportRow snap(const QString& acct, const QString& id, qint64 ms, double balance) {
  SnapshotReportRow r;
  r.acct = acct;
  r.kind = QStringLiteral("snapshot");
  r.id = id;
  r.atMs = ms;
  r.amount = balance;
  return r;
}

// Amounts are signed, with money going out negative. The status defaults to posted; passing
// nullopt makes a row without one, which is a case of its own.
SnapshotReportRow move(const QString& acct, const QString& kind, const QString& id, qint64 ms, double amount,
                       std::optional<QString> status = QStringLiteral("posted"), QString label = QStringLiteral("x")) {
  SnapshotReportRow r;
  r.acct = acct;
  r.kind = kind;
  r.id = id;
  r.atMs = ms;
  r.amount = amount;
  r.status = std::move(status);
  r.label = std::move(label);
  return r;
}

struct Report {
  QStringList summary;  // header first
  QStringList detail;
  // The id is the last column of a detail line. An unknown id is recorded as a failure and gives
  // an empty list.
  QStringList detailOf(const QString& id) const {
    for (const QString& l : detail)
      if (cells(l).last() == id) return cells(l);
    ADD_FAILURE() << "no detail line for " << id.toStdString();
    return {};
  }
  QStringList summaryOf(const QString& name) const {
    for (const QString& l : summary)
      if (cells(l).first() == name) return cells(l);
    ADD_FAILURE() << "no summary line for " << name.toStdString();
    return {};
  }
  // The column is looked up by title in the header line, so these checks do not depend on where a
  // column stands.
  QString sum(const QString& name, const char* column) const {
    const qsizetype i = cells(summary.first()).indexOf(QLatin1String(column));
    EXPECT_GE(i, 0) << column;
    return summaryOf(name).value(i);
  }
};

Report run(const std::vector<std::pair<QString, QString>>& accounts, const std::vector<SnapshotReportRow>& rows,
           const std::map<QString, AccountSnapshotSummary>& app = {},
           const std::map<QString, SnapshotReconciliation>& recons = {}) {
  const CsvMap out = snapshotCheckCsv(app, accounts, recons, rows);
  // The order of the two files is part of the result: summary first, then detail.
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].first, "snapshot_check_summary.csv");
  EXPECT_EQ(out[1].first, "snapshot_check_detail.csv");
  return {lines(out[0].second), lines(out[1].second)};
}

TEST(SnapshotCheck, NoAccountsGiveTheTwoHeadersOnly) {
  // The snapshot belongs to an account that is not in the list, so it must not produce a detail
  // line.
  const Report r = run({}, {snap("stray", "s1", mar(1, 9), 10)});
  ASSERT_EQ(r.summary.size(), 1);
  ASSERT_EQ(r.detail.size(), 1);
  EXPECT_EQ(cells(r.summary[0]).size(), 27);
  EXPECT_EQ(cells(r.detail[0]).size(), 12);
  EXPECT_EQ(cells(r.summary[0]).first(), "account");
  EXPECT_EQ(cells(r.summary[0]).last(), "earlier_gaps_30d");
  EXPECT_EQ(r.detail[0], "account,kind,local_time,epoch_ms,amount,status,label,window,counts_in_check,"
                         "counts_in_available,note,id");
}

TEST(SnapshotCheck, WindowsAndSumsForNoneOneAndTwoSnapshots) {
  // A window includes its starting time and excludes its end. A movement at the very time of the
  // prior snapshot counts between the snapshots, and one at the time of the latest counts after
  // it.
  const std::vector<SnapshotReportRow> rows = {
      // No snapshot: nothing counts but the pending row.
      move("a0", "expense", "a0e", mar(2, 10), -20),
      move("a0", "income", "a0p", mar(2, 11), 70, QStringLiteral("pending")),
      // One snapshot.
      move("a1", "expense", "a1before", mar(1, 8), -5),
      snap("a1", "a1s", mar(3, 9), 100),
      move("a1", "income", "a1after", mar(4, 9), 30),
      // Two snapshots (and an older one), movements exactly on both times.
      snap("a2", "a2old", mar(1, 9), 10),
      move("a2", "expense", "a2early", mar(4, 7), -3),
      snap("a2", "a2prior", mar(4, 9), 200),
      move("a2", "money_received", "a2atPrior", mar(4, 9), 50),
      move("a2", "expense", "a2between", mar(6, 12), -20),
      move("a2", "expense", "a2latestDay", mar(8, 8), -10),
      snap("a2", "a2latest", mar(8, 9), 220),
      move("a2", "expense", "a2atLatest", mar(8, 9), -7),
  };
  const Report r = run({{"a0", "None"}, {"a1", "One"}, {"a2", "Two"}}, rows);

  // Cells 7, 8, 9 and 10 of a detail line are the window, whether it counts in the check, whether
  // it counts in the available balance, and the note.
  EXPECT_EQ(r.detailOf("a0e")[7], "no snapshot");
  EXPECT_EQ(r.detailOf("a0e")[8], "no");
  EXPECT_EQ(r.detailOf("a0p")[9], "yes (pending)");
  EXPECT_EQ(r.sum("None", "snapshots"), "0");
  // Without a snapshot these cells are empty rather than 0.00, which would read as a real balance.
  for (const char* empty : {"prior_snapshot", "latest_snapshot", "latest_balance", "predicted", "gap"})
    EXPECT_EQ(r.sum("None", empty), "") << empty;
  EXPECT_EQ(r.sum("None", "pending_in"), "70.00");
  EXPECT_EQ(r.sum("None", "since_latest_out"), "0.00");

  EXPECT_EQ(r.detailOf("a1before")[7], "before latest snapshot");
  EXPECT_EQ(r.detailOf("a1after")[7], "after latest snapshot");
  EXPECT_EQ(r.detailOf("a1after")[9], "yes");
  EXPECT_EQ(r.detailOf("a1s")[7], "latest snapshot");
  // With a single snapshot there is nothing to check, so the prediction is its own balance and the
  // gap is 0.00. The two what-if cells stay empty.
  EXPECT_EQ(r.sum("One", "predicted"), "100.00");
  EXPECT_EQ(r.sum("One", "gap"), "0.00");
  EXPECT_EQ(r.sum("One", "gap_if_prior_day_entries_were_after_prior_snapshot"), "");
  EXPECT_EQ(r.sum("One", "gap_if_latest_day_entries_were_after_latest_snapshot"), "");
  EXPECT_EQ(r.sum("One", "since_latest_in"), "30.00");

  EXPECT_EQ(r.detailOf("a2old")[7], "older snapshot");
  EXPECT_EQ(r.detailOf("a2prior")[7], "prior snapshot");
  EXPECT_EQ(r.detailOf("a2atPrior")[7], "between snapshots");
  EXPECT_EQ(r.detailOf("a2atPrior")[8], "yes");
  EXPECT_EQ(r.detailOf("a2atLatest")[7], "after latest snapshot");
  EXPECT_EQ(r.detailOf("a2early")[7], "before prior snapshot");
  EXPECT_EQ(r.sum("Two", "snapshots"), "3");
  EXPECT_EQ(r.sum("Two", "check_in"), "50.00");
  EXPECT_EQ(r.sum("Two", "check_out"), "30.00");
  // 200 + 50 - 20 - 10 = 220, the latest balance, so the gap is 0.00. The movement of -7 at the
  // latest time is outside the sum.
  EXPECT_EQ(r.sum("Two", "predicted"), "220.00");
  EXPECT_EQ(r.sum("Two", "gap"), "0.00");
  // The prior day's early expense (−3) and the latest day's (−10) as what-ifs.
  EXPECT_EQ(r.sum("Two", "gap_if_prior_day_entries_were_after_prior_snapshot"), "3.00");
  // Moving the -10 past the latest snapshot lifts the prediction to 230, so the gap becomes 220 -
  // 230 = -10. In the same way, counting the earlier -3 lowers it to 217 and gives 3.
  EXPECT_EQ(r.sum("Two", "gap_if_latest_day_entries_were_after_latest_snapshot"), "-10.00");
  EXPECT_EQ(r.sum("Two", "since_latest_out"), "7.00");
  EXPECT_EQ(r.sum("Two", "prior_snapshot"), "2026-03-04 9:00 AM");
  EXPECT_EQ(r.sum("Two", "latest_snapshot"), "2026-03-08 9:00 AM");
  // Without app figures the report agrees with itself.
  EXPECT_EQ(r.sum("Two", "report_matches_app"), "yes");
  EXPECT_EQ(r.sum("Two", "app_predicted"), "");
}

TEST(SnapshotCheck, CountingRulesAndFlags) {
  SnapshotReportRow transfer = move("a", "money_received", "transfer", mar(5, 9), 40);
  transfer.trPending = true;
  SnapshotReportRow hiddenPayment = move("a", "expense", "hiddenPay", mar(5, 10), -25);
  hiddenPayment.cpLinked = true;  // its card payment record is hidden: no status
  SnapshotReportRow pendingPayment = move("a", "expense", "pendingPay", mar(5, 11), -15);
  // Linked and pending: the expense itself does not count, because the card payment record stands
  // for it. Counting both would take the money twice.
  pendingPayment.cpLinked = true;
  pendingPayment.cpStatus = QStringLiteral("pending");
  const std::vector<SnapshotReportRow> rows = {
      snap("a", "s1", mar(1, 9), 0),
      transfer,
      hiddenPayment,
      pendingPayment,
      move("a", "income", "odd", mar(5, 12), 9, QStringLiteral("reversed")),
      move("a", "income", "noStatus", mar(5, 13), 1, std::nullopt),
      move("a", "cc_payment", "record", mar(5, 14), -60, QStringLiteral("posted"), "Card payment record: Visa"),
      move("a", "cc_payment", "recordPending", mar(5, 15), -4, QStringLiteral("pending")),
  };
  const Report r = run({{"a", "Acct"}}, rows);
  EXPECT_EQ(r.detailOf("transfer")[9], "yes");
  EXPECT_EQ(r.detailOf("transfer")[10], "list shows the transfer as pending, but it is counted as posted");
  // Checked on the raw text because cells() strips the quotes: a note containing commas has to be
  // quoted in the file.
  EXPECT_TRUE(r.detail.join(u'\n').contains("\"list shows the transfer as pending, but it is counted as posted\""));
  EXPECT_EQ(r.detailOf("hiddenPay")[9], "no");
  EXPECT_EQ(r.detailOf("hiddenPay")[10], "card payment record is hidden or missing: shown but not counted");
  EXPECT_EQ(r.detailOf("pendingPay")[10], "pending card payment: counted through its card payment record");
  EXPECT_EQ(r.detailOf("odd")[10], "status \"reversed\" is neither posted nor pending: not counted");
  // A row without a status counts as posted, unlike one with an unknown status such as reversed.
  EXPECT_EQ(r.detailOf("noStatus")[9], "yes");
  EXPECT_EQ(r.detailOf("noStatus")[5], "");
  EXPECT_EQ(r.detailOf("record")[9], "no");
  EXPECT_EQ(r.detailOf("record")[10], "");
  EXPECT_EQ(r.detailOf("recordPending")[9], "yes (pending)");
  // transfer (note), hiddenPay, pendingPay, odd, record.
  EXPECT_EQ(r.sum("Acct", "flagged_rows"), "5");
  // 40 from the transfer and 1 from the row without a status; the reversed 9 is left out.
  EXPECT_EQ(r.sum("Acct", "since_latest_in"), "41.00");
  EXPECT_EQ(r.sum("Acct", "since_latest_out"), "0.00");
  // The pending record of 4 is all that counts; the pending linked expense of 15 is not added.
  EXPECT_EQ(r.sum("Acct", "pending_out"), "4.00");
}

TEST(SnapshotCheck, MoneyAndTimeTexts) {
  struct Case {
    double value;
    const char* text;
  };
  // Small negative values must not print as -0.00. The temporary vector lives until the loop ends,
  // so the references into it stay valid.
  for (const Case& c : std::vector<Case>{{-0.004, "0.00"}, {0.004, "0.00"}, {-0.0049, "0.00"}, {0, "0.00"},
                                         {1234.5, "1234.50"}, {-12.345678, "-12.35"}, {0.006, "0.01"}})
    EXPECT_EQ(snapshotCheckMoney(c.value), c.text) << c.value;
  EXPECT_EQ(snapshotCheckTime(mar(5, 14, 7)), "2026-03-05 2:07 PM");
  // Midnight is hour 12 on the 12-hour clock, and hours have no leading zero.
  EXPECT_EQ(snapshotCheckTime(mar(5, 0, 5)), "2026-03-05 12:05 AM");
  const Report r = run({{"a", "A"}}, {snap("a", "s", mar(1, 9), -0.004)});
  EXPECT_EQ(r.detailOf("s")[4], "0.00");
  EXPECT_EQ(r.sum("A", "latest_balance"), "0.00");
}

TEST(SnapshotCheck, AppFiguresAndReconciliationCells) {
  const std::vector<SnapshotReportRow> rows = {
      snap("a", "s1", mar(1, 9), 100), move("a", "income", "in", mar(2, 9), 50),
      move("a", "expense", "out", mar(3, 9), -20), snap("a", "s2", mar(4, 9), 125),
      move("a", "expense", "late", mar(5, 9), -8), move("a", "expense", "pend", mar(5, 10), -3, QStringLiteral("pending"))};
  // The app's own figures for the same account: 100 + 50 - 20 = 130 predicted against a balance of
  // 125, a gap of -5. The rows above give the same sums, which is what report_matches_app
  // compares.
  AccountSnapshotSummary app;
  app.snapshotBalance = 125;
  app.priorSnapshotBalance = 100;
  app.incomeSincePrior = 50;
  app.expensesSincePrior = 20;
  app.expensesSinceSnapshot = 8;
  app.pendingExpenses = 1;
  // The two pending figures make 3.004 where the rows give 3. Both print as 3.00, and a difference
  // this small must still count as a match.
  app.pendingCcPayments = 2.004;  // within the tolerance of the report's 3
  SnapshotReconciliation recon;
  recon.verdict = ReconVerdict::timing;
  recon.totalResidual = -0.001;
  // The two entries sum to -8 + 3 = -5, the size of the gap they are meant to explain. They are
  // joined with a plus sign, and the possible duplicate follows after a bar.
  recon.moves = {ReconMove{{mar(4, 9), 125}, {{"late", mar(5, 9), -8, "Shop"}, {"x", mar(5, 10), 3, "Refund"}}, true}};
  recon.duplicates = {{"dup", mar(3, 9), -20, "Twice"}};
  recon.earlierMismatches = {ReconPair{{mar(1, 9), 100}, {mar(4, 9), 125}, 5}};

  Report r = run({{"a", "A"}}, rows, {{"a", app}}, {{"a", recon}});
  EXPECT_EQ(r.sum("A", "app_predicted"), "130.00");
  EXPECT_EQ(r.sum("A", "gap"), "-5.00");
  EXPECT_EQ(r.sum("A", "app_pending_out"), "3.00");
  EXPECT_EQ(r.sum("A", "report_matches_app"), "yes");
  EXPECT_EQ(r.sum("A", "verdict_30d"), "timing");
  EXPECT_EQ(r.sum("A", "window_gap_30d"), "0.00");
  EXPECT_EQ(r.sum("A", "earlier_gaps_30d"), "2026-03-01 9:00 AM to 2026-03-04 9:00 AM: 5.00");
  const QString summary = r.summary[1];
  EXPECT_TRUE(summary.contains("posted after the 2026-03-04 9:00 AM snapshot: Shop -8.00 (2026-03-05 9:00 AM) + "
                               "Refund 3.00 (2026-03-05 10:00 AM) | possible duplicate: Twice -20.00 (2026-03-03 9:00 AM)"))
      << summary.toStdString();

  // The rows still give 50, so a difference of 1 in one sum is enough to turn the match to no.
  app.incomeSincePrior = 49;  // the check's own sum differs
  r = run({{"a", "A"}}, rows, {{"a", app}}, {{"a", recon}});
  EXPECT_EQ(r.sum("A", "report_matches_app"), "no");

  // The moves, duplicates and earlier gaps are still filled in; this verdict alone must blank all
  // four cells.
  recon.verdict = ReconVerdict::noCheck;
  r = run({{"a", "A"}}, rows, {{"a", app}}, {{"a", recon}});
  for (const char* empty : {"verdict_30d", "window_gap_30d", "likely_explanation", "earlier_gaps_30d"})
    EXPECT_EQ(r.sum("A", empty), "") << empty;
}

// The check sums are compared only when the app knows a prior snapshot.
TEST(SnapshotCheck, WithoutPriorTheCheckSumsAreNotCompared) {
  AccountSnapshotSummary app;
  app.snapshotBalance = 10;
  // Far from what the rows give, yet it must not matter: with no prior balance set, the prediction
  // is simply the snapshot balance of 10.
  app.incomeSincePrior = 999;
  const Report r = run({{"a", "A"}}, {snap("a", "s", mar(1, 9), 10)}, {{"a", app}});
  EXPECT_EQ(r.sum("A", "report_matches_app"), "yes");
  EXPECT_EQ(r.sum("A", "app_predicted"), "10.00");
}

using SnapshotCheckDb = ExportTest;

TEST_F(SnapshotCheckDb, ReadsVisibleAccountsInNameOrderWithTheirRows) {
  // Beta is inserted first, so finding Alpha on the first line shows that the accounts are sorted
  // by name.
  run("INSERT INTO bank_accounts (id, name, last_modified) VALUES ('b', 'Beta', 0), ('a', 'Alpha', 0)", {});
  run("INSERT INTO bank_accounts (id, name, last_modified, is_hidden) VALUES ('h', 'Hidden', 0, 1)", {});
  run("INSERT INTO bank_snapshots (id, account_id, balance, snapshot_date, last_modified) VALUES "
      "('s1', 'a', 100, ?, 0), ('s2', 'a', 90, ?, 0)",
      {mar(2026, 3, 1), mar(2026, 3, 4)});
  expense("Shop", 10, mar(2026, 3, 2), {}, QStringLiteral("a"));
  const CsvMap out = buildSnapshotCheckReport(*db);
  const QStringList summary = lines(out[0].second);
  // The header and two accounts; the hidden one gets no line.
  ASSERT_EQ(summary.size(), 3);
  EXPECT_EQ(cells(summary[1]).first(), "Alpha");
  EXPECT_EQ(cells(summary[2]).first(), "Beta");
  EXPECT_EQ(cells(summary[1])[9], "0.00");  // 100 − 10 = 90
  // The header, Alpha's two snapshots and its one expense. Beta has no movements and so adds no
  // detail line, though it keeps its summary line.
  EXPECT_EQ(lines(out[1].second).size(), 4);
}

}  // namespace
}  // namespace cw::test
