// The investment account page: wide and narrow arrangements, the side
// panel per tab, selection, year chips, the monthly tab, the entry detail
// and its sheets, archiving; over small accounts in a real session.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "app/app_router.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/investments/ui/account_page/components/investment_entry_detail.h"
#include "features/investments/ui/account_page/components/investment_info_panel.h"
#include "features/investments/ui/account_page/components/investment_performance_tab.h"
#include "features/investments/ui/account_page/investment_account_page.h"
#include "features/investments/ui/components/investment_activity_chart.h"
#include "features/investments/ui/components/investment_year_widgets.h"
#include "features/investments/ui/components/monthly_breakdown_table.h"
#include "investment_page_fixture.h"
#include "shared/widgets/linked_item_row.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {
namespace {

// Two rounds are needed because deleting a widget can itself post new events. The explicit flush
// matters because objects freed with deleteLater may otherwise outlive event processing, and stale
// panels, overlays or popped pages would still be found by the lookups that follow.
void settlePage() {
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives the rows as "label=value" in child order, so a test can compare the whole list at once. It
// tests isHidden rather than visibility, so a row counts even while a parent is not on screen, and
// only a row hidden on purpose is dropped. A null widget gives an empty list.
QStringList infoRows(const QWidget* w) {
  QStringList out;
  if (!w) return out;
  for (auto* r : w->findChildren<InfoRow*>())
    if (!r->isHidden()) out << r->label() + "=" + r->value();
  return out;
}

// Drives one page through its public methods and reads back what it shows. The helpers look up the
// ledger, side panel and chips afresh at each call, since a width, tab or selection change may
// replace those widgets. A test should not keep such a pointer across settlePage().
class InvestmentAccountPageTest : public InvestmentPagePartsTest {
 protected:
  QPointer<PageStack> stack;
  // Turns null when the page is deleted, which is how the archiving tests tell that it was popped.
  QPointer<InvestmentAccountPage> page;

  // The page above a first page of its own navigator, so it can be popped.
  InvestmentAccountPage* showPage(int width, std::optional<QString> selectedId = std::nullopt, bool onTop = true,
                                  int height = 800) {
    // May be called several times in one test. The stack and page pointers then refer to the
    // latest call, and pointers taken earlier must no longer be used.
    QWidget* w = showWindow(width, height);
    auto* column = new QVBoxLayout(w);
    // Without margins the page is exactly as wide as the window, which the checks at 899 and 900
    // pixels depend on.
    column->setContentsMargins(0, 0, 0, 0);
    stack = new PageStack;
    column->addWidget(stack);
    // With onTop false the page is the only one on the stack, so it has nothing to go back to.
    if (onTop) stack->pushPage(new QWidget);
    page = new InvestmentAccountPage("k", std::move(selectedId));
    stack->pushPage(page);
    settlePage();
    return page;
  }
  InvestmentActivityLedger* ledger() const { return named<InvestmentActivityLedger>(page, "InvestmentActivityLedger"); }
  // The flat index of the line or band with that id.
  int indexOf(const QString& id) const {
    // Items that are neither lines nor bands are passed over but still counted, so the result is a
    // position in the whole list, as tapItem() and isSelected() take it.
    const auto& items = ledger()->model()->items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind == InvLedgerItem::Kind::Line && items[i].row.id == id) return int(i);
      // The kind is tested before checkin is followed, so the pointer is only read on a band.
      if (items[i].kind == InvLedgerItem::Kind::Band && items[i].checkin->id == id) return int(i);
    }
    // Tests also use -1 as an answer: the entry is not listed, for example because another year is
    // chosen.
    return -1;
  }
  void tap(const QString& id) {
    const int i = indexOf(id);
    // A failed ASSERT leaves only this helper, not the calling test, so the test's next
    // expectations still run and may fail as well.
    ASSERT_GE(i, 0) << id.toStdString();
    ledger()->tapItem(i);
    settlePage();
  }
  // "none", "empty", "info" or the shown entry's id.
  QString side() const {
    // The value "?" stands for a panel of some other type. It equals none of the expected answers,
    // so such a panel fails the comparison instead of passing for "none".
    QWidget* s = page->sidePanel();
    if (!s) return "none";
    if (qobject_cast<EmptyTxPanel*>(s)) return "empty";
    if (qobject_cast<InvestmentInfoPanel*>(s)) return "info";
    if (auto* d = qobject_cast<InvestmentEntryDetail*>(s)) return d->entry().id;
    return "?";
  }
  // Null when there is no side panel or when it shows something other than an entry, so tests
  // assert it before use where that is in doubt.
  InvestmentEntryDetail* detail() const { return qobject_cast<InvestmentEntryDetail*>(page->sidePanel()); }
  // Lists the chip texts in order with "*" after the selected one, as in "All Time*", "2023",
  // "2024". Without a year bar the list is empty.
  QStringList chips() const {
    QStringList out;
    if (auto* bar = named<InvestmentYearTabBar>(page, "InvestmentYearTabBar"))
      for (QPushButton* c : bar->chips()) out << c->text() + (c->property("selected").toBool() ? "*" : "");
    return out;
  }
  // Answers the confirmation that remove() or archive() has opened, so those calls must be settled
  // first. The topmost overlay is taken because on a narrow page the question lies above the entry
  // or info sheet.
  void confirm(bool accept) {
    ModalOverlay* o = topOverlay(window.get());
    ASSERT_NE(o, nullptr);
    click(child(o, accept ? "confirmAccept" : "confirmCancel"));
    settlePage();
  }
};

