#include "features/settings/ui/accounts_settings_screen.h"
#include "settings_fixture.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::test {
namespace {

class AccountsSettingsTest : public SettingsTest {
 public:
  AccountsSettingsScreen* open(int width = 420) {
    auto* screen = showOnNavigator(new AccountsSettingsScreen, width, 800);
    settle();
    return screen;
  }
  static void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QStringList emptyLines(QWidget* screen) {
    QStringList out;
    for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("accountsEmpty"))) out << l->text();
    return out;
  }
  const AccountsSettingsRow* row(AccountsSettingsScreen* screen, const QString& id) {
    static std::vector<AccountsSettingsRow> rows;
    rows = screen->rows();
    for (const auto& r : rows)
      if (r.id == id) return &r;
    return nullptr;
  }
};

TEST_F(AccountsSettingsTest, EmptyProfileShowsFiveLinesAndRecover) {
  AccountsSettingsScreen* screen = open();
  EXPECT_EQ(emptyLines(screen), (QStringList{"No bank accounts yet", "No credit cards yet", "No investment accounts yet",
                                             "No loans yet", "No goals yet"}));
  EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("accountsRecover")));
}

TEST_F(AccountsSettingsTest, RowsOfEachKind) {
  auto bank = BankAccountsCompanion::insert(QStringLiteral("b1"), QStringLiteral("Everyday"), 1);
  bank.accountType = QStringLiteral("cd_ladder");
  db().insert(bank);
  db().insert(CreditCardsCompanion::insert(QStringLiteral("c1"), QStringLiteral("Travel Card"), nowMs()));
  db().customStatement(QStringLiteral("UPDATE credit_cards SET last_four = '4242', card_color = 'not a colour'"));
  db().insert(LoansGivenCompanion::insert(QStringLiteral("g1"), QStringLiteral("Sam"), 1000, 750, nowMs(), nowMs(), nowMs()));
  AccountsSettingsScreen* screen = open();

  const AccountsSettingsRow* b = row(screen, QStringLiteral("b1"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->subtitle, QStringLiteral("cd_ladder"));  // an unknown type as stored
  EXPECT_TRUE(b->amount.isEmpty());                      // no snapshot, no amount
  EXPECT_EQ(b->color, QColor::fromRgba(0xFF9E9E9E));
  const AccountsSettingsRow* c = row(screen, QStringLiteral("c1"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->subtitle, QStringLiteral("···· 4242"));
  EXPECT_EQ(c->color, appColors().primary);
  const AccountsSettingsRow* g = row(screen, QStringLiteral("g1"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->subtitle, QStringLiteral("Loan given"));
  EXPECT_EQ(g->amount, formatCurrency(750));
  // Only loans given: no empty line in the loans section.
  EXPECT_FALSE(emptyLines(screen).contains(QStringLiteral("No loans yet")));

  EXPECT_EQ(AccountsSettingsScreen::investmentTypeLabel(QStringLiteral("roth_ira")), QStringLiteral("Roth IRA"));
  EXPECT_EQ(AccountsSettingsScreen::investmentTypeLabel(QStringLiteral("hsa")), QStringLiteral("Other"));
  EXPECT_EQ(AccountsSettingsScreen::loanTypeLabel(QStringLiteral("boat")), QStringLiteral("Other"));

  // Live: a new account appears without reopening.
  db().insert(BankAccountsCompanion::insert(QStringLiteral("b2"), QStringLiteral("Rainy Day"), 2));
  settle();
  EXPECT_TRUE(row(screen, QStringLiteral("b2")));
}

TEST_F(AccountsSettingsTest, LoanChooserDismissedOpensNothingAndFormsAdaptToWidth) {
  AccountsSettingsScreen* screen = open(1000);
  screen->add(QStringLiteral("loan"));
  settle();
  ASSERT_TRUE(overlay());
  pressOutside(overlay());
  settle();
  EXPECT_FALSE(overlay());
  EXPECT_EQ(nav->depth(), 1);

  screen->add(QStringLiteral("goal"));
  settle();
  EXPECT_TRUE(overlay());  // a dialog from 700 wide
  overlay()->finish();
  settle();

  AccountsSettingsScreen* narrow = open(500);
  narrow->add(QStringLiteral("goal"));
  settle();
  EXPECT_FALSE(overlay());
  EXPECT_EQ(nav->depth(), 2);  // a page below 700
}

TEST_F(AccountsSettingsTest, Gallery) {
  auto bank = BankAccountsCompanion::insert(QStringLiteral("b1"), QStringLiteral("Everyday Checking"), 1);
  bank.accountType = QStringLiteral("checking");
  db().insert(bank);
  db().insert(CreditCardsCompanion::insert(QStringLiteral("c1"), QStringLiteral("Travel Card"), nowMs()));
  db().insert(LoansGivenCompanion::insert(QStringLiteral("g1"), QStringLiteral("Sam"), 1000, 750, nowMs(), nowMs(), nowMs()));
  for (int width : {420, 1100}) {
    open(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_accounts_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
