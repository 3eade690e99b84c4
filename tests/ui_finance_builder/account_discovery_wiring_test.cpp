// The discovery step as the program wires it: the host page builds it for
// accountDiscovery, and its Edit opens the real account form in configure mode.
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/builder_account_forms.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "builder_host_fixture.h"
#include "shared/widgets/modal_overlay.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Runs the discovery step inside a real finance builder host page, with the step screen and the
// account forms registered the way the program registers them. The test seeds the host's provider
// with discovered accounts, presses Edit on their cards and follows the bank form's values back
// into the provider's session. Registration is global to the process rather than held by the test
// object, so what wire() sets up, unwire() has to take down.
class DiscoveryWiringTest : public BuilderHostTest {
 protected:
  void wire() override {
    registerAccountDiscoveryStep();
    registerBuilderAccountForms();
  }
  // The step screen is removed by its step's name, while the form opener is replaced with an empty
  // one, so neither carries over into a later test.
  void unwire() override {
    unregisterBuilderStepScreen(builderStepScreenName(SessionStep::accountDiscovery));
    registerDiscoveryFormOpener({});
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
  // This account claims a match in the database, but its id belongs to no stored row, so Edit has
  // nothing to load.
  DiscoveredAccount gone;
  gone.discoveryId = newSessionRecordId();
  gone.suggestedName = QStringLiteral("Closed");
  gone.alreadyExistsInDb = true;
  gone.matchedDbId = QStringLiteral("no-such-account");
  host->provider().seedFromInterviewDrafts({}, {a, gone});
  pumpEvents();
  auto* step = qobject_cast<AccountDiscoveryStep*>(host->content());
  ASSERT_TRUE(step);
  // The card of the unreadable account is pressed first on purpose: the null check searches the
  // whole window, so a form already opened by the other card would make it fail.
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
  // Only the type is changed in the form. The name and the balance of 120 checked below must
  // therefore have travelled from the card into the form and back.
  form->setAccountType(QStringLiteral("savings"));
  form->save();
  pumpEvents();
  // Looked up by id only after the events have run, so it reads the session as the save left it.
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
