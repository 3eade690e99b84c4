/*
 * Rebuilds, from raw rows, how far an account's latest recorded balance lies from the prior one
 * plus the movements between them, and writes the result as CSV beside the app's own figures.
 * buildSnapshotCheckReport reads the data, snapshotCheckCsv groups the rows by account, and one
 * AccountAnalysis per account produces its lines. Writing the detail lines is also what adds up
 * the totals, so writeDetail has to run before summaryLine. The analyses keep pointers into the
 * rows vector, which must stay alive and unchanged until both texts are finished.
 */
#include "features/settings/snapshot_check_report.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/utils/date_formatter.h"
#include "shared/utils/spreadsheet_csv.h"

namespace cw {

namespace {

// Matched to the cells by position alone: summaryLine supplies the first 23 and reconCells the
// last four. A column added here needs its cell at the same place there.
const QStringList kSummaryHeader{
    "account", "snapshots", "prior_snapshot", "prior_balance", "latest_snapshot", "latest_balance", "check_in",
    "check_out", "predicted", "gap", "app_predicted", "gap_if_prior_day_entries_were_after_prior_snapshot",
    "gap_if_latest_day_entries_were_after_latest_snapshot", "since_latest_in", "since_latest_out", "pending_in",
    "pending_out", "app_since_in", "app_since_out", "app_pending_in", "app_pending_out", "report_matches_app",
    "flagged_rows", "verdict_30d", "window_gap_30d", "likely_explanation", "earlier_gaps_30d"};

// Twelve columns, filled by position in both snapshotLine and movementLine. Snapshot lines leave
// the columns that make sense just for movements empty.
const QStringList kDetailHeader{"account", "kind",  "local_time", "epoch_ms", "amount", "status",
                                "label",   "window", "counts_in_check", "counts_in_available", "note", "id"};

// Half a cent. Two sums closer than this count as equal, and an amount smaller than this prints as
// zero.
constexpr double kAgree = 0.005;

// A notCounted row still gets its detail line; it is left out of the sums.
enum class Counting { posted, pending, notCounted };

// A note also raises the flagged count, even on a row that is counted.
struct CountingNote {
  Counting counting;
  QString note;
};

// False for a row without a status, so a missing status is never taken for pending.
bool hasStatus(const SnapshotReportRow& row, const char* status) { return row.status && *row.status == QLatin1String(status); }

// Decides which sum a movement belongs to. Income and expenses without a status count as posted.
// The two differ on an unknown status: income is then left out with a note, while an expense still
// counts as posted unless its card payment says otherwise. Snapshots don't come through here,
// since writeDetail sends them to snapshotLine.
CountingNote countingOf(const SnapshotReportRow& row) {
  if (row.kind == QLatin1String("income") || row.kind == QLatin1String("money_received")) {
    if (hasStatus(row, "pending")) return {Counting::pending, {}};
    if (row.status && *row.status != QLatin1String("posted"))
      return {Counting::notCounted,
              QStringLiteral("status \"") + *row.status + QStringLiteral("\" is neither posted nor pending: not counted")};
    if (row.trPending)
      return {Counting::posted, QStringLiteral("list shows the transfer as pending, but it is counted as posted")};
    return {Counting::posted, {}};
  }
  if (row.kind == QLatin1String("expense")) {
    if (hasStatus(row, "pending")) return {Counting::pending, {}};
    // Has to come before the next test, which dereferences cpStatus.
    if (row.cpLinked && !row.cpStatus)
      return {Counting::notCounted, QStringLiteral("card payment record is hidden or missing: shown but not counted")};
    // The same payment also appears as a card payment record, which the last branch counts as
    // pending; counting this expense too would take the money off twice.
    if (row.cpLinked && *row.cpStatus == QLatin1String("pending"))
      return {Counting::notCounted, QStringLiteral("pending card payment: counted through its card payment record")};
    return {Counting::posted, {}};
  }
  // Card payment records: the expense recording the payment is what counts.
  if (hasStatus(row, "pending")) return {Counting::pending, {}};
  // Carries no note, yet movementLine flags it like other uncounted rows.
  return {Counting::notCounted, {}};
}

// A missing value becomes an empty cell, which keeps "unknown" apart from a real "0.00".
QString reportMoney(const std::optional<double>& v) { return v ? snapshotCheckMoney(*v) : QString(); }

// A row's local time, converted once (each conversion asks the system's time
// zone, which dominates the report over years of rows).
struct LocalStamp {
  QString text;
  QDate day;
};

LocalStamp stampOf(qint64 ms) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
  const QTime t = local.time();
  // Hours 0 and 12 both show as 12: 00:05 gives "12:05 AM", 12:05 gives "12:05 PM" and 14:07 gives
  // "2:07 PM".
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return {formatDateKey(local) + u' ' + QString::number(hour12) + u':' +
              QStringLiteral("%1").arg(t.minute(), 2, 10, QChar(u'0')) + (t.hour() >= 12 ? u" PM" : u" AM"),
          local.date()};
}

// Cells go through spreadsheetCsvCell here, so callers pass raw text. The closing newline lets
// lines simply be appended to each other.
QString csvLine(const QStringList& cells) {
  QStringList out;
  out.reserve(cells.size());
  for (const QString& c : cells) out.append(spreadsheetCsvCell(c));
  return out.join(u',') + u'\n';
}

QString movementText(const ReconTx& tx) {
  return tx.label + u' ' + snapshotCheckMoney(tx.amount) + QStringLiteral(" (") + snapshotCheckTime(tx.atMs) + u')';
}

// Returns four cells on both paths, because the summary columns are positional. No reconciliation,
// or one without a check, gives four empty cells. Otherwise they hold the verdict, the total
// residual, the explanations (moves first, then duplicates) and the earlier gaps.
QStringList reconCells(const SnapshotReconciliation* recon) {
  if (!recon || recon->verdict == ReconVerdict::noCheck) return {QString(), QString(), QString(), QString()};
  QStringList parts;
  for (const ReconMove& move : recon->moves) {
    QStringList txs;
    for (const ReconTx& tx : move.movements) txs.append(movementText(tx));
    // Reads like "posted after the 2026-03-05 2:07 PM snapshot: Rent -900.00 (...)", with several
    // movements of one move joined by " + ".
    parts.append((move.postedAfter ? QStringLiteral("posted after") : QStringLiteral("posted before")) +
                 QStringLiteral(" the ") + snapshotCheckTime(move.snapshot.atMs) + QStringLiteral(" snapshot: ") +
                 txs.join(QStringLiteral(" + ")));
  }
  for (const ReconTx& tx : recon->duplicates) parts.append(QStringLiteral("possible duplicate: ") + movementText(tx));
  QStringList earlier;
  for (const ReconPair& pair : recon->earlierMismatches)
    earlier.append(snapshotCheckTime(pair.earlier.atMs) + QStringLiteral(" to ") + snapshotCheckTime(pair.later.atMs) +
                   QStringLiteral(": ") + snapshotCheckMoney(pair.residual));
  return {reconVerdictName(recon->verdict), snapshotCheckMoney(recon->totalResidual), parts.join(QStringLiteral(" | ")),
          earlier.join(QStringLiteral(" | "))};
}

// One account's detail lines and its summary line.
class AccountAnalysis {
 public:
  // Finds just the two snapshots that bound the check. The sums stay at zero until writeDetail
  // walks the rows.
  AccountAnalysis(const QString& name, const std::vector<const SnapshotReportRow*>& rows) : name_(name), rows_(rows) {
    for (const SnapshotReportRow* r : rows_)
      if (r->kind == QLatin1String("snapshot")) snapshots_.push_back(r);
    // Rows may arrive in another order. Snapshots with equal times keep their input order, so the
    // later one in the input becomes the latest.
    std::stable_sort(snapshots_.begin(), snapshots_.end(),
                     [](const SnapshotReportRow* a, const SnapshotReportRow* b) { return a->atMs < b->atMs; });
    if (!snapshots_.empty()) {
      latest_ = snapshots_.back();
      latestStamp_ = stampOf(latest_->atMs);
    }
    // With a single snapshot prior_ stays null and there is no window to check.
    if (snapshots_.size() >= 2) {
      prior_ = snapshots_[snapshots_.size() - 2];
      priorStamp_ = stampOf(prior_->atMs);
    }
  }

