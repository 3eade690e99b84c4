// The finance builder's paycheck template editor: what it opens with, what
// it refuses, its rows and what "Confirm Details" hands back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "finance_builder/finance_builder_fixture.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_row_editors.h"
#include "features/ai/finance_builder/components/ai_paycheck_template_screen/ui/ai_paycheck_template_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Drives the paycheck template editor through its widgets and checks what it hands back on
// confirm. A test fills an input, shows it with open(), edits fields or rows, and calls confirm(),
// which reports either the values passed to the handler or that the form refused. Handed-back
// results pile up in one list for the whole test, while window and screen are replaced by each
// open(). Rows are looked up through cards(), which has to be asked again after a change that may
// rebuild them.
class PaycheckTemplateTest : public FinanceBuilderTest {
 protected:
  std::unique_ptr<QWidget> window;
  // Owned by the window through its layout, so it is valid only until the window is replaced;
  // widgets taken from an earlier screen go with it.
  AiPaycheckTemplateScreen* screen = nullptr;
  std::vector<PaycheckTemplateResult> results;

  // The defaults pass confirm as they stand: a take-home of 2500, no gross, and a known type and
  // frequency. A test then changes only what it is about.
  static PaycheckTemplateInput input(double net = 2500, std::optional<double> gross = std::nullopt) {
    PaycheckTemplateInput in;
    in.source = QStringLiteral("Acme Corp");
    in.net = net;
    in.gross = gross;
    in.incomeType = QStringLiteral("salary");
    in.frequency = QStringLiteral("biweekly");
    return in;
  }

  AiPaycheckTemplateScreen* open(const PaycheckTemplateInput& in, bool asDialog = false) {
    // Assigning the new window destroys the previous one together with its screen, which lets a
    // test open the editor several times in a row.
    window = makeWindow(520, 900);
    auto* layout = new QVBoxLayout(window.get());
    screen = new AiPaycheckTemplateScreen(asDialog, in, [this](const PaycheckTemplateResult& r) { results.push_back(r); },
                                          &db);
    layout->addWidget(screen);
    pumpEvents();
    return screen;
  }
  // Confirms; the handed-back values, or none when the form refused.
  std::optional<PaycheckTemplateResult> confirm() {
    // Results of earlier confirms stay in the list, so only growth during this click tells
    // acceptance from refusal; a check for an empty list would mistake an old result for a new
    // one.
    const size_t before = results.size();
    click(screen->confirmButton());
    pumpEvents();
    if (results.size() == before) return std::nullopt;
    return results.back();
  }
  template <class Card>
  std::vector<Card*> cards() {
    // Hidden cards are skipped, because findChildren also returns widgets that exist but are not
    // shown. The order is that of the child search, which the tests use as row order.
    std::vector<Card*> out;
    for (Card* c : screen->findChildren<Card*>())
      if (c->isVisible()) out.push_back(c);
    return out;
  }
  static void type(QLineEdit* edit, const QString& text) {
    // The old text is selected and deleted first, so an empty text clears the field, as typing
    // nothing would otherwise leave it alone. Real key events are sent instead of calling setText,
    // so input handling such as capitalising takes part.
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, text);
  }
  static QStringList itemTexts(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // Stores a bank account in the fixture's database and returns its id. Without an institution the
  // account's label is just its name.
  QString storeBank(const QString& name, std::optional<QString> institution = std::nullopt) {
    NewBankAccount a;
    a.name = name;
    a.institution = std::move(institution);
    return BankAccountsDao(db).insertAccount(a);
  }
};

