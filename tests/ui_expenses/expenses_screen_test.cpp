// The Transactions tab: its summary figures, its two arrangements and the
// card row.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "all_transactions_fixture.h"
#include "features/expenses/transactions_rows_logic.h"
#include "features/expenses/transactions_summary_provider.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/cc_cards_tab.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "features/expenses/ui/components/transactions_summary_strip.h"
#include "features/expenses/ui/expenses_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

// A true minus sign (U+2212) and a space, which the strip puts before the two card figures. A
// negative balance is written with a plain hyphen instead, as in "-$200.00".
const QString kMinus = QString::fromUtf8("\u2212 ");

class ExpensesScreenTest : public AllTxTest {
 protected:
  QString addCard(const QString& name) {
    NewCreditCard c;
    c.name = name;
    return creditCardsDao(db()).insertCard(c);
  }
  void addCharge(const QString& card, double amount, const QString& status) {
    NewCcCharge ch;
    ch.amount = amount;
    ch.cardId = card;
    ch.chargeDate = localMs(2024, 6, 10);
    ch.merchant = "Shop";
    ch.status = status;
    creditCardsDao(db()).insertCharge(ch);
  }
  // A $500 snapshot on the one account left, a card with $40 pending and
  // $60 billed.
  void addStripFigures() {
    bankAccountsDao(db()).insertSnapshot(checking, 500, localMs(2024, 6, 1));
    bankAccountsDao(db()).archiveAccount(savings);
    const QString card = addCard("Travel");
    addCharge(card, 40, "pending");
    addCharge(card, 60, "billed");
    flush();
    flush();
  }
  // The screen as the program builds it, by its registered name.
  QWidget* openRegisteredScreen(int width) {
    // Has to come first, since the screen is looked up by its registered name below. A null result
    // is passed on for the caller to check.
    registerExpensesScreen();
    makeShownWindow(width, 800);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    QWidget* screen = ScreenRegistry::buildScreen(QStringLiteral("ExpensesScreen"), {});
    if (screen) v->addWidget(screen);
    flush();
    flush();
    return screen;
  }
  ExpensesScreen* openScreen(int width) {
    makeShownWindow(width, 800);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    auto* s = new ExpensesScreen;
    v->addWidget(s);
    flush();
    return s;
  }
};

TEST_F(ExpensesScreenTest, StripFigures) {
  // Declared before the strip that points to it, so it is destroyed after the strip.
  TransactionsSummaryProvider provider;
  TransactionsSummaryStrip strip(&provider);
  // Before any stream delivered.
  EXPECT_EQ(strip.values(), QStringList({"$0.00", kMinus + "$0.00", kMinus + "$0.00", "$0.00"}));
  EXPECT_EQ(strip.valueColor(0), QColor(kBankTabGreen));

  addStripFigures();
  // The last figure is what remains after the cards: 500 - 40 - 60 = 400.
  EXPECT_EQ(strip.values(), QStringList({"$500.00", kMinus + "$40.00", kMinus + "$60.00", "$400.00"}));
  EXPECT_EQ(strip.valueColor(0), QColor(kBankTabGreen));
  EXPECT_NE(strip.valueColor(3), appColors().error);

  // Paid after the snapshot of 1 June, so it comes off that balance: 500 - 700 = -200, and -200 -
  // 40 - 60 = -300 for the last tile. Both tiles turn to the error colour below zero.
  addExpenseRow("Rent", 700, localMs(2024, 6, 5), checking);
  flush();
  flush();
  EXPECT_EQ(provider.bankTab(), -200);
  EXPECT_EQ(strip.valueColor(0), appColors().error);
  EXPECT_EQ(strip.valueColor(3), appColors().error);
}

// The figures arrive one by one after the screen is built: the strip's
// tiles take each new value and colour in place, never built again.
TEST_F(ExpensesScreenTest, TheStripOfTheRegisteredScreenKeepsItsTilesAsTheFiguresArrive) {
  QWidget* screen = openRegisteredScreen(1000);
  ASSERT_TRUE(screen);
  auto* strip = screen->findChild<TransactionsSummaryStrip*>();
  ASSERT_TRUE(strip);
  // Kept as pointers, so the comparison at the end holds only if the very same tiles are still
  // there, in the same order.
  const QList<StatTile*> tiles = strip->findChildren<StatTile*>();
  ASSERT_EQ(tiles.size(), 4);

  addStripFigures();
  EXPECT_EQ(strip->values(), QStringList({"$500.00", kMinus + "$40.00", kMinus + "$60.00", "$400.00"}));
  EXPECT_EQ(strip->valueColor(0), QColor(kBankTabGreen));
  addExpenseRow("Rent", 700, localMs(2024, 6, 5), checking);
  flush();
  flush();
  EXPECT_EQ(strip->values(), QStringList({"-$200.00", kMinus + "$40.00", kMinus + "$60.00", "-$300.00"}));
  EXPECT_EQ(strip->valueColor(0), appColors().error);
  EXPECT_EQ(strip->valueColor(3), appColors().error);
  EXPECT_EQ(strip->findChildren<StatTile*>(), tiles);
}

