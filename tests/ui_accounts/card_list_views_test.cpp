/*
 * Builds card lists from hand-made card figures, without a database, and checks what the table,
 * the tile grid and the utilization bar show. viewCard makes the figures, input wraps cards with a
 * filter, and host puts the widget into a shared shown window at an exact size, so width-dependent
 * layout can be asserted. Checks read widget accessors and labels, and for colours also the pixels
 * of grabbed images. Expected late amounts depend on the test clock standing at 12 March 2025. The
 * gallery suite at the end takes pictures at two widths.
 */
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "accounts_ui_fixture.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

using test::named;
using test::settle;

// The total and its open charges must agree, since both feed the lists. owed includes pending:
// viewCard("a", 100, 40) gives a billed charge of 60 on 2 January and a pending one of 40 on 3
// January. The default date is old enough to be late for a card with a due day.
CreditCardWithStats viewCard(const QString& id, double owed, double pending = 0, std::optional<qint64> dueDay = {},
                             std::optional<double> limit = {}, QDate billedOn = QDate(2025, 1, 2)) {
  CreditCardWithStats c;
  c.id = id;
  c.name = QStringLiteral("Card ") + id;
  c.pendingBilledTotal = owed;
  c.pendingTotal = pending;
  // The open charges the figures come from: one billed, one pending.
  c.openCharges = {{billedOn, owed - pending, false, false}, {billedOn.addDays(1), pending, true, false}};
  c.dueDay = dueDay;
  c.creditLimit = limit;
  return c;
}

class CardListViewsTest : public test::AccountsUiTest {
 protected:
  // The window is made once, wider than the widest list hosted here (2000), and reused by later
  // calls in the same test. Deferred deletes are flushed after settling, because findChildren
  // would otherwise still return widgets that a relayout has already discarded.
  template <class W>
  W* host(W* w, int width, int height = 600) {
    if (!window) shownWindow(2040, 900);
    w->setParent(window.get());
    w->setGeometry(0, 0, width, height);
    w->show();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w;
  }
  static CardListInput input(std::vector<CreditCardWithStats> cards, CardListFilter f = CardListFilter::all) {
    CardListInput in;
    in.cards = std::move(cards);
    in.filter = f;
    return in;
  }
};

TEST_F(CardListViewsTest, TableWidensAt820AndMarksOnlyTheFilteredColumn) {
  auto* table = host(new CardTableList(input({viewCard("a", 100, 40, 5, 1000)}, CardListFilter::pending)), 819);
  EXPECT_FALSE(table->wide());
  // Looks the row up anew on each call, so no pointer from the narrow layout is used after the
  // resize to 820.
  auto row = [table] { return table->findChild<CardTableRow*>("cardTableRow"); };
  ASSERT_TRUE(row());
  EXPECT_FALSE(row()->hasUtilization());
  QStringList marked;
  for (QLabel* l : table->findChildren<QLabel*>("markedCaption")) marked << l->text();
  EXPECT_EQ(marked, QStringList{"PENDING"});
  QStringList highlighted;
  for (int i = 0; i < row()->amountCount(); ++i)
    if (row()->amountBoxed(i)) highlighted << row()->amountTexts()[i];
  EXPECT_EQ(highlighted, QStringList{"$40.00"});
  // Due the 5th, billed on 2 January: late on 12 March, named so under the
  // figure ready to be billed.
  EXPECT_EQ(row()->amountTexts(), (QStringList{"$40.00", "$0.00", "$100.00"}));
  // The billed part is 100 - 40 = 60. Being overdue, it leaves the ready figure at $0.00 and
  // appears only in the note, while the total still counts it: $100.00.
  EXPECT_EQ(row()->amountNotes(), (QStringList{"", "$60.00 late", ""}));
  EXPECT_TRUE(row()->accessibleName().contains(QStringLiteral("ready to be billed $0.00, $60.00 late")))
      << row()->accessibleName().toStdString();
  EXPECT_TRUE(row()->accessibleName().contains(QStringLiteral("$40.00")));
  table->resize(820, 600);
  settle();
  EXPECT_TRUE(table->wide());
  ASSERT_TRUE(row());
  EXPECT_TRUE(row()->hasUtilization());
  // Utilization uses the whole amount owed, pending included: 100 of 1000 is 10%.
  EXPECT_EQ(row()->utilText(), QStringLiteral("10%"));
  EXPECT_EQ(row()->subtitle(), "**** · late since feb 5");  // its charge of 2 January
  auto* none = host(new CardTableList(input({})), 900);
  EXPECT_EQ(named<QLabel>(none, "noCardsMatch")->text(), "No cards match this filter.");
  // An empty grid has no tiles but still offers the add row.
  auto* tilesNone = host(new CardTileGrid(input({})), 900);
  EXPECT_TRUE(tilesNone->tiles().empty());
  EXPECT_TRUE(named(tilesNone, "listAddRow"));
}

