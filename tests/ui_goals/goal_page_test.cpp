/*
 * Checks the goal detail page and the parts it is built from: header, ledger, side panel, sheets,
 * progress and projection. Tests write rows through the fixture, let the page catch up with
 * settle(), then read what the widgets show. Pages are built either directly or through the app's
 * route, the latter after the screen has been registered. A second provider, made by load(),
 * serves the checks on text and calculation helpers that need no page. Dates depend on the
 * overridden clock, so tests about the calendar set it before building the page.
 */
#include <QComboBox>
#include <QLineSeries>
#include <QListView>
#include <QScrollArea>
#include <cmath>

#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/goals/goal_page_provider.h"
#include "features/goals/ui/components/compound_interest_card.h"
#include "features/goals/ui/components/goal_activity_detail.h"
#include "features/goals/ui/components/goal_activity_list.h"
#include "features/goals/ui/components/goal_header_card.h"
#include "features/goals/ui/components/goal_info_panel.h"
#include "features/goals/ui/components/goal_progress_tab.h"
#include "features/goals/ui/components/hysa_projection_chart.h"
#include "features/goals/ui/components/hysa_projection_table.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "goals_list_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {

namespace {

// Adds to the list fixture a provider of its own, two ways of opening the goal page, and readers
// that turn chips and ledger rows into strings for comparison.
class GoalPageTest : public GoalsListTest {
 protected:
  // Belongs to the last load() and is separate from the provider inside a page, which is reached
  // through the page's provider().
  std::unique_ptr<GoalPageProvider> provider;
  void TearDown() override {
    // The order matters: widgets go first, then the provider they may read, and the base teardown
    // that clears the session and its database comes last.
    closeWindow();
    if (provider) provider->dispose();
    provider.reset();
    GoalsListTest::TearDown();
  }
  GoalPageProvider& load(const QString& id) {
    // The old provider is disposed before its replacement is built. References returned by an
    // earlier load() are invalid from here on.
    if (provider) provider->dispose();
    provider = std::make_unique<GoalPageProvider>(db(), id);
    settle();
    return *provider;
  }
  GoalDetailScreen* page(const QString& id, int width, std::optional<QString> selected = std::nullopt) {
    // Builds the screen directly, so no registration is needed.
    return host(new GoalDetailScreen(db(), id, std::move(selected)), width);
  }
  QString transfer(const QString& id, const QString& to, double amount, int dueDay, bool active = true) {
    auto b = RecurringBillsCompanion::insert(id, "Save " + id, amount, dueDay, "transfer", clock->now(), clock->now());
    b.type = QString("transfer");
    b.frequency = QString("monthly");
    // The transfer names an account, not a goal. A goal sees it through the account it saves into.
    b.toAccountId = to;
    b.isActive = qint64(active ? 1 : 0);
    db().insert(b);
    return id;
  }
  // The goal page as its route builds it, in a window of that size.
  GoalDetailScreen* routedPage(const QString& id, int width, int height = 900) {
    const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/savings/goals/detail"), id});
    // A missing page is recorded as a failure and returned as null, so callers assert on the
    // pointer before using it.
    EXPECT_NE(route.page, nullptr);
    if (!route.page) return nullptr;
    auto* p = host(route.page, width, height)->findChild<GoalDetailScreen*>();
    // findChild looks at descendants only. When the route's page is itself the goal screen, the
    // cast finds it.
    if (!p) p = qobject_cast<GoalDetailScreen*>(route.page);
    settle();
    return p;
  }
  static QStringList labels(const std::vector<GoalChipSpec>& chips) {
    QStringList out;
    for (const auto& c : chips) out << c.label;
    return out;
  }
  static QStringList rowTextsOf(QWidget* page) {
    GoalActivityLedger* ledger = named<GoalActivityLedger>(page, "goalActivityLedger");
    // A page without a ledger gives an empty list, not a crash.
    return ledger ? rowTexts(ledger) : QStringList();
  }
  static QStringList rowTexts(GoalActivityLedger* ledger) {
    QStringList out;
    // Rows are read section by section in display order. A striped row gets " s" at its end, so
    // one string comparison covers order, title and striping.
    for (GoalActivityList* list : ledger->sections())
      for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex idx = list->model()->index(i);
        out << idx.data(GoalActivityListModel::TitleRole).toString() +
                   (idx.data(GoalActivityListModel::StripedRole).toBool() ? " s" : "");
      }
    return out;
  }
};

}  // namespace

