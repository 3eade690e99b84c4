// The figures a new user sees after the first entries, on the walk's
// fixture: each asserted to agree across the screens that show it.
#include "figures/walk_fixture.h"

#include "core/database/daos/dashboard_dao.h"
#include "features/accounts/account_page_logic.h"
#include "shared/utils/provider_support.h"
#include "features/accounts/account_page_provider.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/analytics/analytics_provider.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/schedule_totals.h"
#include "features/dashboard/home_bills_split.h"
#include "features/onboarding/step8_subscriptions/subscriptions_actions.h"
#include "features/subscriptions/subscription_form_logic.h"

namespace cw::test {
namespace {

constexpr double kCents = 0.005;

double balanceOf(AppDatabase& db, const QString& accountId) {
  for (const AccountEstimatedBalance& e :
       balanceDao(db).computeEstimatedBalances(bankAccountsDao(db).accountsWithSnapshots()))
    if (e.account.id == accountId) return e.estimatedBalance;
  ADD_FAILURE() << "no estimate for " << accountId.toStdString();
  return 0;
}

// The numbers of the account page's balance sum, left to right, and the
// result; the operators between them are "+", "−", "−", "=".
struct MathRow {
  std::vector<double> values;
  double result = 0;
  bool versus = false;  // "bank said" vs "from your transactions" = difference
};
MathRow mathOf(const BalanceMathView& v) {
  MathRow r;
  for (const MathItem& i : v.items) {
    if (!i.isOperator) r.values.push_back(i.value);
    else if (i.symbol == QLatin1String("vs")) r.versus = true;
  }
  if (!r.values.empty()) {
    r.result = r.values.back();
    r.values.pop_back();
  }
  return r;
}

TEST_F(WalkTest, PendingRowsFollowOneRuleOnTheAccountPagesTheTransactionsRowsTheStripAndTheTotals) {
  walk();
  pumpEvents();
  // Money out counts at once, posted or pending (the pending expense, the
  // pending transfer, the pending card payment); pending money in only once
  // posted, except a transfer's other side. So:
  const double checkingNow = kChecking + kPaycheck - kExpense - kTransfer - kCardPayment;
  const double savingsNow = kTransfer;
  EXPECT_NEAR(balanceOf(db(), checking), checkingNow, kCents);
  EXPECT_NEAR(balanceOf(db(), savings), savingsNow, kCents);

  // Transactions strip (bank TAB) and Accounts totals (cash in bank).
  EXPECT_NEAR(balanceDao(db()).bankOnlyTab(), checkingNow + savingsNow, kCents);
  AccountsHubProvider hub(db());
  ASSERT_TRUE(waitFor([&] { return hub.loaded() && hub.banks().size() == 2; }));
  pumpEvents();
  EXPECT_NEAR(hub.cashInBank(), checkingNow + savingsNow, kCents);

  // Each account page: its terms add up to its "Available now" (checking,
  // moved since its snapshot, shows the difference to check first; after a
  // check-in at today's figure it shows the sum), and the Transactions
  // account header shows the same terms.
  auto pagesAgree = [&](const char* when) {
    for (const auto& [id, expected] : {std::pair{checking, checkingNow}, std::pair{savings, savingsNow}}) {
      SCOPED_TRACE(std::string(when) + " " + id.toStdString());
      AccountPageProvider page(db(), id, AccountPageKind::bank);
      ASSERT_TRUE(waitFor([&] { return page.data().estimate && page.data().balanceTerms; }));
      EXPECT_NEAR(bankAvailable(page.data()), expected, kCents);
      const MathRow math = mathOf(balanceMathView(page.data(), clockNow()));
      if (math.versus) {
        ASSERT_EQ(math.values.size(), 2u);
        EXPECT_NEAR(math.values[1], expected, kCents);
        EXPECT_NEAR(math.values[1] - math.values[0], math.result, kCents);
      } else {
        ASSERT_EQ(math.values.size(), 4u);
        EXPECT_NEAR(math.values[0] + math.values[1] - math.values[2] - math.values[3], math.result, kCents);
        EXPECT_NEAR(math.result, expected, kCents);
      }
      const auto terms = balanceDao(db()).balanceTerms(id);
      ASSERT_TRUE(terms);
      EXPECT_NEAR(terms->snapshotBalance + terms->income - terms->spentPosted - terms->pendingOut, expected, kCents);
      EXPECT_NEAR(terms->estimate, expected, kCents);
    }
  };
  pagesAgree("after the entries");
  const auto beforeTerms = balanceDao(db()).balanceTerms(checking);
  EXPECT_NEAR(beforeTerms->pendingOut, kExpense + kTransfer + kCardPayment, kCents);
  EXPECT_NEAR(beforeTerms->income, kPaycheck, kCents);
  // A minute later the person checks in at that figure: the balance counts
  // from it, which holds every row entered before it.
  clock.advance(60'000);
  bankAccountsDao(db()).insertSnapshot(checking, checkingNow, nowMs());
  pagesAgree("after a check-in");
  const auto checkingTerms = balanceDao(db()).balanceTerms(checking);
  EXPECT_NEAR(checkingTerms->snapshotBalance, checkingNow, kCents);
  EXPECT_NEAR(checkingTerms->pendingOut, 0, kCents);
  EXPECT_NEAR(checkingTerms->income, 0, kCents);

  // The home TAB: the bank figure less what the card owes.
  EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), checkingNow + savingsNow - (kOwed + kSub + kCharge), kCents);
}

TEST_F(WalkTest, AnalyticsShowTheNewPaycheckAtOnceAndNotTheOpeningBalanceAsSpending) {
  onboarding();
  AnalyticsProvider insights;  // built with the shell, before the entries
  ASSERT_TRUE(waitFor([&] { return insights.summary().has_value(); }));
  EXPECT_NEAR(insights.summary()->income, 0, kCents);
  EXPECT_NEAR(insights.summary()->spending, 0, kCents) << "a debt from before is no spending of today";

  entries();
  ASSERT_TRUE(waitFor([&] { return insights.summary() && insights.summary()->income > 0; }));
  EXPECT_NEAR(insights.summary()->income, kPaycheck, kCents);
  // The pending expense and the billed charge; the pending subscription
  // charge is not spending yet, the transfer and the card payment never are.
  EXPECT_NEAR(insights.summary()->spending, kExpense + kCharge, kCents);
  for (const CategorySpend& c : insights.categorySpending()) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_TRUE(c.id.has_value()) << "nothing is uncategorised: the opening balance is left out";
  }
  insights.dispose();
}

