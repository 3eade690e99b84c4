// The Schedule page: its tabs over one provider, the add control, and the
// kind tabs with their sorting, source groups and footers.
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>

#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "features/bills/ui/bills_screen.h"
#include "features/bills/ui/kind_tab/components/kind_menu.h"
#include "features/bills/ui/kind_tab/components/source_group.h"
#include "features/bills/ui/kind_tab/core.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/core.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/components/tab_explainer.h"
#include "kind_actions_fixture.h"
#include "shared/widgets/floating_add_button.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleKind;
using schedule::ScheduleSort;

namespace {

// Hosts the whole Schedule page on the data helpers of KindActionsTest. The window owns the page,
// so screen is only a borrowed pointer, replaced by each openScreen.
class BillsScreenTest : public KindActionsTest {
 protected:
  BillsScreen* screen = nullptr;

  BillsScreen* openScreen(int width, int height = 800, BillsTab initial = BillsTab::overview) {
    window = makeWindow(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    screen = new BillsScreen(initial);
    layout->addWidget(screen);
    // Lets the page finish its reads and layout, so a test can look at the content as soon as this
    // returns.
    settle();
    return screen;
  }
  QStringList tabLabels() const {
    QStringList out;
    for (int i = 0; i < screen->tabBar()->count(); ++i) out << screen->tabBar()->tabText(i);
    return out;
  }
  // Null when the page for that tab is not a kind tab, as the cast checks the type.
  schedule::ScheduleKindTab* kindTab(BillsTab tab) const {
    return qobject_cast<schedule::ScheduleKindTab*>(screen->page(tab));
  }
  // Names in the order the rows are listed, which makes sorting easy to compare.
  static QStringList names(schedule::ScheduleList* list) {
    QStringList out;
    for (const schedule::ScheduleRow* r : list->rows()) out << r->item().name;
    return out;
  }
  void TearDown() override {
    // The page goes with the window, so the pointer is dropped before the base class tears down.
    screen = nullptr;
    KindActionsTest::TearDown();
  }
};

// The Schedule builds only the tab it shows; a kind's list is built when its
// tab is first opened, once.
TEST_F(BillsScreenTest, OnlyTheShownTabIsBuiltUntilAnotherIsOpened) {
  openScreen(1000);
  ASSERT_EQ(screen->current(), BillsTab::overview);
  // Nothing but the overview exists at first, so opening the Schedule does not pay for lists
  // nobody looks at.
  EXPECT_TRUE(screen->findChildren<schedule::ScheduleKindTab*>().isEmpty());
  screen->goTo(BillsTab::bills);
  settle();
  const QList<schedule::ScheduleKindTab*> built = screen->findChildren<schedule::ScheduleKindTab*>();
  ASSERT_EQ(built.size(), 1);
  EXPECT_EQ(built.front(), kindTab(BillsTab::bills));
  EXPECT_TRUE(built.front()->isVisibleTo(screen));
  // Leaving and returning must reuse the page; a count of 2 at the end would mean it was built
  // anew.
  screen->goTo(BillsTab::overview);
  screen->goTo(BillsTab::bills);
  settle();
  EXPECT_EQ(screen->findChildren<schedule::ScheduleKindTab*>().size(), 1);
}

// A page made after the data are read is built once, for the width it is
// shown at: not narrow first for a new widget's default width.
TEST_F(BillsScreenTest, APageOpenedLaterIsBuiltOnceForItsWidth) {
  addBill("b", "Rent", 20);
  // One width on each side of the wide layout's limit. The expected layout is computed from
  // kWideWidth, so the test follows that constant.
  for (int width : {600, 1280}) {
    openScreen(width);
    const bool wide = width >= schedule::ScheduleKindTab::kWideWidth;
    for (BillsTab tab : {BillsTab::bills, BillsTab::subscriptions, BillsTab::paychecks}) {
      screen->goTo(tab);
      settle();
      schedule::ScheduleKindTab* page = kindTab(tab);
      ASSERT_TRUE(page && page->list()) << width;
      EXPECT_EQ(page->isWide(), wide) << width;
      // A second build would mean the page was first laid out for another width and then
      // corrected.
      EXPECT_EQ(page->builds(), 1) << width;
    }
  }
}

// A kind's tab is built again only for a change it shows: a paycheck preset
// or a subscription leaves the Bills tab as it was, a bill rebuilds it.
TEST_F(BillsScreenTest, AKindTabIsRebuiltOnlyForAChangeItShows) {
  addAccount("A", "Checking");
  addBill("b", "Rent", 20);
  openScreen(1280, 800, BillsTab::bills);
  schedule::ScheduleKindTab* page = kindTab(BillsTab::bills);
  ASSERT_TRUE(page && page->list());
  // Its first build waited for the reads.
  const int first = page->builds();
  addPreset("p", "Acme Corp");
  addSub("s", "Music", 12);
  settle();
  // Neither the preset nor the subscription appears on this tab, so the count must stand still
  // even after both changes have been read.
  EXPECT_EQ(page->builds(), first);
  EXPECT_EQ(names(page->list()), QStringList({"Rent"}));
  addBill("g", "Gym", 12);
  settle();
  EXPECT_EQ(page->builds(), first + 1);
  EXPECT_EQ(names(page->list()), QStringList({"Gym", "Rent"}));
  // Each row is painted whole: its More button is its only widget, and its
  // texts are read from it.
  for (schedule::ScheduleRow* row : page->list()->rows()) {
    EXPECT_EQ(row->findChildren<QWidget*>().size(), 1);
    EXPECT_TRUE(row->findChild<schedule::KindMenu*>());
    EXPECT_TRUE(row->accessibleName().startsWith(row->name() + QStringLiteral(", Due ")));
  }
  // The paychecks tab hears the preset.
  screen->goTo(BillsTab::paychecks);
  settle();
  schedule::ScheduleKindTab* pay = kindTab(BillsTab::paychecks);
  ASSERT_TRUE(pay && pay->list());
  const int built = pay->builds();
  addPreset("q", "Side gig");
  settle();
  // Exactly one more build: the same kind of change that left the Bills tab alone does matter
  // here.
  EXPECT_EQ(pay->builds(), built + 1);
}

// A change heard while another tab is shown rebuilds the overview when it is
// shown again, once, with the change in it.
TEST_F(BillsScreenTest, TheOverviewIsRebuiltWhenShownNotBehindAnotherTab) {
  addBill("b", "Rent", 20);
  openScreen(1000);
  BillsOverviewPanel* panel = screen->findChild<BillsOverviewPanel*>();
  ASSERT_NE(panel, nullptr);
  const int built = panel->builds();
  auto shows = [&](const QString& text) {
    // A label's text, or a painted part's spoken text.
    for (const QWidget* w : panel->findChildren<QWidget*>()) {
      const auto* l = qobject_cast<const QLabel*>(w);
      // Visibility is asked relative to the panel, so the answer does not depend on whether the
      // panel itself is in front. Both label text and accessible names are searched, because
      // painted rows have no labels.
      if (w->isVisibleTo(panel) && ((l && l->text().contains(text)) || w->accessibleName().contains(text))) return true;
    }
    return false;
  };
  ASSERT_TRUE(shows(QStringLiteral("Rent")));
  screen->goTo(BillsTab::bills);
  settle();
  addBill("g", "Gym", 12);
  settle();
  // The new bill has been read by now, but the hidden panel must not spend a build on it.
  EXPECT_EQ(panel->builds(), built);
  screen->goTo(BillsTab::overview);
  settle();
  // Returning to the tab catches up in a single build, which already contains the bill added
  // meanwhile.
  EXPECT_EQ(panel->builds(), built + 1);
  EXPECT_TRUE(shows(QStringLiteral("Gym")));
  // Shown, a change rebuilds it at once.
  addBill("w", "Water", 15);
  settle();
  EXPECT_EQ(panel->builds(), built + 2);
  EXPECT_TRUE(shows(QStringLiteral("Water")));
}

// The Transfers tab exists only while there is a scheduled transfer that is not hidden. It appears
// and disappears as the rows change, without the page being reopened, and the user's current tab
// is kept wherever possible.
TEST_F(BillsScreenTest, TransfersTabFollowsTheScheduledTransfers) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  openScreen(1000);
  EXPECT_EQ(tabLabels(), QStringList({"Overview", "Paychecks", "Bills", "Subscriptions"}));
  screen->goTo(BillsTab::bills);
  // A hidden tab cannot be opened from the overview.
  screen->openKind(ScheduleKind::transfer);
  // The request is ignored outright: it neither opens another tab nor leaves Bills.
  EXPECT_EQ(screen->current(), BillsTab::bills);
  addSchedule("t", "monthly", 10);
  settle();
  EXPECT_EQ(tabLabels(), QStringList({"Overview", "Paychecks", "Bills", "Subscriptions", "Transfers"}));
  // The new tab turning up must not take the user away from Bills.
  EXPECT_EQ(screen->current(), BillsTab::bills);
  screen->openKind(ScheduleKind::transfer);
  EXPECT_EQ(screen->current(), BillsTab::transfers);
  // Paused still counts; gone moves the user to Overview.
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 't'", {}, {"recurring_bills"});
  settle();
  EXPECT_EQ(screen->current(), BillsTab::transfers);
  db.customStatement("UPDATE recurring_bills SET is_hidden = 1 WHERE id = 't'", {}, {"recurring_bills"});
  settle();
  // Hiding the last transfer removes the very tab being shown, so the page has to choose another;
  // it falls back to Overview.
  EXPECT_EQ(tabLabels().size(), 4);
  EXPECT_EQ(screen->current(), BillsTab::overview);
}

// Asked to open on Transfers, the Schedule waits for the scheduled transfers
// to be read: it opens there when there are some, else on the Overview, and
// builds only the page it ends on.
TEST_F(BillsScreenTest, OpensOnTransfersOnceTheyAreRead) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  // The order counts, as both rounds share one database: the first adds the transfer and the
  // second hides that same row before opening again.
  for (const bool withTransfer : {true, false}) {
    if (withTransfer) addSchedule("t", "monthly", 10);
    else db.customStatement("UPDATE recurring_bills SET is_hidden = 1 WHERE id = 't'", {}, {"recurring_bills"});
    openScreen(1000, 800, BillsTab::transfers);
    EXPECT_EQ(screen->current(), withTransfer ? BillsTab::transfers : BillsTab::overview) << withTransfer;
    // No overview may be built on the way to Transfers, not even one that is replaced at once. In
    // the fallback round the figures are reversed: one overview and no kind tab.
    EXPECT_EQ(screen->findChildren<BillsOverviewPanel*>().size(), withTransfer ? 0 : 1) << withTransfer;
    const QList<schedule::ScheduleKindTab*> built = screen->findChildren<schedule::ScheduleKindTab*>();
    ASSERT_EQ(built.size(), withTransfer ? 1 : 0) << withTransfer;
    if (withTransfer) {
      EXPECT_EQ(built.front(), kindTab(BillsTab::transfers));
      EXPECT_TRUE(built.front()->isVisibleTo(screen));
      EXPECT_EQ(names(built.front()->list()), QStringList{"Save"});
    }
  }
}

