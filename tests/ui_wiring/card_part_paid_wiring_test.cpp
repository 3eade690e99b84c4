// A card whose charges payments paid in part, through the screens the
// program opens: the charge detail reached from the card's page (deleting
// and editing a charge a payment put money on keeps that money on the card),
// "/cc-charges" (the card's payments, paid this month and this year, and what
// is open of its pending charges), "Pay billed" on a card whose last
// statement is paid while later charges wait, and each payment's own page
// (what it placed, by category; what deleting it restores; a return it spent
// is no row of it). Every figure beside the one worked out by hand from the
// rows with plain SQL. Today is Wednesday 10 December 2025.
//
// The Travel Card closes the 5th and is due the 1st; by hand:
// - Hotel 100 (1 Dec, pending, Entertainment); a statement payment of 40 on
//   2 Dec (as the statement import records it) goes onto it: 60 open.
// - Airline 100 (3 Dec, billed, Gas & Transport) and a return of 15 (3 Dec,
//   billed); reconcile and pay of 40 on 4 Dec spends the return on the
//   Airline first: 15 + 40 on it, 45 open. Owed 60 + 45 = 105.
// - Deleting the Hotel: the statement payment's 40 is its credit on the card;
//   owed 45 - 40 = 5. Editing the Airline to 30: 15 of the return and 15 of
//   the batch pay it, the batch's other 25 is its credit; owed -65, a credit.
// - Taxi 25 (6 Dec) and Museum 48.19 (8 Dec) are billed after the statement
//   of 5 December closed: they are the next statement's (due 1 February);
//   nothing is left to pay on the last one.
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QToolButton>

#include "card_page_fixture.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/card_components.h"
#include "features/credit_cards/ui/components/charge_columns.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "features/credit_cards/ui/components/section_tiles.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/batch_support_widgets.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/expenses/ui/components/card_detail_edit_charge.h"
#include "features/expenses/ui/payment_batch_screen.h"
#include "shared/widgets/bill_form_parts.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_rows_view.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

qint64 dec(int d, int h = 12) { return cardPageMs(2025, 12, d, h); }

class CardPartPaidWiring : public CardPageWiring {
 protected:
  QString hotel, airline, statementPayment, batch;

  void SetUp() override {
    CardPageWiring::SetUp();
    db().customStatement(QStringLiteral("UPDATE credit_cards SET due_day = 1, statement_day = 5 WHERE id = ?"), {card},
                         {QStringLiteral("credit_cards")});
  }

  // The story up to the two part payments (the file's head).
  void partPaid() {
    hotel = charge(QStringLiteral("Hotel"), 100, dec(1), QStringLiteral("pending"), QStringLiteral("entertainment"));
    statementPayment = importedPayment(40, dec(2));
    airline = charge(QStringLiteral("Airline"), 100, dec(3), QStringLiteral("billed"), QStringLiteral("gas-transport"));
    charge(QStringLiteral("Shoe Store"), -15, dec(3, 13), QStringLiteral("billed"), {}, QStringLiteral("return"));
    ReconcilePayment byHand;
    byHand.cardId = card;
    byHand.cardName = QStringLiteral("Travel Card");
    byHand.amount = 40;
    byHand.paymentDateMs = dec(4);
    byHand.bankAccountId = checking;
    batch = confirmReconcilePayment(db(), byHand, {}).batchId;
    ASSERT_FALSE(statementPayment.isEmpty());
    ASSERT_FALSE(batch.isEmpty());
    ASSERT_NEAR(paid(QStringLiteral("Hotel")), 40, 1e-9);
    ASSERT_NEAR(paid(QStringLiteral("Airline")), 55, 1e-9);
  }

