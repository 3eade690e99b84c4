// A card's money in the last places, read through the program's wiring (the
// account page's Upcoming, Home after a write, the Schedule, the card page
// and list, Transactions, the bank's snapshot check) against the figures
// worked out by hand. Today is Sunday 28 December 2025, 11:00 in New York.
//
// By hand (due day, closing day):
// - Travel Card (2nd, closes the 5th): Hotel 412.32 of 10 December, after
//   the 5 December closing: on the statement closing 5 January, due 2
//   February, two months ahead. Owed 412.32.
// - Late Card (22nd): a statement balance of 442.17 owed as of 28 November,
//   due 22 December: late 6 days. Coffee 15.99 pending. Owed 458.16.
// - Credit Card (29th, at Harbor Bank): Dinner 130 of 15 November, on the
//   cycle closing 29 November: due tomorrow, 29 December. Then 200 paid
//   today: 70 over, a credit; 29 December asked 130, now paid.
// - Main Checking: 2,500 on 27 December; today 2,400 at 09:00, replaced by
//   2,400 at 10:00 with nothing recorded between.
#include <QLabel>

#include "card_table_fixture.h"
#include "core/database/daos/institutions_dao.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/bills/ui/bills_screen.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/bills/ui/overview/components/schedule_summary.h"
#include "features/bills/ui/overview/core.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "features/expenses/ui/components/transactions_summary_strip.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace card_words {

class CardWordsWiring : public CardTableWiredTest {
 protected:
  QString checking;

  void SetUp() override {
    clock.set(nyAt(2025, 12, 28, 11));
    WiredAppTest::SetUp();
    applyTheme(*qApp);
    checking = addBankAccount(QStringLiteral("Main Checking"));
    BankAccountsDao& banks = bankAccountsDao(db());
    banks.insertSnapshot(checking, 2500, nyAt(2025, 12, 27, 9));
    clock.set(nyAt(2025, 12, 28, 9));
    banks.insertOrUpsertTodaySnapshot(checking, nyAt(2025, 12, 28, 9), 2400);
    clock.set(nyAt(2025, 12, 28, 10));
    banks.insertOrUpsertTodaySnapshot(checking, nyAt(2025, 12, 28, 10), 2400);
    clock.set(nyAt(2025, 12, 28, 11));

    addCard(QStringLiteral("Travel Card"), 2, 5);
    charge(QStringLiteral("Travel Card"), QStringLiteral("Hotel"), 412.32, nyAt(2025, 12, 10));
    addCard(QStringLiteral("Late Card"), 22);
    ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(ids[QStringLiteral("Late Card")], 442.17, nyAt(2025, 11, 28)));
    charge(QStringLiteral("Late Card"), QStringLiteral("Coffee"), 15.99, nyAt(2025, 12, 26), "pending");

