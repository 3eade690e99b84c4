// The investment account page's header (chips, initials, caption, balance
// arithmetic) and its activity ledger (titles, sources, sections, bands,
// shading, taps), over small in-memory accounts.
#include <QDir>
#include <QPushButton>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "features/accounts/ui/account_page/components/card_ledger_parts.h"
#include "features/investments/investment_page_provider.h"
#include "features/accounts/ui/account_page/components/info_panel_parts.h"
#include "features/investments/ui/account_page/components/investment_activity_ledger.h"
#include "features/investments/ui/account_page/components/investment_info_panel.h"
#include "features/investments/ui/account_page/components/investment_page_header.h"
#include "investment_page_fixture.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/tx_ledger_row.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(kJune10);

InvestmentAccountWithSnapshot account(std::optional<qint64> latest, bool track401k = false,
                                      std::optional<QString> institution = std::nullopt, QString name = "Brokerage") {
  InvestmentAccountWithSnapshot a{};
  a.account.id = "k";
  a.account.name = std::move(name);
  a.account.institution = std::move(institution);
  a.account.track401kContributions = track401k ? 1 : 0;
  a.latestSnapshotDate = latest;
  return a;
}

InvestmentTotals totals(std::optional<double> first, double contributed, double withdrawn,
                        std::optional<double> current) {
  return {first, contributed, withdrawn, current};
}

// Header texts ------------------------------------------------------------------------------

