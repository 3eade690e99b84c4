// Renders the detail sheet (as a side panel and as a page), both transfer
// link pickers and a row menu to PNG files under test-output/gallery.
#include <QMenu>

#include "features/bills/ui/kind_tab/components/kind_menu.h"
#include "features/bills/ui/kind_tab/components/transfer_link_picker.h"
#include "kind_actions_fixture.h"

using namespace cw;
using namespace cw::test;
using schedule::ScheduleKind;

namespace {

// The fixture's seed() must run before any provider is opened, so that the first picture already
// shows loaded data.
class ScheduleActionsGallery : public KindActionsTest {
 protected:
  void seed() {
    addAccount("A", "Everyday Checking");
    addAccount("B", "Rainy Day Savings");
    addSub("s", "Streaming Plus Family Plan", 18, QString("card-1"));
    db.customStatement("UPDATE subscriptions SET notify_enabled = 1, notify_days_before = 2 WHERE id = 's'", {},
                       {"subscriptions"});
    // November is left out here and filled by the expense e1 below, so charges and expenses
    // together give six months in a row, August to January. The amounts rise by a dollar per
    // charge, 15.99 to 19.99, which gives the bars different heights.
    const int months[][2] = {{2024, 8}, {2024, 9}, {2024, 10}, {2024, 12}, {2025, 1}};
    int n = 0;
    for (const auto& ym : months) {
      addCharge("c" + QString::number(n), 15.99 + n, localMs(ym[0], ym[1], 18, 9), QString("s"));
      ++n;
    }
    addLinkedExpense("e1", 15.99, localMs(2024, 11, 18, 9), QString("s"));
    addSchedule("t", "monthly", 10);
    db.customStatement("UPDATE recurring_bills SET expected_amount = 100, name = 'Emergency fund' WHERE id = 't'", {},
                       {"recurring_bills"});
    // The schedule is due on the 10th and expects 100. One transfer comes a day later, the other
    // five days later and 5 dollars over, so the picker has a row with a difference to show.
    addTransferRow("near", localMs(2025, 1, 11, 9), std::nullopt);
    addTransferRow("far", localMs(2025, 1, 15, 9), std::nullopt);
    db.customStatement("UPDATE bank_transfers SET amount = 105 WHERE id = 'far'", {}, {"bank_transfers"});
  }
};

TEST_F(ScheduleActionsGallery, SheetPickersAndMenu) {
  seed();
  // 600 pixels is where the sheet changes from page to side panel, so 1200 gives the panel and 500
  // the page.
  for (int width : {1200, 500}) {
    window = makeWindow(width, 820);
    window->setAutoFillBackground(true);
    openProvider();
    schedule::showScheduleDetail(window.get(), *provider, ScheduleKind::subscription, "s");
    // The panel slides in over kSlideMs. A shot taken sooner would catch it halfway.
    QTest::qWait(ModalOverlay::kSlideMs + 80);
    settle();
    saveGalleryShot(window.get(), "schedule_actions_01_sheet_" + QString::number(width));
    // The panel sits in an overlay and the page does not, so overlays are finished first and a
    // sheet that is still open is then closed directly.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    if (auto* sheet = openSheet()) sheet->close();
    settle();
    // Deferred deletes wait for the event loop to take them up. Sending them here destroys the old
    // sheet before the next round replaces its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  window = makeWindow(760, 640);
  window->setAutoFillBackground(true);
  openProvider();
  schedule::showTransferLinkPicker(window.get(), *provider->transfer("t"), nyDay(2025, 1, 10));
  settle();
  saveGalleryShot(window.get(), "schedule_actions_02_link_picker");
  topOverlay(window.get())->finish();
  settle();
  schedule::showScheduleForTransferPicker(window.get(), *db.selectOne<BankTransfer>("WHERE id = 'near'"));
  settle();
  saveGalleryShot(window.get(), "schedule_actions_03_schedule_picker");
  topOverlay(window.get())->finish();
  settle();

  schedule::ScheduleItem overdue = itemOf("t");
  schedule::KindMenu menu(schedule::actionsFor(overdue, *provider, QDateTime(QDate(2025, 1, 15), QTime(12, 0))), {});
  ASSERT_TRUE(menu.menu());
  // popup() returns at once, while exec() would block the test until the menu closed.
  menu.menu()->popup(QPoint(0, 0));
  settle();
  saveGalleryShot(menu.menu(), "schedule_actions_04_menu");
  menu.menu()->close();
}

}  // namespace
