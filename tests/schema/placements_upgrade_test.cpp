// A file of the build before placements were kept holds card payments as
// paid amounts, statuses and links on the charges only. Opening it carries
// every figure over unchanged and gives each payment its own rows, so
// undoing any one payment afterwards takes off what it paid and no more.
#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "core/database/app_database_daos.h"
#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// As that build's writers left them (reconcile-and-pay batches, statement
// payments linked to the charges, a reverted one), day numbers in May 2024:
// - Travel Card: 50 and 100 charged; a batch of 80 (50 whole, 30 of the
//   100); a statement payment of 100 (the other 70, a 30 credit left); 40
//   charged; a statement payment of 10 taking the credit and covering it.
// - Everyday: 100 charged; a batch of 30, then a statement payment of 30.
// - Spare: 200 charged; a batch of 50; a refund of 20; a batch of 50 taking
//   the refund (70 more on the 200); a reverted statement payment of 25.
const char* const kOldCardRows = R"sql(
INSERT INTO credit_cards (id, name, last_modified) VALUES
  ('travel', 'Travel Card', 1), ('everyday', 'Everyday', 1), ('spare', 'Spare', 1);
INSERT INTO cc_payment_batches (id, card_id, payment_amount, payment_date_ms, principal_paid, interest_paid,
  last_modified) VALUES
  ('b-1', 'travel', 80, 1715356800000, 80, 0, 1),
  ('b-3', 'everyday', 30, 1714924800000, 30, 0, 1),
  ('b-5', 'spare', 50, 1715097600000, 50, 0, 1),
  ('b-6', 'spare', 50, 1715270400000, 50, 0, 1);
INSERT INTO cc_payments (id, card_id, amount, payment_date, all_cleared, bank_payment_status, last_modified) VALUES
  ('p-2', 'travel', 100, 1716220800000, 1, 'confirmed', 1),
  ('p-8', 'travel', 10, 1716652800000, 1, 'confirmed', 1),
  ('p-4', 'everyday', 30, 1715011200000, 1, 'confirmed', 1),
  ('p-7', 'spare', 25, 1715184000000, 1, 'reverted', 1);
INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, status, payment_id, payment_batch_id, paid_amount,
  charge_type, cashback_type, category_id, currency, last_modified) VALUES
  ('t-1', 'travel', 'Hotel', 50, 1714564800000, 'paid', NULL, 'b-1', 50, NULL, NULL, NULL, 'USD', 1),
  ('t-2', 'travel', 'Airline', 100, 1714651200000, 'paid', 'p-2', 'b-1', 30, NULL, NULL, NULL, 'USD', 1),
  ('t-3', 'travel', 'Payment credit', -30, 1716220800000, 'paid', 'p-2', 'p-8', NULL, 'payment_credit', NULL, NULL,
   'USD', 1),
  ('t-4', 'travel', 'Taxi', 40, 1716552000000, 'paid', 'p-8', NULL, NULL, NULL, NULL, NULL, 'USD', 1),
  ('e-1', 'everyday', 'Rent', 100, 1714824000000, 'billed', 'p-4', 'b-3', 60, NULL, NULL, NULL, 'USD', 1),
  ('s-1', 'spare', 'Laptop', 200, 1714996800000, 'billed', NULL, 'b-6', 120, NULL, NULL, NULL, 'USD', 1),
  ('s-2', 'spare', 'Refund', -20, 1715169600000, 'paid', NULL, 'b-6', -20, NULL, 'statement_credit',
   'statement-credit', 'USD', 1);
)sql";

class PlacementsUpgrade : public ::testing::Test {
 protected:
  void SetUp() override {
    // The schema of that build is this one without the placements.
    openDatabase(old)->customSelect(QStringLiteral("SELECT 1"));
    auto raw = rawConnection(old);
    raw->execute(QStringLiteral("DROP TABLE cc_payment_placements"));
    raw->executeScript(QLatin1String(kOldCardRows));
    raw->execute(QStringLiteral("PRAGMA user_version = 24"));
  }

  // What each card owed as that build summed it, read from the rows.
  static std::map<QString, double> owedFromRows(SqlCipherConnection& conn) {
    std::map<QString, double> out;
    for (const QueryRow& r : conn.query(QStringLiteral(
             "SELECT cc.id, COALESCE((SELECT SUM(ch.amount - COALESCE(ch.paid_amount, 0)) FROM cc_charges ch "
             "WHERE ch.card_id = cc.id AND ch.is_hidden = 0 AND ch.status IN ('pending', 'billed')), 0) "
             "FROM credit_cards cc")))
      out[r.at(0).toText()] = r.at(1).toReal();
    return out;
  }
  // What was charged less the payments still standing, from the rows.
  static double chargedLessPaid(AppDatabase& db, const QString& card) {
    const auto total = [&](const char* sql) {
      return db.customSelect(QLatin1String(sql), {card}).front().at(0).toReal();
    };
    return total(
               "SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
               "AND COALESCE(charge_type, '') <> 'payment_credit'") -
           total(
               "SELECT COALESCE(SUM(payment_amount), 0) FROM cc_payment_batches WHERE card_id = ?1 "
               "AND is_hidden = 0") -
           total(
               "SELECT COALESCE(SUM(amount), 0) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
               "AND bank_payment_status <> 'reverted'");
  }
  std::unique_ptr<AppDatabase> openCopy(const QString& name) {
    const QString path = dir.file(name);
    EXPECT_TRUE(QFile::copy(old, path));
    return openDatabase(path);
  }

  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 6, 1, 12)};
  QString old = dir.file(QStringLiteral("old.db"));
};

