// How a card's ledger sorts charges into sections, groups paid charges under
// their payments and lays out its entries.
#include "accounts_fixture.h"
#include "features/accounts/card_activity_logic.h"

namespace cw {
namespace {

using test::atMs;

// Every row gets the amount 10 and the same card, because most of these tests look only at date,
// status and batch. A test that cares about amounts sets them on the returned row.
CcChargeRow charge(const QString& id, qint64 date, const QString& status = QStringLiteral("paid"),
                   std::optional<QString> batch = std::nullopt, const QString& merchant = QStringLiteral("Store"),
                   std::optional<QString> notes = std::nullopt) {
  CcChargeRow c;
  c.id = id;
  c.cardId = QStringLiteral("k1");
  c.merchant = merchant;
  c.amount = 10;
  c.chargeDate = date;
  c.status = status;
  c.paymentBatchId = std::move(batch);
  c.notes = std::move(notes);
  return c;
}

// A batch is settled unless the caller passes 1; the flag is an integer, not a bool.
CcPaymentBatche batch(const QString& id, qint64 date, int pending = 0) {
  CcPaymentBatche b;
  b.id = id;
  b.cardId = QStringLiteral("k1");
  b.paymentAmount = 100;
  b.paymentDateMs = date;
  b.isPending = pending;
  return b;
}

QStringList ids(const std::vector<CcChargeRow>& list) {
  QStringList out;
  for (const CcChargeRow& c : list) out << c.id;
  return out;
}

// Writes a group as its batch id, a colon and its charge ids, so a whole grouping can be compared
// as one string list. "-" stands for a group without a batch, and nothing after the colon means a
// payment with no listed charges.
QStringList groupIds(const std::vector<CardPaymentGroup>& groups) {
  QStringList out;
  for (const CardPaymentGroup& g : groups) out << (g.batch ? g.batch->id : QStringLiteral("-")) + ":" + ids(g.charges).join(",");
  return out;
}

// Sections ------------------------------------------------------------------------------

struct SectionCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  CardActivityMode mode;
  int year, month;
  const char* query;
  QStringList pending, billed, paid;
};

class CardSections : public ::testing::TestWithParam<SectionCase> {};

// The dates sit on both sides of month and year ends, one minute before midnight or exactly at it.
// The refunded charge falls in March and its merchant matches the search, yet no case expects it:
// a status outside pending, billed and paid lands in no section.
TEST_P(CardSections, KeepTheMonthOrTheSearchAndSplitByStatus) {
  const std::vector<CcChargeRow> charges = {
      charge("apr1", atMs(2025, 4, 1), "pending"),
      charge("marLast", atMs(2025, 3, 31, 23, 59), "billed", std::nullopt, "Starbucks"),
      charge("mar1", atMs(2025, 3, 1), "paid", std::nullopt, "Grocer", QStringLiteral("star fruit")),
      charge("refund", atMs(2025, 3, 10), "refunded", std::nullopt, "Starbucks"),
      charge("febLast", atMs(2025, 2, 28, 23, 59), "paid"),
      charge("jan1", atMs(2025, 1, 1), "pending", std::nullopt, "Bookshop"),
      charge("decLast", atMs(2024, 12, 31, 23, 59), "billed"),
  };
  const SectionCase& c = GetParam();
  const CardActivitySections s = cardActivitySections(charges, c.mode, c.year, c.month, QString::fromUtf8(c.query));
  EXPECT_EQ(ids(s.pending), c.pending);
  EXPECT_EQ(ids(s.billed), c.billed);
  EXPECT_EQ(ids(s.paid), c.paid);
}

// Each mode reads only its own arguments: recent ignores the query, and search ignores the month,
// which is why 0 and 0 are fine there. December 2024 must end at the first midnight of 2025, so
// decLast is in and jan1 is out. The trimmed, lowercased query "star" finds marLast by merchant
// and mar1 by its notes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardSections,
    ::testing::Values(
        SectionCase{"recentKeepsEveryKnownStatus", CardActivityMode::recent, 2025, 3, "ignored",
                    {"apr1", "jan1"}, {"marLast", "decLast"}, {"mar1", "febLast"}},
        SectionCase{"monthFromTheFirstsMidnight", CardActivityMode::month, 2025, 3, "", {}, {"marLast"}, {"mar1"}},
        SectionCase{"decemberEndsAtJanuaryFirst", CardActivityMode::month, 2024, 12, "", {}, {"decLast"}, {}},
        SectionCase{"januaryAfterTheYearTurns", CardActivityMode::month, 2025, 1, "", {"jan1"}, {}, {}},
        SectionCase{"searchTrimsLowersAndReadsNotes", CardActivityMode::search, 0, 0, "  STAR ", {}, {"marLast"},
                    {"mar1"}},
        SectionCase{"emptySearchKeepsAll", CardActivityMode::search, 0, 0, "   ", {"apr1", "jan1"},
                    {"marLast", "decLast"}, {"mar1", "febLast"}},
        SectionCase{"searchWithoutMatch", CardActivityMode::search, 0, 0, "zzz", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardSectionsRecent, KeepsTheNewestHundredPaidAndEveryOpenCharge) {
  std::vector<CcChargeRow> charges;
  // 101 paid charges, each a minute older than the one before, so the list is already newest first
  // and p100 is the one over the limit.
  for (int i = 0; i < 101; ++i) charges.push_back(charge(QStringLiteral("p%1").arg(i), atMs(2025, 3, 1) - i * 60000));
  for (int i = 0; i < 120; ++i)
    charges.push_back(charge(QStringLiteral("o%1").arg(i), atMs(2024, 1, 1), i % 2 ? "pending" : "billed"));
  // The open charges are over a year older than the paid ones and outnumber the limit, yet all 120
  // stay, 60 in each section: the cut applies to paid charges alone.
  const CardActivitySections recent = cardActivitySections(charges, CardActivityMode::recent, 0, 0, {});
  ASSERT_EQ(recent.paid.size(), 100u);
  EXPECT_EQ(recent.paid.back().id, "p99");  // the 101st is left out
  EXPECT_EQ(recent.pending.size(), 60u);
  EXPECT_EQ(recent.billed.size(), 60u);
  // Searching is not cut.
  EXPECT_EQ(cardActivitySections(charges, CardActivityMode::search, 0, 0, {}).paid.size(), 101u);
}

// Payment groups ---------------------------------------------------------------------------

TEST(CardPaymentGroups, ListedBatchesAlwaysShowEmptyOnesByTheKeepTest) {
  // 30 batches a day apart, given oldest first: "b29" is the newest.
  std::vector<CcPaymentBatche> batches;
  // The LL suffix is needed: one day in milliseconds times 25 is 2,160,000,000, which no longer
  // fits a 32-bit int.
  for (int i = 0; i < 30; ++i) batches.push_back(batch(QStringLiteral("b%1").arg(i), atMs(2025, 1, 1) + i * 86'400'000LL));
  const std::vector<CcChargeRow> paid = {
      charge("c1", atMs(2025, 2, 1), "paid", QStringLiteral("b0")),  // the oldest batch, position 29
      charge("c2", atMs(2025, 2, 1), "paid", QStringLiteral("gone")),
      charge("c3", atMs(2025, 2, 1), "paid"),
      charge("c4", atMs(2025, 2, 1), "paid", QStringLiteral("b0")),
  };
  // The keep test decides only about batches that no listed charge names. In recent mode it goes
  // by position from the newest, so b29 down to b6 pass. b0 fails it but stays because of c1 and
  // c4, and the group without a batch makes 26.
  const auto recent = groupPaidByPayment(paid, batches, cardBatchKeep(CardActivityMode::recent, 0, 0));
  const QStringList g = groupIds(recent);
  ASSERT_EQ(g.size(), 24 + 1 + 1);
  EXPECT_EQ(g.front(), "b29:");   // newest first
  EXPECT_EQ(g[23], "b6:");        // the 24th newest is kept...
  EXPECT_FALSE(g.contains("b5:"));  // ...the 25th is not
  EXPECT_EQ(g[24], "b0:c1,c4");   // listed charges keep any batch, in paid order
  EXPECT_EQ(g[25], "-:c2,c3");    // an unknown batch and no batch trail without a batch

  // Month mode keeps the empty batches paid in the month, search mode none.
  // All 30 payments fall in January.
  EXPECT_EQ(groupIds(groupPaidByPayment(paid, batches, cardBatchKeep(CardActivityMode::month, 2025, 1))).size(), 31);
  // No payment falls in February, so the keep test drops all 30; b0 remains only through its
  // charges.
  EXPECT_EQ(groupIds(groupPaidByPayment(paid, batches, cardBatchKeep(CardActivityMode::month, 2025, 2))),
            (QStringList{"b0:c1,c4", "-:c2,c3"}));
  const auto search = groupIds(groupPaidByPayment(paid, batches, cardBatchKeep(CardActivityMode::search, 0, 0)));
  EXPECT_EQ(search, (QStringList{"b0:c1,c4", "-:c2,c3"}));
  // Nothing paid and nothing kept: no groups at all.
  EXPECT_TRUE(groupPaidByPayment({}, batches, cardBatchKeep(CardActivityMode::search, 0, 0)).empty());
}

// The window runs from the first midnight of the month up to, but not including, the next month's.
// With no paid charges there is also no trailing group without a batch.
TEST(CardPaymentGroups, MonthKeepUsesTheLocalMonthWindow) {
  const std::vector<CcPaymentBatche> batches = {batch("in", atMs(2025, 3, 31, 23, 59)), batch("next", atMs(2025, 4, 1)),
                                                batch("first", atMs(2025, 3, 1))};
  EXPECT_EQ(groupIds(groupPaidByPayment({}, batches, cardBatchKeep(CardActivityMode::month, 2025, 3))),
            (QStringList{"in:", "first:"}));
}

// Entries ----------------------------------------------------------------------------------

QString describe(const CardLedgerEntry& e) {
  // A header may have no tint, as the settled sections do, so the optional is tested before it is
  // read.
  QString tint = !e.tint                                     ? "-"
                 : *e.tint == CardLedgerTint::pending         ? "pending"
                 : *e.tint == CardLedgerTint::billed          ? "billed"
                                                              : "processing";
  switch (e.kind) {
    case CardLedgerEntry::Kind::header: {
      const char* action = e.action == CardLedgerAction::approveAll  ? "+approve"
                           : e.action == CardLedgerAction::payBilled ? "+pay"
                                                                     : "";
      return "[" + e.title + "]" + tint + action;
    }
    case CardLedgerEntry::Kind::charge: return e.charge.id + "/" + tint + (e.nested ? "/nested" : "");
    case CardLedgerEntry::Kind::payment: return "pay:" + e.batch.id + "/" + tint + "/" + QString::number(e.chargeCount);
  }
  // Reached only if kind holds a value outside the enum; the switch has no default, so a compiler
  // can warn when a new kind is not handled.
  return {};
}

// Both payments' charges have the status paid; it is the batch's pending flag that sends proc to
// the processing section and done1 and done2 to the paid one. A nested charge follows directly
// after its payment entry, whose number is the count of those charges. loose has no batch, so it
// gets a section of its own and is not nested.
TEST(CardLedgerEntries, SectionsInOrderWithTintsAndNesting) {
  const std::vector<CcChargeRow> charges = {
      charge("pend", atMs(2025, 3, 10), "pending"),   charge("bill", atMs(2025, 3, 9), "billed"),
      charge("proc", atMs(2025, 3, 8), "paid", "bp"), charge("done1", atMs(2025, 3, 7), "paid", "bd"),
      charge("done2", atMs(2025, 3, 6), "paid", "bd"), charge("loose", atMs(2025, 3, 5), "paid"),
  };
  const std::vector<CcPaymentBatche> batches = {batch("bd", atMs(2025, 3, 8)), batch("bp", atMs(2025, 3, 9), 1)};
  QStringList got;
  for (const CardLedgerEntry& e : cardLedgerEntries(charges, batches, CardActivityMode::recent, 0, 0, {}))
    got << describe(e);
  EXPECT_EQ(got, (QStringList{"[PENDING]pending+approve", "pend/pending", "[READY TO BE BILLED]billed+pay",
                              "bill/billed", "[PAYMENT PROCESSING]processing", "pay:bp/processing/1",
                              "proc/processing/nested", "[PAID]-", "pay:bd/-/2", "done1/-/nested", "done2/-/nested",
                              "[PAID - NOT LINKED TO A PAYMENT]-", "loose/-"}));
  // No charges and no kept payments: nothing at all.
  EXPECT_TRUE(cardLedgerEntries({}, {}, CardActivityMode::recent, 0, 0, {}).empty());
}

// "Pay billed" stands on a billed section only while its rows leave
// something to pay: a credit alone, or charges already paid, leave nothing.
TEST(CardLedgerEntries, PayBilledOnlyWhileTheBilledRowsLeaveSomethingToPay) {
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> billed;  // amount, paid part
    bool pay;
  };
  // What counts is the sum of amount less paid part over the section. 10 - 25 = -15 offers nothing
  // to pay, 30 - 25 = 5 does, and 10 - 4 = 6 does as well.
  const Row rows[] = {
      {"a charge", {{10, 0}}, true},
      {"a credit alone", {{-25, 0}}, false},
      {"a charge and a larger credit", {{10, 0}, {-25, 0}}, false},
      {"a charge and a smaller credit", {{30, 0}, {-25, 0}}, true},
      {"a charge paid in full", {{10, 10}}, false},
      {"a charge paid in part", {{10, 4}}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<CcChargeRow> charges;
    for (const auto& [amount, paid] : r.billed) {
      CcChargeRow c = charge(QString::number(charges.size()), atMs(2025, 3, 9), QStringLiteral("billed"));
      c.amount = amount;
      // A zero leaves the field unset, so these rows also check that a missing paid amount counts
      // as nothing paid.
      if (paid != 0) c.paidAmount = paid;
      charges.push_back(c);
    }
    QStringList got;
    for (const CardLedgerEntry& e : cardLedgerEntries(charges, {}, CardActivityMode::recent, 0, 0, {}))
      if (e.kind == CardLedgerEntry::Kind::header) got << describe(e);
    // The header is there in all the cases, since the billed rows are still listed; only the
    // action on it comes and goes.
    EXPECT_EQ(got, QStringList{r.pay ? "[READY TO BE BILLED]billed+pay" : "[READY TO BE BILLED]billed"});
  }
}

// The narrow page lists the payments the ledger lists in recent mode: the
// one still processing first, then the 24 newest, then an older one only
// because a listed charge names it; a recorded payment is told apart and
// carries what it placed.
TEST(CardLedgerEntries, RecentPaymentsAreTheLedgersPaymentsInItsOrder) {
  constexpr qint64 kDay = 24 * 3600 * 1000LL;
  const qint64 newest = atMs(2025, 3, 28);
  CcPayment recorded;
  recorded.id = QStringLiteral("rp");
  recorded.cardId = QStringLiteral("k1");
  recorded.amount = 60;
  recorded.paymentDate = newest;
  recorded.bankPaymentStatus = QStringLiteral("pending");
  std::vector<CcPaymentBatche> batches;
  // b0 is one day older than the recorded payment and b25 is 26 days older, so the payments form
  // one run from newest to oldest.
  for (int i = 0; i < 26; ++i) batches.push_back(batch(QStringLiteral("b%1").arg(i), newest - (i + 1) * kDay));
  const std::vector<CcChargeRow> charges = {charge("old", newest - 40 * kDay, "paid", "b25")};
  // The placed figures are looked up by payment id and must come out unchanged on that payment's
  // entry.
  CardLedgerPayments payments{{recorded}, {{QStringLiteral("rp"), CcPaymentPlaced{1, 40, 20}}}};

  QStringList got;
  const std::vector<CardLedgerEntry> listed = recentCardPayments(charges, batches, payments);
  for (const CardLedgerEntry& e : listed) got << e.batch.id;
  QStringList want{"rp"};
  // The recorded payment takes one of the 24 places, which leaves 23 for b0 to b22. b23 and b24
  // are dropped although they are newer than b25, because only b25 has a listed charge.
  for (int i = 0; i < 23; ++i) want << QStringLiteral("b%1").arg(i);
  want << "b25";
  EXPECT_EQ(got, want);
  ASSERT_FALSE(listed.empty());
  EXPECT_TRUE(listed.front().recorded);
  // A recorded payment is shown in the shape of a batch: it keeps its own id, and its bank status
  // "pending" turns into the flag 1.
  EXPECT_EQ(listed.front().batch.isPending, 1);
  EXPECT_EQ(listed.front().placed, (CcPaymentPlaced{1, 40, 20}));
  EXPECT_FALSE(listed.back().recorded);
  EXPECT_EQ(listed.back().chargeCount, 1);
}

TEST(CardLedgerTexts, PaymentsAndNarrowChargeLines) {
  EXPECT_EQ(paymentSubtitle(0), "Payment");
  EXPECT_EQ(paymentSubtitle(1), "Paid 1 charge");
  EXPECT_EQ(paymentSubtitle(3), "Paid 3 charges");
  EXPECT_EQ(paymentTitle(batch("b", 0, 1)), "Card payment (pending)");
  EXPECT_EQ(paymentTitle(batch("b", 0, 0)), "Card payment");
  CcChargeRow c = charge("c", 0, "billed");
  EXPECT_EQ(chargeActivitySubtitle(c), "Ready to be billed");
  c.categoryName = QStringLiteral("Dining");
  EXPECT_EQ(chargeActivitySubtitle(c), QString::fromUtf8("Dining · Ready to be billed"));
  c.status = QStringLiteral("pending");
  EXPECT_EQ(chargeActivitySubtitle(c), QString::fromUtf8("Dining · Pending"));
  c.status = QStringLiteral("disputed");
  // A status other than billed or pending reads as paid here, whereas the sections leave out a
  // status they do not know. The category comes first when there is one; without it the separator
  // goes too.
  EXPECT_EQ(chargeActivitySubtitle(c), QString::fromUtf8("Dining · Paid"));
}

}  // namespace
}  // namespace cw
