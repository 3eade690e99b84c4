/*
 * Tests the pinned tiles of the home page, the card strip, the balance breakdown sheet and the
 * banners. The fixture builds a provider whose balance and bill queries are callbacks the test
 * keeps and calls by hand, while paydays come from a database. A test usually shows a tile, feeds
 * values, calls settle() and reads the rebuilt widgets by object name. Widgets that paint
 * themselves are compared pixel by pixel with a reference put together from ordinary labels and
 * layouts. The gallery fixture at the end reuses all this to save pictures and to check the layout
 * at several widths.
 */
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "home_test_support.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/dashboard/dashboard_alerts.h"
#include "features/dashboard/home_bento_provider.h"
#include "features/dashboard/pinned_tiles_logic.h"
#include "features/dashboard/ui/bento/cc_strip.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"
#include "features/dashboard/ui/components/dashboard_banners.h"
#include "features/dashboard/ui/components/tab_card.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/color_square.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/tinted_label.h"
#include "shared/widgets/widget_helpers.h"
#include "core/utils/currency_formatter.h"
#include "features/dashboard/ui/dashboard_icons.h"

namespace cw::test {
namespace {

// Due days, weekday names and tag texts below are all counted from this date.
const qint64 kTilesNow = homeNyMs(2025, 6, 2, 15);  // a Monday afternoon
// Adds calendar days and then sets the hour, so the stamp keeps its wall-clock time. The default
// 9:00 lies before the pinned 15:00, so a bill meant to fall later today needs an hour of its own,
// as in inDays(0, 18).
qint64 inDays(int days, int hour = 9) { return QDateTime(QDate(2025, 6, 2).addDays(days), QTime(hour, 0)).toMSecsSinceEpoch(); }

// The label doubles as the id, so bills in one feed should have different labels.
UpcomingBillItem bill(const QString& label, double amount, qint64 due,
                      UpcomingBillSource source = UpcomingBillSource::expense) {
  UpcomingBillItem i;
  i.source = source;
  i.id = label;
  i.label = label;
  i.amount = amount;
  i.dueDateMs = due;
  return i;
}

// The id is the name in lower case, which is why the banner test expects "visa" for the card named
// "Visa". Without a limit the card has no utilisation to show.
CreditCardWithStats card(const QString& name, double owed, std::optional<double> limit = {}) {
  CreditCardWithStats c;
  c.id = name.toLower();
  c.name = name;
  c.pendingBilledTotal = owed;
  c.creditLimit = limit;
  return c;
}

// The tiles over a view-model whose balance and bill queries the test
// feeds by hand; cards and the prediction come from the database.
class HomeTilesUi : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{kTilesNow};
  // The feeds are the provider's own callbacks, stored when it subscribes. Calling one publishes a
  // new value as if the query had run again, so they can be used only after SetUp() has built the
  // provider.
  dao::OnData<double> tabFeed;
  std::array<dao::OnData<std::vector<UpcomingBillItem>>, 4> upcomingFeed;
  std::array<dao::OnData<std::vector<OverdueBillItem>>, 5> overdueFeed;
  std::unique_ptr<HomeBentoProvider> provider;
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto database = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("h.db")), defaultMigration());
    AppSession::initialize(database, std::make_shared<SecureBytes>(master->toByteArray()));
    DashboardWidgetInputs in;
    // An empty Subscription is returned because there is no query behind it to cancel.
    in.tabStream = [this](dao::OnData<double> f) {
      tabFeed = std::move(f);
      return Subscription();
    };
    using Up = std::vector<UpcomingBillItem>;
    using Over = std::vector<OverdueBillItem>;
    // This order fixes the indexes the tests use: 0 expenses, 1 recurring bills, 2 subscriptions,
    // 3 transfers. The pointers lead into the local inputs, so the streams must be filled in
    // before those inputs go to the provider.
    std::array<LiveQuery<Up>*, 4> ups{&in.upcomingBillsStream, &in.upcomingRecurringBillsStream,
                                      &in.upcomingSubscriptionsStream, &in.upcomingTransfersStream};
    for (std::size_t i = 0; i < 4; ++i)
      *ups[i] = [this, i](dao::OnData<Up> f) {
        upcomingFeed[i] = std::move(f);
        return Subscription();
      };
    // The overdue feeds have an order of their own: 0 recurring bills, 1 transfers, 2
    // subscriptions, 3 card charges, 4 expenses. Index 0 here is thus not the counterpart of index
    // 0 above.
    std::array<LiveQuery<Over>*, 5> overs{&in.overdueRecurringBillsStream, &in.overdueScheduledTransfersStream,
                                          &in.overdueSubscriptionsStream, &in.overdueCcChargesStream,
                                          &in.overdueExpensesStream};
    for (std::size_t i = 0; i < 5; ++i)
      *overs[i] = [this, i](dao::OnData<Over> f) {
        overdueFeed[i] = std::move(f);
        return Subscription();
      };
    provider = std::make_unique<HomeBentoProvider>(db(), in);
    window = makeWindow(900, 800);
    // The navigator belongs to the window and covers it, so code under test that opens a screen
    // finds one to push onto.
    auto* nav = new AppNavigator(window.get());
    nav->resize(900, 800);
    nav->show();
  }
  void TearDown() override {
    // Open sheets are finished first, while the window they lie over still exists. The tiles refer
    // to the provider and the provider to the session's database, so the rest goes in that order:
    // window, provider, session.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    settle();
    window.reset();
    provider.reset();
    AppSession::clear();
  }
  AppDatabase& db() { return AppSession::current()->database(); }
  DashboardDao& dash() { return dashboardDao(db()); }
  // Leaves exactly one pay period, so a second call replaces the prediction instead of adding to
  // it. Unlike the fed streams, the prediction is read from the database, hence the reload() at
  // the end. The net amount is what the payday row shows.
  void predictPayday(qint64 when, double net = 1500) {
    db().customStatement("DELETE FROM income_periods", {}, {"income_periods"});
    auto p = IncomePeriodsCompanion::insert("pay", 2000, net, "salary", homeNyMs(2025, 5, 16), kTilesNow);
    p.nextExpectedDate = when;
    db().insert(p);
    provider->reload();
  }
  template <class W>
  W* show(W* tile, int width = 380) {
    tile->setParent(window.get());
    // The height is taken from the size hint at the time of the call, before any later feed adds
    // rows.
    tile->resize(width, tile->sizeHint().height());
    tile->show();
    settle();
    return tile;
  }
};

QFont weighted(TextRole role, QFont::Weight weight) {
  QFont f = textFont(role);
  f.setWeight(weight);
  return f;
}