TEST_F(GoalPageTest, WideFromNineHundredAndTabsFollowTheApy) {
  bankWithBalance("hy", "High-Yield", 500);
  db().customStatement("UPDATE bank_accounts SET apy = 4.0 WHERE id = 'hy'", {}, {});
  const QString id = goal("Fund", 1000, std::nullopt, QString("hy"));
  // 900 is the first wide width; 899 is still narrow.
  for (const auto& [width, body] : {std::pair{900, GoalDetailScreen::Body::wide},
                                    std::pair{899, GoalDetailScreen::Body::narrow}}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(page(id, width)->body(), body);
  }
  GoalDetailScreen* p = page(id, 1200);
  EXPECT_EQ(p->title(), "Fund");
  p->setTab(GoalTab::projection);
  settle();
  EXPECT_EQ(p->tab(), GoalTab::projection);
  // This raw statement lists no changed tables, so it does not by itself wake the streams. The
  // write through the DAO on the next line does, and the page then leaves the Projection tab,
  // which an account without an APY does not offer.
  db().customStatement("UPDATE bank_accounts SET apy = 0 WHERE id = 'hy'", {}, {});
  bankAccountsDao(db()).updateGoalDistributionMode("hy", "sequential");  // a change the streams see
  settle();
  EXPECT_EQ(p->tab(), GoalTab::activity);
  // Without an APY only Activity and Progress are offered.
  const QString plain = goal("Plain", 100);
  GoalDetailScreen* q = page(plain, 1200);
  EXPECT_EQ(named<SegmentedButton>(q, "goalTabs")->findChildren<QAbstractButton*>().size(), 2);
}

// The goal page built from its route: the Projection tab's estimate lands on
// the same day of the month that many calendar months on. From 31 January
// 2025, 500 at 4 % APY with 200 a month reaches 2,000 in 8 months (the
// balance after n months is (B + K)(1 + r)^n − K, K = 200(1 + r)/r): 30
// September, where 8 × 30.44 days would say 2 October.
TEST_F(GoalPageTest, TheRoutedProjectionDatesTheGoalByCalendarMonths) {
  // The date and time are local, so the page's day is 31 January in whatever zone the test runs.
  clock->set(QDateTime(QDate(2025, 1, 31), QTime(8, 0)).toMSecsSinceEpoch());
  bankWithBalance("hy", "High-Yield", 500);
  db().customStatement("UPDATE bank_accounts SET apy = 4.0 WHERE id = 'hy'", {}, {});
  const QString id = goal("Fund", 2000, std::nullopt, QString("hy"));
  transfer("t", "hy", 200, 15);
  // The yearly rate becomes a monthly one by taking the twelfth root: r is about 0.00327 and k
  // about 61,292. In this formula the 200 goes in at the start of a month and earns that month's
  // growth.
  const double r = std::pow(1.04, 1.0 / 12) - 1, k = 200 * (1 + r) / r;
  // Solving the balance formula for n gives log(63,292 / 61,792) / log(1 + r), about 7.34. The
  // goal is reached during the eighth month, hence the rounding up.
  const int months = int(std::ceil(std::log((2000 + k) / (500 + k)) / std::log1p(r)));
  ASSERT_EQ(months, 8);
  registerGoalDetailScreen();
  GoalDetailScreen* p = routedPage(id, 1280);
  ASSERT_NE(p, nullptr);
  // The inputs are checked first, so that wrong starting figures are not mistaken for a wrong
  // date.
  ASSERT_DOUBLE_EQ(p->provider()->current(), 500);
  ASSERT_DOUBLE_EQ(p->provider()->pacePerMonth(), 200);
  p->setTab(GoalTab::projection);
  settle();
  auto* card = p->findChild<CompoundInterestCard*>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->estimateText(), "Est. goal in 8 months -- by Sep 30, 2025");
  saveGalleryShot(window.get(), "goal_page_projection_calendar_months_1280");
  // The registry is reached through static calls and is not part of the fixture's teardown, so the
  // test takes its screen out again.
  ScreenRegistry::unregisterScreen(QStringLiteral("GoalDetailScreen"));
}

