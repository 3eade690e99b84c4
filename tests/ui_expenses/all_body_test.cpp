// The all-accounts month body: its rows, keys, restriction, search debounce
// and empty text.
#include <QLineEdit>
#include <QToolButton>

#include "features/expenses/ui/components/tx_body.h"
#include "ledger_fixture.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_search_bar.h"

using namespace cw;
using namespace cw::test;

namespace {

class AllBodyTest : public LedgerTest {
 protected:
  // The range runs from local midnight on 1 June to local midnight on 1 July. Without an account
  // the body covers all of them.
  AllBodyArgs june(std::optional<QString> account = std::nullopt) {
    AllBodyArgs a;
    a.fromMs = localMs(2024, 6, 1);
    a.toMs = localMs(2024, 7, 1);
    a.year = 2024;
    a.month = 6;
    a.bankAccountId = std::move(account);
    return a;
  }
  // Returns a body that has finished its first load. Loading must already be reported right after
  // show(), before any event is processed, or the wait would prove nothing. The window is the
  // parent and owns the body, so tests do not delete it. The checks are EXPECTs, so the body is
  // returned even if the wait times out.
  AllBody* open(AllBodyArgs args) {
    QWidget* w = makeShownWindow(900, 700);
    auto* body = new AllBody(std::move(args), w);
    body->resize(900, 700);
    body->show();
    EXPECT_TRUE(body->isLoading());
    EXPECT_TRUE(waitFor([&] { return !body->isLoading(); }));
    return body;
  }
};

TEST_F(AllBodyTest, MergesTheThreeKindsNewestFirstWithKeys) {
  const QString checking = addAccount("Checking");
  const QString exp = addExpenseRow("Cafe", 25.00, localMs(2024, 6, 3, 9), checking, QString("entertainment"));
  const QString pay = addPaycheck(1000, localMs(2024, 6, 15, 8), checking);
  const QString gift = addReceived("Grandma", 50, localMs(2024, 6, 10, 10));
  // Falls in the last minute before the range, so only the lower bound keeps it out.
  addExpenseRow("Last month", 5, localMs(2024, 5, 31, 23, 59), checking);
  AllBody* body = open(june());
  ASSERT_EQ(body->rows().size(), 3u);
  // Each id is the stored id behind a prefix for its kind. The order is by date, 15, 10 and 3
  // June, not the order in which the rows were added.
  EXPECT_EQ(rowIds(body->rows()), QStringList({"period-" + pay, "received-" + gift, "exp-" + exp}));
  const TxRowData& e = body->rows()[2];
  // The amount is entered as 25.00 and the row turns it negative, since money goes out.
  EXPECT_DOUBLE_EQ(e.amount, -25.00);
  EXPECT_EQ(e.accountLabel, QString("Checking"));
  EXPECT_EQ(body->rows()[0].title, "Paycheck");
  EXPECT_TRUE(body->rows()[0].isIncome);
  EXPECT_EQ(body->rows()[1].categoryLabel, QString("From a Person"));
  EXPECT_EQ(body->ledger()->model()->rowCount() > 0, true);
}

TEST_F(AllBodyTest, SourceTypesAndTransfersAreLabelled) {
  struct Case {
    const char* code;
    const char* label;
    const char* color;
  };
  // Label and colour do not go together: bank_interest has the colour of interest but the label
  // Other. Person with a capital letter matches no code and gets the fallback for both.
  const Case cases[] = {{"bank_interest", "Other", "#9C27B0"}, {"transfer", "Transfer (own account)", "#9E9E9E"},
                        {"interest", "Interest", "#9C27B0"},   {"Person", "Other", "#9E9E9E"},
                        {"sale", "Sale", "#F44336"}};
  for (const Case& c : cases) {
    EXPECT_EQ(sourceTypeLabel(QString(c.code)), c.label) << c.code;
    EXPECT_EQ(sourceTypeColor(QString(c.code)), c.color) << c.code;
  }
  EXPECT_EQ(sourceTypeLabel(std::nullopt), "Other");
  addReceived("Bank", 1.25, localMs(2024, 6, 2), "bank_interest");
  addReceived("Savings statement", 2.5, localMs(2024, 6, 1), "interest");
  AllBody* body = open(june());
  ASSERT_EQ(body->rows().size(), 2u);
  EXPECT_TRUE(body->rows()[0].isInterest);
  EXPECT_TRUE(body->rows()[1].isInterest) << "a statement's interest is interest too";
  EXPECT_EQ(body->rows()[0].categoryColor, QString("#9C27B0"));
  EXPECT_FALSE(body->rows()[0].isInternalTransfer);
}

// Two expenses, three paychecks and three received amounts go in, and one of each kind belongs to
// the chosen account. Entries without any account are left out too, so a missing account does not
// count as a match.
TEST_F(AllBodyTest, AGivenAccountRestrictsEveryKind) {
  const QString a = addAccount("Checking");
  const QString b = addAccount("Savings");
  addExpenseRow("Mine", 10, localMs(2024, 6, 3), a);
  addExpenseRow("Other", 10, localMs(2024, 6, 3), b);
  const QString pay = addPaycheck(900, localMs(2024, 6, 14), a);
  addPaycheck(900, localMs(2024, 6, 14), b);
  addPaycheck(900, localMs(2024, 6, 14));
  const QString got = addReceived("Friend", 20, localMs(2024, 6, 5), "person", a);
  addReceived("Friend", 20, localMs(2024, 6, 5), "person", b);
  addReceived("Friend", 20, localMs(2024, 6, 5));
  AllBody* body = open(june(a));
  ASSERT_EQ(body->rows().size(), 3u);
  EXPECT_EQ(body->rows()[0].id, "period-" + pay);
  EXPECT_EQ(body->rows()[1].id, "received-" + got);
  EXPECT_EQ(body->rows()[2].title, "Mine");
}

TEST_F(AllBodyTest, SearchAppliesAfterThePauseAndClearDropsTheChip) {
  addExpenseRow("Coffee Bar", 4, localMs(2024, 6, 3), std::nullopt, QString("entertainment"));
  addExpenseRow("Market", 40, localMs(2024, 6, 4), std::nullopt, QString("grocery-food"));
  addPaycheck(900, localMs(2024, 6, 14), std::nullopt, QString("Acme Payroll"));
  AllBody* body = open(june());
  ASSERT_EQ(body->rows().size(), 3u);
  // The 100 ms wait below has to stay shorter than this pause, or the check that nothing has been
  // filtered yet would fail.
  EXPECT_EQ(AllBody::searchDebounceMs, 300);
  // Typed with blanks and capitals on purpose; Coffee Bar is found only if the text is trimmed and
  // compared without regard to case.
  QTest::keyClicks(body->searchField(), "  COFFEE ");
  QTest::qWait(100);
  EXPECT_EQ(body->rows().size(), 3u);  // still waiting
  ASSERT_TRUE(waitFor([&] { return body->rows().size() == 1; }, 2000));
  EXPECT_EQ(body->rows()[0].title, "Coffee Bar");
  body->setCategoryChoice(QString("entertainment"));
  EXPECT_EQ(body->categoryChoice(), QString("entertainment"));
  pumpEvents();
  // One click clears both the text and the category. The category is gone at once, while the rows
  // are given time to come back.
  click(body->searchBar()->clearButton());
  EXPECT_FALSE(body->categoryChoice().has_value());
  ASSERT_TRUE(waitFor([&] { return body->rows().size() == 3; }, 2000));
  // Search text, chip and filter survive another month.
  body->setCategoryChoice(QString("grocery-food"));
  AllTxFilter f;
  f.minAmount = 1;
  body->setFilter(f);
  // Starts from June's arguments, so the year stays 2024 and only the range and the month number
  // change.
  AllBodyArgs july = june();
  july.fromMs = localMs(2024, 7, 1);
  july.toMs = localMs(2024, 8, 1);
  july.month = 7;
  body->setArgs(july);
  EXPECT_EQ(body->categoryChoice(), QString("grocery-food"));
  EXPECT_EQ(body->filter(), f);
  ASSERT_TRUE(waitFor([&] { return !body->isLoading(); }));
  EXPECT_EQ(body->emptyText(), "No transactions for July 2024.");
}

TEST_F(AllBodyTest, EmptyMonthTextWhateverTheCause) {
  AllBodyArgs march;
  march.fromMs = localMs(2025, 3, 1);
  march.toMs = localMs(2025, 4, 1);
  march.year = 2025;
  march.month = 3;
  // Dated at the first instant of the range, which counts as inside it.
  addExpenseRow("Rent", 900, localMs(2025, 3, 1, 0));
  AllBody* body = open(march);
  EXPECT_EQ(body->rows().size(), 1u);
  EXPECT_EQ(body->emptyText(), "");
  AllTxFilter none;
  // With all four kinds off, the stored row is hidden and the text is the same as for a month
  // without data; it does not mention the filter.
  none.showExpenses = none.showLoans = none.showIncome = none.showReceived = false;
  body->setFilter(none);
  EXPECT_EQ(body->emptyText(), "No transactions for March 2025.");
  // The button has to stay visible, as it is the way back from a filter that hides everything.
  EXPECT_TRUE(body->searchBar()->filterButton()->isVisible());
}

TEST_F(AllBodyTest, TapsGoToTheHostOrOpenTheExpensePage) {
  const QString exp = addExpenseRow("Cafe", 25.00, localMs(2024, 6, 3, 9));
  std::optional<TxRowData> picked;
  AllBodyArgs args = june();
  // With this callback set, a tap hands the row to the host. The tap further down, made without
  // it, opens the expense page instead.
  args.onRowSelected = [&](const TxRowData& r) { picked = r; };
  AllBody* body = open(args);
  body->ledger()->tapItem(0);
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->id, "exp-" + exp);

  AllBodyArgs own = june();
  // The new arguments carry no callback, so this call must also drop the one from before;
  // otherwise the tap would go to the host again.
  body->setArgs(own);
  body->ledger()->tapItem(0);
  pumpEvents();
  EXPECT_NE(window->findChild<QWidget*>("ExpenseDetailScreen"), nullptr);
}

}  // namespace
