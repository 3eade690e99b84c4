// What a card asks for, as the program's screens show it: Home's "Pay now"
// and "Coming up", the Schedule, the card's page (header chip and Info panel)
// and the paycheck breakdown each show what schedule::cardStanding answers
// for the card on the day, and that answer is the one worked out by hand
// from the rows. Today is 28 December 2025, 11:00 in New York.
#include <QLabel>

#include "balance_screens_fixture.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/pay_span.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/bills_screen.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/core.h"
#include "features/income/ui/paycheck_breakdown_screen.h"
#include "features/settings/export/export_data_loader.h"
#include "home_after_unlock.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace card_due {

qint64 nyAt(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch(); }

// One card of the table and what it asks for, by hand.
struct CardCase {
  QString name;
  int dueDay;
  std::optional<int> statementDay;
  // Pay now's row ("" when none), Coming up's row, the Schedule's December
  // rows and the card page's chip.
  QString payNow;
  QString comingUp;
  QStringList december;
  QString chip;
};

class CardDueWiring : public WiredAppTest {
 protected:
  ScopedClockOverride clock{nyAt(2025, 12, 28, 11)};
  QHash<QString, QString> ids;

  void SetUp() override {
    WiredAppTest::SetUp();
    NewBankAccount a;
    a.name = QStringLiteral("Main Checking");
    a.accountTier = QStringLiteral("primary");
    a.includeInTab = true;
    bankAccountsDao(db()).insertSnapshot(bankAccountsDao(db()).insertAccount(a), 2500, nyAt(2025, 12, 1, 9));
  }

  QString addCard(const CardCase& k) {
    NewCreditCard c;
    c.name = k.name;
    c.dueDay = k.dueDay;
    if (k.statementDay) c.statementDay = qint64(*k.statementDay);
    const QString id = creditCardsDao(db()).insertCard(c);
    ids.insert(k.name, id);
    return id;
  }
  QString charge(const QString& card, const QString& merchant, double amount, qint64 date,
                 const char* status = "billed") {
    return addCardCharge(db(), ids.value(card), merchant, amount, date, status);
  }

  DashboardScreen* home() {
    if (AppSession::isUnlocked()) EXPECT_TRUE(waitFor(provider().keeper().closeSession()));
    showNavigator(QStringLiteral("/pin-entry"), 1280, 900);
    return homeAfterUnlock(*nav);
  }