// The goal page built from its route: an automatic transfer due on a day the
// month lacks is next on the month's last day, as the schedule dates it. On
// 10 February 2025 (28 days) the 31st is the 28th; on 1 March it is the 31st
// again; one due on the 30th, past on 30 April, is next on 30 May.
TEST_F(GoalPageTest, TheRoutedInfoDatesTheNextTransferOnTheMonthsLastDay) {
  bankWithBalance("hy", "High-Yield", 500);
  const QString id = goal("Fund", 2000, std::nullopt, QString("hy"));
  transfer("t", "hy", 200, 31);
  registerGoalDetailScreen();
  struct Case {
    QDate today;
    int dueDay;
    const char* next;
  };
  // The due day itself still counts as next: at 18:00 on 30 April the transfer due on the 30th
  // reads Apr 30, and it moves to May 30 on 1 May.
  for (const Case& c : {Case{QDate(2025, 2, 10), 31, "$200.00 · next Feb 28"},
                        Case{QDate(2025, 3, 1), 31, "$200.00 · next Mar 31"},
                        Case{QDate(2025, 4, 30), 30, "$200.00 · next Apr 30"},
                        Case{QDate(2025, 5, 1), 30, "$200.00 · next May 30"}}) {
    SCOPED_TRACE(c.next);
    clock->set(QDateTime(c.today, QTime(18, 0)).toMSecsSinceEpoch());
    // The last argument names the changed table, so that streams reading it are told.
    db().customStatement("UPDATE recurring_bills SET due_day_of_month = ?", {c.dueDay}, {"recurring_bills"});
    GoalDetailScreen* p = routedPage(id, 600);
    ASSERT_NE(p, nullptr);
    // At width 600 the page is narrow and shows its info in a sheet.
    ModalOverlay* sheet = p->openInfoSheet();
    ASSERT_NE(sheet, nullptr);
    settle();
    // A missing label compares as an empty string, so the case fails with a readable difference.
    EXPECT_EQ(named<QLabel>(sheet, "goalTransferNext") ? named<QLabel>(sheet, "goalTransferNext")->text() : QString(),
              QString::fromUtf8(c.next));
    sheet->finish();
    // The next case starts from a new page, built under its own date.
    closeWindow();
  }
  ScreenRegistry::unregisterScreen(QStringLiteral("GoalDetailScreen"));
}

// The goal page built from its route: the balance chart's projected line
// steps the calendar months the card's finish date counts. On 31 January
// 2025, with the only snapshot older than the chart's 182 days, the line
// starts at today's balance and takes each month's last day where it has no
// 31st (30-day steps would say 2 March, 1 April, 1 May ...); the card's 8
// months land on 30 September by the same rule.
TEST_F(GoalPageTest, TheRoutedChartStepsTheCalendarMonthsOfTheFinishDate) {
  clock->set(QDateTime(QDate(2025, 1, 31), QTime(8, 0)).toMSecsSinceEpoch());
  addBank("hy", "High-Yield");
  // addBank stores no snapshot, so this one, 200 days old, is the account's only balance. It lies
  // outside the chart's range yet still supplies the 500 the line starts from.
  db().insert(BankSnapshotsCompanion::insert("old", "hy", 500, clock->now() - 200 * kDayMs, clock->now()));
  db().customStatement("UPDATE bank_accounts SET apy = 4.0 WHERE id = 'hy'", {}, {});
  const QString id = goal("Fund", 2000, std::nullopt, QString("hy"));
  transfer("t", "hy", 200, 15);
  registerGoalDetailScreen();
  GoalDetailScreen* p = routedPage(id, 1280);
  ASSERT_NE(p, nullptr);
  p->setTab(GoalTab::projection);
  settle();
  auto* chart = p->findChild<HysaBalanceChart*>();
  ASSERT_NE(chart, nullptr);
  // The chart's x values are counted in days from local midnight today, so the dates are rebuilt
  // from that same point.
  const qint64 today = QDate(2025, 1, 31).startOfDay().toMSecsSinceEpoch();
  QStringList dates;
  // Rounding to whole milliseconds keeps a product a hair below midnight from falling on the day
  // before. For x = 28 it gives 28 February.
  for (const QPointF& point : chart->projectedSeries()->points())
    dates << QDateTime::fromMSecsSinceEpoch(today + std::llround(point.x() * double(kDayMs))).date().toString(Qt::ISODate);
  EXPECT_EQ(dates, (QStringList{"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30",
                                "2025-07-31", "2025-08-31"}));
  const QList<QPointF> points = chart->projectedSeries()->points();
  ASSERT_EQ(points.size(), 8);
  // The line holds growth alone: 500.00 today, about 501.64 after one month and about 511.57 after
  // seven. The 200 a month is left out here, though it does count towards the card's 8 months.
  for (int k = 0; k < points.size(); ++k)
    EXPECT_NEAR(points[k].y(), 500 * std::pow(1.04, k / 12.0), 1e-9) << "a month's growth at 4 % APY, " << k;
  auto* card = p->findChild<CompoundInterestCard*>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->estimateText(), "Est. goal in 8 months -- by Sep 30, 2025");
  ScreenRegistry::unregisterScreen(QStringLiteral("GoalDetailScreen"));
}

