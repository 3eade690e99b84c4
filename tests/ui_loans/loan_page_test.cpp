/*
 * Drives the loan page from stored loans and payments to what the user sees: header, tabs, ledger,
 * side panels, sheets and pictures. A test usually writes rows through the fixture, opens the page
 * on a page stack, waits for its provider to load, then acts on child widgets and reads them back.
 * Changes travel through the database and the event queue, so settle() or waitFor() has to run
 * between an action and the check on its result. Width matters throughout: wide pages show panels
 * beside the ledger, while narrow ones open them as sheets. The first test covers the plain helper
 * functions and needs no page.
 */
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/loans/loan_page_provider.h"
#include "features/loans/ui/loan_page/components/loan_page_panels.h"
#include "features/loans/ui/components/loan_interest_calculator.h"
#include "features/loans/ui/loan_page/components/loan_page_header.h"
#include "features/loans/ui/loan_page/components/loan_payoff_tab.h"
#include "features/loans/ui/loan_page/loan_page.h"
#include "features/loans/loan_payment_plan.h"
#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"
#include "loan_screens_fixture.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoanPageTest : public LoanScreensTest {
 protected:
  PageStack* stack = nullptr;

  // This override replaces the base SetUp, so the base must be called by hand. Registering the
  // screen lets the router test resolve "/loans/detail" to a page.
  void SetUp() override {
    LoanScreensTest::SetUp();
    registerLoanPageScreen();
  }
  // The defaults describe a loan with an APR, a minimum and a due day, which is enough for a "Next
  // payment due" row. Pass std::nullopt to take one of these away. The name is built from the id,
  // so "L1" gives the title "L1 loan". The row is read back after the insert, so the returned loan
  // holds what the database stored.
  Loan addLoan(const QString& id, double principal, double balance, std::optional<double> apr = 0.065,
               std::optional<double> minPayment = 250, std::optional<qint64> dueDay = 21) {
    auto l = LoansCompanion::insert(id, id + QStringLiteral(" loan"), principal, balance, clock.now());
    l.apr = apr;
    l.minPayment = minPayment;
    l.paymentDueDay = dueDay;
    l.institution = QStringLiteral("First National Bank");
    db().insert(l);
    return *loansDao(db()).getLoanById(id);
  }
  // `before` and `after` are the loan balances around the payment, from which the ledger can work
  // out a missing principal and interest split. `expenseId` links the payment to an expense, so
  // the page can be opened from that expense.
  void addPayment(const QString& id, const QString& loan, double amount, qint64 date,
                  std::optional<double> before = std::nullopt, std::optional<double> after = std::nullopt,
                  std::optional<QString> expenseId = std::nullopt) {
    auto p = LoanPaymentsCompanion::insert(id, loan, amount, date, clock.now());
    p.balanceBefore = before;
    p.newBalance = after;
    p.expenseId = std::move(expenseId);
    db().insert(p);
  }
  // Qt holds back deleteLater() deletions until control returns to the event loop, so they are
  // delivered here by hand. Without that step a panel the page has already dropped would still
  // turn up in findChild(), and the checks for nullptr would fail. The second pump handles
  // whatever the deletions set off.
  void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  // The page on a stack of its own; `below` puts another page under it.
  LoanPage* open(const QString& id, int width, LoanPageKind kind = LoanPageKind::owe,
                 std::optional<QString> selected = std::nullopt, bool below = true) {
    makeShownWindow(width, 900);
    auto* col = new QVBoxLayout(window.get());
    // With no margins the stack gets the full window width, so `width` is the width that decides
    // between the wide and narrow layouts.
    col->setContentsMargins(0, 0, 0, 0);
    stack = new PageStack;
    col->addWidget(stack);
    if (below) stack->pushPage(new QWidget);
    auto* page = new LoanPage(kind, id, std::move(selected));
    stack->pushPage(page);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
    // pointer. A failed wait is recorded and the test goes on.
    EXPECT_TRUE(waitFor([&] { return page->provider()->loaded(); }));
    settle();
    return page;
  }
  // Hidden labels are left out, because widgets may keep a label and only hide it. isVisibleTo()
  // asks whether the label would show within its window, so the answer does not depend on the
  // window itself being on screen.
  static QStringList labels(const QWidget* w, const QString& name) {
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>(name))
      if (l->isVisibleTo(w->window())) out << l->text();
    return out;
  }
};