  // What one payment or batch put of its own money on charges.
  double ownPlaced(const QString& payer) {
    return real(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cc_payment_placements WHERE is_hidden = 0 "
                               "AND kind = 'charge' AND amount > 0 AND source_charge_id IS NULL "
                               "AND (payment_id = ?1 OR payment_batch_id = ?1)"),
                {payer});
  }
  double pendingOpenBySql() {
    return real(QStringLiteral("SELECT COALESCE(SUM(amount - COALESCE(paid_amount, 0)), 0) FROM cc_charges "
                               "WHERE card_id = ?1 AND is_hidden = 0 AND status = 'pending'"),
                {card});
  }
  double paidIn2025BySql(int month = 0) {
    const qint64 from = month ? cardPageMs(2025, month, 1, 0) : cardPageMs(2025, 1, 1, 0);
    const qint64 to = month ? cardPageMs(2025, month, 1, 0) + 31LL * 86'400'000 : cardPageMs(2026, 1, 1, 0);
    return real(QStringLiteral("SELECT COALESCE(SUM(payment_amount), 0) FROM cc_payment_batches WHERE card_id = ?1 "
                               "AND is_hidden = 0 AND payment_date_ms >= ?2 AND payment_date_ms < ?3"),
                {card, from, to}) +
           real(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
                               "AND bank_payment_status <> 'reverted' AND payment_date >= ?2 AND payment_date < ?3"),
                {card, from, to});
  }
  int paymentCountBySql() {
    return int(
        real(QStringLiteral("SELECT (SELECT COUNT(*) FROM cc_payment_batches WHERE card_id = ?1 AND is_hidden = 0)"
                            " + (SELECT COUNT(*) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 AND "
                            "bank_payment_status <> 'reverted')"),
             {card}));
  }

  QString headline(AccountPage* page) {
    QString text;
    for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("headlineAmount")))
      if (l->isVisibleTo(page)) text = l->text();
    return text;
  }
  int ledgerRow(CardActivityView* v, CardLedgerEntry::Kind kind, const QString& what) {
    for (int i = 0; i < v->model()->entryCount(); ++i) {
      const CardLedgerEntry& e = v->model()->entry(i);
      if (e.kind == kind && (kind == CardLedgerEntry::Kind::charge ? e.charge.merchant : e.batch.id) == what) return i;
    }
    return -1;
  }
  void clickLedgerRow(CardActivityView* v, int row) {
    ASSERT_GE(row, 0);
    v->view()->scrollTo(v->model()->index(row));
    pumpEvents();
    QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {},
                      v->view()->visualRect(v->model()->index(row)).center());
    pumpEvents();
  }
  // The detail of a charge, opened by its row on the card's page.
  CardDetailChargeContent* openChargeFromPage(AccountPage* page, const QString& merchant) {
    CardActivityView* v = page->cardActivity();
    int row = -1;
    EXPECT_TRUE(waitFor([&] { return (row = ledgerRow(v, CardLedgerEntry::Kind::charge, merchant)) >= 0; }));
    clickLedgerRow(v, row);
    CardDetailChargeContent* d = nullptr;
    EXPECT_TRUE(waitFor([&] { return (d = v->pane()->findChild<CardDetailChargeContent*>()) != nullptr; }));
    return d;
  }
  // A payment's own page, opened by its row on the card's page.
  QWidget* openPaymentFromPage(AccountPage* page, const QString& id) {
    CardActivityView* v = page->cardActivity();
    int row = -1;
    EXPECT_TRUE(waitFor([&] { return (row = ledgerRow(v, CardLedgerEntry::Kind::payment, id)) >= 0; }));
    clickLedgerRow(v, row);
    QWidget* top = nullptr;
    EXPECT_TRUE(waitFor([&] {
      top = nav->topPage();
      return qobject_cast<PaymentBatchScreen*>(top) || qobject_cast<CcBatchDetailScreen*>(top);
    }));
    return top;
  }
  // Every text of the dialog open over the window.
  QString dialogText() {
    QStringList out;
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      for (QLabel* l : o->findChildren<QLabel*>())
        if (l->isVisibleTo(o) && !l->text().isEmpty()) out << l->text();
    return out.join(u'|');
  }
  static QString labelText(QWidget* root, const char* name) {
    auto* l = root ? root->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return l ? l->text() : QStringLiteral("(none)");
  }
  // "name total" per category of a payment page's summary, then its total.
  static QString summaryOf(QWidget* page) {
    auto* body = page->findChild<BatchChargesBody*>();
    if (!body || !body->summary()) return QStringLiteral("(no summary)");
    QStringList names, sums;
    for (QLabel* l : body->summary()->findChildren<QLabel*>(QStringLiteral("summaryName"))) names << l->text();
    for (QLabel* l : body->summary()->findChildren<QLabel*>(QStringLiteral("summaryTotal"))) sums << l->text();
    QStringList out;
    for (int i = 0; i < names.size(); ++i) out << names[i] + ' ' + sums.value(i);
    return out.join(QStringLiteral(", ")) + QStringLiteral(" = ") + labelText(body->summary(), "summaryGrandTotal");
  }
  // The rows a payment page lists as paid, and their total.
  static QString clearedOf(QWidget* page) {
    auto* body = page->findChild<BatchChargesBody*>();
    if (!body || !body->list()) return QStringLiteral("(no list)");
    QStringList rows;
    for (BatchChargeRow* r : body->list()->rows()) {
      QStringList texts{r->charge().merchant};
      for (QLabel* l : r->findChildren<QLabel*>())
        if (l->objectName() == QStringLiteral("chargeAmount") || l->objectName() == QStringLiteral("chargeWholeAmount"))
          texts << l->text();
      rows << texts.join(u' ');
    }
    return labelText(body->list(), "chargesCount") + ' ' + rows.join(QStringLiteral(", ")) + QStringLiteral(" = ") +
           labelText(body->list(), "chargesTotal");
  }

  // "/cc-charges" on the card, as the route opens it.
  PerCardTab* openChargesTab(int width) {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, 900);
    nav->pushNamed(QStringLiteral("/cc-charges"), card);
    nav->show();
    auto* screen = qobject_cast<CcChargesScreen*>(nav->topPage());
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    PerCardTab* tab = nullptr;
    EXPECT_TRUE(waitFor([&] {
      tab = screen->cardTab(card);
      return tab && !tab->isLoading() && (width >= PerCardTab::kWideWidth) == tab->isWide() &&
             (tab->isWide() ? tab->paymentsColumn() != nullptr : tab->sectionTiles() != nullptr);
    }));
    pumpEvents();
    return tab;
  }
  static QString tile(SectionTiles* tiles, const QString& label, const char* part = "tileValue") {
    if (!tiles) return QStringLiteral("(no tiles)");
    for (CardFrame* t : tiles->tiles())
      if (t->property("tileLabel").toString() == label) return labelText(t, part);
    return QStringLiteral("(no tile)");
  }
  QString miniHeaderOfTop() {
    QStringList out;
    if (QWidget* mini = nav->topPage()->findChild<QWidget*>(QStringLiteral("miniHeader")))
      for (QLabel* l : mini->findChildren<QLabel*>()) out << l->text();
    return out.join(u' ');
  }
};

