// The account discovery step of the finance builder: its tabs, cards, chips,
// rewards, hand adds, the progress sidebar and the completeness card.
#include <QComboBox>
#include <QPromise>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/database/tables/all_tables.h"
#include "finance_builder/finance_builder_fixture.h"
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/discovery_form_opener.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "features/ai/finance_builder/components/builder_progress/builder_progress_logic.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

using discovery::CardField;

// A form opener that records what was asked and hands back on request.
struct FakeForms {
  // Grows by one entry for each form opened and is never cleared, so a test can index the forms in
  // the order it opened them.
  std::vector<DiscoveryFormRequest> requests;
  // Both callbacks belong to the most recently opened form. Opening another form replaces them, so
  // a test has to call them before it opens the next one.
  DiscoveryConfigured lastConfigure;
  std::function<void()> lastClosed;
  // The registered lambda captures this, so the object must stay at one address for as long as the
  // opener is registered. No dialog appears; the test plays the user by calling the stored
  // callbacks itself.
  FakeForms() {
    registerDiscoveryFormOpener([this](QWidget*, const DiscoveryFormRequest& r, DiscoveryConfigured onConfigure,
                                       std::function<void()> onClosed) {
      requests.push_back(r);
      lastConfigure = std::move(onConfigure);
      lastClosed = std::move(onClosed);
      return true;
    });
  }
  // Registers an empty opener in place of the lambda, which would otherwise keep pointing at a
  // destroyed object once the fixture is gone.
  ~FakeForms() { registerDiscoveryFormOpener({}); }
};

// Shared setup for the step tests. The usual order is to seed the provider's session, open the
// step on it, act through child widgets or the provider, then compare the session with what the
// widgets show.
class DiscoveryStepTest : public FinanceBuilderTest {
 protected:
  // Owns the top-level window, and through Qt parenting the step and its cards. Pointers returned
  // by open() or card() dangle as soon as this is reset.
  std::unique_ptr<QWidget> window;
  FakeForms forms;

