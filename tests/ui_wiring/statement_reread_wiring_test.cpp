// What comes in once is in once. Process Statement and the finance builder
// through their routes, the model on a loopback server: one stored record
// stands for one incoming row, the nearest in time; a statement read again
// after the user corrected what it brought in knows each of its rows, and
// offers none of them back ticked; a card payment the card's balance owed
// already holds is saved with its bank side only. The tables are read with
// plain SQL before and after.
#include <QListView>
#include <QPushButton>
#include <iostream>

#include "builder_route_fixture.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "features/ai/ui/process_statement_screen.h"
#include "pasted_statement.h"

namespace cw::test {
namespace statement_reread_wiring_test {

qint64 dayMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)).toMSecsSinceEpoch(); }

// A card statement of three coffees of the same price on three days and two
// car loan payments of the same day.
const char kCoffees[] = R"({"document_type":"cc_statement","account_hint":"Summit Card","actions":[
 {"confidence":0.95,"action":"add_cc_charge","merchant":"Cafe","amount":12.5,"date":"2026-03-03","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_cc_charge","merchant":"Cafe","amount":12.5,"date":"2026-03-04","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_cc_charge","merchant":"Cafe","amount":12.5,"date":"2026-03-05","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":410,"payment_date":"2026-03-05"},
 {"confidence":0.95,"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":410,"payment_date":"2026-03-05"}
]})";

// A checking statement: a card payment, a charge on that card, three
// expenses, a power bill and one expense the user leaves as it is.
const char kChecking[] = R"({"document_type":"bank_statement","account_hint":"Harbor Checking",
 "statement_period":{"from":"2026-03-01","to":"2026-03-31"},"actions":[
 {"confidence":0.95,"action":"add_cc_payment","amount":300,"payment_date":"2026-03-20","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_cc_charge","merchant":"Cafe","amount":12.5,"date":"2026-03-03","card_hint":"Summit Card"},
 {"confidence":0.95,"action":"add_expense","merchant":"Grocer","amount":80,"date":"2026-03-04","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_expense","merchant":"Bookstore","amount":25,"date":"2026-03-06","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_subscription","name":"City Power","amount":90,"billing_cycle":"monthly","billing_day":20,"category":"utility","account_hint":"Harbor Checking"},
 {"confidence":0.95,"action":"add_expense","merchant":"Pharmacy","amount":14.2,"date":"2026-03-08","account_hint":"Harbor Checking"}
]})";

// A card statement the builder sets a new card's balance owed from, and the
// checking statement that paid the card once before it closed and once after.
const char kRewardsCard[] = R"({"document_type":"cc_statement","account_hint":"Maple Rewards Visa ....4242",
 "statement_period":{"from":"2026-10-29","to":"2026-11-28"},"actions":[
 {"action":"add_credit_card_profile","card_hint":"Maple Rewards Visa ....4242","card_last_four":"4242",
  "card_network":"visa","credit_limit":5000,"current_balance":842.17,"payment_due_day":23,"confidence":1.0}]})";
const char kMapleChecking[] = R"({"document_type":"bank_statement","account_hint":"Maple Bank Checking",
 "statement_period":{"from":"2026-11-01","to":"2026-12-05"},"actions":[
 {"confidence":0.95,"action":"add_cc_payment","amount":400,"payment_date":"2026-11-24","card_hint":"Maple Rewards Visa"},
 {"confidence":0.95,"action":"add_cc_payment","amount":100,"payment_date":"2026-12-02","card_hint":"Maple Rewards Visa"}
]})";

class StatementRereadWiring : public WithPastedStatements<BuilderRouteWiring> {
 protected:
  QString checking, savings, summit, ridge, carLoan;

