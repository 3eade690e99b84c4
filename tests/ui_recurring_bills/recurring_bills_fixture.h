/*
 * Gives the scheduled payments tests a shared ground: plain row builders for logic that needs no
 * database, and a fixture that runs the real screen over an encrypted database. SetUp fixes the
 * clock, opens the database and starts the session; the add helpers then write through the DAOs,
 * and openScreen shows the widget that reads those rows. Database work and widget updates meet in
 * settle(), so a test calls it after an action and before it looks at widgets. Window, session,
 * clock and launcher are shared state, and TearDown takes them apart in a fixed order.
 */
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/bills/ui/bills_screen.h"
#include "features/recurring_bills/bill_checklist_logic.h"
#include "features/recurring_bills/ui/bill_payment_dialogs.h"
#include "features/recurring_bills/ui/components/bill_checklist.h"
#include "features/recurring_bills/ui/components/planned_transfers_section.h"
#include "features/recurring_bills/ui/recurring_bills_screen.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_services.h"

namespace cw::test {

// Reads the date and time in the process's local zone, so the result depends on the New York
// setting that SetUp asserts. Months count from 1, and the default hour is noon, which keeps a
// plain date well away from midnight.
inline qint64 localMs(int y, int m, int d, int h = 12, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// A bill row as the checklist reads it (no database).
inline RecurringBill billRow(const QString& id, const QString& name, int dueDay, double amount,
                             qint64 createdAt = localMs(2025, 1, 1)) {
  // The braces value-initialise the row, so fields not assigned below hold zero, empty or unset
  // values rather than garbage.
  RecurringBill b{};
  b.id = id;
  b.type = QStringLiteral("bill");
  b.name = name;
  b.expectedAmount = amount;
  b.dueDayOfMonth = dueDay;
  b.paymentMethod = QStringLiteral("debit");
  b.isActive = 1;
  b.currency = QStringLiteral("USD");
  b.frequency = QStringLiteral("monthly");
  b.createdAt = createdAt;
  b.lastModified = createdAt;
  return b;
}

// The id is built from the bill id and the status, so two rows for one bill with the same status
// share an id; change p.id when a test needs both.
inline RecurringBillPayment paymentRow(const QString& billId, double amount, const QString& status,
                                       qint64 datePaid = localMs(2026, 6, 3)) {
  RecurringBillPayment p{};
  p.id = billId + QStringLiteral("-p-") + status;
  p.billId = billId;
  p.amountPaid = amount;
  p.datePaid = datePaid;
  // The billing month follows the paid date: the default of 3 June 2026 gives June 2026. A payment
  // made in one month for another needs this field overwritten afterwards.
  p.billingMonth = bills::ShownMonth::containing(QDateTime::fromMSecsSinceEpoch(datePaid).date()).billingMonth();
  p.status = status;
  p.currency = QStringLiteral("USD");
  p.lastModified = datePaid;
  return p;
}

// An unlocked session on a fresh encrypted database, the clock on
// 10 June 2026 in New York, and a recording launcher.
class RecurringBillsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedClockOverride> clock;
  std::unique_ptr<QWidget> window;
  RecordingLauncher launcher;

  // Order matters here. The zone check comes first because localMs relies on it, and the clock is
  // fixed before the database and session exist so that whatever reads the time sees 10 June 2026,
  // 9:30.
  void SetUp() override {
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
    clock = std::make_unique<ScopedClockOverride>(localMs(2026, 6, 10, 9, 30));
    widgetServices().launcher = &launcher;
    // One random key both opens the file and is handed to the session, so each test has a database
    // that no other key opens.
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("r.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    // The bill and transfer editors belong to the schedule, opened by name.
    registerScheduleForms();
  }
  // Widgets go first, while the session they read from still exists; the session and the launcher
  // pointer are cleared last.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    // Objects passed to deleteLater() can stay queued when no event loop is running, so their
    // deletion is asked for by event type. Otherwise they could outlive the session cleared on the
    // next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppSession::clear();
    // The widget services are global and hold the address of a fixture member, which would dangle
    // once this test object is destroyed.
    widgetServices().launcher = nullptr;
  }

  // Valid only between initialize() in SetUp and clear() in TearDown, since it goes through the
  // current session.
  AppDatabase& db() { return AppSession::current()->database(); }
  RecurringBillsDao& dao() { return recurringBillsDao(db()); }

  QString addAccount(const QString& id, const QString& name) {
    db().insert(BankAccountsCompanion::insert(id, name, clock->now()));
    return id;
  }
  QString addCard(const QString& id, const QString& name, std::optional<QString> lastFour = std::nullopt) {
    auto c = CreditCardsCompanion::insert(id, name, clock->now());
    if (lastFour) c.lastFour = *lastFour;
    db().insert(c);
    return id;
  }
  // Returns the id that the DAO assigns. The bill counts as created at the overridden clock time,
  // so a test that wants an earlier due day to be overdue must move created_at back.
  QString addBill(const QString& name, int dueDay, double amount, std::optional<QString> url = std::nullopt) {
    BillInput in;
    in.name = name;
    in.expectedAmount = amount;
    in.dueDayOfMonth = dueDay;
    in.paymentMethod = QStringLiteral("debit");
    in.managementUrl = url;
    return dao().insertBill(in);
  }
  // The default accounts "chk" and "sav" are only ids; this helper does not create them, so call
  // addAccount first where their names matter.
  QString addTransfer(const QString& name, int day, double amount, const QString& from = "chk",
                      const QString& to = "sav") {
    PlannedTransferInput in;
    in.name = name;
    in.amount = amount;
    in.dueDayOfMonth = day;
    in.fromAccountId = from;
    in.toAccountId = to;
    return dao().insertTransfer(in);
  }
  // Dereferences the result directly, so the id must belong to an existing row.
  RecurringBill bill(const QString& id) { return *db().selectOne<RecurringBill>("WHERE id = ?", {id}); }
  // Reads the first column of the first row, so the query must return at least one row, as a COUNT
  // without GROUP BY does.
  qint64 count(const char* sql) { return db().customSelect(QString::fromLatin1(sql), {}).front().at(0).toInteger(); }
  qint64 visibleExpenses() { return count("SELECT COUNT(*) FROM expenses WHERE is_hidden = 0"); }
  qint64 visibleCharges() { return count("SELECT COUNT(*) FROM cc_charges WHERE is_hidden = 0"); }
  qint64 paymentRows() { return count("SELECT COUNT(*) FROM recurring_bill_payments WHERE is_hidden = 0"); }
  // Matches the month of the clock set in SetUp; a test that moves the clock to another month
  // needs its own key.
  qint64 junePaymentKey() { return bills::ShownMonth{2026, 6}.billingMonth(); }

  // Assigning the new window destroys the previous one with its children, so pointers to widgets
  // from an earlier call are no longer valid.
  QWidget* showWindow(int width, int height = 820) {
    window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    return window.get();
  }
  // The screen filling a window of that width, its streams delivered.
  RecurringBillsScreen* openScreen(int width = 1200, int height = 820) {
    QWidget* w = showWindow(width, height);
    auto* layout = new QVBoxLayout(w);
    // Without margins the screen gets the exact window width, which the tests around the 720 pixel
    // breakpoint depend on.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new RecurringBillsScreen;
    layout->addWidget(screen);
    settle();
    return screen;
  }
  // The first pass lets pending work run, the middle step deletes replaced widgets, and the last
  // pass handles what those deletions set off. Without the middle step, findChild could still
  // return a widget that is on its way out.
  void settle() {
    pumpEvents(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(2);
  }
  // Gives an empty string when no snackbar is current, so callers can test for silence with
  // isEmpty(). The window must exist.
  QString snack() const {
    Snackbar* s = Snackbar::current(window.get());
    return s ? s->text() : QString();
  }
  // Finds the first descendant of that type, or null if there is no window or no such dialog. Call
  // settle() after closing a dialog, or the old one may still be found.
  template <typename T>
  T* dialog() const {
    return window ? window->findChild<T*>() : nullptr;
  }
  // Every later insert into that table fails.
  void failInserts(const char* table) {
    // The arg() call fills both places, so "expenses" gives a trigger fail_expenses on expenses.
    // The name goes into the SQL as text and must be a plain table name.
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT "
                                        "RAISE(ABORT, 'disk I/O error'); END")
                             .arg(QLatin1String(table)),
                         {}, {});
  }
};

// Skips hidden rows and returns the first match or null. Fetch the row again after a change to the
// data, because the checklist may have rebuilt its rows.
inline BillRow* rowNamed(BillChecklist* checklist, const QString& name) {
  for (BillRow* r : checklist->rows())
    if (!r->isHidden() && r->bill().name == name) return r;
  return nullptr;
}

inline QStringList labelTexts(const QWidget* parent, const QString& objectName) {
  QStringList out;
  for (QLabel* l : parent->findChildren<QLabel*>(objectName))
    if (!l->isHidden() || !l->parentWidget()->isHidden()) out << l->text();
  return out;
}

// findText matches the whole text with case by default. With no match the box keeps its selection
// and the result is false.
inline bool chooseOption(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text);
  if (i < 0) return false;
  combo->setCurrentIndex(i);
  pumpEvents();
  return true;
}

}  // namespace cw::test
