/*
 * Runs the card DAO against a test database and checks its totals, card lists, subscription flags,
 * due reminders, rewards and payment state. Tests mostly write through the DAO, use `set` or plain
 * SQL to force a column the DAO would not give them, then read the row back or ask the DAO for its
 * figure. The database and a settable clock are shared through the fixture, so the clock must be
 * moved before the call whose answer depends on it. Tests that watch a query pump events once for
 * the first delivery and again after the write they observe.
 */
#include "cards_fixture.h"
#include "core/database/daos/schedule_source_reads.h"

using namespace cw;
using namespace cw::test;

namespace {

using CreditCardsTest = CardsTest;

TEST_F(CreditCardsTest, TotalsCountByStatusWhatIsStillOpenAndCredits) {
  const QString empty = card("Empty");
  const QString paidOnly = card("Paid only");
  const QString busy = card("Busy");
  const qint64 day = localMs(2024, 5, 1);
  charge(paidOnly, 40, day, "paid");
  // The part payment is written straight to the column with no payment row behind it, so the total
  // has to come from the charge itself.
  const QString partly = charge(busy, 100, day, "billed");
  set("cc_charges", "paid_amount", 60.0, partly);
  // A posted credit is an ordinary billed row with a negative amount: it lowers the pending and
  // billed total by 25 and leaves the pending total alone.
  charge(busy, -25, day, "billed");
  charge(busy, 10, day, "pending");
  // Were hidden rows counted, this 500 would raise both of the card's totals.
  cards.hideCharge(charge(busy, 500, day, "pending"));

  const auto stats = cards.cardsWithStats();
  // The size is asserted first because the loop checks just what it finds: a missing busy card
  // would otherwise go unnoticed.
  ASSERT_EQ(stats.size(), 3u);
  for (const auto& s : stats) {
    if (s.id == busy) {
      EXPECT_DOUBLE_EQ(s.pendingBilledTotal, 25.0);  // 100 less the 60 paid on it, - 25 + 10
      EXPECT_DOUBLE_EQ(s.pendingTotal, 10.0);
    } else {
      // A card with no charges and one with paid charges must both be listed with a zero, not
      // dropped from the list.
      EXPECT_EQ(s.pendingBilledTotal, 0.0) << s.name.toStdString();
      EXPECT_EQ(s.pendingTotal, 0.0) << s.name.toStdString();
    }
  }
}

// The issuer shown is worked out on reading: a visible institution's name wins over the card's own
// text, which stays stored and shows again once the institution is hidden.
TEST_F(CreditCardsTest, HiddenInstitutionFallsBackToOwnIssuerAndArchivedCardIsNotFound) {
  NewInstitution inst;
  inst.name = "Big Bank";
  inst.primaryColor = "#112233";
  inst.secondaryColor = "#445566";
  const QString fi = institutionsDao(db).insertInstitution(inst);
  NewCreditCard c;
  c.name = "Gold";
  c.institutionId = fi;
  c.issuer = "Own issuer";
  const QString id = cards.insertCard(c);
  auto shown = cards.getCardWithStatsById(id);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->issuer, "Big Bank");
  EXPECT_EQ(shown->institutionPrimaryColor, "#112233");

  set("financial_institutions", "is_hidden", qint64(1), fi);
  shown = cards.getCardWithStatsById(id);
  EXPECT_EQ(shown->issuer, "Own issuer");
  // The colour has no fallback of its own on the card, so it becomes empty while the issuer text
  // does not.
  EXPECT_FALSE(shown->institutionPrimaryColor);

  // Archiving takes the card out of the lookup by id as well as the normal list; restoring must
  // also clear `hiddenAt`, which the last check reads.
  cards.archiveCard(id);
  EXPECT_FALSE(cards.getCardWithStatsById(id));
  ASSERT_EQ(cards.archivedCards().size(), 1u);
  cards.restoreCard(id);
  EXPECT_TRUE(cards.getCardWithStatsById(id));
  EXPECT_TRUE(cards.archivedCards().empty());
  ASSERT_EQ(cards.cards().size(), 1u);
  EXPECT_FALSE(cards.cards().front().hiddenAt);
}

