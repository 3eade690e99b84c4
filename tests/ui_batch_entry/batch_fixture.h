#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>

#include "../ui_card_payments/card_payment_fixture.h"
#include "features/expenses/batch_entry_logic.h"
#include "features/expenses/ui/batch_expense_launcher.h"
#include "features/expenses/ui/batch_expense_screen.h"
#include "features/expenses/ui/batch_expense_screen/batch_grid.h"
#include "features/expenses/ui/batch_expense_screen/batch_row_editor.h"

namespace cw::test {

// The card payment fixture's card ("Travel Card") and bank account
// ("Everyday Checking") with two categories of the user's; the clock is at
// 15:00 on 10 June 2026, New York time.
class BatchEntryTest : public CardPaymentTest {
 protected:
  QString coffeeId;
  QString giftId;

  void SetUp() override {
    CardPaymentTest::SetUp();
    clock.set(localMs(2026, 6, 10, 15));
    coffeeId = categoriesDao(db()).insertCategory(QStringLiteral("Coffee"), QStringLiteral("#795548"));
    giftId = categoriesDao(db()).insertCategory(QStringLiteral("Gift"), QStringLiteral("#E91E63"),
                                                QStringLiteral("income"));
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

  QWidget* focused() { return QApplication::focusWidget(); }
  void press(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
    settle();
  }
};

}  // namespace cw::test
