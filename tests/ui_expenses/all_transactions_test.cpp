// The all-transactions screen: start-up, content choice, the expense
// pipeline, arrangements by width, actions and the account rows.
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

#include "all_transactions_fixture.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/all_transactions_screen/account_widgets.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "shared/widgets/month_bar.h"
#include "features/expenses/ui/components/snapshot_activity_banner.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "features/expenses/ui/components/table_view.h"
#include "features/expenses/ui/components/transactions_filter_bar.h"
#include "features/expenses/ui/components/tx_detail_panel.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

using Content = AllTransactionsScreen::Content;
using Arrangement = AllTransactionsScreen::Arrangement;

TEST_F(AllTxTest, RememberedKindOnlyOnTheAllAccountsScreen) {
  // LedgerKind has three states: nullopt is All, true is income and false is expenses. A missing
  // key and an unknown word such as weekly both fall back to expenses.
  struct Case {
    std::optional<QString> stored;
    LedgerKind kind;
  } cases[] = {{std::nullopt, false}, {"all", std::nullopt}, {"income", true}, {"expenses", false}, {"weekly", false}};
  for (const Case& c : cases) {
    if (c.stored) setConfig("transactions_last_mode", *c.stored);
    else appConfigDao(db()).setValue("transactions_last_mode", std::nullopt);
    // The screen is neither shown nor flushed, so the kind has to be settled by its constructor.
    AllTransactionsScreen s({});
    EXPECT_EQ(s.txMode(), c.kind) << c.stored.value_or("absent").toStdString();
  }
  // Tags decide before the remembered kind; All before tags.
  setConfig("transactions_last_mode", "income");
  AllTransactionsArgs tagged;
  tagged.initialTagIds = {"t1"};
  EXPECT_EQ(AllTransactionsScreen(tagged).txMode(), LedgerKind(false));
  tagged.startInAllMode = true;
  EXPECT_EQ(AllTransactionsScreen(tagged).txMode(), LedgerKind(std::nullopt));

  // A one-account screen starts in All and never writes the key.
  AllTransactionsScreen one(forAccount(checking, "Everyday Checking"));
  EXPECT_EQ(one.txMode(), LedgerKind(std::nullopt));
  one.setTxMode(false);
  EXPECT_EQ(config("transactions_last_mode"), QString("income"));
  AllTransactionsScreen all({});
  // Without a fixed account the same call does write the key, and All is stored as the word all,
  // not as a missing value.
  all.setTxMode(std::nullopt);
  EXPECT_EQ(config("transactions_last_mode"), QString("all"));
}

TEST_F(AllTxTest, MonthBarStepsBackAndStopsAtTheCurrentMonth) {
  AllTransactionsArgs a;
  a.startInAllMode = true;
  a.initialYear = 2024;
  a.initialMonth = 1;
  AllTransactionsScreen* s = open(a, 600);
  EXPECT_FALSE(s->showRecent());
  // A step back from month 1 has to carry into the year: January 2024 becomes December 2023.
  s->prevMonth();
  EXPECT_EQ(s->year(), 2023);
  EXPECT_EQ(s->month(), 12);
  // Six steps lead from December 2023 to June 2024, the month of the test clock. The other four
  // must do nothing.
  for (int i = 0; i < 10; ++i) s->nextMonth();
  EXPECT_EQ(s->year(), 2024);
  EXPECT_EQ(s->month(), 6);
  s->nextMonth();
  EXPECT_EQ(s->month(), 6);
  flush();
  auto* bar = s->findChild<MonthBar*>();
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->nextButton()->isEnabled());
  s->prevMonth();
  flush();
  EXPECT_TRUE(s->findChild<MonthBar*>()->nextButton()->isEnabled());
}

