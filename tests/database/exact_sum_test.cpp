// The exact sum the balances add their amounts with, in memory and in SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "core/database/app_database.h"
#include "core/database/exact_sum.h"
#include "core/database/sqlcipher_connection.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

quint64 bits(double x) { return std::bit_cast<quint64>(x); }

double sumOf(const std::vector<double>& values) {
  ExactSum s;
  for (double v : values) s.add(v);
  return s.value();
}

// Money-sized amounts (cents up to a million) fit a quad-precision sum
// exactly: 80 bits of range and a few thousand terms stay inside its 113.
double quadReference(const std::vector<double>& values) {
  __float128 total = 0;
  for (double v : values) total += v;
  return static_cast<double>(total);
}

std::vector<double> moneyAmounts(unsigned seed, int n) {
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<qint64> cents(-100'000'000, 100'000'000);
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(static_cast<double>(cents(random)) / 100.0);
  return values;
}

TEST(ExactSum, MoneyAmountsSumToTheCorrectlyRoundedTotalInAnyOrder) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::vector<double> values = moneyAmounts(seed, 5000);
    const double expected = quadReference(values);
    EXPECT_EQ(bits(sumOf(values)), bits(expected)) << seed;
    std::mt19937 shuffle(seed);
    for (int round = 0; round < 3; ++round) {
      std::shuffle(values.begin(), values.end(), shuffle);
      EXPECT_EQ(bits(sumOf(values)), bits(expected)) << seed << " round " << round;
    }
    std::sort(values.begin(), values.end());
    EXPECT_EQ(bits(sumOf(values)), bits(expected)) << seed;
  }
}

TEST(ExactSum, TakingAmountsAwayGivesTheSumOfTheRestToTheLastBit) {
  const std::vector<double> values = moneyAmounts(7, 3000);
  ExactSum all;
  for (double v : values) all.add(v);
  ExactSum kept = all;
  std::vector<double> rest;
  ExactSum gone;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 3 == 0) {
      kept.remove(values[i]);
      gone.add(values[i]);
    } else {
      rest.push_back(values[i]);
    }
  }
  EXPECT_EQ(bits(kept.value()), bits(sumOf(rest)));
  ExactSum viaWhole = all;
  viaWhole.remove(gone);
  EXPECT_EQ(bits(viaWhole.value()), bits(sumOf(rest)));
  ExactSum back = kept;
  back.add(gone);
  EXPECT_EQ(bits(back.value()), bits(all.value()));
}

// Sums a plain left-to-right addition gets wrong, and the edges.
TEST(ExactSum, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> values;
    double expected;
  } cases[] = {
      {"nothing", {}, 0.0},
      {"ten dimes make a dollar", std::vector<double>(10, 0.1), 1.0},
      {"a small amount lost next to a large one", {1e16, 1.0, -1e16}, 1.0},
      {"ties round to even across the partials", {1e-16, 1.0, 1e16}, 1e16 + 2.0},
      {"everything cancels, to +0", {-0.0, 5.25, -5.25}, 0.0},
      {"a negative zero alone is +0", {-0.0}, 0.0},
      {"an infinity wins", {1.0, inf}, inf},
      {"both infinities give NaN", {inf, -inf}, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const auto& c : cases) {
    const double got = sumOf(c.values);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got)) << c.what;
    else
      EXPECT_EQ(bits(got), bits(c.expected)) << c.what << ": " << got;
  }
  ExactSum s;
  s.add(inf);
  s.add(2.5);
  s.remove(inf);
  EXPECT_EQ(s.value(), 2.5) << "an infinity taken away again";
}