// A Pay now row paints its name (cut when narrow), tags and amount as the
// labels it was made of drew them, in their places, and reads as them.
TEST_F(HomeTilesUi, PayRowsPaintAsTheLabelsTheyReplacedDrewThem) {
  // One line for each coloured tone: two days late, due today and due in two days. The long first
  // name makes the narrow width cut it.
  HomeBillLine late{QStringLiteral("Harbor rent for the flat"), 1200, 0, -2, true, false, true};
  HomeBillLine today{QStringLiteral("Phone"), 40, 0, 0, false, true, true};
  HomeBillLine soon{QStringLiteral("Power"), 60.5, 0, 2, false, false, true};
  for (const HomeBillLine& line : {late, today, soon}) {
    for (const int width : {150, 269}) {
      SCOPED_TRACE(testing::Message() << line.label.toStdString() << " at " << width);
      PayRow painted(line);
      // The reference is built the long way from labels and layouts: name on top, then tags at the
      // left and the amount at the right. Its margins, spacings and colours are written out here,
      // so a deliberate change to the row's look has to be made in both places.
      QWidget reference;
      auto* v = new QVBoxLayout(&reference);
      v->setContentsMargins(0, 0, 0, 0);
      v->setSpacing(3);
      auto* name = new ElidedLabel(line.label);
      name->setTextFormat(Qt::PlainText);
      name->setFont(textFont(TextRole::BodyMedium));
      v->addWidget(name);
      auto* tags = new QHBoxLayout;
      tags->setSpacing(4);
      v->addLayout(tags);
      QStringList tagTexts;
      for (const pinned::PayTag& t : pinned::payTags(line)) {
        tagTexts << t.text;
        // Grey is the default for tags whose tone is none of the three below.
        QColor fill(0xEE, 0xEE, 0xEE), ink(0x61, 0x61, 0x61);
        if (t.tone == pinned::TagTone::late) fill = QColor(0xB7, 0x1C, 0x1C), ink = Qt::white;
        if (t.tone == pinned::TagTone::today) fill = QColor(0xD9, 0x77, 0x06), ink = Qt::white;
        if (t.tone == pinned::TagTone::soon) fill = QColor(0xFF, 0xF3, 0xCD), ink = QColor(0x7A, 0x4D, 0x00);
        QLabel* tag = makeLabel(t.text, TextRole::LabelSmall);
        tag->setFont(weighted(TextRole::LabelSmall, QFont::Bold));
        styleUnder(tag, &reference,
                   QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                       .arg(cssColor(ink), cssColor(fill)));
        tags->addWidget(tag);
      }
      tags->addStretch(1);
      tags->addWidget(styleUnder(makeLabel(formatCurrency(line.amount), TextRole::BodyMedium), &reference,
                                 QStringLiteral("font-weight: bold;")));
      // Compares whole pictures, so a shift of one pixel or a different cut of the name fails. The
      // checks after it cover what a picture cannot show: the texts, the accessible name and the
      // tooltip.
      EXPECT_EQ(shotOf(&painted, width), shotOf(&reference, width));
      EXPECT_EQ(painted.label(), line.label);
      EXPECT_EQ(painted.tags(), tagTexts);
      EXPECT_EQ(painted.amountText(), formatCurrency(line.amount));
      EXPECT_EQ(painted.accessibleName(),
                (QStringList{line.label} + tagTexts + QStringList{formatCurrency(line.amount)}).join(", "));
      // The tooltip appears only when the name was cut; a name shown whole must not repeat itself
      // on hover.
      const bool cut = painted.shownLabel() != line.label;
      EXPECT_EQ(painted.toolTip(), cut ? line.label : QString());
      // The row has no child widgets, since it paints its parts itself. A label added inside would
      // break this even if the picture stayed the same.
      EXPECT_TRUE(painted.findChildren<QWidget*>().isEmpty());
    }
  }
}

// The snapshot pill paints its icon and text on its ground as its frame,
// icon and label did; only the one offering a new snapshot is a tap target.
TEST_F(HomeTilesUi, TheSnapshotPillPaintsAsItsFrameIconAndLabelDid) {
  struct Case {
    MaterialIcon icon;
    QString text;
    QColor fill, ink;
    bool tappable;
  };
  const Case cases[] = {
      {kIconVerified, QStringLiteral("Matches your last snapshot"), QColor(0xDC, 0xFC, 0xE7), QColor(0x16, 0x65, 0x34), false},
      {MaterialIcon::Warning, QStringLiteral("Snapshot overdue \u00B7 Update snapshot \u203A"), QColor(0xFF, 0xF3, 0xCD),
       QColor(0x7A, 0x4D, 0x00), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    int taps = 0;
    std::function<void()> onTap;
    // For the first case the callback stays empty, and an empty callback is what makes the pill,
    // and the reference frame, not tappable.
    if (c.tappable) onTap = [&taps] { ++taps; };
    QWidget painted;
    auto* pv = new QVBoxLayout(&painted);
    pv->setContentsMargins(0, 0, 0, 0);
    auto* pill = new SnapshotPill(c.icon, c.text, c.fill, c.ink, onTap);
    // Left alignment keeps the pill at its own width; the reference gets the same effect from the
    // stretch after its frame. Otherwise the two grounds would differ in length at width 360.
    pv->addWidget(pill, 0, Qt::AlignLeft);
    QWidget reference;
    auto* rv = new QVBoxLayout(&reference);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget;
    rv->addWidget(holder);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* frame = new CardFrame;
    frame->setRadius(12);
    frame->setFill(c.fill);
    frame->setOnTap(onTap);
    row->addWidget(frame);
    row->addStretch(1);
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(8, 3, 8, 3);
    auto* inner = new QWidget;
    h->addWidget(inner);
    auto* ih = new QHBoxLayout(inner);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(6);
    ih->addWidget(new IconView(c.icon, 14, c.ink));
    QLabel* label = styleUnder(makeLabel(c.text, TextRole::LabelMedium), inner,
                               QStringLiteral("color: %1;").arg(cssColor(c.ink)));
    label->setFont(weighted(TextRole::LabelMedium, QFont::DemiBold));
    ih->addWidget(label);
    EXPECT_EQ(shotOf(&painted, 360), shotOf(&reference, 360));
    EXPECT_EQ(pill->text(), c.text);
    EXPECT_EQ(pill->accessibleName(), c.text);
    EXPECT_EQ(pill->isTappable(), c.tappable);
    if (c.tappable) {
      click(pill);
      EXPECT_EQ(taps, 1);
    }
  }
}

// The bank and card-charges chips paint as their padded labels did.
TEST_F(HomeTilesUi, TheBalanceChipsPaintAsTheirLabelsDid) {
  const QColor bank(0x00, 0x1D, 0x35), charges(0xBA, 0x1A, 0x1A);
  TabChips painted({{QStringLiteral("Bank $825.00"), bank}, {QStringLiteral("CC charges -$25.00"), charges}});
  QWidget reference;
  auto* row = new QHBoxLayout(&reference);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const auto& [text, color] : {std::pair{QStringLiteral("Bank $825.00"), bank},
                                    std::pair{QStringLiteral("CC charges -$25.00"), charges}}) {
    QLabel* label = makeLabel(text, TextRole::LabelMedium);
    QColor fill = color;
    // The ground is the text's own colour at alpha 28 of 255, about 11%, so both chips derive
    // their fill from one colour.
    fill.setAlpha(28);
    styleUnder(label, &reference,
               QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 8px;")
                   .arg(cssColor(color), cssColor(fill)));
    label->setFont(weighted(TextRole::LabelMedium, QFont::DemiBold));
    row->addWidget(label);
  }
  row->addStretch(1);
  EXPECT_EQ(shotOf(&painted, 360), shotOf(&reference, 360));
  EXPECT_EQ(painted.texts(), (QStringList{"Bank $825.00", "CC charges -$25.00"}));
  EXPECT_EQ(painted.accessibleName(), QStringLiteral("Bank $825.00, CC charges -$25.00"));
}