// The text must match exactly and the first match wins. Callers pass the top overlay as the parent
// to keep the search narrow, since a dialog button can share its text with the page action that
// opened it, as "Mark settled" does.
QPushButton* buttonWithText(const QObject* parent, const QString& text) {
  if (!parent) return nullptr;
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Noon local time is far from both ends of the day, so a one-hour clock change cannot move a
// payment to a neighbouring date.
qint64 dayMs(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

}  // namespace

TEST(LoanPageLogic, OrdinalsInitialsAndColumns) {
  const std::vector<std::pair<int, QString>> ordinals{{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                      {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                      {22, "22nd"}, {23, "23rd"}, {31, "31st"}, {111, "111th"}};
  // 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, so the last two digits have to be
  // looked at before the last one.
  for (const auto& [day, text] : ordinals) EXPECT_EQ(loanOrdinal(day), text) << day;
  EXPECT_EQ(loanInitials(""), "?");
  EXPECT_EQ(loanInitials("   "), "?");
  // Only the first two words count, and leading or repeated spaces produce no empty words. Text
  // made of spaces alone gives "?", as empty text does.
  EXPECT_EQ(loanInitials("  first   national bank"), "FN");
  EXPECT_EQ(loanInitials("chase"), "C");
  const std::vector<std::pair<int, int>> widths{{300, 1}, {509, 1}, {510, 2}, {613, 2}, {614, 3}, {718, 4}, {2000, 4}};
  // The second column appears at 510 pixels and each further one needs 104 more: 614, then 718.
  // One column remains however narrow the ledger is, and the count does not go above the first
  // argument, as the 2000 pixel cases show.
  for (const auto& [w, n] : widths) EXPECT_EQ(loanLedgerVisibleColumns(4, w), n) << w;
  EXPECT_EQ(loanLedgerVisibleColumns(1, 2000), 1);
}

TEST_F(LoanPageTest, DetailRouteOpensOwedLoanOnPayments) {
  addLoan("L1", 20000, 15000);
  makeShownWindow(1280, 900);
  const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/loans/detail"), QStringLiteral("L1")});
  auto* col = new QVBoxLayout(window.get());
  col->addWidget(route.page);
  // findChild() looks only at descendants, so the cast below covers the case where the routed
  // widget is itself the loan page.
  auto* page = route.page->findChild<LoanPage*>();
  if (!page) page = qobject_cast<LoanPage*>(route.page);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(waitFor([&] { return page->provider()->loaded(); }));
  settle();
  EXPECT_EQ(page->provider()->kind(), LoanPageKind::owe);
  EXPECT_EQ(page->tab(), LoanTab::payments);
  EXPECT_EQ(page->title(), "L1 loan");
  EXPECT_EQ(page->body(), LoanPage::Body::wide);
  auto* tabs = page->findChild<SegmentedButton*>("loanTabs");
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(tabs->button("payments")->isChecked());
}

TEST_F(LoanPageTest, ArchivingClosesThePageButAFirstPageStays) {
  addLoan("L1", 20000, 15000);
  LoanPage* page = open("L1", 1280);
  // The page is deleted when it closes, and a QPointer turns null at that moment. The raw `page`
  // pointer must not be used after the archive is confirmed.
  QPointer<LoanPage> guard(page);
  ASSERT_EQ(stack->count(), 2);
  page->toggleInfo();
  settle();
  auto* info = page->findChild<LoanInfoPanel*>();
  ASSERT_NE(info, nullptr);
  info->confirmArchive();
  settle();
  buttonWithText(topOverlay(window.get()), "Archive")->click();
  EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
  EXPECT_EQ(stack->count(), 1);

  addLoan("L2", 1000, 500);
  // Passing false for `below` makes this the only page on the stack, so there is nothing to go
  // back to. The page has to stay and show the notice instead of closing.
  LoanPage* first = open("L2", 1280, LoanPageKind::owe, std::nullopt, false);
  QPointer<LoanPage> firstGuard(first);
  loansDao(db()).archiveLoan("L2");
  settle();
  settle();
  ASSERT_FALSE(firstGuard.isNull());
  EXPECT_EQ(first->body(), LoanPage::Body::missing);
  EXPECT_EQ(labels(first, "loanMissing"), QStringList{"This loan is no longer available."});
  EXPECT_EQ(first->title(), "");
}

TEST_F(LoanPageTest, UnknownLoanStaysOpenWithTheNotice) {
  LoanPage* page = open("nope", 1280);
  QPointer<LoanPage> guard(page);
  // A page lies underneath here, so this one could close. It stays because the loan was not there
  // at loading, unlike a loan that disappears while its page is open.
  settle();
  ASSERT_FALSE(guard.isNull());
  EXPECT_EQ(page->body(), LoanPage::Body::missing);
}

TEST_F(LoanPageTest, SelectionAndInfoToggling) {
  addLoan("L1", 20000, 15000);
  addPayment("p1", "L1", 300, dayMs(2026, 3, 1));
  addPayment("p2", "L1", 300, dayMs(2026, 2, 1));
  LoanPage* page = open("L1", 1280);
  EXPECT_NE(page->findChild<QWidget*>("loanEmptyPanel"), nullptr);
  // Paid rows run from newest to oldest, so index 0 is the March payment p1 and index 1 is the
  // February payment p2, whatever the order of insertion.
  page->findChild<LoanPaymentsLedger*>()->tapPaid(0);
  settle();
  ASSERT_NE(page->findChild<LoanPaymentPanel*>(), nullptr);
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>()->paymentId(), "p1");
  // A second click on the same payment deselects it.
  page->findChild<LoanPaymentsLedger*>()->tapPaid(0);
  settle();
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>(), nullptr);
  EXPECT_NE(page->findChild<QWidget*>("loanEmptyPanel"), nullptr);
  // Info keeps the selection; a payment picked meanwhile closes the info.
  page->toggleInfo();
  settle();
  EXPECT_NE(page->findChild<LoanInfoPanel*>(), nullptr);
  EXPECT_TRUE(page->findChild<QPushButton*>("loanInfoButton")->property("infoOpen").toBool());
  page->findChild<LoanPaymentsLedger*>()->tapPaid(1);
  settle();
  EXPECT_FALSE(page->infoOpen());
  EXPECT_EQ(page->findChild<LoanInfoPanel*>(), nullptr);
  ASSERT_NE(page->findChild<LoanPaymentPanel*>(), nullptr);
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>()->paymentId(), "p2");
  // The info button on the payoff tab shows the details beside it.
  page->setTab(LoanTab::payoff);
  settle();
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>(), nullptr);
  page->toggleInfo();
  settle();
  EXPECT_NE(page->findChild<LoanInfoPanel*>(), nullptr);
  EXPECT_NE(page->findChild<LoanPayoffTab*>(), nullptr);
}