    NewCreditCard harbor;
    harbor.name = QStringLiteral("Credit Card");
    harbor.dueDay = 29;
    harbor.institutionId =
        institutionsDao(db()).insertInstitution({QStringLiteral("Harbor Bank"), QStringLiteral("#1A5E9A"),
                                                 QStringLiteral("#E3F0FB"), {}, {}, QStringLiteral("bank")});
    ids.insert(harbor.name, creditCardsDao(db()).insertCard(harbor));
    charge(QStringLiteral("Credit Card"), QStringLiteral("Dinner"), 130, nyAt(2025, 11, 15));
    provider().markAllStepsComplete();
  }

  // The $200 payment of today, as the card's "Pay" records it.
  void payIntoCredit() { pay(QStringLiteral("Credit Card"), 200, nyAt(2025, 12, 28, 11)); }

  // The Schedule's month from its registered screen: its "Paid" and
  // "Remaining" tiles and its card rows ("<name> <amount> <status> <group>").
  struct ScheduleView {
    QStringList tiles;
    QStringList rows;
  };
  BillsOverviewPanel* openSchedule() {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
    BillsOverviewPanel* panel = nullptr;
    EXPECT_TRUE(waitFor([&] {
      panel = nav->topPage()->findChild<BillsOverviewPanel*>();
      return panel && !panel->isLoading();
    }));
    pumpEvents();
    return panel;
  }
  ScheduleView scheduleOf(BillsOverviewPanel* panel) {
    ScheduleView v;
    if (!panel) return v;
    for (const schedule::ScheduleTile* t : panel->findChildren<schedule::ScheduleTile*>())
      if (t->isVisible() && (t->labelText() == u"Paid" || t->labelText() == u"Remaining"))
        v.tiles << t->labelText() + ' ' + t->valueText() + ' ' + t->captionText();
    for (const schedule::ScheduleRow* row : panel->findChildren<schedule::ScheduleRow*>())
      if (row->isVisible() && ids.contains(row->name()))
        v.rows << row->name() + ' ' + row->amountLabel()->value + ' ' +
                      schedule::toString(row->item().status).section(u'.', 1) + ' ' +
                      schedule::toString(schedule::groupOf(row->item())).section(u'.', 1);
    v.rows.sort();
    return v;
  }

  // The card list ("/settings/credit-cards"): its summary and each row's
  // figures as a screen reader says them, each with its column.
  QString cardListSummary;
  QHash<QString, QString> cardListRows() {
    showNavigator(QStringLiteral("/settings/credit-cards"), 1280, 900);
    CreditCardsPanel* panel = nullptr;
    QHash<QString, QString> rows;
    EXPECT_TRUE(waitFor([&] {
      rows.clear();
      panel = nav->findChild<CreditCardsPanel*>();
      for (CardTableRow* r : nav->findChildren<CardTableRow*>()) {
        QString figures = r->accessibleName().mid((r->name() + u", " + r->subtitle() + u", ").size());
        rows.insert(r->name(), figures.section(QStringLiteral(", utilization"), 0, 0));
      }
      return panel && rows.size() == ids.size();
    }));
    cardListSummary = panel ? panel->summaryText() : QString();
    return rows;
  }

  // The card page's due chip.
  static QString dueChip(AccountPage* page) {
    for (QLabel* l : page->findChildren<QLabel*>())
      if ((l->text().startsWith(QStringLiteral("Due ")) && !l->text().startsWith(QStringLiteral("Due the "))) ||
          l->text().startsWith(QStringLiteral("Late since ")))
        return l->text();
    return {};
  }

  // Home's card strip: its total, its line, the TAB tile's chips.
  QStringList homeCardFigures() {
    QStringList out;
    if (auto* total = nav->findChild<QLabel*>(QStringLiteral("ccOwedTotal"))) out << total->text();
    if (auto* line = nav->findChild<QLabel*>(QStringLiteral("ccOwedLine"))) out << line->text();
    for (TabChips* chips : nav->findChildren<TabChips*>())
      if (chips->isVisible()) out << chips->texts();
    return out;
  }

  // The bank's page: its snapshot check line.
  QString snapshotCheck() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    auto* page = qobject_cast<AccountPage*>(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("bank")}, {QStringLiteral("accountId"), checking}}));
    EXPECT_TRUE(page);
    if (!page) return {};
    nav->push(page);
    SnapshotCheckLine* line = nullptr;
    EXPECT_TRUE(waitFor([&] { return (line = page->findChild<SnapshotCheckLine*>()) && !line->text().isEmpty(); }));
    return line ? line->text() : QString();
  }
};

// The card page's Upcoming lists every part the standing has due, however far
// ahead: the header's "Due Feb 2" in December too.
TEST_F(CardWordsWiring, TheCardPagesUpcomingListsEveryPartItsHeaderStates) {
  const schedule::CardStanding travel = standingOf(QStringLiteral("Travel Card"));
  ASSERT_EQ(travel.dues.size(), 1);
  EXPECT_EQ(travel.dues[0].date, QDate(2026, 2, 2));
  EXPECT_NEAR(travel.dues[0].amount, 412.32, 1e-9);
  EXPECT_NEAR(owedBySql(QStringLiteral("Travel Card")), 412.32, 1e-9);

  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  AccountPage* page = openCardPage(QStringLiteral("Travel Card"));
  ASSERT_TRUE(page);
  EXPECT_EQ(dueChip(page), QStringLiteral("Due Feb 2 · $412.32"));
  EXPECT_EQ(upcomingRows(page), QStringList{QStringLiteral("Feb 2 · Card payment -$412.32")});
  nav->pop();
  pumpEvents();
  page = openCardPage(QStringLiteral("Late Card"));
  ASSERT_TRUE(page);
  EXPECT_EQ(upcomingRows(page), QStringList{QStringLiteral("Dec 22 · Card payment -$442.17 Overdue")});
}

