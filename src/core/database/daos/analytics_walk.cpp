#include "core/database/daos/analytics_walk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include <sqlite3.h>

#include "core/database/app_database.h"
#include "core/database/sql_fragments.h"

namespace cw {

namespace {

using Range = SpendingWalk::Range;

// A row's date, read once, compared as the engine compares a stored
// number with an integer bound (a NULL or a text is in no range: the
// range reads never reach one).
class RowDay {
 public:
  RowDay(const FedRow& row, int i) {
    switch (sqlite3_value_type(static_cast<sqlite3_value*>(row.value(i)))) {
      case SQLITE_INTEGER:
        kind_ = Kind::integer;
        integer_ = row.integer(i);
        break;
      case SQLITE_FLOAT:
        kind_ = Kind::real;
        real_ = row.real(i);
        break;
      default:
        break;
    }
  }
  bool in(qint64 from, qint64 to) const {
    if (kind_ == Kind::integer) return integer_ >= from && integer_ < to;
    return kind_ == Kind::real && real_ >= double(from) && real_ < double(to);
  }
  bool in(const std::optional<Range>& r) const { return r && in(r->from, r->to); }

 private:
  enum class Kind { none, integer, real };
  Kind kind_ = Kind::none;
  qint64 integer_ = 0;
  double real_ = 0;
};

// The spans to walk: the asked ranges, overlapping or touching ones merged.
std::vector<Range> spansOf(std::vector<Range> ranges) {
  ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const Range& r) { return !(r.from < r.to); }),
               ranges.end());
  std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
  std::vector<Range> out;
  for (const Range& r : ranges) {
    if (!out.empty() && r.from <= out.back().to)
      out.back().to = std::max(out.back().to, r.to);
    else
      out.push_back(r);
  }
  return out;
}

// Each category's sums of one table's rows, by the id's bytes (NULL apart).
// Looked up once per row: a small open table keyed by the id's length and
// its first and last eight bytes (the whole id up to sixteen bytes).
struct ByCategory {
  struct Key {
    std::size_t size = 0;
    quint64 head = 0, tail = 0;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    std::string id;
    Key key;
    SqlSum current, prior;
  };
  std::vector<Entry> entries;
  std::vector<int> slots = std::vector<int>(64, -1);  // entry index; a power of two, never over half full
  Entry none;

  static Key keyOf(std::string_view id) {
    Key k{id.size(), 0, 0};
    std::memcpy(&k.head, id.data(), std::min<std::size_t>(8, id.size()));
    if (id.size() > 8)
      std::memcpy(&k.tail, id.data() + id.size() - std::min<std::size_t>(8, id.size() - 8),
                  std::min<std::size_t>(8, id.size() - 8));
    return k;
  }
  std::size_t slotOf(const Key& k) const {
    const quint64 h = (k.head * 0x9E3779B97F4A7C15ull) ^ (k.tail * 0xC2B2AE3D27D4EB4Full) ^ k.size;
    return std::size_t(h ^ (h >> 29)) & (slots.size() - 1);
  }
  Entry& of(const FedRow& row, int i) {
    const QByteArrayView bytes = row.utf8(i);
    if (!bytes.data()) return none;
    const std::string_view id(bytes.data(), std::size_t(bytes.size()));
    const Key key = keyOf(id);
    std::size_t at = slotOf(key);
    for (; slots[at] >= 0; at = (at + 1) & (slots.size() - 1)) {
      Entry& e = entries[std::size_t(slots[at])];
      if (e.key == key && (id.size() <= 16 || e.id == id)) return e;
    }
    entries.push_back(Entry{std::string(id), key, {}, {}});
    slots[at] = int(entries.size() - 1);
    if (entries.size() * 2 > slots.size()) {
      slots.assign(slots.size() * 2, -1);
      for (std::size_t e = 0; e < entries.size(); ++e) {
        std::size_t s = slotOf(entries[e].key);
        while (slots[s] >= 0) s = (s + 1) & (slots.size() - 1);
        slots[s] = int(e);
      }
    }
    return entries.back();
  }
  // A row's amount into its category's sums of the periods it lies in.
  void add(const FedRow& row, int idColumn, const SqlSum::Number& amount, bool inCurrent, bool inPrior) {
    if (!inCurrent && !inPrior) return;
    Entry& e = of(row, idColumn);
    if (inCurrent) e.current.add(amount);
    if (inPrior) e.prior.add(amount);
  }
  void addTo(CategoryPeriodSums& out) const {
    auto add = [](std::optional<double>& into, const std::optional<double>& v) {
      if (v) into = into.value_or(0.0) + *v;
    };
    for (const Entry& e : entries) {
      if (!e.current.value() && !e.prior.value()) continue;
      CategoryPeriodSums::Sums& into = out.byId[QString::fromUtf8(e.id.data(), qsizetype(e.id.size()))];
      add(into.current, e.current.value());
      add(into.prior, e.prior.value());
    }
    add(out.none.current, none.current.value());
    add(out.none.prior, none.prior.value());
  }
};

