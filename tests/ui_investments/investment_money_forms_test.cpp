/*
 * Fills in the contribution and withdrawal forms and checks the rows that a save leaves behind. A
 * contribution becomes an expense and a withdrawal a money-received row, each tied to the
 * investment account; a goal earmark, a tax reminder and a checkpoint may come with them. Most
 * tests open a form through openContribution or openWithdrawal, act on its widgets, submit, and
 * then read closed, the tables and the checkpoint counter. One test goes through the add menu's
 * openers instead, and the last calls the reminder function directly without a form.
 */
#include <QCheckBox>
#include <QComboBox>

#include "features/investments/investment_form_logic.h"
#include "features/investments/ui/components/withdrawal_tax_card.h"
#include "features/investments/ui/log_investment_contribution_screen.h"
#include "features/investments/ui/log_investment_withdrawal_screen.h"
#include "features/investments/ui/investment_form_parts.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_quick_add.h"
#include "investment_forms_fixture.h"
#include "shared/widgets/goal_tag_picker.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"

using namespace cw;
using namespace cw::test;

namespace {

class MoneyFormsTest : public InvestmentFormsTest {
 protected:
  // The base goes first because addBank needs its database. One bank has an institution and the
  // other has none, which gives the two label forms "Everyday - First Bank" and "Savings".
  void SetUp() override {
    InvestmentFormsTest::SetUp();
    addBank("chk", "Everyday", QString("checking"), 1, QString("First Bank"));
    addBank("sav", "Savings", QString("savings"), 2);
  }

  LogInvestmentContributionScreen* openContribution(InvestmentContributionArgs args, int width = 1000) {
    return openForm<LogInvestmentContributionScreen>(
        [args](bool asDialog) {
          // The captured args are const inside the lambda, so a copy takes the asDialog value that
          // the opener chose. Whatever the caller put in that field is overwritten.
          InvestmentContributionArgs a = args;
          a.asDialog = asDialog;
          return new LogInvestmentContributionScreen(a);
        },
        width);
  }
  LogInvestmentWithdrawalScreen* openWithdrawal(InvestmentWithdrawalArgs args, int width = 1000) {
    return openForm<LogInvestmentWithdrawalScreen>(
        [args](bool asDialog) {
          InvestmentWithdrawalArgs a = args;
          a.asDialog = asDialog;
          return new LogInvestmentWithdrawalScreen(a);
        },
        width);
  }
  // The row must exist, as the optional is dereferenced directly. Use the list readers where a row
  // may be absent.
  Expense storedExpense(const QString& id) { return *db().selectOne<Expense>("WHERE id = ?", {id}); }
  MoneyReceivedData storedReceived(const QString& id) {
    return *db().selectOne<MoneyReceivedData>("WHERE id = ?", {id});
  }
  std::optional<QString> tag(const QString& type, const QString& id) { return savingsDao(db()).getGoalTag(type, id); }
  // Writes the row through the DAO, past the form and its checks, dated ten days before kJune10.
  // This gives the edit tests a row in a state they choose, such as one with no bank account.
  QString addContribution(const QString& account, std::optional<QString> bank, std::optional<QString> notes,
                          std::optional<QString> status = std::nullopt, const QString& merchant = "Acme Payroll") {
    NewExpenseOptions o;
    o.investmentAccountId = account;
    o.notes = std::move(notes);
    o.bankStatus = std::move(status);
    return expensesDao(db()).insertExpense(250, bank, QString("investments"), kJune10 - 10 * kDayMs, merchant, o);
  }
  // The account is fixed as id "brk" with the name "Taxable", so tests have to add that account
  // and look for rows under the same id.
  static InvestmentContributionArgs contribution(std::optional<Expense> existing = std::nullopt,
                                                 std::optional<QString> goal = std::nullopt) {
    return {"brk", "Taxable", std::move(existing), std::move(goal), false};
  }
  // The type travels in the args, apart from the stored account: passing none leaves the form
  // without a tax card even if the account row has a type.
  static InvestmentWithdrawalArgs withdrawal(std::optional<QString> type,
                                             std::optional<MoneyReceivedData> existing = std::nullopt) {
    return {"ira", "Old IRA", std::move(type), std::move(existing), std::nullopt, false};
  }
};

}  // namespace

