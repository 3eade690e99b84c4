// Each account upkeep screen at a narrow and a wide width, as PNG files under
// test-output/gallery.
#include "accounts_ui_fixture.h"
#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/accounts/ui/interest_fee_monitor_banner.h"
#include "features/accounts/ui/manage_bank_fees_screen.h"

namespace cw {
namespace {

class AccountsGallery : public test::AccountsUiTest, public ::testing::WithParamInterface<int> {
 protected:
  QString acct;
  // Runs before a window exists, since it needs nothing but the session's database. After the
  // 12000 snapshot of 1 March come expenses of 20, 21 and 22 and a receipt of 52, so the movements
  // lead to 12000 - 63 + 52 = 11989.
  void seed() {
    FinancialInstitution inst;
    NewInstitution ni;
    ni.name = "Harbor Bank";
    ni.primaryColor = "#1565C0";
    ni.secondaryColor = "#0D47A1";
    ni.portalUrl = QString("https://harbor.example");
    const QString instId = institutionsDao(db()).insertInstitution(ni);
    NewBankAccount a;
    a.name = "Everyday Checking";
    a.accountType = "savings";
    a.apy = 4.0;
    a.statementDay = 5;
    a.institutionId = instId;
    acct = bankAccountsDao(db()).insertAccount(a);
    addAccount("Rainy Day", "savings");
    bankAccountsDao(db()).insertSnapshot(acct, 12000, test::nyMs(2025, 3, 1, 23));
    for (int i = 0; i < 3; ++i) addExpense(acct, 20 + i, test::nyMs(2025, 3, 2, 9 + i));
    addReceived(acct, 52, test::nyMs(2025, 3, 5, 8));
    bankAccountFeesDao(db()).insertFee(acct, {"monthly_maintenance", 12, 15, std::nullopt, 1500.0, {}});
    bankAccountFeesDao(db()).insertFee(acct, {"annual", 95, 20, 6, std::nullopt, QString("Card fee")});
    bankAccountFeesDao(db()).insertFee(acct, {"paper_statement", 2, std::nullopt, std::nullopt, std::nullopt, {}}, false);
  }
  // The widths in use must fall on different sides of 700: 420 gives _narrow and 1000 gives _wide.
  // Two widths with the same suffix would write over each other's pictures.
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
};

TEST_P(AccountsGallery, Screens) {
  seed();
  shownWindow(GetParam(), 900);
  auto* snap = pushScreen(new AddBankSnapshotScreen({acct, std::nullopt, std::nullopt, false}));
  snap->balanceField()->setText("11,500.00");
  // Called directly so that the picture shows the drift for the balance just set, 11,500.00, which
  // is 489 below the sum of the seeded movements.
  snap->recomputeDrift();
  shoot("gallery_snapshot" + suffix());
  nav->pop();

  AddEditBankAccountOptions edit;
  edit.account = account(acct);
  pushScreen(new AddEditBankAccountScreen(edit));
  shoot("gallery_account_edit" + suffix());
  nav->pop();

  pushScreen(new AddEditBankAccountScreen({}));
  shoot("gallery_account_add" + suffix());
  nav->pop();

  pushScreen(new ManageBankFeesScreen(acct, "Everyday Checking", false));
  shoot("gallery_fees" + suffix());
  nav->pop();
  pumpEvents(3);

  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  // The banner gets a plain page to stand on; the stretch under it keeps it at its own height at
  // the top.
  v->addWidget(new InterestFeeMonitorBanner(acct));
  v->addStretch();
  pushScreen(page);
  shoot("gallery_monitor" + suffix());
}

INSTANTIATE_TEST_SUITE_P(Widths, AccountsGallery, ::testing::Values(420, 1000));

}  // namespace
}  // namespace cw