TEST_F(PaycheckTemplateTest, TheTopFieldsAreCheckedOnlyOnConfirm) {
  struct Case {
    const char* net;
    const char* gross;
    const char* netError;    // "" passes
    const char* grossError;  // "" passes
    double handedGross;      // when it passes
  };
  // A blank gross takes the net, so 2,500.00 alone hands back 2500. An equal gross passes, and one
  // cent less, 2,499.99, is refused. A blank net and a net of 0 get different messages, and a
  // gross of 12 beside a blank net raises no error of its own. The 0 in the refused rows is never
  // compared.
  const Case cases[] = {
      {"2,500.00", "", "", "", 2500},
      {"2,500.00", "2,500.00", "", "", 2500},
      {"2,500.00", "2,499.99", "", "Gross cannot be less than take-home", 0},
      {"2,500.00", "3,100.50", "", "", 3100.5},
      {"0", "", "Enter a valid amount", "", 0},
      {"", "", "Income amount is required", "", 0},
      {"", "12", "Income amount is required", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.net) + " / " + c.gross);
    // Each case gets a new screen, so error texts from the case before cannot leak into the check
    // made before confirming.
    open(input());
    type(screen->netEdit(), QLatin1String(c.net));
    type(screen->grossEdit(), QLatin1String(c.gross));
    EXPECT_TRUE(screen->netField()->errorText().isEmpty()) << "nothing is checked while typing";
    const std::optional<PaycheckTemplateResult> r = confirm();
    EXPECT_EQ(screen->netField()->errorText(), QLatin1String(c.netError));
    EXPECT_EQ(screen->grossField()->errorText(), QLatin1String(c.grossError));
    const bool passes = !*c.netError && !*c.grossError;
    // Stops here on a mismatch, since the gross is read from the result only when there is one.
    ASSERT_EQ(r.has_value(), passes);
    if (passes) {
      EXPECT_DOUBLE_EQ(r->gross, c.handedGross);
    }
  }
}

TEST_F(PaycheckTemplateTest, OpeningValuesAndWhatComesBackUnchanged) {
  struct Case {
    const char* type;
    const char* frequency;
    const char* shownType;
    const char* shownFrequency;
  };
  // Shows how unfamiliar input settles on a choice: "other" opens as salary, "freelance" as gig
  // and "fortnightly" as bi-weekly. The two arrays below hold the values handed back, matched to
  // these rows by index, so the three must stay in the same order.
  const Case cases[] = {
      {"other", "weekly", "Salary / W-2", "Weekly"},
      {"freelance", "fortnightly", "Gig / Freelance", "Bi-weekly"},
      {"retirement", "semimonthly", "Retirement", "Semi-monthly"},
      {"seasonal", "irregular", "Seasonal / Other", "Irregular"},
  };
  const QString values[] = {QStringLiteral("salary"), QStringLiteral("gig"), QStringLiteral("retirement"),
                            QStringLiteral("seasonal")};
  const QString freqs[] = {QStringLiteral("weekly"), QStringLiteral("biweekly"), QStringLiteral("semimonthly"),
                           QStringLiteral("irregular")};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.type);
    // The third decimal is there on purpose: 1234.567 is shown as 1,234.57, and that rounded
    // figure is what comes back, even though nobody touched the field.
    PaycheckTemplateInput in = input(1234.567, 1500);
    in.incomeType = QLatin1String(c.type);
    in.frequency = QLatin1String(c.frequency);
    open(in);
    EXPECT_EQ(screen->typeBox()->currentText(), QLatin1String(c.shownType));
    EXPECT_EQ(screen->frequencyBox()->currentText(), QLatin1String(c.shownFrequency));
    EXPECT_EQ(screen->netEdit()->text(), QStringLiteral("1,234.57"));
    EXPECT_EQ(screen->grossEdit()->text(), QStringLiteral("1,500.00"));
    EXPECT_EQ(screen->sourceEdit()->text(), QStringLiteral("Acme Corp"));
    const std::optional<PaycheckTemplateResult> r = confirm();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->incomeType, values[i]);
    EXPECT_EQ(r->frequency, freqs[i]);
    EXPECT_DOUBLE_EQ(r->net, 1234.57);
    EXPECT_EQ(r->source, QStringLiteral("Acme Corp"));
    EXPECT_FALSE(r->invContribs || r->deductions || r->splits) << "no section had rows";
  }
  // Uses the screen of the last case, which is still open after the loop.
  EXPECT_EQ(itemTexts(screen->typeBox()),
            (QStringList{"Salary / W-2", "Gig / Freelance", "Retirement", "Seasonal / Other"}));
}

