// The checklist's row states, totals and labels, and the planned transfers'
// due marks, worked out from rows and a date.
#include "recurring_bills_fixture.h"

using namespace cw;
using namespace cw::bills;
using namespace cw::test;

namespace {

// The day handed in as today wherever a test needs no other date. Due days 9, 10 and 11 then lie
// one day before it, on it and one day after it.
const QDate kJune10(2026, 6, 10);

// The due days step over both edges of the marks. Day 9 is past, so the row is overdue; days 10 to
// 13 leave zero to three days, so it is due soon; day 14 leaves four and has neither mark. An
// overdue row stays open and can still be marked paid.
TEST(BillRowStates, OnTheTenthOfTheCurrentMonth) {
  ASSERT_TRUE(kNewYorkTimeZone);
  struct Case {
    int due;
    bool overdue, dueSoon;
    const char* upNext;
  };
  for (const Case& c : {Case{9, true, false, "overdue"}, Case{10, false, true, "today"},
                        Case{11, false, true, "tomorrow"}, Case{13, false, true, "in 3 days"},
                        Case{14, false, false, "in 4 days"}}) {
    SCOPED_TRACE(c.due);
    const RecurringBill b = billRow("b", "Rent", c.due, 100);
    // A null payment means that nothing is recorded for the month, and the flag after it tells
    // whether the month shown is the current one.
    const BillRowFlags f = billRowFlags(b, nullptr, true, kJune10);
    EXPECT_EQ(f.state, RowState::Open);
    EXPECT_EQ(f.overdue, c.overdue);
    EXPECT_EQ(f.dueSoon, c.dueSoon);
    EXPECT_TRUE(f.canMarkPaid);
    EXPECT_EQ(f.tap, TapAction::MarkPaid);
    EXPECT_EQ(upNextDaysLabel(daysUntilDue(b, kJune10)), QString::fromLatin1(c.upNext));
  }
}

TEST(BillRowStates, PastMonthHasNoMarksAndNoMarkPaid) {
  const RecurringBill b = billRow("b", "Rent", 9, 100);
  // Due day 9 is already past on June 10, so it is the false flag alone that keeps the overdue
  // mark off.
  const BillRowFlags open = billRowFlags(b, nullptr, false, kJune10);
  EXPECT_FALSE(open.overdue);
  EXPECT_FALSE(open.dueSoon);
  EXPECT_FALSE(open.canMarkPaid);
  EXPECT_EQ(open.tap, TapAction::None);
  const RecurringBillPayment paid = paymentRow("b", 100, "posted");
  // A payment gives the past row a tap again, to view its history; without one the row does
  // nothing.
  EXPECT_EQ(billRowFlags(b, &paid, false, kJune10).tap, TapAction::ViewHistory);
}

TEST(BillRowStates, CreatedThisMonthAfterItsDueDayIsNotOverdue) {
  ASSERT_TRUE(kNewYorkTimeZone);
  // Created on the 12th (a later day than today is impossible, but the rule
  // compares the creation day with the due day, not with today).
  const RecurringBill lateAdd = billRow("b", "Gym", 5, 30, localMs(2026, 6, 5, 0, 30));
  // Created on the due day itself, half an hour after midnight. That already counts as too late
  // for this month's date, so the row is not overdue five days later.
  EXPECT_FALSE(billRowFlags(lateAdd, nullptr, true, kJune10).overdue);
  const RecurringBill twelfth = billRow("c", "Gym", 5, 30, localMs(2026, 6, 12));
  EXPECT_FALSE(billRowFlags(twelfth, nullptr, true, QDate(2026, 6, 20)).overdue);
  // The day number 12 is again above 5, but it lies in May. The whole creation date counts, not
  // its day of the month, so June's bill is overdue on the 20th.
  const RecurringBill lastMonth = billRow("d", "Gym", 5, 30, localMs(2026, 5, 12));
  EXPECT_TRUE(billRowFlags(lastMonth, nullptr, true, QDate(2026, 6, 20)).overdue);
  const RecurringBill beforeDue = billRow("e", "Gym", 5, 30, localMs(2026, 6, 2));
  EXPECT_TRUE(billRowFlags(beforeDue, nullptr, true, QDate(2026, 6, 20)).overdue);
}

// The bill is dated June 30, the last day on which June is the current month. From July 1 it is a
// past month's row, which has no marks, so the overdue state is never reached.
TEST(BillRowStates, DueOnThe31stIsNeverOverdueInAThirtyDayMonth) {
  const RecurringBill b = billRow("b", "Loan", 31, 100);
  EXPECT_FALSE(billRowFlags(b, nullptr, true, QDate(2026, 6, 30)).overdue);
  EXPECT_TRUE(billRowFlags(b, nullptr, true, QDate(2026, 6, 30)).dueSoon);
}

// A day the month lacks is the month's last day, as the Schedule and Home
// date it: the marks and the days left count to that date.
TEST(BillRowStates, AShortMonthDatesTheDueDayOnItsLastDay) {
  ASSERT_TRUE(kNewYorkTimeZone);
  struct Case {
    int due;
    QDate today;
    bool overdue, dueSoon;
    const char* upNext;
  };
  // Due day 31 becomes June 30, so the 27th leaves three days and the 26th leaves four. Due day 30
  // becomes February 28 in 2026, while due day 29 stays as it is in the leap year 2028 and is one
  // day off on the 28th. Due day 0, below any real day, must still give a date before June 2.
  for (const Case& c : {Case{31, QDate(2026, 6, 30), false, true, "today"},
                        Case{31, QDate(2026, 6, 29), false, true, "tomorrow"},
                        Case{31, QDate(2026, 6, 27), false, true, "in 3 days"},
                        Case{31, QDate(2026, 6, 26), false, false, "in 4 days"},
                        Case{30, QDate(2026, 2, 28), false, true, "today"},
                        Case{31, QDate(2026, 2, 27), false, true, "tomorrow"},
                        Case{29, QDate(2028, 2, 28), false, true, "tomorrow"},
                        Case{0, QDate(2026, 6, 2), true, false, "overdue"}}) {
    // Due day 31 comes up several times, so the trace needs the date as well to tell the rows
    // apart.
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " due " + std::to_string(c.due));
    const RecurringBill b = billRow("b", "Rent", c.due, 100);
    const BillRowFlags f = billRowFlags(b, nullptr, true, c.today);
    EXPECT_EQ(f.overdue, c.overdue);
    EXPECT_EQ(f.dueSoon, c.dueSoon);
    EXPECT_EQ(upNextDaysLabel(daysUntilDue(b, c.today)), QString::fromLatin1(c.upNext));
  }
}

