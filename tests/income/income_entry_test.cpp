/*
 * Checks the income screens' logic on plain values, without a database: months as windows of local
 * time, pay periods and received money merged into one list, the labels for stored codes, and the
 * choice of when to show a prediction. The dates are local, and the month test counts on a zone
 * that moves to summer time in March, as New York does.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "features/income/income_detail_logic.h"
#include "features/income/income_entry.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::income;

namespace {

// Local midnight unless an hour is given, which is the instant at which a month window should
// start.
qint64 entryMs(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

IncomePeriod period(const QString& id, const QString& type, qint64 payDate, double net = 100) {
  IncomePeriod p;
  p.id = id;
  p.incomeType = type;
  p.payDate = payDate;
  p.net = net;
  return p;
}

MoneyReceivedData received(const QString& id, qint64 date, double amount, const QString& status = "posted") {
  MoneyReceivedData r;
  r.id = id;
  r.receivedDate = date;
  r.amount = amount;
  r.status = status;
  return r;
}

}  // namespace

TEST(IncomeMonthWindow, StepsAcrossTheYearInLocalMidnights) {
  const IncomeMonth jan{2025, 1};
  EXPECT_EQ(jan.previous(), (IncomeMonth{2024, 12}));
  EXPECT_EQ(jan.previous().next(), jan);
  EXPECT_EQ(jan.previous().label(), "December 2024");
  EXPECT_EQ((IncomeMonth{2025, 3}).label(), "March 2025");
  EXPECT_EQ(jan.fromMs(), entryMs(2025, 1, 1));
  // A month ends where the next one begins, so toMs is exclusive: midnight of 1 January belongs to
  // January and not to December.
  EXPECT_EQ((IncomeMonth{2024, 12}).toMs(), entryMs(2025, 1, 1));
  // March holds the change to summer time: 31 days less one hour.
  const IncomeMonth mar{2025, 3};
  // The window is 2,674,800,000 ms long. Its end has to come from the calendar; adding 31 days of
  // 24 hours to the start would run an hour into April.
  EXPECT_EQ(mar.toMs() - mar.fromMs(), 31LL * 86400000 - 3600000);
  EXPECT_EQ(IncomeMonth::containing(entryMs(2025, 3, 31, 23)), mar);
  EXPECT_EQ(IncomeMonth::containing(entryMs(2025, 4, 1)), (IncomeMonth{2025, 4}));
}

TEST(IncomeEntries, MergeNewestFirstWithAStableTieAndTotalEverything) {
  const qint64 d = entryMs(2025, 2, 10, 12);
  // r1 is a millisecond newer than the rest and p1 the oldest. p2 and r2 share an instant, and
  // there the pay period goes first. The total is 1500 + 200 + 40 + 60 = 1800.
  const auto entries = mergeIncomeEntries({period("p2", "salary", d, 1500), period("p1", "gig", d - 5, 200)},
                                          {received("r2", d, 40, "pending"), received("r1", d + 1, 60)});
  // Keys start with the kind of row, so a period and a received row with the same id stay
  // distinct.
  std::vector<QString> keys;
  for (const IncomeEntry& e : entries) keys.push_back(incomeEntryKey(e));
  EXPECT_EQ(keys, (std::vector<QString>{"received-r1", "period-p2", "received-r2", "period-p1"}));
  // A pending row and a transfer's receiving side both count.
  EXPECT_DOUBLE_EQ(incomeEntriesTotal(entries), 1800);
}

TEST(IncomeLabels, BadgesAndLedgerSourceTypes) {
  // The last pair is a type with no label of its own; like "other" it falls back to "Income".
  for (const auto& [type, label] : std::vector<std::pair<QString, QString>>{
           {"salary", "Salary"}, {"gig", "Gig"}, {"retirement", "Retirement"}, {"seasonal", "Seasonal"},
           {"other", "Income"}, {"freelance", "Income"}})
    EXPECT_EQ(incomeTypeBadgeLabel(type), label);
  // Codes without a label of their own, "gift" and "custom_1" among them, all read "Other".
  for (const auto& [code, label] : std::vector<std::pair<QString, QString>>{
           {"person", "From a Person"}, {"tax_refund", "Tax Refund"}, {"cashback", "Cashback"},
           {"interest", "Interest"}, {"reimbursement", "Reimbursement"}, {"sale", "Sale"},
           {"transfer", "Transfer (own account)"}, {"gift", "Other"}, {"custom_1", "Other"}, {"bonus", "Other"}})
    EXPECT_EQ(moneyReceivedSourceTypeLabel(code), label);
  // The same types have longer labels in the detail view, so the two mappings must be kept apart.
  for (const auto& [type, label] : std::vector<std::pair<QString, QString>>{
           {"salary", "Salary / W-2"}, {"gig", "Gig / Freelance"}, {"retirement", "Retirement"},
           {"seasonal", "Seasonal / Other"}, {"other", "Income"}, {"", "Income"}})
    EXPECT_EQ(incomeTypeDetailLabel(type), label);
  EXPECT_EQ(paycheckTitle(std::nullopt), "Paycheck");
  // A name made of blanks counts as missing.
  EXPECT_EQ(paycheckTitle(QString("  ")), "Paycheck");
  EXPECT_EQ(paycheckTitle(QString("Acme")), "Acme");
}

TEST(IncomePrediction, CardCasesAsATable) {
  // Dates step by days of exactly 24 hours. Starting at noon keeps the date right when the clocks
  // change along the way, as they do between the seasonal periods 91 days apart.
  auto every = [](const QString& type, int n, int gapDays, qint64 start) {
    std::vector<IncomePeriod> out;
    for (int i = 0; i < n; ++i)
      out.push_back(period(QString("%1%2").arg(type).arg(i), type, start + qint64(i) * gapDays * 86400000LL));
    return out;
  };
  // Puts periods of different types in order of pay date, since the cases pass their periods
  // oldest first.
  auto sorted = [](std::vector<IncomePeriod> v) {
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.payDate < b.payDate; });
    return v;
  };
  const qint64 start = entryMs(2025, 1, 3, 12);
  std::vector<IncomePeriod> mixed = every("salary", 3, 14, start);
  // The gigs begin a day before the salaries and there are three of each, so the tie has to go to
  // gig by date.
  for (IncomePeriod& g : every("gig", 3, 10, start - 86400000LL)) mixed.push_back(g);
  // One period shows no card; two are enough. The type shown is the most frequent one, and a tie
  // goes to the type seen earliest. The card can show without a confidence: gig and "other" have
  // no prediction here even with several periods, nor has a seasonal type seen once, while salary,
  // retirement and seasonal get 0.8, 0.9 and 0.6 when their periods repeat.
  struct Case {
    const char* name;
    std::vector<IncomePeriod> periods;
    bool card;
    std::optional<double> confidence;
    std::optional<QString> type;
  } cases[] = {
      {"one period", every("salary", 1, 14, start), false, std::nullopt, std::nullopt},
      {"two types", sorted({period("a", "seasonal", start), period("b", "salary", start + 86400000LL * 30)}), true,
       std::nullopt, QString("seasonal")},
      {"tie goes to the earliest, a gig", sorted(mixed), true, std::nullopt, QString("gig")},
      {"other most frequent", every("other", 4, 14, start), true, std::nullopt, QString("other")},
      {"salary", every("salary", 4, 14, start), true, 0.8, QString("salary")},
      {"retirement",
       {period("r1", "retirement", entryMs(2025, 1, 3, 12)), period("r2", "retirement", entryMs(2025, 2, 3, 12)),
        period("r3", "retirement", entryMs(2025, 3, 3, 12))},
       true, 0.9, QString("retirement")},
      {"seasonal", every("seasonal", 4, 91, start), true, 0.6, QString("seasonal")},
  };
  for (const Case& c : cases) {
    const IncomePredictionView v = incomePredictionFor(c.periods);
    EXPECT_EQ(v.showCard, c.card) << c.name;
    EXPECT_EQ(v.incomeType, c.type) << c.name;
    // Has to be an ASSERT: past this line a result means that an expected confidence exists, so it
    // can be read without a check.
    ASSERT_EQ(v.result.has_value(), c.confidence.has_value()) << c.name;
    if (v.result) {
      EXPECT_DOUBLE_EQ(v.result->confidence, *c.confidence) << c.name;
    }
  }
}