TEST_F(LoanPageTest, PreselectsThePaymentBehindAnExpenseOnTheWideLayoutOnly) {
  addLoan("L1", 20000, 15000);
  addPayment("p1", "L1", 300, dayMs(2026, 3, 1), std::nullopt, std::nullopt, QStringLiteral("exp-1"));
  addPayment("p2", "L1", 300, dayMs(2026, 2, 1), std::nullopt, std::nullopt, QStringLiteral("exp-2"));
  LoanPage* page = open("L1", 1280, LoanPageKind::owe, QStringLiteral("exp-2"));
  // The page was given the expense id "exp-2" and resolves it to the payment that carries it. From
  // here on the selection holds the payment id.
  EXPECT_EQ(page->selected(), std::optional<QString>("p2"));
  ASSERT_NE(page->findChild<LoanPaymentPanel*>(), nullptr);
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>()->paymentId(), "p2");
  const auto& rows = page->findChild<LoanPaymentsLedger*>()->paidRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].selected);
  EXPECT_TRUE(rows[1].selected);

  // A narrow page has no side panel to show the payment in, so the same request leaves all rows
  // unselected.
  LoanPage* narrow = open("L1", 600, LoanPageKind::owe, QStringLiteral("exp-2"));
  EXPECT_EQ(narrow->body(), LoanPage::Body::narrow);
  EXPECT_EQ(narrow->findChild<LoanPaymentPanel*>(), nullptr);
  for (const LoanLedgerRow& r : narrow->findChild<LoanPaymentsLedger*>()->paidRows()) EXPECT_FALSE(r.selected);
}

