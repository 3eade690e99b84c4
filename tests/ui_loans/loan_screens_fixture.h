/*
 * Gives the loan screen tests a fixed clock, registered services and small database and typing
 * helpers on top of the shared controls fixture. The checkpoint callback counts into a member,
 * which lets tests check that a save asked for one.
 */
#pragma once

#include <QLineEdit>
#include <QTest>

#include "../ui_controls2/controls2_fixture.h"
#include "features/loans/ui/loans_screens.h"
#include "support/new_york_time.h"

namespace cw::test {

// The loan screens on a fresh session at 9:00 today, with their services
// recorded and the form results collected.
class LoanScreensTest : public Controls2Test {
 protected:
  ScopedClockOverride clock{QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch()};
  int checkpoints = 0;
  std::vector<QVariant> results;

  void SetUp() override {
    Controls2Test::SetUp();
    registerLoanScreens({.startCheckpoint = [this] { ++checkpoints; }});
  }
  void TearDown() override {
    // The registered callback captures this fixture, so it is dropped before the base class tears
    // down.
    loanScreenServices() = {};
    Controls2Test::TearDown();
  }

  void addAccount(const QString& id, const QString& name, std::optional<QString> tier = {}) {
    auto a = BankAccountsCompanion::insert(id, name, 1);
    a.accountTier = std::move(tier);
    db().insert(a);
  }
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  // keyClicks inserts at the cursor, so the old text is cleared first.
  static void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
};

}  // namespace cw::test
