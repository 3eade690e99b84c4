/*
 * Checks the loans list against rows written straight to the test database: its two sides, the
 * summary strip, the row menus, the column breakpoint and the stored display style. Tests add
 * rows, call open(), which waits for the view's provider to load, and then read labels by object
 * name. Rows added or changed while the list is open reach it later, so those tests wait on the
 * provider and then settle. The display style lives in a singleton shared by all tests in the
 * process, so the fixture resets it before and after each one.
 */
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/loans/ui/loans_list/loans_list_view.h"
#include "loan_screens_fixture.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoansListTest : public LoanScreensTest {
 protected:
  InMemoryPreferences store;
  void SetUp() override {
    LoanScreensTest::SetUp();
    // The reset clears what an earlier test left in the singleton before this test's own store is
    // attached.
    AccountListStylePref::instance().resetForTesting();
    AccountListStylePref::instance().setStore(&store);
  }
  void TearDown() override {
    // The singleton was given a pointer to the store member, so it is reset while that member
    // still exists.
    AccountListStylePref::instance().resetForTesting();
    LoanScreensTest::TearDown();
  }
  // The id doubles as the name. The default principal of 20,000 is what the paid percentages are
  // measured against.
  void addLoan(const QString& id, double balance, std::optional<double> apr, std::optional<double> minPayment,
               const QString& type = "auto", double principal = 20000) {
    auto l = LoansCompanion::insert(id, id, principal, balance, clock.now());
    l.apr = apr;
    l.minPayment = minPayment;
    l.loanType = type;
    db().insert(l);
  }
  // The active flag is stored as an integer column, hence the conversion from bool.
  void addGiven(const QString& id, double lent, double outstanding, bool active = true) {
    auto g = LoansGivenCompanion::insert(id, id, lent, outstanding, clock.now(), clock.now(), clock.now());
    g.isActive = qint64(active ? 1 : 0);
    db().insert(g);
  }
  // Makes a shown window and a new view on each call, so a test can open the list again at another
  // width or after a style change.
  LoansListView* open(int width) {
    makeShownWindow(width, 800);
    auto* col = new QVBoxLayout(window.get());
    col->setContentsMargins(0, 0, 0, 0);
    auto* view = new LoansListView;
    col->addWidget(view);
    EXPECT_TRUE(waitFor([&] { return view->provider()->loaded(); }));
    settle();
    return view;
  }
  void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Finds a value by the label kept in its stripLabel property, and gives an empty string when no
  // value carries that label.
  static QString strip(const LoansListView* v, const QString& label) {
    for (const QLabel* l : v->findChildren<QLabel*>("stripValue"))
      if (l->property("stripLabel").toString() == label) return l->text();
    return {};
  }
  static QStringList texts(const LoansListView* v, const QString& name) {
    QStringList out;
    for (const QLabel* l : v->findChildren<QLabel*>(name)) out << l->text();
    return out;
  }
  static QStringList menuEntries(const QWidget* row) {
    QStringList out;
    for (const QAction* a : row->findChild<QToolButton*>("loanActions")->menu()->actions()) out << a->text();
    return out;
  }
};

}  // namespace

TEST_F(LoansListTest, NoLoansShowsBothEmptyStates) {
  LoansListView* v = open(1000);
  EXPECT_EQ(v->findChild<QLabel*>("loansEmptyTitle")->text(), "No loans tracked yet.");
  EXPECT_EQ(v->findChild<QWidget*>("loansSummaryStrip"), nullptr);
  auto* sides = v->findChild<SegmentedButton*>("loansSide");
  EXPECT_EQ(sides->button("owe")->text(), "I owe · 0");
  EXPECT_EQ(sides->button("owedToMe")->text(), "Owed to me · 0");
  v->setSide(LoansSide::owedToMe);
  settle();
  EXPECT_EQ(v->findChild<QLabel*>("loansEmptyTitle")->text(), "No loans given yet.");
  EXPECT_EQ(v->findChild<QWidget*>("loansSummaryStrip"), nullptr);
}

TEST_F(LoansListTest, APaidOffLoanSitsApartAndStaysOutOfTheStrip) {
  addLoan("Car", 5000, 0.06, 250);
  // A balance of 0.004 is less than half a cent, so the loan counts as paid off although it isn't
  // exactly zero.
  addLoan("Old", 0.004, 0.05, std::nullopt);
  LoansListView* v = open(1000);
  EXPECT_EQ(v->findChild<SegmentedButton*>("loansSide")->button("owe")->text(), "I owe · 2");
  EXPECT_TRUE(texts(v, "loanGroupLabel").contains("PAID OFF · 1"));
  EXPECT_EQ(strip(v, "You owe"), "$5,000.00");
  EXPECT_EQ(strip(v, "Monthly minimums"), "$250.00");
  // 5,000 × 0.06 / 12 = 25. The leftover on the paid-off loan adds nothing.
  EXPECT_EQ(strip(v, "Interest per month"), "$25.00");
  EXPECT_NE(strip(v, "Debt-free"), "--");
  // Car has paid 15,000 of its 20,000, so 75 %. Old's remainder is too small to keep it from
  // rounding to 100 %.
  EXPECT_EQ(texts(v, "loanPercent"), (QStringList{"75%", "100%"}));

  // A loan without a minimum leaves no debt-free month.
  addLoan("Card", 800, 0.2, std::nullopt);
  ASSERT_TRUE(waitFor([&] { return v->provider()->loans().size() == 3; }));
  // The paid-off loan has no minimum either, yet it left the debt-free month in place above; an
  // open loan without one removes it.
  settle();
  EXPECT_EQ(strip(v, "Debt-free"), "--");
}