// The goal page built from its route, in windows wide and narrow, tall and
// short: each row of the Projection table is as tall as its text, none cut
// by its row.
TEST_F(GoalPageTest, TheRoutedProjectionTablesRowsAreAsTallAsTheirText) {
  bankWithBalance("hy", "High-Yield Savings", 4200);
  db().customStatement("UPDATE bank_accounts SET apy = 4.25 WHERE id = 'hy'", {}, {});
  const QString id = goal("Emergency Fund", 10000, clock->now() + 400 * kDayMs, QString("hy"));
  transfer("t1", "hy", 250, 15);
  registerGoalDetailScreen();
  // The first size gives the wide layout, the other two the narrow one; the last is also short,
  // where rows would be squeezed first.
  for (const auto& [width, height] : {std::pair{1280, 900}, std::pair{800, 900}, std::pair{600, 500}}) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(width).arg(height).toStdString());
    GoalDetailScreen* p = routedPage(id, width, height);
    ASSERT_NE(p, nullptr);
    p->setTab(GoalTab::projection);
    settle();
    auto* table = p->findChild<HysaProjectionTable*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(clippedTextFaults(table), QStringList());
    const QList<QLabel*> labels = table->findChildren<QLabel*>();
    // Four labels in each of 14 rows make 56. The count also keeps the loop below from passing on
    // a table with no labels.
    ASSERT_GE(labels.size(), 4 * 14) << "the header, twelve months and the year's total";
    for (const QLabel* l : labels) EXPECT_GE(l->height(), QFontMetrics(l->font()).height()) << l->text().toStdString();
  }
  ScreenRegistry::unregisterScreen(QStringLiteral("GoalDetailScreen"));
}

TEST_F(GoalPageTest, SelectionOpensBesideTheLedgerOnlyWhenWideAndASecondTapCloses) {
  const QString id = goal("Trip", 300);
  entry(id, 40);
  // The page does not exist yet, so the entry's id is read from the test's own provider.
  load(id);
  const QString entryId = provider->ledger().history.front().item.id;
  GoalDetailScreen* narrow = page(id, 800, entryId);
  // A narrow page has no side panel but still remembers the selection it was given.
  EXPECT_EQ(narrow->sidePanel(), nullptr);
  EXPECT_EQ(narrow->selectedId(), entryId);
  GoalDetailScreen* wide = page(id, 1200, entryId);
  ASSERT_NE(wide->sidePanel(), nullptr);
  EXPECT_EQ(wide->sidePanel()->objectName(), "GoalActivityDetail");
  // The item is copied, so it stays valid if the ledger is rebuilt.
  const GoalActivityItem item = provider->ledger().history.front().item;
  // The info panel takes the place of the entry's detail; both use the same side slot.
  wide->toggleInfo();
  EXPECT_EQ(wide->sidePanel()->objectName(), "GoalInfoPanel");
  EXPECT_EQ(wide->selectedId(), entryId);  // hidden, not cleared
  wide->select(item);                      // a tap closes the panel and toggles
  EXPECT_FALSE(wide->infoOpen());
  EXPECT_EQ(wide->selectedId(), std::nullopt);
  wide->select(item);
  EXPECT_EQ(wide->selectedId(), entryId);
  wide->select(item);
  EXPECT_EQ(wide->sidePanel(), nullptr);
}

