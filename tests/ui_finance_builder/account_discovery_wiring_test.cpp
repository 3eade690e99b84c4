// The discovery step as the program wires it: the host page builds it for
// accountDiscovery, and its Edit opens the real account form in configure mode.
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/builder_account_forms.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/widgets/modal_overlay.h"
#include "support/temp_dir.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class DiscoveryWiringTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch()};
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    KeyBytes master = crypto::randomKey();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
    registerAccountDiscoveryStep();
    registerBuilderAccountForms();
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
    unregisterBuilderStepScreen(builderStepScreenName(SessionStep::accountDiscovery));
    registerDiscoveryFormOpener({});
    AppSession::clear();
  }
};

TEST_F(DiscoveryWiringTest, TheHostShowsTheStepAndEditConfiguresThroughTheBankForm) {
  window = makeWindow(1000, 760);
  auto* layout = new QVBoxLayout(window.get());
  FinanceBuilderScreen::Options options;
  options.result = ActionPlanResult{};
  auto* host = new FinanceBuilderScreen(AppSession::current()->database(), std::move(options));
  layout->addWidget(host);
  DiscoveredAccount a;
  a.discoveryId = newSessionRecordId();
  a.suggestedName = QStringLiteral("Chase Checking");
  a.currentBalance = 120;
  DiscoveredAccount gone;
  gone.discoveryId = newSessionRecordId();
  gone.suggestedName = QStringLiteral("Closed");
  gone.alreadyExistsInDb = true;
  gone.matchedDbId = QStringLiteral("no-such-account");
  host->provider().seedFromInterviewDrafts({}, {a, gone});
  pumpEvents();
  auto* step = qobject_cast<AccountDiscoveryStep*>(host->content());
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->sidebar()->isVisible());

  // A stored account that can no longer be read opens nothing.
  click(child<QPushButton>(step->card(gone.discoveryId), "discoveryEdit"));
  pumpEvents();
  EXPECT_EQ(window->findChild<AddEditBankAccountScreen*>(), nullptr);

  click(child<QPushButton>(step->card(a.discoveryId), "discoveryEdit"));
  pumpEvents();
  auto* form = window->findChild<AddEditBankAccountScreen*>();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isConfiguring());
  form->setAccountType(QStringLiteral("savings"));
  form->save();
  pumpEvents();
  const DiscoveredAccount& after = *host->provider().session()->discoveredAccount(a.discoveryId);
  EXPECT_TRUE(after.isConfigured);
  EXPECT_EQ(after.suggestedName, QStringLiteral("Chase Checking"));
  EXPECT_EQ(after.bankAccountSubtype, QStringLiteral("savings"));
  EXPECT_EQ(after.currentBalance, 120.0);
  // Nothing was written to the database.
  EXPECT_TRUE(BankAccountsDao(AppSession::current()->database()).accountsWithSnapshots().empty());
}

}  // namespace
}  // namespace cw::test
