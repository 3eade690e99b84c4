/*
 * Checks the income detail pages, the side panel with the same details, and the income screen that
 * picks between them by width. Helpers insert rows and open a page on the returned copy, and the
 * tests then read labels and detail values or press the buttons of the topmost overlay. Archiving
 * is confirmed in the database through the is_hidden flag. Many checks depend on whether a widget
 * still exists, so pending events and deferred deletions are run before looking.
 */
#include <QScrollArea>
#include <QToolButton>

#include "app/app_router.h"
#include "features/income/income_detail_logic.h"
#include "features/income/ui/components/income_detail_panel.h"
#include "features/income/ui/components/income_list_rows.h"
#include "features/income/ui/income_period_detail_screen.h"
#include "features/income/ui/income_screen.h"
#include "features/income/ui/money_received_detail_screen.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "money_received_fixture.h"

using namespace cw;
using namespace cw::test;
using namespace cw::income;

namespace {

// Adds paychecks, received money and accounts with an institution to the base fixture, plus
// helpers for showing pages and answering dialogs.
class IncomeDetailTest : public MoneyReceivedTest {
 protected:
  void SetUp() override {
    MoneyReceivedTest::SetUp();
    registerIncomePeriodFormOpener();  // the detail pages' Edit opens it by name
  }
  void TearDown() override {
    // Openers are held by AppRouter itself and not by the fixture, so one left registered would
    // outlast this test.
    AppRouter::unregisterOpener("IncomePeriodForm");
    MoneyReceivedTest::TearDown();
  }
  // The institution gets an id derived from the account's, so "inst" belongs to "fi-inst". It is
  // inserted before the account that refers to it.
  void addInstitutionAccount(const QString& id, const QString& name, const QString& institution) {
    db().insert(FinancialInstitutionsCompanion::insert("fi-" + id, institution, "#1565C0", "#FFFFFF", now()));
    auto a = BankAccountsCompanion::insert(id, name, 1);
    a.institutionId = QString("fi-" + id);
    db().insert(a);
  }
  // Returns the row as read back from the database. Tests may change this copy before showing it,
  // and the stored row stays as it was.
  IncomePeriod paycheck(const QString& id, double gross, double net, const QString& type = "salary") {
    auto p = IncomePeriodsCompanion::insert(id, gross, net, type, now(), now());
    db().insert(p);
    return *incomeDao(db()).getIncomePeriodById(id);
  }
  MoneyReceivedData received(const QString& id, std::optional<QString> account = {}, const QString& type = "person") {
    auto r = MoneyReceivedCompanion::insert(id, "Mom", 75, now(), now());
    r.sourceType = type;
    r.bankAccountId = account;
    db().insert(r);
    return row(id);
  }
  // Opens a detail page on the row in a new window and returns the page. It may be deleted when
  // archiving or editing closes it, so tests that go on to check its life hold it in a QPointer.
  template <class Screen, class Row>
  Screen* show(Row r, int width = 600) {
    QWidget* w = makeShownWindow(width, 800);
    openFormAsPage(w, [r](bool) { return new Screen(r); });
    pumpEvents();
    auto* s = w->findChild<Screen*>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Reads only the topmost overlay. With none open the list is empty, so a contains check on it
  // fails instead of crashing.
  QStringList overlayTexts() {
    QStringList out;
    if (ModalOverlay* o = topOverlay(window.get()))
      for (const QLabel* l : o->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  // Presses a button of the topmost overlay by object name. A failed ASSERT here leaves only this
  // helper, and the calling test carries on.
  void press(const char* name) {
    ModalOverlay* o = topOverlay(window.get());
    ASSERT_TRUE(o) << name;
    auto* b = o->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    click(b);
    pumpEvents();
    // Widgets released with deleteLater aren't necessarily gone after normal event handling.
    // Forcing the deletions here lets callers check a QPointer right after the press.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Gives 1 for a row that is present and not archived, and 0 for one that is archived or missing.
  qint64 visible(const QString& table, const QString& id) {
    return count(QString("SELECT COUNT(*) FROM %1 WHERE id = '%2' AND is_hidden = 0").arg(table, id));
  }
};

}  // namespace

TEST_F(IncomeDetailTest, MoneyReceivedShowsItsAccountTypeAndTransferSource) {
  addAccount("plain", "Checking");
  addInstitutionAccount("inst", "Savings", "First Bank");
  addAccount("gone", "Old");
  // Hides the account without touching the record that will point to it: in the "archived" case
  // the account id is set, yet the page has to say "No account".
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'gone'", {}, {"bank_accounts"});
  struct Case {
    const char* id;
    std::optional<QString> account;
    const char* type;
    const char* accountLabel;
    const char* typeLabel;
  } cases[] = {
      {"none", std::nullopt, "person", "No account", "From a Person"},
      {"archived", QString("gone"), "tax_refund", "No account", "Tax Refund"},
      {"named", QString("plain"), "gift", "Checking", "Other"},
      {"institution", QString("inst"), "my_custom_type", "Savings - First Bank", "Other"},
  };
  // "gift" and "my_custom_type" have no label of their own here and both read "Other". None of
  // these records came from a transfer, so that row must be empty.
  for (const Case& c : cases) {
    auto* s = show<MoneyReceivedDetailScreen>(received(c.id, c.account, c.type));
    EXPECT_EQ(s->detailValue("Account"), c.accountLabel) << c.id;
    EXPECT_EQ(s->findChild<QLabel*>("incomeDetailKind")->text(), c.typeLabel) << c.id;
    EXPECT_EQ(s->detailValue("Transfer from"), "") << c.id;
  }

  // The receiving side of a transfer names the sending account alone.
  const QString t = transfersDao(db()).logTransfer(200, "inst", "plain", now());
  // Logging the transfer also creates a money received record for the target account, and the
  // transfer keeps its id.
  const QString mr = transfersDao(db()).getTransferById(t)->moneyReceivedId;
  auto* s = show<MoneyReceivedDetailScreen>(row(mr));
  // Just "Savings", while the Account row in the table above gives the same account as "Savings -
  // First Bank".
  EXPECT_EQ(s->detailValue("Transfer from"), "Savings");
  EXPECT_EQ(s->detailValue("Account"), "Checking");
}

TEST_F(IncomeDetailTest, PaycheckPageShowsWithheldDatesAndThePaychecksBreakdown) {
  // Gross equals net and no source is set, so this covers the fallbacks: a zero amount withheld is
  // still listed, and the title is the general "Paycheck".
  IncomePeriod p = paycheck("p1", 1500, 1500, "other");
  auto* s = show<IncomePeriodDetailScreen>(p);
  EXPECT_EQ(s->findChild<QLabel*>("incomeDetailTitle")->text(), "Paycheck");
  EXPECT_EQ(s->findChild<QLabel*>("incomeDetailKind")->text(), "Income");
  QStringList stats;
  for (const QLabel* l : s->findChildren<QLabel*>()) stats << l->text();
  EXPECT_TRUE(stats.contains("Withheld"));
  EXPECT_TRUE(stats.contains("$0.00"));
  EXPECT_EQ(s->detailValue("Account"), "No account");
  // An empty detailValue stands for a row that isn't filled, which is expected for each optional
  // field here.
  for (const char* unset : {"Period Start", "Period End", "Next Expected", "Notes"})
    EXPECT_EQ(s->detailValue(unset), "") << unset;

  click(s->findChild<QPushButton*>("viewPaycheckBreakdown"));
  pumpEvents();
  auto* dialog = window->findChild<PaycheckBreakdownDialog*>();
  ASSERT_NE(dialog, nullptr);
  // No next pay date: a month on from the pay date, as safe to spend counts it.
  const QDate today = QDateTime::fromMSecsSinceEpoch(now()).date();
  // First day of the next month; December wraps, as 12 % 12 + 1 gives 1 with the year raised. The
  // day is then capped at that month's length: from January 31, 2024 the span ends on February 29.
  const QDate monthOn(today.month() == 12 ? today.year() + 1 : today.year(), today.month() % 12 + 1, 1);
  EXPECT_EQ(dialog->span(), (PaySpan{today, QDate(monthOn.year(), monthOn.month(),
                                                  std::min(today.day(), monthOn.daysInMonth()))}));
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();

  // Set dates show, and the breakdown runs to the next expected one.
  p.incomeType = "gig";
  // Only the copy changes, without an update in the database, so the new title and dates prove
  // that the page displays the row it was given.
  p.incomeSource = QString("Studio");
  p.periodStart = now() - 13 * 86400000LL;
  p.periodEnd = now();
  p.nextExpectedDate = now() + 7 * 86400000LL;
  p.gross = 2000;
  s = show<IncomePeriodDetailScreen>(p);
  EXPECT_EQ(s->findChild<QLabel*>("incomeDetailTitle")->text(), "Studio");
  EXPECT_EQ(s->findChild<QLabel*>("incomeDetailKind")->text(), "Gig / Freelance");
  for (const char* set : {"Period Start", "Period End", "Next Expected"}) EXPECT_NE(s->detailValue(set), "") << set;
  s->showBreakdown();
  pumpEvents();
  // Seven days here, where the fallback of a month would have been used without nextExpectedDate.
  EXPECT_EQ(window->findChild<PaycheckBreakdownDialog*>()->span(), (PaySpan{today, today.addDays(7)}));
}

TEST_F(IncomeDetailTest, ArchiveDialogsAskTheirOwnQuestionAndCancelKeepsTheRow) {
  auto* s = show<IncomePeriodDetailScreen>(paycheck("p1", 1200, 1000));
  // Turns null when the page is deleted, which tells a closed page from one that is still there.
  QPointer<QWidget> page(s);
  click(s->findChild<QPushButton*>("archivePaycheck"));
  pumpEvents();
  EXPECT_TRUE(overlayTexts().contains("Archive Paycheck?"));
  EXPECT_TRUE(overlayTexts().contains("This paycheck will be removed from your income list."));
  press("confirmCancel");
  EXPECT_EQ(visible("income_periods", "p1"), 1);
  EXPECT_TRUE(page);
  // Calls the method behind the archive button directly. This time the question is accepted, so
  // the row is hidden and the page closes.
  s->confirmArchive();
  pumpEvents();
  press("confirmAccept");
  EXPECT_EQ(visible("income_periods", "p1"), 0);
  EXPECT_FALSE(page);

  // Only the wording is checked here; the dialog is left unanswered.
  auto* m = show<MoneyReceivedDetailScreen>(received("m1"));
  click(m->findChild<QPushButton*>("archiveMoneyReceived"));
  pumpEvents();
  EXPECT_TRUE(overlayTexts().contains("Archive Record?"));
  EXPECT_TRUE(overlayTexts().contains("This money received record will be removed from your list."));
}

TEST_F(IncomeDetailTest, ArchivingALoanRepaymentPutsItBackOnTheLoan) {
  auto& loans = loansDao(db());
  const QString given = loans.insertLoanGiven("Sam", 500, now() - 86400000LL * 30, {}, {});
  LoanGivenRepaymentInput r;
  r.amount = 120;
  r.receivedDate = now();
  // The id is chosen by the test, so that the record created by the repayment can be fetched again
  // as "mr-sam".
  r.moneyReceivedId = "mr-sam";
  loans.logLoanGivenPayment(given, r);
  ASSERT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 380.0);
  auto* s = show<MoneyReceivedDetailScreen>(row("mr-sam"));
  s->confirmArchive();
  pumpEvents();
  press("confirmAccept");
  EXPECT_EQ(visible("money_received", "mr-sam"), 0);
  // The 120 repaid had brought the loan from 500 down to 380. Archiving the record must hide it
  // and also put the 120 back, or the loan would count money that is no longer listed.
  EXPECT_EQ(loans.getLoanGivenById(given)->outstandingBalance, 500.0);
}

TEST_F(IncomeDetailTest, AFailedArchiveIsSaidAndThePageStays) {
  auto* s = show<IncomePeriodDetailScreen>(paycheck("p1", 1200, 1000));
  QPointer<QWidget> page(s);
  // Set only after the paycheck is inserted, since it would block that write too.
  failWritesTo("income_periods");
  s->confirmArchive();
  pumpEvents();
  press("confirmAccept");
  // The page must outlive the failed write, as the record is still active and the user can try
  // again.
  EXPECT_TRUE(page);
  EXPECT_EQ(visible("income_periods", "p1"), 1);
  EXPECT_TRUE(snackText(window.get()).startsWith("Error archiving paycheck: ")) << snackText(window.get()).toStdString();
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(IncomeDetailTest, EditClosesThePageThenOpensTheForm) {
  auto* s = show<IncomePeriodDetailScreen>(paycheck("p1", 1200, 1000), 1000);
  QPointer<QWidget> page(s);
  click(s->findChild<QPushButton*>("editPaycheck"));
  pumpEvents();
  // The page is released with a deferred deletion, so it has to be carried out before the check
  // that the page is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
  auto* form = window->findChild<AddEditIncomePeriodScreen*>();
  ASSERT_NE(form, nullptr);
  // Editing mode shows that the form was opened on the existing paycheck and not as a blank one.
  EXPECT_TRUE(form->formState().isEditing());
}

TEST_F(IncomeDetailTest, PanelShowsGrossOnlyWhenItDiffersAndNeverClosesItself) {
  // Counters for the panel's two callbacks. They tell whether the panel reports a close or an
  // archive to its owner.
  int closed = 0, archived = 0;
  makeShownWindow(360, 700);
  // Net is 1000 in both cases. A gross of 1000 equals it and gives an empty row, while 1250
  // differs and is shown.
  struct Case {
    double gross;
    const char* grossRow;
  } cases[] = {{1000, ""}, {1250, "$1,250.00"}};
  for (const Case& c : cases) {
    // The gross makes the ids differ, "p1000" and "p1250", so the second insert doesn't clash with
    // the first.
    const QString id = QString("p%1").arg(c.gross);
    auto* panel = new IncomeDetailPanel(PeriodEntry{paycheck(id, c.gross, 1000)}, QString("Checking"),
                                        [&] { ++closed; }, [&] { ++archived; }, window.get());
    EXPECT_EQ(panel->detailValue("Gross"), c.grossRow);
    EXPECT_EQ(panel->detailValue("Type"), "Salary / W-2");
    EXPECT_EQ(panel->detailValue("Account"), "Checking");
    EXPECT_EQ(panel->findChild<QLabel*>("incomePanelAmount")->text(), "+$1,000.00");
    delete panel;
  }
  auto* panel = new IncomeDetailPanel(ReceivedEntry{received("m1")}, std::nullopt, [&] { ++closed; },
                                      [&] { ++archived; }, window.get());
  panel->resize(360, 700);
  panel->show();
  EXPECT_EQ(panel->detailValue("Type"), "Money Received");
  // Without an account the panel leaves the row empty, unlike the detail page, which says "No
  // account".
  EXPECT_EQ(panel->detailValue("Account"), "");
  QPointer<QWidget> alive(panel);
  panel->archive();
  pumpEvents();
  EXPECT_TRUE(overlayTexts().contains("Archive?"));
  EXPECT_TRUE(overlayTexts().contains("Archive this income entry? It will be removed from the list."));
  press("confirmAccept");
  EXPECT_EQ(visible("money_received", "m1"), 0);
  // The panel hides the record and reports it once, but stays alive: removing it is up to whoever
  // owns it. The close button below works the same way.
  EXPECT_EQ(archived, 1);
  EXPECT_TRUE(alive);
  click(panel->findChild<QToolButton*>("closeIncomePanel"));
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(alive);
}

// The layout changes between 819 and 820 pixels, and the test takes one width on each side of that
// edge.
TEST_F(IncomeDetailTest, IncomeScreenOpensPagesNarrowAndThePanelWide) {
  paycheck("p1", 1200, 1000);
  received("m1");
  // Narrow: a tap pushes the detail page with the row.
  QWidget* w = makeShownWindow(819, 800);
  auto* screen = new IncomeScreen(w);
  screen->resize(w->size());
  screen->show();
  // Rows are looked up only once both the list and the prediction are ready.
  ASSERT_TRUE(waitFor([&] { return screen->hasLoaded() && screen->predictionComputed(); }));
  pumpEvents();
  // The key joins the kind of entry and its id, as in "received-m1" or "period-p1", which picks
  // the right row whatever the list order.
  for (IncomeEntryRow* r : screen->findChildren<IncomeEntryRow*>())
    if (r->property("entryKey") == "received-m1") click(r);
  pumpEvents();
  auto* page = w->findChild<MoneyReceivedDetailScreen*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->row().id, "m1");
  // A pushed page isn't a selection; the key is set only for the panel.
  EXPECT_EQ(screen->selectedKey(), std::nullopt);

  // Wide: the panel, and archiving from it goes back to "Select an entry".
  w = makeShownWindow(820, 800);
  screen = new IncomeScreen(w);
  screen->resize(w->size());
  screen->show();
  ASSERT_TRUE(waitFor([&] { return screen->hasLoaded() && screen->predictionComputed(); }));
  pumpEvents();
  // Clears widgets already marked for deletion, so the search below doesn't find and click a row
  // that is on its way out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (IncomeEntryRow* r : screen->findChildren<IncomeEntryRow*>())
    if (r->property("entryKey") == "period-p1") click(r);
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* panel = screen->findChild<IncomeDetailPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->property("entryKey").toString(), "period-p1");
  EXPECT_EQ(panel->detailValue("Gross"), "$1,200.00");
  panel->archive();
  pumpEvents();
  press("confirmAccept");
  // The list is refreshed after the archive, not necessarily at once, so the test waits for the
  // two entries to become one.
  ASSERT_TRUE(waitFor([&] { return screen->entries().size() == 1; }));
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen->selectedKey(), std::nullopt);
  // The panel itself must be gone, not just deselected, with the placeholder in its place.
  EXPECT_EQ(screen->findChild<IncomeDetailPanel*>(), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("emptyIncomePanel"), nullptr);
}

TEST_F(IncomeDetailTest, PredictionReadsVisiblePaychecksOldestFirst) {
  // Inserted out of date order on purpose. With "gone" archived, the expected order is "a" at 30
  // days, "b" at 10 and "c" at 2.
  for (const auto& [id, type, daysAgo] : std::vector<std::tuple<QString, QString, int>>{
           {"b", "gig", 10}, {"a", "salary", 30}, {"c", "salary", 2}, {"gone", "salary", 20}}) {
    auto p = IncomePeriodsCompanion::insert(id, 100, 90, type, now() - daysAgo * 86400000LL, now());
    db().insert(p);
  }
  incomeDao(db()).archiveIncomePeriod("gone");
  const auto read = paycheckTypesAndDates(db());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].incomeType, "salary");
  EXPECT_EQ(read[0].payDate, now() - 30 * 86400000LL);
  EXPECT_EQ(read[1].incomeType, "gig");
  EXPECT_EQ(read[2].payDate, now() - 2 * 86400000LL);
  // The same view as over the full rows.
  const auto slim = incomePredictionFor(read);
  // The short read must lead to the same card as the full rows. For the result, only its presence
  // is compared, not its content.
  const auto full = incomePredictionFor(incomeDao(db()).getAllIncomePeriodsForPrediction());
  EXPECT_EQ(slim.showCard, full.showCard);
  EXPECT_EQ(slim.incomeType, full.incomeType);
  EXPECT_EQ(slim.result.has_value(), full.result.has_value());
}

