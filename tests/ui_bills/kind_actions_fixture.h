/*
 * Gives each kind-action test its own session, window and provider, and swaps the global table of
 * form callbacks for lambdas that write down their calls. A test adds rows with the add helpers,
 * calls openProvider, then sends an action through run and reads `opened`, `confirmations` or the
 * database. The order matters: run and itemOf dereference `provider`, which is null until
 * openProvider has been called. Rows added after that need a settle before the provider's items
 * are read.
 */
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../daos_plans/plans_fixture.h"
#include "../support/new_york_time.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/schedule/schedule_dates.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/kind_tab/components/detail_sections.h"
#include "features/bills/ui/kind_tab/components/detail_sheet.h"
#include "features/bills/ui/kind_tab/kind_action_forms.h"
#include "features/bills/ui/kind_tab/kind_actions.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"

namespace cw::test {

inline QDateTime nyDay(int y, int m, int d) { return localMidnight(QDate(y, m, d)); }

// A session on a database with the clock on Jan 15, 2025 (New York), a
// shown window, a provider for January without pending-row writes, and
// doubles in the kind actions' table of other features' forms that record
// what was opened.
class KindActionsTest : public PlansTest {
 protected:
  std::unique_ptr<QWidget> window;
  std::unique_ptr<BillsOverviewProvider> provider;
  // Copy of the form table taken before the doubles go in. The table is reached through a
  // reference and outlives the test, so TearDown has to put this copy back.
  schedule::KindActionForms saved;
  QStringList opened;       // "markBillPaid b1 1735707600000", ...
  bool confirmAnswer = true;  // what the confirmation double answers
  QStringList confirmations;  // "title|message|confirm"

