#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/models/implied_balance_result.h"

namespace cw {

class AppDatabase;

// The balance field waits this long after the last keystroke before the
// drift is recomputed.
inline constexpr int kDriftDebounceMs = 350;
// The web host of app-store product pages; their links are tried as a
// "market://details?id=" link first.
inline constexpr char kAppStoreWebHost[] = "play.google.com";

// Snapshots entered for a day carry 23:00:00.000 local of that day, or
// 23:59 when entered after 23:00.
qint64 snapshotTimestampFor(const QDateTime& moment);

// What the recorded movements predict since the baseline snapshot.
struct DriftInputs {
  double expected = 0;
  double lastSnap = 0;
  qint64 sinceMs = 0;
  bool operator==(const DriftInputs&) const = default;
};

struct DriftComputation {
  std::optional<DriftInputs> inputs;
  std::optional<ImpliedBalanceResult> result;
  bool operator==(const DriftComputation&) const = default;
};

// What the account's transactions say it holds now, counted from its latest
// figure (today's too, which the new one will replace), and, once a figure
// is typed, how far the two are apart: the difference the account will
// state once the figure is saved. Without a snapshot there is nothing to
// check against.
DriftComputation computeDrift(AppDatabase& db, const std::optional<BankAccountWithSnapshot>& account,
                              const QString& balanceText, qint64 nowMs);

// A typed figure and the prediction differ by more than 1.00: before a
// figure is typed there is no difference.
bool showDriftPanel(const std::optional<ImpliedBalanceResult>& result);
bool isSameLocalDay(std::optional<qint64> dateMs, qint64 nowMs);
// Today's snapshot exists and the typed balance still disagrees with the
// prediction by more than half a cent.
bool showDisputeButton(bool sameDayAsLastSnapshot, const std::optional<ImpliedBalanceResult>& result,
                       const QString& balanceText);
// A gap of 25.00 or more is shown in the error tone, smaller ones in amber.
bool driftUsesErrorTone(const std::optional<ImpliedBalanceResult>& result);

std::optional<QString> validateSnapshotBalance(const QString& text, std::optional<double> latestBalance);

// The given account when listed, else the only account, else none.
std::optional<QString> preselectAccountId(const std::vector<BankAccountWithSnapshot>& accounts,
                                          const std::optional<QString>& given);
const BankAccountWithSnapshot* findAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                           const std::optional<QString>& id);
QString disputeAccountName(const BankAccountWithSnapshot* selected, const std::optional<QString>& given);

// The links to try in order for an institution link (empty when it does
// not parse): an app-store page's "market://" form first, then the link.
std::vector<QUrl> institutionLinkAttempts(const QString& link);

}  // namespace cw