  void SetUp() override {
    WithPastedStatements::SetUp();
    useLocalModel(model.port());
    checking = addBankAccount(QStringLiteral("Harbor Checking"));
    NewBankAccount s;
    s.name = QStringLiteral("Harbor Savings");
    s.accountType = QStringLiteral("savings");
    savings = bankAccountsDao(db()).insertAccount(s);
    summit = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Summit Card")}});
    ridge = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Ridge Visa")}});
    LoanInput loan;
    loan.name = QStringLiteral("Car Loan");
    loan.principal = 22000;
    loan.currentBalance = 14300;
    carLoan = LoansDao(db()).insertLoan(loan);
  }

  // The same statement text pasted on Process Statement, read by the model
  // as `reply`: its review once loaded.
  ActionPlanReviewScreen* readStatement(const char* reply) {
    answers.push_back(QString::fromUtf8(reply));
    return readPastedStatement();
  }
  // What the user entered by hand: the coffee of March 4th, one car payment of the 5th.
  void storeCoffeeAndCarPayment() {
    NewCcCharge coffee;
    coffee.cardId = summit;
    coffee.merchant = QStringLiteral("Cafe");
    coffee.amount = 12.5;
    coffee.chargeDate = dayMs(2026, 3, 4);
    CreditCardsDao(db()).insertCharge(coffee);
    LoanPaymentInput paid;
    paid.amount = 410;
    paid.paymentDate = dayMs(2026, 3, 5);
    LoansDao(db()).logPayment(carLoan, paid);
  }

  // What the row of each action says under its title, as the list shows it.
  static QStringList rowNotes(ActionPlanReviewScreen* statement) {
    QStringList out;
    const QAbstractItemModel* m = statement->list()->model();
    for (size_t i = 0; i < statement->actions().size(); ++i)
      for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex at = m->index(r, 0);
        if (at.data(review_roles::ItemType).toInt() == int(ReviewItemType::Action) &&
            at.data(review_roles::ActionIndex).toInt() == int(i))
          out << at.data(review_roles::Subtitle).toString();
      }
    return out;
  }
  static bool inApp(const QString& note) { return note.startsWith(QStringLiteral("Already in app")); }

  QString sql(const QString& text) {
    const QueryRows rows = db().customSelect(text);
    return rows.empty() ? QString() : rows.front().at(0).displayText();
  }
  // The visible rows of every table a statement writes, each as a line.
  QStringList tableRows() {
    QStringList out;
    for (const char* q : {
             "SELECT 'expense ' || merchant || ' ' || amount || ' ' || COALESCE(bank_account_id, '-') FROM expenses "
             "WHERE is_hidden = 0",
             "SELECT 'charge ' || merchant || ' ' || amount || ' ' || card_id || ' ' || charge_date FROM cc_charges "
             "WHERE is_hidden = 0",
             "SELECT 'payment ' || amount || ' ' || card_id FROM cc_payments WHERE is_hidden = 0",
             "SELECT 'placed ' || amount || ' ' || charge_id FROM cc_payment_placements WHERE is_hidden = 0",
             "SELECT 'loan payment ' || amount || ' ' || payment_date FROM loan_payments WHERE is_hidden = 0",
             "SELECT 'bill ' || name || ' ' || expected_amount FROM recurring_bills WHERE is_hidden = 0",
         })
      for (const QueryRow& r : db().customSelect(QString::fromLatin1(q))) out << r.at(0).displayText();
    out.sort();
    return out;
  }
};