  // Call once: each movement line adds to the running totals, so a second call would double them.
  // Lines keep the order in which the rows were given.
  void writeDetail(QString& out) {
    for (const SnapshotReportRow* r : rows_) out += r->kind == QLatin1String("snapshot") ? snapshotLine(*r) : movementLine(*r);
  }

  // Turns the totals into the summary line. With a prior balance of 1000, 500 in and 200 out, the
  // prediction is 1300; a latest balance of 1250 then gives a gap of -50. Either argument may be
  // null, which leaves its cells empty apart from the match column.
  QString summaryLine(const AccountSnapshotSummary* app, const SnapshotReconciliation* recon) const {
    std::optional<double> latestBalance, priorBalance, predicted, gap, gapPriorDay, gapLatestDay;
    if (latest_) latestBalance = latest_->amount;
    if (prior_) priorBalance = prior_->amount;
    if (latest_) {
      // A lone snapshot predicts itself, so its gap is zero.
      predicted = prior_ ? *priorBalance + checkIn_ - checkOut_ : *latestBalance;
      gap = *latestBalance - *predicted;
    }
    if (prior_) {
      // Supposes that entries earlier on the prior snapshot's day really landed after it. They
      // would then join the prediction, so their signed sum comes off the gap: a gap of -50 with a
      // -50 expense that morning becomes 0.
      gapPriorDay = *gap - priorDaySum_;
      // The opposite case: entries already counted on the latest snapshot's day are supposed to
      // have landed after it. Taking an -80 expense out of the prediction raises it by 80, so a
      // gap of 80 becomes 0.
      gapLatestDay = *gap + latestDaySum_;
    }
    std::optional<double> appPredicted, appSinceIn, appSinceOut, appPendingIn, appPendingOut;
    QString matches = QStringLiteral("yes");
    if (app) {
      // The same formula as above with the app's sums, falling back to the latest balance when the
      // app has no prior one.
      appPredicted = app->priorSnapshotBalance ? *app->priorSnapshotBalance + app->incomeSincePrior - app->expensesSincePrior
                                               : app->snapshotBalance;
      appSinceIn = app->incomeSinceSnapshot;
      appSinceOut = app->expensesSinceSnapshot;
      appPendingIn = app->pendingIncome;
      // The app keeps pending card payments in a separate figure, while pendingOut_ already
      // includes them, so they are added before comparing.
      appPendingOut = app->pendingExpenses + app->pendingCcPayments;
      auto near = [](double a, double b) { return std::fabs(a - b) < kAgree; };
      bool ok = near(sinceIn_, *appSinceIn) && near(sinceOut_, *appSinceOut) && near(pendingIn_, *appPendingIn) &&
                near(pendingOut_, *appPendingOut);
      // Without a prior snapshot this report's check sums are zero by construction, so comparing
      // them would say nothing.
      if (prior_) ok = ok && near(checkIn_, app->incomeSincePrior) && near(checkOut_, app->expensesSincePrior);
      matches = ok ? QStringLiteral("yes") : QStringLiteral("no");
    }
    QStringList cells{name_,
                      QString::number(snapshots_.size()),
                      prior_ ? priorStamp_.text : QString(),
                      reportMoney(priorBalance),
                      latest_ ? latestStamp_.text : QString(),
                      reportMoney(latestBalance),
                      snapshotCheckMoney(checkIn_),
                      snapshotCheckMoney(checkOut_),
                      reportMoney(predicted),
                      reportMoney(gap),
                      reportMoney(appPredicted),
                      reportMoney(gapPriorDay),
                      reportMoney(gapLatestDay),
                      snapshotCheckMoney(sinceIn_),
                      snapshotCheckMoney(sinceOut_),
                      snapshotCheckMoney(pendingIn_),
                      snapshotCheckMoney(pendingOut_),
                      reportMoney(appSinceIn),
                      reportMoney(appSinceOut),
                      reportMoney(appPendingIn),
                      reportMoney(appPendingOut),
                      matches,
                      QString::number(flagged_)};
    cells.append(reconCells(recon));
    return csvLine(cells);
  }

