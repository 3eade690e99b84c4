/*
 * Exercises the investments hub and its parts as real widgets over the fixture's database:
 * introduction, card list, wide workspace, inline table section, summaries and archive menu. A
 * test either pushes the hub on a navigator with showHub or lays a single view in a window with
 * host, and both settle the event queue before anything is checked. Accounts are stored as rows
 * where the widgets must read them, or built in memory by acct where only the display matters.
 * Dates are counted back from kJune10, so expected day texts and due counts stay fixed.
 */
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/app_router.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/investments/ui/account_page/components/investment_page_header.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "features/investments/ui/components/empty_accounts.h"
#include "features/investments/ui/components/investment_account_card.h"
#include "features/investments/ui/components/investment_list_views.h"
#include "features/investments/ui/components/investment_row_menu.h"
#include "features/investments/ui/components/investment_table_list.h"
#include "features/investments/ui/components/investments_intro_screen.h"
#include "features/investments/ui/components/investments_list_screen.h"
#include "features/investments/ui/components/portfolio_summary_header.h"
#include "features/investments/ui/investments_screen.h"
#include "investment_forms_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/theme.h"

namespace cw::test {
namespace {

// Runs two rounds because work done in the first can post more events or deleteLater calls.
// Deferred deletes are sent by hand, as processing events outside a running event loop leaves them
// queued; without that, findChildren could still return widgets that were already replaced.
void settleHub() {
  for (int i = 0; i < 2; ++i) {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Builds an account without touching the database. The id is the name in lower case, so names in
// one list should differ in more than case. A date is set only along with a latest balance, 40
// days before June 10, which is May 1: last month, and therefore due.
InvestmentAccountWithSnapshot acct(const QString& name, std::optional<QString> type, std::optional<double> first,
                                   std::optional<double> latest, double contrib = 0, double withdrawn = 0) {
  InvestmentAccountWithSnapshot a;
  a.account.id = name.toLower();
  a.account.name = name;
  a.account.accountType = std::move(type);
  a.firstSnapshotBalance = first;
  a.latestBalance = latest;
  if (latest) a.latestSnapshotDate = kJune10 - 40 * kDayMs;
  a.contributionSum = contrib;
  a.withdrawalSum = withdrawn;
  return a;
}

// Collects labels by object name and leaves out those hidden somewhere below root, whether or not
// root itself is on screen. A null QString as the name matches labels of any name, which callers
// use to search all the text of a view.
QStringList shownTexts(const QWidget* root, const QString& name) {
  QStringList out;
  for (QLabel* l : root->findChildren<QLabel*>(name))
    if (l->isVisibleTo(root)) out << l->text();
  return out;
}

class InvestmentsHubTest : public InvestmentFormsTest {
 protected:
  // Replaced by every showHub call. The widget it is laid in owns it, so the pointer is good only
  // as long as that window's content lives.
  AppNavigator* nav = nullptr;

  void SetUp() override {
    InvestmentFormsTest::SetUp();
    // The list style lives in a process-wide singleton, so it is reset before and after each test;
    // otherwise a style chosen in one would change which list the next one gets.
    AccountListStylePref::instance().resetForTesting();
    registerInvestmentsHubScreens();
  }
  void TearDown() override {
    AccountListStylePref::instance().resetForTesting();
    InvestmentFormsTest::TearDown();
  }
  // The hub above a first page of its own navigator.
  InvestmentsScreen* showHub(int width) {
    QWidget* w = showWindow(width);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    nav = new AppNavigator;
    col->addWidget(nav);
    // The blank page gives the hub something to return to: the depth is 2 with the hub on top and
    // 1 once it has been left.
    nav->push(new QWidget);
    auto* hub = new InvestmentsScreen;
    nav->push(hub);
    settleHub();
    return hub;
  }
  // The layout makes the view a child of the window's widget, which then deletes it, so callers
  // may pass a plain new object.
  template <class W>
  W* host(W* view, int width) {
    QWidget* w = showWindow(width);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(view);
    settleHub();
    return view;
  }
  // Reads the raw stored value, so a missing entry (nullopt) stays distinct from a stored "0".
  std::optional<QString> introFlag() { return appConfigDao(db()).getValue("has_seen_investments_intro"); }
};

TEST_F(InvestmentsHubTest, FirstNarrowVisitShowsTheIntroUntilTheUserStartsAdding) {
  InvestmentsScreen* hub = showHub(600);
  ASSERT_TRUE(named<InvestmentsIntroScreen>(hub, "InvestmentsIntroScreen"));
  // Each pass opens a new hub and navigator. The second pass finds its button only because the
  // first stored no flag; with one stored, the introduction would not come up again.
  for (const char* leave : {"introSkip", "introNotNow"}) {
    SCOPED_TRACE(leave);
    hub = showHub(600);
    click(named<QPushButton>(hub, leave));
    settleHub();
    EXPECT_EQ(nav->depth(), 1) << "the route was left";
    EXPECT_FALSE(introFlag()) << "skipping records nothing";
  }
  hub = showHub(600);
  click(named<QPushButton>(hub, "introGetStarted"));
  settleHub();
  EXPECT_EQ(introFlag(), QString("1"));
  ASSERT_TRUE(window->findChild<AddEditInvestmentAccountScreen*>()) << "the form opened";
  EXPECT_GT(nav->depth(), 2) << "as a page";
  // Leaving the form uncovers the same hub object. The flag is now stored and there is still no
  // account, so the empty state takes the introduction's place.
  nav->pop();
  settleHub();
  EXPECT_EQ(nav->topPage(), hub);
  EXPECT_FALSE(named<InvestmentsIntroScreen>(hub, "InvestmentsIntroScreen"));
  EXPECT_TRUE(named<EmptyAccounts>(hub, "EmptyAccounts"));
}

// Counts the hub's bodies as they are styled for showing, by kind.
class HubBodies : public QObject {
 public:
  int intro = 0;
  int list = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Qt polishes a widget once, before it is first shown. Counting here also catches a body that
    // was shown and replaced while the hub settled, which a later findChildren would miss.
    if (e->type() == QEvent::Polish) {
      if (qobject_cast<InvestmentsIntroScreen*>(o)) ++intro;
      if (qobject_cast<InvestmentsListScreen*>(o)) ++list;
    }
    // The filter sits on the whole application, so it must let each event go on; returning true
    // would keep widgets from being polished.
    return false;
  }
};

TEST_F(InvestmentsHubTest, TheNarrowHubBuildsOnlyTheBodyItShowsForTheAccounts) {
  // The order of the passes matters: they share one database, so the pass without accounts has to
  // run before the other stores one.
  for (const bool withAccount : {false, true}) {
    SCOPED_TRACE(withAccount);
    if (withAccount) {
      addInvestmentAccount("b", "Brokerage", QString("brokerage"));
      addCheckin("b", 1000, kJune10 - kDayMs);
    }
    QWidget* w = showWindow(600);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    QWidget* hub = ScreenRegistry::buildScreen(QStringLiteral("InvestmentsScreen"), {});
    ASSERT_TRUE(qobject_cast<InvestmentsScreen*>(hub));
    HubBodies bodies;
    // Installed before the hub joins the window, since showing it there is what triggers the
    // polishing to be counted.
    qApp->installEventFilter(&bodies);
    col->addWidget(hub);
    settleHub();
    qApp->removeEventFilter(&bodies);
    // No introduction is built for the empty list the accounts replace.
    EXPECT_EQ(bodies.intro, withAccount ? 0 : 1);
    EXPECT_EQ(bodies.list, withAccount ? 1 : 0);
    EXPECT_EQ(hub->findChildren<InvestmentAccountCard*>().size(), withAccount ? 1 : 0);
  }
}

TEST_F(InvestmentsHubTest, AnyStoredIntroValueCountsAsSeen) {
  // The presence of a value decides, not its content, so even "0" counts.
  appConfigDao(db()).setValue("has_seen_investments_intro", QString("0"));
  InvestmentsScreen* hub = showHub(600);
  EXPECT_TRUE(hub->introSeen());
  EXPECT_FALSE(named<InvestmentsIntroScreen>(hub, "InvestmentsIntroScreen"));
  EXPECT_TRUE(named<EmptyAccounts>(hub, "EmptyAccounts"));
  EXPECT_FALSE(named<QPushButton>(hub, "investmentsFab")) << "no floating button without accounts";
}

TEST_F(InvestmentsHubTest, AccountsSkipTheIntroAndShowCardsWithTheFloatingButton) {
  // No flag is stored here; the account alone takes the hub past the introduction.
  addInvestmentAccount("b", "Brokerage", QString("brokerage"));
  addCheckin("b", 1000, kJune10 - kDayMs);
  InvestmentsScreen* hub = showHub(600);
  EXPECT_FALSE(named<InvestmentsIntroScreen>(hub, "InvestmentsIntroScreen"));
  EXPECT_EQ(hub->findChildren<InvestmentAccountCard*>().size(), 1);
  EXPECT_TRUE(named<QPushButton>(hub, "investmentsFab"));
  EXPECT_TRUE(named<PortfolioSummaryHeader>(hub, "PortfolioSummaryHeader"));
  // A new account reaches the list through the stream.
  addInvestmentAccount("c", "Crypto", QString("crypto"));
  // The hub is not rebuilt by the test, so a second card can come only from its own update, which
  // needs the events to run.
  settleHub();
  EXPECT_EQ(hub->findChildren<InvestmentAccountCard*>().size(), 2);
}

TEST_F(InvestmentsHubTest, WorkspaceFromSevenHundredPixels) {
  // There are no accounts in this test, so without the flag the narrow pass would show the
  // introduction instead of the list screen.
  appConfigDao(db()).setValue("has_seen_investments_intro", QString("1"));
  // The two widths pin the limit from both sides: 700 already gets the workspace, 699 does not.
  for (auto [width, shell] : {std::pair{700, true}, std::pair{699, false}}) {
    SCOPED_TRACE(width);
    InvestmentsScreen* hub = showHub(width);
    ASSERT_EQ(hub->shell() != nullptr, shell);
    if (shell) EXPECT_EQ(hub->shell()->selected(), AccountSection::investments);
    else EXPECT_TRUE(named<InvestmentsListScreen>(hub, "InvestmentsListScreen"));
  }
}

TEST_F(InvestmentsHubTest, AFailedFlagReadLeavesTheScreenEmptyAndIsLogged) {
  // Removing the table makes the flag read fail. The hub then stays undecided, with introChecked
  // false and no content, rather than picking the introduction or the list.
  db().customStatement("DROP TABLE app_config", {}, {});
  InvestmentsScreen* hub = showHub(600);
  EXPECT_FALSE(hub->introChecked());
  EXPECT_EQ(hub->content(), nullptr);
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(InvestmentsHubTest, SectionHeaderCountsAccounts) {
  auto* body = host(new InvestmentsInlineBody, 1200);
  EXPECT_TRUE(named<EmptyAccounts>(body, "EmptyAccounts"));
  EXPECT_TRUE(shownTexts(body, QString()).contains("0 accounts"));
  EXPECT_FALSE(named<InvestmentSummaryStrip>(body, "InvestmentSummaryStrip"));
  // Added while the body is on screen, so the count, its singular form and the switch away from
  // the empty state must all follow the change in the database.
  addInvestmentAccount("a", "Roth", QString("roth_ira"));
  settleHub();
  EXPECT_TRUE(shownTexts(body, QString()).contains("1 account"));
  EXPECT_FALSE(named<EmptyAccounts>(body, "EmptyAccounts"));
  EXPECT_FALSE(body->findChildren<ListStyleSavedNote*>().isEmpty());
}

// The table's and the summary's labels are styled once, when placed: each
// still shows the font and colour its role and own sheet give it.
TEST_F(InvestmentsHubTest, TheRegisteredBodysTableLabelsKeepTheirSheetsFontsAndColours) {
  addInvestmentAccount("a", "Roth", QString("roth_ira"));
  // The earlier check-in is the base and the later one the value: 1,500 - 1,000 is a gain of 500,
  // or 50% of 1,000.
  addCheckin("a", 1000, kJune10 - 60 * kDayMs);
  addCheckin("a", 1500, kJune10 - 30 * kDayMs);
  // The pointer keeps ownership even after host gives the body a parent. It is destroyed at the
  // end of the test, before TearDown, and a destroyed QObject removes itself from its parent, so
  // it is not deleted twice.
  std::unique_ptr<QWidget> body(ScreenRegistry::buildScreen(QStringLiteral("InvestmentsInlineBody"), {}));
  ASSERT_TRUE(body);
  host(body.get(), 1200);
  auto* gain = named<QLabel>(body.get(), "rowGain");
  ASSERT_TRUE(gain);
  EXPECT_EQ(gain->text(), "+$500.00 (+50.0%)");
  // A style sheet's colour reaches the palette when the label is polished, so it can be read here
  // only after the body has been shown.
  EXPECT_EQ(gain->palette().color(gain->foregroundRole()), QColor(0x2E, 0x9D, 0x47));
  EXPECT_EQ(gain->font().weight(), 600);
  EXPECT_EQ(gain->font().pixelSize(), 14);
  auto* value = named<QLabel>(body.get(), "investmentValue");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->font().weight(), QFont::Bold);
  auto* subtitle = named<QLabel>(body.get(), "rowSubtitle");
  ASSERT_TRUE(subtitle);
  EXPECT_EQ(subtitle->palette().color(subtitle->foregroundRole()), appColors().onSurfaceVariant);
  EXPECT_EQ(subtitle->font().pixelSize(), 12);
  auto* tag = named<QLabel>(body.get(), "rowTypeTag");
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->font().weight(), QFont::Bold);
  // Its sheet's 8-pixel padding either side.
  EXPECT_GE(tag->sizeHint().width(), QFontMetrics(tag->font()).horizontalAdvance(tag->text()) + 16);
  QLabel* caption = nullptr;
  // The caption is looked up by its text; should several labels match, the last one is kept.
  for (QLabel* l : body->findChildren<QLabel*>())
    if (l->text() == "BALANCE") caption = l;
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->font().weight(), 600);
  // QFont holds letter spacing as a fixed-point number, so 0.8 need not read back exactly.
  EXPECT_NEAR(caption->font().letterSpacing(), 0.8, 0.01);
  EXPECT_EQ(caption->palette().color(caption->foregroundRole()), appColors().onSurfaceVariant);
}

TEST_F(InvestmentsHubTest, TheRegisteredBodyWaitsForItsAccountsAndBuildsTheListOnce) {
  addInvestmentAccount("a", "Roth", QString("roth_ira"));
  std::unique_ptr<QWidget> body(ScreenRegistry::buildScreen(QStringLiteral("InvestmentsInlineBody"), {}));
  ASSERT_TRUE(body);
  // No empty state stands in for the accounts while they are read.
  EXPECT_FALSE(named<EmptyAccounts>(body.get(), "EmptyAccounts"));
  // The body is shown as a window of its own instead of through host, which would have settled
  // events before the check above could see the state ahead of loading.
  body->resize(1200, 800);
  body->show();
  settleHub();
  EXPECT_FALSE(named<EmptyAccounts>(body.get(), "EmptyAccounts"));
  // The two list kinds are added together so the check holds for either style: one view in total,
  // where a list built twice would give two.
  ASSERT_EQ(body->findChildren<InvestmentTableList*>().size() + body->findChildren<InvestmentTileGrid*>().size(), 1);
  EXPECT_TRUE(shownTexts(body.get(), QString()).contains("1 account"));
  // The row's menu is made when it opens.
  auto menus = body->findChildren<InvestmentRowMenu*>();
  ASSERT_FALSE(menus.isEmpty());
  EXPECT_TRUE(body->findChildren<QMenu*>().isEmpty());
  QStringList items;
  // Calling popupMenu creates the menu, so the check that no QMenu exists has to come first.
  // Actions are identified by their data, not by the text shown.
  for (QAction* a : menus[0]->popupMenu()->actions()) items << a->data().toString();
  EXPECT_EQ(items, (QStringList{"checkin", "edit", "archive"}));
}

TEST_F(InvestmentsHubTest, StripWithoutCheckinsShowsNothingGainedAndEveryAccountDue) {
  // The ids also serve as names, and none of the accounts gets a check-in.
  for (const char* id : {"a", "b", "c"}) addInvestmentAccount(id, id, QString("brokerage"));
  auto* body = host(new InvestmentsInlineBody, 1200);
  auto* strip = named<InvestmentSummaryStrip>(body, "InvestmentSummaryStrip");
  ASSERT_TRUE(strip);
  EXPECT_EQ(named<QLabel>(strip, "stripTotal")->text(), "$0.00");
  // With a total of zero there are no shares to draw, so the bar is absent rather than empty.
  EXPECT_FALSE(named<InvestmentAllocationBar>(strip, "investmentAllocationBar"));
  // An account that was never checked in counts as due, hence 3 for three accounts.
  EXPECT_EQ(named<QLabel>(strip, "stripCheckinsDue")->text(), "3 this month");
}

TEST_F(InvestmentsHubTest, StripGainAllocationAndDueTone) {
  // Checked in this month: nothing due; 1,000 grew to 1,100.
  auto a = acct("Brok", QString("brokerage"), 1000, 1100);
  // Replaces the May 1 date set by acct, which would count as due; June 9 falls in the current
  // month.
  a.latestSnapshotDate = kJune10 - kDayMs;
  // The current time is passed in, so "this month" is June whatever day the test runs.
  const auto s = InvestmentListSummary::of({a}, QDateTime::fromMSecsSinceEpoch(kJune10));
  auto* strip = host(new InvestmentSummaryStrip(s), 1000);
  EXPECT_EQ(named<QLabel>(strip, "stripGain")->text(), "+$100.00 (+10.0%)");
  EXPECT_EQ(named<QLabel>(strip, "stripCheckinsDue")->text(), "0 this month");
  EXPECT_EQ(named<InvChip>(strip, "stripCheckinsDue")->tone(), InvChipTone::ok);
  ASSERT_TRUE(named<InvestmentAllocationBar>(strip, "investmentAllocationBar"));
  EXPECT_EQ(named<InvestmentAllocationBar>(strip, "investmentAllocationBar")->text(), "Brokerage 100%");
}

TEST_F(InvestmentsHubTest, PortfolioHeaderReturnColumn) {
  // The return is measured against the money still invested. The loss row gives 875 - 1,000 =
  // -125, or -12.5% of 1,000. In the "nothing invested" row, 100 put in less 200 withdrawn leaves
  // -100, which is no base for a percentage, so no return is shown.
  struct Case {
    const char* name;
    std::optional<double> first;
    std::optional<double> latest;
    double withdrawn;
    QString amount;
    QString pct;
    bool loss;
  };
  const Case cases[] = {
      {"loss", 1000, 875, 0, "-$125.00", "-12.5%", true},
      {"gain", 1000, 1100, 0, "+$100.00", "+10.0%", false},
      {"nothing invested", 100, 50, 200, "", "", false},
      {"no check-in", std::nullopt, std::nullopt, 0, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* header = host(new PortfolioSummaryHeader({acct("A", QString("brokerage"), c.first, c.latest, 0, c.withdrawn)}), 600);
    EXPECT_EQ(named<QLabel>(header, "portfolioCount")->text(), "1 account");
    QLabel* amount = named<QLabel>(header, "portfolioReturn");
    // An empty amount means the label must not exist at all, and then there is no text or colour
    // left to check.
    if (c.amount.isEmpty()) {
      EXPECT_FALSE(amount);
      continue;
    }
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), c.amount);
    EXPECT_EQ(named<QLabel>(header, "portfolioReturnPct")->text(), c.pct);
    const QString ink = cssColor(c.loss ? appColors().error : QColor::fromRgba(PortfolioSummaryHeader::kGain));
    EXPECT_TRUE(amount->styleSheet().contains(ink)) << amount->styleSheet().toStdString();
  }
}

