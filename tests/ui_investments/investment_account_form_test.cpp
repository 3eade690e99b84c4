/*
 * Drives the investment account form in its three modes and checks what each stores or hands back.
 * The arguments choose the mode: an accountId edits a stored row, onConfigure passes the values to
 * a callback and writes no account, and with neither the form adds one. The window's width decides
 * between a dialog and a page, which close by different buttons. Tests fill fields by object name,
 * submit or close, then read `closed`, `result`, the tables and `handed`; the last one checks the
 * plain functions behind the form.
 */
#include <QCheckBox>
#include <QToolButton>

#include "features/investments/investment_form_logic.h"
#include "features/investments/ui/add_edit_investment_account_screen.h"
#include "investment_forms_fixture.h"
#include "shared/widgets/form_screen_shell.h"

using namespace cw;
using namespace cw::test;

namespace {

class AccountFormTest : public InvestmentFormsTest {
 protected:
  // Collects each hand-back instead of keeping the last one, so values handed back twice show as
  // size 2. It grows over a whole test, so it is cleared between forms.
  std::vector<InvestmentAccountFormValues> handed;
  int deletes = 0;

  // A width of 1000 gives the dialog and 420 the page. openForm makes that choice and passes it to
  // the factory.
  AddEditInvestmentAccountScreen* openAccount(InvestmentAccountFormArgs args, int width = 1000) {
    return openForm<AddEditInvestmentAccountScreen>(
        [args](bool asDialog) {
          InvestmentAccountFormArgs a = args;
          a.asDialog = asDialog;
          return new AddEditInvestmentAccountScreen(a);
        },
        width);
  }
  // Names the institution by id alone, leaving the form to find its name. The callbacks write to
  // this fixture, so the form must not outlive it. Without withDelete, onDelete stays empty and
  // the form shows no Delete.
  InvestmentAccountFormArgs configureArgs(std::optional<QString> name, bool withDelete = false) {
    InvestmentAccountFormArgs a;
    a.initialName = std::move(name);
    a.initialAccountType = QStringLiteral("roth_ira");
    a.initialInstitutionId = QStringLiteral("broker-schwab");
    a.onConfigure = [this](const InvestmentAccountFormValues& v) { handed.push_back(v); };
    if (withDelete) a.onDelete = [this] { ++deletes; };
    return a;
  }
  // Archiving hides a row and keeps it, so this can be lower than count(), which includes hidden
  // accounts.
  qint64 visibleAccounts() { return db().customSelect("SELECT COUNT(*) FROM investment_accounts WHERE is_hidden = 0", {}).front().at(0).toInteger(); }
};

}  // namespace

TEST_F(AccountFormTest, AddStoresTheAccountWithItsFirstCheckinOnlyForAValue) {
  // A value of 0 passes the check but makes no check-in, and a blank total is stored as 0.
  struct Case {
    const char* value;
    const char* total;
    double storedTotal;
    std::optional<double> checkin;
  } cases[] = {{"12500", "10000", 10000, 12500}, {"0", "", 0, std::nullopt}};
  for (const Case& c : cases) {
    db().customStatement("DELETE FROM investment_accounts", {}, {"investment_accounts"});
    db().customStatement("DELETE FROM investment_snapshots", {}, {"investment_snapshots"});
    AddEditInvestmentAccountScreen* f = openAccount({});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title(), "Add Investment Account");
    EXPECT_FALSE(named(f, "deleteAccount")) << "no Delete for a new account";
    setLine(f, "accountName", "Fidelity 401k");
    f->chooseBrokerage(QString("broker-fidelity"));
    setLine(f, "currentValue", c.value);
    setLine(f, "totalInvested", c.total);
    // The input groups the digits itself; the stored balance is still 12500.
    if (QString(c.value) == "12500") {
      EXPECT_EQ(named<QLineEdit>(f, "currentValue")->text(), "12,500");
    }
    pressSubmit(f);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(result.isValid()) << "a save closes without a result";
    const auto rows = db().select<InvestmentAccount>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Fidelity 401k");
    EXPECT_EQ(rows[0].institution, std::optional<QString>("Fidelity Investments"));
    EXPECT_EQ(rows[0].accountType, std::optional<QString>("brokerage"));
    EXPECT_EQ(rows[0].totalContributions, c.storedTotal);
    EXPECT_EQ(rows[0].track401kContributions, 0);
    const auto snaps = checkins(rows[0].id);
    ASSERT_EQ(snaps.size(), c.checkin ? 1u : 0u) << c.value;
    if (c.checkin) {
      EXPECT_EQ(snaps[0].balance, *c.checkin);
      EXPECT_EQ(snaps[0].snapshotDate, kJune10);
      EXPECT_FALSE(snaps[0].notes.has_value());
    }
  }
}

