#include <bit>
#include <random>
#include <string_view>

#include "cards_fixture.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/dashboard_dao.h"
#include "features/accounts/bank_account_form_logic.h"
#include "features/credit_cards/cc_charge_entry_logic.h"
#include "support/silent_expense_prompts.h"
#include "features/income/money_received_form_logic.h"
#include "features/income/paycheck_save_service.h"
#include "features/transfers/transfer_logic.h"

using namespace cw;
using namespace cw::test;

namespace {

class BalanceTest : public CardsTest {
 protected:
  BalanceDao& balance = balanceDao(db);
  BankAccountsDao& accounts = bankAccountsDao(db);

  QString account(const QString& name, bool includeInTab = true,
                  const std::optional<QString>& institution = std::nullopt) {
    NewBankAccount a;
    a.name = name;
    a.includeInTab = includeInTab;
    a.institutionId = institution;
    return accounts.insertAccount(a);
  }
  void income(double net, qint64 date, const std::optional<QString>& accountId,
              const QString& status = QStringLiteral("posted")) {
    auto i = IncomePeriodsCompanion::insert(dao::newId(), net, net, "salary", date, clock.now());
    i.bankAccountId = accountId;
    i.status = status;
    db.insert(i);
  }
  QString received(double amount, qint64 date, const std::optional<QString>& accountId,
                   const QString& status = QStringLiteral("posted"), bool transfer = false) {
    const QString id = addReceived(dao::newId(), amount, date, accountId);
    set("money_received", "status", status, id);
    if (transfer) set("money_received", "transfer_id", QString(QStringLiteral("t-") + id), id);
    return id;
  }
  QString spent(double amount, qint64 date, const std::optional<QString>& accountId) {
    return addExpense(dao::newId(), amount, date, accountId);
  }
  QString payment(const QString& cardId, double amount, qint64 date, const std::optional<QString>& source,
                  const QString& status = QStringLiteral("pending")) {
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = amount;
    p.paymentDate = date;
    p.sourceAccountId = source;
    p.bankPaymentStatus = status;
    return cards.insertPayment(p);
  }
  QString uncountedCard(const QString& name) {
    const QString id = card(name);
    set("credit_cards", "include_in_tab", qint64(0), id);
    return id;
  }
  const AccountEstimatedBalance& of(const std::vector<AccountEstimatedBalance>& list, const QString& id) {
    return *std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.account.id == id; });
  }
  std::vector<AccountEstimatedBalance> estimates() {
    return balance.computeEstimatedBalances(accounts.accountsWithSnapshots());
  }
};

TEST_F(BalanceTest, TrueAvailableBalanceTermsOnAFixture) {
  const QString a = account("A");
  const QString b = account("B");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  accounts.insertSnapshot(a, 1200, localMs(2024, 5, 20));  // the latest counts: it holds A's rows before it
  accounts.insertSnapshot(b, 500, localMs(2024, 5, 10));   // rows of no account start here
  accounts.insertSnapshot(outside, 10000, localMs(2024, 4, 1));
  const QString counted = card("Counted");
  const QString notCounted = uncountedCard("Not counted");

  income(300, localMs(2024, 5, 15), a);
  income(20, localMs(2024, 5, 16), std::nullopt);
  income(5, localMs(2024, 7, 1), b);  // future rows count at once
  income(50, localMs(2024, 5, 15), a, "pending");
  income(70, localMs(2024, 5, 15), outside);
  income(999, localMs(2024, 4, 30), a);  // before the start

  received(40, localMs(2024, 5, 2), a);
  received(25, localMs(2024, 5, 3), b, "pending", true);
  received(15, localMs(2024, 5, 3), b, "pending");
  received(11, localMs(2024, 5, 3), QStringLiteral("missing-account"));

  spent(100, localMs(2024, 5, 5), a);
  spent(10, localMs(2024, 8, 1), std::nullopt);
  spent(60, localMs(2024, 5, 5), outside);
  set("expenses", "cc_payment_id", QStringLiteral("p"), spent(30, localMs(2024, 5, 5), a));

  payment(counted, 80, localMs(2024, 5, 6), std::nullopt);
  payment(notCounted, 45, localMs(2024, 5, 6), std::nullopt);
  payment(notCounted, 35, localMs(2024, 5, 6), a);  // from a counted account: counts
  payment(counted, 500, localMs(2024, 5, 6), a, "reverted");
  payment(counted, 33, localMs(2024, 5, 6), outside);
  payment(counted, 44, localMs(2024, 4, 6), std::nullopt, "confirmed");  // before the start

  charge(counted, 200, localMs(2023, 1, 1));  // no date condition
  charge(counted, 20, localMs(2024, 5, 7), "pending");
  charge(counted, 999, localMs(2024, 5, 7), "paid");
  charge(notCounted, 77, localMs(2024, 5, 7));

  // A from 5/20 (its 300, 40 and 100 are held by that snapshot), B and the
  // rows of no account from 5/10 (the 44 posted before), the pending card
  // payments whatever their date.
  const double bankOnly = 1700 + (20 + 5) + 25 - 10 - (80 + 35);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), bankOnly);
  EXPECT_DOUBLE_EQ(balance.getActiveCcChargesTotal(), 220.0);
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), bankOnly - 220);
}

TEST_F(BalanceTest, PayingACardFromACountedAccountLeavesTheTabUnchanged) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const QString c = card("Card");
  const QString ch = charge(c, 100, localMs(2024, 5, 2));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);

  const QString p = payment(c, 100, localMs(2024, 5, 25), a);
  cards.markChargesPaid({ch}, p);
  set("expenses", "cc_payment_id", p, spent(100, localMs(2024, 5, 25), a));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), 900.0);
  EXPECT_DOUBLE_EQ(of(estimates(), a).estimatedBalance, 900.0);

  cards.revertBankPayment(p);  // the charge is owed again, the payment no longer counts
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), 900.0);
  EXPECT_DOUBLE_EQ(balance.bankOnlyTab(), 1000.0);
}

