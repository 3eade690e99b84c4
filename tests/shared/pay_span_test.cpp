// What one paycheck has to cover, against dates and amounts worked out by hand.
#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/schedule/pay_span.h"

using namespace cw;

namespace {

// Day `day` of the month, or its last day when the month is shorter.
QDate dayIn(int year, int month, int day) {
  const QDate first(year, month, 1);
  return QDate(year, month, std::min(day, first.daysInMonth()));
}

BillRecurrence monthly(double amount, int day) { return {amount, day, "monthly", std::nullopt, std::nullopt}; }

}  // namespace

TEST(PaySpan, MonthlyPayCoversEachMonthlyBillOnce) {
  // Whatever the pay day and the due day, between two monthly paychecks (the
  // predicted one, or a month on when none is predicted) each monthly bill
  // falls due once and the span is one month: the figures are the paycheck
  // against every bill once and the whole monthly target.
  for (int payDay = 1; payDay <= 31; ++payDay) {
    for (int i = 0; i < 24; ++i) {
      const QDate pay = dayIn(2024 + i / 12, i % 12 + 1, payDay);
      const QDate next = dayIn(2024 + (i + 1) / 12, (i + 1) % 12 + 1, payDay);
      for (const PaySpan& span : {paySpanOf(pay, next), paySpanOf(pay, std::nullopt)}) {
        ASSERT_EQ(spanMonths(span), 1.0) << span.start.toString(Qt::ISODate).toStdString();
        for (int dueDay = 1; dueDay <= 31; ++dueDay)
          ASSERT_EQ(occurrencesInSpan(monthly(10, dueDay), span), 1)
              << "pay " << span.start.toString(Qt::ISODate).toStdString() << " to "
              << span.end.toString(Qt::ISODate).toStdString() << ", due on the " << dueDay;
      }
    }
  }
  // The monthly case of today's figures: 4,000 against rent and a phone once.
  EXPECT_EQ(billsDueInSpan({monthly(1500, 1), monthly(80, 20)}, paySpanOf(QDate(2025, 3, 31), QDate(2025, 4, 30))),
            1580.0);
}

TEST(PaySpan, BiWeeklyPayCoversWhatFallsDueBeforeTheNextPaycheck) {
  // Paid every other Friday from 3 January 2025. Rent 1,500 on the 1st, a gym
  // 50 every Monday, insurance 1,200 on 10 March; the Mondays and the days
  // are counted off a calendar.
  const std::vector<BillRecurrence> bills = {
      monthly(1500, 1),
      {50, 1, "weekly", 1, std::nullopt},
      {1200, 10, "yearly", std::nullopt, 3},
  };
  struct Case {
    QDate pay, next;
    double bills;
    double months;
  } cases[] = {
      // Mondays 6 and 13 January; rent came on the 1st, before this pay.
      {{2025, 1, 3}, {2025, 1, 17}, 2 * 50.0, 14.0 / 31},
      // Mondays 20 and 27 January.
      {{2025, 1, 17}, {2025, 1, 31}, 2 * 50.0, 14.0 / 31},
      // Rent on 1 February, Mondays 3 and 10 February.
      {{2025, 1, 31}, {2025, 2, 14}, 1500 + 2 * 50.0, 1 + (14.0 - 31) / 31},
      // Mondays 17 and 24 February.
      {{2025, 2, 14}, {2025, 2, 28}, 2 * 50.0, 14.0 / 28},
      // Rent on 1 March, Mondays 3 and 10 March, insurance on 10 March.
      {{2025, 2, 28}, {2025, 3, 14}, 1500 + 2 * 50.0 + 1200, 1 + (14.0 - 28) / 28},
      // Mondays 17 and 24 March: the insurance is once a year only.
      {{2025, 3, 14}, {2025, 3, 28}, 2 * 50.0, 14.0 / 31},
  };
  for (const Case& c : cases) {
    const PaySpan span = paySpanOf(c.pay, c.next);
    EXPECT_DOUBLE_EQ(billsDueInSpan(bills, span), c.bills) << c.pay.toString(Qt::ISODate).toStdString();
    EXPECT_DOUBLE_EQ(spanMonths(span), c.months) << c.pay.toString(Qt::ISODate).toStdString();
  }
  // The paycheck of 2,000 against the face value of every bill: 2,750
  // with a 300 target, so nothing safe. Over its own span the January pay
  // keeps 2,000 − 100 − 300 × 14 / 31.
  const PaySpan january = paySpanOf({2025, 1, 3}, QDate(2025, 1, 17));
  EXPECT_NEAR(2000 - billsDueInSpan(bills, january) - 300 * spanMonths(january), 2000 - 100 - 135.4839, 1e-4);
}

