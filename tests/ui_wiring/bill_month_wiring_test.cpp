// A bill's month decided once: what the finance builder adds is late on Home
// exactly where the Schedule calls it overdue, an auto debit the start takes
// as paid is in its account's figures, and Coming up holds its next date.
// A subscription's month is decided the same once: one the start charged is
// late nowhere and comes up on its next date, an auto debit paid by card
// is a pending charge on the card, and the expense the user logs for a month
// the start took is spent once.
// The Schedule's month totals count every item the month lists, card
// payments included, and no figure reads "-$0.00".
#include <QTabBar>

#include "balance_screens_fixture.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/daos/subscriptions_dao.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/bills/ui/kind_tab/kind_action_forms.h"
#include "features/bills/ui/overview/components/schedule_breakdown.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "home_after_unlock.h"
#include "shared/finance/card_groups_logic.h"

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
  // A bill as its form saves it.
  QString addBill(const QString& name, double amount, int dueDay, const QString& method,
                  const std::optional<QString>& account, const std::optional<QString>& card = std::nullopt) {
    BillInput b;
    b.name = name;
    b.expectedAmount = amount;
    b.dueDayOfMonth = dueDay;
    b.paymentMethod = method;
    b.fromAccountId = account;
    b.linkedCardId = card;
    return recurringBillsDao(db()).insertBill(b);
  }
  // A subscription as its form saves it: monthly on the day, paid from the
  // account or charged to the card.
  QString addSubscription(const QString& name, double amount, int day, const std::optional<QString>& account,
                          const std::optional<QString>& card = std::nullopt) {
    SubscriptionInput s;
    s.name = name;
    s.amount = amount;
    s.billingDay = day;
    s.fromAccountId = account;
    s.linkedCardId = card;
    return SubscriptionsDao(db()).insertSubscription(s);
  }
  // The card's page as the accounts open it: its headline.
  QString cardHeadline(const QString& card) {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->push(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"),
        {{QStringLiteral("kind"), QStringLiteral("card")}, {QStringLiteral("accountId"), card}}));
    QString text;
    EXPECT_TRUE(waitFor([&] {
      for (QLabel* l : shownIn<QLabel>(nav->topPage(), QStringLiteral("headlineAmount"))) text = l->text();
      return !text.isEmpty();
    }));
    pumpEvents(4);
    for (QLabel* l : shownIn<QLabel>(nav->topPage(), QStringLiteral("headlineAmount"))) text = l->text();
    return text;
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
  addBill(QStringLiteral("Maple Water"), 30, 15, QStringLiteral("check"), mainChecking);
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