// What one row does to an account's estimate, the bank TAB and the
// account's pending term, by its state and date. The account starts on 10
// May; the TAB on 1 May, with the other account, but each account's rows
// from its own start, so the TAB stays the sum of the accounts' balances.
TEST_F(BalanceTest, RowsNotYetPostedCountWhateverTheirDateAndMoneyInOnlyOncePosted) {
  const QString a = account("A");
  const QString b = account("B");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 10));
  accounts.insertSnapshot(b, 500, localMs(2024, 5, 1));
  const QString c = card("C");
  struct Case {
    const char* name;
    std::function<void()> write;
    double estimate, tab, pendingOut;
  };
  const auto pendingSpent = [&](qint64 date) {
    set("expenses", "bank_status", QStringLiteral("pending"), spent(10, date, a));
  };
  const Case cases[] = {
      {"posted, before the account's start", [&] { spent(10, localMs(2024, 5, 5), a); }, 0, 0, 0},
      {"posted, dated ahead", [&] { spent(10, localMs(2024, 7, 1), a); }, 0, -10, 0},
      {"pending, before the account's start", [&] { pendingSpent(localMs(2024, 5, 5)); }, -10, -10, 10},
      {"pending, before the TAB's start", [&] { pendingSpent(localMs(2024, 4, 1)); }, -10, -10, 10},
      {"pending, dated ahead", [&] { pendingSpent(localMs(2024, 7, 1)); }, -10, -10, 10},
      {"pending, the bank side of a card payment",
       [&] {
         const QString e = spent(10, localMs(2024, 4, 1), a);
         set("expenses", "bank_status", QStringLiteral("pending"), e);
         set("expenses", "cc_payment_id", QStringLiteral("p"), e);
       },
       0, 0, 0},
      {"card payment pending, before the TAB's start", [&] { payment(c, 10, localMs(2024, 4, 1), a); }, -10, -10, 10},
      {"card payment posted, before the account's start", [&] { payment(c, 10, localMs(2024, 5, 5), a, "confirmed"); },
       0, 0, 0},
      {"card payment reverted", [&] { payment(c, 10, localMs(2024, 5, 20), a, "reverted"); }, 0, 0, 0},
      {"paycheck pending", [&] { income(10, localMs(2024, 5, 20), a, "pending"); }, 0, 0, 0},
      {"money received pending", [&] { received(10, localMs(2024, 5, 20), a, "pending"); }, 0, 0, 0},
      {"pending transfer out, before the TAB's start",
       [&] { transfersDao(db).logTransfer(10, a, b, localMs(2024, 4, 1)); }, -10, 0, 10},
      {"pending transfer in, before the account's start",
       [&] { transfersDao(db).logTransfer(10, b, a, localMs(2024, 5, 5)); }, 10, 0, 0},
  };
  struct Figures {
    double estimate, tab, pendingOut;
    bool mismatch;
  };
  const auto figures = [&] {
    const AccountEstimatedBalance e = of(estimates(), a);
    return Figures{e.estimatedBalance, balance.bankOnlyTab(), balance.balanceTerms(a)->pendingOut, e.hasMismatch};
  };
  const Figures before = figures();
  struct Undo {};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      db.transaction([&] {
        k.write();
        const Figures after = figures();
        EXPECT_NEAR(after.estimate - before.estimate, k.estimate, 1e-9);
        EXPECT_NEAR(after.tab - before.tab, k.tab, 1e-9);
        EXPECT_NEAR(after.pendingOut - before.pendingOut, k.pendingOut, 1e-9);
        const auto terms = balance.balanceTerms(a);
        EXPECT_NEAR(terms->snapshotBalance + terms->income - terms->spentPosted - terms->pendingOut, after.estimate,
                    1e-9);
        // A transfer explains the difference to the snapshot it moves.
        if (std::string_view(k.name).find("transfer") != std::string_view::npos) EXPECT_FALSE(after.mismatch);
        throw Undo{};
      });
    } catch (const Undo&) {
    }
  }
}

