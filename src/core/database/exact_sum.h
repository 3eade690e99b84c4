#pragma once

#include <vector>

struct sqlite3;

namespace cw {

// A sum of doubles held exactly, as non-overlapping partials, and rounded
// once when read (to nearest, ties to even). The answer therefore does not
// depend on the order the amounts came in, and taking an amount away
// undoes adding it to the last bit: a figure kept in step with single
// writes stays bit-equal to the same sum read from all the rows.
class ExactSum {
 public:
  void add(double x);
  // Takes away an amount added before.
  void remove(double x);
  void add(const ExactSum& other);
  // Takes away a sum of amounts added before.
  void remove(const ExactSum& other);
  // 0.0 when nothing (or only zeros) was added; infinities and NaN as IEEE
  // addition would give them.
  double value() const;

 private:
  void addFinite(double x);
  void countSpecial(double x, int by);

  std::vector<double> partials_;  // increasing magnitude
  // Amounts that are not finite, counted so they can be taken away again.
  int nan_ = 0;
  int posInf_ = 0;
  int negInf_ = 0;
};

// Registers the aggregate exact_total(x) on a connection: the sum of the
// non-NULL values of x through ExactSum, NULL for none (as SUM). Balance
// sums read from the rows use it, so they agree with the ones kept in
// memory.
int registerExactTotal(sqlite3* db);

}  // namespace cw