TEST_F(HomeTilesUi, BalanceTileBarAndFreeLine) {
  auto* tile = show(new BentoTabTile(*provider, dash(), {}));
  // The bill of 10 is 1% of 1,000, which would weigh 10 in the bar; the red part is raised to 20
  // while the free part keeps its 990. The free amount stays exact: 990 over 5 days to payday is
  // $198.00 a day.
  tabFeed(1000);
  upcomingFeed[0]({bill("Water", 10, inDays(2))});
  predictPayday(inDays(5));
  settle();
  EXPECT_EQ(textOf(tile, "tabAmount"), "$1,000.00");
  auto* bar = tile->findChild<BillBar*>("billBar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->weights(), (pinned::BarWeights{20, 990}));  // 1% still shows a sliver of red
  EXPECT_EQ(textOf(tile, "freeAmount"), "$990.00");
  EXPECT_EQ(textOf(tile, "freePerDay"), " \u00B7 about $198.00/day");

  // Bills above the balance: all red, a negative free amount, no per-day figure.
  tabFeed(100);
  upcomingFeed[0]({bill("Water", 150, inDays(2))});
  settle();
  // The bar is looked up again because the tile builds new widgets when its values change; the
  // earlier pointer may be gone. With 150 due and 100 available the red part takes the full 1,000.
  EXPECT_EQ(tile->findChild<BillBar*>("billBar")->weights(), (pinned::BarWeights{1000, 0}));
  auto* free = tile->findChild<QLabel*>("freeAmount");
  EXPECT_EQ(free->text(), "-$50.00");
  EXPECT_TRUE(free->styleSheet().contains(cssColor(appColors().error)));
  EXPECT_EQ(countOf(tile, "freePerDay"), 0);

  // No money available: neither bar nor free line.
  tabFeed(0);
  settle();
  EXPECT_EQ(countOf(tile, "billBar"), 0);
  EXPECT_EQ(countOf(tile, "freeAmount"), 0);
}

TEST_F(HomeTilesUi, BalanceTileWithAPaydayLaterToday) {
  auto* tile = show(new BentoTabTile(*provider, dash(), {}));
  tabFeed(500);
  // Payday is at 20:00 and the clock stands at 15:00, so it still lies ahead but 0 days away. The
  // tile shows the free amount and leaves out the per-day figure, which would need a division by
  // zero.
  predictPayday(homeNyMs(2025, 6, 2, 20));
  settle();
  EXPECT_EQ(textOf(tile, "freeAmount"), "$500.00");
  EXPECT_EQ(countOf(tile, "freePerDay"), 0);  // 0 days to payday
}

TEST_F(HomeTilesUi, BalanceTileSnapshotPillAndChips) {
  // The first flag decides whether the pill reads as matching, whatever the second says. When the
  // first is true, the second chooses between "overdue" (true) and "Unverified" (false). The
  // number is the card charges, and at 0 there are no chips.
  auto* tile = show(new BentoTabTile(*provider, dash(), {false, true, 0}));
  tabFeed(800);
  settle();
  EXPECT_EQ(tile->findChild<SnapshotPill*>("snapshotPill")->text(), "Matches your last snapshot");
  EXPECT_FALSE(tile->findChild<CardFrame*>("snapshotPill")->isTappable());  // stale but matching
  EXPECT_EQ(countOf(tile, "tabChips"), 0);

  tile->setSnapshotInputs({true, true, 25});
  settle();
  EXPECT_EQ(tile->findChild<SnapshotPill*>("snapshotPill")->text(), "Snapshot overdue \u00B7 Update snapshot \u203A");
  EXPECT_TRUE(tile->findChild<CardFrame*>("snapshotPill")->isTappable());
  EXPECT_TRUE(tile->findChild<QLabel*>("tabAmount")->styleSheet().contains(cssColor(QColor(0xD9, 0x77, 0x06))));
  // The balance of 800 already has the 25 of charges taken off, so the bank chip adds them back:
  // 800 + 25 = 825.
  EXPECT_EQ(tabChipTexts(tile), (QStringList{"Bank $825.00", "CC charges -$25.00"}));

  tile->setSnapshotInputs({true, false, 0});
  settle();
  EXPECT_EQ(tile->findChild<SnapshotPill*>("snapshotPill")->text(), "Unverified \u00B7 Update snapshot \u203A");

  // The card opens the breakdown sheet.
  click(tile->card());
  settle();
  ModalOverlay* sheet = topOverlay(window.get());
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(qobject_cast<dashboard::TabBreakdownSheet*>(sheet->content()));
}

// Each view-model event reaches every pinned tile; a tile builds its card
// again only when something it shows changed.
TEST_F(HomeTilesUi, PinnedTilesKeepTheirCardsUntilWhatTheyShowChanges) {
  auto* tab = show(new BentoTabTile(*provider, dash(), {}));
  auto* pay = show(new PayNowTile(*provider));
  auto* coming = show(new ComingUpTile(*provider));
  QPointer<BentoCard> tabCard = tab->card(), payCard = pay->card(), comingCard = coming->card();
  // Tells whether the tile still has the card seen at the last call, then remembers the present
  // one for the next. QPointer turns null when its card is deleted, so a new card that lands at
  // the old address is not mistaken for it.
  const auto kept = [](ProviderTile* tile, QPointer<BentoCard>& was) {
    const bool same = !was.isNull() && tile->card() == was.data();
    was = tile->card();
    return same;
  };

  // A new balance concerns the balance tile alone; the other two show nothing derived from it and
  // must keep their cards.
  tabFeed(1000);
  settle();
  EXPECT_FALSE(kept(tab, tabCard));
  EXPECT_TRUE(kept(pay, payCard));
  EXPECT_TRUE(kept(coming, comingCard));
  EXPECT_EQ(textOf(tab, "tabAmount"), "$1,000.00");

  // One bill for tomorrow changes all three tiles: the balance tile sets it aside, and Pay now
  // lists it.
  upcomingFeed[0]({bill("Phone", 40, inDays(1))});
  settle();
  EXPECT_FALSE(kept(tab, tabCard));
  EXPECT_FALSE(kept(pay, payCard));
  // Due within 3 days: listed under Pay now, and Coming up no longer says
  // nothing is scheduled in the two weeks.
  EXPECT_FALSE(kept(coming, comingCard));
  EXPECT_EQ(textOf(coming, "comingUpEmpty"), "Nothing more after what Pay now lists");
  EXPECT_EQ(textOf(pay, "payNowAmount"), "$40.00");

  // The same values again, and the same snapshot inputs: nothing to build.
  tabFeed(1000);
  upcomingFeed[0]({bill("Phone", 40, inDays(1))});
  tab->setSnapshotInputs({});
  settle();
  EXPECT_TRUE(kept(tab, tabCard));
  EXPECT_TRUE(kept(pay, payCard));
  EXPECT_TRUE(kept(coming, comingCard));

  // Eight days ahead is beyond Pay now's three days, so that tile keeps its card and only Coming
  // up gains a row.
  upcomingFeed[1]({bill("Insurance", 90, inDays(8))});
  settle();
  EXPECT_FALSE(kept(coming, comingCard));
  EXPECT_TRUE(kept(pay, payCard));
  EXPECT_EQ(countOf(coming, "comingUpRow"), 1);
  tab->setSnapshotInputs({false, true, 0});
  settle();
  EXPECT_FALSE(kept(tab, tabCard));
}

TEST_F(HomeTilesUi, PayNowListsFourRowsAndLeavesTransfersOutOfTheTotal) {
  auto* tile = show(new PayNowTile(*provider));
  EXPECT_EQ(textOf(tile, "payNowAmount"), "$0.00");
  EXPECT_EQ(textOf(tile, "payNowEmpty"), "\u2713 Nothing due in the next 3 days");
  EXPECT_TRUE(tile->card()->isTappable());

  // Overdue bills have their own item type, which also carries the linked card; that link gives
  // the row its "on card" tag.
  OverdueBillItem late;
  late.source = UpcomingBillSource::recurringBill;
  late.id = "rent";
  late.label = "Rent";
  late.amount = 1000;
  late.dueDateMs = inDays(-2);
  late.linkedCardId = QStringLiteral("visa");
  overdueFeed[0]({late});
  // Six lines fall within three days: Rent, To savings, Phone, Power, Gym and Stream. "Later", at
  // six days, does not. The total is 1,000 + 40 + 60 + 25 + 15 = 1,140, so it includes the two
  // lines hidden behind "+2 more" but not the transfer of 300.
  upcomingFeed[3]({bill("To savings", 300, inDays(0, 18), UpcomingBillSource::scheduledTransfer)});
  upcomingFeed[0]({bill("Phone", 40, inDays(1)), bill("Power", 60, inDays(2)), bill("Gym", 25, inDays(3)),
                   bill("Later", 99, inDays(6))});
  upcomingFeed[2]({bill("Stream", 15, inDays(3, 10), UpcomingBillSource::subscription)});
  settle();
  EXPECT_EQ(countOf(tile, "payRow"), 4);
  EXPECT_EQ(payRowLabels(tile), (QStringList{"Rent", "To savings", "Phone", "Power"}));
  EXPECT_EQ(textOf(tile, "payNowMore"), "+2 more");
  EXPECT_EQ(textOf(tile, "payNowAmount"), "$1,140.00");  // six lines, the transfer not counted
  EXPECT_EQ(countOf(tile, "payNowEmpty"), 0);
  // The tags of all rows come as one flat list, two for Rent, two for To savings, then one each
  // for Phone and Power.
  EXPECT_EQ(payRowTags(tile), (QStringList{"2d late", "on card", "today", "transfer", "in 1d", "in 2d"}));
}

TEST_F(HomeTilesUi, ComingUpRowsMoreLineAndPayday) {
  auto* tile = show(new ComingUpTile(*provider));
  EXPECT_EQ(countOf(tile, "comingUpEmpty"), 1);

  // Five days after Monday 2 June is Saturday 7 June. A payday alone is enough to replace the
  // empty text.
  predictPayday(inDays(5), 1234.5);
  settle();
  EXPECT_EQ(countOf(tile, "comingUpEmpty"), 0);  // only the payday row
  ASSERT_EQ(countOf(tile, "paydayRow"), 1);
  QWidget* payday = tile->findChild<QWidget*>("paydayRow");
  EXPECT_EQ(textOf(payday, "lineLabel"), "Payday");
  EXPECT_EQ(textOf(payday, "lineSub"), "Sat Jun 7");
  EXPECT_EQ(textOf(payday, "lineAmount"), "+$1,234.50");

  std::vector<UpcomingBillItem> later;
  // Seven bills on days 4 to 10 and one transfer make eight lines, of which five are shown and
  // three counted. The transfer is added last but is due at 8:00 on day 4, an hour before that
  // day's bill, so it must be sorted to the top.
  for (int d = 4; d <= 10; ++d) later.push_back(bill(QStringLiteral("Bill %1").arg(d), d, inDays(d)));
  later.push_back(bill("Move", 5, inDays(4, 8), UpcomingBillSource::scheduledTransfer));
  upcomingFeed[1](later);
  settle();
  EXPECT_EQ(countOf(tile, "comingUpRow"), 5);
  EXPECT_EQ(textsOf(tile, "lineSub").first(), "Fri \u00B7 transfer");
  EXPECT_EQ(textOf(tile, "comingUpMore"), "+3 more");
  // The payday row comes after the line that counts what was left out.
  QLayout* column = tile->findChild<QWidget*>("comingUpMore")->parentWidget()->layout();
  EXPECT_LT(column->indexOf(tile->findChild<QWidget*>("comingUpMore")), column->indexOf(payday = tile->findChild<QWidget*>("paydayRow")));
}

TEST_F(HomeTilesUi, ComingUpWithoutAPaydayFifteenDaysOut) {
  auto* tile = show(new ComingUpTile(*provider));
  // Midnight is the earliest moment of 17 June, so this pins the limit by calendar day: the
  // fifteenth day is already outside the two weeks.
  predictPayday(homeNyMs(2025, 6, 17));  // local midnight 15 days after today
  settle();
  EXPECT_EQ(countOf(tile, "paydayRow"), 0);
  EXPECT_EQ(textOf(tile, "comingUpEmpty"), "Nothing scheduled in the next two weeks");
}

TEST_F(HomeTilesUi, CardStripRowsZeroRowAndUtilisation) {
  const auto rowsOf = [](const QWidget* strip) { return strip->findChildren<CcCardRow*>("ccCardRow"); };
  const auto namesOf = [&](const QWidget* strip) {
    QStringList out;
    for (const CcCardRow* row : rowsOf(strip)) out << row->name();
    return out;
  };
  // Rows without a utilisation text are skipped, so the list may be shorter than the list of names
  // and its indexes do not match the rows.
  const auto sharesOf = [&](const QWidget* strip) {
    QStringList out;
    for (const CcCardRow* row : rowsOf(strip))
      if (!row->utilisationText().isEmpty()) out << row->utilisationText();
    return out;
  };
  // Cards that owe nothing get no row of their own and are folded into one count. Visa's 2,100 of
  // 5,000 is 42%.
  auto* strip = show(new CcStrip({card("Amex", 0), card("Visa", 2100, 5000), card("Store", 0)}));
  EXPECT_EQ(textOf(strip, "ccOwedTotal"), "$2,100.00");
  EXPECT_EQ(textOf(strip, "ccOwedLine"), "owed on 1 of 3 cards");
  EXPECT_EQ(namesOf(strip), QStringList{"Visa"});
  EXPECT_EQ(sharesOf(strip), QStringList{"42% of $5,000.00"});
  EXPECT_EQ(countOf(strip, "utilisationBar"), 1);
  EXPECT_EQ(textOf(strip, "ccZeroText"), "+2 more cards");

  // With nothing owed the folded line reads "3 cards" without the plus sign, as there are no rows
  // for it to add to.
  strip->setCards({card("Amex", 0), card("Visa", 0), card("Store", 0)});
  settle();
  EXPECT_EQ(textOf(strip, "ccOwedTotal"), "$0.00");
  EXPECT_EQ(textOf(strip, "ccOwedLine"), "owed on 0 of 3 cards");
  EXPECT_EQ(countOf(strip, "ccCardRow"), 0);
  EXPECT_EQ(textOf(strip, "ccZeroText"), "3 cards");

  // Largest first; a card without a usable limit has no bar or share.
  strip->setCards({card("Small", 10, 0), card("Big", 900), card("<b>Bold</b>", 50, 100)});
  settle();
  EXPECT_EQ(namesOf(strip), (QStringList{"Big", "<b>Bold</b>", "Small"}));
  EXPECT_EQ(sharesOf(strip), QStringList{"50% of $100.00"});
  EXPECT_EQ(countOf(strip, "utilisationBar"), 1);
  EXPECT_EQ(countOf(strip, "ccZeroRow"), 0);

  // Each row paints its swatch in the card's colour, its name as plain text
  // and the owed figure bold in the error colour, and says all three.
  const QImage shot = strip->grab().toImage();
  for (CcCardRow* row : rowsOf(strip)) {
    const QString name = row->name();
    EXPECT_EQ(row->swatchColor(), QColor::fromRgba(pinned::cardSwatchColor(card(name, 0)))) << name.toStdString();
    EXPECT_TRUE(row->owedFont().bold());
    EXPECT_EQ(row->owedFont().pixelSize(), textFont(TextRole::BodyMedium).pixelSize());
    EXPECT_TRUE(row->accessibleName().startsWith(name + ", " + row->owedText())) << row->accessibleName().toStdString();
    // The swatch sits first, at the row's left, centred down the row.
    const QPoint swatch = row->mapTo(strip, QPoint(6 + 7, row->height() / 2));
    EXPECT_EQ(shot.pixelColor(swatch * shot.devicePixelRatio()), row->swatchColor()) << name.toStdString();
    // Some pixel of the owed figure, at the row's right, is in the error colour.
    bool red = false;
    const QPoint right = row->mapTo(strip, QPoint(row->width() - 60, 0));
    // Glyph edges are blended with the ground, so the scan looks for a single pixel of the pure
    // colour instead of testing a fixed spot. It leaves out the row's outer 6 pixels, where a
    // border could lie.
    for (int x = right.x(); x < right.x() + 54 && !red; ++x)
      for (int y = right.y() + 6; y < right.y() + row->height() - 6 && !red; ++y)
        red = shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()) == appColors().error;
    EXPECT_TRUE(red) << name.toStdString();
  }
  // A name the row has no room for is cut and whole on hover.
  strip->setCards({card(QString(200, u'W'), 5)});
  settle();
  // Grabbing makes the row paint, so its name has been fitted to the width before the tooltip is
  // read.
  strip->grab();
  ASSERT_EQ(rowsOf(strip).size(), 1);
  EXPECT_EQ(rowsOf(strip).front()->toolTip(), QString(200, u'W'));
}