TEST_F(LoanPageTest, HeaderInitialsChipsAndNegativePaidOff) {
  Loan l = addLoan("L1", 1000, 1200, 0.065, 250, 22);
  saveLoanPaymentPlan(db(), "L1", {QDateTime(QDate(2027, 3, 7), QTime(0, 0)), 900, 300});
  // Written straight to the table because addLoan() always fills in the institution. It has to
  // happen before open() so that the page loads these values. An empty institution then gives "?"
  // as the initials, not letters from the loan name, and no second header line.
  db().customStatement("UPDATE loans SET institution = '', loan_type = 'auto' WHERE id = 'L1'", {}, {});
  LoanPage* page = open("L1", 1280);
  settle();
  auto* header = page->findChild<LoanPageHeader*>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->findChild<QWidget*>("loanAvatar")->property("initials").toString(), "?");
  EXPECT_EQ(header->findChild<QLabel*>("loanHeaderSecond"), nullptr);
  EXPECT_EQ(labels(header, "loanChip"),
            (QStringList{kLoanTypeLabel("auto"), "APR 6.50%", "Due the 22nd", "Min " + formatCurrency(250),
                         "Planned 3/7"}));
  QStringList math;
  for (const QLabel* v : header->findChildren<QLabel*>("loanMathValue")) math << v->text();
  // The middle figure is principal minus balance: 1000 − 1200 = −200. It is shown as it is, so
  // that the sum still adds up to 1200, while the percentage below stops at 0.
  EXPECT_EQ(math, (QStringList{formatCurrency(1000), "− " + formatCurrency(-200), "= " + formatCurrency(1200)}));
  EXPECT_EQ(labels(header, "loanProgressCaption"), QStringList{"0% paid off"});
  EXPECT_EQ(labels(header, "loanHeaderAmountCaption"), QStringList{"Left to pay"});
  EXPECT_EQ(page->findChild<LoanPageActions*>()->button("Change plan") != nullptr, true);
}

