/*
 * Drives the add and edit paycheck form with simulated key strokes and clicks, then checks what
 * the widgets show and which rows reach the database. A test seeds accounts first, opens the form,
 * waits until the account list has arrived in the form state, and then acts on the widgets or on
 * that state. A new paycheck is followed through its save into the breakdown dialog, while an edit
 * must close without one. The breakdown is also opened directly with hand-made items, and two
 * tests write PNG pictures of what they built.
 */
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "../ui_controls2/controls2_fixture.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/income/ui/components/first_entry_type_prompt.h"
#include "features/income/ui/components/income_form_cards.h"
#include "features/income/ui/components/income_period_form.h"
#include "features/income/ui/open_add_paycheck.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "features/income/paycheck_breakdown_logic.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

// Creates the gallery folder on the way, so a picture can be saved into a fresh build tree; mkpath
// also succeeds when the folder is already there. Its result is not looked at here: a folder that
// can't be made shows up as a failed save() in the caller. The name "income_form_edit" gives a
// path ending in /gallery/income_form_edit.png.
QString galleryPath(const QString& name) {
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Adds form helpers to the shared fixture, which supplies the window and the database. Screens and
// dialogs are looked up in the window's widget tree when needed, so the fixture keeps no pointer
// to them.
class PaycheckFormTest : public Controls2Test {
 protected:
  // The time of day is pinned to 9:00, but the date is the real current one. Expected dates must
  // therefore be worked out from clock.now() and not written as constants.
  ScopedClockOverride clock{QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch()};

  // Without a tier the column stays null. Tests that rely on a preselected deposit account pass
  // "primary" for one of the accounts.
  void addAccount(const QString& id, const QString& name, std::optional<QString> tier = {}) {
    auto a = BankAccountsCompanion::insert(id, name, 1);
    a.accountTier = tier;
    db().insert(a);
  }
  // The table name is joined into the SQL because a bound parameter can't stand for an identifier.
  // COUNT(*) gives one row even for an empty table, so front() has something to read.
  qint64 count(const QString& table) {
    return db().customSelect(QStringLiteral("SELECT COUNT(*) FROM ") + table).front().at(0).toInteger();
  }
  // Opens the form the way the app does, through openAddPaycheck, and finds it in the window
  // afterwards. The accounts may still be loading on return, so callers wait on formState() before
  // they read menus or press save.
  AddEditIncomePeriodScreen* openNew(int width) {
    QWidget* w = makeShownWindow(width, 800);
    openAddPaycheck(w);
    pumpEvents();
    auto* s = w->findChild<AddEditIncomePeriodScreen*>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Sends the text key by key, so the field reacts as it would to a user; setText() would skip the
  // textEdited signal. Clearing first keeps old text out of the new value.
  static void type(FormTextInput* input, const QString& text) {
    input->edit()->clear();
    QTest::keyClicks(input->edit(), text);
  }
  // Searches afresh on each call, because the dialog appears some time after the save and goes
  // away when closed. The result is null before that, after that, and without a window.
  PaycheckBreakdownDialog* breakdown() { return window ? window->findChild<PaycheckBreakdownDialog*>() : nullptr; }
};

}  // namespace

TEST_F(PaycheckFormTest, LoadsDefaultsAndStoresTheFirstTypeAtOnce) {
  // The primary account is inserted second, so finding "A" preselected below can't be explained by
  // insertion order.
  addAccount("B", "Joint");
  addAccount("A", "Checking", QString("primary"));
  AddEditIncomePeriodScreen* s = openNew(1000);
  ASSERT_TRUE(waitFor([&] { return s->formState().bankAccounts.size() == 2; }));
  pumpEvents();
  IncomePeriodForm* form = s->form();
  EXPECT_EQ(form->depositMenu()->combo()->currentData().toString(), "A");
  EXPECT_EQ(form->depositMenu()->labelWidget()->text(), "Deposited to account *");

  auto* prompt = s->findChild<FirstEntryTypePrompt*>();
  ASSERT_TRUE(prompt && prompt->isVisible());
  // The answer keeps the box in place: the fields under it stay under the pointer.
  const QPoint amountAt = form->amountInput()->mapTo(form, QPoint());
  click(s->findChild<ChipButton*>("typeChip_gig"));
  pumpEvents();
  // The chosen type is stored by the click itself: no save has been pressed at this point.
  EXPECT_EQ(appConfigDao(db()).getValue(kDefaultIncomeTypeKey), "gig");
  EXPECT_TRUE(prompt->isSettled());
  EXPECT_FALSE(s->findChild<ChipButton*>("typeChip_gig")->isVisible());
  EXPECT_TRUE(prompt->findChild<QLabel*>("typePromptText")->text().contains("Gig / Freelance"));
  EXPECT_EQ(form->amountInput()->mapTo(form, QPoint()), amountAt);
  EXPECT_EQ(form->typeMenu()->combo()->currentData().toString(), "gig");

  // Posted unless the user says pending; the date does not change that.
  EXPECT_EQ(form->statusButton()->selected(), "posted");
  // The status is still untouched here, so this proves that a new date alone does not move it away
  // from "posted".
  click(form->dateRow()->chips().at(1));
  pumpEvents();
  EXPECT_EQ(form->statusButton()->selected(), "posted");
  // Now the user has chosen a status, and the next date chip must leave that choice alone too.
  click(form->statusButton()->button("pending"));
  click(form->dateRow()->chips().at(6));
  pumpEvents();
  EXPECT_EQ(form->statusButton()->selected(), "pending");
}

TEST_F(PaycheckFormTest, SplitsNeedAFreeAccountAndRelabelTheDeposit) {
  addAccount("A", "Checking", QString("primary"));
  addAccount("B", "Joint");
  addAccount("C", "Savings");
  AddEditIncomePeriodScreen* s = openNew(1000);
  ASSERT_TRUE(waitFor([&] { return s->formState().bankAccounts.size() == 3; }));
  IncomePeriodForm* form = s->form();
  // Three accounts less the deposit account leave two for splits. The first split relabels the
  // deposit menu, the second uses up the last free account and so disables the button.
  click(form->addSplitButton());
  ASSERT_TRUE(waitFor([&] { return s->formState().splits.size() == 1; }));
  pumpEvents();
  EXPECT_EQ(form->depositMenu()->labelWidget()->text(), "Primary account *");
  click(form->addSplitButton());
  ASSERT_TRUE(waitFor([&] { return s->formState().splits.size() == 2; }));
  pumpEvents();
  EXPECT_FALSE(form->addSplitButton()->isEnabled());
  auto cards = s->findChildren<SplitCard*>();
  ASSERT_EQ(cards.size(), 2);
  // The deposit account is left out of the split menu, but the account used by the other split is
  // still offered.
  EXPECT_EQ(cards[0]->accountMenu()->combo()->count(), 2);  // B and C
}

TEST_F(PaycheckFormTest, SavingShowsTheBreakdownAndClosesAfterIt) {
  addAccount("A", "Checking", QString("primary"));
  AddEditIncomePeriodScreen* s = openNew(1000);
  ASSERT_TRUE(waitFor([&] { return !s->formState().bankAccounts.empty(); }));
  // A QPointer turns null when its object is deleted. The wait at the end can thus accept a route
  // that is closed as well as one that is already gone, without touching freed memory.
  QPointer<FormRoute> route(FormRoute::of(s));
  ASSERT_FALSE(route.isNull());
  type(s->form()->amountInput(), "2000");
  click(s->form()->saveButton());
  ASSERT_TRUE(waitFor([&] { return breakdown() && !breakdown()->isLoading(); }));
  EXPECT_EQ(count("income_periods"), 1);
  // Nobody answered the type prompt in this test, so here it is the save that stores the default
  // type.
  EXPECT_EQ(appConfigDao(db()).getValue(kDefaultIncomeTypeKey), "salary");
  // No bills or subscriptions were seeded, so nothing is taken off and the whole 2,000 remains.
  auto* full = breakdown()->findChild<QLabel*>("breakdownFull");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->text(), "Your full $2,000.00 is available.");
  // It looks at the saved paycheck's own span, as safe to spend does.
  const IncomePeriod saved = incomeDao(db()).getAllIncomePeriodsForPrediction().front();
  EXPECT_EQ(breakdown()->span(), paySpanOf(saved.payDate, saved.nextExpectedDate));
  // A press outside does not close it.
  pressOutside(topOverlay(window.get()));
  pumpEvents();
  ASSERT_NE(breakdown(), nullptr);
  // The form outlives its save for as long as the breakdown shows; closing the breakdown is what
  // lets the route finish.
  click(breakdown()->findChild<QToolButton*>("closeBreakdown"));
  EXPECT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
}