TEST_F(AccountFormTest, AMissingBrokerageIsSaidBeforeAnyFieldIsChecked) {
  AddEditInvestmentAccountScreen* f = openAccount({});
  pressSubmit(f);
  EXPECT_EQ(snack(), "Please select a brokerage");
  EXPECT_EQ(fieldError(f, "accountName"), "") << "the field checks did not run";
  EXPECT_FALSE(closed);
  EXPECT_EQ(count("investment_accounts"), 0);

  // Choosing the other brokerage passes the first check and opens a name field that is then
  // required too. The next submit reports the three missing fields together.
  f->chooseBrokerage(kOtherBrokerage);
  pumpEvents();
  EXPECT_TRUE(shown(f, "brokerageName"));
  pressSubmit(f);
  EXPECT_EQ(fieldError(f, "accountName"), "Name is required");
  EXPECT_EQ(fieldError(f, "brokerageName"), "Enter a brokerage name");
  EXPECT_EQ(fieldError(f, "currentValue"), "Enter the current value");
  EXPECT_EQ(count("investment_accounts"), 0);
}

TEST_F(AccountFormTest, ABrokerageNoBrokerHasRoundTripsAsOther) {
  // No known institution has this name, so the form shows it as typed text under the other
  // brokerage; saving without a change must write the same text back.
  addInvestmentAccount("acc", "Side Stocks", QString("brokerage"), false, QString("Tiny Broker Co"));
  AddEditInvestmentAccountScreen* f = openAccount({.accountId = QString("acc")});
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->isLoaded());
  EXPECT_EQ(f->title(), "Edit Account");
  EXPECT_EQ(f->chosenBrokerage(), std::optional<QString>(kOtherBrokerage));
  EXPECT_EQ(named<QLineEdit>(f, "brokerageName")->text(), "Tiny Broker Co");
  EXPECT_FALSE(named(f, "currentValue")) << "editing never offers the current value";
  EXPECT_EQ(named<QLineEdit>(f, "totalInvested")->text(), "") << "a total of 0 shows empty";
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(investment("acc")->institution, std::optional<QString>("Tiny Broker Co"));
  EXPECT_EQ(count("investment_snapshots"), 0);

  // A broker's name picks that broker.
  db().customStatement("UPDATE investment_accounts SET institution = 'Charles Schwab' WHERE id = 'acc'", {},
                       {"investment_accounts"});
  // The row is read when the form opens, so a new form is needed. The table holds the broker's
  // name, and the form turns it back into an id.
  f = openAccount({.accountId = QString("acc")});
  EXPECT_EQ(f->chosenBrokerage(), std::optional<QString>("broker-schwab"));
}