TEST_F(PaycheckTemplateTest, AClearedEmployerComesBackAbsentAndTheHandlerRunsOnce) {
  open(input());
  // Spaces alone count as cleared: the source comes back absent, not as a blank string.
  type(screen->sourceEdit(), QStringLiteral("   "));
  const std::optional<PaycheckTemplateResult> r = confirm();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->source.has_value());
  // The second click goes straight to the button, since confirm() could only say that nothing new
  // arrived; the count of one shows that the handler ran just for the first.
  click(screen->confirmButton());
  pumpEvents();
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(PaycheckTemplateTest, ContributionsWithoutChoicesAndAMatchOfZero) {
  PaycheckTemplateInput in = input();
  // Each entry is an account id, the contribution and the match, so the first row has 200 with a
  // match of 0. With no account to choose from, the rows cannot be shown, yet they must not be
  // lost.
  in.invContribs = {{QStringLiteral("inv-1"), 200, 0}, {QStringLiteral("inv-2"), 50, 25}};
  open(in);
  EXPECT_EQ(screen->contribSwitch(), nullptr) << "no investment account at all: the section is hidden";
  std::optional<PaycheckTemplateResult> r = confirm();
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->invContribs);
  EXPECT_EQ(*r->invContribs, in.invContribs) << "the given contributions still come back";

  // With the account offered, the match of 0 shows empty and comes back as 0.
  in.investmentAccounts = {account(QStringLiteral("Brokerage"), QStringLiteral("investment"))};
  // The contribution refers to the offered account by its discovery id, so the account has to be
  // placed in the input first.
  in.invContribs = {{in.investmentAccounts[0].discoveryId, 200, 0}};
  open(in);
  ASSERT_NE(screen->contribSwitch(), nullptr);
  EXPECT_TRUE(screen->contribSwitch()->isChecked());
  const std::vector<AiContribCard*> rows = cards<AiContribCard>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->matchEdit()->text(), QString());
  EXPECT_EQ(rows[0]->contribEdit()->text(), QStringLiteral("200.00"));
  EXPECT_EQ(rows[0]->accountBox()->currentText(), QStringLiteral("Brokerage (from import)"));
  r = confirm();
  ASSERT_TRUE(r && r->invContribs);
  EXPECT_EQ(*r->invContribs, in.invContribs);
}

// With one account there is nothing to choose: switching the section on creates a row with it
// already selected. That uses up the accounts, so the button for another row is gone.
TEST_F(PaycheckTemplateTest, TheOnlyInvestmentAccountIsTakenAndNoSecondRowIsOffered) {
  PaycheckTemplateInput in = input();
  in.investmentAccounts = {account(QStringLiteral("Brokerage"), QStringLiteral("investment"))};
  open(in);
  ASSERT_NE(screen->contribSwitch(), nullptr);
  EXPECT_FALSE(screen->contribSwitch()->isChecked());
  screen->contribSwitch()->click();
  pumpEvents();
  const std::vector<AiContribCard*> rows = cards<AiContribCard>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->accountBox()->currentText(), QStringLiteral("Brokerage (from import)"));
  EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("addContrib")), nullptr);
  // The new row's contribution is required.
  EXPECT_FALSE(confirm());
  // The message is read from the form's row state, not from a widget, so it holds whichever card
  // currently displays the row.
  EXPECT_EQ(screen->form().contribs()[0].contribError, QStringLiteral("Enter amount"));
}

// Checks the labels as well as the order: a stored account reads "name - institution", or the bare
// name when it has no institution, and an imported one carries "(from import)".
TEST_F(PaycheckTemplateTest, StoredAccountsComeFirstThenTheImportedOnes) {
  storeBank(QStringLiteral("Checking"), QStringLiteral("Chase"));
  storeBank(QStringLiteral("Savings"));
  InvestmentAccountInput inv;
  inv.name = QStringLiteral("401k");
  inv.institution = QStringLiteral("Fidelity");
  InvestmentsDao(db).insertAccount(inv);
  PaycheckTemplateInput in = input();
  in.bankAccounts = {account(QStringLiteral("Ally Savings"))};
  open(in);
  const PaycheckTemplateForm& f = screen->form();
  QStringList banks, invs;
  for (const auto& c : f.bankChoices()) banks << c.label;
  for (const auto& c : f.investmentChoices()) invs << c.label;
  EXPECT_EQ(banks, (QStringList{"Checking - Chase", "Savings", "Ally Savings (from import)"}));
  EXPECT_EQ(invs, (QStringList{"401k - Fidelity"}));
}