TEST(InvestmentHeaderTexts, ChipsFollowTheReturnThe401kFlagAndTheCheckinDue) {
  struct Case {
    const char* what;
    bool track401k;
    std::optional<qint64> latest;
    InvestmentTotals t;
    std::vector<InvChipSpec> chips;
  };
  const std::vector<Case> cases = {
      {"no check-in, 401(k)", true, std::nullopt, totals(std::nullopt, 500, 0, std::nullopt),
       {{"Employer match tracked", InvChipTone::mute}, {"No check-in yet", InvChipTone::warn}}},
      {"checked in this month", false, at(2024, 6, 2), totals(1000, 0, 0, 1100),
       {{"+10.0% all time", InvChipTone::ok}, {"Next check-in 7/2", InvChipTone::mute}}},
      {"last check-in last month", false, at(2024, 5, 20), totals(1000, 0, 0, 900),
       {{"-10.0% all time", InvChipTone::warn}, {"Next check-in 6/20", InvChipTone::warn}}},
      {"zero return", false, at(2024, 6, 1), totals(1000, 0, 0, 1000),
       {{"+0.0% all time", InvChipTone::ok}, {"Next check-in 7/1", InvChipTone::mute}}},
      {"no base, no return chip", false, at(2024, 6, 1), totals(0, 0, 0, 50),
       {{"Next check-in 7/1", InvChipTone::mute}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(investmentHeaderChips(account(c.latest, c.track401k), c.t, kNow), c.chips) << c.what;
}

TEST(InvestmentHeaderTexts, InitialsSubtitleAndCaption) {
  struct Initials {
    std::optional<QString> institution;
    QString name;
    QString expected;
  };
  for (const Initials& c : std::vector<Initials>{{QString("Fidelity Investments"), "Roth", "FI"},
                                                 {std::nullopt, "  Roth  ", "R"},
                                                 {std::nullopt, "my big account", "MB"},
                                                 {QString(""), "Roth IRA", "?"}})
    EXPECT_EQ(investmentHeaderInitials(account(std::nullopt, false, c.institution, c.name).account), c.expected)
        << c.name.toStdString();

  EXPECT_EQ(investmentHeaderSubtitle(account(at(2024, 6, 2), false, QString("Fidelity"))),
            QString("Fidelity · last check-in 6/2"));
  EXPECT_EQ(investmentHeaderSubtitle(account(std::nullopt, false, QString("Fidelity"))), QString("Fidelity"));
  EXPECT_EQ(investmentHeaderSubtitle(account(at(2024, 6, 2), false, QString(""))), QString("last check-in 6/2"));
  EXPECT_EQ(investmentHeaderSubtitle(account(std::nullopt)), std::nullopt);

  auto a = account(at(2024, 6, 2));
  EXPECT_EQ(investmentBalanceCaption(a), "balance at last check-in");
  a.postSnapshotContribSum = 25;
  EXPECT_EQ(investmentBalanceCaption(a), "last check-in + contributions since");
}

QStringList mathTexts(const std::vector<InvMathItem>& items) {
  QStringList out;
  for (const InvMathItem& i : items) out << (i.isOperator ? i.text : i.text + " " + i.label);
  return out;
}

TEST(InvestmentHeaderTexts, BalanceMathAddsUpAndCarriesTheSignOnTheGain) {
  EXPECT_TRUE(investmentBalanceMathItems(totals(std::nullopt, 300, 0, std::nullopt)).empty());

  // A loss with nothing withdrawn: no minus term, the "+" stays before the gain.
  const auto loss = investmentBalanceMathItems(totals(1000, 200, 0, 1100));
  EXPECT_EQ(mathTexts(loss), QStringList({"$1,000.00 first snapshot", "+", "$200.00 contributed", "+",
                                          "-$100.00 market gain", "=", "$1,100.00 balance"}));
  EXPECT_EQ(loss[4].tone, InvMathTone::loss);
  EXPECT_EQ(loss.back().tone, InvMathTone::primary);

  const auto withdrawn = investmentBalanceMathItems(totals(1000, 200, 50, 1300));
  EXPECT_EQ(mathTexts(withdrawn),
            QStringList({"$1,000.00 first snapshot", "+", "$200.00 contributed", QString(QChar(0x2212)),
                         "$50.00 withdrawn", "+", "+$150.00 market gain", "=", "$1,300.00 balance"}));
  EXPECT_EQ(withdrawn[6].tone, InvMathTone::gain);

  const auto zero = investmentBalanceMathItems(totals(1000, 0, 0, 1000));
  EXPECT_EQ(zero[4].text, "+$0.00");
  EXPECT_EQ(zero[4].tone, InvMathTone::gain);
}

// Header widget -----------------------------------------------------------------------------

TEST_F(InvestmentPagePartsTest, HeaderFollowsTheProviderFromNoCheckinToWorkedOutBalance) {
  InvestmentPageProvider& p = load();
  QWidget* w = showWindow(1000);
  auto* column = new QVBoxLayout(w);
  auto* header = new InvestmentPageHeader(&p, false);
  column->addWidget(header);
  column->addStretch(1);
  pumpEvents();
  EXPECT_EQ(named<QLabel>(header, "invBalance")->text(), "No balance yet");
  EXPECT_EQ(named<QLabel>(header, "invMathMessage")->text(), kInvMathEmptyText);
  EXPECT_EQ(named<QLabel>(header, "invAvatar")->text(), "V");
  EXPECT_EQ(named<QLabel>(header, "invSubtitle")->text(), "Vanguard");
  QStringList chips;
  for (auto* c : header->findChildren<InvChip*>()) chips << c->text();
  EXPECT_EQ(chips, QStringList({"Employer match tracked", "No check-in yet"}));

  addCheckin("k", 1000, at(2024, 6, 1));
  contribute(200, at(2024, 6, 5), QString("chk"));
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(named<QLabel>(header, "invBalance")->text(), "$1,200.00");
  EXPECT_EQ(named<QLabel>(header, "invBalanceCaption")->text(), "last check-in + contributions since");
  EXPECT_EQ(header->findChild<QLabel*>("invMathMessage"), nullptr);
  QStringList values;
  for (auto* v : header->findChildren<QLabel*>("invMathValue")) values << v->text();
  EXPECT_EQ(values, QStringList({"$1,000.00", "$200.00", "+$0.00", "$1,200.00"}));
}

// Ledger ------------------------------------------------------------------------------------

TEST_F(InvestmentPagePartsTest, AnEmptyLedgerShowsOnlyItsTextInBothForms) {
  for (bool compact : {false, true}) {
    InvestmentActivityLedger* ledger = showLedger(compact);
    EXPECT_EQ(named<QLabel>(ledger, "invLedgerEmpty")->text(), kInvLedgerEmptyText);
    EXPECT_EQ(ledger->view(), nullptr);
    EXPECT_EQ(ledger->findChild<TxLedgerHeader*>(), nullptr);
  }
}

TEST_F(InvestmentPagePartsTest, PendingOnlyHasATintedSectionAndNoPostedHeading) {
  contribute(100, at(2024, 6, 5), QString("chk"), {}, true);
  withdraw(40, at(2024, 6, 6), QString("chk"), {}, true);
  const auto list = items();
  EXPECT_EQ(describe(list), QStringList({"H:PENDING · 2", "L:Withdrawal | To Everyday | -$40.00",
                                         "L:Contribution | Everyday | +$100.00"}));
  for (const InvLedgerItem& i : list) EXPECT_EQ(i.tint, CardLedgerTint::pending);
  EXPECT_TRUE(list[1].row.isInternalTransfer);
  EXPECT_FALSE(list[1].row.isInvestment);
  EXPECT_TRUE(list[2].row.isInvestment);
  EXPECT_TRUE(list[2].row.isPending);

  InvestmentActivityLedger* ledger = showLedger(false);
  auto* heading = ledger->findChild<CardLedgerSectionHeader*>();
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->title(), "PENDING · 2");
  EXPECT_EQ(heading->tint(), CardLedgerTint::pending);
}

TEST_F(InvestmentPagePartsTest, APaycheckIsOneLineWithItsPartsNestedAndTappable) {
  const QString mine = contribute(300, at(2024, 6, 7), std::nullopt, QString("My contribution"));
  const QString match = contribute(150, at(2024, 6, 7), std::nullopt, QString("Employer match"));
  contribute(80, at(2024, 5, 7), std::nullopt, QString("Employer match"), false, "Other Payroll");
  EXPECT_EQ(describe(items()), QStringList({"H:POSTED", "L:Payroll contribution | Paycheck: Acme Payroll | +$450.00",
                                            "  L:Your contribution | Acme Payroll | +$300.00",
                                            "  L:Employer match | Acme Payroll | +$150.00",
                                            "L:Employer match | Paycheck: Other Payroll | +$80.00"}));

  InvestmentActivityLedger* ledger = showLedger(false, match);
  ASSERT_NE(ledger->view(), nullptr);
  const auto& all = ledger->model()->items();
  ASSERT_EQ(all.size(), 6u) << "the wide form ends with its space";
  EXPECT_EQ(all.back().kind, InvLedgerItem::Kind::EndSpace);
  EXPECT_TRUE(ledger->delegate()->isSelected(3)) << "the part's own line is highlighted";
  EXPECT_FALSE(ledger->delegate()->isSelected(1));
  ledger->tapItem(2);
  ledger->tapItem(1);
  ledger->tapItem(0);  // a heading selects nothing
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0], mine);
  EXPECT_EQ(selected[1], all[1].row.id);
  EXPECT_TRUE(selected[1].startsWith("payroll-"));

  InvestmentActivityLedger* compact = showLedger(true, match);
  EXPECT_FALSE(compact->delegate()->isSelected(3)) << "the compact form marks no line";
  EXPECT_EQ(compact->findChild<TxLedgerHeader*>(), nullptr);
}