// Absent fields of an update mean two things. Issuer, budget and statement day are kept when left
// unset, while the fee month and day are written as given, so a caller that leaves them out erases
// them.
TEST_F(CreditCardsTest, UpdateKeepsAbsentIssuerBudgetAndStatementDayButClearsFeeDate) {
  NewCreditCard c;
  c.name = "Card";
  c.issuer = "Issuer text";
  c.feeMonth = 3;
  c.feeDay = 15;
  c.monthlyBudget = 500.0;
  c.statementDay = 20;
  const QString id = cards.insertCard(c);

  CreditCardUpdate u;
  u.id = id;
  u.name = "Renamed";
  // The reminder lead time is stored in the column read back below as `autoPayDaysBefore`.
  u.reminderDaysBefore = 5;
  cards.updateCard(u);
  auto stored = db.selectOne<CreditCard>("WHERE id = ?", {id});
  EXPECT_EQ(stored->name, "Renamed");
  EXPECT_EQ(stored->issuer, "Issuer text");
  EXPECT_EQ(stored->monthlyBudget, 500.0);
  EXPECT_EQ(stored->statementDay, 20);
  EXPECT_FALSE(stored->feeMonth);
  EXPECT_FALSE(stored->feeDay);
  EXPECT_EQ(stored->autoPayDaysBefore, 5);

  u.issuer = std::optional<QString>();  // present and null clears it
  // An outer optional holding an empty one writes null, while an unset outer one leaves the column
  // alone. That is why `statementDay`, which this update does not set, is still 20 afterwards.
  u.monthlyBudget = std::optional<double>();
  cards.updateCard(u);
  stored = db.selectOne<CreditCard>("WHERE id = ?", {id});
  EXPECT_FALSE(stored->issuer);
  EXPECT_FALSE(stored->monthlyBudget);
  EXPECT_EQ(stored->statementDay, 20);
}

TEST_F(CreditCardsTest, ConfirmAllPendingTouchesOnlyThatCardsPendingChargesHiddenIncluded) {
  const QString a = card("A");
  const QString b = card("B");
  const qint64 day = localMs(2024, 5, 2);
  const QString hiddenPending = charge(a, 5, day, "pending");
  cards.hideCharge(hiddenPending);
  const QString paid = charge(a, 6, day, "paid");
  const QString other = charge(b, 7, day, "pending");
  // Taken before the clock moves on, so that any write to the other card's row would show as a
  // newer stamp even if its status came out the same.
  const qint64 otherModified = row(other)->lastModified;
  clock.advance(1000);
  cards.confirmAllPendingForCard(a);
  EXPECT_EQ(row(hiddenPending)->status, "billed");
  EXPECT_EQ(row(paid)->status, "paid");
  EXPECT_EQ(row(other)->status, "pending");
  EXPECT_EQ(row(other)->lastModified, otherModified);
  // Marking a charge pending works from paid too, not just from billed.
  cards.markChargePending(paid);
  EXPECT_EQ(row(paid)->status, "pending");
}

