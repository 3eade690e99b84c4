// The schedule's rows, group headers, summary and the overview panel over
// a real provider.
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include "schedule_overview_fixture.h"
#include "features/bills/ui/overview/components/schedule_breakdown.h"
#include "shared/widgets/material_icons.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

// Captions come out in the order of tiles(), so tests can compare the whole list or pick one by
// index: 0 is the paid share, such as "0/1 bill", and 1 is what is left.
QStringList tileCaptions(const schedule::ScheduleSummary& s) {
  QStringList out;
  for (const schedule::ScheduleTile* t : s.tiles()) out << t->captionText();
  return out;
}
// Values are compared as formatted text, so a test on them checks the currency format as well as
// the sum.
QStringList tileValues(const schedule::ScheduleSummary& s) {
  QStringList out;
  for (const schedule::ScheduleTile* t : s.tiles()) out << t->valueText();
  return out;
}

class ScheduleWidgets : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no date text is compared without
  // the time zone.
  void SetUp() override {
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
  }
};

TEST_F(ScheduleWidgets, RowsShowTheirStatus) {
  struct Case {
    ScheduleKind kind;
    ScheduleStatus status;
    // Days from January 15, negative for the past: -3 gives January 12, which a bill shows as "3
    // DAYS LATE".
    int dayOffset;
    QString name;
    QString tag;  // empty: none
    QString verbAndDate;
    // The opposite of isFilled(). It is compared when the row has a tag, so it has no effect on
    // the case with an empty tag.
    bool outlined;
  } cases[] = {
      {ScheduleKind::bill, ScheduleStatus::overdue, -3, "Rent", "3 DAYS LATE", "Due Jan 12", false},
      {ScheduleKind::bill, ScheduleStatus::overdue, -1, "Rent", "1 DAY LATE", "Due Jan 14", false},
      {ScheduleKind::bill, ScheduleStatus::upcoming, 0, "Power", "TODAY", "Due Jan 15", false},
      {ScheduleKind::subscription, ScheduleStatus::upcoming, 1, "Music", "IN 1 DAY", "Due Jan 16", false},
      {ScheduleKind::subscription, ScheduleStatus::upcoming, 4, "Music", "", "Due Jan 19", false},
      {ScheduleKind::paycheck, ScheduleStatus::expected, -1, "Acme", "NOT LOGGED YET", "Expected Jan 14", false},
      {ScheduleKind::transfer, ScheduleStatus::passed, -2, "Savings", "NOT LOGGED", "Due Jan 13", false},
      {ScheduleKind::bill, ScheduleStatus::pending, -2, "Water", "PENDING", "Paid Jan 13", true},
  };
  for (const Case& c : cases) {
    // The empty third argument is the tap action, which is why these rows must not be tappable.
    // The last argument turns on the kind tag; the rows built further down pass false and have
    // none.
    schedule::ScheduleRow row(scheduleItem(c.kind, c.status, 12, day(2025, 1, 15).addDays(c.dayOffset), c.name), kNow,
                              {}, nullptr, true);
    // Goes into the failure message, since otherwise a failing check in this loop would not tell
    // which case it was in.
    const std::string what = c.tag.toStdString() + "/" + c.verbAndDate.toStdString();
    // A row without a tag has a null statusTag(). It is mapped to a null QString, which compares
    // equal to the empty text in the table.
    EXPECT_EQ(row.statusTag() ? row.statusTag()->text() : QString(), c.tag) << what;
    if (row.statusTag()) EXPECT_EQ(!row.statusTag()->isFilled(), c.outlined) << what;
    EXPECT_EQ(row.verbAndDate(), c.verbAndDate) << what;
    EXPECT_EQ(row.kindTag()->text(), schedule::kindNoun(c.kind));
    // A painted row is read by its texts.
    EXPECT_TRUE(row.accessibleName().contains(c.verbAndDate)) << what;
    EXPECT_FALSE(row.isTappable());
  }
  // The pending payment shows a clock in amber and is styled as done.
  schedule::ScheduleRow pending(scheduleItem(ScheduleKind::bill, ScheduleStatus::pending, 12, day(2025, 1, 13)), kNow,
                                {}, nullptr, false);
  EXPECT_EQ(pending.avatarGlyph(), MaterialIcon::Schedule);
  EXPECT_EQ(pending.statusTag()->color(), QColor::fromRgba(schedule::kAmber));
  EXPECT_EQ(pending.fill(), appColors().surfaceContainerLowest);
  EXPECT_FALSE(pending.kindTag());
  // The passed transfer shows its arrows.
  schedule::ScheduleRow passed(scheduleItem(ScheduleKind::transfer, ScheduleStatus::passed, 5, day(2025, 1, 13)), kNow,
                               {}, nullptr, false);
  EXPECT_EQ(passed.avatarGlyph(), MaterialIcon::SwapHoriz);
  // A nameless bill shows "?", a skipped amount is struck through and the
  // note stands below the amount.
  schedule::ScheduleRow nameless(scheduleItem(ScheduleKind::bill, ScheduleStatus::skipped, 30, day(2025, 1, 20), "",
                                              QString("Autopay")),
                                 kNow, [] {}, nullptr, false);
  EXPECT_FALSE(nameless.avatarGlyph());
  // The letter is the avatar's fallback, and it is shown when there is no glyph. A row has one or
  // the other.
  EXPECT_EQ(nameless.avatarLetter(), QStringLiteral("?"));
  EXPECT_TRUE(nameless.amountLabel()->font().strikeOut());
  // Fatal, because the next line dereferences the label.
  ASSERT_TRUE(nameless.noteLabel());
  EXPECT_EQ(nameless.noteLabel()->text(), QStringLiteral("Autopay"));
  EXPECT_TRUE(nameless.isTappable());
  // Painted whole: no widget per text, and its texts are spoken.
  EXPECT_TRUE(nameless.findChildren<QWidget*>().isEmpty());
  // The texts are joined in the order date, tag, amount, note. The empty name adds nothing, and
  // the "?" of the avatar is not spoken.
  EXPECT_EQ(nameless.accessibleName(), QStringLiteral("Due Jan 20, SKIPPED, $30.00, Autopay"));
}

