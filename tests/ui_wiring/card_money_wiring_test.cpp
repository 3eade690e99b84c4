// Card money as the program routes it. The card page's "Pay billed" opens
// reconcile-and-pay: confirming part of the billed charges pays that part,
// placed as the preview shows, and the card owes the rest on its page, in
// the True Available Balance and on Home. A start runs the overdue step
// (Home's first frame); a restart is the lock screen unlocking the same file
// into Home again: a billing day a card balance already holds, or a month
// paid by hand, is charged at neither. Home's "Pay now" drops a bill and a
// subscription the moment they are marked paid. The charge the user logs for
// a month the start charged is owed once.
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QListView>

#include "core/database/daos/dashboard_dao.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/bills/ui/kind_tab/kind_action_forms.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/credit_cards/ui/components/reconcile_diff.h"
#include "features/credit_cards/ui/components/reconcile_form_panel.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/recurring_bills/bill_payment_writer.h"
#include "features/shell/ui/app_shell.h"
#include "shared/finance/card_groups_logic.h"
#include "support/new_york_time.h"
#include "ui_controls/ui_test_helpers.h"
#include "home_after_unlock.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

qint64 nyMs(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

class CardMoneyWiring : public WiredAppTest {
 protected:
  ScopedClockOverride clock{nyMs(2025, 12, 10, 11, 0)};
  QString checking, card;

  void SetUp() override {
    WiredAppTest::SetUp();
    NewBankAccount a;
    a.name = QStringLiteral("Main Checking");
    a.accountTier = QStringLiteral("primary");
    a.includeInTab = true;
    checking = bankAccountsDao(db()).insertAccount(a);
    bankAccountsDao(db()).insertSnapshot(checking, 2500, nyMs(2025, 12, 1, 9));
    NewCreditCard c;
    c.name = QStringLiteral("Travel Card");
    card = creditCardsDao(db()).insertCard(c);
    provider().markAllStepsComplete();
  }

  double real(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toReal();
  }
  double owed() { return creditCardsDao(db()).getCardWithStatsById(card)->pendingBilledTotal; }
  // What the card's charges come to less every payment batch made on it, from the rows.
  double owedByHand() {
    return real(
               "SELECT COALESCE(SUM(amount), 0) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
               "AND COALESCE(charge_type, '') <> 'payment_credit'",
               {card}) -
           real("SELECT COALESCE(SUM(payment_amount), 0) FROM cc_payment_batches WHERE card_id = ?1 AND is_hidden = 0",
                {card});
  }
  QString charge(const QString& merchant, double amount, qint64 date) {
    NewCcCharge c;
    c.cardId = card;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    return creditCardsDao(db()).insertCharge(c);
  }

  // The app's start: the lock screen unlocks the file into Home, whose first
  // frame runs the overdue step.
  DashboardScreen* start() {
    if (AppSession::isUnlocked()) {
      if (nav)
        for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
      nav.reset();
      pumpEvents();
      EXPECT_TRUE(waitFor(provider().keeper().closeSession()));
    }
    showNavigator(QStringLiteral("/pin-entry"));
    return homeAfterUnlock(*nav);
  }

  ReconcileDiffSection* diffCard(QWidget* s) { return s->findChild<ReconcileDiffSection*>(); }
};

TEST_F(CardMoneyWiring, PayingPartOfTheBilledChargesFromTheCardPageLeavesTheRestOwed) {
  struct Case {
    const char* name;
    double opening, charge, statement;
    QString snack;
  };
  const std::vector<Case> cases = {
      {"a partial payment", 100, 60, 40, QStringLiteral("Payment recorded. Travel Card still owes $120.00.")},
      {"less than two charges", 60, 60, 100, QStringLiteral("Payment recorded. Travel Card still owes $20.00.")},
      {"more than is owed", 60, 60, 150, QStringLiteral("Payment recorded. Travel Card has a credit of $30.00.")},
  };
  DashboardScreen* home = start();
  ASSERT_TRUE(home);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db().customStatement(QStringLiteral("DELETE FROM cc_charges"), {}, {QStringLiteral("cc_charges")});
    db().customStatement(QStringLiteral("DELETE FROM cc_payment_batches"), {}, {QStringLiteral("cc_payment_batches")});
    db().customStatement(QStringLiteral("DELETE FROM expenses"), {}, {QStringLiteral("expenses")});
    ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(card, k.opening, nyMs(2025, 11, 28)));
    charge(QStringLiteral("Airline"), k.charge, nyMs(2025, 12, 3, 9));
    const double tabBefore = balanceDao(db()).trueAvailableBalance();

    // The card's page, as the accounts open it; "Pay billed" on its billed section.
    auto* page = new AccountPage(AccountPageArgs{AccountPageKind::card, card});
    nav->push(page);
    pumpEvents();
    QPushButton* payBilled = nullptr;
    ASSERT_TRUE(waitFor([&] {
      CardActivityView* v = page->cardActivity();
      if (!v) return false;
      for (int i = 0; i < v->model()->rowCount(); ++i)
        if (auto* h = qobject_cast<CardLedgerSectionHeader*>(v->view()->indexWidget(v->model()->index(i))))
          if (h->actionButton() && h->actionButton()->text() == QStringLiteral("Pay billed"))
            payBilled = h->actionButton();
      return payBilled != nullptr;
    }));
    CcReconcileScreen::previewDelayMs = 0;
    payBilled->click();
    CcReconcileScreen* pay = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (pay = qobject_cast<CcReconcileScreen*>(nav->topPage())) && !pay->gate().charges.empty(); }));
    pay->statementField()->setFocus();
    pay->statementField()->selectAll();
    QTest::keyClicks(pay->statementField(), QString::number(k.statement, 'f', 2));
    pumpEvents();
    ASSERT_TRUE(diffCard(pay));
    if (k.statement < k.opening + k.charge) {
      // A partial payment is not taken for duplicates.
      const QString explanation = diffCard(pay)->findChild<QLabel*>(QStringLiteral("diffExplanation"))->text();
      EXPECT_FALSE(explanation.contains(QStringLiteral("duplicates"))) << explanation.toStdString();
    }
    diffCard(pay)->ignoreButton()->click();
    pumpEvents();
    ASSERT_TRUE(waitFor([&] { return !pay->preview().empty(); }));
    const std::vector<ChargeAllocation> preview = pay->preview();
    ASSERT_TRUE(pay->formPanel()->confirmButton()->isEnabled());
    pay->formPanel()->confirmButton()->click();
    EXPECT_EQ(nextSnack(), k.snack);

    // Paid: the amount confirmed, from the checking account, placed as the preview showed.
    EXPECT_DOUBLE_EQ(real("SELECT payment_amount FROM cc_payment_batches"), k.statement);
    EXPECT_DOUBLE_EQ(
        real("SELECT amount FROM expenses WHERE bank_account_id = ?1 AND cc_payment_batch_id IS NOT NULL", {checking}),
        k.statement);
    for (const ChargeAllocation& line : preview)
      EXPECT_DOUBLE_EQ(real("SELECT COALESCE(paid_amount, 0) FROM cc_charges WHERE id = ?1", {line.chargeId}),
                       line.amount);
    const double rest = k.opening + k.charge - k.statement;  // by hand
    EXPECT_NEAR(owedByHand(), rest, 1e-9);
    EXPECT_NEAR(owed(), rest, 1e-9);
    EXPECT_NEAR(balanceDao(db()).getActiveCcChargesTotal(), rest, 1e-9);
    // The money moved from the bank to the card: the balance is unchanged.
    EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), tabBefore, 1e-9);
    EXPECT_NEAR(balanceDao(db()).bankOnlyTab() - balanceDao(db()).getActiveCcChargesTotal(), tabBefore, 1e-9);
    // Back on the card's page: what it owes, or its credit.
    ASSERT_TRUE(waitFor([&] { return nav->topPage() == page; }));
    const auto headline = [&] {
      QString text;
      for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("headlineAmount")))
        if (l->isVisibleTo(page)) text = l->text();
      return text;
    };
    EXPECT_TRUE(waitFor([&] { return headline() == cardOwedText(rest); })) << headline().toStdString();
    if (rest < 0) {
      EXPECT_EQ(headline(), QStringLiteral("Credit $30.00"));
      saveGalleryShot(nav.get(), QStringLiteral("card_page_credit"));
    }
    while (nav->depth() > 1) nav->pop();
    pumpEvents();
  }
}