TEST_F(InvestmentPagePartsTest, SourcesFallBackFromBankToNotesToExternal) {
  addBank("old", "Old Checking");
  contribute(10, at(2024, 6, 1), QString("chk"));
  contribute(20, at(2024, 6, 2), QString("old"), QString("From the old account"));
  contribute(30, at(2024, 6, 3), QString("old"));
  withdraw(40, at(2024, 6, 4), QString("chk"));
  withdraw(50, at(2024, 6, 5), std::nullopt);
  withdraw(60, at(2024, 6, 6), std::nullopt, QString("Cash"));
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = 'old'", {}, {"bank_accounts"});
  EXPECT_EQ(describe(items()), QStringList({"H:POSTED", "L:Withdrawal | Cash | -$60.00", "L:Withdrawal |  | -$50.00",
                                            "L:Withdrawal | To Everyday | -$40.00", "L:Contribution | External | +$30.00",
                                            "L:Contribution | From the old account | +$20.00",
                                            "L:Contribution | Everyday | +$10.00"}));
}

TEST_F(InvestmentPagePartsTest, BandsCarryTheGainSinceTheLastCheckinWithItsSign) {
  addCheckin("k", 1000, at(2024, 4, 1));
  addCheckin("k", 1200, at(2024, 5, 1));
  addCheckin("k", 1100, at(2024, 6, 1));
  const auto list = items();
  EXPECT_EQ(describe(list), QStringList({"H:POSTED", "B:$1,100.00", "B:$1,200.00", "B:$1,000.00"}));
  EXPECT_EQ(list[1].checkin->gainSinceLast, -100);
  EXPECT_EQ(list[2].checkin->gainSinceLast, 200);
  EXPECT_EQ(list[3].checkin->gainSinceLast, std::nullopt) << "the earliest band has no gain";

  InvestmentActivityLedger* ledger = showLedger(false, list[2].checkin->id);
  EXPECT_TRUE(ledger->delegate()->isSelected(2));
  ledger->tapItem(3);
  EXPECT_EQ(selected, std::vector<QString>({list[3].checkin->id}));
}