TEST_F(AccountFormTest, TheCryptoSwitchShowsOnlyForCryptoAndItsFlagIsKept) {
  addInvestmentAccount("acc", "Coins", QString("crypto"), false, QString("Tiny Broker Co"));
  db().customStatement("UPDATE investment_accounts SET track_crypto_cost_basis = 1, track401k_contributions = 1 "
                       "WHERE id = 'acc'",
                       {}, {"investment_accounts"});
  AddEditInvestmentAccountScreen* f = openAccount({.accountId = QString("acc")});
  EXPECT_TRUE(shown(f, "trackCrypto"));
  EXPECT_TRUE(named<QCheckBox>(f, "trackCrypto")->isChecked());
  // The new type hides the switch but does not untick it, so the save below keeps the crypto flag
  // at 1.
  f->chooseAccountType("brokerage");
  pumpEvents();
  EXPECT_FALSE(shown(f, "trackCrypto"));
  pressSubmit(f);
  ASSERT_TRUE(closed);
  EXPECT_EQ(investment("acc")->trackCryptoCostBasis, 1);
  EXPECT_EQ(investment("acc")->track401kContributions, 1) << "no control: kept as stored";
  EXPECT_EQ(investment("acc")->accountType, std::optional<QString>("brokerage"));
}

TEST_F(AccountFormTest, ConfigureModeHandsTheValuesBackOnceAndNeverWithoutAName) {
  // Dialog: the header's close hands back.
  AddEditInvestmentAccountScreen* f = openAccount(configureArgs(QString("Roth IRA")));
  ASSERT_TRUE(f->isConfiguring());
  EXPECT_EQ(f->title(), "Edit Account");
  EXPECT_FALSE(named(f, "deleteAccount")) << "nothing to delete without onDelete";
  setLine(f, "currentValue", "2500");
  // The close button belongs to the dialog around the form, so it is searched from the window; the
  // page's back button is found inside the form.
  click(named<QToolButton>(window.get(), "formDialogClose"));
  pumpEvents();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].name, "Roth IRA");
  EXPECT_EQ(handed[0].institutionId, std::optional<QString>("broker-schwab"));
  EXPECT_EQ(handed[0].institutionName, std::optional<QString>("Charles Schwab"));
  EXPECT_EQ(handed[0].accountType, "roth_ira");
  EXPECT_EQ(handed[0].currentValue, std::optional<double>(2500));
  // An untouched total comes back as no value here, while a stored account gets 0.
  EXPECT_FALSE(handed[0].totalContributions.has_value());
  EXPECT_EQ(count("investment_accounts"), 0) << "configure mode writes nothing";

  // Saving hands back; the close that follows does not again.
  handed.clear();
  f = openAccount(configureArgs(QString("Roth")), 420);
  ASSERT_FALSE(FormRoute::of(f)->asDialog());
  pressSubmit(f);
  EXPECT_TRUE(closed);
  pumpEvents();
  EXPECT_EQ(handed.size(), 1u);

  // A page closed without a name hands nothing back; with one it does, once.
  for (const char* typed : {"", "Later IRA"}) {
    handed.clear();
    f = openAccount(configureArgs(std::nullopt), 420);
    EXPECT_EQ(f->title(), "Add Investment Account");
    setLine(f, "accountName", typed);
    click(named<QToolButton>(f, "formPageBack"));
    pumpEvents();
    EXPECT_EQ(handed.size(), QString(typed).isEmpty() ? 0u : 1u) << typed;
  }
}

TEST_F(AccountFormTest, DeleteArchivesAStoredAccountOrCallsTheCaller) {
  addInvestmentAccount("acc", "Old IRA", QString("traditional_ira"), false, QString("Fidelity Investments"));
  AddEditInvestmentAccountScreen* f = openAccount({.accountId = QString("acc")});
  ModalOverlay* ask = f->confirmDelete();
  ASSERT_TRUE(ask);
  ask->finish(false);
  pumpEvents();
  EXPECT_FALSE(closed);
  EXPECT_EQ(visibleAccounts(), 1);
  f->confirmDelete()->finish(true);
  pumpEvents();
  EXPECT_TRUE(closed);
  // A true result tells the caller of a removal; a save closes without one.
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(visibleAccounts(), 0);
  EXPECT_EQ(count("investment_accounts"), 1) << "archived, not deleted";

  // A page that has a name would hand its values back on closing. After a delete it must not, or
  // the caller would get the removed account again.
  f = openAccount(configureArgs(QString("Discovered"), true), 420);
  ASSERT_TRUE(named(f, "deleteAccount"));
  f->confirmDelete()->finish(true);
  pumpEvents();
  EXPECT_EQ(deletes, 1);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(result.isValid());
  EXPECT_TRUE(handed.empty()) << "a removed account is not handed back by the page close";
}

