// Category spending: where the money went, category by category.
#include <QSet>
#include <algorithm>
#include <map>

#include "core/database/app_database.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/analytics_months.h"
#include "core/database/daos/analytics_sums.h"
#include "core/database/daos/analytics_walk.h"
#include "core/database/sql_fragments.h"

namespace cw {

namespace {

// Spending rows of one category (id ?3) or, without an id, the uncategorised
// rows: no category or one that is not a visible category.
QString categoryFilter(const std::optional<QString>& id) {
  // ?1 and ?2 are the period's bounds, so the id is the third value, as categoryParams binds it.
  if (id) return QStringLiteral("r.category_id = ?3");
  return QStringLiteral(
      "(r.category_id IS NULL OR NOT EXISTS (SELECT 1 FROM categories c WHERE c.id = r.category_id AND c.is_hidden = 0))");
}

// The spending rows a category read filters: one category's expenses seek
// the spending index by category.
QString categoryRowsSql(const std::optional<QString>& id) {
  // Goes together with categoryFilter: both must be given the same id, since the filter names ?3
  // only when there is one.
  return id ? sql::categorySpendRowsSql(sql::inPeriod) : sql::spendRowsSql(sql::inPeriod);
}

// Binds two values without an id and three with one. Callers that add more parameters number them
// from the size of this list, not from a fixed number.
SqlParams categoryParams(const std::optional<QString>& id, qint64 start, qint64 end) {
  SqlParams p{start, end};
  if (id) p.push_back(*id);
  return p;
}

// Ids that never show as an empty category.
const QSet<QString>& quietIds() {
  // Categories that are left out while they have no spending; with a positive total in either
  // period they are listed like the others.
  static const QSet<QString> ids{"split",  "cc-payments", "internal-transfer", "savings-transfers", "cashback",
                                 "refund", "return",      "statement-credit"};
  return ids;
}

}  // namespace

CategoryPeriodSums categoryPeriodSums(AppDatabase& db, qint64 currentStart, qint64 currentEnd, qint64 priorStart,
                                      qint64 priorEnd) {
  // Only the two category ranges are set, as this read wants neither month sums nor single
  // charges.
  SpendingWalk walk;
  walk.current = SpendingWalk::Range{currentStart, currentEnd};
  walk.prior = SpendingWalk::Range{priorStart, priorEnd};
  return walk.read(db).categories;
}

// Builds one line per visible category, joined in memory with sums already read, so a caller that
// has the sums pays for one small query. Spending under an id that is not visible goes to the
// uncategorised line.
std::vector<CategorySpend> categorySpendingOf(AppDatabase& db, const CategoryPeriodSums& sums) {
  double uncThis = sums.none.current.value_or(0.0);
  double uncPrior = sums.none.prior.value_or(0.0);
  const QueryRows cats = db.customSelect(
      QStringLiteral("SELECT id, name, color, budget_group, budget_amount, budget_period, is_system, user_hidden "
                     "FROM categories WHERE is_hidden = 0"));
  QSet<QString> known;
  for (const QueryRow& c : cats) known.insert(c.text("id"));
  // Hidden and deleted categories have no line of their own, so their sums would vanish from the
  // list. With 10 uncategorised and 5 under a hidden id, the uncategorised total becomes 15.
  for (auto it = sums.byId.cbegin(); it != sums.byId.cend(); ++it) {
    if (!known.contains(it.key())) {
      uncThis += it.value().current.value_or(0.0);
      uncPrior += it.value().prior.value_or(0.0);
    }
  }
  std::vector<CategorySpend> out;
  for (const QueryRow& c : cats) {
    const QString id = c.text("id");
    const auto found = sums.byId.constFind(id);
    // A category without rows has no entry in the sums and counts as zero; it can still be listed,
    // with its budget.
    const double thisTotal = found != sums.byId.cend() ? found->current.value_or(0.0) : 0.0;
    const double priorTotal = found != sums.byId.cend() ? found->prior.value_or(0.0) : 0.0;
    const auto group = c.textOrNull("budget_group");
    // A refund can bring a total below zero, so the test is for more than zero and not for a
    // difference from it. A category without spending in both periods is dropped only when it is a
    // quiet one or belongs to the income or cashback group.
    if (!(thisTotal > 0 || priorTotal > 0)) {
      if (quietIds().contains(id) || group == QStringLiteral("income") || group == QStringLiteral("cashback")) continue;
    }
    out.push_back({id, c.text("name"), c.textOrNull("color"), group, c.realOrNull("budget_amount"),
                   c.textOrNull("budget_period").value_or(QStringLiteral("monthly")), c.integer("is_system") == 1,
                   c.integer("user_hidden") == 1, thisTotal, priorTotal});
  }
  // Listed when either period is positive, so a prior total still shows beside an empty current
  // one. It stands for no category row, so its id, colour and budget keep their defaults.
  if (uncThis > 0 || uncPrior > 0) {
    CategorySpend u;
    u.name = QStringLiteral("Uncategorized");
    u.thisTotal = uncThis;
    u.priorTotal = uncPrior;
    out.push_back(u);
  }
  std::sort(out.begin(), out.end(), [](const CategorySpend& a, const CategorySpend& b) {
    // Equal totals fall back to the name, which gives lines at zero a fixed order. The comparison
    // is by character code, so capitals come before small letters.
    if (a.thisTotal != b.thisTotal) return a.thisTotal > b.thisTotal;
    return a.name < b.name;
  });
  return out;
}

std::vector<CategorySpend> AnalyticsDao::getCategorySpending(qint64 thisStart, qint64 thisEnd, qint64 priorStart,
                                                             qint64 priorEnd) {
  return categorySpendingOf(db_, categoryPeriodSums(db_, thisStart, thisEnd, priorStart, priorEnd));
}

BudgetGroupTotals budgetGroupTotalsOf(AppDatabase& db, const CategoryPeriodSums& sums, double savings, double income) {
  // Each group summed first, as one sum per group was read before.
  QHash<QString, QString> groupOf;
  // Hidden categories are read too: their spending keeps its own budget group here, while the
  // category list counts it as uncategorised.
  for (const QueryRow& c : db.customSelect(QStringLiteral("SELECT id, budget_group FROM categories")))
    if (const auto g = c.textOrNull("budget_group")) groupOf.insert(c.text("id"), *g);
  std::map<QString, std::optional<double>> byGroup;
  // The group for rows without a category, for ids that no longer exist and for categories without
  // a group; it ends up in wants.
  const QString none = QStringLiteral("discretionary");
  auto add = [&](const QString& group, const std::optional<double>& v) {
    if (v) byGroup[group] = byGroup[group].value_or(0.0) + *v;
  };
  add(none, sums.none.current);
  std::vector<QString> ids(sums.byId.keyBegin(), sums.byId.keyEnd());
  // Hash order is not fixed and floating-point sums depend on the order of adding. Sorting the ids
  // gives the same last digits on each run.
  std::sort(ids.begin(), ids.end());
  for (const QString& id : ids) add(groupOf.value(id, none), sums.byId.value(id).current);
  BudgetGroupTotals out;
  for (const auto& [group, total] : byGroup) {
    if (!total) continue;
    // Only the needs group counts as needs and each other name falls to wants, whatever it is.
    // Needs 50, discretionary 20 and a third group of 5 give needs 50 and wants 25.
    if (group == QLatin1String("needs"))
      out.needs += *total;
    else
      out.wants += *total;
  }
  // Savings and income are passed through as the caller worked them out; neither is taken from the
  // category sums.
  out.savings = savings;
  out.income = income;
  return out;
}

// Sums by shown name rather than by id: two visible categories with the same name become one
// total. Ids that are not visible join the uncategorised name.
NamedPeriodTotals namedPeriodTotalsOf(AppDatabase& db, const CategoryPeriodSums& sums) {
  const QString uncategorized = QStringLiteral("Uncategorized");
  struct Visible {
    QString name;
    std::optional<QString> color;
  };
  QHash<QString, Visible> visible;
  for (const QueryRow& c : db.customSelect(QStringLiteral("SELECT id, name, color FROM categories WHERE is_hidden = 0")))
    visible.insert(c.text("id"), {c.text("name"), c.textOrNull("color")});
  // Ids in the order the rows were grouped (none first), so each name's sum
  // adds its ids' sums in one fixed order.
  std::vector<QString> ids(sums.byId.keyBegin(), sums.byId.keyEnd());
  std::sort(ids.begin(), ids.end());
  // The same grouping serves both periods; pick chooses which of an id's two sums is read.
  auto period = [&](auto pick) {
    struct Named {
      std::optional<double> total;
      std::optional<QString> color;
    };
    std::map<QByteArray, std::pair<QString, Named>> byName;  // byte order, as the names were grouped
    auto add = [&](const QString& name, const std::optional<QString>& color, const std::optional<double>& v) {
      // No sum means no rows in this period, so neither the name nor its colour is entered. A
      // name's colour can therefore differ between the two periods.
      if (!v) return;
      auto& [shown, n] = byName[name.toUtf8()];
      shown = name;
      n.total = n.total.value_or(0.0) + *v;
      // Of several categories sharing a name, the colour lowest in byte order wins, whatever order
      // they are added in: #111111 is kept over #222222.
      if (color && (!n.color || n.color->toUtf8() < color->toUtf8())) n.color = color;
    };
    add(uncategorized, std::nullopt, pick(sums.none));
    for (const QString& id : ids) {
      const auto v = visible.constFind(id);
      if (v != visible.cend())
        add(v->name, v->color, pick(sums.byId.value(id)));
      else
        add(uncategorized, std::nullopt, pick(sums.byId.value(id)));
    }
    std::vector<NamedPeriodTotal> out;
    for (const auto& [key, entry] : byName) {
      const auto& [name, n] = entry;
      // Names whose refunds cancel or outweigh their spending are left out of this period.
      if (!(n.total && *n.total > 0)) continue;
      // A visible category that happens to bear the uncategorised name is merged with those rows,
      // and its colour is not shown.
      out.push_back({name, *n.total, name == uncategorized ? std::nullopt : n.color});
    }
    // Stable, so names with equal totals stay in the byte order of the map.
    std::stable_sort(out.begin(), out.end(),
                     [](const NamedPeriodTotal& a, const NamedPeriodTotal& b) { return a.total > b.total; });
    return out;
  };
  NamedPeriodTotals out;
  out.current = period([](const CategoryPeriodSums::Sums& s) { return s.current; });
  out.prior = period([](const CategoryPeriodSums::Sums& s) { return s.prior; });
  return out;
}

std::map<QString, std::vector<double>> AnalyticsDao::getCategoryMonthlyTrend(qint64 start, qint64 end) {
  // Each month's sums by id from the category-first indexes (no sort of the
  // month's rows); the uncategorised, unknown and hidden ids go under "".
  QSet<QString> visible;
  for (const QueryRow& c : db_.customSelect(QStringLiteral("SELECT id FROM categories WHERE is_hidden = 0")))
    visible.insert(c.text("id"));
  // The first and last month are cut to the asked range, so they may cover only part of a month.
  const std::vector<AnalyticsMonth> months = analyticsMonthBounds(start, end);
  std::map<QString, std::vector<double>> out;
  // Adds one month's sums to the result. Ids are merged per key first, so the hidden and unknown
  // ones together make one sum for the month before it goes into the list.
  auto addMonth = [&](std::size_t i, const CategoryPeriodSums& sums, auto pick) {
    std::map<QString, std::optional<double>> byKey;
    auto add = [&](const QString& key, const std::optional<double>& v) {
      if (v) byKey[key] = byKey[key].value_or(0.0) + *v;
    };
    add(QString(), pick(sums.none));
    std::vector<QString> ids(sums.byId.keyBegin(), sums.byId.keyEnd());
    std::sort(ids.begin(), ids.end());
    for (const QString& id : ids) add(visible.contains(id) ? id : QString(), pick(sums.byId.value(id)));
    for (const auto& [key, total] : byKey) {
      auto& list = out[key];
      // A key gets its full list when it first appears. One first seen in the third of five months
      // with a total of 8 starts as 0, 0, 8, 0, 0, so the lists stay the same length and line up
      // with the months.
      if (list.empty()) list.assign(months.size(), 0.0);
      list[i] += *total;
    }
  };
  // Two months a read: the sums' two periods are a month and the next.
  for (std::size_t i = 0; i < months.size(); i += 2) {
    // Five months take three reads: the first and second, the third and fourth, then the fifth
    // alone. The lone month passes its own end as both bounds of the second period, whose sums are
    // not used.
    const bool pair = i + 1 < months.size();
    const CategoryPeriodSums sums =
        categoryPeriodSums(db_, months[i].from, months[i].to, pair ? months[i + 1].from : months[i].to,
                           pair ? months[i + 1].to : months[i].to);
    addMonth(i, sums, [](const CategoryPeriodSums::Sums& s) { return s.current; });
    if (pair) addMonth(i + 1, sums, [](const CategoryPeriodSums::Sums& s) { return s.prior; });
  }
  return out;
}

QHash<QString, qint64> AnalyticsDao::getCategoryLastUsed() {
  // Each category's newest row, read backwards from the category-first
  // indexes (one short walk per category) rather than grouping every row.
  // The expenses' index leads with the spending test: its spending rows and
  // its other visible rows are each walked.
  const QString flag = sql::spendingExpenseFlagSql();
  // %1 is the spending test, %2 the value it must have and %3 a further condition. The filled
  // strings go through one arg call with three values, so a percent sign inside the spending test
  // is not taken for a place to fill.
  const QString newestExpense =
      QStringLiteral("  SELECT c.id AS category_id, (SELECT e.date FROM expenses e WHERE %1 = %2 AND e.category_id = c.id"
                     "%3\n    ORDER BY e.date DESC LIMIT 1) AS d FROM categories c\n");
  // The first part names the columns for the whole union, so d covers the charge and received
  // dates as well. A category whose newest expense is at 100 and newest charge at 120 gets 120;
  // one with no rows yields only NULL dates and is missing from the result.
  const QueryRows rows = db_.customSelect(
      QStringLiteral("SELECT category_id, MAX(d) AS last FROM (\n") +
      newestExpense.arg(flag, QStringLiteral("1"), QString()) + QStringLiteral("  UNION ALL\n") +
      newestExpense.arg(flag, QStringLiteral("0"), QStringLiteral(" AND e.is_hidden = 0")) +
      QStringLiteral(
          "  UNION ALL SELECT c.id, (SELECT ch.charge_date FROM cc_charges ch WHERE ch.category_id = c.id\n"
          "    AND ch.is_hidden = 0 ORDER BY ch.charge_date DESC LIMIT 1) FROM categories c\n"
          "  UNION ALL SELECT category_id, received_date FROM money_received WHERE is_hidden = 0 AND category_id IS NOT NULL\n"
          ") WHERE d IS NOT NULL GROUP BY category_id"));
  QHash<QString, qint64> out;
  for (const QueryRow& r : rows) out.insert(r.text("category_id"), r.integer("last"));
  return out;
}

std::vector<CategoryMerchantTotal> AnalyticsDao::getCategoryTopMerchants(const std::optional<QString>& categoryId,
                                                                         qint64 start, qint64 end) {
  SqlParams p = categoryParams(categoryId, start, end);
  // The limit's number follows the bound values: ?3 without a category, ?4 with one.
  const QString limit = QStringLiteral("?%1").arg(p.size() + 1);
  p.push_back(qint64(4));
  // Merchants are grouped by their exact text, so two spellings count as two merchants, and
  // refunds among the rows lower a merchant's total.
  const QString q = QStringLiteral("SELECT r.merchant AS merchant, SUM(r.amount) AS total FROM (") +
                    categoryRowsSql(categoryId) + QStringLiteral(") r WHERE ") + categoryFilter(categoryId) +
                    QStringLiteral(" GROUP BY r.merchant ORDER BY total DESC LIMIT ") + limit;
  std::vector<CategoryMerchantTotal> out;
  for (const QueryRow& r : db_.customSelect(q, p)) out.push_back({r.text("merchant"), r.real("total")});
  return out;
}

std::vector<CategoryRecentTx> AnalyticsDao::getCategoryRecentTransactions(const std::optional<QString>& categoryId,
                                                                          qint64 start, qint64 end, int limit,
                                                                          int offset) {
  SqlParams p = categoryParams(categoryId, start, end);
  // Limit and offset are ?3 and ?4 without a category, ?4 and ?5 with one; they must be pushed in
  // that order.
  const QString tail = QStringLiteral(" LIMIT ?%1 OFFSET ?%2").arg(p.size() + 1).arg(p.size() + 2);
  p.push_back(qint64(limit));
  p.push_back(qint64(offset));
  // The account name is looked up in the card or the bank table by the row's source. An id with no
  // match gives NULL, which the result carries as no name.
  const QString q = QStringLiteral(
                        "SELECT r.merchant AS merchant, r.d AS d, r.amount AS amount,\n"
                        "  CASE WHEN r.source = 'card' THEN (SELECT name FROM credit_cards WHERE id = r.source_id)\n"
                        "       ELSE (SELECT name FROM bank_accounts WHERE id = r.source_id) END AS src\n"
                        "FROM (") +
                    categoryRowsSql(categoryId) + QStringLiteral(") r WHERE ") + categoryFilter(categoryId) +
                    QStringLiteral(" ORDER BY r.d DESC") + tail;
  std::vector<CategoryRecentTx> out;
  for (const QueryRow& r : db_.customSelect(q, p))
    out.push_back({r.text("merchant"), r.integer("d"), r.real("amount"), r.textOrNull("src")});
  return out;
}

int AnalyticsDao::countCategoryTransactions(const std::optional<QString>& categoryId, qint64 start, qint64 end) {
  // Built from the same rows and filter as the recent transactions, so the count fits the paging
  // of that list; the two need to change together. COUNT returns one row even when nothing
  // matches, so front() has a row to read.
  const QString q = QStringLiteral("SELECT COUNT(*) FROM (") + categoryRowsSql(categoryId) +
                    QStringLiteral(") r WHERE ") + categoryFilter(categoryId);
  return int(db_.customSelect(q, categoryParams(categoryId, start, end)).front().at(0).toInteger());
}

}  // namespace cw