 private:
  QString snapshotLine(const SnapshotReportRow& r) const {
    QString window = QStringLiteral("older snapshot");
    // Compares addresses, not times, so two snapshots taken at the same moment still get different
    // labels.
    if (&r == latest_) window = QStringLiteral("latest snapshot");
    else if (&r == prior_) window = QStringLiteral("prior snapshot");
    return csvLine({name_, r.kind, stampOf(r.atMs).text, QString::number(r.atMs), snapshotCheckMoney(r.amount),
                    QString(), QString(), window, QString(), QString(), QString(), r.id});
  }

  // Each window includes its starting moment. With snapshots at 1000 and 2000, an entry at 1000 is
  // "between snapshots" and one at 2000 is "after latest snapshot". movementLine compares these
  // exact texts to choose the sums, so rewording one here means changing it there too.
  QString windowOf(const SnapshotReportRow& r) const {
    if (!latest_) return QStringLiteral("no snapshot");
    if (r.atMs >= latest_->atMs) return QStringLiteral("after latest snapshot");
    if (!prior_) return QStringLiteral("before latest snapshot");
    if (r.atMs >= prior_->atMs) return QStringLiteral("between snapshots");
    return QStringLiteral("before prior snapshot");
  }

  // Builds the line and, as a side effect, adds the row to the account's totals.
  QString movementLine(const SnapshotReportRow& r) {
    const QString window = windowOf(r);
    const CountingNote c = countingOf(r);
    const bool posted = c.counting == Counting::posted;
    const bool inCheck = posted && window == QLatin1String("between snapshots");
    const bool sinceLatest = posted && window == QLatin1String("after latest snapshot");
    const double magnitude = std::fabs(r.amount);
    const LocalStamp stamp = stampOf(r.atMs);
    // The sign picks the side and the sum grows by the magnitude: an amount of -40 adds 40 to
    // checkOut_. Zero goes to the incoming side.
    if (inCheck) (r.amount >= 0 ? checkIn_ : checkOut_) += magnitude;
    if (sinceLatest) (r.amount >= 0 ? sinceIn_ : sinceOut_) += magnitude;
    // Pending money is added whatever its window, even when dated before the latest snapshot.
    if (c.counting == Counting::pending) (r.amount >= 0 ? pendingIn_ : pendingOut_) += magnitude;
    // This window exists only with a prior snapshot, so priorStamp_ is filled in here.
    if (posted && window == QLatin1String("before prior snapshot") && stamp.day == priorStamp_.day)
      priorDaySum_ += r.amount;
    if (inCheck && stamp.day == latestStamp_.day) latestDaySum_ += r.amount;
    if (c.counting == Counting::notCounted || !c.note.isEmpty()) ++flagged_;
    // A posted row before the latest snapshot is taken as already part of that balance, so it adds
    // nothing to what is available.
    const QString available = c.counting == Counting::pending ? QStringLiteral("yes (pending)")
                              : sinceLatest                   ? QStringLiteral("yes")
                                                              : QStringLiteral("no");
    return csvLine({name_, r.kind, stamp.text, QString::number(r.atMs), snapshotCheckMoney(r.amount),
                    r.status.value_or(QString()), r.label, window, inCheck ? QStringLiteral("yes") : QStringLiteral("no"),
                    available, c.note, r.id});
  }