TEST_F(CreditCardsTest, CreditsTakeTheirSystemCategoryAndPurchasesDropTheCreditType) {
  const QString c = card("C");
  NewCcCharge credit;
  credit.cardId = c;
  credit.amount = -15;
  credit.chargeDate = localMs(2024, 5, 3);
  credit.merchant = "Refund desk";
  // A purchase category is given on purpose, to show that the insert replaces it when the amount
  // is negative.
  credit.categoryId = "groceries";
  const auto creditRow = row(cards.insertCharge(credit));
  EXPECT_EQ(creditRow->cashbackType, "statement_credit");
  EXPECT_EQ(creditRow->categoryId, "statement-credit");
  EXPECT_EQ(creditRow->status, "billed");

  // The copy keeps the category and turns the sign, so the amount alone decides: at 15 the refund
  // type is dropped and groceries stays.
  NewCcCharge purchase = credit;
  purchase.amount = 15;
  purchase.cashbackType = "refund";
  const auto purchaseRow = row(cards.insertCharge(purchase));
  EXPECT_FALSE(purchaseRow->cashbackType);
  EXPECT_EQ(purchaseRow->categoryId, "groceries");

  // A category change is refused for a credit, taken for a purchase.
  cards.updateChargeCategory(creditRow->id, QStringLiteral("dining"));
  EXPECT_EQ(row(creditRow->id)->categoryId, "statement-credit");
  // For a purchase, passing no category clears the stored one.
  cards.updateChargeCategory(purchaseRow->id, std::nullopt);
  EXPECT_FALSE(row(purchaseRow->id)->categoryId);

  // Editing a purchase into a refund keeps no stored type: statement credit.
  CcChargeUpdate edit{purchaseRow->id, c, "Shop", -4, QStringLiteral("dining"), credit.chargeDate, std::nullopt};
  // The row was stored as a purchase with a null type, so on turning to -4 it takes the default
  // credit type, and the dining category sent with the edit gives way to the credit's own.
  cards.updateCharge(edit);
  EXPECT_EQ(row(purchaseRow->id)->cashbackType, "statement_credit");
  EXPECT_EQ(row(purchaseRow->id)->categoryId, "statement-credit");
}

TEST_F(CreditCardsTest, SubscriptionFlagVerdicts) {
  struct Case {
    const char* name;
    std::vector<int> monthsBack;  // earlier charges, each on the 10th
    double earlierAmount;
    std::optional<QString> verdict;
  };
  // The new charge is 15.99 on 1 June 2024. An earlier 15.49 is 0.50 away and still matches, while
  // 18.50 is 2.51 away and does not. One charge 12 months back falls on 10 June 2023, 357 days
  // earlier, and counts as annual; at ten months it is 296 days and does not. Two earlier monthly
  // charges are too few for a verdict.
  const std::vector<Case> table{
      {"monthly", {1, 2, 3}, 15.49, QStringLiteral("monthly")},
      {"amount too far", {1, 2, 3}, 18.50, std::nullopt},
      {"quarterly", {3, 6, 9}, 15.99, QStringLiteral("quarterly")},
      {"annual", {12}, 15.99, QStringLiteral("annual")},
      {"single at ten months", {10}, 15.99, std::nullopt},
      {"two months", {1, 2}, 15.99, std::nullopt},
  };
  int n = 0;
  for (const Case& tc : table) {
    // A different first word for each case, such as Stream0 and Stream1, keeps the merchant keys
    // apart, so no case sees another's history.
    const QString merchant = QStringLiteral("Stream%1 Plus").arg(n++);
    const QString c = card(merchant);
    for (int back : tc.monthsBack) {
      const QDate d = QDate(2024, 6, 10).addMonths(-back);
      charge(c, tc.earlierAmount, localMs(d.year(), d.month(), d.day()), "billed", merchant);
    }
    // The flag is set during the insert from what is already stored, so the earlier charges must
    // go in first. The added number changes the name but not its key.
    const QString fresh = charge(c, 15.99, localMs(2024, 6, 1, 9), "billed", merchant + " #12");
    EXPECT_EQ(row(fresh)->subscriptionFlag, tc.verdict) << tc.name;
  }
  // Punctuation alone has no key and is never flagged.
  const QString p = card("P");
  // Three equal monthly charges would earn a flag under a usable name, so it is the missing key
  // that prevents it here.
  for (int back : {1, 2, 3}) charge(p, 5, localMs(2024, 6 - back, 5), "billed", "!!!");
  EXPECT_FALSE(row(charge(p, 5, localMs(2024, 6, 1), "billed", "!!!"))->subscriptionFlag);
}

TEST_F(CreditCardsTest, MerchantKeyIsTheFirstWordOfLettersAndDigits) {
  EXPECT_EQ(chargeMerchantKey("Corner Cafe #12"), "corner");
  // Punctuation inside a word is removed without ending it, while a space does end it: Q-Mart
  // gives qmart and Online is left out. Letters are lowered as well.
  EXPECT_EQ(chargeMerchantKey("Q-Mart Online"), "qmart");
  EXPECT_EQ(chargeMerchantKey("  ..!  "), "");
}

