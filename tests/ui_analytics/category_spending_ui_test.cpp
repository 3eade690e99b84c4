/*
 * Checks the category spending widgets, from one row up to the paged transaction list, by building
 * them around a provider or source and reading back what they show. CountingSource passes through
 * to the session's data, so actions can be verified in the database; FakeCategorySource holds
 * requests in queues until the test answers or fails them, with indexes following the order of the
 * requests. Replaced child widgets may be deleted later, so several tests flush deferred deletions
 * before looking children up by name. The last test saves pictures at two widths.
 */
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include "../analytics/category_fake_source.h"
#include "analytics_ui_fixture.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/category_transactions_provider.h"
#include "features/analytics/ui/category_spending/category_transactions_screen.h"
#include "features/analytics/ui/category_spending/components/category_detail.h"
#include "features/analytics/ui/components/category_actions.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/ratio_bar.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

using test::FakeCategorySource;
using test::spendRow;

// The session's data, counting the loads of a period.
class CountingSource : public CategorySpendingSource {
 public:
  std::shared_ptr<CategorySpendingSource> inner = sessionCategorySource();
  int periodLoads = 0;
  void loadPeriod(qint64 a, qint64 b, qint64 c, qint64 d, qint64 e, Done<CategoryPeriodData> done, Fail fail) override {
    // Counted before forwarding, so a load that goes on to fail is counted too.
    ++periodLoads;
    inner->loadPeriod(a, b, c, d, e, std::move(done), std::move(fail));
  }
  void loadDetail(const std::optional<QString>& id, qint64 a, qint64 b, Done<CategoryDetail> done, Fail fail) override {
    inner->loadDetail(id, a, b, std::move(done), std::move(fail));
  }
  void loadFirstTransactions(const std::optional<QString>& id, qint64 a, qint64 b, int l,
                             Done<CategoryTransactionsPage> done, Fail fail) override {
    inner->loadFirstTransactions(id, a, b, l, std::move(done), std::move(fail));
  }
  void loadTransactions(const std::optional<QString>& id, qint64 a, qint64 b, int l, int o,
                        Done<std::vector<CategoryRecentTx>> done, Fail fail) override {
    inner->loadTransactions(id, a, b, l, o, std::move(done), std::move(fail));
  }
  // Writes and lookups pass through uncounted; tests confirm a write by reading the database with
  // userHidden().
  void setCategoryUserHidden(const QString& id, bool hidden) override { inner->setCategoryUserHidden(id, hidden); }
  std::optional<Category> findCategory(const QString& id) override { return inner->findCategory(id); }
};

class CategorySpendingUiTest : public test::AnalyticsUiTest {
 protected:
  AnalyticsPeriod june = AnalyticsPeriod::month(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));

  // Reads the flag from the database, not from the provider, so a change made only in memory would
  // not satisfy the tests. An unknown id records a failure and returns false, because the test
  // goes on running after ADD_FAILURE.
  bool userHidden(const QString& id) {
    for (const auto& c : categoriesDao(db()).categories())
      if (c.id == id) return c.userHidden != 0;
    ADD_FAILURE() << "no category " << id.toStdString();
    return false;
  }
  QString labelText(QWidget* parent, const char* name) {
    auto* l = test::child<QLabel>(parent, name);
    return l ? l->text() : QStringLiteral("<none>");
  }
};

// Rows ---------------------------------------------------------------------------