TEST_F(MoneyFormsTest, ANewContributionIsAnInvestmentsExpenseFromTheChosenBank) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  LogInvestmentContributionScreen* f = openContribution(contribution());
  EXPECT_EQ(itemTexts(named<QComboBox>(f, "entryBank")),
            QStringList({"No linked account (external / gift)", "Everyday - First Bank", "Savings"}));
  EXPECT_FALSE(shown(f, "entryPending")) << "no switch without a bank account";
  setLine(f, "entryAmount", "300");
  ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryBank"), "Everyday - First Bank"));
  EXPECT_TRUE(shown(f, "entryPending"));
  EXPECT_TRUE(named<QCheckBox>(f, "entryPending")->isChecked()) << "dated today: likely pending";
  pressSubmit(f);
  ASSERT_TRUE(closed);
  EXPECT_EQ(result, QVariant(true));
  const auto rows = contributions("brk");
  ASSERT_EQ(rows.size(), 1u);
  // The account's name, taken from the args, is stored as the merchant.
  EXPECT_EQ(rows[0].merchant, "Taxable");
  EXPECT_EQ(rows[0].categoryId, std::optional<QString>("investments"));
  EXPECT_EQ(rows[0].bankAccountId, std::optional<QString>("chk"));
  EXPECT_EQ(rows[0].bankStatus, std::optional<QString>("pending"));
  EXPECT_EQ(rows[0].amount, 300);
  EXPECT_EQ(checkpoints, 1) << "one checkpoint, after the save";

  // No bank account: no status whatever the flag says.
  f = openContribution(contribution());
  setLine(f, "entryAmount", "10");
  pressSubmit(f);
  // Both contributions are on the same account by now, so the amount picks out the second.
  const auto second = db().select<Expense>("WHERE investment_account_id = 'brk' AND amount = 10");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].bankAccountId.has_value());
  EXPECT_FALSE(second[0].bankStatus.has_value());
}

TEST_F(MoneyFormsTest, PendingFollowsTheDateUntilSetByHand) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  LogInvestmentContributionScreen* f = openContribution(contribution());
  f->chooseBank(QString("chk"));
  struct Step {
    int daysBack;       // chip to press, or -1
    int byHand;         // -1 none, else the value set by hand
    // The steps run in order on one open form, each starting from the state the last one left. Two
    // days back still counts as pending and three does not. After the hand-set off in step four,
    // pressing today's chip no longer turns it on.
    bool pending;
  } steps[] = {{-1, -1, true}, {3, -1, false}, {2, -1, true}, {-1, 0, false}, {0, -1, false}, {6, 1, true}};
  for (const Step& s : steps) {
    if (s.daysBack >= 0) click(f->dateField()->row()->chips()[size_t(s.daysBack)]);
    // The click toggles the box and does not set it to byHand, so a step must start from the
    // opposite state: step four goes from on to off, and step six from off to on. A new step put
    // in between has to keep that alternation.
    if (s.byHand >= 0) click(named<QCheckBox>(f, "entryPending"));
    pumpEvents();
    EXPECT_EQ(f->pending(), s.pending) << s.daysBack << "/" << s.byHand;
    EXPECT_EQ(named<QCheckBox>(f, "entryPending")->isChecked(), s.pending);
  }
  // An edit starts from the row's status.
  const QString pendingRow = addContribution("brk", QString("chk"), std::nullopt, QString("pending"));
  // This row has a bank account but no stored status, and it opens as not pending.
  const QString postedRow = addContribution("brk", QString("chk"), std::nullopt);
  EXPECT_TRUE(openContribution(contribution(storedExpense(pendingRow)))->pending());
  EXPECT_FALSE(openContribution(contribution(storedExpense(postedRow)))->pending());
}

TEST_F(MoneyFormsTest, ANewContributionCannotExceedTheBankSnapshot) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  // The snapshot is the limit, and the limit itself is allowed: 1000 passes while 1000.01 is
  // refused.
  bankAccountsDao(db()).insertSnapshot("chk", 1000, kJune10 - kDayMs);
  struct Case {
    const char* bank;
    const char* amount;
    QString error;
  } cases[] = {
      {"chk", "1000.01", "Exceeds available balance ($1,000.00)"},
      {"chk", "1000", ""},
      {"sav", "5000", ""},  // no snapshot, no limit
  };
  for (const Case& c : cases) {
    LogInvestmentContributionScreen* f = openContribution(contribution());
    f->chooseBank(QString(c.bank));
    pumpEvents();
    // The line with the available balance appears only for a bank that has a snapshot.
    EXPECT_EQ(shown(f, "availableLine"), QString(c.bank) == "chk");
    setLine(f, "entryAmount", c.amount);
    pressSubmit(f);
    EXPECT_EQ(closed, c.error.isEmpty()) << c.amount;
    if (!closed) {
      EXPECT_EQ(fieldError(f, "entryAmount"), c.error) << c.amount;
    }
  }
  // Of the three cases the first was refused, so two rows were written.
  EXPECT_EQ(contributions("brk").size(), 2u);
  // Editing sets no limit.
  const QString row = addContribution("brk", QString("chk"), std::nullopt);
  LogInvestmentContributionScreen* f = openContribution(contribution(storedExpense(row)));
  EXPECT_FALSE(f->available().has_value());
  // Four times the bank's snapshot of 1000, which a new contribution from the same bank could not
  // pass.
  setLine(f, "entryAmount", "4000");
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(storedExpense(row).amount, 4000);
}