// The rows paint their "+" until it is needed: pressed, it is made and pops
// its menu up; reached by Tab (either way) it is made and takes the focus
// in turn. Made, it looks as it was painted.
TEST_F(ExpensesScreenTest, TheRowsOfTheRegisteredScreenMakeTheirAddButtonWhenFirstNeeded) {
  // Needed for the card row to appear on the screen; taken back at the end of the test so that
  // later tests do not find it registered.
  registerCcCardsTab();
  addCard("Travel");
  QWidget* screen = openRegisteredScreen(1000);
  ASSERT_TRUE(screen);
  const QList<BankTxRow*> banks = screen->findChildren<BankTxRow*>();
  const QList<CardTxRow*> cards = screen->findChildren<CardTxRow*>();
  // Two bank rows are needed, one for the mouse and one for the keyboard, and the indexing below
  // depends on them.
  ASSERT_GE(banks.size(), 2);
  ASSERT_EQ(cards.size(), 1);
  EXPECT_TRUE(screen->findChildren<TxAddMenu*>().isEmpty());

  BankTxRow* first = banks[0];
  const QRect area = first->addMenuArea();
  ASSERT_FALSE(area.isEmpty());
  // Taken before the press, while the "+" is still just paint, to be compared with the real button
  // later.
  const QImage painted = first->grab().toImage();
  QStringList shown;
  // Queued before the press because the entries can be read only while the menu is open. Closing
  // the popup from here lets the test go on.
  QTimer::singleShot(0, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : popup->actions()) shown << a->text();
      popup->close();
    }
  });
  QTest::mousePress(first, Qt::LeftButton, {}, area.center());
  EXPECT_EQ(shown, (QStringList{"Expense", "Income", "Snapshot", "Transfer"}));
  QTest::mouseRelease(first, Qt::LeftButton, {}, area.center());
  flush();
  ASSERT_TRUE(first->addMenuMade());
  TxAddMenu* made = first->addMenu();
  EXPECT_EQ(made->parentWidget(), first);
  // The button must lie exactly over the painted area, or the "+" would jump when it is made.
  EXPECT_EQ(made->geometry(), area);
  EXPECT_EQ(screen->findChildren<TxAddMenu*>().size(), 1);
  // Once the pointer is gone, the made button looks as the row painted it.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(made, &leave);
  QCoreApplication::sendEvent(first, &leave);
  flush();
  EXPECT_EQ(first->grab().toImage(), painted);

  // Keyboard focus goes to widgets of the active window, so the window is made active here and
  // released again at the end.
  QApplication::setActiveWindow(window.get());
  BankTxRow* second = banks[1];
  // Coming forwards, the row keeps the focus itself and has its button made in time for the next
  // Tab to land on it.
  second->setFocus(Qt::TabFocusReason);
  flush();
  ASSERT_TRUE(second->addMenuMade());
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), second->addMenu());

  CardTxRow* card = cards[0];
  // Coming backwards, the button is the last stop within the row, so the focus goes straight to
  // it.
  card->setFocus(Qt::BacktabFocusReason);
  flush();
  ASSERT_TRUE(card->addMenuMade());
  EXPECT_EQ(QApplication::focusWidget(), card->addMenu());
  EXPECT_EQ(card->addMenu()->labels(), (QStringList{"Add charge", "Pay card"}));
  // One for each row used so far: the pressed one and the two reached by keyboard. Rows left alone
  // still have none.
  EXPECT_EQ(screen->findChildren<TxAddMenu*>().size(), 3);
  QApplication::setActiveWindow(nullptr);
  AppRouter::unregisterScreen(QStringLiteral("CcCardsTab"));
}