  void SetUp() override {
    ASSERT_TRUE(kNewYorkTimeZone);
    ensureTheme();
    clock.set(localMs(2025, 1, 15, 12));
    // The deleter does nothing because `db` belongs to the fixture; a normal shared_ptr would
    // delete an object it does not own.
    AppSession::initialize(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}),
                           std::make_shared<SecureBytes>(QByteArray(32, 'k')));
    // Must come before installDoubles, or the saved copy would hold the doubles themselves.
    saved = schedule::kindActionForms();
    installDoubles();
    window = makeWindow(1200, 800);
  }
  void TearDown() override {
    // The window is null when SetUp stopped at its assertion, since googletest still runs TearDown
    // then.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
    // Processing events by hand does not carry out deleteLater requests, so they are delivered
    // here explicitly while the window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window goes before the provider because actions hand both to the widgets they open, and
    // a sheet left in the window may still refer to the provider.
    window.reset();
    provider.reset();
    pumpEvents();
    // The doubles capture `this`; left in the table they would point at a destroyed fixture.
    schedule::kindActionForms() = saved;
    AppSession::clear();
  }

  void installDoubles() {
    schedule::KindActionForms& f = schedule::kindActionForms();
    // Each double copies `note`, which holds the fixture pointer, so the records land in this
    // test's `opened`.
    auto note = [this](const QString& s) { opened << s; };
    f.markBillPaid = [note](QWidget*, const RecurringBill& b, qint64 m) {
      note("markBillPaid " + b.id + " " + QString::number(m));
    };
    f.billHistory = [note](QWidget*, const RecurringBill& b, qint64 m) {
      note("billHistory " + b.id + " " + QString::number(m));
    };
    // Answers no at once, whatever `confirmAnswer` says, so archiving a bill leaves a record here
    // and goes no further.
    f.confirmArchiveBill = [note](QWidget*, const RecurringBill& b, std::function<void(bool)> done) {
      note("confirmArchiveBill " + b.id);
      done(false);
    };
    f.launchBillUrl = [note](QWidget*, const RecurringBill& b) { note("launchBillUrl " + b.id); };
    // An empty optional means the form was opened without a row and is recorded as "none".
    f.openBillForm = [note](QWidget*, const std::optional<RecurringBill>& b) {
      note("openBillForm " + (b ? b->id : QString("none")));
    };
    f.logSubscriptionExpense = [note](QWidget*, const SubscriptionRow& s, const QDateTime& d) {
      note("logSubscriptionExpense " + s.id + " " + d.toString("yyyy-MM-dd"));
    };
    f.logSubscriptionCharge = [note](QWidget*, const SubscriptionRow& s, const QString& card, const QDateTime& d) {
      note("logSubscriptionCharge " + s.id + " " + card + " " + d.toString("yyyy-MM-dd"));
    };
    f.editSubscription = [note](QWidget*, const QString& id) { note("editSubscription " + id); };
    f.logTransfer = [note](QWidget*, const RecurringBill& s, const QDateTime& d) {
      note("logTransfer " + s.id + " " + d.toString("yyyy-MM-dd"));
    };
    f.openTransferForm = [note](QWidget*, const std::optional<RecurringBill>& t) {
      note("openTransferForm " + (t ? t->id : QString("none")));
    };
    f.logPaycheck = [note](QWidget*, const QString& id) { note("logPaycheck " + id); };
    f.editPreset = [note](QWidget*, const QString& id) { note("editPreset " + id); };
    // For account "A", a bank account, January and no record this notes "openAccount A bank
    // 2025-01 -".
    f.openAccount = [note](QWidget*, const QString& account, bool card, const QDate& month,
                           const std::optional<QString>& record) {
      note("openAccount " + account + (card ? " card " : " bank ") + month.toString("yyyy-MM") + " " +
           record.value_or("-"));
    };
    // Calls `done` before returning, so what follows the answer starts inside the same runAction
    // call. The question goes to its own list and leaves `opened` untouched.
    f.confirm = [this](QWidget*, const QString& t, const QString& m, const QString& c, std::function<void(bool)> done) {
      confirmations << t + "|" + m + "|" + c;
      done(confirmAnswer);
    };
    f.ensureNotifications = [note] { note("ensureNotifications"); };
  }

  // Calling it again destroys the previous provider, so references returned earlier must not be
  // used afterwards.
  BillsOverviewProvider& openProvider(int monthOffset = 0) {
    provider = std::make_unique<BillsOverviewProvider>(
        db, BillsOverviewProvider::Options{.createPendingTransfers = false, .monthOffset = monthOffset});
    settle();
    return *provider;
  }
  // Runs queued events so that the provider catches up with writes; call it between a write and a
  // read of its items.
  static void settle() { pumpEvents(8); }

  // The billing month the payment rows are stored under: New York midnight of January 1,
  // 1735707600000, which is 05:00 UTC.
  qint64 january() const { return localMs(2025, 1, 1); }

  // The URL is stored as given, so a test can pass blank text as well as none.
  QString addBill(const QString& id, const QString& name, int dueDay, std::optional<QString> url = {}) {
    auto b = RecurringBillsCompanion::insert(id, name, 80.0, dueDay, "check", localMs(2024, 1, 1), clock.now());
    b.managementUrl = url;
    db.insert(b);
    return id;
  }
  // Only a payment with an expense gets a paid-from account type; a skip row is added with paid 0
  // and no expense.
  QString addPayment(const QString& id, const QString& billId, qint64 month, const QString& status, double paid,
                     qint64 datePaid, std::optional<QString> expenseId = {}) {
    auto p = RecurringBillPaymentsCompanion::insert(id, billId, paid, datePaid, month, clock.now());
    p.status = status;
    p.linkedExpenseId = expenseId;
    if (expenseId) p.paidFromAccountType = QString("bank_account");
    db.insert(p);
    return id;
  }
  // Every subscription names account "A" as its source, but the account row itself is not created
  // here. Passing a card makes the primary action log a charge instead of an expense.
  QString addSub(const QString& id, const QString& name, int day, std::optional<QString> card = {}) {
    auto s = SubscriptionsCompanion::insert(id, name, 15.0, clock.now());
    s.billingCycle = QString("monthly");
    s.billingDay = std::optional<qint64>(day);
    s.linkedCardId = card;
    s.fromAccountId = QString("A");
    db.insert(s);
    return id;
  }
  QString addPreset(const QString& id, const QString& name, const QString& frequency = "monthly") {
    auto p = PaycheckPresetsCompanion::insert(id, name, 2000.0, clock.now(), clock.now());
    p.payFrequency = frequency;
    db.insert(p);
    return id;
  }
  // Without a preset the income row stands alone, with no paycheck schedule behind it.
  QString addPaycheck(const QString& id, qint64 payDate, std::optional<QString> preset, double net = 1900.0) {
    auto p = IncomePeriodsCompanion::insert(id, 2500.0, net, "salary", payDate, clock.now());
    p.presetId = preset;
    db.insert(p);
    return id;
  }

  // The provider's item of that source, or a failure.
  schedule::ScheduleItem itemOf(const QString& sourceId) {
    // Returns the first match in the provider's order, so a source with several dates in the month
    // yields just one of them.
    for (const schedule::ScheduleItem& i : provider->items())
      if (i.scheduleSourceId() == sourceId) return i;
    // This failure is not fatal: the test goes on with a default item, and later expectations may
    // fail as a result.
    ADD_FAILURE() << "no item for " << sourceId.toStdString();
    return {};
  }
  // Pass an item when the action concerns one date, such as a skip or a primary action; edit,
  // pause and archive work from the id alone.
  void run(schedule::ScheduleAction action, schedule::ScheduleKind kind, const QString& id,
           std::optional<schedule::ScheduleItem> item = std::nullopt) {
    schedule::runAction(window.get(), *provider, action, kind, id, item);
    settle();
  }
  // Looks in the open overlays first and then in the window itself; null means no sheet is open.
  schedule::ScheduleDetailView* openSheet() const {
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get()))
      if (auto* v = o->findChild<schedule::ScheduleDetailView*>()) return v;
    return window->findChild<schedule::ScheduleDetailView*>();
  }
};

}  // namespace cw::test