// Narrow, the three figure columns once left a card's name two pixels: its
// name now shows whole beside $10,000-sized figures.
TEST_F(CardListViewsTest, NarrowTableRowsShowTheCardNameWhole) {
  CreditCardWithStats a = viewCard("a", 10992.96, 1385.37, 5, 20000);
  a.name = QStringLiteral("Travel Rewards");
  // All three widths lie below 820, so each one gets the narrow layout; 819 is its upper edge.
  for (int width : {520, 600, 819}) {
    SCOPED_TRACE(width);
    auto* table = host(new CardTableList(input({a})), width);
    ASSERT_FALSE(table->wide());
    auto* row = table->findChild<CardTableRow*>("cardTableRow");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name(), a.name);
    // The painted name has to be measured in the row's own font; a rectangle narrower than its
    // advance would mean a shortened name.
    EXPECT_GE(row->nameRect().width(), QFontMetrics(row->nameFont()).horizontalAdvance(a.name));
    ASSERT_EQ(row->amountCount(), 3);
    // Each painted figure fits its column inside the box's padding.
    for (int i = 0; i < row->amountCount(); ++i)
      EXPECT_GE(row->amountRect(i).width() - (row->amountBoxed(i) ? 18 : 0), QFontMetrics(row->amountFont(i)).horizontalAdvance(row->amountTexts()[i]))
          << row->amountTexts()[i].toStdString();
    // Removed before the next width, so that only one table at a time sits in the shared window.
    delete table;
  }
}