// Layout ------------------------------------------------------------------------------------

TEST_F(InvestmentAccountPageTest, TheWindowWidthPicksTheArrangementAndTheTabPicksTheSidePanel) {
  addCheckin("k", 1000, at(2024, 5, 1));
  // 900 is the first wide width and 899 the last narrow one; the other two lie well inside each
  // range.
  for (auto [width, wide] : std::vector<std::pair<int, bool>>{{900, true}, {899, false}, {1280, true}, {700, false}}) {
    showPage(width);
    EXPECT_EQ(page->body(), wide ? InvestmentAccountPage::Body::wide : InvestmentAccountPage::Body::narrow) << width;
    EXPECT_EQ(page->title(), "Brokerage");
  }

  showPage(1280);
  struct Case {
    InvestmentPageTab tab;
    bool info;
    QString side;
  };
  // The cases run on one page and their order matters: info starts closed, opens once at the
  // fourth case and stays open for the fifth. The performance tab appears both ways, which shows
  // that an open info panel wins over the tab's own choice.
  for (const Case& c : std::vector<Case>{{InvestmentPageTab::activity, false, "empty"},
                                         {InvestmentPageTab::performance, false, "none"},
                                         {InvestmentPageTab::monthly, false, "none"},
                                         {InvestmentPageTab::performance, true, "info"},
                                         {InvestmentPageTab::activity, true, "info"}}) {
    // toggleInfo() flips the state, so it is called only when the state differs from the one the
    // case wants.
    if (page->infoOpen() != c.info) page->toggleInfo();
    page->setTab(c.tab);
    settlePage();
    EXPECT_EQ(side(), c.side) << int(c.tab) << " info " << c.info;
    // With "none" there is no panel to measure, and sidePanel() is null.
    if (c.side != "none") {
      EXPECT_EQ(page->sidePanel()->width(), InvestmentAccountPage::kSidePanelWidth);
    }
  }
}

TEST_F(InvestmentAccountPageTest, ANarrowPageTurnsWideWhenTheWindowGrows) {
  showPage(800);
  ASSERT_EQ(page->body(), InvestmentAccountPage::Body::narrow);
  EXPECT_TRUE(ledger()->compact());
  // The same page object is resized from 800 across the 900 limit. The ledger is looked up again
  // afterwards, because it has to leave its compact form along with the arrangement.
  window->resize(1000, 800);
  settlePage();
  EXPECT_EQ(page->body(), InvestmentAccountPage::Body::wide);
  EXPECT_FALSE(ledger()->compact());
}

// Selection ---------------------------------------------------------------------------------

