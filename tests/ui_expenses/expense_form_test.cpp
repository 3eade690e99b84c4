// The expense form: what it starts with, how it follows the user, its
// dialog frame, and the recurring banner and add-income sheet.
#include <QPlainTextEdit>

#include "app/app_router.h"
#include "expense_fixture.h"
#include "features/expenses/expense_init_loader.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/add_income_sheet.h"
#include "features/expenses/ui/expense_form_dialog.h"
#include "features/expenses/ui/recurring_detection_banner.h"
#include "shared/widgets/form_dialog_helper.h"

using namespace cw;
using namespace cw::test;

namespace {

// Forms come about in two ways: openPage builds one directly, while openedForm looks for one that
// openExpenseForm put over the window and tells whether it is still there.
class ExpenseFormTest : public ExpenseTest {
 protected:
  void TearDown() override {
    // The panel factory, the registered screens and the debounce time outlive a test. Some screen
    // handlers also capture locals of the test body by reference, so they must be gone before
    // anything could call them again.
    expenseRightPanelFactory() = {};
    for (const char* s : {"AddEditSubscriptionScreen", "AddEditIncomePeriodScreen"})
      AppRouter::unregisterScreen(QLatin1String(s));
    // Puts back the delay that the learned category test sets to 0.
    AddEditExpenseScreen::merchantDebounceMs = 300;
    ExpenseTest::TearDown();
  }
  // The form shown as a page over a window of the given width.
  AddEditExpenseScreen* openPage(ExpenseFormArgs args = {}, int width = 480) {
    QWidget* w = makeShownWindow(width, 900);
    auto* form = new AddEditExpenseScreen(std::move(args), false, w);
    form->resize(width, 900);
    form->show();
    settle();
    return form;
  }
  // Lets rebuilt sections show and the replaced ones go.
  void settle() {
    pumpEvents();
    // Replaced sections stay findable as children until their deferred deletes are handled. The
    // events are pumped once before, so that the rebuild can post those deletes, and once after
    // for whatever they set off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  // The form still shown over the window, if any.
  AddEditExpenseScreen* openedForm() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window) return nullptr;
    // Children that are not visible are skipped, so a null result means that no form is on show,
    // even if a closed one has yet to be destroyed.
    for (auto* f : window->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible()) return f;
    return nullptr;
  }
  void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    // Key clicks make the line edit emit textEdited, which setText() does not, so the form can
    // tell this text from text it filled in itself.
    QTest::keyClicks(edit, text);
  }
  Expense addExpenseAt(const QString& merchant, qint64 date, double amount = 5) {
    const QString id = expensesDao(db()).insertExpense(amount, std::nullopt, std::nullopt, date, merchant);
    // The row is read back so that callers get it as stored, with the id it was given.
    return *db().selectOne<Expense>("WHERE id = ?", {id});
  }
};

// A primary account in the tab comes first, then one in the tab of another tier. With none in the
// tab the result is "a", which is both the first and the primary one. An empty list gives no
// account.
TEST_F(ExpenseFormTest, DefaultPaidFromAccount) {
  auto account = [](const char* id, const char* tier, bool inTab) {
    BankAccountWithSnapshot a;
    a.id = QLatin1String(id);
    a.accountTier = QLatin1String(tier);
    a.includeInTab = inTab;
    return a;
  };
  EXPECT_FALSE(defaultPaidFromAccountId({}));
  // "a" is in the tab but secondary and "b" is primary but not in the tab, so "c", which is both,
  // wins although it is last.
  EXPECT_EQ(defaultPaidFromAccountId({account("a", "secondary", true), account("b", "primary", false),
                                      account("c", "primary", true)}),
            QString("c"));
  EXPECT_EQ(defaultPaidFromAccountId({account("a", "primary", false), account("b", "secondary", true)}), QString("b"));
  EXPECT_EQ(defaultPaidFromAccountId({account("a", "primary", false), account("b", "secondary", false)}), QString("a"));
}