TEST_F(CategorySpendingUiTest, RowShareBarChipAndMenu) {
  // The share text is rounded but the bar keeps the exact ratio: 12.5 of 100 reads "13%" and fills
  // 0.125. Any spending fills at least 0.02 of the bar, so 0.4 of 100 reads "0%" yet stays
  // visible. Zero spending reads "-" with an empty bar.
  struct Case {
    const char* what;
    CategorySpend row;
    double total;
    QString share;
    double barRatio;
    QString chip;  // empty: no chip
    std::vector<CategoryRowAction> menu;
  };
  CategorySpend system = spendRow("sys", "Fees", 20, 20);
  system.isSystem = true;
  // The chip gives the change between the two periods, so 12.5 after 2.5 is "+$10.00", but
  // "Hidden" takes its place on a hidden row even when the amounts differ (30 after 10). The last
  // case has a total of 0 and must still give a finite share and the minimum bar.
  const Case cases[] = {
      {"nothing either period", spendRow("a", "A", 0, 0), 100, "-", 0, "", {CategoryRowAction::edit, CategoryRowAction::hide}},
      {"a fall to zero", spendRow("a", "A", 0, 50), 100, "-", 0, "\u2212$50.00",
       {CategoryRowAction::edit, CategoryRowAction::hide}},
      {"new spending", spendRow("a", "A", 50, 0), 100, "50%", 0.5, "New", {CategoryRowAction::edit, CategoryRowAction::hide}},
      {"a sliver shows 2%", spendRow("a", "A", 0.4, 0.4), 100, "0%", 0.02, "No change",
       {CategoryRowAction::edit, CategoryRowAction::hide}},
      {"halves round away from zero", spendRow("a", "A", 12.5, 2.5), 100, "13%", 0.125, "+$10.00",
       {CategoryRowAction::edit, CategoryRowAction::hide}},
      {"hidden with spending", spendRow("a", "A", 30, 10, true), 60, "50%", 0.5, "Hidden", {CategoryRowAction::edit, CategoryRowAction::show}},
      {"system: no edit", system, 40, "50%", 0.5, "No change", {CategoryRowAction::hide}},
      {"uncategorised: no menu", spendRow(std::nullopt, "Uncategorized", 10), 0, "0%", 0.02, "New", {}},
  };
  for (const Case& c : cases) {
    // Each case runs in both modes, since a row can be built from child widgets or painted as a
    // single card, and the two must report the same facts.
    for (bool painted : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (painted ? " (painted)" : ""));
      CategoryRow row({c.row, c.total, {}, false, std::nullopt, std::nullopt, {}, painted});
      if (!painted) {
        EXPECT_EQ(labelText(&row, "share"), c.share);
        EXPECT_NEAR(test::child<RatioBar>(&row, "shareBar")->ratio(), c.barRatio, 1e-9);
      } else {
        // The painted card holds no labels or bars of its own.
        EXPECT_FALSE(test::child<RatioBar>(&row, "shareBar"));
        EXPECT_TRUE(row.findChildren<TextLabel*>().isEmpty());
      }
      // These accessors are checked in both modes; they are the way to read the share of a painted
      // card, which has no child label to look up.
      EXPECT_EQ(row.shareText(), c.share);
      EXPECT_NEAR(row.shareBarRatio(), c.barRatio, 1e-9);
      auto* chip = test::child<QLabel>(&row, "statusChip");
      // The painted card draws its chip.
      EXPECT_EQ(chip ? chip->text() : QString(), painted ? QString() : c.chip);
      EXPECT_EQ(row.statusChipText(), c.chip);
      EXPECT_EQ(row.menuActions(), c.menu);
      // A row with no actions has no menu button at all, rather than one that opens an empty menu.
      EXPECT_EQ(row.menuButton() != nullptr, !c.menu.empty());
      auto* card = test::child<QWidget>(&row, "categoryRowCard");
      ASSERT_TRUE(card);
      // With no labels inside, the painted card carries its content in the accessible name. For
      // "new spending" that is the name A, the amount, 50% and New, joined by commas; without a
      // chip the last part and its comma are left out.
      if (painted)
        EXPECT_EQ(card->accessibleName(),
                  c.row.name + ", " + row.amountText() + ", " + c.share + (c.chip.isEmpty() ? QString() : ", " + c.chip));
    }
  }
}