TEST_F(GoalPageTest, BalanceTitleTellsAloneFromShared) {
  bankWithBalance("sv", "Savings", 800);
  const QString a = goal("A", 1000, std::nullopt, QString("sv"));
  transfer("t", "sv", 100, 20);  // a scheduled row, so the ledger has its header
  // The first round sees A alone on the account. Goal B is added at the end of that round, so the
  // page built in the second finds the account shared.
  for (const char* expected : {"GOAL BALANCE", "ACCOUNT BALANCE"}) {
    SCOPED_TRACE(expected);
    GoalDetailScreen* p = page(a, 1200);
    ASSERT_TRUE(named<QLabel>(p, "goalBalanceTitle"));
    EXPECT_EQ(named<QLabel>(p, "goalBalanceTitle")->text(), expected);
    goal("B", 500, std::nullopt, QString("sv"));
    settle();
  }
}

TEST_F(GoalPageTest, ArchiveFromTheNarrowSheetClosesSheetAndPage) {
  const QString id = goal("Trip", 300);
  QWidget* w = showWindow(800);
  auto* col = new QVBoxLayout(w);
  auto* nav = new AppNavigator;
  col->addWidget(nav);
  // A blank page lies underneath, so popping the goal page leaves a depth of 1 that can be
  // checked.
  nav->push(new QWidget);
  auto* p = new GoalDetailScreen(db(), id);
  nav->push(p);
  settle();
  p->openInfoSheet();
  settle();
  // The archive button sits in the info sheet. Pressing it puts a confirmation on top, which is
  // why the top overlay is looked up again before each click.
  click(named<QPushButton>(topOverlay(w), "goalArchive"));
  settle();
  click(named<QPushButton>(topOverlay(w), "confirmCancel"));
  settle();
  // Called with an id alone, goal() reads the stored row; called with a name and a target, it
  // creates a goal.
  EXPECT_EQ(goal(id)->isHidden, 0);
  // Cancelling closed only the confirmation, so the sheet is still there to be used again.
  click(named<QPushButton>(topOverlay(w), "goalArchive"));
  settle();
  click(named<QPushButton>(topOverlay(w), "confirmAccept"));
  settle();
  // Archiving marks the row as hidden and does not delete it.
  EXPECT_EQ(goal(id)->isHidden, 1);
  EXPECT_EQ(topOverlay(w), nullptr);
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(GoalPageTest, AccountLineAndChips) {
  const QString manual = goal("Manual", 1000);
  EXPECT_EQ(goalAccountLine(load(manual)), "No account yet");
  EXPECT_EQ(labels(goalHeaderChips(*provider)).front(), "Pick the account this saves into");

  bankWithBalance("sv", "Savings", 800);
  const QString a = goal("A", 1000, std::nullopt, QString("sv"));
  EXPECT_EQ(goalAccountLine(load(a)), "Saving into Savings");
  // A second goal on the same account makes priority meaningful, so the line of the first goal
  // changes although that goal was not touched.
  goal("B", 1000, std::nullopt, QString("sv"));
  settle();
  EXPECT_EQ(goalAccountLine(*provider), "Saving into Savings · priority High");

  addInvestment("hsa", "Health", QString("hsa"));
  // The kind must be given here, since "hsa" is the id of an investment account, not of a bank
  // account.
  const QString h = goal("H", 1000, std::nullopt, QString("hsa"), std::nullopt, "investment");
  EXPECT_EQ(goalAccountLine(load(h)), "Saving into Health (HSA)");

  // Inserted out of order on purpose: of the three, the chips show those due on the 11th and 22nd
  // and leave out the 28th.
  for (const int day : {22, 11, 28}) transfer(QString("t%1").arg(day), "sv", 100, day);
  const QStringList chips = labels(goalHeaderChips(load(a)));
  EXPECT_EQ(chips.filter("Auto-transfer").size(), 2);
  EXPECT_TRUE(chips.contains("Auto-transfer $100.00 on the 11th")) << chips.join(" | ").toStdString();
  EXPECT_TRUE(chips.contains("Auto-transfer $100.00 on the 22nd")) << chips.join(" | ").toStdString();
}

TEST_F(GoalPageTest, MilestoneLabelsAndMath) {
  const QDate june(2025, 6, 1);
  // A milestone met exactly counts as reached, so 0.5 ticks both 25% and 50%. The finish date is
  // attached to the 100% label only while that is still ahead.
  EXPECT_EQ(goalMilestoneLabels(0.5, june),
            (std::vector<QString>{"✓ 25%", "✓ 50%", "75%", "100% · Jun 2025 at this pace"}));
  EXPECT_EQ(goalMilestoneLabels(1.0, june), (std::vector<QString>{"✓ 25%", "✓ 50%", "✓ 75%", "✓ 100%"}));
  EXPECT_EQ(goalMilestoneLabels(0.5, std::nullopt).back(), "100%");
  // No date: no "needed" term, the average always.
  const QString id = goal("Trip", 1000);
  entry(id, 600);
  QStringList terms;
  // Operators contribute their symbol and values their label, so the joined string reads as the
  // formula on screen. Its minus is U+2212, not a hyphen.
  for (const InvMathItem& i : goalMathItems(load(id))) terms << (i.isOperator ? i.text : i.label);
  EXPECT_EQ(terms.join(' '), QString("target %1 saved = to go · avg last 6 mo").arg(QChar(0x2212)));
  EXPECT_EQ(goalPriorityLabel(2), "Low");
}

TEST_F(GoalPageTest, InfoPanelSettingsFollowTheDistributionMode) {
  auto rowsOf = [](QWidget* panel) {
    QStringList out;
    for (InfoRow* r : panel->findChildren<InfoRow*>()) out << r->label();
    return out;
  };
  bankWithBalance("sv", "Savings", 500, QString("proportional"));
  const QString a = goal("A", 1000, std::nullopt, QString("sv"));
  // The panel reads the fixture's provider. As a local it is destroyed when the test body ends,
  // before teardown disposes that provider.
  GoalInfoPanel proportional(load(a), {}, {});
  EXPECT_TRUE(rowsOf(&proportional).contains("Distribution"));
  EXPECT_FALSE(rowsOf(&proportional).contains("Priority"));
  bankAccountsDao(db()).updateGoalDistributionMode("sv", "sequential");
  settle();
  // The rows are checked on a new panel built after the mode changed, not on the earlier one.
  GoalInfoPanel sequential(*provider, {}, {});
  EXPECT_TRUE(rowsOf(&sequential).contains("Priority"));
  EXPECT_TRUE(rowsOf(&sequential).contains("When completed"));
  // Target 1,000, 500 saved: the first two reached, the others projected or "--".
  EXPECT_EQ(goalMilestoneValue(*provider, 0.25), "Reached");
  // No transfer feeds the account, so there is no positive pace from which to date the 750 still
  // ahead. With a pace above zero the value would be a projection.
  ASSERT_LE(provider->pacePerMonth(), 0);
  EXPECT_EQ(goalMilestoneValue(*provider, 0.75), "--");
}

TEST_F(GoalPageTest, LedgerSectionsShareOneStripeCount) {
  // The ledger is filled by hand, so this tests the view without a database or provider behind it.
  GoalLedger ledger;
  auto line = [](const QString& title, bool pending, std::optional<double> milestone = std::nullopt) {
    GoalLedgerLine l;
    l.item.id = title;
    l.item.title = title;
    l.item.isPending = pending;
    l.item.amount = 10;
    l.balance = 10;
    l.milestone = milestone;
    if (milestone) l.milestoneAmount = 500;
    return l;
  };
  // Stripes alternate over ordinary rows across both sections, and the milestone takes no turn: p1
  // is striped, a is not, b is. Were the count restarted for the second section, a would be
  // striped instead.
  ledger.history = {line("p1", true), line("m", false, 0.5), line("a", false), line("b", false)};
  GoalActivityLedger view(ledger, "g", std::nullopt, {}, "empty", "GOAL BALANCE");
  ASSERT_EQ(view.sections().size(), 2u);
  QStringList texts = rowTexts(&view);
  texts[1] = texts[1].left(10);  // the milestone line's start
  EXPECT_EQ(texts, (QStringList{"p1 s", "★ 50% reac", "a", "b s"}));

  GoalLedger upcoming;
  // Scheduled lines alone give a single section, and its header carries their number.
  upcoming.upcoming = {line("s1", false), line("s2", false)};
  GoalActivityLedger scheduled(upcoming, "g", std::nullopt, {}, "empty", "GOAL BALANCE");
  ASSERT_EQ(scheduled.sections().size(), 1u);
  const auto headers = scheduled.findChildren<CardLedgerSectionHeader*>();
  ASSERT_EQ(headers.size(), 1);
  EXPECT_EQ(headers.front()->title(), "SCHEDULED · 2");
}

TEST_F(GoalPageTest, ChipAndCounterpartyTexts) {
  GoalActivityItem item;
  item.taggedGoalId = QString("g");
  EXPECT_EQ(goalActivityChipText(item, QString("g")), "This goal");
  item.taggedGoalId = QString("other");
  EXPECT_EQ(goalActivityChipText(item, QString("g")), "For another goal");
  // The sign picks the side of the arrow. At -50, "Savings -> Checking" names the destination; at
  // +50, "Checking -> Savings" names the source. Without an arrow or a subtitle the word "account"
  // stands in.
  const struct {
    std::optional<QString> subtitle;
    double amount;
    const char* name;
  } cases[] = {{QString("Savings -> Checking"), -50, "Checking"},
               {QString("Checking -> Savings"), 50, "Checking"},
               {QString("Savings"), 50, "account"},
               {std::nullopt, -5, "account"}};
  for (const auto& c : cases) {
    item.subtitle = c.subtitle;
    item.amount = c.amount;
    EXPECT_EQ(goalCounterpartyName(item), c.name);
  }
}

TEST_F(GoalPageTest, DetailRetagKeepsSharedForAGoalOutsideTheMap) {
  GoalActivityDetailInput in;
  in.item.id = "expense:1";
  in.item.amount = -30;
  in.item.tagKey = QString("expense:1");
  in.item.taggedGoalId = QString("elsewhere");
  // The item is tagged to a goal missing from this map. The field then shows the shared choice,
  // and its three options are that one plus A and B.
  in.goalsHere = std::map<QString, QString>{{"a", "A"}, {"b", "B"}};
  GoalActivityDetail d(in);
  ASSERT_TRUE(d.retagField());
  EXPECT_EQ(d.retagField()->currentText(), "Shared (account rules)");
  EXPECT_EQ(d.retagField()->count(), 3);
}

TEST_F(GoalPageTest, RemoveCancelledKeepsTheEntryAndFailureKeepsThePanel) {
  const QString id = goal("Trip", 300);
  entry(id, 40);
  GoalDetailScreen* p = page(id, 1200);
  const GoalActivityItem item = p->provider()->ledger().history.front().item;
  p->select(item);
  settle();
  auto* detail = qobject_cast<GoalActivityDetail*>(p->sidePanel());
  ASSERT_TRUE(detail);
  // Removal asks first, so nothing is written until the confirmation is answered.
  detail->remove();
  settle();
  click(named<QPushButton>(topOverlay(window.get()), "confirmCancel"));
  settle();
  EXPECT_EQ(p->provider()->ledger().history.size(), 1u);
  // Removing an entry updates its row, so blocking UPDATE is enough to make the confirmed removal
  // fail.
  failWrites("savings_entries", "UPDATE");
  // The panel is fetched again, since the page may have rebuilt it after the cancelled attempt and
  // left the earlier pointer stale.
  qobject_cast<GoalActivityDetail*>(p->sidePanel())->remove();
  settle();
  click(named<QPushButton>(topOverlay(window.get()), "confirmAccept"));
  settle();
  EXPECT_TRUE(snack().startsWith("Error removing entry")) << snack().toStdString();
  // After the failure the selection and panel remain, so the user can try again from the same
  // place.
  EXPECT_EQ(p->selectedId(), item.id);
  EXPECT_NE(p->sidePanel(), nullptr);
}

TEST_F(GoalPageTest, ProgressRowsAndBars) {
  const QString id = goal("Trip", 1000);
  entry(id, 600);
  QStringList rows;
  for (const auto& [l, v] : goalPaceRows(load(id))) rows << l + "=" + v;
  // The average divides by the whole six months, not by the months with entries: a single 600
  // gives 100.00.
  EXPECT_EQ(rows.front(), "Average per month (last 6 mo)=$100.00");
  EXPECT_FALSE(rows.join('|').contains("Target date"));
  EXPECT_FALSE(goalBehindHint(*provider));
  // Bars are scaled by the largest absolute amount: 300 / 600 is 0.5, and -600 counts as 1.0.
  GoalNetBarChart bars({{2024, 5, 300}, {2024, 6, -600}});
  EXPECT_EQ(bars.shares(), (std::vector<double>{0.5, 1.0}));
  // With nothing but zeros there is no largest amount to scale by, so the chart has no bars and
  // shows a label instead.
  GoalNetBarChart none({{2024, 5, 0}});
  EXPECT_TRUE(none.shares().empty());
  EXPECT_TRUE(named<QLabel>(&none, "goalNetNone"));
}

// Makes no comparisons; it writes images of the three tabs at a wide and a narrow width, then of a
// goal without an account with its info panel, info sheet and entry sheet.
TEST_F(GoalPageTest, Gallery) {
  bankWithBalance("hy", "High-Yield Savings", 4200);
  db().customStatement("UPDATE bank_accounts SET apy = 4.25 WHERE id = 'hy'", {}, {});
  const QString id = goal("Emergency Fund", 10000, clock->now() + 400 * kDayMs, QString("hy"));
  goal("Vacation", 2000, std::nullopt, QString("hy"));
  transfer("t1", "hy", 250, 15);
  const QString manual = goal("Bike", 900);
  entry(manual, 300);
  entry(manual, 50, "out");
  for (int width : {1280, 800}) {
    for (const auto& [tab, name] : {std::pair{GoalTab::activity, "activity"}, std::pair{GoalTab::progress, "progress"},
                                    std::pair{GoalTab::projection, "projection"}}) {
      GoalDetailScreen* p = page(id, width);
      p->setTab(tab);
      settle();
      saveGalleryShot(window.get(), QString("goal_page_%1_%2").arg(name).arg(width));
    }
  }
  GoalDetailScreen* m = page(manual, 1280);
  m->toggleInfo();
  settle();
  saveGalleryShot(window.get(), "goal_page_manual_info_1280");
  GoalDetailScreen* n = page(manual, 800);
  n->openInfoSheet();
  settle();
  saveGalleryShot(window.get(), "goal_page_info_sheet_800");
  page(manual, 800)->openEntrySheet(load(manual).ledger().history.front().item.id);
  settle();
  saveGalleryShot(window.get(), "goal_page_entry_sheet_800");
}

}  // namespace cw::test

