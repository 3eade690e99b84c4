/*
 * Runs the two data backfills, backfillSystemCategories and backfillLoanTransactions, against a
 * database filled with rows as older data might hold them. Each test first puts rows in place with
 * SQL or companions, runs one backfill and then checks both the rows that had to change and those
 * that had to stay. At the end it moves the clock forward, runs the same backfill again and
 * compares table dumps, so a repeated run must leave the data as it is. The clock override makes
 * the expected time stamps exact.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/clock.h"
#include "core/database/migrations.h"
#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

// Gives each test its own database file with an ordinary account and a goal account, which differ
// in the flag that decides how a transfer is categorised. Members are destroyed in reverse order,
// so db goes first, while its folder and the fixed clock still exist; keep it declared last.
class Backfill : public ::testing::Test {
 protected:
  void SetUp() override {
    db = openDatabase(dir.file(QStringLiteral("backfill.db")));
    db->insert(BankAccountsCompanion::insert(QStringLiteral("acc-1"), QStringLiteral("Checking"), 1));
    auto goal = BankAccountsCompanion::insert(QStringLiteral("acc-goal"), QStringLiteral("Goals"), 1);
    goal.isGoalAccount = 1;
    db->insert(goal);
  }

  void exec(const QString& sql, const SqlParams& params = {}) { db->customStatement(sql, params); }
  QString text(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db->customSelect(sql, params);
    return rows.empty() ? QStringLiteral("<none>") : rows.front().at(0).displayText();
  }
  // Keyed by table name, so a failed comparison of two dumps shows which table changed.
  std::map<QString, QStringList> dumpAll() {
    std::map<QString, QStringList> out;
    for (const QString& t : expectedTables()) out[t] = dumpTable(*db, t);
    return out;
  }

  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 3, 20, 9)};
  std::unique_ptr<AppDatabase> db;
};

}  // namespace

TEST_F(Backfill, SystemCategoryRulesAreAppliedToOlderRows) {
  // Three of the four credit categories are spoiled in different ways: one hidden, one in the
  // wrong group and no longer a system row, one deleted. The fourth, statement-credit, is left
  // alone as the row that needs no repair.
  exec(QStringLiteral("UPDATE categories SET is_hidden = 1, hidden_at = 3 WHERE id = 'cashback'"));
  exec(QStringLiteral("UPDATE categories SET budget_group = 'cashback', is_system = 0 WHERE id = 'refund'"));
  exec(QStringLiteral("DELETE FROM categories WHERE id = 'return'"));
  // A user's own category with the same name as a system one. It must come through unchanged,
  // which shows that system rows are found by id and not by name.
  exec(
      QStringLiteral("INSERT INTO categories (id, name, last_modified, budget_group) VALUES ('u-cash', 'Cashback', 1, "
                     "'income')"));
  // Taken before the backfill, so that the later comparison proves a correct row was not stamped
  // again.
  const QString settledStamp =
      text(QStringLiteral("SELECT last_modified FROM categories WHERE id = 'statement-credit'"));

  exec(
      QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified, is_split, category_id) VALUES "
                     "('e-split', 'Shop', 30, 1, 1, 1, 'grocery-food')"));
  // The two transfers run in opposite directions: t-goal pays into the goal account and t-plain
  // takes money out of it. Only the one that pays in counts as savings; the other is an internal
  // transfer.
  exec(
      QStringLiteral("INSERT INTO bank_transfers (id, from_account_id, to_account_id, expense_id, money_received_id, "
                     "transfer_date, amount, last_modified) VALUES ('t-goal', 'acc-1', 'acc-goal', 'e-goal', "
                     "'m-goal', 1, 10, 1), ('t-plain', 'acc-goal', 'acc-1', 'e-plain', 'm-plain', 1, 10, 1)"));
  // Both e-goal rows belong to the goal transfer. The one in bills-fixed moves to
  // savings-transfers, but the one already in internal-transfer keeps its category.
  exec(QStringLiteral(
      "INSERT INTO expenses (id, merchant, amount, date, last_modified, transfer_id, category_id) VALUES "
      "('e-goal', 'To goals', 10, 1, 1, 't-goal', 'bills-fixed'), "
      "('e-goal-kept', 'To goals', 10, 1, 1, 't-goal', 'internal-transfer'), "
      "('e-plain', 'Back', 10, 1, 1, 't-plain', NULL)"));
  // The first two rows are judged by their transfer, the others by source_type. A transfer type
  // without a transfer row becomes internal-transfer unless it is already in savings-transfers,
  // and m-gift stays in bills-fixed because its type calls for no category.
  exec(
      QStringLiteral("INSERT INTO money_received (id, source, amount, received_date, last_modified, source_type, "
                     "category_id, transfer_id) VALUES "
                     "('m-goal', 'x', 10, 1, 1, 'other', NULL, 't-goal'), "
                     "('m-plain', 'x', 10, 1, 1, 'other', 'gift', 't-plain'), "
                     "('m-cash', 'x', 4, 1, 1, 'cashback', 'bills-fixed', NULL), "
                     "('m-own', 'x', 4, 1, 1, 'transfer', 'bills-fixed', NULL), "
                     "('m-own-saved', 'x', 4, 1, 1, 'transfer', 'savings-transfers', NULL), "
                     "('m-gift', 'x', 4, 1, 1, 'gift', 'bills-fixed', NULL)"));
  // Negative amounts are credits. Without a type, c-untyped gets both the statement-credit
  // category and the matching type; c-refund moves to the refund category. The unknown type of
  // c-odd and the positive amount of c-buy leave those rows as they are.
  exec(
      QStringLiteral("INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, last_modified, category_id, "
                     "cashback_type) VALUES "
                     "('c-untyped', 'card', 'x', -5, 1, 1, 'bills-fixed', NULL), "
                     "('c-refund', 'card', 'x', -5, 1, 1, 'grocery-food', 'refund'), "
                     "('c-odd', 'card', 'x', -5, 1, 1, 'grocery-food', 'rebate'), "
                     "('c-buy', 'card', 'x', 5, 1, 1, 'grocery-food', NULL)"));

  backfillSystemCategories(*db);

  const QueryRows credits = db->customSelect(QStringLiteral(
      "SELECT id, is_system, budget_group, is_hidden, hidden_at, sort_order FROM categories WHERE id IN ('cashback', "
      "'refund', 'return', 'statement-credit') ORDER BY id"));
  // Four rows means that the deleted return category was created again. The loop then holds it to
  // the same values as the repaired ones.
  ASSERT_EQ(credits.size(), 4u);
  for (const QueryRow& r : credits) {
    SCOPED_TRACE(r.text(QStringLiteral("id")).toStdString());
    EXPECT_EQ(r.integer(QStringLiteral("is_system")), 1);
    EXPECT_EQ(r.text(QStringLiteral("budget_group")), QStringLiteral("income"));
    EXPECT_EQ(r.integer(QStringLiteral("is_hidden")), 0);
    EXPECT_TRUE(r.value(QStringLiteral("hidden_at")).isNull());
    EXPECT_EQ(r.integer(QStringLiteral("sort_order")), 100);
  }
  EXPECT_EQ(text(QStringLiteral("SELECT last_modified FROM categories WHERE id = 'statement-credit'")), settledStamp);
  EXPECT_EQ(text(QStringLiteral("SELECT name || ' ' || budget_group || ' ' || is_system FROM categories WHERE id = "
                                "'u-cash'")),
            QStringLiteral("Cashback income 0"));

  const std::map<QString, QString> expenseCategory{{"e-split", "split"},
                                                   {"e-goal", "savings-transfers"},
                                                   {"e-goal-kept", "internal-transfer"},
                                                   {"e-plain", "internal-transfer"}};
  for (const auto& [id, category] : expenseCategory)
    EXPECT_EQ(text(QStringLiteral("SELECT category_id FROM expenses WHERE id = ?"), {id}), category)
        << id.toStdString();
  const std::map<QString, QString> receivedCategory{
      {"m-goal", "savings-transfers"}, {"m-plain", "internal-transfer"},     {"m-cash", "cashback"},
      {"m-own", "internal-transfer"},  {"m-own-saved", "savings-transfers"}, {"m-gift", "bills-fixed"}};
  for (const auto& [id, category] : receivedCategory)
    EXPECT_EQ(text(QStringLiteral("SELECT category_id FROM money_received WHERE id = ?"), {id}), category)
        << id.toStdString();
  const std::map<QString, QString> charges{{"c-untyped", "statement-credit statement_credit"},
                                           {"c-refund", "refund refund"},
                                           {"c-odd", "grocery-food rebate"},
                                           {"c-buy", "grocery-food null"}};
  // Joining with NULL gives NULL in SQL, so the missing type of c-buy is replaced by a word before
  // the two columns are compared as one text.
  for (const auto& [id, expected] : charges)
    EXPECT_EQ(text(QStringLiteral("SELECT category_id || ' ' || COALESCE(cashback_type, 'null') FROM cc_charges WHERE "
                                  "id = ?"),
                   {id}),
              expected)
        << id.toStdString();

  // Only rows that were not yet right are touched: a second run changes nothing.
  const auto before = dumpAll();
  // With the clock moved, a row that was needlessly written again would carry a new stamp and
  // differ in the dump.
  clock.advance(5000);
  backfillSystemCategories(*db);
  EXPECT_EQ(dumpAll(), before);
}

TEST_F(Backfill, LoanPaymentsAreLinkedToOneMatchingExpenseOrMirroredByANewOne) {
  // The category for repayments received is missing here, so the backfill has to create it before
  // it can file the new income rows under it.
  exec(QStringLiteral("DELETE FROM categories WHERE id = 'loan-repayments'"));
  exec(
      QStringLiteral("INSERT INTO loans (id, name, principal, current_balance, last_modified) VALUES ('loan-car', 'Car "
                     "loan', 9000, 5000, 1)"));
  // 2024-03-10 is 23 hours long in New York.
  const qint64 dstDay = localMs(2024, 3, 10);
  // Makes a possible match: category and account are those of the payments below, so that only
  // amount, day, visibility, number of candidates and earlier links decide.
  const auto expense = [&](const char* id, double amount, qint64 date) {
    auto e = ExpensesCompanion::insert(QString::fromLatin1(id), QStringLiteral("Bank debit"), amount, date, 1);
    e.categoryId = QStringLiteral("loan-payments");
    e.bankAccountId = QStringLiteral("acc-1");
    db->insert(e);
  };
  // The optional callback changes the row before it is inserted, for cases that need a link, a
  // hidden state or other fields.
  const auto payment = [&](const char* id, const char* loan, double amount, qint64 date, bool withAccount,
                           const std::function<void(LoanPaymentsCompanion&)>& extra = {}) {
    auto p = LoanPaymentsCompanion::insert(QString::fromLatin1(id), QString::fromLatin1(loan), amount, date, 1);
    if (withAccount) p.bankAccountId = QStringLiteral("acc-1");
    if (extra) extra(p);
    db->insert(p);
  };
  // This pair must be linked although the amounts differ by 0.004 and the times are 00:30 and
  // 23:30: amounts are compared with a small tolerance and dates by calendar day.
  expense("e-match", 200.004, localMs(2024, 3, 10, 0, 30));
  payment("lp-unique", "loan-car", 200, localMs(2024, 3, 10, 23, 30), true);
  // Two expenses fit equally well, so neither is taken and the payment gets an expense of its own.
  expense("e-amb-1", 150, localMs(2024, 3, 12, 8));
  expense("e-amb-2", 150, localMs(2024, 3, 12, 18));
  payment("lp-amb", "loan-car", 150, localMs(2024, 3, 12, 12), true);
  // One expense fits two payments, but lp-owner already holds it. lp-second must not share it and
  // gets a new one.
  expense("e-taken", 99, localMs(2024, 3, 13, 8));
  payment("lp-owner", "loan-car", 99, localMs(2024, 3, 13, 8), true,
          [](LoanPaymentsCompanion& p) { p.expenseId = QStringLiteral("e-taken"); });
  payment("lp-second", "loan-car", 99, localMs(2024, 3, 13, 9), true);
  // The next calendar day, though within 24 hours of the payment day's start.
  expense("e-next-day", 88, localMs(2024, 3, 11, 0, 10));
  payment("lp-dst", "loan-car", 88, dstDay + 3600'000, true);
  // The expense agrees in amount, day and account but is visible, while the payment is hidden.
  // They are not joined; the payment gets a new expense that takes over its hidden state and the
  // time 777.
  expense("e-hidden-match", 60, localMs(2024, 3, 14, 9));
  payment("lp-hidden", "loan-car", 60, localMs(2024, 3, 14, 9), true, [](LoanPaymentsCompanion& p) {
    p.isHidden = 1;
    p.hiddenAt = qint64(777);
  });
  // The loan does not exist, so there is no name to use as the merchant and a general text takes
  // its place. Notes and currency must still be carried over, and no bank account is filled in.
  payment("lp-orphan", "loan-gone", 25, localMs(2024, 3, 15, 9), false, [](LoanPaymentsCompanion& p) {
    p.notes = QStringLiteral("old note");
    p.currency = QStringLiteral("CAD");
  });
  // Has its own creation time, which the new expense must keep. The other mirrored payments set
  // none, and for them the payment date is used.
  payment("lp-stamped", "loan-car", 26, localMs(2024, 3, 16, 9), false,
          [](LoanPaymentsCompanion& p) { p.createdTs = qint64(4242); });

  exec(
      QStringLiteral("INSERT INTO loans_given (id, borrower_name, principal_lent, outstanding_balance, lent_date, "
                     "created_at, last_modified) VALUES ('g-sam', 'Sam', 100, 60, 1, 1, 1)"));
  auto repayment = LoanGivenPaymentsCompanion::insert(QStringLiteral("lgp-sam"), QStringLiteral("g-sam"), 40,
                                                      localMs(2024, 3, 5, 10), 1);
  repayment.notes = QStringLiteral("thanks");
  repayment.bankAccountId = QStringLiteral("acc-1");
  db->insert(repayment);
  // Its loan is missing too, so no borrower's name can be found, and it is hidden, which the new
  // income row must copy.
  auto orphan = LoanGivenPaymentsCompanion::insert(QStringLiteral("lgp-orphan"), QStringLiteral("g-gone"), 5,
                                                   localMs(2024, 3, 6, 10), 1);
  orphan.isHidden = 1;
  orphan.hiddenAt = qint64(888);
  db->insert(orphan);

  // Document links on loan payments have to move to the expense or income row that now stands for
  // the payment. The fourth already belongs to an expense and must stay as it is.
  for (const char* link :
       {"('d1', 'doc', 'loan_payment', 'lp-unique', 1)", "('d2', 'doc', 'loan_payment', 'lp-amb', 1)",
        "('d3', 'doc', 'loan_given_payment', 'lgp-sam', 1)", "('d4', 'doc', 'expense', 'x', 1)"})
    exec(QStringLiteral("INSERT INTO transaction_document_links (id, document_id, entity_type, entity_id, "
                        "last_modified) VALUES ") +
         QLatin1String(link));

  const qint64 expensesBefore = scalar(*db, QStringLiteral("SELECT COUNT(*) FROM expenses"));
  backfillLoanTransactions(*db);

  EXPECT_EQ(text(QStringLiteral("SELECT budget_group FROM categories WHERE id = 'loan-repayments'")),
            QStringLiteral("income"));
  const auto linked = [&](const char* id) {
    return text(QStringLiteral("SELECT expense_id FROM loan_payments WHERE id = ?"), {QString::fromLatin1(id)});
  };
  EXPECT_EQ(linked("lp-unique"), QStringLiteral("e-match"));
  EXPECT_EQ(linked("lp-owner"), QStringLiteral("e-taken"));
  // These six found no expense they could use. An id without the "e-" prefix rules out the
  // expenses inserted above, and the lookup that follows proves that the new row really exists.
  for (const char* id : {"lp-amb", "lp-second", "lp-dst", "lp-hidden", "lp-orphan", "lp-stamped"}) {
    SCOPED_TRACE(id);
    const QString expenseId = linked(id);
    EXPECT_FALSE(expenseId.startsWith(QStringLiteral("e-")));
    const auto e = db->selectOne<Expense>(QStringLiteral("WHERE id = ?"), {expenseId});
    ASSERT_TRUE(e);
    const auto p = db->selectOne<LoanPayment>(QStringLiteral("WHERE id = ?"), {QString::fromLatin1(id)});
    EXPECT_EQ(e->categoryId, QStringLiteral("loan-payments"));
    EXPECT_EQ(e->amount, p->amount);
    EXPECT_EQ(e->date, p->paymentDate);
    EXPECT_EQ(e->bankAccountId, p->bankAccountId);
    EXPECT_EQ(e->isHidden, p->isHidden);
    EXPECT_EQ(e->hiddenAt, p->hiddenAt);
    EXPECT_EQ(e->createdTs, p->createdTs.value_or(p->paymentDate));
    // The clock stands still during the run, so the new expense and the payment that now points to
    // it must both carry exactly this time.
    EXPECT_EQ(e->lastModified, clock.now());
    EXPECT_EQ(p->lastModified, clock.now());
    EXPECT_EQ(e->merchant, QString::fromLatin1(id) == QLatin1String("lp-orphan") ? QStringLiteral("Loan payment")
                                                                                 : QStringLiteral("Car loan"));
  }
  const auto orphanExpense = db->selectOne<Expense>(QStringLiteral("WHERE id = ?"), {linked("lp-orphan")});
  EXPECT_EQ(orphanExpense->notes, QStringLiteral("old note"));
  EXPECT_EQ(orphanExpense->currency, QStringLiteral("CAD"));
  // Eight payments add only six expenses, since lp-unique takes e-match and lp-owner keeps
  // e-taken.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM expenses")), expensesBefore + 6);
  // The refused candidates must stay without a payment; a new expense for the payment alone would
  // not prove that.
  EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM loan_payments WHERE expense_id IN ('e-amb-1', 'e-amb-2', "
                                       "'e-next-day', 'e-hidden-match')")),
            0);

  const auto sam = db->selectOne<MoneyReceivedData>(
      QStringLiteral("WHERE id = (SELECT money_received_id FROM loan_given_payments WHERE id = 'lgp-sam')"));
  ASSERT_TRUE(sam);
  EXPECT_EQ(sam->source, QStringLiteral("Sam"));
  EXPECT_EQ(sam->amount, 40.0);
  // Money coming back from a borrower is filed as income from a person, in the category that was
  // deleted at the start and is present again.
  EXPECT_EQ(sam->categoryId, QStringLiteral("loan-repayments"));
  EXPECT_EQ(sam->sourceType, QStringLiteral("person"));
  EXPECT_EQ(sam->notes, QStringLiteral("thanks"));
  // The repayment set no creation time, so its payment date is used here as well.
  EXPECT_EQ(sam->createdTs, localMs(2024, 3, 5, 10));
  EXPECT_EQ(sam->isHidden, 0);
  const auto gone = db->selectOne<MoneyReceivedData>(
      QStringLiteral("WHERE id = (SELECT money_received_id FROM loan_given_payments WHERE id = 'lgp-orphan')"));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->source, QStringLiteral("Loan repayment"));
  EXPECT_EQ(gone->isHidden, 1);
  EXPECT_EQ(gone->hiddenAt, 888);

  const auto owner = [&](const char* link) {
    return text(QStringLiteral("SELECT entity_type || ' ' || entity_id FROM transaction_document_links WHERE id = ?"),
                {QString::fromLatin1(link)});
  };
  // d1 follows its payment to an existing expense and d2 to a newly made one, whose id is known
  // only after the run and is therefore looked up.
  EXPECT_EQ(owner("d1"), QStringLiteral("expense e-match"));
  EXPECT_EQ(owner("d2"), QStringLiteral("expense ") + linked("lp-amb"));
  EXPECT_EQ(owner("d3"), QStringLiteral("income ") + sam->id);
  EXPECT_EQ(owner("d4"), QStringLiteral("expense x"));

  // Rows already linked are never mirrored twice.
  const auto before = dumpAll();
  // As the clock has moved on, a second mirror row, a moved document link or a fresh stamp would
  // all show up in the comparison.
  clock.advance(5000);
  backfillLoanTransactions(*db);
  EXPECT_EQ(dumpAll(), before);
}