TEST_F(PlacementsUpgrade, EveryCardOwesWhatItOwedAndEachPaymentGetsItsOwnRows) {
  std::map<QString, double> before;
  {
    auto raw = rawConnection(old);
    before = owedFromRows(*raw);
  }
  // Worked out by hand: charged less paid.
  EXPECT_EQ(before, (std::map<QString, double>{{"everyday", 40}, {"spare", 80}, {"travel", 0}}));

  auto db = openDatabase(old);
  EXPECT_EQ(scalar(*db, QStringLiteral("PRAGMA user_version")), 27);
  for (const auto& [card, owed] : before) {
    SCOPED_TRACE(card.toStdString());
    EXPECT_NEAR(creditCardsDao(*db).getCardWithStatsById(card)->pendingBilledTotal, owed, 1e-9);
    EXPECT_NEAR(chargedLessPaid(*db, card), owed, 1e-9);
  }
  // Every paid amount and paid status is explained by the rows, and what
  // each payment placed adds up to what it paid.
  EXPECT_EQ(
      scalar(*db, QStringLiteral(
                      "SELECT COUNT(*) FROM cc_charges ch WHERE ch.is_hidden = 0 AND ABS(CASE WHEN ch.status = "
                      "'paid' THEN ch.amount ELSE COALESCE(ch.paid_amount, 0) END - (COALESCE((SELECT SUM(amount) "
                      "FROM cc_payment_placements p WHERE p.charge_id = ch.id AND p.kind = 'charge' AND "
                      "p.is_hidden = 0), 0) - COALESCE((SELECT SUM(amount) FROM cc_payment_placements p WHERE "
                      "p.source_charge_id = ch.id AND p.is_hidden = 0), 0))) > 0.001")),
      0);
  const std::map<QString, double> paid{{"b-1", 80}, {"p-2", 100}, {"p-8", 10}, {"b-3", 30},
                                       {"p-4", 30}, {"b-5", 50},  {"b-6", 50}};
  for (const auto& [payer, amount] : paid) {
    double own = 0;
    for (const CcPaymentPlacement& p : creditCardsDao(*db).placementsOf(payer))
      if (!p.sourceChargeId) own += p.amount;
    EXPECT_NEAR(own, amount, 1e-9) << payer.toStdString();
  }
  EXPECT_TRUE(creditCardsDao(*db).placementsOf(QStringLiteral("p-7")).empty());

  // Carried over once: again, nothing is added.
  const qint64 rows = scalar(*db, QStringLiteral("SELECT COUNT(*) FROM cc_payment_placements"));
  creditCardsDao(*db).carryOverPaidAmounts();
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM cc_payment_placements")), rows);
}

TEST_F(PlacementsUpgrade, UndoingAnyOnePaymentOfTheOldFileTakesOffWhatItPaid) {
  struct Case {
    const char* payer;
    bool batch;
    const char* card;
    double owes;  // by hand: charged less the other payments
  };
  const std::vector<Case> cases = {
      {"b-1", true, "travel", 190 - 110},    {"p-2", false, "travel", 190 - 90}, {"p-8", false, "travel", 190 - 180},
      {"b-3", true, "everyday", 70},         {"p-4", false, "everyday", 70},     {"b-5", true, "spare", 200 - 20 - 50},
      {"b-6", true, "spare", 200 - 20 - 50},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.payer);
    auto db = openCopy(QStringLiteral("copy-%1.db").arg(n++));
    CreditCardsDao& cards = creditCardsDao(*db);
    if (k.batch)
      cards.softDeletePaymentBatch(QLatin1String(k.payer));
    else
      cards.revertBankPayment(QLatin1String(k.payer));
    EXPECT_NEAR(cards.getCardWithStatsById(QLatin1String(k.card))->pendingBilledTotal, k.owes, 1e-9);
    EXPECT_NEAR(chargedLessPaid(*db, QLatin1String(k.card)), k.owes, 1e-9);
    // A new payment of what is owed settles the card.
    cards.confirmPayment(QLatin1String(k.card), false, localMs(2024, 6, 1), k.owes);
    EXPECT_NEAR(cards.getCardWithStatsById(QLatin1String(k.card))->pendingBilledTotal, 0, 1e-9);
  }
}

}  // namespace