TEST_F(LoanPageTest, ScheduledRowsAndSplitFallbacks) {
  // A paid-off loan shows no due row even with a due day and a minimum.
  addLoan("done", 1000, 0.005);
  LoanPage* page = open("done", 1280);
  auto* ledger = page->findChild<LoanPaymentsLedger*>();
  EXPECT_TRUE(ledger->scheduledRows().empty());
  EXPECT_EQ(labels(page, "loanLedgerEmpty"), QStringList{"No payments logged yet."});
  EXPECT_EQ(page->findChild<CardLedgerSectionHeader*>("loanScheduledHeader"), nullptr);

  // No minimum: no due row; a plan adds the planned row and "Cancel plan".
  addLoan("plan", 1000, 800, 0.1, std::nullopt);
  saveLoanPaymentPlan(db(), "plan", {QDateTime(QDate(2027, 3, 7), QTime(0, 0)), 500, 300});
  page = open("plan", 1280);
  ledger = page->findChild<LoanPaymentsLedger*>();
  ASSERT_EQ(ledger->scheduledRows().size(), 1u);
  EXPECT_EQ(ledger->scheduledRows()[0].title, "Planned payment");
  // The columns are amount, principal, interest and balance. The plan's last field is the amount,
  // 300, and the one before it is the balance afterwards, 500 = 800 − 300. The split of a planned
  // payment is left blank.
  EXPECT_EQ(ledger->scheduledRows()[0].values,
            (QStringList{formatCurrency(300), "", "", formatCurrency(500)}));
  // With a planned row but no payments, the ledger hides both the paid heading and the "no
  // payments" text. These widgets still exist, so the checks are on visibility and not on nullptr.
  EXPECT_FALSE(ledger->findChild<QWidget*>("loanPaidHeader")->isVisibleTo(window.get()));
  EXPECT_FALSE(ledger->findChild<QLabel*>("loanLedgerEmpty")->isVisibleTo(window.get()));
  auto* head = ledger->findChild<CardLedgerSectionHeader*>("loanScheduledHeader");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->actionButton(), nullptr);
  head->actionButton()->click();
  settle();
  // Cancelling has to clear the plan in three places: the provider, the ledger row and the stored
  // copy.
  EXPECT_FALSE(page->provider()->plan().has_value());
  EXPECT_TRUE(ledger->scheduledRows().empty());
  EXPECT_FALSE(loadLoanPaymentPlan(db(), "plan").has_value());

  // An open loan with a minimum and a due day: "Next payment due"; paid
  // rows fall back to before − after and "--".
  addLoan("open", 5000, 4000, 0.1, 200, 21);
  addPayment("a", "open", 250, dayMs(2026, 3, 1), 4200, 4000);
  addPayment("b", "open", 250, dayMs(2026, 2, 1));
  addPayment("c", "open", 100, dayMs(2026, 1, 1), 4500, 4450);
  // Clears any stored split so that the rows must work it out. For payment "a", principal is 4200
  // − 4000 = 200 and interest is the rest, 250 − 200 = 50. Payment "b" has no balances to
  // subtract, so everything but its amount becomes "--".
  db().customStatement("UPDATE loan_payments SET principal_portion = NULL, interest_portion = NULL", {}, {});
  page = open("open", 1280);
  ledger = page->findChild<LoanPaymentsLedger*>();
  ASSERT_EQ(ledger->scheduledRows().size(), 1u);
  EXPECT_EQ(ledger->scheduledRows()[0].title, "Next payment due");
  EXPECT_EQ(ledger->scheduledRows()[0].subtitle, "Minimum · tap to log it");
  ASSERT_EQ(ledger->paidRows().size(), 3u);
  EXPECT_EQ(ledger->paidRows()[0].values,
            (QStringList{formatCurrency(250), formatCurrency(200), formatCurrency(50), formatCurrency(4000)}));
  EXPECT_EQ(ledger->paidRows()[1].values, (QStringList{formatCurrency(250), "--", "--", "--"}));
  EXPECT_EQ(ledger->paidRows()[2].values,
            (QStringList{formatCurrency(100), formatCurrency(50), formatCurrency(50), formatCurrency(4450)}));
  EXPECT_EQ(ledger->paidRows()[0].subtitle, "Outside my accounts");
  // Row shading alternates, starting with an even first row.
  EXPECT_TRUE(ledger->paidRows()[0].even);
  EXPECT_FALSE(ledger->paidRows()[1].even);
}