// Income comes first, even when tags are set. Otherwise tags or the expense kind give the expense
// list. What is left is All without tags: one account gets a mixed body, recent or by month, and
// no account gets the all-accounts body.
TEST_F(AllTxTest, ContentChoiceIsFirstMatch) {
  struct Case {
    const char* name;
    bool account, recent;
    LedgerKind kind;
    bool tags;
    Content content;
  } cases[] = {
      {"all kinds of one account, recent", true, true, std::nullopt, false, Content::mixedRecent},
      {"all kinds of one account, by month", true, false, std::nullopt, false, Content::mixedMonthly},
      {"tags bypass the mixed bodies", true, true, std::nullopt, true, Content::expenses},
      {"income", true, true, true, false, Content::income},
      {"income with tags", false, false, true, true, Content::income},
      {"expenses", false, true, false, false, Content::expenses},
      {"tags in All without an account", false, true, std::nullopt, true, Content::expenses},
      {"All without an account", false, true, std::nullopt, false, Content::all},
      {"All without an account by month", false, false, std::nullopt, false, Content::all},
  };
  for (const Case& c : cases) {
    AllTransactionsArgs a;
    a.startInAllMode = true;
    // Leaving out the year and month is what makes the screen start with recent entries.
    if (!c.recent) {
      a.initialYear = 2024;
      a.initialMonth = 6;
    }
    if (c.tags) a.initialTagIds = {"t1"};
    AllTransactionsScreen s(a);
    // The account is picked on an all-accounts screen here, not passed in the arguments, so the
    // choice of content has to follow the current selection.
    if (c.account) s.setSelectedAccount(checking);
    // Replaces the All mode from the arguments, so each case ends with the kind it names.
    s.setTxMode(c.kind);
    EXPECT_EQ(s.content(), c.content) << c.name;
  }
}

TEST_F(AllTxTest, TagsInAllListTaggedExpensesWithTheirTotal) {
  const QString tag = tagsDao(db()).createTag("Trip", "expense");
  const QString a = addExpenseRow("Hotel", 120, localMs(2024, 6, 3), checking);
  const QString b = addExpenseRow("Diner", 30.5, localMs(2024, 6, 4), savings);
  addExpenseRow("Grocer", 60, localMs(2024, 6, 5), checking);
  tagsDao(db()).addTagToTransaction(tag, a, "expense");
  tagsDao(db()).addTagToTransaction(tag, b, "expense");
  AllTransactionsArgs args;
  args.startInAllMode = true;
  args.initialTagIds = {tag};
  AllTransactionsScreen* s = open(args, 600);
  ASSERT_EQ(s->content(), Content::expenses);
  EXPECT_EQ(merchants(s), QStringList({"Diner", "Hotel"}));
  auto* header = s->findChild<TagFilterHeader*>();
  ASSERT_TRUE(header);
  // The total covers the tagged expenses of both accounts, 120 + 30.50 = 150.50; the untagged 60
  // is left out.
  EXPECT_EQ(header->totalText(), "$150.50");
}

TEST_F(AllTxTest, SearchIgnoresCaseAndBlanks) {
  NewExpenseOptions note;
  note.notes = QString("morning coffee run");
  addExpenseRow("Corner Cafe", 4, localMs(2024, 6, 3), checking, std::nullopt, note);
  addExpenseRow("Big COFFEE Co", 5, localMs(2024, 6, 4), checking);
  addExpenseRow("Grocer", 60, localMs(2024, 6, 5), checking);
  setConfig("transactions_last_mode", "expenses");
  AllTransactionsScreen* s = open({}, 600);
  ASSERT_EQ(merchants(s).size(), 3);
  // One expense matches by its merchant and the other only by its notes, so both fields have to be
  // searched.
  s->searchField()->setText("  Coffee ");
  flush();
  EXPECT_EQ(merchants(s), QStringList({"Big COFFEE Co", "Corner Cafe"}));
  // Blanks alone count as no search, so all three expenses return.
  s->searchField()->setText("   ");
  flush();
  EXPECT_EQ(merchants(s).size(), 3);
}

