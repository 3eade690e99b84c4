// What an entry form stores and what the screens around it then say, read
// from the screens the app routes to: the time an expense of today keeps,
// the figure an account picker shows, what Home's bill tiles list after a
// payment, what counts as saved, how a transfer's receiving side and a
// goal's accounts are listed.
#include <QComboBox>
#include <QLabel>

#include <QScrollArea>
#include <QScrollBar>
#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/components/goal_account_fields.h"
#include "features/recurring_bills/bill_payment_writer.h"
#include "features/recurring_bills/ui/bill_actions.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_ledger_row.h"

namespace cw::test {
namespace {

class EntryFiguresWiring : public BalanceScreensWiring {
 protected:
  RecurringBill billNamed(const QString& id) {
    for (const RecurringBill& b : recurringBillsDao(db()).bills())
      if (b.id == id) return b;
    ADD_FAILURE() << "no bill " << id.toStdString();
    return {};
  }
  void onboardingAndCheckIn() {
    onboarding(db());
    clock.set(walkMs(2026, 12, 9, 3, 0));
    checkIn(checking, kChecking + 10);
  }
  // The ledger rows of an account's page: title and category text.
  QList<std::pair<QString, QString>> ledgerRows(const QString& account) {
    QList<std::pair<QString, QString>> out;
    for (const TxRowData& row : listedRows(account)) out.push_back({row.title, txCategoryText(row)});
    return out;
  }
};

// At 03:51, after a check-in at 03:00 (stamped late in the day), "Today"
// stores 03:51, and the expense counts on the account's page at once: the
// check-in holds what came before it, not what was entered after.
TEST_F(EntryFiguresWiring, AnExpenseOfTodayKeepsTheTimeItWasEnteredAndCountsAfterTheDaysCheckIn) {
  onboardingAndCheckIn();
  const qint64 entered = walkMs(2026, 12, 9, 3, 51);
  clock.set(entered);
  showNavigator(QStringLiteral("/dashboard"), 600, 800);
  nav->pushNamed(QStringLiteral("/expenses/add"));
  AddEditExpenseScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (AddEditExpenseScreen* f : nav->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible()) form = f;
    return form && form->accountId() == checking;
  }));
  for (const auto& [edit, text] : {std::pair{form->fields()->merchantEdit(), QStringLiteral("Night Pharmacy")},
                                   std::pair{form->fields()->amountEdit(), QStringLiteral("25")}}) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  auto* pendingSwitch = form->findChild<QAbstractButton*>(QStringLiteral("pendingSwitch"));
  ASSERT_NE(pendingSwitch, nullptr);
  if (pendingSwitch->isChecked()) pendingSwitch->click();
  form->submitButton()->click();
  ASSERT_TRUE(waitFor([&] { return sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses")) == 1; }));
  const qint64 stored = db().customSelect(QStringLiteral("SELECT date FROM expenses")).front().integer("date");
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(stored).toString(Qt::ISODate),
            QDateTime::fromMSecsSinceEpoch(entered).toString(Qt::ISODate));

  // By hand: the check-in's figure less the expense entered after it.
  const double expected =
      sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0"),
               {checking}) -
      sqlTotal(QStringLiteral("SELECT SUM(e.amount) FROM expenses e WHERE e.bank_account_id = ?1 AND e.date >= "
                              "(SELECT last_modified FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0)"),
               {checking});
  ASSERT_DOUBLE_EQ(expected, kChecking + 10 - 25);
  const AccountPageFigures page = openAccountPage(checking);
  EXPECT_EQ(page.headline, formatCurrency(expected));
  EXPECT_NEAR(availableOf(page), expected, 0.005);
}

// The receiving side of a transfer reads as the transfer it is.
TEST_F(EntryFiguresWiring, ATransfersReceivingSideIsListedAsTheTransfer) {
  onboarding(db());
  NewBankAccount s;
  s.name = QStringLiteral("Rainy Day");
  s.accountType = QStringLiteral("savings");
  savings = addBankAccountWithSnapshot(db(), s, 0, today());
  transfersDao(db()).logTransfer(300, checking, savings, today() + 3'600'000, {});
  const auto rows = ledgerRows(savings);
  ASSERT_EQ(rows.size(), 1) << "the one row of the savings account";
  EXPECT_EQ(rows.front().second, QStringLiteral("Transfer from Everyday Checking"));
  EXPECT_NE(rows.front().second, QStringLiteral("Money Received"));
}

