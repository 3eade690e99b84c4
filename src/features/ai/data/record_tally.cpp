#include "features/ai/data/record_tally.h"

namespace cw {

namespace {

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

}  // namespace

QStringList recordTallyLines(const RecordTally& tally) {
  QStringList lines;
  for (int i = 0; i < kRecordKindCount; ++i) {
    const int n = tally.counts[size_t(i)];
    if (n <= 0) continue;
    lines << QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? kNouns[i].one : kNouns[i].many);
  }
  return lines;
}

}  // namespace cw