// Without a preset the form picks the primary account. A preset id overrides that, and the website
// button then opens the portal address of that account's institution.
TEST_F(ExpenseFormTest, PresetAccountWinsAndShowsItsWebsite) {
  NewInstitution bank;
  bank.name = QStringLiteral("River Bank");
  bank.primaryColor = QStringLiteral("#336699");
  bank.secondaryColor = QStringLiteral("#ffffff");
  bank.portalUrl = QStringLiteral("https://river.example/login");
  const QString institution = institutionsDao(db()).insertInstitution(bank);
  const QString primary = addAccount(QStringLiteral("Main"), QStringLiteral("primary"));
  const QString side = addAccount(QStringLiteral("Side"), QStringLiteral("secondary"), true, institution);

  EXPECT_EQ(openPage()->accountId(), primary);
  AddEditExpenseScreen* form = openPage({.initialBankAccountId = side});
  EXPECT_EQ(form->accountId(), side);
  EXPECT_EQ(form->portalUrl(), QString("https://river.example/login"));
  QToolButton* web = visibleChild<QToolButton>(form, QStringLiteral("openWebsite"));
  ASSERT_TRUE(web);
  web->click();
  // Stops the test on a wrong count, as front() on an empty list would be undefined.
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks().front().toString(), "https://river.example/login");
}

// For a past day the time is noon if the day has no expense, else ten minutes after the latest
// one, held within the day: 14:30 gives 14:40, while 23:55 would pass midnight and gives 23:59.
TEST_F(ExpenseFormTest, TimeLandsTenMinutesAfterTheDaysLatestExpenseOrNowForToday) {
  const QDate day(2024, 6, 10);
  // The current moment is two days after the tested day, which makes that day a past one.
  const QDateTime later(QDate(2024, 6, 12), QTime(3, 51, 7));
  EXPECT_EQ(autoTimeForDay(day, std::nullopt, later), QDateTime(day, QTime(12, 0)));
  EXPECT_EQ(autoTimeForDay(day, localMs(2024, 6, 10, 14, 30), later), QDateTime(day, QTime(14, 40)));
  EXPECT_EQ(autoTimeForDay(day, localMs(2024, 6, 10, 23, 55), later), QDateTime(day, QTime(23, 59)));
  // Today, whatever was entered before: the moment it is entered.
  const QDateTime now(day, QTime(3, 51, 7));
  // When the day is today the latest expense plays no part: with none, or with one at 02:00, the
  // result is 03:51:07, seconds included.
  for (const std::optional<qint64> latest :
       {std::optional<qint64>(), std::optional<qint64>(localMs(2024, 6, 10, 2, 0))})
    EXPECT_EQ(autoTimeForDay(day, latest, now), now);
}

TEST_F(ExpenseFormTest, SubscriptionPrefillForAPastOrFutureDay) {
  // This is the latest expense on the subscription's day, from which the 14:40 below is worked
  // out.
  addExpenseAt(QStringLiteral("Earlier"), localMs(2024, 6, 10, 14, 30));
  SubscriptionRow s;
  s.id = addSubscription(QStringLiteral("Big Plan"), 1234.5, localMs(2024, 6, 10));
  // The row is read back whole, because the form takes its name, amount and category from it and
  // not just the id.
  s = *subscriptionsDao(db()).getById(s.id);

  AddEditExpenseScreen* past = openPage({.subscription = s, .date = QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 10))});
  EXPECT_EQ(past->date(), QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 10, 14, 40)));
  EXPECT_EQ(past->fields()->merchantEdit()->text(), "Big Plan");
  EXPECT_EQ(past->fields()->amountEdit()->text(), "1,234.50");
  EXPECT_EQ(past->categoryId(), QString("entertainment"));
  EXPECT_EQ(past->linkedSubscriptionId(), s.id);

  AddEditExpenseScreen* future = openPage({.subscription = s, .date = QDateTime::fromMSecsSinceEpoch(localMs(2024, 7, 1))});
  // A day after today is not kept: 1 July becomes the fixture's current time, 15 June at noon.
  EXPECT_EQ(future->date(), QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 15, 12)));
}

