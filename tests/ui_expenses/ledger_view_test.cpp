// The two-pane ledger, its detail panel, the table, the striped list and
// the month bars.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include "features/expenses/ui/components/grouped_expense_list.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "shared/widgets/month_bar.h"
#include "features/expenses/ui/components/table_view.h"
#include "core/utils/date_formatter.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "ledger_fixture.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_side_panel_scope.h"

using namespace cw;
using namespace cw::test;

namespace {

// Adds two readers to the shared ledger fixture. Each call queries the database again, and the
// view works from the vectors it is given, so a test that changes a row must call them again and
// pass the result to setData before it looks for the change.
class LedgerViewTest : public LedgerTest {
 protected:
  // The range is fixed to June 2024, so a test row has to carry a date in that month to be listed.
  std::vector<ExpenseWithCategory> monthList() { return expensesDao(db()).expensesForMonth(localMs(2024, 6, 1), localMs(2024, 7, 1)); }
  std::vector<BankAccountWithSnapshot> accounts() { return bankAccountsDao(db()).accountsWithSnapshots(); }
};

// The id doubles as the name and every other field keeps its default, which is enough for
// ledgerShowsAccount.
BankAccountWithSnapshot account(const QString& id) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = id;
  return a;
}

TEST_F(LedgerViewTest, AccountColumnCases) {
  auto fromA = ledgerExpense("1", 1, 1);
  fromA.expense.bankAccountId = "a";
  auto fromB = ledgerExpense("2", 1, 1);
  fromB.expense.bankAccountId = "b";
  const auto none = ledgerExpense("3", 1, 1);
  struct Case {
    const char* name;
    std::vector<ExpenseWithCategory> expenses;
    std::vector<BankAccountWithSnapshot> accounts;
    bool shown;
  };
  // With a single account the column appears only when some expense names a different one; an
  // expense without an account does not count as different. Two accounts show it even for an empty
  // list, and no accounts hide it even though the rows name "a" and "b".
  const Case cases[] = {
      {"no accounts", {fromA, fromB}, {}, false},
      {"one account, all its own or none", {fromA, none}, {account("a")}, false},
      {"one account, another named", {fromA, fromB}, {account("a")}, true},
      {"two accounts", {}, {account("a"), account("b")}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ledgerShowsAccount(c.expenses, c.accounts), c.shown) << c.name;
}

TEST_F(LedgerViewTest, SelectionFollowsTheListAndTheScopePanelClosesOnTap) {
  const QString a = addAccount("Checking");
  // June 3 is the later of the two dates, and this row is the one tapItem(0) reaches below.
  const QString first = addExpenseRow("Cafe", 12, localMs(2024, 6, 3), a, QString("entertainment"));
  addExpenseRow("Market", 30, localMs(2024, 6, 2), a);
  QWidget* w = makeShownWindow(1200, 700);
  auto* info = new QLabel("Account info");
  bool closed = false;
  TxSidePanelScope* scope = nullptr;
  auto* view = new LedgerView(monthList(), accounts());
  scope = new TxSidePanelScope(view, w);
  scope->setPanel(info, [&] {
    closed = true;
    // The panel is taken away from a zero timer, after the close callback has returned, so the
    // scope is not changed while it is still running that callback. Passing scope as the timer's
    // context drops the call if the scope is destroyed first, and the pointer is captured by value
    // because the lambda runs later.
    QTimer::singleShot(0, scope, [scope] { scope->setPanel(nullptr); });
  });
  scope->resize(1200, 700);
  scope->show();
  pumpEvents();
  // There is one account and both rows belong to it, so this is the "all its own" case of
  // AccountColumnCases.
  EXPECT_FALSE(view->showAccount());
  EXPECT_TRUE(info->isVisible());
  view->ledger()->tapItem(0);
  pumpEvents();
  EXPECT_TRUE(closed);
  ASSERT_TRUE(view->selected().has_value());
  EXPECT_EQ(view->selected()->expense.id, first);
  ASSERT_TRUE(view->detailPanel());
  EXPECT_TRUE(view->detailPanel()->isVisible());
  EXPECT_TRUE(view->ledger()->isHighlighted(first));
  EXPECT_EQ(view->detailPanel()->rowValue("Account"), "Checking");
  EXPECT_EQ(view->detailPanel()->rowValue("Category"), "Entertainment");

  // An edit elsewhere gives a fresh panel with the new values.
  LedgerDetailPanel* before = view->detailPanel();
  clock.advance(1000);
  // Only the amount (12 to 15) and the merchant change. Account, category and date are filled in
  // with their old values, and the June date keeps the row inside the range monthList reads.
  ExpenseUpdate u;
  u.amount = 15;
  u.bankAccountId = a;
  u.categoryId = QString("entertainment");
  u.date = localMs(2024, 6, 3);
  u.merchant = "Cafe Nova";
  expensesDao(db()).updateExpense(first, u);
  // The selection is carried over to the new list: the updated row is still selected, but its
  // panel is rebuilt. The old pointer is used only for comparison, since the panel behind it may
  // be gone by then.
  view->setData(monthList(), accounts());
  ASSERT_TRUE(view->detailPanel());
  EXPECT_NE(view->detailPanel(), before);
  EXPECT_EQ(view->detailPanel()->item().expense.merchant, "Cafe Nova");

  // Archiving from the panel clears the selection; the next list drops the row.
  view->detailPanel()->archive();
  pumpEvents();
  // archive() only opens the question; the row is written once this button is clicked, so events
  // must be pumped before it to let the overlay appear and after it to let the write finish.
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  EXPECT_FALSE(view->selected().has_value());
  EXPECT_EQ(view->detailPanel(), nullptr);
  EXPECT_TRUE(view->placeholder()->isVisible());
  view->setData(monthList(), accounts());
  EXPECT_EQ(view->ledger()->model()->rowCount(), 2);  // one row and the end space
}

TEST_F(LedgerViewTest, FailedArchiveKeepsThePanelAndSaysWhy) {
  const QString id = addExpenseRow("Cafe", 12, localMs(2024, 6, 3));
  QWidget* w = makeShownWindow(1200, 700);
  auto* view = new LedgerView(monthList(), {}, w);
  view->resize(1200, 700);
  view->show();
  // Selects by id, which opens the panel without needing the row's position in the ledger.
  view->select(id);
  // Has to come after the row was added, because that insert writes to the same table, and before
  // the archive that is meant to fail.
  failWritesTo("expenses");
  view->detailPanel()->archive();
  pumpEvents();
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  // Only the prefix is compared, as the rest of the message depends on the error that was raised.
  // The full text is printed if the check fails.
  EXPECT_TRUE(snackText(w).startsWith("Error archiving expense: ")) << snackText(w).toStdString();
  // A failed archive must leave both the selection and the stored row; clearing the selection
  // first would make the row look archived.
  EXPECT_TRUE(view->selected().has_value());
  EXPECT_EQ(expenseCount(), 1);
  allowWritesTo("expenses");
}

TEST_F(LedgerViewTest, PanelLinksFollowTheirConditions) {
  const QString a = addAccount("Checking");
  const QString loan = addLoan("Car loan");
  // This row and the next share merchant, amount and category, and differ in the bank account (and
  // by a day). The learned loan link is therefore expected for the one paid from an account and
  // not for the one without.
  const QString paid = addExpenseRow("Auto Lender", 300, localMs(2024, 6, 3), a, QString(kLoanPaymentsCategory));
  const QString outside = addExpenseRow("Auto Lender", 300, localMs(2024, 6, 4), std::nullopt,
                                        QString(kLoanPaymentsCategory));
  NewExpenseOptions cc;
  // The id need not belong to a stored payment: its presence alone makes the panel drop the edit
  // and archive buttons and show the batch note instead.
  cc.ccPaymentId = "pay-1";
  const QString card = addExpenseRow("Card payment", 500, localMs(2024, 6, 5), a, std::nullopt, cc);
  // A learned loan link for the merchant, used without a payment row.
  expensesDao(db()).upsertMerchantCategory("Auto Lender", kLoanPaymentsCategory, loan, QString("loan"));
  QWidget* w = makeShownWindow(1200, 700);
  auto* view = new LedgerView(monthList(), accounts(), w);
  view->resize(1200, 700);
  view->show();
  view->select(paid);
  EXPECT_EQ(view->detailPanel()->loanId(), loan);
  EXPECT_EQ(view->detailPanel()->linkLabels(), QStringList({"View loan"}));
  view->select(outside);
  EXPECT_FALSE(view->detailPanel()->loanId().has_value());
  EXPECT_TRUE(view->detailPanel()->linkLabels().isEmpty());
  view->select(card);
  EXPECT_EQ(view->detailPanel()->editButton(), nullptr);
  EXPECT_EQ(view->detailPanel()->archiveButton(), nullptr);
  EXPECT_NE(view->detailPanel()->findChild<QWidget*>("managedByBatch"), nullptr);
}

TEST_F(LedgerViewTest, TableSortsAndKeepsItsSortForNewLists) {
  // The values are picked so that sorts can be told apart: newest first gives b, c, a, merchants A
  // to Z give b, a, c, and categories give c, b, a. Amounts ascending (10, 20, 30) give b, c, a
  // again, so the sort key is checked separately there.
  auto a = ledgerExpense("a", 30, localMs(2024, 6, 3), QString("x"), QString("groceries"), "beta");
  auto b = ledgerExpense("b", 10, localMs(2024, 6, 5), QString("y"), QString("Dining"), "Alpha");
  auto c = ledgerExpense("c", 20, localMs(2024, 6, 4), std::nullopt, std::nullopt, "gamma");
  // A split row without a category reads "Split" in the category column. In the starting order it
  // is row 1, which is the cell checked below.
  c.expense.isSplit = 1;
  QWidget* w = makeShownWindow(1000, 600);
  std::optional<QString> tapped;
  auto* table = new ExpenseTableView({a, b, c}, true, [&](const ExpenseWithCategory& e) { tapped = e.expense.id; }, w);
  table->resize(1000, 600);
  table->show();
  // Follows the model's signals through each later sort and list change. In this mode it logs a
  // broken model rule as a warning and lets the test go on.
  QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  ExpenseTableModel* m = table->model();
  // Reads the ids through expenseAt, so it gives the order on screen and not the order the rows
  // were passed in.
  const auto order = [m] {
    QStringList ids;
    for (int i = 0; i < m->rowCount(); ++i) ids << m->expenseAt(i).expense.id;
    return ids;
  };
  EXPECT_EQ(order(), QStringList({"b", "c", "a"}));  // newest first
  EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Account");
  EXPECT_EQ(m->data(m->index(1, 2), Qt::DisplayRole).toString(), "Split");
  EXPECT_FALSE(m->tapHeading(3));  // Account does not sort
  EXPECT_EQ(order(), QStringList({"b", "c", "a"}));
  m->tapHeading(1);
  EXPECT_EQ(order(), QStringList({"b", "a", "c"}));  // A to Z ignoring case
  // A second tap on the same heading reverses the order.
  m->tapHeading(1);
  EXPECT_EQ(order(), QStringList({"c", "a", "b"}));
  // A heading that was not the sorted one starts ascending, even though the last sort ran
  // descending.
  m->tapHeading(2);
  EXPECT_EQ(order(), QStringList({"c", "b", "a"}));  // absent name first, then code-unit order
  // Calling the signal directly stands for a click on the header, with no need for pixel
  // positions, and checks that the header is connected to the model.
  table->table()->horizontalHeader()->sectionClicked(4);
  EXPECT_EQ(m->sortKey(), ExpenseSortKey::Amount);
  EXPECT_TRUE(m->sortAscending());
  EXPECT_EQ(table->table()->horizontalHeader()->sortIndicatorSection(), 4);
  EXPECT_EQ(m->data(m->index(0, 4), Qt::DisplayRole).toString(), "$10.00");
  // Without the Account column, Amount moves from column 4 to 3. The sort is kept by key and not
  // by column number, so c (20) still comes before a (30) and sortColumn() now answers 3.
  table->setExpenses({c, a}, false);
  EXPECT_EQ(order(), QStringList({"c", "a"}));
  EXPECT_EQ(m->columnCount(), 4);
  EXPECT_EQ(m->sortColumn(), 3);
  table->table()->clicked(m->index(1, 0));
  EXPECT_EQ(tapped, QString("a"));
  table->setExpenses({}, false);
  EXPECT_EQ(m->rowCount(), 0);
}

// Date cells are kept per timestamp while the rows stand: every cell reads as
// its own date does, for shared and distinct timestamps, after a sort and
// after a new list moves the same timestamps to other rows or other dates.
TEST_F(LedgerViewTest, TableDateCellsFollowEachRowsDate) {
  // Half a day after localMs(2024, 6, 5): another timestamp on the same calendar day, so two
  // different keys must give the same text.
  const qint64 noon = localMs(2024, 6, 5) + 12 * 3600 * 1000;
  const std::vector<std::pair<const char*, qint64>> firstDates = {
      {"a", localMs(2024, 6, 5)}, {"b", localMs(2024, 6, 5)}, {"c", noon},
      {"d", localMs(2023, 12, 31)}, {"e", localMs(2024, 1, 1)}};
  // Row b keeps its timestamp while a, which shared it, gets another; d takes over the noon that c
  // had. Text remembered by row, or left over from the first list, would show up as a wrong date.
  const std::vector<std::pair<const char*, qint64>> laterDates = {
      {"a", localMs(2022, 2, 28)}, {"b", localMs(2024, 6, 5)}, {"c", localMs(2024, 6, 6)},
      {"d", noon}, {"e", localMs(2024, 1, 1)}};
  const auto build = [](const std::vector<std::pair<const char*, qint64>>& dates) {
    std::vector<ExpenseWithCategory> rows;
    // Amounts run 5, 6, 7, 8, 9 in the order of the ids, so sorting by amount really moves rows
    // away from newest first.
    double amount = 5;
    for (const auto& [id, date] : dates) rows.push_back(ledgerExpense(id, amount++, date));
    return rows;
  };
  QWidget* w = makeShownWindow(1000, 600);
  auto* table = new ExpenseTableView(build(firstDates), true, {}, w);
  ExpenseTableModel* m = table->model();
  const auto expectDates = [m](const char* when) {
    // Guards against a loop that checks nothing. A fatal failure in the lambda leaves only the
    // lambda, so the later calls still run.
    ASSERT_GT(m->rowCount(), 0) << when;
    for (int r = 0; r < m->rowCount(); ++r)
      EXPECT_EQ(m->data(m->index(r, 0), Qt::DisplayRole).toString(), formatDate(m->expenseAt(r).expense.date))
          << when << " row " << r;
  };
  expectDates("first list");
  m->tapHeading(4);
  expectDates("sorted by amount");
  table->setExpenses(build(laterDates), false);
  expectDates("new list");
  m->tapHeading(0);
  expectDates("sorted by date");
}

// The table measures only the widest distinct texts of a column: its widths
// are the ones the view's own full measure gives, also after new rows.
TEST_F(LedgerViewTest, TableColumnsAreAsWideAsTheirWidestCell) {
  // Forty rows hold just seven amounts and two categories, so a column has few distinct texts and
  // the outliers set below decide its width.
  std::vector<ExpenseWithCategory> rows;
  for (int i = 0; i < 40; ++i)
    rows.push_back(ledgerExpense(QString::number(i), 1 + i % 7, localMs(2024, 6, 1 + i % 28), QString("acct"),
                                 QString(i % 2 ? "Dining" : "groceries"), "Shop"));
  rows[23].expense.amount = 98765.43;                        // the widest amount, deep in the list
  rows[31].categoryName = QString("A much longer category");  // the widest category
  QWidget* w = makeShownWindow(1200, 600);
  auto* view = new ExpenseTableView(rows, true, {}, w);
  view->resize(1200, 600);
  view->show();
  QTableView* table = view->table();
  QHeaderView* header = table->horizontalHeader();
  // Qt's own measure: a plain table over the same rows, styled alike.
  auto* plain = new QTableView(w);
  // The name and the grid setting are copied because both can alter the measure: style sheet rules
  // may select by object name, and Qt adds a pixel to the column hint when the grid is drawn.
  plain->setObjectName(table->objectName());
  plain->setShowGrid(table->showGrid());
  plain->setModel(view->model());
  // QTableView overrides sizeHintForColumn as protected, while it is public in QAbstractItemView.
  // The cast makes the call legal, and virtual dispatch still reaches the override.
  const auto hint = [](QTableView* t, int c) { return static_cast<QAbstractItemView*>(t)->sizeHintForColumn(c); };
  const auto expectFullMeasure = [&](const char* when) {
    for (int c = 0; c < view->model()->columnCount(); ++c) {
      // Other resize modes do not follow the cells, so their widths say nothing about the measure.
      if (header->sectionResizeMode(c) != QHeaderView::ResizeToContents) continue;
      EXPECT_EQ(hint(table, c), hint(plain, c)) << when << " column " << c;
      // A section is as wide as the larger of its heading and its widest cell: a heading of 80
      // over cells of 64 gives 80.
      EXPECT_EQ(header->sectionSize(c), std::max(header->sectionSizeHint(c), hint(plain, c))) << when << " column " << c;
    }
  };
  QCoreApplication::processEvents();
  expectFullMeasure("first list");
  // These texts are longer than the ones measured before, so widths kept from the first list would
  // be too small.
  rows[5].expense.amount = 1234567.89;
  rows[6].accountName = QString("An account with a long name");
  view->setExpenses(rows, true);
  QCoreApplication::processEvents();
  expectFullMeasure("new list");
}

TEST_F(LedgerViewTest, StripedListRowsAndTaps) {
  auto a = ledgerExpense("a", 30, localMs(2024, 6, 3));
  // Both b and c go to a goal account, yet only b is expected as a savings transfer: the flag is
  // not enough, the category counts too.
  auto b = ledgerExpense("b", 10, localMs(2024, 6, 5), QString("savings-transfers"), QString("Savings"));
  b.transferToGoalAccount = true;
  auto c = ledgerExpense("c", 10, localMs(2024, 6, 5), QString("investments"), QString("Investments"));
  c.transferToGoalAccount = true;
  QWidget* w = makeShownWindow(500, 600);
  std::optional<QString> tapped;
  auto* list = new GroupedExpenseList({a, b, c}, [&](const ExpenseWithCategory& e) { tapped = e.expense.id; }, w);
  list->resize(500, 600);
  list->show();
  TxLedgerModel* m = list->ledger()->model();
  // Three expenses and the end space.
  ASSERT_EQ(m->rowCount(), 4);
  // The list keeps the order it was given: a stays first although June 3 is older than June 5.
  EXPECT_EQ(m->row(0).id, "a");
  EXPECT_EQ(m->row(0).categoryLabel, QString("--"));
  // Expenses are stored as positive amounts and shown as money out, so 30 becomes -30.
  EXPECT_DOUBLE_EQ(m->row(0).amount, -30);
  EXPECT_TRUE(m->row(1).isSavingsTransfer);
  EXPECT_FALSE(m->row(2).isSavingsTransfer);
  EXPECT_TRUE(m->item(0).even);
  EXPECT_FALSE(m->item(1).even);
  list->ledger()->tapItem(1);
  EXPECT_EQ(tapped, QString("b"));
}

TEST_F(LedgerViewTest, MonthBars) {
  int previous = 0, next = 0;
  MonthBar december(2024, 12, [&] { ++previous; }, [&] { ++next; });
  EXPECT_EQ(december.label(), "December 2024");
  EXPECT_TRUE(december.nextButton()->isEnabled());
  december.nextButton()->click();
  december.previousButton()->click();
  EXPECT_EQ(next, 1);
  EXPECT_EQ(previous, 1);
  // The new callbacks replace the old ones: previous goes from 1 to 11, where it would reach 12 if
  // both ran. The empty callback for the next month is what disables that button.
  december.setMonth(2025, 1, [&] { previous += 10; }, {});
  EXPECT_EQ(december.label(), "January 2025");
  EXPECT_FALSE(december.nextButton()->isEnabled());
  december.previousButton()->click();
  EXPECT_EQ(previous, 11);
  EXPECT_EQ(december.previousButton()->toolTip(), "Previous month");
  // Here the caller supplies the label as text, and an empty callback disables the previous button
  // in the same way.
  LabelMonthBar bills("March 2025", {}, [&] { ++next; });
  EXPECT_EQ(bills.label(), "March 2025");
  EXPECT_FALSE(bills.previousButton()->isEnabled());
  EXPECT_TRUE(bills.nextButton()->isEnabled());
}

}  // namespace
