// The per-card view's parts on their own: the balance strip and banners,
// the insights card, the section tiles, the columns and the focused pages.
#include <QProgressBar>
#include <QVBoxLayout>

#include "card_view_fixture.h"
#include "shared/widgets/tx_search_bar.h"

using namespace cw;
using namespace cw::test;

namespace {

// Tests build a widget from a plain input struct or a CreditCardWithStats and read it back through
// its accessors. Cases that depend on layout, clicks or page changes go through show(), which puts
// the widget on a page stack in a real window. The fixture's clock stands at 20 March 2024, and
// the expected month and year figures are worked out from that date.
class CardPartsTest : public CardViewTest {
 protected:
  template <class W>
  W* show(W* w, int width = 420) {
    // host() sets up a new window and a new stack on each call, so after a second show() in one
    // test topPage() looks at the newer stack.
    host(width, 800);
    stack->pushPage(w);
    settle();
    return w;
  }
  QStringList shown(ChargesColumn* column) { return column ? merchants(column->input().charges) : QStringList{"<none>"}; }
  // No category is set, so this is the base rate that charges without a category earn. The
  // percentage is in whole percent: 1.5 means 1.5 %, unlike the APR, which is a fraction.
  void addRate(double percent) {
    NewRewardRate base;
    base.cardId = cardId;
    base.rewardType = QStringLiteral("category");
    base.rewardPercent = percent;
    cards().insertRewardRate(base);
  }
};

// Walks the chip through its order of precedence: past due beats over limit, which beats bill due.
// A chip needs an amount owed, but the danger state doesn't: with 0 owed and the past-due flag set
// there is no chip, yet danger() is true.
TEST_F(CardPartsTest, StripChipPrecedenceAndTheRedAprLine) {
  CreditCardWithStats card = stats();
  // The alert limit of 300 is what the rows test against: 400 is over it, exactly 300 is not.
  card.spendingAlertLimit = 300;
  struct Row {
    double owed;
    bool pastDue;
    QString chip;
    bool red;
  };
  for (const Row& r : {Row{0, true, "", true}, Row{400, true, "Past Due", true}, Row{400, false, "Over Limit", true},
                       Row{300, false, "Bill Due", false}, Row{-20, false, "", false}}) {
    card.pendingBilledTotal = r.owed;
    CardSummaryStrip strip(card, r.pastDue, {});
    // A strip without a chip returns null, which becomes a null QString here. QString compares
    // that equal to the empty text in the rows.
    EXPECT_EQ(strip.chip() ? strip.chip()->text() : QString(), r.chip) << r.owed;
    EXPECT_EQ(strip.danger(), r.red) << r.owed;
    // Only with the past-due flag does the APR line turn red with the bank icon.
    EXPECT_EQ(strip.aprIcon() != nullptr, r.pastDue) << r.owed;
    EXPECT_EQ(strip.aprLine()->styleSheet().contains(cssColor(appColors().error)), r.pastDue) << r.owed;
    // "Limit: " only while not over the limit.
    EXPECT_EQ(strip.limitLabel() != nullptr, r.owed <= 300) << r.owed;
  }
  // The percentage is measured against the credit limit, not the spending alert limit, which is
  // still 300 here.
  card.pendingBilledTotal = 1500;  // 30 % of 5,000: amber
  CardSummaryStrip amber(card, false, {});
  EXPECT_EQ(amber.usedLabel()->text(), QStringLiteral("30% used"));
  EXPECT_TRUE(amber.usedLabel()->styleSheet().contains(cssColor(QColor::fromRgba(kCardPendingAmber))));
  // Without a credit limit there is nothing to take a percentage of, so the bar and its label are
  // not built at all.
  card.creditLimit.reset();
  CardSummaryStrip noLimit(card, false, {});
  EXPECT_FALSE(noLimit.bar());
  EXPECT_FALSE(noLimit.usedLabel());
  // The APR line stays in place with empty text when there is neither an APR nor automatic payment
  // to report.
  card.apr.reset();
  card.autoPayType = QStringLiteral("none");
  CardSummaryStrip none(card, false, {});
  ASSERT_TRUE(none.aprLine());
  EXPECT_EQ(none.aprLine()->text(), QString());
}

TEST_F(CardPartsTest, BillingBannerTexts) {
  CreditCardWithStats card = stats();
  // Day 31 checks the ordinal ending, "31st" and not "31th". Without a due day the sentence falls
  // back to "in full".
  card.dueDay = 31;
  EXPECT_EQ(BillingStateBanner(card, 250, false).text(), QStringLiteral("Pay $250.00 by the 31st to avoid interest"));
  card.dueDay.reset();
  EXPECT_EQ(BillingStateBanner(card, 250, false).text(), QStringLiteral("Pay $250.00 in full to avoid interest"));
  BillingStateBanner overdue(card, 250, true);
  EXPECT_EQ(overdue.title(), QStringLiteral("Payment Overdue"));
  EXPECT_EQ(overdue.text(), QStringLiteral("Interest is accruing daily on $250.00"));
  // The overdue text speaks of interest only while the card has an APR. Without one it just states
  // the balance.
  card.apr.reset();
  EXPECT_EQ(BillingStateBanner(card, 250, true).text(), QStringLiteral("Statement balance of $250.00 is past due"));
}

TEST_F(CardPartsTest, InsightsHiddenBelowACentAndWithoutInterest) {
  addRate(1.0);
  addCharge(QStringLiteral("Gum"), 0.40, localMs(2024, 3, 5, 9));  // earns $0.004
  auto* column = new QWidget;
  auto* v = new QVBoxLayout(column);
  // No past-due flag and nothing owed means no interest figures, and 1 % of $0.40 is less than a
  // cent of rewards, so the card has nothing to show.
  auto* card = new CcInsightsCard(stats(), false, 0);
  v->addWidget(card);
  show(column);
  EXPECT_TRUE(card->isEmptyBox());
  // The card sits in a column of its own page, so this checks that the card hides itself while the
  // page around it is shown. The zero size hint below means it claims no room there.
  EXPECT_FALSE(card->isVisibleTo(window.get()));
  EXPECT_EQ(card->sizeHint(), QSize(0, 0));
}

TEST_F(CardPartsTest, InsightsInterestFiguresAndRewardsWithoutCredits) {
  addRate(1.5);
  addCharge(QStringLiteral("Shoes"), 100, localMs(2024, 3, 5, 9));
  addCharge(QStringLiteral("Shoes Refund"), -50, localMs(2024, 3, 6, 9));
  addCharge(QStringLiteral("January Trip"), 200, localMs(2024, 1, 6, 9));
  addCharge(QStringLiteral("Last Year"), 900, localMs(2023, 12, 30, 9));
  CreditCardWithStats c = stats();
  // The APR is a fraction. On $1,000 it makes $240 a year, which is $20.00 a month and about $0.66
  // a day.
  c.apr = 0.24;
  auto* card = show(new CcInsightsCard(c, true, 1000));
  ASSERT_FALSE(card->isEmptyBox());
  EXPECT_EQ(card->interestHeader(), QStringLiteral("24.00% APR on $1,000.00"));
  // Rewards at 1.5 %: March counts the $100 shoes only, $1.50, as the refund of $50 is not
  // subtracted. The year adds the $200 trip, so $300 gives $4.50, and the charge of December 2023
  // stays out.
  EXPECT_EQ(card->tileTexts(), (QStringList{"Per day: $0.66", "Per month: $20.00", "This month: $1.50",
                                            "This year: $4.50"}));
  EXPECT_EQ(card->monthStart(), localMs(2024, 3, 1));
  // A new charge updates the totals; the periods keep their start.
  clock.set(localMs(2024, 4, 2, 9));
  // The charge is dated in March although the clock now says April. It counts as "this month"
  // because the card still uses 1 March as its start: $200 at 1.5 % is $3.00.
  addCharge(QStringLiteral("Hat"), 100, localMs(2024, 3, 25, 9));
  settle();
  EXPECT_EQ(card->monthStart(), localMs(2024, 3, 1));
  EXPECT_EQ(card->tileTexts().at(2), QStringLiteral("This month: $3.00"));
}

TEST_F(CardPartsTest, SectionTileTextsAndWidths) {
  SectionTilesInput in;
  in.card = stats();
  // tileTexts() is static and takes the day as an argument, so the wording can be checked without
  // building a widget.
  auto texts = SectionTiles::tileTexts(in, QDate(2024, 3, 20));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].value, QStringLiteral("$0.00 open"));
  EXPECT_EQ(texts[0].subtitle, std::nullopt);
  EXPECT_EQ(texts[1].value, QStringLiteral("$0.00 still due"));
  EXPECT_FALSE(texts[1].hasAction);
  EXPECT_EQ(texts[2].value, QStringLiteral("$0.00 ytd"));
  EXPECT_EQ(texts[3].value, QStringLiteral("New batch entry"));

  in.billed = {CcChargeRow{}, CcChargeRow{}};
  in.billed[0].amount = 90;
  in.billed[1].amount = 35;
  // 125 billed: 35 due next, 90 late since 31 January.
  in.standing.billed = 125;
  // Nothing is late yet, so the tile shows the whole billed standing of $125, not just the $35 of
  // the next due date.
  in.standing.dues = {{QDate(2024, 3, 31), 35, false, 0}};
  EXPECT_EQ(SectionTiles::tileTexts(in, QDate(2024, 3, 20))[1].value, QStringLiteral("$125.00 still due"));
  // From 31 January to 20 March 2024 is 49 days, 29 to the end of February and 20 more. Once an
  // entry is late, its $90 replaces the total and the tile gets an action.
  in.standing.dues.prepend({QDate(2024, 1, 31), 90, true, 49});
  // A payment from last year counts in the badge and gives the "last" date, but adds nothing to
  // the year-to-date sum.
  CcPaymentBatche lastYear;
  lastYear.paymentDateMs = localMs(2023, 11, 4, 9);
  lastYear.paymentAmount = 75;
  in.payments = {{lastYear}};
  texts = SectionTiles::tileTexts(in, QDate(2024, 3, 20));
  EXPECT_EQ(texts[1].value, QStringLiteral("$90.00 past due"));
  EXPECT_TRUE(texts[1].hasAction);
  EXPECT_EQ(texts[2].badge, 1);
  EXPECT_EQ(texts[2].value, QStringLiteral("$0.00 ytd"));
  EXPECT_EQ(texts[2].subtitle, QStringLiteral("last Nov 4, 2023"));

  // Tile width is not a quarter of the window: a window of 1,000 gives 280 and one of 200 still
  // gives 140.
  for (const auto& [windowWidth, tileWidth] : std::vector<std::pair<int, int>>{{200, 140}, {1000, 280}}) {
    auto* tiles = show(new SectionTiles(in), windowWidth);
    ASSERT_EQ(tiles->tiles().size(), 4u);
    for (CardFrame* t : tiles->tiles()) EXPECT_EQ(t->width(), tileWidth) << windowWidth;
    EXPECT_TRUE(tiles->reconcileButton());
  }
}