TEST_F(InvestmentAccountPageTest, ASecondTapClearsButATapWithTheInfoPanelOpenAlwaysSelects) {
  // Two entries are needed: one to stay selected behind the info panel and another to be tapped in
  // its place.
  const QString a = contribute(100, at(2024, 6, 1), QString("chk"));
  const QString b = contribute(200, at(2024, 6, 2), QString("chk"));
  showPage(1280);
  tap(a);
  EXPECT_EQ(side(), a);
  EXPECT_TRUE(ledger()->delegate()->isSelected(indexOf(a)));
  tap(a);
  EXPECT_EQ(side(), "empty") << "a second tap deselects";
  EXPECT_EQ(page->selectedId(), std::nullopt);

  // The selection is kept while the info panel covers it. Only the highlight goes, so the line
  // never seems to belong to the panel beside it.
  tap(b);
  page->toggleInfo();
  settlePage();
  EXPECT_EQ(side(), "info");
  EXPECT_FALSE(ledger()->delegate()->isSelected(indexOf(b))) << "nothing is highlighted beside the info panel";
  page->closeInfo();
  settlePage();
  EXPECT_EQ(side(), b) << "closing the info panel brings the selection back";

  page->toggleInfo();
  settlePage();
  // The entry b is still the selected one here. Without the info panel this tap would count as a
  // second tap and clear it; here it closes the panel and keeps b.
  tap(b);
  EXPECT_FALSE(page->infoOpen());
  EXPECT_EQ(side(), b) << "with the info panel open the tap selects, never toggles";
  page->toggleInfo();
  settlePage();
  // The same rule with an entry that was not selected before: a replaces b and the info panel
  // gives way.
  tap(a);
  EXPECT_EQ(side(), a);
}

TEST_F(InvestmentAccountPageTest, APayrollPartIsFoundSelectedAndHighlightedOnItsOwn) {
  // Both contributions fall on the same day and name no bank account. The ledger gathers them
  // under one line whose id starts with "payroll-", while each part keeps its own id and can be
  // selected by it.
  contribute(300, at(2024, 6, 7), std::nullopt, QString("My contribution"));
  const QString match = contribute(150, at(2024, 6, 7), std::nullopt, QString("Employer match"));
  showPage(1280, match);
  EXPECT_EQ(side(), match) << "opened on a part's id: that single contribution";
  ASSERT_NE(detail(), nullptr);
  // The heading is the contribution's note in capitals.
  EXPECT_EQ(named<QLabel>(detail(), "invEntryHeading")->text(), "EMPLOYER MATCH");

  // The item at index 0 comes before the payroll line. The prefix check below guards this fixed
  // index, so a change in the ledger's order fails there and not in some later expectation.
  const QString payroll = ledger()->model()->items()[1].row.id;
  ASSERT_TRUE(payroll.startsWith("payroll-"));
  tap(payroll);
  ASSERT_EQ(side(), payroll);
  EXPECT_EQ(detail()->findChild<QWidget*>("invEntryButtons"), nullptr) << "a paycheck has no buttons";
  // The parts come in the order they were added, so parts[1] is the employer match.
  const auto parts = detail()->findChildren<QWidget*>("invPartRow");
  ASSERT_EQ(parts.size(), 2);
  QTest::mouseClick(parts[1], Qt::LeftButton);
  settlePage();
  EXPECT_EQ(side(), match) << "a part opens as a contribution";
  EXPECT_TRUE(ledger()->delegate()->isSelected(indexOf(match))) << "and its indented line is highlighted";
  EXPECT_FALSE(ledger()->delegate()->isSelected(indexOf(payroll)));
  EXPECT_NE(detail()->findChild<QWidget*>("invEntryButtons"), nullptr);
}

TEST_F(InvestmentAccountPageTest, RemovingFromTheSidePanelAsksThenClearsTheSelection) {
  const QString id = contribute(100, at(2024, 6, 1), QString("chk"));
  showPage(1280, id);
  ASSERT_EQ(side(), id);

  // remove() only asks; nothing is written until confirm(true). The three attempts below go from
  // cancelled to failed to successful, each starting from the state the one before must have left
  // untouched.
  detail()->remove();
  settlePage();
  confirm(false);
  EXPECT_EQ(side(), id) << "a cancelled removal keeps the entry";
  EXPECT_EQ(contributions("k").front().isHidden, 0);

  // A removal is an UPDATE on the expenses table that sets the hidden flag, so blocking that one
  // statement makes the write fail after the user has agreed.
  failWrites("expenses", "UPDATE");
  detail()->remove();
  settlePage();
  confirm(true);
  EXPECT_EQ(side(), id) << "a failed removal keeps the panel";
  EXPECT_TRUE(snack().startsWith("Error removing entry: ")) << snack().toStdString();
  EXPECT_EQ(loggedErrors(), 1);
  // The block has to be lifted before the last attempt, which would otherwise fail in the same
  // way.
  allowWrites("expenses", "UPDATE");

  detail()->remove();
  settlePage();
  confirm(true);
  // The row is still in the table and merely marked hidden, so it can be read back here although
  // the ledger below is empty.
  EXPECT_EQ(contributions("k").front().isHidden, 1);
  EXPECT_EQ(page->selectedId(), std::nullopt);
  EXPECT_EQ(side(), "empty");
  EXPECT_EQ(named<QLabel>(ledger(), "invLedgerEmpty")->text(), kInvLedgerEmptyText);
}

