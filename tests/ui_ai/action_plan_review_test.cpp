// The action plan review: sections and counters, the category prefill, the
// all-or-nothing apply, row and summary texts, and its gallery.
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/merchant_category_dao.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "core/utils/merchant_normalizer.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/page_host.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"
#include "ui_ai/review_test_support.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Drives the review of an assistant's action plan over an encrypted database in a temporary
// directory, in a real window. JSON becomes a plan, open() pushes the screen for it on a page
// stack, and the checks read the screen's groups, ticks, button and lines, or the rows that
// applying wrote. SetUp seeds two bank accounts, a card and a loan, so that hints such as "Car
// Loan" have a row to match. The session shares the fixture's database, so it has to be set up
// before a screen opens and is cleared after the window is gone. The plain tests near the end call
// the text functions directly and need no session.
class ActionPlanReviewTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so this one goes last, after the database whose file
  // lies inside the directory.
  TempDir dir;
  ScopedClockOverride clock{1768910400000};  // 2026-01-20 12:00 in New York
  std::shared_ptr<AppDatabase> database;
  std::unique_ptr<QWidget> window;
  // Owned by the window as its child. It is replaced by each open() and dangles once the window is
  // reset.
  PageStack* stack = nullptr;

  void SetUp() override {
    ensureTheme();
    database = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), dir.file("review.db")));
    // The session gets the same database object that db() returns, so rows written by the screen
    // and rows written by a test are seen by both without reopening the file.
    AppSession::initialize(database, std::make_shared<SecureBytes>(testKey()));
    // The names are what the hints in the plans are matched against; the short ids are what the
    // assertions expect to find in the resolved fields and in the tables.
    for (auto [id, name] : {std::pair{"chk", "Main Checking"}, std::pair{"sav", "Rainy Day"}})
      db().insert(BankAccountsCompanion::insert(id, name, clock.now()));
    db().insert(CreditCardsCompanion::insert("card", "Everyday Visa", clock.now()));
    db().insert(LoansCompanion::insert("loan", "Car Loan", 1000.0, 1000.0, clock.now()));
  }
  // The order matters: the window takes the stack and screen with it, then the deferred deletions
  // still queued are run, and the session is cleared last, so that no widget outlives the session
  // it was opened under.
  void TearDown() override {
    window.reset();
    pumpEvents();
    // Pumping events outside a running event loop can leave deleteLater() requests queued; sending
    // this event type by hand carries them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppSession::clear();
  }
  AppDatabase& db() { return *database; }
  // Table and condition are joined into the SQL as plain text, so pass literals from the test. The
  // default condition 1 is true for every row, which makes count("expenses") the size of the whole
  // table.
  qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
    // COUNT(*) without GROUP BY returns exactly one row even for an empty table, so front() is
    // valid here.
    return db().customSelect("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where).front().integer("n");
  }

  // The review pushed on a page stack in a shown window, loaded.
  ActionPlanReviewScreen* open(const ActionPlanResult& plan, int width = 420, int height = 760) {
    // Assigning a new window destroys the previous one with its stack and screen. Pointers from an
    // earlier open() in the same test are invalid from here on.
    window = makeWindow(width, height);
    stack = new PageStack(window.get());
    // No layout is installed to size the stack, so it takes the window's size by hand. Clicks are
    // aimed at row rectangles, which need a real geometry.
    stack->resize(window->size());
    // A child created after its parent was shown stays hidden until it is shown itself.
    stack->show();
    auto* screen = new ActionPlanReviewScreen(plan, stack);
    stack->pushPage(screen);
    pumpEvents();
    // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be used
    // in a function that returns a pointer.
    EXPECT_FALSE(screen->isLoading());
    return screen;
  }
  ActionPlanReviewScreen* openActions(const QString& json) { return open(readActions(json)); }

  // Keeps the order of the groups, so comparing the result checks the order of the sections as
  // well as their names.
  static QStringList labels(const ActionPlanReviewScreen* s) {
    QStringList out;
    for (const ActionGroup& g : s->groups()) out << g.label;
    return out;
  }
  // A hidden line reads as an empty string, so one comparison covers both visibility and text.
  // Visibility is asked relative to the window, which also takes hidden parents in between into
  // account.
  static QString shown(const QLabel* l) { return l->isVisibleTo(l->window()) ? l->text() : QString(); }

  // Clicks the checkbox of the row showing action `i`.
  static void clickCheckbox(ActionPlanReviewScreen* s, int i) {
    // A fatal failure in this helper returns from the helper only; the calling test goes on.
    QListView* list = s->list();
    // The list is ordered by section while `i` counts in plan order, so the row has to be looked
    // up and cannot be computed from `i`.
    const QModelIndex index = reviewRowOf(list, i);
    ASSERT_TRUE(index.isValid()) << "no row for action " << i;
    // The box belongs to the row's delegate and is no widget to search for. The delegate derives
    // its rectangle from the row's, in viewport coordinates, which is why the click goes to the
    // viewport.
    const QRect box = ActionRowDelegate::checkboxRect(list->visualRect(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  }
};

TEST_F(ActionPlanReviewTest, SectionsAndCountersFollowConfidenceAndKind) {
  // One plan and the state expected right after loading. The last two texts are empty when their
  // line should be hidden.
  struct Case {
    const char* name;
    QString actions;
    QStringList sections;
    // In the order of the plan's actions, not of the sections.
    std::vector<bool> checked;
    QString button;
    bool enabled;
    QString unchecked;
    QString unmatched;
  };
  // The threshold is inclusive: 0.7 starts checked in the section of its kind, while 0.69 starts
  // unchecked under review. In the third plan four of five actions pass, hence "Apply 4 records"
  // and one unchecked. In the last plan both actions are checked but one has no account, so 2 - 1
  // = 1 record is counted and the button is still disabled.
  const std::vector<Case> cases = {
      {"no actions", "[]", {}, {}, "No actions selected", false, "", ""},
      {"all below 0.7",
       R"([{"action":"update_loan_apr","loan_hint":"Car","apr":6.5,"confidence":0.5},)"
       R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.69}])",
       {"REVIEW REQUIRED"}, {false, false}, "No actions selected", false, "2 items unchecked", ""},
      {"0.7 is confident, every kind in its section",
       R"([{"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.7},)"
       R"({"action":"add_income","source":"Acme","amount_net":100,"date":"2026-01-02","confidence":0.9},)"
       R"({"action":"add_bank_snapshot","account_hint":"Main Checking","balance":10,"as_of_date":"2026-01-31","confidence":0.9},)"
       R"({"action":"update_account_apy","account_hint":"Rainy Day","apy":4.5,"confidence":0.95},)"
       R"({"action":"add_subscription","name":"Flix","amount":9,"billing_cycle":"monthly","confidence":0.2}])",
       {"RATE UPDATES", "ACCOUNT SNAPSHOTS", "INCOME", "TRANSACTIONS", "REVIEW REQUIRED"},
       {true, true, true, true, false}, "Apply 4 records", true, "1 item unchecked", ""},
      {"a checked unmatched snapshot blocks apply",
       R"([{"action":"add_bank_snapshot","account_hint":"Nowhere Bank","balance":10,"as_of_date":"2026-01-31","confidence":0.9},)"
       R"({"action":"add_cc_payment","card_hint":"Everyday","amount":5,"payment_date":"2026-01-03","confidence":0.9}])",
       // Counted as written: the snapshot writes nothing until it has an account.
       {"ACCOUNT SNAPSHOTS", "TRANSACTIONS"}, {true, true}, "Apply 1 record", false, "",
       "1 action need account selection -- tap Edit."},
  };
  // Each pass opens a fresh window, so ticks of one case cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionPlanReviewScreen* s = openActions(c.actions);
    EXPECT_EQ(labels(s), c.sections);
    EXPECT_EQ(s->checked(), c.checked);
    EXPECT_EQ(s->applyButton()->text(), c.button);
    EXPECT_EQ(s->applyButton()->isEnabled(), c.enabled);
    EXPECT_EQ(shown(s->uncheckedLine()), c.unchecked);
    EXPECT_EQ(shown(s->unmatchedLine()), c.unmatched);
  }
}

