#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ctime>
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
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_services.h"

namespace cw::test {

inline const bool kCardFormsTzPinned = [] {
  qputenv("TZ", "America/New_York");
  tzset();
  return true;
}();

inline qint64 nyMs(int y, int m, int d, int h = 12, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// An unlocked session on a fresh database, the clock at 10:00 on 12 March
// 2025, a recording launcher and a counted checkpoint.
class CardFormsTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{nyMs(2025, 3, 12, 10)};
  RecordingLauncher launcher;
  std::unique_ptr<QWidget> window;
  AppNavigator* nav = nullptr;
  int checkpoints = 0;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("c.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    widgetServices().launcher = &launcher;
    registerCreditCardFormScreens({.startCheckpoint = [this] { ++checkpoints; }});
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    flush();
    AppSession::clear();
    widgetServices() = {};
    ccChargeFormServices() = {};
  }

  AppDatabase& db() { return AppSession::current()->database(); }
  QWidget* shownWindow(int w, int h = 900) {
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
  // Events, then the deletions they queued.
  static void flush() {
    pumpEvents(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString addCard(const QString& name, const std::optional<QString>& institutionId = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institutionId;
    return creditCardsDao(db()).insertCard(c);
  }
  qint64 count(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  QueryRow row(const QString& sql, const SqlParams& params = {}) { return db().customSelect(sql, params).front(); }
  // Every later insert into the table fails, as a full disk would.
  void failInsertsInto(const QString& table) {
    db().customStatement(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'disk I/O error'); END")
                             .arg(table),
                         {}, {});
  }
  void healInsertsInto(const QString& table) {
    db().customStatement(QStringLiteral("DROP TRIGGER fail_%1").arg(table), {}, {});
  }
  QString snack() const {
    Snackbar* s = window ? Snackbar::current(window.get()) : nullptr;
    return s ? s->text() : QString();
  }
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  static void retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    typeInto(edit, text);
  }
};

inline QPushButton* buttonWithText(const QObject* parent, const QString& text) {
  for (QPushButton* b : parent->findChildren<QPushButton*>())
    if (b->text() == text && b->isVisibleTo(b->window())) return b;
  return nullptr;
}

}  // namespace cw::test

namespace cw {
using test::buttonWithText;
using test::click;
using test::pumpEvents;
}
