/*
 * Turns record counts into short English phrases for a plan's review. Every phrase is built by one
 * helper that puts a number before a singular or plural noun. The noun table and the tally are
 * indexed by the same integer, so a kind added to the enum needs its noun pair at the same
 * position.
 */
#include "features/ai/data/record_tally.h"

namespace cw {

namespace {

// Both forms are spelled out because some plurals are irregular: "income entry" becomes "income
// entries".
struct Noun {
  const char* one;
  const char* many;
};

// In RecordKind order.
constexpr Noun kNouns[kRecordKindCount] = {
    {"bank account", "bank accounts"},
    {"credit card", "credit cards"},
    {"loan", "loans"},
    {"investment account", "investment accounts"},
    {"balance", "balances"},
    {"reward rate", "reward rates"},
    {"paycheck preset", "paycheck presets"},
    {"subscription", "subscriptions"},
    {"bill", "bills"},
    {"planned transfer", "planned transfers"},
    {"loan payment", "loan payments"},
    {"card payment", "card payments"},
    {"401(k) contribution", "401(k) contributions"},
    {"rate update", "rate updates"},
    {"interest payment", "interest payments"},
    {"income entry", "income entries"},
    {"expense", "expenses"},
    {"card charge", "card charges"},
};

QString counted(int n, const char* one, const char* many) {
  // Exactly 1 takes the singular. The callers here handle zero before they get this far.
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

}  // namespace

QString recordsApplyLabel(int records, int checkedCount) {
  if (records == 0)
    return checkedCount == 0 ? QStringLiteral("No actions selected") : QStringLiteral("Nothing new to apply");
  return QStringLiteral("Apply ") + counted(records, "record", "records");
}

QString uncheckedItemsText(int unchecked) {
  if (unchecked <= 0) return {};
  return counted(unchecked, "item", "items") + QStringLiteral(" unchecked");
}

QStringList recordTallyLines(const RecordTally& tally) {
  QStringList lines;
  for (int i = 0; i < kRecordKindCount; ++i) {
    const int n = tally.counts[size_t(i)];
    // Kinds without rows are dropped, so an all-zero tally gives an empty list.
    if (n <= 0) continue;
    lines << counted(n, kNouns[i].one, kNouns[i].many);
  }
  return lines;
}

}  // namespace cw
