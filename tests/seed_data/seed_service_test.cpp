/*
 * Drives whole playlists and single sections of the seed service and checks both what the listener
 * hears and what the database holds afterwards. A run works through the event loop: a test starts
 * it, keeps its handle, and pumps events until the end callback has set a flag in the Recorder.
 * Failures are provoked with SQLite triggers that abort inserts, which shows where a rollback ends
 * and which channel carries the message. Single sections called directly throw instead of
 * reporting.
 */
#include "seed_data/seed_fixture.h"

namespace cw::test {
namespace {

using S = SeedSection;
using St = SeedStepState;

// Everything one run reported, in order.
struct Recorder {
  std::vector<SeedProgressEvent> events;
  QStringList errors;
  bool ended = false;
  // Called after the event has been stored, so a hook that cancels the run still leaves the event
  // that triggered it in the list.
  std::function<void(const SeedProgressEvent&)> onEachEvent;

  // The callbacks capture this, so the recorder must stay at the same address and outlive the
  // reports of the run it listens to.
  SeedRunListener listener() {
    return {[this](const SeedProgressEvent& e) {
              events.push_back(e);
              if (onEachEvent) onEachEvent(e);
            },
            [this](const QString& m) { errors << m; }, [this] { ended = true; }};
  }
};

class SeedServiceTest : public SeedTest {
 protected:
  Recorder rec;
  // Declared after rec and therefore destroyed before it, so the run is gone before the recorder
  // its callbacks write to. The handle must be held during a run, because dropping it cancels.
  std::unique_ptr<SeedRun> run;

  // Waits up to 60 seconds for the end callback. rec is not cleared between calls, so a second
  // call in the same test would add to the first one's events. A failed ASSERT here leaves just
  // this helper, not the calling test.
  void runToEnd(std::vector<SeedSection> sections) {
    run = SeedDataService::runPlaylist(db, std::move(sections), rec.listener());
    ASSERT_TRUE(waitFor([&] { return rec.ended; }, 60000));
  }
  // Makes inserts into the table fail with a recognisable message. The trigger name is fixed, so a
  // second call on the same database would fail on the duplicate name.
  void refuse(const char* table) {
    db.customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                                      "SELECT RAISE(ABORT, 'disk says no'); END")
                           .arg(QLatin1String(table)));
  }
};

TEST_F(SeedServiceTest, AFailingSectionEndsTheRunAfterItsErrorAndLeavesNoRows) {
  refuse("cc_reward_rates");
  runToEnd({S::bankAccounts, S::creditCards, S::income});
  // Two reports for the section that succeeds, then running and error for the one that fails. The
  // income section adds none, because the run stops there.
  ASSERT_EQ(rec.events.size(), 4u);
  EXPECT_EQ(rec.events[0], (SeedProgressEvent{0, S::bankAccounts, St::running, {}}));
  EXPECT_EQ(rec.events[1], (SeedProgressEvent{0, S::bankAccounts, St::done, {}}));
  EXPECT_EQ(rec.events[2], (SeedProgressEvent{1, S::creditCards, St::running, {}}));
  EXPECT_EQ(rec.events[3].index, 1);
  EXPECT_EQ(rec.events[3].state, St::error);
  EXPECT_TRUE(rec.events[3].message.contains("disk says no")) << rec.events[3].message.toStdString();
  // A failing section is reported through its event; the separate error callback stays silent.
  EXPECT_TRUE(rec.errors.isEmpty());
  // The snapshots of the finished first section remain, so a failure undoes its own section and
  // not the ones before it.
  EXPECT_EQ(rows("bank_snapshots"), 28);
  EXPECT_EQ(rows("cc_reward_rates"), 0);
  EXPECT_EQ(rows("income_periods"), 0);  // never reached
}

TEST_F(SeedServiceTest, ASectionThatFailsHalfWayWritesNothingNotEvenTheFoundation) {
  // The sixth snapshot of the checking account fails.
  db.customStatement(
      "CREATE TRIGGER refuse BEFORE INSERT ON bank_snapshots WHEN NEW.balance = 21500 BEGIN "
      "SELECT RAISE(ABORT, 'disk says no'); END");
  // Counted after the trigger is in place and before the attempt. An empty delta means that the
  // five snapshots already written were rolled back, together with the foundation rows created in
  // the same call.
  const auto before = tableCounts();
  EXPECT_THROW(SeedDataService::generateSection(db, S::bankAccounts), std::exception);
  EXPECT_TRUE(delta(before, tableCounts()).empty());
}