// A checked action without an account blocks the whole plan, not just itself. The test leaves that
// state in both possible ways: by unchecking the action, and by giving it an account id.
TEST_F(ActionPlanReviewTest, UnmatchedActionFreesApplyWhenUncheckedOrGivenAnAccount) {
  ActionPlanReviewScreen* s = openActions(
      R"([{"action":"add_bank_snapshot","account_hint":"Nowhere Bank","balance":10,"as_of_date":"2026-01-31","confidence":0.9},)"
      R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.9}])");
  ASSERT_FALSE(s->applyButton()->isEnabled());

  clickCheckbox(s, 0);  // through the list, as the user does
  EXPECT_EQ(s->checked(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(s->applyButton()->isEnabled());
  // The count stays at 1 from the blocked state, because the unmatched snapshot was not counted
  // there either; what changes is that the button is enabled.
  EXPECT_EQ(s->applyButton()->text(), "Apply 1 record");
  EXPECT_EQ(shown(s->unmatchedLine()), "");
  EXPECT_EQ(shown(s->uncheckedLine()), "1 item unchecked");

  // Checking the box again brings the block back, so the state is worked out anew on each toggle.
  clickCheckbox(s, 0);
  EXPECT_FALSE(s->applyButton()->isEnabled());
  // What the edit sheet does when an account is picked.
  s->actions()[0]->resolvedAccountId = QStringLiteral("sav");
  // The id was written straight into the shared action, which the screen cannot notice. Without
  // this call the button and lines would keep their old state.
  s->refresh();
  EXPECT_TRUE(s->applyButton()->isEnabled());
  EXPECT_EQ(s->applyButton()->text(), "Apply 2 records");
}

TEST_F(ActionPlanReviewTest, TappingARowAsksForItsEditAndRemovingTheLastCheckedLeavesNone) {
  ActionPlanReviewScreen* s = openActions(
      R"([{"action":"add_expense","merchant":"Low","amount":1,"date":"2026-01-02","confidence":0.3},)"
      R"({"action":"add_expense","merchant":"Sure","amount":2,"date":"2026-01-02","confidence":0.9}])");
  std::vector<int> asked;
  // Replaces the opening of the edit sheet, so a tap is only recorded. The number received is the
  // action's index in the plan, not the list row.
  s->editOpener = [&](ActionPlanReviewScreen*, int i) { asked.push_back(i); };
  QListView* list = s->list();
  // Walks every row because the row of action 1 is not known. A row without an action index would
  // read as 0 through toInt(), so looking for 1 cannot hit such a row by mistake.
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex index = list->model()->index(row, 0);
    if (index.data(review_roles::ActionIndex).toInt() == 1)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_EQ(s->checked(), (std::vector<bool>{false, true}));  // a tap on the row leaves the box alone

  // Removing an action shifts the ones after it and drops its tick too. The two lists must stay
  // the same length, or a tick would apply to the wrong action.
  s->removeAction(1);
  ASSERT_EQ(s->actions().size(), 1u);
  EXPECT_EQ(actionAs<AddExpenseAction>(s->actions()[0])->merchant, "Low");
  EXPECT_EQ(s->checked(), std::vector<bool>{false});
  // What is left is the 0.3 action, which was never checked, so nothing can be applied although
  // the plan is not empty.
  EXPECT_EQ(s->applyButton()->text(), "No actions selected");
  EXPECT_FALSE(s->applyButton()->isEnabled());
  EXPECT_EQ(shown(s->uncheckedLine()), "1 item unchecked");
}

// A category learned for a merchant is found through the normalized name, so "Blue Bottle Coffee"
// and "BLUE BOTTLE COFFEE" share one entry, for expenses and card charges alike.
TEST_F(ActionPlanReviewTest, MerchantMapFillsTheCategoriesOfExpensesAndCharges) {
  db().insert(CategoriesCompanion::insert("coffee", "Coffee", clock.now()));
  // The entry has to be stored under the normalized name; the raw spelling would not be the key
  // the lookup uses.
  merchantCategoryMapDao(db()).upsert("coffee", normalizeMerchant("Blue Bottle Coffee"), true);
  ActionPlanReviewScreen* s = openActions(
      R"([{"confidence":0.9,"action":"add_expense","merchant":"Blue Bottle Coffee","amount":4,"date":"2026-01-02","category_hint":"Food"},)"
      R"({"confidence":0.9,"action":"add_cc_charge","merchant":"BLUE BOTTLE COFFEE","amount":5,"date":"2026-01-03"},)"
      R"({"confidence":0.9,"action":"add_expense","merchant":"Never Seen Place","amount":6,"date":"2026-01-04"}])");
  const auto& a = s->actions();
  // Fatal, because the lines below index the vector and would read past its end if an action had
  // been dropped.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(actionAs<AddExpenseAction>(a[0])->resolvedCategoryId, QString("coffee"));
  EXPECT_EQ(actionAs<AddExpenseAction>(a[0])->categoryHint, QString("Food"));  // the model's hint is kept
  EXPECT_EQ(actionAs<AddCcChargeAction>(a[1])->resolvedCategoryId, QString("coffee"));
  // An unknown merchant with no hint leaves the field unset, not an empty string.
  EXPECT_EQ(actionAs<AddExpenseAction>(a[2])->resolvedCategoryId, std::nullopt);
  // The row keeps the model's hint, not the picked category.
  EXPECT_EQ(actionRowSubtitle(*a[0]), QString("Food  |  2026-01-02"));
}

// Three sources in order: the learned merchant entry, then a hint that equals a category name,
// then nothing. Case and extra spaces are ignored, so " groceries " gives groc and "DINING  out"
// gives dine.
TEST_F(ActionPlanReviewTest, AHintNamingACategoryPicksItShownOnTheRowAndSetCategorySetsTheSelectedRows) {
  for (auto [id, name] : {std::pair{"groc", "Groceries"}, std::pair{"dine", "Dining Out"}, std::pair{"coffee", "Coffee"}})
    db().insert(CategoriesCompanion::insert(id, name, clock.now()));
  // Set against the hint of the third action, which says Groceries, to show which source wins.
  merchantCategoryMapDao(db()).upsert("coffee", normalizeMerchant("Blue Bottle Coffee"), true);
  ActionPlanReviewScreen* s = openActions(
      R"([{"confidence":0.9,"action":"add_expense","merchant":"Fresh Market","amount":40,"date":"2026-01-02","category_hint":" groceries "},)"
      R"({"confidence":0.9,"action":"add_cc_charge","merchant":"Sushi House","amount":30,"date":"2026-01-03","category_hint":"DINING  out","card_hint":"Everyday Visa"},)"
      R"({"confidence":0.9,"action":"add_expense","merchant":"Blue Bottle Coffee","amount":5,"date":"2026-01-04","category_hint":"Groceries"},)"
      R"({"confidence":0.9,"action":"add_expense","merchant":"Gas Stop","amount":50,"date":"2026-01-05","category_hint":"fuel"},)"
      R"({"confidence":0.9,"action":"add_expense","merchant":"Corner Shop","amount":7,"date":"2026-01-06"},)"
      R"({"confidence":0.9,"action":"add_bank_snapshot","account_hint":"Main Checking","balance":10,"as_of_date":"2026-01-31"}])");
  const auto& a = s->actions();
  EXPECT_EQ(actionAs<AddExpenseAction>(a[0])->resolvedCategoryId, QString("groc"));
  EXPECT_EQ(actionAs<AddCcChargeAction>(a[1])->resolvedCategoryId, QString("dine"));
  EXPECT_EQ(actionAs<AddExpenseAction>(a[2])->resolvedCategoryId, QString("coffee")) << "what was learned comes first";
  EXPECT_EQ(actionAs<AddExpenseAction>(a[3])->resolvedCategoryId, std::nullopt) << "no category is named fuel";
  // Reads what the list row displays. The screen's row shows the name of the resolved category,
  // while actionRowSubtitle() on the bare action shows the hint.
  const auto subtitleOf = [s](int i) { return reviewRowOf(s->list(), i).data(review_roles::Subtitle).toString(); };
  EXPECT_EQ(subtitleOf(0), "Groceries  |  2026-01-02");
  EXPECT_EQ(subtitleOf(1), "Dining Out  |  2026-01-03  |  Card: Everyday Visa");
  // A hint that names no category is kept in brackets, so the user can still see what the plan
  // suggested.
  EXPECT_EQ(subtitleOf(3), "Uncategorized (fuel)  |  2026-01-05");
  EXPECT_EQ(subtitleOf(4), "Uncategorized  |  2026-01-06");

  // Ctrl and a click select rows without opening them; the snapshot is no
  // expense, so it does not count.
  QPushButton* setCategory = s->setCategoryButton();
  EXPECT_TRUE(setCategory->isVisibleTo(s));
  EXPECT_FALSE(setCategory->isEnabled());
  int edits = 0;
  s->editOpener = [&edits](ActionPlanReviewScreen*, int) { ++edits; };
  // Two expenses and one snapshot are selected. The button must count 2, since the snapshot has no
  // category to set.
  for (int i : {3, 4, 5}) {
    const QModelIndex row = reviewRowOf(s->list(), i);
    QTest::mouseClick(s->list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      s->list()->visualRect(row).center());
  }
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(s->selectedCategorizable(), (std::vector<int>{3, 4}));
  EXPECT_EQ(setCategory->text(), "Set category (2)");
  ASSERT_TRUE(setCategory->isEnabled());
  click(setCategory);
  pumpEvents();
  ModalOverlay* picker = topOverlay(window.get());
  ASSERT_NE(picker, nullptr);
  QWidget* dining = nullptr;
  // The text sits in a label, but the click has to reach the row around it, so the code climbs the
  // parents until it meets a ClickableRow. The second null check catches a label outside any such
  // row.
  for (QLabel* l : picker->findChildren<QLabel*>())
    if (l->text() == "Dining Out") dining = l;
  ASSERT_NE(dining, nullptr);
  while (dining && !qobject_cast<ClickableRow*>(dining)) dining = dining->parentWidget();
  ASSERT_NE(dining, nullptr);
  click(dining);
  pumpEvents();
  EXPECT_EQ(subtitleOf(3), "Dining Out  |  2026-01-05");
  EXPECT_EQ(subtitleOf(4), "Dining Out  |  2026-01-06");
  EXPECT_EQ(s->selectedCategorizable(), (std::vector<int>{3, 4})) << "the rows stay selected";

  click(s->applyButton());
  pumpEvents();
  // Runs the deletions that closing the page may have queued. The screen pointer is not to be used
  // after this, so the rest looks at the database.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Expects exactly one row for the merchant. None or several give "?", which differs from every
  // id and from a null category, so a missing or doubled record cannot pass as an uncategorized
  // one.
  const auto categoryOf = [this](const QString& table, const QString& merchant) {
    const QueryRows rows = db().customSelect("SELECT category_id FROM " + table + " WHERE merchant = ?", {merchant});
    return rows.size() == 1 ? rows.front().textOrNull("category_id") : std::optional<QString>(QString("?"));
  };
  EXPECT_EQ(categoryOf("expenses", "Fresh Market"), QString("groc"));
  EXPECT_EQ(categoryOf("cc_charges", "Sushi House"), QString("dine"));
  EXPECT_EQ(categoryOf("expenses", "Blue Bottle Coffee"), QString("coffee"));
  EXPECT_EQ(categoryOf("expenses", "Gas Stop"), QString("dine"));
  EXPECT_EQ(categoryOf("expenses", "Corner Shop"), QString("dine"));
}

TEST_F(ActionPlanReviewTest, ApplyWritesTheCheckedActionsAndClosesThePage) {
  ActionPlanReviewScreen* s = openActions(
      R"([{"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.9},)"
      R"({"action":"add_bank_snapshot","account_hint":"Main Checking","balance":10,"as_of_date":"2026-01-31","confidence":0.9},)"
      R"({"action":"add_expense","merchant":"Unsure","amount":9,"date":"2026-01-02","confidence":0.4}])");
  // Turns null when the screen is destroyed, which a raw pointer could not show.
  QPointer<ActionPlanReviewScreen> alive(s);
  click(s->applyButton());
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(count("expenses", "merchant = 'Cafe'"), 1);
  // At 0.4 this action started unchecked, and an unchecked action must leave no trace in the
  // tables.
  EXPECT_EQ(count("expenses", "merchant = 'Unsure'"), 0);
  EXPECT_EQ(count("bank_snapshots", "account_id = 'chk'"), 1);
  EXPECT_TRUE(alive.isNull());
  // The message hangs on the window, not on the page, so it is still there after the page has
  // closed.
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  EXPECT_EQ(Snackbar::current(window.get())->text(), "2 records applied.");
}