TEST_F(MoneyFormsTest, APaycheckPartChangesOnlyInAmountDateAndGoal) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  // With no bank account and this note, the row opens in payroll mode, where the bank, pending and
  // notes fields are not built at all.
  const QString row = addContribution("brk", std::nullopt, QString("My contribution"));
  LogInvestmentContributionScreen* f = openContribution(contribution(storedExpense(row)));
  ASSERT_TRUE(f->isPayrollMode());
  EXPECT_EQ(named<QLabel>(f, "payrollNote")->text(),
            "From the paycheck \"Acme Payroll\". Editing the amount does not change the paycheck record.");
  EXPECT_FALSE(named(f, "entryBank"));
  EXPECT_FALSE(named(f, "entryPending"));
  EXPECT_FALSE(named(f, "entryNotes"));
  setLine(f, "entryAmount", "275");
  // Chip 1 is yesterday, 9 June, and a day other than today is stored at noon.
  click(f->dateField()->row()->chips()[1]);
  pressSubmit(f);
  ASSERT_TRUE(closed);
  const Expense e = storedExpense(row);
  EXPECT_EQ(e.amount, 275);
  // The form has no field for the note, so the save has to carry the stored text over. The
  // merchant likewise stays the payer and does not become the account name, as it would on a new
  // contribution.
  EXPECT_EQ(e.notes, std::optional<QString>("My contribution"));
  EXPECT_FALSE(e.bankAccountId.has_value());
  EXPECT_FALSE(e.bankStatus.has_value());
  EXPECT_EQ(e.merchant, "Acme Payroll");
  EXPECT_EQ(e.date, QDateTime(QDate(2024, 6, 9), QTime(12, 0)).toMSecsSinceEpoch());
}

TEST_F(MoneyFormsTest, TheEarmarkIsSetKeptAndCleared) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  const QString house = addGoal("House", QString("brk"), "investment");
  const QString car = addGoal("Car", QString("brk"), "investment");
  // For a new contribution the caller's goal is the starting choice; once saved, it is stored as a
  // tag on the expense.
  LogInvestmentContributionScreen* f = openContribution(contribution(std::nullopt, car));
  EXPECT_EQ(f->goalId(), std::optional<QString>(car));
  setLine(f, "entryAmount", "50");
  pressSubmit(f);
  const QString row = contributions("brk").front().id;
  EXPECT_EQ(tag("expense", row), std::optional<QString>(car));

  // The stored earmark beats the caller's goal.
  f = openContribution(contribution(storedExpense(row), house));
  EXPECT_EQ(f->goalId(), std::optional<QString>(car));
  QComboBox* picker = f->findChild<GoalTagPicker*>()->field();
  ASSERT_TRUE(picker);
  // Choosing the shared entry has to remove the stored tag. Merely skipping the write would leave
  // the car goal in place.
  ASSERT_TRUE(chooseItem(picker, "Shared (account rules)"));
  pressSubmit(f);
  ASSERT_TRUE(closed);
  EXPECT_EQ(tag("expense", row), std::nullopt) << "shared clears the earmark";
}

TEST_F(MoneyFormsTest, AFailedContributionStartsNoCheckpointAndARetryWritesOnce) {
  addInvestmentAccount("brk", "Taxable", QString("brokerage"));
  const QString goal = addGoal("House", QString("brk"), "investment");
  // The goal is needed here: without an earmark nothing would be inserted into goal_allocations,
  // and the forced failure would never be reached.
  LogInvestmentContributionScreen* f = openContribution(contribution(std::nullopt, goal));
  setLine(f, "entryAmount", "80");
  failWrites("goal_allocations", "INSERT");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(snack(), "Could not save the contribution");
  EXPECT_EQ(contributions("brk").size(), 0u) << "the row went with its earmark";
  // The counter moves only after a completed save, so the failed press leaves it at zero and the
  // retry brings it to one.
  EXPECT_EQ(checkpoints, 0);
  allowWrites("goal_allocations", "INSERT");
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(contributions("brk").size(), 1u);
  EXPECT_EQ(checkpoints, 1);
}

