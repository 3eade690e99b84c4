// The account page's parts at a narrow and a wide width, as PNG files under
// test-output/gallery: header with its math, the info panels of a bank
// account and a card, and the full-history card's states.
#include <QScrollArea>

#include "accounts_ui_fixture.h"
#include "features/accounts/account_page_provider.h"
#include "features/accounts/ui/account_page/components/account_info_panel.h"
#include "features/accounts/ui/account_page/components/account_page_header.h"
#include "features/accounts/ui/account_page/components/full_history_check_card.h"

namespace cw {
namespace {

using test::nyMs;

// The int parameter is the window width. A test calls seed() first, because acct and card stay
// empty until it has stored the rows, then builds providers from those ids, stacks the widgets and
// saves one picture per width, with suffix() keeping the two runs from overwriting each other's
// files.
class AccountPageGallery : public test::AccountsUiTest, public ::testing::WithParamInterface<int> {
 protected:
  QString acct;
  QString card;
  void seed() {
    NewInstitution ni;
    ni.name = "Harbor Bank";
    ni.primaryColor = "#1565C0";
    ni.secondaryColor = "#0D47A1";
    const QString inst = institutionsDao(db()).insertInstitution(ni);
    NewBankAccount a;
    a.name = "Everyday Checking";
    a.accountType = "checking";
    a.apy = 0.5;
    a.statementDay = 28;
    a.institutionId = inst;
    a.lastFour = "1234";
    acct = bankAccountsDao(db()).insertAccount(a);
    // The floor and the buffer are written by SQL after the insert, since the statement needs the
    // id that insertAccount returned.
    db().customStatement(
        QStringLiteral("UPDATE bank_accounts SET target_min_balance = 500, safety_buffer = 250 WHERE id = ?"), {acct},
        {QStringLiteral("bank_accounts")});
    bankAccountsDao(db()).insertSnapshot(acct, 2400, nyMs(2025, 2, 1, 23));
    bankAccountsDao(db()).insertSnapshot(acct, 2150, nyMs(2025, 3, 1, 23));
    // Amounts run 40, 47, 54, 61, 68, which is 270 in all, dated March 2 to 6. They and the 1,200
    // received on March 7 come after the last snapshot, so by plain arithmetic 2,150 becomes
    // 3,080.
    for (int i = 0; i < 5; ++i) addExpense(acct, 40 + 7 * i, nyMs(2025, 3, 2 + i, 9));
    addReceived(acct, 1200, nyMs(2025, 3, 7, 8));

    NewCreditCard c;
    c.name = "Sapphire Travel Rewards";
    c.creditLimit = 5000;
    c.spendingAlertLimit = 2000;
    c.dueDay = 22;
    c.autoPayType = "full";
    c.cardNetwork = "visa";
    c.lastFour = "4242";
    c.apr = 0.2399;
    c.annualFee = 95;
    c.feeType = "annual";
    c.feeMonth = 3;
    c.feeDay = 15;
    c.issuer = "Harbor Bank";
    c.monthlyBudget = 1200;
    card = creditCardsDao(db()).insertCard(c);
    // The charges rise from 120 to 295 and total 1,245: 275 pending in the first two and 970
    // billed in the other four. That is under the 2,000 alert and 45 over the monthly budget of
    // 1,200.
    for (int i = 0; i < 6; ++i) {
      NewCcCharge ch;
      ch.cardId = card;
      ch.amount = 120 + 35 * i;
      ch.chargeDate = nyMs(2025, 3, 1 + i, 12);
      ch.merchant = "Store";
      ch.status = i < 2 ? "pending" : "billed";
      creditCardsDao(db()).insertCharge(ch);
    }
  }
  // Waits until the figures the widgets draw have arrived, so no picture shows a half-loaded page.
  // A card needs its stats and at least one charge; a bank account needs its estimate, snapshot
  // summary and account row. EXPECT is used because ASSERT cannot return from a function with a
  // result. The caller owns the provider and hands the widgets a raw pointer.
  std::unique_ptr<AccountPageProvider> provider(const QString& id, AccountPageKind kind) {
    auto p = std::make_unique<AccountPageProvider>(db(), id, kind);
    EXPECT_TRUE(test::waitFor([&] {
      return p->loaded() && (kind == AccountPageKind::card ? p->cardStats() && !p->charges().empty()
                                                           : p->estimate() && p->snapshotSummary() && p->bankAccount());
    }));
    pumpEvents(3);
    return p;
  }
  // The cut-off here is 700 while wide() uses 900. The widths in use, 420 and 1000, fall on the
  // same side of both; a width between them would be named wide but laid out as narrow.
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  bool wide() const { return GetParam() >= 900; }
  // The resizable scroll area gives the body the viewport's width, and the trailing stretch takes
  // up spare height so the parts are not pulled apart. The parts become children of the body, so a
  // widget can be passed to one page at a time.
  QWidget* page(const std::vector<QWidget*>& parts) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);
    for (QWidget* w : parts) v->addWidget(w);
    v->addStretch();
    scroll->setWidget(body);
    return scroll;
  }
};