TEST_F(BillsScreenTest, AddControlByWidthAndTab) {
  // 600 is the first width with the button in the app bar; at 599 the floating one takes over.
  // They are never both shown.
  for (int width : {599, 600}) {
    openScreen(width);
    const bool wide = width == 600;
    EXPECT_EQ(screen->appBarAddButton()->isVisible(), wide) << width;
    EXPECT_EQ(screen->floatingAddButton()->isVisible(), !wide) << width;
    EXPECT_EQ(screen->floatingAddButton()->toolTip(), "Add...");
    screen->goTo(BillsTab::bills);
    // Read right after goTo without settling, so the labels have to follow the tab at once. Both
    // buttons are updated, including the one that is not visible.
    EXPECT_EQ(screen->appBarAddButton()->text(), "Add bill");
    EXPECT_EQ(screen->floatingAddButton()->toolTip(), "Add bill");
    screen->goTo(BillsTab::subscriptions);
    EXPECT_EQ(screen->appBarAddButton()->text(), "Add subscription");
  }
}

TEST_F(BillsScreenTest, OverviewAsksWhichKindToAdd) {
  openScreen(1000);
  // Cancel and a tap outside add nothing.
  for (int way = 0; way < 2; ++way) {
    click(screen->appBarAddButton());
    settle();
    ModalOverlay* chooser = topOverlay(window.get());
    ASSERT_TRUE(chooser);
    // Four kinds are offered although the tab bar has no Transfers tab yet; otherwise a first
    // transfer could not be added from here.
    EXPECT_EQ(chooser->findChildren<ClickableRow*>("addKindRow").size(), 4);
    // The first round uses the Cancel button, the second presses outside the chooser.
    if (way == 0) click(child<QPushButton>(chooser, "addKindCancel"));
    else pressOutside(chooser);
    settle();
    EXPECT_FALSE(topOverlay(window.get()));
  }
  // Transfers is offered while its tab is hidden and opens the transfer form.
  click(screen->appBarAddButton());
  settle();
  const QList<ClickableRow*> rows = topOverlay(window.get())->findChildren<ClickableRow*>("addKindRow");
  QStringList texts;
  for (ClickableRow* r : rows)
    for (QLabel* l : r->findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts << l->text();
  EXPECT_EQ(texts, QStringList({"Add paycheck", "Add bill", "Add subscription", "Add scheduled transfer"}));
  // The fourth row is the scheduled transfer, as the texts compared above show.
  click(rows[3]);
  settle();
  // The chooser has given way to the form, which is now the topmost overlay.
  ModalOverlay* form = topOverlay(window.get());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->findChild<AddEditRecurringTransferScreen*>());
}