TEST_F(WalkTest, TheCardIsDueOnceOnItsDueDayOnHomeAndInThePaycheckBreakdown) {
  walk();
  const qint64 now = nowMs();
  DashboardDao& dash = dashboardDao(db());
  // No card charge is late on its own.
  EXPECT_TRUE(dash.overdueCcCharges(now).empty());
  // The balance owed as of today is due on the 15th; today's charge is on the
  // statement of the cycle closing the 15th, due 15 January (beyond the 30
  // days), and the pending subscription charge is not billed yet.
  const auto due = dash.cardPaymentsDue(now, now + DashboardDao::kUpcomingWindowMs);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due.front().label, QStringLiteral("Blue Card"));
  EXPECT_NEAR(due.front().amount, kOwed, kCents);
  EXPECT_EQ(due.front().dueDateMs, walkMs(2026, 12, 15));
  EXPECT_FALSE(due.front().reducesTab) << "its charges are already out of the TAB";

  // Home: one line named after the card, 6 days out ("coming up").
  std::vector<OverdueBillItem> overdue;
  for (auto list : {dash.overdueRecurringBills(now), dash.overdueScheduledTransfers(now),
                    dash.overdueSubscriptions(now), dash.overdueCcCharges(now), dash.overdueExpenses(now)})
    overdue.insert(overdue.end(), list.begin(), list.end());
  const HomeBills home = splitHomeBills(overdue, now, dash.upcomingBills(now, now + DashboardDao::kUpcomingWindowMs));
  int cardLines = 0;
  for (const auto* lines : {&home.dueNow, &home.comingLater})
    for (const HomeBillLine& l : *lines)
      if (l.isCard) {
        ++cardLines;
        EXPECT_EQ(l.label, QStringLiteral("Blue Card"));
        EXPECT_EQ(l.daysUntil, 6);
      }
  EXPECT_EQ(cardLines, 1);

  // The breakdown after the paycheck, through the next payday two weeks
  // out, takes the same card payment: never "your full paycheck is free".
  const auto items = incomeDao(db()).getPaycheckBreakdown(paySpanOf(now, walkMs(2026, 12, 23)));
  double cardTotal = 0;
  int cardItems = 0;
  for (const BreakdownItem& i : items)
    if (i.type == BreakdownItemType::ccCharge) {
      ++cardItems;
      cardTotal += i.amount;
      EXPECT_EQ(i.dueMs, walkMs(2026, 12, 15));
    }
  EXPECT_EQ(cardItems, 1);
  EXPECT_NEAR(cardTotal, kOwed, kCents);
  // The subscription charged today sits on the card, not a second time.
  for (const BreakdownItem& i : items) EXPECT_NE(i.label, QStringLiteral("StreamBox"));
}