// A confirmed mapping replaces even a category picked by hand, and brings its linked loan along.
// An unconfirmed one leaves the choice alone until the user accepts the banner.
TEST_F(ExpenseFormTest, LearnedCategoryReplacesTheChoiceAfterTyping) {
  // With no delay the merchant lookup can run while events are pumped, so the test need not wait
  // out the usual 300 ms.
  AddEditExpenseScreen::merchantDebounceMs = 0;
  const QString loan = addLoan(QStringLiteral("Car"));
  expensesDao(db()).upsertMerchantCategory(QStringLiteral("Auto Lender"), QStringLiteral("loan-payments"), loan,
                                           QStringLiteral("loan"));
  AddEditExpenseScreen* form = openPage();
  form->onCategoryPicked(QStringLiteral("healthcare"));
  type(form->fields()->merchantEdit(), QStringLiteral("Auto Lender"));
  pumpEvents(3);
  EXPECT_EQ(form->categoryId(), QString("loan-payments"));
  EXPECT_EQ(form->linkedEntityId(), loan);
  EXPECT_EQ(form->linkedEntityType(), QString("loan"));

  // An unconfirmed mapping is only offered.
  db().customStatement("UPDATE merchant_category_map SET user_confirmed = 0", {}, {QStringLiteral("merchant_category_map")});
  form->onCategoryPicked(QStringLiteral("healthcare"));
  // Typing clears the field first, so entering the same name again counts as a change and starts a
  // new lookup.
  type(form->fields()->merchantEdit(), QStringLiteral("Auto Lender"));
  pumpEvents(3);
  EXPECT_EQ(form->categoryId(), QString("healthcare"));
  QWidget* banner = visibleChild(form, QStringLiteral("suggestionBanner"));
  ASSERT_TRUE(banner);
  visibleChild<QPushButton>(form, QStringLiteral("acceptSuggestion"))->click();
  EXPECT_EQ(form->categoryId(), QString("loan-payments"));
}

// The form fills in the merchant from the destination and clears it again when the category
// changes, but only while the text is its own.
TEST_F(ExpenseFormTest, ATransferDestinationFillsTheMerchantUntilTheCategoryChanges) {
  addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
  const QString savings = addAccount(QStringLiteral("Savings"));
  AddEditExpenseScreen* form = openPage();
  form->onCategoryPicked(QStringLiteral("internal-transfer"));
  settle();
  EXPECT_TRUE(visibleChild(form, QStringLiteral("destinationField")));
  form->onDestinationChosen(savings);
  EXPECT_EQ(form->fields()->merchantEdit()->text(), "Transfer to Savings");
  form->onCategoryPicked(QStringLiteral("healthcare"));
  // The text was still the generated one, so it goes together with the link to the savings
  // account.
  EXPECT_EQ(form->fields()->merchantEdit()->text(), "");
  EXPECT_FALSE(form->linkedEntityId());

  // A merchant the user typed stays.
  form->onCategoryPicked(QStringLiteral("internal-transfer"));
  // The name is typed before the destination is chosen, so neither the choice nor the later
  // category change may touch it.
  type(form->fields()->merchantEdit(), QStringLiteral("Rent pot"));
  form->onDestinationChosen(savings);
  form->onCategoryPicked(QStringLiteral("healthcare"));
  EXPECT_EQ(form->fields()->merchantEdit()->text(), "Rent pot");
}