TEST_F(CardMoneyWiring, ABillingDayTheCardsBalanceHoldsIsChargedAtNoStart) {
  // The card owes $620 as of today; the subscription billed on the 5th is in it.
  ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(card, 620));
  auto held = SubscriptionsCompanion::insert(QStringLiteral("sub-held"), QStringLiteral("StreamFlix"), 15.99, nowMs());
  held.billingCycle = QStringLiteral("monthly");
  held.billingDay = std::optional<qint64>(5);
  held.linkedCardId = std::optional<QString>(card);
  db().insert(held);
  const double tab = balanceDao(db()).trueAvailableBalance();
  for (int startNo = 1; startNo <= 2; ++startNo) {
    SCOPED_TRACE(startNo);
    ASSERT_TRUE(start());
    EXPECT_DOUBLE_EQ(owed(), 620.0);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = 'sub-held'"))
                  .front()
                  .at(0)
                  .toInteger(),
              0);
    EXPECT_DOUBLE_EQ(balanceDao(db()).trueAvailableBalance(), tab);
  }
  // A statement's balance of 28 November holds nothing billed in December.
  db().customStatement(QStringLiteral("UPDATE cc_charges SET charge_date = ?1"), {nyMs(2025, 11, 28)},
                       {QStringLiteral("cc_charges")});
  ASSERT_TRUE(start());
  EXPECT_NEAR(owed(), 620.0 + 15.99, 1e-9);
}

