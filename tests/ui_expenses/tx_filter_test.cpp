// The ledger filters: predicates, category options, the two sheets and the
// tag filter chip.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "features/expenses/ui/components/transactions_filter_bar.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "ledger_fixture.h"
#include "shared/widgets/date_time_pickers.h"

using namespace cw;
using namespace cw::test;

namespace {

// Checks ledger filtering from the plain predicates up to the widgets that edit and show a filter.
// The first tests build expenses and income in memory and compare the ids that remain, so order
// counts as well as membership. The sheet tests open a sheet on a filter, change its fields and
// then apply or dismiss it, and judge it by what the callback receives. The last test plays the
// host of the tag chips: it keeps the list of active tags and rebuilds the chips after a removal.
class TxFilterTest : public LedgerTest {};

QStringList expenseIds(const std::vector<ExpenseWithCategory>& items) {
  QStringList ids;
  for (const auto& i : items) ids << i.expense.id;
  return ids;
}

TEST_F(TxFilterTest, ExpenseFilterTable) {
  // The items sit on the edges of the filters below. "a" costs exactly 50 and "b" one cent less;
  // "c" falls one minute before 10 June begins, "d" at its first moment and "b" at the first
  // moment of 11 June.
  const std::vector<ExpenseWithCategory> items = {
      ledgerExpense("a", 50.00, localMs(2024, 6, 10, 12), QString("dining"), QString("Dining")),
      ledgerExpense("b", 49.99, localMs(2024, 6, 11, 0), std::nullopt),
      ledgerExpense("c", 120, localMs(2024, 6, 9, 23, 59), QString("groceries"), QString("groceries")),
      ledgerExpense("d", 10, localMs(2024, 6, 10, 0), QString("dining"), QString("Dining")),
  };
  struct Case {
    const char* name;
    TxFilter filter;
    QStringList kept;
  };
  // The filter's fields are given by position: category, from, to, minimum, maximum. With "to" at
  // 10 June, "d" at midnight and "a" at noon stay, while "b" at 00:00 on the 11th goes. A minimum
  // of 100 with a maximum of 20 is not swapped; no amount can meet both.
  const Case cases[] = {
      {"empty keeps all in order", TxFilter(), {"a", "b", "c", "d"}},
      {"dateTo keeps the whole day", TxFilter{std::nullopt, std::nullopt, QDate(2024, 6, 10)}, {"a", "c", "d"}},
      {"dateFrom keeps its midnight", TxFilter{std::nullopt, QDate(2024, 6, 10)}, {"a", "b", "d"}},
      {"min is inclusive", TxFilter{std::nullopt, std::nullopt, std::nullopt, 50.0}, {"a", "c"}},
      {"max is inclusive", TxFilter{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 50.0}, {"a", "b", "d"}},
      {"category drops uncategorised", TxFilter{QString("dining")}, {"a", "d"}},
      {"min above max keeps none", TxFilter{std::nullopt, std::nullopt, std::nullopt, 100.0, 20.0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(expenseIds(c.filter.apply(items)), c.kept) << c.name;
  EXPECT_FALSE(TxFilter().isActive());
  // One bound is enough to make a filter active.
  EXPECT_TRUE((TxFilter{std::nullopt, std::nullopt, std::nullopt, 1.0}).isActive());
}

TEST_F(TxFilterTest, CategoryChoiceAndOptions) {
  // The second argument is the choice and the first the item's category. Without a choice an
  // uncategorised item passes; the unspecified id matches an item without a category and rejects
  // "dining".
  EXPECT_TRUE(categoryChoicePasses(std::nullopt, std::nullopt));
  EXPECT_TRUE(categoryChoicePasses(std::nullopt, QString(kUnspecifiedCategoryId)));
  EXPECT_FALSE(categoryChoicePasses(QString("dining"), QString(kUnspecifiedCategoryId)));
  EXPECT_FALSE(categoryChoicePasses(std::nullopt, QString("dining")));
  EXPECT_TRUE(categoryChoicePasses(QString("dining"), QString("dining")));

  auto a = ledgerExpense("a", 1, 1, QString("groceries"), QString("groceries"));
  a.categoryColor = "#4CAF50";
  auto b = ledgerExpense("b", 1, 1, QString("dining"), QString("Dining"));
  auto c = ledgerExpense("c", 1, 1);
  // Same category id as "a" but another name. It must not add a second option, and the name met
  // first, "groceries", is kept.
  auto d = ledgerExpense("d", 1, 1, QString("groceries"), QString("Later name"));
  auto e = ledgerExpense("e", 1, 1, QString("no-name"));
  const auto options = deriveExpenseCategoryOptions({a, b, c, d});
  QStringList labels;
  for (const auto& o : options) labels << o.label;
  // The items arrive as groceries, Dining, none, groceries. The options come out with Dining first
  // and the uncategorised entry last.
  EXPECT_EQ(labels, QStringList({"Dining", "groceries", "Not specified"}));
  EXPECT_EQ(options[1].color, QColor("#4CAF50"));
  // The uncategorised option carries no id, so code using the options has to handle the empty
  // value.
  EXPECT_FALSE(options[2].id.has_value());
  // Without an uncategorised item there is no "Not specified"; a missing name shows the id.
  const auto named = deriveExpenseCategoryOptions({e});
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].label, "no-name");
}

TEST_F(TxFilterTest, AllKindsFilterComparesSignedExpensesAndAbsoluteIncome) {
  // Amounts are compared differently by kind. With a minimum of 20, the refund expense of -30
  // fails because -30 is below 20, while the received amount of -30 passes as 30.
  const std::vector<ExpenseWithCategory> expenses = {
      ledgerExpense("refund", -30, localMs(2024, 6, 5), QString("dining"), QString("Dining")),
      ledgerExpense("loan", 200, localMs(2024, 6, 6), QString(kLoanPaymentsCategory), QString("Loan Payments")),
      ledgerExpense("plain", 40, localMs(2024, 6, 7)),
  };
  IncomePeriod pay;
  pay.id = "p1";
  pay.net = 1000;
  pay.payDate = localMs(2024, 6, 15);
  std::vector<IncomePeriod> periods{pay};
  MoneyReceivedWithTransfer back;
  back.received.id = "m1";
  back.received.source = "Correction";
  back.received.amount = -30;
  back.received.receivedDate = localMs(2024, 6, 8);
  std::vector<MoneyReceivedWithTransfer> received{back};
  // Runs the row builder over the same three lists, varying only the filter and the category
  // choice. Rows come back newest first: the paycheck of 15 June, then 8, 7, 6 and 5 June.
  const auto ids = [&](AllTxFilter f, std::optional<QString> choice = std::nullopt) {
    return rowIds(buildAllBodyRows({expenses, periods, received, std::nullopt, QString(), choice, f}).rows);
  };
  AllTxFilter min20;
  min20.minAmount = 20;
  EXPECT_EQ(ids(min20), QStringList({"period-p1", "received-m1", "exp-plain", "exp-loan"}));
  // Loan payments are expenses by record but follow their own switch: with the other three off,
  // the loan row remains.
  AllTxFilter loansOnly;
  loansOnly.showExpenses = loansOnly.showIncome = loansOnly.showReceived = false;
  EXPECT_EQ(ids(loansOnly), QStringList({"exp-loan"}));
  AllTxFilter noLoans;
  noLoans.showLoans = false;
  EXPECT_EQ(ids(noLoans), QStringList({"period-p1", "received-m1", "exp-plain", "exp-refund"}));
  // Both switches have to be off to remove every expense; showExpenses alone would leave the loan.
  AllTxFilter noExpenses;
  noExpenses.showLoans = noExpenses.showExpenses = false;
  EXPECT_EQ(ids(noExpenses), QStringList({"period-p1", "received-m1"}));
  EXPECT_EQ(ids({}, QString("dining")), QStringList({"exp-refund"}));
  // Income and received money have no category here, so they stay under the unspecified choice and
  // vanish under "dining".
  EXPECT_EQ(ids({}, QString(kUnspecifiedCategoryId)), QStringList({"period-p1", "received-m1", "exp-plain"}));
}

TEST_F(TxFilterTest, ExpenseSheetReopensOnTheFilterInForce) {
  QWidget* w = makeShownWindow(900, 800);
  // The minimum is larger than the maximum, and the sheet must show both as they stand, without
  // reordering them. Amounts appear with thousands commas and two decimals, so 1250.5 reads
  // "1,250.50".
  const TxFilter inForce{QString("grocery-food"), QDate(2024, 6, 1), QDate(2024, 6, 10), 12000.0, 1250.5};
  // Two levels tell "not answered yet" from "answered with nothing", which is what dismissing the
  // sheet gives.
  std::optional<std::optional<TxFilter>> answer;
  showTxFilterSheet(w, inForce, [&](std::optional<TxFilter> f) { answer = f; });
  pumpEvents();
  // findChild searches descendants and does not test the content widget itself, so the cast below
  // covers a sheet that is the content.
  auto* sheet = topOverlay(w)->content()->findChild<TxFilterSheet*>();
  if (!sheet) sheet = qobject_cast<TxFilterSheet*>(topOverlay(w)->content());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->minEdit()->text(), "12,000.00");
  EXPECT_EQ(sheet->maxEdit()->text(), "1,250.50");
  EXPECT_EQ(sheet->fromButton()->text(), "Jun 1, 2024");
  EXPECT_EQ(sheet->toButton()->text(), "Jun 10, 2024");
  EXPECT_EQ(sheet->categoryId(), QString("grocery-food"));
  EXPECT_TRUE(sheet->clearAllButton()->isVisible());
  // "Clear all" keeps the sheet open; dismissing it hands back nothing.
  click(sheet->clearAllButton());
  pumpEvents();
  EXPECT_EQ(sheet->minEdit()->text(), "");
  EXPECT_FALSE(sheet->categoryId().has_value());
  EXPECT_FALSE(sheet->clearAllButton()->isVisible());
  // Clearing changed the fields, but the callback has not run yet.
  EXPECT_FALSE(answer.has_value());
  topOverlay(w)->finish();
  pumpEvents();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->has_value());
}

