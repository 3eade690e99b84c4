#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/expenses/expense_save_handler.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_services.h"

namespace cw::test {

inline qint64 localMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// An unlocked session on a fresh database, the clock at noon on 15 June 2024.
class ExpenseTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{localMs(2024, 6, 15, 12)};
  RecordingLauncher launcher;
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto database = std::make_shared<AppDatabase>(
        openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("e.db")), defaultMigration());
    AppSession::initialize(database, std::make_shared<SecureBytes>(master->toByteArray()));
    widgetServices().launcher = &launcher;
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    AppSession::clear();
    widgetServices() = {};
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  std::shared_ptr<AppDatabase> dbPtr() { return AppSession::current()->databasePtr(); }
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  qint64 expenseCount() { return scalar("SELECT COUNT(*) FROM expenses WHERE is_hidden = 0"); }
  qint64 loggedErrors() { return scalar("SELECT COUNT(*) FROM error_log"); }

  QString addAccount(const QString& name, const QString& tier = QStringLiteral("secondary"), bool inTab = true,
                     const std::optional<QString>& institutionId = std::nullopt) {
    NewBankAccount a;
    a.name = name;
    a.accountTier = tier;
    a.includeInTab = inTab;
    a.institutionId = institutionId;
    return bankAccountsDao(db()).insertAccount(a);
  }
  QString addLoan(const QString& name) {
    LoanInput l;
    l.name = name;
    l.principal = 1000;
    l.currentBalance = 1000;
    return loansDao(db()).insertLoan(l);
  }
  QString addSubscription(const QString& name, double amount, qint64 nextBilling) {
    SubscriptionInput s;
    s.name = name;
    s.amount = amount;
    s.nextBillingDate = nextBilling;
    s.categoryId = QStringLiteral("entertainment");
    return subscriptionsDao(db()).insertSubscription(s);
  }
  // Every later insert into the table fails, as a full disk would.
  void failInsertsInto(const QString& table) {
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'disk I/O error'); END")
                             .arg(table),
                         {}, {});
  }
  QWidget* makeShownWindow(int w, int h) {
    window = makeWindow(w, h);
    return window.get();
  }
};

inline QString snackText(const QWidget* window) {
  Snackbar* s = Snackbar::current(window);
  return s ? s->text() : QString();
}

template <typename T = QWidget>
T* visibleChild(const QObject* parent, const QString& name) {
  for (T* w : parent->findChildren<T*>(name))
    if (w->isVisibleTo(w->window())) return w;
  return nullptr;
}

}  // namespace cw::test