TEST_F(ExpensesScreenTest, ColumnsFrom820KeepTheGroupingAndTheSegment) {
  // One pixel below the limit; the resize to 820 further down is the first wide width.
  ExpensesScreen* s = openScreen(819);
  EXPECT_FALSE(s->isWide());
  ASSERT_TRUE(s->floatingButton());
  EXPECT_EQ(s->floatingButton()->toolTip(), "Add expense");
  // Both are moved away from their starting values, so a rebuild that fell back to the defaults
  // would be noticed after the resize.
  s->setShowBank(false);
  s->setGrouping(false);
  flush();
  EXPECT_EQ(s->floatingButton()->toolTip(), "Log CC charge");
  TransactionsSummaryProvider* provider = s->provider();
  window->resize(820, 800);
  flush();
  EXPECT_TRUE(s->isWide());
  // The wide arrangement has a button of its own for adding, so the floating one goes away.
  EXPECT_FALSE(s->floatingButton());
  EXPECT_FALSE(s->groupByInstitution());
  EXPECT_EQ(s->findChild<SegmentedButton*>("groupToggle")->selected(), "account");
  EXPECT_TRUE(s->findChild<QPushButton*>("addTransaction"));
  window->resize(600, 800);
  flush();
  EXPECT_FALSE(s->showBank());
  EXPECT_EQ(s->findChild<SegmentedButton*>("tabSegment")->selected(), "cards");
  EXPECT_EQ(s->floatingButton()->toolTip(), "Log CC charge");
  // The same provider serves both arrangements, so a resize does not start the figures over from
  // zero.
  EXPECT_EQ(s->provider(), provider);
  // The narrow menu marks the grouping in force.
  auto* menu = s->findChild<QToolButton*>("groupByMenu");
  ASSERT_TRUE(menu);
  const QList<QAction*> entries = menu->menu()->actions();
  ASSERT_EQ(entries.size(), 2);
  // The first entry groups by institution, the second by account; the check mark has to follow the
  // choice made before the resizes.
  EXPECT_FALSE(entries[0]->isChecked());
  EXPECT_TRUE(entries[1]->isChecked());
}

// The due chip warns on what the card's standing says is due within three
// days, or late, by the schedule's date: never on what is only owed.
TEST_F(ExpensesScreenTest, TheDueChipWarnsOnWhatIsDueByTheSchedulesDate) {
  struct Case {
    const char* name;
    // With nothing but this day set, a cycle closes on it and falls due on the same day a month
    // later. A charge of 1 April with day 15 closes on 15 April and is due on 15 May, so on 12
    // June it is 28 days late.
    int dueDay;
    schedule::CardOpenCharge charge;
    QDate today;
    bool warn;
  } cases[] = {
      // Closing 31 January, due on February's last day: 2 days from the 26th
      // (not 5, running into March).
      {"a due day February lacks", 31, {{2026, 1, 20}, 80, false, false}, {2026, 2, 26}, true},
      {"four days before it", 31, {{2026, 1, 20}, 80, false, false}, {2026, 2, 24}, false},
      {"three days before", 15, {{2024, 5, 10}, 60, false, false}, {2024, 6, 12}, true},
      {"on the due day", 15, {{2024, 5, 10}, 60, false, false}, {2024, 6, 15}, true},
      // Charged on 10 February, on the cycle closing on the 28th: due 28 March.
      {"owed, due next month", 28, {{2026, 2, 10}, 60, false, false}, {2026, 2, 26}, false},
      {"late", 15, {{2024, 4, 1}, 60, false, false}, {2024, 6, 12}, true},
      {"pending only", 15, {{2024, 6, 10}, 60, true, false}, {2024, 6, 12}, false},
      {"a credit only", 15, {{2024, 5, 10}, -30, false, false}, {2024, 6, 12}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreditCardWithStats card;
    card.name = "Card";
    card.dueDay = c.dueDay;
    card.openCharges = {c.charge};
    // The amount is set in every case, so a chip that warned merely because something is owed
    // would fail the rows that expect no warning.
    card.pendingBilledTotal = c.charge.open;
    // Has to be in place before the row is built, as "today" comes from the clock; it ends with
    // each round.
    ScopedClockOverride at(localMs(c.today.year(), c.today.month(), c.today.day(), 9));
    // The card has no network, so there is no badge and the due chip comes first. The part after
    // the bar in its text is the tone, "warn" or "mute".
    const QString chip = CardTxRow(card, false, {}, {}).chipTexts().at(0);
    EXPECT_EQ(chip.endsWith(QStringLiteral("|warn")), c.warn) << chip.toStdString();
  }
}

TEST(CardRowLogic, OrdinalsBadgesAndUtilization) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3; 21, 22 and 23 follow the last digit
  // again.
  const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
  for (const auto& [day, text] : ordinals) EXPECT_EQ(dueDayOrdinal(day), text);
  EXPECT_EQ(networkBadgeLook("visa").text, "VISA");
  EXPECT_EQ(networkBadgeLook("visa").color, 0xFF1A1F71u);
  EXPECT_EQ(networkBadgeLook("mastercard").text, "MC");
  EXPECT_EQ(networkBadgeLook("Visa").text, "VISA");
  // The colour is looked up by the exact lower-case name. "Visa" still reads VISA, as the text is
  // put in capitals, but gets the fallback colour.
  EXPECT_EQ(networkBadgeLook("Visa").color, 0xDD000000u);
  EXPECT_EQ(networkBadgeLook("jcb").text, "JCB");
  EXPECT_EQ(cardUtilization(250, 1000).level, Utilization::Level::low);
  // The limits belong to the upper band: exactly 30% is already middle and exactly 70% already
  // high.
  EXPECT_EQ(cardUtilization(300, 1000).level, Utilization::Level::middle);
  EXPECT_EQ(cardUtilization(700, 1000).level, Utilization::Level::high);
  // 150% is cut to 100, and a credit balance further down gives 0, so the bar stays within its
  // ends.
  EXPECT_EQ(cardUtilization(1500, 1000).percent, 100);
  EXPECT_EQ(cardUtilization(5, 1000).percent, 1);  // 0.5 % rounds away from zero
  EXPECT_EQ(cardUtilization(-20, 1000).percent, 0);
}