TEST_F(LoanPageTest, LedgerColumnsFollowTheWidth) {
  addLoan("L1", 20000, 15000);
  addPayment("p1", "L1", 300, dayMs(2026, 3, 1));
  LoanPage* page = open("L1", 1280);
  auto* ledger = page->findChild<LoanPaymentsLedger*>();
  for (const auto& [w, n] : std::vector<std::pair<int, int>>{{509, 1}, {510, 2}, {614, 3}, {718, 4}}) {
    // The width is fixed on the ledger itself, since the window is wider than the ledger and could
    // not hit these limits to the pixel. 509 and 510 lie on either side of the second column's
    // limit.
    ledger->setFixedWidth(w);
    settle();
    EXPECT_EQ(ledger->visibleColumns(), n) << w;
    int shown = 0;
    for (const QLabel* l : ledger->findChildren<QLabel*>("loanLedgerColumn")) shown += l->isVisibleTo(ledger) ? 1 : 0;
    EXPECT_EQ(shown, n) << w;
  }
}

TEST_F(LoanPageTest, MonthsLeftAtTheMinimum) {
  // Monthly interest is 1000 × 0.18 / 12 = 15, so a minimum of 15 never pays the loan off and
  // gives no text. At 16 the count is ln(16) / ln(1.015) = 186.2, rounded up to 187. At 100 it is
  // 10.9, rounded up to 11.
  for (const auto& [min, text] : std::vector<std::pair<double, QString>>{
           {15, ""}, {16, "~187 months left"}, {100, "~11 months left"}}) {
    const QString id = QStringLiteral("L") + QString::number(int(min));
    addLoan(id, 1000, 1000, 0.18, min);
    LoanPage* page = open(id, 1280);
    page->toggleInfo();
    settle();
    // `found` stays empty when the info panel has no such row, which is what the minimum of 15
    // expects.
    QString found;
    for (const InfoRow* r : page->findChildren<InfoRow*>())
      if (r->label() == "At the minimum") found = r->value();
    EXPECT_EQ(found, text) << min;
    QString apr;
    for (const InfoRow* r : page->findChildren<InfoRow*>())
      if (r->label() == "APR") apr = r->value();
    // The info panel shows three decimals, while the header chip shows two, as in "APR 6.50%".
    EXPECT_EQ(apr, "18.000%");
  }
}

TEST_F(LoanPageTest, RemoveClosesThePanelFirstEvenWhenTheWriteFails) {
  addLoan("L1", 20000, 15000);
  addPayment("p1", "L1", 300, dayMs(2026, 3, 1), 15300, 15000);
  // The preselection also accepts a payment's own id, not just the id of an expense.
  LoanPage* page = open("L1", 1280, LoanPageKind::owe, QStringLiteral("p1"));
  ASSERT_NE(page->findChild<LoanPaymentPanel*>(), nullptr);
  failWritesTo("loan_payments");
  page->findChild<LoanPaymentPanel*>()->confirmRemove();
  settle();
  buttonWithText(topOverlay(window.get()), "Remove")->click();
  settle();
  // The panel goes away even though the delete failed. The row stays in the ledger because the
  // payment is still stored, and the message tells the user why.
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>(), nullptr);
  EXPECT_EQ(page->findChild<LoanPaymentsLedger*>()->paidRows().size(), 1u);
  EXPECT_TRUE(snackText(window.get()).startsWith("Error removing payment")) << snackText(window.get()).toStdString();

  allowWritesTo("loan_payments");
  // Closing the panel also cleared the selection. If it had not, this tap would count as a second
  // click and deselect the payment instead of opening its panel.
  page->findChild<LoanPaymentsLedger*>()->tapPaid(0);
  settle();
  page->findChild<LoanPaymentPanel*>()->confirmRemove();
  settle();
  buttonWithText(topOverlay(window.get()), "Remove")->click();
  settle();
  EXPECT_EQ(page->findChild<LoanPaymentPanel*>(), nullptr);
  // The ledger empties only once the deletion has come back through the provider, so this waits
  // where the panel check above does not.
  EXPECT_TRUE(waitFor([&] { return page->findChild<LoanPaymentsLedger*>()->paidRows().empty(); }));
}