// The failing action stands between two valid expenses. Finding no expense at all shows that the
// write before the failure was undone and that the one after it was not made.
TEST_F(ActionPlanReviewTest, AFailedApplyWritesNothingAndKeepsTheReview) {
  ActionPlanReviewScreen* s = openActions(
      R"([{"action":"add_expense","merchant":"First","amount":4,"date":"2026-01-02","confidence":0.9},)"
      R"({"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":300,"payment_date":"2026-01-05","confidence":0.9},)"
      R"({"action":"add_expense","merchant":"After","amount":5,"date":"2026-01-06","confidence":0.5}])");
  // Makes sure the loan was matched first. Otherwise the apply would be blocked for a missing loan
  // and the failure path would not be reached.
  ASSERT_EQ(s->actions()[1]->resolvedLoanId, QString("loan"));
  // At 0.5 this action starts unchecked. Checking it by hand makes the kept state differ from that
  // of a freshly loaded plan.
  s->setChecked(2, true);
  actionAs<AddExpenseAction>(s->actions()[0])->amount = 44;  // an edit made in the sheet
  // The action still holds the loan's id, so the button stays enabled and the problem shows up
  // only while the plan is being written.
  db().customStatement("DELETE FROM loans", {}, {"loans"});  // gone between matching and apply

  click(s->applyButton());
  pumpEvents();
  EXPECT_EQ(count("expenses"), 0);
  EXPECT_EQ(count("loan_payments"), 0);
  EXPECT_EQ(s->checked(), (std::vector<bool>{true, true, true}));
  // The edited 44 and not the plan's 4 must survive, so that a retry loses none of the user's
  // changes.
  EXPECT_DOUBLE_EQ(actionAs<AddExpenseAction>(s->actions()[0])->amount, 44);
  EXPECT_FALSE(s->isApplying());
  EXPECT_TRUE(s->applyButton()->isEnabled());
  EXPECT_EQ(s->applyButton()->text(), "Apply 3 records");
  ASSERT_NE(Snackbar::current(window.get()), nullptr);
  EXPECT_EQ(Snackbar::current(window.get())->text(), "Error saving records. Please try again.");
}