// A reminder is of what the card's standing says is due next, on the
// schedule's date: a card that owes nothing due, or only what falls due
// next month, has none.
TEST_F(CreditCardsTest, DueRemindersTakeTheSchedulesDueDateAndCountCalendarDays) {
  // Each card owes 50 charged on the 1st of May: on the cycle closing on
  // May's due day, due on June's.
  auto reminderCard = [&](const QString& name, qint64 dueDay, qint64 daysBefore,
                          qint64 chargedOn = localMs(2024, 5, 1, 9), double amount = 50) {
    NewCreditCard c;
    c.name = name;
    c.dueDay = dueDay;
    c.reminderDaysBefore = daysBefore;
    c.autoPayType = "full";
    const QString id = cards.insertCard(c);
    charge(id, amount, chargedOn);
    return id;
  };
  // Asks for the reminders afresh on each call, so the answer follows the clock as it stands then.
  // No value means the card has no reminder, which differs from 0, due today.
  auto daysFor = [&](const QString& id) -> std::optional<int> {
    for (const auto& r : cards.getDueReminders())
      if (r.cardId == id) return r.daysUntilDue;
    return std::nullopt;
  };
  // The 31-day lead keeps this card in the list on both June dates checked below. Its due day does
  // not exist in June and moves back to the 30th.
  const QString late = reminderCard("Day 31", 31, 31);
  const QString today = reminderCard("Day 15", 15, 31);
  const QString fourAway = reminderCard("Four away", 19, 3);
  const QString threeAway = reminderCard("Three away", 18, 3);
  reminderCard("No due day", 0, 3);
  // The helper takes a plain number and cannot pass a missing due day, so null is written
  // afterwards. The card is found by its name, which must stay unique in this test.
  db.customStatement("UPDATE credit_cards SET due_day = NULL WHERE name = 'No due day'");
  // Charged 10 June, after the cycle closed on the 16th of May: due 16 July.
  const QString nextMonth = reminderCard("Next month", 16, 3, localMs(2024, 6, 10, 9));
  // Due in two days on 15 June, well inside its lead of 3, so what keeps it out is the negative
  // balance.
  const QString credit = reminderCard("Credit", 17, 3, localMs(2024, 5, 1, 9), -40);
  NewCreditCard nothing;
  nothing.name = QStringLiteral("Nothing owed");
  nothing.dueDay = 16;
  const QString owesNothing = cards.insertCard(nothing);

  clock.set(localMs(2024, 6, 15, 8));
  EXPECT_EQ(daysFor(today), 0);  // due today, as the schedule says
  EXPECT_FALSE(daysFor(fourAway));
  // The lead time is inclusive: 18 less 15 is 3 and is reminded, while 19 less 15 is 4 and is not.
  EXPECT_EQ(daysFor(threeAway), 3);
  EXPECT_FALSE(daysFor(nextMonth));
  EXPECT_FALSE(daysFor(credit));
  EXPECT_FALSE(daysFor(owesNothing));
  // The three are the cards due today, in 3 days and on the 30th, which is 15 days off within a
  // lead of 31. The count also shows that the card without a due day is absent, since its id was
  // not kept.
  EXPECT_EQ(cards.getDueReminders().size(), 3u);
  clock.set(localMs(2024, 6, 28, 12));
  EXPECT_EQ(daysFor(late), 2);  // June's last day, the 30th
  const auto r = cards.getDueReminders();
  EXPECT_EQ(std::find_if(r.begin(), r.end(), [&](auto& x) { return x.cardId == late; })->autoPayType, "full");

  // Across the spring-forward change the 72 calendar hours are 71 real ones.
  const QString dst = reminderCard("DST", 11, 3, localMs(2024, 2, 1, 9));
  // Days must be counted from date to date, 8 to 11 March. Dividing the real time left by 24 hours
  // would round down to 2.
  clock.set(localMs(2024, 3, 8, 0, 30));
  EXPECT_EQ(daysFor(dst), 3);
}

