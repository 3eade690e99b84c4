// Rows entered today, after the day's bank figure, through every form that
// writes one, each opened from its route or registered name: the row keeps
// the moment it was entered, so the account's page counts it at once, and a
// paycheck saved as the form offers it is posted, listed so and counted.
// Each figure is worked out by hand in plain SQL.
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <iostream>

#include "balance_screens_fixture.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "core/utils/currency_formatter.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/investments/ui/log_investment_contribution_screen.h"
#include "features/income/ui/components/income_period_form.h"
#include "features/income/ui/log_paycheck_with_preset_screen.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "features/loans/ui/log_loan_payment_screen.h"
#include "features/recurring_bills/ui/bill_actions.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "features/income/ui/components/income_form_cards.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {
namespace {

// What one form wrote: the account it moved, by how much (money in
// positive), and the plain SQL that gives the row's amount when it was
// dated no earlier than the account's latest snapshot was recorded.
struct Entered {
  // Id bound as ?1 and used to open the account's page. A form method that gives up early returns
  // a default Entered, so an empty id here is what stops the test at its first assertion.
  QString account;
  // Signed from this account's side: a bill of 85 is -85, and the page is then expected to show
  // 2600 - 85 = 2515. Zero means the row is written but the balance stays put.
  double amount = 0;  // what the account's balance moves by
  // The bound is inclusive and compares full moments, not days. With the figure recorded at 21:00,
  // a row dated 21:30 is summed, while one cut back to midnight of the same day drops out and the
  // check fails.
  QString sqlCounted;  // ?1 the account, ?2 when its latest snapshot was recorded
  // Zero stands for "the size of `amount`", which suits rows that move the balance by their own
  // amount. The goal entry sets it, because there the balance moves by 0 and the row still holds
  // 150.
  double rowAmount = 0;  // what that SQL gives
};

// Fixture for both the parameterised test and the paycheck state test. The parameter is an index
// into kForms. The form methods are public because that table, outside the class, takes their
// member pointers.
class TodayRowsWiring : public BalanceScreensWiring, public ::testing::WithParamInterface<int> {
 protected:
  static constexpr double kFigure = 2600;  // the bank figure entered today at 21:00
  // Kept so the test can prove that the latest snapshot really is the one from 21:00 before it
  // relies on that bound.
  qint64 checkedInAt = 0;