TEST_F(ExpensesScreenTest, CardRowChipsStripeAndBar) {
  CreditCardWithStats card;
  card.name = "Travel";
  card.lastFour = "4242";
  card.cardNetwork = "Visa";
  card.dueDay = 15;
  card.apr = 0.2499;
  card.pendingBilledTotal = 1200;
  card.openCharges = {{QDate(2024, 5, 10), 1200, false, false}};  // due 15 June
  card.creditLimit = 1000;
  {
    // Three days before the due date, the first day that warns; the next block, on 11 June, is one
    // day earlier and stays muted.
    ScopedClockOverride at(localMs(2024, 6, 12, 9));
    CardTxRow row(card, false, {}, {});
    EXPECT_EQ(row.stripeColor(), QColor(kCardStripeFallback));
    EXPECT_EQ(row.chipTexts(), QStringList({"VISA", "Due 15th|warn", "24.99% APR"}));
    ASSERT_TRUE(row.hasUtilizationBar());
    // 1,200 owed on a limit of 1,000 would be 120%, and is shown as 100%.
    EXPECT_EQ(row.utilizationBar()->percentText(), "100%");
    EXPECT_EQ(row.utilizationBar()->barColor(), appColors().error);
  }
  {
    ScopedClockOverride at(localMs(2024, 6, 11, 9));
    EXPECT_EQ(CardTxRow(card, false, {}, {}).chipTexts().at(1), "Due 15th|mute");
  }
  {
    ScopedClockOverride at(localMs(2024, 6, 15, 9));
    card.pendingBilledTotal = 0;  // nothing owed: never a warning
    card.openCharges.clear();
    EXPECT_EQ(CardTxRow(card, false, {}, {}).chipTexts().at(1), "Due 15th|mute");
  }
  // A limit of zero is treated like no limit at all: there is nothing to divide by, so no bar is
  // made.
  card.creditLimit = 0;
  card.institutionPrimaryColor = "#1E88E5";
  CardTxRow noLimit(card, true, {}, {});
  EXPECT_FALSE(noLimit.hasUtilizationBar());
  EXPECT_EQ(noLimit.stripeColor(), QColor(0xFF1E88E5));
  card.creditLimit.reset();
  // The institution's colour is still set, so this shows the order of choice for the stripe: the
  // card's own colour, then the institution's, then the fallback.
  card.cardColor = "#43A047";
  CardTxRow own(card, true, {}, {{MaterialIcon::CreditCard, "Add charge", {}}, {MaterialIcon::Payments, "Pay card", {}}});
  EXPECT_FALSE(own.hasUtilizationBar());
  EXPECT_EQ(own.stripeColor(), QColor(0xFF43A047));
  // Asked for directly, the button is there without a press or a focus change before it.
  ASSERT_TRUE(own.addMenu());
  EXPECT_EQ(own.addMenu()->labels(), QStringList({"Add charge", "Pay card"}));
}

}  // namespace