  // The card's page from its registered screen, with its Info sheet open:
  // the page, the sheet, and the Info rows by label.
  struct CardPageView {
    AccountPage* page = nullptr;
    ModalOverlay* infoSheet = nullptr;
    QHash<QString, QString> info;
  };
  CardPageView openCardPage(const QString& cardId) {
    CardPageView v;
    v.page = qobject_cast<AccountPage*>(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"), QVariantMap{{"kind", "card"}, {"accountId", cardId}}));
    if (!v.page) return v;
    nav->push(v.page);
    pumpEvents();
    v.infoSheet = v.page->openInfoSheet();
    EXPECT_TRUE(waitFor([&] {
      v.info.clear();
      for (QWidget* w : QApplication::allWidgets())
        if (auto* r = qobject_cast<InfoRow*>(w)) v.info.insert(r->label(), r->value());
      return v.info.contains(QStringLiteral("Payment due"));
    }));
    return v;
  }
  void closeCardPage(const CardPageView& v) {
    if (v.infoSheet) v.infoSheet->finish();
    nav->pop();
    pumpEvents();
  }

  // The function's answer for the card today.
  schedule::CardStanding standingOf(const QString& name) {
    for (const schedule::CardDueInput& in : readCardDueInputs(db()))
      if (in.name == name) return schedule::cardStanding(in, localDate(nowMs()));
    return {};
  }
};

TEST_F(CardDueWiring, EveryScreenShowsWhatTheCardsStandingAnswers) {
  const std::vector<CardCase> cards = {
      // "Owing $100, due the 5th" entered today: due 5 January, not late.
      {"Fresh Card", 5, {}, "", "Fresh Card $100.00", {}, "Due Jan 5 · $100.00"},
      // A statement closing 18 December (the card's closing day) for $842.17,
      // due 10 January; a charge of the 20th is on the next statement (due 10 February).
      {"Ridge Visa", 10, 18, "", "Ridge Visa $842.17", {}, "Due Jan 10 · $842.17"},
      // Due the 20th, no closing day: 100 of 15 November (40 paid) is due
      // 20 December, 8 days late; 40 of the 18th is due 20 January; 25 of
      // the 23rd (after the due date) 20 February.
      {"Shop Card", 20, {}, "Shop Card $60.00 8d late", "", {"Shop Card $60.00"}, "Late since Dec 20 · $60.00"},
      // 50 paid with 80: a credit of 30, nothing due; December holds the
      // 20 December payment done.
      {"Credit Card", 20, {}, "", "", {"Credit Card $50.00"}, ""},
      // $620 owed as of today holds StreamBox's billing of the 12th.
      {"Stream Card", 20, {}, "", "", {}, "Due Jan 20 · $620.00"},
  };
  for (const CardCase& k : cards) addCard(k);
  ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(ids["Fresh Card"], 100));
  ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(ids["Ridge Visa"], 842.17, nyAt(2025, 12, 18)));
  charge("Ridge Visa", "StreamBox", 15.99, nyAt(2025, 12, 20, 9));
  charge("Shop Card", "Hardware", 100, nyAt(2025, 11, 15, 9));
  (void)creditCardsDao(db()).confirmPayment(ids["Shop Card"], false, nyAt(2025, 12, 1, 9), 40);
  charge("Shop Card", "Books", 40, nyAt(2025, 12, 18, 9));
  charge("Shop Card", "Lamp", 25, nyAt(2025, 12, 23, 9));
  charge("Credit Card", "Dinner", 50, nyAt(2025, 11, 10, 9));
  (void)creditCardsDao(db()).confirmPayment(ids["Credit Card"], false, nyAt(2025, 12, 1, 9), 80);
  ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(ids["Stream Card"], 620));
  auto sub = SubscriptionsCompanion::insert(QStringLiteral("sub-stream"), QStringLiteral("StreamBox"), 15.99, nowMs());
  sub.billingCycle = QStringLiteral("monthly");
  sub.billingDay = std::optional<qint64>(12);
  sub.linkedCardId = std::optional<QString>(ids["Stream Card"]);
  db().insert(sub);
  provider().markAllStepsComplete();

  // The function's answers against the hand-worked figures.
  const auto dues = [&](const QString& name) {
    QStringList out;
    for (const schedule::CardDuePart& p : standingOf(name).dues)
      out << p.date.toString(Qt::ISODate) + ' ' + QString::number(p.amount, 'f', 2) + (p.late ? " late" : "");
    return out;
  };
  EXPECT_EQ(dues("Fresh Card"), QStringList{"2026-01-05 100.00"});
  EXPECT_EQ(dues("Ridge Visa"), (QStringList{"2026-01-10 842.17", "2026-02-10 15.99"}));
  EXPECT_EQ(dues("Shop Card"), (QStringList{"2025-12-20 60.00 late", "2026-01-20 40.00", "2026-02-20 25.00"}));
  EXPECT_EQ(dues("Credit Card"), QStringList{});
  EXPECT_NEAR(standingOf("Credit Card").owed, -30, 1e-9);
  EXPECT_EQ(dues("Stream Card"), QStringList{"2026-01-20 620.00"});

  DashboardScreen* screen = home();
  ASSERT_TRUE(screen);
  // The start charged nothing for the held billing day.
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE subscription_id = 'sub-stream'"))
                .front()
                .at(0)
                .toInteger(),
            0);

  // Home: "Pay now" holds the late part and nothing else; "Coming up" what
  // falls due in 4 to 14 days.
  const auto payNow = [&] {
    QStringList out;
    for (PayRow* row : nav->findChildren<PayRow*>(QStringLiteral("payRow")))
      if (row->isVisible()) out << row->label() + ' ' + row->amountText() + ' ' + row->tags().value(0);
    return out;
  };
  const auto comingUp = [&] { return comingUpRows(*nav); };
  QStringList wantPayNow, wantComingUp;
  for (const CardCase& k : cards) {
    if (!k.payNow.isEmpty()) wantPayNow << k.payNow;
    if (!k.comingUp.isEmpty()) wantComingUp << k.comingUp;
  }
  EXPECT_TRUE(waitFor([&] { return payNow() == wantPayNow; })) << payNow().join(", ").toStdString();
  EXPECT_TRUE(waitFor([&] { return comingUp() == wantComingUp; })) << comingUp().join(", ").toStdString();
  auto* amount = shown<QLabel>(QStringLiteral("payNowAmount"));
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->text(), formatCurrency(standingOf("Shop Card").lateAmount()));

  // The Schedule, from its registered screen: December's card rows, and
  // StreamBox's held day is no row to pay.
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
  BillsOverviewPanel* panel = nullptr;
  ASSERT_TRUE(waitFor([&] {
    panel = nav->topPage()->findChild<BillsOverviewPanel*>();
    return panel && !panel->isLoading();
  }));
  pumpEvents();
  QStringList december, unpaidSubscriptions;
  for (const schedule::ScheduleRow* row : panel->findChildren<schedule::ScheduleRow*>()) {
    if (ids.contains(row->name())) december << row->name() + ' ' + row->amountLabel()->value;
    if (row->name() == QStringLiteral("StreamBox") && row->statusTag()) unpaidSubscriptions << row->statusTag()->text();
  }
  QStringList wantDecember;
  for (const CardCase& k : cards) wantDecember += k.december;
  EXPECT_EQ(december, wantDecember);
  for (const QString& tag : unpaidSubscriptions) EXPECT_NE(tag.toLower(), QStringLiteral("overdue"));
  nav->pop();
  pumpEvents();

  // Each card's page, from its registered screen: the chip and the Info panel.
  for (const CardCase& k : cards) {
    SCOPED_TRACE(k.name.toStdString());
    const CardPageView view = openCardPage(ids.value(k.name));
    ASSERT_TRUE(view.page);
    AccountPage* page = view.page;
    const QHash<QString, QString>& info = view.info;
    QStringList chips;
    for (QLabel* l : page->findChildren<QLabel*>())
      if ((l->text().startsWith(QStringLiteral("Due ")) && !l->text().startsWith(QStringLiteral("Due the "))) ||
          l->text().startsWith(QStringLiteral("Late since ")))
        chips << l->text();
    EXPECT_EQ(chips, k.chip.isEmpty() ? QStringList{} : QStringList{k.chip});
    const schedule::CardStanding s = standingOf(k.name);
    const auto next = s.comingDue();
    EXPECT_EQ(info.value(QStringLiteral("Due next")),
              next ? formatCurrency(next->amount) + " on " + formatDayMonth(localMidnight(next->date))
                   : QStringLiteral("Nothing due"));
    EXPECT_EQ(info.contains(QStringLiteral("Late")), s.late());
    closeCardPage(view);
  }

  // The paycheck breakdown of a paycheck today until 11 January: each card
  // part due before then, as the function answers it.
  const PaySpan span{QDate(2025, 12, 28), QDate(2026, 1, 11)};
  ModalOverlay* sheet = showPaycheckBreakdownDialog(nav.get(), span, 2000);
  ASSERT_TRUE(sheet);
  QStringList rows;
  ASSERT_TRUE(waitFor([&] {
    rows.clear();
    for (QWidget* row : nav->findChildren<QWidget*>(QStringLiteral("breakdownRow"))) {
      QStringList texts;
      for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
      rows << texts.join(' ');
    }
    return !rows.isEmpty();
  }));
  QStringList cardRows;
  for (const QString& r : rows)
    for (const QString& name : ids.keys())
      if (r.startsWith(name)) cardRows << r;
  cardRows.sort();
  QStringList wantRows;
  for (const QString& name : ids.keys())
    for (const schedule::CardDuePart& p : standingOf(name).dues)
      if (p.date < span.end && !p.late)
        wantRows << name + ' ' + formatDate(localMidnight(p.date).toMSecsSinceEpoch()) + ' ' + formatCurrency(p.amount);
      else if (p.late)
        wantRows << name + ' ' + formatDate(localMidnight(p.date).toMSecsSinceEpoch()) + ' ' +
                        formatCurrency(standingOf(name).lateAmount());
  wantRows.sort();
  EXPECT_EQ(cardRows, wantRows);
  sheet->finish();
}