TEST_F(CategorySpendingUiTest, RowSparklineOnlyWithSpendingAndColourFallback) {
  CategorySpend spent = spendRow("a", "A", 10);
  spent.color = QString("#12AB34");
  // Both a trend and a last-used text are supplied. Spending in the period decides which one
  // appears: the sparkline here, the text for the idle row below.
  CategoryRow withTrend({spent, 10, {}, true, std::vector<double>{1, 2, 3}, QString("last used Mar 5"), {}});
  auto* spark = test::child<QWidget>(&withTrend, "trendSparkline");
  ASSERT_TRUE(spark);
  // The tooltip's number matches the three trend values passed in.
  EXPECT_EQ(spark->toolTip(), "Last 3 months");
  EXPECT_FALSE(test::child<QLabel>(&withTrend, "lastUsed"));
  EXPECT_EQ(categoryColor(spent), QColor("#12AB34"));

  CategorySpend idle = spendRow("b", "B", 0);
  // Not a colour name Qt can parse, so categoryColor() has to fall back to the theme's outline
  // colour.
  idle.color = QString("teal-ish");
  CategoryRow noSpend({idle, 10, {}, false, std::vector<double>{1, 2, 3}, QString("never used"), {}});
  EXPECT_FALSE(test::child<QWidget>(&noSpend, "trendSparkline"));
  EXPECT_EQ(labelText(&noSpend, "lastUsed"), "never used");
  EXPECT_EQ(categoryColor(idle), appColors().outline);
  // The painted row shows the same line or text.
  CategoryRow paintedTrend({spent, 10, {}, true, std::vector<double>{1, 2, 3}, QString("last used Mar 5"), {}, true});
  EXPECT_EQ(paintedTrend.sparklineToolTip(), "Last 3 months");
  EXPECT_EQ(paintedTrend.lastUsedText(), QString());
  CategoryRow paintedIdle({idle, 10, {}, false, std::vector<double>{1, 2, 3}, QString("never used"), {}, true});
  EXPECT_EQ(paintedIdle.sparklineToolTip(), QString());
  EXPECT_EQ(paintedIdle.lastUsedText(), "never used");
}

// Actions on a real database -----------------------------------------------------

TEST_F(CategorySpendingUiTest, HideThenUndoRestoresTheFlagAndReloadsTwice) {
  category("food", "Food");
  expense("e1", 40, test::nyMs(2025, 6, 3), "food");
  auto source = std::make_shared<CountingSource>();
  CategorySpendingProvider provider(june, std::nullopt, source);
  // No preferred id is passed, so the provider picks the selection itself. It is checked before
  // any events are pumped, which means the session source has answered by the time the constructor
  // returns.
  ASSERT_EQ(provider.selectedId(), QString("food"));
  QWidget* win = shownWindow(900, 700);
  auto* row = new CategoryRow({*provider.selected(), 40, {}, true, std::nullopt, std::nullopt,
                               [&](CategoryRowAction a) { runCategoryAction(win, provider, *provider.selected(), a); }});
  auto* layout = new QVBoxLayout(win);
  layout->addWidget(row);
  test::pumpEvents();

  // The constructor has already loaded the period, so later counts are taken relative to this
  // value.
  const int before = source->periodLoads;
  // The action is run directly instead of through the row's menu. It must write the flag, reload
  // the period once and leave the provider's selection showing the new flag, all before the call
  // returns.
  runCategoryAction(win, provider, *provider.selected(), CategoryRowAction::hide);
  EXPECT_TRUE(userHidden("food"));
  EXPECT_EQ(source->periodLoads, before + 1);
  EXPECT_TRUE(provider.selected()->userHidden);
  Snackbar* bar = Snackbar::current(win);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->text(), "Food is hidden from category pickers");
  EXPECT_EQ(bar->findChild<QLabel*>()->textFormat(), Qt::PlainText);  // names are never markup
  // Waits past the default duration. Comparing the pointer afterwards shows that the very same bar
  // is still up, not a newer one with the same text.
  QTest::qWait(Snackbar::kDefaultDurationMs + 300);  // stays until dismissed
  ASSERT_EQ(Snackbar::current(win), bar);

  auto* undo = bar->findChild<QPushButton*>("snackbarAction");
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->text(), "Undo");
  test::click(undo);
  test::pumpEvents();
  // Pumping events from a test can leave objects that called deleteLater() alive, so deferred
  // deletions are sent explicitly before checking that no bar remains.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(userHidden("food"));
  // One reload for the hide and one for the undo.
  EXPECT_EQ(source->periodLoads, before + 2);
  EXPECT_FALSE(Snackbar::current(win));  // Undo says nothing more

  runCategoryAction(win, provider, *provider.selected(), CategoryRowAction::hide);
  // The hide just before left its own bar up; the message read below must belong to this later
  // action.
  runCategoryAction(win, provider, *provider.selected(), CategoryRowAction::show);
  EXPECT_FALSE(userHidden("food"));
  ASSERT_TRUE(Snackbar::current(win));
  EXPECT_EQ(Snackbar::current(win)->text(), "Food is back in category pickers");
}