TEST_F(AccountFormTest, AFailedFirstCheckinLeavesNoAccount) {
  // Fails the check-in while the account's own write is still allowed. The two must go in together
  // or not at all, or a retry would leave a second account.
  failWrites("investment_snapshots", "INSERT");
  AddEditInvestmentAccountScreen* f = openAccount({});
  setLine(f, "accountName", "New Roth");
  f->chooseBrokerage(QString("broker-vanguard"));
  // Must not be 0, as that writes no check-in and nothing would fail.
  setLine(f, "currentValue", "500");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(snack().startsWith("Error saving account: ")) << snack().toStdString();
  EXPECT_EQ(count("investment_accounts"), 0);
  EXPECT_EQ(loggedErrors(), 1);
  // The form is still open with its fields, so submitting again is enough.
  allowWrites("investment_snapshots", "INSERT");
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(count("investment_accounts"), 1) << "the retry makes one account";
  EXPECT_EQ(count("investment_snapshots"), 1);
}

TEST(InvestmentFormLogic, FormatsRatesAndReadsStoredBrokerages) {
  EXPECT_EQ(formatTaxPct(22), "22");
  EXPECT_EQ(formatTaxPct(22.5), "22.5");
  EXPECT_EQ(formatTaxPct(0), "0");
  struct Rate {
    const char* text;
    // No value means the text is refused. 70 is still taken, 70.01 is too much, and a lone point
    // is no number.
    std::optional<double> accepted;
  } rates[] = {{"0", 0}, {"70", 70}, {"70.01", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"24.5", 24.5}};
  for (const Rate& r : rates) EXPECT_EQ(acceptedTaxRate(r.text), r.accepted) << r.text;
  EXPECT_EQ(taxAccountKindFor(QString("401k")), TaxAccountKind::traditional);
  EXPECT_EQ(taxAccountKindFor(QString("traditional_ira")), TaxAccountKind::traditional);
  EXPECT_EQ(taxAccountKindFor(QString("roth_ira")), TaxAccountKind::roth);
  EXPECT_EQ(taxAccountKindFor(QString("hsa")), TaxAccountKind::hsa);
  EXPECT_EQ(taxAccountKindFor(QString("brokerage")), std::nullopt);
  EXPECT_EQ(taxAccountKindFor(std::nullopt), std::nullopt);

  FinancialInstitution a;
  a.id = "broker-a";
  a.name = "Same";
  // Both share a name and differ by id; the first in the list wins.
  FinancialInstitution b = a;
  b.id = "broker-b";
  EXPECT_EQ(brokerageForInstitution(QString("Same"), {a, b}), (StoredBrokerage{QString("broker-a"), {}}));
  EXPECT_EQ(brokerageForInstitution(QString("Else"), {a, b}), (StoredBrokerage{kOtherBrokerage, "Else"}));
  EXPECT_EQ(brokerageForInstitution(std::nullopt, {a}), StoredBrokerage{});
  // A name of spaces counts as none. An id missing from the list is kept, just without a name.
  EXPECT_EQ(resolveBrokerage(kOtherBrokerage, "  ", {a}), BrokerageValue{});
  EXPECT_EQ(resolveBrokerage(QString("gone"), "", {a}), (BrokerageValue{QString("gone"), std::nullopt}));
}