// The goal form's "Saving into": savings kinds under "SAVINGS ACCOUNTS",
// an account of no savings kind under a heading of its own, a checking
// account (however its type is written) not at all.
TEST_F(EntryFiguresWiring, TheGoalsAccountListHeadsOnlySavingsAccountsAsSavings) {
  for (const auto& [name, type] : {std::pair{"Main Checking", std::optional<QString>(QStringLiteral("Checking"))},
                                   std::pair{"Rainy Day", std::optional<QString>(QStringLiteral("savings"))},
                                   std::pair{"Jar", std::optional<QString>()}}) {
    NewBankAccount a;
    a.name = QString::fromLatin1(name);
    a.accountType = type;
    addBankAccountWithSnapshot(db(), a, 100, today());
  }
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AddEditGoalScreen"), {}));
  QComboBox* box = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto* form = nav->findChild<AddEditGoalScreen*>();
    box = form && form->accountFields() ? form->accountFields()->accountField() : nullptr;
    return box && box->count() > 0;
  }));
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{QStringLiteral("SAVINGS ACCOUNTS"), QStringLiteral("Rainy Day"),
                                QStringLiteral("OTHER BANK ACCOUNTS"), QStringLiteral("Jar")}));
}

// The contribution form's "Available" and the bill's "Paid from" show the
// account's current figure, the one its page shows, not its snapshot.
TEST_F(EntryFiguresWiring, AccountPickersShowTheFigureTheAccountsPageShows) {
  onboarding(db());
  expensesDao(db()).insertExpense(200, checking, QStringLiteral("grocery-food"), today() + 3'600'000,
                                  QStringLiteral("Corner Market"));
  InvestmentAccountInput inv;
  inv.name = QStringLiteral("Brokerage");
  inv.accountType = QStringLiteral("brokerage");
  const QString brokerage = investmentsDao(db()).insertAccount(inv);
  const AccountPageFigures page = openAccountPage(checking);
  ASSERT_EQ(page.headline, formatCurrency(kChecking - 200));

  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("LogInvestmentContributionScreen"),
                                        {{QStringLiteral("accountId"), brokerage}}));
  QComboBox* bank = nullptr;
  ASSERT_TRUE(waitFor([&] {
    bank = nav->topPage()->findChild<QComboBox*>(QStringLiteral("entryBank"));
    return bank && bank->count() > 0;
  }));
  const int at = bank->findData(checking);
  ASSERT_GE(at, 0);
  bank->setCurrentIndex(at);
  Q_EMIT bank->activated(at);
  pumpEvents();
  auto* available = nav->topPage()->findChild<QLabel*>(QStringLiteral("availableLine"));
  ASSERT_NE(available, nullptr);
  EXPECT_EQ(available->text(), QStringLiteral("Available: ") + page.headline);

  BillInput b;
  b.name = QStringLiteral("Rent");
  b.expectedAmount = 900;
  b.dueDayOfMonth = 9;
  b.fromAccountId = checking;
  const QString bill = recurringBillsDao(db()).insertBill(b);
  const MarkPaidDialogConfig config = bill_actions::markPaidConfig(db(), billNamed(bill), walkMs(2026, 12, 1));
  QStringList labels;
  for (const bills::PaidFromOption& o : config.options) labels << o.label;
  EXPECT_TRUE(labels.contains(QStringLiteral("Everyday Checking - ") + page.headline))
      << labels.join(u'|').toStdString();
}

// A bill due today, listed under Pay now, marked paid as the dialog
// records it: Pay now drops it at once, with Home still open, and Coming up
// says nothing is scheduled only once nothing is due at all.
TEST_F(EntryFiguresWiring, PayNowDropsABillMarkedPaidAtOnceAndComingUpSaysNothingOnlyWhenNothingIsDue) {
  NewBankAccount a;
  a.name = QStringLiteral("Everyday Checking");
  checking = addBankAccountWithSnapshot(db(), a, kChecking, today());
  BillInput b;
  b.name = QStringLiteral("Rent");
  b.expectedAmount = 900;
  b.dueDayOfMonth = 11;  // in two days
  b.fromAccountId = checking;
  b.categoryId = QStringLiteral("bills-fixed");
  const QString bill = recurringBillsDao(db()).insertBill(b);
  clock.set(walkMs(2026, 12, 11, 9));
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  const auto text = [&](const char* name) {
    const QList<QLabel*> l = shownIn<QLabel>(nav.get(), QString::fromLatin1(name));
    return l.isEmpty() ? QString() : l.front()->text();
  };
  ASSERT_TRUE(waitFor([&] { return text("payNowAmount") == formatCurrency(900); }))
      << text("payNowAmount").toStdString();
  EXPECT_NE(text("comingUpEmpty"), QStringLiteral("Nothing scheduled in the next two weeks"))
      << "the rent is due within the two weeks";

  MarkPaidDialogConfig config = bill_actions::markPaidConfig(db(), billNamed(bill), walkMs(2026, 12, 1));
  bills::BillPaymentRequest request;
  request.billId = bill;
  request.billName = QStringLiteral("Rent");
  request.billingMonth = config.billingMonth;
  for (const bills::PaidFromOption& o : config.options)
    if (o.id == checking) request.payer = o;
  request.amountText = QStringLiteral("900");
  request.datePaid = nowMs();
  request.categoryId = config.categoryId;
  request.status = config.status;
  ASSERT_EQ(bills::recordBillPayment(db(), request), bills::BillPaymentOutcome::Recorded);
  // By hand: the month's payment is recorded with its expense.
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = ?1 AND "
                                    "linked_expense_id IS NOT NULL"),
                     {bill}),
            1);
  EXPECT_TRUE(waitFor([&] { return text("payNowAmount") == formatCurrency(0); })) << text("payNowAmount").toStdString();
  EXPECT_EQ(text("comingUpEmpty"), QStringLiteral("Nothing scheduled in the next two weeks"));
}