TEST_F(CreditCardsTest, MissingMonthlySubscriptionsAreExpectedOnTheClampedDay) {
  const QString c = card("C");
  clock.set(localMs(2024, 6, 12, 10));
  // A single charge does not earn a flag on insert, so the monthly flag is set by hand on each of
  // the three subscriptions.
  const QString late = charge(c, 9.99, localMs(2024, 5, 30), "billed", "Late Stream");
  set("cc_charges", "subscription_flag", QStringLiteral("monthly"), late);
  const QString seen = charge(c, 5, localMs(2024, 5, 3), "billed", "Seen Music");
  set("cc_charges", "subscription_flag", QStringLiteral("monthly"), seen);
  // The names differ, but both have the key "seen", so this June charge counts as the month's
  // payment and the subscription is not missing.
  charge(c, 5, localMs(2024, 6, 3), "billed", "seen music app");
  // From 1 March to 12 June is 103 days, so this one is treated as ended rather than missing.
  const QString old = charge(c, 5, localMs(2024, 3, 1), "billed", "Old Box");  // outside 92 days
  set("cc_charges", "subscription_flag", QStringLiteral("monthly"), old);

  const auto missing = cards.getMissingSubscriptions();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].merchant, "Late Stream");
  // The charge fell on the 30th and the expected day is held to the 28th, although June has a
  // 30th. It is reported on the 12th, before that day arrives.
  EXPECT_EQ(missing[0].expectedDate, QDateTime(QDate(2024, 6, 28), QTime(0, 0)));
}

// A payment counts for what its placements put on a charge: naming a charge
// as its payment's (or its payment's status) changes nothing of what is open.
TEST_F(CreditCardsTest, TotalsCountWhatIsOpenWhateverPaymentAChargeNames) {
  const QString c = card("C");
  const qint64 day = localMs(2024, 5, 1);
  // Each amount is double the one before, so a total shows exactly which charges it holds: 150 is
  // 10 + 20 + 40 + 80, and 310 adds the pending 160.
  charge(c, 10, day);  // no payment
  const QString revertedCharge = charge(c, 20, day);
  const QString pendingCharge = charge(c, 40, day);
  const QString confirmedCharge = charge(c, 80, day);
  charge(c, 160, day, "pending");
  // Inserts the payment without linking it to charges, so nothing is placed and the charges stay
  // fully open.
  auto payment = [&](const QString& status) {
    NewCcPayment p;
    p.cardId = c;
    p.amount = 1;
    p.paymentDate = day;
    p.bankPaymentStatus = status;
    return cards.insertPayment(p);
  };
  const QString reverted = payment("reverted");
  for (const auto& [chargeId, paymentId] : std::vector<std::pair<QString, QString>>{
           {revertedCharge, reverted}, {pendingCharge, payment("pending")}, {confirmedCharge, payment("confirmed")}})
    set("cc_charges", "payment_id", paymentId, chargeId);
  EXPECT_DOUBLE_EQ(cards.statementTotalAll(), 150.0);  // no due day: all that is billed
  EXPECT_DOUBLE_EQ(cards.activeTotalAll(), 310.0);
  EXPECT_DOUBLE_EQ(cards.pendingTotalAll(), 160.0);
  cards.archiveCard(c);  // archived cards still count in the totals, not in what statements ask for
  EXPECT_DOUBLE_EQ(cards.activeTotalAll(), 310.0);
  // The archived card drops out here even though its 150 of billed charges is still part of the
  // active total above.
  EXPECT_DOUBLE_EQ(cards.statementTotalAll(), 0.0);
}