TEST_F(WalkTest, TheMonthMarkIsDoneOnlyWhenTheBalancesAgreeWithTheSnapshots) {
  walk();
  const qint64 now = nowMs();
  const qint64 monthStart = walkMs(2026, 12, 1);
  DashboardDao& dash = dashboardDao(db());
  const auto drifts = [&] {
    return SnapshotHealthSummary::fromBalances(
               balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()))
        .hasAnyDrift();
  };
  // Every expense has a category, and checking's entries since its one
  // snapshot are no difference: the mark is green.
  ASSERT_EQ(dash.reconciliationStatus(monthStart, now), 2);
  EXPECT_FALSE(drifts());
  EXPECT_EQ(dash.monthMarkStatus(monthStart, now), 2);
  // A bank figure $50 short of what the entries say: home says
  // "Unverified", so the mark is not green.
  const double shown = balanceOf(db(), checking);
  clock.advance(60'000);
  bankAccountsDao(db()).insertSnapshot(checking, shown - 50, nowMs());
  EXPECT_TRUE(drifts());
  EXPECT_EQ(dash.monthMarkStatus(monthStart, nowMs()), 1);
  // The next figure agrees with the one before: settled.
  clock.advance(60'000);
  bankAccountsDao(db()).insertSnapshot(checking, shown - 50, nowMs());
  EXPECT_FALSE(drifts());
  EXPECT_EQ(dash.monthMarkStatus(monthStart, nowMs()), 2);
}

TEST_F(WalkTest, TheNoActivityNudgeWaitsForAnEntryAndGoesWithTheNextOne) {
  DashboardDao& dash = dashboardDao(db());
  auto noActivity = [&] {
    const auto n = dash.getNudgeInfo();
    return n && n->id == QLatin1String("no_activity");
  };
  EXPECT_EQ(dash.getNudgeInfo(), std::nullopt) << "a new file has nothing to fall behind on";
  walk();
  EXPECT_FALSE(noActivity());
  clock.advance(6 * DashboardDao::kDayMs);
  // By then the walk's card has a payment due within the week, a nudge that
  // goes first; set aside, the quiet days are said.
  ASSERT_TRUE(dash.getNudgeInfo());
  EXPECT_EQ(dash.getNudgeInfo()->id, QStringLiteral("cc_due_soon"));
  dash.dismissNudge(QStringLiteral("cc_due_soon"));
  EXPECT_TRUE(noActivity());
  // A card charge is an entry too.
  NewCcCharge c;
  c.amount = 5;
  c.cardId = card;
  c.chargeDate = nowMs() - DashboardDao::kDayMs;
  c.merchant = QStringLiteral("Cafe");
  creditCardsDao(db()).insertCharge(c);
  EXPECT_FALSE(noActivity());
}

TEST_F(WalkTest, ASubscriptionBilledTodayIsFirstChargedOnTheFirstDateItsFormPreviewed) {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  // Onboarding's sheet and the subscription form, billing day 9 = today.
  const QList<QDateTime> sheet = computePreviewDates(QStringLiteral("monthly"), 9, {}, now, now);
  SubscriptionFormValues form;
  form.billingDay = 9;
  form.nextBillingDate = now;
  const QList<QDateTime> editor = subscriptionPreviewDates(form, now);
  ASSERT_FALSE(sheet.isEmpty());
  ASSERT_FALSE(editor.isEmpty());
  EXPECT_EQ(sheet.front().date(), QDate(2026, 12, 9));
  EXPECT_EQ(editor.front().date(), QDate(2026, 12, 9));
  EXPECT_EQ(sheet.at(1).date(), QDate(2027, 1, 9));

  onboarding();
  const QueryRows charged = db().customSelect(
      "SELECT charge_date FROM cc_charges WHERE subscription_id = ?1 AND is_hidden = 0", {subscription});
  ASSERT_EQ(charged.size(), 1u);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(charged.front().integer("charge_date")).date(), sheet.front().date());
  // A billing day still to come is previewed and charged on that day.
  EXPECT_EQ(computePreviewDates(QStringLiteral("monthly"), 10, {}, now, now).front().date(), QDate(2026, 12, 10));
}

