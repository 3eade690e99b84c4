// Net worth from the latest recorded balances, and the one stored point a day.
#include <QTimeZone>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

const QString kSavingsClass = QStringLiteral(
    "(COALESCE(a.is_goal_account, 0) = 1 OR COALESCE(a.account_type, '') IN ('savings', 'money_market'))");

// The balance of the account's latest visible snapshot; a date tie goes to
// the snapshot modified last, so each account adds one balance.
QString latestBalanceSql(const QString& snapshots) {
  return QStringLiteral("(SELECT s.balance FROM ") + snapshots +
         QStringLiteral(
             " s WHERE s.account_id = a.id AND s.is_hidden = 0 "
             "ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1)");
}

}  // namespace

const QStringList& AnalyticsDao::netWorthTables() {
  static const QStringList t{"loans", "bank_accounts", "bank_snapshots", "investment_accounts",
                             "investment_snapshots"};
  return t;
}

NetWorthData AnalyticsDao::calculateNetWorth() {
  const QString bank = latestBalanceSql(QStringLiteral("bank_snapshots"));
  const QueryRow r =
      db_.customSelect(
             QStringLiteral("SELECT\n"
                            "  (SELECT COALESCE(SUM(") +
             bank + QStringLiteral("), 0.0) FROM bank_accounts a WHERE a.is_hidden = 0 AND NOT ") + kSavingsClass +
             QStringLiteral(") AS bank,\n  (SELECT COALESCE(SUM(") + bank +
             QStringLiteral("), 0.0) FROM bank_accounts a WHERE a.is_hidden = 0 AND ") + kSavingsClass +
             QStringLiteral(") AS savings,\n  (SELECT COALESCE(SUM(") +
             latestBalanceSql(QStringLiteral("investment_snapshots")) +
             QStringLiteral(
                 "), 0.0) FROM investment_accounts a WHERE a.is_hidden = 0) AS investments,\n"
                 "  (SELECT COALESCE(SUM(current_balance), 0.0) FROM loans "
                 "WHERE is_hidden = 0 AND count_against_net_worth = 1) AS loans"))
          .front();
  NetWorthData d;
  d.bankTotal = r.real("bank");
  d.savingsTotal = r.real("savings");
  d.investmentTotal = r.real("investments");
  d.loanTotal = r.real("loans");
  d.netWorth = d.bankTotal + d.savingsTotal + d.investmentTotal - d.loanTotal;
  return d;
}

Subscription AnalyticsDao::watchNetWorth(dao::OnData<NetWorthData> onData, ErrorFn onError) {
  return db_.watchEach<NetWorthData>(
      netWorthTables(), [*this]() mutable { return calculateNetWorth(); }, std::move(onData), std::move(onError));
}

void AnalyticsDao::upsertNetWorthSnapshot(const NetWorthData& data) {
  const qint64 day = localMidnight(localToday()).toMSecsSinceEpoch();
  const qint64 now = nowMs();
  // Lookup and write commit together so overlapping calls cannot both
  // insert; files that already hold two rows for a day update the newest.
  db_.transaction([&] {
    const QueryRows found = db_.customSelect(QStringLiteral("SELECT id FROM net_worth_snapshots "
                                                            "WHERE snapshot_date = ?1 AND is_hidden = 0 "
                                                            "ORDER BY last_modified DESC LIMIT 1"),
                                             {day});
    if (found.empty()) {
      auto row = NetWorthSnapshotsCompanion::insert(dao::newId(), day, data.netWorth,
                                                    data.bankTotal + data.savingsTotal, now);
      row.investmentTotal = data.investmentTotal;
      row.loanTotal = data.loanTotal;
      db_.insert(row);
      return;
    }
    NetWorthSnapshotsCompanion up;
    up.netWorth = data.netWorth;
    up.bankTotal = data.bankTotal + data.savingsTotal;
    up.investmentTotal = data.investmentTotal;
    up.loanTotal = data.loanTotal;
    up.lastModified = now;
    db_.update(up, QStringLiteral("id = ?"), {found.front().text("id")});
  });
}

std::vector<NetWorthPoint> AnalyticsDao::getNetWorthHistory() {
  // Thousands of daily points: each is placed in the system's zone from its
  // rules, as a local-time conversion asks the C library to check the zone
  // file again for every point.
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QueryRows rows = db_.customSelect(QStringLiteral("SELECT snapshot_date, net_worth FROM net_worth_snapshots "
                                                         "WHERE is_hidden = 0 AND snapshot_date >= ?1 "
                                                         "ORDER BY snapshot_date"),
                                          {qint64(0)});
  std::vector<NetWorthPoint> out;
  out.reserve(rows.size());
  for (const QueryRow& r : rows)
    out.push_back({QDateTime::fromMSecsSinceEpoch(r.integer("snapshot_date"), zone), r.real("net_worth")});
  return out;
}

std::vector<std::optional<NetWorthPoint>> AnalyticsDao::getMonthlyNetWorthSeries(int months) {
  const qint64 now = nowMs();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  const QDate startMonth = QDate(today.year(), today.month(), 1).addMonths(-months);
  const qint64 start = localMidnight(startMonth).toMSecsSinceEpoch();
  // Local months throughout: the newest point of each local month wins.
  // Each point is placed by the zone's rules, as in the history.
  const QTimeZone zone = QTimeZone::systemTimeZone();
  QHash<QString, NetWorthPoint> byMonth;
  for (const QueryRow& r : db_.customSelect(QStringLiteral("SELECT snapshot_date, net_worth FROM net_worth_snapshots "
                                                           "WHERE is_hidden = 0 AND snapshot_date >= ?1 "
                                                           "ORDER BY snapshot_date, last_modified"),
                                            {start})) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(r.integer("snapshot_date"), zone);
    byMonth.insert(at.toString(QStringLiteral("yyyy-MM")), {at, r.real("net_worth")});
  }
  std::vector<std::optional<NetWorthPoint>> out;
  for (const QString& key : analyticsMonthsInRange(start, now + 1)) {
    const auto it = byMonth.constFind(key);
    out.push_back(it == byMonth.cend() ? std::nullopt : std::optional<NetWorthPoint>(*it));
  }
  return out;
}

}  // namespace cw