// Years -------------------------------------------------------------------------------------

// The header's labels and the year chips are styled once, when placed: at
// both widths each still shows the font and colour its sheet gives it.
TEST_F(InvestmentAccountPageTest, TheHeaderAndTheYearChipsKeepTheirSheetsFontsAndColours) {
  // Rows in 2023 and 2024 give three chips: "All Time" and one for each year.
  addCheckin("k", 1000, at(2023, 2, 1));
  contribute(100, at(2023, 3, 1), QString("chk"));
  contribute(50, at(2024, 3, 1), QString("chk"));
  // 420 gives the narrow arrangement and 1280 the wide one.
  for (int width : {420, 1280}) {
    SCOPED_TRACE(width);
    showPage(width);
    auto* balance = named<QLabel>(page, "invBalance");
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->font().weight(), 800);
    EXPECT_EQ(balance->font().pixelSize(), 36);
    auto* name = named<QLabel>(page, "invName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->font().weight(), QFont::Bold);
    EXPECT_EQ(name->font().pixelSize(), 22);
    auto* caption = named<QLabel>(page, "invBalanceCaption");
    ASSERT_TRUE(caption);
    // The colour is read through the label's own foreground role, so the check holds whichever
    // role the label paints its text with.
    EXPECT_EQ(caption->palette().color(caption->foregroundRole()), appColors().onSurfaceVariant);
    EXPECT_EQ(caption->font().pixelSize(), 12);
    auto* bar = named<InvestmentYearTabBar>(page, "InvestmentYearTabBar");
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->chips().size(), 3u);
    for (QPushButton* chip : bar->chips()) {
      SCOPED_TRACE(chip->text().toStdString());
      const bool selected = chip->property("selected").toBool();
      // No year has been chosen on a new page, so "All Time" must be the selected chip, and it
      // alone takes the onPrimary text colour.
      EXPECT_EQ(selected, chip->text() == "All Time");
      EXPECT_EQ(chip->font().weight(), 600);
      EXPECT_EQ(chip->palette().color(QPalette::ButtonText), selected ? appColors().onPrimary : appColors().onSurfaceVariant);
      // The sheet's 18-pixel least height and 5-pixel padding above and below.
      EXPECT_EQ(chip->height(), std::max(18, QFontMetrics(chip->font()).height()) + 10);
    }
  }
}

TEST_F(InvestmentAccountPageTest, YearChipsFilterEveryTabAndKeepAnAllTimeSelection) {
  // The page opens before any rows exist. The rows are then added under the open page, so the
  // chips must appear without it being opened again.
  showPage(1280);
  EXPECT_TRUE(chips().isEmpty()) << "no rows, no chips, not even All Time";

  const QString old = contribute(100, at(2023, 3, 1), QString("chk"));
  addCheckin("k", 1000, at(2024, 2, 1));
  contribute(50, at(2024, 3, 1), QString("chk"));
  settlePage();
  // The chips are in ascending order after "All Time", and 2024 gets a single chip although it has
  // both a check-in and a contribution. The clicks below rely on this order: index 0 is all years,
  // 1 is 2023 and 2 is 2024.
  EXPECT_EQ(chips(), QStringList({"All Time*", "2023", "2024"}));

  tap(old);
  named<InvestmentYearTabBar>(page, "InvestmentYearTabBar")->chips()[2]->click();
  settlePage();
  EXPECT_EQ(page->year(), 2024);
  EXPECT_EQ(chips(), QStringList({"All Time", "2023", "2024*"}));
  EXPECT_EQ(indexOf(old), -1) << "its line is not listed in 2024";
  EXPECT_EQ(side(), old) << "yet the selection stays in the side panel";

  page->setTab(InvestmentPageTab::monthly);
  settlePage();
  EXPECT_EQ(page->year(), 2024) << "the year stays when the tab changes";
  // 2023 holds a contribution but no check-in, so it has a chip while the monthly tab has only a
  // message to show for it.
  named<InvestmentYearTabBar>(page, "InvestmentYearTabBar")->chips()[1]->click();
  settlePage();
  EXPECT_EQ(named<QLabel>(page, "performanceMessageText")->text(), "No check-ins in 2023.");
  // "All Time" is stored as no year at all, not as a special number.
  named<InvestmentYearTabBar>(page, "InvestmentYearTabBar")->chips()[0]->click();
  settlePage();
  EXPECT_EQ(page->year(), std::nullopt);
}