// The schedule of the viewed month, once its sources have arrived.
std::unique_ptr<BillsOverviewProvider> loadedSchedule(AppDatabase& db, int monthOffset = 0) {
  auto p = std::make_unique<BillsOverviewProvider>(
      db, BillsOverviewProvider::Options{.createPendingTransfers = false, .monthOffset = monthOffset});
  EXPECT_TRUE(waitFor([&] { return p->bills().has_value(); }));
  waitFor([] { return false; }, 50);
  return p;
}

QList<schedule::ScheduleItem> itemsOfKind(BillsOverviewProvider& p, schedule::ScheduleKind kind) {
  QList<schedule::ScheduleItem> out;
  for (const schedule::ScheduleItem& i : p.items())
    if (i.kind == kind) out.append(i);
  return out;
}

// Schedule › Overview and Bills list the card's payment where Home's "Pay
// now" has it: once, on its due day, for what the card owes now; the month's
// totals count it as they count every item the month lists.
TEST_F(WalkTest, TheScheduleListsTheCardPaymentHomeHasOnItsDueDayAndSumsItOnce) {
  walk();
  const qint64 now = nowMs();
  const auto home = dashboardDao(db()).cardPaymentsDue(now, now + DashboardDao::kUpcomingWindowMs);
  ASSERT_EQ(home.size(), 1u);
  auto month = loadedSchedule(db());
  const auto cards = itemsOfKind(*month, schedule::ScheduleKind::cardPayment);
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0].sourceId, card);
  EXPECT_EQ(cards[0].name, home.front().label);
  EXPECT_NEAR(cards[0].amount, home.front().amount, kCents);
  EXPECT_EQ(cards[0].date.toMSecsSinceEpoch(), home.front().dueDateMs);
  EXPECT_EQ(schedule::groupOf(cards[0]), schedule::ScheduleGroup::stillToCome);
  bool upNext = false;
  for (const schedule::ScheduleItem& i : schedule::upNextItems(month->items(), true))
    upNext = upNext || i.kind == schedule::ScheduleKind::cardPayment;
  EXPECT_TRUE(upNext);

  const schedule::ScheduleTotals t = schedule::ScheduleTotals::of(month->items());
  double bills = 0;
  for (const schedule::ScheduleItem& i : month->items())
    if ((i.kind == schedule::ScheduleKind::bill || i.kind == schedule::ScheduleKind::subscription) && !i.isDone())
      bills += i.amount;
  EXPECT_NEAR(t.remainingAmount, bills + home.front().amount, kCents) << "the card's payment is still to pay";
  EXPECT_EQ(t.itemCount, static_cast<int>(itemsOfKind(*month, schedule::ScheduleKind::bill).size() +
                                          itemsOfKind(*month, schedule::ScheduleKind::subscription).size() +
                                          cards.size()));

  // Counted once: the next month holds only what is due then, today's charge.
  auto next = loadedSchedule(db(), 1);
  const auto january = itemsOfKind(*next, schedule::ScheduleKind::cardPayment);
  ASSERT_EQ(january.size(), 1);
  EXPECT_NEAR(january[0].amount, kCharge, kCents);

  // A new charge on the statement due the 15th (bought before the cycle
  // closed on 15 November) shows on both at once; paid off, the card leaves
  // Home and the month holds its payment done, for what its statement asked.
  NewCcCharge more;
  more.amount = 20;
  more.cardId = card;
  more.chargeDate = walkMs(2026, 11, 14);
  more.merchant = QStringLiteral("Books");
  creditCardsDao(db()).insertCharge(more);
  ASSERT_TRUE(waitFor([&] {
    const auto c = itemsOfKind(*month, schedule::ScheduleKind::cardPayment);
    return c.size() == 1 && std::abs(c[0].amount - (home.front().amount + 20)) < kCents;
  }));
  EXPECT_NEAR(dashboardDao(db()).cardPaymentsDue(now, now + DashboardDao::kUpcomingWindowMs).front().amount,
              home.front().amount + 20, kCents);
  db().customStatement("UPDATE cc_charges SET status = 'paid'", {}, {QStringLiteral("cc_charges")});
  ASSERT_TRUE(waitFor([&] {
    const auto c = itemsOfKind(*month, schedule::ScheduleKind::cardPayment);
    return c.size() == 1 && c[0].status == schedule::ScheduleStatus::paid;
  }));
  const auto paid = itemsOfKind(*month, schedule::ScheduleKind::cardPayment);
  EXPECT_EQ(schedule::groupOf(paid[0]), schedule::ScheduleGroup::done);
  EXPECT_EQ(paid[0].date.toMSecsSinceEpoch(), home.front().dueDateMs);
  EXPECT_NEAR(paid[0].amount, home.front().amount + 20, kCents);
  EXPECT_TRUE(dashboardDao(db()).cardPaymentsDue(now, now + DashboardDao::kUpcomingWindowMs).empty());
}

