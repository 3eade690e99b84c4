/*
 * Sets up the data and the page stack that the card payment tests build on. SetUp() stores one
 * card and one bank account, whose ids the add helpers put into the charges, payments, batches and
 * expenses they write. A test stores a payment or a batch, reads it back as a row and hands that
 * row to openScreen(), which makes a window and a stack and pushes the screen. After that,
 * scalar(), text() and real() read the tables directly, so a test can compare them with what the
 * screen shows.
 */
#pragma once

#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>

#include "../daos_accounts/dao_fixture.h"
#include "../ui_controls2/controls2_fixture.h"
#include "features/ai/data/auto_categorize_service.h"
#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/batch_detail_card.h"
#include "features/expenses/ui/components/batch_support_widgets.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "shared/widgets/page_host.h"
#include "support/new_york_time.h"

namespace cw::test {

// A card with charges, the payment and batch rows the payment screens are
// opened with, and a page stack to push them on. The clock is at noon on
// 15 June 2024, New York time.
class CardPaymentTest : public Controls2Test {
 protected:
  // A member and not a local of SetUp(), so the fixed time holds for the whole test.
  ScopedClockOverride clock{localMs(2024, 6, 15, 12, 30)};
  QString cardId;
  QString accountId;
  // Null until openScreen() runs, and then the stack of the latest call.
  PageStack* stack = nullptr;

  void SetUp() override {
    // The base comes first: the inserts below need its database.
    Controls2Test::SetUp();
    NewCreditCard card;
    card.name = QStringLiteral("Travel Card");
    card.cardColor = QStringLiteral("#1B3A6B");
    cardId = creditCardsDao(db()).insertCard(card);
    NewBankAccount account;
    account.name = QStringLiteral("Everyday Checking");
    account.accountTier = QStringLiteral("primary");
    accountId = bankAccountsDao(db()).insertAccount(account);
  }
  void TearDown() override {
    // A backend set by a test may hold a pointer to the fixture, so it is removed before the
    // fixture goes away.
    AutoCategorizeService::clearBackend();
    Controls2Test::TearDown();
  }

  CreditCardsDao& cards() { return creditCardsDao(db()); }
  // Needs a query that returns a row. COUNT(*) does so even when nothing matches; a plain column
  // needs a matching row.
  qint64 scalar(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  // No row and a NULL column both give nullopt, so a test that must tell them apart needs a COUNT
  // as well.
  std::optional<QString> text(const QString& sql, const SqlParams& params = {}) {
    const QueryRows rows = db().customSelect(sql, params);
    if (rows.empty() || rows.front().at(0).isNull()) return std::nullopt;
    return rows.front().at(0).toText();
  }
  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }

  // A negative amount makes a credit, as with the refund in addBatch().
  QString addCharge(const QString& merchant, double amount, qint64 date,
                    const std::optional<QString>& category = std::nullopt, const QString& status = "billed") {
    NewCcCharge c;
    c.cardId = cardId;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    c.categoryId = category;
    c.status = status;
    return cards().insertCharge(c);
  }
  QString addExpense(double amount, qint64 date, const std::optional<QString>& paymentId,
                     const std::optional<QString>& batchId, const std::optional<QString>& bankStatus = std::nullopt) {
    // The counter gives exp-1, exp-2 and so on, so one test can add several expenses without their
    // ids clashing.
    const QString id = QStringLiteral("exp-") + QString::number(++expenseSeq_);
    auto e = ExpensesCompanion::insert(id, QStringLiteral("CC Payment - Travel Card"), amount, date, nowMs());
    e.ccPaymentId = paymentId;
    e.ccPaymentBatchId = batchId;
    e.bankStatus = bankStatus;
    e.bankAccountId = accountId;
    db().insert(e);
    return id;
  }

  // A pending card payment of two charges, with its bank-side expense.
  QString addPayment(const QString& status = "pending", const std::optional<QString>& name = std::nullopt) {
    const QString a = addCharge(QStringLiteral("Fresh Market"), 84.20, localMs(2024, 5, 3, 10), "grocery-food");
    const QString b = addCharge(QStringLiteral("City Parking"), 15.80, localMs(2024, 5, 9, 10));
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = 100.0;
    p.paymentDate = localMs(2024, 6, 10, 9);
    p.bankPaymentStatus = status;
    p.name = name;
    p.sourceAccountId = accountId;
    const QString id = cards().insertPayment(p);
    // Has to come before the UPDATE, which finds the two charges by the payment id set here. 84.20
    // and 15.80 make up the payment's 100.00.
    cards().markChargesPaid({a, b}, id);
    db().customStatement("UPDATE cc_charges SET paid_amount = amount WHERE payment_id = ?", {id}, {"cc_charges"});
    addExpense(100.0, localMs(2024, 6, 10, 9), id, std::nullopt, QStringLiteral("pending"));
    return id;
  }
  // The id must be that of a stored payment, as the result is dereferenced at once.
  CcPayment payment(const QString& id) { return *cards().getPaymentById(id); }

  // A batch from reconcile-and-pay over three billed charges (one a credit).
  QString addBatch(bool pending = true) {
    addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 5, 2, 8), "entertainment");
    addCharge(QStringLiteral("Hotel Refund"), -60.00, localMs(2024, 5, 4, 8));
    addCharge(QStringLiteral("Coffee Corner"), 40.00, localMs(2024, 5, 6, 8), "grocery-food");
    // The net of the three charges is what gets paid: 420 - 60 + 40 = 400. The expense below
    // repeats the amount and the date, and its bank status is 'pending' or NULL to agree with the
    // batch's flag.
    const QString id = cards().confirmPayment(cardId, pending, localMs(2024, 6, 12, 9, 45), 400.0);
    addExpense(400.0, localMs(2024, 6, 12, 9, 45), std::nullopt, id, pending ? std::optional<QString>("pending")
                                                                             : std::nullopt);
    return id;
  }
  CcPaymentBatche batch(const QString& id) { return *cards().getPaymentBatchById(id); }

  // A window with a page stack, the screen pushed on it.
  template <class Screen, class Row>
  Screen* openScreen(const Row& row, int width = 1200, int height = 800) {
    QWidget* w = makeShownWindow(width, height);
    stack = new PageStack(w);
    // The stack's size is set by hand and not by a layout, so a test can later make it narrower
    // than its window.
    stack->setGeometry(0, 0, width, height);
    stack->show();
    auto* screen = new Screen(row);
    stack->pushPage(screen);
    pumpEvents();
    return screen;
  }
  // False as well when no screen has been opened yet.
  bool onStack(QWidget* screen) { return stack && stack->indexOf(screen) >= 0; }

  // The prompt's button with that object name in the top overlay.
  void pressInTop(const char* name) {
    ModalOverlay* o = topOverlay(window.get());
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // next line.
    ASSERT_TRUE(o);
    auto* b = o->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    click(b);
    pumpEvents();
  }

  // The sheet in the topmost open overlay (closed ones may linger until
  // their deferred deletion).
  template <class Sheet>
  Sheet* topSheet() {
    // Runs queued events first, so that a sheet just opened or closed is settled. The result is
    // null when no overlay is open or the top one holds another kind of sheet.
    pumpEvents();
    ModalOverlay* o = topOverlay(window.get());
    return o ? o->findChild<Sheet*>() : nullptr;
  }

  int expenseSeq_ = 0;
};

}  // namespace cw::test
