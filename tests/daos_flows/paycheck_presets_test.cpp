/*
 * Exercises a paycheck preset DAO against a test database, from storing allocation lines to
 * applying a whole paycheck. The fixture first stores a preset, a checking account, a goal account
 * and a 401k account, because the helpers refer to them by id. Tests then add lines, apply or hide
 * them, and compare both the returned structs and the rows read back by SQL. The order of
 * insertion matters: an allocation needs the preset id that SetUp saves.
 */
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class PaycheckPresetsTest : public DaoTest {
 protected:
  PaycheckPresetsDao& dao = paycheckPresetsDao(db);
  QString preset;
  void SetUp() override {
    PaycheckPresetInput p;
    p.name = "Job";
    p.incomeType = "salary";
    p.payFrequency = "biweekly";
    p.typicalNet = 2;
    preset = dao.insertPreset(p);
    db.insert(BankAccountsCompanion::insert("chk", "Checking", 1));
    // A goal account is an ordinary bank account row with a flag set, which is why the transfer
    // query below can find it as to_account_id.
    auto goal = BankAccountsCompanion::insert("goal", "Vacation", 1);
    goal.isGoalAccount = qint64(1);
    db.insert(goal);
    auto inv = InvestmentAccountsCompanion::insert("k401", "401k", 1);
    inv.track401kContributions = qint64(1);
    db.insert(inv);
  }
  // Stores one line through the DAO and returns its id, which tests use as a key for overrides and
  // hiding. The label joins category and order, so line(1, "se_tax", ...) is recognised later as
  // "se_tax1".
  QString line(int order, const QString& category, std::optional<double> fixed, std::optional<double> percent = {},
               std::optional<QString> target = {}, bool autoApply = true) {
    PaycheckAllocationInput a;
    a.presetId = preset;
    a.sortOrder = order;
    a.category = category;
    a.type = category;
    a.label = category + QString::number(order);
    a.fixedAmount = fixed;
    a.percentOfGross = percent;
    // Derived from the optional, so a line counts as a percentage exactly when a percent was
    // passed.
    a.isPercent = percent.has_value();
    a.targetAccountId = target;
    a.autoApply = autoApply;
    a.employerMatch = 1.5;
    return dao.upsertAllocation(a);
  }
  PaycheckApplication paycheck() {
    PaycheckApplication p;
    p.presetId = preset;
    p.incomeType = "salary";
    p.payDate = localMs(2024, 5, 31);
    // Gross differs from net so that a percentage taken from the wrong one shows: 5 % of 2 would
    // be 0.10, not 0.13.
    p.gross = 2.50;
    p.net = 2;
    p.bankAccountId = QStringLiteral("chk");
    return p;
  }
  static QStringList labels(const std::vector<PaycheckAllocationResolved>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.allocation.label;
    return out;
  }
};

TEST_F(PaycheckPresetsTest, ApplyWritesRecordsAndSortsLines) {
  line(0, "investment", {}, 5, QStringLiteral("k401"));      // 5 % of 2.50 -> 0.13
  line(1, "se_tax", 40, {}, QStringLiteral("goal"));         // transfer to a goal account
  line(2, "bank_split", 10, {}, QStringLiteral("chk"));      // own account: nothing written
  line(3, "tax", 30);                                        // reference only
  line(4, "investment", 7, {}, {}, false);                   // not auto-applied
  // The id is kept because amountOverrides is keyed by allocation id. The stored 1 must give way
  // to the 150 set below.
  const QString overridden = line(5, "bank_split", 1, {}, QStringLiteral("goal"));
  line(6, "pretax", {});                                     // resolves to 0
  PaycheckApplication p = paycheck();
  p.amountOverrides.insert(overridden, 150);
  const auto result = dao.applyPreset(p);
  // Applied lines come back in sort order, and the override changes an amount without moving its
  // line.
  EXPECT_EQ(labels(result.applied), QStringList({"investment0", "se_tax1", "bank_split5"}));
  // Lines that move no money are still reported here, so every one of the seven lines lands in
  // exactly one of the two lists.
  EXPECT_EQ(labels(result.referenceOnly), QStringList({"bank_split2", "tax3", "investment4", "pretax6"}));
  EXPECT_DOUBLE_EQ(result.applied[0].amount, 0.13);
  EXPECT_DOUBLE_EQ(result.applied[2].amount, 150);

  EXPECT_EQ(scalar("SELECT COUNT(*) FROM income_periods WHERE preset_id = ?", {preset}), 1);
  // The contribution row must carry the rounded amount, 0.125 turned into 0.13, rather than the
  // raw product.
  EXPECT_EQ(real("SELECT employee_contribution FROM four_oh_one_k_contributions"), 0.13);
  EXPECT_EQ(real("SELECT employer_match FROM four_oh_one_k_contributions"), 1.5);
  // An investment line leaves an expense as well as the contribution row, tied to its investment
  // account.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE category_id = 'investments' AND investment_account_id = 'k401'"),
            1);
  // Two transfers of three rows each, linked both ways.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers bt JOIN expenses e ON e.id = bt.expense_id "
                   "AND e.transfer_id = bt.id JOIN money_received mr ON mr.id = bt.money_received_id "
                   "AND mr.transfer_id = bt.id WHERE e.category_id = 'savings-transfers' "
                   "AND mr.category_id = 'savings-transfers' AND e.merchant = 'Transfer to Vacation' "
                   "AND mr.source = 'Transfer from Checking' AND bt.from_account_id = 'chk' AND bt.to_account_id = 'goal'"),
            2);
}