TEST_F(TxFilterTest, ExpenseSheetAppliesParsedBoundsAndPickerBounds) {
  QWidget* w = makeShownWindow(900, 800);
  std::optional<TxFilter> applied;
  showTxFilterSheet(w, TxFilter(), [&](std::optional<TxFilter> f) { applied = f; });
  pumpEvents();
  auto* sheet = qobject_cast<TxFilterSheet*>(topOverlay(w)->content());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->fromButton()->text(), "From date");
  // Today is 15 June 2024.
  auto b = sheet->fromPickerBounds();
  EXPECT_EQ(b.first, QDate(2020, 1, 1));
  EXPECT_EQ(b.last, QDate(2024, 6, 15));
  EXPECT_EQ(b.initial, QDate(2024, 6, 15));
  // The chosen end date caps the start picker: its last day moves from 15 June back to 1 March,
  // and so does the day it opens on.
  sheet->setDateTo(QDate(2024, 3, 1));
  b = sheet->fromPickerBounds();
  EXPECT_EQ(b.last, QDate(2024, 3, 1));
  EXPECT_EQ(b.initial, QDate(2024, 3, 1));
  sheet->setDateFrom(QDate(2024, 2, 1));
  // The end picker starts at the chosen start date, 1 February, still ends today, and opens on its
  // own date, 1 March.
  const auto to = sheet->toPickerBounds();
  EXPECT_EQ(to.first, QDate(2024, 2, 1));
  EXPECT_EQ(to.last, QDate(2024, 6, 15));
  EXPECT_EQ(to.initial, QDate(2024, 3, 1));
  sheet->setCategoryAnswer("dining");
  sheet->setCategoryAnswer("");
  EXPECT_FALSE(sheet->categoryId().has_value());
  QTest::keyClicks(sheet->minEdit(), "1250");
  // setText bypasses the checks that typed keys go through, so the sheet receives text that is not
  // a number. Applying it must give no maximum, not a maximum of zero.
  sheet->maxEdit()->setText("abc");
  click(sheet->applyButton());
  pumpEvents();
  ASSERT_TRUE(applied.has_value());
  EXPECT_EQ(applied->minAmount, 1250.0);
  EXPECT_FALSE(applied->maxAmount.has_value());
  EXPECT_EQ(applied->dateFrom, QDate(2024, 2, 1));
  EXPECT_EQ(applied->dateTo, QDate(2024, 3, 1));
  EXPECT_TRUE(ModalOverlay::openOverlays(w).isEmpty());
}