TEST_F(PaycheckFormTest, RefusedWritesAreSaidAndNeverDoubleThePaycheck) {
  addAccount("A", "Checking", QString("primary"));
  AddEditIncomePeriodScreen* s = openNew(1000);
  ASSERT_TRUE(waitFor([&] { return !s->formState().bankAccounts.empty(); }));
  type(s->form()->amountInput(), "1,000");

  // Splits that take the whole pay stop the save before anything is written.
  s->formState().bankAccounts.push_back(s->formState().bankAccounts.front());
  // Account Z exists only in the form state, as a renamed copy of A. That is enough, since this
  // save must be refused before the database is involved.
  s->formState().bankAccounts.back().id = "Z";
  // This is the exact boundary: a split of 1,000.00 against a pay of 1,000 leaves 0 and is already
  // refused.
  s->formState().splits = {{QString("Z"), "1,000.00"}};
  // The state was changed directly and not through the widgets, so they have to be rebuilt from it
  // before the click.
  s->redraw();
  click(s->form()->saveButton());
  EXPECT_EQ(snackText(window.get()), "Split total cannot equal or exceed the income amount");
  EXPECT_EQ(count("income_periods"), 0);
  s->formState().splits.clear();

  // A refused deduction leaves no rows; the retry writes exactly one paycheck.
  s->formState().deductions = {{"", std::nullopt, "45"}};
  s->redraw();
  // A deduction is stored as an expenses row, so blocking that table makes the save fail on the
  // deduction while the paycheck itself is fine.
  failWritesTo("expenses");
  click(s->form()->saveButton());
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving income: ")) << snackText(window.get()).toStdString();
  EXPECT_EQ(count("income_periods"), 0);
  // The saving flag has to be cleared after a failure, or the form would stay locked and the retry
  // below could not run.
  EXPECT_FALSE(s->isSaving());
  allowWritesTo("expenses");

  // A pay stub the store refuses: the paycheck stands, the message shows, the breakdown follows.
  s->setPendingAttachments({std::make_shared<PendingAttachment>(PendingAttachment{"stub.exe", "application/octet-stream", "MZ"})});
  click(s->form()->saveButton());
  ASSERT_TRUE(waitFor([&] { return breakdown() != nullptr; }));
  EXPECT_TRUE(snackText(window.get()).startsWith("Error saving income: ")) << snackText(window.get()).toStdString();
  // The failed attempt and the retry together leave one paycheck and one expense. The deduction
  // was still in the form state, so it is written without being entered again.
  EXPECT_EQ(count("income_periods"), 1);
  EXPECT_EQ(count("expenses"), 1);
  s->save();  // a second press while the breakdown shows writes nothing
  EXPECT_EQ(count("income_periods"), 1);
}

