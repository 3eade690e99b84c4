/*
 * Turns launch arguments and snapshot summaries into the start-up state, month bounds, balances
 * and verdict text of an account ledger. The functions keep no state, and those that depend on the
 * current day take it as an argument. The snapshot verdicts rest on predictedSnapshotBalance: its
 * gap to the bank's figure decides snapshotGapMatches, which both the status kind and the check
 * line consult after ruling out a missing prior snapshot. snapshotCheckLine then brings in the
 * reconciliation, when there is one, and builds its paragraph span by span in reading order.
 */
#include "features/expenses/account_ledger_logic.h"

#include <QDateTime>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

QString ledgerKindValue(LedgerKind kind) {
  // This tests whether a kind is set, not its value: Expenses is a set optional holding false and
  // goes on to the next line.
  if (!kind) return QStringLiteral("all");
  return *kind ? QStringLiteral("income") : QStringLiteral("expenses");
}

LedgerKind ledgerKindFromMenuValue(const QString& value) {
  if (value == QLatin1String("expenses")) return false;
  if (value == QLatin1String("income")) return true;
  return std::nullopt;
}

LedgerStart ledgerStart(const LedgerStartInput& in, const QDate& today) {
  LedgerStart s;
  s.year = today.year();
  s.month = today.month();
  // Year and month count only as a pair with a month from 1 to 12. Month 13, or a year alone,
  // leaves today's month and the recent view in place.
  const bool monthGiven = in.initialYear && in.initialMonth && *in.initialMonth >= 1 && *in.initialMonth <= 12;
  if (monthGiven) {
    s.showRecent = false;
    s.year = *in.initialYear;
    s.month = *in.initialMonth;
    // A later month than the current one is never shown.
    if (s.year > today.year() || (s.year == today.year() && s.month > today.month())) {
      // With today in May 2026, a request for August 2026 becomes May 2026; showRecent stays
      // false, as for any given month.
      s.year = today.year();
      s.month = today.month();
    }
  }
  // The first match wins: an account or all mode outranks tags, and initialIncomeMode is read only
  // when tags are given.
  if (in.bankAccountId)
    s.kind = std::nullopt;
  else if (in.startInAllMode)
    s.kind = std::nullopt;
  else if (!in.initialTagIds.isEmpty())
    s.kind = in.initialIncomeMode;
  else {
    // Expenses stands in until the remembered kind is read. readLastMode is set on this path
    // alone, so an explicit start keeps its own kind.
    s.kind = false;
    s.readLastMode = true;
  }
  return s;
}

qint64 LedgerMonth::fromMs() const { return QDate(year, month, 1).startOfDay().toMSecsSinceEpoch(); }

// The bound is exclusive: it equals the next month's fromMs, so adjacent months neither overlap
// nor leave a gap. December 2026 ends at the start of January 2027.
qint64 LedgerMonth::toMs() const {
  const LedgerMonth after = month == 12 ? LedgerMonth{year + 1, 1} : LedgerMonth{year, month + 1};
  return after.fromMs();
}

LedgerMonth LedgerMonth::next(const QDate& today) const {
  if (isCurrent(today) || year > today.year() || (year == today.year() && month > today.month())) return *this;
  return month == 12 ? LedgerMonth{year + 1, 1} : LedgerMonth{year, month + 1};
}

// Pending amounts count as if they had posted. A snapshot of 1000 with 200 in, 50 pending in, 300
// out, 100 in pending card payments and 25 in pending expenses leaves 825.
double availableBalance(const AccountSnapshotSummary& s) {
  return s.snapshotBalance + s.incomeSinceSnapshot + s.pendingIncome - s.expensesSinceSnapshot - s.pendingCcPayments -
         s.pendingExpenses;
}

double predictedSnapshotBalance(const AccountSnapshotSummary& s) {
  // Predicting the balance itself makes the gap zero, so a lone snapshot would look like a match.
  // Code that judges the gap has to test priorSnapshotBalance first.
  if (!s.priorSnapshotBalance) return s.snapshotBalance;
  // A stored prediction outranks the sum. Without one, a prior 500 with 200 in and 150 out since
  // then predicts 550.
  if (s.predictedAtSnapshot) return *s.predictedAtSnapshot;
  return *s.priorSnapshotBalance + s.incomeSincePrior - s.expensesSincePrior;
}

