// The bank lists, sidebar and institution frame at a narrow and a wide width,
// as PNG files under test-output/gallery.
#include <QHBoxLayout>
#include <QToolButton>

#include "bank_lists_fixture.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/components/bank_accounts_panel.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "platform/preferences.h"
#include "shared/services/account_list_style_pref.h"

namespace cw {
namespace {

using test::settle;

// Builds the bank accounts panel, the accounts sidebar and an institution frame over seeded data,
// and passes each state to shoot() under a name that ends in the width suffix. Each test runs once
// per width listed in the instantiation at the end. seed() fills the database, showPanel() pushes
// a new panel, and nav->pop() removes it before the next one. The list style sits in a shared
// singleton, so it is set before a panel is built and stays in force for later panels.
class BankListsGallery : public test::BankListsUiTest, public ::testing::WithParamInterface<int> {
 protected:
  QString checking;
  void seed() {
    NewInstitution ni;
    ni.name = "Harbor Bank";
    ni.primaryColor = "#1565C0";
    ni.secondaryColor = "#0D47A1";
    ni.portalUrl = QString("https://harbor.example");
    const QString inst = institutionsDao(db()).insertInstitution(ni);
    auto add = [&](const QString& name, const QString& type, std::optional<double> apy, bool linked, double bal,
                   bool tab = true) {
      NewBankAccount a;
      a.name = name;
      a.accountType = type;
      a.apy = apy;
      a.lastFour = QStringLiteral("4821");
      a.includeInTab = tab;
      // A linked account refers to the institution row by id, while the others carry only a
      // free-text name, so the lists get both kinds.
      if (linked) a.institutionId = inst;
      else a.institution = QStringLiteral("Credit Union");
      const QString id = bankAccountsDao(db()).insertAccount(a);
      // Travel Fund is seeded with 0 and so gets no snapshot, which covers an account without a
      // recorded balance.
      if (bal > 0) bankAccountsDao(db()).insertSnapshot(id, bal, test::nyMs(2025, 3, 1, 23));
      return id;
    };
    checking = add("Everyday Checking", "checking", std::nullopt, true, 2450.75);
    add("Maple Bank High Yield Savings", "savings", 4.25, true, 12000, false);  // a long name the lists keep whole
    add("Money Market", "money_market", 3.9, false, 8300);
    add("Travel Fund", "savings", std::nullopt, false, 0);
    // Adds 20, 21 and 22 at 9, 10 and 11 o'clock on 4 March, all later than the snapshot of 1
    // March.
    for (int i = 0; i < 3; ++i) addExpense(checking, 20 + i, test::nyMs(2025, 3, 4, 9 + i));
    addReceived(checking, 900, test::nyMs(2025, 3, 5, 8));
  }
  // The widths 520 and 1180 fall on either side of 700; two widths on the same side would share
  // image names.
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  BankAccountsPanel* showPanel() {
    auto* panel = new BankAccountsPanel;
    // The push callback owns the widget it is handed and deletes it, since no detail screen is
    // shown here.
    pushScreen(new AccountsShellScope(panel, {.select = {}, .push = [](QWidget* p, std::function<void()>) { delete p; }}));
    return panel;
  }
};

TEST_P(BankListsGallery, PanelStylesReorderAndEmpty) {
  shownWindow(GetParam(), 900);
  showPanel();
  // Must come before seed(), while there are no accounts to list.
  shoot("gallery_bank_panel_empty" + suffix());
  nav->pop();
  seed();
  for (auto [style, name] : {std::pair{AccountListStyle::table, "table"}, std::pair{AccountListStyle::tiles, "tiles"},
                             std::pair{AccountListStyle::grouped, "grouped"}}) {
    AccountListStylePref::instance().setBankStyle(style);
    BankAccountsPanel* panel = showPanel();
    settle();
    if (style == AccountListStyle::grouped) {
      if (auto* b = test::named<QToolButton>(panel, "toggleExpanded")) QTest::mouseClick(b, Qt::LeftButton);
      settle();
      // Flushes pending deleteLater() calls, so widgets replaced by the click are gone before the
      // picture is taken.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (style == AccountListStyle::tiles) panel->toggleMask(checking);
    shoot(QStringLiteral("gallery_bank_panel_") + QLatin1String(name) + suffix());
    nav->pop();
  }
  // The style is still grouped, left by the last pass of the loop.
  BankAccountsPanel* panel = showPanel();
  panel->setReordering(true);
  shoot("gallery_bank_panel_reorder" + suffix());
}

TEST_P(BankListsGallery, SidebarAndInstitutionFrame) {
  seed();
  NewCreditCard c;
  c.name = QStringLiteral("Everyday Visa");
  c.cardColor = QStringLiteral("#6A1B9A");
  creditCardsDao(db()).insertCard(c);
  loansDao(db()).insertLoanGiven(QStringLiteral("Sam"), 450, test::nyMs(2025, 1, 1), std::nullopt, std::nullopt);
  AccountsHubProvider hub(db());
  shownWindow(GetParam(), 900);
  auto* page = new QWidget;
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(new AccountsSidebar(&hub, AccountSection::bankAccounts, false, std::nullopt, {}, {}));
  auto* right = new QVBoxLayout;
  right->setContentsMargins(16, 16, 16, 16);
  FinancialInstitution inst;
  inst.name = QStringLiteral("Harbor Bank");
  inst.primaryColor = QStringLiteral("#1565C0");
  inst.secondaryColor = QStringLiteral("#0D47A1");
  inst.portalUrl = QStringLiteral("https://harbor.example");
  // There is no filter by institution, so the frame also receives the two accounts that are not
  // linked to Harbor Bank.
  const auto accounts = bankAccountsDao(db()).accountsWithSnapshots();
  right->addWidget(new InstitutionContainer(inst, accounts, bankEstimatesById(balanceDao(db()).computeEstimatedBalances(accounts)), {}));
  // The stretch takes the spare height, so the frame is not pulled down to the window's bottom.
  right->addStretch(1);
  h->addLayout(right, 1);
  pushScreen(page);
  settle();
  shoot("gallery_bank_sidebar_institution" + suffix());
}

INSTANTIATE_TEST_SUITE_P(Widths, BankListsGallery, ::testing::Values(520, 1180));

}  // namespace
}  // namespace cw
