/*
 * Prepares a card with one bank account and offers short ways to add charges, accounts and
 * balances, open the reconcile screen and reach its parts. Tests seed the rows first and then call
 * open(), which loads them and lets the first preview run. The preview delay and the service hooks
 * are shared by the whole process, so SetUp replaces them and TearDown puts them back.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "card_payment_fixture.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/reconcile_charges_panel.h"
#include "features/credit_cards/ui/components/reconcile_diff.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"

namespace cw::test {

// Reconcile-and-pay over the payment fixture's card and its one account
// (no balance recorded yet). The preview runs on the next event-loop turn.
class ReconcileTest : public CardPaymentTest {
 protected:
  int checkpoints = 0;
  // Read while the fixture is being constructed, before SetUp sets the delay to zero, so it holds
  // the real value through any number of restarts.
  int savedDelay = CcReconcileScreen::previewDelayMs;

  void SetUp() override {
    CardPaymentTest::SetUp();
    checkpoints = 0;
    CcReconcileScreen::previewDelayMs = 0;
    ccReconcileServices().startCheckpoint = [this] { ++checkpoints; };
  }
  void TearDown() override {
    CcReconcileScreen::previewDelayMs = savedDelay;
    // The hook captures this fixture, so it must not remain in the shared services after the test.
    ccReconcileServices() = {};
    CardPaymentTest::TearDown();
  }

  // A fresh database and window for the next case of a table.
  void restart() {
    TearDown();
    // The pattern also takes SQLite's side files, such as w.db-wal, which must not be left beside
    // a new database.
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("w.db*")}, QDir::Files))
      QFile::remove(dir.file(f));
    SetUp();
  }

  CreditCardWithStats card() { return *cards().getCardWithStatsById(cardId); }
  CcReconcileScreen* open(int width = 1200, int height = 800) {
    auto* s = openScreen<CcReconcileScreen>(card(), width, height);
    pumpEvents();
    return s;
  }
  // Two billed charges of 300 and 200, oldest first.
  void addBilled500() {
    addCharge(QStringLiteral("Grocer"), 300.0, localMs(2024, 5, 2, 9));
    addCharge(QStringLiteral("Fuel Stop"), 200.0, localMs(2024, 5, 8, 9));
  }
  void recordBalance(const QString& account, double balance) {
    bankAccountsDao(db()).insertSnapshot(account, balance, localMs(2024, 6, 1, 9));
  }
  QString addAccount(const QString& name, bool inTab = true) {
    NewBankAccount a;
    // An account left out of the tab is stored but not offered on the screen.
    a.name = name;
    a.includeInTab = inTab;
    return bankAccountsDao(db()).insertAccount(a);
  }

  static void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    // Selecting first makes the keys replace the old text. Key events are used because QLineEdit's
    // setText does not emit textEdited.
    field->selectAll();
    QTest::keyClicks(field, text);
    pumpEvents();
  }
  static ReconcileDiffSection* diffCard(CcReconcileScreen* s) { return s->findChild<ReconcileDiffSection*>(); }
  static ReconcileMatchBanner* banner(CcReconcileScreen* s) { return s->findChild<ReconcileMatchBanner*>(); }
  static QPushButton* confirmButton(CcReconcileScreen* s) { return s->formPanel()->confirmButton(); }
};

}  // namespace cw::test