// 1. Deleting a charge a payment put money on, from its detail on the card's
// page, keeps that money on the card as the payment's credit; editing one
// below what was paid does the same with the rest and marks it paid.
TEST_F(CardPartPaidWiring, ADeletedOrEditedChargeKeepsThePaymentsMoneyOnTheCard) {
  partPaid();
  AccountPage* page = pushCardPage();
  ledgerOf(page);
  EXPECT_NEAR(owedByHand(), 105, 1e-9);
  EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("$105.00"); })) << headline(page).toStdString();

  // The Hotel, 40 of its 100 paid by the statement payment: deleted.
  CardDetailChargeContent* detail = openChargeFromPage(page, QStringLiteral("Hotel"));
  ASSERT_TRUE(detail);
  ASSERT_TRUE(detail->action(QStringLiteral("Delete")));
  detail->action(QStringLiteral("Delete"))->click();
  pumpEvents();
  EXPECT_TRUE(dialogText().contains(QStringLiteral("The $40.00 paid on it stays on the card as a credit.")))
      << dialogText().toStdString();
  clickIn(nav.get(), QStringLiteral("confirmDelete"));
  EXPECT_EQ(real(QStringLiteral("SELECT is_hidden FROM cc_charges WHERE id = ?"), {hotel}), 1);
  // By hand: 100 - 15 charged, 80 paid.
  EXPECT_NEAR(owedByHand(), 5, 1e-9);
  EXPECT_NEAR(creditLeft(statementPayment), 40, 1e-9);
  EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("$5.00"); })) << headline(page).toStdString();

  // The Airline, 15 of the return and 40 of the batch on it: edited to 30.
  detail = openChargeFromPage(page, QStringLiteral("Airline"));
  ASSERT_TRUE(detail);
  detail->action(QStringLiteral("Edit"))->click();
  CardDetailEditCharge* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<CardDetailEditCharge*>()) != nullptr; }));
  form->amountField()->setText(QStringLiteral("30.00"));
  form->findChild<FormSubmitButton*>(QStringLiteral("saveCharge"))->button()->click();
  QPointer<CardDetailEditCharge> saved(form);
  ASSERT_TRUE(waitFor([&] { return !saved || !saved->isVisible(); })) << snack().toStdString();
  EXPECT_EQ(
      db().customSelect(QStringLiteral("SELECT status FROM cc_charges WHERE id = ?"), {airline}).front().text("status"),
      QStringLiteral("paid"));
  EXPECT_NEAR(paid(QStringLiteral("Airline")), 30, 1e-9);
  EXPECT_NEAR(creditLeft(batch), 25, 1e-9);
  EXPECT_NEAR(ownPlaced(batch) + creditLeft(batch), 40, 1e-9);  // all the batch paid is still placed
  EXPECT_NEAR(owedByHand(), -65, 1e-9);
  EXPECT_TRUE(waitFor([&] { return headline(page) == QStringLiteral("Credit $65.00"); }))
      << headline(page).toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("card_page_part_paid_deleted_and_edited"));
}

