// The Schedule as the app opens it, with more rows than its window shows:
// the overview's list is laid out (its scroll bar decided) before its first
// frame, so no row is painted at one width and again at another.
#include <QScrollArea>
#include <QScrollBar>

#include "balance_screens_fixture.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/core.h"

namespace cw::test {
namespace {

// The widths each schedule row was painted at.
class RowPaints : public QObject {
 public:
  QHash<const QObject*, QSet<int>> widths;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      if (auto* row = qobject_cast<schedule::ScheduleRow*>(o)) widths[row].insert(row->width());
    return false;
  }
};

class ScheduleFirstFrameWiring : public BalanceScreensWiring {};

TEST_F(ScheduleFirstFrameWiring, TheOverviewsRowsArePaintedOnlyAtTheirFinalWidth) {
  clock.set(walkMs(2026, 6, 20, 10));
  for (int day = 1; day <= 16; ++day) {
    BillInput bill;
    bill.name = QStringLiteral("Bill %1").arg(day);
    bill.expectedAmount = 10 * day;
    bill.dueDayOfMonth = day;
    recurringBillsDao(db()).insertBill(bill);
  }
  showNavigator(QStringLiteral("/dashboard"), 1200, 700);
  RowPaints paints;
  qApp->installEventFilter(&paints);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
  BillsOverviewPanel* panel = nullptr;
  ASSERT_TRUE(waitFor([&] {
    panel = nav->topPage()->findChild<BillsOverviewPanel*>();
    return panel && !panel->isLoading() && !paints.widths.isEmpty();
  }));
  pumpEvents();
  qApp->removeEventFilter(&paints);
  // The list's column scrolls, so its bar took its width before the rows.
  bool scrolls = false;
  for (QScrollArea* s : panel->findChildren<QScrollArea*>())
    if (s->isVisibleTo(panel) && s->verticalScrollBar()->isVisibleTo(panel) && s->widget()->isAncestorOf(panel->list()))
      scrolls = true;
  EXPECT_TRUE(scrolls);
  const QList<schedule::ScheduleRow*> rows = shownIn<schedule::ScheduleRow>(panel);
  ASSERT_FALSE(rows.isEmpty());
  int painted = 0;
  for (const schedule::ScheduleRow* row : rows) {
    if (!paints.widths.contains(row)) continue;  // below the fold
    ++painted;
    EXPECT_EQ(paints.widths.value(row), QSet<int>{row->width()}) << row->name().toStdString();
  }
  EXPECT_GE(painted, 5);
}

}  // namespace
}  // namespace cw::test
