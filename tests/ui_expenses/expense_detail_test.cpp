// The expense page: account label, rows, splits, links and archive.
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "ledger_fixture.h"
#include "shared/widgets/form_dialog_helper.h"

using namespace cw;
using namespace cw::test;

namespace {

// Both forms of open lead to one page: the id form reads the stored row first, the other takes a
// record as given, so a test can show values that the data access would not store.
class ExpenseDetailTest : public LedgerTest {
 protected:
  // The result is dereferenced without a check, so the id must belong to a stored expense.
  ExpenseWithCategory record(const QString& id) { return *expensesDao(db()).getExpenseById(id); }
  ExpenseDetailScreen* open(const QString& id) { return open(record(id)); }
  ExpenseDetailScreen* open(const ExpenseWithCategory& item) {
    // A test may open several pages, and they all share the first window. Later calls add another
    // child to it instead of making a new one.
    QWidget* w = window ? window.get() : makeShownWindow(800, 900);
    auto* page = new ExpenseDetailScreen(item, w);
    page->resize(800, 900);
    page->show();
    // Queued work runs before the page is handed back, so tests can check accountLoaded() and the
    // labels at once.
    pumpEvents();
    return page;
  }
};

// An account with an institution is labelled "name - institution", one without by its name alone.
// An archived account reads the same as no account at all.
TEST_F(ExpenseDetailTest, AccountLabelCases) {
  NewInstitution inst;
  inst.name = "First Bank";
  inst.primaryColor = "#123456";
  inst.secondaryColor = "#654321";
  const QString bank = institutionsDao(db()).insertInstitution(inst);
  const QString linked = addAccount("Checking", "primary", true, bank);
  const QString plain = addAccount("Cash Box");
  const QString gone = addAccount("Old Savings");
  struct Case {
    std::optional<QString> account;
    const char* label;
  };
  const Case cases[] = {{std::nullopt, "No account"},
                        {linked, "Checking - First Bank"},
                        {plain, "Cash Box"},
                        {gone, "No account"}};
  // The account is archived before its expense is added, so that row carries the id of an account
  // that exists but is no longer active.
  bankAccountsDao(db()).archiveAccount(gone);
  for (const Case& c : cases) {
    auto* page = open(addExpenseRow("Shop", 5, localMs(2024, 6, 3), c.account));
    EXPECT_TRUE(page->accountLoaded());
    EXPECT_EQ(page->detailValue("Account"), c.label) << c.label;
    // The page is a child of the shared window and would otherwise stay there under the next
    // case's page.
    page->deleteLater();
  }
}

TEST_F(ExpenseDetailTest, NotesAndSplitRows) {
  NewExpenseOptions empty;
  empty.notes = QString("");
  NewExpenseOptions blank;
  blank.notes = QString("   ");
  NewExpenseOptions split;
  split.isSplit = true;
  // The parts add up to the amount of 50 used below. The first has no category, to bring out the
  // "No category" text.
  split.splits = {{30, std::nullopt}, {20, QString("grocery-food")}};
  EXPECT_EQ(open(addExpenseRow("A", 5, localMs(2024, 6, 3), std::nullopt, std::nullopt, empty))->detailLabels(),
            QStringList({"Date", "Account"}));
  // Notes are stored trimmed, so blank notes written through the data
  // access show no row...
  ExpenseWithCategory stored = record(addExpenseRow("B", 5, localMs(2024, 6, 3), std::nullopt, std::nullopt, blank));
  EXPECT_EQ(stored.expense.notes, QString(""));
  EXPECT_EQ(open(stored)->detailLabels(), QStringList({"Date", "Account"}));
  // ...while the page itself shows any notes that are not empty.
  stored.expense.notes = QString("   ");
  EXPECT_EQ(open(stored)->detailLabels(), QStringList({"Date", "Account", "Notes"}));
  auto* splitPage = open(addExpenseRow("C", 50, localMs(2024, 6, 3), std::nullopt, std::nullopt, split));
  QStringList cats;
  for (QLabel* l : splitPage->findChildren<QLabel*>("splitCategory")) cats << l->text();
  // The labels follow the order of the splits, and a category is shown here by its id.
  EXPECT_EQ(cats, QStringList({"No category", "grocery-food"}));
}

// Each case lists the exact links expected, so an extra link fails as surely as a lacking one. The
// first three cases pay from the account the goal points to, which shows that the investment and
// card links replace the goal link.
TEST_F(ExpenseDetailTest, LinkRules) {
  const QString a = addAccount("Goal Savings");
  GoalInput g;
  g.goalAccountId = a;
  g.name = "Trip";
  g.targetAmount = 1000;
  savingsDao(db()).insertGoal(g);
  InvestmentAccountInput inv;
  inv.name = "Brokerage";
  const QString broker = investmentsDao(db()).insertAccount(inv);
  NewExpenseOptions invest;
  invest.investmentAccountId = broker;
  NewExpenseOptions card;
  // No payment with this id is inserted. The link row depends only on the id held by the expense,
  // and the last part of the test needs the lookup to fail.
  card.ccPaymentId = "pay-1";
  struct Case {
    const char* name;
    std::optional<QString> account;
    std::optional<QString> category;
    NewExpenseOptions options;
    QStringList links;
  };
  const Case cases[] = {
      {"a paying account funding a goal", a, QString("grocery-food"), {}, {"goalLink"}},
      {"investments shows no goal link", a, QString("investments"), invest, {"investmentLink"}},
      {"a card payment never the goal link", a, std::nullopt, card, {"ccPaymentLink"}},
      {"no paying account", std::nullopt, QString("grocery-food"), {}, {}},
  };
  for (const Case& c : cases) {
    auto* page = open(addExpenseRow("Shop", 5, localMs(2024, 6, 3), c.account, c.category, c.options));
    EXPECT_EQ(page->shownLinks(), c.links) << c.name;
    page->deleteLater();
  }
  // A card payment whose payment cannot be found opens nothing and stops spinning.
  auto* page = open(addExpenseRow("Card", 5, localMs(2024, 6, 3), a, std::nullopt, card));
  auto* link = page->findChild<BusyLinkRow*>("ccPaymentLink");
  link->trigger();
  pumpEvents();
  EXPECT_FALSE(link->isBusy());
}

// The question is answered in three ways: the cancel button, closing without an answer, and
// accept. Only the last may change the count.
TEST_F(ExpenseDetailTest, ArchiveAsksFirstAndCancelChangesNothing) {
  const QString id = addExpenseRow("Shop", 5, localMs(2024, 6, 3));
  auto* page = open(id);
  // The pointer turns null if the page is destroyed, so it shows that cancelling leaves the page
  // open.
  QPointer<ExpenseDetailScreen> alive(page);
  page->confirmArchive();
  pumpEvents();
  click(topOverlay(window.get())->content()->findChild<QPushButton*>("confirmCancel"));
  pumpEvents();
  EXPECT_EQ(expenseCount(), 1);
  EXPECT_TRUE(alive);
  page->confirmArchive();
  pumpEvents();
  // Finishing the overlay without a value must count as a refusal.
  topOverlay(window.get())->finish();
  pumpEvents();
  EXPECT_EQ(expenseCount(), 1);
  page->confirmArchive();
  pumpEvents();
  click(topOverlay(window.get())->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  // The count takes in rows with is_hidden = 0 only, so an archived expense drops out of it.
  EXPECT_EQ(expenseCount(), 0);
}

TEST_F(ExpenseDetailTest, EditClosesThePageThenOpensTheForm) {
  QWidget* w = makeShownWindow(1000, 900);
  const QString id = addExpenseRow("Shop", 5, localMs(2024, 6, 3));
  openFormAsPage(w, [&](bool) { return new ExpenseDetailScreen(record(id)); });
  pumpEvents();
  auto* page = w->findChild<ExpenseDetailScreen*>();
  ASSERT_TRUE(page);
  QPointer<ExpenseDetailScreen> alive(page);
  click(page->editButton());
  pumpEvents();
  // A widget released with deleteLater() lives until its DeferredDelete event is handled. Sending
  // those events here keeps the next check from seeing a page that is closed but not yet
  // destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_NE(w->findChild<AddEditExpenseScreen*>(), nullptr);
}

}  // namespace