TEST_F(CategorySpendingUiTest, EditClosedWithoutSavingStillReloads) {
  category("food", "Food");
  expense("e1", 40, test::nyMs(2025, 6, 3), "food");
  auto source = std::make_shared<CountingSource>();
  CategorySpendingProvider provider(june, std::nullopt, source);
  QWidget* win = shownWindow(900, 700);
  test::pumpEvents();
  const int before = source->periodLoads;
  bool finished = false;
  // The last argument is called when the action is over. For an edit that is when the form closes,
  // not when it opens, hence the check for false while the form is still on screen.
  runCategoryAction(win, provider, *provider.selected(), CategoryRowAction::edit, [&] { finished = true; });
  test::pumpEvents();
  auto* form = win->findChild<AddEditCategoryScreen*>();
  ASSERT_TRUE(form);
  EXPECT_FALSE(finished);
  FormRoute::of(form)->close();
  test::pumpEvents();
  EXPECT_TRUE(finished);
  // Closing without saving still costs exactly one reload; the action does not depend on the form
  // reporting a change.
  EXPECT_EQ(source->periodLoads, before + 1);

  // A category deleted meanwhile opens nothing and reloads nothing.
  CategorySpend gone = spendRow("gone", "Gone", 5);
  finished = false;
  // This row has an id that was never stored, so there is no category to edit. The callback must
  // still run, or a caller waiting for it would never continue, while the load count stays where
  // it was.
  runCategoryAction(win, provider, gone, CategoryRowAction::edit, [&] { finished = true; });
  test::pumpEvents();
  EXPECT_TRUE(finished);
  EXPECT_EQ(source->periodLoads, before + 1);
}

TEST_F(CategorySpendingUiTest, UncategorisedRowGetsNoAction) {
  auto source = std::make_shared<FakeCategorySource>();
  CategorySpendingProvider provider(june, std::nullopt, source);
  QWidget* win = shownWindow(900, 700);
  // The row has no id, so there is nothing a write or a form could refer to. All three actions
  // must be dropped without effect.
  const CategorySpend unc = spendRow(std::nullopt, "Uncategorized", 30);
  for (CategoryRowAction a : {CategoryRowAction::edit, CategoryRowAction::hide, CategoryRowAction::show})
    runCategoryAction(win, provider, unc, a);
  // Lets queued work run first, so that a form or message appearing on a later turn of the event
  // loop would be noticed.
  test::pumpEvents();
  EXPECT_TRUE(source->writes.empty());
  // The single request is the one made by the provider's constructor; a reload would add a second.
  EXPECT_EQ(source->periods.size(), 1u);
  EXPECT_FALSE(Snackbar::current(win));
  EXPECT_FALSE(win->findChild<AddEditCategoryScreen*>());
}

TEST_F(CategorySpendingUiTest, FailingWriteEndsBeforeTheSnackBar) {
  auto source = std::make_shared<FakeCategorySource>();
  // With writes failing, the action must stop at the write: a message would claim a change that
  // did not happen, and a reload would have nothing new to fetch.
  source->failWrites = true;
  CategorySpendingProvider provider(june, std::nullopt, source);
  QWidget* win = shownWindow(900, 700);
  runCategoryAction(win, provider, spendRow("a", "A", 3), CategoryRowAction::hide);
  EXPECT_FALSE(Snackbar::current(win));
  EXPECT_EQ(source->periods.size(), 1u);
}