SnapshotStatusKind snapshotStatusKind(const AccountSnapshotSummary& s, const QDate& today) {
  if (!s.priorSnapshotBalance) return SnapshotStatusKind::awaitingNext;
  // The snapshot's date is taken in local time to compare with today. This comes before the gap
  // test, so yesterday's snapshot needs an update even when its gap is zero.
  if (QDateTime::fromMSecsSinceEpoch(s.snapshotDateMs).date() != today) return SnapshotStatusKind::needsUpdate;
  if (snapshotGapMatches(s)) return SnapshotStatusKind::reconciled;
  return SnapshotStatusKind::discrepancy;
}

QString snapshotStatusLabel(SnapshotStatusKind kind) {
  switch (kind) {
    case SnapshotStatusKind::awaitingNext:
      return QStringLiteral("Awaiting next snapshot");
    case SnapshotStatusKind::needsUpdate:
      return QStringLiteral("Needs update");
    case SnapshotStatusKind::reconciled:
      return QStringLiteral("Reconciled");
    case SnapshotStatusKind::discrepancy:
      break;
  }
  return QStringLiteral("Discrepancy");
}

QString CheckLine::plainText() const {
  QString out;
  for (const CheckSpan& s : spans) out += s.text;
  return out;
}

QString reconMovementList(const std::vector<ReconTx>& movements) {
  QStringList parts;
  for (const ReconTx& m : movements) parts << m.label + QLatin1Char(' ') + formatCurrency(std::abs(m.amount));
  return parts.join(QStringLiteral(" + "));
}

namespace {

using Tone = CheckSpan::Tone;

CheckSpan plain(QString text) { return {std::move(text), false, Tone::plain}; }
CheckSpan bold(QString text, Tone tone = Tone::plain) { return {std::move(text), true, tone}; }

void appendEarlierNote(std::vector<CheckSpan>& out, const std::optional<SnapshotReconciliation>& result) {
  if (!result || result->earlierMismatches.empty()) return;
  const auto& pairs = result->earlierMismatches;
  const int n = int(pairs.size());
  QStringList spans;
  double residual = 0;
  for (const ReconPair& p : pairs) {
    spans << formatShortDate(p.earlier.atMs) + QStringLiteral(" to ") + formatShortDate(p.later.atMs);
    // Residuals add up with their signs and only the total loses its sign, so +30 and -10 read as
    // 20.
    residual += p.residual;
  }
  QString text = QStringLiteral(" Earlier in the last 30 days, ") + QString::number(n) + QStringLiteral(" period") +
                 (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" (") + spans.join(QStringLiteral(", ")) +
                 QStringLiteral(") did not add up by ") + formatCurrency(std::abs(residual)) +
                 QStringLiteral("; later snapshots already correct the balance.");
  out.push_back({std::move(text), false, Tone::muted});
}

}  // namespace