// A linked bill belongs to the month of the expense, while a linked subscription holds across
// months.
TEST_F(ExpenseFormTest, MonthChangeDropsTheBillButKeepsTheSubscription) {
  AddEditExpenseScreen* form = openPage();
  ScheduledPickerResult pick;
  pick.billId = QStringLiteral("bill-1");
  pick.billName = QStringLiteral("Power");
  pick.billAmount = 80;
  pick.subscriptionId = QStringLiteral("sub-1");
  pick.subscriptionName = QStringLiteral("Stream");
  // The pick carries both a bill and a subscription. The bill supplies the merchant and the
  // amount, and both links are kept.
  form->applyScheduledPick(pick);
  EXPECT_EQ(form->fields()->merchantEdit()->text(), "Power");
  EXPECT_EQ(form->fields()->amountEdit()->text(), "80.00");
  // The form starts on 15 June, so 3 June stays within the month and keeps the bill.
  form->onPickedDate(QDate(2024, 6, 3));
  EXPECT_EQ(form->linkedBillId(), QString("bill-1"));
  // Only four days earlier than 3 June, but in May: what counts is the change of month, not the
  // distance.
  form->onPickedDate(QDate(2024, 5, 30));
  EXPECT_FALSE(form->linkedBillId());
  EXPECT_EQ(form->linkedSubscriptionId(), QString("sub-1"));
}

TEST_F(ExpenseFormTest, SplitRowsNeverFallBelowTwo) {
  // Stored before the form is opened, so that it is already on when the form starts.
  appConfigDao(db()).setShowSplitTransaction(true);
  AddEditExpenseScreen* form = openPage();
  form->toggleSplit(true);
  settle();
  EXPECT_EQ(form->splits().size(), 2u);
  EXPECT_FALSE(visibleChild(form, QStringLiteral("removeSplit")));
  // The call is made directly because there is no button to press at two rows. The limit must hold
  // in the method too.
  form->removeSplitRow(0);
  EXPECT_EQ(form->splits().size(), 2u);
  form->addSplitRow();
  settle();
  EXPECT_TRUE(visibleChild(form, QStringLiteral("removeSplit")));
  // Rows count from zero, so this removes the third one, just added.
  form->removeSplitRow(2);
  EXPECT_EQ(form->splits().size(), 2u);
  // The removed row's widgets must be gone before the amount fields are collected, or the search
  // could find three.
  settle();

  // The allocated line turns red exactly when the save would refuse.
  form->fields()->amountEdit()->setText(QStringLiteral("100.00"));
  auto rows = form->findChildren<QLineEdit*>(QStringLiteral("splitAmount"));
  ASSERT_EQ(rows.size(), 2);
  rows[0]->setText(QStringLiteral("60.00"));
  // One cent off is still accepted: 60.00 + 39.99 = 99.99 of 100.00. With 39.98 the sum is 99.98,
  // two cents off, and the line is marked.
  rows[1]->setText(QStringLiteral("39.99"));
  QLabel* allocated = form->fields()->allocatedLabel();
  EXPECT_EQ(allocated->text(), "Allocated: $99.99 of $100.00");
  EXPECT_FALSE(allocated->property("offBalance").toBool());
  rows[1]->setText(QStringLiteral("39.98"));
  EXPECT_TRUE(allocated->property("offBalance").toBool());
}