TEST_F(AllTxTest, UnspecifiedCategoryAndItsOption) {
  addExpenseRow("Grocer", 60, localMs(2024, 6, 5), checking, QString("grocery-food"));
  addExpenseRow("Cash", 20, localMs(2024, 6, 6), checking);
  setConfig("transactions_last_mode", "expenses");
  AllTransactionsScreen* s = open({}, 600);
  ASSERT_FALSE(s->expenseCategories().empty());
  EXPECT_EQ(s->expenseCategories().back().label, "Not specified");
  // This id stands for expenses that have no category at all, which is why Cash is found although
  // nothing was stored with it.
  s->setSelectedCategory(QString(kUnspecifiedCategoryId));
  EXPECT_EQ(merchants(s), QStringList({"Cash"}));
  // Searching away the uncategorised expense drops its option.
  s->setSelectedCategory(std::nullopt);
  s->searchField()->setText("groc");
  flush();
  for (const TxSearchCategoryOption& o : s->expenseCategories()) EXPECT_NE(o.label, "Not specified");
}

TEST_F(AllTxTest, TheThreeEmptyTexts) {
  setConfig("transactions_last_mode", "expenses");
  AllTransactionsScreen* s = open({}, 600);
  EXPECT_EQ(s->expenseEmptyText(), QString("No expenses yet."));
  addExpenseRow("Grocer", 60, localMs(2024, 6, 5), checking);
  flush();
  ASSERT_EQ(merchants(s).size(), 1);
  s->searchField()->setText("nothing like it");
  flush();
  EXPECT_EQ(s->expenseEmptyText(), QString("No expenses match the current filter."));
  s->searchField()->clear();
  // Leaves the recent view for the current month, and the next call moves to May 2024, which has
  // no expenses. There the expense text is absent and the empty-month widget takes its place.
  s->toggleRecent();
  s->prevMonth();
  flush();
  EXPECT_EQ(s->expenseEmptyText(), std::nullopt);
  EXPECT_TRUE(s->contentWidget()->findChild<EmptyMonthState*>());
}

TEST_F(AllTxTest, TableShowsTheAccountColumnOnlyWhenItSaysSomething) {
  setConfig("transaction_view_mode", "table");
  setConfig("transactions_last_mode", "expenses");
  // One account and no expense tied to it: no column.
  bankAccountsDao(db()).archiveAccount(savings);
  addExpenseRow("Cash", 20, localMs(2024, 6, 6));
  AllTransactionsScreen* s = open({}, 1200);
  auto* table = s->findChild<ExpenseTableView*>();
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->model()->showAccount());
  // Only one unarchived account is left, yet a single expense tied to it is enough to bring the
  // column in.
  addExpenseRow("Grocer", 60, localMs(2024, 6, 5), checking);
  flush();
  EXPECT_TRUE(s->findChild<ExpenseTableView*>()->model()->showAccount());
}

TEST_F(AllTxTest, OneAccountScreenSwitchesToWideAt900) {
  AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), 899);
  EXPECT_EQ(s->arrangement(), Arrangement::narrow);
  EXPECT_EQ(s->title(), "Everyday Checking Transactions");
  auto* column = s->findChild<QWidget*>("ledgerColumn");
  ASSERT_TRUE(column);
  // On a narrow screen the ledger does not stretch over the full window; it is capped at 640.
  EXPECT_EQ(column->maximumWidth(), 640);
  EXPECT_TRUE(s->findChild<QToolButton*>("editAccountButton"));
  EXPECT_TRUE(s->findChild<AccountTopSection*>());
  // Resizes the screen already open, so the arrangement has to follow the window and not only the
  // width at construction.
  window->resize(900, 800);
  flush();
  EXPECT_EQ(s->arrangement(), Arrangement::wide);
  // The edit and browse buttons belong to the narrow arrangement and must be gone after the
  // switch, not left beside the wide header.
  EXPECT_FALSE(s->findChild<QToolButton*>("editAccountButton"));
  EXPECT_FALSE(s->findChild<QToolButton*>("browseModeButton"));
  EXPECT_TRUE(s->findChild<BalanceSummaryHeader*>());
}