TEST_F(LoansListTest, TheOwedToMeSideAndItsMenu) {
  addGiven("Sam", 500, 650);
  addGiven("Ana", 300, 100);
  addGiven("Bo", 200, 0, false);
  LoansListView* v = open(1000);
  EXPECT_EQ(v->findChild<SegmentedButton*>("loansSide")->button("owedToMe")->text(), "Owed to me · 2");
  v->setSide(LoansSide::owedToMe);
  settle();
  // Stored above the principal: the row shows the principal, the strip adds the stored balance.
  EXPECT_EQ(strip(v, "Owed to you"), "$750.00");
  EXPECT_EQ(strip(v, "Open loans"), "2");
  // Ana has paid back 300 - 100 = 200. Sam's balance is above what was lent and counts as nothing
  // received, and Bo's 200 stays out because that loan is settled. The 750 above is 650 + 100.
  EXPECT_EQ(strip(v, "Received so far"), "$200.00");
  EXPECT_EQ(strip(v, "Settled"), "1");
  EXPECT_EQ(texts(v, "loanAmount"), (QStringList{"$500.00", "$100.00", "$0.00"}));
  EXPECT_TRUE(texts(v, "loanGroupLabel").contains("SETTLED · 1"));

  QWidget* sam = nullptr;
  QWidget* bo = nullptr;
  for (QWidget* r : v->findChildren<QWidget*>("loanRow")) {
    if (r->property("loanId") == "Sam") sam = r;
    if (r->property("loanId") == "Bo") bo = r;
  }
  ASSERT_TRUE(sam && bo);
  EXPECT_EQ(menuEntries(sam), (QStringList{"Edit", "Mark settled", "Archive"}));
  EXPECT_EQ(menuEntries(bo), (QStringList{"Edit", "Archive"}));
  // Position 1 is "Mark settled", as the menu check just above confirms; a change in the menu
  // order has to be followed here.
  sam->findChild<QToolButton*>("loanActions")->menu()->actions()[1]->trigger();
  ASSERT_TRUE(waitFor([&] { return v->provider()->settledGiven().size() == 2; }));
  settle();
  EXPECT_EQ(strip(v, "Settled"), "2");

  // Owed loans never offer settling.
  addLoan("Car", 5000, 0.06, 250);
  v->setSide(LoansSide::owe);
  ASSERT_TRUE(waitFor([&] { return v->provider()->loans().size() == 1; }));
  settle();
  EXPECT_EQ(menuEntries(v->findChild<QWidget*>("loanRow")), (QStringList{"Edit", "Archive"}));
}

TEST_F(LoansListTest, StylesColumnsAndGroupOrder) {
  addLoan("Home", 250000, 0.05, 1500, "mortgage", 300000);
  addLoan("Car", 9000, 0.06, 300, "auto");
  addLoan("Bike", 1000, 0.08, 100, "auto");
  // The loop runs before a style is chosen, so it tests the breakpoint with the style the
  // preference starts with. Columns appear at exactly 820.
  for (const auto& [width, columns] : std::vector<std::pair<int, bool>>{{819, false}, {820, true}}) {
    LoansListView* v = open(width);
    EXPECT_EQ(v->showsColumns(), columns) << width;
    EXPECT_EQ(!v->findChildren<QLabel*>("loanColumn").isEmpty(), columns) << width;
  }
  AccountListStylePref::instance().setLoanStyle(AccountListStyle::grouped);
  LoansListView* v = open(1000);
  QStringList groups = texts(v, "loanGroupTitle");
  ASSERT_EQ(groups.size(), 2);
  EXPECT_TRUE(groups[0].startsWith("MORTGAGE"));
  // The second group holds the two auto loans, Car and Bike.
  EXPECT_TRUE(groups[1].endsWith(" · 2"));
  // The style is stored and a new list opens with it.
  AccountListStylePref::instance().resetForTesting();
  AccountListStylePref::instance().setStore(&store);
  // After the reset the singleton has no memory of the choice, so the style read next can come
  // only from the store.
  AccountListStylePref::instance().load();
  EXPECT_EQ(AccountListStylePref::instance().loanStyle(), AccountListStyle::grouped);
  AccountListStylePref::instance().setLoanStyle(AccountListStyle::tiles);
  v = open(1000);
  EXPECT_EQ(v->findChildren<QWidget*>("loanTile").size(), 3);
}

TEST_F(LoansListTest, Gallery) {
  // The mix covers a large loan, an ordinary one and one with nothing left to pay. The widths of
  // 600 and 1100 lie below and above the column breakpoint.
  addLoan("Mortgage", 254300, 0.0575, 1650, "mortgage", 300000);
  addLoan("Honda Civic", 9120.55, 0.069, 315, "auto", 18000);
  addLoan("Student loan", 0, 0.045, 200, "student", 12000);
  addGiven("Sam", 500, 350);
  for (const auto& [width, style] : std::vector<std::pair<int, AccountListStyle>>{
           {600, AccountListStyle::table}, {1100, AccountListStyle::table}, {1100, AccountListStyle::tiles}}) {
    AccountListStylePref::instance().setLoanStyle(style);
    open(width);
    saveGalleryShot(window.get(), QString("loans_list_%1_%2").arg(enumName(style)).arg(width));
  }
}