// 2. The card's tab of "/cc-charges" reads the card's one list of payments
// (the statement payment beside the batch) and what is open of its pending
// charges.
TEST_F(CardPartPaidWiring, TheCardChargesTabCountsEveryPaymentAndWhatIsOpen) {
  partPaid();
  EXPECT_EQ(paymentCountBySql(), 2);
  EXPECT_NEAR(paidIn2025BySql(), 80, 1e-9);
  EXPECT_NEAR(paidIn2025BySql(12), 80, 1e-9);
  EXPECT_NEAR(pendingOpenBySql(), 60, 1e-9);

  PerCardTab* tab = openChargesTab(1280);
  ASSERT_TRUE(tab);
  // The columns' totals: what is open of their charges (by hand 60 and 45).
  ASSERT_TRUE(tab->pendingColumn() && tab->pendingColumn()->totalLabel());
  EXPECT_EQ(tab->pendingColumn()->totalLabel()->text(), QStringLiteral("$60.00"));
  ASSERT_TRUE(tab->billedColumn() && tab->billedColumn()->totalLabel());
  EXPECT_EQ(tab->billedColumn()->totalLabel()->text(), QStringLiteral("$45.00"));
  PaymentsColumn* payments = tab->paymentsColumn();
  ASSERT_TRUE(payments);
  EXPECT_EQ(labelText(payments, "paymentsCount"), QStringLiteral("2"));
  EXPECT_EQ(labelText(payments, "paidThisMonth"), QStringLiteral("Paid this month: $80.00"));
  ASSERT_TRUE(payments->list());
  EXPECT_EQ(payments->list()->rowCount(), 2);
  saveGalleryShot(nav.get(), QStringLiteral("cc_charges_every_payment"));
  // Newest first: the batch of 4 December, then the statement payment,
  // whose line opens its own page.
  const QRect second = payments->list()->visualRect(payments->list()->model()->index(1, 0));
  ASSERT_GT(second.height(), 20);
  QTest::mouseClick(payments->list()->viewport(), Qt::LeftButton, {}, second.center());
  pumpEvents();
  PaymentBatchScreen* paymentPage = nullptr;
  ASSERT_TRUE(waitFor([&] { return (paymentPage = qobject_cast<PaymentBatchScreen*>(nav->topPage())) != nullptr; }));
  EXPECT_EQ(paymentPage->title(), QStringLiteral("Dec 2, 2025 \u00B7 $40.00"));

  tab = openChargesTab(600);
  ASSERT_TRUE(tab);
  SectionTiles* tiles = tab->sectionTiles();
  EXPECT_EQ(tile(tiles, QStringLiteral("PENDING")), QStringLiteral("$60.00 open"));
  EXPECT_EQ(tile(tiles, QStringLiteral("PAYMENTS")), QStringLiteral("$80.00 ytd"));
  EXPECT_EQ(tile(tiles, QStringLiteral("PAYMENTS"), "tileBadge"), QStringLiteral("2"));
  EXPECT_EQ(tile(tiles, QStringLiteral("PAYMENTS"), "tileSubtitle"), QStringLiteral("last Dec 4, 2025"));
  tiles->openPending();
  ASSERT_TRUE(waitFor([&] { return miniHeaderOfTop().contains(QStringLiteral("open")); }));
  EXPECT_TRUE(miniHeaderOfTop().contains(QStringLiteral("$60.00 open"))) << miniHeaderOfTop().toStdString();
  nav->pop();
  pumpEvents();
  tiles = tab->sectionTiles();
  ASSERT_TRUE(tiles);
  tiles->openPayments();
  ASSERT_TRUE(waitFor([&] { return miniHeaderOfTop().contains(QStringLiteral("ytd")); }));
  EXPECT_TRUE(miniHeaderOfTop().contains(QStringLiteral("$80.00 ytd"))) << miniHeaderOfTop().toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("cc_charges_payments_page_every_payment"));
}