TEST_F(AllTxTest, WideTopSideBySideFrom1041) {
  // A width of 1040 is already wide, which starts at 900, but the two top parts sit side by side
  // only one pixel later.
  AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), 1040);
  EXPECT_EQ(s->arrangement(), Arrangement::wide);
  EXPECT_FALSE(s->sideBySideTop());
  window->resize(1041, 800);
  flush();
  EXPECT_TRUE(s->sideBySideTop());
  auto* chips = s->findChild<AccountActionChips*>();
  ASSERT_TRUE(chips);
  EXPECT_EQ(chips->labels(), QStringList({"Expense", "Income", "Snapshot", "Transfer", "Batch"}));
}

TEST_F(AllTxTest, SearchSegmentHidesMonthStatsAndLeavingItEmptiesTheField) {
  AllTransactionsArgs a = forAccount(checking, "Everyday Checking");
  a.initialYear = 2024;
  a.initialMonth = 6;
  AllTransactionsScreen* s = open(a, 1200);
  EXPECT_TRUE(s->monthStatsBar());
  // Search looks through the recent entries, not one month, so choosing it also leaves the month
  // view and its figures go away.
  s->chooseViewSegment("search");
  flush();
  EXPECT_TRUE(s->searchMode());
  EXPECT_TRUE(s->showRecent());
  EXPECT_FALSE(s->monthStatsBar());
  EXPECT_EQ(s->searchField()->placeholderText(), "Search transactions...");
  s->searchField()->setText("rent");
  flush();
  // Leaving search has to empty the field, or the word rent would go on filtering the month.
  s->chooseViewSegment("month");
  flush();
  EXPECT_TRUE(s->searchField()->text().isEmpty());
  EXPECT_TRUE(s->monthStatsBar());
}

TEST_F(AllTxTest, IncomePanelAt1200FollowsTheKind) {
  setConfig("transactions_last_mode", "income");
  AllTransactionsScreen* s = open({}, 1200);
  ASSERT_EQ(s->txMode(), LedgerKind(true));
  ASSERT_TRUE(s->sidePanelShown());
  // Until a row is chosen the panel is there with its empty form, so its place does not appear and
  // vanish with the selection.
  EXPECT_TRUE(qobject_cast<EmptyTxPanel*>(s->sidePanel()));
  // Made by hand with no stored entry behind it, so the selection has to work from the row it is
  // given.
  TxRowData row;
  row.id = "received-r1";
  row.title = "Grandma";
  row.amount = 50;
  s->selectRow(row);
  flush();
  EXPECT_TRUE(qobject_cast<TxDetailPanel*>(s->sidePanel()));
  row.id = "received-r2";
  s->selectRow(row);
  flush();
  // The object name carries the row id, which shows that the second selection changed the panel
  // and was not ignored because one was already open.
  EXPECT_EQ(s->sidePanel()->objectName(), "txDetailPanel_received-r2");
  // Going to expenses must drop the chosen income row along with the panel; otherwise a row of the
  // wrong kind would stay selected.
  s->setTxMode(false);
  flush();
  EXPECT_FALSE(s->sidePanelShown());
  EXPECT_FALSE(s->selectedRow());
}

