#include "features/quests/quest_provider.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/quest_dao.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

namespace {

constexpr qint64 kDayMs = 86'400'000;
const QString kWeekKey = QStringLiteral("quest_week_number");

// When an expense was recorded: never its own date.
const QString kRecordedSql = QStringLiteral("COALESCE(created_ts, last_modified)");

bool anyVisible(AppDatabase& db, const char* table) {
  return db
             .customSelect(QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1 WHERE is_hidden = 0) AS found")
                               .arg(QLatin1String(table)))
             .front()
             .integer(QStringLiteral("found")) != 0;
}

qint64 visibleCount(AppDatabase& db, const char* table) {
  return db.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE is_hidden = 0").arg(QLatin1String(table)))
      .front()
      .integer(QStringLiteral("n"));
}

// What every visible savings entry holds together; an "out" entry takes
// money away from a goal, so it counts as minus its amount.
const QString kSignedEntrySql = QStringLiteral("CASE WHEN direction = 'out' THEN -amount ELSE amount END");

double savedTotal(AppDatabase& db) {
  return db
      .customSelect(QStringLiteral("SELECT COALESCE(SUM(") + kSignedEntrySql +
                    QStringLiteral("), 0.0) AS s FROM savings_entries WHERE is_hidden = 0"))
      .front()
      .real(QStringLiteral("s"));
}

// The expense figures the track rules share, read in one pass over the table.
struct ExpenseFigures {
  qint64 count = 0;
  double last30 = 0;
  double last60 = 0;
  double month = 0;  // Ms
  qint64 daysInLast10 = 0;
};

ExpenseFigures expenseFigures(AppDatabase& db, qint64 now, qint64 monthStart, qint64 monthEnd) {
  const QueryRow r =
      db.customSelect(
            QStringLiteral(
                "SELECT COUNT(*) AS n, "
                "COALESCE(SUM(CASE WHEN t >= ?1 THEN amount END), 0.0) AS last30, "
                "COALESCE(SUM(CASE WHEN t >= ?2 THEN amount END), 0.0) AS last60, "
                "COALESCE(SUM(CASE WHEN t >= ?3 AND t < ?4 THEN amount END), 0.0) AS month, "
                "COUNT(DISTINCT CASE WHEN t >= ?5 THEN date(t / 1000, 'unixepoch', 'localtime') END) AS days10 "
                "FROM (SELECT ") +
                kRecordedSql + QStringLiteral(" AS t, amount FROM expenses WHERE is_hidden = 0)"),
            {now - 30 * kDayMs, now - 60 * kDayMs, monthStart, monthEnd, now - 10 * kDayMs})
          .front();
  ExpenseFigures f;
  f.count = r.integer(QStringLiteral("n"));
  f.last30 = r.real(QStringLiteral("last30"));
  f.last60 = r.real(QStringLiteral("last60"));
  f.month = r.real(QStringLiteral("month"));
  f.daysInLast10 = r.integer(QStringLiteral("days10"));
  return f;
}

// Whether the recorded times fall on at least `wanted` local dates; the
// scan stops at the wanted-th date.
bool recordedOnAtLeastDays(AppDatabase& db, int wanted) {
  return db
             .customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT DISTINCT date(") + kRecordedSql +
                               QStringLiteral(" / 1000, 'unixepoch', 'localtime') FROM expenses WHERE is_hidden = 0 "
                                              "LIMIT ?1)"),
                           {qint64(wanted)})
             .front()
             .integer(QStringLiteral("n")) >= wanted;
}

bool someGoalQuarterSaved(AppDatabase& db) {
  const QueryRows rows = db.customSelect(
      QStringLiteral("SELECT g.target_amount AS target, COALESCE(SUM(") + kSignedEntrySql +
      QStringLiteral("), 0.0) AS saved FROM finance_goals g LEFT JOIN savings_entries e "
                     "ON e.goal_id = g.id AND e.is_hidden = 0 WHERE g.is_hidden = 0 GROUP BY g.id"));
  for (const QueryRow& r : rows) {
    const double target = r.real(QStringLiteral("target"));
    if (target > 0 && r.real(QStringLiteral("saved")) / target >= 0.25) return true;
  }
  return false;
}