// Due day 1 is nine days past on June 10, yet a payment row of whatever status removes the overdue
// mark and the mark-paid action. A status the code does not know reads as paid, and a skipped row
// has no history to open.
TEST(BillRowStates, PaymentStatusesGiveTheRowState) {
  const RecurringBill b = billRow("b", "Rent", 1, 100);
  struct Case {
    const char* status;
    RowState state;
    TapAction tap;
  };
  for (const Case& c : {Case{"posted", RowState::Paid, TapAction::ViewHistory},
                        Case{"pending", RowState::Pending, TapAction::ViewHistory},
                        Case{"skipped", RowState::Skipped, TapAction::None},
                        Case{"odd", RowState::Paid, TapAction::ViewHistory}}) {
    SCOPED_TRACE(c.status);
    const RecurringBillPayment p = paymentRow("b", 100, QString::fromLatin1(c.status));
    const BillRowFlags f = billRowFlags(b, &p, true, kJune10);
    EXPECT_EQ(f.state, c.state);
    EXPECT_EQ(f.tap, c.tap);
    EXPECT_FALSE(f.overdue);
    EXPECT_FALSE(f.canMarkPaid);
  }
}

TEST(BillRowTexts, MethodChipsInitialsAndSuffixes) {
  EXPECT_EQ(methodChipLabel("auto_debit"), "Auto Debit");
  EXPECT_EQ(methodChipLabel("debit"), "Debit");
  EXPECT_EQ(methodChipLabel("check"), "Check");
  // Methods without a label of their own, the empty one included, fall back to Cash.
  EXPECT_EQ(methodChipLabel("transfer"), "Cash");
  EXPECT_EQ(methodChipLabel(""), "Cash");
  EXPECT_EQ(billInitial(""), "?");
  EXPECT_EQ(billInitial("rent"), "R");
}