namespace cw::test {

TEST_F(GoalPageTest, AContributionToAnInvestmentGoalShowsWithoutARefresh) {
  addInvestment("ira", "Roth", QString("roth_ira"));
  // The snapshot is dated ten days back, so the deposit made now comes after it and is added on
  // top.
  investmentsDao(db()).insertSnapshot("ira", 1000, clock->now() - 10 * kDayMs);
  const QString id = goal("Retire", 5000, std::nullopt, QString("ira"), std::nullopt, "investment");
  GoalDetailScreen* p = page(id, 1200);
  ASSERT_TRUE(named<QLabel>(p, "goalAmount"));
  EXPECT_EQ(named<QLabel>(p, "goalAmount")->text(), "$1,000.00");
  NewExpenseOptions o;
  o.investmentAccountId = QString("ira");
  const QString e = expensesDao(db()).insertExpense(250, std::nullopt, QString("investments"), clock->now(), "Deposit", o);
  // The expense has to exist before it can be tagged, because the tag refers to its id.
  savingsDao(db()).setGoalTag(id, e, "expense");
  settle();
  // 1,000 from the snapshot plus 250 gives 1,250, read from the page that was already open.
  EXPECT_EQ(named<QLabel>(p, "goalAmount")->text(), "$1,250.00");
  // The contribution and the 25 % line it crossed.
  const QStringList rows = rowTextsOf(p);
  // 1,250 is exactly 25 % of 5,000, so the deposit also adds a milestone line, which stands above
  // the deposit that reached it.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith("★ 25%")) << rows[0].toStdString();
}

}  // namespace cw::test