TEST_F(ExpenseFormTest, EditingALoanPaymentLocksItsCategory) {
  // Splitting is switched on so that the lack of the split switch below is due to the loan link
  // and not to the setting.
  appConfigDao(db()).setShowSplitTransaction(true);
  const QString account = addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
  const QString loan = addLoan(QStringLiteral("Car loan"));
  NewExpenseOptions o;
  o.linkedEntityType = QStringLiteral("loan");
  o.linkedEntityId = loan;
  const QString id = expensesDao(db()).insertExpense(200, account, QStringLiteral("loan-payments"),
                                                     localMs(2024, 6, 14, 9), QStringLiteral("Car payment"), o);
  // The expense must exist before it can be attached, and it is read again afterwards so that the
  // form gets the row as the attachment left it.
  loansDao(db()).attachExpenseToLoan(id, loan);
  const Expense e = *db().selectOne<Expense>("WHERE id = ?", {id});
  AddEditExpenseScreen* form = openPage({.expense = e});
  EXPECT_TRUE(form->hasLoanLink());
  EXPECT_EQ(form->linkedEntityId(), loan);
  EXPECT_FALSE(visibleChild(form, QStringLiteral("splitSwitch")));
  EXPECT_TRUE(visibleChild(form, QStringLiteral("lockedLoan")));
  EXPECT_TRUE(visibleChild(form, QStringLiteral("loanLinkCard")));
  EXPECT_EQ(visibleChild<QPushButton>(form, QStringLiteral("submitExpense"))->text(), "Save Changes");
  form->onCategoryPicked(QStringLiteral("healthcare"));  // what a picker would report; the field never opens one
  settle();
  QWidget* field = visibleChild(form, QStringLiteral("categoryField"));
  ASSERT_TRUE(field);
  QTest::mouseClick(field, Qt::LeftButton);
  pumpEvents();
  // A click on the locked field must leave no overlay open, so the user has no picker to change
  // the category with.
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
}

TEST_F(ExpenseFormTest, EmptyAmountShowsItsMessageAndSavesNothing) {
  AddEditExpenseScreen* form = openPage();
  // The merchant is filled in so that it is not the field that stops the save.
  type(form->fields()->merchantEdit(), QStringLiteral("Shop"));
  form->submitButton()->click();
  pumpEvents();
  QLabel* error = visibleChild<QLabel>(form, QStringLiteral("amountError"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), "Amount is required");
  EXPECT_EQ(expenseCount(), 0);
}