// Detail panel -------------------------------------------------------------------

CategorySpend budgeted(double spent) {
  CategorySpend r = spendRow("food", "Food", spent, 80);
  // A budget of 100 makes the spent amount read directly as a percentage in the tests below.
  r.budgetAmount = 100;
  r.budgetGroup = QString("needs");
  return r;
}

TEST_F(CategorySpendingUiTest, BudgetBoxOnlyForAMonthAndItsColourEdges) {
  const std::pair<AnalyticsPeriod, bool> periods[] = {
      {june, true},
      {AnalyticsPeriod::year(2025), false},
      {AnalyticsPeriod::last90Days(QDateTime(QDate(2025, 6, 15), QTime(12, 0))), false},
      {AnalyticsPeriod::custom(QDate(2025, 6, 1).startOfDay(), QDate(2025, 6, 9).startOfDay()), false},
  };
  // The budget is monthly, so the box comparing spending with it appears for a month only. The
  // chip naming the amount and the group label do not depend on the period and must appear for
  // each kind.
  for (const auto& [period, shown] : periods) {
    SCOPED_TRACE(periodKindName(period.kind()).toStdString());
    auto source = std::make_shared<FakeCategorySource>();
    CategorySpendingProvider provider(period, std::nullopt, source);
    // The provider's constructor queued this request; answering it before the panel is built gives
    // the panel a selected row from the start.
    source->periods[0].done({{budgeted(90)}, {}, {}});
    CategoryDetailPanel panel(provider);
    EXPECT_EQ(test::child<QWidget>(&panel, "budgetBox") != nullptr, shown);
    bool chip = false;
    for (auto* l : test::child<QWidget>(&panel, "headerChips")->findChildren<QLabel*>())
      chip = chip || l->text() == "Budget $100.00";
    EXPECT_TRUE(chip);
    EXPECT_EQ(labelText(&panel, "groupLabel"), "NEED · COUNTS TOWARD 50%");
  }

  const QColor green(0x2E, 0x9D, 0x47), amber(0xE2, 0xA0, 0x3F);
  // Covers both sides of each colour change: 90 of 100 is green and 95 is amber, and spending
  // exactly the budget is still amber with "$0.00 left". Only going past it switches to the error
  // colour and to "over".
  struct Case {
    double spent;
    QColor colour;
    QString text;
  } cases[] = {
      {90, green, "$90.00 of $100.00 · $10.00 left"},
      {95, amber, "$95.00 of $100.00 · $5.00 left"},
      {100, amber, "$100.00 of $100.00 · $0.00 left"},
      {120, appColors().error, "$120.00 of $100.00 · $20.00 over"},
  };
  for (const Case& c : cases) {
    auto source = std::make_shared<FakeCategorySource>();
    CategorySpendingProvider provider(june, std::nullopt, source);
    source->periods[0].done({{budgeted(c.spent)}, {}, {}});
    CategoryDetailPanel panel(provider);
    auto* bar = test::child<RatioBar>(&panel, "budgetBar");
    ASSERT_TRUE(bar) << c.spent;
    EXPECT_EQ(bar->fillColor(), c.colour) << c.spent;
    // The bar stops at full: 120 of 100 gives 1.2, which is capped to 1.0.
    EXPECT_DOUBLE_EQ(bar->ratio(), std::min(1.0, c.spent / 100));
    EXPECT_EQ(labelText(&panel, "budgetText"), c.text);
  }
}