// 3. "Pay billed" on a card whose last statement is paid, with charges billed
// since it closed: nothing is offered as the statement, and it says why.
TEST_F(CardPartPaidWiring, PayBilledOffersNothingWhenTheLastStatementIsPaid) {
  partPaid();
  creditCardsDao(db()).hideCharge(hotel);
  CcChargeUpdate edit{airline, card, QStringLiteral("Airline"), 30, QStringLiteral("gas-transport"), dec(3, 0), {}};
  creditCardsDao(db()).updateCharge(edit);
  charge(QStringLiteral("Taxi"), 25, dec(6), QStringLiteral("billed"), {});
  charge(QStringLiteral("Museum"), 48.19, dec(8), QStringLiteral("billed"), {});
  // By hand: on the statement of 5 December nothing is left to pay; 73.19
  // is billed since, 65 of it paid by the payments' credits.
  EXPECT_NEAR(real(QStringLiteral("SELECT COALESCE(SUM(amount - COALESCE(paid_amount, 0)), 0) FROM cc_charges WHERE "
                                  "card_id = ?1 AND is_hidden = 0 AND status = 'billed' AND amount > 0 AND "
                                  "charge_date < ?2"),
                   {card, cardPageMs(2025, 12, 6, 0)}),
              0, 1e-9);
  EXPECT_NEAR(real(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 AND "
                                  "status = 'billed' AND charge_date >= ?2"),
                   {card, cardPageMs(2025, 12, 6, 0)}),
              73.19, 1e-9);
  EXPECT_NEAR(owedByHand(), 8.19, 1e-9);

  AccountPage* page = pushCardPage();
  ledgerOf(page);
  CcReconcileScreen* pay = payBilled(page, false);
  ASSERT_TRUE(pay);
  pumpEvents();
  QStringList offered;
  for (const CcChargeRow& c : pay->gate().charges) offered << c.merchant;
  EXPECT_TRUE(pay->isEmptyState()) << "offered as the statement: " << offered.join(", ").toStdString() << " for "
                                   << pay->statementField()->text().toStdString();
  EXPECT_TRUE(offered.isEmpty()) << offered.join(", ").toStdString();
  QStringList said;
  for (QLabel* l : pay->findChildren<QLabel*>())
    if (l->isVisibleTo(pay) && !l->text().isEmpty()) said << l->text();
  EXPECT_TRUE(said.contains(QStringLiteral("Nothing left to pay on the last statement.")))
      << said.join('|').toStdString();
  EXPECT_TRUE(said.contains(
      QStringLiteral("The charges billed on Travel Card since its last statement closed are on the next statement.")))
      << said.join('|').toStdString();
  EXPECT_FALSE(pay->formPanel()->isVisibleTo(pay));
  saveGalleryShot(nav.get(), QStringLiteral("reconcile_last_statement_paid"));
}

// 4. Each payment's own page: what it placed by category (not the charges'
// whole amounts), what deleting it restores, and no row for the return it
// spent.
TEST_F(CardPartPaidWiring, APaymentsPageSaysWhatItPlacedAndWhatDeletingItRestores) {
  partPaid();
  EXPECT_NEAR(ownPlaced(statementPayment), 40, 1e-9);
  EXPECT_NEAR(ownPlaced(batch), 40, 1e-9);
  AccountPage* page = pushCardPage();
  ledgerOf(page);

  struct Expected {
    QString payer, what, cleared, summary;
  };
  const std::vector<Expected> pages = {
      {statementPayment, "statement payment of 2 Dec", "(1) Hotel $40.00 of $100.00 = $40.00",
       "Entertainment $40.00 = $40.00"},
      {batch, "reconcile and pay of 4 Dec", "(1) Airline $40.00 of $100.00 = $40.00",
       "Gas & Transport $40.00 = $40.00"},
  };
  for (const Expected& k : pages) {
    SCOPED_TRACE(k.what.toStdString());
    QWidget* screen = openPaymentFromPage(page, k.payer);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] {
      auto* body = screen->findChild<BatchChargesBody*>();
      return body && body->list() && body->summary();
    }));
    EXPECT_EQ(clearedOf(screen), k.cleared);
    EXPECT_EQ(summaryOf(screen), k.summary);
    EXPECT_FALSE(clearedOf(screen).contains(QStringLiteral("Shoe Store")));
    if (auto* p = qobject_cast<PaymentBatchScreen*>(screen)) {
      p->findChild<QToolButton*>(QStringLiteral("deletePayment"))->click();
    } else {
      auto* b = qobject_cast<CcBatchDetailScreen*>(screen);
      for (QAction* a : b->menu()->actions())
        if (a->text() == QStringLiteral("Delete payment")) a->trigger();
    }
    pumpEvents();
    EXPECT_TRUE(dialogText().contains(
        QStringLiteral("This will remove the payment record and restore the $40.00 it paid on charges to unpaid so you "
                       "can re-pay them. This cannot be undone.")))
        << dialogText().toStdString();
    if (k.payer == batch) saveGalleryShot(nav.get(), QStringLiteral("batch_page_delete_question"));
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav->pop();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