TEST_F(ScheduleWidgets, GroupHeaderSums) {
  using Sums = QStringList;
  const ScheduleItem bill = scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 120, day(2025, 1, 20));
  const ScheduleItem pay = scheduleItem(ScheduleKind::paycheck, ScheduleStatus::expected, 2000, day(2025, 1, 20));
  const ScheduleItem transfer = scheduleItem(ScheduleKind::transfer, ScheduleStatus::upcoming, 300, day(2025, 1, 21));
  {
    schedule::ScheduleGroupHeader h(schedule::ScheduleGroup::stillToCome, {bill, pay, transfer});
    // Money out and money in are summed apart, and the separator is a text of its own. The 300.00
    // transfer is in neither sum, yet the count below still includes it: 3 items.
    EXPECT_EQ(h.sumTexts(), (Sums{"-$120.00", "  ·  ", "+$2,000.00"}));
    EXPECT_EQ(h.countText(), QStringLiteral("3 items"));
  }
  {
    schedule::ScheduleGroupHeader h(schedule::ScheduleGroup::stillToCome, {transfer});
    // With nothing but transfers in the group, the moved sum is shown after all, without a sign
    // because it is neither income nor spending.
    EXPECT_EQ(h.sumTexts(), (Sums{"$300.00"}));
    EXPECT_EQ(h.sumColor("groupMoved"), QColor::fromRgba(schedule::kBlueGrey));
    EXPECT_EQ(h.countText(), QStringLiteral("1 item"));
  }
  {
    const ScheduleItem received = scheduleItem(ScheduleKind::paycheck, ScheduleStatus::received, 2000, day(2025, 1, 3));
    const ScheduleItem skipped = scheduleItem(ScheduleKind::paycheck, ScheduleStatus::skipped, 1500, day(2025, 1, 10));
    schedule::ScheduleGroupHeader h(schedule::ScheduleGroup::done, {received, skipped});
    // The skipped paycheck of 1,500.00 is left out, so the sum stays at 2,000.00 and does not
    // become 3,500.00.
    EXPECT_EQ(h.sumTexts(), (Sums{"+$2,000.00"}));
  }
}

TEST_F(ScheduleWidgets, ListGroupsAndEmptyTexts) {
  // The items are not in display order, so the list has to sort them by group. Groups outrank
  // dates: "Soon" on the 20th comes before "Missed" on the 5th.
  const QList<ScheduleItem> items{
      scheduleItem(ScheduleKind::bill, ScheduleStatus::paid, 10, day(2025, 1, 2), "Paid"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10, day(2025, 1, 20), "Soon"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::notLogged, 10, day(2025, 1, 5), "Missed"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::overdue, 10, day(2025, 1, 10), "Late"),
  };
  schedule::ScheduleList all(items, kNow, {.emptyText = "Nothing here"});
  QList<schedule::ScheduleGroup> groups;
  for (auto* h : all.headers()) groups << h->group();
  EXPECT_EQ(groups, (QList<schedule::ScheduleGroup>{schedule::ScheduleGroup::overdue,
                                                    schedule::ScheduleGroup::stillToCome,
                                                    schedule::ScheduleGroup::notLogged, schedule::ScheduleGroup::done}));
  QStringList names;
  for (auto* r : all.rows()) names << r->item().name;
  EXPECT_EQ(names, (QStringList{"Late", "Soon", "Missed", "Paid"}));

  // Hiding the done items also drops their header, which takes the four groups down to three.
  schedule::ScheduleList hidden(items, kNow, {.emptyText = "Nothing here", .showDone = false});
  EXPECT_EQ(hidden.headers().size(), 3);
  // The only item is paid and hidden. A list that is empty for this reason gives its own message;
  // the caller's emptyText is for a list that was given no items, as in the next case.
  schedule::ScheduleList allDone({items[0]}, kNow, {.emptyText = "Nothing here", .showDone = false});
  EXPECT_EQ(allDone.emptyMessage(), QStringLiteral("Everything this month is done."));
  schedule::ScheduleList none({}, kNow, {.emptyText = "Nothing here", .showDone = false});
  EXPECT_EQ(none.emptyMessage(), QStringLiteral("Nothing here"));
}

// What a list shows, header by header and row by row.
QStringList listed(const schedule::ScheduleList& list) {
  // Flattens a list into strings so that two lists can be compared by what they show, even though
  // their widgets differ. Colors and fonts are not part of it.
  QStringList out;
  for (const auto* h : list.headers())
    out << QStringLiteral("%1 %2 %3").arg(int(h->group())).arg(h->countText(), h->sumTexts().join(QString()));
  for (const auto* r : list.rows()) {
    // The separators keep empty fields apart, so a missing tag cannot be mistaken for a missing
    // amount. Visibility is asked relative to the parent, which works for a list that was never
    // shown on screen.
    out << r->item().name + QLatin1Char('|') + r->verbAndDate() + QLatin1Char('|') +
               (r->statusTag() ? r->statusTag()->text() : QString()) + QLatin1Char('|') + r->amountLabel()->text() +
               QLatin1Char('|') + (r->isTappable() ? QStringLiteral("tap") : QString()) +
               (r->isVisibleTo(r->parentWidget()) ? QString() : QStringLiteral("hidden"));
  }
  // Added even when there are rows, so a message left over from an earlier empty state makes the
  // comparison fail.
  out << list.emptyMessage();
  return out;
}