  QString name_;
  std::vector<const SnapshotReportRow*> rows_;
  std::vector<const SnapshotReportRow*> snapshots_;
  // Borrowed from the caller's rows. prior_ is set only when latest_ is too.
  const SnapshotReportRow* latest_ = nullptr;
  const SnapshotReportRow* prior_ = nullptr;
  LocalStamp latestStamp_, priorStamp_;
  // Magnitudes, so none of these goes below zero; the In or Out name carries the direction.
  double checkIn_ = 0, checkOut_ = 0, sinceIn_ = 0, sinceOut_ = 0, pendingIn_ = 0, pendingOut_ = 0;
  // Signed sums, unlike the ones above, because they correct the gap directly.
  double priorDaySum_ = 0, latestDaySum_ = 0;
  int flagged_ = 0;
};

// Looks up without inserting. The pointer is valid as long as the map keeps that entry.
template <class V>
const V* findIn(const std::map<QString, V>& m, const QString& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

QString snapshotCheckMoney(double value) {
  // Without this, -0.004 would print as "-0.00".
  if (std::fabs(value) < kAgree) return QStringLiteral("0.00");
  return QString::number(value, 'f', 2);
}

QString snapshotCheckTime(qint64 epochMs) { return stampOf(epochMs).text; }

CsvMap snapshotCheckCsv(const std::map<QString, AccountSnapshotSummary>& appFigures,
                        const std::vector<std::pair<QString, QString>>& accounts,
                        const std::map<QString, SnapshotReconciliation>& reconciliations,
                        const std::vector<SnapshotReportRow>& rows) {
  // Serves lookups only: the output follows the order of `accounts`, and within an account the
  // order of `rows`.
  std::map<QString, std::vector<const SnapshotReportRow*>> byAccount;
  for (const SnapshotReportRow& r : rows) byAccount[r.acct].push_back(&r);
  QString summary = csvLine(kSummaryHeader);
  QString detail = csvLine(kDetailHeader);
  for (const auto& [id, name] : accounts) {
    const auto it = byAccount.find(id);
    // An account without rows still gets a summary line, with zero snapshots and blank balances.
    AccountAnalysis analysis(name, it == byAccount.end() ? std::vector<const SnapshotReportRow*>{} : it->second);
    analysis.writeDetail(detail);
    summary += analysis.summaryLine(findIn(appFigures, id), findIn(reconciliations, id));
  }
  return {{QLatin1String(kSnapshotCheckSummaryFile), summary}, {QLatin1String(kSnapshotCheckDetailFile), detail}};
}

CsvMap buildSnapshotCheckReport(AppDatabase& db) {
  DashboardSnapshotReportMixin& report = dashboardSnapshotReport(db);
  const std::vector<std::pair<QString, QString>> accounts = report.snapshotReportAccounts();
  const std::vector<SnapshotReportRow> rows = report.snapshotReportRows();
  std::map<QString, AccountSnapshotSummary> figures;
  // Both maps get an entry for every listed account, so summaryLine sees no null pointers when
  // called through here.
  for (const auto& account : accounts) figures[account.first] = dashboardAccountTx(db).snapshotSummary(account.first);
  std::map<QString, SnapshotReconciliation> recons;
  for (const auto& account : accounts) recons[account.first] = report.reconcileAccountSnapshots(account.first);
  return snapshotCheckCsv(figures, accounts, recons, rows);
}

}  // namespace cw