TEST_F(LoanPageTest, InterestTabNotices) {
  addLoan("noapr", 1000, 500, std::nullopt);
  LoanPage* page = open("noapr", 1280);
  page->setTab(LoanTab::interest);
  settle();
  // The calculator needs both an APR and a balance. The three loans here lack the first, lack the
  // second and have both, and each loan without figures gets a note that says which one is the
  // reason.
  EXPECT_EQ(labels(page, "loanInterestNote"),
            QStringList{"Add the APR (Info, then Edit) to see how interest builds up."});
  addLoan("paid", 1000, 0, 0.05);
  page = open("paid", 1280);
  page->setTab(LoanTab::interest);
  settle();
  EXPECT_EQ(labels(page, "loanInterestNote"), QStringList{"This loan is paid off."});
  addLoan("live", 1000, 500, 0.05);
  page = open("live", 1280);
  page->setTab(LoanTab::interest);
  settle();
  EXPECT_NE(page->findChild<LoanInterestCalculator*>(), nullptr);
}

TEST_F(LoanPageTest, LoanGivenShowsItsHeadingPanelsAndSettles) {
  auto g = LoansGivenCompanion::insert("G1", "Sam", 1000, 1200, clock.now(), clock.now(), clock.now());
  db().insert(g);
  LoanPage* page = open("G1", 1280, LoanPageKind::given);
  EXPECT_EQ(page->findChild<SegmentedButton*>("loanTabs"), nullptr);
  EXPECT_EQ(labels(page, "loanPaymentsHeading"), QStringList{"Payments received"});
  auto* header = page->findChild<LoanPageHeader*>();
  QStringList math;
  for (const QLabel* v : header->findChildren<QLabel*>("loanMathValue")) math << v->text();
  // The stored figures are 1000 and 1200, as in the header test for an owed loan, but a loan given
  // shows nothing repaid and 1000 left, not −200 and 1200.
  EXPECT_EQ(math, (QStringList{formatCurrency(1000), "− " + formatCurrency(0), "= " + formatCurrency(1000)}));
  EXPECT_EQ(labels(header, "loanProgressCaption"), QStringList{"0% repaid"});
  EXPECT_EQ(labels(page, "loanLedgerEmpty"), QStringList{"No payments received yet."});
  // A loan given shows a single column even at 1280 pixels, where an owed loan has room for more.
  EXPECT_EQ(page->findChild<LoanPaymentsLedger*>()->visibleColumns(), 1);
  page->findChild<LoanPageActions*>()->button("Mark settled")->click();
  settle();
  buttonWithText(topOverlay(window.get()), "Mark settled")->click();
  settle();
  // The loan is checked for presence before isActive is read, because the condition runs
  // repeatedly while the change is on its way. Settling keeps the page open and only takes the
  // action away, whereas archiving an owed loan closes its page.
  EXPECT_TRUE(waitFor([&] { return page->provider()->loanGiven() && page->provider()->loanGiven()->isActive == 0; }));
  settle();
  EXPECT_EQ(page->findChild<LoanPageActions*>()->button("Mark settled"), nullptr);

  LoanPage* narrow = open("G1", 600, LoanPageKind::given);
  EXPECT_EQ(narrow->findChild<SegmentedButton*>("loanTabs"), nullptr);
  EXPECT_EQ(narrow->findChild<QLabel*>("loanPaymentsHeading"), nullptr);
}