TEST_F(CardPartsTest, SectionTilesOpenTheFocusedPagesWithTheirLists) {
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9));
  SectionTilesInput in;
  in.card = stats();
  in.pending = cards().charges(cardId);
  bool added = false;
  in.onAddCharge = [&] { added = true; };
  auto* tiles = show(new SectionTiles(in));
  tiles->openPending();
  auto* page = topPage<PendingFocusedScreen>();
  ASSERT_TRUE(page);
  // The page passes the request on to the callback given to the tiles, which sets the local flag.
  page->addCharge();
  EXPECT_TRUE(added);
  // The page keeps the list it was opened with.
  addCharge(QStringLiteral("Later One"), 5, localMs(2024, 3, 19, 9));
  // Gives a refresh the chance to happen, so that the unchanged list below means something.
  settle();
  EXPECT_EQ(shown(page->column()), QStringList{"Corner Cafe"});
}

TEST_F(CardPartsTest, ColumnsHideTotalsAndButtonsWhenEmpty) {
  ChargesColumnInput in;
  in.title = QStringLiteral("PENDING");
  in.color = QColor::fromRgba(kCardPendingAmber);
  in.card = stats();
  in.emptyText = QStringLiteral("No pending charges");
  // Asking for the button is not enough: it appears only once the column has charges.
  in.showConfirmAll = true;
  ChargesColumn empty(in);
  EXPECT_FALSE(empty.totalLabel());
  EXPECT_FALSE(empty.confirmAllButton());
  EXPECT_EQ(empty.emptyLabel()->text(), QStringLiteral("No pending charges"));
  // The total is a signed sum, 20 - 50 = -30, with the minus sign ahead of the dollar sign.
  in.charges.resize(2);
  in.charges[0].amount = 20;
  in.charges[1].amount = -50;
  ChargesColumn negative(in);
  EXPECT_EQ(negative.totalLabel()->text(), QStringLiteral("-$30.00"));
  EXPECT_TRUE(negative.confirmAllButton());
}