// The two periods' sums of the split rows by category, as the category
// sums always grouped them (splits are few).
void addSplitSums(AppDatabase& db, const Range& current, const Range& prior, CategoryPeriodSums& out) {
  auto twoPeriods = [](const QString& column) -> QString {
    return QStringLiteral("((") + column + QStringLiteral(" >= ?1 AND ") + column + QStringLiteral(" < ?2) OR (") +
           column + QStringLiteral(" >= ?3 AND ") + column + QStringLiteral(" < ?4))");
  };
  const QString sql = QStringLiteral(
                          "SELECT category_id, SUM(CASE WHEN d >= ?1 AND d < ?2 THEN amount END) AS this_total,\n"
                          "  SUM(CASE WHEN d >= ?3 AND d < ?4 THEN amount END) AS prior_total\n"
                          "FROM (") +
                      sql::splitSpendRowsSql(twoPeriods) + QStringLiteral(")\nGROUP BY category_id");
  auto add = [](std::optional<double>& into, const std::optional<double>& v) {
    if (v) into = into.value_or(0.0) + *v;
  };
  for (const QueryRow& r : db.customSelect(sql, {current.from, current.to, prior.from, prior.to})) {
    const auto id = r.textOrNull("category_id");
    CategoryPeriodSums::Sums& into = id ? out.byId[*id] : out.none;
    add(into.current, r.realOrNull("this_total"));
    add(into.prior, r.realOrNull("prior_total"));
  }
}

}  // namespace