// Without a paycheck preset Home's payday is the paycheck the schedule still
// expects, from the same rows: the same date and amount, counted in
// "Paychecks still coming"; a preset that takes the paychecks over moves both.
TEST_F(WalkTest, WithoutAPresetHomesPaydayIsThePaycheckTheScheduleStillExpects) {
  walk();
  ASSERT_TRUE(paycheckPresetsDao(db()).getPresets().empty());
  // A second paycheck two weeks earlier gives the source its rhythm; the
  // back-dated entry holds the prediction.
  IncomePeriodInput earlier;
  earlier.bankAccountId = checking;
  earlier.incomeSource = QStringLiteral("Acme");
  earlier.incomeType = QStringLiteral("salary");
  earlier.gross = 2400;
  earlier.net = kPaycheck;
  earlier.payDate = walkMs(2026, 11, 25);
  incomeDao(db()).insertIncomePeriod(earlier);

  const auto payday = incomeDao(db()).getLatestPrediction();
  ASSERT_TRUE(payday);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(payday->nextDateMs).date(), QDate(2026, 12, 23));
  EXPECT_NEAR(payday->amount, kPaycheck, kCents);
  auto month = loadedSchedule(db());
  QList<schedule::ScheduleItem> expected;
  for (const schedule::ScheduleItem& i : itemsOfKind(*month, schedule::ScheduleKind::paycheck))
    if (i.status == schedule::ScheduleStatus::expected) expected.append(i);
  ASSERT_EQ(expected.size(), 1);
  EXPECT_EQ(expected[0].date.toMSecsSinceEpoch(), payday->nextDateMs);
  EXPECT_NEAR(expected[0].amount, payday->amount, kCents);
  EXPECT_NEAR(schedule::ScheduleTotals::of(month->items()).payComing, payday->amount, kCents);

  // The paycheck that meets the prediction ends it on both until the next one is known.
  clock.set(walkMs(2026, 12, 23, 9));
  IncomePeriodInput met = earlier;
  met.payDate = walkMs(2026, 12, 23);
  incomeDao(db()).insertIncomePeriod(met);
  const auto after = incomeDao(db()).getLatestPrediction();
  ASSERT_TRUE(after);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(after->nextDateMs).date(), QDate(2027, 1, 6));
  auto january = loadedSchedule(db(), 1);
  bool found = false;
  for (const schedule::ScheduleItem& i : itemsOfKind(*january, schedule::ScheduleKind::paycheck))
    found = found || (i.status == schedule::ScheduleStatus::expected && i.date.toMSecsSinceEpoch() == after->nextDateMs);
  EXPECT_TRUE(found);

  // A preset that owns the paychecks: both follow the preset's projection.
  PaycheckPresetInput preset;
  preset.name = QStringLiteral("Acme pay");
  preset.typicalNet = 1750;
  preset.payFrequency = QStringLiteral("biweekly");
  const QString presetId = paycheckPresetsDao(db()).insertPreset(preset);
  db().customStatement("UPDATE income_periods SET preset_id = ?1", {presetId}, {QStringLiteral("income_periods")});
  const auto byPreset = incomeDao(db()).getLatestPrediction();
  ASSERT_TRUE(byPreset);
  EXPECT_NEAR(byPreset->amount, 1750, kCents);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(byPreset->nextDateMs).date(), QDate(2027, 1, 6));
  ASSERT_TRUE(waitFor([&] {
    int expectedCount = 0;
    for (const schedule::ScheduleItem& i : itemsOfKind(*january, schedule::ScheduleKind::paycheck))
      if (i.status == schedule::ScheduleStatus::expected) {
        ++expectedCount;
        if (i.presetId != presetId) return false;
      }
    return expectedCount > 0;
  }));
}

}  // namespace
}  // namespace cw::test
