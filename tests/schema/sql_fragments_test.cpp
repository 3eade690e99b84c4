/*
 * Runs the shared SQL fragments against a small database and checks which rows they keep. The
 * fixture inserts expenses, split parts and card charges before each test, most of them breaking a
 * single rule under an amount of their own, so a wrong result points to the rule that failed.
 * spendRows turns the spending query into sorted text lines, while the income test adds its own
 * rows. Changing a fixture row can affect the expected lists and the final count alike.
 */
#include <gtest/gtest.h>

#include "core/database/sql_fragments.h"
#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

class SharedFragments : public ::testing::Test {
 protected:
  void SetUp() override {
    db = openDatabase(dir.file(QStringLiteral("frag.db")));
    expense("plain", 10, "grocery-food", jan(5));
    expense("to-transfer", 11, "grocery-food", jan(5),
            [](ExpensesCompanion& e) { e.transferId = QStringLiteral("t1"); });
    expense("internal", 12, "internal-transfer", jan(5));
    expense("savings", 13, "savings-transfers", jan(5));
    expense("card-pay", 14, nullptr, jan(5), [](ExpensesCompanion& e) { e.ccPaymentId = QStringLiteral("p1"); });
    expense("card-batch", 15, "grocery-food", jan(5),
            [](ExpensesCompanion& e) { e.ccPaymentBatchId = QStringLiteral("b1"); });
    expense("card-cat", 16, "cc-payments", jan(5));
    expense("hidden", 17, "grocery-food", jan(5), [](ExpensesCompanion& e) { e.isHidden = 1; });
    // The parts 60 and 40 add up to the parent's 100, so counting parent and parts together would
    // double the sum.
    expense("split2", 100, "split", jan(6), [](ExpensesCompanion& e) { e.isSplit = 1; });
    split("s-a", "split2", 60, "grocery-food", false);
    split("s-b", "split2", 40, "entertainment", false);
    // Its one part is hidden, so the parent has to count for itself, with its full 50 under the
    // category "split".
    expense("split-gone", 50, "split", jan(7), [](ExpensesCompanion& e) { e.isSplit = 1; });
    split("s-c", "split-gone", 50, "grocery-food", true);
    // The part is visible and has an ordinary category; just the parent's transfer link can keep
    // it out of spending.
    expense("split-transfer", 70, "split", jan(7), [](ExpensesCompanion& e) {
      e.isSplit = 1;
      e.transferId = QStringLiteral("t2");
    });
    split("s-d", "split-transfer", 70, "grocery-food", false);
    // These two sit exactly on the bounds of the period and show that the start is included and
    // the end is not.
    expense("at-start", 1, "grocery-food", jan(1));
    expense("at-end", 2, "grocery-food", feb1());

    // Status and sign are varied separately: a pending charge is not spending yet, and a pending
    // credit is not a credit yet.
    charge("pending", 20, "pending", jan(8));
    charge("billed", 21, "billed", jan(8));
    charge("paid", 22, "paid", jan(8));
    charge("credit", -20, "billed", jan(8));
    charge("pending-credit", -5, "pending", jan(8));
  }

  static qint64 jan(int day) { return localMs(2024, 1, day); }
  static qint64 feb1() { return localMs(2024, 2, 1); }

  // A null category leaves the column unset. extra runs last before the insert, so it can override
  // what was set above it.
  void expense(const char* id, double amount, const char* category, qint64 date,
               const std::function<void(ExpensesCompanion&)>& extra = {}) {
    auto e =
        ExpensesCompanion::insert(QString::fromLatin1(id), QStringLiteral("M ") + QLatin1String(id), amount, date, 1);
    if (category) e.categoryId = QString::fromLatin1(category);
    e.bankAccountId = QStringLiteral("acc");
    if (extra) extra(e);
    db->insert(e);
  }
  void split(const char* id, const char* expenseId, double amount, const char* category, bool hidden) {
    auto s = ExpenseSplitsCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(expenseId), amount, 1);
    s.categoryId = QString::fromLatin1(category);
    if (hidden) s.isHidden = 1;
    db->insert(s);
  }
  void charge(const char* id, double amount, const char* status, qint64 date) {
    auto c = CcChargesCompanion::insert(QString::fromLatin1(id), QStringLiteral("card"), QString::fromLatin1(id),
                                        amount, date, 1);
    c.status = QString::fromLatin1(status);
    c.categoryId = QStringLiteral("grocery-food");
    db->insert(c);
  }

  QStringList spendRows(const sql::PeriodCondition& period) {
    QStringList out;
    // A condition that renders as the constant 1 has no placeholders and must get no parameters;
    // any other gets the start and end of January. Sorting by category as well fixes the order of
    // the two split2 parts, which share source and merchant.
    for (const QueryRow& r :
         db->customSelect(QStringLiteral("SELECT * FROM (") + sql::spendRowsSql(period) +
                              QStringLiteral(") t ORDER BY source, merchant, category_id"),
                          period(QStringLiteral("x")) == QLatin1String("1") ? SqlParams{} : SqlParams{jan(1), feb1()}))
      out << QStringLiteral("%1 %2 %3 %4")
                 .arg(r.text(QStringLiteral("source")), r.text(QStringLiteral("merchant")),
                      r.value(QStringLiteral("category_id")).displayText(),
                      r.value(QStringLiteral("amount")).displayText());
    return out;
  }

  TempDir dir;
  std::unique_ptr<AppDatabase> db;
};

}  // namespace

