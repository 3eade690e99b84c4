// The account forms' field tables: a discovery card opens a form with the
// fields it shows (an empty name as none), a draft of the interview with
// every field it has, and what comes back reaches the card or the draft.
#include <gtest/gtest.h>

#include "app/account_form_fields.h"

using namespace cw;

namespace {

// An account of every type at once, with no name.
DiscoveredAccount everyField() {
  // The numbers all differ (900, 5000, 12000, 250, 300 and so on), so a table entry that reads the
  // wrong field shows up as a wrong value. suggestedName is left out and stays empty, which the
  // first test relies on.
  return {.institution = QStringLiteral("Chase"), .institutionId = QStringLiteral("inst-chase"), .apy = 4.1,
          .apr = 21.9, .dueDay = 12, .bankAccountSubtype = QStringLiteral("savings"), .loanType = QStringLiteral("auto"),
          .currentBalance = 900, .creditLimit = 5000, .originalPrincipal = 12000, .monthlyPayment = 250,
          .totalContributions = 300, .lastFour = QStringLiteral("1234"), .cardNetwork = QStringLiteral("visa"),
          .accountTier = QStringLiteral("secondary"), .statementDay = 5, .notes = QStringLiteral("notes"),
          .includeInTab = false, .isGoalAccount = true, .countAgainstNetWorth = true};
}

// Opens the same account twice through one field table, changing only the prefill mode, so each
// difference between the two halves comes from the mode and not from the data.
TEST(AccountFormFields, ADiscoveryCardOpensTheBankFormWithTheFieldsItShows) {
  const DiscoveredAccount a = everyField();
  AddEditBankAccountOptions card;
  prefillForm(bankFormFields(), card, a, FormPrefill::discovery);
  EXPECT_EQ(card.initialName, std::nullopt) << "an empty name is none";
  EXPECT_EQ(card.initialAccountType, QString("savings"));
  EXPECT_EQ(card.initialInstitutionId, QString("inst-chase"));
  EXPECT_EQ(card.initialApy, 4.1);
  EXPECT_EQ(card.initialBalance, 900);
  EXPECT_EQ(card.initialLastFour, QString("1234"));
  // From here on the source account does hold values (Chase, secondary, 5, notes and two flags).
  // An absent option shows that the discovery mode skips the field, not that there was nothing to
  // copy.
  EXPECT_EQ(card.initialInstitutionName, std::nullopt);
  EXPECT_EQ(card.initialAccountTier, std::nullopt);
  EXPECT_EQ(card.initialStatementDay, std::nullopt);
  EXPECT_EQ(card.initialNotes, std::nullopt);
  EXPECT_EQ(card.initialIncludeInTab, std::nullopt);
  EXPECT_EQ(card.initialIsGoalAccount, std::nullopt);

  // A fresh options object is needed: values left from the discovery prefill could hide a field
  // that the draft mode fails to set.
  AddEditBankAccountOptions draft;
  prefillForm(bankFormFields(), draft, a, FormPrefill::draft);
  // An optional holding an empty string is not the same as an empty optional. Comparing with
  // QString() passes only when a value is present, so this is the opposite of the nullopt expected
  // from the card.
  EXPECT_EQ(draft.initialName, QString()) << "a draft's name as it is";
  EXPECT_EQ(draft.initialInstitutionName, QString("Chase"));
  EXPECT_EQ(draft.initialAccountTier, QString("secondary"));
  EXPECT_EQ(draft.initialStatementDay, 5);
  EXPECT_EQ(draft.initialNotes, QString("notes"));
  // The flag is false in the source, so this also tells a copied false from a flag that was never
  // set, which would be nullopt.
  EXPECT_EQ(draft.initialIncludeInTab, false);
  EXPECT_EQ(draft.initialIsGoalAccount, true);
}

TEST(AccountFormFields, OnlyADraftOpensTheOtherFormsWithNotesRatesAndTheNetWorthFlag) {
  DiscoveredAccount a = everyField();
  // With a name present the discovery mode passes it on, the counterpart to the empty name that it
  // drops.
  a.suggestedName = QStringLiteral("Visa");
  AddEditCreditCardOptions card;
  prefillForm(cardFormFields(), card, a, FormPrefill::discovery);
  EXPECT_EQ(card.prefillName, QString("Visa"));
  EXPECT_EQ(card.prefillCreditLimit, 5000);
  EXPECT_EQ(card.prefillRewards, std::nullopt) << "a card without rates opens none";
  AddEditCreditCardOptions cardDraft;
  prefillForm(cardFormFields(), cardDraft, a, FormPrefill::draft);
  // Asserted before the next line dereferences the optional. The source has no rates, so the draft
  // yields a list that is present but empty, where the card yields no list.
  ASSERT_TRUE(cardDraft.prefillRewards.has_value()) << "a draft opens with all of its rates, none included";
  EXPECT_TRUE(cardDraft.prefillRewards->empty());

  // The principal and the monthly payment go through in discovery mode, while the notes and the
  // net worth flag wait for the draft, although the source has them set.
  AddEditLoanOptions loan;
  prefillForm(loanFormFields(), loan, a, FormPrefill::discovery);
  EXPECT_EQ(loan.initialPrincipal, 12000);
  EXPECT_EQ(loan.initialMinPayment, 250);
  EXPECT_EQ(loan.initialNotes, std::nullopt);
  EXPECT_EQ(loan.initialCountAgainstNetWorth, std::nullopt);
  AddEditLoanOptions loanDraft;
  prefillForm(loanFormFields(), loanDraft, a, FormPrefill::draft);
  EXPECT_EQ(loanDraft.initialNotes, QString("notes"));
  EXPECT_EQ(loanDraft.initialCountAgainstNetWorth, true);

  InvestmentAccountFormArgs investment;
  prefillForm(investmentFormFields(), investment, a, FormPrefill::discovery);
  // The investment form has no balance of its own name: the account's currentBalance of 900
  // arrives as the current value, next to contributions of 300.
  EXPECT_EQ(investment.initialCurrentValue, 900);
  EXPECT_EQ(investment.initialTotalContributions, 300);
  EXPECT_EQ(investment.initialNotes, std::nullopt);
}

// Covers the way back, from a form's values to what the card is told. Whole structs are compared,
// so a field reported by mistake fails the test just as a missing one does; the notes are filled
// in to prove that they are left behind.
TEST(AccountFormFields, TheCardGetsWhatItShowsOfTheFormsValues) {
  const BankAccountFormValues bank{.name = QStringLiteral("Everyday"), .accountType = QStringLiteral("checking"),
                                   .institutionId = QStringLiteral("inst-x"), .institutionName = QStringLiteral("X Bank"),
                                   .apy = 0.5, .balance = 10, .lastFour = QStringLiteral("9876"),
                                   .notes = QStringLiteral("not on the card")};
  EXPECT_EQ(reportedValues(bankFormFields(), bank),
            (discovery::DiscoveryFormValues{.name = QStringLiteral("Everyday"), .accountType = QStringLiteral("checking"),
                                            .institutionId = QStringLiteral("inst-x"),
                                            .institutionName = QStringLiteral("X Bank"), .apy = 0.5, .balance = 10,
                                            .lastFour = QStringLiteral("9876")}));

  // The amount stays in currentValue here and is not reported as a balance, since the expected
  // struct leaves balance unset.
  const InvestmentAccountFormValues investment{.name = QStringLiteral("Broker"), .accountType = QStringLiteral("ira"),
                                               .currentValue = 70, .totalContributions = 50,
                                               .notes = QStringLiteral("not on the card")};
  EXPECT_EQ(reportedValues(investmentFormFields(), investment),
            (discovery::DiscoveryFormValues{.name = QStringLiteral("Broker"), .accountType = QStringLiteral("ira"),
                                            .currentValue = 70, .totalContributions = 50}));
}

}  // namespace