CheckLine snapshotCheckLine(const AccountSnapshotSummary& s, const std::optional<SnapshotReconciliation>& result) {
  CheckLine line;
  if (s.snapshotDateMs <= 0) return line;
  auto& out = line.spans;
  // One bank figure, or two with nothing recorded between that agree:
  // nothing has been checked.
  if (!s.priorSnapshotBalance) {
    line.kind = CheckLineKind::nothingYet;
    out.push_back(plain(QStringLiteral("Snapshot check: nothing to check yet. The next bank balance you enter is "
                                       "checked against your transactions since ") +
                        formatShortDate(s.snapshotDateMs) + QStringLiteral(".")));
    return line;
  }
  // A nonzero gap goes on to the verdicts below even with no transactions, because the balance
  // moved without a record to explain it.
  if (snapshotGapMatches(s) && s.txCountSincePrior == 0) {
    line.kind = CheckLineKind::nothingYet;
    // Two snapshots of one day (a figure and the one replacing it) are one
    // date, not a span.
    const QString prior = formatShortDate(s.priorSnapshotDateMs);
    const QString latest = formatShortDate(s.snapshotDateMs);
    const QString span =
        prior == latest ? QString(QStringLiteral("two ") + latest) : QString(prior + QStringLiteral(" and ") + latest);
    out.push_back(plain(QStringLiteral("Snapshot check: nothing to check yet. No transactions were recorded between "
                                       "the ") +
                        span + QStringLiteral(" snapshots.")));
    appendEarlierNote(out, result);
    return line;
  }
  const double predicted = predictedSnapshotBalance(s);
  const double gap = s.snapshotBalance - predicted;
  // "Your transactions since the <from> snapshot predict <predicted>, but the
  // bank said ...", with what likely explains the gap.
  const auto mismatch = [&](qint64 fromMs, double predictedThen, bool withHints) {
    // With 900 at the bank and 850 predicted, 50 is missing and money in was likely left out; 800
    // at the bank gives -50 and points to a missing expense.
    const double missing = s.snapshotBalance - predictedThen;
    line.kind = CheckLineKind::mismatch;
    out.push_back(plain(QStringLiteral("Snapshot check: your transactions since the ") + formatShortDate(fromMs) +
                        QStringLiteral(" snapshot predict ")));
    out.push_back(bold(formatCurrency(predictedThen)));
    out.push_back(plain(QStringLiteral(", but the bank said ")));
    out.push_back(bold(formatCurrency(s.snapshotBalance)));
    out.push_back(plain(QStringLiteral(" on ") + formatShortDate(s.snapshotDateMs) + QStringLiteral(". ")));
    out.push_back(bold(formatCurrency(std::abs(missing)) + QStringLiteral(" to find"), Tone::accent));
    out.push_back(plain(missing > 0 ? QStringLiteral(" (likely missing money in, or an expense entered twice).")
                                    : QStringLiteral(" (likely a missing expense, or money in entered twice).")));
    if (!withHints) return;
    // Only the first duplicate is named, and it takes precedence over a move, so the paragraph
    // offers at most one such hint.
    if (result && !result->duplicates.empty()) {
      const ReconTx& d = result->duplicates.front();
      out.push_back(plain(QStringLiteral(" Possible duplicate: ")));
      out.push_back(bold(reconMovementList({d})));
      out.push_back(plain(QStringLiteral(" on ") + formatShortDate(d.atMs) + QStringLiteral(".")));
    } else if (result && !result->moves.empty()) {
      const ReconMove& m = result->moves.front();
      out.push_back(plain(QStringLiteral(" It would match if these posted ") +
                          (m.postedAfter ? QStringLiteral("after") : QStringLiteral("before")) +
                          QStringLiteral(" the snapshot: ")));
      out.push_back(bold(reconMovementList(m.movements)));
      out.push_back(plain(QStringLiteral(".")));
    }
  };
  if (snapshotGapMatches(s)) {
    line.kind = CheckLineKind::matches;
    out.push_back(plain(QStringLiteral("Snapshot check: your transactions since ") +
                        formatShortDate(s.priorSnapshotDateMs) + QStringLiteral(" add up to the bank balance on ") +
                        formatShortDate(s.snapshotDateMs) + QStringLiteral(" (")));
    out.push_back(bold(formatCurrency(s.snapshotBalance)));
    out.push_back(plain(QStringLiteral(").")));
  } else if (!result || result->verdict != ReconVerdict::timing) {
    // Also reached while there is no result yet, so the paragraph can say mismatch first and turn
    // to timing when built again with the result.
    mismatch(s.priorSnapshotDateMs, predicted, true);
  } else {
    // The result is certainly set here, since the branch before took the case without one; the
    // dereferences below rely on that.
    line.kind = CheckLineKind::timing;
    out.push_back(plain(QStringLiteral("Snapshot check: the last 30 days add up, so the ")));
    out.push_back(bold(formatCurrency(std::abs(gap)), Tone::accent));
    out.push_back(plain(QStringLiteral(" difference is timing, not missing money. ")));
    if (result->moves.empty()) {
      out.push_back(plain(QStringLiteral("Something posted on a different day than recorded.")));
    } else {
      const ReconMove& m = result->moves.front();
      out.push_back(plain((m.postedAfter ? QStringLiteral("Likely still in transit at the ")
                                         : QStringLiteral("Likely already posted by the ")) +
                          formatShortDate(m.snapshot.atMs) + QStringLiteral(" snapshot: ")));
      out.push_back(bold(reconMovementList(m.movements)));
      out.push_back(plain(QStringLiteral(". Set their date to the day they posted to clear this.")));
      if (result->moves.size() > 1) out.push_back(plain(QStringLiteral(" (Other combinations also fit.)")));
    }
  }
  appendEarlierNote(out, result);
  return line;
}

}  // namespace cw