TEST_F(ScheduleWidgets, NewItemsShowAsANewListWouldAndKeepUnchangedRows) {
  const ScheduleItem paid = scheduleItem(ScheduleKind::bill, ScheduleStatus::paid, 10, day(2025, 1, 2), "Paid");
  const ScheduleItem soon = scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10, day(2025, 1, 16), "Soon");
  const ScheduleItem late = scheduleItem(ScheduleKind::bill, ScheduleStatus::overdue, 10, day(2025, 1, 10), "Late");
  const ScheduleItem pay = scheduleItem(ScheduleKind::paycheck, ScheduleStatus::received, 900, day(2025, 1, 3), "Pay");
  // Equal to "Soon" except for the amount, so one changed field must be enough to refresh that row
  // while its neighbors stay.
  ScheduleItem dearer = soon;
  dearer.amount = 12;
  auto tapAll = [](const ScheduleItem&) -> std::function<void()> { return [] {}; };
  // The steps run in order on one list, and each starts from what the step before left behind.
  // Moving the time on by a day turns the tag of "Soon", due January 16, from "IN 1 DAY" to
  // "TODAY", and "Late" goes from 5 to 6 days late, although no item changed.
  struct Step {
    const char* what;
    QList<ScheduleItem> items;
    bool showDone;
    QDateTime now;
    bool tap = false;
  } steps[] = {
      {"all", {late, soon, paid, pay}, true, kNow},
      {"done hidden", {late, soon, paid, pay}, false, kNow},
      {"done shown again", {late, soon, paid, pay}, true, kNow},
      {"an amount changes", {late, dearer, paid, pay}, true, kNow},
      {"a day later the tag changes", {late, dearer, paid, pay}, true, kNow.addDays(1)},
      {"one goes", {dearer, paid}, false, kNow},
      {"everything done and hidden", {paid}, false, kNow},
      {"nothing", {}, true, kNow},
      {"back, tappable", {late, soon, paid}, true, kNow, true},
  };
  schedule::ScheduleList::Options options{.emptyText = "Nothing here"};
  schedule::ScheduleList updated({}, kNow, options);
  for (const Step& step : steps) {
    options.showDone = step.showDone;
    // The options object is reused, so the handler has to be cleared explicitly for steps without
    // taps. The conversion to std::function is needed because a lambda and nullptr have no common
    // type in a conditional expression.
    options.tapFor = step.tap ? std::function<std::function<void()>(const ScheduleItem&)>(tapAll) : nullptr;
    // Taken before the update so that the rows can be matched with their successors afterwards.
    const QList<schedule::ScheduleRow*> before = updated.rows();
    updated.setItems(step.items, step.now, options);
    // A list built from scratch supplies the expected result, so no step needs its texts written
    // out by hand.
    const schedule::ScheduleList fresh(step.items, step.now, options);
    EXPECT_EQ(listed(updated), listed(fresh)) << step.what;
    // A row whose look is unchanged is the same widget.
    for (const schedule::ScheduleRow* r : updated.rows())
      for (const schedule::ScheduleRow* old : before)
        if (old->item() == r->item() && old->verbAndDate() == r->verbAndDate() && !step.tap &&
            (old->statusTag() ? old->statusTag()->text() : QString()) ==
                (r->statusTag() ? r->statusTag()->text() : QString()))
          EXPECT_EQ(old, r) << step.what << " " << r->item().name.toStdString();
  }
}

// Rows with a menu read more than their item: they are always built anew.
TEST_F(ScheduleWidgets, RowsWithAMenuAreBuiltAgain) {
  const ScheduleItem soon = scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10, day(2025, 1, 16), "Soon");
  schedule::ScheduleList::Options options{.emptyText = "Nothing here"};
  // Returns a new widget on each call, so a menu cannot be compared with the one from the build
  // before.
  options.menuFor = [](const ScheduleItem&) -> QWidget* { return new QWidget; };
  schedule::ScheduleList list({soon}, kNow, options);
  // A QPointer turns null when its row is destroyed. With a plain pointer, a new row allocated at
  // the same address would look like the old one and fail the check below.
  const QPointer<schedule::ScheduleRow> first = list.rows().value(0);
  // Item, time and options are all the same as before, so by its look alone the row would qualify
  // for reuse.
  list.setItems({soon}, kNow, options);
  ASSERT_EQ(list.rows().size(), 1);
  EXPECT_NE(list.rows()[0], first.data());
}