// Home's CC alerts follow a payment that puts the card in credit, as Pay now
// does, without a new start.
TEST_F(CardWordsWiring, HomesAlertsFollowAPaymentIntoCredit) {
  ASSERT_TRUE(home());
  EXPECT_EQ(dueReminders(), QStringList{QStringLiteral("Credit Card payment due tomorrow")});
  const auto ccRow = [&](const QString& name) {
    for (QWidget* r : nav->findChildren<QWidget*>(QStringLiteral("ccCardRow")))
      if (r->isVisible() && r->accessibleName().startsWith(name + QStringLiteral(", "))) return r->accessibleName();
    return QString();
  };
  EXPECT_TRUE(waitFor([&] { return ccRow(QStringLiteral("Credit Card")) == QStringLiteral("Credit Card, $130.00"); }))
      << ccRow(QStringLiteral("Credit Card")).toStdString();

  payIntoCredit();
  EXPECT_NEAR(owedBySql(QStringLiteral("Credit Card")), -70, 1e-9);
  EXPECT_NEAR(standingOf(QStringLiteral("Credit Card")).credit, 70, 1e-9);
  EXPECT_TRUE(waitFor([&] { return ccRow(QStringLiteral("Credit Card")) == QStringLiteral("Credit Card, Credit $70.00"); }));
  EXPECT_TRUE(waitFor([&] { return shownDueReminders().isEmpty(); })) << shownDueReminders().join(", ").toStdString();
  for (PayRow* r : nav->findChildren<PayRow*>(QStringLiteral("payRow")))
    if (r->isVisible()) EXPECT_NE(r->label(), QStringLiteral("Credit Card"));
}

// The Schedule counts a card payment done in its month once paid: before, the
// month asks for it; after, it is paid, in "Done this month".
TEST_F(CardWordsWiring, TheScheduleHoldsAPaidCardPaymentDoneInItsMonth) {
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  BillsOverviewPanel* panel = openSchedule();
  ASSERT_TRUE(panel);
  ScheduleView december = scheduleOf(panel);
  EXPECT_EQ(december.tiles, (QStringList{"Paid $0.00 0/2 items", "Remaining $572.17 2 left · 1 overdue"}));
  EXPECT_EQ(december.rows,
            (QStringList{"Credit Card $130.00 upcoming stillToCome", "Late Card $442.17 overdue overdue"}));

  payIntoCredit();
  // The open screen follows the write.
  EXPECT_TRUE(waitFor([&] {
    december = scheduleOf(panel);
    return december.tiles.value(0).startsWith(QStringLiteral("Paid $130.00"));
  })) << december.tiles.join(" | ").toStdString();
  EXPECT_EQ(december.tiles, (QStringList{"Paid $130.00 1/2 items", "Remaining $442.17 1 left · 1 overdue"}));
  EXPECT_EQ(december.rows, (QStringList{"Credit Card $130.00 paid done", "Late Card $442.17 overdue overdue"}));
  // By plain SQL: what 29 December asked for, its charges whole, all paid.
  const QueryRows asked = db().customSelect(
      QStringLiteral("SELECT SUM(amount), MIN(status) FROM cc_charges WHERE card_id = ?1 AND is_hidden = 0 AND amount > 0"),
      {ids.value(QStringLiteral("Credit Card"))});
  EXPECT_NEAR(asked.front().at(0).toReal(), 130, 1e-9);
  EXPECT_EQ(asked.front().at(1).toText(), QStringLiteral("paid"));
}