// On 1 June: a card due the 20th, closing the 25th. Its statement of 25 May
// asks for the 100 of 10 May less the 30 paid on it and the posted credit
// of 20: 50; the 50 charged after the closing day is on June's statement, the
// 40 pending on none. A card without a due day: all 70 billed.
TEST_F(CreditCardsTest, TheStatementTotalIsWhatTheLatestStatementsStillAskFor) {
  NewCreditCard withDays;
  withDays.name = QStringLiteral("Closing");
  withDays.dueDay = 20;
  withDays.statementDay = qint64(25);
  const QString a = cards.insertCard(withDays);
  const QString partly = charge(a, 100, localMs(2024, 5, 10, 9));
  set("cc_charges", "paid_amount", 30.0, partly);
  charge(a, 50, localMs(2024, 5, 28, 9));
  charge(a, -20, localMs(2024, 5, 12, 9));
  charge(a, 40, localMs(2024, 5, 30, 9), "pending");
  charge(card("No days"), 70, localMs(2024, 5, 2, 9));
  EXPECT_DOUBLE_EQ(cards.statementTotalAll(), 120.0);
  // Adds up each card's standing from the schedule's own inputs. The date must match the fixture's
  // clock, since `statementTotalAll` takes no date and the two would otherwise look at different
  // statements.
  double byHand = 0;
  for (const schedule::CardDueInput& in : readCardDueInputs(db))
    byHand += schedule::cardStanding(in, QDate(2024, 6, 1)).statementAmount();
  EXPECT_DOUBLE_EQ(byHand, 120.0);
}

TEST_F(CreditCardsTest, MoveRefusesPaidOrBatchedCharges) {
  const QString a = card("A");
  const QString b = card("B");
  const qint64 day = localMs(2024, 5, 1);
  const QString paid = charge(a, 10, day, "paid");
  // This charge stays billed, so its refusal comes from the batch id and not from the status.
  const QString batched = charge(a, 10, day);
  set("cc_charges", "payment_batch_id", QStringLiteral("batch"), batched);
  const QString free = charge(a, 10, day);
  // A percent set by hand belongs to the card the charge was on; the last check shows that the
  // move clears it.
  cards.updateChargeRewardPercent(free, 4.0);
  EXPECT_FALSE(cards.moveChargeToCard(paid, b));
  EXPECT_FALSE(cards.moveChargeToCard(batched, b));
  // An unknown id is refused with false, as the other two are, and does not throw.
  EXPECT_FALSE(cards.moveChargeToCard("nope", b));
  EXPECT_EQ(row(paid)->cardId, a);
  EXPECT_EQ(row(batched)->cardId, a);
  EXPECT_TRUE(cards.moveChargeToCard(free, b));
  EXPECT_EQ(row(free)->cardId, b);
  EXPECT_FALSE(row(free)->manualRewardPercent);
}

TEST_F(CreditCardsTest, AutocompleteLetsUnderscoreMatchAnyCharacterAndStopsAtTen) {
  const QString c = card("C");
  const qint64 day = localMs(2024, 5, 1);
  for (const char* m : {"abc", "a_c", "ABC", "xyz"}) charge(c, 1, day, "billed", m);
  // The underscore reaches the query as a wildcard and case is ignored, so three names match. They
  // come back in character code order: capitals first, then the underscore, then the small b.
  EXPECT_EQ(cards.getMerchantsForAutocomplete("a_c"), (QStringList{"ABC", "a_c", "abc"}));
  // Gives twelve different names, Store 00 to Store 11, so the limit of ten has something to cut.
  for (int i = 0; i < 12; ++i) charge(c, 1, day, "billed", QStringLiteral("Store %1").arg(i, 2, 10, QChar('0')));
  EXPECT_EQ(cards.getMerchantsForAutocomplete("store").size(), 10);
}

TEST_F(CreditCardsTest, HidingAChargeHidesItsBillPaymentsAndAnnouncesThem) {
  const QString c = card("C");
  const QString ch = charge(c, 30, localMs(2024, 5, 1));
  auto billPayment = [&](const QString& id) {
    auto p = RecurringBillPaymentsCompanion::insert(id, "bill", 30, localMs(2024, 5, 1), localMs(2024, 5, 1), 1);
    p.linkedExpenseId = std::optional<QString>(ch);
    db.insert(p);
  };
  billPayment("live");
  billPayment("old");
  // Hidden earlier with its own stamp of 5, which must survive: hiding the charge may stamp just
  // those payments that are still visible.
  db.customStatement("UPDATE recurring_bill_payments SET is_hidden = 1, hidden_at = 5 WHERE id = 'old'");
  // Declared before the subscription, so it is destroyed after it and the sink has somewhere to
  // write for as long as the watch lives.
  Deliveries<qint64> seen;
  auto sub = db.watch<qint64>(
      {"recurring_bill_payments"},
      [&] { return scalar("SELECT COUNT(*) FROM recurring_bill_payments WHERE is_hidden = 0"); }, seen.sink());
  // Lets the first result, 1, arrive before the change. Without this the watch might first read
  // after the hide and the 1 would be lost.
  pumpEvents();
  cards.hideCharge(ch);
  pumpEvents();
  EXPECT_EQ(seen.values, (std::vector<qint64>{1, 0}));
  EXPECT_EQ(row(ch)->isHidden, 1);
  EXPECT_EQ(scalar("SELECT hidden_at FROM recurring_bill_payments WHERE id = 'old'"), 5);
  EXPECT_EQ(scalar("SELECT hidden_at FROM recurring_bill_payments WHERE id = 'live'"), clock.now());
}