// The closing table: one card with a balance owed entered today, a closing
// day, charges on both sides of its due date, two part payments (the later
// one undone), an earlier overpayment and a subscription its balance holds;
// what each screen says beside the figure worked out by hand. Printed for
// the record, and checked.
TEST_F(CardDueWiring, TheClosingTableOfOneCardOnEveryScreen) {
  addCard({"Travel Card", 20, 25, {}, {}, {}, {}});
  const QString card = ids["Travel Card"];
  CreditCardsDao& dao = creditCardsDao(db());
  const auto pay = [&](double amount, qint64 at) {
    NewCcPayment p;
    p.cardId = card;
    p.amount = amount;
    p.paymentDate = at;
    p.bankPaymentStatus = QStringLiteral("confirmed");
    const QString id = dao.insertPayment(p);
    dao.linkPaymentToCharges(id, card, amount, at);
    return id;
  };
  charge("Travel Card", "Hotel", 50, nyAt(2025, 10, 10, 9));     // due 20 November
  pay(60, nyAt(2025, 10, 30, 9));                                // 10 over: a credit
  charge("Travel Card", "Airline", 100, nyAt(2025, 11, 20, 9));  // closes 25 November: due 20 December
  pay(30, nyAt(2025, 12, 1, 9));
  const QString undone = pay(20, nyAt(2025, 12, 5, 9));
  dao.revertBankPayment(undone);
  charge("Travel Card", "Dinner", 80, nyAt(2025, 12, 10, 9));  // before the due date: due 20 January
  charge("Travel Card", "Taxi", 45, nyAt(2025, 12, 27, 9));    // after it and the closing: due 20 February
  ASSERT_TRUE(dao.insertOpeningBalance(card, 300));            // today: due 20 January
  auto sub = SubscriptionsCompanion::insert(QStringLiteral("sub-held"), QStringLiteral("StreamBox"), 15.99, nowMs());
  sub.billingCycle = QStringLiteral("monthly");
  sub.billingDay = std::optional<qint64>(12);
  sub.linkedCardId = std::optional<QString>(card);
  db().insert(sub);
  provider().markAllStepsComplete();

  // By hand: charges 575 less payments 90 (60 + 30; the 20 undone) owe 485.
  // Due 20 November 50 and 20 December 100, the 90 paying the earliest: 60
  // late since 20 December (8 days); 20 January 80 + 300; 20 February 45.
  const double owedByHand =
      db().customSelect(QStringLiteral("SELECT SUM(amount) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 "
                                       "AND COALESCE(charge_type, '') <> 'payment_credit'"),
                        {card})
          .front()
          .at(0)
          .toReal() -
      db().customSelect(QStringLiteral("SELECT SUM(amount) FROM cc_payments WHERE card_id = ?1 AND is_hidden = 0 "
                                       "AND bank_payment_status <> 'reverted'"),
                        {card})
          .front()
          .at(0)
          .toReal();
  EXPECT_NEAR(owedByHand, 485, 1e-9);

  struct Line {
    QString screen, says, byHand;
  };
  std::vector<Line> table;
  const schedule::CardStanding s = standingOf("Travel Card");
  table.push_back({"cardStanding: owed", formatCurrency(s.owed), "$485.00"});
  QStringList dues;
  for (const schedule::CardDuePart& p : s.dues)
    dues << formatDayMonth(localMidnight(p.date)) + ' ' + formatCurrency(p.amount) + (p.late ? " late" : "");
  table.push_back({"cardStanding: dues", dues.join(", "), "Dec 20 $60.00 late, Jan 20 $380.00, Feb 20 $45.00"});

  home();
  const auto payNowRows = [&] {
    QStringList out;
    for (PayRow* row : nav->findChildren<PayRow*>(QStringLiteral("payRow")))
      if (row->isVisible()) out << row->label() + ' ' + row->amountText() + ' ' + row->tags().join(' ');
    return out.join(", ");
  };
  EXPECT_TRUE(waitFor([&] { return payNowRows() == QStringLiteral("Travel Card $60.00 8d late on card"); }))
      << payNowRows().toStdString();
  table.push_back({"Home: Pay now", shown<QLabel>(QStringLiteral("payNowAmount"))->text() + " = " + payNowRows(),
                   "$60.00 = Travel Card $60.00 8d late on card"});

  for (int month : {12, 1, 2}) {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
    BillsOverviewPanel* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
      panel = nav->topPage()->findChild<BillsOverviewPanel*>();
      return panel && !panel->isLoading();
    }));
    for (int step = 0; step < (month == 12 ? 0 : month == 1 ? 1 : 2); ++step) {
      qobject_cast<BillsScreen*>(nav->topPage())->provider().nextMonth();
      pumpEvents();
    }
    pumpEvents();
    QStringList rows;
    for (const schedule::ScheduleRow* row : panel->findChildren<schedule::ScheduleRow*>())
      if (row->name() == QStringLiteral("Travel Card") || row->name() == QStringLiteral("StreamBox"))
        rows << row->name() + ' ' + row->amountLabel()->value +
                    (row->statusTag() ? ' ' + row->statusTag()->text() : QString());
    const QString want = month == 12  ? "Travel Card $60.00 …"
                         : month == 1 ? "Travel Card $380.00 …"
                                      : "Travel Card $45.00 …";
    table.push_back({QStringLiteral("Schedule, month %1").arg(month), rows.join(", "), want});
    EXPECT_TRUE(rows.join(", ").contains(want.chopped(2))) << rows.join(", ").toStdString();
    nav->pop();
    pumpEvents();
  }

  const CardPageView view = openCardPage(card);
  ASSERT_TRUE(view.page);
  const QHash<QString, QString>& info = view.info;
  QString headline, chip;
  for (QLabel* l : view.page->findChildren<QLabel*>(QStringLiteral("headlineAmount")))
    if (l->isVisibleTo(view.page)) headline = l->text();
  for (QLabel* l : view.page->findChildren<QLabel*>())
    if (l->text().startsWith(QStringLiteral("Late since "))) chip = l->text();
  table.push_back({"Card page: header", headline + " · " + chip, "$485.00 · Late since Dec 20 · $60.00"});
  table.push_back({"Card page: Info", info.value("Late") + " / " + info.value("Due next"),
                   "$60.00 since Dec 20 (8 days) / $380.00 on Jan 20"});
  EXPECT_EQ(headline, QStringLiteral("$485.00"));
  EXPECT_EQ(chip, QStringLiteral("Late since Dec 20 · $60.00"));
  EXPECT_EQ(info.value("Late"), QStringLiteral("$60.00 since Dec 20 (8 days)"));
  EXPECT_EQ(info.value("Due next"), QStringLiteral("$380.00 on Jan 20"));
  closeCardPage(view);

  // A paycheck today until 23 January.
  QStringList breakdown;
  for (const BreakdownItem& item : incomeDao(db()).getPaycheckBreakdown({QDate(2025, 12, 28), QDate(2026, 1, 23)}))
    breakdown << item.label + ' ' + formatDayMonth(QDateTime::fromMSecsSinceEpoch(item.dueMs)) + ' ' +
                     formatCurrency(item.amount);
  breakdown.sort();
  table.push_back({"Paycheck breakdown", breakdown.join(", "),
                   "StreamBox Jan 12 $15.99, Travel Card Dec 20 $60.00, Travel Card Jan 20 $380.00"});
  EXPECT_EQ(breakdown.join(", "),
            QStringLiteral("StreamBox Jan 12 $15.99, Travel Card Dec 20 $60.00, Travel Card Jan 20 $380.00"));

  const ExportLoadResult exported =
      loadExportData(db(), {QStringLiteral("CC Charges")}, QDate(2025, 10, 1), QDate(2025, 12, 28));
  table.push_back({"Export: Total CC Charges", formatCurrency(exported.summary.totalCcCharges),
                   "$275.00 (charges 50 + 100 + 80 + 45; the balance owed is no spending)"});
  EXPECT_NEAR(exported.summary.totalCcCharges, 275, 1e-9) << "a payment's credit is no charge";

  EXPECT_NEAR(s.owed, 485, 1e-9);
  ASSERT_EQ(s.dues.size(), 3);
  EXPECT_NEAR(s.dues[0].amount, 60, 1e-9);
  EXPECT_NEAR(s.dues[1].amount, 380, 1e-9);
  EXPECT_NEAR(s.dues[2].amount, 45, 1e-9);
  std::printf("\n| screen | says | by hand |\n|---|---|---|\n");
  for (const Line& l : table)
    std::printf("| %s | %s | %s |\n", qPrintable(l.screen), qPrintable(l.says), qPrintable(l.byHand));
}

}  // namespace card_due
}  // namespace cw::test
