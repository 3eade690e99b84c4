/*
 * Holds the rules behind entering a balance snapshot: which account starts selected, whether the
 * typed figure is accepted, how far it lies from what the recorded movements predict, and which
 * moment it is stamped with. computeDrift() asks the database for the prediction and yields the
 * result that showDriftPanel(), driftUsesErrorTone() and showDisputeButton() then judge. Links to
 * an institution are turned into a list of addresses to try in order.
 */
#include "features/accounts/snapshot_entry_logic.h"

#include <QUrl>
#include <QUrlQuery>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/account_validators.h"
#include "shared/utils/amount_parser.h"

namespace cw {

namespace {
// Keeps a figure typed to the cent from tipping a threshold by rounding.
constexpr double kSlack = 1e-9;
}  // namespace

// 22:10 gives 23:00, and 23:00 sharp does too; 23:30 gives 23:59. An entry made after 23:00 thus
// sorts behind one made earlier that day.
qint64 snapshotTimestampFor(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  const QDateTime t23(local.date(), QTime(23, 0));
  if (local > t23) return QDateTime(local.date(), QTime(23, 59)).toMSecsSinceEpoch();
  return t23.toMSecsSinceEpoch();
}

DriftComputation computeDrift(AppDatabase& db, const std::optional<BankAccountWithSnapshot>& account,
                              const QString& balanceText, qint64 nowMs) {
  if (!account || !account->lastBalance || !account->lastSnapshotDate) return {};
  // Checked against what the app expects now: the latest figure, today's
  // too (the one the new figure replaces), and what was recorded since.
  DriftComputation out;
  out.inputs = DriftInputs{balanceDao(db).balanceFrom(*account, *account->lastBalance, *account->lastSnapshotDate),
                           *account->lastBalance, *account->lastSnapshotDate};
  // Text that does not parse leaves result empty while inputs stay filled. With 480 expected and
  // 500 typed the discrepancy is +20: positive means the typed figure is above the prediction.
  if (const std::optional<double> entered = tryParseAmount(balanceText))
    out.result = ImpliedBalanceResult{*account->lastBalance,
                                      *entered,
                                      out.inputs->expected,
                                      *entered - out.inputs->expected,
                                      *account->lastSnapshotDate,
                                      snapshotTimestampFor(QDateTime::fromMSecsSinceEpoch(nowMs))};
  return out;
}

bool showDriftPanel(const std::optional<ImpliedBalanceResult>& result) {
  return result && std::abs(result->discrepancyAmount) > 1.00 + kSlack;
}

bool isSameLocalDay(std::optional<qint64> dateMs, qint64 nowMs) {
  return dateMs && QDateTime::fromMSecsSinceEpoch(*dateMs).date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
}

bool showDisputeButton(bool sameDayAsLastSnapshot, const std::optional<ImpliedBalanceResult>& result,
                       const QString& balanceText) {
  if (!sameDayAsLastSnapshot || !result) return false;
  // Parsed afresh, so the answer follows the current text even if result was computed from an
  // earlier one; just the prediction is taken from it.
  const std::optional<double> entered = tryParseAmount(balanceText);
  return entered && std::abs(*entered - result->predictedBalance) > 0.005 + kSlack;
}

bool driftUsesErrorTone(const std::optional<ImpliedBalanceResult>& result) {
  // The slack is subtracted because the limit itself counts: a gap that comes out as 24.9999999999
  // is still taken as 25.00.
  return result && std::abs(result->discrepancyAmount) >= 25.00 - kSlack;
}

std::optional<QString> validateSnapshotBalance(const QString& text, std::optional<double> latestBalance) {
  if (auto error = validateBalance(text)) return error;
  // The dereference relies on validateBalance() having refused text that tryParseAmount() cannot
  // read.
  const double value = *tryParseAmount(text);
  // A difference of one full cent counts as a new figure: 100.01 passes against 100.00, while
  // 100.00 is refused.
  if (latestBalance && std::abs(value - *latestBalance) < 0.01 - kSlack)
    return QStringLiteral("This matches your last snapshot - enter your current bank balance");
  return std::nullopt;
}

// The pointer leads into the caller's vector and dangles once that is reallocated or destroyed.
const BankAccountWithSnapshot* findAccount(const std::vector<BankAccountWithSnapshot>& accounts,
                                           const std::optional<QString>& id) {
  if (!id) return nullptr;
  for (const auto& a : accounts)
    if (a.id == *id) return &a;
  return nullptr;
}

std::optional<QString> preselectAccountId(const std::vector<BankAccountWithSnapshot>& accounts,
                                          const std::optional<QString>& given) {
  if (findAccount(accounts, given)) return given;
  if (accounts.size() == 1) return accounts.front().id;
  return std::nullopt;
}

QString disputeAccountName(const BankAccountWithSnapshot* selected, const std::optional<QString>& given) {
  if (selected) return selected->name;
  if (given) return *given;
  return QStringLiteral("Unknown account");
}

std::vector<QUrl> institutionLinkAttempts(const QString& link) {
  const QUrl url(link.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.isEmpty()) return {};
  std::vector<QUrl> out;
  const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
  if (url.host().compare(QLatin1String(kAppStoreWebHost), Qt::CaseInsensitive) == 0 && !id.isEmpty()) {
    QUrl market;
    market.setScheme(QStringLiteral("market"));
    market.setHost(QStringLiteral("details"));
    // The id was decoded when read, so it is encoded again: a bare & in it would end the value
    // early.
    market.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    out.push_back(market);
  }
  out.push_back(url);
  return out;
}

}  // namespace cw
