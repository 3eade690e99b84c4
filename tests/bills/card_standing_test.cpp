// What a card owes, what is due on which due date and what is late, over a
// table of cards whose figures are worked out by hand in the comments. The
// process runs in America/New_York.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/schedule/card_standing.h"

using namespace cw::schedule;

namespace card_standing_test {

QDate day(int y, int m, int d) { return QDate(y, m, d); }

CardOpenCharge billedCharge(const QDate& day, double open) { return {day, open, false, false}; }
CardOpenCharge pendingCharge(const QDate& day, double open) { return {day, open, true, false}; }
CardOpenCharge balanceOwed(const QDate& day, double open) { return {day, open, false, true}; }

struct Row {
  const char* name;
  std::optional<int> dueDay;
  std::optional<int> statementDay;
  QList<CardOpenCharge> charges;
  QDate today;
  double owed, billed;
  QList<CardDuePart> dues;
  double credit = 0;
  // What the latest statement closed by today still asks for.
  std::optional<double> statement = std::nullopt;
};

TEST(CardStanding, WhatIsDueOnWhichDueDateAndWhatIsLate) {
  const Row rows[] = {
      // Entered on 28 December: due on the first due date after it, 15 January.
      {"a balance owed entered today", 15, {}, {balanceOwed(day(2025, 12, 28), 100)}, day(2025, 12, 28), 100, 100,
       {{day(2026, 1, 15), 100, false, 0}}},
      // Entered on the due day itself: the next month's due date.
      {"a balance owed entered on the due day", 28, {}, {balanceOwed(day(2025, 12, 28), 620)}, day(2025, 12, 28), 620, 620,
       {{day(2026, 1, 28), 620, false, 0}}},
      // A statement closing 28 November, due the 22nd: its balance is due
      // 22 December; a charge of 3 December is on the statement closing
      // 28 December, due 22 January.
      {"a statement with a closing day",
       22,
       28,
       {balanceOwed(day(2025, 11, 28), 842.17), billedCharge(day(2025, 12, 3), 15.99)},
       day(2025, 12, 4),
       858.16,
       858.16,
       {{day(2025, 12, 22), 842.17, false, 0}, {day(2026, 1, 22), 15.99, false, 0}}},
      // The same on 28 December: the statement's due date went by six days ago.
      {"a statement whose due date went by",
       22,
       28,
       {balanceOwed(day(2025, 11, 28), 842.17), billedCharge(day(2025, 12, 3), 15.99)},
       day(2025, 12, 28),
       858.16,
       858.16,
       {{day(2025, 12, 22), 842.17, true, 6}, {day(2026, 1, 22), 15.99, false, 0}}},
      // Without a closing day the cycle closes on the due day: 15 November is
      // in the cycle closing 20 November (due 20 December, 8 days late), 18
      // December in the one closing 20 December (due 20 January), 23 December
      // after it (due 20 February).
      {"charges on both sides of the due date",
       20,
       {},
       {billedCharge(day(2025, 11, 15), 60), billedCharge(day(2025, 12, 18), 40), billedCharge(day(2025, 12, 23), 25)},
       day(2025, 12, 28),
       125,
       125,
       {{day(2025, 12, 20), 60, true, 8}, {day(2026, 1, 20), 40, false, 0}, {day(2026, 2, 20), 25, false, 0}}},
      // 100 less a part payment of 30.
      {"a part payment", 15, {}, {billedCharge(day(2025, 11, 10), 70)}, day(2025, 12, 10), 70, 70,
       {{day(2025, 12, 15), 70, false, 0}}},
      // A credit of 120 pays the 100 late since 15 December first, then 20 of
      // the 50 due 15 January.
      {"a credit pays what falls due first",
       15,
       {},
       {billedCharge(day(2025, 11, 10), 100), billedCharge(day(2025, 12, 1), 50), billedCharge(day(2025, 12, 12), -120)},
       day(2025, 12, 20),
       30,
       30,
       {{day(2026, 1, 15), 30, false, 0}}},
      // 100 billed, 150 paid: nothing billed is left, a credit of 50 is the
      // card's own figure, never a billed amount below zero.
      {"an overpayment leaves a credit and nothing due", 15, {}, {billedCharge(day(2025, 11, 10), 50), billedCharge(day(2025, 12, 1), -80)},
       day(2025, 12, 20), -30, 0, {}, 30},
      // The credit is held beside pending charges it has not paid yet: 20
      // pending, a credit of 50, the card holds 30.
      {"a credit beside pending charges", 15, {}, {billedCharge(day(2025, 12, 1), -50), pendingCharge(day(2025, 12, 18), 20)},
       day(2025, 12, 20), -30, 0, {}, 50},
      // 397.29 billed by the closing of 25 November is what 25 December asks
      // for; the 54.59 pending is owed, not yet due.
      {"pending charges are owed, not due",
       25,
       {},
       {billedCharge(day(2025, 11, 20), 397.29), pendingCharge(day(2025, 12, 1), 54.59)},
       day(2025, 12, 22),
       451.88,
       397.29,
       {{day(2025, 12, 25), 397.29, false, 0}}},
      // A pending refund is owed less, but until it posts the bank still asks
      // for the 100 billed, late since 25 December.
      {"a pending credit", 25, {}, {billedCharge(day(2025, 11, 20), 100), pendingCharge(day(2025, 12, 1), -40)}, day(2025, 12, 28),
       60, 100, {{day(2025, 12, 25), 100, true, 3}}},
      // Once posted it pays the earliest due date.
      {"the same credit posted", 25, {}, {billedCharge(day(2025, 11, 20), 100), billedCharge(day(2025, 12, 1), -40)}, day(2025, 12, 28),
       60, 60, {{day(2025, 12, 25), 60, true, 3}}},
      // Closing the 25th, due the 20th, on 28 December: the statement that
      // closed 25 December asks for 100 late since 20 December and 80 due
      // 20 January; 45 charged 27 December is on the next one (20 February).
      {"the statement takes charges up to its closing day",
       20,
       25,
       {billedCharge(day(2025, 11, 20), 100), billedCharge(day(2025, 12, 10), 80), billedCharge(day(2025, 12, 27), 45)},
       day(2025, 12, 28),
       225,
       225,
       {{day(2025, 12, 20), 100, true, 8}, {day(2026, 1, 20), 80, false, 0}, {day(2026, 2, 20), 45, false, 0}},
       0,
       180},
      // On 24 December that statement has not closed: the one of 25 November
      // asks for the 100 only.
      {"before the closing day",
       20,
       25,
       {billedCharge(day(2025, 11, 20), 100), billedCharge(day(2025, 12, 10), 80)},
       day(2025, 12, 24),
       180,
       180,
       {{day(2025, 12, 20), 100, true, 4}, {day(2026, 1, 20), 80, false, 0}},
       0,
       100},
      {"no due day", {}, {}, {billedCharge(day(2025, 11, 20), 80)}, day(2025, 12, 22), 80, 80, {}},
      {"half a cent", 25, {}, {billedCharge(day(2025, 11, 20), 0.004)}, day(2025, 12, 28), 0.004, 0.004, {}},
      // A 31 is due on April's last day, and late only after it.
      {"day 31 on April's last day", 31, {}, {billedCharge(day(2026, 3, 20), 50)}, day(2026, 4, 30), 50, 50,
       {{day(2026, 4, 30), 50, false, 0}}},
      {"day 31 the day after", 31, {}, {billedCharge(day(2026, 3, 20), 50)}, day(2026, 5, 1), 50, 50,
       {{day(2026, 4, 30), 50, true, 1}}},
      // A closing day of 30 closes February on the 28th: a charge of 10
      // February is due 25 March.
      {"a closing day February lacks", 25, 30, {billedCharge(day(2026, 2, 10), 40)}, day(2026, 3, 1), 40, 40,
       {{day(2026, 3, 25), 40, false, 0}}},
      // A 0 counts as the 1st.
      {"day 0 as the 1st", 0, {}, {billedCharge(day(2025, 11, 1), 10)}, day(2025, 12, 2), 10, 10, {{day(2025, 12, 1), 10, true, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CardDueInput in{"c", "Card", r.dueDay, r.statementDay, r.charges, std::nullopt};
    const CardStanding s = cardStanding(in, r.today);
    EXPECT_NEAR(s.owed, r.owed, 1e-9);
    EXPECT_NEAR(s.billed, r.billed, 1e-9);
    EXPECT_NEAR(s.credit, r.credit, 1e-9);
    EXPECT_GE(s.billed, 0);
    EXPECT_TRUE(s.billed < 1e-9 || s.credit < 1e-9);
    EXPECT_NEAR(s.pending, r.owed - r.billed + r.credit, 1e-9);
    if (r.statement) EXPECT_NEAR(s.statementAmount(), *r.statement, 1e-9);
    ASSERT_EQ(s.dues.size(), r.dues.size());
    double late = 0;
    for (qsizetype i = 0; i < r.dues.size(); ++i) {
      EXPECT_EQ(s.dues[i].date, r.dues[i].date) << i;
      EXPECT_NEAR(s.dues[i].amount, r.dues[i].amount, 1e-9) << i;
      EXPECT_EQ(s.dues[i].late, r.dues[i].late) << i;
      EXPECT_EQ(s.dues[i].daysLate, r.dues[i].daysLate) << i;
      if (r.dues[i].late) late += r.dues[i].amount;
    }
    EXPECT_EQ(s.late(), late > 0);
    EXPECT_NEAR(s.lateAmount(), late, 1e-9);
    EXPECT_EQ(s.nextDueDate.has_value(), r.dueDay.has_value());
  }
}

TEST(CardStanding, TheNextDueDateCountsTodayAndAMonthsLastDay) {
  struct Case {
    int dueDay;
    QDate today, want;
  };
  for (const Case& c : {Case{15, day(2025, 12, 15), day(2025, 12, 15)}, Case{15, day(2025, 12, 16), day(2026, 1, 15)},
                        Case{31, day(2026, 2, 10), day(2026, 2, 28)}, Case{30, day(2028, 2, 29), day(2028, 2, 29)},
                        Case{29, day(2026, 12, 30), day(2027, 1, 29)}}) {
    CardDueInput in;
    in.dueDay = c.dueDay;
    EXPECT_EQ(cardStanding(in, c.today).nextDueDate, c.want) << c.dueDay << " " << c.today.toString().toStdString();
  }
}

// A balance read during a day holds the billings before that day; one of a
// whole day (a statement's closing date, at midnight) holds that day too.
TEST(CardStanding, ABalanceOwedHoldsTheBillingDaysBeforeIt) {
  const qint64 readAt = QDateTime(day(2025, 12, 28), QTime(11, 0)).toMSecsSinceEpoch();
  const qint64 closing = QDateTime(day(2025, 11, 28), QTime(0, 0)).toMSecsSinceEpoch();
  // The day daylight saving ended: midnight is still the day's first moment.
  const qint64 fallBack = QDateTime(day(2025, 11, 2), QTime(0, 0)).toMSecsSinceEpoch();
  struct Case {
    const char* name;
    std::optional<qint64> at;
    QDate billing;
    bool held;
  };
  const Case cases[] = {
      {"a day before the balance", readAt, day(2025, 12, 12), true},
      {"the balance's own day", readAt, day(2025, 12, 28), false},
      {"a statement's closing day", closing, day(2025, 11, 28), true},
      {"after the statement closed", closing, day(2025, 12, 3), false},
      {"a closing day on the change", fallBack, day(2025, 11, 2), true},
      {"no balance", std::nullopt, day(2025, 12, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(balanceHoldsBillingDay(c.at, c.billing), c.held) << c.name;
}

// A due date whose charges have nothing left due is settled, with what its
// charges asked for whole; one with anything still due is not. Due the 20th,
// no closing day, today 28 December: charges of November are due 20
// December, those of 1 to 20 December 20 January.
TEST(CardStanding, ADueDateWithNothingLeftDueIsSettledForWhatItAsked) {
  struct Case {
    const char* name;
    QList<CardOpenCharge> open;
    QList<CardAskedCharge> asked;
    std::optional<int> dueDay;
    QList<CardDuePart> settled;
  };
  const CardAskedCharge dinner{day(2025, 11, 15), 130, false};
  const CardAskedCharge books{day(2025, 11, 20), 20, false};
  const CardAskedCharge lamp{day(2025, 12, 10), 60, false};
  const Case cases[] = {
      {"paid whole", {}, {dinner, books}, 20, {{day(2025, 12, 20), 150, false, 0}}},
      // 40 of the 130 is still open: nothing settled on 20 December.
      {"paid in part", {billedCharge(day(2025, 11, 15), 90)}, {dinner}, 20, {}},
      // A return of 90 holds what the part payment left.
      {"the rest held by a credit",
       {billedCharge(day(2025, 11, 15), 90), billedCharge(day(2025, 12, 1), -90)},
       {dinner},
       20,
       {{day(2025, 12, 20), 130, false, 0}}},
      // 20 January still asks for the lamp; 20 December is paid.
      {"one due date paid, the next still due",
       {billedCharge(day(2025, 12, 10), 60)},
       {dinner, lamp},
       20,
       {{day(2025, 12, 20), 130, false, 0}}},
      {"a balance owed: the first due date after its day",
       {},
       {{day(2025, 12, 20), 300, true}},
       20,
       {{day(2026, 1, 20), 300, false, 0}}},
      {"no due day: no due dates", {}, {dinner}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    CardDueInput in;
    in.dueDay = c.dueDay;
    in.charges = c.open;
    in.asked = c.asked;
    const CardStanding s = cardStanding(in, day(2025, 12, 28));
    EXPECT_EQ(s.settled, c.settled) << c.name;
    // The amounts no day changes ask for none of it.
    EXPECT_TRUE(cardAmounts(in).settled.isEmpty()) << c.name;
  }
}

}  // namespace card_standing_test
