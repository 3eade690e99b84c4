// Money that never passed through the user's bank accounts, as the app
// routes to it: a loan payment logged on the loan's page as paid from
// outside them, and a 401(k) contribution a statement brought in (the
// employee's part and the employer's match, out of the pay before it
// reached the bank). Neither moves a bank figure: Home's balance, its
// breakdown and "Bank" and the Accounts tab's "Cash in bank" say the same
// cash, worked out by hand from the rows. The contribution is shown where
// its account is: the page's balance, its activity, its Monthly tab and the
// builder's data completeness.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/ai/finance_builder/components/builder_progress/builder_progress_logic.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"
#include "features/investments/investment_page_provider.h"
#include "features/investments/ui/account_page/investment_account_page.h"
#include "features/investments/ui/components/monthly_breakdown_table.h"
#include "features/loans/ui/components/loan_account_field.h"
#include "features/loans/ui/loan_page/components/loan_page_panels.h"
#include "features/loans/ui/log_loan_payment_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/segmented_button.h"
#include "statement_import_fixture.h"

namespace cw::test {
namespace outside_money_wiring_test {

class LoanFromOutsideWiring : public BalanceScreensWiring {
 protected:
  static constexpr double kSpent = 59.99, kPayment = 410;
  QString loan;

  void SetUp() override {
    BalanceScreensWiring::SetUp();
    onboarding(db());
    expensesDao(db()).insertExpense(kSpent, checking, QStringLiteral("grocery-food"), today(),
                                    QStringLiteral("Corner Market"), {});
    LoanInput in;
    in.name = QStringLiteral("Cedar Auto Loan");
    in.principal = 20000;
    in.currentBalance = 14710;
    in.minPayment = kPayment;
    in.paymentDueDay = 15;
    loan = loansDao(db()).insertLoan(in);
  }

  // The Accounts tab's "Cash in bank".
  QString cashInBank() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    auto* shell = nav->findChild<AppShell*>();
    EXPECT_NE(shell, nullptr);
    if (!shell) return {};
    shell->selectTab(kTabAccounts);
    QString value;
    EXPECT_TRUE(waitFor([&] {
      for (QWidget* tile : shownIn<QWidget>(nav.get(), QStringLiteral("totalTile"))) {
        auto* label = tile->findChild<QLabel*>(QStringLiteral("tileLabel"));
        auto* shown = tile->findChild<QLabel*>(QStringLiteral("tileValue"));
        if (label && shown && label->text() == QStringLiteral("Cash in bank")) value = shown->text();
      }
      return !value.isEmpty();
    }));
    return value;
  }
  // The loan's page as its route opens it, and "Log payment" on it, paid by
  // "None (someone else paid)" with its confirmation.
  void logPaymentFromOutside() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->pushNamed(QStringLiteral("/loans/detail"), loan);
    LoanPageActions* actions = nullptr;
    ASSERT_TRUE(waitFor([&] {
      return (actions = nav->topPage()->findChild<LoanPageActions*>()) &&
             actions->button(QStringLiteral("Log payment"));
    }));
    click(actions->button(QStringLiteral("Log payment")));
    LogLoanPaymentScreen* form = nullptr;
    ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<LogLoanPaymentScreen*>()) && form->isLoaded(); }));
    ASSERT_EQ(form->amountEdit()->text(), QStringLiteral("410.00"));
    QComboBox* from = form->accountField()->combo();
    const int none = from->findText(QStringLiteral("None (someone else paid)"));
    ASSERT_GE(none, 0);
    from->setCurrentIndex(none);
    Q_EMIT from->activated(none);
    click(form->accountField()->confirmBox());
    ASSERT_TRUE(form->saveButton()->isEnabled());
    click(form->saveButton());
    ASSERT_TRUE(waitFor([&] { return sqlTotal(QStringLiteral("SELECT COUNT(*) FROM loan_payments")) == 1; }));
  }
};