TEST_F(TxFilterTest, AllKindsSheetTogglesTypesAndClearAllNeedsApply) {
  QWidget* w = makeShownWindow(900, 800);
  AllTxFilter inForce;
  inForce.showIncome = false;
  inForce.maxAmount = 12000;
  std::optional<AllTxFilter> applied;
  // Counting the calls shows that clearing does not answer and that applying answers exactly once,
  // even though the sheet closes afterwards.
  int answers = 0;
  showAllTxFilterSheet(w, inForce, [&](std::optional<AllTxFilter> f) {
    ++answers;
    applied = f;
  });
  pumpEvents();
  auto* sheet = qobject_cast<AllTxFilterSheet*>(topOverlay(w)->content());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->maxEdit()->text(), "12,000.00");
  // Chip 1 stands for income, switched off in the filter passed in; chip 3 stands for loans.
  EXPECT_FALSE(sheet->typeChip(1)->isChecked());
  EXPECT_TRUE(sheet->clearAllButton()->isVisible());
  click(sheet->typeChip(3));
  // result() reflects the sheet's present state at once, before anything is applied.
  EXPECT_FALSE(sheet->result().showLoans);
  click(sheet->clearAllButton());
  // Clearing resets the type switches together with the amount: income and loans are back on and
  // the maximum of 12000 is gone.
  EXPECT_EQ(sheet->result(), AllTxFilter());
  EXPECT_EQ(answers, 0);
  click(sheet->applyButton());
  pumpEvents();
  EXPECT_EQ(answers, 1);
  ASSERT_TRUE(applied.has_value());
  EXPECT_EQ(*applied, AllTxFilter());
}