TEST_F(SharedFragments, SpendingLeavesOutTransfersCardPaymentsAndSplitParents) {
  const QStringList expected = {
      "bank M at-start grocery-food 1.0", "bank M plain grocery-food 10.0",  "bank M split-gone split 50.0",
      "bank M split2 entertainment 40.0", "bank M split2 grocery-food 60.0", "card billed grocery-food 21.0",
      "card paid grocery-food 22.0",
  };
  EXPECT_EQ(spendRows(sql::inPeriod), expected);
  QStringList allTime = expected;
  // Without a period the February row appears too, and goes first because "at-end" sorts before
  // "at-start".
  allTime.insert(0, QStringLiteral("bank M at-end grocery-food 2.0"));
  EXPECT_EQ(spendRows(sql::allTime), allTime);
}

TEST_F(SharedFragments, CardCreditsAreBilledOrPaidNegativeChargesMadePositive) {
  // The billed -20 comes back as 20; the pending -5 stays out, which leaves one row.
  const QueryRows rows = db->customSelect(sql::cardCreditRowsSql(), {jan(1), feb1()});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].real(QStringLiteral("amount")), 20.0);
  EXPECT_EQ(rows[0].integer(QStringLiteral("d")), jan(8));
  // Starting one day after the credit, the same query finds nothing, so the bounds do apply.
  EXPECT_TRUE(db->customSelect(sql::cardCreditRowsSql(), {jan(9), feb1()}).empty());
}

TEST_F(SharedFragments, IncomeExcludesTransfersByLinkSourceTypeOrCategory) {
  struct Row {
    const char* id;
    const char* sourceType;
    const char* category;
    const char* transferId;
    bool income;
  };
  // Each excluded row has one reason: a transfer link, the source type or one of the two transfer
  // categories. "refund" shows that having a category is no reason in itself.
  const Row rows[] = {
      {"gift", "gift", nullptr, nullptr, true},
      {"gift-linked", "gift", nullptr, "t9", false},
      {"own-account", "transfer", nullptr, nullptr, false},
      {"to-savings", "other", "savings-transfers", nullptr, false},
      {"internal", "person", "internal-transfer", nullptr, false},
      {"refund", "other", "refund", nullptr, true},
  };
  for (const Row& r : rows) {
    auto m = MoneyReceivedCompanion::insert(QString::fromLatin1(r.id), QStringLiteral("src"), 5, jan(3), 1);
    m.sourceType = QString::fromLatin1(r.sourceType);
    if (r.category) m.categoryId = QString::fromLatin1(r.category);
    if (r.transferId) m.transferId = QString::fromLatin1(r.transferId);
    db->insert(m);
  }
  QStringList income;
  for (const QueryRow& q :
       db->customSelect(QStringLiteral("SELECT m.id FROM money_received m WHERE ") +
                        sql::notTransferIncomeSql(QStringLiteral("m.")) + QStringLiteral(" ORDER BY m.rowid")))
    income << q.text(QStringLiteral("id"));
  QStringList expected;
  // Follows insertion order, which is what ORDER BY m.rowid returns.
  for (const Row& r : rows)
    if (r.income) expected << QString::fromLatin1(r.id);
  EXPECT_EQ(income, expected);

  EXPECT_EQ(sql::transferCategoryIdsSql(), QStringLiteral("'internal-transfer', 'savings-transfers'"));
  // Of 13 expenses, to-transfer, internal, savings and split-transfer are transfers and one is
  // hidden, which leaves 8. Card payments and split parents do count here, unlike in spending.
  // card-pay has no category, so the fragment must also hold for NULL, where a bare NOT IN would
  // drop the row.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM expenses WHERE ") + sql::notTransferExpenseSql() +
                            QStringLiteral(" AND is_hidden = 0")),
            8);
}