// The second press comes while the first save is still under way, waiting for an answer about a
// possible duplicate. It must not start a second save.
TEST_F(ExpenseFormTest, ADoublePressSavesOnce) {
  addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
  // Same merchant, amount and day as the expense entered below, which is what brings up the
  // duplicate question.
  addExpenseAt(QStringLiteral("Corner Shop"), localMs(2024, 6, 15, 9), 12);
  QWidget* w = makeShownWindow(1000, 900);
  openExpenseForm(w);
  AddEditExpenseScreen* form = openedForm();
  ASSERT_TRUE(form);
  type(form->fields()->merchantEdit(), QStringLiteral("Corner Shop"));
  type(form->fields()->amountEdit(), QStringLiteral("12"));
  form->onSelectDay(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
  form->submitButton()->click();
  // No events are pumped between the two presses, so the second arrives before the question can be
  // answered.
  form->submitButton()->click();
  pumpEvents();
  QPushButton* saveAnyway = visibleChild<QPushButton>(w, QStringLiteral("duplicateSave"));
  ASSERT_TRUE(saveAnyway);
  // Two saves running side by side would each have put up a question.
  EXPECT_EQ(w->findChildren<QPushButton*>(QStringLiteral("duplicateSave")).size(), 1);
  saveAnyway->click();
  pumpEvents(5);
  // The seeded expense plus exactly one new one.
  EXPECT_EQ(expenseCount(), 2);
  EXPECT_FALSE(openedForm());  // closed after the save
}

// The recurring check runs after the expense is stored. If it fails, the expense stays, the form
// still closes, and the user is told which part went wrong.
TEST_F(ExpenseFormTest, AFailedFollowUpClosesTheFormWithTheExpenseKept) {
  addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
  // Charges in April and May at the same amount make the June entry look recurring, so the check
  // goes on to write a notification.
  addExpenseAt(QStringLiteral("Gym Club"), localMs(2024, 4, 15, 9), 40);
  addExpenseAt(QStringLiteral("Gym Club"), localMs(2024, 5, 15, 9), 40);
  // Only the notification table refuses writes, so the expense itself can still be saved.
  failWritesTo(QStringLiteral("smart_notifications"));
  QWidget* w = makeShownWindow(1000, 900);
  openExpenseForm(w);
  AddEditExpenseScreen* form = openedForm();
  ASSERT_TRUE(form);
  type(form->fields()->merchantEdit(), QStringLiteral("Gym Club"));
  type(form->fields()->amountEdit(), QStringLiteral("40"));
  form->submitButton()->click();
  pumpEvents(5);
  // Two seeded rows and the new one, which the failure must not undo.
  EXPECT_EQ(expenseCount(), 3);
  EXPECT_FALSE(openedForm());
  EXPECT_EQ(loggedErrors(), 1);
  EXPECT_TRUE(snackText(w).startsWith("Expense saved, but the recurring check failed")) << snackText(w).toStdString();
}

TEST_F(ExpenseFormTest, RecurringSheetOffersTheBillAndTheFormCloses) {
  addAccount(QStringLiteral("Checking"), QStringLiteral("primary"));
  addExpenseAt(QStringLiteral("Gym Club"), localMs(2024, 4, 15, 9), 40);
  addExpenseAt(QStringLiteral("Gym Club"), localMs(2024, 5, 15, 9), 40);
  QVariantMap opened;
  // A plain widget stands in for the subscription form and the route values are kept, so the test
  // can see what was handed over without the real screen.
  AppRouter::registerScreen(QStringLiteral("AddEditSubscriptionScreen"), [&opened](const RouteArgs& a) {
    opened = a.values;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("fakeSubscriptionForm"));
    return page;
  });
  QWidget* w = makeShownWindow(1000, 900);
  openExpenseForm(w);
  AddEditExpenseScreen* form = openedForm();
  type(form->fields()->merchantEdit(), QStringLiteral("Gym Club"));
  type(form->fields()->amountEdit(), QStringLiteral("40"));
  form->submitButton()->click();
  pumpEvents();
  // The save does not count as finished while the sheet waits for an answer.
  EXPECT_TRUE(form->isSaving());
  QPushButton* add = nullptr;
  // The button is found by its text among those visible within the window, and add stays null if
  // there is none.
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == "Add recurring bill" && b->isVisibleTo(w)) add = b;
  ASSERT_TRUE(add);
  add->click();
  pumpEvents(5);
  EXPECT_EQ(opened.value("initialName").toString(), "Gym Club");
  EXPECT_DOUBLE_EQ(opened.value("initialAmount").toDouble(), 40);
  EXPECT_FALSE(openedForm());
  EXPECT_TRUE(visibleChild(w, QStringLiteral("fakeSubscriptionForm")));
  // Taking up the offer also marks the stored notification as dismissed, so it does not remain as
  // an open notice.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM smart_notifications WHERE is_dismissed = 1"), 1);
}

// The expand button needs a registered side panel, a website and a width of at least 600. All
// three are required, so each is taken away in turn.
TEST_F(ExpenseFormTest, DialogExpandsOnlyWithAWebsiteFrom600) {
  const std::optional<QString> url = QStringLiteral("https://bank.example");
  // No side panel registered yet: never an expand button.
  EXPECT_FALSE(expenseDialogOffersExpand(url, 900));
  // The factory is shared by the whole process. TearDown empties it again.
  expenseRightPanelFactory() = [](const ExpenseRightPanelArgs&) { return new QWidget; };
  EXPECT_FALSE(expenseDialogOffersExpand(url, 599));
  EXPECT_TRUE(expenseDialogOffersExpand(url, 600));
  EXPECT_FALSE(expenseDialogOffersExpand(std::nullopt, 900));
  // The wide layout needs the first flag and a width of 600 or more, together with either a
  // website or the third argument. A website is thus not required when that argument is true, but
  // neither can make up for a false first flag.
  EXPECT_FALSE(expenseDialogIsWide(true, url, false, 599));
  EXPECT_TRUE(expenseDialogIsWide(true, url, false, 600));
  EXPECT_TRUE(expenseDialogIsWide(true, std::nullopt, true, 600));
  EXPECT_FALSE(expenseDialogIsWide(true, std::nullopt, false, 900));
  EXPECT_FALSE(expenseDialogIsWide(false, url, true, 900));
}