TEST_F(CategorySpendingUiTest, PanelRecentButtonsFactsAndNotes) {
  auto source = std::make_shared<FakeCategorySource>();
  CategorySpendingProvider provider(june, std::nullopt, source);
  CategoryPeriodData d;
  CategorySpend sys = spendRow("sys", "Fees", 0, 0);
  sys.isSystem = true;
  // One row for each panel variant: spending, no spending but used before, a system category, and
  // uncategorised. Later steps select them by index, so this order matters.
  d.rows = {spendRow("food", "Food", 60, 40), spendRow("rent", "Rent", 0, 0), sys,
            spendRow(std::nullopt, "Uncategorized", 0)};
  d.lastUsedMs["rent"] = QDateTime(QDate(2023, 11, 14), QTime(9, 0)).toMSecsSinceEpoch();
  source->periods[0].done(d);
  CategoryDetailPanel panel(provider);
  std::vector<QString> opened;
  // The callback unwraps the id, so it holds only for a row that has one; the click below is made
  // on the food row.
  panel.setOpenAll([&](const CategorySpend& r) { opened.push_back(*r.id); });

  const std::vector<CategoryRecentTx> four = test::txs(0, 4);
  // The last value is the total number of transactions. Four listed out of 4 gives the compact
  // link, while four out of 9 further down gives the full button instead.
  source->details[0].done({{{"Market", 40}, {"Deli", 20}}, four, 4});
  test::pumpEvents();
  ASSERT_TRUE(test::child<QWidget>(&panel, "recentSection"));
  auto* compact = test::child(&panel, "viewAllCompact");
  ASSERT_TRUE(compact);
  EXPECT_EQ(compact->text(), "View all 4 \u203a");
  EXPECT_FALSE(test::child(&panel, "viewAllButton"));
  test::click(compact);
  EXPECT_EQ(opened, std::vector<QString>{"food"});
  // Food's 60 is all the spending in the period, since the other rows have 0.
  EXPECT_EQ(labelText(&panel, "shareText"), "100% of spending");

  // Selecting the row that is already selected still asks for its detail again, which is why a
  // second request exists to answer. This time the merchant list is empty, so its box must go.
  provider.select(provider.rows()[0]);
  source->details[1].done({{}, four, 9});
  test::pumpEvents();
  // Removes widgets of the previous content still waiting for deletion; a lookup by name could
  // otherwise find one of them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(test::child(&panel, "viewAllButton"));
  EXPECT_EQ(test::child(&panel, "viewAllButton")->text(), "View all 9 transactions");
  EXPECT_FALSE(test::child<QWidget>(&panel, "merchantsBox"));

  // No spending, used in another year.
  provider.select(provider.rows()[1]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A row without spending needs no detail, so selecting it adds no request to the two already
  // made.
  EXPECT_EQ(source->details.size(), 2u);
  EXPECT_EQ(labelText(&panel, "noSpendingNote"), "No spending this period. Last used Nov 2023.");
  auto* used = test::child<QWidget>(&panel, "lastUsedFact");
  EXPECT_EQ(used->findChild<QLabel*>("factValue")->text(), "Nov 2023");
  EXPECT_TRUE(test::child(&panel, "editCategory"));
  EXPECT_EQ(test::child(&panel, "toggleCategory")->text(), "Hide from pickers");
  EXPECT_FALSE(test::child<QWidget>(&panel, "recentSection"));

  provider.select(provider.rows()[2]);  // system: only the toggle
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(test::child(&panel, "editCategory"));
  EXPECT_TRUE(test::child(&panel, "toggleCategory"));

  provider.select(provider.rows()[3]);  // uncategorised: no buttons, never used
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(test::child<QWidget>(&panel, "categoryButtons"));
  // This row has no entry in lastUsedMs, and that absence is what reads as "never".
  EXPECT_EQ(test::child<QWidget>(&panel, "lastUsedFact")->findChild<QLabel*>("factValue")->text(), "never");
  EXPECT_EQ(labelText(&panel, "noSpendingNote"), "No spending this period, and this category has never been used.");
}

// Transactions screen -------------------------------------------------------------

TEST_F(CategorySpendingUiTest, TransactionsPageThroughAPartialLastPage) {
  auto source = std::make_shared<FakeCategorySource>();
  QWidget* win = shownWindow(700, 900);
  auto* screen = new CategoryTransactionsScreen(spendRow("food", "Food", 100), june, source);
  (new QVBoxLayout(win))->addWidget(screen);
  test::pumpEvents();
  // Until the first page arrives the count is unknown, shown as a dash rather than 0.
  EXPECT_EQ(screen->countTile()->valueLabel()->text(), "-");
  source->firsts[0].done({23, test::txs(0, 10)});
  test::pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(screen->countTile()->valueLabel()->text(), "23");
  // The average divides the row's total by the full count, 100 / 23 = 4.35, and not the sum of the
  // ten transactions loaded so far.
  EXPECT_EQ(screen->countTile()->captionText(), "avg $4.35 each");
  EXPECT_EQ(screen->heading()->text(), "SHOWING 10 OF 23");
  EXPECT_EQ(screen->list()->model()->rowCount(), 10);
  ASSERT_TRUE(screen->moreButton()->isVisible());
  // 23 - 10 leaves 13, and the next page brings 10 of them. Near the end the first number shrinks
  // to what is left, as in "3 of 3".
  EXPECT_EQ(screen->moreButton()->text(), "Show more (10 of 13 left)");

  test::click(screen->moreButton());
  // Disabled while a page is on its way, so a second click cannot request the same page again.
  EXPECT_FALSE(screen->moreButton()->isEnabled());
  // A failed page must keep the ten rows already shown and enable the button again, so the same
  // page can be retried.
  FakeCategorySource::failWith(source->pages[0].fail);
  test::pumpEvents();
  EXPECT_EQ(screen->list()->model()->rowCount(), 10);
  EXPECT_TRUE(screen->moreButton()->isVisible());
  EXPECT_TRUE(screen->moreButton()->isEnabled());
  EXPECT_TRUE(screen->errorLabel()->isVisible());
  EXPECT_EQ(screen->errorLabel()->text(), "Could not load more transactions.");

  test::click(screen->moreButton());
  source->pages[1].done(test::txs(10, 10));
  test::pumpEvents();
  EXPECT_EQ(screen->moreButton()->text(), "Show more (3 of 3 left)");
  test::click(screen->moreButton());
  // The offset is the number of rows loaded, 10 + 10. The failed attempt added none and must not
  // move it, or a page would be skipped.
  EXPECT_EQ(source->pages[2].offset, 20);
  source->pages[2].done(test::txs(20, 3));
  test::pumpEvents();
  EXPECT_EQ(screen->list()->model()->rowCount(), 23);
  // The last row of the third page lands at index 22, showing that pages are appended in order
  // with no gap or repeat.
  EXPECT_EQ(screen->list()->model()->index(22, 0).data().toString(), "Shop 22");
  EXPECT_FALSE(screen->moreButton()->isVisible());
  EXPECT_EQ(screen->heading()->text(), "SHOWING 23 OF 23");
}

TEST_F(CategorySpendingUiTest, TransactionsFirstLoadFailureAndLineText) {
  auto source = std::make_shared<FakeCategorySource>();
  QWidget* win = shownWindow(700, 900);
  auto* screen = new CategoryTransactionsScreen(spendRow(std::nullopt, "Uncategorized", 100), june, source);
  (new QVBoxLayout(win))->addWidget(screen);
  // The first page is requested as soon as the screen is built, so it can be failed here without
  // pumping events first.
  FakeCategorySource::failWith(source->firsts[0].fail);
  test::pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen->emptyLabel()->isVisible());
  EXPECT_EQ(screen->emptyLabel()->text(), "Could not load transactions. Please try again.");
  EXPECT_EQ(screen->countTile()->valueLabel()->text(), "0");
  // With a count of 0 there is no average to compute, so the caption falls back to neutral text.
  EXPECT_EQ(screen->countTile()->captionText(), "in this period");
  EXPECT_FALSE(screen->moreButton()->isVisible());

  // Built without a parent, so the test has to delete this screen itself at the end.
  auto* other = new CategoryTransactionsScreen(spendRow("a", "A", 100), june, source);
  CategoryTransactionsModel model(other->provider());
  source->firsts[1].done({8, {{"Cafe", test::nyMs(2025, 3, 5), 12.5, QString("Checking")},
                              {"Deli", test::nyMs(2025, 3, 6), 4, std::nullopt}}});
  // The account name follows the date after a dot; without an account the date stands alone, with
  // no trailing separator.
  EXPECT_EQ(model.index(0, 0).data(CategoryTransactionsModel::SubtitleRole).toString(), "Mar 5, 2025 · Checking");
  EXPECT_EQ(model.index(1, 0).data(CategoryTransactionsModel::SubtitleRole).toString(), "Mar 6, 2025");
  EXPECT_EQ(model.index(0, 0).data(CategoryTransactionsModel::AmountRole).toString(), "\u2212$12.50");
  // 100 / 8 = 12.50, using the reported count of 8 even though only two transactions were
  // delivered.
  EXPECT_EQ(other->countTile()->captionText(), "avg $12.50 each");
  delete other;
}

