// A bill's month decided once: what the finance builder adds is late on Home
// exactly where the Schedule calls it overdue, an auto debit the start takes
// as paid is in its account's figures, and Coming up holds its next date.
// The Schedule's month totals count every item the month lists, card
// payments included, and no figure reads "-$0.00".
#include <QTabBar>

#include "balance_screens_fixture.h"
#include "home_after_unlock.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/bills/ui/overview/components/schedule_breakdown.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/components/schedule_summary.h"

namespace cw::test {
namespace {

// Two utility bills a statement gave the builder, each an auto debit from
// its checking account.
const char kBills[] = R"({"document_type":"bank_statement","actions":[
  {"action":"add_subscription","name":"Gridline Internet","amount":59.99,"billing_cycle":"monthly","billing_day":3,
   "category":"utility","account_hint":"Main Checking","confidence":0.95},
  {"action":"add_subscription","name":"Brightwater Power","amount":84.20,"billing_cycle":"monthly","billing_day":20,
   "category":"utility","account_hint":"Harbor Checking","confidence":0.95}]})";

class BillMonthWiring : public BalanceScreensWiring {
 protected:
  QString mainChecking, harborChecking;

  // Main Checking's bank figure was entered tonight, before the builder ran;
  // Harbor Checking's is the statement's of 1 December.
  void seedAccounts() {
    mainChecking = appliedAccount(db(), QStringLiteral("Main Checking"), 2500, walkMs(2026, 12, 28, 22, 32));
    harborChecking = appliedAccount(db(), QStringLiteral("Harbor Checking"), 1200, walkMs(2026, 12, 1));
  }
  // The builder from its route, the bills pasted into its queue and applied.
  void applyBills() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav->pushNamed(QStringLiteral("/ai/finance-builder"),
                   QVariantMap{{QStringLiteral("result"), QVariant::fromValue(ActionPlanResult{})},
                               {QStringLiteral("fileName"), QStringLiteral("december.json")}});
    pumpEvents();
    auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
    ASSERT_NE(host, nullptr);
    FinanceBuilderProvider& builder = host->provider();
    builder.removeDocument(builder.session()->documents.front()->id);
    ASSERT_EQ(builder.injectPastedJson(QString::fromLatin1(kBills)), std::nullopt);
    pumpEvents();
    ASSERT_TRUE(builder.applySession());
    pumpEvents();
    nav.reset();
    pumpEvents();
  }
  QString billId(const QString& name) {
    const QueryRows r = db().customSelect(QStringLiteral("SELECT id FROM recurring_bills WHERE name = ?"), {name});
    return r.empty() ? QString() : r.front().text(QStringLiteral("id"));
  }
  // Home as it opens: Pay now's rows by name, and Coming up's rows.
  std::pair<QStringList, QStringList> openHomeBills() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    EXPECT_TRUE(waitFor([&] { return appConfigDao(db()).getTransfersPendingSince().has_value(); })) << "its first run";
    pumpEvents(6);
    QStringList payNow;
    for (PayRow* row : shownIn<PayRow>(nav.get(), QStringLiteral("payRow")))
      payNow << row->label() + u' ' + row->tags().join(u' ') + u' ' + row->amountText();
    return {payNow, comingUpRows(*nav)};
  }
  // The Schedule as its route opens it, on this month.
  QWidget* openSchedule() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
    EXPECT_TRUE(waitFor([&] { return !shownIn<schedule::ScheduleTile>(nav->topPage()).isEmpty(); }));
    pumpEvents(4);
    return nav->topPage();
  }
  static QMap<QString, QString> rowsByName(QWidget* schedule) {
    QMap<QString, QString> out;
    for (schedule::ScheduleRow* row : shownIn<schedule::ScheduleRow>(schedule)) {
      QString text = row->verbAndDate();
      if (const schedule::ScheduleTagLook* tag = row->statusTag()) text += u' ' + tag->text();
      out[row->name()] = text + u' ' + row->amountLabel()->value;
    }
    return out;
  }
  // The overview's three tiles: "Paid $144.19 2/2 items" and so on.
  static QStringList tiles(QWidget* schedule) {
    QStringList out;
    for (schedule::ScheduleTile* t : shownIn<schedule::ScheduleTile>(schedule))
      out << t->labelText() + u' ' + t->valueText() + u' ' + t->captionText();
    return out;
  }
  static QString inVsOut(QWidget* schedule) {
    const QList<QWidget*> lines = shownIn<QWidget>(schedule, QStringLiteral("inVsOutLines"));
    return lines.isEmpty() ? QString() : lines.front()->accessibleName();
  }
};

