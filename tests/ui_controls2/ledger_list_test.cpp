/*
 * Tests the transaction ledger from its pure functions up to its widgets. The first part checks
 * how rows are flattened into labels, stripes and a snapshot marker, and which text, colour and
 * icon a row gets. The widget tests then cover painting cost, the side panel that depends on the
 * list's width, and taps. The search bar tests play the part of its caller, which receives
 * category reports and hands the selection back through setConfig().
 */
#include <QListView>
#include <QScrollBar>

#include "controls2_fixture.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/tx_side_panel_scope.h"

using namespace cw;
using namespace cw::test;

namespace {

// Reads the date and time in the local time zone, so the number returned depends on the machine,
// while the order of two results on different days does not.
qint64 at(int y, int mo, int d, int h, int mi = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

// The id doubles as the title, and the negative amount makes the row an outflow unless a test
// changes it.
TxRowData row(const QString& id, qint64 dateMs, bool pending = false, std::optional<qint64> entered = std::nullopt) {
  TxRowData r;
  r.id = id;
  r.dateMs = dateMs;
  r.title = id;
  r.amount = -10;
  r.isPending = pending;
  r.enteredAtMs = entered;
  return r;
}

// The flat list in a compact form: "L:PENDING", "r:a+" (even) / "r:b-", "S", "E".
QStringList shape(const std::vector<TxRowData>& rows, std::optional<qint64> snapshot) {
  QStringList out;
  // rowIndex points into the rows passed in, not into the flat list, so the same vector has to be
  // used to find the id.
  for (const TxLedgerItem& it : flattenLedgerRows(rows, snapshot)) {
    switch (it.kind) {
      case TxLedgerItem::Kind::Label: out << "L:" + it.label; break;
      case TxLedgerItem::Kind::Row: out << "r:" + rows[size_t(it.rowIndex)].id + (it.even ? "+" : "-"); break;
      case TxLedgerItem::Kind::Snapshot: out << "S"; break;
      case TxLedgerItem::Kind::EndSpace: out << "E"; break;
    }
  }
  return out;
}

}  // namespace

// Labels appear only when there is a pending row, and POSTED only when posted rows follow as well.
// The end space is present even for an empty list.
TEST(LedgerFlatten, SectionsStripesAndEndSpace) {
  const qint64 d = at(2025, 3, 10, 12);
  EXPECT_EQ(shape({}, std::nullopt), QStringList({"E"}));
  EXPECT_EQ(shape({row("a", d), row("b", d), row("c", d)}, std::nullopt), QStringList({"r:a+", "r:b-", "r:c+", "E"}));
  EXPECT_EQ(shape({row("p", d, true), row("q", d, true)}, std::nullopt),
            QStringList({"L:PENDING", "r:p+", "r:q-", "E"}));
  // Pending rows are drawn first whatever their position; stripes restart.
  EXPECT_EQ(shape({row("a", d), row("p", d, true), row("b", d), row("q", d, true), row("r", d, true)}, std::nullopt),
            QStringList({"L:PENDING", "r:p+", "r:q-", "r:r+", "L:POSTED", "r:a+", "r:b-", "E"}));
}

// The marker goes before the first posted row older than the snapshot, provided a posted row
// stands above it. A same-day row without an entered time does not count as older, so "noon" stays
// above a 15:00 snapshot and the marker falls after the last row.
TEST(LedgerFlatten, SnapshotMarkerPlacement) {
  // The snapshot day crosses the spring-forward change (Mar 9 2025, New York).
  const qint64 snap = at(2025, 3, 9, 15);
  // With the snapshot at 15:00, rows entered at 16:00 and at exactly 15:00 stay above the marker,
  // and 14:59 is the first below it. All three share the date value 00:00, so only enteredAtMs
  // separates them. In New York this day has 23 hours, so midnight plus 24 hours would already be
  // 01:00 on the next day.
  const std::vector<TxRowData> rows = {
      row("newer", at(2025, 3, 10, 9)),
      row("sameDayLate", at(2025, 3, 9, 0), false, at(2025, 3, 9, 16)),
      row("sameDayAtSnap", at(2025, 3, 9, 0), false, snap),
      row("sameDayEarly", at(2025, 3, 9, 0), false, at(2025, 3, 9, 14, 59)),
      row("older", at(2025, 3, 8, 23)),
  };
  EXPECT_EQ(shape(rows, snap), QStringList({"r:newer+", "r:sameDayLate-", "r:sameDayAtSnap+", "S", "r:sameDayEarly-",
                                            "r:older+", "E"}));
  // Without enteredAtMs a same-day row compares by its date.
  EXPECT_EQ(shape({row("noon", at(2025, 3, 9, 12)), row("later", at(2025, 3, 9, 16))}, snap),
            QStringList({"r:noon+", "r:later-", "S", "E"}));
  // Newer snapshot than every row: no marker; older: after the last row.
  EXPECT_EQ(shape({row("a", at(2025, 3, 1, 9))}, snap), QStringList({"r:a+", "E"}));
  // Both rows are newer than Mar 9, so no row triggers the marker and it closes the list, just
  // before the end space.
  EXPECT_EQ(shape({row("a", at(2025, 3, 20, 9)), row("b", at(2025, 3, 19, 9))}, snap),
            QStringList({"r:a+", "r:b-", "S", "E"}));
  // Pending rows are never compared, and the marker shows once at most.
  EXPECT_EQ(shape({row("p", at(2025, 3, 20, 9), true), row("a", at(2025, 3, 20, 9)), row("b", at(2025, 3, 1, 9)),
                   row("c", at(2025, 3, 20, 9)), row("d", at(2025, 3, 1, 9))},
                  snap),
            QStringList({"L:PENDING", "r:p+", "L:POSTED", "r:a+", "S", "r:b-", "r:c+", "r:d-", "E"}));
  // The only row is older than the snapshot but pending, so there is no posted row to place a
  // marker against.
  EXPECT_EQ(shape({row("p", at(2025, 3, 1, 9), true)}, snap), QStringList({"L:PENDING", "r:p+", "E"}));
}

// A card payment shows a fixed text, "Pending" or "CC Payment", even when it has a category label.
// Any other row here shows its label although it is still pending. Negative zero is included
// because it must not bring a minus sign or the red of an outflow.
TEST(LedgerRowText, CategoryAndAmount) {
  TxRowData r = row("x", 0);
  r.isCcPayment = true;
  EXPECT_EQ(txCategoryText(r), "CC Payment");
  r.isPending = true;
  r.categoryLabel = "Groceries";
  EXPECT_EQ(txCategoryText(r), "Pending");
  r.isCcPayment = false;
  EXPECT_EQ(txCategoryText(r), "Groceries");
  EXPECT_EQ(txAmountText(0), "+$0.00");
  EXPECT_EQ(txAmountText(-0.0), "+$0.00");
  EXPECT_EQ(txAmountColor(-0.0), QColor(0x4C, 0xAF, 0x50));
  EXPECT_EQ(txAmountText(-12.5), "-$12.50");
  EXPECT_EQ(txAmountColor(-12.5), QColor(0xF4, 0x43, 0x36));
}

TEST(LedgerLeadingIcon, FirstRuleWins) {
  struct Case {
    const char* name;
    TxLeadingIconSpec spec;
    TxLeadingKind kind;
    QColor color;
  };
  const ColorScheme& c = appColors();
  TxLeadingIconSpec all;
  all.isInterest = all.isInternalTransfer = all.isCcPayment = all.isSavingsTransfer = all.isLoanPayment =
      all.isInvestment = all.isIncome = true;
  TxLeadingIconSpec transferSavings;
  transferSavings.isInternalTransfer = transferSavings.isSavingsTransfer = true;
  TxLeadingIconSpec card;
  card.isCcPayment = true;
  card.cardColor = "blue";
  TxLeadingIconSpec loan;
  loan.isLoanPayment = true;
  TxLeadingIconSpec dot;
  dot.categoryColor = "#112233";
  TxLeadingIconSpec bad;
  bad.categoryColor = "zz";
  bad.color = QColor(1, 2, 3);
  TxLeadingIconSpec income;
  income.isIncome = true;
  income.categoryColor = "#112233";
  // The order matters where several flags are set: with all of them on, interest wins. Colours
  // fall back as well. "blue" is not a hex colour, so the card takes the theme's primary colour,
  // and "zz" makes the dot use the spec's own color.
  const std::vector<Case> cases = {
      {"interest beats all", all, TxLeadingKind::Interest, QColor(0xFF, 0xB3, 0x00)},
      {"savings beats transfer", transferSavings, TxLeadingKind::Savings, QColor(0x4C, 0xAF, 0x50)},
      {"card colour fallback", card, TxLeadingKind::CcPayment, c.primary},
      {"loan fallback", loan, TxLeadingKind::LoanPayment, QColor(0xF5, 0x7C, 0x00)},
      {"category dot", dot, TxLeadingKind::Dot, QColor(0x11, 0x22, 0x33)},
      {"unreadable dot uses color", bad, TxLeadingKind::Dot, QColor(1, 2, 3)},
      {"income before dot", income, TxLeadingKind::Income, QColor()},
      {"nothing", TxLeadingIconSpec{}, TxLeadingKind::Empty, c.outline},
  };
  for (const Case& k : cases) {
    const TxLeadingChoice got = chooseTxLeadingIcon(k.spec);
    EXPECT_EQ(got.kind, k.kind) << k.name;
    // An invalid QColor in the table means that the case does not check the colour, as for income.
    if (k.color.isValid()) EXPECT_EQ(got.color, k.color) << k.name;
  }
}

class LedgerWidgetTest : public Controls2Test {};

TEST_F(LedgerWidgetTest, FiftyThousandRowsPaintOnlyWhatIsVisible) {
  QWidget* w = makeShownWindow(1000, 700);
  std::vector<TxRowData> rows;
  rows.reserve(50000);
  // Rows are one hour apart, newest first, and the first three are pending so that both labels
  // appear. The cast is needed because 49,999 hours in milliseconds is about 180 billion, far
  // beyond a 32-bit int.
  for (int i = 0; i < 50000; ++i) rows.push_back(row(QString::number(i), at(2025, 1, 1, 12) - qint64(i) * 3600000, i < 3));
  auto* list = new TxLedgerList({std::move(rows)}, w);
  list->resize(1000, 700);
  list->show();
  pumpEvents();
  // 50,000 rows, the two labels PENDING and POSTED, and the end space give 50,003 items.
  EXPECT_EQ(list->model()->rowCount(), 50000 + 2 + 1);
  QScrollBar* bar = list->view()->verticalScrollBar();
  for (int step : {0, 1, 2, 3}) {
    bar->setValue(bar->maximum() * step / 3);
    // The counter is reset after scrolling because earlier paints have already raised it; grab()
    // then renders the list once, and only that is measured.
    list->delegate()->paintedRows = 0;
    list->grab();
    // A 700-pixel list shows about fifteen 48-pixel rows.
    EXPECT_GT(list->delegate()->paintedRows, 0) << step;
    EXPECT_LE(list->delegate()->paintedRows, 20) << step;
  }
  // No row widgets or editors: the delegate paints rows.
  EXPECT_TRUE(list->findChildren<TxLedgerRow*>().isEmpty());
  EXPECT_LT(list->view()->viewport()->findChildren<QWidget*>().size(), 5);
}

// The limit applies to the width of the list, not of the window, which stays at 1400. At 699 the
// panel is hidden and so is the highlight, since without a panel there is no detail to point at;
// at 700 both appear.
TEST_F(LedgerWidgetTest, PanelAndHighlightFollowTheListWidth) {
  QWidget* w = makeShownWindow(1400, 700);
  auto* panel = new QLabel("detail");
  std::vector<QString> tapped;
  TxLedgerList::Config config;
  config.rows = {row("a", at(2025, 1, 2, 9)), row("b", at(2025, 1, 1, 9))};
  config.selectedId = "b";
  config.sidePanel = panel;
  config.onRowTap = [&](const TxRowData& r) { tapped.push_back(r.id); };
  auto* list = new TxLedgerList(config, w);
  list->show();
  list->resize(699, 500);
  pumpEvents();
  EXPECT_FALSE(list->panelShown());
  EXPECT_FALSE(list->isHighlighted("b"));
  list->resize(700, 500);
  pumpEvents();
  EXPECT_TRUE(list->panelShown());
  EXPECT_TRUE(list->isHighlighted("b"));
  EXPECT_FALSE(list->isHighlighted("a"));
  // With no pending rows there are no labels, so item 1 is also row 1, "b".
  list->tapItem(1);
  EXPECT_EQ(tapped, std::vector<QString>({"b"}));
}

// The list shows its own panel first and highlights "a". Once the enclosing scope gets a panel,
// the highlight goes, because the detail on display no longer belongs to that row. A tap then runs
// the scope's close callback once and still reaches the row's own onTap.
TEST_F(LedgerWidgetTest, ScopePanelWinsAndTapsCloseIt) {
  QWidget* w = makeShownWindow(1400, 700);
  auto* host = new QWidget;
  auto* scope = new TxSidePanelScope(host, w);
  int closes = 0;
  TxLedgerList::Config config;
  config.rows = {row("a", at(2025, 1, 2, 9))};
  config.selectedId = "a";
  config.sidePanel = new QLabel("own");
  bool rowTapped = false;
  config.rows[0].onTap = [&] { rowTapped = true; };
  auto* list = new TxLedgerList(config, host);
  scope->resize(900, 500);
  scope->show();
  list->resize(900, 500);
  pumpEvents();
  EXPECT_TRUE(list->isHighlighted("a"));
  auto* info = new QLabel("info");
  scope->setPanel(info, [&] { ++closes; });
  pumpEvents();
  EXPECT_TRUE(list->panelShown());
  EXPECT_FALSE(list->isHighlighted("a"));
  list->tapItem(0);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(rowTapped);
}

// Takes one picture with the panel and one without, as 640 is below the 700 limit. Only the saving
// of the files is checked.
TEST_F(LedgerWidgetTest, Screenshots) {
  QWidget* w = makeShownWindow(1200, 600);
  std::vector<TxRowData> rows;
  TxRowData p = row("Coffee shop", at(2025, 3, 12, 9), true);
  p.categoryLabel = "Dining";
  rows.push_back(p);
  TxRowData cc = row("Card payment", at(2025, 3, 12, 9), true);
  cc.isCcPayment = true;
  cc.cardColor = "#E91E63";
  rows.push_back(cc);
  TxRowData pay = row("Paycheck", at(2025, 3, 11, 9));
  pay.amount = 2500;
  pay.isIncome = true;
  pay.categoryLabel = "Income";
  rows.push_back(pay);
  TxRowData g = row("Groceries market with a very long name that must be cut", at(2025, 3, 10, 9));
  g.categoryLabel = "Groceries";
  g.categoryColor = "#27AE60";
  rows.push_back(g);
  TxRowData t = row("Move to savings", at(2025, 3, 8, 9));
  t.isSavingsTransfer = true;
  rows.push_back(t);
  TxRowData i = row("Interest", at(2025, 3, 7, 9));
  i.isInterest = true;
  i.amount = 1.23;
  rows.push_back(i);
  TxLedgerList::Config config;
  config.rows = rows;
  config.selectedId = "Paycheck";
  config.sidePanel = new QLabel("  Detail panel");
  // Noon on Mar 9 lies between the rows of Mar 10 and Mar 8, so the marker appears in the middle
  // of the posted section.
  config.snapshotMs = at(2025, 3, 9, 12);
  auto* list = new TxLedgerList(config, w);
  list->show();
  list->resize(1200, 600);
  pumpEvents();
  EXPECT_TRUE(list->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/ledger_wide.png")));
  list->resize(640, 600);
  pumpEvents();
  EXPECT_TRUE(list->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/ledger_narrow.png")));
}

// The hash is optional, but eight digits are refused and not read as a colour with alpha. No input
// gives no colour.
TEST(HexToColor, OnlySixDigits) {
  EXPECT_EQ(hexToColor(QString("#1E88E5")), QColor(0x1E, 0x88, 0xE5));
  EXPECT_EQ(hexToColor(QString("1E88E5")), QColor(0x1E, 0x88, 0xE5));
  EXPECT_FALSE(hexToColor(QString("#FF1E88E5")));
  EXPECT_FALSE(hexToColor(QString("#zzzzzz")));
  EXPECT_FALSE(hexToColor(std::nullopt));
}

class SearchBarTest : public Controls2Test {};

// The chip row needs categories plus either text that is not blank or a selected category. The
// reports tell two cases apart: nullopt means no category filter, while "__unspecified__" stands
// for the chip whose own id is nullopt.
TEST_F(SearchBarTest, ChipRowAndReports) {
  QWidget* w = makeShownWindow(800, 400);
  std::vector<std::optional<QString>> reports;
  TxSearchBar::Config config;
  config.hint = "Search";
  config.categories = {{QString("food"), "Food", QColor(Qt::red)}, {std::nullopt, "Not specified", std::nullopt}};
  config.onCategoryChanged = [&](std::optional<QString> id) { reports.push_back(id); };
  auto* bar = new TxSearchBar(config, nullptr, w);
  bar->show();
  pumpEvents();
  EXPECT_FALSE(bar->chipRowVisible());
  bar->controller()->setText("   ");
  EXPECT_FALSE(bar->chipRowVisible());
  bar->controller()->setText("co");
  EXPECT_TRUE(bar->chipRowVisible());
  auto chips = bar->findChildren<QPushButton*>("categoryChip");
  ASSERT_EQ(chips.size(), 2);
  click(chips[1]);
  EXPECT_EQ(reports.back(), std::optional<QString>("__unspecified__"));
  // The caller passes the choice back; the row stays with empty text.
  config.selectedCategoryId = "__unspecified__";
  bar->controller()->clear();
  bar->setConfig(config);
  pumpEvents();
  EXPECT_TRUE(bar->chipRowVisible());
  // The earlier pointers are dropped and the buttons looked up again after setConfig(), counting
  // only those on display, so the size check covers just the current row.
  chips.clear();
  for (QPushButton* b : bar->findChildren<QPushButton*>("categoryChip"))
    if (b->isVisibleTo(bar)) chips << b;
  ASSERT_EQ(chips.size(), 2);
  EXPECT_TRUE(chips[1]->isChecked());
  // A click on the chip that is already selected takes the choice back and reports nullopt. The
  // config still names that chip afterwards, so the next click on "Food" is a plain change of
  // category.
  click(chips[1]);
  EXPECT_EQ(reports.back(), std::nullopt);
  click(chips[0]);
  EXPECT_EQ(reports.back(), std::optional<QString>("food"));
  // The clear button empties the text and reports no category.
  bar->controller()->setText("x");
  // The size is taken before the click because the last report must be a new one, and exactly one:
  // clearing the text and the category may not report twice.
  const size_t before = reports.size();
  click(bar->clearButton());
  EXPECT_TRUE(bar->controller()->text().isEmpty());
  ASSERT_EQ(reports.size(), before + 1);
  EXPECT_EQ(reports.back(), std::nullopt);
  // Without categories the row never shows.
  bar->setConfig({});
  // The same text showed the row earlier in this test, so the missing categories are what keeps it
  // hidden now.
  bar->controller()->setText("co");
  EXPECT_FALSE(bar->chipRowVisible());
}