TEST_F(CreditCardsTest, ChargeListsCarryEffectiveRewardPercentAndReRunOnPercentChange) {
  const QString c = card("C");
  category("dining-t", "Dining");
  cards.insertRewardRate({c, "category", 3.0, QStringLiteral("dining-t")});
  // A category rate that names no category is the card's base rate, used for the charge that has
  // no category.
  cards.insertRewardRate({c, "category", 1.0});
  // The highest rate on the card, yet neither charge takes it, because a site rate does not apply
  // to these merchants.
  cards.insertRewardRate({c, "site", 9.0, std::nullopt, QStringLiteral("Amazon")});
  NewCcCharge dinner{50, c, localMs(2024, 5, 2), "Bistro", QStringLiteral("dining-t")};
  const QString d = cards.insertCharge(dinner);
  const QString other = charge(c, 20, localMs(2024, 5, 1));
  Deliveries<std::vector<CcChargeRow>> lists;
  auto sub = cards.watchCharges(lists.sink(), c);
  pumpEvents();
  ASSERT_EQ(lists.values.size(), 1u);
  const auto& first = lists.values[0];
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].id, d);  // newest first
  EXPECT_EQ(first[0].rewardPercent, 3.0);
  EXPECT_EQ(first[0].categoryName, "Dining");
  // 50 at 3 percent earns 1.50.
  EXPECT_DOUBLE_EQ(*first[0].rewardEarned(), 1.5);
  EXPECT_EQ(first[1].rewardPercent, 1.0);

  // A percent set by hand goes before the card's rates: the second charge moves from the base 1 to
  // 5, and the write alone makes the watch deliver again.
  cards.updateChargeRewardPercent(other, 5.0);
  pumpEvents();
  ASSERT_EQ(lists.values.size(), 2u);
  EXPECT_EQ(lists.values[1][1].rewardPercent, 5.0);
  EXPECT_EQ(lists.values[1][1].manualRewardPercent, 5.0);
  // The billed list selects no reward percent and no batch.
  const auto billed = cards.getBilledChargesForCard(c);
  ASSERT_EQ(billed.size(), 2u);
  EXPECT_EQ(billed[0].id, other);  // oldest first
  EXPECT_FALSE(billed[0].rewardPercent);
  EXPECT_EQ(billed[0].manualRewardPercent, 5.0);
}

TEST_F(CreditCardsTest, UnlinkedChargesAndMarkPaid) {
  const QString c = card("C");
  const QString a = charge(c, 10, localMs(2024, 5, 1));
  const QString b = charge(c, 20, localMs(2024, 5, 5));
  charge(c, 30, localMs(2024, 5, 6));  // after the cut-off
  charge(c, 40, localMs(2024, 5, 2), "paid");
  // The cut-off includes its own moment: the charge dated exactly 5 May is returned. The result
  // runs from oldest to newest and leaves out the paid one.
  EXPECT_EQ(cards.getUnlinkedChargesForCard(c, localMs(2024, 5, 5)),
            (std::vector<UnlinkedCharge>{{10, a}, {20, b}}));
  // An id that matches no charge is passed over and does not stop the others from being marked.
  cards.markChargesPaid({a, b, "missing"}, "pay-1");
  EXPECT_EQ(row(a)->status, "paid");
  EXPECT_EQ(row(b)->paymentId, "pay-1");
  // Payment state does not matter for the last charge: the newest date on the card counts, here
  // the 6 May charge that was left open.
  EXPECT_EQ(cards.lastChargeByCard().value(c), localMs(2024, 5, 6));
}

