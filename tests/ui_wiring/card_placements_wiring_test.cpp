// What each card payment placed, through the screens the program opens: the
// card's page and the payment screens it reaches. Undoing one payment there
// (deleting a batch from its screen, reverting a statement payment) leaves
// every other payment's part; money paid beyond what was owed is the card's
// credit, said so after paying and shown so on the card's page, never listed
// as a charge; the reconcile list shows what is left of a charge paid in part.
#include <QLabel>
#include <QListView>
#include <QMenu>

#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/reconcile_charges_panel.h"
#include "features/credit_cards/ui/components/reconcile_diff.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/navigation/ui/screen_registry.h"
#include "ui_controls/ui_test_helpers.h"
#include "card_page_fixture.h"

namespace cw::test {
namespace {

qint64 placedMs(int y, int m, int d, int h = 12) { return cardPageMs(y, m, d, h); }

enum class PaidBy { batch, statement };

class CardPlacementsWiring : public CardPageWiring {
 protected:
  double owed() { return creditCardsDao(db()).getCardWithStatsById(card)->pendingBilledTotal; }
  double total(const QString& sql) { return db().customSelect(sql, {card}).front().at(0).toReal(); }
  // As the statement import records a card payment: the payment, then its
  // placing over the card's open charges.
  QString statementPayment(double amount, qint64 date) {
    NewCcPayment p;
    p.cardId = card;
    p.amount = amount;
    p.paymentDate = date;
    p.sourceAccountId = checking;
    const QString id = creditCardsDao(db()).insertPayment(p);
    creditCardsDao(db()).linkPaymentToCharges(id, card, amount, date);
    return id;
  }
  QString pay(PaidBy way, double amount, qint64 date) {
    if (way == PaidBy::statement) return statementPayment(amount, date);
    return creditCardsDao(db()).confirmPayment(card, false, date, amount);
  }

  AccountPage* openCardPage() {
    AccountPage* page = pushCardPage();
    ledgerOf(page);
    return page;
  }
  QString headline(AccountPage* page) {
    QString text;
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("headlineAmount")))
      if (l->isVisibleTo(page)) text = l->text();
    return text;
  }
  std::vector<CardLedgerEntry> ledger(AccountPage* page) {
    std::vector<CardLedgerEntry> out;
    CardLedgerModel* m = page->cardActivity()->model();
    for (int i = 0; i < m->entryCount(); ++i) out.push_back(m->entry(i));
    return out;
  }
  QStringList headers(AccountPage* page) {
    QStringList out;
    for (const CardLedgerEntry& e : ledger(page))
      if (e.kind == CardLedgerEntry::Kind::header) out << e.title;
    return out;
  }
  QStringList listedCharges(AccountPage* page) {
    QStringList out;
    for (const CardLedgerEntry& e : ledger(page))
      if (e.kind == CardLedgerEntry::Kind::charge) out << e.charge.merchant;
    return out;
  }
  // Taps the batch's row in the page's ledger: its screen opens.
  CcBatchDetailScreen* openBatchFromPage(AccountPage* page, const QString& batchId) {
    CardActivityView* v = page->cardActivity();
    for (int i = 0; i < v->model()->entryCount(); ++i) {
      const CardLedgerEntry& e = v->model()->entry(i);
      if (e.kind != CardLedgerEntry::Kind::payment || e.batch.id != batchId) continue;
      v->view()->scrollTo(v->model()->index(i));
      pumpEvents();
      QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {},
                        v->view()->visualRect(v->model()->index(i)).center());
      pumpEvents();
      break;
    }
    CcBatchDetailScreen* screen = nullptr;
    EXPECT_TRUE(waitFor([&] { return (screen = qobject_cast<CcBatchDetailScreen*>(nav->topPage())) != nullptr; }));
    return screen;
  }
};

TEST_F(CardPlacementsWiring, UndoingOnePaymentOnItsScreenLeavesTheOtherPaymentsPart) {
  struct Case {
    PaidBy earlier, later;
    bool undoLater;
  };
  std::vector<Case> cases;
  for (PaidBy earlier : {PaidBy::batch, PaidBy::statement})
    for (PaidBy later : {PaidBy::batch, PaidBy::statement})
      for (bool undoLater : {false, true}) cases.push_back({earlier, later, undoLater});
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.earlier == PaidBy::batch ? "batch" : "statement") + " then " +
                 (k.later == PaidBy::batch ? "batch" : "statement") + ", the " + (k.undoLater ? "later" : "earlier") +
                 " undone");
    freshNavigator();
    for (const char* t : {"cc_charges", "cc_payment_batches", "cc_payments", "cc_payment_placements", "expenses"})
      db().customStatement(QStringLiteral("DELETE FROM ") + QLatin1String(t), {}, {QLatin1String(t)});
    charge(QStringLiteral("Airline"), 100, placedMs(2025, 12, 1));
    const QString first = pay(k.earlier, 30, placedMs(2025, 12, 2));
    const QString second = pay(k.later, 30, placedMs(2025, 12, 3));
    const PaidBy way = k.undoLater ? k.later : k.earlier;
    const QString undone = k.undoLater ? second : first;

    AccountPage* page = openCardPage();
    EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("$40.00"); })) << headline(page).toStdString();
    if (way == PaidBy::batch) {
      // The batch's screen from its row on the card's page: "Delete payment".
      CcBatchDetailScreen* screen = openBatchFromPage(page, undone);
      ASSERT_TRUE(screen);
      for (QAction* a : screen->menu()->actions())
        if (a->text() == QStringLiteral("Delete payment")) a->trigger();
      pumpEvents();
      clickIn(nav.get(), QStringLiteral("confirmDelete"));
    } else {
      // The statement payment's screen, as the ledgers open it: "Revert".
      nav->push(
          ScreenRegistry::buildScreen(QStringLiteral("PaymentBatchScreen"), {{QStringLiteral("paymentId"), undone}}));
      pumpEvents();
      clickIn(nav->topPage(), QStringLiteral("revertPosting"));
      clickIn(nav.get(), QStringLiteral("confirmAccept"));
    }
    ASSERT_TRUE(waitFor([&] { return nav->topPage() == page; }));
    EXPECT_NEAR(owed(), 70.0, 1e-9);
    EXPECT_NEAR(owedByHand(), 70.0, 1e-9);
    EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("$70.00"); })) << headline(page).toStdString();
  }
}

