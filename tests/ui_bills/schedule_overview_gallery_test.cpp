// Renders the schedule overview's parts and the panel to PNG files under
// the build folder (test-output/gallery).
#include <QScrollArea>
#include <QVBoxLayout>

#include "schedule_overview_fixture.h"
#include "features/bills/ui/overview/components/paycheck_presets_section.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

namespace {

// Ten statuses over the four kinds, with dates out of order and on both sides of January 15, so
// sorting and grouping are left to the widgets. Some items are there for the layout: an empty
// name, a name too long for its row, amounts with and without cents, and notes with characters
// outside ASCII.
QList<ScheduleItem> everyStatus() {
  return {
      scheduleItem(ScheduleKind::bill, ScheduleStatus::overdue, 1450, day(2025, 1, 12), "Rent"),
      scheduleItem(ScheduleKind::paycheck, ScheduleStatus::expected, 2140.55, day(2025, 1, 14), "Acme Corp"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::upcoming, 96.2, day(2025, 1, 15), "City Power & Light",
                   QString("Autopay · Checking")),
      scheduleItem(ScheduleKind::subscription, ScheduleStatus::upcoming, 15.99, day(2025, 1, 16), "Streaming"),
      scheduleItem(ScheduleKind::transfer, ScheduleStatus::awaiting, 250, day(2025, 1, 10), "Emergency fund"),
      scheduleItem(ScheduleKind::paycheck, ScheduleStatus::expected, 2140.55, day(2025, 1, 28), "Acme Corp"),
      scheduleItem(ScheduleKind::subscription, ScheduleStatus::upcoming, 9.99, day(2025, 1, 25),
                   "A subscription with a very long name that has to be cut"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::notLogged, 60, day(2025, 1, 8), "Water"),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::paid, 80, day(2025, 1, 2), "Internet", QString("Card ··4242")),
      scheduleItem(ScheduleKind::bill, ScheduleStatus::pending, 45, day(2025, 1, 5), "Phone"),
      scheduleItem(ScheduleKind::subscription, ScheduleStatus::skipped, 12, day(2025, 1, 9), "Gym"),
      scheduleItem(ScheduleKind::paycheck, ScheduleStatus::received, 2140.55, day(2025, 1, 1), "Acme Corp"),
      scheduleItem(ScheduleKind::transfer, ScheduleStatus::paid, 300, day(2025, 1, 3), "Car fund"),
      scheduleItem(ScheduleKind::transfer, ScheduleStatus::passed, 100, day(2025, 1, 4), ""),
  };
}

// A board: a column of samples in a scroll area, as the Bills screen
// holds them, so wrapping parts get the height their width needs.
struct Board {
  std::unique_ptr<QWidget> window;
  // Belongs to the content widget inside the window, so it is valid only as long as the board is.
  QVBoxLayout* column;
  Board(int width, int height) : window(makeWindow(width, height)) {
    window->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(window.get());
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the width of the view. Otherwise it would keep its own preferred width
    // and the wrapping parts would not be tried at the width asked for.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(content);
    outer->addWidget(scroll);
  }
  void shoot(const QString& name) {
    // The stretch takes up the spare height and keeps the samples at the top. It must come last,
    // so a board is filled first and shot once.
    column->addStretch(1);
    saveGalleryShot(window.get(), name);
  }
};

// Adds nothing to the fixture; it gives the pictures a test suite name of their own.
class ScheduleGallery : public ScheduleOverviewTest {};