TEST_F(InvestmentAccountPageTest, TheMonthlyTabDrawsItsChartFromTwoCheckins) {
  struct Case {
    int checkins;
    bool chart;
    bool breakdown;
  };
  for (const Case& c : std::vector<Case>{{0, false, false}, {1, false, true}, {2, true, true}}) {
    // Each case starts by hiding the check-ins of the case before, so the counts do not add up
    // from one case to the next.
    db().customStatement("UPDATE investment_snapshots SET is_hidden = 1", {}, {"investment_snapshots"});
    // The second check-in is 1100 on April 1, a month after 1000 on March 1.
    for (int i = 0; i < c.checkins; ++i) addCheckin("k", 1000 + 100 * i, at(2024, 3 + i, 1));
    for (int width : {1280, 800}) {
      showPage(width);
      page->setTab(InvestmentPageTab::monthly);
      settlePage();
      auto* tab = named<InvestmentMonthlyTab>(page, "investmentMonthlyTab");
      ASSERT_NE(tab, nullptr);
      // The chart compares a check-in with the one before it, so a single check-in gives it
      // nothing to draw. The breakdown can already show that one as a row.
      EXPECT_EQ(tab->findChild<InvestmentActivityChart*>() != nullptr, c.chart) << c.checkins << " at " << width;
      EXPECT_EQ(tab->findChild<InvestmentMonthlyBreakdown*>() != nullptr, c.breakdown) << c.checkins;
      // Without check-ins the message takes the place of both, and there is no scroll area at
      // either width.
      if (!c.checkins) {
        EXPECT_EQ(named<QLabel>(tab, "performanceMessageText")->text(), "No check-ins yet.");
      }
      EXPECT_EQ(tab->findChild<QScrollArea*>("monthlyScroll") != nullptr, width >= 900 && c.checkins > 0)
          << "scrolls by itself only outside the page's list";
    }
  }
}

// Sheets and archiving ---------------------------------------------------------------------

TEST_F(InvestmentAccountPageTest, TheEntrySheetSwitchesToAPartAndClosesAfterItsRemoval) {
  // Same day and no bank account, so the two show as one paycheck line.
  contribute(300, at(2024, 6, 7), std::nullopt, QString("My contribution"));
  const QString match = contribute(150, at(2024, 6, 7), std::nullopt, QString("Employer match"));
  showPage(800);
  const QString payroll = ledger()->model()->items()[1].row.id;
  // A narrow page has no side panel, so the tap opens the entry in a sheet over the page.
  tap(payroll);
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->content()->objectName(), "investmentEntrySheet");
  // showPage() makes the window 800 high by default, and 80 % of 800 is 640.
  EXPECT_EQ(sheet->content()->height(), 640) << "80 % of the window";
  auto parts = sheet->findChildren<QWidget*>("invPartRow");
  ASSERT_EQ(parts.size(), 2);
  QTest::mouseClick(parts[1], Qt::LeftButton);
  settlePage();
  // The detail is looked up again inside the same overlay, since the click replaced the paycheck
  // with one of its parts.
  auto* shown = named<InvestmentEntryDetail>(sheet, "InvestmentEntryDetail");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->entry().id, match) << "the part shows in the same sheet";

  shown->remove();
  settlePage();
  // The confirmation is on top of the sheet at this point. After it is accepted both must be gone,
  // which the next check covers by finding no overlay at all.
  confirm(true);
  EXPECT_EQ(topOverlay(window.get()), nullptr) << "the removal closes the sheet";
  // Both rows remain because a removal only hides the entry.
  EXPECT_EQ(contributions("k").size(), 2u);
}