TEST_F(CardMoneyWiring, AMonthPaidByHandIsNotChargedAgainAndPayNowDropsWhatWasMarkedPaid) {
  DashboardScreen* home = start();
  ASSERT_TRUE(home);
  // Added during the session: a subscription billed today on the card and a
  // bill due today, both past due on Home.
  auto sub = SubscriptionsCompanion::insert(QStringLiteral("sub-paid"), QStringLiteral("StreamFlix"), 15.99, nowMs());
  sub.billingCycle = QStringLiteral("monthly");
  sub.billingDay = std::optional<qint64>(10);
  sub.linkedCardId = std::optional<QString>(card);
  db().insert(sub);
  db().insert(RecurringBillsCompanion::insert(QStringLiteral("bill-power"), QStringLiteral("Power Co"), 90.0, 10,
                                              QStringLiteral("manual"), nowMs(), nowMs()));
  auto payNow = [&] {
    auto* l = shown<QLabel>(QStringLiteral("payNowAmount"));
    return l ? l->text() : QString();
  };
  ASSERT_TRUE(waitFor([&] { return payNow() == QStringLiteral("$105.99"); })) << payNow().toStdString();

  // "Mark paid" on the bill: its dialog records the payment, pending at the bank as it starts.
  bills::BillPaymentRequest request;
  request.billId = QStringLiteral("bill-power");
  request.billName = QStringLiteral("Power Co");
  request.billingMonth = nyMs(2025, 12, 1);
  request.datePaid = nowMs();
  request.amountText = QStringLiteral("90.00");
  request.status = QStringLiteral("pending");
  request.payer = bills::PaidFromOption{checking, QStringLiteral("Main Checking"), QStringLiteral("bank_account")};
  ASSERT_EQ(bills::recordBillPayment(db(), request), bills::BillPaymentOutcome::Recorded);
  EXPECT_TRUE(waitFor([&] { return payNow() == QStringLiteral("$15.99"); })) << payNow().toStdString();

  // "Mark paid" on the subscription: "Log Charge" in the card's charge form.
  const SubscriptionRow row = *db().selectOne<SubscriptionRow>(QStringLiteral("WHERE id = 'sub-paid'"));
  schedule::kindActionForms().logSubscriptionCharge(home, row, card,
                                                    QDateTime::fromMSecsSinceEpoch(nyMs(2025, 12, 10)));
  LogCcChargeScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<LogCcChargeScreen*>()) != nullptr; }));
  form->save();
  EXPECT_TRUE(waitFor([&] { return payNow() == QStringLiteral("$0.00"); })) << payNow().toStdString();
  EXPECT_DOUBLE_EQ(owed(), 15.99);

  // The next start charges the month no second time.
  ASSERT_TRUE(start());
  EXPECT_DOUBLE_EQ(owed(), 15.99);
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = 'sub-paid'"))
                .front()
                .at(0)
                .toInteger(),
            1);
}