// Gallery -------------------------------------------------------------------------

TEST_F(CategorySpendingUiTest, Gallery) {
  category("food", "Groceries");
  category("fun", "Entertainment");
  category("rent", "Rent");
  // Fourteen expenses of 20 to 33 add up to 371, which is over the budget of 300 set below, so the
  // detail picture shows the overspent state.
  for (int i = 0; i < 14; ++i) expense(QString("g%1").arg(i), 20 + i, test::nyMs(2025, 6, 1 + i), "food");
  expense("f1", 60, test::nyMs(2025, 6, 4), "fun");
  expense("m1", 30, test::nyMs(2025, 5, 4), "fun");
  // Dated before June, so Rent has a last-used date but no spending in the period, as the second
  // picture needs.
  expense("r0", 1500, test::nyMs(2025, 3, 1), "rent");
  db().customStatement("UPDATE categories SET color = '#E57373', budget_group = 'needs', budget_amount = 300 WHERE id = 'food'");
  db().customStatement("UPDATE categories SET color = '#64B5F6' WHERE id = 'fun'");

  for (int width : {380, 900}) {
    CategorySpendingProvider provider(june, QString("food"));
    ASSERT_FALSE(provider.error());
    QWidget* win = shownWindow(width, 1500);
    win->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(16, 16, 16, 16);
    const double total = provider.groups().spentTotal();
    int shown = 0;
    for (const auto& r : provider.rows()) {
      // At most five rows go into the picture, however many categories the provider returns.
      if (++shown > 5) break;
      const bool spent = r.thisTotal > 0;
      column->addWidget(new CategoryRow({r, total, {}, r.id == provider.selectedId(), provider.trendFor(r),
                                         spent ? std::nullopt
                                               : std::optional<QString>(lastUsedLabel(provider.lastUsed(r),
                                                                                      QDateTime::fromMSecsSinceEpoch(nowMs()))),
                                         {}}));
    }
    column->addWidget(makeSectionLabel("Detail"));
    column->addWidget(new CategoryDetailPanel(provider));
    column->addStretch(1);
    test::saveGalleryShot(win, QString("category_rows_detail_%1").arg(width));

    // The panel in the first window follows this provider, so its picture has to be saved before
    // the selection changes here.
    for (const auto& r : provider.rows())
      if (r.id == QString("rent")) provider.select(r);  // no spending this month
    QWidget* win2 = shownWindow(width, 800);
    win2->setAutoFillBackground(true);
    auto* col2 = new QVBoxLayout(win2);
    col2->setContentsMargins(16, 16, 16, 16);
    col2->addWidget(new CategoryDetailPanel(provider));
    test::saveGalleryShot(win2, QString("category_detail_no_spending_%1").arg(width));

    // The transactions screen is given its row directly and does not depend on the selection made
    // above.
    QWidget* win3 = shownWindow(width, 900);
    win3->setAutoFillBackground(true);
    (new QVBoxLayout(win3))->addWidget(new CategoryTransactionsScreen(provider.rows()[0], june));
    test::saveGalleryShot(win3, QString("category_transactions_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw
