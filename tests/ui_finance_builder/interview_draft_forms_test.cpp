/*
 * Checks how values returned by the account forms are written into a discovered account draft, and
 * how reward rates convert between draft and form. Each write test starts from a draft filled with
 * old values, applies a form's result and then looks for three outcomes: replaced, cleared or
 * kept. Fields that no form owns are checked by one shared helper. Some tests write to the same
 * draft repeatedly, so later expectations build on what earlier writes left behind.
 */
#include <gtest/gtest.h>

#include "app/interview_draft_forms.h"

namespace cw::test {
namespace {

// Every field that a write could clear starts with a recognizable old value, so a kept value ("Old
// Bank", 99) cannot be mistaken for an empty default.
DiscoveredAccount reviewedDraft(const char* type) {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("keep-id");
  a.accountType = QString::fromUtf8(type);
  a.suggestedName = QStringLiteral("Old");
  a.institution = QStringLiteral("Old Bank");
  a.institutionId = QStringLiteral("inst-old");
  a.snapshotAsOfDate = QStringLiteral("2024-03-01");
  a.currentBalance = 99;
  a.isConfigured = false;
  return a;
}

// What no form write may touch.
void expectUntouched(const DiscoveredAccount& a, const char* type) {
  // The id, type, date and configured flag come from the review and not from a form. The type
  // matters most, because the bank and investment forms have an accountType of their own that must
  // land elsewhere.
  EXPECT_EQ(a.discoveryId, QStringLiteral("keep-id"));
  EXPECT_EQ(a.accountType, QLatin1String(type));
  EXPECT_FALSE(a.isConfigured);
  EXPECT_EQ(a.snapshotAsOfDate, QStringLiteral("2024-03-01"));
}

TEST(InterviewDraftForms, RewardRatesConvertBothWays) {
  // Kind is left at its default here, and the result shows that this is "category". The label is
  // then taken from the category hint, and for kind "site" from the site name.
  CcRewardRateInput dining;
  dining.categoryHint = QStringLiteral("Dining");
  dining.rewardPercent = 3;
  dining.rewardUnit = QStringLiteral("points");
  dining.notes = QStringLiteral("weekends");
  CcRewardRateInput amazon;
  amazon.kind = QStringLiteral("site");
  amazon.siteName = QStringLiteral("Amazon");
  amazon.siteUrl = QStringLiteral("https://example.com");
  amazon.rewardPercent = 5;
  CcRewardRateInput unnamed;  // neither category nor site
  const auto pending = pendingRewardRatesOf({dining, amazon, unnamed});
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0], (PendingRewardRate{"category", 3, "Dining", "points", QStringLiteral("weekends")}));
  // The unit was not set, and "percent" is what comes out.
  EXPECT_EQ(pending[1], (PendingRewardRate{"site", 5, "Amazon", "percent", std::nullopt}));
  // A rate with no name is kept with an empty label, not dropped, so the lists stay the same
  // length and match by index.
  EXPECT_EQ(pending[2].label, QString());

  const auto back = rewardInputsOf(pending);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0], dining);
  CcRewardRateInput amazonBack = amazon;
  // The pending form has a single label and no place for an address, so the conversion loses it.
  // Everything else survives the round trip.
  amazonBack.siteUrl.reset();  // no site address comes back
  EXPECT_EQ(back[1], amazonBack);
  EXPECT_EQ(back[2].categoryHint, QString());
  EXPECT_EQ(back[2].kind, QStringLiteral("category"));
}