TEST_F(HomeTilesUi, BreakdownSheetFormulaAndTotals) {
  // The data access on a real ledger: no card rows when they are 0.
  db().insert(BankAccountsCompanion::insert("acc", "Checking", kTilesNow));
  db().insert(BankSnapshotsCompanion::insert("s", "acc", 1000, homeNyMs(2025, 5, 1), kTilesNow));
  // The sheet counts the net 200, not the gross 260: 1,000 + 200 - 150 = 1,050. The income and the
  // expense are dated after the snapshot of 1 May, which the sum starts from.
  db().insert(IncomePeriodsCompanion::insert("pay", 260, 200, "salary", homeNyMs(2025, 5, 2), kTilesNow));
  auto e = ExpensesCompanion::insert("e", "Shop", 150, homeNyMs(2025, 5, 3), kTilesNow);
  e.bankAccountId = QStringLiteral("acc");
  db().insert(e);
  auto* sheet = show(new dashboard::TabBreakdownSheet(dash()), 520);
  ASSERT_FALSE(sheet->isLoading());
  QStringList rows;
  for (QWidget* row : sheet->findChildren<QWidget*>("breakdownRow"))
    rows << row->property("detailLabel").toString() + " " + row->property("detailValue").toString();
  EXPECT_EQ(rows, (QStringList{"Latest Snapshot +$1,000.00", "Income +$200.00", "Expenses -$150.00"}));
  auto* total = sheet->findChild<QLabel*>("breakdownTotal");
  EXPECT_EQ(total->text(), "$1,050.00");
  // A positive total is green; the zero total further down takes the neutral outline colour.
  EXPECT_TRUE(total->styleSheet().contains(cssColor(QColor(kSuccessGreen))));
  sheet->adjustSize();
  saveGalleryShot(sheet, "home_breakdown_sheet");
  delete sheet;

  // Cards' credits beyond their charges: the charges term is below zero and
  // adds, so the rows still make the total.
  auto* credited = show(new dashboard::TabBreakdownSheet([] {
    return std::vector<TabBreakdownEntry>{{TabEntryType::anchor, "First Snapshot", 1000},
                                          {TabEntryType::ccCharge, "Active CC Charges", -25}};
  }), 520);
  QStringList creditRows;
  for (QWidget* row : credited->findChildren<QWidget*>("breakdownRow"))
    creditRows << row->property("detailLabel").toString() + " " + row->property("detailValue").toString();
  EXPECT_EQ(creditRows, (QStringList{"First Snapshot +$1,000.00", "Active CC Charges +$25.00"}));
  EXPECT_EQ(textOf(credited, "breakdownTotal"), "$1,025.00");
  delete credited;

  // No entries is an answer, not a wait: the sheet shows its hint, and both the spinner and the
  // total are gone.
  auto* empty = show(new dashboard::TabBreakdownSheet([] { return std::vector<TabBreakdownEntry>{}; }), 520);
  EXPECT_EQ(textOf(empty, "breakdownEmpty"), "Add a bank snapshot to see your balance breakdown.");
  EXPECT_EQ(countOf(empty, "breakdownTotal"), 0);
  EXPECT_EQ(countOf(empty, "breakdownSpinner"), 0);
  empty->adjustSize();
  saveGalleryShot(empty, "home_breakdown_sheet_empty");
  delete empty;

  auto* zero = show(new dashboard::TabBreakdownSheet([] {
    return std::vector<TabBreakdownEntry>{{TabEntryType::anchor, "First Snapshot", 100},
                                          {TabEntryType::expense, "Expenses", 100}};
  }));
  EXPECT_EQ(textOf(zero, "breakdownTotal"), "$0.00");
  EXPECT_TRUE(zero->findChild<QLabel*>("breakdownTotal")->styleSheet().contains(cssColor(appColors().outline)));
  delete zero;
}