TEST(ChecklistTotals, SkipsAndPendingCountAndOnlyListedBillsAddUp) {
  const std::vector<RecurringBill> list = {billRow("a", "A", 3, 100), billRow("b", "B", 8, 50),
                                           billRow("c", "C", 1, 25), billRow("d", "D", 20, 10)};
  const PaymentsByBill payments = paymentsByBill({paymentRow("a", 100, "posted"), paymentRow("b", 0, "skipped"),
                                                  paymentRow("c", 30, "pending"),
                                                  paymentRow("gone", 999, "posted")});
  // Bills a, b and c have a row, so three of four count as done. Expected is 100 + 50 + 25 + 10 =
  // 185, with the skipped bill still in it. Paid is 100 + 0 + 30 = 130: the pending row adds the
  // amount it records, not the bill's 25, and the 999 belongs to no listed bill. Only d has no
  // row, so it alone is up next.
  const ChecklistTotals t = checklistTotals(list, payments);
  EXPECT_EQ(t.paidCount, 3);
  EXPECT_EQ(t.totalCount, 4);
  EXPECT_DOUBLE_EQ(t.totalExpected, 185);
  EXPECT_DOUBLE_EQ(t.totalPaid, 130);
  ASSERT_EQ(t.upNext.size(), 1u);
  EXPECT_EQ(t.upNext.front().id, "d");
}

TEST(ChecklistTotals, OverPaymentClampsWideAndGoesNegativeNarrow) {
  const std::vector<RecurringBill> list = {billRow("a", "A", 3, 100), billRow("b", "B", 5, 20)};
  // Paid is 150 against 120 expected. The plain remainder shows the 30 too much as a negative
  // number, while the clamped one stops at 0 and the progress at 1.0 instead of 1.25.
  const ChecklistTotals t = checklistTotals(list, paymentsByBill({paymentRow("a", 150, "posted")}));
  EXPECT_DOUBLE_EQ(t.remainingClamped(), 0);
  EXPECT_DOUBLE_EQ(t.remaining(), -30);
  EXPECT_DOUBLE_EQ(t.progressFraction(), 1.0);
  EXPECT_EQ(t.percent(), 100);
}

TEST(ChecklistTotals, PercentRoundsHalfUpAndZeroAmountsGiveZero) {
  const std::vector<RecurringBill> eight = {billRow("a", "A", 3, 8)};
  // One of eight is 12.5 percent, which must round up to 13; rounding half to even would give 12.
  EXPECT_EQ(checklistTotals(eight, paymentsByBill({paymentRow("a", 1, "posted")})).percent(), 13);
  const std::vector<RecurringBill> zero = {billRow("a", "A", 3, 0), billRow("b", "B", 3, 0)};
  // Expected adds up to 0 here, so the fraction must be given as 0 and not come from a division by
  // zero.
  const ChecklistTotals z = checklistTotals(zero, paymentsByBill({paymentRow("a", 0, "posted")}));
  EXPECT_DOUBLE_EQ(z.progressFraction(), 0);
  EXPECT_EQ(z.percent(), 0);
}

// The map holds one row for each bill, and the last one in the input wins whatever its status.
// Both orders are tried to show that posted does not outrank skipped, so the order in which rows
// are passed matters.
TEST(ChecklistTotals, LaterRowOfABillReplacesTheEarlierOne) {
  RecurringBillPayment skip = paymentRow("a", 0, "skipped");
  RecurringBillPayment posted = paymentRow("a", 80, "posted");
  EXPECT_EQ(paymentsByBill({skip, posted}).at("a").status, "posted");
  EXPECT_EQ(paymentsByBill({posted, skip}).at("a").status, "skipped");
}

TEST(ShownMonthTest, StepsAcrossTheYearAndStopsAtTheCurrentMonth) {
  ASSERT_TRUE(kNewYorkTimeZone);
  const QDate today(2026, 1, 15);
  const ShownMonth jan{2026, 1};
  EXPECT_EQ(jan.previous(), (ShownMonth{2025, 12}));
  EXPECT_EQ(jan.previous().next(today), jan);
  // Today lies in January 2026, so stepping forward from there returns the same month.
  EXPECT_EQ(jan.next(today), jan);
  EXPECT_TRUE(jan.isCurrentOrFuture(today));
  EXPECT_FALSE(jan.previous().isCurrentOrFuture(today));
  EXPECT_EQ(jan.previous().label(), "December 2025");
  // Keys are local midnight of day 1, also in months that change the clock.
  for (int m : {3, 4, 11, 12}) {
    SCOPED_TRACE(m);
    // New York changes its clock on March 8 and November 1 in 2026, the latter at 2 a.m. Midnight
    // on day 1 is therefore on standard time in March and December and on daylight time in April
    // and November; a fixed offset would get two of the four wrong.
    EXPECT_EQ((ShownMonth{2026, m}).billingMonth(), QDateTime(QDate(2026, m, 1), QTime(0, 0)).toMSecsSinceEpoch());
  }
}