// The days the occurrences fall on, read off a calendar: what the paycheck
// breakdown lists, one row each.
TEST(PaySpan, DatesEachOccurrence) {
  struct Case {
    const char* name;
    BillRecurrence bill;
    PaySpan span;
    std::vector<QDate> dates;
  } cases[] = {
      {"the 31st in February is its last day", monthly(1, 31), {{2025, 2, 14}, {2025, 3, 14}}, {{2025, 2, 28}}},
      {"the 31st in a leap February", monthly(1, 31), {{2024, 2, 14}, {2024, 3, 14}}, {{2024, 2, 29}}},
      {"the 30th before pay on the 31st dated 28 February", monthly(1, 30), {{2025, 1, 31}, {2025, 2, 28}},
       {{2025, 2, 28}}},
      {"the 31st on a pay day of the 31st", monthly(1, 31), {{2025, 1, 31}, {2025, 2, 28}}, {{2025, 1, 31}}},
      {"three months of the 31st", monthly(1, 31), {{2025, 1, 1}, {2025, 4, 1}},
       {{2025, 1, 31}, {2025, 2, 28}, {2025, 3, 31}}},
      {"the 1st over the year's end", monthly(1, 1), {{2024, 12, 20}, {2025, 1, 3}}, {{2025, 1, 1}}},
      {"Mondays over the spring change", {1, 1, "weekly", 1, std::nullopt}, {{2025, 3, 3}, {2025, 3, 17}},
       {{2025, 3, 3}, {2025, 3, 10}}},
      {"Fridays from a Saturday", {1, 1, "weekly", 5, std::nullopt}, {{2025, 3, 1}, {2025, 3, 22}},
       {{2025, 3, 7}, {2025, 3, 14}, {2025, 3, 21}}},
      {"a weekly bill without a weekday, on the pay day", {1, 1, "weekly", std::nullopt, std::nullopt},
       {{2025, 3, 3}, {2025, 3, 17}}, {{2025, 3, 3}}},
      {"every day", {1, 1, "daily", std::nullopt, std::nullopt}, {{2025, 2, 27}, {2025, 3, 2}},
       {{2025, 2, 27}, {2025, 2, 28}, {2025, 3, 1}}},
      {"yearly on 29 February, a common year", {1, 29, "yearly", std::nullopt, 2}, {{2025, 2, 1}, {2025, 3, 1}},
       {{2025, 2, 28}}},
      {"yearly over the year's end", {1, 2, "yearly", std::nullopt, 1}, {{2024, 12, 20}, {2025, 1, 3}},
       {{2025, 1, 2}}},
      {"an empty span", monthly(1, 5), {{2025, 3, 5}, {2025, 3, 5}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(dueDatesInSpan(c.bill, c.span), c.dates) << c.name;
  // A paycheck's stored instants count by their local dates: 23:30 on 31
  // January in New York is already 1 February in UTC.
  const auto at = [](int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
  };
  EXPECT_EQ(paySpanOf(at(2025, 1, 31, 23, 30), std::nullopt), (PaySpan{{2025, 1, 31}, {2025, 2, 28}}));
  EXPECT_EQ(paySpanOf(at(2025, 3, 7, 9, 0), at(2025, 3, 21, 0, 30)), (PaySpan{{2025, 3, 7}, {2025, 3, 21}}));
}

TEST(PaySpan, DatesTheSpanAndTheBillsAtItsEnds) {
  // A pay date and the next one; none (or one not after it) means a month on.
  EXPECT_EQ(paySpanOf({2025, 1, 31}, std::nullopt), (PaySpan{{2025, 1, 31}, {2025, 2, 28}}));
  EXPECT_EQ(paySpanOf({2025, 1, 15}, QDate(2025, 1, 15)), (PaySpan{{2025, 1, 15}, {2025, 2, 15}}));
  EXPECT_EQ(paySpanOf({2025, 1, 15}, QDate(2025, 1, 10)), (PaySpan{{2025, 1, 15}, {2025, 2, 15}}));
  EXPECT_EQ(paySpanOf({2025, 1, 15}, QDate(2025, 1, 29)), (PaySpan{{2025, 1, 15}, {2025, 1, 29}}));

  const PaySpan span{{2025, 3, 3}, {2025, 3, 17}};  // Monday to Monday, over the spring change
  struct Case {
    const char* name;
    BillRecurrence bill;
    int count;
  } cases[] = {
      {"due on the pay day", monthly(1, 3), 1},
      {"due on the next pay day: the next paycheck's", monthly(1, 17), 0},
      {"due the day before the next pay", monthly(1, 16), 1},
      {"Mondays 3 and 10", {1, 1, "weekly", 1, std::nullopt}, 2},
      {"Sundays 9 and 16, as 0", {1, 1, "weekly", 0, std::nullopt}, 2},
      {"Sundays 9 and 16, as 7", {1, 1, "weekly", 7, std::nullopt}, 2},
      {"Saturdays 8 and 15", {1, 1, "weekly", 6, std::nullopt}, 2},
      {"a weekly bill without a weekday counts once", {1, 1, "weekly", std::nullopt, std::nullopt}, 1},
      {"every day of the fourteen", {1, 1, "daily", std::nullopt, std::nullopt}, 14},
      {"yearly in March", {1, 5, "yearly", std::nullopt, 3}, 1},
      {"yearly in April", {1, 5, "yearly", std::nullopt, 4}, 0},
      {"a yearly bill without a month counts once", {1, 5, "yearly", std::nullopt, std::nullopt}, 1},
      {"any other frequency is monthly", {1, 5, "fortnightly?", std::nullopt, std::nullopt}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(occurrencesInSpan(c.bill, span), c.count) << c.name;
    EXPECT_EQ(dueDatesInSpan(c.bill, span).size(), size_t(c.count)) << c.name;
  }
  // A span of several months counts every month's date.
  EXPECT_EQ(occurrencesInSpan(monthly(1, 31), {{2025, 1, 1}, {2025, 4, 1}}), 3);
  EXPECT_EQ(occurrencesInSpan(monthly(1, 31), {{2025, 1, 1}, {2025, 1, 1}}), 0);
}