// A subscription's month the start charged to the card is owed once when the
// user logs its real charge with "Log Charge" from the Schedule's action: the
// start's pending charge gives way to it, at this start and the next, and
// deleting the user's charge brings the start's back.
TEST_F(CardMoneyWiring, TheChargeLoggedForAMonthTheStartChargedIsOwedOnce) {
  auto sub = SubscriptionsCompanion::insert(QStringLiteral("sub-music"), QStringLiteral("Streamline Music"), 10.99,
                                            nowMs());
  sub.billingCycle = QStringLiteral("monthly");
  sub.billingDay = std::optional<qint64>(5);
  sub.linkedCardId = std::optional<QString>(card);
  db().insert(sub);
  DashboardScreen* home = start();
  ASSERT_TRUE(home);
  // Its visible December charges, by plain SQL.
  const auto december = [&] {
    QStringList ids;
    for (const QueryRow& r : db().customSelect(
             QStringLiteral("SELECT id FROM cc_charges WHERE subscription_id = 'sub-music' AND is_hidden = 0 AND "
                            "charge_date >= ?1 AND charge_date < ?2"),
             {nyMs(2025, 12, 1), nyMs(2026, 1, 1)}))
      ids << r.text(QStringLiteral("id"));
    return ids;
  };
  const QStringList starts = december();
  ASSERT_EQ(starts.size(), 1);
  EXPECT_DOUBLE_EQ(owedByHand(), 10.99);

  const SubscriptionRow row = *db().selectOne<SubscriptionRow>(QStringLiteral("WHERE id = 'sub-music'"));
  schedule::kindActionForms().logSubscriptionCharge(home, row, card, QDateTime::fromMSecsSinceEpoch(nyMs(2025, 12, 5)));
  LogCcChargeScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = nav->findChild<LogCcChargeScreen*>()) != nullptr; }));
  QPointer<QAbstractButton> submit = form->findChild<QAbstractButton*>(QStringLiteral("submitCharge"));
  ASSERT_TRUE(submit);
  submit->click();
  ASSERT_TRUE(waitFor([&] { return !december().contains(starts.front()); })) << december().join(u' ').toStdString();
  const QStringList mine = december();
  ASSERT_EQ(mine.size(), 1);
  EXPECT_DOUBLE_EQ(owedByHand(), 10.99);
  EXPECT_DOUBLE_EQ(owed(), owedByHand());

  ASSERT_TRUE(start());
  EXPECT_EQ(december(), mine) << "the next start charges the month no second time";
  EXPECT_DOUBLE_EQ(owed(), 10.99);

  // Deleted from the card's charges, the user's charge gives the start's back.
  creditCardsDao(db()).hideCharge(mine.front());
  EXPECT_EQ(december(), starts);
  EXPECT_DOUBLE_EQ(owed(), 10.99);
  EXPECT_DOUBLE_EQ(owedByHand(), 10.99);
}