TEST_F(SeedServiceTest, OnlyListsWithLoansOrBankTransactionsLinkTheLoanMerchants) {
  runToEnd({S::bankAccounts, S::income});
  // Two sections with two reports each. Neither is a loan or bank-transaction section, so no loan
  // mapping appears even though the run completed.
  EXPECT_EQ(rec.events.size(), 4u);
  EXPECT_EQ(rows("merchant_category_map", "linked_entity_type = 'loan'"), 0);

  Recorder second;
  run = SeedDataService::runPlaylist(db, {S::loans}, second.listener());
  ASSERT_TRUE(waitFor([&] { return second.ended; }, 60000));
  // Running and done for the one section: linking the merchants afterwards sends no event of its
  // own.
  EXPECT_EQ(second.events.size(), 2u);
  EXPECT_EQ(rows("merchant_category_map", "linked_entity_type = 'loan'"), 3);
  const auto car = db.selectOne<Loan>("WHERE name = '2021 Toyota Camry Loan'");
  const auto mapping = db.selectOne<MerchantCategoryMapData>("WHERE linked_entity_id = ? AND is_hidden = 0", {car->id});
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->categoryId, QString("loan-payments"));
  // Counted without an is_hidden filter, so a hidden duplicate mapping for this loan would fail
  // the check too.
  EXPECT_EQ(
      rows("merchant_category_map", QStringLiteral("linked_entity_id = '%1'")
                                        .arg(db.selectOne<Loan>("WHERE name = 'PC Upgrade - Personal Loan'")->id)),
      1);
}

TEST_F(SeedServiceTest, LinkingAfterTwoLoanRunsPointsEachMerchantAtOneOfTheNamedLoans) {
  runToEnd({S::loans, S::loans});
  // The join drops mappings whose loan does not exist, so the count of three below also shows that
  // each link resolves.
  const QueryRows linked = db.customSelect(
      "SELECT m.linked_entity_id, l.name FROM merchant_category_map m JOIN loans l ON l.id = m.linked_entity_id "
      "WHERE m.linked_entity_type = 'loan' AND m.is_hidden = 0");
  ASSERT_EQ(linked.size(), 3u);
  QStringList names;
  for (const QueryRow& r : linked) names << r.text("name");
  // The query has no ORDER BY, so the names are sorted before being compared. Three different
  // names mean that no two merchants share a loan name, even after two loan runs.
  names.sort();
  EXPECT_EQ(names, (QStringList{"2021 Toyota Camry Loan", "Federal Student Loan", "PC Upgrade - Personal Loan"}));
}

TEST_F(SeedServiceTest, AFailedLoanLinkReachesTheListenerAsAnError) {
  refuse("merchant_category_map");
  runToEnd({S::loans});
  ASSERT_EQ(rec.events.size(), 2u);
  // Linking happens after the section has reported done, so its failure can't change that event
  // and arrives through the error callback instead.
  EXPECT_EQ(rec.events[1].state, St::done);
  ASSERT_EQ(rec.errors.size(), 1);
  EXPECT_TRUE(rec.errors.front().contains("disk says no"));
  EXPECT_EQ(rows("loans"), 3);  // the section itself stands
}

TEST_F(SeedServiceTest, AnEmptyListEndsWithoutEventsAndWritesNothing) {
  const auto before = tableCounts();
  // runToEnd also asserts that the end callback fires, so an empty list still ends properly. Not
  // even the foundation is written.
  runToEnd({});
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(delta(before, tableCounts()).empty());
}

TEST_F(SeedServiceTest, ACancelStopsAtTheNextReport) {
  // Cancelled while the first section reports done: the second never runs.
  rec.onEachEvent = [this](const SeedProgressEvent& e) {
    // The handle is already assigned when this runs, because runPlaylist returns before the first
    // report; that report comes later from the event loop.
    if (e.state == St::done) run->cancel();
  };
  run = SeedDataService::runPlaylist(db, {S::bankAccounts, S::income, S::loans}, rec.listener());
  // Pumps events for a bounded time rather than waiting for the end, because a cancelled run does
  // not call the end callback.
  pumpEvents(20);
  EXPECT_EQ(rec.events.size(), 2u);
  EXPECT_FALSE(rec.ended);
  EXPECT_EQ(rows("income_periods"), 0);
  // Loans was on the list, yet no mapping exists: the cancel skips the linking as well as the
  // remaining sections.
  EXPECT_EQ(rows("merchant_category_map", "linked_entity_type = 'loan'"), 0);

  // Dropping the handle cancels too.
  Recorder dropped;
  SeedDataService::runPlaylist(db, {S::income}, dropped.listener()).reset();
  pumpEvents(20);
  EXPECT_TRUE(dropped.events.empty());
  EXPECT_EQ(rows("income_periods"), 0);
}

TEST_F(SeedServiceTest, AWholePlaylistRunsEverySectionInOrder) {
  const auto& budget = seedPlaylist(SeedPlaylist::budgetDebt).sections;
  runToEnd(budget);
  ASSERT_EQ(rec.events.size(), 2 * budget.size());
  // Events come in pairs, so section i owns positions 2i and 2i + 1: section 3, for instance,
  // reports at 6 and 7.
  for (size_t i = 0; i < budget.size(); ++i) {
    EXPECT_EQ(rec.events[2 * i], (SeedProgressEvent{int(i), budget[i], St::running, {}}));
    EXPECT_EQ(rec.events[2 * i + 1], (SeedProgressEvent{int(i), budget[i], St::done, {}}));
  }
  // The foundation was found, not made again, by every section after the first.
  EXPECT_EQ(rows("bank_accounts"), 4);
  // Equal counts in the two tables: 18 loan payments and 18 expenses in the loan category.
  EXPECT_EQ(rows("loan_payments"), 18);
  EXPECT_EQ(rows("expenses", "category_id = 'loan-payments'"), 18);
}

