#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

#include "../daos_accounts/dao_fixture.h"
#include "../ui_controls2/controls2_fixture.h"
#include "features/expenses/batch_entry_logic.h"
#include "features/expenses/ui/batch_expense_launcher.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "features/expenses/ui/batch_expense_screen/batch_grid.h"
#include "features/expenses/ui/batch_expense_screen/batch_row_editor.h"
#include "shared/widgets/page_host.h"
#include "support/new_york_time.h"

namespace cw::test {

// A card, a bank account and two categories of the user's; the clock is at
// 15:00 on 10 June 2026, New York time.
class BatchEntryTest : public Controls2Test {
 protected:
  ScopedClockOverride clock{localMs(2026, 6, 10, 15)};
  QString cardId;
  QString accountId;
  QString coffeeId;
  QString giftId;
  PageStack* stack = nullptr;

  void SetUp() override {
    Controls2Test::SetUp();
    NewCreditCard card;
    card.name = QStringLiteral("Travel Card");
    cardId = creditCardsDao(db()).insertCard(card);
    NewBankAccount account;
    account.name = QStringLiteral("Everyday Checking");
    account.accountTier = QStringLiteral("primary");
    accountId = bankAccountsDao(db()).insertAccount(account);
    coffeeId = categoriesDao(db()).insertCategory(QStringLiteral("Coffee"), QStringLiteral("#795548"));
    giftId = categoriesDao(db()).insertCategory(QStringLiteral("Gift"), QStringLiteral("#E91E63"),
                                                QStringLiteral("income"));
  }

  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  std::optional<QString> text(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db().customSelect(sql, params);
    if (rows.empty() || rows.front().at(0).isNull()) return std::nullopt;
    return rows.front().at(0).toText();
  }
  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }

  // The screen on a page stack filling a window of that width.
  BatchExpenseScreen* openScreen(bool card, int width = 1100, int height = 760) {
    QWidget* w = makeShownWindow(width, height);
    stack = new PageStack(w);
    stack->setGeometry(0, 0, width, height);
    stack->show();
    BatchExpenseScreen::Args args;
    if (card) args.creditCardId = cardId;
    else args.bankAccountId = accountId;
    args.accountLabel = card ? QStringLiteral("Travel Card") : QStringLiteral("Everyday Checking");
    auto* screen = new BatchExpenseScreen(args);
    stack->pushPage(screen);
    settle();
    return screen;
  }
  void settle() {
    pumpEvents(5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Types into a row's fields as a user would.
  void fill(BatchPendingRow* row, const QString& merchant, const QString& amount) {
    row->merchantEdit()->clear();
    row->amountEdit()->clear();
    if (!merchant.isEmpty()) QTest::keyClicks(row->merchantEdit(), merchant);
    if (!amount.isEmpty()) QTest::keyClicks(row->amountEdit(), amount);
  }
  BatchPendingRow* addFilled(BatchExpenseScreen* s, const QString& merchant, const QString& amount) {
    BatchPendingRow* r = s->addRow();
    settle();
    fill(r, merchant, amount);
    return r;
  }

  bool onStack(QWidget* w) { return stack && stack->indexOf(w) >= 0; }
  QWidget* focused() { return QApplication::focusWidget(); }
  void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    settle();
  }
};

}  // namespace cw::test