// The expenses come from the spending index by date (the test itself
// sought, no row visited): by date, then amount. A category's rows come in
// the order its own index gives them (by date, then amount: its other
// columns are equal among them), so each category's sums are the sums
// read through that index. The card charges come from their spending index
// by date, a category's again by date, then amount as in its index; the
// period and the months take them by day, then as written.
SpendingWalk::Sums SpendingWalk::read(AppDatabase& db) const {
  SqlCipherConnection& conn = db.connection();
  Sums out;
  const bool categories = current || prior;
  const Range cur = current.value_or(Range{}), pri = prior.value_or(Range{});
  const std::optional<Range> monthsRange =
      months.empty() ? std::nullopt : std::optional<Range>(Range{months.front().from, months.back().to});
  std::vector<SqlSum> monthSums(months.size());
  SqlSum periodSum;
  ByCategory expenseCats, chargeCats;

  // The bank rows: the expenses, then (as the bank sums add them) the splits.
  std::vector<Range> bankRanges;
  for (const auto& r : {period, monthsRange})
    if (r) bankRanges.push_back(*r);
  std::vector<Range> expenseRanges = bankRanges;
  if (categories) expenseRanges.insert(expenseRanges.end(), {cur, pri});
  // Without a visible split (the common case) no expense is a split's
  // parent: the walk then tests nothing per row.
  const bool anySplit =
      !db.customSelect(QStringLiteral("SELECT 1 FROM expense_splits WHERE is_hidden = 0 LIMIT 1")).empty();
  const QString expenseSql =
      QStringLiteral("SELECT feed_rows(e.date, e.amount, e.category_id) FROM expenses e WHERE ") +
      (anySplit ? sql::spendingExpenseSumRowSql() : sql::spendingExpenseFlagSql() + QStringLiteral(" = 1")) +
      QStringLiteral(" AND ") + sql::inPeriod(QStringLiteral("e.date"));
  for (const Range& span : spansOf(expenseRanges)) {
    std::size_t m = 0;
    conn.feedRows(expenseSql, {span.from, span.to}, [&](const FedRow& row) {
      const RowDay day(row, 0);
      const SqlSum::Number amount = SqlSum::numberOf(row, 1);
      if (day.in(period)) periodSum.add(amount);
      if (day.in(monthsRange)) {
        // Rows come by date through the spending index, so the month only
        // moves forward; a row out of that order finds its month anew.
        const auto inMonth = [&] { return day.in(months[m].from, months[m].to); };
        while (m + 1 < months.size() && !inMonth()) ++m;
        if (!inMonth())
          for (m = 0; m + 1 < months.size() && !inMonth();) ++m;
        if (inMonth()) monthSums[m].add(amount);
      }
      if (categories) {
        expenseCats.add(row, 2, amount, day.in(current), day.in(prior));
      }
    });
  }
  const QString splitSql = QStringLiteral(
                               "SELECT feed_rows(e.date, s.amount)\n"
                               "    FROM expense_splits s CROSS JOIN expenses e ON e.id = s.expense_id\n"
                               "    WHERE s.is_hidden = 0 AND +e.is_hidden = 0 AND ") +
                           sql::spendingExpenseSql() + QStringLiteral(" AND ") +
                           sql::inPeriod(QStringLiteral("+e.date"));
  for (const Range& span : spansOf(bankRanges)) {
    conn.feedRows(splitSql, {span.from, span.to}, [&](const FedRow& row) {
      const RowDay day(row, 0);
      if (day.in(period)) periodSum.add(row, 1);
      if (day.in(monthsRange)) {
        const auto it = std::find_if(months.begin(), months.end(),
                                     [&](const AnalyticsMonth& mo) { return day.in(mo.from, mo.to); });
        if (it != months.end()) monthSums[std::size_t(it - months.begin())].add(row, 1);
      }
    });
  }
  out.periodBank = periodSum.total();
  for (const SqlSum& s : monthSums) out.monthBank.push_back(s.total());

  // The card charges.
  std::vector<Range> chargeRanges;
  if (charges) chargeRanges.push_back(*charges);
  if (categories) chargeRanges.insert(chargeRanges.end(), {cur, pri});
  const QString chargeSql = QStringLiteral(
                                "SELECT feed_rows(charge_date, rowid, amount, category_id) FROM cc_charges "
                                "WHERE ") +
                            sql::spendingChargeFlagSql() + QStringLiteral(" = 1 AND ") +
                            sql::inPeriod(QStringLiteral("charge_date"));
  for (const Range& span : spansOf(chargeRanges)) {
    conn.feedRows(chargeSql, {span.from, span.to}, [&](const FedRow& row) {
      const RowDay day(row, 0);
      if (day.in(this->charges)) out.charges.push_back({row.integer(0), row.integer(1), row.real(2)});
      if (categories) {
        chargeCats.add(row, 3, SqlSum::numberOf(row, 2), day.in(current), day.in(prior));
      }
    });
  }
  // They came by day (then category, then amount) through the spending
  // index: only each day's few charges need their order as written. Rows
  // out of that order are put by day first.
  const auto byDay = [](const AnalyticsDao::DatedAmount& a, const AnalyticsDao::DatedAmount& b) {
    return a.day < b.day;
  };
  if (!std::is_sorted(out.charges.begin(), out.charges.end(), byDay))
    std::stable_sort(out.charges.begin(), out.charges.end(), byDay);
  for (auto first = out.charges.begin(); first != out.charges.end();) {
    const auto last =
        std::find_if(first, out.charges.end(), [&](const AnalyticsDao::DatedAmount& c) { return c.day != first->day; });
    std::sort(first, last,
              [](const AnalyticsDao::DatedAmount& a, const AnalyticsDao::DatedAmount& b) { return a.row < b.row; });
    first = last;
  }

  // Each category's expenses, then its charges, then its splits, as the
  // sums were always added up.
  if (categories) {
    expenseCats.addTo(out.categories);
    chargeCats.addTo(out.categories);
    addSplitSums(db, cur, pri, out.categories);
  }
  return out;
}

}  // namespace cw