TEST_F(HomeTilesUi, BreakdownSheetKeepsItsSpinnerOnFailureAndAsksNothingOnceClosed) {
  // An exception from the query must not leave the sheet. It stays in its loading state, with
  // neither the empty hint nor a total that could be taken for real figures.
  auto* failing = show(new dashboard::TabBreakdownSheet(
      []() -> std::vector<TabBreakdownEntry> { throw std::runtime_error("database is locked"); }));
  EXPECT_TRUE(failing->isLoading());
  EXPECT_EQ(countOf(failing, "breakdownSpinner"), 1);
  delete failing;

  // The sheet asks for its entries from the event loop, not in its constructor. One deleted before
  // the loop turns must take its pending request with it, so the count stays 0 after settle().
  int asked = 0;
  auto* closed = new dashboard::TabBreakdownSheet([&asked] {
    ++asked;
    return std::vector<TabBreakdownEntry>{};
  });
  delete closed;
  settle();
  EXPECT_EQ(asked, 0);
}

TEST_F(HomeTilesUi, SpendingBannerWordingAndRoute) {
  std::vector<RouteArgs> opened;
  AppRouter::registerScreen("CcChargesScreen", [&opened](const RouteArgs& args) -> QWidget* {
    opened.push_back(args);
    return new QLabel("charges");
  });
  auto one = alerts::cardsOverAlertLimit({[] {
    CreditCardWithStats c = card("Visa", 600);
    // Owing exactly the alert limit, 600 of 600, already counts as over it.
    c.spendingAlertLimit = 600;
    return c;
  }()});
  int taps = 0;
  auto* banner = show(new CcSpendingAlertBanner(one, [&] { ++taps; }));
  EXPECT_EQ(textOf(banner, "spendingAlertText"), "Visa has exceeded its spending alert limit");
  click(banner->findChild<CardFrame*>());
  EXPECT_EQ(taps, 1);
  // The banner only calls the callback it was given, so the route is checked through the function
  // that opens the charges. For a single card the id goes along.
  openCcChargesForAlert(one);
  settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back().routeName, "/cc-charges");
  EXPECT_EQ(opened.back().value("id").toString(), "visa");

  auto two = one;
  // Amex has no alert limit; the banner takes the list as given and does not filter it again. With
  // several cards the route carries no id, as no one card could stand for them.
  two.push_back(card("Amex", 1));
  auto* banner2 = show(new CcSpendingAlertBanner(two, {}));
  EXPECT_EQ(textOf(banner2, "spendingAlertText"), "2 cards have exceeded their spending alert limits");
  openCcChargesForAlert(two);
  settle();
  AppRouter::unregisterScreen("CcChargesScreen");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened.back().routeName, "/cc-charges");
  EXPECT_FALSE(opened.back().has("id"));
}

