// A backup restored into a fresh profile (as the onboarding restore imports
// it) charges no subscription month a second time at its first start: the
// backup carries the months already charged, and a month whose charge came
// back without its mark (a backup written before it carried them) is paid
// all the same. The True Available Balance after the restore and its start
// is the one before.
#include "backup_fixture.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

qint64 nyMs(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

class SubscriptionMonthsRestoreTest : public BackupTest {
 protected:
  ScopedClockOverride clock{nyMs(2025, 12, 20, 10)};

  // An account and a card, three subscriptions billed this month (two on the
  // card, one from the account), and the start that charged them.
  void seed(AppDatabase& db) {
    auto a = BankAccountsCompanion::insert(QStringLiteral("chk"), QStringLiteral("Main Checking"), nowMs());
    db.insert(a);
    bankAccountsDao(db).insertSnapshot(QStringLiteral("chk"), 3000, nyMs(2025, 12, 1, 9));
    db.insert(CreditCardsCompanion::insert(QStringLiteral("card"), QStringLiteral("Travel Card"), nowMs()));
    const struct {
      const char* id;
      double amount;
      int day;
      bool onCard;
    } subs[] = {{"flix", 15.99, 3, true}, {"music", 10.99, 8, true}, {"gym", 45.00, 12, false}};
    for (const auto& s : subs) {
      auto row =
          SubscriptionsCompanion::insert(QString::fromLatin1(s.id), QString::fromLatin1(s.id), s.amount, nowMs());
      row.billingCycle = QStringLiteral("monthly");
      row.billingDay = std::optional<qint64>(s.day);
      if (s.onCard)
        row.linkedCardId = std::optional<QString>(QStringLiteral("card"));
      else
        row.fromAccountId = std::optional<QString>(QStringLiteral("chk"));
      db.insert(row);
    }
    ASSERT_EQ(overdueAutoPending(db).createPendingForOverdueItems(nowMs()), 3);
  }
  qint64 charged(AppDatabase& db) {
    return db
        .customSelect(QStringLiteral("SELECT (SELECT COUNT(*) FROM cc_charges WHERE subscription_id IS NOT NULL) + "
                                     "(SELECT COUNT(*) FROM expenses WHERE subscription_id IS NOT NULL)"))
        .front()
        .at(0)
        .toInteger();
  }
};

TEST_F(SubscriptionMonthsRestoreTest, ARestoredProfilesFirstStartChargesNoMonthAgain) {
  auto source = openDb(QStringLiteral("source.db"));
  seed(*source);
  const double tab = balanceDao(*source).trueAvailableBalance();
  // By hand: the snapshot less the three charges.
  EXPECT_NEAR(tab, 3000 - 15.99 - 10.99 - 45.00, 1e-9);
  const QByteArray file = service().exportBackup(*source, QStringLiteral("pw"));

  for (bool withMarks : {true, false}) {
    SCOPED_TRACE(withMarks ? "the backup's months" : "a backup without them");
    auto fresh = openDb(withMarks ? QStringLiteral("fresh.db") : QStringLiteral("older.db"));
    (void)service().importBackup(*fresh, file, QStringLiteral("pw"));
    if (withMarks) {
      EXPECT_EQ(tableText(*fresh, SubscriptionCharge::tableInfo()),
                tableText(*source, SubscriptionCharge::tableInfo()));
    } else {
      fresh->customStatement(QStringLiteral("DELETE FROM subscription_charges"), {},
                             {QStringLiteral("subscription_charges")});
    }
    EXPECT_EQ(overdueAutoPending(*fresh).createPendingForOverdueItems(nowMs()), 0);
    EXPECT_EQ(charged(*fresh), 3);
    EXPECT_NEAR(balanceDao(*fresh).trueAvailableBalance(), tab, 1e-9);
  }
}

}  // namespace
}  // namespace cw::test