TEST_F(CardPartsTest, PaidThisMonthLeavesOutTheSameMonthLastYear) {
  auto make = [](qint64 date, double amount) {
    CcPaymentBatche b;
    b.paymentDateMs = date;
    b.paymentAmount = amount;
    b.principalPaid = amount;
    return b;
  };
  // The payment is from March 2023 and the clock says March 2024, so comparing the month number
  // alone would wrongly count it. It still counts in the number of payments.
  PaymentsColumn lastYear({{make(localMs(2023, 3, 10, 9), 200)}});
  EXPECT_FALSE(lastYear.paidThisMonthLabel());
  EXPECT_EQ(lastYear.countLabel()->text(), QStringLiteral("1"));
  PaymentsColumn both({{make(localMs(2024, 3, 10, 9), 120)}, {make(localMs(2023, 3, 10, 9), 200), true}});
  ASSERT_TRUE(both.paidThisMonthLabel());
  EXPECT_EQ(both.paidThisMonthLabel()->text(), QStringLiteral("Paid this month: $120.00"));
  PaymentsColumn none({});
  EXPECT_EQ(none.emptyLabel()->text(), QStringLiteral("No payments yet"));
  EXPECT_FALSE(none.countLabel());
}

TEST_F(CardPartsTest, TappingAPaymentLineOpensItsBatchPage) {
  const QString id = cards().confirmPayment(cardId, true, localMs(2024, 3, 4, 9), 75);
  auto* column = show(new PaymentsColumn(cards().paymentLinesForCard(cardId)), 500);
  ASSERT_TRUE(column->list());
  // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
  // to the list itself. The height check makes sure the row is laid out before it is clicked.
  const QRect first = column->list()->visualRect(column->list()->model()->index(0, 0));
  ASSERT_GT(first.height(), 20);
  QTest::mouseClick(column->list()->viewport(), Qt::LeftButton, {}, first.center());
  auto* page = topPage<CcBatchDetailScreen>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), QStringLiteral("Mar 4, 2024 \u00B7 $75.00"));
  (void)id;
}