  // Some tests also call this halfway to swap one window for another, so it copes with no window
  // being open. It finishes open overlays before their window is destroyed and pumps events last
  // to run what the deletion queued. The provider's session is left alone, so a following open()
  // shows the same accounts without seeding again.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    QApplication::setActiveWindow(nullptr);
    window.reset();
    pumpEvents();
  }

  // An interview session at account discovery holding these accounts.
  void seed(std::vector<DiscoveredAccount> accounts) { provider.seedFromInterviewDrafts({}, accounts); }

  // Expects the session to be seeded already. The window is made active because keyboard focus,
  // and so the commit on leaving a field, depends on it. Events are pumped before returning so
  // that tests start from a settled layout. The returned step belongs to the window.
  AccountDiscoveryStep* open(int width = 800, bool fromOnboarding = false) {
    window = makeWindow(width, 760);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* step = new AccountDiscoveryStep(&provider, fromOnboarding);
    layout->addWidget(step);
    QApplication::setActiveWindow(window.get());
    pumpEvents();
    return step;
  }

  // Looks the account up anew on each call, so an assertion sees the session's present state. The
  // id must still exist: the lookup yields null for a removed account, and this dereferences it
  // unchecked.
  DiscoveredAccount& acct(const QString& id) { return *provider.session()->discoveredAccount(id); }

  // Without a subtype the field stays unset, which differs from an explicit "checking" even though
  // both land in the checking section.
  static DiscoveredAccount bank(const QString& name, std::optional<QString> subtype = {}) {
    DiscoveredAccount a = account(name, QStringLiteral("bank"));
    a.bankAccountSubtype = std::move(subtype);
    return a;
  }

  // Joins the labels with a bar so that one comparison covers the wording, counts and order of the
  // tabs together.
  static QString tabTexts(const AccountDiscoveryStep* step) {
    QStringList texts;
    for (int i = 0; i < step->tabBar()->count(); ++i) texts << step->tabBar()->tabText(i);
    return texts.join(QLatin1Char('|'));
  }

  // The page type a card sits on.
  static QString pageOf(const QWidget* card) {
    // Climbs from the card through its parents and stops at the first scroll area, whose property
    // names the page. A card outside any scroll area gives an empty string.
    for (const QWidget* w = card; w; w = w->parentWidget())
      if (auto* s = qobject_cast<const QScrollArea*>(w)) return s->property("accountType").toString();
    return {};
  }

  // "Checking Accounts" or "Savings Accounts": the section a card is listed in.
  static QString sectionOf(const QWidget* card) {
    // Headers and cards are siblings in one layout, so a card belongs to the last header seen
    // before it. With the order header Checking, card A, header Savings, card B, the walk for B
    // replaces "Checking Accounts" with "Savings Accounts" before it reaches B. A card ahead of
    // every header gives an empty string.
    auto* column = card->parentWidget()->layout();
    QString section;
    for (int i = 0; i < column->count(); ++i) {
      QWidget* w = column->itemAt(i)->widget();
      // Spacers and nested layouts are layout items without a widget.
      if (!w) continue;
      if (w->objectName() == QLatin1String("bankSectionHeader")) section = w->property("sectionTitle").toString();
      if (w == card) return section;
    }
    return {};
  }

  // Searches the topmost overlay only, so a button with the same text on the page underneath is
  // not picked up. Returns null when there is no overlay or no exact match, so check the result
  // before clicking it.
  static QPushButton* overlayButton(QWidget* window, const QString& text) {
    ModalOverlay* o = topOverlay(window);
    if (!o) return nullptr;
    for (auto* b : o->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

// Tabs ---------------------------------------------------------------------------

TEST_F(DiscoveryStepTest, TabsFollowTheFixedTypeOrderThenFirstSeen) {
  // The loan is seeded before the banks and still comes second, which separates the fixed order
  // from the order of arrival. The type outside the fixed list goes after the known ones and shows
  // its raw name as the tab label.
  seed({account(QStringLiteral("Car"), QStringLiteral("loan")), bank(QStringLiteral("Chase")),
        account(QStringLiteral("Wallet"), QStringLiteral("crypto_wallet")), bank(QStringLiteral("Ally"))});
  auto* step = open();
  EXPECT_EQ(step->types(), (std::vector<QString>{"bank", "loan", "crypto_wallet"}));
  EXPECT_EQ(tabTexts(step), QStringLiteral("Banks (2)|Loans (1)|crypto_wallet (1)"));
  EXPECT_EQ(discoveryTypeColor(QStringLiteral("crypto_wallet")), QColor::fromRgba(0xFF607D8B));
  EXPECT_EQ(discoveryTypeColor(QStringLiteral("loan")), QColor::fromRgba(0xFFC62828));
  EXPECT_FALSE(step->tabBar()->usesScrollButtons());
  // The title counts accounts, not tabs: two banks, one loan and one wallet make 4 across three
  // tabs.
  EXPECT_EQ(child<QLabel>(step, "discoveryTitle")->text(), QStringLiteral("New Accounts Found (4)"));
  // An unknown type's add button opens nothing.
  step->setCurrentTab(2);
  pumpEvents();
  int clicked = 0;
  // There can be an add button on every page, and only the one on the current tab is visible.
  // Counting the clicks keeps the test from passing when no button was found at all.
  for (auto* b : step->findChildren<QPushButton*>(QStringLiteral("typeAdd")))
    if (b->isVisible()) {
      EXPECT_EQ(b->text(), QStringLiteral("Add Account"));
      click(b);
      ++clicked;
    }
  EXPECT_EQ(clicked, 1);
  EXPECT_TRUE(forms.requests.empty());
}

TEST_F(DiscoveryStepTest, FourTabsScrollThreeDoNot) {
  seed({bank(QStringLiteral("A")), account(QStringLiteral("C"), QStringLiteral("credit_card")),
        account(QStringLiteral("L"), QStringLiteral("loan"))});
  auto* step = open();
  EXPECT_FALSE(step->tabBar()->usesScrollButtons());
  // The fourth type crosses the limit. The step must have rebuilt its tabs by the time this call
  // returns, because no events are pumped before the checks.
  provider.addManualDiscovery(account(QStringLiteral("I"), QStringLiteral("investment")));
  EXPECT_EQ(step->types().size(), 4u);
  EXPECT_TRUE(step->tabBar()->usesScrollButtons());
}

TEST_F(DiscoveryStepTest, SelectionFollowsItsTypeAndFallsBackToTheFirstTab) {
  // The account is kept in a local because its id, already set before seeding, is needed later to
  // remove it.
  DiscoveredAccount card = account(QStringLiteral("Visa"), QStringLiteral("credit_card"));
  seed({bank(QStringLiteral("Chase")), card});
  auto* step = open();
  step->setCurrentTab(1);
  EXPECT_TRUE(step->visitedTypes().contains(QStringLiteral("credit_card")));
  // Adding a type before Cards keeps Cards selected.
  provider.addManualDiscovery(account(QStringLiteral("Fidelity"), QStringLiteral("investment")));
  // Investment sorts after credit_card, so the selected index stays 1 and only the total in the
  // indicator changes, from 2 to 3.
  EXPECT_EQ(step->types(), (std::vector<QString>{"bank", "credit_card", "investment"}));
  EXPECT_EQ(step->currentTab(), 1);
  // The indicator counts from one: index 1 of three tabs reads "2/3".
  EXPECT_EQ(step->tabIndicator(), QStringLiteral("2/3"));
  // Removing the last card drops its tab and selects the first.
  provider.removeDiscoveredAccount(card.discoveryId);
  // The type vanishes with its only account. Its visited mark has to go as well, or the type would
  // count as already seen when it comes back below.
  EXPECT_EQ(step->types(), (std::vector<QString>{"bank", "investment"}));
  EXPECT_EQ(step->currentTab(), 0);
  EXPECT_FALSE(step->visitedTypes().contains(QStringLiteral("credit_card")));
  // A returning type starts unvisited.
  provider.addManualDiscovery(account(QStringLiteral("Amex"), QStringLiteral("credit_card")));
  EXPECT_FALSE(step->visitedTypes().contains(QStringLiteral("credit_card")));
  EXPECT_TRUE(step->visitedTypes().contains(QStringLiteral("bank")));
}

TEST_F(DiscoveryStepTest, ChangingTheTypeMovesTheSameCardToItsTab) {
  DiscoveredAccount a = bank(QStringLiteral("Auto loan"));
  // The second bank account keeps the Banks tab alive after the first one moves to loans, so the
  // checks can tell a moved card from a replaced tab.
  seed({a, bank(QStringLiteral("Chase"))});
  auto* step = open();
  AccountDiscoveryCard* card = step->card(a.discoveryId);
  ASSERT_TRUE(card);
  EXPECT_EQ(pageOf(card), QStringLiteral("bank"));
  card->typeSelector()->setCurrentIndex(3);
  // Setting the index from code does not emit activated, which QComboBox sends only for a user's
  // choice. The test therefore emits it by hand with the same index.
  Q_EMIT card->typeSelector()->activated(3);  // "LOAN"
  pumpEvents();
  EXPECT_EQ(step->types(), (std::vector<QString>{"bank", "loan"}));
  // The pointer is compared, not just the id: the widget itself is moved to the other page, so
  // whatever state the card holds moves along with it.
  EXPECT_EQ(step->card(a.discoveryId), card);
  EXPECT_EQ(pageOf(card), QStringLiteral("loan"));
  // The selection does not follow the moved card. Banks still exists and stays selected at index
  // 0.
  EXPECT_EQ(step->currentTab(), 0);
}

TEST_F(DiscoveryStepTest, BankSectionsSplitCheckingFromSavings) {
  // Pairs each subtype with the section it should land in. An unset subtype and "joint" both count
  // as checking, while money market accounts and CDs count as savings.
  const std::vector<std::pair<std::optional<QString>, const char*>> table = {
      {std::nullopt, "Checking Accounts"},       {QStringLiteral("checking"), "Checking Accounts"},
      {QStringLiteral("joint"), "Checking Accounts"}, {QStringLiteral("savings"), "Savings Accounts"},
      {QStringLiteral("money_market"), "Savings Accounts"}, {QStringLiteral("cd"), "Savings Accounts"}};
  std::vector<DiscoveredAccount> accounts;
  // All the accounts share one name and are told apart by id alone. accounts[i] stays parallel to
  // table[i], which the loop below relies on.
  for (const auto& [subtype, _] : table) accounts.push_back(bank(QStringLiteral("B"), subtype));
  seed(accounts);
  auto* step = open();
  for (size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(sectionOf(step->card(accounts[i].discoveryId)), QLatin1String(table[i].second))
        << table[i].first.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(DiscoveryStepTest, AnEmptySectionAddsAConfiguredAccountOfItsSubtype) {
  // With a single savings account the checking section is the only empty one, so the placeholder
  // found below must be its placeholder.
  seed({bank(QStringLiteral("Ally"), QStringLiteral("savings"))});
  auto* step = open();
  auto* empty = child<QWidget>(step, "bankSectionEmpty");
  ASSERT_TRUE(empty);
  click(child<QPushButton>(empty, "sectionAddOne"));
  ASSERT_EQ(forms.requests.size(), 1u);
  // The request carries the page's type and, as prefill, the subtype of the section whose button
  // was clicked. There is no stored id because nothing exists yet to edit.
  EXPECT_EQ(forms.requests[0].accountType, QStringLiteral("bank"));
  EXPECT_EQ(forms.requests[0].prefill.bankAccountSubtype, QStringLiteral("checking"));
  EXPECT_FALSE(forms.requests[0].storedId);
  discovery::DiscoveryFormValues v;
  v.name = QStringLiteral("Everyday");
  // In the form values, accountType holds the bank subtype and not the page type "bank"; it ends
  // up in the new account's bankAccountSubtype.
  v.accountType = QStringLiteral("checking");
  v.balance = 250;
  v.institutionName = QStringLiteral("Local CU");
  // Stands in for the user saving the form. The account is created by this callback, not by
  // opening the form.
  forms.lastConfigure(v);
  pumpEvents();
  // A hand-added account is appended to the session's list, so the last entry is the new one.
  const DiscoveredAccount& added = provider.session()->discoveredAccounts.back();
  EXPECT_EQ(added.suggestedName, QStringLiteral("Everyday"));
  EXPECT_TRUE(added.isConfigured);
  EXPECT_EQ(added.currentBalance, 250.0);
  EXPECT_EQ(sectionOf(step->card(added.discoveryId)), QStringLiteral("Checking Accounts"));
  EXPECT_EQ(child<QLabel>(step, "discoveryTitle")->text(), QStringLiteral("New Accounts Found (2)"));
  // Both sections now hold an account, so no placeholder is left on the page.
  EXPECT_EQ(child<QWidget>(step, "bankSectionEmpty"), nullptr);
}

// One set of values with every field filled is passed for all four types. Values a type has no use
// for must be dropped, so the unset results matter as much as the copied ones.
TEST(DiscoveryManualAdd, FormValuesAndFixedValuesPerType) {
  discovery::DiscoveryFormValues v;
  v.name = QStringLiteral("N");
  v.accountType = QStringLiteral("roth_ira");
  v.institutionId = QStringLiteral("inst-1");
  v.institutionName = QStringLiteral("Inst");
  v.apy = 4.5;
  v.balance = 100;
  v.lastFour = QStringLiteral("1234");
  v.apr = 19.99;
  v.dueDay = 12;
  v.cardNetwork = QStringLiteral("visa");
  v.creditLimit = 5000;
  v.loanType = QStringLiteral("auto");
  v.principal = 20000;
  v.minPayment = 350;
  v.currentValue = 900;
  v.totalContributions = 600;

  const DiscoveredAccount b = discovery::manualDiscovery(QStringLiteral("bank"), v);
  EXPECT_EQ(b.bankAccountSubtype, QStringLiteral("roth_ira"));
  EXPECT_EQ(b.apy, 4.5);
  EXPECT_EQ(b.currentBalance, 100.0);
  EXPECT_EQ(b.lastFour, QStringLiteral("1234"));
  // The form held an APR of 19.99, which a bank account does not take over.
  EXPECT_FALSE(b.apr);
  const DiscoveredAccount c = discovery::manualDiscovery(QStringLiteral("credit_card"), v);
  EXPECT_EQ(c.apr, 19.99);
  EXPECT_EQ(c.dueDay, 12);
  EXPECT_EQ(c.cardNetwork, QStringLiteral("visa"));
  EXPECT_EQ(c.creditLimit, 5000.0);
  // The form's balance of 100 is not carried into a credit card.
  EXPECT_FALSE(c.currentBalance);
  const DiscoveredAccount i = discovery::manualDiscovery(QStringLiteral("investment"), v);
  EXPECT_EQ(i.bankAccountSubtype, QStringLiteral("roth_ira"));
  // An investment takes its balance from currentValue, so the result is 900 and not the 100 in the
  // balance field.
  EXPECT_EQ(i.currentBalance, 900.0);
  EXPECT_EQ(i.totalContributions, 600.0);
  const DiscoveredAccount l = discovery::manualDiscovery(QStringLiteral("loan"), v);
  EXPECT_EQ(l.loanType, QStringLiteral("auto"));
  EXPECT_EQ(l.originalPrincipal, 20000.0);
  // A loan keeps two amounts apart: the original principal of 20000 and the balance of 100 still
  // owed. Its monthly payment comes from minPayment.
  EXPECT_EQ(l.currentBalance, 100.0);
  EXPECT_EQ(l.monthlyPayment, 350.0);
  EXPECT_EQ(l.dueDay, 12);
  for (const DiscoveredAccount* a : {&b, &c, &i, &l}) {
    EXPECT_FALSE(a->discoveryId.isEmpty());
    EXPECT_EQ(a->suggestedName, QStringLiteral("N"));
    EXPECT_EQ(a->institution, QStringLiteral("Inst"));
    EXPECT_EQ(a->institutionId, QStringLiteral("inst-1"));
    // The same for every type: a hand-added account is to be created and counts as configured at
    // once, since the user has just filled in its form.
    EXPECT_TRUE(a->createIt && a->includeInTab && a->isConfigured);
    EXPECT_FALSE(a->isGoalAccount || a->countAgainstNetWorth || a->alreadyExistsInDb || a->isPrimary);
    EXPECT_EQ(a->accountTier, QStringLiteral("primary"));
    // Nothing in the database was matched and no document was the source, so both stay unset.
    EXPECT_FALSE(a->matchedDbId || a->sourceDocName);
  }
  // Each call makes a new id, even when the form values are identical.
  EXPECT_NE(b.discoveryId, c.discoveryId);
}

// Moving on ------------------------------------------------------------------------

TEST_F(DiscoveryStepTest, ConfirmStepsThroughTheTabsAndLeavesOnTheLast) {
  // Three types mean three confirmations: the first two move to the next tab and the third leaves
  // the step.
  seed({bank(QStringLiteral("A")), account(QStringLiteral("C"), QStringLiteral("credit_card")),
        account(QStringLiteral("L"), QStringLiteral("loan"))});
  auto* step = open();
  EXPECT_EQ(step->tabIndicator(), QStringLiteral("1/3"));
  // Sets the point savedSinceMark() compares against. Moving between tabs must store nothing;
  // leaving the step must store the session.
  markStored();
  click(child<QPushButton>(step, "confirmContinue"));
  EXPECT_EQ(step->currentTab(), 1);
  EXPECT_EQ(child<QLabel>(step, "tabIndicator")->text(), QStringLiteral("2/3"));
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  EXPECT_FALSE(savedSinceMark());
  click(child<QPushButton>(step, "confirmContinue"));
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  click(child<QPushButton>(step, "confirmContinue"));
  // Checks only that the step was left, because the next stage depends on the accounts: the skip
  // test below shows a card's missing last four leading to clarification.
  EXPECT_NE(provider.step(), SessionStep::accountDiscovery);
  EXPECT_TRUE(savedSinceMark());
}

TEST_F(DiscoveryStepTest, SkipClearsCreateItOnEveryAccountThenLeaves) {
  seed({bank(QStringLiteral("A")), account(QStringLiteral("C"), QStringLiteral("credit_card"))});
  auto* step = open();
  // Skipping leaves from the first tab in one click, where confirming would take one click for
  // each tab.
  click(child<QPushButton>(step, "skipDiscovery"));
  ASSERT_TRUE(provider.session());
  for (const auto& a : provider.session()->discoveredAccounts) EXPECT_FALSE(a.createIt) << a.suggestedName.toStdString();
  // The card's missing last four is a clarification question.
  EXPECT_EQ(provider.step(), SessionStep::clarification);
}

TEST_F(DiscoveryStepTest, OnboardingHidesCloseAndSkip) {
  seed({bank(QStringLiteral("A"))});
  auto* step = open(800, true);
  // Comparing with null shows that the buttons are not created at all during onboarding, which is
  // stricter than being hidden.
  EXPECT_EQ(child<QWidget>(step, "abandonSetup"), nullptr);
  EXPECT_EQ(child<QWidget>(step, "skipDiscovery"), nullptr);
  // Closes the first window but keeps the session, so the second step opens on the same account
  // without seeding again.
  TearDown();
  auto* other = open(800, false);
  EXPECT_NE(child<QWidget>(other, "abandonSetup"), nullptr);
  EXPECT_NE(child<QWidget>(other, "skipDiscovery"), nullptr);
}

TEST_F(DiscoveryStepTest, TheSidebarShowsFrom900Wide) {
  seed({bank(QStringLiteral("A"))});
  // The limit is inclusive: 900 shows the sidebar and 899 hides it. The later resizes check that
  // one open step reacts in both directions.
  auto* step = open(900);
  EXPECT_TRUE(step->sidebar()->isVisible());
  window->resize(899, 760);
  pumpEvents();
  EXPECT_FALSE(step->sidebar()->isVisible());
  window->resize(1200, 760);
  pumpEvents();
  EXPECT_TRUE(step->sidebar()->isVisible());
}

TEST_F(DiscoveryStepTest, NoAccountsShowsAllMatchedWithoutSidebar) {
  seed({});
  // 1200 is wide enough for the sidebar, so its absence here comes from the empty session and not
  // from the width.
  auto* step = open(1200);
  EXPECT_TRUE(step->showsEmptyState());
  EXPECT_FALSE(step->sidebar()->isVisible());
  // With no accounts the title drops the number instead of showing "(0)".
  EXPECT_EQ(child<QLabel>(step, "discoveryTitle")->text(), QStringLiteral("New Accounts Found"));
  click(child<QPushButton>(step, "emptyNext"));
  EXPECT_NE(provider.step(), SessionStep::accountDiscovery);
}

TEST_F(DiscoveryStepTest, DiscardAsksThenDropsTheSession) {
  seed({bank(QStringLiteral("A"))});
  auto* step = open();
  click(child<QToolButton>(step, "abandonSetup"));
  // Asserted before the click because the lookup returns null when the confirmation did not open.
  ASSERT_TRUE(overlayButton(window.get(), QStringLiteral("Keep Going")));
  click(overlayButton(window.get(), QStringLiteral("Keep Going")));
  // Lets the answered dialog close before the button is pressed again, as overlayButton() looks
  // only at the topmost overlay.
  pumpEvents();
  EXPECT_TRUE(provider.session());
  click(child<QToolButton>(step, "abandonSetup"));
  click(overlayButton(window.get(), QStringLiteral("Discard")));
  pumpEvents();
  EXPECT_FALSE(provider.session());
  // Discarding also returns the provider to its first step, besides dropping the session.
  EXPECT_EQ(provider.step(), SessionStep::intro);
}

// The card ----------------------------------------------------------------------------

TEST_F(DiscoveryStepTest, TypingShowsSaveWhichWritesSixValuesAndConfigures) {
  DiscoveredAccount a = account(QStringLiteral("Car"), QStringLiteral("loan"));
  a.currentBalance = 9000;
  a.apr = 5;
  a.creditLimit = 700;  // hidden for a loan, written all the same
  seed({a});
  auto* step = open();
  AccountDiscoveryCard* card = step->card(a.discoveryId);
  auto* save = child<QPushButton>(card, "discoverySave");
  EXPECT_FALSE(save->isVisible());
  EXPECT_EQ(card->field(CardField::apr)->text(), QStringLiteral("5.00"));
  // The field shows "9000" because whole balances are written without decimals. The typed keys are
  // appended to give "9000.5", which is read as 9000.5 and shown as "9000.50" after saving.
  QTest::keyClicks(card->field(CardField::balance), QStringLiteral(".5"));
  EXPECT_TRUE(card->isDirty());
  EXPECT_TRUE(save->isVisible());
  // A lone 0 is accepted while typing because it may be the start of "09". Only reading the value
  // on save turns it into a valid day.
  QTest::keyClicks(card->field(CardField::dueDay), QStringLiteral("0"));
  click(save);
  pumpEvents();
  const DiscoveredAccount& after = acct(a.discoveryId);
  EXPECT_EQ(after.currentBalance, 9000.5);
  EXPECT_EQ(after.creditLimit, 700.0);
  EXPECT_EQ(after.dueDay, 1);  // 0 is clamped
  EXPECT_EQ(after.apr, 5.0);
  // A field left empty is saved as unset, not as zero, so "unknown" and "nothing owed" remain
  // distinct.
  EXPECT_FALSE(after.monthlyPayment);
  EXPECT_FALSE(after.totalContributions);
  EXPECT_TRUE(after.isConfigured);
  // Saving takes the written values as the new baseline, so the card is clean again and the Save
  // button goes away.
  EXPECT_FALSE(card->isDirty());
  EXPECT_FALSE(save->isVisible());
  EXPECT_EQ(child<QLabel>(card, "configuredBadge")->text(), QStringLiteral("Configured"));
  EXPECT_EQ(child<QLabel>(card, "configuredNote")->text(),
            QStringLiteral("Account configured -- will be added on Continue."));
  // The fields are rewritten from the stored values, so they show the clamped and formatted result
  // and not what was typed.
  EXPECT_EQ(card->field(CardField::balance)->text(), QStringLiteral("9000.50"));
  EXPECT_EQ(card->field(CardField::dueDay)->text(), QStringLiteral("1"));
}

TEST_F(DiscoveryStepTest, EnterOnAnInAppCardWritesAndMarksItReviewed) {
  DiscoveredAccount a = bank(QStringLiteral("Chase"));
  a.alreadyExistsInDb = true;
  a.matchedDbId = QStringLiteral("stored-1");
  seed({a});
  auto* step = open();
  AccountDiscoveryCard* card = step->card(a.discoveryId);
  QTest::keyClicks(card->field(CardField::balance), QStringLiteral("1250"));
  // For an account already in the app, typing does not bring up the Save button. Here Enter both
  // writes the value and marks the account.
  EXPECT_FALSE(child<QPushButton>(card, "discoverySave")->isVisible());
  QTest::keyClick(card->field(CardField::balance), Qt::Key_Return);
  pumpEvents();
  EXPECT_EQ(acct(a.discoveryId).currentBalance, 1250.0);
  EXPECT_TRUE(acct(a.discoveryId).isConfigured);
  // The same isConfigured flag reads "Reviewed" here and "Configured" on a new account.
  EXPECT_EQ(child<QLabel>(card, "configuredBadge")->text(), QStringLiteral("Reviewed"));
  EXPECT_TRUE(child<QLabel>(card, "inAppBadge")->isVisible());
  EXPECT_EQ(child<QPushButton>(card, "discoveryEdit")->text(), QStringLiteral("Edit"));
  // The type selector does nothing for an account in the app.
  card->chooseType(QStringLiteral("loan"));
  EXPECT_EQ(acct(a.discoveryId).accountType, QStringLiteral("bank"));
}

TEST_F(DiscoveryStepTest, UnsavedTextSurvivesARebuildCleanFieldsFollowTheSession) {
  DiscoveredAccount a = bank(QStringLiteral("A"));
  DiscoveredAccount b = bank(QStringLiteral("B"));
  // One card gets unsaved text and the other stays untouched, so a single rebuild shows both
  // behaviours side by side.
  seed({a, b});
  auto* step = open();
  AccountDiscoveryCard* ca = step->card(a.discoveryId);
  AccountDiscoveryCard* cb = step->card(b.discoveryId);
  // The field needs real focus, because the Tab key further down commits by making it lose that
  // focus.
  ca->field(CardField::balance)->setFocus();
  QTest::keyClicks(ca->field(CardField::balance), QStringLiteral("77"));
  // Gives the session a different value while "77" is still unsaved. The rebuild must not
  // overwrite the typed text with 5, and leaving the field later writes 77 over that 5.
  provider.setDiscoveryBalance(a.discoveryId, 5);
  provider.setDiscoveryBalance(b.discoveryId, 1500.5);
  pumpEvents();
  EXPECT_EQ(step->card(a.discoveryId), ca);
  EXPECT_EQ(ca->field(CardField::balance)->text(), QStringLiteral("77"));
  EXPECT_EQ(cb->field(CardField::balance)->text(), QStringLiteral("1500.50"));
  EXPECT_FALSE(cb->isDirty());
  // Leaving the field commits without saving.
  QTest::keyClick(ca->field(CardField::balance), Qt::Key_Tab);
  pumpEvents();
  EXPECT_EQ(acct(a.discoveryId).currentBalance, 77.0);
  // Leaving a field stores the amount only. Configuring the account takes a deliberate action,
  // such as the Save button.
  EXPECT_FALSE(acct(a.discoveryId).isConfigured);
}

TEST_F(DiscoveryStepTest, DueDayRefusesWhatCannotBeADay) {
  DiscoveredAccount a = account(QStringLiteral("Visa"), QStringLiteral("credit_card"));
  seed({a});
  auto* step = open();
  auto* due = step->card(a.discoveryId)->field(CardField::dueDay);
  // Each key is checked against the text it would produce: "3" passes, "32" is refused, so the
  // field stays at "3". The following "1" gives "31", the highest day allowed.
  QTest::keyClicks(due, QStringLiteral("32"));
  EXPECT_EQ(due->text(), QStringLiteral("3"));
  QTest::keyClicks(due, QStringLiteral("1"));
  EXPECT_EQ(due->text(), QStringLiteral("31"));
  auto* limit = step->card(a.discoveryId)->field(CardField::creditLimit);
  // Key by key: the comma and the minus are refused, leaving "125". The point, 6 and 7 are
  // accepted, and the 8 is refused as a third decimal, which leaves "125.67".
  QTest::keyClicks(limit, QStringLiteral("1,2-5.678"));
  EXPECT_EQ(limit->text(), QStringLiteral("125.67"));
}

TEST_F(DiscoveryStepTest, OnlyOneBankAccountIsPrimary) {
  DiscoveredAccount a = bank(QStringLiteral("A"));
  DiscoveredAccount b = bank(QStringLiteral("B"));
  seed({a, b});
  auto* step = open();
  // The row works as a toggle on its own account, and turning it on clears the flag on the other
  // bank account.
  click(child<CardFrame>(step->card(a.discoveryId), "primaryAccountRow"));
  EXPECT_TRUE(acct(a.discoveryId).isPrimary);
  click(child<CardFrame>(step->card(b.discoveryId), "primaryAccountRow"));
  EXPECT_FALSE(acct(a.discoveryId).isPrimary);
  EXPECT_TRUE(acct(b.discoveryId).isPrimary);
  pumpEvents();
  EXPECT_EQ(child<QLabel>(step->card(b.discoveryId), "primaryText")->text(), QStringLiteral("Primary account"));
  // A second click on the primary account turns it off without choosing a replacement, so having
  // no primary account is a valid state.
  click(child<CardFrame>(step->card(b.discoveryId), "primaryAccountRow"));
  EXPECT_FALSE(acct(b.discoveryId).isPrimary);
}

TEST_F(DiscoveryStepTest, RemoveAsksThenDropsOnlyTheSessionAccount) {
  DiscoveredAccount a = bank(QStringLiteral("Chase"));
  a.alreadyExistsInDb = true;
  a.matchedDbId = QStringLiteral("stored-1");
  // The second account keeps the step out of its empty state after the removal.
  seed({a, bank(QStringLiteral("Other"))});
  auto* step = open();
  click(child<QToolButton>(step->card(a.discoveryId), "discoveryDelete"));
  ASSERT_TRUE(overlayButton(window.get(), QStringLiteral("Remove")));
  click(overlayButton(window.get(), QStringLiteral("Remove")));
  pumpEvents();
  // Asks the session directly, because acct() would dereference the null that a removed account
  // gives.
  EXPECT_EQ(provider.session()->discoveredAccount(a.discoveryId), nullptr);
  EXPECT_EQ(step->card(a.discoveryId), nullptr);
}

TEST_F(DiscoveryStepTest, TheFullFormConfiguresOrEditsTheStoredRecord) {
  DiscoveredAccount card = account(QStringLiteral("Visa"), QStringLiteral("credit_card"));
  card.institution = QStringLiteral("Found Bank");
  // One blank reward is enough to check later that saving the form, which carries no rewards,
  // leaves the found ones in place.
  card.rewards = {CcRewardRateInput{}};
  DiscoveredAccount stored = account(QStringLiteral("Car"), QStringLiteral("loan"));
  stored.alreadyExistsInDb = true;
  stored.matchedDbId = QStringLiteral("loan-9");
  DiscoveredAccount loan = account(QStringLiteral("Mortgage"), QStringLiteral("loan"));
  seed({card, stored, loan});
  auto* step = open();
  EXPECT_EQ(child<QPushButton>(step->card(card.discoveryId), "discoveryEdit")->text(),
            QStringLiteral("Edit to configure"));
  step->card(card.discoveryId)->openEditDialog();
  ASSERT_EQ(forms.requests.size(), 1u);
  // An account that is not in the app opens the form with no stored id and is prefilled from what
  // was found.
  EXPECT_FALSE(forms.requests[0].storedId);
  EXPECT_EQ(forms.requests[0].prefill.suggestedName, QStringLiteral("Visa"));
  discovery::DiscoveryFormValues v;
  v.name = QStringLiteral("Visa Signature");
  v.institutionId = QStringLiteral("inst-listed");  // a listed institution without a name
  v.creditLimit = 8000;
  forms.lastConfigure(v);
  EXPECT_EQ(acct(card.discoveryId).suggestedName, QStringLiteral("Visa Signature"));
  // The form returned an institution id but no name, so the name found earlier is kept and not
  // blanked.
  EXPECT_EQ(acct(card.discoveryId).institution, QStringLiteral("Found Bank"));
  EXPECT_EQ(acct(card.discoveryId).creditLimit, 8000.0);
  EXPECT_EQ(acct(card.discoveryId).rewards.size(), 1u);
  EXPECT_TRUE(acct(card.discoveryId).isConfigured);

  // A loan's type is written directly and shows in its chip.
  step->card(loan.discoveryId)->openEditDialog();
  discovery::DiscoveryFormValues lv;
  lv.name = QStringLiteral("Mortgage");
  lv.loanType = QStringLiteral("mortgage");
  // By now this is the loan form's callback. The one from the credit card form was replaced when
  // the loan's form opened.
  forms.lastConfigure(lv);
  pumpEvents();
  EXPECT_EQ(acct(loan.discoveryId).loanType, QStringLiteral("mortgage"));
  const auto chips = step->card(loan.discoveryId)->chips();
  // A loan's chips start with Name, Lender and Type, so index 2 is the type.
  EXPECT_EQ(chips[2].label, QStringLiteral("Type"));
  EXPECT_EQ(chips[2].value, QStringLiteral("Mortgage"));

  // In the app: the stored record, and "Reviewed" once the form closes.
  step->card(stored.discoveryId)->openEditDialog();
  ASSERT_EQ(forms.requests.size(), 3u);
  // A matched account passes its database id, so the form works on the stored record and not on
  // the session's copy.
  EXPECT_EQ(forms.requests[2].storedId, QStringLiteral("loan-9"));
  // Opening the form is not enough to count as reviewed. The mark comes from the closing callback,
  // and this path never calls the configure callback.
  EXPECT_FALSE(acct(stored.discoveryId).isConfigured);
  forms.lastClosed();
  EXPECT_TRUE(acct(stored.discoveryId).isConfigured);
}

// Chips, formatters, rewards --------------------------------------------------------

TEST(DiscoveryFormatters, AmountAndDueDayInput) {
  // The check runs on unfinished input too, so "12." and "." have to pass; otherwise nobody could
  // type "12.5" or ".5".
  for (const char* ok : {"", "12.", ".5", "1234.56", "0", "."})
    EXPECT_TRUE(discovery::acceptsAmountText(QLatin1String(ok))) << ok;
  // Refused are a third decimal, thousands separators, signs, a second point, letters and trailing
  // spaces.
  for (const char* refused : {"1.234", "1,234", "-5", "1.2.3", "abc", "5 "})
    EXPECT_FALSE(discovery::acceptsAmountText(QLatin1String(refused))) << refused;
  // "0" and "00" are not days but pass here, since "0" is the first key of "09". The lower limit
  // is applied when the text is read.
  for (const char* ok : {"", "0", "00", "1", "09", "31"}) EXPECT_TRUE(discovery::acceptsDueDayText(QLatin1String(ok))) << ok;
  for (const char* refused : {"32", "45", "100", "-1", "1.", "a"})
    EXPECT_FALSE(discovery::acceptsDueDayText(QLatin1String(refused))) << refused;
  // Whole amounts are written without decimals and others with exactly two; an unset amount
  // becomes empty text.
  EXPECT_EQ(discovery::fmtAmount(1500), QStringLiteral("1500"));
  EXPECT_EQ(discovery::fmtAmount(1500.5), QStringLiteral("1500.50"));
  EXPECT_EQ(discovery::fmtAmount(1234567.891), QStringLiteral("1234567.89"));
  EXPECT_EQ(discovery::fmtAmount(std::nullopt), QString());
  // Reading is more lenient than typing: a comma refused at the keyboard is ignored when it occurs
  // in the text.
  EXPECT_EQ(discovery::readAmount(QStringLiteral("1,250.5")), 1250.5);
  EXPECT_EQ(discovery::readAmount(QString()), std::nullopt);
  // Surrounding spaces are trimmed and the number is clamped to 1..31, so 0 becomes 1 and 45
  // becomes 31. Text that is not a number gives no day at all, not a clamped one.
  EXPECT_EQ(discovery::readDueDay(QStringLiteral(" 0 ")), 1);
  EXPECT_EQ(discovery::readDueDay(QStringLiteral("45")), 31);
  EXPECT_EQ(discovery::readDueDay(QStringLiteral("x")), std::nullopt);
}

// Flattens the chips into one line for the table below. An editable chip prints as "[edit]"
// whatever its value, so the table tests which chips can be edited and the values of the read-only
// ones.
QString chipLine(const DiscoveredAccount& a) {
  QStringList parts;
  for (const auto& c : discovery::previewChips(a))
    parts << c.label + QLatin1Char('=') + (c.field == CardField::none ? c.value : QStringLiteral("[edit]"));
  return parts.join(QStringLiteral("; "));
}

TEST(DiscoveryChips, PerTypeTable) {
  auto make = [](const char* type, std::function<void(DiscoveredAccount&)> fill) {
    DiscoveredAccount a;
    a.suggestedName = QStringLiteral("N");
    a.accountType = QLatin1String(type);
    // An empty function means an account with only a name and a type; calling it without this
    // check would throw.
    if (fill) fill(a);
    return a;
  };
  // Each row gives an account and its chips in display order. A missing value usually prints as
  // "--", but a card network that is set to an empty string prints as empty, unlike one that is
  // unset.
  const std::vector<std::pair<DiscoveredAccount, const char*>> table = {
      {make("bank", {}), "Name=N; Institution=--; Type=Checking; Balance=[edit]"},
      {make("bank",
            [](DiscoveredAccount& a) {
              a.bankAccountSubtype = QStringLiteral("cd");
              // A CD gets no APY chip even though a rate is set, whereas a money market account
              // gets one even without a rate.
              a.apy = 4;
              // An empty last four leaves the chip out for a bank account. The credit card rows
              // keep the chip and show "--" instead.
              a.lastFour = QStringLiteral("");
            }),
       "Name=N; Institution=--; Type=CD; Balance=[edit]"},
      {make("bank", [](DiscoveredAccount& a) { a.bankAccountSubtype = QStringLiteral("money_market"); }),
       "Name=N; Institution=--; Type=Money Market; Balance=[edit]; APY=--"},
      {make("bank",
            [](DiscoveredAccount& a) {
              a.bankAccountSubtype = QStringLiteral("savings");
              a.apy = 4.5;
              a.institution = QStringLiteral("Ally");
              a.lastFour = QStringLiteral("9876");
            }),
       "Name=N; Institution=Ally; Type=Savings; Balance=[edit]; APY=4.50%; Last 4=9876"},
      {make("credit_card", {}),
       "Name=N; Issuer=--; Last 4=--; Network=--; Limit=[edit]; Balance=[edit]; Due day=[edit]; APR=--"},
      {make("credit_card",
            [](DiscoveredAccount& a) {
              a.cardNetwork = QStringLiteral("visa");
              a.apr = 24.99;
              a.lastFour = QStringLiteral("");
            }),
       "Name=N; Issuer=--; Last 4=--; Network=Visa; Limit=[edit]; Balance=[edit]; Due day=[edit]; APR=24.99%"},
      {make("credit_card", [](DiscoveredAccount& a) { a.cardNetwork = QStringLiteral(""); }),
       "Name=N; Issuer=--; Last 4=--; Network=; Limit=[edit]; Balance=[edit]; Due day=[edit]; APR=--"},
      {make("investment", {}), "Name=N; Brokerage=--; Type=Brokerage; Current Value=--; Total Contributed=--"},
      {make("investment",
            [](DiscoveredAccount& a) {
              a.bankAccountSubtype = QStringLiteral("401k");
              a.currentBalance = 1;
              // Zero counts as a value, so this chip becomes editable. In the row before, with
              // nothing set, both amounts are read-only dashes.
              a.totalContributions = 0;
            }),
       "Name=N; Brokerage=--; Type=401(k); Current Value=[edit]; Total Contributed=[edit]"},
      {make("loan", {}), "Name=N; Lender=--; Type=Personal; Balance=--; APR=--; Monthly Payment=--; Due Day=[edit]"},
      {make("loan",
            [](DiscoveredAccount& a) {
              a.loanType = QStringLiteral("student");
              // A loan's balance, APR and monthly payment each become editable once they have a
              // value. The due day is editable even without one, as the row before shows.
              a.currentBalance = 10;
              a.apr = 6;
              a.monthlyPayment = 100;
            }),
       "Name=N; Lender=--; Type=Student; Balance=[edit]; APR=[edit]; Monthly Payment=[edit]; Due Day=[edit]"},
      {make("crypto_wallet", {}), "Name=N; Type=crypto_wallet"},
  };
  for (const auto& [a, expected] : table) EXPECT_EQ(chipLine(a), QLatin1String(expected)) << expected;
}

TEST_F(DiscoveryStepTest, AnInvestmentValueClearedInPlaceTurnsReadOnly) {
  DiscoveredAccount a = account(QStringLiteral("Fidelity"), QStringLiteral("investment"));
  a.currentBalance = 900;
  seed({a});
  auto* step = open();
  AccountDiscoveryCard* card = step->card(a.discoveryId);
  // An investment's chips are Name, Brokerage, Type and Current Value, so index 3 is the balance.
  EXPECT_EQ(card->chips()[3].field, CardField::balance);
  // Clearing changes only the text; the Return key commits it. Empty text is read as no amount,
  // which unsets the balance. The chip then loses its edit field, so the value can no longer be
  // typed on the card.
  card->field(CardField::balance)->clear();
  QTest::keyClick(card->field(CardField::balance), Qt::Key_Return);
  pumpEvents();
  EXPECT_FALSE(acct(a.discoveryId).currentBalance);
  EXPECT_EQ(card->chips()[3].field, CardField::none);
  EXPECT_EQ(card->chips()[3].value, QStringLiteral("--"));
  EXPECT_FALSE(card->field(CardField::balance)->isVisible());
}

CcRewardRateInput rate(std::optional<QString> category, double percent, const char* unit = "percent",
                       std::optional<QString> site = {}) {
  // With neither a category nor a site the rate stands for the catch-all, which is labelled
  // "Everything Else".
  CcRewardRateInput r;
  r.categoryHint = std::move(category);
  r.siteName = std::move(site);
  r.rewardPercent = percent;
  r.rewardUnit = QLatin1String(unit);
  return r;
}

TEST(DiscoveryRewards, DuplicatesCountsAndLabels) {
  const auto dining = rate(QStringLiteral("Dining"), 3);
  const auto diningLower = rate(QStringLiteral("dining"), 3);
  const auto diningPoints = rate(QStringLiteral("dining"), 3, "points");
  // The comparison ignores the case of the category but includes the unit, so 3 percent on dining
  // and 3 points on dining are two different rewards.
  EXPECT_TRUE(discovery::hasDuplicateRewards({dining, diningLower}));
  EXPECT_FALSE(discovery::hasDuplicateRewards({dining, diningPoints}));
  // Every member of a duplicate group is marked, the first one included, so entries 0 and 2 are
  // flagged and the points reward between them is not.
  EXPECT_EQ(discovery::duplicateRewardMarks({dining, diningPoints, diningLower}), (std::vector<bool>{true, false, true}));
  // The key is name, rate and unit, with the name in lower case. The site's name stands in when
  // there is no category, hence "amazon:1.5:percent".
  EXPECT_EQ(discovery::rewardKey(rate(std::nullopt, 1.5, "percent", QStringLiteral("Amazon"))),
            QStringLiteral("amazon:1.5:percent"));
  EXPECT_EQ(discovery::rewardsCountText(1), QStringLiteral("1 reward"));
  EXPECT_EQ(discovery::rewardsCountText(2), QStringLiteral("2 rewards"));
  EXPECT_EQ(discovery::rewardRowLabel(rate(std::nullopt, 1)), QStringLiteral("Everything Else"));
  EXPECT_EQ(discovery::rateLabel(rate(std::nullopt, 3, "points")), QStringLiteral("3x pts"));
  EXPECT_EQ(discovery::rateLabel(rate(std::nullopt, 1.5)), QStringLiteral("1.5%"));
  EXPECT_EQ(discovery::rateLabel(rate(std::nullopt, 2, "miles")), QStringLiteral("2x mi"));
}

TEST_F(DiscoveryStepTest, TheRewardsPanelStartsOpenOnlyWithDuplicates) {
  DiscoveredAccount dup = account(QStringLiteral("Dup"), QStringLiteral("credit_card"));
  // "Dining" and "dining" at 3 percent collide and the catch-all does not, so the badge counts
  // three rewards while only two rows are marked.
  dup.rewards = {rate(QStringLiteral("Dining"), 3), rate(QStringLiteral("dining"), 3), rate(std::nullopt, 1)};
  DiscoveredAccount clean = account(QStringLiteral("Clean"), QStringLiteral("credit_card"));
  clean.rewards = {rate(QStringLiteral("Travel"), 2, "miles")};
  DiscoveredAccount none = account(QStringLiteral("None"), QStringLiteral("credit_card"));
  seed({dup, clean, none});
  auto* step = open();
  AccountDiscoveryCard* d = step->card(dup.discoveryId);
  EXPECT_TRUE(d->rewardsExpanded());
  EXPECT_NE(child<QLabel>(d, "duplicateRewardsWarning"), nullptr);
  int marked = 0;
  QStringList labels;
  for (auto* row : d->findChildren<QWidget*>(QStringLiteral("rewardRow"))) {
    marked += row->property("marked").toBool() ? 1 : 0;
    labels << child<QLabel>(row, "rewardLabel")->text();
  }
  EXPECT_EQ(marked, 2);
  EXPECT_TRUE(labels.contains(QStringLiteral("Everything Else")));
  EXPECT_EQ(child<QLabel>(d, "rewardsBadgeText")->text(), QStringLiteral("3 rewards"));

  AccountDiscoveryCard* c = step->card(clean.discoveryId);
  EXPECT_FALSE(c->rewardsExpanded());
  EXPECT_EQ(child<QLabel>(c, "rewardsBadgeText")->text(), QStringLiteral("1 reward"));
  // With no duplicates the panel starts closed, and the badge is what opens it.
  click(child<CardFrame>(c, "rewardsBadge"));
  EXPECT_TRUE(c->rewardsExpanded());
  pumpEvents();
  EXPECT_TRUE(child<QWidget>(c, "rewardsPanel")->isVisible());
  // The panel's state is the card's: a rebuild keeps it.
  provider.setDiscoveryName(none.discoveryId, QStringLiteral("None 2"));
  EXPECT_TRUE(c->rewardsExpanded());
  click(child<QPushButton>(c, "hideRewards"));
  EXPECT_FALSE(c->rewardsExpanded());

  AccountDiscoveryCard* n = step->card(none.discoveryId);
  // A card without rewards still has the badge and the panel as widgets, but both are hidden.
  EXPECT_FALSE(child<CardFrame>(n, "rewardsBadge")->isVisible());
  EXPECT_FALSE(child<QWidget>(n, "rewardsPanel")->isVisible());
}

TEST_F(DiscoveryStepTest, AnUnknownTypeShowsAsBankAccountInTheSelector) {
  DiscoveredAccount a = account(QStringLiteral("W"), QStringLiteral("crypto_wallet"));
  seed({a});
  auto* step = open();
  // The selector has no entry for this type and falls back to its bank entry, while the chip goes
  // on showing the real type.
  EXPECT_EQ(step->card(a.discoveryId)->typeSelector()->currentText(), QStringLiteral("BANK ACCOUNT"));
  EXPECT_EQ(step->card(a.discoveryId)->chips().back().value, QStringLiteral("crypto_wallet"));
}

// Sidebar -------------------------------------------------------------------------------

QString statuses(const std::vector<SidebarStep>& steps) {
  // One letter per step makes a whole sidebar comparable as a short string: D for done, A for
  // active and U for anything else, meaning upcoming.
  QString s;
  for (const auto& st : steps)
    s += st.status == SidebarStepStatus::done ? QLatin1Char('D') : st.status == SidebarStepStatus::active ? QLatin1Char('A') : QLatin1Char('U');
  return s;
}

TEST(BuilderSidebar, EveryStepWithAndWithoutTheInterview) {
  for (const bool interview : {false, true}) {
    BuilderSession session(QStringLiteral("s"), {.interviewPath = interview});
    // One entry of each kind is enough to make the optional stages appear, so the sidebar has its
    // full five steps, or four on the interview path.
    session.discoveredAccounts.push_back(DiscoveredAccount{});
    session.paycheckCandidates.push_back(PaycheckCandidate{});
    session.detectedPatterns.push_back(DetectedPattern{});
    // Each string lists the steps from Documents to Review. During the duplicate review Documents
    // is done but nothing is active yet, and once everything is applied Review stays active and
    // does not turn to done.
    const std::vector<std::pair<SessionStep, const char*>> table = {
        {SessionStep::intro, "UUUUU"},           {SessionStep::queue, "AUUUU"},
        {SessionStep::dbDuplicateReview, "DUUUU"}, {SessionStep::accountDiscovery, "DAUUU"},
        {SessionStep::paycheckReview, "DDAUU"},  {SessionStep::clarification, "DDDAU"},
        {SessionStep::review, "DDDDA"},          {SessionStep::applied, "DDDDA"}};
    for (const auto& [step, expected] : table) {
      const auto steps = builderSidebarSteps(&session, step);
      // The interview path has no Documents stage, so the first letter is cut: "DAUUU" becomes
      // "AUUU".
      const QString want = interview ? QString::fromLatin1(expected).mid(1) : QString::fromLatin1(expected);
      EXPECT_EQ(statuses(steps), want) << sessionStepName(step).toStdString() << " interview " << interview;
      // Only finished steps can be tapped; the active and the upcoming ones have no target.
      for (const auto& s : steps) EXPECT_EQ(s.tapTarget.has_value(), s.status == SidebarStepStatus::done);
    }
    const auto labels = builderSidebarSteps(&session, SessionStep::review);
    EXPECT_EQ(labels.back().label, QStringLiteral("Review"));
    EXPECT_EQ(labels.front().label, interview ? QStringLiteral("Account Setup") : QStringLiteral("Documents"));
  }
  // An interview answer pasted in is a document of its own: its stage shows.
  BuilderSession pasted(QStringLiteral("p"), {.interviewPath = true});
  pasted.documents.push_back(std::make_shared<QueuedDocument>(QStringLiteral("Pasted JSON"), QStringLiteral("d"),
                                                               DocParseStatus::done, ActionPlanResult{}));
  const auto withDocument = builderSidebarSteps(&pasted, SessionStep::review);
  // This session has a document but no accounts, paychecks or patterns, so only Documents and
  // Review remain.
  ASSERT_EQ(withDocument.size(), 2u);
  EXPECT_EQ(withDocument.front().label, QStringLiteral("Documents"));
  EXPECT_EQ(withDocument.front().status, SidebarStepStatus::done);
  // No session: only Documents and Review.
  const auto bare = builderSidebarSteps(nullptr, SessionStep::intro);
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_EQ(bare[0].label, QStringLiteral("Documents"));
  // Patterns alone show the stage; an unresolved pair flags Review even while upcoming.
  BuilderSession s(QStringLiteral("s"));
  s.detectedPatterns.push_back(DetectedPattern{});
  s.duplicatePairs.push_back(DuplicatePair{0, 1, DuplicateResolution::unresolved});
  const auto steps = builderSidebarSteps(&s, SessionStep::queue);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].label, QStringLiteral("Patterns"));
  EXPECT_TRUE(steps[2].hasAlert);
  EXPECT_EQ(steps[2].status, SidebarStepStatus::upcoming);
  s.duplicatePairs[0].resolution = DuplicateResolution::keepBoth;
  // Settling the pair removes the alert with the step unchanged, so the flag depends on the pairs
  // and not on the step's status.
  EXPECT_FALSE(builderSidebarSteps(&s, SessionStep::queue)[2].hasAlert);
}

TEST_F(DiscoveryStepTest, TappingAccountSetupFromReviewGoesBack) {
  seed({bank(QStringLiteral("A"))});
  // Goes on through the provider without opening the step. This bank account leaves nothing to
  // clarify, so the session lands directly on review.
  provider.confirmDiscoveryAndProceed();
  ASSERT_EQ(provider.step(), SessionStep::review);
  window = makeWindow(400, 400);
  auto* sidebar = new BuilderProgressSidebar(&provider, window.get());
  sidebar->show();
  pumpEvents();
  CardFrame* tile = sidebar->tile(QStringLiteral("Account Setup"));
  ASSERT_TRUE(tile);
  // Account Setup is finished and can be tapped; Review is the current step and cannot.
  EXPECT_TRUE(tile->isTappable());
  EXPECT_FALSE(sidebar->tile(QStringLiteral("Review"))->isTappable());
  click(tile);
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  // The sidebar does not follow the provider: its caller rebuilds it.
  EXPECT_EQ(sidebar->steps()[0].status, SidebarStepStatus::done);
  sidebar->rebuild();
  EXPECT_EQ(sidebar->steps()[0].status, SidebarStepStatus::active);
}

// Completeness ------------------------------------------------------------------------------

QFuture<ProfileCompletenessView::Entries> ready(ProfileCompletenessView::Entries entries) {
  // Builds a future that already holds its answer. QPromise has to be started before a result is
  // added, and it has to be finished, because destroying an unfinished promise cancels its future.
  // The future stays valid after the promise is gone.
  QPromise<ProfileCompletenessView::Entries> p;
  p.start();
  p.addResult(std::move(entries));
  p.finish();
  return p.future();
}

TEST(ProfileCompleteness, CountsBarsAndWaiting) {
  // These tests have no fixture, so the theme has to be set up here before a widget is created.
  ensureTheme();
  ProfileCompletenessView view;
  view.resize(400, 300);
  // Pending: nothing, no space.
  QPromise<ProfileCompletenessView::Entries> pending;
  // Started but never answered, so the view has nothing to show yet and has to stay hidden.
  pending.start();
  view.setResult(pending.future());
  pumpEvents();
  EXPECT_TRUE(view.isHidden());
  view.setResult(ready({{QStringLiteral("Checking"), QStringLiteral("bank"), 3},
                        {QStringLiteral("Visa"), QStringLiteral("credit_card"), 20},
                        {QStringLiteral("Brokerage"), QStringLiteral("investment"), 0},
                        {QStringLiteral("Savings"), QStringLiteral("bank"), 1}}));
  pumpEvents();
  EXPECT_FALSE(view.isHidden());
  QStringList counts;
  for (auto* l : view.findChildren<QLabel*>(QStringLiteral("completenessCount"))) counts << l->text();
  // Covers the three wordings: plural, singular for exactly one, and "No data yet" for zero. The
  // rows keep the order of the entries.
  EXPECT_EQ(counts, (QStringList{"3 records", "20 records", "No data yet", "1 record"}));
  std::vector<double> fills;
  for (auto* b : view.findChildren<CompletenessBar*>()) fills.push_back(b->fraction());
  ASSERT_EQ(fills.size(), 4u);
  // Twelve records make a full bar: 3 of 12 gives 0.25, and 20 is capped at 1.0.
  EXPECT_DOUBLE_EQ(fills[0], 0.25);
  EXPECT_DOUBLE_EQ(fills[1], 1.0);
  EXPECT_DOUBLE_EQ(fills[2], 0.0);
  EXPECT_DOUBLE_EQ(completenessFraction(12), 1.0);
  // A new read keeps the rows until it answers.
  QPromise<ProfileCompletenessView::Entries> again;
  again.start();
  view.setResult(again.future());
  pumpEvents();
  // The rows stay up while the second read is pending, unlike the first read, when there was
  // nothing earlier to show.
  EXPECT_EQ(view.shownEntries().size(), 4u);
  EXPECT_FALSE(view.isHidden());
  // A failed read and an empty one show nothing.
  again.setException(std::make_exception_ptr(std::runtime_error("read failed")));
  again.finish();
  pumpEvents();
  EXPECT_TRUE(view.isHidden());
  view.setResult(ready({}));
  pumpEvents();
  EXPECT_TRUE(view.isHidden());
}

TEST_F(DiscoveryStepTest, CompletenessOfStoredAccountsFromTheProvider) {
  ensureTheme();
  const qint64 now = clock.now();
  db.insert(BankAccountsCompanion::insert(QStringLiteral("b1"), QStringLiteral("Three"), now));
  db.insert(BankAccountsCompanion::insert(QStringLiteral("b2"), QStringLiteral("Twenty"), now));
  // Each snapshot counts as one record of its account, so 3 and 20 snapshots should give the same
  // bars as in the test above.
  for (int i = 0; i < 3; ++i)
    db.insert(BankSnapshotsCompanion::insert(QStringLiteral("a%1").arg(i), QStringLiteral("b1"), 100, now, now));
  for (int i = 0; i < 20; ++i)
    db.insert(BankSnapshotsCompanion::insert(QStringLiteral("b%1").arg(i), QStringLiteral("b2"), 100, now, now));
  ProfileCompletenessView view;
  view.setResult(completenessResult(provider));
  pumpEvents();
  ASSERT_FALSE(view.isHidden());
  // Keyed by account name, so the test does not depend on the order in which the rows come back.
  std::map<QString, double> fills;
  for (auto* row : view.findChildren<QWidget*>(QStringLiteral("completenessRow")))
    fills[row->findChild<ElidedLabel*>()->text()] = row->findChild<CompletenessBar*>()->fraction();
  EXPECT_DOUBLE_EQ(fills[QStringLiteral("Three")], 0.25);
  EXPECT_DOUBLE_EQ(fills[QStringLiteral("Twenty")], 1.0);
}

// Gallery ---------------------------------------------------------------------------------

TEST_F(DiscoveryStepTest, Gallery) {
  DiscoveredAccount chase = bank(QStringLiteral("Chase Total Checking"), QStringLiteral("checking"));
  chase.institution = QStringLiteral("Chase");
  chase.currentBalance = 2450.17;
  chase.lastFour = QStringLiteral("4821");
  chase.isPrimary = true;
  chase.sourceDocName = QStringLiteral("Chase -- 2024-01-01 -- 2024-01-31");
  DiscoveredAccount ally = bank(QStringLiteral("Ally Savings"), QStringLiteral("savings"));
  ally.institution = QStringLiteral("Ally");
  ally.apy = 4.2;
  ally.currentBalance = 12000;
  ally.alreadyExistsInDb = true;
  ally.matchedDbId = QStringLiteral("stored");
  ally.isConfigured = true;
  DiscoveredAccount visa = account(QStringLiteral("Sapphire Preferred"), QStringLiteral("credit_card"));
  visa.institution = QStringLiteral("Chase");
  visa.cardNetwork = QStringLiteral("visa");
  visa.lastFour = QStringLiteral("1234");
  visa.apr = 24.99;
  visa.creditLimit = 10000;
  visa.dueDay = 15;
  CcRewardRateInput travel = rate(QStringLiteral("Travel"), 2, "points");
  travel.notes = QStringLiteral("Booked through the card's travel portal; excludes hotels bought elsewhere.");
  // The two travel rewards differ only in case, so they count as duplicates and the rewards panel
  // is already open in the picture.
  visa.rewards = {travel, rate(QStringLiteral("travel"), 2, "points"), rate(QStringLiteral("Dining"), 3, "points"),
                  rate(std::nullopt, 1)};
  DiscoveredAccount loan = account(QStringLiteral("Auto Loan"), QStringLiteral("loan"));
  loan.loanType = QStringLiteral("auto");
  loan.currentBalance = 14500;
  loan.apr = 6.9;
  loan.monthlyPayment = 420;
  loan.dueDay = 3;
  DiscoveredAccount fid = account(QStringLiteral("Fidelity 401k"), QStringLiteral("investment"));
  fid.bankAccountSubtype = QStringLiteral("401k");
  fid.currentBalance = 56000;
  seed({chase, ally, visa, loan, fid});
  // 560 is below the sidebar's limit of 900 and 1180 is above it, so the two shots show both
  // layouts.
  auto* step = open(560);
  saveGalleryShot(window.get(), QStringLiteral("finance_builder_discovery_narrow"));
  TearDown();
  step = open(1180);
  saveGalleryShot(window.get(), QStringLiteral("finance_builder_discovery_wide"));
  // Index 1 is the credit card tab. The card sits on that page, so the tab is selected before its
  // picture is taken.
  step->setCurrentTab(1);
  pumpEvents();
  saveGalleryShot(step->card(visa.discoveryId), QStringLiteral("finance_builder_discovery_card_rewards"));
  saveGalleryShot(window.get(), QStringLiteral("finance_builder_discovery_cards_tab"));
  TearDown();
  // Further on: finished stages, the current one and an unresolved pair.
  provider.confirmDiscoveryAndProceed();
  // Added directly to the session before the sidebar is created, because the sidebar does not
  // follow later changes unless it is rebuilt.
  provider.session()->detectedPatterns.push_back(DetectedPattern{});
  provider.session()->duplicatePairs.push_back(DuplicatePair{0, 1, DuplicateResolution::unresolved});
  {
    window = makeWindow(BuilderProgressSidebar::kWidth, 320);
    auto* sidebar = new BuilderProgressSidebar(&provider, window.get());
    sidebar->resize(BuilderProgressSidebar::kWidth, 320);
    sidebar->show();
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_progress_sidebar"));
  }
  TearDown();
  // Replaces the session with one that has no accounts, which puts the step in its empty state.
  seed({});
  open(700);
  saveGalleryShot(window.get(), QStringLiteral("finance_builder_discovery_all_matched"));

  ProfileCompletenessView view;
  view.resize(420, 10);
  view.setResult(ready({{QStringLiteral("Chase Total Checking"), QStringLiteral("bank"), 3},
                        {QStringLiteral("Sapphire Preferred"), QStringLiteral("credit_card"), 20},
                        {QStringLiteral("Fidelity 401k"), QStringLiteral("investment"), 0},
                        {QStringLiteral("Ally Savings"), QStringLiteral("bank"), 1}}));
  // The rows exist only after the result has been delivered, so measuring the view any earlier
  // would give the height of an empty one.
  pumpEvents();
  view.adjustSize();
  // adjustSize() may also change the width, so the width is set back to 420 and only the height
  // comes from the size hint.
  view.resize(420, view.sizeHint().height());
  saveGalleryShot(&view, QStringLiteral("finance_builder_profile_completeness"));
}

}  // namespace
}  // namespace cw::test