TEST_F(MoneyFormsTest, AWithdrawalIsAnInvestmentWithdrawalIntoTheChosenBank) {
  addInvestmentAccount("ira", "Old IRA", QString("traditional_ira"));
  struct Case {
    int daysBack;
    bool switchOff;
    QString status;
  } cases[] = {{0, false, "pending"}, {3, false, "posted"}, {0, true, "posted"}};
  for (const Case& c : cases) {
    // Each case starts with an empty table, so the single row found later is its own.
    db().customStatement("DELETE FROM money_received", {}, {"money_received"});
    LogInvestmentWithdrawalScreen* f = openWithdrawal(withdrawal(QString("traditional_ira")));
    setLine(f, "entryAmount", "400");
    // The first press comes before a bank is chosen. The form must stay open with the error, and
    // the same form is then completed and saved.
    pressSubmit(f);
    EXPECT_EQ(fieldError(f, "entryBank"), "Select a bank account");
    EXPECT_FALSE(closed);
    ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryBank"), "Savings"));
    click(f->dateField()->row()->chips()[size_t(c.daysBack)]);
    if (c.switchOff) click(named<QCheckBox>(f, "entryPending"));
    pressSubmit(f);
    ASSERT_TRUE(closed);
    const auto rows = withdrawals("ira");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, "Investment Withdrawal");
    EXPECT_EQ(rows[0].sourceType, "investment_withdrawal");
    EXPECT_EQ(rows[0].bankAccountId, std::optional<QString>("sav"));
    // Today gives pending and three days back gives posted; switching the box off turns today's
    // withdrawal into posted as well.
    EXPECT_EQ(rows[0].status, c.status) << c.daysBack << c.switchOff;
    EXPECT_EQ(rows[0].amount, 400);
  }
  // Six presses, three of them refused for the missing bank, so only the three saves count.
  EXPECT_EQ(checkpoints, 3);
}

TEST_F(MoneyFormsTest, OnlyANewOwingWithdrawalLeavesAReminder) {
  addInvestmentAccount("ira", "Old IRA", QString("traditional_ira"));
  LogInvestmentWithdrawalScreen* f = openWithdrawal(withdrawal(QString("traditional_ira")));
  setLine(f, "entryAmount", "10000");
  pumpEvents();
  ASSERT_TRUE(f->latestEstimate());
  f->chooseBank(QString("chk"));
  pressSubmit(f);
  ASSERT_TRUE(closed);
  auto notes = reminders();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].type, "withdrawal_tax");
  // On $10,000 the additional 10% is $1,000, and the other $2,200 of the $3,200 is 22% of the
  // amount.
  EXPECT_EQ(notes[0].title, "Set aside about $3,200.00 for taxes");
  EXPECT_EQ(notes[0].body, "You took $10,000.00 out of Old IRA. Taken before age 59½: counted as income plus a 10% IRS "
                           "additional tax, unless an exception applies.");
  EXPECT_EQ(notes[0].payload, std::optional<QString>("ira"));
  EXPECT_EQ(notes[0].isRead, 0);
  EXPECT_EQ(notes[0].isDismissed, 0);

  // Editing it, a brokerage and a form without a type leave none.
  const MoneyReceivedData row = withdrawals("ira").front();
  // The first case has a type that owes tax but is an edit; the other two are new withdrawals
  // whose type gives no card. Either reason alone must be enough to leave no reminder.
  struct Case {
    std::optional<QString> type;
    bool edit;
  } cases[] = {{QString("traditional_ira"), true}, {QString("brokerage"), false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    f = openWithdrawal(withdrawal(c.type, c.edit ? std::optional<MoneyReceivedData>(row) : std::nullopt));
    setLine(f, "entryAmount", "12000");
    pumpEvents();
    // The card shows during the edit too, so it is the edit itself that holds the reminder back. A
    // missing type compares unequal to the string and expects a hidden card.
    EXPECT_EQ(f->taxCard()->isVisible(), c.type == QString("traditional_ira"));
    f->chooseBank(QString("chk"));
    pressSubmit(f);
    ASSERT_TRUE(closed);
  }
  // Still the one from the first withdrawal, after three further saves.
  EXPECT_EQ(reminders().size(), 1u);
  EXPECT_EQ(storedReceived(row.id).amount, 12000) << "the edit was saved";
  EXPECT_EQ(storedReceived(row.id).sourceType, "investment_withdrawal");
}