// A long list places its first screen at once and the rest after it is first
// painted: in the end it shows and acts as a list built whole, also when its
// items change while rows still wait.
TEST_F(ScheduleWidgets, ALongListFilledInPartsEqualsOneBuiltWhole) {
  using List = schedule::ScheduleList;
  // Enough for the first screen, two full turns and five rows more, so the filling has to go
  // through several turns and deal with a remainder.
  const int count = List::kFirstRows + 2 * List::kRowsPerTurn + 5;
  // Assigned in rotation by index, so the four groups are interleaved in the input and the rows
  // built first are not simply the first items given.
  const ScheduleStatus statuses[] = {ScheduleStatus::overdue, ScheduleStatus::upcoming, ScheduleStatus::notLogged,
                                     ScheduleStatus::paid};
  // The extra goes to every fifth item. With 3, item 0 rises from 10 to 13 and item 5 from 15 to
  // 18, while item 1 stays at 11, so changed and unchanged rows are mixed.
  auto itemsWith = [&](double extra) {
    QList<ScheduleItem> out;
    for (int i = 0; i < count; ++i)
      out << scheduleItem(ScheduleKind::bill, statuses[i % 4], 10 + i + (i % 5 == 0 ? extra : 0), day(2025, 1, 1 + i % 28),
                          QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
  };
  auto whole = [](const QList<ScheduleItem>& items, const List::Options& options) {
    List list(items, kNow, options);
    // This list is never shown, so no paint would start the filling. The call builds the waiting
    // rows at once.
    list.buildPendingRows();
    return listed(list);
  };
  QStringList tapped;
  List::Options options{.emptyText = "Nothing here"};
  options.tapFor = [&tapped](const ScheduleItem& item) -> std::function<void()> {
    // The name is copied into the closure because the item is a reference that may not outlive the
    // call. The log is captured by reference and is declared before the options that hold the
    // closure.
    return [&tapped, name = item.name] { tapped << name; };
  };
  struct Case {
    const char* what;
    // Applied before the first paint, while rows wait.
    double extra;
    bool showDone;
  } cases[] = {
      {"unchanged", 0, true},
      {"amounts change", 3, true},
      {"done hidden", 0, false},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(600, 900);
    auto* column = new QVBoxLayout(&window);
    // The layout gives the list to the window as its parent, and the window deletes it at the end
    // of the case.
    auto* list = new List(itemsWith(0), kNow, options);
    column->addWidget(list);
    window.show();
    // No events are pumped between show() and setItems(), so the new items arrive while the rest
    // of the rows still wait. These two checks confirm that starting point.
    EXPECT_EQ(list->rows().size(), List::kFirstRows) << c.what;
    EXPECT_TRUE(list->hasPendingRows()) << c.what;
    List::Options changed = options;
    changed.showDone = c.showDone;
    const QList<ScheduleItem> items = itemsWith(c.extra);
    list->setItems(items, kNow, changed);
    // The limit of 20 turns makes a list that never finishes fail the next check instead of
    // hanging the test.
    for (int turn = 0; turn < 20 && list->hasPendingRows(); ++turn) pumpEvents(1);
    EXPECT_FALSE(list->hasPendingRows()) << c.what;
    EXPECT_EQ(listed(*list), whole(items, changed)) << c.what;
    for (const schedule::ScheduleRow* r : list->rows()) EXPECT_TRUE(r->isVisibleTo(&window)) << c.what;
    // A row built on a later turn responds.
    tapped.clear();
    // The last row stands for those built late: it must have received its tap handler just like
    // the rows of the first screen.
    click(list->rows().back());
    EXPECT_EQ(tapped, QStringList{list->rows().back()->item().name}) << c.what;
  }
}

// In a scrolled column the rows below the fold wait until the list is
// scrolled near its end, then appear in order.
TEST_F(ScheduleWidgets, ALongListBuildsItsRestAsItIsScrolled) {
  using List = schedule::ScheduleList;
  QList<ScheduleItem> items;
  for (int i = 0; i < List::kFirstRows + 3 * List::kRowsPerTurn; ++i)
    items << scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10 + i, day(2025, 1, 16 + i % 12),
                          QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0')));
  const List::Options options{.emptyText = "Nothing here"};
  QScrollArea scroll;
  // The content then follows the size its layout asks for, so the scroll range grows as rows are
  // added.
  scroll.setWidgetResizable(true);
  scroll.resize(600, 500);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* list = new List(items, kNow, options);
  column->addWidget(list);
  // Takes up the spare height when the view is taller than the list, so that the list is not
  // stretched.
  column->addStretch(1);
  scroll.setWidget(content);
  scroll.show();
  pumpEvents(5);
  // Several rounds of events have passed and rows are still waiting: here, unlike in a window
  // without scrolling, being painted does not finish the list.
  EXPECT_TRUE(list->hasPendingRows());
  EXPECT_LT(list->rows().size(), items.size());
  for (int step = 0; step < 40 && list->hasPendingRows(); ++step) {
    // The maximum is read again in each step because new rows move the end further down. A value
    // read once would stop short of it.
    scroll.verticalScrollBar()->setValue(scroll.verticalScrollBar()->maximum());
    pumpEvents(2);
  }
  EXPECT_FALSE(list->hasPendingRows());
  // Compares order and texts with a list filled in one go, so a batch inserted in the wrong place
  // is noticed.
  List whole(items, kNow, options);
  whole.buildPendingRows();
  EXPECT_EQ(listed(*list), listed(whole));
}

// The first frame of a scrolled list builds the rest only when it shows the
// list's end; a repaint that shows nothing new below builds nothing.
TEST_F(ScheduleWidgets, AListsFirstFrameBuildsTheRestOnlyWhenItShowsTheEnd) {
  using List = schedule::ScheduleList;
  // Exactly one batch more than the first screen, so the list is either at its first rows or
  // complete, with nothing in between.
  QList<ScheduleItem> items;
  for (int i = 0; i < List::kFirstRows + List::kRowsPerTurn; ++i)
    items << scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10 + i, day(2025, 1, 16 + i % 12),
                          QStringLiteral("Bill %1").arg(i, 2, 10, QLatin1Char('0')));
  // At 500 pixels the end of the list lies below the view. At 3000 it is in view from the first
  // frame, so nobody would ever scroll to trigger the rest.
  struct Case {
    int viewHeight;
    bool restBuilt;
  } cases[] = {{500, false}, {3000, true}};
  for (const Case& c : cases) {
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.resize(600, c.viewHeight);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* list = new List(items, kNow, {.emptyText = "Nothing here"});
    column->addWidget(list);
    column->addStretch(1);
    scroll.setWidget(content);
    scroll.show();
    pumpEvents(5);
    // Forces another paint without scrolling. In the low view it must leave the waiting rows
    // alone, or each repaint would add a batch.
    list->update();
    pumpEvents(5);
    EXPECT_EQ(list->hasPendingRows(), !c.restBuilt) << c.viewHeight;
    EXPECT_EQ(list->rows().size(), c.restBuilt ? items.size() : List::kFirstRows) << c.viewHeight;
  }
}

