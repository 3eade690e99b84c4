/*
 * Checks subscriptions from entry to suggestion: matching by amount, whether a period is paid,
 * spend per month, passing a category on to linked transactions, and detecting repeated charges
 * that could be subscriptions. Card charges and expenses both count as payments, so many tests
 * write to the two tables and expect one combined answer. The detection tests place charges
 * relative to the fixture's clock, because old charges are not considered. One test repeats the
 * reads after dropping their indexes to show that the answers stay the same.
 */
#include "plans_fixture.h"

namespace cw::test {
namespace {

class SubscriptionsTest : public PlansTest {
 protected:
  SubscriptionsDao dao = subscriptionsDao(db);

  // Inserts a subscription with the fields these tests vary and returns its new id, which the
  // charge and expense helpers take as the link.
  QString sub(const QString& name, double amount, const QString& cycle = "monthly",
              std::optional<qint64> interval = {}) {
    SubscriptionInput s;
    s.name = name;
    s.amount = amount;
    s.billingCycle = cycle;
    s.repeatIntervalDays = interval;
    return dao.insertSubscription(s);
  }
  // Gathers the rows' names, not their ids, into a set, so comparisons don't depend on the order
  // of the result.
  std::set<QString> ids(const std::vector<SubscriptionRow>& rows) {
    std::set<QString> out;
    for (const auto& r : rows) out.insert(r.name);
    return out;
  }
};

TEST_F(SubscriptionsTest, AmountMatchesLieWithinFivePercentOfActiveOnes) {
  // Five percent of 10.00 is 0.50, so 9.60 and 10.40 match while 9.40 and 10.60 don't.
  // QString::number drops the trailing zero, hence "9.6" and "10.4" as names.
  for (double a : {9.60, 10.40, 9.40, 10.60}) sub(QString::number(a), a);
  dao.setActive(sub("paused", 10.0), false);
  dao.hideSubscription(sub("hidden", 10.0));
  EXPECT_EQ(ids(dao.findAmountMatches(10.0)), (std::set<QString>{"9.6", "10.4"}));
  // A credit has no matching subscription; the sign is not ignored.
  EXPECT_TRUE(dao.findAmountMatches(-10.0).empty());
  // The four priced ones plus "paused".
  EXPECT_EQ(dao.getAll().size(), 5u);  // paused listed, hidden not
}

TEST_F(SubscriptionsTest, PaidForPeriodFollowsEachCycle) {
  const qint64 march = localMs(2025, 3, 1);
  const QString annualIn = sub("A1", 99, "annual"), annualOut = sub("A2", 99, "annual");
  const QString weekly = sub("W", 5, "weekly"), monthly = sub("M", 9, "monthly");
  const QString customIn = sub("C1", 3, "custom", 10), customOut = sub("C2", 3, "custom", 10);
  const QString customNoInterval = sub("C3", 3, "custom");
  // For March 2025 the annual window holds 15 April 2024 but no longer 31 March 2024, so it covers
  // the twelve months that end with the month asked for.
  addCharge("c1", 99, localMs(2024, 4, 15), annualIn);
  addCharge("c2", 99, localMs(2024, 3, 31), annualOut);
  addCharge("c3", 5, localMs(2025, 3, 10), weekly);
  addLinkedExpense("e1", 9, localMs(2025, 3, 31, 23, 59), monthly);
  // Ten days ending on 31 March begin on the 22nd, so the 22nd counts and the 21st is one day too
  // early.
  addCharge("c4", 3, localMs(2025, 3, 22), customIn);
  addCharge("c5", 3, localMs(2025, 3, 21), customOut);
  db.customStatement("UPDATE cc_charges SET status = 'pending'");  // status plays no part
  addCharge("c6", 3, localMs(2025, 2, 28), customNoInterval);  // before the month: not paid

  const auto all = dao.getAll();
  // The weekly subscription has a charge on 10 March but is not reported here. The plain range
  // query below does find it, so the difference lies in the cycle and not in the data.
  EXPECT_EQ(dao.getPaidForPeriod(all, march), (QSet<QString>{annualIn, monthly, customIn}));
  // The upper bound is inclusive, so the last millisecond of March is passed instead of the start
  // of April.
  EXPECT_TRUE(dao.getPaidSubscriptionIds(march, localMs(2025, 4, 1) - 1).contains(weekly));

  // Fetched before the count is taken, because this lookup runs a statement of its own.
  const SubscriptionRow weeklyRow = *dao.getById(weekly);
  const int before = db.statementCount();
  EXPECT_TRUE(dao.getPaidForPeriod({}, march).isEmpty());
  EXPECT_TRUE(dao.getPaidForPeriod({weeklyRow}, march).isEmpty());
  EXPECT_EQ(db.statementCount(), before);  // nothing to ask, nothing asked
}

TEST_F(SubscriptionsTest, SpendIsCountedByLocalMonth) {
  const QString a = sub("A", 10), b = sub("B", 20);
  addCharge("c1", 10, localMs(2024, 12, 20), a);
  addCharge("c2", 10, localMs(2025, 1, 5), a);
  addLinkedExpense("e1", 20, localMs(2025, 2, 28, 22), b);  // already March in UTC
  addCharge("c3", -4, localMs(2025, 1, 9), a);               // a credit lowers its month
  addCharge("c4", 50, localMs(2025, 1, 9));                   // unlinked: not counted

  const auto months = dao.monthlyLinkedSpend(2025);
  // There is an entry for each month even without spend, with index 0 for January.
  ASSERT_EQ(months.size(), 12u);
  // The charge of 10 less the credit of 4. The unlinked 50 on the same day would make it 56.
  EXPECT_DOUBLE_EQ(months[0].total, 6.0);
  EXPECT_DOUBLE_EQ(months[1].total, 20.0);
  EXPECT_DOUBLE_EQ(months[2].total, 0.0);

  const auto perA = dao.perSubscriptionMonthly(a);
  // Unlike the yearly list, this one holds just the months that have linked rows, newest first and
  // across years.
  ASSERT_EQ(perA.size(), 2u);
  EXPECT_EQ(perA[0], (SubMonthlyTotal{2025, 1, 6.0}));
  EXPECT_EQ(perA[1], (SubMonthlyTotal{2024, 12, 10.0}));

  const YoyData yoy = dao.yoyComparison(2024, 2025);
  // Index 11 is December of the earlier year and index 1 is February of the later one.
  EXPECT_DOUBLE_EQ(yoy.previousMonthly[11], 10.0);
  EXPECT_DOUBLE_EQ(yoy.currentMonthly[1], 20.0);
}

TEST_F(SubscriptionsTest, UpdateCarriesTheCategoryToLinkedTransactions) {
  const QString id = sub("Music", 10);
  // Set directly in the table, since the input used below leaves the currency alone. The update
  // then writes "USD" back, which shows that it stores the whole input and does not merge it with
  // the old row.
  db.customStatement("UPDATE subscriptions SET currency = 'EUR' WHERE id = ?", {id});
  addCharge("c1", 10, clock.now(), id);
  addLinkedExpense("e1", 10, clock.now(), id);
  addLinkedExpense("e-hidden", 10, clock.now(), id);
  // Gives the hidden expense a category of its own, so the test can see that the update passes it
  // by.
  db.customStatement("UPDATE expenses SET is_hidden = 1, category_id = 'old' WHERE id = 'e-hidden'");

  SubscriptionInput s;
  s.name = "Music+";
  s.amount = 12;
  s.categoryId = QString("fun");
  dao.updateSubscription(id, s);
  EXPECT_EQ(text("SELECT currency FROM subscriptions WHERE id = ?", {id}), "USD");
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = 'c1'"), "fun");
  EXPECT_EQ(text("SELECT category_id FROM expenses WHERE id = 'e1'"), "fun");
  EXPECT_EQ(text("SELECT category_id FROM expenses WHERE id = 'e-hidden'"), "old");

  s.categoryId.reset();  // omitting the category clears it everywhere
  dao.updateSubscription(id, s);
  // The one charge in the table has lost its category as well, so clearing travels the same way as
  // setting.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE category_id IS NULL"), 1);
  EXPECT_FALSE(dao.getById(id)->categoryId.has_value());
}

TEST_F(SubscriptionsTest, LinkingCopiesAKnownCategoryAndHideUnhideRoundTrips) {
  SubscriptionInput s;
  s.name = "News";
  s.amount = 5;
  s.categoryId = QString("media");
  const QString id = dao.insertSubscription(s);
  addExpense("e1", 5, clock.now());
  addCharge("c1", 5, clock.now());
  // The charge has a category before it is linked. The subscription it is linked to doesn't exist,
  // so there is nothing to copy and "keep" must survive.
  db.customStatement("UPDATE cc_charges SET category_id = 'keep'");
  dao.linkExpense("e1", id);
  dao.linkCcCharge("c1", "missing-sub");
  // In SQL, joining with || gives NULL if either side is NULL, so this one text proves that both
  // columns are set.
  EXPECT_EQ(text("SELECT subscription_id || category_id FROM expenses WHERE id = 'e1'"), id + "media");
  EXPECT_EQ(text("SELECT subscription_id || category_id FROM cc_charges WHERE id = 'c1'"), "missing-subkeep");

  dao.hideSubscription(id);
  EXPECT_FALSE(dao.getById(id));
  dao.unhideSubscription(id);
  EXPECT_TRUE(dao.getById(id));
  // Unhiding must clear the hidden_at stamp too, not just make the row readable again.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM subscriptions WHERE hidden_at IS NULL"), 1);
}

class DetectionTest : public SubscriptionsTest {
 protected:
  // Charges of one merchant `gapDays` apart, ending a few days ago.
  void series(const QString& merchant, std::vector<double> amounts, double gapDays) {
    // Starts one gap per amount before now, so the last charge falls one gap before now. Three
    // amounts 30 days apart land 90, 60 and 30 days back.
    qint64 at = clock.now() - qint64(gapDays * 86'400'000.0 * double(amounts.size())) ;
    for (size_t i = 0; i < amounts.size(); ++i) {
      // The row id is the merchant plus a counter, so two series in one test need different
      // merchant texts.
      addCharge(merchant + QString::number(i), amounts[i], at, {}, merchant);
      at += qint64(gapDays * 86'400'000.0);
    }
  }
};

TEST_F(DetectionTest, MonthlyChargesBecomeACandidateWithTheNewestText) {
  // Puts now shortly after the last charge, so all three are recent. Their gaps are 31 and 28
  // days, and both count as monthly.
  clock.set(localMs(2025, 3, 20, 12));
  addCharge("x1", 15.49, localMs(2025, 1, 3), {}, "stream box");
  addCharge("x2", 15.49, localMs(2025, 2, 3), {}, "Stream Box");
  addLinkedExpense("x3", 15.49, localMs(2025, 3, 3), {}, "STREAM BOX!");  // expenses join the group
  const auto found = dao.detectRecurringPatterns();
  ASSERT_EQ(found.size(), 1u);
  // The three spellings reduce to the key "streambox". The text shown comes from the newest row,
  // which here is the expense.
  EXPECT_EQ(found[0], (SubscriptionCandidate{"streambox", "STREAM BOX!", 15.49, "monthly", 3}));
}

TEST_F(DetectionTest, AmountAndGapRules) {
  // The cases sit close to the limits. Amounts of 10.0 and 10.5 differ too much while 10.0 and
  // 10.2 pass; a gap of 8 days is still weekly and 8.5 is not; 35 is still monthly and 36 is not.
  // Credits and a single charge give no suggestion.
  struct Case {
    std::vector<double> amounts;
    double gap;
    std::optional<QString> cycle;
  } cases[] = {
      {{10.0, 10.5}, 7, std::nullopt},      {{10.0, 10.2}, 7, QString("weekly")},
      {{5, 5, 5}, 8, QString("weekly")},     {{5, 5}, 16, QString("bi-weekly")},
      {{5, 5}, 35, QString("monthly")},      {{5, 5}, 8.5, std::nullopt},
      {{5, 5}, 10, std::nullopt},            {{5, 5}, 26.9, std::nullopt},
      {{5, 5}, 36, std::nullopt},            {{-5, -5, -5}, 30, std::nullopt},
      {{5}, 30, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Rows of earlier cases stay in the database, so each case gets its own merchant: "max", "mbx"
    // and so on. The names are lower-case letters because they are compared with the normalised
    // key.
    const QString merchant = QStringLiteral("m%1x").arg(QChar('a' + n++));
    series(merchant, c.amounts, c.gap);
    std::optional<QString> got;
    for (const auto& cand : dao.detectRecurringPatterns())
      if (cand.merchantNormalized == merchant) got = cand.detectedCycle;
    EXPECT_EQ(got, c.cycle) << merchant.toStdString() << " gap " << c.gap;
  }
}

TEST_F(DetectionTest, SubscriptionsDismissalsAndOldChargesAreLeftOut) {
  series("Old Gym", {20, 20, 20}, 30);
  // Has no WHERE clause, so it must run before the second series is written; otherwise that one
  // would be aged as well. The gym's last charge ends up 230 days back.
  db.customStatement("UPDATE cc_charges SET charge_date = charge_date - 200 * 86400000");
  series("STREAM BOX", {8, 8, 8}, 7);
  const QString paused = sub("Stream Box", 8);
  dao.setActive(paused, false);
  EXPECT_TRUE(dao.detectRecurringPatterns().empty());  // a paused subscription still counts
  // A hidden subscription, unlike a paused one, no longer holds back the suggestion.
  dao.hideSubscription(paused);
  auto found = dao.detectRecurringPatterns();
  ASSERT_EQ(found.size(), 1u);

  // The returned id belongs to the dismissal, and undismissSuggestion below needs it to bring the
  // suggestion back.
  const QString dismissedId = dao.dismissSuggestion(found[0]);
  EXPECT_TRUE(dao.detectRecurringPatterns().empty());
  ASSERT_EQ(dao.dismissed().size(), 1u);
  EXPECT_EQ(dao.dismissed()[0].detectedCycle, "weekly");
  dao.undismissSuggestion(dismissedId);
  EXPECT_EQ(dao.detectRecurringPatterns().size(), 1u);
  EXPECT_TRUE(dao.dismissed().empty());
}

// The charts and the suggestions read through indexes made for them; each
// answer, down to the order its amounts are summed in and the newest text
// shown, is the one the older date and table reads gave.
TEST_F(DetectionTest, ReadsAnswerAsWithoutTheirIndexes) {
  const QString a = sub("A", 10), b = sub("B", 20), empty = sub("Empty", 5);
  // Sums whose last digits depend on their order: 0.1 + 0.2 + 0.3 differs
  // from 0.3 + 0.2 + 0.1. Year and month edges in local time.
  addCharge("c1", 0.3, localMs(2024, 12, 31, 23, 59), a);
  addCharge("c2", 0.1, localMs(2025, 1, 1), a);
  addCharge("c3", 0.2, localMs(2025, 1, 1), a);
  addCharge("c4", 0.3, localMs(2025, 1, 1), a);
  addLinkedExpense("e1", 0.7, localMs(2025, 1, 31, 23, 59), a);
  addLinkedExpense("e2", 0.1, localMs(2025, 2, 1), b);
  addLinkedExpense("e3", 0.2, localMs(2025, 2, 1), b);
  addCharge("c5", 0.2, localMs(2024, 6, 30), b);
  // Amounts of 100 here and 50 for the unlinked charge are far larger than the rest, so counting
  // either by mistake would be plain in the totals.
  addCharge("hidden", 100, localMs(2025, 1, 1), a);
  db.customStatement(QStringLiteral("UPDATE cc_charges SET is_hidden = 1 WHERE id = 'hidden'"));
  addCharge("unlinked", 50, localMs(2025, 1, 1));
  // Suggestions: the same last day spelled twice, the lower-case one first.
  constexpr qint64 kDay = 86'400'000;
  series("stream box", {9.99, 9.99, 9.99, 9.99, 9.99}, 34);
  // Works out to 34 days before now, the same moment as the last charge of the series above. The
  // tie is then settled by the order of writing.
  addCharge("tie", 9.99, clock.now() - 34 * 5 * kDay + 34 * 4 * kDay, {}, "STREAM BOX");
  series("Daily Gym", {5, 5, 5, 5, 5, 5, 5, 5}, 7);
  // Lands 7 days before now, together with the last charge of the gym series, but in the expenses
  // table.
  addLinkedExpense("gym-e", 5, clock.now() - 7 * 8 * kDay + 7 * 7 * kDay, {}, "DAILY GYM");

  struct Answers {
    std::vector<std::vector<SubMonthlyTotal>> years, perSubscription;
    std::vector<std::vector<double>> yoy;
    std::vector<SubscriptionCandidate> candidates;
    QSet<QString> paid;
  };
  // Runs all the reads under test in one go, so the two calls, with and without indexes, ask
  // exactly the same questions.
  const auto answers = [&] {
    Answers out;
    // 2023 and 2026 have no rows, which checks empty years on both sides of the data.
    for (int year : {2023, 2024, 2025, 2026}) out.years.push_back(dao.monthlyLinkedSpend(year));
    for (const QString& id : {a, b, empty, QStringLiteral("none")}) out.perSubscription.push_back(dao.perSubscriptionMonthly(id));
    const YoyData y = dao.yoyComparison(2024, 2025);
    out.yoy = {y.previousMonthly, y.currentMonthly};
    out.candidates = dao.detectRecurringPatterns();
    out.paid = dao.getPaidSubscriptionIds(localMs(2025, 1, 1), localMs(2025, 2, 1) - 1);
    return out;
  };
  const Answers indexed = answers();
  // DROP INDEX without IF EXISTS is an error in SQLite when the name is unknown, so this list has
  // to follow any renaming in the schema.
  for (const char* index : {"idx_expenses_subscription_linked", "idx_cc_charges_subscription_linked",
                            "idx_expenses_subscription_linked_date", "idx_cc_charges_subscription_linked_date",
                            "idx_expenses_date_cover", "idx_cc_charges_date_cover"})
    db.customStatement(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
  const Answers plain = answers();

  // The totals are compared exactly, without a tolerance, so a change in the order of adding can
  // show up in the last digits.
  EXPECT_EQ(indexed.years, plain.years);
  EXPECT_EQ(indexed.perSubscription, plain.perSubscription);
  EXPECT_EQ(indexed.yoy, plain.yoy);
  EXPECT_EQ(indexed.candidates, plain.candidates);
  EXPECT_EQ(indexed.paid, plain.paid);
  // And the figures themselves, exactly as summed by date then row.
  EXPECT_EQ(indexed.years[2][0].total, 0.1 + 0.2 + 0.3 + 0.7);
  // Position 1 is 2024 and position 11 is December. The charge made a minute before midnight stays
  // in the old year.
  EXPECT_EQ(indexed.years[1][11].total, 0.3);
  EXPECT_EQ(indexed.perSubscription[2], std::vector<SubMonthlyTotal>{});
  EXPECT_EQ(indexed.perSubscription[3], std::vector<SubMonthlyTotal>{});
  // Subscription b has rows in June 2024 and on 1 February 2025, the first moment after the range,
  // so a alone is paid.
  EXPECT_EQ(indexed.paid, (QSet<QString>{a}));
  ASSERT_EQ(indexed.candidates.size(), 2u);
  EXPECT_EQ(indexed.candidates[0].merchantDisplay, "DAILY GYM");   // expenses come after card charges
  EXPECT_EQ(indexed.candidates[1].merchantDisplay, "STREAM BOX");  // the later row of the same day
}

TEST(SubscriptionMerchantKey, KeepsOnlyLettersAndDigits) {
  EXPECT_EQ(subscriptionMerchantKey("Stream Box.com"), "streamboxcom");
  EXPECT_EQ(subscriptionMerchantKey("STREAM BOX COM"), "streamboxcom");
  // Text without letters or digits gives an empty key, not an error.
  EXPECT_EQ(subscriptionMerchantKey("!!! ***"), "");
  // Accented letters, the sharp s and the emoji are dropped, not converted to plain letters, so
  // "Café" gives "caf".
  EXPECT_EQ(subscriptionMerchantKey(QStringLiteral("Caf\u00e9 STRA\u00dfE 24\U0001F3B5")), "cafstrae24");
}

}  // namespace
}  // namespace cw::test