TEST_F(ExpenseFormTest, RecurringBannerDismissesAndOffersTheSubscription) {
  const QString withPayload = notificationsDao(db()).insertNotification(
      QStringLiteral("recurring_detected"), QStringLiteral("Recurring charge detected"),
      QStringLiteral("We've seen Gym appear 2 times before at a similar amount."), QStringLiteral("gym"));
  // Stored without the last argument, so there is no merchant to hand on when the bill is added.
  const QString bare = notificationsDao(db()).insertNotification(QStringLiteral("recurring_detected"),
                                                                 QStringLiteral("t"), QStringLiteral("b"));
  QStringList names;
  AppRouter::registerScreen(QStringLiteral("AddEditSubscriptionScreen"), [&names](const RouteArgs& a) {
    names << a.value("initialName").toString();
    return new QWidget;
  });
  QWidget* w = makeShownWindow(900, 700);
  // Each call reads the row again, so the checks see what was stored and not the copy held by the
  // banner.
  auto notice = [this](const QString& id) { return *db().selectOne<SmartNotification>("WHERE id = ?", {id}); };
  auto* banner = new RecurringDetectionBanner(notice(withPayload), w);
  banner->show();
  visibleChild<QToolButton>(banner, QStringLiteral("closeRecurring"))->click();
  visibleChild<QPushButton>(banner, QStringLiteral("notRecurring"))->click();  // twice does no harm
  EXPECT_EQ(notice(withPayload).isDismissed, 1);
  visibleChild<QPushButton>(banner, QStringLiteral("addRecurringBill"))->click();
  auto* other = new RecurringDetectionBanner(notice(bare), w);
  other->show();
  visibleChild<QPushButton>(other, QStringLiteral("addRecurringBill"))->click();
  pumpEvents();
  // The name comes from the payload as stored, "gym" in lower case, and not from the "Gym" in the
  // message. Without a payload it is empty, and the form opens all the same.
  EXPECT_EQ(names, (QStringList{"gym", ""}));
  // Here only the add button was pressed, so adding the bill dismisses the notice by itself.
  EXPECT_EQ(notice(bare).isDismissed, 1);
}

// The width of the window decides how the paycheck form opens: as a dialog from 700 on, as a page
// at 699.
TEST_F(ExpenseFormTest, AddIncomeSheetOpensThePaycheckFormByWidth) {
  for (int width : {700, 699}) {
    SCOPED_TRACE(width);
    // Starts empty so that a screen that was never opened can be told from one opened with
    // asDialog false.
    std::optional<bool> asDialog;
    // Registered anew in each pass, because the handler writes to this pass's asDialog by
    // reference.
    AppRouter::registerScreen(QStringLiteral("AddEditIncomePeriodScreen"), [&asDialog](const RouteArgs& a) {
      asDialog = a.value("asDialog").toBool();
      return new QWidget;
    });
    QWidget* w = makeShownWindow(width, 800);
    bool closed = false;
    showAddIncomeSheet(w, [&closed] { closed = true; });
    pumpEvents();
    QWidget* paycheck = visibleChild(w, QStringLiteral("logPaycheck"));
    ASSERT_TRUE(paycheck);
    QTest::mouseClick(paycheck, Qt::LeftButton);
    pumpEvents(5);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(asDialog);
    EXPECT_EQ(*asDialog, width >= 700);
  }
  // A dismissal opens nothing.
  bool opened = false;
  // Takes the place of the handler from the loop, whose captured variable no longer exists.
  AppRouter::registerScreen(QStringLiteral("AddEditIncomePeriodScreen"), [&opened](const RouteArgs&) {
    opened = true;
    return new QWidget;
  });
  QWidget* w = makeShownWindow(800, 800);
  ModalOverlay* sheet = showAddIncomeSheet(w);
  // Closes the sheet without a choice, which must not lead on to the paycheck form.
  sheet->finish();
  pumpEvents();
  EXPECT_FALSE(opened);
}

}  // namespace
