// A restored backup keeps what each card payment placed: the backup carries
// the rows, and one written before it carried them gets them from the
// charges' paid amounts. Either way undoing one payment after the restore
// takes off that payment's part only.
#include "backup_fixture.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

qint64 restoredMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

class PlacementsRestoreTest : public BackupTest {
 protected:
  ScopedClockOverride clock{restoredMs(2025, 12, 20)};
};

TEST_F(PlacementsRestoreTest, UndoingAPaymentAfterARestoreTakesOffItsPartOnly) {
  // 100 charged; a batch of 30, then a statement payment of 30.
  auto source = openDb(QStringLiteral("source.db"));
  CreditCardsDao& cards = creditCardsDao(*source);
  source->insert(CreditCardsCompanion::insert(QStringLiteral("card"), QStringLiteral("Travel Card"), nowMs()));
  NewCcCharge c;
  c.cardId = QStringLiteral("card");
  c.merchant = QStringLiteral("Airline");
  c.amount = 100;
  c.chargeDate = restoredMs(2025, 12, 1);
  cards.insertCharge(c);
  const QString batch = cards.confirmPayment(QStringLiteral("card"), false, restoredMs(2025, 12, 2), 30);
  NewCcPayment p;
  p.cardId = QStringLiteral("card");
  p.amount = 30;
  p.paymentDate = restoredMs(2025, 12, 3);
  const QString payment = cards.insertPayment(p);
  cards.linkPaymentToCharges(payment, QStringLiteral("card"), 30, p.paymentDate);

  std::vector<ArchiveEntry> older = service().dumpEntries(*source);
  const QString placementsFile = CcPaymentPlacement::tableInfo().sqlNameStr() + QStringLiteral(".csv");
  ASSERT_EQ(std::erase_if(older, [&](const ArchiveEntry& e) { return e.name == placementsFile; }), 1u);
  const struct {
    const char* name;
    QByteArray file;
  } backups[] = {{"a backup with the placements", service().exportBackup(*source, QStringLiteral("pw"))},
                 {"a backup written before them", sealArchive(older, QStringLiteral("pw"))}};
  int n = 0;
  for (const auto& b : backups) {
    for (bool undoBatch : {true, false}) {
      SCOPED_TRACE(std::string(b.name) + (undoBatch ? ", the batch undone" : ", the statement payment undone"));
      auto restored = openDb(QStringLiteral("restored-%1.db").arg(n++));
      const RestoreResult r = service().importBackup(*restored, b.file, QStringLiteral("pw"));
      ASSERT_EQ(r.errorCount, 0);
      CreditCardsDao& again = creditCardsDao(*restored);
      EXPECT_DOUBLE_EQ(again.getCardWithStatsById(QStringLiteral("card"))->pendingBilledTotal, 40.0);
      if (undoBatch)
        again.softDeletePaymentBatch(batch);
      else
        again.revertBankPayment(payment);
      // By hand: 100 charged less the one payment of 30 still standing.
      EXPECT_DOUBLE_EQ(again.getCardWithStatsById(QStringLiteral("card"))->pendingBilledTotal, 70.0);
    }
  }
}

}  // namespace
}  // namespace cw::test
