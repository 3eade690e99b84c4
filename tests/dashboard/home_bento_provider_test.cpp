#include <gtest/gtest.h>

#include <deque>

#include "daos_accounts/dao_fixture.h"
#include "features/dashboard/home_bento_provider.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// A provider over the dashboard's own queries, counting notifications;
// reloads run at once unless the test defers them.
class HomeBentoTest : public DaoTest {
 protected:
  const qint64 created = localMs(2024, 1, 1);
  const qint64 now = clock.now();  // 1 June 2024, noon
  std::deque<std::function<void()>> deferred;
  int notifications = 0;

  std::unique_ptr<HomeBentoProvider> make(bool deferReloads = false) {
    HomeBentoProvider::Runner runner;
    if (deferReloads) runner = [this](std::function<void()> run) { deferred.push_back(std::move(run)); };
    auto p = std::make_unique<HomeBentoProvider>(db, DashboardWidgetInputs::forDashboard(db, now), runner);
    p->addListener([this] { ++notifications; });
    return p;
  }
  void runDeferred(std::size_t index) {
    auto run = std::move(deferred.at(index));
    run();
  }
  AppConfigDao& config() { return appConfigDao(db); }
  void seedAccount(double balance) {
    db.insert(BankAccountsCompanion::insert("acc", "Checking", created));
    db.insert(BankSnapshotsCompanion::insert("snap", "acc", balance, localMs(2024, 5, 1), created));
  }
  void addPrediction(qint64 next, double net = 1800) {
    auto p = IncomePeriodsCompanion::insert("pay", 2400, net, "salary", localMs(2024, 5, 17), created);
    p.nextExpectedDate = next;
    db.insert(p);
  }
};

TEST_F(HomeBentoTest, SlotsBalanceCardsAndGoalsFollowTheTables) {
  seedAccount(1000);
  db.insert(CreditCardsCompanion::insert("card", "Visa", created));
  // Billed five weeks ago: on the statement that closed last month, due in two days.
  auto charge = CcChargesCompanion::insert("ch", "card", "Shop", 40, nowMs() - 35 * 86'400'000LL, created);
  charge.status = QStringLiteral("billed");
  db.insert(charge);
  db.insert(RecurringBillsCompanion::insert("rent", "Rent", 50, 1, "bank", created, created));
  // The card comes up once, on its due day, for what it asks.
  const int dueDay = QDateTime::fromMSecsSinceEpoch(nowMs()).date().addDays(2).day();
  db.customStatement(QStringLiteral("UPDATE credit_cards SET due_day = ? WHERE id = 'card'"), {dueDay},
                     {QStringLiteral("credit_cards")});
  auto provider = make();
  pumpEvents(6);

  // The rent is due today: due, not late, as the Schedule has it; July's
  // date is within the window too.
  EXPECT_TRUE(provider->overdue()[0].empty());
  ASSERT_EQ(provider->upcoming()[1].size(), 2u);
  EXPECT_EQ(provider->upcoming()[1].front().label, "Rent");
  EXPECT_EQ(provider->upcoming()[1].front().dueDateMs, localMs(2024, 6, 1));
  EXPECT_EQ(provider->upcoming()[1].back().dueDateMs, localMs(2024, 7, 1));
  ASSERT_EQ(provider->upcoming()[0].size(), 1u);
  EXPECT_EQ(provider->upcoming()[0].front().label, "Visa");
  EXPECT_DOUBLE_EQ(provider->tab(), 960);  // the snapshot less the open charge
  ASSERT_TRUE(provider->hasCards());
  EXPECT_DOUBLE_EQ(provider->cards().front().pendingBilledTotal, 40);
  EXPECT_FALSE(provider->hasGoals());
  EXPECT_GT(notifications, 0);

  const HomeBills split = provider->bills(now);
  ASSERT_EQ(split.dueNow.size(), 2u);
  EXPECT_EQ(split.dueNow[0].label, "Rent");
  EXPECT_EQ(split.dueNow[1].label, "Visa");
  EXPECT_TRUE(split.dueNow[1].isCard);
  EXPECT_EQ(provider->freeBeforePayday(now), std::nullopt);

  db.insert(FinanceGoalsCompanion::insert("goal", "Trip", 500, created));
  db.customStatement("UPDATE cc_charges SET is_hidden = 1 WHERE id = 'ch'", {}, {"cc_charges"});
  const int before = notifications;
  pumpEvents(6);
  EXPECT_TRUE(provider->hasGoals());
  EXPECT_TRUE(provider->upcoming()[0].empty());
  EXPECT_DOUBLE_EQ(provider->tab(), 1000);
  EXPECT_GE(notifications - before, 3);  // each value notifies on its own
  EXPECT_EQ(provider->bills(now).dueNow.size(), 1u);
}

