/*
 * Keeps a running total of doubles free of rounding error and offers it to SQLite as an aggregate.
 * Finite amounts are folded into partials_, and removal folds in the negated amount; infinities
 * and NaNs only move counters, which value() checks before it rounds the partials to one double.
 * The SQLite callbacks hold one heap-allocated sum per group, made at the first non-NULL row and
 * freed in the final call.
 */
#include "core/database/exact_sum.h"

#include <cmath>
#include <limits>
#include <new>

#include <sqlite3.h>

namespace cw {

void ExactSum::countSpecial(double x, int by) {
  if (std::isnan(x))
    nan_ += by;
  else if (x > 0)
    posInf_ += by;
  else
    negInf_ += by;
}

// Shewchuk's partials: each step splits x + y into its rounded sum and the
// exact error, and keeps every non-zero error.
void ExactSum::addFinite(double x) {
  size_t kept = 0;
  for (size_t j = 0; j < partials_.size(); ++j) {
    double y = partials_[j];
    // The error formula below is exact only when x is the larger in magnitude.
    if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
    const double hi = x + y;
    const double lo = y - (hi - x);
    // kept never passes j, so writing in place overwrites no unread partial. Adding 1 to {1e16}
    // gives hi = 1e16, lo = 1, hence {1, 1e16}.
    if (lo != 0.0) partials_[kept++] = lo;
    x = hi;
  }
  partials_.resize(kept);
  if (!std::isfinite(x)) {
    // Beyond the largest double: no amount of money gets here.
    partials_.clear();
    countSpecial(x, 1);
    return;
  }
  partials_.push_back(x);
}

void ExactSum::add(double x) {
  if (std::isfinite(x))
    addFinite(x);
  else
    countSpecial(x, 1);
}

void ExactSum::remove(double x) {
  if (std::isfinite(x))
    addFinite(-x);
  else
    countSpecial(x, -1);
}

void ExactSum::add(const ExactSum& other) {
  for (double p : other.partials_) addFinite(p);
  nan_ += other.nan_;
  posInf_ += other.posInf_;
  negInf_ += other.negInf_;
}

void ExactSum::remove(const ExactSum& other) {
  for (double p : other.partials_) addFinite(-p);
  nan_ -= other.nan_;
  posInf_ -= other.posInf_;
  negInf_ -= other.negInf_;
}

double ExactSum::value() const {
  if (nan_ > 0 || (posInf_ > 0 && negInf_ > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (posInf_ > 0) return std::numeric_limits<double>::infinity();
  if (negInf_ > 0) return -std::numeric_limits<double>::infinity();
  size_t n = partials_.size();
  if (n == 0) return 0.0;
  double hi = partials_[--n];
  double lo = 0.0;
  // Largest first; after the first non-zero error, the smaller partials matter only in a tie.
  while (n > 0) {
    const double x = hi;
    const double y = partials_[--n];
    hi = x + y;
    lo = y - (hi - x);
    if (lo != 0.0) break;
  }
  // Half-way cases: the partials below decide which way the tie goes.
  if (n > 0 && ((lo < 0.0 && partials_[n - 1] < 0.0) || (lo > 0.0 && partials_[n - 1] > 0.0))) {
    // Doubling lo is recovered exactly only if lo was half a step: {1e-20, 1, 1e16} gives y = 2
    // and rounds up to 1e16 + 2.
    const double y = lo * 2.0;
    const double x = hi + y;
    if (y == x - hi) hi = x;
  }
  // Turns -0.0 into 0.0.
  return hi == 0.0 ? 0.0 : hi;
}

namespace {

void exactTotalStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Skipped before a slot exists, so an all-NULL group ends as NULL.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  // SQLite zeroes the slot on first use, so a null pointer marks a new group.
  auto** slot = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, sizeof(ExactSum*)));
  if (!slot) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  // No exception may unwind through SQLite's C frames.
  try {
    if (!*slot) *slot = new ExactSum;
    (*slot)->add(sqlite3_value_double(argv[0]));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

void exactTotalFinal(sqlite3_context* ctx) {
  // Size 0 looks the slot up without allocating one.
  auto** slot = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, 0));
  if (!slot || !*slot) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_double(ctx, (*slot)->value());
  // SQLite frees the slot itself, not the object it points to.
  delete *slot;
  *slot = nullptr;
}

}  // namespace

int registerExactTotal(sqlite3* db) {
  return sqlite3_create_function_v2(db, "exact_total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                    exactTotalStep, exactTotalFinal, nullptr);
}

}  // namespace cw
