/*
 * Gives each transfer test a database, session, clock and window of its own, plus short helpers to
 * fill tables, make writes fail and open the form. SetUp opens an encrypted database under a
 * random key and makes it the current session, through which the helpers and forms reach it. Only
 * one window exists at a time: opening a form first closes the one before. TearDown goes the other
 * way round, with the window first and the session last.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../ui_goals/goal_forms_fixture.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

inline constexpr qint64 kMar31Noon = 1743436800000;  // 2025-03-31 12:00 in New York

// An unlocked session on a fresh database, a fixed clock on 31 March 2025
// and a shown window forms open in.
class TransfersTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the other members are gone.
  TempDir dir;
  std::unique_ptr<ScopedClockOverride> clock;
  std::unique_ptr<QWidget> window;
  int checkpoints = 0;

  void SetUp() override {
    ensureTheme();
    clock = std::make_unique<ScopedClockOverride>(kMar31Noon);
    // The same key is used twice, to open the database file and as the session's master key.
    KeyBytes master = crypto::randomKey();
    auto database = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("t.db")), defaultMigration());
    AppSession::initialize(database, std::make_shared<SecureBytes>(master->toByteArray()));
    // The callback captures this, so it must not outlive the test. TearDown replaces the services
    // with empty ones.
    setTransferScreenServices({.startCheckpoint = [this] { ++checkpoints; }, .showScheduleForTransferPicker = {}});
  }
  void TearDown() override {
    // Open forms work on the session's database, so they have to be gone before the session is
    // cleared.
    closeWindow();
    setTransferScreenServices({});
    AppSession::clear();
  }
  void closeWindow() {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Works only between SetUp and TearDown, because there is no current session outside them.
  AppDatabase& db() { return AppSession::current()->database(); }

  QString addBank(const QString& id, const QString& name, bool goalAccount = false, qint64 sortOrder = 0,
                  std::optional<QString> institution = std::nullopt) {
    auto a = BankAccountsCompanion::insert(id, name, clock->now());
    a.sortOrder = sortOrder;
    a.isGoalAccount = qint64(goalAccount ? 1 : 0);
    // The institution is stored before the account that refers to it. The id is made from the
    // account's, so sav gives fi_sav.
    if (institution) {
      const QString fid = QStringLiteral("fi_") + id;
      db().insert(FinancialInstitutionsCompanion::insert(fid, *institution, "#1565C0", "#FFFFFF", clock->now()));
      a.institutionId = fid;
    }
    db().insert(a);
    return id;
  }
  QString addGoal(const QString& name, const QString& account, double target = 1000) {
    GoalInput in;
    in.name = name;
    in.targetAmount = target;
    in.goalAccountId = account;
    return savingsDao(db()).insertGoal(in);
  }
  // The account ids are passed on unchecked, so a test can plan a transfer to an account that does
  // not exist.
  QString addSchedule(const QString& name, const QString& from, const QString& to, double amount, int day) {
    PlannedTransferInput in;
    in.name = name;
    in.amount = amount;
    in.dueDayOfMonth = day;
    in.fromAccountId = from;
    in.toAccountId = to;
    return recurringBillsDao(db()).insertTransfer(in);
  }
  qint64 count(const QString& sql) { return db().customSelect(sql, {}).front().at(0).toInteger(); }
  // Counts only rows that are not hidden, so it fits only tables that have an is_hidden column.
  qint64 rows(const QString& table) { return count("SELECT COUNT(*) FROM " + table + " WHERE is_hidden = 0"); }
  qint64 loggedErrors() { return count("SELECT COUNT(*) FROM error_log"); }
  // Refuses the given operation on one table for the rest of the test. The trigger's name is built
  // from both arguments, as in fail_bank_transfers_INSERT, so the same pair cannot be set twice on
  // one database.
  void failWrites(const QString& table, const QString& op) {
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 BEGIN SELECT "
                                        "RAISE(ABORT, 'disk I/O error'); END")
                             .arg(table, op),
                         {}, {});
  }

  QWidget* showWindow(int width, int height = 900) {
    closeWindow();
    window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    return window.get();
  }
  // Any form pointer from an earlier call is dangling once this returns. The result is null if no
  // form was opened, so check it before use where that can happen.
  LogTransferScreen* openForm(LogTransferArgs args = {}, int width = 1000) {
    QWidget* w = showWindow(width);
    openLogTransferForm(w, std::move(args));
    pumpEvents();
    return w->findChild<LogTransferScreen*>();
  }
  // With no window or no message the text is empty, so a comparison fails instead of crashing.
  QString snack() const {
    Snackbar* s = window ? Snackbar::current(window.get()) : nullptr;
    return s ? s->text() : QString();
  }
};

// Sends key events instead of setting the text, because QLineEdit reports only user input as an
// edit and the form treats edits differently from its own changes. A null edit ends just this
// helper: the failed assertion is recorded, but the calling test goes on.
inline void typeInto(QLineEdit* edit, const QString& text) {
  ASSERT_TRUE(edit);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

}  // namespace cw::test