// Follows two accounts across two rows. Checking is taken by the first row, so the added row
// offers only Savings; once that is chosen, each list shrinks to the row's own account and no
// further row can be added.
TEST_F(PaycheckTemplateTest, TwoSplitRowsEachOfferOnlyTheirOwnAccount) {
  PaycheckTemplateInput in = input();
  in.bankAccounts = {account(QStringLiteral("Checking")), account(QStringLiteral("Savings"))};
  in.splits = {{in.bankAccounts[0].discoveryId, 2000}};
  open(in);
  click(screen->findChild<QPushButton*>(QStringLiteral("addSplit")));
  pumpEvents();
  std::vector<AiSplitCard*> rows = cards<AiSplitCard>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->accountBox()->currentIndex(), -1) << "a second row takes no account of itself";
  EXPECT_EQ(itemTexts(rows[1]->accountBox()), QStringList{"Savings (from import)"})
      << "a row without an account offers what no other row has";
  rows[1]->accountBox()->setCurrentIndex(0);
  // Setting the index from code does not send activated, which Qt reserves for a choice by the
  // user, so the signal is sent by hand to stand for that choice.
  Q_EMIT rows[1]->accountBox()->activated(0);
  pumpEvents();
  // Fetched again because the choice changes what both rows offer, and the earlier card pointers
  // may no longer be the ones on show.
  rows = cards<AiSplitCard>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(itemTexts(rows[0]->accountBox()), QStringList{"Checking (from import)"});
  EXPECT_EQ(itemTexts(rows[1]->accountBox()), QStringList{"Savings (from import)"});
  EXPECT_EQ(screen->findChild<QPushButton*>(QStringLiteral("addSplit")), nullptr);
  type(rows[1]->amountEdit(), QStringLiteral("500"));
  const std::optional<PaycheckTemplateResult> r = confirm();
  ASSERT_TRUE(r && r->splits);
  EXPECT_EQ(*r->splits, (std::vector<AiSplit>{{in.bankAccounts[0].discoveryId, 2000},
                                               {in.bankAccounts[1].discoveryId, 500}}));
}

TEST_F(PaycheckTemplateTest, SplitsWithoutOrWithAGoneAccountComeBackAsTheyAre) {
  PaycheckTemplateInput in = input();
  in.bankAccounts = {account(QStringLiteral("Checking"))};
  // One row names an account that is not among the choices and the other names none. Both show an
  // empty selection, but the form must keep the first id, so that an untouched row is not silently
  // stripped of its account.
  in.splits = {{QStringLiteral("closed-account"), 800}, {QString(), 300}};
  open(in);
  const std::vector<AiSplitCard*> rows = cards<AiSplitCard>();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->accountBox()->currentIndex(), -1) << "an account no longer offered shows no selection";
  EXPECT_EQ(rows[1]->accountBox()->currentIndex(), -1);
  const std::optional<PaycheckTemplateResult> r = confirm();
  ASSERT_TRUE(r && r->splits) << "the split account is not checked";
  EXPECT_EQ(*r->splits, in.splits);
}