// The figures the screens read after each write of a table of writes,
// through the ledger kept in memory, against the same figures read from all
// the rows, to the last bit. The ledger follows every write but the last two
// row by row; those make it read the table again.
TEST_F(BalanceTest, AfterEveryKindOfWriteTheLedgerAgreesBitForBitWithTheRows) {
  const QString a = account("A");
  const QString b = account("B");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(a, 1000.10, localMs(2024, 5, 1));
  accounts.insertSnapshot(a, 1234.56, localMs(2024, 5, 28));
  accounts.insertSnapshot(b, 250.25, localMs(2024, 5, 10));
  accounts.insertSnapshot(outside, 99.99, localMs(2024, 4, 20));
  const QString counted = card("Counted");
  const QString notCounted = uncountedCard("Not counted");
  // A history of cents that a plain running sum would round differently.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> cents(1, 99'999);
  const std::optional<QString> owners[] = {a, b, outside, std::nullopt};
  for (int i = 0; i < 120; ++i) {
    const qint64 date = localMs(2024, 4, 15) + qint64(i) * 9 * 3'600'000;
    spent(cents(random) / 100.0, date, owners[i % 4]);
    if (i % 10 == 0) income(cents(random) / 100.0, date, owners[i % 4]);
    if (i % 15 == 0) received(cents(random) / 100.0, date, owners[i % 4]);
    if (i % 20 == 0) charge(i % 40 ? counted : notCounted, cents(random) / 100.0, date);
  }

  ExpensesDao& expenses = expensesDao(db);
  IncomeDao& incomes = incomeDao(db);
  QString e1, transfer, snapshot, cardPayment, openCharge, replaced, both, loan, unlinked;
  const auto edit = [&](const QString& id, double amount, qint64 date, const std::optional<QString>& acct,
                        const std::optional<QString>& bankStatus = std::nullopt) {
    expenses.updateExpense(
        id, {.amount = amount, .bankAccountId = acct, .bankStatus = bankStatus, .date = date, .merchant = "Shop"});
  };
  const auto paycheck = [&](double net, const std::optional<QString>& acct, const QString& status) {
    return incomes.insertIncomePeriod({.bankAccountId = acct,
                                       .gross = net,
                                       .incomeType = QStringLiteral("salary"),
                                       .net = net,
                                       .payDate = localMs(2024, 5, 15),
                                       .status = status});
  };
  const auto outOfTab = [&](const QString& id, bool include) {
    BankAccountUpdate u;
    u.name = QStringLiteral("B");
    u.includeInTab = include;
    accounts.updateAccount(id, u);
  };
  struct Undo {};
  AppDatabase other(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  // Whether the ledger follows the write row by row or reads tables whole again.
  enum class Reads { rowByRow, again, mayAgain };
  struct Step {
    const char* name;
    std::function<void()> write;
    Reads reads = Reads::rowByRow;
    bool moves = true;  // some figure changes
  };
  const std::vector<Step> steps = {
      {"nothing written yet", [] {}},
      {"expense added", [&] { e1 = expenses.insertExpense(19.99, a, std::nullopt, localMs(2024, 5, 5), "Shop"); }},
      {"expense edited", [&] { edit(e1, 0.07, localMs(2024, 5, 6), a); }},
      {"expense moved to another account", [&] { edit(e1, 0.07, localMs(2024, 5, 6), b); }},
      {"expense not yet posted", [&] { expenses.updateExpenseBankStatus(e1, QStringLiteral("pending")); }},
      {"pending expense dated ahead", [&] { edit(e1, 7.77, localMs(2024, 7, 1), b, QStringLiteral("pending")); }},
      {"expense deleted", [&] { expenses.hideExpense(e1); }},
      {"paycheck posted", [&] { paycheck(2100.33, a, QStringLiteral("posted")); }},
      {"paycheck not yet posted", [&] { paycheck(880.01, b, QStringLiteral("pending")); }, Reads::rowByRow, false},
      {"money received without an account",
       [&] {
         MoneyReceivedInput r;
         r.amount = 45.5;
         r.receivedDate = localMs(2024, 5, 20);
         r.source = QStringLiteral("Friend");
         r.sourceType = QStringLiteral("person");
         incomes.archiveMoneyReceived(incomes.insertMoneyReceived(r));
         incomes.insertMoneyReceived(r);
       }},
      // Money that never passed through the accounts moves no bank figure.
      {"a loan payment made from outside the accounts",
       [&] {
         loan = loansDao(db).insertLoan({.name = QStringLiteral("Car"), .principal = 9000, .currentBalance = 8000});
         LoanPaymentInput p;
         p.amount = 410.41;
         p.paymentDate = localMs(2024, 5, 19);
         loansDao(db).logPayment(loan, p);
       },
       Reads::rowByRow, false},
      {"an expense of no account", [&] { unlinked = spent(61.61, localMs(2024, 5, 19), std::nullopt); }},
      {"that expense becomes the loan's payment, made from outside",
       [&] { loansDao(db).attachExpenseToLoan(unlinked, loan, std::nullopt, std::nullopt, std::nullopt); }},
      {"a repayment received outside the accounts",
       [&] {
         const QString lent =
             loansDao(db).insertLoanGiven(QStringLiteral("Sam"), 500, localMs(2024, 4, 1), std::nullopt, std::nullopt);
         loansDao(db).logLoanGivenPayment(
             lent, {.amount = 75.75, .receivedDate = localMs(2024, 5, 19), .moneyReceivedId = dao::newId()});
       },
       Reads::rowByRow, false},
      {"a paycheck's 401(k) contribution and match",
       [&] {
         const QString k401 = investmentsDao(db).insertAccount({.name = QStringLiteral("401k")});
         investmentsDao(db).insertPayrollContribution(
             {.accountId = k401, .periodStart = localMs(2024, 5, 19), .periodEnd = localMs(2024, 5, 19),
              .employeeContribution = 186.18, .employerMatch = 93.09},
             QStringLiteral("401k"));
       },
       Reads::rowByRow, false},
      {"transfer between two accounts",
       [&] { transfer = transfersDao(db).logTransfer(300.01, a, b, localMs(2024, 5, 21)); }},
      {"transfer posted on its outgoing side",
       [&] {
         const auto t = transfersDao(db).getTransferById(transfer);
         transfersDao(db).postTransfer(300.02, localMs(2024, 5, 22), TransferSide{t->expenseId, std::nullopt});
       }},
      {"transfer deleted", [&] { transfersDao(db).softDeleteTransfer(transfer); }},
      // The latest and the one before it count; one before both moves nothing.
      {"snapshot before the first one", [&] { snapshot = accounts.insertSnapshot(a, 900.5, localMs(2024, 4, 25)); },
       Reads::rowByRow, false},
      {"that snapshot edited", [&] { accounts.updateBankSnapshot(snapshot, localMs(2024, 4, 28), 950.75); },
       Reads::rowByRow, false},
      {"that snapshot hidden", [&] { accounts.hideBankSnapshot(snapshot); }, Reads::rowByRow, false},
      {"pending expense dated before the first snapshot",
       [&] { set("expenses", "bank_status", QStringLiteral("pending"), spent(66.6, localMs(2024, 4, 20), a)); }},
      {"a check-in on the first snapshot's day, written later, holds it",
       [&] {
         clock.advance(60'000);
         accounts.insertSnapshot(a, 1000.10, localMs(2024, 5, 1));
       }},
      {"card charge", [&] { openCharge = charge(counted, 55.55, localMs(2024, 5, 24)); }},
      {"card payment from a counted account", [&] { cardPayment = payment(counted, 120.12, localMs(2024, 5, 25), a); }},
      // Posted on a day A's latest snapshot already holds.
      {"card payment confirmed", [&] { cards.confirmBankPayment(cardPayment, localMs(2024, 5, 26)); }},
      {"charge paid by it", [&] { cards.markChargesPaid({openCharge}, cardPayment); }},
      {"card payment reverted", [&] { cards.revertBankPayment(cardPayment); }},
      // The breakdown leaves transfers out; such a row is in neither of its sums.
      {"an expense both a transfer and a card payment",
       [&] {
         both = spent(8.08, localMs(2024, 5, 27), a);
         set("expenses", "transfer_id", QStringLiteral("t-both"), both);
         set("expenses", "cc_payment_id", cardPayment, both);
       },
       Reads::rowByRow, false},
      {"it pays no card any more", [&] { set("expenses", "cc_payment_id", SqlValue(), both); }},
      {"card payment without a source", [&] { payment(counted, 33.33, localMs(2024, 5, 26), std::nullopt); }},
      {"card payment on a card outside the tab", [&] { payment(notCounted, 12.5, localMs(2024, 5, 26), b); }},
      {"card archived", [&] { cards.archiveCard(counted); }},
      {"card restored", [&] { cards.restoreCard(counted); }},
      {"account taken out of the tab", [&] { outOfTab(b, false); }},
      {"account back in the tab", [&] { outOfTab(b, true); }},
      {"account archived", [&] { accounts.archiveAccount(a); }},
      {"account restored with its history", [&] { accounts.restoreAccount(a, true); }},
      {"transaction rolled back",
       [&] {
         try {
           db.transaction([&] {
             expenses.insertExpense(500, a, std::nullopt, localMs(2024, 5, 29), "Rolled back");
             paycheck(77.77, b, QStringLiteral("posted"));
             accounts.insertSnapshot(b, 1.0, localMs(2024, 3, 1));
             throw Undo{};
           });
         } catch (const Undo&) {
         }
       },
       Reads::mayAgain, false},
      {"transaction of raw statements rolled back",
       [&] {
         db.customStatement("BEGIN");
         db.customStatement("UPDATE expenses SET amount = amount * 2 WHERE bank_account_id = ?", {a});
         EXPECT_EQ(balance.trueAvailableBalance(), balance.trueAvailableBalanceFromRows()) << "read inside it";
         db.customStatement("ROLLBACK");
       },
       Reads::mayAgain, false},
      {"raw statement that announces nothing",
       [&] { db.customStatement("UPDATE expenses SET amount = amount + 0.01 WHERE bank_account_id = ?", {a}); }},
      {"expense dated tomorrow", [&] { spent(3.03, clock.now() + 86'400'000, a); }},
      {"the day passes", [&] { clock.advance(2 * 86'400'000); }},
      {"a row replaced on conflict",
       [&] {
         replaced = paycheck(10.1, a, QStringLiteral("posted"));
         auto p = IncomePeriodsCompanion::insert(replaced, 20.2, 20.2, "salary", localMs(2024, 5, 16), clock.now());
         p.bankAccountId = b;
         db.insert(p, InsertMode::InsertOrReplace);
       },
       Reads::again},
      {"written through another connection",
       [&] { other.customStatement("UPDATE income_periods SET net = net * 3 WHERE bank_account_id = ?", {a}); },
       Reads::again},
      {"every expense deleted by one statement", [&] { db.customStatement("DELETE FROM expenses"); }},
  };

  const BalanceLedger& ledger = db.dao<BalanceLedger>();
  const auto bits = [](std::optional<double> x) {
    return x ? std::optional(std::bit_cast<quint64>(*x)) : std::nullopt;
  };
  QByteArray previous;  // the figures after the step before, as bytes
  int loadsBefore = -1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.write();
    const double tab = balance.trueAvailableBalance();
    EXPECT_EQ(bits(tab), bits(balance.trueAvailableBalanceFromRows()));
    EXPECT_EQ(bits(balance.bankOnlyTab()), bits(balance.bankOnlyTabFromRows()));
    EXPECT_EQ(bits(balance.getActiveCcChargesTotal()), bits(balance.activeCcChargesTotalFromRows()));
    const auto list = accounts.accountsWithSnapshots();
    const auto kept = balance.computeEstimatedBalances(list);
    const auto read = balance.computeEstimatedBalancesFromRows(list);
    ASSERT_EQ(kept.size(), read.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(kept[i].account.name.toStdString());
      EXPECT_EQ(bits(kept[i].estimatedBalance), bits(read[i].estimatedBalance));
      EXPECT_EQ(bits(kept[i].recordedBalance), bits(read[i].recordedBalance));
      EXPECT_EQ(kept[i].hasMismatch, read[i].hasMismatch);
      EXPECT_EQ(bits(kept[i].predictedBalance), bits(read[i].predictedBalance));
      // The account page's terms; inside a transaction they are read from the rows.
      const auto terms = balance.balanceTerms(list[i]);
      const auto termsFromRows = db.transaction([&] { return balance.balanceTerms(list[i]); });
      ASSERT_EQ(terms.has_value(), termsFromRows.has_value());
      if (terms)
        for (const auto field : {&AccountBalanceTerms::income, &AccountBalanceTerms::spentPosted,
                                 &AccountBalanceTerms::pendingOut, &AccountBalanceTerms::estimate})
          EXPECT_EQ(bits((*terms).*field), bits((*termsFromRows).*field));
    }
    // The breakdown sheet's rows; inside a transaction they are read from the rows.
    DashboardDao& dashboard = db.dao<DashboardDao>();
    const auto breakdown = dashboard.getTabBreakdown();
    // Only a transfer row outside the first series sends it to the rows.
    EXPECT_EQ(ledger.breakdownTerms().has_value(),
              std::string_view(step.name) != "an expense both a transfer and a card payment");
    const auto breakdownFromRows = db.transaction([&] { return dashboard.getTabBreakdown(); });
    ASSERT_EQ(breakdown.size(), breakdownFromRows.size());
    for (size_t i = 0; i < breakdown.size(); ++i) {
      EXPECT_EQ(breakdown[i].label, breakdownFromRows[i].label);
      EXPECT_EQ(bits(breakdown[i].amount), bits(breakdownFromRows[i].amount)) << breakdown[i].label.toStdString();
    }
    if (loadsBefore >= 0 && step.reads == Reads::rowByRow) EXPECT_EQ(ledger.tableLoads(), loadsBefore);
    if (step.reads == Reads::again) EXPECT_GT(ledger.tableLoads(), loadsBefore);
    loadsBefore = ledger.tableLoads();
    QByteArray figures(reinterpret_cast<const char*>(&tab), sizeof tab);
    // Each balance, and what the snapshot before the latest predicted: the
    // rows before the latest move the difference to check.
    for (const auto& e : kept) {
      figures.append(reinterpret_cast<const char*>(&e.estimatedBalance), sizeof(double));
      const double predicted = e.predictedBalance.value_or(0.0);
      figures.append(reinterpret_cast<const char*>(&predicted), sizeof(double));
    }
    EXPECT_EQ(figures != previous, step.moves) << "a figure moved";
    previous = figures;
  }
}

// The accounts list the estimates start from is kept between reads while
// its tables stay unwritten: a read with nothing written runs no statement,
// and after each kind of write the list and every estimate are what the
// rows say (read through a second connection, which keeps nothing).
TEST_F(BalanceTest, TheAccountsListKeptBetweenReadsFollowsEveryWriteAsTheRowsSay) {
  const QString institution = institutionsDao(db).insertInstitution({.name = "First Bank", .primaryColor = "#112233"});
  const QString a = account("A", true, institution);
  const QString b = account("B");
  accounts.insertSnapshot(a, 1000.10, localMs(2024, 5, 1));
  accounts.insertSnapshot(b, 250.25, localMs(2024, 5, 10));
  spent(12.34, localMs(2024, 5, 2), a);
  QString snapshot;
  struct Undo {};
  AppDatabase other(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  const struct {
    const char* name;
    std::function<void()> write;
  } steps[] = {
      {"nothing written yet", [] {}},
      {"an expense saved", [&] { spent(40.4, localMs(2024, 5, 20), b); }},
      {"a snapshot added", [&] { snapshot = accounts.insertSnapshot(a, 1100.5, localMs(2024, 5, 25)); }},
      {"the snapshot edited", [&] { accounts.updateBankSnapshot(snapshot, localMs(2024, 5, 26), 1111.11); }},
      {"the snapshot hidden", [&] { accounts.hideBankSnapshot(snapshot); }},
      {"the first snapshot hidden by a raw statement",
       [&] { db.customStatement("UPDATE bank_snapshots SET is_hidden = 1 WHERE account_id = ?", {b}); }},
      {"an account renamed", [&] { set("bank_accounts", "name", QStringLiteral("A renamed"), a); }},
      {"an account archived", [&] { accounts.archiveAccount(b); }},
      {"its archiving undone", [&] { accounts.restoreAccount(b, true); }},
      {"the institution renamed", [&] { set("financial_institutions", "name", QStringLiteral("Second Bank"), institution); }},
      {"the institution hidden", [&] { set("financial_institutions", "is_hidden", qint64(1), institution); }},
      {"a snapshot replaced on conflict",
       [&] {
         auto s = BankSnapshotsCompanion::insert(snapshot, a, 1222.22, localMs(2024, 5, 27), clock.now());
         db.insert(s, InsertMode::InsertOrReplace);
       }},
      {"a snapshot added in a transaction that rolled back",
       [&] {
         try {
           db.transaction([&] {
             accounts.insertSnapshot(b, 5.0, localMs(2024, 4, 1));
             EXPECT_EQ(accounts.accountsWithSnapshots(), bankAccountsDao(db).accountsWithSnapshots());
             EXPECT_EQ(*accounts.accountsWithSnapshots()[1].anchorBalance, 5.0) << "read inside it";
             throw Undo{};
           });
         } catch (const Undo&) {
         }
       }},
      {"a snapshot written through another connection",
       [&] { bankAccountsDao(other).insertSnapshot(b, 321.0, localMs(2024, 5, 30)); }},
      {"an expense dated tomorrow", [&] { spent(3.03, clock.now() + 86'400'000, a); }},
      {"the day passes", [&] { clock.advance(86'400'000); }},
  };
  const auto bits = [](std::optional<double> x) {
    return x ? std::optional(std::bit_cast<quint64>(*x)) : std::nullopt;
  };
  // From the ledger's first read on, the connection notes the writes.
  (void)estimates();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.write();
    const auto rows = bankAccountsDao(other).accountsWithSnapshots();
    EXPECT_EQ(accounts.accountsWithSnapshots(), rows);
    const auto kept = estimates();
    const int statements = db.statementCount();
    EXPECT_EQ(estimates(), kept);
    EXPECT_EQ(db.statementCount(), statements) << "read again, the kept list and the ledger answer without a statement";
    const auto read = balance.computeEstimatedBalancesFromRows(rows);
    ASSERT_EQ(kept.size(), read.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(read[i].account.name.toStdString());
      EXPECT_EQ(kept[i].account, read[i].account);
      EXPECT_EQ(bits(kept[i].estimatedBalance), bits(read[i].estimatedBalance));
      EXPECT_EQ(bits(kept[i].recordedBalance), bits(read[i].recordedBalance));
      EXPECT_EQ(kept[i].hasMismatch, read[i].hasMismatch);
      EXPECT_EQ(bits(kept[i].predictedBalance), bits(read[i].predictedBalance));
    }
  }
}

// Right after each kind of save the app's forms make, the estimates and the
// True Available Balance answer from what the ledger keeps, moved by that
// write alone (no table and not the accounts read whole), and they are what
// a fresh read says: bit for bit what a connection that keeps nothing reads,
// and what the rows say. Writes it cannot follow row by row (another
// connection's, a row replaced on conflict) have it read the accounts again.
TEST_F(BalanceTest, AfterEachKindOfSaveTheKeptBalancesAreAFreshReadMovedByThatWriteAlone) {
  const QString institution = institutionsDao(db).insertInstitution({.name = "First Bank", .primaryColor = "#112233"});
  const QString a = account("A", true, institution);
  const QString b = account("B");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(a, 1000.10, localMs(2024, 5, 1));
  accounts.insertSnapshot(a, 1234.56, localMs(2024, 5, 20));
  accounts.insertSnapshot(b, 250.25, localMs(2024, 5, 10));
  accounts.insertSnapshot(outside, 99.99, localMs(2024, 4, 20));
  const QString counted = card("Counted");
  for (int i = 0; i < 40; ++i) {
    spent(1.01 * (i + 1), localMs(2024, 5, 1) + qint64(i) * 20 * 3'600'000, i % 2 ? a : b);
    if (i % 8 == 0) charge(counted, 5.5 + i, localMs(2024, 5, 2) + i * 3'600'000LL);
  }
  const std::shared_ptr<AppDatabase> shared(&db, [](AppDatabase*) {});
  QString added;
  const auto edit = [&](const QString& id, const std::function<void(BankAccountFields&)>& change) {
    BankAccountFields f;
    f.name = accounts.getAccountById(id)->name;
    f.includeInTab = accounts.getAccountById(id)->includeInTab;
    change(f);
    accounts.updateAccount(id, accounts.updateKeepingUnshown(id, f));
  };
  AppDatabase other(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  struct Undo {};
  const struct {
    const char* name;
    std::function<void()> write;
    bool alone = true;  // followed by what that write changed alone
    bool commits = true;  // a write committed: taken as it was made, before the read
  } steps[] = {
      {"nothing written", [] {}},
      {"an expense saved",
       [&] {
         ExpenseSaveRequest r;
         r.accountId = a;
         r.amount = 42.42;
         r.date = nowMs();
         r.merchant = QStringLiteral("Corner Market");
         saveExpense(shared, r, std::make_shared<SilentExpensePrompts>(), [](ExpenseSaveResult) {});
       }},
      {"a paycheck saved",
       [&] {
         PaycheckSavePlan plan;
         plan.period = {.bankAccountId = b, .gross = 2500, .incomeType = QStringLiteral("salary"), .net = 2100.33,
                        .payDate = nowMs()};
         PaycheckSaveService(db).saveNew(plan);
       }},
      {"money received saved",
       [&] {
         MoneyReceivedInput r;
         r.amount = 45.5;
         r.bankAccountId = a;
         r.receivedDate = nowMs();
         r.source = QStringLiteral("Friend");
         r.sourceType = QStringLiteral("person");
         saveNewMoneyReceived(db, r, {});
       }},
      {"a transfer logged",
       [&] {
         TransferSaveInput t;
         t.amount = 300.01;
         t.fromAccountId = a;
         t.toAccountId = b;
         t.transferDate = nowMs();
         saveLoggedTransfer(db, t, {});
       }},
      {"a card charge logged",
       [&] {
         CcChargeEntry c;
         c.cardId = counted;
         c.cardName = QStringLiteral("Counted");
         c.merchant = QStringLiteral("Store");
         c.amount = 25.25;
         c.chargeDate = nowMs();
         saveCcChargeEntry(db, c);
       }},
      {"a card payment confirmed", [&] { cards.confirmPayment(counted, false, nowMs(), 40.0); }},
      {"a check-in", [&] { accounts.insertOrUpsertTodaySnapshot(b, nowMs(), 2600.5); }},
      {"the same day's check-in corrected", [&] { accounts.insertOrUpsertTodaySnapshot(b, nowMs(), 2610.75); }},
      {"an account edited", [&] { edit(a, [](BankAccountFields& f) { f.notes = QStringLiteral("Joint"); }); }},
      {"an account renamed past another", [&] { edit(a, [](BankAccountFields& f) { f.name = QStringLiteral("Z"); }); }},
      {"the accounts put in another order", [&] { accounts.updateSortOrders({outside, b, a}); }},
      {"an account taken out of the tab", [&] { edit(b, [](BankAccountFields& f) { f.includeInTab = false; }); }},
      {"and back in it", [&] { edit(b, [](BankAccountFields& f) { f.includeInTab = true; }); }},
      {"a new account with its opening balance",
       [&] {
         NewBankAccount n;
         n.name = QStringLiteral("New");
         added = addBankAccountWithSnapshot(db, n, 750.0, nowMs());
       }},
      {"an account archived", [&] { accounts.archiveAccount(b); }},
      {"its archiving undone", [&] { accounts.restoreAccount(b, true); }},
      {"two accounts in the same place in the list",
       [&] {
         db.customStatement("UPDATE bank_accounts SET name = 'Twin', sort_order = 7 WHERE id IN (?, ?)", {a, added});
       }},
      {"an account renamed by a raw statement",
       [&] { db.customStatement("UPDATE bank_accounts SET name = 'Raw' WHERE id = ?", {added}); }},
      {"an account renamed through another connection",
       [&] { other.customStatement("UPDATE bank_accounts SET name = 'Elsewhere' WHERE id = ?", {b}); }, false},
      {"a snapshot written through another connection",
       [&] { bankAccountsDao(other).insertSnapshot(a, 1500.0, nowMs()); }, false},
      // The follow of this one's write must not take the other's as its own.
      {"another connection's write, then one of this connection before any read",
       [&] {
         other.customStatement("UPDATE bank_accounts SET name = 'Before' WHERE id = ?", {b});
         accounts.insertOrUpsertTodaySnapshot(a, nowMs(), 1510.0);
       },
       false},
      {"a save rolled back",
       [&] {
         try {
           db.transaction([&] {
             accounts.insertOrUpsertTodaySnapshot(b, nowMs(), 9999.0);
             throw Undo{};
           });
         } catch (const Undo&) {
         }
       },
       true, false},
      {"a snapshot replaced on conflict",
       [&] {
         const QString id = accounts.insertSnapshot(outside, 120.0, nowMs());
         db.insert(BankSnapshotsCompanion::insert(id, b, 130.0, nowMs(), clock.now()), InsertMode::InsertOrReplace);
       },
       false},
  };
  // The cache dropped and built again: to a second connection every write
  // of this one is one it did not see, so it reads the rows again each time.
  AppDatabase fresh(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  (void)balanceDao(fresh).estimatedBalances();  // opened before the first read
  other.ensureOpen();
  const BalanceLedger& ledger = db.dao<BalanceLedger>();
  const auto bits = [](double x) { return std::bit_cast<quint64>(x); };
  (void)balance.estimatedBalances();  // the ledger's first read
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const int accountLoads = ledger.accountLoads();
    const int tableLoads = ledger.tableLoads();
    step.write();
    // The ledger followed this connection's commits as they were made.
    const int looks = ledger.fileLooks();
    const std::vector<AccountEstimatedBalance> kept = balance.estimatedBalances();
    const double tab = balance.trueAvailableBalance();
    if (step.alone) {
      if (step.commits) {
        EXPECT_EQ(ledger.fileLooks(), looks) << "the read after the write looked at the file";
      }
      EXPECT_EQ(ledger.accountLoads(), accountLoads) << "the accounts were read whole";
      EXPECT_EQ(ledger.tableLoads(), tableLoads) << "a table was read whole";
    } else {
      EXPECT_GT(ledger.fileLooks(), looks) << "a commit of another connection went unnoticed";
      EXPECT_GT(ledger.accountLoads(), accountLoads) << "a write it did not follow went unnoticed";
    }
    const int freshLoads = fresh.dao<BalanceLedger>().accountLoads();
    EXPECT_EQ(kept, balanceDao(fresh).estimatedBalances());
    if (step.commits && std::string_view(step.name) != "nothing written") {
      EXPECT_GT(fresh.dao<BalanceLedger>().accountLoads(), freshLoads) << "the second connection kept what it read";
    }
    EXPECT_EQ(bits(tab), bits(balanceDao(fresh).trueAvailableBalance()));
    // And the rows.
    const std::vector<BankAccountWithSnapshot> rows = accounts.accountsWithSnapshotsFromRows();
    EXPECT_EQ(accounts.accountsWithSnapshots(), rows);
    EXPECT_EQ(kept, balance.computeEstimatedBalancesFromRows(rows));
    EXPECT_EQ(bits(tab), bits(balance.trueAvailableBalanceFromRows()));
  }
}

// The ledger holds the rows from the snapshots the balances start at (each
// account's latest and the one before it) on: a first read costs those rows,
// not the history. A snapshot further back has it read the rows between by
// their date (no table read whole), and a balance from before what it holds
// sums the rows; every figure is the rows' throughout.
TEST_F(BalanceTest, TheLedgerHoldsTheRowsFromTheSnapshotsOnAndReachesBackWhenOneMovesBack) {
  const QString a = account("A");
  const QString b = account("B");
  const QString counted = card("Counted");
  QStringList old;
  for (int week = 0; week < 52; ++week) {
    const qint64 day = localMs(2023, 6, 1) + qint64(week) * 7 * 86'400'000;
    const QString e = spent(10.25 + week, day, week % 2 ? a : b);
    if (week < 20) old << e;
    income(100.5 + week, day + 86'400'000, a);
    received(3.5, day, b);
    payment(counted, 7.75, day, a, QStringLiteral("confirmed"));
  }
  accounts.insertSnapshot(a, 1000.1, localMs(2024, 1, 1));
  const QString march = accounts.insertSnapshot(a, 1100.2, localMs(2024, 3, 1));
  const QString may = accounts.insertSnapshot(a, 1200.3, localMs(2024, 5, 1));
  accounts.insertSnapshot(b, 500.5, localMs(2024, 4, 1));
  // Not yet posted, dated long before: held whatever its date.
  set("expenses", "bank_status", QStringLiteral("pending"), spent(66.6, localMs(2023, 2, 1), a));

  // A new connection's first read: the ledger as a new process has it.
  AppDatabase fresh(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  BalanceDao& balances = balanceDao(fresh);
  BankAccountsDao& list = bankAccountsDao(fresh);
  const BalanceLedger& ledger = fresh.dao<BalanceLedger>();
  const auto bits = [](std::optional<double> x) {
    return x ? std::optional(std::bit_cast<quint64>(*x)) : std::nullopt;
  };
  const auto agree = [&] {
    const auto accountsNow = list.accountsWithSnapshots();
    const auto kept = balances.computeEstimatedBalances(accountsNow);
    const auto read = balances.computeEstimatedBalancesFromRows(accountsNow);
    ASSERT_EQ(kept.size(), read.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(kept[i].account.name.toStdString());
      EXPECT_EQ(bits(kept[i].estimatedBalance), bits(read[i].estimatedBalance));
      EXPECT_EQ(bits(kept[i].predictedBalance), bits(read[i].predictedBalance));
      EXPECT_EQ(kept[i].hasMismatch, read[i].hasMismatch);
      // From a date before everything the ledger holds: summed from the rows.
      const double early = balances.balanceFrom(kept[i].account, 10.0, localMs(2023, 7, 1));
      EXPECT_EQ(bits(early), bits(fresh.transaction([&] { return balances.balanceFrom(kept[i].account, 10.0, localMs(2023, 7, 1)); })));
    }
    EXPECT_EQ(bits(balances.trueAvailableBalance()), bits(balances.trueAvailableBalanceFromRows()));
  };
  agree();
  const int loads = ledger.tableLoads();
  EXPECT_TRUE(ledger.covers(localMs(2024, 3, 1)));
  EXPECT_FALSE(ledger.covers(localMs(2023, 7, 1))) << "the rows of a year before the snapshots are not read";

  // Written through the same connection, as the app writes: followed row by row.
  BankAccountsDao& writes = bankAccountsDao(fresh);
  {
    SCOPED_TRACE("the two latest snapshots hidden: the first one starts the window");
    writes.hideBankSnapshot(may);
    writes.hideBankSnapshot(march);
    agree();
    EXPECT_TRUE(ledger.covers(localMs(2024, 1, 1)));
  }
  {
    SCOPED_TRACE("rows before what it holds edited, one moved into it");
    expensesDao(fresh).updateExpense(old[0], {.amount = 1.5, .bankAccountId = b, .date = localMs(2023, 6, 2), .merchant = "Shop"});
    expensesDao(fresh).updateExpense(old[1], {.amount = 2.5, .bankAccountId = a, .date = localMs(2024, 2, 2), .merchant = "Shop"});
    agree();
  }
  {
    SCOPED_TRACE("a snapshot a year back");
    writes.insertSnapshot(b, 400.4, localMs(2023, 5, 1));
    writes.insertSnapshot(b, 450.4, localMs(2023, 6, 15));
    agree();
    EXPECT_TRUE(ledger.covers(localMs(2023, 6, 15)));
  }
  EXPECT_EQ(ledger.tableLoads(), loads) << "each move back read the rows between, no table whole";
}

// Rows read ahead on another connection (the unlock's worker) are taken only
// for the file as they read it, by a database whose connection has not opened
// yet; either way the figures are the rows'.
TEST_F(BalanceTest, RowsReadAheadAreTakenOnlyForTheFileTheyWereReadFrom) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 700.7, localMs(2024, 5, 1));
  spent(12.34, localMs(2024, 5, 2), a);
  charge(card("C"), 5.55, localMs(2024, 5, 3));
  const QString path = dir.file("x.db");
  const struct {
    const char* name;
    std::function<void(AppDatabase&)> between;  // after the read ahead, before it is offered
    bool taken;
  } cases[] = {
      {"file unchanged", [](AppDatabase&) {}, true},
      {"file written since",
       [&](AppDatabase&) {
         // Enough rows that the file grows, whatever the clock's grain.
         db.transaction([&] {
           for (int i = 0; i < 200; ++i) spent(1.0, localMs(2024, 5, 4), a);
         });
       },
       false},
      {"connection already open", [](AppDatabase& fresh) { fresh.ensureOpen(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<ledger::Rows> rows = BalanceLedger::preload(testKey(), path);
    ASSERT_TRUE(rows);
    AppDatabase fresh(openEncryptedDatabaseAtPath(testKey(), path));
    c.between(fresh);
    BalanceLedger& ledger = fresh.dao<BalanceLedger>();
    ledger.adopt(rows);
    EXPECT_EQ(ledger.holdsPreload(), c.taken);
    // A write after it was taken, before the first read.
    fresh.customStatement("UPDATE expenses SET amount = amount + 0.5 WHERE bank_account_id = ?", {a});
    BalanceDao dao(fresh);
    EXPECT_EQ(dao.trueAvailableBalance(), dao.trueAvailableBalanceFromRows());
    EXPECT_EQ(ledger.tableLoads() == 0, c.taken);
  }
  EXPECT_FALSE(BalanceLedger::preload(QByteArray(32, 0x01), path)) << "a wrong key reads nothing";
}

TEST_F(BalanceTest, WithoutAnyAnchorTheTabIsMinusTheCharges) {
  const QString a = account("A");
  account("Outside", false);
  accounts.insertSnapshot(account("Hidden snapshot only"), 50, localMs(2024, 5, 1));
  db.customStatement("UPDATE bank_snapshots SET is_hidden = 1");
  income(300, localMs(2024, 5, 15), a);
  spent(100, localMs(2024, 5, 5), a);
  set("expenses", "bank_status", QStringLiteral("pending"), spent(30, localMs(2024, 5, 6), a));
  charge(card("C"), 42, localMs(2024, 5, 7));
  EXPECT_DOUBLE_EQ(balance.trueAvailableBalance(), -42.0);
  EXPECT_EQ(balance.bankOnlyTab(), 0.0);
}

// Each estimate counts from the account's latest snapshot; the snapshot
// before it says whether the transactions agree with the latest: what
// they predicted for that day, and the difference, only while they differ.
TEST_F(BalanceTest, EstimatesCountFromTheLatestSnapshotAndTheOneBeforeChecksIt) {
  const QString plain = account("Plain");
  const QString agreeing = account("Agreeing");
  const QString short50 = account("Fifty short");
  const QString oneSided = account("One-sided transfer");
  const QString outside = account("Outside", false);
  const QString none = account("No snapshot");
  for (const QString& id : {plain, agreeing, short50, oneSided, outside})
    accounts.insertSnapshot(id, 1000, localMs(2024, 5, 1));
  income(500, localMs(2024, 5, 10), plain);
  spent(200, localMs(2024, 5, 11), plain);
  spent(70, localMs(2024, 7, 1), plain);  // not yet: the window ends now
  income(300, localMs(2024, 5, 3), agreeing);
  accounts.insertSnapshot(agreeing, 1300, localMs(2024, 5, 10));
  spent(50, localMs(2024, 5, 12), agreeing);
  spent(100, localMs(2024, 5, 3), short50);
  accounts.insertSnapshot(short50, 950, localMs(2024, 5, 10));
  income(25, localMs(2024, 5, 12), short50);
  accounts.insertSnapshot(oneSided, 1000, localMs(2024, 5, 10));
  received(300, localMs(2024, 5, 12), oneSided, "pending", true);  // after both: no difference
  income(100, localMs(2024, 5, 10), outside);
  spent(400, localMs(2024, 5, 11), outside);
  payment(card("C"), 999, localMs(2024, 5, 11), outside);

  const auto list = estimates();
  ASSERT_EQ(list.size(), 6u);
  const struct {
    QString id;
    double estimate;
    std::optional<double> recorded, predicted;
  } want[] = {
      {plain, 1300, std::nullopt, std::nullopt},  // entries since one snapshot are no difference
      {agreeing, 1250, std::nullopt, std::nullopt},
      {short50, 975, 950.0, 900.0},  // the bank said 950 where the entries said 900
      {oneSided, 1300, std::nullopt, std::nullopt},
      {outside, 1100, std::nullopt, std::nullopt},  // only income moves it
      {none, 0, std::nullopt, std::nullopt},
  };
  for (const auto& w : want) {
    const AccountEstimatedBalance& e = of(list, w.id);
    SCOPED_TRACE(e.account.name.toStdString());
    EXPECT_DOUBLE_EQ(e.estimatedBalance, w.estimate);
    EXPECT_EQ(e.hasMismatch, w.recorded.has_value());
    EXPECT_EQ(e.recordedBalance, w.recorded);
    EXPECT_EQ(e.predictedBalance, w.predicted);
  }
  EXPECT_EQ(of(list, short50).differenceToCheck(), -50.0) << "transactions less bank";
}

TEST_F(BalanceTest, SnapshotHealthAndStaleness) {
  EXPECT_EQ(SnapshotHealthSummary::fromBalances({}), SnapshotHealthSummary{});
  EXPECT_FALSE(SnapshotHealthSummary{}.hasAnyDrift());
  EXPECT_FALSE(SnapshotHealthSummary{}.isSnapshotStale());

  const QString counted = account("Counted");
  const QString outside = account("Outside", false);
  accounts.insertSnapshot(counted, 100, localMs(2024, 5, 20));
  accounts.insertSnapshot(counted, 100, localMs(2024, 5, 22));  // the income since 5/20 is not in it
  accounts.insertSnapshot(outside, 100, localMs(2024, 5, 1));
  accounts.insertSnapshot(outside, 100, localMs(2024, 5, 25, 12));  // the newest date
  income(50, localMs(2024, 5, 21), counted);
  income(50, localMs(2024, 5, 2), outside);
  const auto summary = SnapshotHealthSummary::fromBalances(estimates());
  ASSERT_EQ(summary.driftedAccounts.size(), 1u);
  EXPECT_EQ(summary.driftedAccounts[0].account.id, counted);
  EXPECT_EQ(summary.latestSnapshotDate, localMs(2024, 5, 25, 12));
  EXPECT_TRUE(summary.hasAnyDrift());
  clock.set(localMs(2024, 6, 1, 12));  // exactly seven days later
  EXPECT_FALSE(summary.isSnapshotStale());
  clock.advance(1);
  EXPECT_TRUE(summary.isSnapshotStale());
}

// The balances a session shares are read again after any write, by any
// path, and when the clock passes a dated row; inside a transaction they are
// read afresh, and a rollback takes its writes away again.
TEST_F(BalanceTest, SharedBalancesFollowEveryWriteTheClockAndARollback) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const auto now = [&] { return std::make_pair(balance.trueAvailableBalance(), of(estimates(), a).estimatedBalance); };
  EXPECT_EQ(now(), std::make_pair(1000.0, 1000.0));
  EXPECT_EQ(now(), std::make_pair(1000.0, 1000.0));  // the answer already read

  const QString e = spent(10, localMs(2024, 5, 2), a);
  EXPECT_EQ(now(), std::make_pair(990.0, 990.0));
  // A raw statement that announces nothing.
  db.customStatement("UPDATE expenses SET amount = 20 WHERE id = ?", {e});
  EXPECT_EQ(now(), std::make_pair(980.0, 980.0));

  EXPECT_THROW(db.transaction([&] {
    spent(30, localMs(2024, 5, 3), a);
    EXPECT_EQ(now(), std::make_pair(950.0, 950.0));
    throw std::runtime_error("undo");
  }),
               std::runtime_error);
  EXPECT_EQ(now(), std::make_pair(980.0, 980.0));

  // Dated tomorrow: the TAB has no upper bound, the estimate waits for the day.
  spent(5, clock.now() + 86'400'000, a);
  EXPECT_EQ(now(), std::make_pair(975.0, 980.0));
  clock.advance(86'400'000);
  EXPECT_EQ(now(), std::make_pair(975.0, 975.0));
  clock.advance(-86'400'001);
  EXPECT_EQ(now(), std::make_pair(975.0, 980.0));
  // Dated later today: the estimate takes it at once, as the TAB does.
  const QString later = spent(1, clock.now() + 3'600'000, a);
  EXPECT_EQ(now(), std::make_pair(974.0, 979.0));
  db.customStatement("DELETE FROM expenses WHERE id = ?", {later});
  EXPECT_EQ(now(), std::make_pair(975.0, 980.0));

  // Written through another connection to the same file.
  AppDatabase other(openEncryptedDatabaseAtPath(testKey(), dir.file("x.db")));
  other.customStatement("UPDATE expenses SET amount = 40 WHERE id = ?", {e});
  EXPECT_EQ(now(), std::make_pair(955.0, 960.0));
}

// Several screens watching the TAB and the estimates after one change: the
// sums run once, the other watchers get the answer already read.
TEST_F(BalanceTest, WatchersOfOneSessionShareOneReadOfTheBalances) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  for (const char* name : {"B", "C", "D"}) accounts.insertSnapshot(account(name), 500, localMs(2024, 5, 1));
  std::vector<double> tabs;
  std::vector<double> firsts, seconds;
  auto t1 = balance.watchTrueAvailableBalance([&](double v) { tabs.push_back(v); });
  auto t2 = balance.watchTrueAvailableBalance([&](double v) { tabs.push_back(v); });
  auto s1 = balance.watchAccountEstimatedBalances();
  auto s2 = balance.watchAccountEstimatedBalances();
  auto l1 = s1->listen([&](const auto& list) { firsts.push_back(list.at(0).estimatedBalance); });
  auto l2 = s2->listen([&](const auto& list) { seconds.push_back(list.at(0).estimatedBalance); });
  pumpEvents(4);
  ASSERT_EQ(tabs, (std::vector<double>{2500, 2500}));

  spent(10, localMs(2024, 5, 2), a);
  const int before = db.statementCount();
  pumpEvents(4);
  const int shared = db.statementCount() - before;
  EXPECT_EQ(tabs.back(), 2490.0);
  EXPECT_EQ(tabs.size(), 4u);
  EXPECT_EQ(firsts.back(), 990.0);
  EXPECT_EQ(seconds.back(), 990.0);

  // The same change seen by one TAB watcher and one stream alone.
  t2 = {};
  l2.cancel();
  spent(10, localMs(2024, 5, 2), a);
  const int before1 = db.statementCount();
  pumpEvents(4);
  const int alone = db.statementCount() - before1;
  EXPECT_EQ(tabs.back(), 2480.0);
  // The second watcher and the second stream read at most the account list
  // again; no sum reads the rows after a write: the ledger takes the row
  // written and nothing else.
  EXPECT_LE(shared - alone, 5);
  EXPECT_LE(alone, 3);
}

TEST_F(BalanceTest, LoggingACardChargeDoesNotRunTheEstimatesAgain) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  const QString c = card("C");
  auto stream = balance.watchAccountEstimatedBalances();
  std::vector<double> seen;
  auto listener = stream->listen([&](const auto& list) { seen.push_back(list.at(0).estimatedBalance); });
  pumpEvents(4);
  const int passes = stream->passCount();
  charge(c, 25, localMs(2024, 5, 2));
  pumpEvents(4);
  EXPECT_EQ(stream->passCount(), passes);
  spent(10, localMs(2024, 5, 2), a);
  pumpEvents(4);
  EXPECT_EQ(stream->passCount(), passes + 1);
  EXPECT_EQ(seen.back(), 990.0);
}

TEST_F(BalanceTest, StreamCoalescesChangesDuringAPassIntoOneMorePass) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  auto stream = balance.watchAccountEstimatedBalances();
  std::vector<std::pair<int, double>> seen;  // pass number, estimate
  bool armed = false;
  auto listener = stream->listen([&](const std::vector<AccountEstimatedBalance>& list) {
    seen.emplace_back(stream->passCount(), list.at(0).estimatedBalance);
    if (!armed) return;
    armed = false;
    const size_t deliveries = seen.size();
    // Three changes, each announced while this pass is still running.
    for (int i = 0; i < 3; ++i) {
      spent(10, localMs(2024, 5, 2), a);
      pumpEvents(2);
    }
    EXPECT_EQ(seen.size(), deliveries);  // never re-entered
  });
  pumpEvents(5);  // the start-up passes
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().second, 1000.0);
  const size_t settled = seen.size();
  const int passesAtRest = stream->passCount();

  armed = true;
  spent(5, localMs(2024, 5, 3), a);  // one change: one pass, which runs the burst
  pumpEvents(5);
  ASSERT_EQ(seen.size(), settled + 2);
  EXPECT_EQ(seen[settled], std::make_pair(passesAtRest + 1, 995.0));
  EXPECT_EQ(seen[settled + 1], std::make_pair(passesAtRest + 2, 965.0));  // exactly one more for the three
  EXPECT_EQ(stream->passCount(), passesAtRest + 2);
}