TEST_F(HomeBentoTest, ReloadReadsThePredictionTierAndSizesAndNotifiesOnce) {
  seedAccount(1000);
  db.insert(RecurringBillsCompanion::insert("rent", "Rent", 50, 1, "bank", created, created));
  addPrediction(localMs(2024, 6, 14, 9));
  config().setValue(HomeBentoProvider::kAiTierKey, QStringLiteral("3"));
  config().setValue(HomeBentoProvider::kTileSizesKey, QStringLiteral(R"({"NetWorthTrend":"l","SafeToSpend":"m"})"));
  auto provider = make();
  pumpEvents(6);
  ASSERT_TRUE(provider->prediction());
  EXPECT_DOUBLE_EQ(provider->prediction()->amount, 1800);
  EXPECT_EQ(provider->prediction()->source, "salary");
  EXPECT_TRUE(provider->aiAllowed());
  EXPECT_EQ(provider->sizes(), (TileSizes{{"NetWorthTrend", TileSize::l}, {"SafeToSpend", TileSize::m}}));
  // The balance includes the paycheck... minus the overdue bill due before payday.
  EXPECT_EQ(provider->freeBeforePayday(now), provider->tab() - 50);

  const int before = notifications;
  bool done = false;
  provider->reload([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_EQ(notifications - before, 1);

  // A prediction that cannot be read counts as none; the settings still apply.
  config().setValue(HomeBentoProvider::kAiTierKey, QStringLiteral("1"));
  db.customStatement("ALTER TABLE income_periods RENAME TO income_periods_gone", {}, {});
  provider->reload();
  EXPECT_FALSE(provider->prediction());
  EXPECT_FALSE(provider->aiAllowed());
  EXPECT_EQ(provider->sizes().size(), 2u);
  EXPECT_EQ(provider->freeBeforePayday(now), std::nullopt);
}

TEST_F(HomeBentoTest, SetSizeNotifiesThenWritesInKeyOrder) {
  config().setValue(HomeBentoProvider::kTileSizesKey, QStringLiteral(R"({"Z":"l","A":"s"})"));
  auto provider = make();
  pumpEvents(4);
  std::optional<QString> storedWhenNotified;
  provider->addListener([&] { storedWhenNotified = config().getValue(HomeBentoProvider::kTileSizesKey); });

  provider->setSize("A", TileSize::m);
  EXPECT_EQ(storedWhenNotified, QStringLiteral(R"({"Z":"l","A":"s"})"));  // told before the write
  EXPECT_EQ(config().getValue(HomeBentoProvider::kTileSizesKey), QStringLiteral(R"({"Z":"l","A":"m"})"));
  provider->setSize("B", TileSize::s);
  EXPECT_EQ(config().getValue(HomeBentoProvider::kTileSizesKey), QStringLiteral(R"({"Z":"l","A":"m","B":"s"})"));
  EXPECT_EQ(tileSizeOf(provider->sizes(), "B"), TileSize::s);

  // A malformed stored value reads as no sizes and is overwritten by the next change.
  config().setValue(HomeBentoProvider::kTileSizesKey, QStringLiteral(R"({"A":1})"));
  provider->reload();
  EXPECT_TRUE(provider->sizes().empty());
  provider->setSize("C", TileSize::l);
  EXPECT_EQ(config().getValue(HomeBentoProvider::kTileSizesKey), QStringLiteral(R"({"C":"l"})"));
}

TEST_F(HomeBentoTest, OverlappingReloadsApplyInTheOrderTheyFinish) {
  auto provider = make(true);
  pumpEvents(4);
  ASSERT_EQ(deferred.size(), 1u);  // the reload of construction
  config().setValue(HomeBentoProvider::kAiTierKey, QStringLiteral("2"));
  provider->reload();
  runDeferred(1);
  EXPECT_TRUE(provider->aiAllowed());
  config().setValue(HomeBentoProvider::kAiTierKey, QStringLiteral("0"));
  const int before = notifications;
  runDeferred(0);  // the first reload finishes last and wins
  EXPECT_FALSE(provider->aiAllowed());
  EXPECT_EQ(notifications - before, 1);
}

TEST_F(HomeBentoTest, NothingNotifiesAfterDispose) {
  seedAccount(1000);
  auto provider = make(true);
  pumpEvents(4);
  addPrediction(localMs(2024, 6, 14, 9));
  provider->dispose();
  const int before = notifications;
  runDeferred(0);
  EXPECT_TRUE(provider->prediction());  // the late reload still lands
  db.insert(BankSnapshotsCompanion::insert("snap0", "acc", 5, localMs(2024, 4, 1), created));
  pumpEvents(4);
  provider->setSize("A", TileSize::l);
  EXPECT_EQ(notifications, before);
  EXPECT_DOUBLE_EQ(provider->tab(), 1000);  // the live queries stopped before the new rows arrived

  // A reload still queued when the provider goes runs nothing.
  provider->reload();
  provider.reset();
  runDeferred(1);
}

}  // namespace
}  // namespace cw::test