TEST_F(StatementRereadWiring, OneStoredRecordStandsForOneRowOfProcessStatementTheNearestInTime) {
  storeCoffeeAndCarPayment();

  ActionPlanReviewScreen* statement = readStatement(kCoffees);
  ASSERT_NE(statement, nullptr);
  ASSERT_EQ(statement->actions().size(), 5u);
  const QStringList notes = rowNotes(statement);
  ASSERT_EQ(notes.size(), 5);
  EXPECT_EQ(notes[1], QStringLiteral("Already in app: Cafe  $12.50  2026-03-04")) << "the stored coffee's own day";
  EXPECT_EQ(notes[3], QStringLiteral("Already in app: Loan payment Car Loan  $410.00 · 2026-03-05"));
  for (int i : {0, 2, 4}) EXPECT_FALSE(inApp(notes[i])) << i << ": " << notes[i].toStdString();
  EXPECT_EQ(statement->checked(), (std::vector<bool>{true, false, true, false, true}));
  EXPECT_EQ(statement->applyButton()->text(), QStringLiteral("Apply 3 records"));
  EXPECT_EQ(statement->uncheckedLine()->text(), QStringLiteral("2 already in app"));

  click(statement->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("3 records applied."));
  // By hand: a coffee on each of the three days, two payments of the 5th.
  EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(charge_date, ',') FROM (SELECT charge_date FROM cc_charges "
                               "WHERE is_hidden = 0 AND merchant = 'Cafe' ORDER BY charge_date)")),
            QStringLiteral("%1,%2,%3").arg(dayMs(2026, 3, 3)).arg(dayMs(2026, 3, 4)).arg(dayMs(2026, 3, 5)));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(amount) FROM loan_payments WHERE is_hidden = 0")),
            QStringLiteral("2 820.0"));
}

TEST_F(StatementRereadWiring, OneStoredRecordStandsForOneRowOfTheBuilder) {
  storeCoffeeAndCarPayment();
  openEmptyBuilder();
  readPicture(QStringLiteral("summit.png"), kCoffees);
  FinanceBuilderProvider& builder = host()->provider();
  reviewAll();
  ASSERT_EQ(builder.step(), SessionStep::dbDuplicateReview);
  const std::vector<DbDuplicateCandidate>& found = builder.session()->dbDuplicates;
  ASSERT_EQ(found.size(), 1u) << "one stored coffee, one incoming coffee";
  EXPECT_EQ(found[0].actionIndex, 1);
  EXPECT_EQ(found[0].existingDescription, QStringLiteral("Cafe  $12.50  2026-03-04"));
  continueToReview();
  ReviewStep* step = review();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(texts(step, QStringLiteral("alreadyInAppItem")),
            QStringList{QStringLiteral("Loan payment Car Loan  $410.00 · 2026-03-05")});
  ASSERT_NE(apply(step), nullptr);
  // By hand: the stored payment and the one more of that day; the builder
  // leaves card charges to Process Statement.
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(amount) FROM loan_payments WHERE is_hidden = 0")),
            QStringLiteral("2 820.0"));
}