TEST_F(HomeTilesUi, CardAlertsRowsAndDividers) {
  // The day counts 0, 1 and 3 give "today", "tomorrow" and "in 3 days". Only the mode "full" reads
  // as auto-pay; an absent mode and "none" both read as a payment still to be made.
  const std::vector<CcDueReminder> reminders{{"a", "Visa", 0, QStringLiteral("full")},
                                             {"b", "Amex", 1, std::nullopt},
                                             {"c", "Store", 3, QStringLiteral("none")}};
  const std::vector<MissingSubscription> missing{{"Netflix", QDateTime(QDate(2025, 6, 5), QTime(0, 0))},
                                                 {"Spotify", QDateTime(QDate(2025, 6, 12), QTime(0, 0))}};
  std::vector<QString> dismissed;
  int taps = 0;
  auto* card = show(new CcAlertsCard(reminders, missing, [&](const MissingSubscription& m) { dismissed.push_back(m.merchant); },
                                     [&] { ++taps; }));
  // The title adds both lists: 3 reminders and 2 missing subscriptions.
  EXPECT_EQ(textOf(card, "ccAlertsTitle"), "CC Alerts (5)");
  EXPECT_EQ(textsOf(card, "dueReminderText"),
            (QStringList{"Visa auto-pay due today", "Amex payment due tomorrow", "Store payment due in 3 days"}));
  EXPECT_EQ(textsOf(card, "missingSubText"), (QStringList{"Netflix not seen -- expected ~Jun 5, 2025",
                                                          "Spotify not seen -- expected ~Jun 12, 2025"}));
  EXPECT_EQ(countOf(card, "missingSubDivider"), 2);  // after reminders every missing row has one
  EXPECT_EQ(card->findChild<QToolButton*>("missingSubDismiss")->toolTip(), "Dismiss");
  // The last button belongs to Spotify, which checks that a button passes on its own row's entry
  // and not simply the first.
  click(card->findChildren<QToolButton*>("missingSubDismiss").last());
  EXPECT_EQ(dismissed, std::vector<QString>{"Spotify"});
  click(card->findChild<CardFrame*>("ccAlertsHeader"));
  EXPECT_EQ(taps, 1);
  saveGalleryShot(card, "home_cc_alerts_card");

  // Without reminders above it the first missing row needs no divider, so two rows have one
  // between them. The callbacks are left empty, since nothing is clicked here.
  auto* onlyMissing = show(new CcAlertsCard({}, missing, {}, {}));
  EXPECT_EQ(textOf(onlyMissing, "ccAlertsTitle"), "CC Alerts (2)");
  EXPECT_EQ(countOf(onlyMissing, "missingSubDivider"), 1);  // none above the first row
}