// The newest visible charge of each card agrees with a grouped scan of every
// charge: cards without charges or with hidden ones only are left out, ties
// and charges of a card no longer listed count, and ids sort as text.
TEST_F(CreditCardsTest, LastChargeByCardAgreesWithTheGroupedScan) {
  // The plain, slower way to the same answer, kept as the reference to compare with.
  const auto grouped = [&] {
    QHash<QString, qint64> out;
    for (const QueryRow& r : db.customSelect(
             "SELECT card_id, MAX(charge_date) AS last_ms FROM cc_charges WHERE is_hidden = 0 GROUP BY card_id"))
      out.insert(r.text("card_id"), r.integer("last_ms"));
    return out;
  };
  EXPECT_TRUE(cards.lastChargeByCard().isEmpty());
  const QString none = card("None");
  const QString hiddenOnly = card("Hidden only");
  const QString busy = card("Busy");
  const QString tie = card("Tie");
  cards.hideCharge(charge(hiddenOnly, 5, localMs(2024, 5, 9)));
  // Odd days are paid and even days pending, so the newest visible charge, on 6 April, must be
  // found whatever the statuses are.
  for (int d = 1; d <= 6; ++d) charge(busy, d, localMs(2024, 4, d), d % 2 ? "paid" : "pending");
  cards.hideCharge(charge(busy, 7, localMs(2024, 5, 30)));  // newer, but hidden
  charge(tie, 1, localMs(2024, 3, 3));
  charge(tie, 2, localMs(2024, 3, 3));
  // A charge of a card outside the cards table, and ids that sort apart.
  db.customStatement("PRAGMA foreign_keys = OFF");
  // Capital Z sorts before small a by character code, and a0 starts with a, so a search that
  // ignored case or matched by prefix would mix cards up. Each charge is made on the busy card and
  // then moved; its 2023 date is too old to affect that card's result.
  for (const char* id : {"", "Z", "a", "a0"}) {
    const QString c = charge(busy, 3, localMs(2023, 1, 1));
    set("cc_charges", "card_id", QString::fromLatin1(id), c);
  }
  const QHash<QString, qint64> last = cards.lastChargeByCard();
  EXPECT_EQ(last, grouped());
  EXPECT_FALSE(last.contains(none));
  EXPECT_FALSE(last.contains(hiddenOnly));
  EXPECT_EQ(last.value(busy), localMs(2024, 4, 6));
  EXPECT_EQ(last.value(tie), localMs(2024, 3, 3));
  // Busy, Tie and the four ids written above; the two equal dates on Tie still give a single
  // entry.
  EXPECT_EQ(last.size(), 6);
}

TEST_F(CreditCardsTest, NewestChargesAreTheFirstFewOfTheFullListWithTheCountOfAll) {
  const QString a = card("A");
  const QString b = card("B");
  for (int i = 0; i < 5; ++i) charge(i % 2 ? a : b, 10 + i, localMs(2024, 5, 1 + i));
  const QString hidden = charge(a, 99, localMs(2024, 5, 20));
  // Dated after the others, this row would lead the page and make the total 6 if hidden charges
  // were counted.
  db.customStatement("UPDATE cc_charges SET is_hidden = 1 WHERE id = ?", {hidden});
  const auto all = cards.charges();
  const CcChargePage page = cards.newestCharges(3);
  // The total counts the visible charges of both cards and is not cut to the page size of 3.
  EXPECT_EQ(page.total, 5);
  ASSERT_EQ(page.newest.size(), 3u);
  // Whole rows are compared, so the short list must carry the same fields as the full one, in the
  // same order.
  EXPECT_EQ(page.newest, std::vector<CcChargeRow>(all.begin(), all.begin() + 3));
  // Asking for more than there are returns what exists, without padding or failure.
  EXPECT_EQ(cards.newestCharges(10).newest.size(), 5u);
}

}  // namespace
