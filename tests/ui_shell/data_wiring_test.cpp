/*
 * Checks the callbacks that wireShellServices and wireNotificationSources fill in against a real
 * database. Each test changes rows through the DAOs or the wired functions, then asks the wired
 * functions again, so an answer has to follow the stored data. The fixture fills its own
 * ShellServices and NotificationSources before every test and leaves the shared shellServices()
 * alone.
 */
#include <gtest/gtest.h>

#include "app/data_wiring.h"
#include "core/notifications/notification_service.h"
#include "daos_accounts/dao_fixture.h"
#include "features/shell/ui/app_shell.h"

namespace cw::test {
namespace {

class DataWiringTest : public DaoTest {
 protected:
  ShellServices services;
  NotificationSources sources;
  void SetUp() override {
    wireShellServices(services);
    wireNotificationSources(sources);
  }
  void config(const QString& key, const QString& value) { appConfigDao(db).setValue(key, value); }
};

TEST_F(DataWiringTest, AddMenuFactsFollowTheData) {
  EXPECT_EQ(services.visibleBankAccountCount(db), 0);
  EXPECT_EQ(services.paycheckPresets(db).size(), 0u);
  db.insert(BankAccountsCompanion::insert("a", "Checking", 1));
  auto hidden = BankAccountsCompanion::insert("b", "Old", 1);
  hidden.isHidden = qint64(1);
  db.insert(hidden);
  EXPECT_EQ(services.visibleBankAccountCount(db), 1) << "hidden accounts do not count";

  PaycheckPresetInput p;
  p.incomeType = "salary";
  p.name = "Main job";
  p.payFrequency = "biweekly";
  const QString id = paycheckPresetsDao(db).insertPreset(p);
  EXPECT_EQ(services.paycheckPresets(db).size(), 1u);
  paycheckPresetsDao(db).setActive(id, false);
  EXPECT_EQ(services.paycheckPresets(db).size(), 0u) << "only active presets";
}

TEST_F(DataWiringTest, ImportToolsNeedTheModelSwitchedOn) {
  struct Case {
    std::optional<QString> enabled, vision, tier;
    bool visionReady, statementReady;
  };
  // The two answers are independent: with the switch at "1", provider "none" and tier "2" give
  // statements without vision, while "cloud" and tier "x" give vision without statements. A
  // missing switch counts as off, even beside "cloud" and "3".
  const std::vector<Case> cases{
      {{}, QString("cloud"), QString("3"), false, false},
      {QString("1"), {}, {}, false, false},
      {QString("1"), QString("none"), QString("2"), false, true},
      {QString("1"), QString("cloud"), QString("x"), true, false},
      {QString("0"), QString("cloud"), QString("2"), false, false},
  };
  for (const Case& c : cases) {
    for (const auto& [key, value] : {std::pair{"ai_enabled", c.enabled}, std::pair{"vision_provider", c.vision},
                                     std::pair{"ai_statement_tier", c.tier}}) {
      // The cases share one database, so an absent value must delete its key. Otherwise the second
      // case would still find "cloud" from the first and report vision as ready.
      if (value) config(key, *value);
      else appConfigDao(db).remove(key);
    }
    EXPECT_EQ(services.visionReady(db), c.visionReady) << c.enabled.value_or("-").toStdString();
    EXPECT_EQ(services.statementImportReady(db), c.statementReady) << c.tier.value_or("-").toStdString();
  }
}

TEST_F(DataWiringTest, NotificationRowsRoundTrip) {
  sources.insertNotification(db, "recurring_detected", "Title", "Body");
  auto unread = sources.unread(db);
  ASSERT_EQ(unread.size(), 1u);
  EXPECT_EQ(unread.front().title, "Title");
  sources.dismiss(db, unread.front().id);
  EXPECT_TRUE(sources.unread(db).empty());
}

}  // namespace
}  // namespace cw::test