// The table's amounts and bars take their colours from the table: pending in
// orange when there is any, the highlighted column on its box, each bar's
// fill in its tone; the same bar in a tile carries its own colours.
TEST_F(CardListViewsTest, TableAmountsAndBarsKeepTheirColours) {
  const QColor orange = QColor::fromRgba(0xFFEF8A00);
  const QColor box = QColor::fromRgba(0xFFFFF1DE);
  // Billed in March: nothing late, no notes.
  auto* table = host(new CardTableList(input({viewCard("owes", 80, 30, 5, 100, QDate(2025, 3, 1)),
                                              viewCard("calm", 12, 0, 5, 100, QDate(2025, 3, 1))},
                                             CardListFilter::pending)),
                     1000);
  ASSERT_TRUE(table->wide());
  // One expected cell, found by its text. That works only while each text looked for is unique:
  // "owes" gives $30.00, $50.00 and $80.00, "calm" gives $0.00, $12.00 and $12.00.
  struct Amount {
    QString text;
    QColor ink;
    bool onBox;
  };
  const Amount amounts[] = {{"$30.00", orange, true}, {"$0.00", appColors().onSurface, true},
                            {"$50.00", appColors().onSurface, false}, {"$80.00", appColors().onSurface, false}};
  // Both rows are present although "calm" has nothing pending: the table marks the filtered column
  // but shows every card it is handed.
  QList<CardTableRow*> rows = table->findChildren<CardTableRow*>("cardTableRow");
  ASSERT_EQ(rows.size(), 2);
  for (const Amount& a : amounts) {
    SCOPED_TRACE(a.text.toStdString());
    CardTableRow* in = nullptr;
    int at = -1;
    for (CardTableRow* r : rows)
      for (int i = 0; i < r->amountCount() && !in; ++i)
        if (r->amountTexts()[i] == a.text) {
          in = r;
          at = i;
        }
    // Stops here when no cell matched, before the null row and the index -1 are used.
    ASSERT_TRUE(in);
    EXPECT_EQ(in->amountInk(at), a.ink);
    const QImage shot = in->grab().toImage();
    const QRect cell = in->amountRect(at);
    // Samples one pixel in from the cell's left edge, where the background shows rather than the
    // figure, and compares the outcome with onBox, so an unexpected box fails as well as a missing
    // one.
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.center().y()) == box, a.onBox);
    // The figure is drawn in its ink inside its cell.
    bool inked = false;
    // Smoothed glyph edges blend with the background, so a single pixel of the exact ink is
    // enough.
    for (int x = cell.left(); x <= cell.right() && !inked; ++x)
      for (int y = cell.top(); y <= cell.bottom() && !inked; ++y) inked = shot.pixelColor(x, y) == a.ink;
    EXPECT_TRUE(inked);
  }
  std::vector<QColor> fills;
  for (CardTableRow* r : rows) {
    ASSERT_TRUE(r->utilFill());
    const QImage shot = r->grab().toImage();
    const QRect bar = r->utilBarRect();
    // Sampled close to the left end, because a bar at 12% is filled for only a short stretch.
    EXPECT_EQ(shot.pixelColor(bar.left() + 3, bar.top() + 3), *r->utilFill());
    fills.push_back(*r->utilFill());
  }
  // In input order: 80 of 100 is in the error range, 12 of 100 in the green one.
  EXPECT_EQ(fills, (std::vector<QColor>{appColors().error, QColor::fromRgba(0xFF4CAF50)}));
  // The names and captions keep their weight, the marked caption its box.
  for (CardTableRow* r : rows) EXPECT_EQ(r->nameFont().weight(), 600) << r->name().toStdString();
  for (const char* name : {"caption", "markedCaption"})
    for (QLabel* l : table->findChildren<QLabel*>(QString::fromLatin1(name))) {
      SCOPED_TRACE(l->text().toStdString());
      EXPECT_EQ(l->font().weight(), 600);
      EXPECT_NEAR(l->font().letterSpacing(), 0.8, 0.01);
      const QImage shot = l->grab().toImage();
      // Compares two booleans, so a plain caption must lack the box just as the marked one must
      // have it.
      EXPECT_EQ(shot.pixelColor(1, shot.height() / 2) == box, l->objectName() == QLatin1String("markedCaption"));
    }
  // 50 of 100 falls in the middle range, giving a third tone that neither table row shows.
  QWidget* own = host(makeCardUtilBar(viewCard("a", 50, 0, {}, 100), 90), 200, 20);
  const QImage ownShot = own->findChild<QProgressBar*>("utilFill")->grab().toImage();
  EXPECT_EQ(ownShot.pixelColor(3, 3), QColor::fromRgba(0xFFFFA000));
}

TEST_F(CardListViewsTest, TileColumnsAndDueChips) {
  struct Case {
    int w;
    int cols;
  };
  // Widths on both sides of the column steps. The count stops at four: 2000 gives no more columns
  // than 1232.
  for (const Case& k : {Case{200, 1}, Case{331, 1}, Case{632, 2}, Case{1232, 4}, Case{2000, 4}}) {
    auto* grid = host(new CardTileGrid(input({viewCard("a", 1)})), k.w);
    EXPECT_EQ(grid->columns(), k.cols) << k.w;
    delete grid;
  }
  // Neither card has a due day, yet the chips differ: owing nothing takes precedence over the
  // missing day. The card with zero also stays in the grid under the ready filter, as the grid
  // does no filtering itself.
  auto* grid =
      host(new CardTileGrid(input({viewCard("owes", 50), viewCard("none", 0)}, CardListFilter::readyToBill)), 900);
  QStringList chips;
  for (QLabel* l : grid->findChildren<QLabel*>("dueChip")) chips << l->text();
  EXPECT_EQ(chips, (QStringList{"No due day", "Nothing due"}));
  EXPECT_EQ(named<QLabel>(grid, "tileFigureCaption")->text(), "ready to be billed");
}