TEST_P(AccountPageGallery, HeaderAndMath) {
  seed();
  auto bank = provider(acct, AccountPageKind::bank);
  auto cc = provider(card, AccountPageKind::card);
  shownWindow(GetParam(), 700);
  std::vector<QWidget*> parts = {new AccountPageHeader(bank.get(), wide())};
  // At 420 the balance math is a widget of its own below each header, giving four parts. At 1000
  // the headers are built with the wide flag and no separate math is added, giving two.
  if (!wide()) parts.push_back(new AccountBalanceMath(bank.get()));
  parts.push_back(new AccountPageHeader(cc.get(), wide()));
  if (!wide()) parts.push_back(new AccountBalanceMath(cc.get()));
  pushScreen(page(parts));
  shoot("account_header" + suffix());
}

TEST_P(AccountPageGallery, InfoPanels) {
  seed();
  auto bank = provider(acct, AccountPageKind::bank);
  auto cc = provider(card, AccountPageKind::card);
  shownWindow(GetParam(), 1500);
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* bankPanel = new AccountInfoPanel(bank.get(), [] {});
  auto* cardPanel = new AccountInfoPanel(cc.get(), [] {});
  // At 420 the panel is 412 wide. At 1000 two panels of 370 take 740 and fit side by side. The
  // fixed height of 1,480 stays inside the 1,500 window, so the picture holds the whole panel.
  const int w = GetParam() < 700 ? GetParam() - 8 : 370;
  bankPanel->setFixedSize(w, 1480);
  cardPanel->setFixedSize(w, 1480);
  h->addWidget(bankPanel);
  if (GetParam() >= 700) h->addWidget(cardPanel);
  h->addStretch();
  pushScreen(row);
  shoot("account_info_panel" + suffix());
  // On this branch the card panel was never added to the row, so it can move into a screen of its
  // own once the bank's screen has been popped.
  if (GetParam() < 700) {
    nav->pop();
    auto* only = new QWidget;
    auto* v = new QVBoxLayout(only);
    v->setContentsMargins(0, 0, 0, 0);
    cardPanel->setParent(nullptr);
    v->addWidget(cardPanel);
    pushScreen(only);
    shoot("account_card_panel" + suffix());
  }
}

TEST_P(AccountPageGallery, FullHistoryCardStates) {
  seed();
  addExpense(acct, 500, nyMs(2025, 2, 10, 9));  // one period off by 500
  shownWindow(GetParam(), 700);
  auto* never = new FullHistoryCheckCard(acct);
  auto* running = new FullHistoryCheckCard(acct);
  auto* done = new FullHistoryCheckCard(acct);
  pushScreen(page({never, running, done}));
  // This run has to finish before the next card starts: the wait turns the event loop, which would
  // also carry a started run past the state to be pictured.
  done->startCheck();
  ASSERT_TRUE(test::waitFor([&] { return !done->isRunning(); }));
  pumpEvents(3);
  running->startCheck();  // shot before its first turn: still counting
  // Delivers just the pending layout events, so the card takes its new size while the run's own
  // queued turn stays waiting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  ASSERT_TRUE(running->isRunning());
  // grab() renders without going back to the event loop, so the run cannot advance between the
  // check above and the picture.
  ASSERT_TRUE(window->grab().save(galleryDir() + QStringLiteral("/account_full_history") + suffix() + ".png"));
  // Lets the run end here, while the widgets and the database are still in place.
  ASSERT_TRUE(test::waitFor([&] { return !running->isRunning(); }));
}

INSTANTIATE_TEST_SUITE_P(Widths, AccountPageGallery, ::testing::Values(420, 1000));

}  // namespace
}  // namespace cw