// 28 December, 22:40, Home's first frame runs the start's step. It charges
// Streamline Music (the 5th) to Main Checking as a pending expense and
// Cloudbox (the 9th) to the Travel Card as a pending charge; Night Owl News
// (the 30th) is not yet due and gets nothing. The Schedule calls the first
// two paid, and Home lists neither as late: Coming up has their January
// dates, Pay now the one due in two days.
TEST_F(BillMonthWiring, ASubscriptionTheStartChargedIsLateNowhereAndComesUpOnItsNextDate) {
  clock.set(walkMs(2026, 12, 28, 22, 40));
  seedAccounts();
  const QString card = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Travel Card")}});
  const QString music = addSubscription(QStringLiteral("Streamline Music"), 10.99, 5, mainChecking);
  const QString cloud = addSubscription(QStringLiteral("Cloudbox"), 4.99, 9, std::nullopt, card);
  const QString news = addSubscription(QStringLiteral("Night Owl News"), 7.00, 30, mainChecking);

  const auto [payNow, comingUp] = openHomeBills();

  // By plain SQL: one pending row each for December, dated its billing day,
  // where it is paid from; nothing for the one not yet due.
  const qint64 december = walkMs(2026, 12, 1), january = walkMs(2027, 1, 1);
  const auto linked = [&](const QString& table, const char* date, const QString& sub) {
    return sqlTotal(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE subscription_id = ?1 AND is_hidden = 0 "
                                   "AND status = 'pending' AND %2 >= ?2 AND %2 < ?3")
                        .arg(table, QLatin1String(date)),
                    {sub, december, january});
  };
  EXPECT_EQ(linked(QStringLiteral("expenses"), "date", music), 1);
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT date FROM expenses WHERE subscription_id = ?"), {music}),
            double(walkMs(2026, 12, 5)));
  EXPECT_EQ(linked(QStringLiteral("cc_charges"), "charge_date", cloud), 1);
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT charge_date FROM cc_charges WHERE subscription_id = ?"), {cloud}),
            double(walkMs(2026, 12, 9)));
  EXPECT_EQ(
      linked(QStringLiteral("expenses"), "date", news) + linked(QStringLiteral("cc_charges"), "charge_date", news), 0);

  // Home: late nowhere; the two charged come up in January, 8 and 12 days
  // on; the 30th is due in two days.
  EXPECT_EQ(payNow, QStringList{"Night Owl News in 2d $7.00"}) << payNow.join(u'|').toStdString();
  ASSERT_EQ(QDate(2026, 12, 28).daysTo(QDate(2027, 1, 5)), 8);
  ASSERT_EQ(QDate(2026, 12, 28).daysTo(QDate(2027, 1, 9)), 12);
  EXPECT_EQ(comingUp, (QStringList{"Streamline Music $10.99", "Cloudbox $4.99"})) << comingUp.join(u'|').toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("wired_home_after_start_subscriptions"));

  // The Schedule: the two paid, the third still to come; the same amounts.
  QWidget* schedule = openSchedule();
  const QMap<QString, QString> rows = rowsByName(schedule);
  EXPECT_EQ(rows.value(QStringLiteral("Streamline Music")), QStringLiteral("Paid Dec 5 PAID $10.99"));
  EXPECT_EQ(rows.value(QStringLiteral("Cloudbox")), QStringLiteral("Paid Dec 9 PAID $4.99"));
  EXPECT_EQ(rows.value(QStringLiteral("Night Owl News")), QStringLiteral("Due Dec 30 IN 2 DAYS $7.00"));
  // Paid 10.99 + 4.99, remaining 7.00.
  EXPECT_EQ(tiles(schedule), (QStringList{"Paid $15.98 2/3 items", "Remaining $7.00 1 left", "Total $22.98 3 items"}));
  saveGalleryShot(nav.get(), QStringLiteral("wired_schedule_after_start_subscriptions"));
}

// An auto debit paid by card is charged to the card as it came due: Harbor
// Gym (the 10th) is a pending charge on the Travel Card beside Cloudbox's, so
// the card's page and its standing owe both, as plain SQL adds them up; the
// Schedule calls it paid, pending, and Home lists it as late nowhere.
TEST_F(BillMonthWiring, AnAutoDebitByCardIsAPendingChargeTheCardOwes) {
  clock.set(walkMs(2026, 12, 28, 22, 40));
  seedAccounts();
  const QString card = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Travel Card")}});
  addSubscription(QStringLiteral("Cloudbox"), 4.99, 9, std::nullopt, card);
  const QString bill = addBill(QStringLiteral("Harbor Gym"), 45, 10, QStringLiteral("auto_debit"), std::nullopt, card);

  const auto [payNow, comingUp] = openHomeBills();

  // By plain SQL: December's payment links a pending charge of the card,
  // dated the 10th; the card owes both pending charges.
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM recurring_bill_payments p JOIN cc_charges c "
                                    "ON c.id = p.linked_expense_id AND c.is_hidden = 0 AND c.card_id = ?2 "
                                    "AND c.status = 'pending' AND c.amount = 45 AND c.charge_date = ?3 "
                                    "WHERE p.bill_id = ?1 AND p.is_hidden = 0 AND p.status = 'pending'"),
                     {bill, card, walkMs(2026, 12, 10)}),
            1);
  const double owed = sqlTotal(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE card_id = ? AND is_hidden = 0 "
                                              "AND status IN ('pending', 'billed')"),
                               {card});
  EXPECT_NEAR(owed, 49.99, 0.005);

  // The card's standing and its page owe the same.
  std::optional<schedule::CardStanding> standing;
  for (const schedule::CardDueInput& in : readCardDueInputs(db()))
    if (in.id == card) standing = schedule::cardStanding(in, QDate(2026, 12, 28));
  ASSERT_TRUE(standing);
  EXPECT_NEAR(standing->owed, owed, 0.005);
  EXPECT_NEAR(standing->pending, owed, 0.005);
  EXPECT_EQ(cardHeadline(card), cardOwedText(owed));

  // Home: late nowhere; January's date comes up, 13 days on.
  for (const QString& row : payNow) EXPECT_FALSE(row.startsWith(QStringLiteral("Harbor Gym"))) << row.toStdString();
  EXPECT_TRUE(comingUp.contains(QStringLiteral("Harbor Gym $45.00"))) << comingUp.join(u'|').toStdString();

  // The Schedule: paid, pending on the card.
  QWidget* schedule = openSchedule();
  EXPECT_EQ(rowsByName(schedule).value(QStringLiteral("Harbor Gym")), QStringLiteral("Paid Dec 10 PENDING $45.00"));
}

