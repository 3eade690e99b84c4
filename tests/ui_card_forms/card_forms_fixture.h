/*
 * Gives the card form tests their shared base: the reward screens' setup plus the globals through
 * which the forms reach a launcher and a checkpoint. SetUp fills those globals with references to
 * the running test, and TearDown empties them again. A test acts on a form, calls flush() to let
 * events and queued deletions run, then reads the result from the database through count() and
 * row().
 */
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include "../ui_rewards/rewards_ui_fixture.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/widget_services.h"

namespace cw::test {

// Reads the date in the process's local time zone. The hour defaults to noon, so a month start
// needs an explicit 0.
inline qint64 nyMs(int y, int m, int d, int h = 12, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// The reward screens' session, window and clock (10:00 on 12 March 2025),
// with a recording launcher and a counted checkpoint.
class CardFormsTest : public RewardsUiTest {
 protected:
  RecordingLauncher launcher;
  int checkpoints = 0;

  void SetUp() override {
    RewardsUiTest::SetUp();
    widgetServices().launcher = &launcher;
    registerCreditCardFormScreens({.startCheckpoint = [this] { ++checkpoints; }});
  }
  // Queued deletions run while the launcher and checkpoint callback are still registered; only
  // then are the globals emptied, so none keeps a pointer to this test. The delay is static and
  // would otherwise carry over into the next test.
  void TearDown() override {
    RewardsUiTest::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    widgetServices() = {};
    ccChargeFormServices() = {};
    LogCcChargeScreen::categoryDelayMs = kCategoryDelayMs;
  }
  static inline const int kCategoryDelayMs = LogCcChargeScreen::categoryDelayMs;

  // Events, then the deletions they queued.
  static void flush() {
    pumpEvents(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString addCardWithIssuer(const QString& name, const QString& institutionId) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institutionId;
    return cards().insertCard(c);
  }
  // Takes the first row unchecked, so the statement must return one; COUNT(*) does so even on an
  // empty table.
  qint64 count(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  QueryRow row(const QString& sql, const SqlParams& params = {}) { return db().customSelect(sql, params).front(); }
  // Drops the triggers by name, such as fail_cc_charges_INSERT, and has no IF EXISTS, so they must
  // have been created before.
  void healWritesOf(const QString& table) {
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("DROP TRIGGER fail_%1_%2").arg(table, QLatin1String(op)), {}, {});
  }
  // Clears first because typeInto adds to the text already in the field.
  static void retype(QLineEdit* edit, const QString& text) {
    edit->clear();
    typeInto(edit, text);
  }
};

}  // namespace cw::test

namespace cw {
using test::buttonWithText;
using test::click;
}