TEST(HexColor, ReadsStoredColourTexts) {
  // Six digits, with or without the hash sign, get a full FF alpha in front. Eight digits bring
  // their own alpha first, as the 80 below does. Missing or unreadable text gives the slate
  // fallback.
  EXPECT_EQ(hexColor(QStringLiteral("#4A90D9")), 0xFF4A90D9u);
  EXPECT_EQ(hexColor(QStringLiteral("4A90D9")), 0xFF4A90D9u);
  EXPECT_EQ(hexColor(QStringLiteral("#804A90D9")), 0x804A90D9u);
  EXPECT_EQ(hexColor(std::nullopt), kSlate);
  EXPECT_EQ(hexColor(QStringLiteral("xyz")), kSlate);
  EXPECT_EQ(hexColor(QStringLiteral("")), kSlate);
}

TEST(PortalLinks, OnlyHttpAndHttpsAreOpened) {
  struct Case {
    std::optional<QString> text;
    PortalLinkKind kind;
  };
  // No link at all is kept apart from a refused one. The scheme is matched in any letter case, and
  // a bare host name is refused, not completed with a scheme.
  for (const Case& c : {Case{std::nullopt, PortalLinkKind::Nothing}, Case{QString(), PortalLinkKind::Nothing},
                        Case{QStringLiteral("https://bank.example/pay"), PortalLinkKind::Open},
                        Case{QStringLiteral("HTTPS://bank.example"), PortalLinkKind::Open},
                        Case{QStringLiteral("Http://bank.example"), PortalLinkKind::Open},
                        Case{QStringLiteral("file:///etc/passwd"), PortalLinkKind::Refused},
                        Case{QStringLiteral("javascript:alert(1)"), PortalLinkKind::Refused},
                        Case{QStringLiteral("bank.example"), PortalLinkKind::Refused}}) {
    SCOPED_TRACE(c.text.value_or("(none)").toStdString());
    EXPECT_EQ(checkPortalLink(c.text).kind, c.kind);
  }
}

// Due from its date this month on, dated as the schedule dates it: a day the
// month lacks is the month's last day.
TEST(PlannedTransfers, DueOnceTodayReachesTheDueDate) {
  EXPECT_TRUE(transferIsDue(billRow("t", "T", 10, 1), kJune10));
  // Still due nine days after its date: the mark does not end with the due day.
  EXPECT_TRUE(transferIsDue(billRow("t", "T", 1, 1), kJune10));
  EXPECT_FALSE(transferIsDue(billRow("t", "T", 11, 1), kJune10));
  EXPECT_FALSE(transferIsDue(billRow("t", "T", 31, 1), QDate(2026, 6, 29)));
  EXPECT_TRUE(transferIsDue(billRow("t", "T", 31, 1), QDate(2026, 6, 30))) << "June has no 31st";
  EXPECT_TRUE(transferIsDue(billRow("t", "T", 30, 1), QDate(2026, 2, 28))) << "nor February a 30th";
  EXPECT_FALSE(transferIsDue(billRow("t", "T", 29, 1), QDate(2028, 2, 28))) << "a leap February has its 29th";
  EXPECT_EQ(countWithNoun(1, "transfer"), "1 transfer");
  EXPECT_EQ(countWithNoun(2, "transfer"), "2 transfers");
  EXPECT_EQ(countWithNoun(0, "transfer"), "0 transfers");
}

TEST(PaymentCategories, HiddenAndInternalOnesAreLeftOut) {
  // The id doubles as the name, so a failing list shows which category got through.
  auto cat = [](const char* id, bool userHidden = false) {
    Category c{};
    c.id = QString::fromLatin1(id);
    c.name = c.id;
    c.userHidden = userHidden ? 1 : 0;
    return c;
  };
  std::vector<Category> all = {cat("groceries"), cat("bills-fixed"), cat("old", true)};
  // None of these has the user's hidden flag set, so they must be left out because of what they
  // are.
  for (const char* id : {"cc-payments", "loan-payments", "loan-repayments", "split", "savings-transfers", "cashback",
                         "refund", "return", "statement-credit", "internal-transfer"})
    all.push_back(cat(id));
  QStringList ids;
  for (const Category& c : paymentCategoryChoices(all)) ids << c.id;
  // Comparing lists also checks the order: the categories that stay keep their input order.
  EXPECT_EQ(ids, (QStringList{"groceries", "bills-fixed"}));
}

}  // namespace