TEST_F(CardListViewsTest, UtilBarColoursAndColourFallback) {
  struct Case {
    double owed;
    QColor color;
  };
  // With a limit of 100 the amount owed equals the percentage. The steps belong to the upper tone:
  // 29 is green, 30 already amber, 69 still amber, 70 the error colour.
  for (const Case& k : {Case{29, QColor::fromRgba(0xFF4CAF50)}, Case{30, QColor::fromRgba(0xFFFFA000)},
                        Case{69, QColor::fromRgba(0xFFFFA000)}, Case{70, appColors().error}}) {
    // The bar has no parent here, so the test owns it and must delete it.
    QWidget* bar = makeCardUtilBar(viewCard("a", k.owed, 0, {}, 100), 90);
    EXPECT_EQ(bar->findChild<QProgressBar*>("utilFill")->property("fillColor").value<QColor>(), k.color) << k.owed;
    delete bar;
  }
  // Without a limit there is no percentage to compute; the bar stays at 0 and the text says why.
  QWidget* noLimit = makeCardUtilBar(viewCard("a", 10), 90);
  EXPECT_EQ(noLimit->findChild<QLabel*>("utilText")->text(), "no limit");
  EXPECT_EQ(noLimit->findChild<QProgressBar*>("utilFill")->value(), 0);
  delete noLimit;
  CreditCardWithStats odd = viewCard("a", 1);
  // A colour that is set but unreadable ends at the primary colour. Once the card colour is unset,
  // the institution's colour is used.
  odd.cardColor = QStringLiteral("not a colour");
  EXPECT_EQ(cardListColor(odd), appColors().primary);
  odd.cardColor.reset();
  odd.institutionPrimaryColor = QStringLiteral("#112233");
  EXPECT_EQ(cardListColor(odd), QColor(0x11, 0x22, 0x33));
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// The int parameter is the window width.
class CardListViewsGallery : public test::AccountsUiTest, public ::testing::WithParamInterface<int> {};

TEST_P(CardListViewsGallery, TableAndTiles) {
  const int w = GetParam();
  shownWindow(w, 900);
  // The three cards cover the bar's states: 1250.4 of 5000 is about 25% (green), the second has no
  // limit, and 4100 of 5000 is 82% (error).
  CreditCardWithStats a = viewCard("1", 1250.4, 310.2, 15, 5000);
  a.name = QStringLiteral("Everyday Visa");
  a.lastFour = QStringLiteral("4821");
  a.issuer = QStringLiteral("Harbor Bank");
  a.cardColor = QStringLiteral("#6A1B9A");
  CreditCardWithStats b = viewCard("2", 0, 0, std::nullopt, std::nullopt);
  b.name = QStringLiteral("Travel Rewards");
  CreditCardWithStats c = viewCard("3", 4100, 0, 20, 5000);
  c.name = QStringLiteral("Store Card");
  c.institutionPrimaryColor = QStringLiteral("#C62828");
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  CardListInput in;
  in.cards = {a, b, c};
  in.filter = CardListFilter::pending;
  v->addWidget(new CardTableList(in), 1);
  in.filter = CardListFilter::all;
  v->addWidget(new CardTileGrid(in), 2);
  pushScreen(page);
  // The suffix keeps the two widths from sharing one picture name.
  shoot(QStringLiteral("gallery_card_list_views") + (w < 700 ? "_narrow" : "_wide"));
}

INSTANTIATE_TEST_SUITE_P(Widths, CardListViewsGallery, ::testing::Values(520, 1240));

}  // namespace
}  // namespace cw