TEST_F(CardPartsTest, FocusedChargePagesSearchCategoryNamesAndKeepChips) {
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "billed", "grocery-food");
  addCharge(QStringLiteral("Hardware Store"), 80.00, localMs(2024, 3, 17, 9), "billed");
  const std::vector<CcChargeRow> billed = cards().charges(cardId);
  auto* page = show(new BilledFocusedScreen({stats(), billed, 92.50}));
  const int chips = int(page->searchBar()->findChildren<QAbstractButton*>().size());
  // The search term comes from the first row, so charges() has to list Corner Cafe first: Hardware
  // Store was added without a category.
  const QString category = *billed.front().categoryName;
  search(page, category.left(4));
  EXPECT_EQ(shown(page->column()), QStringList{"Corner Cafe"});  // the category name counts here
  EXPECT_EQ(int(page->searchBar()->findChildren<QAbstractButton*>().size()), chips);  // chips from the whole list
  search(page, QStringLiteral("nothing like it"));
  EXPECT_EQ(page->column()->emptyLabel()->text(), QStringLiteral("No charges match your search"));
  auto* mini = page->findChild<CcSectionMiniHeader*>();
  ASSERT_TRUE(mini);
  // The search still matches nothing at this point, so these texts show that the header's amount
  // and count describe the whole list and not the filtered one.
  QStringList miniTexts;
  for (QLabel* l : mini->findChildren<QLabel*>()) miniTexts << l->text();
  EXPECT_TRUE(miniTexts.contains(QStringLiteral("$92.50 still due"))) << miniTexts.join('|').toStdString();
  EXPECT_TRUE(miniTexts.join(' ').contains(QStringLiteral("2 charges"))) << miniTexts.join('|').toStdString();
  // This key selects charges without a category. Clearing the text afterwards leaves the category
  // as the only filter, which keeps Hardware Store.
  page->chooseCategory(QStringLiteral("__unspecified__"));
  search(page, QString());
  EXPECT_EQ(shown(page->column()), QStringList{"Hardware Store"});

  auto* empty = show(new PendingFocusedScreen({stats(), {}, 0, {}}));
  EXPECT_EQ(empty->column()->emptyLabel()->text(), QStringLiteral("No pending charges"));
  EXPECT_FALSE(empty->column()->confirmAllButton());
  // Read on a page that search() has not touched, because start(0) there overwrites the timer's
  // interval.
  EXPECT_EQ(empty->debounce()->interval(), 200);
}