// 28 December, 22:40. Gridline (due the 3rd) came due before Main
// Checking's bank figure of tonight, which holds its debit; Brightwater (the
// 20th) came due after Harbor Checking's figure of the 1st, so it is pending
// there. Neither is late anywhere, both are paid (one pending) on the
// Schedule, Harbor's figures count Brightwater's pending debit, and Coming
// up holds Gridline's date of 3 January. A check due the 15th is late on
// both, by the same 13 days.
TEST_F(BillMonthWiring, WhatTheBuilderAddsIsLateNowhereThePendingDebitCountsAndComingUpHasTheNextDate) {
  clock.set(walkMs(2026, 12, 28, 22, 40));
  seedAccounts();
  // A bill paid by hand, by check, due on the 15th: the start takes nothing
  // as paid for it.
  BillInput water;
  water.name = QStringLiteral("Maple Water");
  water.expectedAmount = 30;
  water.dueDayOfMonth = 15;
  water.paymentMethod = QStringLiteral("check");
  water.fromAccountId = mainChecking;
  recurringBillsDao(db()).insertBill(water);
  applyBills();
  const QString gridline = billId(QStringLiteral("Gridline Internet"));
  const QString brightwater = billId(QStringLiteral("Brightwater Power"));
  ASSERT_FALSE(gridline.isEmpty());
  ASSERT_FALSE(brightwater.isEmpty());

  // By plain SQL: one payment row for December each, linked to an expense
  // of its account; only Brightwater's is pending at the bank.
  const qint64 december = walkMs(2026, 12, 1);
  const auto paymentSql = [&](const QString& bill, const char* column) {
    return sqlTotal(QStringLiteral("SELECT %1 FROM recurring_bill_payments p JOIN expenses e "
                                   "ON e.id = p.linked_expense_id WHERE p.bill_id = ?1 AND p.billing_month = ?2 "
                                   "AND p.is_hidden = 0 AND e.is_hidden = 0")
                        .arg(QLatin1String(column)),
                    {bill, december});
  };
  EXPECT_EQ(paymentSql(gridline, "COUNT(*)"), 1);
  EXPECT_EQ(paymentSql(brightwater, "COUNT(*)"), 1);
  EXPECT_EQ(paymentSql(gridline, "SUM(e.bank_status = 'pending')"), 0) << "held by tonight's bank figure";
  EXPECT_EQ(paymentSql(brightwater, "SUM(e.bank_status = 'pending')"), 1);
  const double harborPending =
      sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE bank_account_id = ? AND is_hidden = 0 "
                              "AND bank_status = 'pending'"),
               {harborChecking});
  EXPECT_NEAR(harborPending, 84.20, 0.005);
  const double mainPending =
      sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE bank_account_id = ? AND is_hidden = 0 "
                              "AND bank_status = 'pending'"),
               {mainChecking});
  EXPECT_EQ(mainPending, 0);

  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM recurring_bill_payments WHERE bill_id = ?"),
                     {billId(QStringLiteral("Maple Water"))}),
            0);

  // Home: only the check is late, 13 days; Coming up has Gridline on 3
  // January, 6 days away (Brightwater's 20 January lies beyond its two weeks).
  const auto [payNow, comingUp] = openHomeBills();
  ASSERT_EQ(QDate(2026, 12, 15).daysTo(QDate(2026, 12, 28)), 13);
  EXPECT_TRUE(payNow.contains(QStringLiteral("Maple Water 13d late $30.00"))) << payNow.join(u'|').toStdString();
  for (const QString& row : payNow) {
    EXPECT_FALSE(row.startsWith(QStringLiteral("Gridline"))) << row.toStdString();
    EXPECT_FALSE(row.startsWith(QStringLiteral("Brightwater"))) << row.toStdString();
  }
  ASSERT_EQ(QDate(2026, 12, 28).daysTo(QDate(2027, 1, 3)), 6);
  EXPECT_TRUE(comingUp.contains(QStringLiteral("Gridline Internet $59.99"))) << comingUp.join(u'|').toStdString();
  EXPECT_FALSE(comingUp.join(u'|').contains(QStringLiteral("Brightwater")));
  saveGalleryShot(nav.get(), QStringLiteral("wired_home_after_builder_bills"));

  // The accounts: Harbor's figure less the pending debit, Main's as entered.
  const AccountPageFigures harbor = openAccountPage(harborChecking);
  EXPECT_NEAR(availableOf(harbor), 1200 - harborPending, 0.005);
  ASSERT_EQ(harbor.terms.size(), 4u);
  EXPECT_NEAR(harbor.terms[3].second, harborPending, 0.005) << harbor.terms[3].first.toStdString();
  EXPECT_NEAR(availableOf(openAccountPage(mainChecking)), 2500, 0.005);

  // The Schedule: both paid, Brightwater pending; all bills paid.
  QWidget* schedule = openSchedule();
  const QMap<QString, QString> rows = rowsByName(schedule);
  EXPECT_EQ(rows.value(QStringLiteral("Gridline Internet")), QStringLiteral("Paid Dec 3 PAID $59.99"));
  EXPECT_EQ(rows.value(QStringLiteral("Brightwater Power")), QStringLiteral("Paid Dec 20 PENDING $84.20"));
  EXPECT_EQ(rows.value(QStringLiteral("Maple Water")), QStringLiteral("Due Dec 15 13 DAYS LATE $30.00"));
  EXPECT_EQ(tiles(schedule),
            (QStringList{"Paid $144.19 2/3 items", "Remaining $30.00 1 left · 1 overdue", "Total $174.19 3 items"}));
  saveGalleryShot(nav.get(), QStringLiteral("wired_schedule_after_builder_bills"));
}