TEST_F(StatementRereadWiring, ARowTheUserChangedSinceItWasImportedIsKnownAndNotOfferedBack) {
  ActionPlanReviewScreen* first = readStatement(kChecking);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->actions().size(), 6u);
  for (const QString& note : rowNotes(first)) EXPECT_FALSE(inApp(note)) << note.toStdString();
  EXPECT_EQ(first->applyButton()->text(), QStringLiteral("Apply 6 records"));
  click(first->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("6 records applied."));

  // The corrections a bookkeeper makes, through what the screens call: the
  // card payment undone, the coffee moved to the other card, the groceries
  // edited to $85, the books moved to savings, the power bill archived.
  const QString payment = sql(QStringLiteral("SELECT id FROM cc_payments WHERE is_hidden = 0"));
  const QString cafe = sql(QStringLiteral("SELECT id FROM cc_charges WHERE merchant = 'Cafe'"));
  const QString bill = sql(QStringLiteral("SELECT id FROM recurring_bills WHERE name = 'City Power'"));
  CreditCardsDao(db()).softDeletePayment(payment);
  ASSERT_TRUE(CreditCardsDao(db()).moveChargeToCard(cafe, ridge));
  const auto edit = [&](const QString& merchant, double amount, const QString& account) {
    const QString id = sql(QStringLiteral("SELECT id FROM expenses WHERE merchant = '%1'").arg(merchant));
    const Expense e = ExpensesDao(db()).getExpenseById(id)->expense;
    ExpenseUpdate u;
    u.merchant = e.merchant;
    u.amount = amount;
    u.date = e.date;
    u.categoryId = e.categoryId;
    u.bankAccountId = account;
    ExpensesDao(db()).updateExpense(id, u);
  };
  edit(QStringLiteral("Grocer"), 85, checking);
  edit(QStringLiteral("Bookstore"), 25, savings);
  RecurringBillsDao(db()).archiveBill(bill);
  const QStringList corrected = tableRows();

  // The same statement read again: each row is known, none is ticked.
  nav.reset();
  ActionPlanReviewScreen* second = readStatement(kChecking);
  ASSERT_NE(second, nullptr);
  const QStringList notes = rowNotes(second);
  std::cout << "second read:\n";
  for (int i = 0; i < notes.size(); ++i)
    std::cout << "  " << actionRowTitle(*second->actions()[size_t(i)]).toStdString() << " | " << notes[i].toStdString()
              << "\n";
  EXPECT_EQ(notes, (QStringList{"Already in app (removed by you)", "Already in app (changed by you)",
                                "Already in app (changed by you)", "Already in app (changed by you)",
                                "Already in app (removed by you)", "Already in app: Pharmacy  $14.20  2026-03-08"}));
  EXPECT_EQ(second->checked(), std::vector<bool>(6, false));
  saveGalleryShot(nav.get(), QStringLiteral("statement_reread_after_corrections"));
  EXPECT_EQ(second->applyButton()->text(), QStringLiteral("Nothing new to apply"));
  ASSERT_FALSE(second->applyButton()->isEnabled()) << "applying would close the review";
  EXPECT_EQ(second->uncheckedLine()->text(), QStringLiteral("6 already in app"));
  second->applyPlan();
  pumpEvents();
  EXPECT_EQ(tableRows(), corrected) << "nothing put back, nothing written twice";

  // Ticked by the user, the archived bill is written again.
  second->setChecked(4, true);
  EXPECT_EQ(second->applyButton()->text(), QStringLiteral("Apply 1 record"));
  click(second->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("1 record applied."));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM recurring_bills WHERE is_hidden = 0 AND name = 'City Power'")),
            QStringLiteral("1"));
  std::cout << "stored after the second apply:\n";
  for (const QString& line : tableRows()) std::cout << "  " << line.toStdString() << "\n";
}