TEST(ActionRowTexts, TitlesSubtitlesAndMarksPerKind) {
  struct Case {
    // One action as JSON. An entry without a confidence gets 0.95 added before it is read.
    QString entry;
    QString title;
    // Unset means the row has no second line at all.
    std::optional<QString> subtitle;
    std::optional<QString> confidence;
  };
  // Confidence is rounded to whole percent: 0.625 is 62.5 and shows as 63%, 0.004 shows as 0%, and
  // 0.7 needs no line. Rates have two decimals and no thousands separator (1234.567 gives
  // 1234.57%), while amounts have one ($1,234.50). A principal of zero is shown, but an employer
  // match of zero is left out. A missing account or loan hint falls back to a general word,
  // whereas an empty merchant stays empty and leaves the two separating spaces in front of the
  // amount.
  const std::vector<Case> cases = {
      {R"({"action":"add_expense","merchant":"","amount":1234.5,"date":"2026-01-02","confidence":0.625})",
       "  $1,234.50", "Uncategorized  |  2026-01-02", "Confidence 63% -- verify before applying"},
      {R"({"action":"add_cc_charge","merchant":" ","amount":-3,"date":"2026-01-02","category_hint":"Gas"})",
       "   -$3.00", "Gas  |  2026-01-02", std::nullopt},
      {R"({"action":"add_income","source":"Acme","amount_net":2500,"source_type":"paycheck","date":"2026-01-15","confidence":0.7})",
       "Acme  $2,500.00", "paycheck  |  2026-01-15", std::nullopt},
      {R"({"action":"add_bank_snapshot","balance":10,"as_of_date":"2026-01-31"})", "Account  $10.00",
       "Snapshot  |  As of 2026-01-31", std::nullopt},
      {R"({"action":"add_savings_snapshot","account_hint":"Rainy","balance":900,"as_of_date":"2026-01-31"})",
       "Rainy  $900.00", "Snapshot  |  As of 2026-01-31", std::nullopt},
      {R"({"action":"add_savings_snapshot","balance":900,"interest_earned":1.5,"as_of_date":"2026-01-31"})",
       "Savings  $900.00", "Snapshot  |  As of 2026-01-31  |  Interest $1.50", std::nullopt},
      {R"({"action":"add_investment_snapshot","balance":5,"as_of_date":"2026-01-31"})", "Investment  $5.00",
       "Snapshot  |  As of 2026-01-31", std::nullopt},
      {R"({"action":"add_loan_payment","payment_amount":300,"principal_portion":0,"payment_date":"2026-01-05"})",
       "Loan payment  $300.00", "Principal $0.00  |  2026-01-05", std::nullopt},
      {R"({"action":"add_loan_payment","loan_hint":"Car","payment_amount":300,"payment_date":"2026-01-05"})",
       "Car  $300.00", "2026-01-05", std::nullopt},
      {R"({"action":"add_cc_payment","amount":40,"payment_date":"2026-01-12","confidence":0.004})", "CC payment  $40.00",
       "2026-01-12", "Confidence 0% -- verify before applying"},
      {R"({"action":"update_account_apy","apy":4.5})", "Account  APY 4.50%", std::nullopt, std::nullopt},
      {R"({"action":"update_loan_apr","loan_hint":"Car","apr":1234.567,"notes":"new rate"})", "Car  APR 1234.57%",
       "new rate", std::nullopt},
      {R"({"action":"add_401k_contribution","employee_contribution":250,"employer_match":0,"period_date":"2026-01-15"})",
       "401k  $250.00", "2026-01-15", std::nullopt},
      {R"({"action":"add_401k_contribution","employee_contribution":250,"employer_match":125,"period_date":"2026-01-15"})",
       "401k  $250.00", "Employer match $125.00  |  2026-01-15", std::nullopt},
      {R"({"action":"add_subscription","name":"Flix","amount":15.99,"billing_cycle":"monthly","billing_day":9,"card_hint":"Visa"})",
       "Flix  $15.99", "monthly  |  day 9  |  Visa", std::nullopt},
      {R"({"action":"add_subscription","amount":15.99,"billing_cycle":"annual"})", "Subscription  $15.99", "annual",
       std::nullopt},
      {R"({"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_cycle":"monthly","billing_day":3})",
       "To savings  $200.00", "monthly  |  day 3", std::nullopt},
      {R"({"action":"add_credit_card_profile","card_hint":"Everyday Visa"})", "Everyday Visa", std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    QString entry = c.entry;
    // The replacement looks for the entry's exact opening, so a new entry must begin with the
    // action key and have no space after the colon, or the confidence is not inserted.
    if (!entry.contains("confidence")) entry.replace(R"({"action":)", R"({"confidence":0.95,"action":)");
    const ActionPlanResult plan = readActions("[" + entry + "]");
    ASSERT_EQ(plan.actions.size(), 1u);
    const ParsedAction& a = *plan.actions[0];
    EXPECT_EQ(actionRowTitle(a), c.title);
    EXPECT_EQ(actionRowSubtitle(a), c.subtitle);
    EXPECT_EQ(actionConfidenceLine(a), c.confidence);
  }
}

// Loan payments, card payments and the three kinds of snapshot need a linked record. An expense or
// a 401k contribution can be written without one and is never reported as unmatched.
TEST(ActionRowTexts, OnlyTheFiveLinkedKindsCanBeUnmatched) {
  const ActionPlanResult plan = readActions(
      R"([{"confidence":0.9,"action":"add_loan_payment","payment_amount":1,"payment_date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_cc_payment","amount":1,"payment_date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_bank_snapshot","balance":1,"as_of_date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_savings_snapshot","balance":1,"as_of_date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_investment_snapshot","balance":1,"as_of_date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_expense","merchant":"x","amount":1,"date":"2026-01-05"},)"
      R"({"confidence":0.9,"action":"add_401k_contribution","employee_contribution":1,"period_date":"2026-01-05"}])");
  ASSERT_EQ(plan.actions.size(), 7u);
  std::vector<bool> unmatched;
  for (const auto& a : plan.actions) unmatched.push_back(isActionUnmatched(*a));
  EXPECT_EQ(unmatched, (std::vector<bool>{true, true, true, true, true, false, false}));
  plan.actions[0]->resolvedCardId = QStringLiteral("card");  // the wrong id does not count
  plan.actions[0]->resolvedAccountId = QStringLiteral("acc");
  EXPECT_TRUE(isActionUnmatched(*plan.actions[0]));
  // An id that is set but empty counts as missing too, so testing the optional alone would not be
  // enough.
  plan.actions[0]->resolvedLoanId = QStringLiteral("");
  EXPECT_TRUE(isActionUnmatched(*plan.actions[0]));
  plan.actions[0]->resolvedLoanId = QStringLiteral("loan");
  EXPECT_FALSE(isActionUnmatched(*plan.actions[0]));
}

// The type has to match exactly, including case: "Bank_Statement" falls back to "Document" just
// like an unknown type. A period with one date missing shows the other alone, without the dashes.
TEST(PlanSummaryTexts, DocumentTypesAndPeriods) {
  const std::vector<std::pair<QString, QString>> types = {
      {"bank_statement", "Bank Statement"}, {"cc_statement", "Credit Card Statement"},
      {"investment_statement", "Investment Statement"}, {"savings_statement", "Savings Statement"},
      {"loan_statement", "Loan Statement"}, {"paycheck", "Paycheck"}, {"receipt", "Receipt"},
      {"transaction_list", "Transaction List"}, {"unknown", "Document"}, {"multi_account_dataset", "Document"},
      {"Bank_Statement", "Document"}};
  for (const auto& [type, label] : types) EXPECT_EQ(planDocTypeLabel(type), label) << type.toStdString();
  EXPECT_EQ(planPeriodLabel(QString("2026-01-01"), QString("2026-01-31")), "2026-01-01 -- 2026-01-31");
  EXPECT_EQ(planPeriodLabel(std::nullopt, QString("2026-01-31")), "2026-01-31");
  EXPECT_EQ(planPeriodLabel(QString("2026-01-01"), std::nullopt), "2026-01-01");
  EXPECT_EQ(planPeriodLabel(std::nullopt, std::nullopt), "");
}

// Takes pictures and checks little beyond loading. The plan is built to fill the screen: warnings,
// an account that matches none of the seeded ones, a merchant name too long for its row, and one
// action at 0.625 that falls under review.
TEST_F(ActionPlanReviewTest, Gallery) {
  const ActionPlanResult plan = readPlan(
      R"({"document_type":"bank_statement","account_hint":"Main Checking ...4821","statement_period":)"
      R"({"from":"2026-01-01","to":"2026-01-31"},"summary":"January statement with 5 transactions and a closing balance.",)"
      R"("warnings":["Two pages were hard to read.","The closing balance did not add up."],"actions":[)"
      R"({"action":"update_account_apy","account_hint":"Rainy Day","apy":4.5,"notes":"Rate raised","confidence":0.95},)"
      R"({"action":"add_bank_snapshot","account_hint":"Brokerage Cash","balance":1520.75,"as_of_date":"2026-01-31","confidence":0.9},)"
      R"({"action":"add_income","source":"Acme Corp","amount_net":2500,"source_type":"paycheck","date":"2026-01-15","confidence":0.9},)"
      R"({"action":"add_expense","merchant":"Whole Grocer","amount":82.4,"date":"2026-01-04","category_hint":"Groceries","confidence":0.9},)"
      R"({"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":300,"principal_portion":250,"payment_date":"2026-01-05","confidence":0.8},)"
      R"({"action":"add_expense","merchant":"A very long merchant name that will not fit on a narrow row at all","amount":12,"date":"2026-01-09","confidence":0.625}]})");
  // One width on either side of the 700 that picks the file suffix. The window is rebuilt for
  // each.
  for (int width : {380, 1000}) {
    const QString suffix = width < 700 ? QStringLiteral("narrow") : QStringLiteral("wide");
    ActionPlanReviewScreen* s = open(plan, width, 900);
    saveGalleryShot(window.get(), QStringLiteral("action_plan_review_") + suffix);
    // The list may be taller than the window, so a second picture is taken at its end.
    s->list()->scrollToBottom();
    saveGalleryShot(window.get(), QStringLiteral("action_plan_review_end_") + suffix);
  }
}

}  // namespace
}  // namespace cw::test
