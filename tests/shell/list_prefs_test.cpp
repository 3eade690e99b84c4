/*
 * Checks two kinds of stored state: list display choices kept in a preferences store, and recent
 * institutions worked out from a database. The preference objects are process-wide singletons, so
 * they are given a store and loaded, and a reset followed by another load proves that a value was
 * stored. The institution tests run the loader on a fresh encrypted database.
 */
#include <gtest/gtest.h>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "base/errors.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/services/institution_loader_service.h"
#include "support/temp_dir.h"

namespace cw {
namespace {

// The singletons outlive each test while the store lives only as long as the fixture, so both are
// reset before and after, and no choice carries over into the next test.
struct PrefsFixture : ::testing::Test {
  InMemoryPreferences store;
  AccountListStylePref& pref = AccountListStylePref::instance();
  void SetUp() override {
    pref.resetForTesting();
    CcLayoutPref::instance().resetForTesting();
    pref.setStore(&store);
    CcLayoutPref::instance().setStore(&store);
  }
  void TearDown() override {
    pref.resetForTesting();
    CcLayoutPref::instance().resetForTesting();
  }
};

TEST_F(PrefsFixture, LoadsStoredNamesAndFallsBackOnUnknownText) {
  store.setString("accounts_bank_list_style", "Tiles");  // names are case-sensitive
  store.setString("accounts_card_list_style", "grouped");
  store.setString("accounts_card_list_filter", "readyToBill");
  store.setString("accounts_investment_list_style", "tiles");
  store.setString("accounts_goal_list_view", "nonsense");
  store.setString("accounts_loan_list_style", "");
  // Two signals are watched but one fires: the card style becomes grouped, while the unknown goal
  // text resolves to tiles, already the current view.
  int changes = 0;
  QObject::connect(&pref, &AccountListStylePref::cardStyleChanged, [&] { ++changes; });
  QObject::connect(&pref, &AccountListStylePref::goalViewChanged, [&] { ++changes; });
  pref.load();
  EXPECT_EQ(pref.bankStyle(), AccountListStyle::table);
  EXPECT_EQ(pref.cardStyle(), AccountListStyle::grouped);
  EXPECT_EQ(pref.cardFilter(), CardListFilter::readyToBill);
  EXPECT_EQ(pref.investmentStyle(), AccountListStyle::tiles);
  EXPECT_EQ(pref.goalView(), GoalListView::tiles);
  EXPECT_EQ(pref.loanStyle(), AccountListStyle::table);
  EXPECT_EQ(changes, 1) << "only the card style moved off its default";
  EXPECT_EQ(*store.getString("accounts_goal_list_view"), "nonsense") << "loading writes nothing back";
}

TEST_F(PrefsFixture, SettersNotifyBeforeStoringTheName) {
  // The starting text tells a listener that never ran from one that ran before the write: the
  // first leaves "unset", the second an empty optional, and only the second passes.
  std::optional<QString> storedWhenNotified = QStringLiteral("unset");
  QObject::connect(&pref, &AccountListStylePref::goalViewChanged,
                   [&] { storedWhenNotified = store.getString("accounts_goal_list_view"); });
  pref.setGoalView(GoalListView::activity);
  EXPECT_FALSE(storedWhenNotified) << "listeners run before the write";
  EXPECT_EQ(*store.getString("accounts_goal_list_view"), "activity");

  pref.setCardFilter(CardListFilter::pending);
  pref.setLoanStyle(AccountListStyle::grouped);
  EXPECT_EQ(*store.getString("accounts_card_list_filter"), "pending");
  EXPECT_EQ(*store.getString("accounts_loan_list_style"), "grouped");

  // Stands in for a restart: the reset drops the values in memory, so they can only come back from
  // the store.
  pref.resetForTesting();
  pref.setStore(&store);
  pref.load();
  EXPECT_EQ(pref.goalView(), GoalListView::activity);
  EXPECT_EQ(pref.cardFilter(), CardListFilter::pending);
}

TEST_F(PrefsFixture, SimpleCardLayoutIsABoolean) {
  CcLayoutPref& cc = CcLayoutPref::instance();
  cc.load();
  EXPECT_FALSE(cc.simple());
  cc.setSimple(true);
  EXPECT_EQ(store.getBool("cc_simple_layout"), std::optional<bool>(true));
  cc.resetForTesting();
  cc.setStore(&store);
  cc.load();
  EXPECT_TRUE(cc.simple());
}

// A store whose writes fail keeps the choice for the run.
struct FailingPreferences : InMemoryPreferences {
  void setString(const QString&, const QString&) override { throw PreferencesError(QStringLiteral("disk full")); }
};

TEST_F(PrefsFixture, AFailedWriteKeepsTheChoice) {
  FailingPreferences failing;
  pref.setStore(&failing);
  // The setter has to absorb the PreferencesError itself and leave the new value in memory, though
  // nothing was stored.
  EXPECT_NO_THROW(pref.setBankStyle(AccountListStyle::grouped));
  EXPECT_EQ(pref.bankStyle(), AccountListStyle::grouped);
}

class InstitutionLoaderTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // dir must stay declared above db: members are built in order and destroyed in reverse, so the
  // directory exists before the file is opened and outlasts the database object.
  AppDatabase db{openEncryptedDatabaseAtPath(test::testKey(), dir.file("x.db"))};
  QStringList ids(const std::vector<FinancialInstitution>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id;
    return out;
  }
  // Adds an account that is not hidden and is linked to the institution; at goes into
  // last_modified, which decides how recent the institution is.
  void useInstitution(const QString& accountId, const QString& institutionId, qint64 at) {
    db.customStatement(
        "INSERT INTO bank_accounts (id, name, institution_id, is_hidden, last_modified) VALUES (?, 'Checking', ?, 0, ?)",
        {accountId, institutionId, at}, {"bank_accounts"});
  }
};

TEST_F(InstitutionLoaderTest, DefaultsUntilSomethingIsUsedThenRecentFirst) {
  InstitutionLoaderResult first = InstitutionLoaderService::load(db);
  EXPECT_FALSE(first.hasRecent);
  // With no accounts, the recent list is the default ids in their own order, found among
  // institutions a new database already holds.
  EXPECT_EQ(ids(first.recent), InstitutionLoaderService::defaultRecentIds());
  EXPECT_FALSE(first.institutions.empty());

  useInstitution("a1", "inst-citi", 1000);
  useInstitution("a2", "inst-wells-fargo", 2000);
  InstitutionLoaderResult used = InstitutionLoaderService::load(db);
  EXPECT_TRUE(used.hasRecent);
  // The newest last_modified comes first, 2000 before 1000, and the defaults do not pad the list.
  EXPECT_EQ(ids(used.recent), QStringList({"inst-wells-fargo", "inst-citi"}));
}

TEST_F(InstitutionLoaderTest, MissingDefaultsLeaveRecentEmpty) {
  db.customStatement("DELETE FROM financial_institutions WHERE id LIKE 'inst-%'", {}, {"financial_institutions"});
  InstitutionLoaderResult r = InstitutionLoaderService::load(db);
  EXPECT_TRUE(r.recent.empty());
  EXPECT_FALSE(r.hasRecent);
}

TEST(InstitutionLoader, NeedsAnOpenSession) {
  AppSession::clear();
  // Without a database argument the loader depends on the open session, so with none it throws.
  EXPECT_THROW(InstitutionLoaderService::load(), StateError);
}

}  // namespace
}  // namespace cw