// The SQL aggregate the balance statements sum with gives what ExactSum
// gives, and NULL (as SUM) over no value.
TEST(ExactSum, TheSqlAggregateAgreesWithTheSumInMemory) {
  test::TempDir dir;
  AppDatabase db{openEncryptedDatabaseAtPath(test::testKey(), dir.file("sum.db")), MigrationStrategy{}};
  db.customStatement("CREATE TABLE t (v REAL)");
  const std::vector<double> values = moneyAmounts(11, 400);
  db.transaction([&] {
    for (double v : values) db.customStatement("INSERT INTO t (v) VALUES (?)", {v});
    db.customStatement("INSERT INTO t (v) VALUES (NULL)");
  });
  for (const char* order : {"rowid ASC", "rowid DESC", "v ASC"}) {
    const double got =
        db.customSelect(QStringLiteral("SELECT exact_total(v) FROM (SELECT v FROM t ORDER BY %1)").arg(order))
            .front()
            .at(0)
            .toReal();
    EXPECT_EQ(bits(got), bits(sumOf(values))) << order;
  }
  EXPECT_TRUE(db.customSelect("SELECT exact_total(v) FROM t WHERE v > 1e300").front().at(0).isNull());
}

// A sum fed the rows of a statement (feed_rows) adds them as SUM does, to
// the bit and in kind: integers exactly until another kind comes, a text
// by its leading number, NULLs left out, none for no value, an integer
// overflow an error.
TEST(SqlSum, AddsTheRowsAsTheEnginesSumDoes) {
  test::TempDir dir;
  AppDatabase db{openEncryptedDatabaseAtPath(test::testKey(), dir.file("sum.db")), MigrationStrategy{}};
  db.customStatement("CREATE TABLE t (k INTEGER, v)");
  struct Case {
    const char* name;
    const char* values;  // a VALUES list for v, in row order
  };
  const Case cases[] = {
      {"integers", "(3), (4), (-2)"},
      {"integers, then reals that round", "(1), (123456.78), (0.1), (0.2), (2)"},
      {"texts", "('12abc'), ('7'), ('x'), (0.5)"},
      {"NULLs among numbers", "(NULL), (0.25), (NULL), (1)"},
      {"only NULLs", "(NULL), (NULL)"},
      {"huge integers", "(9007199254740993), (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.customStatement("DELETE FROM t");
    db.customStatement(QStringLiteral("INSERT INTO t (v) VALUES %1").arg(QLatin1String(c.values)));
    db.customStatement("UPDATE t SET k = rowid");
    SqlSum fed;
    db.connection().feedRows("SELECT feed_rows(v) FROM (SELECT v FROM t ORDER BY k)", {},
                             [&](const FedRow& row) { fed.add(row, 0); });
    const SqlValue sum = db.customSelect("SELECT SUM(v) FROM (SELECT v FROM t ORDER BY k)").front().at(0);
    ASSERT_EQ(fed.value().has_value(), !sum.isNull());
    if (sum.isNull()) continue;
    EXPECT_EQ(bits(*fed.value()), bits(sum.toReal()));
  }
  db.customStatement("DELETE FROM t");
  db.customStatement("INSERT INTO t (v) VALUES (9223372036854775807), (1)");
  SqlSum overflowing;
  db.connection().feedRows("SELECT feed_rows(v) FROM t", {}, [&](const FedRow& row) { overflowing.add(row, 0); });
  EXPECT_ANY_THROW(db.customSelect("SELECT SUM(v) FROM t"));
  EXPECT_ANY_THROW(overflowing.value());
  // Outside a feed the function fails the statement; a row refused ends it.
  EXPECT_ANY_THROW(db.customSelect("SELECT feed_rows(v) FROM t"));
  EXPECT_THROW(db.connection().feedRows("SELECT feed_rows(v) FROM t", {},
                                        [](const FedRow&) { throw std::runtime_error("refused"); }),
               std::runtime_error);
  int rows = 0;
  db.connection().feedRows("SELECT feed_rows(v) FROM t", {}, [&](const FedRow&) { ++rows; });
  EXPECT_EQ(rows, 2);
  // A feed inside a row of another: each gets all its own rows, and an inner
  // one's refusal reaches its caller without ending the outer feed.
  int outer = 0, inner = 0, refusals = 0;
  db.connection().feedRows("SELECT feed_rows(v) FROM t", {}, [&](const FedRow&) {
    ++outer;
    db.connection().feedRows("SELECT feed_rows(v, 1) FROM t", {}, [&](const FedRow&) { ++inner; });
    try {
      db.connection().feedRows("SELECT feed_rows(v, 2) FROM t", {},
                               [](const FedRow&) { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
      ++refusals;
    }
  });
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 4);
  EXPECT_EQ(refusals, 2);
}

}  // namespace