TEST_F(SeedServiceTest, PlaylistsListTheirSectionsInDisplayOrder) {
  const auto& all = seedPlaylists();
  ASSERT_EQ(all.size(), 6u);
  const SeedPlaylist order[] = {SeedPlaylist::basicStarter,   SeedPlaylist::fullDemo,
                                SeedPlaylist::questShowcase,  SeedPlaylist::creditCardFocus,
                                SeedPlaylist::investmentFire, SeedPlaylist::budgetDebt};
  QSet<QString> icons;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].first, order[i]);
    icons.insert(all[i].second.icon);
  }
  // A set drops duplicates, so six entries for six playlists mean that no two share an icon.
  EXPECT_EQ(icons.size(), 6);
  EXPECT_EQ(seedPlaylist(SeedPlaylist::fullDemo).sections.size(), 10u);
  EXPECT_EQ(seedPlaylist(SeedPlaylist::investmentFire).color, 0xFFAB47BCu);
  EXPECT_EQ(allSeedSections().size(), size_t(kSeedSectionCount));
}

TEST_F(SeedServiceTest, DaysAgoReadsTheClockOnEveryCall) {
  // The argument is a number of days back from now. After the clock moves 1234 ms the same call
  // must move with it, and a negative argument reaches into the future: -120 gives now plus 120
  // days.
  EXPECT_EQ(SeedDataService::ms(5), clock.now() - 5 * kSeedDay);
  clock.advance(1234);
  EXPECT_EQ(SeedDataService::ms(5), clock.now() - 5 * kSeedDay);
  EXPECT_EQ(SeedDataService::ms(-120), clock.now() + 120 * kSeedDay);
}

TEST_F(SeedServiceTest, ClearHidesUserRecordsResetsQuestsAndLeavesTheRest) {
  for (S s : {S::bankAccounts, S::income, S::bankTransactions, S::loans, S::savingsGoals, S::subscriptions})
    SeedDataService::generateSection(db, s);
  questDao(db).setComplete("base_log_expense");
  appConfigDao(db).setValue("dashboard_mode", QStringLiteral("detailed"));
  db.customStatement(
      "INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, mime_type, uploaded_at, "
      "last_modified) VALUES ('d1', 'a.pdf', 'pdf', 1, 'application/pdf', 0, 0)");
  // Removes one quest row so that the reset has something to restore; the count of 40 further down
  // depends on it coming back.
  db.customStatement("DELETE FROM quest_state WHERE quest_id = 'track_starter_expense'");
  // Moves the clock a minute past seeding, so that the stamps checked below can come just from the
  // clear and not from the inserts.
  clock.advance(60 * 1000);

  SeedDataService::clearDatabase(db, [] { return false; });

  for (const char* t : {"bank_accounts", "bank_snapshots", "expenses", "income_periods", "money_received", "loans",
                        "loan_payments", "loans_given", "finance_goals", "subscriptions", "bank_transfers",
                        "merchant_category_map", "tags", "transaction_tags", "investment_accounts"}) {
    EXPECT_EQ(rows(t, "is_hidden = 0"), 0) << t;
    // Both %1 markers take the same value. Comparing with the table's full row count shows that no
    // row was left without the new stamps.
    EXPECT_EQ(rows(t, QStringLiteral("hidden_at = %1 AND last_modified = %1").arg(clock.now())), rows(t)) << t;
  }
  // Built-in categories stay visible; the three others are hidden rather than deleted.
  EXPECT_GT(rows("categories", "is_system = 1 AND is_hidden = 0"), 0);
  EXPECT_EQ(rows("categories", "is_system = 0 AND is_hidden = 0"), 0);
  EXPECT_EQ(rows("categories", "is_system = 0 AND is_hidden = 1"), 3);
  EXPECT_EQ(rows("quest_state"), 40);
  EXPECT_EQ(rows("quest_state", "completed = 1"), 0);
  EXPECT_EQ(rows("quest_state", "quest_id = 'track_starter_expense'"), 1);
  EXPECT_EQ(appConfigDao(db).getValue("dashboard_mode"), QString("detailed"));
  EXPECT_EQ(rows("document_files", "is_hidden = 0"), 1);

  // A section afterwards builds a fresh foundation beside the hidden one.
  SeedDataService::generateSection(db, S::bankAccounts);
  // Four visible accounts again: hidden ones do not count as an existing foundation.
  EXPECT_EQ(rows("bank_accounts", "is_hidden = 0"), 4);
}

}  // namespace
}  // namespace cw::test
