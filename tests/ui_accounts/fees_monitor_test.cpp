/*
 * Two groups of cases share the accounts fixture. The first opens the bank fee screen, drives its
 * edit sheet and delete dialog, and reads the result back through the fee DAO. The second fixes
 * the clock, seeds a savings account and reads the texts of a banner that compares received
 * interest with the APY's estimate and lists coming fees. Data flows from DAO writes through
 * pumped events into the widgets, so a check on a widget comes after pumpEvents wherever it
 * depends on stored rows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <cmath>

#include "accounts_ui_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/interest_fee_monitor_banner.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/manage_bank_fees_screen.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {
namespace {

// open() has to run first in a test: it creates the account and fills acct and screen, and
// stored() looks fees up by that acct.
class FeesScreenTest : public test::AccountsUiTest {
 protected:
  QString acct;
  ManageBankFeesScreen* screen = nullptr;
  void open(int width) {
    acct = addAccount("Everyday");
    shownWindow(width);
    screen = pushScreen(new ManageBankFeesScreen(acct, "Everyday", false));
  }
  // The open sheet: a closed one may linger until its deferred delete runs.
  BankFeeEditSheet* sheet() {
    for (BankFeeEditSheet* s : window->findChildren<BankFeeEditSheet*>())
      if (s->isVisible()) return s;
    // Null is a real answer here: the tests read it as proof that a submit was accepted and the
    // sheet closed.
    return nullptr;
  }
  static QLineEdit* line(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  std::vector<BankAccountFee> stored() { return bankAccountFeesDao(db()).feesForAccount(acct); }
};

TEST_F(FeesScreenTest, AddSuspendAndDelete) {
  open(500);
  EXPECT_TRUE(screen->findChild<QLabel*>("noFees"));
  shoot("bank_fees_empty_narrow");
  screen->showEditSheet(std::nullopt);
  pumpEvents(3);
  ASSERT_TRUE(sheet());
  // The refused save must leave the sheet open, because the next steps go on using the same one.
  line(sheet(), "feeAmount")->setText("0");
  sheet()->submit();
  pumpEvents(2);
  ASSERT_TRUE(sheet()) << "an amount of 0 saves nothing and keeps the sheet";
  EXPECT_TRUE(stored().empty());
  // The 0 from the refused save is cleared first, otherwise the typed figure would join it.
  line(sheet(), "feeAmount")->clear();
  typeInto(line(sheet(), "feeAmount"), "1250.5");
  EXPECT_EQ(line(sheet(), "feeAmount")->text(), "1,250.5");
  // The amount is valid by now, so the day alone can hold this save back: 40 is past 31.
  line(sheet(), "feeDay")->setText("40");
  sheet()->submit();
  pumpEvents(2);
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->dayError(), "Enter a day from 1 to 31");
  line(sheet(), "feeDay")->setText("15");
  sheet()->findChild<QCheckBox*>("feeActive")->setChecked(false);
  sheet()->submit();
  pumpEvents(3);
  EXPECT_FALSE(sheet());
  // A fatal check, since the lines below index stored()[0] and would read past the end of an empty
  // vector.
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_DOUBLE_EQ(stored()[0].amount, 1250.5);
  EXPECT_EQ(stored()[0].billingDay, 15);
  EXPECT_EQ(stored()[0].isActive, 0) << "a fee added with Active off stays suspended";
  ASSERT_EQ(screen->fees().size(), 1u);
  auto* title = screen->findChild<QLabel*>("feeTitle");
  ASSERT_TRUE(title);
  // The struck-out title is how the list marks a suspended fee.
  EXPECT_TRUE(title->font().strikeOut());
  shoot("bank_fees_list_narrow");

  // Resume it through the edit sheet.
  screen->showEditSheet(stored()[0]);
  pumpEvents(3);
  ASSERT_TRUE(sheet());
  // While typing, the field kept 1,250.5 as entered; reopened from the stored 1250.5, it is filled
  // with two decimals.
  EXPECT_EQ(line(sheet(), "feeAmount")->text(), "1,250.50");
  sheet()->findChild<QCheckBox*>("feeActive")->setChecked(true);
  sheet()->submit();
  pumpEvents(3);
  EXPECT_EQ(stored()[0].isActive, 1);

  // Delete: Cancel keeps it, Delete hides it.
  screen->confirmDelete(stored()[0]);
  pumpEvents(2);
  ASSERT_TRUE(test::topOverlay(window.get()));
  test::click(test::child(test::topOverlay(window.get()), "cancelDelete"));
  pumpEvents(3);
  EXPECT_EQ(stored().size(), 1u);
  // The question is asked again from the start, as Cancel ended the first one; the unchanged count
  // above shows that the fee survived it.
  screen->confirmDelete(stored()[0]);
  pumpEvents(2);
  test::click(test::child(test::topOverlay(window.get()), "confirmDelete"));
  pumpEvents(3);
  EXPECT_TRUE(stored().empty());
}

TEST_F(FeesScreenTest, AnnualMonthFieldAndRange) {
  open(900);
  screen->showEditSheet(std::nullopt);
  pumpEvents(3);
  ASSERT_TRUE(sheet());
  EXPECT_FALSE(sheet()->monthShown());
  // The month field follows the fee type at once, so no events are pumped between the switch and
  // the check.
  sheet()->setFeeType("annual");
  EXPECT_TRUE(sheet()->monthShown());
  line(sheet(), "feeAmount")->setText("95");
  line(sheet(), "feeDay")->setText("15");
  // Amount 95 and day 15 are both acceptable, which leaves month 13 as the one reason for the
  // refusal below.
  line(sheet(), "feeMonth")->setText("13");
  shoot("bank_fee_sheet_wide");
  sheet()->submit();
  pumpEvents(2);
  EXPECT_EQ(sheet()->monthError(), "Enter a month from 1 to 12");
  EXPECT_TRUE(stored().empty());
  line(sheet(), "feeMonth")->setText("3");
  sheet()->submit();
  pumpEvents(3);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].billingMonth, 3);
}

TEST_F(FeesScreenTest, FailingWriteSaysSo) {
  open(500);
  // Set after open(), which needs its own insert for the account. Only the fee table is made to
  // fail, so the error can still be written to error_log, where the last line counts it.
  failInsertsInto("bank_account_fees");
  screen->showEditSheet(std::nullopt);
  pumpEvents(3);
  line(sheet(), "feeAmount")->setText("5");
  sheet()->submit();
  pumpEvents(3);
  EXPECT_EQ(snack(), "Could not save fee");
  EXPECT_EQ(count("SELECT COUNT(*) FROM error_log"), 1);
}

class MonitorTest : public test::AccountsUiTest {
 protected:
  QString acct;
  // Snapshot of 12,000 on March 1st and three small entries since.
  void seed(std::optional<double> apy, std::optional<qint64> day, int entries = 3) {
    NewBankAccount a;
    a.name = "High Yield";
    a.accountType = "savings";
    a.apy = apy;
    a.statementDay = day;
    // The account comes first because the snapshot and the entries refer to its new id.
    acct = bankAccountsDao(db()).insertAccount(a);
    bankAccountsDao(db()).insertSnapshot(acct, 12000, test::nyMs(2025, 3, 1, 23));
    // Each entry has an amount of 0, so it counts as activity but leaves the balance at 12,000.
    // The hours run 9, 10, 11 on March 2nd, all later than the snapshot.
    for (int i = 0; i < entries; ++i) addExpense(acct, 0, test::nyMs(2025, 3, 2, 9 + i));
  }
  // The banner is created without a parent, so the caller has to own it, through a unique_ptr or
  // by giving it a parent. Pumping events lets it load before its texts are read.
  InterestFeeMonitorBanner* banner() {
    auto* b = new InterestFeeMonitorBanner(acct);
    pumpEvents(3);
    return b;
  }
  // waive is the balance from which the fee is waived; left empty, the fee has no such limit.
  void addFee(const char* type, double amount, std::optional<qint64> day, std::optional<double> waive = {}) {
    bankAccountFeesDao(db()).insertFee(acct, {QString::fromLatin1(type), amount, day, std::nullopt, waive, {}});
  }
};

TEST_F(MonitorTest, CreditedWithinTenPercent) {
  clock.set(test::nyMs(2025, 3, 12, 10));
  seed(4.0, 5);  // expects 12,000 × (1.04^(1/12) − 1) = 39.28; 10 % more is 43.21
  addReceived(acct, 43.0, test::nyMs(2025, 3, 5, 8));
  shownWindow(900);
  std::unique_ptr<InterestFeeMonitorBanner> b(banner());
  ASSERT_TRUE(b->showsContent());
  // A match reports the amount really received and its date, not the estimate.
  EXPECT_EQ(b->interestText(), "Interest credited: $43.00 (Mar 5, 2025)");
}

TEST_F(MonitorTest, MismatchOffersTheApyUpdate) {
  clock.set(test::nyMs(2025, 3, 12, 10));
  seed(4.0, 5);
  addReceived(acct, 50.0, test::nyMs(2025, 3, 5, 8));
  addFee("monthly_maintenance", 12, 19);  // due in 7 days
  // Due in 9 days, and the next one in 13; with the 7 days of the first, all three are near enough
  // to be listed.
  addFee("paper_statement", 2, 21);
  addFee("inactivity", 5, 25, 12050.0);   // waived at exactly the balance (12,000 + 50 received)
  window = test::makeWindow(900, 400);
  auto* b = banner();
  // The window takes ownership here, so no unique_ptr is used. Changing a widget's parent hides it
  // in Qt, which is why show() has to come after this call.
  b->setParent(window.get());
  b->setGeometry(0, 0, 900, 300);
  b->show();
  pumpEvents(3);
  ASSERT_TRUE(b->showsContent());
  // 12,050 at 4 % APY earns 12,050 × (1.04^(1/12) − 1) a month, not 12,050 × 4 % / 12 (40.17).
  EXPECT_EQ(b->interestText(), "Received $50.00, predicted " + formatCurrency(12050 * (std::pow(1.04, 1.0 / 12) - 1)) +
                                   " -- APY may have changed");
  // The check above repeats the formula, while this one pins the rounded figure, 39.4486 to 39.45.
  // 50.00 is about 27 % above it, well outside the ten percent allowed.
  EXPECT_EQ(b->interestText(), "Received $50.00, predicted $39.45 -- APY may have changed");
  const QStringList fees = b->feeTexts();
  ASSERT_EQ(fees.size(), 3);
  EXPECT_TRUE(fees.contains("Monthly Maintenance: $12.00 \u00B7 due Mar 19, 2025"));
  // The limit equals the balance of 12,050 exactly, so this also pins that reaching the limit is
  // enough for the waiver.
  EXPECT_TRUE(fees.contains("Inactivity: $5.00 \u00B7 due Mar 25, 2025 (waived -- balance OK)"));
  shoot("interest_fee_monitor_wide");
  ModalOverlay* dialog = b->openApyDialog();
  ASSERT_TRUE(dialog);
  pumpEvents(2);
  shoot("apy_update_dialog_wide");
  test::click(test::child(dialog, "updateApy"));
  pumpEvents(3);
  // The APY that earns 50 a month on 12,050: (1 + 50 / 12,050)^12 − 1 = 5.0945 %.
  EXPECT_DOUBLE_EQ(*account(acct).apy, 5.09);
  // At the stored 5.09 % the month's estimate is about 49.96, so the same 50.00 now lies within
  // ten percent and the banner turns from a mismatch to a credit.
  EXPECT_EQ(b->interestText(), "Interest credited: $50.00 (Mar 5, 2025)");
}

TEST_F(MonitorTest, ShowsNothingWithoutEnoughActivityOrSomethingToCheck) {
  clock.set(test::nyMs(2025, 3, 12, 10));
  // Two entries are one too few: the account has an APY, a statement day and an active fee, yet
  // the banner stays hidden.
  seed(4.0, 5, 2);
  addFee("annual", 95, 1);
  std::unique_ptr<InterestFeeMonitorBanner> few(banner());
  EXPECT_FALSE(few->showsContent());
  // The third entry makes the same banner appear without being rebuilt, so it has to follow
  // changes in the database.
  addExpense(acct, 0, test::nyMs(2025, 3, 3, 9));
  pumpEvents(3);
  EXPECT_TRUE(few->showsContent());

  // APY 0 with a statement day and no active fee: nothing; an inactive fee stays hidden.
  AppSession::current();
  NewBankAccount zero;
  zero.name = "Zero";
  zero.apy = 0.0;
  zero.statementDay = 5;
  const QString z = bankAccountsDao(db()).insertAccount(zero);
  bankAccountsDao(db()).insertSnapshot(z, 100, test::nyMs(2025, 3, 1, 23));
  for (int i = 0; i < 3; ++i) addExpense(z, 0, test::nyMs(2025, 3, 2, 9 + i));
  // The last argument adds the fee as inactive. With three entries the activity rule is met, so
  // the banner can be hidden only for want of interest or an active fee to show.
  bankAccountFeesDao(db()).insertFee(z, {"annual", 95, 1, std::nullopt, std::nullopt, {}}, false);
  std::unique_ptr<InterestFeeMonitorBanner> none(new InterestFeeMonitorBanner(z));
  pumpEvents(3);
  EXPECT_FALSE(none->showsContent());
  bankAccountFeesDao(db()).insertFee(z, {"monthly_maintenance", 12, 20, std::nullopt, std::nullopt, {}});
  pumpEvents(3);
  EXPECT_TRUE(none->showsContent());
  // An APY of 0 gives no interest line even while the banner is shown for its fee.
  EXPECT_TRUE(none->interestText().isEmpty());
  EXPECT_EQ(none->feeTexts().size(), 1);
}

TEST_F(MonitorTest, OutsideTheWindowShowsTheNextDate) {
  // March 20th is 15 days past statement day 5, too late to look for March's interest, so the
  // estimate moves on to April 5th.
  clock.set(test::nyMs(2025, 3, 20, 10));
  seed(4.0, 5);
  std::unique_ptr<InterestFeeMonitorBanner> b(banner());
  EXPECT_EQ(b->interestText(), "Est. $39.28 on Apr 5, 2025");
  // One day after the statement day with nothing received, the March date is still the one in
  // question. A second banner is built so that it starts from the moved clock.
  clock.set(test::nyMs(2025, 3, 6, 10));
  std::unique_ptr<InterestFeeMonitorBanner> inside(banner());
  EXPECT_EQ(inside->interestText(), "Expected interest on Mar 5, 2025 -- not yet found");
}

// The account's ledger, built by its registered name as the accounts page
// opens it, carries the banner with the APY's month of interest.
TEST_F(MonitorTest, TheAccountLedgerEstimatesTheApysMonthOfInterest) {
  clock.set(test::nyMs(2025, 3, 20, 10));
  seed(5.0, 5);
  // buildScreen finds pages by name, so the registration has to come before it. The registry is
  // reached through static calls and outlasts this fixture, hence the removal at the end.
  registerAllTransactionsScreens();
  shownWindow(1280, 900);
  QWidget* page = ScreenRegistry::buildScreen(QStringLiteral("AllTransactionsScreen"),
                                              {{QStringLiteral("bankAccountId"), acct},
                                               {QStringLiteral("accountName"), QStringLiteral("High Yield")}});
  ASSERT_NE(page, nullptr);
  pushScreen(page);
  auto* b = page->findChild<InterestFeeMonitorBanner*>();
  ASSERT_NE(b, nullptr);
  // 12,000 at 5 % APY: 12,000 × (1.05^(1/12) − 1) = 48.89 a month (5 % / 12 would say 50.00).
  EXPECT_EQ(b->interestText(), "Est. " + formatCurrency(12000 * (std::pow(1.05, 1.0 / 12) - 1)) + " on Apr 5, 2025");
  EXPECT_EQ(b->interestText(), "Est. $48.89 on Apr 5, 2025");
  shoot("interest_fee_monitor_ledger_1280");
  // The account pages of the other cases embed no ledger.
  ScreenRegistry::unregisterScreen(QStringLiteral("AllTransactionsScreen"));
  ScreenRegistry::unregisterScreen(QString::fromLatin1(kEmbeddedLedgerScreen));
}

}  // namespace
}  // namespace cw