struct LoanFigures {
  bool anyPaidOff = false;
  bool anyQuarterPaid = false;
};

LoanFigures loanFigures(AppDatabase& db) {
  LoanFigures f;
  for (const QueryRow& r : db.customSelect(QStringLiteral(
           "SELECT principal, current_balance FROM loans WHERE is_hidden = 0"))) {
    const double principal = r.real(QStringLiteral("principal"));
    const double balance = r.real(QStringLiteral("current_balance"));
    if (balance <= 0.01) f.anyPaidOff = true;
    if (principal > 0 && 1.0 - balance / principal >= 0.25) f.anyQuarterPaid = true;
  }
  return f;
}

}  // namespace

int QuestProvider::isoWeekNumber(const QDateTime& local) {
  const QDate date = local.date();
  const QDateTime yearStart = localMidnight(QDate(date.year(), 1, 1));
  const qint64 elapsed = yearStart.msecsTo(local);
  const qint64 d = 1 + elapsed / kDayMs;
  const int k = date.dayOfWeek();
  return int((d - k + 10) / 7);
}

void QuestProvider::checkWeeklyReset(AppDatabase& db) {
  const int week = isoWeekNumber(QDateTime::fromMSecsSinceEpoch(nowMs()));
  auto& config = db.dao<AppConfigDao>();
  std::optional<int> stored;
  if (const std::optional<QString> text = config.getValue(kWeekKey)) {
    bool ok = false;
    const int value = text->toInt(&ok);
    if (ok) stored = value;
  }
  if (stored == week) return;
  db.dao<QuestDao>().resetWeeklyQuests(week);
  config.setValue(kWeekKey, QString::number(week));
}

void QuestProvider::checkAndUnlockConditionalQuests(AppDatabase& db) {
  auto& quests = db.dao<QuestDao>();
  if (anyVisible(db, "credit_cards")) quests.setVisible(QStringLiteral("cc_log_first_charge"));
  if (anyVisible(db, "cc_charges")) {
    quests.setComplete(QStringLiteral("cc_log_first_charge"));
    quests.setVisible(QStringLiteral("cc_reconcile_payment"));
  }
  if (anyVisible(db, "cc_payments")) quests.setComplete(QStringLiteral("cc_reconcile_payment"));
  if (anyVisible(db, "investment_accounts")) quests.setVisible(QStringLiteral("invest_first_snapshot"));
  if (anyVisible(db, "investment_snapshots")) quests.setComplete(QStringLiteral("invest_first_snapshot"));
  if (anyVisible(db, "loans")) quests.setVisible(QStringLiteral("loan_first_payment"));
  if (anyVisible(db, "loan_payments")) {
    quests.setComplete(QStringLiteral("loan_first_payment"));
    quests.setVisible(QStringLiteral("loan_payoff_calc"));
  }
  if (anyVisible(db, "finance_goals")) quests.setVisible(QStringLiteral("goal_first_transfer"));
  if (anyVisible(db, "savings_entries")) quests.setComplete(QStringLiteral("goal_first_transfer"));
  auto& config = db.dao<AppConfigDao>();
  if (config.getValue(QStringLiteral("ai_access_level")) == QStringLiteral("full")) {
    quests.setVisible(QStringLiteral("ai_ask_spending"));
    quests.setVisible(QStringLiteral("ai_ask_payoff"));
  }
  // Only the exact text shows them; anything else hides them again.
  quests.setWeeklyVisible(config.getValue(QStringLiteral("weekly_tasks_enabled")) == QStringLiteral("true"));
}

void QuestProvider::checkBaseQuestCompletions(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey) {
  auto& quests = db.dao<QuestDao>();
  if (hasWrappedMasterKey && hasWrappedMasterKey()) quests.setComplete(QStringLiteral("base_set_pin"));
  if (anyVisible(db, "bank_accounts")) quests.setComplete(QStringLiteral("base_add_bank"));
  if (anyVisible(db, "expenses")) quests.setComplete(QStringLiteral("base_log_expense"));
  if (anyVisible(db, "income_periods")) quests.setComplete(QStringLiteral("base_log_income"));
}