TEST_F(ScheduleWidgets, OverviewSummaryTotals) {
  // Five days after kNow, and shared by most blocks. Summaries built without a kind are the
  // overview; those with a kind as last argument are a single tab, which words its texts for that
  // kind.
  const QDateTime d = day(2025, 1, 20);
  // An empty month.
  {
    schedule::ScheduleSummary s({}, kNow, "Jan");
    EXPECT_EQ(tileValues(s), (QStringList{"$0.00", "$0.00", "$0.00"}));
    EXPECT_EQ(tileCaptions(s), (QStringList{"0/0 items", "0 left", "0 items"}));
    EXPECT_EQ(s.captionText(), QStringLiteral("0 of 0 paid"));
    // With a total of zero there is nothing to divide by, and the share is given as 0%.
    EXPECT_EQ(s.percentText(), QStringLiteral("0%"));
    EXPECT_EQ(s.upNextEmptyText(), QStringLiteral("Nothing left this month."));
    auto* inOut = s.findChild<schedule::ScheduleInVsOut*>();
    // A balance of exactly zero counts as left over, not as short.
    EXPECT_EQ(inOut->netLabel(), QStringLiteral("Left over"));
    EXPECT_EQ(inOut->netAmount(), QStringLiteral("$0.00"));
    EXPECT_TRUE(inOut->coverText().endsWith(QStringLiteral("covers the rest of the month. Already received: $0.00.")));
    auto* byType = s.findChild<schedule::ScheduleByType*>();
    // The "All bills" row is there even without items. Fatal, because the row is indexed next.
    ASSERT_EQ(byType->rows().size(), 1u);
    EXPECT_EQ(byType->rows()[0].label, QStringLiteral("All bills"));
    EXPECT_TRUE(s.transfersNote().isEmpty());
  }
  // A skipped bill counts nowhere, yet keeps its by-type row.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::bill, ScheduleStatus::skipped, 80, d)}, kNow, "Jan");
    EXPECT_EQ(tileValues(s), (QStringList{"$0.00", "$0.00", "$0.00"}));
    EXPECT_EQ(tileCaptions(s)[0], QStringLiteral("0/0 items"));
    const auto& rows = s.findChild<schedule::ScheduleByType*>()->rows();
    // One row more than in the empty month: the skipped bill brings in its kind's row, with both
    // amounts at zero.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, QStringLiteral("Bills"));
    EXPECT_EQ(rows[0].totals.doneAmount + rows[0].totals.leftAmount, 0);
  }
  // A pending payment is paid in the overview and amber in the bills tab's bar.
  {
    const QList<ScheduleItem> items{scheduleItem(ScheduleKind::bill, ScheduleStatus::pending, 40, d),
                                    scheduleItem(ScheduleKind::bill, ScheduleStatus::paid, 60, d)};
    schedule::ScheduleSummary overview(items, kNow, "Jan");
    // 40 pending and 60 paid make 100, and both items count as done.
    EXPECT_EQ(tileValues(overview)[0], QStringLiteral("$100.00"));
    EXPECT_EQ(tileCaptions(overview)[0], QStringLiteral("2/2 items"));
    schedule::ScheduleSummary bills(items, kNow, "January", ScheduleKind::bill);
    using Parts = std::vector<std::pair<int, int>>;
    // The shares are in thousandths of the total: 60 of 100 paid gives 600, and 40 of 100 pending
    // gives 400 as a part of its own.
    EXPECT_EQ(bills.bar()->parts(), (Parts{{0, 600}, {1, 400}}));
    EXPECT_EQ(bills.upNextEmptyText(), QStringLiteral("All bills paid for January."));
  }
  // 2.00 paid of 3.00.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::bill, ScheduleStatus::paid, 2, d),
                                 scheduleItem(ScheduleKind::subscription, ScheduleStatus::upcoming, 1, d)},
                                kNow, "Jan");
    // Two thirds is 66.67 percent, which is rounded to 67 and not cut to 66. The subscription
    // counts in the same total as the bill.
    EXPECT_EQ(s.percentText(), QStringLiteral("67%"));
  }
  // Pay coming equal to bills left.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 1200, d),
                                 scheduleItem(ScheduleKind::paycheck, ScheduleStatus::expected, 1200, d),
                                 scheduleItem(ScheduleKind::transfer, ScheduleStatus::upcoming, 250, d)},
                                kNow, "Jan");
    auto* inOut = s.findChild<schedule::ScheduleInVsOut*>();
    EXPECT_EQ(inOut->netLabel(), QStringLiteral("Left over"));
    // 1,200.00 coming in less 1,200.00 still to pay leaves zero. If the transfer counted, the
    // result would be off by 250.00.
    EXPECT_EQ(inOut->netAmount(), QStringLiteral("$0.00"));
    EXPECT_EQ(s.transfersNote(),
              QStringLiteral("Transfers ($250.00 this month) move money between your own accounts and are not counted."));
    // The transfer is never next in the overview.
    EXPECT_EQ(s.upNextRows().size(), 2);
  }
  // Short by.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 300, d)}, kNow, "Jan");
    auto* inOut = s.findChild<schedule::ScheduleInVsOut*>();
    EXPECT_EQ(inOut->netLabel(), QStringLiteral("Short by"));
    // With no pay to come the balance is -300. The label carries the sign, so the amount is shown
    // as positive.
    EXPECT_EQ(inOut->netAmount(), QStringLiteral("$300.00"));
  }
  // One unpaid bill in the bills tab.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 50, d)}, kNow, "January",
                                ScheduleKind::bill);
    // The noun follows the tab's kind and takes the singular for a total of one, where the
    // overview would say "item".
    EXPECT_EQ(tileCaptions(s), (QStringList{"0/1 bill", "1 left", "1 bill"}));
    EXPECT_EQ(s.captionText(), QStringLiteral("0 of 1 paid"));
  }
  // An awaiting transfer in the transfers tab.
  {
    schedule::ScheduleSummary s({scheduleItem(ScheduleKind::transfer, ScheduleStatus::awaiting, 50, day(2025, 1, 10))},
                                kNow, "January", ScheduleKind::transfer);
    // The awaiting transfer is counted twice on purpose of wording: it is still left, and it is
    // also named as pending.
    EXPECT_EQ(tileCaptions(s)[1], QStringLiteral("1 left · 1 pending"));
    EXPECT_EQ(s.upNextRows().front()->whenText(), QStringLiteral("pending"));
  }
  // Seven open items: six up-next rows, each naming its kind.
  {
    QList<ScheduleItem> items;
    // Due on January 16 to 22, one a day, so the row dropped by the limit of six is the latest
    // one.
    for (int i = 0; i < 7; ++i)
      items << scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 10, day(2025, 1, 16 + i));
    schedule::ScheduleSummary s(items, kNow, "Jan");
    ASSERT_EQ(s.upNextRows().size(), 6);
    EXPECT_EQ(s.upNextRows().front()->dayText(), QStringLiteral("16th"));
    // Counted from January 15. The kind is appended here because the overview mixes kinds.
    EXPECT_EQ(s.upNextRows().front()->whenText(), QStringLiteral("in 1 day · Bill"));
  }
}