TEST_F(AllTxTest, EmbeddedWithABodyShowsOnlyTheHandedInViews) {
  AllTransactionsArgs a = forAccount(checking, "Everyday Checking");
  a.embeddedHeader = new QLabel("header");
  a.embeddedTabs = new QLabel("tabs");
  a.embeddedBody = new QLabel("body");
  AllTransactionsScreen* s = open(a, 1100);
  EXPECT_EQ(s->arrangement(), Arrangement::embedded);
  // The body handed in takes the place of the ledger, so the screen reports no content of its own,
  // although it is tied to an account.
  EXPECT_EQ(s->content(), Content::none);
  EXPECT_TRUE(a.embeddedBody->isVisibleTo(s));
  EXPECT_FALSE(s->findChild<SegmentedButton*>("viewModeSegment"));
  EXPECT_FALSE(s->findChild<SnapshotActivityBanner*>());
  // Without a body: the view controls, the banner and the content.
  AllTransactionsArgs b = forAccount(checking, "Everyday Checking");
  // Fresh labels are needed because a widget has one parent, and the first set now sits inside the
  // first screen.
  b.embeddedHeader = new QLabel("header");
  b.embeddedTabs = new QLabel("tabs");
  AllTransactionsScreen* t = open(b, 1100);
  EXPECT_TRUE(t->findChild<SegmentedButton*>("viewModeSegment"));
  EXPECT_EQ(t->content(), Content::mixedRecent);
  EXPECT_TRUE(b.embeddedHeader->isVisibleTo(t));
}

TEST_F(AllTxTest, ChoiceSheetOpensTheFormsWithTheChosenAccount) {
  AllTransactionsScreen* s = open({.startInAllMode = true}, 600);
  auto* add = s->findChild<QToolButton*>("addButton");
  ASSERT_TRUE(add);
  EXPECT_EQ(add->toolTip(), "Add bank transaction");
  click(add);
  flush();
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_TRUE(sheet);
  click(sheet->findChild<ClickableRow*>("choice_transfer"));
  flush();
  auto* transfer = window->findChild<LogTransferScreen*>();
  ASSERT_TRUE(transfer);
  // No account is chosen on the ledger yet, so the transfer form must open without one and not
  // fall back to the first in the list.
  EXPECT_FALSE(transfer->fromAccountId());
  closeScreen(transfer);
  flush();
  s->setSelectedAccount(checking);
  flush();
  // The button is looked up again, since the change of account may have rebuilt the part of the
  // screen that holds it.
  click(s->findChild<QToolButton*>("addButton"));
  flush();
  click(topOverlay(window.get())->findChild<ClickableRow*>("choice_pay"));
  flush();
  auto* form = window->findChild<AddEditExpenseScreen*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->accountId(), checking);
}

TEST_F(AllTxTest, SnapshotIsADialogFrom700) {
  // Tests both sides of the limit: at 699 the form opens as a page and at 700 as a dialog.
  for (int width : {699, 700}) {
    AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), width);
    s->addSnapshot();
    flush();
    auto* form = window->findChild<AddBankSnapshotScreen*>();
    ASSERT_TRUE(form) << width;
    FormRoute* route = FormRoute::of(form);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->asDialog(), width >= 700) << width;
    EXPECT_EQ(form->selectedAccountId(), checking);
    if (width >= 700) {
      // A press beside the dialog must not close it, so a stray click does not lose a half-filled
      // form.
      pressOutside(topOverlay(window.get()));
      flush();
      EXPECT_TRUE(window->findChild<AddBankSnapshotScreen*>());
    }
  }
}

TEST_F(AllTxTest, EditBeforeTheAccountLoadedDoesNothing) {
  // The account record is loaded later, so right after construction there is none, and
  // editAccount() has to return without opening a form.
  AllTransactionsScreen s(forAccount(checking, "Everyday Checking"));
  EXPECT_FALSE(s.account());
  s.editAccount();
  pumpEvents();
  EXPECT_FALSE(s.findChild<AddEditBankAccountScreen*>());
  AllTransactionsScreen* shown = open(forAccount(checking, "Everyday Checking"), 800);
  ASSERT_TRUE(shown->account());
  shown->editAccount();
  flush();
  EXPECT_TRUE(window->findChild<AddEditBankAccountScreen*>());
}

