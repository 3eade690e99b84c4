/*
 * Drives the shared tile, card, row and illustration widgets the way a user or a parent layout
 * would, then checks what they report and the pixels they paint. Tests that depend on colours or
 * fonts install the theme first, because expected values are read from the same theme. Geometry
 * and elision are read only after a widget has been sized and laid out. Painted widgets are
 * compared either with single sampled pixels or with a reference built from ordinary child
 * widgets. Callbacks are counted through captured locals, so a click has to travel through the
 * real event handling to be seen.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_auto_pay.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/card_swatch_picker.h"
#include "shared/widgets/coinwren_status_mark.h"
#include "shared/widgets/illustrations.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/slidable_list_tile.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

using test::click;
using test::shotOf;

// The tiles are made without a parent. The row they are handed to takes them as direct children,
// which is how the row test finds them again and how they get deleted.
std::vector<QWidget*> fourTiles() {
  std::vector<QWidget*> tiles;
  for (int i = 0; i < 4; ++i) tiles.push_back(new StatTile({QStringLiteral("Label"), QStringLiteral("$1,000")}));
  return tiles;
}

// Cards alike share one painted copy: each change of look or size must
// still show at once, on a card painted before.
TEST(CardFrame, PaintsItsCurrentLookAfterEachChange) {
  test::ensureTheme();
  CardFrame card;
  card.resize(200, 60);
  card.setRadius(0);
  card.setFill(Qt::red);
  const QColor blue(0, 0, 255), green(0, 160, 0), yellow(250, 200, 0);
  // The cases build on one another: each one changes the same card and leaves its change in place
  // for the next, so their order matters. The expected colours are worked out here, before any
  // change is applied.
  struct Case {
    const char* change;
    std::function<void()> apply;
    QPoint at;
    QColor expected;
  } cases[] = {
      {"first paint", [] {}, {100, 30}, Qt::red},
      {"fill", [&] { card.setFill(blue); }, {100, 30}, blue},
      {"border", [&] { card.setBorder(green, 2); }, {100, 0}, green},
      {"border colour", [&] { card.setBorder(yellow, 2); }, {100, 1}, yellow},
      {"left stripe", [&] { card.setLeftStripe(green, 6); }, {4, 30}, green},
      {"top stripe", [&] { card.setTopStripe(blue, 6); }, {100, 4}, blue},
      {"size", [&] { card.resize(120, 40); }, {119, 20}, yellow},
      {"radius", [&] { card.setRadius(16); }, {0, 0}, card.palette().color(QPalette::Window)},
  };
  // Each probe is a pixel that had another colour before its change. For example, (119, 20) lies
  // inside the blue fill while the card is 200 wide, and becomes the last column, so yellow
  // border, once it is 120 wide. A stale picture therefore fails.
  for (const Case& c : cases) {
    c.apply();
    const QImage shot = card.grab().toImage();
    // A grab is measured in device pixels and the card in logical ones, so this equality also
    // relies on a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), card.size()) << c.change;
    EXPECT_EQ(shot.pixelColor(c.at), c.expected) << c.change;
  }
  // The hover veil shows over the fill and goes with the pointer.
  card.setOnTap([] {});
  // In the card, now 120 by 40, this point is clear of the 6 pixel stripes and the 2 pixel border,
  // so it shows the fill that the second case set to blue.
  const QPoint middle(60, 24);
  const QPointF at(middle);
  // The event is sent straight to the card, so the test does not depend on where the real pointer
  // is. One point serves as the local, window and global position.
  QEnterEvent enter{at, at, at};
  QApplication::sendEvent(&card, &enter);
  // Only a difference is asked for here, which leaves the shade of the veil open. The check after
  // the leave event is exact, because the plain fill has to come back.
  EXPECT_NE(card.grab().toImage().pixelColor(middle), blue);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&card, &leave);
  EXPECT_EQ(card.grab().toImage().pixelColor(middle), blue);
}

TEST(StatTileRow, TwoColumnsBelowTheBreakpointAllAbove) {
  test::ensureTheme();
  StatTileRow row(fourTiles(), 640);
  row.show();
  // One pixel under the breakpoint of 640 given above. The second half uses 640 itself, which
  // already counts as wide.
  row.resize(639, 300);
  test::pumpEvents();
  // Direct children only, so nothing nested inside a tile is counted. The checks below read the
  // list in reading order, from the first tile of the top row onwards.
  auto tiles = row.findChildren<StatTile*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_EQ(row.columnsFor(639), 2);
  EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
  EXPECT_EQ(tiles[2]->y(), tiles[0]->y() + tiles[0]->height() + StatTileRow::kGap);
  // Two columns share 639 less one gap of 10, or 314.5 each. Widths are whole pixels, hence the
  // tolerance of 1.
  EXPECT_NEAR(tiles[0]->width(), (639 - 10) / 2.0, 1.0);

  row.resize(640, 300);
  test::pumpEvents();
  EXPECT_EQ(row.columnsFor(640), 4);
  for (StatTile* t : tiles) {
    EXPECT_EQ(t->y(), 0);
    // Four columns leave 640 less three gaps of 10, and 610 / 4 is 152.5.
    EXPECT_NEAR(t->width(), 152.5, 1.0);
  }
  // QRect::right() is x + width - 1, so 639 is the last pixel column of a row 640 wide: the
  // rounding of the column widths leaves no strip at the end.
  EXPECT_EQ(tiles[3]->geometry().right(), 639);
  // Asked while the row is laid out at 640, so the answer has to follow the width passed in and
  // not the current layout: two rows of tiles and one gap.
  EXPECT_EQ(row.heightForWidth(639), 2 * tiles[0]->height() + StatTileRow::kGap);
}

TEST(StatTile, BadgeWinsOverCaption) {
  test::ensureTheme();
  // Both a caption and a badge are given, and just one of them may show.
  StatTile withBadge({QStringLiteral("Safe to spend"), QStringLiteral("$420"), QStringLiteral("this week"),
                      new MiniChip(QStringLiteral("On track"), MiniTone::ok)});
  EXPECT_TRUE(withBadge.showsBadge());
  EXPECT_FALSE(withBadge.showsCaption());
  StatTile captionOnly({QStringLiteral("Safe to spend"), QStringLiteral("$420"), QStringLiteral("this week")});
  EXPECT_TRUE(captionOnly.showsCaption());
  // The empty caption, null badge and empty optional hold their places so that the final true
  // reaches the emphasis flag. An emphasised tile stands out by its fill alone, hence the border
  // width of 0.
  StatTile emphasized({QStringLiteral("Net"), QStringLiteral("$9"), {}, nullptr, std::nullopt, true});
  EXPECT_EQ(emphasized.fill(), appColors().primaryContainer);
  EXPECT_EQ(emphasized.borderWidth(), 0);
}

TEST(StatTile, LongValuesShrinkToFit) {
  test::ensureTheme();
  StatTile tile({QStringLiteral("Net worth"), QStringLiteral("$12,345,678,901.23")});
  // Far too narrow for this value at the normal size. The fitted font is read only after showing
  // and pumping events, since it depends on the width the layout gives the label.
  tile.resize(120, 100);
  tile.show();
  test::pumpEvents();
  const QFont fitted = tile.valueLabel()->fittedFont();
  // Both sizes have to come from fonts set in pixels, because QFont::pixelSize() returns -1 for a
  // font set in points.
  EXPECT_LT(fitted.pixelSize(), textFont(TextRole::TitleLarge).pixelSize());
  // A smaller font is not enough on its own. Measuring the text with that font shows that the
  // whole value fits in the label.
  EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(tile.valueLabel()->text()), tile.valueLabel()->width());
}

TEST(TileLink, TappableOnlyWithACallback) {
  test::ensureTheme();
  int taps = 0;
  TileLink link(QStringLiteral("See all"), [&taps] { ++taps; });
  EXPECT_TRUE(link.isTappable());
  // The link adds a space and the arrow to the text it was given.
  EXPECT_EQ(link.text(), QStringLiteral("See all \u203A"));
  link.show();
  // The tap goes to a button inside the link. A link without a callback has no such button at all,
  // so there is nothing to press or focus.
  click(link.findChild<QPushButton*>());
  EXPECT_EQ(taps, 1);
  TileLink plain(QStringLiteral("See all"));
  EXPECT_FALSE(plain.isTappable());
  EXPECT_EQ(plain.findChild<QPushButton*>(), nullptr);
}

// A tile heading paints its icon and text as the icon and the label it was
// made of drew them, whole or cut to a narrow width, with a trailing
// control or without; the plain link paints its text as its label did.
TEST(TileLabel, PaintsAsTheIconAndLabelItReplacedDrewThem) {
  test::ensureTheme();
  const QColor tone(0x20, 0x40, 0xA0);
  // At 90 the heading has to be cut and at 260 it fits whole. The check against 200 further down
  // just tells these two apart.
  for (const int width : {90, 260}) {
    for (const bool trailing : {false, true}) {
      SCOPED_TRACE(testing::Message() << width << (trailing ? " with a trailing label" : ""));
      QWidget painted;
      auto* pl = new QHBoxLayout(&painted);
      pl->setContentsMargins(0, 0, 0, 0);
      auto* heading = new TileLabel(MaterialIcon::Payments, QStringLiteral("Income this month"), tone,
                                    trailing ? new QLabel(QStringLiteral("$12")) : nullptr);
      pl->addWidget(heading);
      QWidget reference;
      auto* rl = new QHBoxLayout(&reference);
      rl->setContentsMargins(0, 0, 0, 0);
      // The reference spells out the look the heading has to match: a 16 pixel icon, a gap of 6,
      // then a label that takes the remaining width and cuts its own text.
      auto* line = new QWidget;
      rl->addWidget(line);
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(6);
      row->addWidget(new IconView(MaterialIcon::Payments, 16, tone));
      // The reference gets its text in capitals already, whereas the heading is given mixed case
      // and has to capitalise it itself.
      auto* label = new ElidedLabel(QStringLiteral("INCOME THIS MONTH"));
      label->setFont(tileCapsFont());
      setOwnStyleSheet(label, QStringLiteral("color: %1;").arg(cssColor(tone)));
      row->addWidget(label, 1);
      if (trailing) {
        // The trailing label passed to the heading above is plain. Here font and colour are set by
        // hand, so the pictures match only if the heading styles the label it is given.
        auto* t = new QLabel(QStringLiteral("$12"));
        t->setFont(tileCapsFont());
        setOwnStyleSheet(t, QStringLiteral("color: %1;").arg(cssColor(tone)));
        row->addWidget(t);
      }
      // The images are compared pixel by pixel. This comes before the checks on the shown text
      // because shotOf also sizes and lays out the heading, which decides whether it is cut.
      EXPECT_EQ(shotOf(&painted, width, 24), shotOf(&reference, width, 24));
      EXPECT_EQ(heading->text(), QStringLiteral("INCOME THIS MONTH"));
      EXPECT_EQ(heading->accessibleName(), QStringLiteral("INCOME THIS MONTH"));
      // Cut, it reads whole on hover.
      const bool cut = heading->shownText() != heading->text();
      EXPECT_EQ(cut, width < 200);
      EXPECT_EQ(heading->toolTip(), cut ? heading->text() : QString());
      // Icon and text are painted by the heading itself, so the only child widget it may have is
      // the trailing label.
      EXPECT_EQ(heading->findChildren<QWidget*>().size(), trailing ? 1 : 0);
    }
  }
  QWidget painted;
  (new QHBoxLayout(&painted))->addWidget(new TileLink(QStringLiteral("Open bills"), {}, tone));
  QWidget reference;
  // Both outer layouts keep their default margins, which shift the two pictures alike. Only the
  // inner row has its margins removed.
  auto* row = new QHBoxLayout(&reference);
  auto* inner = new QWidget;
  row->addWidget(inner);
  auto* innerRow = new QHBoxLayout(inner);
  innerRow->setContentsMargins(0, 0, 0, 0);
  auto* plain = new QLabel(QStringLiteral("Open bills \u203A"));
  QFont f = textFont(TextRole::LabelMedium);
  f.setWeight(QFont::DemiBold);
  plain->setFont(f);
  setOwnStyleSheet(plain, QStringLiteral("color: %1;").arg(cssColor(tone)));
  innerRow->addWidget(plain);
  // The stretch takes the spare width, so the label stays at its own width on the left, where the
  // link paints its text.
  innerRow->addStretch(1);
  EXPECT_EQ(shotOf(&painted, 200, 30), shotOf(&reference, 200, 30));
  EXPECT_EQ(painted.findChild<TileLink*>()->accessibleName(), QStringLiteral("Open bills \u203A"));
}

TEST(BentoCard, TapsOnlyWithACallback) {
  test::ensureTheme();
  int taps = 0;
  BentoCard card(new QLabel(QStringLiteral("tile")), [&taps] { ++taps; });
  card.resize(200, 100);
  card.show();
  // The click is sent to the card itself, not to the label inside it.
  click(&card);
  EXPECT_EQ(taps, 1);
  BentoCard inert(new QLabel(QStringLiteral("tile")));
  EXPECT_FALSE(inert.isTappable());
  EXPECT_EQ(inert.fill(), appColors().surfaceContainerLow);
}

TEST(CardAutoPay, FixedAmountValidation) {
  // Each entry holds a mode, the typed text and whether it passes. Only "fixed" looks at the text:
  // it refuses empty and zero amounts and accepts a grouping comma. The last entry, "full" with
  // "0", passes because the amount plays no part there.
  const std::vector<std::tuple<const char*, const char*, bool>> cases{
      {"fixed", "", false}, {"fixed", "0", false}, {"fixed", "0.00", false}, {"fixed", "1,250.50", true},
      {"none", "", true},   {"minimum", "", true}, {"full", "0", true},
  };
  for (const auto& [mode, text, ok] : cases) {
    SCOPED_TRACE(std::string(mode) + " " + text);
    const auto error = CardAutoPay::validateFixedAutoPay(QString::fromLatin1(mode), QString::fromLatin1(text));
    // An empty optional means valid, so the result is negated before it is compared.
    EXPECT_EQ(!error.has_value(), ok);
    if (error) {
      EXPECT_EQ(*error, QStringLiteral("Enter a valid fixed amount"));
    }
  }
}

TEST(CardAutoPay, ModesFieldAndMinusSign) {
  auto window = test::makeWindow(600, 500);
  auto* field = new QLineEdit;
  auto* autoPay = new CardAutoPay(QStringLiteral("none"), field, window.get());
  autoPay->show();
  std::vector<QString> chosen;
  QObject::connect(autoPay, &CardAutoPay::modeChosen, [&chosen](const QString& m) { chosen.push_back(m); });
  EXPECT_FALSE(autoPay->amountShown());
  EXPECT_EQ(autoPay->amountField(), field);
  // Choosing a mode only reports the wish through modeChosen. The amount field appears once the
  // owner answers with setMode, as the next lines do.
  click(autoPay->modes()->button(QStringLiteral("fixed")));
  EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("fixed")});
  EXPECT_FALSE(autoPay->amountShown());  // the owner decides
  autoPay->setMode(QStringLiteral("fixed"));
  EXPECT_TRUE(autoPay->amountShown());
  EXPECT_EQ(autoPay->validate(), std::optional<QString>(QStringLiteral("Enter a valid fixed amount")));
  field->setFocus();
  // The keys go in one at a time, as typed. The field drops the minus sign and groups the digits,
  // so -1500 ends up as 1,500, and validate() then accepts that text.
  QTest::keyClicks(field, QStringLiteral("-1500"));
  EXPECT_EQ(field->text(), QStringLiteral("1,500"));
  EXPECT_EQ(autoPay->validate(), std::nullopt);

  click(autoPay->findChild<QToolButton*>(QStringLiteral("autoPayInfo")));
  // The help opens as an overlay on the window, so it is looked up there. The assertion stops the
  // test before a null overlay would be searched for children.
  ModalOverlay* help = test::topOverlay(window.get());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(test::child<QLabel>(help, "alertTitle")->text(), QStringLiteral("About Auto-Pay"));
  click(test::child(help, "autoPayGotIt"));
  EXPECT_EQ(test::topOverlay(window.get()), nullptr);
}

TEST(CardSwatchPicker, MarksOnlyAnExactMatch) {
  test::ensureTheme();
  CardSwatchPicker picker;
  // Circle 0 stands for no colour chosen, which is the state of a new picker.
  EXPECT_TRUE(picker.isMarked(0));
  picker.setSelected(QStringLiteral("#1E88E5"));
  EXPECT_FALSE(picker.isMarked(0));
  EXPECT_TRUE(picker.isMarked(2));
  picker.setSelected(QStringLiteral("#e53935"));
  // A colour that matches no circle leaves all nine unmarked. Circle 0 stays unmarked too, so such
  // a colour is not mistaken for having none.
  for (int i = 0; i <= 8; ++i) EXPECT_FALSE(picker.isMarked(i)) << i;

  picker.show();
  std::vector<std::optional<QString>> chosen;
  QObject::connect(&picker, &CardSwatchPicker::chosen, [&chosen](std::optional<QString> h) { chosen.push_back(h); });
  click(picker.circle(8));
  click(picker.circle(0));
  // Circle 0 reports an empty optional and not an empty string, so the receiver can tell "no
  // colour" from a value.
  EXPECT_EQ(chosen, (std::vector<std::optional<QString>>{QStringLiteral("#546E7A"), std::nullopt}));
}

TEST(OverviewRows, OptionalLinesAndCapitals) {
  test::ensureTheme();
  // An empty subtitle and an empty chip list drop their lines altogether.
  OverviewAccountRow bare({QColor(Qt::blue), QStringLiteral("Everyday"), QString(), {}, QStringLiteral("$1.00")});
  EXPECT_FALSE(bare.hasSubtitleLine());
  EXPECT_FALSE(bare.hasChipLine());
  int taps = 0;
  OverviewAccountRow full({QColor(Qt::blue), QStringLiteral("Everyday"), QStringLiteral("Checking"),
                           {miniChip(QStringLiteral("No snapshot"), MiniTone::warn)}, QStringLiteral("$1.00"),
                           QStringLiteral("estimated"), std::nullopt, [&taps] { ++taps; }});
  EXPECT_TRUE(full.hasSubtitleLine());
  EXPECT_TRUE(full.hasChipLine());
  full.resize(400, 90);
  full.show();
  // The tap target is the card inside the row, so the click goes there and not to the row.
  click(full.card());
  EXPECT_EQ(taps, 1);

  // A name cut to the row's width reads whole with the pointer over it.
  const QString longName = QStringLiteral("Everyday checking for the household and the holidays");
  OverviewAccountRow cut({QColor(Qt::blue), longName, QString(), {}, QStringLiteral("$1.00")});
  cut.resize(220, 60);
  cut.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(cut.name(), longName);
  EXPECT_NE(cut.shownName(), longName);
  EXPECT_TRUE(cut.shownName().endsWith(QChar(0x2026)));
  // The help event is sent directly, with no wait for a hover delay. Its position has to lie over
  // the name.
  const QPoint overName(40, 20);
  QHelpEvent tip(QEvent::ToolTip, overName, cut.mapToGlobal(overName));
  QCoreApplication::sendEvent(&cut, &tip);
  EXPECT_EQ(QToolTip::text(), longName);
  // The tooltip is shared by the whole application, so it is hidden here and does not linger into
  // later checks.
  QToolTip::hideText();
  EXPECT_EQ(full.shownName(), QStringLiteral("Everyday"));

  OverviewGroup group(QStringLiteral("Bank accounts"), {});
  EXPECT_EQ(group.headingText(), QStringLiteral("BANK ACCOUNTS"));
  EXPECT_EQ(group.trailingLabel(), nullptr);
}

// The ok and warn tones have fixed colours, while mute takes its colours from the current theme.
TEST(MiniChip, ToneColours) {
  test::ensureTheme();
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::ok).foreground(), QColor(0x16, 0x65, 0x34));
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::ok).background(), QColor(0xDC, 0xFC, 0xE7));
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::warn).foreground(), QColor(0x7A, 0x4D, 0x00));
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::warn).background(), QColor(0xFF, 0xF3, 0xCD));
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::mute).foreground(), appColors().onSurfaceVariant);
  EXPECT_EQ(MiniChip(QStringLiteral("a"), MiniTone::mute).background(), appColors().surfaceContainerHighest);
}

TEST(SlidableListTile, DragFromTheEndUncoversActions) {
  test::ensureTheme();
  int edits = 0, hides = 0;
  auto* content = new QLabel(QStringLiteral("Streaming"));
  content->setMinimumHeight(56);
  // The mouse events below are sent to the content, not to the tile, so the tile has to notice a
  // drag that begins on its child.
  SlidableListTile tile(QStringLiteral("sub-1"), content, [&edits] { ++edits; }, [&hides] { ++hides; });
  tile.resize(500, 56);
  tile.show();
  test::pumpEvents();
  EXPECT_EQ(tile.actionsWidth(), 190);
  // A drag the other way uncovers nothing.
  QTest::mousePress(content, Qt::LeftButton, {}, QPoint(100, 20));
  // From x 100 to 300 is a drag to the right, away from the actions.
  QTest::mouseMove(content, QPoint(300, 20));
  QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_FALSE(tile.isOpen());
  QTest::mousePress(content, Qt::LeftButton, {}, QPoint(450, 20));
  QTest::mouseMove(content, QPoint(200, 20));
  // The pointer moved 250 pixels to the left, from 450 to 200, but the offset stops at the 190
  // pixels the actions take up.
  EXPECT_EQ(tile.offset(), 190);
  QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(200, 20));
  // Gives the tile time to settle after the release before its state is read.
  QTest::qWait(250);
  EXPECT_TRUE(tile.isOpen());
  EXPECT_EQ(tile.editButton()->text(), QStringLiteral("Edit"));
  EXPECT_EQ(tile.hideButton()->text(), QStringLiteral("Hide"));
  // Each action shows on its own colour (a corner, clear of the label).
  for (const auto& [button, colour] : {std::pair{tile.editButton(), appColors().primary},
                                       std::pair{tile.hideButton(), appColors().error}})
    EXPECT_EQ(button->grab().toImage().pixelColor(2, 2), colour) << button->text().toStdString();
  click(tile.hideButton());
  EXPECT_EQ(hides, 1);
  // Using an action also closes the tile, again after a moment. The edit count of 0 below shows
  // that neither the drags nor this click set off the other action.
  QTest::qWait(250);
  EXPECT_FALSE(tile.isOpen());
  EXPECT_EQ(edits, 0);
}

TEST(Illustrations, TiersAtAndAroundTheThresholds) {
  using namespace illustration;
  // The arguments are the amount and the two thresholds. A threshold belongs to the tier above it:
  // 499.99 gives two stacks, 500 gives three and 5000 gives four. A negative amount falls in the
  // lowest tier.
  EXPECT_EQ(savingsStacks(499.99, 500, 5000), (std::vector<int>{2, 4}));
  EXPECT_EQ(savingsStacks(500, 500, 5000), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(savingsStacks(5000, 500, 5000), (std::vector<int>{2, 3, 5, 7}));
  EXPECT_EQ(savingsStacks(-20, 500, 5000), (std::vector<int>{2, 4}));
  EXPECT_EQ(savingsTierColor(500, 500, 5000), QColor(0x43, 0xA0, 0x47));
  EXPECT_EQ(savingsTierColor(5000, 500, 5000), QColor(0x1B, 0x5E, 0x20));
  // The wallet has its own upper threshold, 3000 here, and again reaching it exactly is enough.
  EXPECT_EQ(walletTierColor(3000, 500, 3000), QColor(0x00, 0x69, 0x5C));
  EXPECT_EQ(walletTierColor(-1, 500, 3000), QColor(0x79, 0x86, 0xCB));
  EXPECT_EQ(statusDotColor(StatusLevel::needsAttention), QColor(0xC0, 0x39, 0x2B));
  EXPECT_EQ(statusDotColor(StatusLevel::done), QColor(0x3F, 0xB5, 0x8F));
}

TEST(Illustrations, StatusMarkChangesOnlyTheDot) {
  test::ensureTheme();
  // A new QImage holds undefined pixels, so both are filled before painting. Otherwise the
  // comparisons could differ by chance.
  QImage a(84, 84, QImage::Format_ARGB32_Premultiplied), b(84, 84, QImage::Format_ARGB32_Premultiplied);
  a.fill(Qt::transparent);
  b.fill(Qt::transparent);
  {
    // The painters live in their own block so that both have finished before the images are read.
    QPainter pa(&a), pb(&b);
    paintStatusMark(pa, QRectF(0, 0, 84, 84), StatusLevel::needsAttention);
    paintStatusMark(pb, QRectF(0, 0, 84, 84), StatusLevel::done);
  }
  EXPECT_EQ(a.pixelColor(5, 70), b.pixelColor(5, 70));      // the spine
  EXPECT_EQ(a.pixelColor(30, 50), b.pixelColor(30, 50));    // the page
  // The centre of the dot lies 0.187 of the side in from the top right corner: 15.7 of 84, which
  // rounds to the pixel (68, 16).
  const QPointF dot(84 - 0.187 * 84, 0.187 * 84);
  EXPECT_EQ(a.pixelColor(dot.toPoint()), QColor(0xC0, 0x39, 0x2B));
  EXPECT_EQ(b.pixelColor(dot.toPoint()), QColor(0x3F, 0xB5, 0x8F));
}

}  // namespace
}  // namespace cw