TEST_F(CardPartsTest, PaymentsPageSearchesDatesAndAmounts) {
  auto make = [](qint64 date, double amount) {
    CcPaymentBatche b;
    b.paymentDateMs = date;
    b.paymentAmount = amount;
    b.principalPaid = amount;
    return b;
  };
  auto* page = show(new PaymentsFocusedScreen({stats(),
                                               {{make(localMs(2024, 3, 2, 9), 1234)},
                                                {make(localMs(2023, 3, 9, 9), 80)},
                                                {make(localMs(2024, 1, 9, 9), 40), true}}}));
  // 1,234 + 40 = 1,274; the 80 paid in 2023 is left out.
  EXPECT_DOUBLE_EQ(page->ytdTotal(), 1274);
  // Matching ignores case and covers the date text, so both March payments are found, whatever
  // their year.
  search(page, QStringLiteral("MAR"));
  EXPECT_EQ(page->column()->list()->rowCount(), 2);
  // Matches the amount as displayed, "1,234", with its thousands separator.
  search(page, QStringLiteral("1,2"));
  EXPECT_EQ(page->column()->list()->rowCount(), 1);
  search(page, QStringLiteral("zzz"));
  // Unlike the charge pages, this page shows the same text for a search without matches as for an
  // empty list.
  EXPECT_EQ(page->column()->emptyLabel()->text(), QStringLiteral("No payments yet"));
}

TEST_F(CardPartsTest, LongColumnsBuildOnlyTheRowsInSight) {
  std::vector<CcChargeRow> many(1500);
  for (int i = 0; i < 1500; ++i) {
    many[size_t(i)].id = QString::number(i);
    many[size_t(i)].merchant = QStringLiteral("Shop %1").arg(i);
    many[size_t(i)].amount = i;
    many[size_t(i)].status = QStringLiteral("pending");
    // Every seventh row has a note, so the list has to cope with rows that differ in content.
    if (i % 7 == 0) many[size_t(i)].notes = QStringLiteral("note");
  }
  ChargesColumnInput in;
  in.title = QStringLiteral("PENDING");
  in.color = QColor::fromRgba(kCardPendingAmber);
  in.card = stats();
  in.charges = many;
  auto* column = show(new ChargesColumn(in), 500);
  ASSERT_TRUE(column->list());
  EXPECT_EQ(column->list()->rowCount(), 1500);
  // The window is 800 pixels high, so 100 rows would be 8 pixels each. The bound leaves room for
  // spare rows but fails if the list builds all 1,500.
  EXPECT_LT(column->list()->builtRows(), 100);
}

}  // namespace