TEST_F(StatementRereadWiring, ACardPaymentTheCardsBalanceOwedHoldsLowersNothingTheCardOwes) {
  const QString maple = addBankAccount(QStringLiteral("Maple Bank Checking"));
  // The builder sets the new card's owed from its statement of November 28.
  openEmptyBuilder();
  readPicture(QStringLiteral("card.png"), kRewardsCard);
  continueToReview();
  ReviewStep* step = review();
  ASSERT_NE(step, nullptr);
  ASSERT_NE(apply(step), nullptr);
  const QString card = sql(QStringLiteral("SELECT id FROM credit_cards WHERE name LIKE 'Maple Rewards Visa%'"));
  ASSERT_FALSE(card.isEmpty());
  EXPECT_EQ(sql(QStringLiteral("SELECT amount || ' ' || charge_date FROM cc_charges WHERE card_id = '%1'").arg(card)),
            QStringLiteral("842.17 %1").arg(dayMs(2026, 11, 28)));
  const auto owed = [&] { return CreditCardsDao(db()).getCardWithStatsById(card)->pendingBilledTotal; };
  EXPECT_NEAR(owed(), 842.17, 1e-9);

  // The checking statement, as the builder advises, on Process Statement.
  nav.reset();
  ActionPlanReviewScreen* statement = readStatement(kMapleChecking);
  ASSERT_NE(statement, nullptr);
  const QStringList notes = rowNotes(statement);
  ASSERT_EQ(notes.size(), 2);
  std::cout << "the overlapping payment's row: " << notes[0].toStdString() << "\n";
  EXPECT_TRUE(
      notes[0].startsWith(QStringLiteral("2026-11-24  |  Already in Maple Rewards Visa")) &&
      notes[0].endsWith(QStringLiteral("'s balance of 2026-11-28: saved as paid from Maple Bank Checking only")))
      << notes[0].toStdString();
  EXPECT_EQ(notes[1], QStringLiteral("2026-12-02  |  Paid from Maple Bank Checking"));
  EXPECT_EQ(statement->checked(), (std::vector<bool>{true, true})) << "the bank side is new";
  saveGalleryShot(nav.get(), QStringLiteral("statement_payment_in_card_balance"));
  EXPECT_EQ(statement->applyButton()->text(), QStringLiteral("Apply 2 records"));
  click(statement->applyButton());
  EXPECT_EQ(nextSnack(), QStringLiteral("2 records applied."));

  // By hand: the balance of the 28th less the payment of December 2nd; the
  // one of November 24th is in that balance, placed on nothing.
  EXPECT_NEAR(owed(), 742.17, 1e-9);
  EXPECT_EQ(sql(QStringLiteral("SELECT ROUND(c.amount - COALESCE((SELECT SUM(p.amount) FROM cc_payment_placements p "
                               "WHERE p.charge_id = c.id AND p.is_hidden = 0), 0), 2) FROM cc_charges c "
                               "WHERE c.card_id = '%1' AND c.is_hidden = 0")
                    .arg(card)),
            QStringLiteral("742.17"));
  EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT p.amount || ':' || (SELECT COUNT(*) FROM "
                               "cc_payment_placements l WHERE l.payment_id = p.id) || ':' || (p.source_bank_account_id "
                               "= '%1') AS x FROM cc_payments p WHERE p.card_id = '%2' ORDER BY p.payment_date)")
                    .arg(maple, card)),
            QStringLiteral("400.0:0:1,100.0:1:1"))
      << "each payment with its bank side; only the later one placed";
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) || ' ' || SUM(amount) FROM expenses WHERE is_hidden = 0 AND "
                               "bank_account_id = '%1' AND cc_payment_id IS NOT NULL")
                    .arg(maple)),
            QStringLiteral("2 500.0"));
  std::cout << "stored after applying: card owes " << owed() << "; "
            << tableRows().join(QStringLiteral("; ")).toStdString() << "\n";
}

// The builder read again after the user changed one of the loan payments it
// wrote: that row is known as changed, the other as it was, and applying
// writes neither again.
TEST_F(StatementRereadWiring, TheBuilderReadAgainKnowsTheLoanPaymentTheUserChanged) {
  const auto run = [&]() -> QStringList {
    openEmptyBuilder();
    readPicture(QStringLiteral("summit.png"), kCoffees);
    continueToReview();
    ReviewStep* step = review();
    if (!step) return {};
    const QStringList listed = texts(step, QStringLiteral("alreadyInAppItem"));
    EXPECT_NE(apply(step), nullptr);
    nav.reset();
    pumpEvents();
    return listed;
  };
  EXPECT_TRUE(run().isEmpty());
  ASSERT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM loan_payments WHERE is_hidden = 0")), QStringLiteral("2"));
  // The user puts $10 of the first into its principal on the loan page.
  const QString first = sql(QStringLiteral("SELECT id FROM loan_payments ORDER BY rowid LIMIT 1"));
  LoanPaymentUpdate edited;
  edited.amount = 420;
  edited.paymentDate = dayMs(2026, 3, 5);
  LoansDao(db()).updatePayment(first, edited);
  const QStringList before = tableRows();

  EXPECT_EQ(run(), (QStringList{"Loan payment Car Loan  $410.00 · 2026-03-05 (changed by you)",
                                "Loan payment Car Loan  $410.00 · 2026-03-05"}));
  EXPECT_EQ(tableRows(), before) << "neither payment written again";
}

}  // namespace statement_reread_wiring_test
}  // namespace cw::test