// Each figure beside the standing is named as it names it, and two figures
// that differ say why; then the closing table of every screen, printed for
// the record and checked.
TEST_F(CardWordsWiring, TheClosingTableOfTheCardsWords) {
  payIntoCredit();
  ClosingTable table;
  const auto row = [&](const QString& screen, const QString& says, const QString& byHand) {
    table.row(screen, says, byHand);
  };
  const schedule::CardStanding late = standingOf(QStringLiteral("Late Card"));
  row("cardStanding: Late Card", formatCurrency(late.pending) + " pending, " + formatCurrency(late.billed) +
                                     " billed, " + formatCurrency(late.lateAmount()) + " late " +
                                     QString::number(late.daysLate()) + " days",
      "$15.99 pending, $442.17 billed, $442.17 late 6 days");
  EXPECT_NEAR(owedBySql(QStringLiteral("Late Card")), 458.16, 1e-9);
  row("cardStanding: Credit Card", formatCurrency(standingOf(QStringLiteral("Credit Card")).credit) + " credit",
      "$70.00 credit");

  // 5. The card page's header and Upcoming.
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  AccountPage* page = openCardPage(QStringLiteral("Travel Card"));
  ASSERT_TRUE(page);
  row("Travel Card page: due chip", dueChip(page), "Due Feb 2 · $412.32");
  row("Travel Card page: Upcoming", upcomingRows(page).join(" / "), "Feb 2 · Card payment -$412.32");
  nav->pop();
  pumpEvents();

  // 8. The late card's page: its late balance is no "ready to be billed".
  page = openCardPage(QStringLiteral("Late Card"));
  ASSERT_TRUE(page);
  row("Late Card page: due chip", dueChip(page), "Late since Dec 22 · $442.17");
  row("Late Card page: balance", balanceMath(page), "$15.99 pending + $442.17 late = $458.16 owed now");
  nav->pop();
  pumpEvents();
  page = openCardPage(QStringLiteral("Credit Card"));
  ASSERT_TRUE(page);
  row("Credit Card page: balance", balanceMath(page),
      "$0.00 pending + $0.00 ready to be billed \u2212 $70.00 credit = $70.00 credit now");
  nav->pop();
  pumpEvents();

  // 8. The card list: the column and the summary.
  const QHash<QString, QString> list = cardListRows();
  row("Card list: Late Card", list.value(QStringLiteral("Late Card")),
      "pending $15.99, ready to be billed $0.00, $442.17 late, owed $458.16");
  row("Card list: Travel Card", list.value(QStringLiteral("Travel Card")),
      "pending $0.00, ready to be billed $412.32, owed $412.32");
  row("Card list: summary", cardListSummary,
      "3 cards · $15.99 pending · $412.32 ready to be billed · $442.17 late");

  // 8. Transactions: the bank group of the card in credit, its row, the strip.
  showNavigator(QStringLiteral("/expenses"), 1280, 900);
  QString harbor, cardRow;
  ASSERT_TRUE(waitFor([&] {
    for (OverviewGroup* g : nav->findChildren<OverviewGroup*>())
      if (g->property("groupTitle").toString() == u"Harbor Bank" && g->trailingLabel())
        harbor = g->trailingLabel()->text();
    for (CardTxRow* r : nav->findChildren<CardTxRow*>())
      if (r->name().startsWith(QStringLiteral("Credit Card"))) cardRow = r->amountText() + ' ' + r->amountCaption();
    return !harbor.isEmpty() && !cardRow.isEmpty();
  }));
  row("Transactions: Harbor Bank group", harbor, "Credit $70.00");
  row("Transactions: Credit Card row", cardRow, "$70.00 credit");
  auto* strip = nav->findChild<TransactionsSummaryStrip*>();
  ASSERT_TRUE(strip);
  QStringList captions;
  ASSERT_TRUE(waitFor([&] {
    captions.clear();
    for (StatTile* t : strip->findChildren<StatTile*>()) captions << t->captionText();
    return strip->values().size() == 4 && captions.value(3).contains(QStringLiteral("credit"));
  })) << captions.join(" | ").toStdString();
  row("Transactions: Card charges pending", strip->values()[1], "\u2212 $15.99");
  row("Transactions: Effective available", captions[3], "TAB \u2212 active card charges, after $70.00 card credit");

  // 8. Home: the card strip beside the balance's card charges.
  ASSERT_TRUE(home());
  QStringList figures;
  ASSERT_TRUE(waitFor([&] {
    figures = homeCardFigures();
    return figures.size() == 4;
  })) << figures.join(" | ").toStdString();
  row("Home: credit cards", figures[0] + ' ' + figures[1],
      "$870.48 owed on 2 of 3 cards \u00B7 less $70.00 credit: $800.48 net");
  row("Home: TAB chip", figures[3], "CC charges -$800.48");
  row("Home: CC alerts", shownDueReminders().join(", "), "");

  // 7. The Schedule's December.
  BillsOverviewPanel* panel = openSchedule();
  ASSERT_TRUE(panel);
  const ScheduleView december = scheduleOf(panel);
  row("Schedule: December tiles", december.tiles.join(" | "), "Paid $130.00 1/2 items | Remaining $442.17 1 left · 1 overdue");
  row("Schedule: December cards", december.rows.join(" | "),
      "Credit Card $130.00 paid done | Late Card $442.17 overdue overdue");

  // 8. The bank's snapshot check, after a figure replaced the same day.
  row("Main Checking: snapshot check", snapshotCheck(),
      "Snapshot check: nothing to check yet. No transactions were recorded between the two 12/28 snapshots.");

  table.print();
}

}  // namespace card_words
}  // namespace cw::test