TEST(InterviewDraftForms, CardWritesKeepWhatTheFormDoesNotReturn) {
  DiscoveredAccount d = reviewedDraft("credit_card");
  // One existing rate, so that an emptied list can be told from one that never had entries.
  d.rewards = {CcRewardRateInput{}};
  // Institution name, rewards and balance owed are left unset on purpose. The first write shows
  // what happens to each of them.
  ConfiguredCard c;
  c.name = QStringLiteral("Sapphire");
  c.institutionId = QStringLiteral("inst-unnamed");  // an id the form could not name
  c.apr = 21.5;
  c.dueDay = 15;
  c.lastFour = QStringLiteral("4321");
  c.cardNetwork = QStringLiteral("visa");
  c.creditLimit = 5000;
  c.cardColor = QStringLiteral("#112233");
  writeConfiguredCard(d, c);
  expectUntouched(d, "credit_card");
  EXPECT_EQ(d.suggestedName, QStringLiteral("Sapphire"));
  EXPECT_EQ(d.institutionId, QStringLiteral("inst-unnamed"));
  // An id without a name means the form knew the institution but could not name it. The id is
  // replaced and the old name stays.
  EXPECT_EQ(d.institution, QStringLiteral("Old Bank"));
  EXPECT_EQ(d.currentBalance, std::nullopt) << "the balance owed the form was opened with and emptied";
  EXPECT_EQ(d.cardColor, QStringLiteral("#112233"));
  // The form hands back no list once the user removed every rate: cleared.
  EXPECT_TRUE(d.rewards.empty());

  // The second write goes to the same draft, now with a name, one rate and a balance, and each
  // replaces what the first write left.
  c.institutionName = QStringLiteral("Chase");
  c.rewards = std::vector<PendingRewardRate>{{"category", 2, "Travel", "miles", std::nullopt}};
  c.balanceOwed = 450;
  writeConfiguredCard(d, c);
  EXPECT_EQ(d.currentBalance, 450.0) << "the balance owed typed on the form";
  EXPECT_EQ(d.institution, QStringLiteral("Chase"));
  ASSERT_EQ(d.rewards.size(), 1u);
  EXPECT_EQ(d.rewards[0].categoryHint, QStringLiteral("Travel"));

  // Neither id nor name: the institution is cleared like any absent value.
  c.institutionId.reset();
  c.institutionName.reset();
  writeConfiguredCard(d, c);
  EXPECT_EQ(d.institution, std::nullopt);
}

TEST(InterviewDraftForms, BankLoanAndInvestmentWrites) {
  // The form's accountType, "savings", goes to the draft's bankAccountSubtype, while the draft's
  // own accountType stays "bank".
  DiscoveredAccount bank = reviewedDraft("bank");
  BankAccountFormValues b;
  b.name = QStringLiteral("Joint");
  b.accountType = QStringLiteral("savings");
  b.apy = 4.2;
  b.balance = 2300;
  b.accountTier = QStringLiteral("secondary");
  b.statementDay = 3;
  b.includeInTab = false;
  b.isGoalAccount = true;
  writeBankFormValues(bank, b);
  expectUntouched(bank, "bank");
  EXPECT_EQ(bank.suggestedName, QStringLiteral("Joint"));
  EXPECT_EQ(bank.bankAccountSubtype, QStringLiteral("savings"));
  // Unlike the card form, the old "Old Bank" is not kept when no name is returned.
  EXPECT_EQ(bank.institution, std::nullopt);  // written as returned
  EXPECT_EQ(bank.currentBalance, 2300.0);
  EXPECT_EQ(bank.accountTier, QStringLiteral("secondary"));
  EXPECT_FALSE(bank.includeInTab);
  EXPECT_TRUE(bank.isGoalAccount);
  b.accountTier.clear();  // not given: kept
  writeBankFormValues(bank, b);
  // An empty tier is the exception among the bank values: it leaves "secondary" from the first
  // write in place.
  EXPECT_EQ(bank.accountTier, QStringLiteral("secondary"));

  DiscoveredAccount loan = reviewedDraft("loan");
  LoanEditorValues l;
  l.name = QStringLiteral("Car");
  l.loanType = QStringLiteral("auto");
  l.principal = 28000;
  l.balance = 18400;
  l.minPayment = 520;
  l.dueDay = 5;
  l.countAgainstNetWorth = true;
  writeLoanEditorValues(loan, l);
  expectUntouched(loan, "loan");
  // Loan values change names on the way: principal becomes originalPrincipal, and minPayment
  // becomes monthlyPayment.
  EXPECT_EQ(loan.originalPrincipal, 28000.0);
  EXPECT_EQ(loan.currentBalance, 18400.0);
  EXPECT_EQ(loan.monthlyPayment, 520.0);
  EXPECT_TRUE(loan.countAgainstNetWorth);

  DiscoveredAccount investment = reviewedDraft("investment");
  InvestmentAccountFormValues v;
  v.name = QStringLiteral("Roth");
  v.accountType = QStringLiteral("roth_ira");
  v.currentValue = 12000;
  v.totalContributions = 8000;
  writeInvestmentFormValues(investment, v);
  expectUntouched(investment, "investment");
  // Investments use the same subtype field as bank accounts, and their current value goes into the
  // common currentBalance.
  EXPECT_EQ(investment.bankAccountSubtype, QStringLiteral("roth_ira"));
  EXPECT_EQ(investment.currentBalance, 12000.0);
  EXPECT_EQ(investment.totalContributions, 8000.0);
}

}  // namespace
}  // namespace cw::test