TEST_F(ScheduleWidgets, BarSharesOverflowingWidth) {
  // 5 of 10 takes half of 200 pixels and 2.5 of 10 a quarter, so 50 pixels remain empty.
  schedule::ScheduleBar fits(10, {{5, Qt::red}, {2.5, Qt::blue}});
  EXPECT_EQ(fits.blockWidths(200), (std::vector<int>{100, 50}));  // a quarter stays empty
  // The parts add up to 140, more than the total of 100, so they are measured against their own
  // sum: 80/140 of 280 is 160 and 60/140 is 120. Against 100 they would need 392 pixels.
  schedule::ScheduleBar over(100, {{80, Qt::red}, {60, Qt::blue}});
  const std::vector<int> widths = over.blockWidths(280);
  EXPECT_EQ(widths, (std::vector<int>{160, 120}));
}

// One line of cards from 640 pixels on, and only once every card's title
// and tag fit whole ("Paychecks  MONEY IN", "Transfers  OPTIONAL"); at no
// width is a card's text shown cut.
TEST_F(ScheduleWidgets, TypeCardsColumnsAndTransferCard) {
  for (bool transfers : {false, true}) {
    SCOPED_TRACE(transfers ? "with transfers" : "without transfers");
    bool dismissed = false;
    schedule::ScheduleTypeCards cards(transfers, [&dismissed] { dismissed = true; });
    cards.resize(800, 200);
    cards.show();
    // The layout has to settle before any width is read.
    pumpEvents();
    // The width around the card area. The thresholds apply to the area and not to the whole
    // widget, so linesAt adds this back when it resizes.
    const int chrome = cards.width() - cards.cardArea()->width();
    const int oneLine = cards.oneLineWidth();
    EXPECT_GE(oneLine, schedule::ScheduleTypeCards::kOneLineWidth);
    // Sets the area to an exact width and counts the distinct top positions of the cards, which
    // equals the number of lines. The check inside makes sure that the width asked for was really
    // reached.
    auto linesAt = [&](int areaWidth) {
      cards.resize(areaWidth + chrome, 200);
      pumpEvents();
      EXPECT_EQ(cards.cardArea()->width(), areaWidth);
      QSet<int> lines;
      for (CardFrame* c : cards.cards()) lines.insert(c->y());
      return int(lines.size());
    };
    // Pins the switch to the pixel: one line at the measured width, two lines one pixel below it.
    // The measured width may exceed kOneLineWidth, but it is never less.
    EXPECT_EQ(linesAt(oneLine), 1);
    EXPECT_EQ(linesAt(oneLine - 1), 2);
    EXPECT_EQ(linesAt(schedule::ScheduleTypeCards::kOneLineWidth - 1), 2);
    // Sweeps both arrangements in steps of 20 pixels. The line count is ignored here; the call is
    // made for its resize.
    for (int areaWidth = 360; areaWidth <= 1200; areaWidth += 20) {
      linesAt(areaWidth);
      EXPECT_EQ(elidedTextFaults(&cards), QStringList()) << areaWidth;
    }
    EXPECT_EQ(cards.cards().size(), transfers ? 4 : 3);
    click(cards.dismissButton());
    EXPECT_TRUE(dismissed);
  }
}