TEST_F(ScheduleGallery, Parts) {
  const QList<ScheduleItem> items = everyStatus();
  // The narrow and the wide form of each part. Each block has its own board, which is gone before
  // the next is built, and the width in the file name keeps the pictures from overwriting each
  // other.
  for (int width : {380, 760}) {
    const QString w = QString::number(width);
    {
      Board b(width, 1400);
      // The time is passed in, so the picture does not change with the day the test is run.
      b.column->addWidget(new schedule::ScheduleList(items, kNow, {.emptyText = "Nothing scheduled this month."}));
      b.shoot("schedule_01_list_" + w);
    }
    {
      Board b(width, 1200);
      b.column->addWidget(new schedule::ScheduleSummary(items, kNow, "Jan"));
      b.shoot("schedule_02_summary_overview_" + w);
    }
    {
      Board b(width, 1000);
      // The summary for one kind is given only items of that kind, so they are picked out here.
      // Bills are shown with a footer and transfers without, which puts both forms in one picture.
      QList<ScheduleItem> bills;
      for (const ScheduleItem& i : items)
        if (i.kind == ScheduleKind::bill) bills << i;
      b.column->addWidget(new schedule::ScheduleSummary(bills, kNow, "January", ScheduleKind::bill,
                                                        makeLabel("Footer of the kind tab", TextRole::BodySmall, true)));
      QList<ScheduleItem> transfers;
      for (const ScheduleItem& i : items)
        if (i.kind == ScheduleKind::transfer) transfers << i;
      b.column->addWidget(new schedule::ScheduleSummary(transfers, kNow, "January", ScheduleKind::transfer));
      b.shoot("schedule_03_summary_kind_" + w);
    }
    {
      // The window is 40 pixels wider than the name says: 420 and 800 for the files marked 380 and
      // 760.
      Board b(width + 40, 860);
      // Both values of the flag are drawn one above the other, followed by an explainer for each
      // kind.
      b.column->addWidget(new schedule::ScheduleTypeCards(true, {}));
      b.column->addSpacing(12);
      b.column->addWidget(new schedule::ScheduleTypeCards(false, {}));
      for (ScheduleKind k : schedule::kAllKinds) {
        b.column->addSpacing(12);
        b.column->addWidget(new schedule::ScheduleTabExplainer(k, {}));
      }
      b.shoot("schedule_04_cards_explainers_" + w);
    }
  }
  // A companion only describes an insert. The row is read back because the section takes complete
  // presets.
  auto preset = [this](const QString& id, const QString& name, const QString& freq) {
    auto p = PaycheckPresetsCompanion::insert(id, name, 2140.55, clock.now(), clock.now());
    p.payFrequency = freq;
    db.insert(p);
    return *db.selectOne<PaycheckPreset>("WHERE id = ?", {id});
  };
  // Filled before the loop over the widths, so each id is inserted once. A braced list is
  // evaluated left to right, which keeps the inserts in the order written.
  const std::vector<PaycheckPreset> presets{preset("a", "Acme Corp", "biweekly"), preset("b", "Side gig", "irregular"),
                                            preset("c", "Weekend job", "weekly")};
  // Only "a" has been paid before, so the section shows one preset with a last paycheck and two
  // without.
  auto last = [](const QString& id) -> std::optional<QDateTime> {
    if (id == "a") return day(2025, 1, 3);
    return std::nullopt;
  };
  for (int width : {380, 760}) {
    Board b(width, 420);
    b.column->addWidget(new schedule::PaycheckPresetsSection(presets, last, kNow, {}));
    b.column->addSpacing(16);
    // The same section without presets, to show its empty form under the filled one.
    b.column->addWidget(new schedule::PaycheckPresetsSection({}, last, kNow, {}));
    b.shoot("schedule_05_presets_" + QString::number(width));
  }
}

TEST_F(ScheduleGallery, Panel) {
  addThreeAccounts();
  // Due days 1, 16 and 27 lie on both sides of the fixture's January 15, so the panel has both
  // earlier and later bills to draw.
  addBill("rent", "Rent", 1450, 1);
  addBill("power", "City Power & Light", 96.2, 16);
  addBill("water", "Water", 60, 27);
  addSchedule("save", "monthly", 20);
  auto sub = SubscriptionsCompanion::insert("music", "Music streaming", 10.99, clock.now());
  sub.billingCycle = QString("monthly");
  sub.billingDay = std::optional<qint64>(18);
  db.insert(sub);
  auto preset = PaycheckPresetsCompanion::insert("acme", "Acme Corp", 2140.55, clock.now(), clock.now());
  preset.payFrequency = QString("biweekly");
  db.insert(preset);
  auto paid = IncomePeriodsCompanion::insert("p1", 2900, 2140.55, "salary", localMs(2025, 1, 3), clock.now());
  // The link to the preset is set by hand, as it is not part of the insert call. It ties the
  // income of January 3 to "acme".
  paid.presetId = QString("acme");
  db.insert(paid);
  // Each round builds a new provider and window over the same rows, so the two pictures differ
  // only in width. The height is the same for both.
  for (int width : {600, 1200}) {
    openPanel(width, 1000);
    saveGalleryShot(window.get(), "schedule_06_panel_" + QString::number(width));
  }
}

}  // namespace