TEST_F(IncomeDetailTest, OpenersWithAnIdGetTheRowOnce) {
  registerIncomeDetailScreens();
  paycheck("p1", 1200, 1000);
  // The caller owns the screen that buildScreen returns, hence the unique_ptr.
  std::unique_ptr<QWidget> page(AppRouter::buildScreen("IncomePeriodDetailScreen", {{"id", "p1"}}));
  auto* detail = qobject_cast<IncomePeriodDetailScreen*>(page.get());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->paycheck().net, 1000);
  // An unknown record says so instead of failing.
  std::unique_ptr<QWidget> gone(AppRouter::buildScreen("MoneyReceivedDetailScreen", {{"id", "nope"}}));
  // For an unknown id the router still returns a widget, but a plain notice instead of the detail
  // screen.
  EXPECT_EQ(qobject_cast<MoneyReceivedDetailScreen*>(gone.get()), nullptr);
  QStringList shown;
  for (const QLabel* l : gone->findChildren<QLabel*>()) shown << l->text();
  EXPECT_TRUE(shown.contains("This record is no longer available."));
  // The registrations belong to AppRouter and would otherwise remain for later tests.
  AppRouter::unregisterScreen("IncomePeriodDetailScreen");
  AppRouter::unregisterScreen("MoneyReceivedDetailScreen");
}