// Choosing a new sort key starts ascending, and choosing the same key again reverses it. The steps
// build on each other: the second is descending only because the first left the sort on name.
TEST_F(BillsScreenTest, SortingFlipsOnTheSameChoice) {
  addBill("b1", "Water", 3);
  addBill("b2", "Rent", 1);
  addBill("b3", "Power", 9);
  // Water becomes the dearest at 500 and Power the cheapest at 20. Rent keeps the helper's amount,
  // which has to lie between them for the expected order.
  db.customStatement("UPDATE recurring_bills SET expected_amount = 500 WHERE id = 'b1'", {}, {"recurring_bills"});
  db.customStatement("UPDATE recurring_bills SET expected_amount = 20 WHERE id = 'b3'", {}, {"recurring_bills"});
  openScreen(1000);
  screen->goTo(BillsTab::bills);
  schedule::ScheduleKindTab* tab = kindTab(BillsTab::bills);
  ASSERT_TRUE(tab);
  struct Step {
    ScheduleSort sort;
    bool ascending;
    QStringList order;
  } steps[] = {{ScheduleSort::name, true, {"Power", "Rent", "Water"}},
               {ScheduleSort::name, false, {"Water", "Rent", "Power"}},
               {ScheduleSort::amount, true, {"Power", "Rent", "Water"}}};
  for (const Step& s : steps) {
    tab->setSort(s.sort);
    settle();
    EXPECT_EQ(tab->sort(), s.sort);
    EXPECT_EQ(tab->ascending(), s.ascending);
    QStringList all;
    for (const QString& n : names(tab->list())) all << n;
    EXPECT_EQ(all, s.order);
  }
  // The sort menu marks the current entry; it is made when first opened.
  EXPECT_EQ(tab->sortButton()->menu(), nullptr);
  QMenu* menu = tab->sortMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(tab->sortButton()->menu(), menu);
  QStringList marked;
  // The current entry is found by a property on the action and must be the only one marked,
  // matching the last step above.
  for (QAction* a : menu->actions())
    if (a->property("current").toBool()) marked << a->text();
  EXPECT_EQ(marked, QStringList({"Amount"}));
}

