/*
 * Builds the overview panel over a test database and fixes its time at January 15, 2025, so that
 * statuses and dates come out the same on every run. Tests add their rows first and then call
 * openPanel(), which makes a fresh provider and window and waits for the load; the list can be
 * read after that. The panel refers to the provider and belongs to the window, so the window must
 * go before the provider. Parts shown without a database take their items from scheduleItem() and
 * their time from kNow.
 */
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../daos_plans/plans_fixture.h"
#include "../support/new_york_time.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/schedule/schedule_dates.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/overview/components/schedule_list.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/components/tab_explainer.h"
#include "features/bills/ui/overview/core.h"
#include "features/bills/ui/overview/schedule_style.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::test {

inline QDateTime day(int y, int m, int d) { return localMidnight(QDate(y, m, d)); }

// The moment the overview parts are shown at.
inline const QDateTime kNow = QDateTime(QDate(2025, 1, 15), QTime(9, 0));

inline schedule::ScheduleItem scheduleItem(schedule::ScheduleKind kind, schedule::ScheduleStatus status, double amount,
                                           const QDateTime& date, const QString& name = QStringLiteral("Item"),
                                           std::optional<QString> note = std::nullopt) {
  schedule::ScheduleItem i;
  // Name and date together make the id, so paychecks of one name on January 14 and 28 stay
  // distinct. Two items with the same name and date would share an id.
  i.sourceId = name + date.toString();
  i.kind = kind;
  i.name = name;
  i.date = date;
  i.amount = amount;
  i.status = status;
  i.note = std::move(note);
  return i;
}

// A database with the clock on Jan 15, 2025, in New York time, and the
// panel over a provider of it.
class ScheduleOverviewTest : public PlansTest {
 protected:
  std::unique_ptr<QWidget> window;
  std::unique_ptr<BillsOverviewProvider> provider;
  // Owned by the window through its layout. It dangles after the window is reset, until
  // openPanel() sets it again.
  BillsOverviewPanel* panel = nullptr;
  std::vector<schedule::ScheduleKind> opened;

  void SetUp() override {
    // localMs() and the expected dates rely on this zone. A failure here keeps the test body from
    // running.
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
    clock.set(localMs(2025, 1, 15, 12));
  }
  void TearDown() override {
    // Members are destroyed in reverse order, which would take the provider before the window.
    // Resetting by hand keeps the provider alive while the panel goes.
    window.reset();
    provider.reset();
    pumpEvents();
  }

  QString addBill(const QString& id, const QString& name, double amount, int dueDay) {
    db.insert(RecurringBillsCompanion::insert(id, name, amount, dueDay, "check", localMs(2024, 1, 1), clock.now()));
    return id;
  }
  // A posted payment of the bill on 3 January 2025.
  void paidOnJanuaryThird(const QString& billId, double amount) {
    auto p = RecurringBillPaymentsCompanion::insert(billId + "-pay", billId, amount, localMs(2025, 1, 3),
                                                    localMs(2025, 1, 1), clock.now());
    p.status = QString("posted");
    db.insert(p);
  }
  void pauseSchedule(const QString& id) {
    db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = ?", {id}, {"recurring_bills"});
  }
  void hideSchedule(const QString& id) {
    db.customStatement("UPDATE recurring_bills SET is_hidden = 1 WHERE id = ?", {id}, {"recurring_bills"});
  }

  BillsOverviewPanel* openPanel(int width, int height = 900) {
    // A second call has to drop the old panel before its provider is replaced in the next line.
    window.reset();
    provider = std::make_unique<BillsOverviewProvider>(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
    window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    panel = new BillsOverviewPanel(*provider, [this](schedule::ScheduleKind k) { opened.push_back(k); });
    layout->addWidget(panel);
    settle();
    return panel;
  }
  static void settle() { pumpEvents(8); }

  // Item names of the list, top to bottom.
  QStringList listedNames() const {
    QStringList out;
    for (const schedule::ScheduleRow* r : panel->list()->rows()) out << r->item().name;
    return out;
  }
};

}  // namespace cw::test