// 28 December, 22:40. The start took Streamline Music's pending expense of
// the 5th from Harbor Checking (its bank figure is of the 1st). The user logs
// the real expense with "Log Expense" from the Schedule's action: the
// account spends the month once, on its page as by SQL, and archiving the
// user's expense brings the start's back.
TEST_F(BillMonthWiring, TheExpenseLoggedForAMonthTheStartTookIsSpentOnce) {
  clock.set(walkMs(2026, 12, 28, 22, 40));
  seedAccounts();
  const QString music = addSubscription(QStringLiteral("Streamline Music"), 10.99, 5, harborChecking);
  openHomeBills();
  const auto december = [&] {
    QStringList ids;
    for (const QueryRow& r : db().customSelect(
             QStringLiteral("SELECT id FROM expenses WHERE subscription_id = ?1 AND is_hidden = 0 AND date >= ?2 AND "
                            "date < ?3"),
             {music, walkMs(2026, 12, 1), walkMs(2027, 1, 1)}))
      ids << r.text(QStringLiteral("id"));
    return ids;
  };
  // By hand: the bank figure of the 1st less every expense on the account.
  const auto byHand = [&] {
    return 1200 - sqlTotal(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM expenses WHERE bank_account_id = ?1 "
                                          "AND is_hidden = 0"),
                           {harborChecking});
  };
  const QStringList starts = december();
  ASSERT_EQ(starts.size(), 1);
  EXPECT_NEAR(byHand(), 1200 - 10.99, 0.005);

  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  const SubscriptionRow row = *db().selectOne<SubscriptionRow>(QStringLiteral("WHERE id = ?"), {music});
  schedule::kindActionForms().logSubscriptionExpense(nav->topPage(), row,
                                                     QDateTime::fromMSecsSinceEpoch(walkMs(2026, 12, 5, 9)));
  AddEditExpenseScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (AddEditExpenseScreen* f : nav->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible()) form = f;
    return form && form->accountId() == harborChecking;
  }));
  form->submitButton()->click();
  // What the save asks after (a match to link, a recurring payment) is declined.
  ASSERT_TRUE(waitFor([&] {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    return december().size() == 1 && !december().contains(starts.front());
  })) << december().join(u' ').toStdString();
  const QString mine = december().front();
  EXPECT_NEAR(byHand(), 1200 - 10.99, 0.005);
  EXPECT_EQ(openAccountPage(harborChecking).headline, formatCurrency(byHand()));

  expensesDao(db()).archiveExpense(mine);
  EXPECT_EQ(december(), starts);
  EXPECT_NEAR(byHand(), 1200 - 10.99, 0.005);
  EXPECT_EQ(openAccountPage(harborChecking).headline, formatCurrency(byHand()));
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