TEST_F(PaycheckPresetsTest, ApplyIsAllOrNothing) {
  line(0, "se_tax", 40, {}, QStringLiteral("goal"));
  // The trigger makes the database itself refuse the transfer, so the failure arises inside
  // applyPreset and not in a check made beforehand.
  db.customStatement("CREATE TRIGGER refuse BEFORE INSERT ON bank_transfers BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_ANY_THROW(dao.applyPreset(paycheck()));
  // Whatever was written before the refused insert must be rolled back, otherwise an income period
  // or half a transfer would remain.
  for (const char* table : {"income_periods", "expenses", "money_received"})
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM ") + table), 0) << table;
}

TEST_F(PaycheckPresetsTest, RoundingHalvesAwayFromZero) {
  // 0.125 is exact in binary and so a true tie, which rounding to even would turn into 0.12. The
  // double nearest 1.005 lies slightly below it, and times 100 gives 100.49999999999999, so plain
  // rounding would yield 1.00.
  for (const auto& [in, out] : {std::pair{0.125, 0.13}, std::pair{-0.125, -0.13}, std::pair{1.005, 1.01},
                                std::pair{2.344, 2.34}, std::pair{0.0, 0.0}})
    EXPECT_DOUBLE_EQ(PaycheckPresetsDao::roundToCents(in), out) << in;
}

TEST_F(PaycheckPresetsTest, UpsertOverwritesHiddenLineAndKeepsItHidden) {
  const QString id = line(0, "tax", 5);
  db.customStatement("UPDATE paycheck_allocations SET is_hidden = 1 WHERE id = ?", {id});
  PaycheckAllocationInput a;
  a.id = id;
  a.presetId = preset;
  a.category = "posttax";
  a.type = "posttax";
  a.label = "Renamed";
  // Passing an existing id overwrites that row and returns the same id instead of creating a
  // second line.
  EXPECT_EQ(dao.upsertAllocation(a), id);
  // Read straight from the table, since getAllocationsForPreset leaves hidden lines out.
  const auto row = *db.selectOne<PaycheckAllocation>("WHERE id = ?", {id});
  EXPECT_EQ(row.label, "Renamed");
  EXPECT_EQ(row.isHidden, 1);
  EXPECT_TRUE(dao.getAllocationsForPreset(preset).empty());
}

TEST_F(PaycheckPresetsTest, HidingLinesNotKeptLeavesOthersAndOtherPresets) {
  const QString kept = line(0, "tax", 5);
  const QString dropped = line(1, "pretax", 3);
  const QString alreadyHidden = line(2, "posttax", 1);
  // The 7 is a marker that no clock value in this test should match, so a second stamping would be
  // noticed.
  db.customStatement("UPDATE paycheck_allocations SET is_hidden = 1, hidden_at = 7 WHERE id = ?", {alreadyHidden});
  PaycheckPresetInput other;
  other.name = "Side gig";
  other.typicalNet = 1;
  const QString otherPreset = dao.insertPreset(other);
  PaycheckAllocationInput foreign;
  foreign.presetId = otherPreset;
  foreign.category = foreign.type = foreign.label = "tax";
  const QString foreignLine = dao.upsertAllocation(foreign);
  // Moves time past the creation stamps; without it lastModified could equal clock.now() even if
  // hiding never updated it.
  clock.advance(1000);

  // The result counts newly hidden rows: dropped is the one, as kept is listed, alreadyHidden was
  // hidden before and foreignLine belongs to another preset.
  EXPECT_EQ(dao.hideAllocationsExcept(preset, {kept}), 1);
  const auto row = [&](const QString& id) { return *db.selectOne<PaycheckAllocation>("WHERE id = ?", {id}); };
  EXPECT_EQ(row(dropped).isHidden, 1);
  EXPECT_EQ(row(dropped).hiddenAt, clock.now());
  EXPECT_EQ(row(dropped).lastModified, clock.now());
  EXPECT_EQ(row(kept).isHidden, 0);
  EXPECT_EQ(row(alreadyHidden).hiddenAt, 7);  // its first hiding stands
  EXPECT_EQ(row(foreignLine).isHidden, 0);
  // Nothing kept hides the whole list, and rows are never erased.
  EXPECT_EQ(dao.hideAllocationsExcept(preset, {}), 1);
  EXPECT_TRUE(dao.getAllocationsForPreset(preset).empty());
  // Kept, dropped and alreadyHidden are all still stored; the foreign line is under the other
  // preset id.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM paycheck_allocations WHERE preset_id = ?", {preset}), 3);
}

}  // namespace