// ---- panel

TEST_F(ScheduleOverviewTest, SpinnerUntilBillsArrive) {
  // Set up by hand instead of through openPanel, so the panel can be looked at before any events
  // have delivered the data.
  provider = std::make_unique<BillsOverviewProvider>(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
  BillsOverviewPanel p(*provider, {});
  EXPECT_TRUE(p.isLoading());
  EXPECT_TRUE(p.findChild<BusySpinner*>());
  EXPECT_FALSE(p.list());
  // Lets the provider's data arrive, after which the same panel replaces its spinner with the
  // list.
  settle();
  EXPECT_FALSE(p.isLoading());
  EXPECT_TRUE(p.list());
  EXPECT_TRUE(p.showDone());
}

TEST_F(ScheduleOverviewTest, ChipsNarrowTheListOnlyAndTransferChipResets) {
  addThreeAccounts();
  addBill("rent", "Rent", 1200, 20);
  addSchedule("save", "monthly", 25);
  openPanel(1200);
  ASSERT_TRUE(panel->chip(ScheduleKind::transfer));
  EXPECT_EQ(listedNames(), (QStringList{"Rent", "Save"}));
  // No settle follows the click: the filter acts on data already loaded, so the list has changed
  // when click returns.
  click(panel->chip(ScheduleKind::bill));
  EXPECT_EQ(panel->kindFilter(), ScheduleKind::bill);
  EXPECT_TRUE(panel->chip(ScheduleKind::bill)->isHighlighted());
  EXPECT_FALSE(panel->chip(std::nullopt)->isHighlighted());
  EXPECT_EQ(listedNames(), (QStringList{"Rent"}));
  // The summary still covers the whole month.
  EXPECT_TRUE(panel->summary()->transfersNote().contains(QStringLiteral("$50.00")));
  click(panel->chip(ScheduleKind::transfer));
  EXPECT_EQ(listedNames(), (QStringList{"Save"}));
  // A paused transfer still counts as a scheduled one.
  pauseSchedule("save");
  // The change was made in the database and reaches the panel through events, unlike a chip click.
  settle();
  EXPECT_EQ(panel->kindFilter(), ScheduleKind::transfer);
  ASSERT_TRUE(panel->chip(ScheduleKind::transfer));
  // With none left the filter falls back to all in the same build.
  hideSchedule("save");
  settle();
  // No value stands for all kinds, the same value that selects the "all" chip.
  EXPECT_EQ(panel->kindFilter(), std::nullopt);
  EXPECT_FALSE(panel->chip(ScheduleKind::transfer));
  EXPECT_TRUE(panel->chip(std::nullopt)->isHighlighted());
  EXPECT_EQ(listedNames(), (QStringList{"Rent"}));
  // A kind without items this month.
  click(panel->chip(ScheduleKind::subscription));
  EXPECT_EQ(panel->list()->emptyMessage(), QStringLiteral("Nothing scheduled this month."));
  // A tap opens the row's kind.
  click(panel->chip(std::nullopt));
  click(panel->list()->rows().front());
  // Exactly one entry: the chip clicks above changed the filter without opening anything.
  EXPECT_EQ(opened, (std::vector<ScheduleKind>{ScheduleKind::bill}));
}

TEST_F(ScheduleOverviewTest, HidingDoneWhenAllIsDone) {
  addBill("rent", "Rent", 1200, 3);
  paidOnJanuaryThird("rent", 1200);
  openPanel(1200);
  ASSERT_EQ(panel->list()->rows().size(), 1);
  // The list answers within this call, so the checks below need no pumping.
  panel->showDoneSwitch()->setChecked(false);
  EXPECT_FALSE(panel->showDone());
  EXPECT_EQ(panel->list()->emptyMessage(), QStringLiteral("Everything this month is done."));
  // The summary still counts it.
  EXPECT_EQ(tileCaptions(*panel->summary())[0], QStringLiteral("1/1 item"));
}

// The tiles count the bills and subscriptions of the list; the month's
// passed transfer, with nothing recorded for it, is not in the done group.
TEST_F(ScheduleOverviewTest, TheTilesCountTheListedBillsAndSubscriptions) {
  addThreeAccounts();
  addBill("rent", "Rent", 1200, 3);
  paidOnJanuaryThird("rent", 1200);
  addBill("power", "Power", 80, 5);
  paidOnJanuaryThird("power", 80);
  addBill("water", "Water", 40, 20);
  // Due on January 10, already past, so the transfer is listed but must not raise any count below.
  addSchedule("save", "monthly", 10);
  openPanel(1200);
  // Counted from the rows themselves, so the tiles are held against what the list really shows.
  int bills = 0, paidBills = 0;
  for (const schedule::ScheduleRow* r : panel->list()->rows()) {
    const ScheduleItem& i = r->item();
    if (i.kind != ScheduleKind::bill && i.kind != ScheduleKind::subscription) continue;
    ++bills;
    if (i.isDone()) ++paidBills;
  }
  // Fixes the numbers that the captions below are written for. If the listed rows changed, this
  // fails first and names the cause.
  ASSERT_EQ(bills, 3);
  ASSERT_EQ(paidBills, 2);
  // Collected in a list so that a missing or a doubled done header fails the comparison too.
  QStringList doneHeader;
  for (const auto* h : panel->list()->headers())
    if (h->group() == schedule::ScheduleGroup::done) doneHeader << h->countText();
  EXPECT_EQ(doneHeader, QStringList{QStringLiteral("2 items")});
  EXPECT_EQ(tileCaptions(*panel->summary()), (QStringList{"2/3 items", "1 left", "3 items"}));
}

TEST_F(ScheduleOverviewTest, AToggleKeepsTheBuiltPartsAndAMonthStepReplacesThem) {
  addBill("rent", "Rent", 1200, 3);
  addBill("power", "Power", 80, 20);
  paidOnJanuaryThird("rent", 1200);
  openPanel(1200);
  // Rent is due earlier but is paid, so its group puts it last.
  EXPECT_EQ(listedNames(), (QStringList{"Power", "Rent"}));
  // These pointers become null if a widget is destroyed, so the checks below tell a part that was
  // kept from one that was built again.
  const QPointer<schedule::ScheduleSummary> summary = panel->summary();
  const QPointer<schedule::ScheduleRow> power = panel->list()->rows().front();
  const QPointer<QCheckBox> toggle = panel->showDoneSwitch();
  toggle->toggle();
  EXPECT_EQ(listedNames(), (QStringList{"Power"}));
  toggle->toggle();
  settle();
  EXPECT_EQ(listedNames(), (QStringList{"Power", "Rent"}));
  // Being listed is not enough: a row that was hidden by the first toggle must also be visible
  // again.
  EXPECT_TRUE(panel->list()->rows().back()->isVisibleTo(panel));
  EXPECT_EQ(panel->summary(), summary.data());
  EXPECT_EQ(panel->list()->rows().front(), power.data());
  EXPECT_EQ(panel->showDoneSwitch(), toggle.data());
  // Another month shows its own items and summary.
  click(panel->monthNav()->findChild<QToolButton*>("nextMonth"));
  settle();
  EXPECT_EQ(panel->monthNav()->label(), QStringLiteral("Feb 2025"));
  EXPECT_TRUE(panel->summary()->findChildren<QLabel*>("summaryHeading").at(1)->text().endsWith(QStringLiteral("FEB")));
  // Null by now, since the old month's summary was destroyed and not just hidden.
  EXPECT_FALSE(summary);
  // The January payment does not carry over, so both bills are open in February and stand by due
  // day: the 3rd before the 20th.
  EXPECT_EQ(listedNames(), (QStringList{"Rent", "Power"}));
}

TEST_F(ScheduleOverviewTest, StepsBackFromJanuary) {
  openPanel(1200);
  EXPECT_EQ(panel->monthNav()->label(), QStringLiteral("Jan 2025"));
  click(panel->monthNav()->findChild<QToolButton*>("previousMonth"));
  settle();
  EXPECT_EQ(panel->monthNav()->label(), QStringLiteral("Dec 2024"));
  EXPECT_TRUE(panel->summary()->findChildren<QLabel*>("summaryHeading").at(1)->text().endsWith(QStringLiteral("DEC")));
  // Two steps without a settle between them, from December through January to February. The second
  // must count from the month the first moved to, even though its data may not have arrived.
  click(panel->monthNav()->findChild<QToolButton*>("nextMonth"));
  click(panel->monthNav()->findChild<QToolButton*>("nextMonth"));
  settle();
  EXPECT_EQ(panel->monthNav()->label(), QStringLiteral("Feb 2025"));
}

TEST_F(ScheduleOverviewTest, WideFromNineHundredPixels) {
  // Built parts are replaced, not reused: only the shown ones count.
  auto columns = [this] {
    QList<QScrollArea*> out;
    for (QScrollArea* s : panel->findChildren<QScrollArea*>())
      if (s->isVisibleTo(window.get())) out << s;
    return out;
  };
  // One pixel below the threshold, with a single scrolling column.
  openPanel(899);
  EXPECT_FALSE(panel->isWide());
  EXPECT_EQ(columns().size(), 1);
  window->resize(900, 900);
  pumpEvents();
  EXPECT_TRUE(panel->isWide());
  // Fatal, because the next check takes the last column. That one is the summary, which has a
  // fixed width.
  ASSERT_EQ(columns().size(), 2);
  EXPECT_EQ(columns().back()->width(), BillsOverviewPanel::kSummaryWidth);
  // Back over the same threshold, so the switch must work in both directions and not just once.
  window->resize(899, 900);
  pumpEvents();
  EXPECT_FALSE(panel->isWide());
}

TEST_F(ScheduleOverviewTest, DismissedTypeCardsStayHidden) {
  openPanel(1200);
  ASSERT_TRUE(panel->typeCards());
  click(panel->typeCards()->dismissButton());
  settle();
  EXPECT_FALSE(panel->typeCards());
  // The accessor may be empty while the old widget still exists, so the widget itself is looked
  // for: it has to be gone or hidden.
  EXPECT_FALSE(panel->findChild<schedule::ScheduleTypeCards*>() &&
               panel->findChild<schedule::ScheduleTypeCards*>()->isVisibleTo(window.get()));
  // A new provider on the same database reads the dismissal back.
  openPanel(600);
  EXPECT_FALSE(panel->typeCards());
}

}  // namespace