TEST_F(InvestmentAccountPageTest, ArchivingFromTheInfoSheetClosesTheSheetThenThePage) {
  showPage(800);
  ModalOverlay* sheet = page->openInfoSheet();
  settlePage();
  auto* panel = named<InvestmentInfoPanel>(sheet, "InvestmentInfoPanel");
  ASSERT_NE(panel, nullptr);
  panel->archive();
  settlePage();
  confirm(true);
  // Archiving sets the account's hidden flag; the row itself can still be read.
  EXPECT_EQ(investment("k")->isHidden, 1);
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  EXPECT_TRUE(page.isNull()) << "the page left its navigator";
  // Only the empty page that showPage() put underneath is left of the two.
  EXPECT_EQ(stack->count(), 1);
}

TEST_F(InvestmentAccountPageTest, AFirstPageStaysAndSaysTheAccountIsGone) {
  // Passing false for onTop makes this the only page, so archiving cannot go back to an earlier
  // one.
  showPage(1280, std::nullopt, false);
  page->toggleInfo();
  settlePage();
  auto* panel = qobject_cast<InvestmentInfoPanel*>(page->sidePanel());
  ASSERT_NE(panel, nullptr);
  panel->archive();
  settlePage();
  confirm(true);
  // This must be an ASSERT, because the lines below follow the pointer.
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page->body(), InvestmentAccountPage::Body::missing);
  EXPECT_EQ(named<QLabel>(page, "investmentMissing")->text(), "This account is no longer available.");
  EXPECT_EQ(page->title(), "");
  EXPECT_EQ(page->findChild<QWidget*>("investmentPageActions"), nullptr);
}

TEST_F(InvestmentAccountPageTest, TheRouteOpensThePageWithItsEntry) {
  // The route has to be registered before buildScreen() can find it by name.
  registerInvestmentAccountPage();
  const QString id = contribute(100, at(2024, 6, 1), QString("chk"));
  QWidget* w = showWindow(1280);
  auto* column = new QVBoxLayout(w);
  auto* built = qobject_cast<InvestmentAccountPage*>(AppRouter::buildScreen(
      "InvestmentAccountPage", {{"id", "k"}, {"selectedEntryId", id}}));
  ASSERT_NE(built, nullptr);
  // The page goes straight into the window's layout, without a PageStack. The fixture's stack and
  // page stay unset, so the helpers that use them cannot be called here.
  column->addWidget(built);
  settlePage();
  EXPECT_EQ(built->selectedId(), id);
  EXPECT_EQ(built->body(), InvestmentAccountPage::Body::wide);
}

// Entry detail -----------------------------------------------------------------------------

TEST_F(InvestmentAccountPageTest, EachKindOfEntryShowsItsRowsLinkAndButtons) {
  addBank("gone", "Closed Checking");
  // This check-in has none before it, so its expected rows contain no market gain. The next has
  // the same balance with no money moved between them, so it shows a gain of exactly +$0.00
  // instead of leaving the row out.
  const QString first = addCheckin("k", 1000, at(2024, 3, 1));
  const QString flat = addCheckin("k", 1000, at(2024, 4, 1));
  const QString direct = contribute(250, at(2024, 4, 10), QString("chk"), QString("April"));
  const QString pending = contribute(75, at(2024, 6, 3), QString("gone"), {}, true);
  const QString part = contribute(300, at(2024, 5, 15), std::nullopt, QString("My contribution"));
  const QString out = withdraw(40, at(2024, 5, 20), std::nullopt, QString("Fees"));
  // The bank account is hidden only after money was paid from it. The contribution keeps its link,
  // but the text falls back to "Paid from bank account" and does not name the hidden account.
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'gone'", {}, {"bank_accounts"});
  struct Case {
    QString id;
    QString amount;
    QStringList rows;
    QString link;  // empty: none
    bool buttons;
  };
  // The payroll part has a note but shows a "Paycheck" row in place of "Notes". The withdrawal is
  // entered as 40 and shown as "-$40.00". Neither names a bank account, so neither has a link.
  const std::vector<Case> cases = {
      {first, "$1,000.00", {"Date=Mar 1, 2024", "Balance on the statement=$1,000.00"}, "", true},
      {flat, "$1,000.00",
       {"Date=Apr 1, 2024", "Balance on the statement=$1,000.00", "Market gain since last=+$0.00"}, "", true},
      {direct, "+$250.00", {"Date=Apr 10, 2024", "Status=Posted", "Notes=April"}, "Paid from Everyday", true},
      {pending, "+$75.00", {"Date=Jun 3, 2024", "Status=Pending"}, "Paid from bank account", true},
      {part, "+$300.00", {"Date=May 15, 2024", "Status=Posted", "Paycheck=Acme Payroll"}, "", true},
      {out, "-$40.00", {"Date=May 20, 2024", "Status=Posted", "Notes=Fees"}, "", true},
  };
  for (const Case& c : cases) {
    // Every case opens a new page on the entry's id, so no selection carries over from the case
    // before.
    showPage(1280, c.id);
    ASSERT_NE(detail(), nullptr) << c.id.toStdString();
    EXPECT_EQ(named<QLabel>(detail(), "invEntryAmount")->text(), c.amount) << c.id.toStdString();
    EXPECT_EQ(infoRows(detail()), c.rows) << c.id.toStdString();
    auto* link = detail()->findChild<LinkedItemRow*>("invBankLink");
    EXPECT_EQ(link != nullptr, !c.link.isEmpty()) << c.id.toStdString();
    if (link) {
      // The row holds several labels, so all their texts are gathered and the expected one only
      // has to be among them.
      QStringList texts;
      for (auto* l : link->findChildren<QLabel*>()) texts << l->text();
      EXPECT_TRUE(texts.contains(c.link)) << texts.join("|").toStdString();
    }
    EXPECT_EQ(detail()->findChild<QWidget*>("invEntryButtons") != nullptr, c.buttons);
  }
}

