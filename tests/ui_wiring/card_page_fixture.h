#pragma once

#include <QPushButton>

#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/data/action_plan_save_handler.h"
#include "features/credit_cards/reconcile_logic.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "wiring_fixture.h"

namespace cw::test {

inline qint64 cardPageMs(int y, int m, int d, int h = 12) {
  return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

// A card ("Travel Card") beside a checking account with a snapshot, the
// onboarding done, on a window wide enough for the card page's wide layout.
class CardPageWiring : public WiredAppTest {
 protected:
  ScopedClockOverride clock{cardPageMs(2025, 12, 10, 11)};
  QString checking, card;

  void SetUp() override {
    WiredAppTest::SetUp();
    checking = addBankAccount(QStringLiteral("Main Checking"));
    bankAccountsDao(db()).insertSnapshot(checking, 2500, cardPageMs(2025, 12, 1, 9));
    NewCreditCard c;
    c.name = QStringLiteral("Travel Card");
    card = creditCardsDao(db()).insertCard(c);
    provider().markAllStepsComplete();
    freshNavigator();
  }

  // The window's navigator with nothing on it yet.
  void freshNavigator(int width = 1280) {
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, 800);
    nav->show();
    pumpEvents();
  }

  QString charge(const QString& merchant, double amount, qint64 date, const QString& status = QStringLiteral("billed"),
                 const std::optional<QString>& category = {}, const std::optional<QString>& creditType = {}) {
    NewCcCharge c;
    c.cardId = card;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    c.status = status;
    c.categoryId = category;
    c.cashbackType = creditType;
    return creditCardsDao(db()).insertCharge(c);
  }

  // Charges of 100 (Airline, Dec 1) and 80 (Hotel, Dec 2), and a payment
  // entered each way: by hand (reconcile and pay: a batch of 40, Dec 4),
  // with a statement (60, Dec 5) and by the finance builder (100, Dec 6:
  // the Hotel's 80 and 20 left as the card's credit), the last two through
  // the plan's save both share.
  struct ThreeWays {
    QString byHand, statement, builder;
  };
  ThreeWays paymentsEnteredThreeWays() {
    charge(QStringLiteral("Airline"), 100, cardPageMs(2025, 12, 1));
    charge(QStringLiteral("Hotel"), 80, cardPageMs(2025, 12, 2));
    ReconcilePayment byHand;
    byHand.cardId = card;
    byHand.cardName = QStringLiteral("Travel Card");
    byHand.amount = 40;
    byHand.paymentDateMs = cardPageMs(2025, 12, 4);
    byHand.bankAccountId = checking;
    ThreeWays out;
    out.byHand = confirmReconcilePayment(db(), byHand, {}).batchId;
    out.statement = importedPayment(60, cardPageMs(2025, 12, 5));
    out.builder = importedPayment(100, cardPageMs(2025, 12, 6));
    EXPECT_FALSE(out.byHand.isEmpty());
    EXPECT_FALSE(out.statement.isEmpty());
    EXPECT_FALSE(out.builder.isEmpty());
    return out;
  }

  // A card payment as the statement import and the finance builder write it.
  QString importedPayment(double amount, qint64 date) {
    auto p = std::make_shared<AddCcPaymentAction>();
    p->cardHint = QStringLiteral("Travel Card");
    p->amount = amount;
    p->paymentDate = QDateTime::fromMSecsSinceEpoch(date).date().toString(Qt::ISODate);
    p->resolvedCardId = card;
    p->resolvedAccountId = checking;
    const QStringList before = paymentIds();
    db().transaction([&] { saveActionPlan({p}, {true}, db()); });
    for (const QString& id : paymentIds())
      if (!before.contains(id)) return id;
    return {};
  }
  QStringList paymentIds() {
    QStringList out;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT id FROM cc_payments")))
      out << r.text("id");
    return out;
  }

  // Figures worked out by hand from the rows.
  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }
  // What was charged less the payments still standing, from the rows.
  double owedByHand() {
    return real(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
                               "AND COALESCE(charge_type, '') <> 'payment_credit'"),
                {card}) -
           real(QStringLiteral("SELECT COALESCE(SUM(payment_amount), 0) FROM cc_payment_batches WHERE card_id = ?1 "
                               "AND is_hidden = 0"),
                {card}) -
           real(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
                               "AND bank_payment_status <> 'reverted'"),
                {card});
  }
  // The charges a payment or batch put money on, and the credit it left.
  int placedCount(const QString& payer) {
    return int(real(QStringLiteral("SELECT COUNT(DISTINCT charge_id) FROM cc_payment_placements WHERE is_hidden = 0 "
                                   "AND kind = 'charge' AND amount > 0 AND (payment_id = ?1 OR payment_batch_id = ?1)"),
                    {payer}));
  }
  double creditLeft(const QString& payer) {
    return real(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM cc_payment_placements WHERE is_hidden = 0 "
                               "AND kind = 'credit' AND (payment_id = ?1 OR payment_batch_id = ?1)"),
                {payer});
  }
  double paid(const QString& merchant) {
    return real(QStringLiteral("SELECT COALESCE(paid_amount, 0) FROM cc_charges WHERE merchant = ?"), {merchant});
  }

  void clickIn(QWidget* root, const QString& button) {
    QPushButton* b = nullptr;
    ASSERT_TRUE(waitFor([&] { return (b = root->findChild<QPushButton*>(button)) != nullptr && b->isVisible(); }));
    b->click();
    pumpEvents();
  }

  // The card's page as the accounts open it, by its registered name.
  AccountPage* pushCardPage() {
    auto* page = qobject_cast<AccountPage*>(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"),
        {{QStringLiteral("kind"), QStringLiteral("card")}, {QStringLiteral("accountId"), card}}));
    EXPECT_TRUE(page);
    nav->push(page);
    pumpEvents();
    return page;
  }
  // Reconcile-and-pay from the page's "Pay billed", once it has loaded (and,
  // when asked, listed charges).
  CcReconcileScreen* payBilled(AccountPage* page, bool withCharges = true) {
    QPushButton* button = nullptr;
    EXPECT_TRUE(waitFor([&] {
      CardActivityView* v = page->cardActivity();
      for (int i = 0; v && i < v->model()->rowCount(); ++i)
        if (auto* h = qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(i))))
          if (h->actionButton() && h->actionButton()->text() == QStringLiteral("Pay billed"))
            button = h->actionButton();
      return button != nullptr;
    }));
    if (!button) return nullptr;
    CcReconcileScreen::previewDelayMs = 0;
    button->click();
    CcReconcileScreen* pay = nullptr;
    EXPECT_TRUE(waitFor([&] {
      return (pay = qobject_cast<CcReconcileScreen*>(nav->topPage())) && (!withCharges || !pay->gate().charges.empty());
    }));
    return pay;
  }
  // The wide page's ledger, once it lists something.
  CardActivityView* ledgerOf(AccountPage* page) {
    EXPECT_TRUE(waitFor([&] { return page->cardActivity() && page->cardActivity()->model()->entryCount() > 0; }));
    return page->cardActivity();
  }
};

}  // namespace cw::test