TEST_F(BalanceTest, StreamIsBroadcastAndFallsSilentAfterTheLastListenerLeaves) {
  const QString a = account("A");
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 1));
  auto stream = balance.watchAccountEstimatedBalances();
  int first = 0;
  int second = 0;
  auto one = stream->listen([&](const auto&) { ++first; });
  pumpEvents(4);
  ASSERT_GT(first, 0);
  auto two = stream->listen([&](const auto&) { ++second; });  // no replay
  EXPECT_EQ(second, 0);
  spent(5, localMs(2024, 5, 3), a);
  pumpEvents(3);
  EXPECT_EQ(second, 1);
  one.cancel();
  two.cancel();
  const int passes = stream->passCount();
  spent(5, localMs(2024, 5, 3), a);
  pumpEvents(3);
  EXPECT_EQ(stream->passCount(), passes);
  EXPECT_FALSE(stream->listen([](const auto&) {}).active());  // each caller asks for a new stream

  // A second figure the two expenses since the first do not explain.
  accounts.insertSnapshot(a, 1000, localMs(2024, 5, 4));
  std::vector<SnapshotHealthSummary> health;
  auto h = balance.watchSnapshotHealth([&](const SnapshotHealthSummary& s) { health.push_back(s); });
  pumpEvents(4);
  ASSERT_FALSE(health.empty());
  EXPECT_TRUE(health.back().hasAnyDrift());  // 1000 recorded, 990 predicted
}

}  // namespace