// Takes one deduction row through both refusals and then removes all rows, which has to leave the
// section in the same state as if it had never been switched on.
TEST_F(PaycheckTemplateTest, DeductionRowsMustBeCompleteAndTheLastRemovedSwitchesOff) {
  PaycheckTemplateInput in = input();
  in.deductions = {{QStringLiteral("Health Insurance"), 120}};
  open(in);
  EXPECT_TRUE(screen->deductionSwitch()->isChecked());
  click(screen->findChild<QPushButton*>(QStringLiteral("addDeduction")));
  pumpEvents();
  std::vector<AiDeductionCard*> rows = cards<AiDeductionCard>();
  ASSERT_EQ(rows.size(), 2u);
  type(rows[1]->labelEdit(), QStringLiteral("dental"));
  EXPECT_EQ(rows[1]->labelEdit()->text(), QStringLiteral("Dental")) << "words are capitalised";
  // A label with an amount of 0 is still incomplete: zero is refused here, unlike the employer
  // match in a contribution row, where it is accepted.
  type(rows[1]->amountEdit(), QStringLiteral("0"));
  EXPECT_FALSE(confirm());
  EXPECT_EQ(screen->form().deductions()[1].amountError, QStringLiteral("Enter a valid amount"));
  // The amount is still 0 at this point, so the row now has two faults, and the missing label must
  // be reported too. The cards are fetched anew after the refused confirm.
  type(cards<AiDeductionCard>()[1]->labelEdit(), QString());
  EXPECT_FALSE(confirm());
  EXPECT_EQ(screen->form().deductions()[1].labelError, QStringLiteral("Enter a label"));

  // Removing both rows switches the section off; it then comes back absent.
  for (int i = 0; i < 2; ++i) {
    // Removes the last row first and looks the cards up again each time, since a list taken before
    // the first removal would still name the removed card.
    click(cards<AiDeductionCard>().back()->findChild<QToolButton*>(QStringLiteral("removeRow")));
    pumpEvents();
  }
  EXPECT_TRUE(cards<AiDeductionCard>().empty());
  EXPECT_FALSE(screen->deductionSwitch()->isChecked());
  const std::optional<PaycheckTemplateResult> r = confirm();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->deductions);
}

TEST_F(PaycheckTemplateTest, DialogAndPage) {
  // A wide window opens it as a dialog with its header, a narrow one as a page.
  for (const int width : {1000, 600}) {
    window = makeWindow(width, 1700);  // tall enough to show all three sections
    // Reset for each width, so that the check below proves a screen was built in this round and
    // not in the one before.
    AiPaycheckTemplateScreen* shown = nullptr;
    PaycheckTemplateInput in = input(2500, 3200);
    in.investmentAccounts = {account(QStringLiteral("Fidelity 401k"), QStringLiteral("investment"))};
    in.bankAccounts = {account(QStringLiteral("Chase Checking")), account(QStringLiteral("Ally Savings"))};
    in.invContribs = {{in.investmentAccounts[0].discoveryId, 150, 75}};
    in.deductions = {{QStringLiteral("Health Insurance"), 120}};
    in.splits = {{in.bankAccounts[0].discoveryId, 2000}, {in.bankAccounts[1].discoveryId, 500}};
    // The helper decides between dialog and page and passes its decision to this callback, which
    // hands it on to the screen. The result handler is empty because nothing is confirmed here.
    openFormAdaptive(window.get(), [&](bool asDialog) -> QWidget* {
      shown = new AiPaycheckTemplateScreen(asDialog, in, {}, &db);
      return shown;
    });
    pumpEvents();
    ASSERT_TRUE(shown);
    // Of the two widths, 1000 must give a dialog and 600 a page.
    EXPECT_EQ(shown->asDialog(), width >= 700);
    bool titled = false;
    // The title is searched for among all labels, so the same check serves both the dialog's
    // header and the page's.
    for (QLabel* l : shown->findChildren<QLabel*>()) titled |= l->text() == QLatin1String("Set Up Paycheck Template");
    EXPECT_TRUE(titled);
    EXPECT_TRUE(shown->contribSwitch() && shown->deductionSwitch() && shown->splitSwitch());
    // The name depends on the width, so the second picture does not overwrite the first.
    saveGalleryShot(window.get(), width >= 700 ? QStringLiteral("finance_builder_paycheck_template_dialog")
                                               : QStringLiteral("finance_builder_paycheck_template_page"));
    // Open overlays are finished and their events run while this window still exists, before the
    // next round replaces it.
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