// Covers where items go that are not in the main list. The kind tabs are fetched without goTo, so
// the test relies on page() returning a filled tab even when it is not the one shown.
TEST_F(BillsScreenTest, SourceGroupsFooterAndBlankMenus) {
  auto sub = [this](const QString& id) {
    auto s = SubscriptionsCompanion::insert(id, id, 9.0, clock.now());
    // Billed yearly with the next date on 1 June 2025, outside the month shown, so both
    // subscriptions land in the group for other months and the main list is empty.
    s.billingCycle = QString("annual");
    s.nextBillingDate = std::optional<qint64>(localMs(2025, 6, 1));
    db.insert(s);
  };
  sub("Cloud");
  sub("News");
  addBill("b", "Gym", 5);
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'b'", {}, {"recurring_bills"});
  addPaycheck("free", localMs(2025, 1, 3), std::nullopt);
  openScreen(1000);

  schedule::ScheduleKindTab* subs = kindTab(BillsTab::subscriptions);
  EXPECT_EQ(subs->list()->emptyMessage(), "No subscriptions this month.");
  EXPECT_EQ(subs->notThisMonthGroup()->headerText(), "NOT THIS MONTH (2)");
  // The group starts closed; its count in the header is what tells the user that something is
  // there.
  EXPECT_FALSE(subs->notThisMonthGroup()->isExpanded());
  EXPECT_TRUE(subs->findChild<QLabel*>("kindFooterText")->text().contains("Next month: "));
  // The only bill is paused, and this tab has no footer text, unlike the subscriptions tab.
  EXPECT_TRUE(kindTab(BillsTab::bills)->findChild<QLabel*>("kindFooterText") == nullptr);

  schedule::ScheduleKindTab* bills = kindTab(BillsTab::bills);
  EXPECT_EQ(bills->pausedGroup()->headerText(), "PAUSED (1)");
  EXPECT_TRUE(bills->list()->rows().isEmpty());
  // Opened before its cards are read.
  bills->pausedGroup()->setExpanded(true);
  const auto* menu = bills->pausedGroup()->cards().first()->findChild<schedule::KindMenu*>();
  QStringList entries;
  for (const schedule::ActionEntry& e : menu->entries()) entries << e.label;
  // A paused bill offers Resume, and its menu holds no entries beyond these three.
  EXPECT_EQ(entries, QStringList({"Edit", "Resume", "Archive"}));
  EXPECT_TRUE(bills->pausedGroup()->cards().first()->graphicsEffect());

  schedule::ScheduleKindTab* pay = kindTab(BillsTab::paychecks);
  ASSERT_EQ(pay->list()->rows().size(), 1);
  schedule::ScheduleRow* row = pay->list()->rows().first();
  // The paycheck was added without a preset, so its row leads nowhere when tapped.
  EXPECT_FALSE(row->isTappable());
  auto* blank = row->findChild<schedule::KindMenu*>();
  ASSERT_TRUE(blank);
  // The menu has no button here but still takes up 40 pixels, so the row keeps the space a More
  // button would use.
  EXPECT_FALSE(blank->button());
  EXPECT_EQ(blank->width(), 40);
}

