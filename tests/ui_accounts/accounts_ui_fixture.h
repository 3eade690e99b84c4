/*
 * Gives the account screen tests a small working application: a fresh encrypted database in a
 * temporary directory, a session on it, a pinned clock and a window with a root navigator. SetUp
 * registers the services and screens; a test then seeds rows through the helpers, calls
 * shownWindow before pushScreen, and inspects the result with the lookup functions at the end.
 * TearDown removes the window first and the session after it, so that widgets can still reach the
 * database while they are destroyed.
 */
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/bills/ui/account_upcoming/account_upcoming.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_services.h"
#include "support/new_york_time.h"
#include "support/text_fit_check.h"

namespace cw::test {

// QDateTime reads the date and time in the process's local zone, so the result is a New York
// moment only while that zone is New York.
inline qint64 nyMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// Turns of the loop, with the deletions that rebuilt parts ask for.
inline void settle() { pumpEvents(5); }

// An unlocked session on a fresh database, a recording launcher, a root
// navigator and a pinned clock.
class AccountsUiTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingLauncher launcher;
  ScopedClockOverride clock{nyMs(2025, 3, 12, 10)};
  int checkpoints = 0;
  std::unique_ptr<QWidget> window;
  AppNavigator* nav = nullptr;

  void SetUp() override {
    ensureTheme();
    // The same random key opens the database and is given to the session; a new one is made for
    // each test.
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    // Points into this fixture, so TearDown has to reset the services before the launcher is gone.
    widgetServices().launcher = &launcher;
    registerAccountsScreens({.startCheckpoint = [this] { ++checkpoints; }});
    registerAccountUpcomingSection();
  }
  void TearDown() override {
    // Overlays are finished first, while the window they stand on still exists and the session can
    // serve whatever their closing sets off.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    AppSession::clear();
    widgetServices() = {};
    accountsScreenServices() = {};
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  // A window holding a root navigator; screens are pushed on it.
  QWidget* shownWindow(int w, int h = 800) {
    // Replaces an earlier window and the navigator on it. The navigator gets its size by hand, so
    // a test that resizes the window has to resize nav too if the pages should follow.
    window = makeWindow(w, h);
    nav = new AppNavigator(window.get());
    nav->resize(w, h);
    nav->show();
    return window.get();
  }
  template <class Screen>
  Screen* pushScreen(Screen* s) {
    nav->push(s);
    pumpEvents(3);
    return s;
  }

  QString addAccount(const QString& name, const QString& type = QStringLiteral("checking")) {
    NewBankAccount a;
    a.name = name;
    a.accountType = type;
    return bankAccountsDao(db()).insertAccount(a);
  }
  // The id must belong to an existing account; there is no answer for an unknown one.
  BankAccountWithSnapshot account(const QString& id) { return *bankAccountsDao(db()).getAccountById(id); }
  void addExpense(const QString& account, double amount, qint64 date) {
    auto e = ExpensesCompanion::insert(dao::newId(), "Shop", amount, date, clock.now());
    e.bankAccountId = account;
    db().insert(e);
  }
  void addReceived(const QString& account, double amount, qint64 date) {
    auto r = MoneyReceivedCompanion::insert(dao::newId(), "Bank", amount, date, clock.now());
    r.bankAccountId = account;
    db().insert(r);
  }
  // A payment of the card; the listed charges become paid by it.
  void addPaymentBatch(const QString& card, const QString& id, double amount, qint64 date, bool pending,
                       const QStringList& chargeIds) {
    // The amount is bound twice, as payment and as principal, with interest fixed at 0. The last
    // argument names the written table.
    db().customStatement(QStringLiteral("INSERT INTO cc_payment_batches (id, card_id, payment_amount, payment_date_ms, "
                                        "principal_paid, interest_paid, is_pending, last_modified) "
                                        "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                         {id, card, amount, date, amount, pending ? 1 : 0, nowMs()},
                         {QStringLiteral("cc_payment_batches")});
    for (const QString& c : chargeIds)
      db().customStatement(QStringLiteral("UPDATE cc_charges SET payment_batch_id = ?, status = 'paid' WHERE id = ?"),
                           {id, c}, {QStringLiteral("cc_charges")});
  }
  qint64 count(const QString& sql) { return db().customSelect(sql, {}).front().at(0).toInteger(); }
  // A trigger aborts the insert, which lets a test reach the error path of a real write. The
  // trigger's name differs from the one in failUpdatesOf, so both can sit on one table.
  void failInsertsInto(const QString& table) {
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'disk I/O error'); END")
                             .arg(table),
                         {}, {});
  }
  void failUpdatesOf(const QString& table) {
    db().customStatement(QStringLiteral("CREATE TRIGGER failu_%1 BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'disk I/O error'); END")
                             .arg(table),
                         {}, {});
  }
  QString snack() const {
    Snackbar* s = window ? Snackbar::current(window.get()) : nullptr;
    return s ? s->text() : QString();
  }
  // Goes key by key through the widget, so textEdited is sent, which setText would not do.
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  static QString galleryDir() {
    const QString d = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
    QDir().mkpath(d);
    return d;
  }
  // ASSERT_TRUE leaves this function, not the calling test, so a picture that can't be saved is
  // reported and the test goes on.
  void shoot(const QString& name) {
    pumpEvents(5);
    checkGalleryTexts(window.get(), name);
    ASSERT_TRUE(window->grab().save(galleryDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
};

// Returns the first match that is not hidden within its window, or null, so a hidden widget of the
// same name is passed over.
template <typename T = QWidget>
T* named(const QObject* parent, const char* name) {
  for (T* w : parent->findChildren<T*>(QString::fromLatin1(name)))
    if (w->isVisibleTo(w->window())) return w;
  return nullptr;
}

inline QString textOf(const QObject* parent, const char* name) {
  QLabel* l = named<QLabel>(parent, name);
  return l ? l->text() : QStringLiteral("<none>");
}

inline QPushButton* buttonWithText(const QObject* parent, const QString& text) {
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == text && b->isVisibleTo(b->window())) return b;
  return nullptr;
}

}  // namespace cw::test

namespace cw {
using test::pumpEvents;
}
