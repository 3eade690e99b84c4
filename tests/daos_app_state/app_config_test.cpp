/*
 * Checks the key/value settings store in two layers: raw text written and read by key, and the
 * typed getters that parse that text. Most tests plant a string with setValue and then call a
 * typed getter, which pins the stored format, the default for a key never written and the answer
 * for text that doesn't parse. The defaults are checked before a key's first write, so the order
 * of lines within a test matters.
 */
#include <QDate>

#include "daos_accounts/dao_fixture.h"

namespace cw::test {
namespace {

class AppConfigTest : public DaoTest {
 protected:
  AppConfigDao& cfg = appConfigDao(db);
  // Has no is_hidden filter, so a removed key still counts as 1.
  qint64 rowsFor(const QString& key) { return scalar("SELECT COUNT(*) FROM app_config WHERE key = ?1", {key}); }
};

TEST_F(AppConfigTest, WriteRemoveWriteKeepsOneRowAndReadsTheLastValue) {
  cfg.setValue("k", QStringLiteral("a"));
  // Kept to show below that writing after a removal revives the same row instead of inserting
  // another.
  const QString id = db.customSelect("SELECT id FROM app_config WHERE key = 'k'").front().at(0).toText();
  cfg.remove("k");
  EXPECT_EQ(cfg.getValue("k"), std::nullopt);
  EXPECT_EQ(scalar("SELECT is_hidden FROM app_config WHERE key = 'k'"), 1);
  cfg.setValue("k", QStringLiteral("b"));
  EXPECT_EQ(cfg.getValue("k"), QStringLiteral("b"));
  EXPECT_EQ(rowsFor("k"), 1);
  EXPECT_EQ(db.customSelect("SELECT id FROM app_config WHERE key = 'k'").front().at(0).toText(), id);

  // Writing nothing leaves a visible row that reads as absent.
  cfg.setValue("k", std::nullopt);
  EXPECT_EQ(cfg.getValue("k"), std::nullopt);
  EXPECT_EQ(scalar("SELECT is_hidden FROM app_config WHERE key = 'k'"), 0);
  // Removing a key that was never written must not leave a hidden row behind.
  cfg.remove("absent");
  EXPECT_EQ(rowsFor("absent"), 0);
}

TEST_F(AppConfigTest, TypedGettersDefaultsAndFallbacks) {
  EXPECT_EQ(cfg.getDashboardMode(), "simple");
  EXPECT_EQ(cfg.getDashboardHiddenWidgets(), QSet<QString>{"NetWorth"});
  // An empty set that was saved is not the same as nothing saved: the NetWorth default must not
  // come back.
  cfg.setDashboardHiddenWidgets({});
  EXPECT_TRUE(cfg.getDashboardHiddenWidgets().isEmpty());
  cfg.setValue("dashboard_widget_hidden", QStringLiteral("{oops"));
  EXPECT_TRUE(cfg.getDashboardHiddenWidgets().isEmpty());
  // Unlike the hidden set, which reads broken JSON as empty, the order falls back to its full
  // default list.
  cfg.setValue("dashboard_widget_order", QStringLiteral("not json"));
  EXPECT_EQ(cfg.getDashboardWidgetOrder(),
            (QStringList{"TrueAvailableBalance", "UpcomingBills", "SavingsRate", "AiAssistant", "GoalProgress"}));

  EXPECT_TRUE(cfg.getHapticsEnabled());
  // "0" does not switch this off, while "false" does.
  cfg.setValue("haptics_enabled", QStringLiteral("0"));
  EXPECT_TRUE(cfg.getHapticsEnabled());
  cfg.setValue("haptics_enabled", QStringLiteral("false"));
  EXPECT_FALSE(cfg.getHapticsEnabled());

  EXPECT_TRUE(cfg.getAutoMerchantCategory());
  // Here "1" reads as off, although the unset default is on.
  cfg.setValue("auto_merchant_category", QStringLiteral("1"));
  EXPECT_FALSE(cfg.getAutoMerchantCategory());

  for (const char* bad : {"", "abc"}) {
    cfg.setValue("savings_lime_threshold", QString::fromLatin1(bad));
    EXPECT_EQ(cfg.getSavingsLimeThreshold(), 500) << bad;
  }
  cfg.setLoanYellowThreshold(150);
  EXPECT_EQ(cfg.getValue("loan_yellow_threshold"), QStringLiteral("150.0"));
  EXPECT_EQ(cfg.getLoanYellowThreshold(), 150);
  cfg.setValue("user_tax_rate_pct", QStringLiteral("x"));
  EXPECT_EQ(cfg.getUserTaxRatePct(), std::nullopt);

  for (const char* v : {"expenses", "xyz"}) {
    cfg.setValue("transactions_last_mode", QString::fromLatin1(v));
    EXPECT_EQ(cfg.getTransactionsLastMode(), std::optional<bool>(false)) << v;
  }
  cfg.setTransactionsLastMode(std::nullopt);
  EXPECT_EQ(cfg.getValue("transactions_last_mode"), QStringLiteral("all"));
  EXPECT_EQ(cfg.getTransactionsLastMode(), std::nullopt);

  cfg.setValue("income_source_type_labels", QStringLiteral("{\"a\":1}"));
  EXPECT_TRUE(cfg.getSourceTypeLabels().isEmpty());
  // Neither an object with only a code nor a bare number makes an entry, and neither fails the
  // read.
  cfg.setValue("income_custom_source_types", QStringLiteral("[{\"code\":\"c\"},3]"));
  EXPECT_TRUE(cfg.getCustomSourceTypes().isEmpty());
}

TEST_F(AppConfigTest, BirthDateFallsBackToYearAndStoresTheDateOnly) {
  EXPECT_EQ(cfg.getUserBirthDate(), std::nullopt);
  // With only a year stored, the date becomes that year's last day: 1980 gives 1980-12-31.
  cfg.setValue("user_birth_year", QStringLiteral("1980"));
  EXPECT_EQ(cfg.getUserBirthDate()->date(), QDate(1980, 12, 31));
  cfg.setUserBirthDate(QDateTime(QDate(1990, 3, 7), QTime(15, 20)));
  EXPECT_EQ(cfg.getValue("user_birth_date"), QStringLiteral("1990-03-07"));
  // The year now comes from the full date, not from the 1980 still stored.
  EXPECT_EQ(cfg.getUserBirthYear(), 1990);
}

TEST_F(AppConfigTest, TransfersPendingSinceIsFixedByTheFirstCall) {
  EXPECT_EQ(cfg.ensureTransfersPendingSince(100), 100);
  EXPECT_EQ(cfg.ensureTransfersPendingSince(200), 100);
  EXPECT_EQ(cfg.getTransfersPendingSince(), 100);
}

}  // namespace
}  // namespace cw::test