TEST_F(BillsScreenTest, KindTabLayoutAndExplainers) {
  addBill("b", "Rent", 20);
  openScreen(1000);
  for (int width : {899, 900}) {
    // A separate tab on the page's own provider, made without a parent, so its width can be set
    // directly. It is destroyed at the end of each round.
    schedule::ScheduleKindTab tab(screen->provider(), ScheduleKind::bill, {}, {}, {});
    tab.resize(width, 700);
    tab.show();
    settle();
    // 900 is the first width that uses the wide layout.
    EXPECT_EQ(tab.isWide(), width == 900) << width;
  }
  screen->goTo(BillsTab::bills);
  schedule::ScheduleKindTab* bills = kindTab(BillsTab::bills);
  ASSERT_TRUE(bills->findChild<schedule::ScheduleTabExplainer*>());
  // Dismissal is per kind: the hint leaves the Bills tab while the one on Subscriptions stays.
  screen->provider().dismissExplainer("bill");
  settle();
  // The tab is fetched again, so the check does not depend on the earlier pointer.
  EXPECT_FALSE(kindTab(BillsTab::bills)->findChild<schedule::ScheduleTabExplainer*>());
  EXPECT_TRUE(kindTab(BillsTab::subscriptions)->findChild<schedule::ScheduleTabExplainer*>());
}

// The data include a paused bill, a bill with a link, a transfer and a paycheck with its preset,
// so the pictures show the page with its different kinds of content.
TEST_F(BillsScreenTest, Gallery) {
  addAccount("A", "Checking");
  addAccount("B", "Savings");
  addBill("b1", "Rent", 1);
  addBill("b2", "City Power & Light", 20, QString("https://power.example"));
  addBill("b3", "Gym", 5);
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'b3'", {}, {"recurring_bills"});
  addSub("s", "Streaming", 18);
  addSchedule("t", "monthly", 10);
  addPreset("p", "Acme Corp");
  addPaycheck("last", localMs(2024, 12, 20), QString("p"));
  for (int width : {1200, 500}) {
    openScreen(width, 900);
    window->setAutoFillBackground(true);
    saveGalleryShot(window.get(), "bills_screen_01_overview_" + QString::number(width));
    screen->goTo(BillsTab::bills);
    // Opened so that the paused bill is in the picture; settle then lays it out before the shot.
    kindTab(BillsTab::bills)->pausedGroup()->setExpanded(true);
    settle();
    saveGalleryShot(window.get(), "bills_screen_02_bills_" + QString::number(width));
    screen->goTo(BillsTab::subscriptions);
    settle();
    saveGalleryShot(window.get(), "bills_screen_03_subscriptions_" + QString::number(width));
  }
  screen->goTo(BillsTab::overview);
  // The page left from the last round is the 500 pixel one, so the chooser is pictured in its
  // narrow form.
  screen->onAdd(BillsTab::overview);
  settle();
  saveGalleryShot(window.get(), "bills_screen_04_add_chooser_sheet");
}

}  // namespace