// The payment lowers the loan and nothing else: Home's breakdown lists the
// grocery alone under "Expenses", its "Bank" is Accounts' "Cash in bank",
// and Transactions' "Bank TAB" too.
TEST_F(LoanFromOutsideWiring, APaymentFromOutsideTheAccountsMovesNoBankFigure) {
  // By hand: the snapshot less what left the account.
  const double cash =
      sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1"), {checking}) -
      sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE bank_account_id = ?1"), {checking});
  const double charges = sqlTotal(
      QStringLiteral("SELECT SUM(ch.amount) FROM cc_charges ch JOIN credit_cards c ON c.id = ch.card_id "
                     "WHERE ch.is_hidden = 0 AND ch.status IN ('pending', 'billed') AND c.include_in_tab = 1"));
  ASSERT_DOUBLE_EQ(cash, kChecking - kSpent);
  const auto before = openHome();
  EXPECT_EQ(before.first, formatCurrency(cash - charges));
  EXPECT_TRUE(before.second.contains(QStringLiteral("Bank ") + formatCurrency(cash)))
      << before.second.join(u'|').toStdString();
  EXPECT_EQ(cashInBank(), formatCurrency(cash));

  logPaymentFromOutside();
  // Stored with no account on both its rows, the loan lowered by it.
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM loan_payments p JOIN expenses e ON e.id = p.expense_id "
                                    "WHERE p.bank_account_id IS NULL AND e.bank_account_id IS NULL AND e.amount = ?1"),
                     {kPayment}),
            1);
  EXPECT_LT(sqlTotal(QStringLiteral("SELECT current_balance FROM loans WHERE id = ?1"), {loan}), 14710);
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->pushNamed(QStringLiteral("/loans/detail"), loan);
  LoanPaymentsLedger* ledger = nullptr;
  ASSERT_TRUE(waitFor(
      [&] { return (ledger = nav->topPage()->findChild<LoanPaymentsLedger*>()) && !ledger->paidRows().empty(); }));
  EXPECT_TRUE(ledger->paidRows().front().subtitle.startsWith(QStringLiteral("Outside my accounts")))
      << ledger->paidRows().front().subtitle.toStdString();

  const auto after = openHome();
  EXPECT_EQ(after.first, formatCurrency(cash - charges)) << "Home's balance";
  EXPECT_TRUE(after.second.contains(QStringLiteral("Bank ") + formatCurrency(cash)))
      << after.second.join(u'|').toStdString();
  EXPECT_EQ(cashInBank(), formatCurrency(cash));
  const BreakdownSheet sheet = openBreakdownSheet(QStringLiteral("wired_breakdown_outside_payment"));
  double expenses = -1;
  for (const auto& [label, value] : sheet.lines)
    if (label == QStringLiteral("Expenses")) expenses = value;
  EXPECT_NEAR(std::abs(expenses), kSpent, 0.005) << "the grocery alone";
  EXPECT_EQ(sheet.total, after.first);
  EXPECT_NEAR(openTransactions(1).bankTab, cash, 0.005) << "Transactions' Bank TAB";
  // The balances kept in memory and the ones read from the rows agree.
  EXPECT_NEAR(balanceDao(db()).bankOnlyTab(), cash, 0.005);
  EXPECT_NEAR(balanceDao(db()).bankOnlyTabFromRows(), cash, 0.005);
  EXPECT_NEAR(breakdownTotal(), cash - charges, 0.005);
}

// A paystub's 401(k) lines, read by a local model.
const char kPaystub[] = R"({"document_type":"paycheck","summary":"One pay period","actions":[
  {"action":"add_401k_contribution","account_hint":"Northwind 401k","employee_contribution":186,"employer_match":93,
   "period_date":"2026-06-12","confidence":0.95}]})";

class RetirementWiring : public StatementImportWiring {
 protected:
  static constexpr double kChecking = 5000, kOwn = 186, kMatch = 93;
  ScopedClockOverride clock{walkMs(2026, 6, 20, 10)};
  QString retirement;

  void SetUp() override {
    StatementImportWiring::SetUp();
    bankAccountsDao(db()).insertSnapshot(checking, kChecking, walkMs(2026, 6, 1));
    InvestmentAccountInput a;
    a.name = QStringLiteral("Northwind 401k");
    a.accountType = QStringLiteral("401k");
    a.track401k = true;
    retirement = investmentsDao(db()).insertAccount(a);
  }
  // The account's page as its route opens it, on `tab`.
  InvestmentAccountPage* openPage(const QString& tab) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->pushNamed(QStringLiteral("/investments/detail"), retirement);
    InvestmentAccountPage* page = nullptr;
    EXPECT_TRUE(waitFor([&] {
      page = qobject_cast<InvestmentAccountPage*>(nav->topPage());
      return page && page->provider()->account() && !page->provider()->contributions().empty();
    }));
    if (!page) return nullptr;
    if (auto* tabs = page->findChild<SegmentedButton*>(QStringLiteral("investmentTabs"))) click(tabs->button(tab));
    pumpEvents(3);
    return page;
  }
};