// Gallery -----------------------------------------------------------------------------------

TEST_F(InvestmentAccountPageTest, Gallery) {
  // The balances cover gains and a loss: 10650 in February is 250 above 10200 after the net 200
  // put in, while 11150 in May is 150 below March with no money moved. April has no check-in, and
  // the last contribution is pending and later than every check-in.
  addCheckin("k", 10000, at(2023, 11, 1));
  addCheckin("k", 10200, at(2024, 1, 2));
  contribute(500, at(2024, 1, 15), QString("chk"));
  withdraw(300, at(2024, 1, 20), QString("chk"));
  addCheckin("k", 10650, at(2024, 2, 1));
  contribute(300, at(2024, 2, 15), std::nullopt, QString("My contribution"));
  contribute(150, at(2024, 2, 15), std::nullopt, QString("Employer match"));
  addCheckin("k", 11300, at(2024, 3, 1));
  const QString checkin = addCheckin("k", 11150, at(2024, 5, 1));
  contribute(250, at(2024, 6, 5), QString("chk"), {}, true);
  for (int width : {1280, 800}) {
    for (auto [tab, name] : std::vector<std::pair<InvestmentPageTab, QString>>{
             {InvestmentPageTab::activity, "activity"},
             {InvestmentPageTab::performance, "performance"},
             {InvestmentPageTab::monthly, "monthly"}}) {
      // Only the wide activity shot opens with an entry selected, so its side panel has something
      // to show.
      showPage(width, tab == InvestmentPageTab::activity && width > 900 ? std::optional<QString>(checkin)
                                                                          : std::nullopt);
      page->setTab(tab);
      settlePage();
      QTest::qWait(250);  // the charts' entry animation
      saveGalleryShot(window.get(), QString("investment_page_%1_%2").arg(name).arg(width));
    }
  }
  showPage(1280);
  page->toggleInfo();
  settlePage();
  saveGalleryShot(window.get(), "investment_page_info_1280");

  showPage(800);
  // The payroll line is searched for by its prefix, since its position depends on the other rows
  // listed here.
  QString payroll;
  for (const InvLedgerItem& i : ledger()->model()->items())
    if (i.kind == InvLedgerItem::Kind::Line && i.row.id.startsWith("payroll-")) payroll = i.row.id;
  page->openEntrySheet(payroll);
  settlePage();
  QTest::qWait(300);  // the sheet's rise
  saveGalleryShot(window.get(), "investment_page_entry_sheet_800");
  // Takes down the window that still carries the entry sheet, so the info sheet is shot over a new
  // page.
  closeWindow();
  showPage(800);
  page->openInfoSheet();
  settlePage();
  QTest::qWait(300);
  saveGalleryShot(window.get(), "investment_page_info_sheet_800");
}

}  // namespace
}  // namespace cw::test
