// Renders the Transactions tab (narrow and wide, grouped and flat), a card
// row and the reorder sheet to PNG files under test-output/gallery.
#include "all_transactions_fixture.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "features/expenses/ui/expenses_screen.h"

using namespace cw;
using namespace cw::test;

namespace {

// Each test runs once per width. The widths lie on either side of 820 px, where the screen changes
// between its narrow and its wide arrangement.
class ExpensesGalleryTest : public AllTxTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    AllTxTest::SetUp();
    registerExpensesScreen();
    // A second bank with an account of its own gives the grouped shot more to show than the
    // fixture's accounts.
    const QString harbor = institutionsDao(db()).insertInstitutionIfAbsent("Harbor Bank", "#1565C0");
    NewBankAccount a;
    a.name = "Harbor Checking";
    a.institutionId = harbor;
    a.accountType = "checking";
    a.lastFour = "4821";
    const QString h = bankAccountsDao(db()).insertAccount(a);
    bankAccountsDao(db()).insertSnapshot(h, 2400, localMs(2024, 6, 3));
    bankAccountsDao(db()).insertSnapshot(checking, 1830.55, localMs(2024, 6, 8, 20));
    // Dated after the snapshot of the same account on 8 June, so it is not already part of that
    // balance.
    addExpenseRow("Fresh Market", 64.2, localMs(2024, 6, 9), checking, QString("grocery-food"));
  }
  int width() const { return GetParam(); }
  // Keeps the two widths from writing over each other's files: 600 ends in _narrow, 1200 in _wide.
  QString suffix() const { return width() < 820 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  ExpensesScreen* openScreen() {
    makeShownWindow(width(), 820);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    auto* s = new ExpensesScreen;
    v->addWidget(s);
    flush();
    flush();
    return s;
  }
};

TEST_P(ExpensesGalleryTest, ScreenGroupedAndFlat) {
  ExpensesScreen* s = openScreen();
  saveGalleryShot(window.get(), "expenses_screen_grouped" + suffix());
  // The screen starts out grouped by institution, so the grouped shot is taken first.
  s->setGrouping(false);
  flush();
  flush();
  saveGalleryShot(window.get(), "expenses_screen_flat" + suffix());
}

TEST_P(ExpensesGalleryTest, CardRowAndReorderSheet) {
  // The two pictures are shared out over the two runs, the card row in the narrow one and the
  // sheet in the wide one. Each is drawn once, so their names need no suffix.
  if (width() < 820) {
    makeShownWindow(420, 200);
    auto* v = new QVBoxLayout(window.get());
    CreditCardWithStats card;
    card.name = "Travel Rewards";
    card.lastFour = "4242";
    card.issuer = "Harbor Bank";
    card.cardNetwork = "visa";
    card.dueDay = 17;
    // A fraction, not a percentage: 0.2499 shows as 24.99%.
    card.apr = 0.2499;
    card.creditLimit = 5000;
    // 1,830.40 of 5,000 is about 37%, which falls in the middle band of the bar.
    card.pendingBilledTotal = 1830.4;
    card.cardColor = "#6A1B9A";
    v->addWidget(new CardTxRow(card, true, {}, {{MaterialIcon::CreditCard, "Add charge", {}}}));
    // Takes up the spare height, so the row stays at the top at its natural size.
    v->addStretch(1);
    flush();
    saveGalleryShot(window.get(), "card_tx_row");
    return;
  }
  makeShownWindow(width(), 820);
  auto* v = new QVBoxLayout(window.get());
  auto* tab = new BankTransactionsTab(false);
  v->addWidget(tab);
  flush();
  flush();
  tab->openReorderSheet();
  flush();
  saveGalleryShot(window.get(), "bank_reorder_sheet");
}

INSTANTIATE_TEST_SUITE_P(Widths, ExpensesGalleryTest, ::testing::Values(600, 1200));

}  // namespace