  // Onboarding in the morning with a savings account, both accounts'
  // bank figures at 21:00, the form at 21:30.
  void figureEnteredEarlierToday() {
    // The order matters: accounts first, then the clock at 21:00 and the check-ins, then the clock
    // at 21:30. Savings opens at 350 and is checked in at 400, so a page still using the opening
    // figure would show a different number.
    onboarding(db());
    NewBankAccount s;
    s.name = QStringLiteral("Rainy Day");
    s.accountType = QStringLiteral("savings");
    savings = addBankAccountWithSnapshot(db(), s, 350, today());
    checkedInAt = walkMs(2026, 12, 9, 21, 0);
    // Set before the check-ins, since their recorded time has to equal checkedInAt; the test
    // asserts exactly that.
    clock.set(checkedInAt);
    checkIn(checking, kFigure);
    checkIn(savings, 400);
    // Half an hour past the figure, so a row that keeps its moment falls after the bound although
    // both carry the same calendar day.
    clock.set(walkMs(2026, 12, 9, 21, 30));
  }
  // Snapshots of one day tie on snapshot_date, so last_modified decides between them. The test
  // reads the balance with the same ordering, which keeps the moment and the figure from the same
  // row.
  qint64 recordedAt(const QString& account) {
    return qint64(sqlTotal(QStringLiteral("SELECT last_modified FROM bank_snapshots WHERE account_id = ?1 AND "
                                          "is_hidden = 0 ORDER BY snapshot_date DESC, last_modified DESC LIMIT 1"),
                           {account}));
  }
  // Opens `route` (or the screen registered as `name`) as a page over Home.
  template <class Form>
  Form* openForm(const QString& routeOrName, const QVariant& values = {}, bool registered = false) {
    // Home goes underneath first, so a form that closes itself on saving has a page to return to.
    showNavigator(QStringLiteral("/dashboard"), 600, 900);
    // The two ways in take different values: a registered screen is built from a map, while a
    // route gets the QVariant as it is, which lets the preset form receive a plain id string.
    if (registered)
      nav->push(ScreenRegistry::buildScreen(routeOrName, values.toMap()));
    else
      nav->pushNamed(routeOrName, values);
    Form* form = nullptr;
    // EXPECT rather than ASSERT, because ASSERT can return only from a void function and this one
    // hands back the form. Waiting for visibility as well as existence keeps clicks and keys from
    // reaching a page not yet shown.
    EXPECT_TRUE(waitFor([&] { return (form = nav->findChild<Form*>()) != nullptr && form->isVisible(); }));
    pumpEvents(3);
    return form;
  }
  // Sends key events instead of calling setText, so the field reacts as it does to a user,
  // textEdited included. Selecting everything first makes the new text replace an amount the form
  // filled in. A failed ASSERT leaves this helper, not its caller.
  static void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static void choose(QComboBox* box, const QString& id) {
    ASSERT_NE(box, nullptr);
    // Looks the entry up by its stored id, not its label; findData gives -1 when the id is not in
    // the list, which the next check catches.
    const int at = box->findData(id);
    ASSERT_GE(at, 0) << id.toStdString();
    box->setCurrentIndex(at);
    // setCurrentIndex emits currentIndexChanged but not activated, which QComboBox keeps for a
    // choice made by the user. Without this line a form listening to activated would miss the
    // choice.
    Q_EMIT box->activated(at);
  }
  // The user goes to yesterday and back to today on the form's day chips.
  static void backToToday(QWidget* form, const QString& row) {
    // Leaving today and returning makes the form set its date again from the chip, where the time
    // of day could be lost; saving the untouched initial date would not exercise that. Chip 0 is
    // today and chip 1 yesterday.
    QuickDateRow* days = form->findChild<QuickDateRow*>(row);
    ASSERT_NE(days, nullptr) << row.toStdString();
    ASSERT_GE(days->chips().size(), 2u);
    days->chips()[1]->click();
    pumpEvents();
    days->chips()[0]->click();
    pumpEvents();
  }
  // Today picked on the calendar the form opens.
  void todayOnCalendar(const std::function<void()>& open) {
    // The caller passes the click that opens the picker, since each form has its own. A QDate
    // carries no time, so the form itself has to supply the moment.
    open();
    QCalendarWidget* calendar = nullptr;
    ASSERT_TRUE(waitFor([&] { return (calendar = nav->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"))); }));
    calendar->setSelectedDate(QDate(2026, 12, 9));
    // The last open overlay is used, so that the OK click goes to the picker and not to an overlay
    // opened before it. Selecting the date alone does not confirm it.
    ModalOverlay* overlay = ModalOverlay::openOverlays(nav.get()).back();
    overlay->findChild<QPushButton*>(QStringLiteral("pickerOk"))->click();
    pumpEvents(3);
  }
  // Saving a paycheck brings up the breakdown dialog. It is closed here so that it does not stay
  // over the pages the test opens next.
  void closeBreakdown() {
    PaycheckBreakdownDialog* breakdown = nullptr;
    ASSERT_TRUE(waitFor([&] { return (breakdown = nav->findChild<PaycheckBreakdownDialog*>()) != nullptr; }));
    auto* close = breakdown->findChild<QToolButton*>(QStringLiteral("closeBreakdown"));
    ASSERT_NE(close, nullptr);
    close->click();
    pumpEvents(3);
  }
  // A sum of the account's expenses that meet `condition`, dated from ?2.
  static QString expensesSql(const QString& condition) {
    // `condition` is pasted in as SQL text, so it has to be a complete literal test such as
    // "transfer_id IS NOT NULL"; the account and the moment stay bound parameters.
    return QStringLiteral("SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 AND ") +
           condition + QStringLiteral(" AND date >= ?2");
  }
 public:
  Entered paycheck() {
    auto* form = openForm<AddEditIncomePeriodScreen>(QStringLiteral("/income/add-period"));
    // This method never picks an account, so it waits until the form has filled in checking by
    // itself; saving sooner could write a row without it.
    EXPECT_TRUE(waitFor([&] { return form->formState().bankAccountId == checking; }));
    EXPECT_EQ(form->form()->statusButton()->selected(), QStringLiteral("posted"))
        << "a paycheck is posted unless the user says it is pending";
    // Changing the day must not flip the status, so it is checked again after the round trip. The
    // SQL below also asks for 'posted', so a pending row would not give 1500.
    backToToday(form, QStringLiteral("payDateRow"));
    EXPECT_EQ(form->form()->statusButton()->selected(), QStringLiteral("posted"));
    typeInto(form->form()->amountInput()->edit(), QStringLiteral("1500"));
    form->findChild<QPushButton*>(QStringLiteral("savePaycheck"))->click();
    closeBreakdown();
    return {checking, 1500,
            QStringLiteral("SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 AND "
                           "status = 'posted' AND pay_date >= ?2")};
  }
  // Nothing is typed here: the 1200 comes from the preset's typical net, not its gross of 1600.
  // The SQL asks for a preset_id, so a paycheck saved without its link to the preset is not
  // summed.
  Entered presetPaycheck() {
    PaycheckPresetInput p;
    p.name = QStringLiteral("Acme biweekly");
    p.employer = QStringLiteral("Acme");
    p.typicalNet = 1200;
    p.typicalGross = 1600;
    p.primaryAccountId = checking;
    p.incomeType = QStringLiteral("salary");
    p.payFrequency = QStringLiteral("biweekly");
    const QString preset = db().dao<PaycheckPresetsDao>().insertPreset(p);
    auto* form = openForm<LogPaycheckWithPresetScreen>(QStringLiteral("/income/presets/log"), preset);
    auto* log = form->findChild<QPushButton*>(QStringLiteral("logPaycheck"));
    EXPECT_TRUE(waitFor([&] { return log && log->isEnabled(); }));
    todayOnCalendar([&] { form->findChild<QPushButton*>(QStringLiteral("payDateField"))->click(); });
    log->click();
    pumpEvents(3);
    // Guarded because the summary is closed if it is there, but its absence is not a failure of
    // this check.
    if (auto* done = nav->findChild<QPushButton*>(QStringLiteral("summaryDone"))) done->click();
    return {checking, 1200,
            QStringLiteral("SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 AND "
                           "preset_id IS NOT NULL AND pay_date >= ?2")};
  }
  Entered moneyReceived() {
    auto* form = openForm<AddEditMoneyReceivedScreen>(QStringLiteral("/income/add-received"));
    if (!form) return {};
    typeInto(lineEditIn(form, QStringLiteral("moneySource")), QStringLiteral("Garage sale"));
    typeInto(lineEditIn(form, QStringLiteral("moneyAmount")), QStringLiteral("200"));
    if (auto* account = form->findChild<QComboBox*>(QStringLiteral("receivedAccount"))) choose(account, checking);
    backToToday(form, QStringLiteral("receivedDateRow"));
    // Posted is pressed explicitly, so this entry does not depend on the status the form starts
    // with.
    form->findChild<SegmentedButton*>(QStringLiteral("receivedStatus"))->button(QStringLiteral("posted"))->click();
    form->findChild<QPushButton*>(QStringLiteral("submitMoneyReceived"))->click();
    return {checking, 200,
            QStringLiteral("SELECT SUM(amount) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 AND "
                           "status = 'posted' AND received_date >= ?2")};
  }
  Entered billPayment() {
    BillInput b;
    b.name = QStringLiteral("Electric");
    b.expectedAmount = 85;
    b.dueDayOfMonth = 20;
    b.fromAccountId = checking;
    const QString id = recurringBillsDao(db()).insertBill(b);
    showNavigator(QStringLiteral("/dashboard"), 600, 900);
    // The dialog takes a whole bill, not an id, so the one just inserted is read back from the
    // list.
    std::optional<RecurringBill> bill;
    for (const RecurringBill& r : recurringBillsDao(db()).bills())
      if (r.id == id) bill = r;
    EXPECT_TRUE(bill);
    if (!bill) return {};
    bill_actions::showBillMarkPaidDialog(nav->topPage(), *bill, walkMs(2026, 12, 1));
    QWidget* dialog = nullptr;
    EXPECT_TRUE(waitFor([&] { return (dialog = shown(QStringLiteral("MarkBillPaidDialog"))) != nullptr; }));
    if (!dialog) return {};
    todayOnCalendar([&] { QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("datePaidRow")), Qt::LeftButton); });
    dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    // The join goes through linked_expense_id, so the 85 counts only if the payment record and the
    // expense it wrote are tied together.
    return {checking, -85,
            QStringLiteral("SELECT SUM(e.amount) FROM expenses e JOIN recurring_bill_payments p ON "
                           "p.linked_expense_id = e.id WHERE e.is_hidden = 0 AND e.bank_account_id = ?1 AND "
                           "e.date >= ?2")};
  }
  Entered transfer() {
    auto* form = openForm<LogTransferScreen>(
        QStringLiteral("LogTransferScreen"),
        QVariantMap{{QStringLiteral("initialFromAccountId"), checking}, {QStringLiteral("initialToAccountId"), savings}},
        true);
    // Both accounts arrive as initial values, so saving must wait until the form has loaded them.
    // The sending side is what gets checked: 2600 - 300 = 2300.
    EXPECT_TRUE(waitFor([&] { return form->isLoaded(); }));
    typeInto(lineEditIn(form, QStringLiteral("transferAmount")), QStringLiteral("300"));
    backToToday(form, QStringLiteral("transferDates"));
    form->save();
    return {checking, -300,
            expensesSql(QStringLiteral("transfer_id IS NOT NULL"))};
  }
  Entered loanPayment() {
    LoanInput l;
    l.name = QStringLiteral("Car loan");
    l.principal = 9000;
    l.currentBalance = 6000;
    l.minPayment = 250;
    l.bankAccountId = checking;
    const QString loan = loansDao(db()).insertLoan(l);
    auto* form = openForm<LogLoanPaymentScreen>(
        QStringLiteral("LogLoanPaymentScreen"),
        QVariantMap{{QStringLiteral("loanId"), loan},
                    {QStringLiteral("currentBalance"), 6000.0},
                    {QStringLiteral("minPayment"), 250.0}},
        true);
    // Being loaded is not enough: the payment has to leave checking, so the account the form took
    // from the loan is awaited too.
    EXPECT_TRUE(waitFor([&] { return form->isLoaded() && form->accountId() == checking; }));
    typeInto(form->amountEdit(), QStringLiteral("250"));
    backToToday(form, QStringLiteral("paymentDateRow"));
    form->save();
    return {checking, -250,
            expensesSql(QStringLiteral("category_id = 'loan-payments'"))};
  }
  Entered contribution() {
    InvestmentAccountInput inv;
    inv.name = QStringLiteral("Brokerage");
    inv.accountType = QStringLiteral("brokerage");
    const QString brokerage = investmentsDao(db()).insertAccount(inv);
    auto* form = openForm<LogInvestmentContributionScreen>(QStringLiteral("LogInvestmentContributionScreen"),
                                                           QVariantMap{{QStringLiteral("accountId"), brokerage}}, true);
    if (!form) return {};
    QComboBox* bank = nullptr;
    // Waits for the list to have entries, as choosing from an empty box would find no matching id.
    EXPECT_TRUE(waitFor([&] { return (bank = form->findChild<QComboBox*>(QStringLiteral("entryBank"))) && bank->count(); }));
    choose(bank, checking);
    typeInto(lineEditIn(form, QStringLiteral("entryAmount")), QStringLiteral("100"));
    backToToday(form, QStringLiteral("entryDates"));
    for (QPushButton* b : form->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Log Contribution")) b->click();
    return {checking, -100,
            expensesSql(QStringLiteral("category_id = 'investments'"))};
  }
  Entered goalEntry() {
    GoalInput g;
    g.name = QStringLiteral("Trip");
    g.targetAmount = 1200;
    g.goalAccountId = savings;
    const QString goal = savingsDao(db()).insertGoal(g);
    auto* form = openForm<LogSavingsEntryScreen>(QStringLiteral("/savings/log"));
    // The account is chosen before the goal, with events pumped in between so the form can react
    // to the account before its goal box is used.
    if (auto* account = form->findChild<QComboBox*>(QStringLiteral("entryAccount"))) choose(account, savings);
    pumpEvents(3);
    if (auto* goals = form->findChild<QComboBox*>(QStringLiteral("entryGoal"))) choose(goals, goal);
    typeInto(lineEditIn(form, QStringLiteral("entryAmount")), QStringLiteral("150"));
    backToToday(form, QStringLiteral("entryDates"));
    form->save();
    // Putting savings toward a goal moves no money between accounts: the page must still say 400,
    // while the entry itself sums to 150.
    return {savings, 0,
            QStringLiteral("SELECT SUM(amount) FROM savings_entries WHERE is_hidden = 0 AND account_id = ?1 AND "
                           "entry_date >= ?2"),
            150};
  }
  Entered cardPayment() {
    const CreditCardWithStats stats = [&] {
      for (const CreditCardWithStats& c : creditCardsDao(db()).cardsWithStats())
        if (c.id == card) return c;
      return CreditCardWithStats{};
    }();
    // A static setting, so it stays at 0 for later screens in this process; it takes the pause out
    // of the preview that is awaited below.
    CcReconcileScreen::previewDelayMs = 0;
    auto* pay = openForm<CcReconcileScreen>(QStringLiteral("CcReconcileScreen"),
                                            QVariantMap{{QStringLiteral("card"), QVariant::fromValue(stats)}}, true);
    EXPECT_TRUE(waitFor([&] { return !pay->gate().charges.empty(); }));
    pay->selectAccount(checking);
    typeInto(pay->statementField(), QStringLiteral("300"));
    pay->dateRow()->chips()[1]->click();
    pay->dateRow()->chips()[0]->click();
    pumpEvents(3);
    // Confirming waits for the preview, which is worked out after the account, amount and date are
    // set.
    EXPECT_TRUE(waitFor([&] { return !pay->preview().empty(); }));
    pay->confirm();
    return {checking, -300,
            expensesSql(QStringLiteral("cc_payment_batch_id IS NOT NULL"))};
  }
};

using FormEntry = Entered (TodayRowsWiring::*)();
// The position is the test parameter and the text becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores. A form added here is run without touching
// the instantiation.
const std::pair<const char*, FormEntry> kForms[] = {
    {"paycheck", &TodayRowsWiring::paycheck},
    {"paycheck_from_a_preset", &TodayRowsWiring::presetPaycheck},
    {"money_received", &TodayRowsWiring::moneyReceived},
    {"bill_payment", &TodayRowsWiring::billPayment},
    {"transfer", &TodayRowsWiring::transfer},
    {"loan_payment", &TodayRowsWiring::loanPayment},
    {"contribution", &TodayRowsWiring::contribution},
    {"goal_entry", &TodayRowsWiring::goalEntry},
    {"card_payment", &TodayRowsWiring::cardPayment},
};

// Each form, after the bank figure entered at 21:00: the row it wrote at
// 21:30 keeps that moment and the account's page counts it at once.
TEST_P(TodayRowsWiring, ARowEnteredAfterTodaysBankFigureCountsWhateverFormWroteIt) {
  figureEnteredEarlierToday();
  const Entered e = (this->*kForms[GetParam()].second)();
  ASSERT_FALSE(e.account.isEmpty());
  const qint64 recorded = recordedAt(e.account);
  ASSERT_EQ(recorded, checkedInAt);
  // The amounts are whole numbers, which a double holds exactly, so the wait below can compare
  // with ==. If it fails, the message sums again from moment 0: the full amount there means the
  // row exists but is dated too early.
  const double rowAmount = e.rowAmount != 0 ? e.rowAmount : std::abs(e.amount);
  // By hand: the row, dated no earlier than the account's latest figure
  // was recorded, and the figure plus it.
  EXPECT_TRUE(waitFor([&] { return sqlTotal(e.sqlCounted, {e.account, recorded}) == rowAmount; }))
      << "the row keeps the moment it was entered: " << sqlTotal(e.sqlCounted, {e.account, 0});
  const double figure =
      sqlTotal(QStringLiteral("SELECT balance FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 0 "
                              "ORDER BY snapshot_date DESC, last_modified DESC LIMIT 1"),
               {e.account});
  // For the paycheck, 2600 + 1500 = 4100; for the goal entry, 400 + 0 = 400. The page is opened
  // after the row has been seen in the database, so its figures can include it.
  const double expected = figure + e.amount;
  const AccountPageFigures page = openAccountPage(e.account);
  EXPECT_EQ(page.headline, formatCurrency(expected));
  EXPECT_NEAR(availableOf(page), expected, 0.005);
  // A row of the closing note's table.
  std::cout << "| " << kForms[GetParam()].first << " | " << formatCurrency(figure).toStdString() << " | "
            << formatCurrency(sqlTotal(e.sqlCounted, {e.account, recorded})).toStdString() << " | "
            << formatCurrency(expected).toStdString() << " | " << page.headline.toStdString() << " |\n";
}

// The paycheck form, the account's list and its header say the same of a
// paycheck: saved as offered it is posted, listed with the posted rows and
// in "income since"; saved as pending it is listed as pending and counts
// only once it posts.
class PaycheckStateWiring : public TodayRowsWiring {};

// Run with TEST_F, so there is no parameter here and GetParam must not be called; paycheck() is
// called directly instead.
TEST_F(PaycheckStateWiring, APaycheckIsWhatTheFormSaysEverywhere) {
  figureEnteredEarlierToday();
  paycheck();
  auto rows = listedRows(checking);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FALSE(rows.front().isPending) << "listed with the posted rows";
  AccountPageFigures page = openAccountPage(checking);
  ASSERT_EQ(page.terms.size(), 4u);
  EXPECT_EQ(page.terms[1].first, QStringLiteral("income since"));
  EXPECT_DOUBLE_EQ(page.terms[1].second,
                   sqlTotal(QStringLiteral("SELECT SUM(net) FROM income_periods WHERE status = 'posted'")));

  // Ten minutes later, so the second paycheck has a later moment than the first and is expected at
  // the front of the list.
  clock.set(walkMs(2026, 12, 9, 21, 40));
  auto* form = openForm<AddEditIncomePeriodScreen>(QStringLiteral("/income/add-period"));
  ASSERT_TRUE(waitFor([&] { return form->formState().bankAccountId == checking; }));
  form->form()->statusButton()->button(QStringLiteral("pending"))->click();
  typeInto(form->form()->amountInput()->edit(), QStringLiteral("700"));
  form->findChild<QPushButton*>(QStringLiteral("savePaycheck"))->click();
  closeBreakdown();
  // Confirms that the 700 was stored as pending; otherwise an unchanged headline could simply mean
  // that nothing had been saved.
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT SUM(net) FROM income_periods WHERE status = 'pending'")), 700);
  rows = listedRows(checking);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows.front().isPending) << "the pending paycheck is listed as pending";
  page = openAccountPage(checking);
  // 2600 + 1500 = 4100. Counting the pending 700 as well would give 4800.
  EXPECT_EQ(page.headline, formatCurrency(kFigure + 1500)) << "not counted until it posts";
  EXPECT_NEAR(availableOf(page), kFigure + 1500, 0.005);
}

// Range leaves out its end, so the indexes run from 0 to the last entry of kForms and follow the
// table's size.
INSTANTIATE_TEST_SUITE_P(EveryForm, TodayRowsWiring, ::testing::Range(0, int(std::size(kForms))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kForms[info.param].first);
                         });

}  // namespace
}  // namespace cw::test