// A readable broker colour wins over the type's colour, and an unreadable one falls back to it.
// The card does not share the table's palette: hsa takes the theme's secondary colour and gets no
// tag here, just like an unknown type. The last row has 1,000 put in and 1,200 withdrawn, so it
// shows no gain despite a balance of 300.
TEST_F(InvestmentsHubTest, CardColoursTagsAndGains) {
  struct Case {
    const char* name;
    std::optional<QString> type;
    std::optional<QString> brokerColor;
    std::optional<double> first, latest;
    double withdrawn;
    QColor color;
    bool tag;
    QString gain;
  };
  const QColor secondary = appColors().secondary;
  const Case cases[] = {
      {"hsa", QString("hsa"), std::nullopt, 1000, 1100, 0, secondary, false, "+$100.00 (+10.0%)"},
      {"unknown", QString("margin"), std::nullopt, std::nullopt, std::nullopt, 0, secondary, false, ""},
      {"crypto", QString("crypto"), std::nullopt, 1000, 950, 0, QColor(0xFF, 0x98, 0x00), true, "-$50.00 (-5.0%)"},
      {"broker colour", QString("crypto"), QString("#1565C0"), 1000, 1000, 0, QColor(0x15, 0x65, 0xC0), true,
       "+$0.00 (+0.0%)"},
      {"broker colour unreadable", QString("roth_ira"), QString("teal-ish"), 1000, 1000, 0, QColor(0x9C, 0x27, 0xB0),
       true, "+$0.00 (+0.0%)"},
      {"everything withdrawn", QString("brokerage"), std::nullopt, 1000, 300, 1200, QColor(0x21, 0x96, 0xF3), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<FinancialInstitution> broker;
    // Without a colour in the row no institution is passed at all, so the type alone decides.
    if (c.brokerColor) {
      broker.emplace();
      broker->name = "Broker";
      broker->primaryColor = *c.brokerColor;
    }
    auto* card = host(new InvestmentAccountCard(acct("Acct", c.type, c.first, c.latest, 0, c.withdrawn), broker), 420);
    EXPECT_EQ(card->cardColor(), c.color);
    EXPECT_EQ(named<QLabel>(card, "cardTypeTag") != nullptr, c.tag);
    EXPECT_EQ(card->gainText(), c.gain);
    // A gain of zero is written with a plus and so keeps the card's colour.
    const bool loss = c.gain.startsWith('-');
    // A loss recolours only the drawing; cardColor stays the same, as in the crypto row that falls
    // from 1,000 to 950.
    EXPECT_EQ(card->drawingColor(), loss ? QColor::fromRgba(InvestmentAccountCard::kLossDrawing) : c.color);
    // The button for a first check-in exists only while there is no latest balance; otherwise the
    // card shows its value.
    EXPECT_EQ(named<QPushButton>(card, "recordFirstCheckin") != nullptr, !c.latest.has_value());
    if (c.latest) EXPECT_TRUE(named<QLabel>(card, "cardValue"));
  }
}

TEST_F(InvestmentsHubTest, TableColumnsAppearAtSevenSixty) {
  auto hsa = acct("Health", QString("hsa"), 1000, 1100);
  hsa.account.institution = QString("Fidelity");
  for (auto [width, wide] : {std::pair{759, false}, std::pair{760, true}}) {
    SCOPED_TRACE(width);
    // The second account has neither type nor balance, which brings out the fallback texts
    // "Investment", "No check-in", "--" and "Never".
    auto* table = host(new InvestmentTableList({hsa, acct("Fresh", std::nullopt, std::nullopt, std::nullopt)},
                                               nullptr, false),
                       width);
    EXPECT_EQ(table->wide(), wide);
    // shownTexts skips hidden labels, so the narrow count is 0 whether the column is hidden or was
    // never built.
    EXPECT_EQ(shownTexts(table, "rowGain").size(), wide ? 2 : 0);
    EXPECT_EQ(shownTexts(table, "rowLastCheckin").size(), wide ? 2 : 0);
    EXPECT_EQ(shownTexts(table, "rowTypeTag").size(), wide ? 2 : 0);
    EXPECT_EQ(shownTexts(table, "investmentValue"), (QStringList{"$1,100.00", "No check-in"}));
    // Narrow rows name the type below the account; wide ones the broker.
    EXPECT_EQ(shownTexts(table, "rowSubtitle"),
              wide ? (QStringList{"Fidelity", ""}) : (QStringList{"HSA", "Investment"}));
    if (!wide) continue;
    EXPECT_EQ(shownTexts(table, "rowGain"), (QStringList{"+$100.00 (+10.0%)", "--"}));
    EXPECT_EQ(shownTexts(table, "rowLastCheckin"), (QStringList{"5/1", "Never"}));
    QLabel* tag = named<QLabel>(table, "rowTypeTag");
    EXPECT_EQ(tag->text(), "HSA");
    EXPECT_TRUE(tag->styleSheet().contains(cssColor(QColor::fromRgba(0xFF00897B))));
    // The May check-in is due in June.
    EXPECT_TRUE(named<QLabel>(table, "rowLastCheckin")->styleSheet().contains(cssColor(QColor::fromRgba(0xFF7A4D00))));
  }
}

TEST_F(InvestmentsHubTest, GroupedTableKeepsFirstAppearanceOrder) {
  // Accounts without a type are gathered under OTHER, although their rows call them "Investment".
  // X has no balance and adds nothing to the total, so the group comes to $100.00 from Y alone.
  auto* table = host(new InvestmentTableList({acct("Coin", QString("crypto"), 500, 600),
                                              acct("X", std::nullopt, std::nullopt, std::nullopt),
                                              acct("Y", std::nullopt, 100, 100)},
                                             nullptr, true),
                     1000);
  QStringList headings;
  for (QLabel* l : table->findChildren<QLabel*>())
    if (l->isVisibleTo(table) && l->text().contains(QStringLiteral(" · "))) headings << l->text();
  EXPECT_EQ(headings, (QStringList{"CRYPTO · 1", "OTHER · 2"}));
  EXPECT_EQ(shownTexts(table, "groupTotal"), (QStringList{"$600.00", "$100.00"}));
}

TEST(InvestmentAllocationWeight, EveryShareStaysVisible) {
  struct Case {
    double value, total;
    int weight;
  };
  // The weight is the share in thousandths, rounded, but at least 1: 0.4 of 1,000 would round to 0
  // and is raised to 1, while 0.6 gets there by rounding.
  for (const Case& c : {Case{0.4, 1000, 1}, Case{620, 1000, 620}, Case{1000, 1000, 1000}, Case{0.6, 1000, 1}}) {
    EXPECT_EQ(allocationWeight(c.value, c.total), c.weight) << c.value;
  }
}

TEST_F(InvestmentsHubTest, AllocationBarTinySharesKeepAWeightButReadZero) {
  InvestmentListSummary s;
  // The summary is filled in by hand, so the total has to match the sum of the shares below.
  s.totalValue = 10000;
  s.allocation = {{"brokerage", 9996}, {"crypto", 4}};
  auto* bar = host(new InvestmentAllocationBar(s), 400);
  // 9,996 of 10,000 is 999.6 thousandths, rounded to 1000, and 4 is 0.4, raised to 1. Weights may
  // therefore add up to more than 1000, while the text still rounds the true shares to 100% and
  // 0%.
  EXPECT_EQ(bar->weights(), (std::vector<int>{1000, 1}));
  EXPECT_EQ(bar->text(), "Brokerage 100% · Crypto 0%");
}

TEST_F(InvestmentsHubTest, ArchiveAsksFirstAndReportsAFailure) {
  addInvestmentAccount("a", "Roth", QString("roth_ira"));
  auto account = *investment("a");
  auto* menu = host(new InvestmentRowMenu(account), 800);
  QStringList items;
  for (QAction* a : menu->popupMenu()->actions()) items << a->data().toString();
  EXPECT_EQ(items, (QStringList{"checkin", "edit", "archive"}));

  // archive only opens the confirmation; the row changes after it is accepted. Archiving sets
  // isHidden on the account and keeps the row.
  menu->archive();
  settleHub();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(shownTexts(dialog, QString()).contains("Archive Roth?"));
  click(named<QPushButton>(dialog, "confirmCancel"));
  settleHub();
  EXPECT_EQ(investment("a")->isHidden, 0);

  // Makes the update fail after the user has agreed: the account must stay visible, and the error
  // must reach both the user and the log.
  failWrites("investment_accounts", "UPDATE");
  menu->archive();
  settleHub();
  click(named<QPushButton>(topOverlay(window.get()), "confirmAccept"));
  settleHub();
  EXPECT_EQ(investment("a")->isHidden, 0);
  EXPECT_TRUE(snack().startsWith("Error archiving account: ")) << snack().toStdString();
  EXPECT_GE(loggedErrors(), 1);

  // The same menu object is used again, so a failed attempt must not keep a later one from
  // working.
  allowWrites("investment_accounts", "UPDATE");
  menu->archive();
  settleHub();
  click(named<QPushButton>(topOverlay(window.get()), "confirmAccept"));
  settleHub();
  EXPECT_EQ(investment("a")->isHidden, 1);
}

class InvestmentsHubGallery : public InvestmentsHubTest {
 protected:
  // The mix gives the pictures varied rows: a loss (9,000 to 8,600), an account with no check-in,
  // and others checked in at different times.
  void seed() {
    addInvestmentAccount("k", "Work 401(k)", QString("401k"), true, QString("Fidelity"));
    addCheckin("k", 42000, kJune10 - 20 * kDayMs);
    addInvestmentAccount("r", "Roth IRA", QString("roth_ira"));
    addCheckin("r", 9000, kJune10 - 400 * kDayMs);
    addCheckin("r", 8600, kJune10 - 50 * kDayMs);
    addInvestmentAccount("c", "Coins", QString("crypto"));
    addInvestmentAccount("h", "Health savings", QString("hsa"));
    addCheckin("h", 3100, kJune10 - 2 * kDayMs);
  }
};

// Saves pictures without expectations of its own.
TEST_F(InvestmentsHubGallery, Screens) {
  seed();
  for (AccountListStyle style : {AccountListStyle::table, AccountListStyle::tiles, AccountListStyle::grouped}) {
    // Set before the body is created, so that its first list already has this style.
    AccountListStylePref::instance().setInvestmentStyle(style);
    auto* body = host(new InvestmentsInlineBody, 1280);
    // Fixes the height for the picture; the layout must settle again before the window is
    // captured.
    window->resize(1280, 800);
    settleHub();
    saveGalleryShot(window.get(), "investments_section_" + enumName(style) + "_1280");
    (void)body;
  }
  showHub(600);
  saveGalleryShot(window.get(), "investments_list_600");
  closeWindow();
  // With every account hidden and no intro flag stored, the next narrow hub has nothing to list
  // and goes back to the introduction.
  db().customStatement("UPDATE investment_accounts SET is_hidden = 1", {}, {});
  showHub(600);
  saveGalleryShot(window.get(), "investments_intro_600");
}

}  // namespace
}  // namespace cw::test