// Whether a card is overdue is one answer on its page and on Home: past the
// due date that asks for its billed charges they stand on "Pay now" and the
// page says OVERDUE; before it, or with nothing billed to pay, neither does
// and the billed part comes up on its due date (the pending part is not due).
TEST_F(CardMoneyWiring, TheCardPageAndHomeAgreeWhetherTheCardIsOverdue) {
  struct Case {
    const char* name;
    int dueDay;
    double billed;  // one billed row: a charge, or a credit when below 0
    bool overdue;
    QString payNow;
    QStringList comingUp;
  };
  const std::vector<Case> cases = {
      // Today is the 10th: the 5th has passed; the rest waits for 5 January, beyond the 14 days.
      {"past the due day", 5, 100, true, QStringLiteral("$100.00"), {}},
      {"before the due day", 20, 100, false, QStringLiteral("$0.00"), {QStringLiteral("Travel Card $100.00")}},
      {"a billed credit past the due day", 5, -25, false, QStringLiteral("$0.00"), {}},
  };
  DashboardScreen* home = start();
  ASSERT_TRUE(home);
  const auto texts = [&](const char* name) {
    QStringList out;
    for (QLabel* l : nav->findChildren<QLabel*>(QLatin1String(name)))
      if (l->isVisible()) out << l->text();
    return out;
  };
  const auto comingUp = [&] { return comingUpRows(*nav); };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db().customStatement(QStringLiteral("DELETE FROM cc_charges"), {}, {QStringLiteral("cc_charges")});
    db().customStatement(QStringLiteral("UPDATE credit_cards SET due_day = ?1 WHERE id = ?2"), {k.dueDay, card},
                         {QStringLiteral("credit_cards")});
    // Billed on 3 November: on the statement closing on November's due day.
    auto billed = CcChargesCompanion::insert(QStringLiteral("billed"), card, QStringLiteral("Statement"), k.billed,
                                             nyMs(2025, 11, 3), nowMs());
    billed.status = QStringLiteral("billed");
    db().insert(billed);
    db().customStatement(QStringLiteral("UPDATE cc_charges SET status = 'pending' WHERE id = ?1"),
                         {charge(QStringLiteral("Airline"), 60, nyMs(2025, 12, 3, 9))}, {QStringLiteral("cc_charges")});
    const double owedNow = k.billed + 60;  // by hand
    EXPECT_NEAR(owed(), owedNow, 1e-9);

    // Home: "Pay now" and "Coming up".
    EXPECT_TRUE(waitFor([&] { return texts("payNowAmount") == QStringList{k.payNow}; }))
        << texts("payNowAmount").join(", ").toStdString();
    QStringList payNow;
    for (PayRow* row : nav->findChildren<PayRow*>(QStringLiteral("payRow")))
      if (row->isVisible()) payNow << row->label();
    EXPECT_EQ(payNow.contains(QStringLiteral("Travel Card")), k.overdue);
    EXPECT_TRUE(waitFor([&] { return comingUp() == k.comingUp; })) << comingUp().join(", ").toStdString();

    // The card's page, from its route.
    auto* page = qobject_cast<CcChargesScreen*>(AppRouter::onGenerateRoute({QStringLiteral("/cc-charges"), card}).page);
    ASSERT_NE(page, nullptr);
    nav->push(page);
    PerCardTab* tab = nullptr;
    ASSERT_TRUE(waitFor([&] { return (tab = page->cardTab(card)) && !tab->isLoading(); }));
    EXPECT_EQ(tab->state().overdue, k.overdue);
    bool saysOverdue = false;
    for (const AlertTileTexts& t : tab->alertTiles()) saysOverdue |= t.label == QStringLiteral("OVERDUE");
    EXPECT_EQ(saysOverdue, k.overdue);
    nav->removePage(page);
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