// The contribution and its match, brought in from a paystub, are the
// account's: its page's balance, its activity, its Monthly tab and the
// builder's data completeness show them; the bank figures stay as they were.
TEST_F(RetirementWiring, A401kContributionIsShownOnItsAccountAndMovesNoBankFigure) {
  AccountsHubProvider hub(db());
  ASSERT_TRUE(waitFor([&] { return hub.cashInBank() != 0; }));
  const double tabBefore = balanceDao(db()).bankOnlyTab();
  ASSERT_NEAR(tabBefore, kChecking, 0.005);

  bringInStatement(QString::fromUtf8(kPaystub), 1, [&] {
    return sql(QStringLiteral("SELECT COUNT(*) FROM four_oh_one_k_contributions WHERE account_id = ?1"),
               {retirement}) == 1;
  });
  // Stored as a paycheck stores it: the 401(k) row and its two parts, of no bank account.
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM four_oh_one_k_contributions WHERE account_id = ?1 AND "
                               "employee_contribution = ?2 AND employer_match = ?3 AND period_start = period_end"),
                {retirement, kOwn, kMatch}),
            1);
  const QueryRows parts = db().customSelect(
      QStringLiteral("SELECT notes, amount, merchant FROM expenses WHERE investment_account_id = ?1 AND "
                     "bank_account_id IS NULL AND category_id = 'investments' ORDER BY amount DESC"),
      {retirement});
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].text("notes") + " " + parts[0].text("merchant"), QStringLiteral("My contribution Northwind 401k"));
  EXPECT_DOUBLE_EQ(parts[0].real("amount"), kOwn);
  EXPECT_EQ(parts[1].text("notes"), QStringLiteral("Employer match"));
  EXPECT_DOUBLE_EQ(parts[1].real("amount"), kMatch);
  // No bank figure moves: the pay came in net of both.
  EXPECT_NEAR(balanceDao(db()).bankOnlyTab(), tabBefore, 0.005);
  EXPECT_NEAR(balanceDao(db()).bankOnlyTabFromRows(), tabBefore, 0.005);
  EXPECT_NEAR(hub.cashInBank(), tabBefore, 0.005);

  // The page: what was put in, as its balance, before a first check-in.
  InvestmentAccountPage* page = openPage(QStringLiteral("activity"));
  ASSERT_NE(page, nullptr);
  const QList<QLabel*> balance = shownIn<QLabel>(page, QStringLiteral("invBalance"));
  ASSERT_FALSE(balance.isEmpty());
  EXPECT_EQ(balance.front()->text(), formatCurrency(kOwn + kMatch));
  // Its Info counts the contribution once, by its parts.
  EXPECT_EQ(page->provider()->ytd401k(), std::make_pair(kMatch, kOwn));
  const QList<QLabel*> caption = shownIn<QLabel>(page, QStringLiteral("invBalanceCaption"));
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_EQ(caption.front()->text(), QStringLiteral("contributions so far"));
  // Its activity: the paycheck's entry and its two parts.
  auto* ledger = page->findChild<InvestmentActivityLedger*>(QStringLiteral("InvestmentActivityLedger"));
  ASSERT_NE(ledger, nullptr);
  QStringList lines;
  for (const InvLedgerItem& item : ledger->model()->items())
    if (item.kind == InvLedgerItem::Kind::Line) lines << item.row.title + " " + formatCurrency(item.row.amount);
  EXPECT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Payroll contribution ") + formatCurrency(kOwn + kMatch)))
      << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Your contribution ") + formatCurrency(kOwn)))
      << lines.join(u'|').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Employer match ") + formatCurrency(kMatch)))
      << lines.join(u'|').toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("wired_401k_before_check_in"));

  // Monthly: June's money in and what the account holds by then.
  page = openPage(QStringLiteral("monthly"));
  ASSERT_NE(page, nullptr);
  QStringList cells;
  for (QLabel* l : shownIn<QLabel>(page, QStringLiteral("breakdownCell"))) cells << l->text();
  EXPECT_EQ(cells, (QStringList{"Jun 2026", "--", "$279.00", "$279.00", "--", "--"})) << cells.join(u'|').toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("wired_401k_monthly_before_check_in"));

  // The builder's data completeness counts its two rows.
  nav.reset();
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->pushNamed(QStringLiteral("/ai/finance-builder"));
  FinanceBuilderScreen* builder = nullptr;
  ASSERT_TRUE(waitFor([&] { return (builder = qobject_cast<FinanceBuilderScreen*>(nav->topPage())) != nullptr; }));
  ProfileCompletenessView completeness;
  completeness.setResult(completenessResult(builder->provider()));
  ASSERT_TRUE(waitFor([&] { return !completeness.shownEntries().empty(); }));
  QStringList rows;
  for (const AccountCompleteness& e : completeness.shownEntries())
    rows << e.accountName + ": " + completenessCountText(e.recordCount);
  EXPECT_TRUE(rows.contains(QStringLiteral("Northwind 401k: 2 records"))) << rows.join(u'|').toStdString();
}

}  // namespace outside_money_wiring_test
}  // namespace cw::test