TEST_F(IncomeDetailTest, Gallery) {
  // The account must really be stored, because the pages receive only its id and look up the name.
  // The other details below are set on the copies alone.
  addInstitutionAccount("A", "Everyday Checking", "First Bank");
  IncomePeriod p = paycheck("p1", 2860.5, 2145.67);
  p.incomeSource = QString("Northwind Traders");
  p.bankAccountId = QString("A");
  p.periodStart = now() - 13 * 86400000LL;
  p.periodEnd = now();
  p.nextExpectedDate = now() + 14 * 86400000LL;
  p.notes = QString("Includes overtime for the inventory week.");
  MoneyReceivedData m = received("m1", QString("A"), "reimbursement");
  m.source = "Office supplies refund";
  m.notes = QString("Expense report #118");
  for (int w : {400, 900}) {
    show<IncomePeriodDetailScreen>(p, w);
    saveGalleryShot(window.get(), QString("income_period_detail_%1").arg(w));
    show<MoneyReceivedDetailScreen>(m, w);
    saveGalleryShot(window.get(), QString("money_received_detail_%1").arg(w));
  }
  makeShownWindow(360, 640);
  // The panel, by contrast, is handed its account label as text. Its callbacks do nothing, as no
  // button is pressed.
  auto* panel = new IncomeDetailPanel(PeriodEntry{p}, QString("Everyday Checking"), [] {}, [] {}, window.get());
  panel->resize(360, 640);
  panel->show();
  pumpEvents();
  saveGalleryShot(window.get(), "income_detail_panel");
}