TEST_F(CardPlacementsWiring, MoneyPaidBeyondWhatWasOwedIsTheCardsCreditOnly) {
  charge(QStringLiteral("Airline"), 60, placedMs(2025, 12, 3));
  AccountPage* page = openCardPage();
  CcReconcileScreen* pay = payBilled(page);
  ASSERT_TRUE(pay);
  pay->statementField()->setFocus();
  pay->statementField()->selectAll();
  QTest::keyClicks(pay->statementField(), QStringLiteral("100.00"));
  pumpEvents();
  if (auto* diff = pay->findChild<ReconcileDiffSection*>()) diff->ignoreButton()->click();
  pumpEvents();
  ASSERT_TRUE(waitFor([&] { return pay->formPanel()->confirmButton()->isEnabled(); }));
  pay->formPanel()->confirmButton()->click();
  EXPECT_EQ(nextSnack(), QStringLiteral("Payment recorded. Travel Card has a credit of $40.00."));
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == page; }));
  EXPECT_NEAR(owedByHand(), -40.0, 1e-9);
  EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("Credit $40.00"); }))
      << headline(page).toStdString();
  EXPECT_TRUE(waitFor([&] { return headers(page).contains(QStringLiteral("Credit $40.00")); }))
      << headers(page).join(", ").toStdString();
  EXPECT_FALSE(listedCharges(page).contains(QStringLiteral("Payment credit")));

  // A later charge and a statement payment that spends part of the credit:
  // what is left of it, and the new payment's own, is the credit shown.
  charge(QStringLiteral("Taxi"), 25, placedMs(2025, 12, 10, 13));
  statementPayment(5, placedMs(2025, 12, 10, 23));
  const double credit = -owedByHand();  // 40 + 5 - 25, by hand
  EXPECT_NEAR(credit, 20.0, 1e-9);
  const QString shown = cardOwedText(-credit);
  EXPECT_TRUE(waitFor([&] { return headers(page).contains(shown); })) << headers(page).join(", ").toStdString();
  EXPECT_EQ(headline(page), shown);
  EXPECT_FALSE(listedCharges(page).contains(QStringLiteral("Payment credit")))
      << listedCharges(page).join(", ").toStdString();
  EXPECT_TRUE(listedCharges(page).contains(QStringLiteral("Taxi")));
  EXPECT_FALSE(headers(page).contains(QLatin1String(kBilledHeader)));  // the Taxi is paid
  saveGalleryShot(nav.get(), QStringLiteral("card_page_payment_credit"));
}

TEST_F(CardPlacementsWiring, TheReconcileListShowsWhatIsLeftOfAPartlyPaidOpeningBalance) {
  ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(card, 500, placedMs(2025, 11, 28)));
  statementPayment(200, placedMs(2025, 12, 1));
  AccountPage* page = openCardPage();
  CcReconcileScreen* pay = payBilled(page);
  ASSERT_TRUE(pay);
  ReconcileChargeRow* opening = nullptr;
  for (ReconcileChargeRow* row : pay->chargesPanel()->rows())
    if (row->charge().merchant == QStringLiteral("Opening Balance")) opening = row;
  ASSERT_TRUE(opening);
  // 500 owed when the card was set up, 200 paid since: by hand, 300 left.
  const double left =
      total(QStringLiteral("SELECT amount - COALESCE(paid_amount, 0) FROM cc_charges WHERE card_id = ?1 "
                           "AND merchant = 'Opening Balance'"));
  EXPECT_NEAR(left, 300.0, 1e-9);
  EXPECT_EQ(opening->findChild<QLabel*>(QStringLiteral("chargeAmount"))->text(), QStringLiteral("$300.00"));
  EXPECT_EQ(opening->findChild<QLabel*>(QStringLiteral("chargePaidPart"))->text(),
            QStringLiteral("$200.00 paid of $500.00"));
  saveGalleryShot(nav.get(), QStringLiteral("reconcile_opening_balance_paid_in_part"));
}

}  // namespace
}  // namespace cw::test