TEST_F(PaycheckFormTest, AnEditSavesOnlyItsRowAndShowsNoBreakdown) {
  addAccount("A", "Checking", QString("primary"));
  // The row starts with gross 2500 and net 2000, as the gross field and the later net check show.
  // The time is one day before the pinned clock: 24 x 60 x 60 x 1000 = 86,400,000 ms.
  auto row = IncomePeriodsCompanion::insert("p1", 2500, 2000, "salary", clock.now() - 86'400'000, 1);
  row.status = QString("pending");
  row.bankAccountId = QString("A");
  db().insert(row);
  QWidget* w = makeShownWindow(1000, 800);
  openPaycheckForm(w, incomeDao(db()).getIncomePeriodById("p1"), std::nullopt);
  pumpEvents();
  auto* s = w->findChild<AddEditIncomePeriodScreen*>();
  ASSERT_NE(s, nullptr);
  QPointer<FormRoute> route(FormRoute::of(s));
  ASSERT_FALSE(route.isNull());
  EXPECT_EQ(s->form()->saveButton()->text(), "Save Changes");
  // Splits and the first type prompt belong to a new paycheck. In an edit they are not built at
  // all, so the lookups give null and not a hidden widget.
  EXPECT_EQ(s->form()->addSplitButton(), nullptr);
  EXPECT_EQ(s->findChild<FirstEntryTypePrompt*>(), nullptr);
  EXPECT_EQ(s->form()->grossInput()->edit()->text(), "2,500.00");
  type(s->form()->amountInput(), "2,100");
  click(s->form()->saveButton());
  EXPECT_TRUE(waitFor([&] { return route.isNull() || route->isClosed(); }));
  EXPECT_EQ(breakdown(), nullptr);
  EXPECT_DOUBLE_EQ(incomeDao(db()).getIncomePeriodById("p1")->net, 2100);
  EXPECT_EQ(count("income_periods"), 1);
  // The edited row has the type "salary", yet saving it must not turn that into the default for
  // new paychecks.
  EXPECT_EQ(appConfigDao(db()).getValue(kDefaultIncomeTypeKey), std::nullopt);
}