TEST_F(TxFilterTest, TagChipsShowTheirTagAndTakeNoSpaceUntilFound) {
  // A readable colour is used as given; a missing or unreadable one falls back to the same
  // grey-blue.
  EXPECT_EQ(tagDotColor(QString("#FF5722")), QColor(0xFF, 0x57, 0x22));
  EXPECT_EQ(tagDotColor(std::nullopt), QColor(0x60, 0x7D, 0x8B));
  EXPECT_EQ(tagDotColor(QString("#zzzzzz")), QColor(0x60, 0x7D, 0x8B));
  QWidget* w = makeShownWindow(600, 200);
  const QString trip = tagsDao(db()).createTag("Trip", "all", QString("#4CAF50"));
  const QString work = tagsDao(db()).createTag("Work", "all");
  // The row fills the window, as a host's layout would size it: a bare
  // child keeps the size it had while still empty and squeezes the chips
  // to nothing.
  auto* row = new QWidget(w);
  (new QVBoxLayout(w))->addWidget(row);
  auto* layout = new QHBoxLayout(row);
  // The host's list of tag ids. Removing a chip's tag changes this list alone; the widgets follow
  // when rebuild() runs.
  std::vector<QString> active{trip, work};
  std::vector<TagFilterChip*> chips;
  // A chip is laid out (and so clickable) only once the posted layout
  // requests have run; the host's old chips go with the deferred deletions.
  const auto settle = [] {
    // Deferred deletions are sent explicitly because pumping events outside a running event loop
    // may leave them waiting. The second pump handles what the deletions posted.
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  };
  const auto rebuild = [&] {
    for (auto* c : chips) {
      // Hiding takes the old chip out of the layout at once, while deleteLater keeps the object
      // alive until settle() sends the deletion.
      c->hide();
      c->deleteLater();
    }
    chips.clear();
    for (const QString& id : active) {
      // The id is captured by value: the loop variable refers to an element of active, and the
      // callback erases from that vector long after the loop has ended.
      auto* chip = new TagFilterChip(id, [&, id] { active.erase(std::find(active.begin(), active.end(), id)); });
      layout->addWidget(chip);
      chips.push_back(chip);
    }
  };
  rebuild();
  row->show();
  // A chip finds its tag asynchronously, so the tags are awaited first; settle() then gives the
  // chips their size before the click.
  ASSERT_TRUE(waitFor([&] { return chips[0]->tag() && chips[1]->tag(); }));
  settle();
  EXPECT_EQ(chips[0]->findChild<QLabel*>("tagName")->text(), "Trip");
  click(chips[0]->findChild<QToolButton*>("removeTag"));
  rebuild();
  ASSERT_EQ(chips.size(), 1u);
  ASSERT_TRUE(waitFor([&] { return chips[0]->tag().has_value(); }));
  settle();
  EXPECT_EQ(chips[0]->tag()->name, "Work");
  click(chips[0]->findChild<QToolButton*>("removeTag"));
  EXPECT_TRUE(active.empty());

  // No tag has this id. show() is called, yet the chip has to stay hidden so that it takes no
  // space.
  auto* missing = new TagFilterChip("gone", {}, w);
  missing->show();
  pumpEvents();
  EXPECT_FALSE(missing->isVisible());
  EXPECT_FALSE(missing->tag().has_value());
}

}  // namespace