// December lists the Travel Card's $100.00 payment still to come: the
// overview's tiles, the in-vs-out card and the bills tab count it, worked out
// by hand from the card's charge; nothing reads "-$0.00".
TEST_F(BillMonthWiring, TheMonthsTotalsCountTheCardPaymentItLists) {
  clock.set(walkMs(2026, 12, 10, 9));
  const QString card = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Travel Card")}});
  db().customStatement(QStringLiteral("UPDATE credit_cards SET due_day = 22, statement_day = 25 WHERE id = ?"), {card},
                       {QStringLiteral("credit_cards")});
  NewCcCharge charge;
  charge.cardId = card;
  charge.amount = 100;
  charge.merchant = QStringLiteral("Airline");
  charge.chargeDate = walkMs(2026, 11, 12);
  charge.status = QStringLiteral("billed");
  CreditCardsDao(db()).insertCharge(charge);
  const double owed = sqlTotal(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE card_id = ? AND is_hidden = 0 "
                                              "AND status IN ('pending', 'billed')"),
                               {card});
  ASSERT_NEAR(owed, 100, 0.005);

  QWidget* schedule = openSchedule();
  ASSERT_TRUE(rowsByName(schedule).contains(QStringLiteral("Travel Card")));
  EXPECT_EQ(tiles(schedule), (QStringList{"Paid $0.00 0/1 item", "Remaining $100.00 1 left", "Total $100.00 1 item"}));
  EXPECT_EQ(inVsOut(schedule), QStringLiteral("Paychecks still coming +$0.00, Bills & subscriptions left -$100.00, "
                                              "Short by $100.00"));
  saveGalleryShot(nav.get(), QStringLiteral("wired_schedule_card_payment_totals"));

  // The Bills tab lists the card's payment and sums it too.
  auto* tabs = schedule->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  int bills = -1;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QStringLiteral("Bills")) bills = i;
  ASSERT_GE(bills, 0);
  tabs->setCurrentIndex(bills);
  ASSERT_TRUE(waitFor([&] {
    const QStringList t = tiles(schedule);
    return !t.isEmpty() && t.back().startsWith(QStringLiteral("Total $100.00"));
  })) << tiles(schedule).join(u'|').toStdString();

  // Paid off: nothing is left, and nothing reads "-$0.00".
  db().customStatement(QStringLiteral("UPDATE cc_charges SET status = 'paid' WHERE card_id = ?"), {card},
                       {QStringLiteral("cc_charges")});
  schedule = openSchedule();
  EXPECT_EQ(inVsOut(schedule),
            QStringLiteral("Paychecks still coming +$0.00, Bills & subscriptions left $0.00, Left over $0.00"));
}

}  // namespace
}  // namespace cw::test