TEST_F(HomeTilesUi, NudgeAndStartupBannersCallTheirActions) {
  // The buttons below add to one list in the order they are clicked, so the final comparison
  // catches a button wired to the wrong action as well as one that does nothing. The nudge also
  // hands back its id, which tells the caller which one to dismiss.
  QStringList calls;
  auto* nudge = show(new NudgeCard({"no_activity", "No transactions logged in 5 days."},
                                   [&](const QString& id) { calls << "dismiss " + id; }));
  auto* close = nudge->findChild<QToolButton*>("nudgeDismiss");
  EXPECT_EQ(close->toolTip(), "Dismiss for 24 hours");
  click(close);
  EXPECT_EQ(textOf(nudge, "nudgeMessage"), "No transactions logged in 5 days.");

  auto* location = show(new LocationUnavailableBanner([&] { calls << "fix"; }, [&] { calls << "hide location"; }));
  EXPECT_EQ(textOf(location, "bannerTitle"), "Custom data folder unavailable");
  click(location->findChild<QPushButton*>("locationFix"));
  click(location->findChild<QPushButton*>("locationDismiss"));

  auto* security = show(new SecurityNudgeBanner([&] { calls << "protect"; }, [&] { calls << "not now"; }));
  EXPECT_EQ(textOf(security, "bannerTitle"), "No PIN set");
  EXPECT_EQ(textOf(security, "bannerText"), "Set a PIN to protect your data. Without one, anyone who can open this computer can open Coinwren.");
  click(security->findChild<QPushButton*>("securityProtect"));
  click(security->findChild<QPushButton*>("securityNotNow"));
  EXPECT_EQ(calls, (QStringList{"dismiss no_activity", "fix", "hide location", "protect", "not now"}));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The pinned row as the home layout arranges it: from 900 pixels one row
// (balance twice as wide), below the balance over the other two.
class HomeGallery : public HomeTilesUi {
 protected:
  QWidget* board(int width, const QString& title) {
    auto* page = new QWidget(window.get());
    page->setObjectName(title);
    page->setAutoFillBackground(true);
    page->setFixedWidth(width);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(width >= 900 ? 22 : 14, 12, width >= 900 ? 22 : 14, 16);
    column->setSpacing(12);
    return page;
  }
  // The tiles are made without a parent and pass to the row as the layouts take them; the row in
  // turn passes to the page it is added to. From 900 pixels the stretch factors 2, 1, 1 give the
  // balance tile half of the width left after the gaps.
  QWidget* pinnedRow(int width, SnapshotInputs snapshot) {
    auto* row = new QWidget;
    auto* tab = new BentoTabTile(*provider, dash(), snapshot);
    auto* pay = new PayNowTile(*provider);
    auto* coming = new ComingUpTile(*provider);
    if (width >= 900) {
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(12);
      h->addWidget(tab, 2);
      h->addWidget(pay, 1);
      h->addWidget(coming, 1);
    } else {
      auto* v = new QVBoxLayout(row);
      v->setContentsMargins(0, 0, 0, 0);
      v->setSpacing(12);
      v->addWidget(tab);
      auto* h = new QHBoxLayout;
      h->setSpacing(12);
      h->addWidget(pay, 1);
      h->addWidget(coming, 1);
      v->addLayout(h);
    }
    return row;
  }
  void shoot(QWidget* page, const QString& name) {
    // Fitted twice: once so the page is shown at a sensible size, and again because the tiles fill
    // in during settle() and change height. The picture needs the second size.
    page->adjustSize();
    page->show();
    settle();
    page->adjustSize();
    saveGalleryShot(page, name);
    // Waiting for the deletion here means the page's tiles no longer listen to the provider when
    // the next values are fed.
    page->deleteLater();
    settle();
  }
  // Gives both bill tiles enough to fill them. Within three days there are five lines, the late
  // rent, To savings, Phone, Stream and Power, so Pay now has to show a "more" line; Brokerage,
  // Insurance, Water and Music fall to Coming up, with a payday on day 11.
  void feedBusyMonth() {
    tabFeed(2450.75);
    OverdueBillItem late;
    late.source = UpcomingBillSource::recurringBill;
    late.id = "rent";
    late.label = "Rent for the apartment on Main Street";
    late.amount = 1200;
    late.dueDateMs = inDays(-2);
    overdueFeed[0]({late});
    upcomingFeed[0]({bill("Phone", 45.5, inDays(1)), bill("Power", 82.1, inDays(3), UpcomingBillSource::ccCharge),
                     bill("Insurance", 140, inDays(6)), bill("Water", 33, inDays(9))});
    upcomingFeed[3]({bill("To savings", 300, inDays(0, 18), UpcomingBillSource::scheduledTransfer),
                     bill("Brokerage", 250, inDays(5), UpcomingBillSource::scheduledTransfer)});
    upcomingFeed[2]({bill("Stream", 15.99, inDays(2), UpcomingBillSource::subscription),
                     bill("Music", 10.99, inDays(11), UpcomingBillSource::subscription)});
    predictPayday(inDays(11), 2150);
  }
};

TEST_F(HomeGallery, PinnedRowCardsAndBannersNarrowAndWide) {
  for (int width : {420, 1100}) {
    const QString w = width >= 900 ? QStringLiteral("wide") : QStringLiteral("narrow");
    // The provider lives through both widths, so the bills and the balance fed for the first are
    // taken back before the second empty picture.
    tabFeed(0);
    for (auto& f : overdueFeed) f({});
    for (auto& f : upcomingFeed) f({});
    QWidget* empty = board(width, "empty");
    empty->layout()->addWidget(pinnedRow(width, {false, false, 0}));
    shoot(empty, "home_pinned_empty_" + w);

    feedBusyMonth();
    // These are the three texts the snapshot pill can show. The two states with charges of 312.40
    // also bring out the chips.
    const std::pair<const char*, SnapshotInputs> states[] = {
        {"matching", {false, true, 0}}, {"overdue", {true, true, 312.4}}, {"unverified", {true, false, 312.4}}};
    for (const auto& [state, snapshot] : states) {
      QWidget* page = board(width, state);
      page->layout()->addWidget(pinnedRow(width, snapshot));
      shoot(page, QStringLiteral("home_pinned_%1_%2").arg(QLatin1String(state), w));
    }

    QWidget* cards = board(width, "cards");
    CreditCardWithStats visa = card("Visa Signature Rewards Card", 2100, 5000);
    visa.cardColor = QStringLiteral("#1E88E5");
    cards->layout()->addWidget(
        new CcStrip({visa, card("Store card", 0), card("Amex", 450.25), card("Travel", 0)}));
    // A second strip where nothing is owed, to see the folded line standing alone.
    cards->layout()->addWidget(new CcStrip({card("Store card", 0), card("Travel", 0)}));
    shoot(cards, "home_card_strip_" + w);

    QWidget* banners = board(width, "banners");
    banners->layout()->addWidget(new LocationUnavailableBanner({}, {}));
    banners->layout()->addWidget(new SecurityNudgeBanner({}, {}));
    CreditCardWithStats over = card("Visa", 600);
    banners->layout()->addWidget(new CcSpendingAlertBanner({over}, {}));
    banners->layout()->addWidget(new CcSpendingAlertBanner({over, card("Amex", 900)}, {}));
    banners->layout()->addWidget(
        new CcAlertsCard({{"a", "Visa", 0, QStringLiteral("full")}, {"b", "Amex", 3, QStringLiteral("none")}},
                         {{"Netflix", QDateTime(QDate(2025, 6, 5), QTime(0, 0))}}, {}, {}));
    banners->layout()->addWidget(new CcAlertsCard({}, {{"Spotify", QDateTime(QDate(2025, 6, 12), QTime(0, 0))}}, {}, {}));
    banners->layout()->addWidget(
        new NudgeCard({"tab_lower_than_usual", "Your available balance is lower than usual. Review your recent spending."},
                      {}));
    shoot(banners, "home_banners_" + w);

    // The breakdown as the balance tile opens it, over a window of that width.
    window->resize(width, 700);
    settle();
    ModalOverlay* sheet = dashboard::TabBreakdownSheet::open(window.get(), dash());
    settle();
    saveGalleryShot(window.get(), "home_breakdown_open_" + w);
    sheet->finish();
    settle();
    // The page pictures of the next width are taken over a window of the usual size again.
    window->resize(900, 800);
  }
}

// Every day of "Coming up" shows whole at the home's widths: side by side
// the days end at one edge before one amount column and a long name is cut
// (whole on hover); where the tile is too narrow, each day and amount take a
// line under the name.
TEST_F(HomeGallery, ComingUpShowsEveryDayWhole) {
  feedBusyMonth();
  // Replaces the whole expense feed, so Phone and Power leave Pay now. Coming up then has
  // Brokerage, Car Insurance, Water and Music plus the payday, the five rows counted below.
  upcomingFeed[0]({bill("Car Insurance (State Farm Mutual)", 124.5, inDays(6)), bill("Water", 33, inDays(9))});
  settle();
  struct Case {
    int width;
    bool stacked;
  };
  // The tile's width does not simply grow with the page. At 420 it shares a line with Pay now and
  // gets about (420 - 28 - 12) / 2 = 190 pixels; at 800 about 380; at 1280 it is a quarter of one
  // row, about 303. Only the first is too narrow for day and amount beside the name.
  for (const Case& c : {Case{420, true}, Case{800, false}, Case{1280, false}}) {
    SCOPED_TRACE(c.width);
    QWidget* page = board(c.width, "comingUp");
    page->layout()->addWidget(pinnedRow(c.width, {false, true, 0}));
    page->adjustSize();
    page->show();
    settle();
    page->adjustSize();
    settle();
    auto* tile = page->findChild<ComingUpTile*>();
    ASSERT_NE(tile, nullptr);
    const QList<QLabel*> days = tile->findChildren<QLabel*>("lineSub");
    ASSERT_EQ(days.size(), 5);  // four bills and the payday
    for (QLabel* day : days) {
      // One pixel of tolerance covers rounding between the laid-out width and the measured text.
      EXPECT_GE(day->contentsRect().width() + 1, QFontMetrics(day->font()).horizontalAdvance(day->text()))
          << day->text().toStdString();
      EXPECT_FALSE(clippedTextFaults(tile).join(u' ').contains(day->text())) << day->text().toStdString();
    }
    QList<QLabel*> names = tile->findChildren<QLabel*>("lineLabel");
    QList<QLabel*> amounts = tile->findChildren<QLabel*>("lineAmount");
    ASSERT_EQ(names.size(), 5);
    // The three lists are matched by index, which works because each row, the payday included, has
    // one name, one day and one amount.
    for (int i = 0; i < names.size(); ++i) {
      const QRect day = days[i]->geometry(), name = names[i]->geometry(), amount = amounts[i]->geometry();
      if (c.stacked) {
        EXPECT_GE(day.top(), name.bottom()) << "the day goes under the name";
        // Stacked, the day and the amount share the line under the name; side by side, all three
        // start at the same height.
        EXPECT_EQ(day.top(), amount.top());
      } else {
        EXPECT_EQ(day.top(), name.top());
        EXPECT_LE(name.right(), day.left()) << "the name ends before the day";
        EXPECT_EQ(day.right(), days[0]->geometry().right()) << "every day ends at one edge";
        EXPECT_EQ(amount.left(), amounts[0]->geometry().left()) << "one column for the amounts";
      }
      EXPECT_LE(day.right(), amount.left());
    }
    // A cut name reads whole on hover.
    tile->grab();
    for (QLabel* name : names)
      if (QFontMetrics(name->font()).horizontalAdvance(name->text()) > name->contentsRect().width())
        EXPECT_EQ(name->toolTip(), name->text());
    saveGalleryShot(page, QStringLiteral("home_coming_up_%1").arg(c.width));
    page->deleteLater();
    settle();
  }
}

}  // namespace
}  // namespace cw::test
