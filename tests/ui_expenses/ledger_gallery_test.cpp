// Renders the ledgers, the expense page and the filter sheets to PNG files
// under test-output/gallery, narrow and wide.
#include <QVBoxLayout>
#include <algorithm>

#include "features/expenses/ui/components/grouped_expense_list.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "shared/widgets/month_bar.h"
#include "features/expenses/ui/components/table_view.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "ledger_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Each test runs once per window width, the parameter, against the same June 2024 data.
class LedgerGalleryTest : public LedgerTest, public ::testing::WithParamInterface<int> {
 protected:
  QString checking, savings, expenseId;
  void SetUp() override {
    LedgerTest::SetUp();
    checking = addAccount("Everyday Checking", "primary");
    savings = addAccount("Rainy Day Savings");
    const char* merchants[] = {"Fresh Market", "Corner Cafe", "City Transit", "Pharmacy Plus", "Hardware Depot"};
    const char* cats[] = {"grocery-food", "entertainment", "gas-transport", "healthcare", "bills-fixed"};
    // Writes one expense a day from 1 to 14 June, with amounts rising from 12.50 to 106.75.
    // Merchant and category use the same index, so each merchant keeps its category. Indexes 0, 3,
    // 6, 9 and 12 go to savings and the other nine to checking.
    for (int i = 0; i < 14; ++i) {
      NewExpenseOptions o;
      if (i == 2) o.notes = QString("Monthly pass for the bus and the tram");
      const QString id = addExpenseRow(merchants[i % 5], 12.5 + i * 7.25, localMs(2024, 6, 1 + i, 9 + i % 8),
                                       i % 3 ? checking : savings, QString(cats[i % 5]), o);
      // The third expense, City Transit for 27.00 on 3 June, has the note and below also gets the
      // tag, so the detail views have both to show.
      if (i == 2) expenseId = id;
    }
    const QString tag = tagsDao(db()).createTag("Commute", "all", QString("#FF5722"));
    tagsDao(db()).addTagToTransaction(tag, expenseId, "expense");
    addPaycheck(2450, localMs(2024, 6, 14, 8), checking, QString("Acme Payroll"));
    addReceived("Grandma", 50, localMs(2024, 6, 10, 10), "person", checking);
    addReceived("Bank", 1.27, localMs(2024, 6, 12, 10), "bank_interest", savings);
  }
  int width() const { return GetParam(); }
  // Keeps the runs from overwriting each other's pictures: 420 gives "_narrow" and 1200 gives
  // "_wide".
  QString suffix() const { return width() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  std::vector<ExpenseWithCategory> june() {
    return expensesDao(db()).expensesForMonth(localMs(2024, 6, 1), localMs(2024, 7, 1));
  }
};

TEST_P(LedgerGalleryTest, AllBody) {
  QWidget* w = makeShownWindow(width(), 700);
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new MonthBar(2024, 6, [] {}, {}));
  AllBodyArgs a;
  a.fromMs = localMs(2024, 6, 1);
  a.toMs = localMs(2024, 7, 1);
  a.year = 2024;
  a.month = 6;
  auto* body = new AllBody(a);
  column->addWidget(body, 1);
  // Fatal, so no picture is taken of a body that is still loading. The search text goes in only
  // after the rows are there.
  ASSERT_TRUE(waitFor([&] { return !body->isLoading(); }));
  body->searchField()->setText("e");
  saveGalleryShot(w, "ledger_all_body" + suffix());
}

TEST_P(LedgerGalleryTest, LedgerViewWithDetail) {
  // The view gets at least 760 pixels, so the "_narrow" picture of this test is 760 wide rather
  // than 420.
  QWidget* w = makeShownWindow(std::max(width(), 760), 700);
  auto* view = new LedgerView(june(), bankAccountsDao(db()).accountsWithSnapshots(), w);
  view->resize(w->size());
  view->show();
  view->select(expenseId);
  saveGalleryShot(w, "ledger_view" + suffix());
}

TEST_P(LedgerGalleryTest, TableAndStripedList) {
  QWidget* w = makeShownWindow(width(), 600);
  auto* table = new ExpenseTableView(june(), true, {}, w);
  table->resize(w->size());
  table->show();
  saveGalleryShot(w, "ledger_table" + suffix());
  // Table and list share one window, so the table is hidden before the list is drawn.
  table->hide();
  auto* list = new GroupedExpenseList(june(), {}, w);
  list->resize(w->size());
  list->show();
  saveGalleryShot(w, "ledger_striped_list" + suffix());
}

TEST_P(LedgerGalleryTest, ExpensePage) {
  QWidget* w = makeShownWindow(width(), 700);
  // The id was stored by `SetUp`, so the lookup has a row to dereference.
  auto* page = new ExpenseDetailScreen(*expensesDao(db()).getExpenseById(expenseId), w);
  page->resize(w->size());
  page->show();
  saveGalleryShot(w, "expense_page" + suffix());
}

TEST_P(LedgerGalleryTest, Sheets) {
  QWidget* w = makeShownWindow(width(), 700);
  showTxFilterSheet(w, TxFilter{QString("grocery-food"), QDate(2024, 6, 1), std::nullopt, 12000.0}, {});
  saveGalleryShot(w, "filter_expenses_sheet" + suffix());
  // The first sheet is closed and its events are run before the second opens, so that each picture
  // shows one sheet.
  topOverlay(w)->finish();
  pumpEvents();
  AllTxFilter f;
  f.showLoans = false;
  showAllTxFilterSheet(w, f, {});
  saveGalleryShot(w, "filter_transactions_sheet" + suffix());
}

INSTANTIATE_TEST_SUITE_P(Widths, LedgerGalleryTest, ::testing::Values(420, 1200));

}  // namespace