TEST_F(PaycheckFormTest, BreakdownShowsRemainderAndDueColours) {
  QWidget* w = makeShownWindow(1280, 800);
  const QDate payDay = QDateTime::fromMSecsSinceEpoch(clock.now()).date();
  // Opened without a form or a saved paycheck: a span of 14 days from the pinned day and an amount
  // of 500. The database holds no bills, so the empty label comes first.
  showPaycheckBreakdownDialog(w, PaySpan{payDay, payDay.addDays(14)}, 500);
  ASSERT_TRUE(waitFor([&] { return breakdown() && !breakdown()->isLoading(); }));
  EXPECT_NE(breakdown()->findChild<QLabel*>("breakdownEmpty"), nullptr);

  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.now()).date();
  // Counts in calendar days and then takes local midnight. Adding multiples of 24 hours would miss
  // midnight when the clocks change in between.
  auto at = [&](int days) { return QDateTime(today.addDays(days), QTime(0, 0)).toMSecsSinceEpoch(); };
  // Replaces the loaded items. The sum is 120 + 400 + 15.99 = 535.99, and 500 - 535.99 gives the
  // -35.99 expected below, drawn in the error colour because it is negative.
  breakdown()->showItems({{"Visa charge", 120, BreakdownItemType::ccCharge, at(0)},
                          {"Rent", 400, BreakdownItemType::recurringBill, at(1)},
                          {"Streaming", 15.99, BreakdownItemType::subscription, at(8)}});
  pumpEvents();
  auto* remaining = breakdown()->findChild<QLabel*>("breakdownRemaining");
  ASSERT_NE(remaining, nullptr);
  EXPECT_EQ(remaining->text(), "-$35.99");
  EXPECT_EQ(remaining->property("amountColor").value<QColor>(), appColors().error);
  QList<QColor> colours;
  // The chips come in row order, which ties the days 0, 1 and 8 to the now, soon and later
  // colours.
  for (QLabel* chip : breakdown()->findChildren<QLabel*>("dueChip")) colours << chip->property("dueColor").value<QColor>();
  EXPECT_EQ(colours, QList<QColor>({QColor::fromRgba(kDueNowColor), QColor::fromRgba(kDueSoonColor),
                                    QColor::fromRgba(kDueLaterColor)}));
  // The dialog grows to its rows: in an 800 px window three rows need no scrolling.
  auto* area = breakdown()->findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "content area " << area->height() << " px high";
  ASSERT_TRUE(breakdown()->grab().save(galleryPath("income_breakdown")));
  ASSERT_TRUE(w->grab().save(galleryPath("income_breakdown_1280x800")));
}

// Takes three pictures: a new form at 1000 px, the same at 400 px, and an edit. The assertions
// cover loading and saving the files; how the form looks is left to the person viewing them.
TEST_F(PaycheckFormTest, GalleryShots) {
  addAccount("A", "Checking", QString("primary"));
  addAccount("B", "Joint");
  investmentsDao(db()).insertAccount({"Work 401(k)", QString("401k"), {}, {}, 0, true, false});
  AddEditIncomePeriodScreen* s = openNew(1000);
  ASSERT_TRUE(waitFor([&] { return s->formState().bankAccounts.size() == 2; }));
  s->formState().splits = {{QString("B"), "300"}};
  s->formState().deductions = {{"Child Care", std::nullopt, "45"}};
  s->formState().setLogInvestment(true);
  s->redraw();
  pumpEvents();
  ASSERT_TRUE(window->grab().save(galleryPath("income_form_dialog_1000")));

  // Destroys the first form with its window. Otherwise the next lookup could meet widgets of the
  // old one.
  window.reset();
  AppSession::current();
  AddEditIncomePeriodScreen* page = openNew(400);
  ASSERT_TRUE(waitFor([&] { return page->formState().bankAccounts.size() == 2; }));
  pumpEvents();
  ASSERT_TRUE(window->grab().save(galleryPath("income_form_page_400")));

  window.reset();
  auto row = IncomePeriodsCompanion::insert("p1", 2500, 2000, "salary", clock.now(), 1);
  db().insert(row);
  QWidget* w = makeShownWindow(1000, 800);
  openPaycheckForm(w, incomeDao(db()).getIncomePeriodById("p1"), std::nullopt);
  pumpEvents(6);
  ASSERT_TRUE(window->grab().save(galleryPath("income_form_edit")));
}