void QuestProvider::checkTrackQuestCompletions(AppDatabase& db) {
  auto& quests = db.dao<QuestDao>();
  auto complete = [&quests](const char* id, bool holds) {
    if (holds) quests.setComplete(QString::fromLatin1(id));
  };
  const qint64 now = nowMs();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  const QDate first(today.year(), today.month(), 1);
  const qint64 monthStart = localMidnight(first).toMSecsSinceEpoch();
  const qint64 monthEnd = localMidnight(first.addMonths(1)).toMSecsSinceEpoch();

  // E, I and G are read once at the start.
  const ExpenseFigures e = expenseFigures(db, now, monthStart, monthEnd);
  const bool anyIncome = anyVisible(db, "income_periods");
  const bool anyGoal = anyVisible(db, "finance_goals");
  const double mi = db.customSelect(QStringLiteral("SELECT COALESCE(SUM(net), 0.0) AS mi FROM income_periods "
                                                   "WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2"),
                                    {monthStart, monthEnd})
                        .front()
                        .real(QStringLiteral("mi"));
  const double ms = e.month;

  complete("track_starter_expense", e.count > 0);
  complete("track_starter_paycheck", anyIncome);
  complete("track_starter_goal", anyGoal);
  complete("track_starter_budget",
           !db.dao<AppConfigDao>().getValue(QStringLiteral("budget_income_target")).value_or(QString()).isEmpty());
  complete("track_builder_7days", e.daysInLast10 >= 7);
  complete("track_builder_30days", e.count > 0 && recordedOnAtLeastDays(db, 30));
  complete("track_builder_goal25", anyGoal && someGoalQuarterSaved(db));
  complete("track_builder_sub", anyVisible(db, "subscriptions"));
  complete("track_manager_loan3", visibleCount(db, "loan_payments") >= 3);
  complete("track_manager_emergency", e.last30 > 0 && e.last30 <= savedTotal(db));
  complete("track_manager_invest", anyVisible(db, "four_oh_one_k_contributions"));
  complete("track_manager_budget", mi > 0 && ms < mi);
  const LoanFigures loans = loanFigures(db);
  complete("track_wealth_debtfree", loans.anyPaidOff);
  const double sixMonths = e.last60 / 2.0 * 6.0;
  complete("track_wealth_6mo", sixMonths > 0 && sixMonths <= savedTotal(db));
  auto& analytics = db.dao<AnalyticsDao>();
  const double n = analytics.calculateNetWorth().netWorth;
  complete("track_wealth_positive", n > 0);
  complete("track_starter_networth", anyVisible(db, "bank_snapshots") || anyVisible(db, "investment_snapshots"));
  complete("track_builder_savings_rate", mi > 0 && (mi - ms) / mi >= 0.10);
  complete("track_manager_paydown", loans.anyQuarterPaid);
  const double a = analytics.getFireExpenseData().avgMonthly;
  const double f = 12.0 * a * 25.0;
  complete("track_wealth_fire_calc", a > 0);
  complete("track_wealth_fire25", f > 0 && n >= 0.25 * f);
  complete("track_fire_calc", a > 0);
  complete("track_fire_10pct", f > 0 && n / f >= 0.10);
  complete("track_fire_25pct", f > 0 && n / f >= 0.25);
  complete("track_fire_50pct", f > 0 && n / f >= 0.50);
  complete("track_fire_fi", f > 0 && n / f >= 1.0);
}

void QuestProvider::initializeOnAppLaunch(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey) {
  checkWeeklyReset(db);
  checkAndUnlockConditionalQuests(db);
  checkBaseQuestCompletions(db, hasWrappedMasterKey);
  checkTrackQuestCompletions(db);
}

void QuestProvider::startWithoutWaiting(PinKeyQuestion hasWrappedMasterKey) {
  QTimer::singleShot(0, QCoreApplication::instance(), [ask = std::move(hasWrappedMasterKey)] {
    AppSession* session = AppSession::current();
    if (!session) return;  // locked again before the pass could start
    // No exception may leave this slot; the next pass repeats every step.
    try {
      initializeOnAppLaunch(session->database(), ask);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Quest pass"), e);
    } catch (...) {
      AppErrorLogger::log(QStringLiteral("Quest pass"), QStringLiteral("Unknown"), QStringLiteral("Unknown failure"));
    }
  });
}

}  // namespace cw