TEST_F(InvestmentPagePartsTest, OneShadingCounterRunsOverPendingAndPostedLinesButNotBands) {
  for (int i = 0; i < 3; ++i) contribute(10 + i, at(2024, 6, 1 + i), QString("chk"), {}, true);
  addCheckin("k", 500, at(2024, 5, 1));
  contribute(300, at(2024, 5, 20), std::nullopt, QString("My contribution"));
  contribute(150, at(2024, 5, 20), std::nullopt, QString("Employer match"));
  std::vector<bool> evens;
  for (const InvLedgerItem& i : items())
    if (i.kind == InvLedgerItem::Kind::Line) evens.push_back(i.even);
  EXPECT_EQ(evens, std::vector<bool>({true, false, true, false, true, false}));
}

// Info panel ------------------------------------------------------------------------------

TEST(InvestmentCryptoLots, TitleAndSubtitleTexts) {
  struct Case {
    double quantity;
    double cost;
    std::optional<QString> name;
    QString title, subtitle;
  };
  for (const Case& c : std::vector<Case>{{0.5, 30000, QString("Bitcoin"), "BTC - Bitcoin", "0.5 @ $60,000.00 each"},
                                         {2, 100, std::nullopt, "BTC", "2.0 @ $50.00 each"},
                                         {0.1, 5, QString(""), "BTC", "0.1 @ $50.00 each"},
                                         {0, 10, std::nullopt, "BTC", "0.0"}}) {
    CryptoCostBasi lot{};
    lot.coinSymbol = "BTC";
    lot.coinName = c.name;
    lot.quantity = c.quantity;
    lot.costBasisUsd = c.cost;
    EXPECT_EQ(cryptoLotTitle(lot), c.title);
    EXPECT_EQ(cryptoLotSubtitle(lot), c.subtitle) << c.quantity;
  }
}

class InvestmentInfoPanelTest : public InvestmentPagePartsTest {
 protected:
  int closes = 0;
  int archived = 0;
  InvestmentInfoPanel* showPanel(const QString& id) {
    if (provider) provider->dispose();
    provider = std::make_unique<InvestmentPageProvider>(db(), id);
    pumpEvents();
    QWidget* w = showWindow(1000);
    auto* column = new QVBoxLayout(w);
    auto* panel = new InvestmentInfoPanel(*provider, [this] { ++closes; }, [this] { ++archived; });
    column->addWidget(panel);
    pumpEvents();
    return panel;
  }
  static QStringList sectionTitles(QWidget* panel) {
    QStringList out;
    for (auto* t : panel->findChildren<QLabel*>("infoSectionTitle")) out << t->text();
    return out;
  }
  static QStringList rows(QWidget* panel) {
    QStringList out;
    for (auto* r : panel->findChildren<InfoRow*>()) out << r->label() + "=" + r->value();
    return out;
  }
};