TEST_F(AllTxTest, OneAccountFilterBarHasOnlyTheKind) {
  AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), 600);
  auto* bar = s->findChild<TransactionsFilterBar*>();
  ASSERT_TRUE(bar);
  // The screen is bound to one account, so a picker to change it would make no sense here; the
  // kind and the tags can still be chosen.
  EXPECT_FALSE(bar->accountPicker());
  ASSERT_TRUE(bar->kindPicker());
  EXPECT_EQ(bar->kindPicker()->currentText(), "All");
  EXPECT_TRUE(bar->tagChips()->addButton());
  AllTransactionsScreen* all = open({.startInAllMode = true}, 600);
  auto* allBar = all->findChild<TransactionsFilterBar*>();
  ASSERT_TRUE(allBar->accountPicker());
  EXPECT_EQ(allBar->accountPicker()->itemText(0), "All accounts");
  // The three entries are All accounts and the fixture's two accounts, checking and savings.
  EXPECT_EQ(allBar->accountPicker()->count(), 3);
}

TEST_F(AllTxTest, BreakdownAndMonthFigures) {
  AccountBalanceTerms sum;
  sum.snapshotBalance = 1000;
  sum.snapshotDateMs = localMs(2024, 6, 1);
  sum.income = 200;
  sum.spentPosted = 300;
  sum.pendingOut = 50;
  // The total is passed in and agrees with the other terms: 1000 + 200 - 300 - 50 = 850.
  sum.estimate = 850;
  // The widget is made without a parent, so the test has to own it.
  std::unique_ptr<QWidget> b(makeBalanceBreakdown(sum));
  EXPECT_EQ(balanceBreakdownTexts(b.get()),
            QStringList({"$1,000.00|snapshot\nJun 1, 2024", "$200.00|income", "$300.00|expenses", "$50.00|pending",
                         "$850.00|available"}));
  // A pending amount of zero drops its part altogether, leaving four texts, instead of showing
  // $0.00.
  sum.pendingOut = 0;
  std::unique_ptr<QWidget> noPending(makeBalanceBreakdown(sum));
  EXPECT_EQ(balanceBreakdownTexts(noPending.get()).size(), 4);

  // June 2024 is the month of the test clock, so there is no later month to step to.
  MonthStatsBar bar(2024, 6, [] {}, {});
  EXPECT_EQ(bar.monthLabel(), "Jun 2024");
  EXPECT_FALSE(bar.nextButton()->isEnabled());
  // Half a cent is too little for a badge, while a full cent below brings one. This keeps rounding
  // remains from showing up as a pending amount.
  bar.setStats(500, 200, 0.005);
  EXPECT_TRUE(bar.pendingBadge().isEmpty());
  bar.setStats(500, 200, 0.01);
  EXPECT_EQ(bar.pendingBadge(), "+$0.01 pending");
  bar.setStats(500, 200, 50);
  // Pending money already counts as spent: 500 - 200 - 50 = 250.
  EXPECT_EQ(bar.pillText("Net"), "Net: $250.00");
}

TEST_F(AllTxTest, AccountRowsWithoutASnapshot) {
  AllTransactionsScreen* narrow = open(forAccount(checking, "Everyday Checking"), 600);
  auto* top = narrow->findChild<AccountTopSection*>();
  ASSERT_TRUE(top);
  // Without a snapshot there is no balance to start from. The narrow form shows a hint and an
  // empty headline; the wide form below shows two dashes and no status dot.
  EXPECT_TRUE(top->findChild<QLabel*>("noSnapshotHint"));
  EXPECT_TRUE(top->headline().isEmpty());
  AllTransactionsScreen* wide = open(forAccount(checking, "Everyday Checking"), 1200);
  auto* header = wide->findChild<BalanceSummaryHeader*>();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->headline(), "--");
  EXPECT_FALSE(header->findChild<SnapshotStatusDot*>());
  // The banner exists but is hidden, so the test asks for its visibility and not for its absence.
  EXPECT_FALSE(wide->findChild<SnapshotActivityBanner*>()->isVisibleTo(wide));
}