TEST_F(LoanPageTest, NarrowSheetsGoEmptyAndCloseWithThePage) {
  addLoan("L1", 20000, 15000);
  addPayment("p1", "L1", 300, dayMs(2026, 3, 1));
  LoanPage* page = open("L1", 600);
  QPointer<LoanPage> guard(page);
  EXPECT_EQ(page->body(), LoanPage::Body::narrow);
  // With no side panel at this width, tapping a payment opens its panel in a sheet over the
  // window.
  page->findChild<LoanPaymentsLedger*>()->tapPaid(0);
  settle();
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->findChild<LoanPaymentPanel*>(), nullptr);
  QPointer<ModalOverlay> sheetGuard(sheet);
  loansDao(db()).archiveLoan("L1");
  EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
  settle();
  // The sheet may still be sliding out when the page is already gone, so either a deleted sheet or
  // one that is closing is accepted.
  EXPECT_TRUE(sheetGuard.isNull() || sheetGuard->isClosing());
}

TEST_F(LoanPageTest, Gallery) {
  auto acc = BankAccountsCompanion::insert("acc-1", "Everyday Checking", 1);
  db().insert(acc);
  Loan l = addLoan("L1", 24000, 15400.5, 0.065, 450, 21);
  db().customStatement("UPDATE loans SET loan_type = 'auto', bank_account_id = 'acc-1' WHERE id = 'L1'", {}, {});
  saveLoanPaymentPlan(db(), "L1", {QDateTime(QDate(2027, 3, 7), QTime(0, 0)), 14000, 1400});
  // Payments run back from August (i = 0) to January (i = 7), so a ninth would ask for month 0.
  // Each new balance equals the balance before the next newer payment: p1 goes from 15770.5 to
  // 15400.5, where p0 starts. The parts add up as 370 + 80 = 450.
  for (int i = 0; i < 8; ++i) {
    auto p = LoanPaymentsCompanion::insert(QStringLiteral("p%1").arg(i), "L1", 450, dayMs(2026, 8 - i, 21), clock.now());
    p.balanceBefore = 15400.5 + i * 370;
    p.newBalance = 15400.5 + (i - 1) * 370;
    p.principalPortion = 370;
    p.interestPortion = 80;
    // Every other payment names a bank account, so the pictures contain rows with and without one.
    if (i % 2 == 0) p.bankAccountId = QStringLiteral("acc-1");
    db().insert(p);
  }
  for (int width : {899, 1280}) {
    LoanPage* page = open("L1", width);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("loan_page_%1").arg(width));
    // The choice follows the page's own breakpoint, because select() fills the side panel of a
    // wide page while a narrow page needs its sheets opened.
    if (width >= LoanPage::kWideBreakpoint) {
      page->select("p1");
      settle();
      saveGalleryShot(window.get(), QStringLiteral("loan_page_%1_payment").arg(width));
      page->toggleInfo();
      settle();
      saveGalleryShot(window.get(), QStringLiteral("loan_page_%1_info").arg(width));
      page->setTab(LoanTab::payoff);
      settle();
      saveGalleryShot(window.get(), QStringLiteral("loan_page_%1_payoff").arg(width));
    } else {
      page->openPaymentSheet("p1");
      settle();
      // Waits out the slide animation, with 50 ms to spare, so the picture shows the sheet at
      // rest.
      QTest::qWait(ModalOverlay::kSlideMs + 50);
      saveGalleryShot(window.get(), QStringLiteral("loan_page_%1_payment").arg(width));
      // Ends this sheet before the next one opens, so that topOverlay() and the next picture find
      // only the info sheet.
      topOverlay(window.get())->finish();
      settle();
      page->openInfoSheet();
      settle();
      QTest::qWait(ModalOverlay::kSlideMs + 50);
      saveGalleryShot(window.get(), QStringLiteral("loan_page_%1_info").arg(width));
      topOverlay(window.get())->finish();
      settle();
    }
  }
  auto g = LoansGivenCompanion::insert("G1", "Sam Rivera", 1500, 900, clock.now(), clock.now(), clock.now());
  g.expectedMonthlyPayment = 150.0;
  db().insert(g);
  open("G1", 1280, LoanPageKind::given);
  saveGalleryShot(window.get(), QStringLiteral("loan_page_given_1280"));
}
