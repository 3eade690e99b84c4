#include "features/quests/quest_provider.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/quest_dao.h"
#include "core/error_logger.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

const QString kWeekKey = QStringLiteral("quest_week_number");

// When an expense was recorded: never its own date.
const QString kRecordedSql = QStringLiteral("COALESCE(created_ts, last_modified)");

QString anyVisibleSql(const char* table) {
  return QStringLiteral("EXISTS(SELECT 1 FROM %1 WHERE is_hidden = 0)").arg(QLatin1String(table));
}

QString visibleCountSql(const char* table) {
  return QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE is_hidden = 0)").arg(QLatin1String(table));
}

// What every visible savings entry holds together; an "out" entry takes
// money away from a goal, so it counts as minus its amount.
const QString kSignedEntrySql = QStringLiteral("CASE WHEN direction = 'out' THEN -amount ELSE amount END");

const QString kSavedTotalSql = QStringLiteral("(SELECT COALESCE(SUM(") + kSignedEntrySql +
                               QStringLiteral("), 0.0) FROM savings_entries WHERE is_hidden = 0)");

// The single figures of one step (each an SQL expression; `params` for
// those that take any), read together in one query. When that query fails, each figure is read on its own where a
// rule asks for it, so the rules before the failing read still make their
// marks and the failure comes from the same rule as it always did.
class StepFigures {
 public:
  StepFigures(AppDatabase& db, QStringList expressions, SqlParams params = {})
      : db_(db), params_(std::move(params)) {
    try {
      const QueryRow r = db_.customSelect(QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")), params_)
                             .front();
      for (int i = 0; i < expressions.size(); ++i) values_.emplace(expressions[i], r.at(i));
    } catch (const std::exception&) {
      values_.clear();
    }
  }
  SqlValue value(const QString& expression) {
    if (const auto it = values_.find(expression); it != values_.end()) return it->second;
    // Alone, a figure binds the step's parameters only when it takes them.
    return db_.customSelect(QStringLiteral("SELECT ") + expression, expression.contains(u'?') ? params_ : SqlParams{})
        .front()
        .at(0);
  }
  bool any(const char* table) { return value(anyVisibleSql(table)).toInteger() != 0; }

 private:
  AppDatabase& db_;
  SqlParams params_;
  std::map<QString, SqlValue> values_;
};

// Whether the recorded times from `from` on fall on at least `wanted` local
// dates: the earliest time from the start of each next date on, one index
// seek a date, so the answer never walks the rows of a busy day.
bool recordedOnAtLeastDays(AppDatabase& db, int wanted, qint64 from = std::numeric_limits<qint64>::min()) {
  // ORDER BY with LIMIT stops at the first index entry; MIN of an
  // expression would walk the whole range.
  const QString next = QStringLiteral("SELECT ") + kRecordedSql +
                       QStringLiteral(" AS t FROM expenses WHERE is_hidden = 0 AND ") + kRecordedSql +
                       QStringLiteral(" >= ?1 ORDER BY ") + kRecordedSql + QStringLiteral(" LIMIT 1");
  qint64 cursor = from;
  for (int found = 0; found < wanted; ++found) {
    const QueryRows rows = db.customSelect(next, {cursor});
    if (rows.empty() || rows.front().at(0).isNull()) return false;
    const qint64 t = rows.front().integer(QStringLiteral("t"));
    cursor = localMidnight(QDateTime::fromMSecsSinceEpoch(t).date().addDays(1)).toMSecsSinceEpoch();
  }
  return true;
}

// The expense figures the track rules share.
struct ExpenseFigures {
  bool any = false;
  double last30 = 0;
  double last60 = 0;
  double month = 0;  // Ms
  bool sevenDaysInLast10 = false;
};

// The sums look back at most 60 days (or to the month's start). Their bounds
// cut the recorded-time index into adjacent ranges; each range is summed once,
// straight from the index, and each figure adds the ranges it covers. The
// dates of the last ten days are found by seeks, never by a per-row local date.
ExpenseFigures expenseFigures(AppDatabase& db, qint64 now, qint64 monthStart, qint64 monthEnd) {
  const qint64 last30From = now - 30 * kDayMs;
  const qint64 last60From = now - 60 * kDayMs;
  std::vector<qint64> bounds{std::min(last60From, monthStart), last30From, last60From, monthStart, monthEnd};
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  const QString range = QStringLiteral("(SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 AND ") + kRecordedSql +
                        QStringLiteral(" >= ?%1");
  QString sql = QStringLiteral("SELECT EXISTS(SELECT 1 FROM expenses WHERE is_hidden = 0)");
  SqlParams params;
  for (size_t i = 0; i < bounds.size(); ++i) {
    params.push_back(bounds[i]);
    sql += QStringLiteral(", ") + range.arg(params.size());
    if (i + 1 < bounds.size()) sql += QStringLiteral(" AND ") + kRecordedSql + QStringLiteral(" < ?%1").arg(params.size() + 1);
    sql += u')';
  }
  const QueryRow r = db.customSelect(sql, params).front();
  ExpenseFigures f;
  f.any = r.at(0).toInteger() != 0;
  for (size_t i = 0; i < bounds.size(); ++i) {
    const SqlValue& v = r.at(int(i) + 1);
    if (v.isNull()) continue;
    const double sum = v.toReal();
    const qint64 lo = bounds[i];
    const bool endsBy = i + 1 < bounds.size() && bounds[i + 1] <= monthEnd;
    if (lo >= last30From) f.last30 += sum;
    if (lo >= last60From) f.last60 += sum;
    if (lo >= monthStart && endsBy) f.month += sum;
  }
  f.sevenDaysInLast10 = f.any && recordedOnAtLeastDays(db, 7, now - 10 * kDayMs);
  return f;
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

// One statement over several quest rows by id; an empty list writes nothing.
// `assignments` may use ?1 for now.
void updateQuests(AppDatabase& db, const QStringList& questIds, const QString& assignments) {
  if (questIds.isEmpty()) return;
  SqlParams params{nowMs()};
  QStringList marks;
  for (const QString& id : questIds) {
    params.push_back(id);
    marks << QStringLiteral("?%1").arg(params.size());
  }
  db.customStatement(QStringLiteral("UPDATE quest_state SET ") + assignments + QStringLiteral(" WHERE quest_id IN (") +
                         marks.join(QStringLiteral(", ")) + u')',
                     params, {QStringLiteral("quest_state")});
}

// The marks one step makes, written together when the step ends (the same
// columns as QuestDao's single-quest setVisible and setComplete). When a read
// of the step fails, the marks of the rules before it are written all the
// same and the failure goes on.
class StepMarks {
 public:
  explicit StepMarks(AppDatabase& db) : db_(db) {}
  void show(const char* id) { shown_ << QString::fromLatin1(id); }
  void complete(const char* id) { completed_ << QString::fromLatin1(id); }
  void completeIf(const char* id, bool holds) {
    if (holds) complete(id);
  }
  void write() {
    updateQuests(db_, std::exchange(shown_, {}), QStringLiteral("is_visible = 1, last_modified = ?1"));
    updateQuests(db_, std::exchange(completed_, {}),
                 QStringLiteral("completed = 1, completed_at = ?1, last_modified = ?1"));
  }
  template <class F>
  void run(F&& rules) {
    try {
      rules();
    } catch (...) {
      write();
      throw;
    }
    write();
  }

 private:
  AppDatabase& db_;
  QStringList shown_;
  QStringList completed_;
};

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
  auto& config = db.dao<AppConfigDao>();
  static const char* const kTables[] = {"credit_cards",         "cc_charges", "cc_payments",   "investment_accounts",
                                        "investment_snapshots", "loans",      "loan_payments", "finance_goals",
                                        "savings_entries"};
  QStringList reads;
  for (const char* table : kTables) reads << anyVisibleSql(table);
  StepFigures rows(db, reads);
  StepMarks marks(db);
  marks.run([&] {
    if (rows.any("credit_cards")) marks.show("cc_log_first_charge");
    if (rows.any("cc_charges")) {
      marks.complete("cc_log_first_charge");
      marks.show("cc_reconcile_payment");
    }
    marks.completeIf("cc_reconcile_payment", rows.any("cc_payments"));
    if (rows.any("investment_accounts")) marks.show("invest_first_snapshot");
    marks.completeIf("invest_first_snapshot", rows.any("investment_snapshots"));
    if (rows.any("loans")) marks.show("loan_first_payment");
    if (rows.any("loan_payments")) {
      marks.complete("loan_first_payment");
      marks.show("loan_payoff_calc");
    }
    if (rows.any("finance_goals")) marks.show("goal_first_transfer");
    marks.completeIf("goal_first_transfer", rows.any("savings_entries"));
    if (config.getValue(QStringLiteral("ai_access_level")) == QStringLiteral("full")) {
      marks.show("ai_ask_spending");
      marks.show("ai_ask_payoff");
    }
  });
  // Only the exact text shows them; anything else hides them again.
  quests.setWeeklyVisible(config.getValue(QStringLiteral("weekly_tasks_enabled")) == QStringLiteral("true"));
}

void QuestProvider::checkBaseQuestCompletions(AppDatabase& db, const PinKeyQuestion& hasWrappedMasterKey) {
  StepFigures rows(db, {anyVisibleSql("bank_accounts"), anyVisibleSql("expenses"), anyVisibleSql("income_periods")});
  StepMarks marks(db);
  marks.run([&] {
    marks.completeIf("base_set_pin", hasWrappedMasterKey && hasWrappedMasterKey());
    marks.completeIf("base_add_bank", rows.any("bank_accounts"));
    marks.completeIf("base_log_expense", rows.any("expenses"));
    marks.completeIf("base_log_income", rows.any("income_periods"));
  });
}

void QuestProvider::checkTrackQuestCompletions(AppDatabase& db) {
  const qint64 now = nowMs();
  const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
  const QDate first(today.year(), today.month(), 1);
  const qint64 monthStart = localMidnight(first).toMSecsSinceEpoch();
  const qint64 monthEnd = localMidnight(first.addMonths(1)).toMSecsSinceEpoch();

  // The single figures of the rules, in one query; the month's income takes
  // the month's bounds.
  const QString monthIncomeSql = QStringLiteral(
      "(SELECT COALESCE(SUM(net), 0.0) FROM income_periods WHERE is_hidden = 0 AND pay_date >= ?1 AND pay_date < ?2)");
  const QString loanPaymentsSql = visibleCountSql("loan_payments");
  StepFigures rows(db,
                   {anyVisibleSql("income_periods"), anyVisibleSql("finance_goals"), monthIncomeSql,
                    anyVisibleSql("subscriptions"), loanPaymentsSql, kSavedTotalSql,
                    anyVisibleSql("four_oh_one_k_contributions"), anyVisibleSql("bank_snapshots"),
                    anyVisibleSql("investment_snapshots")},
                   {monthStart, monthEnd});
  // E, I and G are read once at the start.
  const ExpenseFigures e = expenseFigures(db, now, monthStart, monthEnd);
  const bool anyIncome = rows.any("income_periods");
  const bool anyGoal = rows.any("finance_goals");
  const double mi = rows.value(monthIncomeSql).toReal();
  const double ms = e.month;
  const auto savedTotal = [&] { return rows.value(kSavedTotalSql).toReal(); };

  StepMarks marks(db);
  marks.run([&] {
    marks.completeIf("track_starter_expense", e.any);
    marks.completeIf("track_starter_paycheck", anyIncome);
    marks.completeIf("track_starter_goal", anyGoal);
    marks.completeIf("track_starter_budget", !db.dao<AppConfigDao>()
                                                   .getValue(QStringLiteral("budget_income_target"))
                                                   .value_or(QString())
                                                   .isEmpty());
    marks.completeIf("track_builder_7days", e.sevenDaysInLast10);
    marks.completeIf("track_builder_30days", e.any && recordedOnAtLeastDays(db, 30));
    marks.completeIf("track_builder_goal25", anyGoal && someGoalQuarterSaved(db));
    marks.completeIf("track_builder_sub", rows.any("subscriptions"));
    marks.completeIf("track_manager_loan3", rows.value(loanPaymentsSql).toInteger() >= 3);
    marks.completeIf("track_manager_emergency", e.last30 > 0 && e.last30 <= savedTotal());
    marks.completeIf("track_manager_invest", rows.any("four_oh_one_k_contributions"));
    marks.completeIf("track_manager_budget", mi > 0 && ms < mi);
    const LoanFigures loans = loanFigures(db);
    marks.completeIf("track_wealth_debtfree", loans.anyPaidOff);
    const double sixMonths = e.last60 / 2.0 * 6.0;
    marks.completeIf("track_wealth_6mo", sixMonths > 0 && sixMonths <= savedTotal());
    auto& analytics = db.dao<AnalyticsDao>();
    const double n = analytics.calculateNetWorth().netWorth;
    marks.completeIf("track_wealth_positive", n > 0);
    marks.completeIf("track_starter_networth",
                     rows.any("bank_snapshots") || rows.any("investment_snapshots"));
    marks.completeIf("track_builder_savings_rate", mi > 0 && (mi - ms) / mi >= 0.10);
    marks.completeIf("track_manager_paydown", loans.anyQuarterPaid);
    const double a = analytics.getFireExpenseData().avgMonthly;
    const double f = 12.0 * a * 25.0;
    marks.completeIf("track_wealth_fire_calc", a > 0);
    marks.completeIf("track_wealth_fire25", f > 0 && n >= 0.25 * f);
    marks.completeIf("track_fire_calc", a > 0);
    marks.completeIf("track_fire_10pct", f > 0 && n / f >= 0.10);
    marks.completeIf("track_fire_25pct", f > 0 && n / f >= 0.25);
    marks.completeIf("track_fire_50pct", f > 0 && n / f >= 0.50);
    marks.completeIf("track_fire_fi", f > 0 && n / f >= 1.0);
  });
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