TEST_F(AllTxTest, BannersFollowTheSnapshots) {
  // Taken at nine on the day of the test clock, which stands at noon, so the account is up to date
  // and waits for its next snapshot.
  bankAccountsDao(db()).insertSnapshot(checking, 500, localMs(2024, 6, 15, 9));
  AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), 600);
  auto* banner = s->findChild<SnapshotActivityBanner*>();
  ASSERT_TRUE(banner);
  ASSERT_TRUE(banner->statusKind());
  EXPECT_EQ(*banner->statusKind(), SnapshotStatusKind::awaitingNext);
  // No transaction follows the snapshot, so both zones show the same amount.
  EXPECT_EQ(banner->zoneValues(), QStringList({"$500.00", "$500.00"}));
  EXPECT_EQ(s->findChild<AccountTopSection*>()->headline(), "$500.00");

}

TEST_F(AllTxTest, YesterdaysAgreeingSnapshotNeedsAnUpdate) {
  bankAccountsDao(db()).insertSnapshot(checking, 500, localMs(2024, 6, 13, 9));
  // The newest snapshot is from the day before the test clock. Although it agrees with the one
  // before it, its age alone is enough for the dot to say Needs update.
  bankAccountsDao(db()).insertSnapshot(checking, 500, localMs(2024, 6, 14, 9));
  AllTransactionsScreen* wide = open(forAccount(checking, "Everyday Checking"), 1200);
  auto* dot = wide->findChild<BalanceSummaryHeader*>()->findChild<SnapshotStatusDot*>();
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->label(), "Needs update");
  auto* line = wide->findChild<SnapshotCheckLine*>();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isVisibleTo(wide));
  // Nothing was recorded between the two: nothing was checked.
  EXPECT_EQ(line->line().kind, CheckLineKind::nothingYet);
  EXPECT_TRUE(
      line->text().startsWith("Snapshot check: nothing to check yet. No transactions were recorded between "
                              "the 6/13 and 6/14 snapshots."));
  // Still one after the two flushes in open(): flushing again must not bring another
  // reconciliation.
  EXPECT_EQ(line->reconciliations(), 1);
}

}  // namespace

namespace {

TEST_F(AllTxTest, InsideTheAccountsShellTheAccountPageEmbedsTheLedger) {
  // Does not use open(), because the screen has to sit inside an AccountsShellScope, and the scope
  // has to be around it before the events are flushed.
  makeShownWindow(1200, 800);
  auto* v = new QVBoxLayout(window.get());
  v->setContentsMargins(0, 0, 0, 0);
  auto* host = new QWidget;
  auto* hv = new QVBoxLayout(host);
  hv->setContentsMargins(0, 0, 0, 0);
  auto* screen = new AllTransactionsScreen(forAccount(checking, "Everyday Checking"));
  hv->addWidget(screen);
  v->addWidget(new AccountsShellScope(host));
  flush();
  flush();
  // At this width a one-account screen would otherwise be wide; being inside the shell makes it
  // show the account page.
  ASSERT_EQ(screen->arrangement(), Arrangement::accountPage);
  auto* page = screen->findChild<AccountPage*>();
  ASSERT_TRUE(page);
  // The inner ledger may need more than the two flushes above, so each poll flushes again before
  // it looks.
  ASSERT_TRUE(waitFor([&] {
    flush();
    for (AllTransactionsScreen* inner : page->findChildren<AllTransactionsScreen*>())
      if (inner->arrangement() == Arrangement::embedded) return true;
    return false;
  }));
  // The wait only reports that an embedded ledger exists, so it is searched for once more to get
  // the pointer. The arrangement is compared because a search by type alone could also find other
  // ledgers.
  AllTransactionsScreen* inner = nullptr;
  for (AllTransactionsScreen* s : page->findChildren<AllTransactionsScreen*>())
    if (s->arrangement() == Arrangement::embedded) inner = s;
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->findChild<QWidget*>("accountHeaderBlock"));
  EXPECT_EQ(inner->content(), Content::mixedRecent);
}

}  // namespace
