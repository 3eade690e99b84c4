#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace cw {

// The kinds of row a plan's save writes, in the order they are listed.
enum class RecordKind {
  bankAccount,
  creditCard,
  loan,
  investmentAccount,
  balance,
  rewardRate,
  paycheckPreset,
  subscription,
  bill,
  plannedTransfer,
  loanPayment,
  cardPayment,
  contribution,
  rateUpdate,
  interest,
  income,
  expense,
  cardCharge,
};
inline constexpr int kRecordKindCount = 18;

// How many rows of each kind a save writes (or wrote).
struct RecordTally {
  std::array<int, kRecordKindCount> counts{};

  void add(RecordKind kind, int n = 1) { counts[size_t(kind)] += n; }
  void add(const RecordTally& other) {
    for (int i = 0; i < kRecordKindCount; ++i) counts[size_t(i)] += other.counts[size_t(i)];
  }
  int of(RecordKind kind) const { return counts[size_t(kind)]; }
  int total() const {
    int n = 0;
    for (int c : counts) n += c;
    return n;
  }
  bool operator==(const RecordTally&) const = default;
};

// "2 bank accounts", "1 balance", ... for each kind written, in kind order.
QStringList recordTallyLines(const RecordTally& tally);

// The apply button of a plan's review: "Apply 5 records" for the records
// applying writes; when it writes none, "No actions selected" with nothing
// checked, else "Nothing new to apply".
QString recordsApplyLabel(int records, int checkedCount);
// "3 items unchecked"; empty for none.
QString uncheckedItemsText(int unchecked);

}  // namespace cw
