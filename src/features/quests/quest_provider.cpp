#include "features/quests/quest_provider.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/quest_dao.h"
#include "core/database/sql_fragments.h"
#include "core/database/table_schema.h"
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

// The bounds that cut the recorded times into the figures' ranges: at most
// 60 days back (or to the month's start), up to the month's end, after it.
std::vector<qint64> figureCuts(qint64 now, qint64 monthStart, qint64 monthEnd) {
  std::vector<qint64> cuts{std::min(now - 60 * kDayMs, monthStart), now - 30 * kDayMs, now - 60 * kDayMs, monthStart,
                           monthEnd};
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

// The figures from one sum per range (none for a range without rows).
ExpenseFigures figuresOf(const std::vector<std::optional<double>>& sums, const std::vector<qint64>& cuts, qint64 now,
                         qint64 monthStart, qint64 monthEnd) {
  ExpenseFigures f;
  for (size_t i = 0; i < cuts.size(); ++i) {
    if (!sums[i]) continue;
    const double sum = *sums[i];
    const qint64 lo = cuts[i];
    const bool endsBy = i + 1 < cuts.size() && cuts[i + 1] <= monthEnd;
    if (lo >= now - 30 * kDayMs) f.last30 += sum;
    if (lo >= now - 60 * kDayMs) f.last60 += sum;
    if (lo >= monthStart && endsBy) f.month += sum;
  }
  return f;
}

// Whether no visible expense lowers a sum: then a sum of some of them is at
// most the sum of all, and a rule a partial sum already fails stays failed.
// When it cannot be told, the sums are read whole.
bool expenseSumsOnlyRise(AppDatabase& db) {
  try {
    // A seek on the partial index of those rows.
    return db.customSelect(QStringLiteral("SELECT NOT EXISTS(SELECT 1 FROM expenses WHERE ") + sql::expenseLowersSumSql() +
                           QStringLiteral(" AND is_hidden = 0)"))
               .front()
               .at(0)
               .toInteger() != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Rows read in another order than a SQL sum's add up with other rounding:
// a partial sum scaled by this stays under the SQL sum of all the rows (the
// rounding of a sum of n amounts of one sign is under n x 2^-53 of it).
constexpr double kUnderRounding = 1.0 - 0x1p-30;

// What the rules over the expense sums compare them with: the saved total
// S and the month's income Mi.
struct SumBounds {
  double saved = 0;
  double monthIncome = 0;
};

// Whether the rules that read the sums (emergency fund, six months, under
// budget, savings rate) already fail with these figures and would with any
// larger ones.
bool sumRulesFailForGood(const ExpenseFigures& f, const SumBounds& b) {
  return f.last30 > b.saved && f.last60 / 2.0 * 6.0 > b.saved && !(b.monthIncome > 0 && f.month < b.monthIncome);
}

// The sums look back at most 60 days (or to the month's start). Their bounds
// cut the recorded-time index into adjacent ranges; each range is summed once,
// straight from the index, and each figure adds the ranges it covers. The
// dates of the last ten days are found by seeks, never by a per-row local date.
ExpenseFigures summedExpenseFigures(AppDatabase& db, qint64 now, qint64 monthStart, qint64 monthEnd) {
  const std::vector<qint64> bounds = figureCuts(now, monthStart, monthEnd);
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
  std::vector<std::optional<double>> sums(bounds.size());
  for (size_t i = 0; i < bounds.size(); ++i)
    if (!r.at(int(i) + 1).isNull()) sums[i] = r.at(int(i) + 1).toReal();
  ExpenseFigures f = figuresOf(sums, bounds, now, monthStart, monthEnd);
  f.any = r.at(0).toInteger() != 0;
  f.sevenDaysInLast10 = f.any && recordedOnAtLeastDays(db, 7, now - 10 * kDayMs);
  return f;
}

// The same figures, or figures a little under the rows' sums that already
// fail the rules over the sums for good: with no expense that lowers a sum,
// the rows are first read one by one and the read stops once those rules
// are decided (after an import the whole history can be recorded within
// the last days); read to the end undecided, the sums are read as above.
ExpenseFigures expenseFigures(AppDatabase& db, qint64 now, qint64 monthStart, qint64 monthEnd,
                              const std::optional<SumBounds>& bounds, bool sumsOnlyRise) {
  if (!bounds || !sumsOnlyRise) return summedExpenseFigures(db, now, monthStart, monthEnd);
  const std::vector<qint64> cuts = figureCuts(now, monthStart, monthEnd);
  std::vector<std::optional<double>> sums(cuts.size());
  std::optional<ExpenseFigures> decided;
  int unchecked = 0;
  db.connection().forEachRowWhile(
      QStringLiteral("SELECT ") + kRecordedSql + QStringLiteral(", amount FROM expenses WHERE is_hidden = 0 AND ") +
          kRecordedSql + QStringLiteral(" >= ?1"),
      {cuts.front()}, [&](const RowCursor& c) {
        // A text sorts after every number, so only the last range takes it.
        size_t range = cuts.size() - 1;
        const int stored = c.storedType(0);
        if (stored == schema::kStoredInteger || stored == schema::kStoredReal) {
          const double t = c.real(0);
          range = size_t(std::upper_bound(cuts.begin(), cuts.end(), t,
                                          [](double v, qint64 cut) { return v < double(cut); }) -
                         cuts.begin() - 1);
        }
        sums[range] = sums[range].value_or(0.0) + c.real(1);
        if (++unchecked < 64) return true;
        unchecked = 0;
        std::vector<std::optional<double>> below(sums.size());
        for (size_t i = 0; i < sums.size(); ++i)
          if (sums[i]) below[i] = *sums[i] * kUnderRounding;
        const ExpenseFigures f = figuresOf(below, cuts, now, monthStart, monthEnd);
        if (sumRulesFailForGood(f, *bounds)) decided = f;
        return !decided;
      });
  if (!decided) return summedExpenseFigures(db, now, monthStart, monthEnd);
  decided->any = true;
  decided->sevenDaysInLast10 = recordedOnAtLeastDays(db, 7, now - 10 * kDayMs);
  return *decided;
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
  // What the sums are compared with, when it reads now; else the sums are
  // read whole and each rule reads its figure as before.
  std::optional<SumBounds> bounds;
  try {
    bounds = SumBounds{rows.value(kSavedTotalSql).toReal(), rows.value(monthIncomeSql).toReal()};
  } catch (const std::exception&) {
  }
  const bool sumsOnlyRise = expenseSumsOnlyRise(db);
  // E, I and G are read once at the start.
  const ExpenseFigures e = expenseFigures(db, now, monthStart, monthEnd, bounds, sumsOnlyRise);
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
    // With no expense that lowers a sum, the twelve months' total is read
    // only until the rules below are decided: a larger total only lowers
    // N / F, so once every share rule fails it fails for good.
    const double a =
        (sumsOnlyRise ? analytics.getFireExpenseDataUntil([n](const FireExpenseData& d) {
          const double fire = 12.0 * d.avgMonthly * 25.0;
          return d.avgMonthly > 0 && (n <= 0 || (n / fire < 0.10 && n < 0.25 * fire));
        })
                                           : analytics.getFireExpenseData())
            .avgMonthly;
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
