#pragma once

#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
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

  QString charge(const QString& merchant, double amount, qint64 date, const QString& status = QStringLiteral("billed")) {
    NewCcCharge c;
    c.cardId = card;
    c.merchant = merchant;
    c.amount = amount;
    c.chargeDate = date;
    c.status = status;
    return creditCardsDao(db()).insertCharge(c);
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
  // The wide page's ledger, once it lists something.
  CardActivityView* ledgerOf(AccountPage* page) {
    EXPECT_TRUE(waitFor([&] { return page->cardActivity() && page->cardActivity()->model()->entryCount() > 0; }));
    return page->cardActivity();
  }
};

}  // namespace cw::test
