/*
 * Gives the income tests a pinned clock, short writers for accounts and received money, and a way
 * to open the form. The writers insert straight into the database, bypassing the form, so a test
 * can set up states the form would refuse. open goes through the adaptive form opener, so the form
 * sits in a route that a test can watch for closing.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "../support/new_york_time.h"
#include "../ui_controls2/controls2_fixture.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/income/ui/add_edit_money_received_screen.h"
#include "features/income/ui/components/income_form_cards.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::test {

// A fresh database with the clock at 9:00 today (New York), and the
// money-received rows and accounts the cases need.
class MoneyReceivedTest : public Controls2Test {
 protected:
  // Created with the fixture, so time stands still before the test body starts. The date is the
  // real current one, so tests should derive times from now() and not from fixed dates.
  ScopedClockOverride clock{QDateTime(QDate::currentDate(), QTime(9, 0)).toMSecsSinceEpoch()};

  qint64 now() const { return nowMs(); }
  void addAccount(const QString& id, const QString& name, std::optional<QString> tier = {}, bool inTab = true) {
    auto a = BankAccountsCompanion::insert(id, name, 1);
    a.accountTier = tier;
    a.includeInTab = qint64(inTab ? 1 : 0);
    db().insert(a);
  }
  // The amount is always 10 and no account is set; modified fills both time arguments of the
  // insert.
  void addReceived(const QString& id, const QString& source, const QString& type, qint64 modified,
                   bool hidden = false) {
    auto r = MoneyReceivedCompanion::insert(id, source, 10, modified, modified);
    r.sourceType = type;
    r.isHidden = qint64(hidden ? 1 : 0);
    db().insert(r);
  }
  // Reads the first column of the first row, so the query must return at least one row, as COUNT
  // does.
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  std::optional<QString> configValue(const QString& key) { return appConfigDao(db()).getValue(key); }

  AddEditMoneyReceivedScreen* open(std::optional<MoneyReceivedData> entry = std::nullopt,
                                   std::optional<QString> accountId = std::nullopt, int width = 1000) {
    QWidget* w = makeShownWindow(width, 900);
    // The builder captures copies, so it does not depend on this function's arguments staying
    // alive.
    openFormAdaptive(w, [entry, accountId](bool asDialog) {
      return new AddEditMoneyReceivedScreen(entry, accountId, asDialog);
    });
    pumpEvents();
    auto* s = w->findChild<AddEditMoneyReceivedScreen*>();
    EXPECT_NE(s, nullptr);
    return s;
  }
  // The id must exist, because the optional result is dereferenced without a check.
  MoneyReceivedData row(const QString& id) { return *incomeDao(db()).getMoneyReceivedById(id); }
  // Sends real key presses, so handlers that format or react to typing run as they would for a
  // user; setText would not count as an edit.
  static void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
};

}  // namespace cw::test