// Transfers from checking into a savings account are saved money, as the
// savings entries are; a move between savings accounts is not.
TEST_F(EntryFiguresWiring, ATransferIntoSavingsCountsAsSaved) {
  onboarding(db());
  NewBankAccount s;
  s.name = QStringLiteral("Rainy Day");
  s.accountType = QStringLiteral("savings");
  savings = addBankAccountWithSnapshot(db(), s, 0, today());
  NewBankAccount s2;
  s2.name = QStringLiteral("Trip Fund");
  s2.accountType = QStringLiteral("savings");
  const QString trip = addBankAccountWithSnapshot(db(), s2, 0, today());
  transfersDao(db()).logTransfer(300, checking, savings, walkMs(2026, 12, 2, 12), {});
  transfersDao(db()).logTransfer(50, savings, trip, walkMs(2026, 12, 3, 12), {});
  IncomePeriodInput pay;
  pay.bankAccountId = checking;
  pay.incomeSource = QStringLiteral("Acme");
  pay.incomeType = QStringLiteral("salary");
  pay.gross = 1500;
  pay.net = 1200;
  pay.payDate = walkMs(2026, 12, 1, 12);
  incomeDao(db()).insertIncomePeriod(pay);
  // By hand: what moved into a savings account from one that is not.
  const double saved = sqlTotal(QStringLiteral(
      "SELECT SUM(t.amount) FROM bank_transfers t JOIN bank_accounts a ON a.id = t.to_account_id "
      "JOIN bank_accounts f ON f.id = t.from_account_id WHERE t.is_hidden = 0 AND a.account_type = 'savings' "
      "AND COALESCE(f.account_type, '') <> 'savings'"));
  ASSERT_DOUBLE_EQ(saved, 300);

  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AnalyticsScreen"), {}));
  QStringList texts;
  ASSERT_TRUE(waitFor([&] {
    texts.clear();
    for (PaintedStatTile* tile : shownIn<PaintedStatTile>(nav->topPage(), QStringLiteral("statSaved")))
      texts << tile->valueText() << tile->captionText();
    return texts.contains(formatCurrency(saved));
  })) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("25% of income"))) << texts.join(u'|').toStdString();
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// Add Loan opened from its registered name, scrolled down to its type
// chips: after each chip is chosen the form stays where it was and what is
// typed next lands in the field clicked.
TEST_F(EntryFiguresWiring, ChoosingALoanTypeKeepsTheFormWhereItIsAndWhatIsTyped) {
  showNavigator(QStringLiteral("/dashboard"), 600, 520);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("AddEditLoanScreen"), {}));
  ChipOptionPicker* types = nullptr;
  QLineEdit* payment = nullptr;
  ASSERT_TRUE(waitFor([&] {
    types = nav->topPage()->findChild<ChipOptionPicker*>(QStringLiteral("loanTypes"));
    payment = lineEditIn(nav->topPage(), QStringLiteral("minPayment"));
    return types && payment && !types->chips().empty();
  }));
  QScrollArea* scroll = nullptr;
  for (QWidget* w = types; w && !scroll; w = w->parentWidget()) scroll = qobject_cast<QScrollArea*>(w);
  ASSERT_NE(scroll, nullptr);
  QString typed;
  const int chips = int(types->chips().size());
  for (int i = 0; i < chips; ++i) {
    SCOPED_TRACE(i);
    scroll->ensureWidgetVisible(payment);
    pumpEvents();
    const int before = scroll->verticalScrollBar()->value();
    ASSERT_GT(before, 0) << "the form is scrolled";
    ChipButton* chip = types->chips()[size_t(i)];
    QTest::mouseClick(chip, Qt::LeftButton);
    pumpEvents(3);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before) << "a choice never moves the form";
    QTest::mouseClick(payment, Qt::LeftButton);
    QTest::keyClicks(payment, QString::number(i + 1));
    typed += QString::number(i + 1);
    pumpEvents();
    EXPECT_EQ(payment->text().remove(u','), typed) << "what is typed after the chip is kept";
  }
}

}  // namespace
}  // namespace cw::test