TEST_F(InvestmentInfoPanelTest, SectionsFollowTheAccountsFlags) {
  addInvestmentAccount("plain", "Taxable", QString("brokerage"));
  InvestmentInfoPanel* panel = showPanel("plain");
  EXPECT_EQ(sectionTitles(panel), QStringList({"CHECK-INS", "ACCOUNT"}));
  EXPECT_EQ(rows(panel), QStringList({"Last=None yet", "Check-ins=0", "Type=Brokerage", "Crypto cost basis=Off",
                                      "401(k) contributions=Off"}));
  EXPECT_NE(panel->findChild<QPushButton*>("archiveInvestmentAccount"), nullptr);

  db().customStatement("UPDATE investment_accounts SET track_crypto_cost_basis = 1, notes = 'Rollover' WHERE id = 'k'",
                       {}, {"investment_accounts"});
  addCheckin("k", 1000, at(2024, 5, 3));
  addCheckin("k", 1100, at(2024, 6, 3));
  panel = showPanel("k");
  EXPECT_EQ(sectionTitles(panel), QStringList({"401(K) THIS YEAR", "CHECK-INS", "ACCOUNT", "NOTES"}));
  const QStringList r = rows(panel);
  EXPECT_TRUE(r.contains("Last=Jun 3, 2024")) << r.join(", ").toStdString();
  EXPECT_TRUE(r.contains("Next due=Jul 3, 2024"));
  EXPECT_TRUE(r.contains("Check-ins=2"));
  EXPECT_TRUE(r.contains("Brokerage=Vanguard"));
  EXPECT_TRUE(r.contains("401(k) contributions=Tracked"));
  EXPECT_EQ(named<QLabel>(panel, "cryptoBasisEmpty")->text(), "No coin lots recorded yet.");
}

TEST_F(InvestmentInfoPanelTest, The401kBarIsFullAboveTheLimitWithTheWholeAmountShown) {
  investmentsDao(db()).insertContribution({"k", at(2024, 1, 1), at(2024, 5, 31), 30000, 1200});
  InvestmentInfoPanel* panel = showPanel("k");
  auto* bar = panel->findChild<InfoBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), "$30,000.00");
  EXPECT_DOUBLE_EQ(bar->track()->fraction(), 1.0);
  EXPECT_EQ(bar->rightCaption(), QString("limit $24,500.00"));
  EXPECT_TRUE(rows(panel).contains("Employer match=$1,200.00"));
}

TEST_F(InvestmentInfoPanelTest, ArchiveAsksFirstAndAFailureKeepsThePanel) {
  InvestmentInfoPanel* panel = showPanel("k");
  panel->archive();
  pumpEvents();
  click(child(topOverlay(window.get()), "confirmCancel"));
  pumpEvents();
  EXPECT_EQ(archived, 0);
  EXPECT_EQ(investment("k")->isHidden, 0);

  failWrites("investment_accounts", "UPDATE");
  panel->archive();
  pumpEvents();
  click(child(topOverlay(window.get()), "confirmAccept"));
  pumpEvents();
  EXPECT_EQ(archived, 0) << "on-archived runs only after success";
  EXPECT_TRUE(snack().startsWith("Error archiving account: ")) << snack().toStdString();
  EXPECT_EQ(loggedErrors(), 1);

  allowWrites("investment_accounts", "UPDATE");
  panel->archive();
  pumpEvents();
  click(child(topOverlay(window.get()), "confirmAccept"));
  pumpEvents();
  EXPECT_EQ(archived, 1);
  EXPECT_EQ(investment("k")->isHidden, 1);
}

// Gallery -----------------------------------------------------------------------------------

TEST_F(InvestmentPagePartsTest, Gallery) {
  addCheckin("k", 10000, at(2024, 3, 1));
  contribute(500, at(2024, 3, 15), QString("chk"));
  withdraw(300, at(2024, 3, 20), QString("chk"));
  addCheckin("k", 10450, at(2024, 4, 1));
  contribute(300, at(2024, 4, 15), std::nullopt, QString("My contribution"));
  contribute(150, at(2024, 4, 15), std::nullopt, QString("Employer match"));
  addCheckin("k", 10700, at(2024, 5, 1));
  contribute(250, at(2024, 6, 5), QString("chk"), {}, true);
  for (int width : {800, 1280}) {
    for (bool compact : {true, false}) {
      InvestmentPageProvider& p = load();
      QWidget* w = showWindow(width, 760);
      auto* column = new QVBoxLayout(w);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(new InvestmentPageHeader(&p, !compact));
      column->addWidget(new InvestmentActivityLedger(p, p.ledger(), std::nullopt, {}, compact), 1);
      if (compact) column->addStretch(1);
      pumpEvents();
      saveGalleryShot(w, QString("investment_page_parts_%1_%2").arg(width).arg(compact ? "compact" : "full"));
    }
  }
  InvestmentPageProvider& p = load();
  QWidget* w = showWindow(370, 760);
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new InvestmentInfoPanel(p, {}, {}));
  pumpEvents();
  saveGalleryShot(w, "investment_info_panel_370");
}

}  // namespace
}  // namespace cw::test
