// The account page of a bank account and a card at a narrow and a wide
// width, as PNG files under test-output/gallery: the card ledger in each
// mode, the info side panel and the narrow info sheet.
#include "accounts_ui_fixture.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"

namespace cw {
namespace {

using test::nyMs;
using test::settle;

// A test seeds the rows, opens the page for one account or card and then changes that same page
// step by step, saving a picture after each change. settle() comes before the pictures so that
// they show the finished state.
class AccountPageScreenGallery : public test::AccountsUiTest, public ::testing::WithParamInterface<int> {
 protected:
  QString acct;
  QString card;
  void seed() {
    NewInstitution ni;
    ni.name = "Harbor Bank";
    ni.primaryColor = "#1565C0";
    const QString inst = institutionsDao(db()).insertInstitution(ni);
    NewBankAccount a;
    a.name = "Everyday Checking";
    a.accountType = "checking";
    a.institutionId = inst;
    a.lastFour = "1234";
    acct = bankAccountsDao(db()).insertAccount(a);
    bankAccountsDao(db()).insertSnapshot(acct, 2150, nyMs(2025, 3, 1, 23));
    // Integer division puts two expenses on March 2, two on March 3 and one on March 4, so the
    // ledger has days with more than one entry.
    for (int i = 0; i < 5; ++i) addExpense(acct, 40 + 7 * i, nyMs(2025, 3, 2 + i / 2, 9 + i));
    addReceived(acct, 1200, nyMs(2025, 3, 7, 8));

    NewCreditCard c;
    c.name = "Sapphire Travel Rewards";
    c.creditLimit = 5000;
    c.dueDay = 22;
    c.issuer = "Harbor Bank";
    c.cardColor = "#6A1B9A";
    c.lastFour = "4242";
    card = creditCardsDao(db()).insertCard(c);
    const char* merchants[] = {"Corner Cafe", "Fuel Stop", "Grocer", "Bookshop", "Airline", "Hotel", "Market"};
    QStringList paid;
    for (int i = 0; i < 14; ++i) {
      NewCcCharge ch;
      ch.cardId = card;
      // The fourth charge is negative, so the ledger also shows a credit. The others rise from 18
      // to 161.
      ch.amount = i == 3 ? -30 : 18 + 11 * i;
      // One charge every three days going back from March 11. The last is 39 days earlier, on
      // January 31, so the list spans three calendar months.
      ch.chargeDate = nyMs(2025, 3, 11, 12) - qint64(i) * 3 * 86'400'000LL;
      ch.merchant = merchants[i % 7];
      ch.status = i < 2 ? "pending" : i < 5 ? "billed" : "paid";
      const QString id = creditCardsDao(db()).insertCharge(ch);
      if (i >= 5) paid << id;
    }
    // The paid list holds nine ids, from charges 5 to 13. The first batch takes charges 5 and 6,
    // the second takes 7 to 10, and the last three are paid without belonging to a batch.
    addPaymentBatch(card, "b1", 240, nyMs(2025, 3, 10, 9), true, paid.mid(0, 2));
    addPaymentBatch(card, "b2", 410, nyMs(2025, 2, 25, 9), false, paid.mid(2, 4));
  }
  AccountPage* open(AccountPageKind kind, const QString& id) {
    shownWindow(GetParam(), 860);
    auto* page = pushScreen(new AccountPage({kind, id}));
    // The page has loaded once its body is one of the two layouts. Either is accepted, because the
    // page chooses it from the window's width.
    EXPECT_TRUE(test::waitFor([&] {
      return page->body() == AccountPage::Body::wide || page->body() == AccountPage::Body::narrow;
    }));
    settle();
    return page;
  }
  QString suffix() const { return GetParam() < 900 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
};

TEST_P(AccountPageScreenGallery, BankPage) {
  seed();
  AccountPage* page = open(AccountPageKind::bank, acct);
  shoot("account_page_bank" + suffix());
  // Same limit as suffix(). The wide page shows its info in a side panel, the narrow one in a
  // sheet, so the call differs as well as the file name.
  if (GetParam() >= 900) {
    page->toggleInfo();
    settle();
    shoot("account_page_bank_panel" + suffix());
  } else {
    page->openInfoSheet();
    settle();
    shoot("account_page_bank_sheet" + suffix());
  }
}

TEST_P(AccountPageScreenGallery, CardPage) {
  seed();
  AccountPage* page = open(AccountPageKind::card, card);
  shoot("account_page_card" + suffix());
  // The narrow run ends after the sheet; the ledger modes and the side panel are pictured at the
  // wide size.
  if (GetParam() < 900) {
    page->openInfoSheet();
    settle();
    shoot("account_page_card_sheet" + suffix());
    return;
  }
  CardActivityView* v = page->cardActivity();
  ASSERT_TRUE(v);
  v->tapEntry(1);
  settle();
  shoot("account_page_card_selected" + suffix());
  v->setMode(CardActivityMode::month);
  settle();
  shoot("account_page_card_month" + suffix());
  v->setMode(CardActivityMode::search);
  typeInto(v->searchField(), "gro");
  // Restarts the typing delay at zero, so the search fires on the next pass of the event loop
  // instead of after the usual pause. The text is the beginning of Grocer, the merchant of charges
  // 2 and 9.
  v->debounce()->start(0);
  settle();
  shoot("account_page_card_search" + suffix());
  // Nothing is reset between steps, so the panel opens beside the search results. Moving a step
  // changes what the later pictures contain.
  page->toggleInfo();
  settle();
  shoot("account_page_card_panel" + suffix());
  page->setSection(AccountPageSection::upcoming);
  settle();
  shoot("account_page_card_upcoming" + suffix());
}

// One width on each side of the 900 limit, so both branches of the tests are run.
INSTANTIATE_TEST_SUITE_P(Widths, AccountPageScreenGallery, ::testing::Values(420, 1280));

}  // namespace
}  // namespace cw
