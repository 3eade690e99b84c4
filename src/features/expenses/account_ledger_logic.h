#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/snapshots/snapshot_reconciler.h"

// What the all-transactions ledger and its balance rows work out without a
// window: start-up kind and month, month steps, the available balance and
// the snapshot verdicts.
namespace cw {

// The ledger's kind: true Income, false Expenses, nothing All.
using LedgerKind = std::optional<bool>;

// "income", "expenses" or "all", as the kind chip's menu and the stored key name them.
QString ledgerKindValue(LedgerKind kind);
// "expenses" → Expenses, "income" → Income, anything else → All.
LedgerKind ledgerKindFromMenuValue(const QString& value);

struct LedgerStartInput {
  std::optional<QString> bankAccountId;
  std::optional<int> initialYear;
  std::optional<int> initialMonth;
  bool startInAllMode = false;
  QStringList initialTagIds;
  bool initialIncomeMode = false;
};
struct LedgerStart {
  LedgerKind kind = false;
  bool readLastMode = false;  // the remembered kind decides once read
  int year = 0;
  int month = 1;
  bool showRecent = true;
};
LedgerStart ledgerStart(const LedgerStartInput& in, const QDate& today);

struct LedgerMonth {
  int year = 0;
  int month = 1;
  bool operator==(const LedgerMonth&) const = default;
  // Local midnight of day 1, and of day 1 of the next month.
  qint64 fromMs() const;
  qint64 toMs() const;
  bool isCurrent(const QDate& today) const { return year == today.year() && month == today.month(); }
  LedgerMonth previous() const { return month == 1 ? LedgerMonth{year - 1, 12} : LedgerMonth{year, month - 1}; }
  // Unchanged in the current month: no later month is ever shown.
  LedgerMonth next(const QDate& today) const;
};

// The balance of one bank account from its summary.
double availableBalance(const AccountSnapshotSummary& s);
// Money out that has not posted yet: pending expenses and card payments.
inline double pendingOut(const AccountSnapshotSummary& s) { return s.pendingExpenses + s.pendingCcPayments; }
inline bool hasSnapshot(const AccountSnapshotSummary& s) { return s.snapshotDateMs >= 1; }

// The balance the latest snapshot should show: the prior one plus what was
// recorded since it, as the account's balance counts it, or the latest
// balance without a prior one.
double predictedSnapshotBalance(const AccountSnapshotSummary& s);
// Positive: the bank holds more than the records explain.
inline double snapshotGap(const AccountSnapshotSummary& s) { return s.snapshotBalance - predictedSnapshotBalance(s); }
inline bool snapshotGapMatches(const AccountSnapshotSummary& s) { return recon::isZero(snapshotGap(s)); }

enum class SnapshotStatusKind { awaitingNext, needsUpdate, reconciled, discrepancy };
// The first that holds: no prior snapshot, the latest not taken today
// (local), a matching gap, else a discrepancy.
SnapshotStatusKind snapshotStatusKind(const AccountSnapshotSummary& s, const QDate& today);
QString snapshotStatusLabel(SnapshotStatusKind kind);

// One piece of the check line's paragraph.
struct CheckSpan {
  enum class Tone { plain, accent, muted };
  QString text;
  bool bold = false;
  Tone tone = Tone::plain;
  bool operator==(const CheckSpan&) const = default;
};
// nothingYet: one snapshot, or two with nothing recorded between.
enum class CheckLineKind { none, nothingYet, matches, mismatch, timing };
struct CheckLine {
  CheckLineKind kind = CheckLineKind::none;
  std::vector<CheckSpan> spans;
  QString plainText() const;
};
// The verdict paragraph under the full snapshot banner; nothing without a
// prior snapshot. `result` is the reconciliation once it came back.
CheckLine snapshotCheckLine(const AccountSnapshotSummary& s, const std::optional<SnapshotReconciliation>& result);
// "Grocer $42.50 + Rent $900.00".
QString reconMovementList(const std::vector<ReconTx>& movements);

}  // namespace cw