TEST_F(MoneyFormsTest, TheTaxCardIsRedrawnOnlyWhenTheAmountValueChanges) {
  addInvestmentAccount("ira", "Old IRA", QString("traditional_ira"));
  LogInvestmentWithdrawalScreen* f = openWithdrawal(withdrawal(QString("traditional_ira")));
  WithdrawalTaxCard* card = f->taxCard();
  setLine(f, "entryAmount", "1000.5");
  // Opening the form and typing the amount may already have drawn the card, so later checks
  // compare with this count and not with zero.
  const int before = card->redraws();
  QTest::keyClicks(named<QLineEdit>(f, "entryAmount"), "0");
  EXPECT_EQ(named<QLineEdit>(f, "entryAmount")->text(), "1,000.50");
  EXPECT_EQ(card->redraws(), before) << "the same value again";
  // The first backspace gives 1,000.5, the same value as before. The second gives "1,000.", which
  // reads as 1000, so the pair costs one redraw.
  QTest::keyClick(named<QLineEdit>(f, "entryAmount"), Qt::Key_Backspace);
  QTest::keyClick(named<QLineEdit>(f, "entryAmount"), Qt::Key_Backspace);
  EXPECT_EQ(card->redraws(), before + 1) << "1,000. is 1000";
  EXPECT_EQ(f->currentAmount(), std::optional<double>(1000));
}

TEST_F(MoneyFormsTest, TheAddMenuOpensTheRealFormsWithTheAccountIdAndName) {
  addInvestmentAccount("ira", "Old IRA", QString("traditional_ira"));
  // Stands in for the shell's account source, so the add menu finds this one account. The lambda
  // captures the fixture and is cleared again at the end of the test.
  shellServices().investmentAccounts = [this](AppDatabase&) {
    InvestmentAccountWithSnapshot a;
    a.account = *investment("ira");
    return std::vector<InvestmentAccountWithSnapshot>{a};
  };
  QWidget* w = showWindow(1000);
  openInvestmentWithdrawalFromFab(w);
  pumpEvents();
  // The opener's result is not used; the form is looked up by type under the window once the
  // events have run.
  auto* withdraw = w->findChild<LogInvestmentWithdrawalScreen*>();
  ASSERT_TRUE(withdraw);
  ASSERT_TRUE(FormRoute::of(withdraw));
  EXPECT_TRUE(FormRoute::of(withdraw)->asDialog());
  EXPECT_TRUE(withdraw->taxCard()->isHidden()) << "the add menu passes no type";
  setLine(withdraw, "entryAmount", "10000");
  withdraw->chooseBank(QString("chk"));
  pressSubmit(withdraw);
  EXPECT_EQ(withdrawals("ira").size(), 1u);
  // The stored account is a traditional IRA and the amount is large, yet no type was passed, so
  // there is no estimate and no reminder.
  EXPECT_TRUE(reminders().empty());

  openInvestmentContributionFromFab(w);
  pumpEvents();
  auto* contribute = w->findChild<LogInvestmentContributionScreen*>();
  ASSERT_TRUE(contribute);
  setLine(contribute, "entryAmount", "20");
  pressSubmit(contribute);
  ASSERT_EQ(contributions("ira").size(), 1u);
  // The name comes along from the menu and ends up as the merchant.
  EXPECT_EQ(contributions("ira")[0].merchant, "Old IRA");
  shellServices().investmentAccounts = {};
}

TEST(InvestmentReminder, OwingEstimatesOnly) {
  // The function needs no database, so plain values are enough. The body is a sentence with the
  // amount and account name, followed by the estimate's note.
  WithdrawalTaxEstimate owes{10, 0, 0, "Note."};
  EXPECT_EQ(withdrawalTaxReminder(owes, 100, "IRA")->body, "You took $100.00 out of IRA. Note.");
  // The first two figures add up to 0.005, half a cent, which is too little for a reminder.
  WithdrawalTaxEstimate tiny{0.004, 0.001, 0, "n"};
  EXPECT_FALSE(withdrawalTaxReminder(tiny, 100, "IRA")) << "0.005 is nothing";
  // A missing estimate is valid input and gives no reminder.
  EXPECT_FALSE(withdrawalTaxReminder(std::nullopt, 100, "IRA"));
}
