// The edit sheet of the action plan review: loading and saving per kind,
// validation, pickers and toggles, dismissing, and its use from the review.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ai/action_plan_test_support.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/data/action_plan_models_snapshots.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/ui/action_plan_review/action_plan_review_screen.h"
#include "features/ai/ui/action_plan_review/components/action_row.h"
#include "features/ai/ui/action_plan_review/components/edit_action_sheet.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/segmented_button.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"
#include "ui_ai/review_test_support.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Parses one JSON entry by wrapping it in an array, and gives back the single action. An entry
// that does not mention "confidence" gets 0.9 put in front of its "action" key; this works by text
// replacement, so such an entry must contain {"action": exactly, without spaces. Any count other
// than one is recorded as a failure, and an empty plan yields null.
ParsedActionPtr readOne(QString entry) {
  if (!entry.contains("confidence")) entry.replace(R"({"action":)", R"({"confidence":0.9,"action":)");
  ActionPlanResult plan = readActions("[" + entry + "]");
  EXPECT_EQ(plan.actions.size(), 1u);
  return plan.actions.empty() ? nullptr : plan.actions[0];
}

// Picks the entry with that text, as a user does.
void choose(QComboBox* combo, const QString& text) {
  // A fatal assertion leaves only this helper. The calling test goes on with the failure recorded,
  // and the combo box keeps its old choice.
  ASSERT_NE(combo, nullptr);
  const int i = combo->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  // Changing the index from code does not emit activated(), which Qt reserves for user
  // interaction. It is emitted by hand so that slots connected to either signal run.
  combo->setCurrentIndex(i);
  Q_EMIT combo->activated(i);
}

// The entry texts from top to bottom, so that comparing them with a list checks the wording and
// the order together.
QStringList entries(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

// Tests the sheet alone, with pick lists built in memory and no database. The sheet edits the very
// action object that the test holds, so each test compares that object before and after Save.
class EditActionSheetTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{1768910400000};  // 2026-01-20 12:00 in New York
  std::unique_ptr<QWidget> window;
  ActionPlanPickLists lists;
  // Counts how often the remove callback given out by open() has run.
  int removed = 0;

  void SetUp() override {
    ensureTheme();
    window = makeWindow(420, 800);
    // Two accounts, so that a test can tell a deliberate pick from the first entry. The ids differ
    // from the names, which shows that a picker displays the name but stores the id: picking
    // "Rainy Day" must store "sav".
    for (auto [id, name] : {std::pair{"chk", "Main Checking"}, std::pair{"sav", "Rainy Day"}}) {
      BankAccountWithSnapshot a;
      a.id = id;
      a.name = name;
      lists.bankAccounts.push_back(a);
    }
    Category food;
    food.id = "food";
    food.name = "Food";
    lists.categories.push_back(food);
    CreditCard card;
    card.id = "card";
    card.name = "Everyday Visa";
    lists.cards.push_back(card);
    Loan loan;
    loan.id = "loan";
    loan.name = "Car Loan";
    lists.loans.push_back(loan);
    InvestmentAccount brokerage;
    brokerage.id = "inv";
    brokerage.name = "Brokerage";
    lists.investmentAccounts.push_back(brokerage);
  }
  // The window goes first because the remove callbacks of its sheets capture this fixture. It is
  // also declared before the lists, so left to the destructors it would outlive them. The explicit
  // flush is needed because deferred deletes posted outside a running event loop are not handled
  // by ordinary event processing.
  void TearDown() override {
    window.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The sheet in the shared bottom-sheet overlay over the window.
  EditActionSheet* open(const ParsedActionPtr& action) {
    auto* sheet = new EditActionSheet(action, lists, [this] { ++removed; });
    ModalOverlay::open(window.get(), sheet, OverlayOptions::bottomSheet());
    pumpEvents();
    return sheet;
  }
  // Tells an accepted Save from a refused one: an accepted Save closes the overlay, a refused one
  // leaves it on the window.
  bool sheetOpen() const { return topOverlay(window.get()) != nullptr; }
};

// Builds a sheet for each kind and looks its controls up by their full label. Hints belong to the
// label: the account picker is "Account (optional)" for an expense but "Account" for a savings
// snapshot, where a choice is required.
TEST_F(EditActionSheetTest, TitlesAndFieldsFollowTheKind) {
  struct Case {
    QString entry;
    QString title;
    QStringList fields;   // text fields, notes last
    QStringList pickers;  // in the order shown
  };
  // The last entry is a kind without a form of its own. It gets the general title "Edit Action"
  // and only a notes field and an optional card picker.
  const std::vector<Case> cases = {
      {R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02"})",
       "Edit Expense",
       {"Merchant", "Amount", "Date (YYYY-MM-DD)", "Notes (optional)"},
       {"Category", "Account (optional)"}},
      {R"({"action":"add_loan_payment","payment_amount":300,"payment_date":"2026-01-05"})",
       "Edit Loan Payment",
       {"Payment amount", "Payment date (YYYY-MM-DD)", "Principal (optional)", "Interest (optional)",
        "Remaining balance (optional)", "Notes (optional)"},
       {"Loan"}},
      {R"({"action":"add_401k_contribution","employee_contribution":250,"period_date":"2026-01-15"})",
       "Edit 401k Contribution",
       {"Employee contribution", "Employer match", "Period date (YYYY-MM-DD)", "Notes (optional)"},
       {"Investment account"}},
      {R"({"action":"add_income","source":"Acme","amount_net":100,"date":"2026-01-02"})",
       "Edit Income",
       {"Source", "Net amount", "Gross amount (optional)", "Date (YYYY-MM-DD)", "Notes (optional)"},
       {"Income type", "Account (optional)"}},
      {R"({"action":"add_cc_payment","amount":40,"payment_date":"2026-01-12"})",
       "Edit CC Payment",
       {"Amount", "Payment date (YYYY-MM-DD)", "Notes (optional)"},
       {"Credit card", "Paid from"}},
      {R"({"action":"update_loan_apr","apr":6.5})", "Edit APR Update", {"APR (%)", "Notes (optional)"}, {"Loan"}},
      {R"({"action":"add_savings_snapshot","balance":900,"as_of_date":"2026-01-31"})",
       "Edit Savings Snapshot",
       {"Balance", "As of date (YYYY-MM-DD)", "Interest earned (optional)", "Notes (optional)"},
       {"Account"}},
      {R"({"action":"add_subscription","name":"Flix","amount":9,"billing_cycle":"monthly"})",
       "Edit Subscription",
       {"Name", "Amount", "Billing day of month (1-31, optional)", "Notes (optional)"},
       {"Billing cycle", "Credit card (optional)", "Bank account (optional)"}},
      {R"({"action":"add_credit_card_profile","card_hint":"Visa"})",
       "Edit Action",
       {"Notes (optional)"},
       {"Credit card (optional)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    // This sheet lives on the stack, outside any overlay, and gets an empty remove callback, since
    // the case only inspects its controls.
    EditActionSheet sheet(readOne(c.entry), lists, {});
    EXPECT_EQ(sheet.title(), c.title);
    for (const QString& f : c.fields) EXPECT_NE(sheet.field(f), nullptr) << f.toStdString();
    for (const QString& p : c.pickers) EXPECT_NE(sheet.picker(p), nullptr) << p.toStdString();
    // Notes come last, after every control of the kind.
    QList<QWidget*> shown;
    // The sheet is never shown, so isVisible() would be false for all of its fields; isHidden()
    // still picks out those hidden on purpose. The name prefix keeps the count to the sheet's own
    // edit fields.
    for (auto* e : sheet.findChildren<QLineEdit*>())
      if (!e->isHidden() && e->objectName().startsWith("edit")) shown << e;
    // Together with the lookups above, the count proves that no further field is shown. A loan
    // payment, for example, must show exactly its six listed fields.
    EXPECT_EQ(int(shown.size()), int(c.fields.size()));
  }
}

// Each case opens a sheet, compares the loaded texts, types new ones, saves, and checks the
// action. The rule to keep is the difference between the two sorts of amount: text that does not
// read leaves a required amount at its old value, but turns an optional amount into none.
TEST_F(EditActionSheetTest, LoadsAndSavesAmountsByTheFieldRules) {
  struct Case {
    const char* name;
    QString entry;
    std::vector<std::pair<QString, QString>> loaded;  // label, text when opened
    std::vector<std::pair<QString, QString>> typed;   // label, text typed before Save
    // Gets the action after Save, once the sheet has closed.
    std::function<void(const ParsedAction&)> check;
  };
  const std::vector<Case> cases = {
      {"an unchanged expense keeps its amount",
       R"({"action":"add_expense","merchant":"Cafe","amount":1234.5,"date":"2026-01-02"})",
       {{"Amount", "1,234.50"}, {"Merchant", "Cafe"}, {"Notes (optional)", ""}}, {},
       [](const ParsedAction& a) {
         // 1234.5 is shown as "1,234.50" and must come back as 1234.5, so the reader has to accept
         // the separator that the sheet itself writes. Untouched empty notes stay absent and do
         // not become an empty string.
         auto* x = actionAs<AddExpenseAction>(&a);
         EXPECT_DOUBLE_EQ(x->amount, 1234.5);
         EXPECT_EQ(x->notes, std::nullopt);
       }},
      {"typed thousands are read",
       R"({"action":"add_expense","merchant":"Cafe","amount":1234.5,"date":"2026-01-02","notes":"old"})",
       {{"Notes (optional)", "old"}},
       {{"Amount", "1,300.00"}, {"Merchant", "  Corner Cafe "}, {"Notes (optional)", "  "}},
       [](const ParsedAction& a) {
         // Surrounding spaces are trimmed from the merchant. Notes that hold nothing but spaces
         // count as cleared, so the former "old" becomes none.
         auto* x = actionAs<AddExpenseAction>(&a);
         EXPECT_DOUBLE_EQ(x->amount, 1300);
         EXPECT_EQ(x->merchant, "Corner Cafe");
         EXPECT_EQ(x->notes, std::nullopt);
       }},
      {"an unreadable amount keeps the old value",
       R"({"action":"add_loan_payment","payment_amount":40,"payment_date":"2026-01-12"})", {{"Payment amount", "40.00"}},
       {{"Payment amount", "4.0.1"}, {"Payment date (YYYY-MM-DD)", " 2026-01-13 "}},
       [](const ParsedAction& a) {
         // "4.0.1" is not blank, so it passes the required check, but it is no number and the
         // amount stays 40. The other fields are still saved: the date typed beside it is trimmed
         // and stored.
         auto* x = actionAs<AddLoanPaymentAction>(&a);
         EXPECT_DOUBLE_EQ(x->paymentAmount, 40);
         EXPECT_EQ(x->paymentDate, "2026-01-13");
       }},
      {"a gross amount is kept",
       R"({"action":"add_income","source":"Acme","amount_net":1800,"amount_gross":2500,"date":"2026-01-15"})",
       {{"Gross amount (optional)", "2,500.00"}, {"Net amount", "1,800.00"}}, {},
       [](const ParsedAction& a) { EXPECT_EQ(actionAs<AddIncomeAction>(&a)->amountGross, 2500.0); }},
      {"a cleared gross amount is none",
       R"({"action":"add_income","source":"Acme","amount_net":1800,"amount_gross":2500,"date":"2026-01-15"})", {},
       {{"Gross amount (optional)", ""}},
       [](const ParsedAction& a) { EXPECT_EQ(actionAs<AddIncomeAction>(&a)->amountGross, std::nullopt); }},
      {"an APY loads with two decimals and saves back",
       R"({"action":"update_account_apy","apy":4.5})", {{"APY (%)", "4.50"}}, {},
       [](const ParsedAction& a) { EXPECT_DOUBLE_EQ(actionAs<UpdateAccountApyAction>(&a)->apy, 4.5); }},
      {"a rate has no separators", R"({"action":"update_loan_apr","apr":1234.5})", {{"APR (%)", "1234.50"}}, {},
       [](const ParsedAction& a) { EXPECT_DOUBLE_EQ(actionAs<UpdateLoanAprAction>(&a)->apr, 1234.5); }},
      {"loan portions: zero shows, absent stays empty, unreadable is none",
       R"({"action":"add_loan_payment","payment_amount":300,"principal_portion":0,"remaining_balance":9000,"payment_date":"2026-01-05"})",
       {{"Principal (optional)", "0.00"}, {"Interest (optional)", ""}, {"Remaining balance (optional)", "9,000.00"}},
       {{"Interest (optional)", "12.5"}, {"Remaining balance (optional)", "9.000.1"}},
       [](const ParsedAction& a) {
         // Zero and absent are different values here. A principal of 0 loads as "0.00" and is
         // saved as 0, while the absent interest loads as empty text. The remaining balance was
         // 9000, yet the unreadable "9.000.1" makes it none, because it is an optional amount.
         auto* x = actionAs<AddLoanPaymentAction>(&a);
         EXPECT_EQ(x->principalPortion, 0.0);
         EXPECT_EQ(x->interestPortion, 12.5);
         EXPECT_EQ(x->remainingBalance, std::nullopt);
       }},
      {"an employer match that does not read is kept",
       R"({"action":"add_401k_contribution","employee_contribution":250,"employer_match":125,"period_date":"2026-01-15"})",
       {{"Employer match", "125.00"}}, {{"Employer match", "lots"}},
       [](const ParsedAction& a) { EXPECT_DOUBLE_EQ(actionAs<Add401kContributionAction>(&a)->employerMatch, 125); }},
      {"a negative amount survives loading",
       R"({"action":"add_cc_charge","merchant":"Refund","amount":-3,"date":"2026-01-02"})", {{"Amount", "-3.00"}}, {},
       [](const ParsedAction& a) { EXPECT_DOUBLE_EQ(actionAs<AddCcChargeAction>(&a)->amount, -3); }},
      {"a transfer keeps its name, amount and notes",
       R"({"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_cycle":"monthly","notes":"n"})",
       {{"Name", "To savings"}, {"Amount", "200.00"}, {"Notes (optional)", "n"}}, {{"Amount", "250"}},
       [](const ParsedAction& a) {
         // Whole numbers typed without decimals are read too, and notes that nobody touched
         // survive a change to another field.
         auto* x = actionAs<AddScheduledTransferAction>(&a);
         EXPECT_DOUBLE_EQ(x->amount, 250);
         EXPECT_EQ(x->notes, QString("n"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedActionPtr action = readOne(c.entry);
    action->resolvedAccountId = "chk";  // the required pickers are not under test here
    action->resolvedCardId = "card";
    EditActionSheet* sheet = open(action);
    for (const auto& [label, text] : c.loaded) {
      ASSERT_NE(sheet->field(label), nullptr) << label.toStdString();
      EXPECT_EQ(sheet->field(label)->text(), text) << label.toStdString();
    }
    for (const auto& [label, text] : c.typed) {
      ASSERT_NE(sheet->field(label), nullptr) << label.toStdString();
      sheet->field(label)->setText(text);
    }
    click(sheet->saveButton());
    pumpEvents();
    // The sheet closes in the unreadable cases as well: text that is no number is not an error
    // that blocks Save.
    EXPECT_FALSE(sheetOpen());
    c.check(*action);
    // Flushes the deferred deletes of the closed sheet before the next case opens another one in
    // the same window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Validation is all or nothing: one blank required field keeps every edit out of the action,
// including those to fields without an error.
TEST_F(EditActionSheetTest, BlankRequiredFieldsBlockSaveAndLeaveTheAction) {
  const ParsedActionPtr action =
      readOne(R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02"})");
  // A copy by value. The sheet works on the original, so a second pointer to it would always
  // compare equal.
  const AddExpenseAction before = *actionAs<AddExpenseAction>(action);
  EditActionSheet* sheet = open(action);
  sheet->field("Amount")->setText("");
  // Text made only of spaces counts as blank, just like the empty amount.
  sheet->field("Merchant")->setText("   ");
  sheet->field("Notes (optional)")->setText("");
  EXPECT_EQ(sheet->errorOf("Amount"), "");  // nothing is checked before Save
  click(sheet->saveButton());
  pumpEvents();
  EXPECT_TRUE(sheetOpen());
  EXPECT_EQ(sheet->errorOf("Amount"), "Required");
  EXPECT_EQ(sheet->errorOf("Merchant"), "Required");
  EXPECT_EQ(sheet->errorOf("Date (YYYY-MM-DD)"), "");
  EXPECT_EQ(sheet->errorOf("Notes (optional)"), "");
  // The comparison covers the whole action, so a Save that stored some fields before it met the
  // error would fail here.
  EXPECT_EQ(*actionAs<AddExpenseAction>(action), before);

  // The refused sheet stays usable. Filling the two blank fields and saving again runs the checks
  // anew and closes it.
  sheet->field("Amount")->setText("5");
  sheet->field("Merchant")->setText("Cafe");
  click(sheet->saveButton());
  pumpEvents();
  EXPECT_FALSE(sheetOpen());
  EXPECT_DOUBLE_EQ(actionAs<AddExpenseAction>(action)->amount, 5);
}

// A required picker can only be demanded when it has something to offer. With an empty account
// list the Save must go through, or the user could never leave the sheet by saving.
TEST_F(EditActionSheetTest, RequiredAccountPickerChecksOnlyWhenThereAreAccounts) {
  for (bool haveAccounts : {true, false}) {
    SCOPED_TRACE(haveAccounts ? "with accounts" : "without accounts");
    // The list is not filled again afterwards, so the accounts have to be the first pass and the
    // empty list the second.
    if (!haveAccounts) lists.bankAccounts.clear();
    const ParsedActionPtr action =
        readOne(R"({"action":"add_bank_snapshot","account_hint":"Nowhere","balance":10,"as_of_date":"2026-01-31"})");
    EditActionSheet* sheet = open(action);
    QComboBox* account = sheet->picker("Account");
    ASSERT_NE(account, nullptr);
    EXPECT_FALSE(entries(account).contains("None"));  // a required picker offers no "None"
    // The action has no resolved account, so nothing is preselected. Index -1 keeps the first
    // account from being taken unnoticed.
    EXPECT_EQ(account->currentIndex(), -1);
    click(sheet->saveButton());
    pumpEvents();
    EXPECT_EQ(sheetOpen(), haveAccounts);
    if (haveAccounts) {
      EXPECT_EQ(sheet->errorOf("Account"), "Select an account");
      choose(account, "Rainy Day");
      click(sheet->saveButton());
      pumpEvents();
      EXPECT_FALSE(sheetOpen());
      EXPECT_EQ(action->resolvedAccountId, QString("sav"));
    } else {
      // Saving without accounts does not pretend to a match: the action still counts as unmatched.
      EXPECT_TRUE(isActionUnmatched(*action));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The card picker of a card payment follows the same rule.
  const ParsedActionPtr payment = readOne(R"({"action":"add_cc_payment","amount":40,"payment_date":"2026-01-12"})");
  // The bank accounts are gone by now but the card list still holds one card, so the card choice
  // is demanded.
  EditActionSheet* sheet = open(payment);
  click(sheet->saveButton());
  EXPECT_EQ(sheet->errorOf("Credit card"), "Select a card");
}

// Covers the way an id travels in both directions: a stored id selects the entry with the matching
// name, and the entry for no choice stores no id at all.
TEST_F(EditActionSheetTest, PickersListTheRecordsAndNoneClearsAnId) {
  const ParsedActionPtr action =
      readOne(R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02"})");
  // The ids are set directly, standing in for a match made earlier, so that the sheet has
  // something to preselect.
  actionAs<AddExpenseAction>(action)->resolvedCategoryId = "food";
  action->resolvedAccountId = "chk";
  EditActionSheet* sheet = open(action);
  // The entry for no choice comes first. It reads "Uncategorized" for categories and "None" for
  // accounts, and both are saved as an absent id.
  EXPECT_EQ(entries(sheet->picker("Category")), (QStringList{"Uncategorized", "Food"}));
  EXPECT_EQ(entries(sheet->picker("Account (optional)")), (QStringList{"None", "Main Checking", "Rainy Day"}));
  EXPECT_EQ(sheet->picker("Category")->currentText(), "Food");
  EXPECT_EQ(sheet->picker("Account (optional)")->currentText(), "Main Checking");
  choose(sheet->picker("Category"), "Uncategorized");
  choose(sheet->picker("Account (optional)"), "None");
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddExpenseAction>(action)->resolvedCategoryId, std::nullopt);
  EXPECT_EQ(action->resolvedAccountId, std::nullopt);

  const ParsedActionPtr apr = readOne(R"({"action":"update_loan_apr","apr":6.5})");
  EditActionSheet* loanSheet = open(apr);
  // The loan picker offers "None" although its label does not say "(optional)", and without a loan
  // id it opens on that entry instead of on index -1.
  EXPECT_EQ(entries(loanSheet->picker("Loan")), (QStringList{"None", "Car Loan"}));
  EXPECT_EQ(loanSheet->picker("Loan")->currentText(), "None");
  choose(loanSheet->picker("Loan"), "Car Loan");
  click(loanSheet->saveButton());
  EXPECT_EQ(apr->resolvedLoanId, QString("loan"));

  const ParsedActionPtr inv = readOne(R"({"action":"add_investment_snapshot","balance":5,"as_of_date":"2026-01-31"})");
  EditActionSheet* invSheet = open(inv);
  choose(invSheet->picker("Investment account"), "Brokerage");
  click(invSheet->saveButton());
  // Investment accounts share resolvedAccountId with bank accounts; the kind of the action decides
  // which list the id belongs to.
  EXPECT_EQ(inv->resolvedAccountId, QString("inv"));
}

// For expenses "posted" is the default and is stored as no status, while "pending" is stored as
// text. Card charges differ: both "pending" and "billed" are stored, and a charge without a status
// opens on "pending".
TEST_F(EditActionSheetTest, StatusTogglesStoreNoneForPostedAndChargesOpenOnPending) {
  const ParsedActionPtr expense =
      readOne(R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02"})");
  EditActionSheet* sheet = open(expense);
  ASSERT_NE(sheet->statusToggle(), nullptr);
  EXPECT_EQ(sheet->statusToggle()->selected(), "posted");
  click(sheet->statusToggle()->button("pending"));
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddExpenseAction>(expense)->bankStatus, QString("pending"));
  // Opening the same action again checks the loading side: the stored "pending" must be selected,
  // and going back to "posted" must remove the value instead of storing the word.
  sheet = open(expense);
  EXPECT_EQ(sheet->statusToggle()->selected(), "pending");
  click(sheet->statusToggle()->button("posted"));
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddExpenseAction>(expense)->bankStatus, std::nullopt);

  const ParsedActionPtr income =
      readOne(R"({"action":"add_income","source":"Acme","amount_net":100,"source_type":"paycheck","date":"2026-01-02"})");
  sheet = open(income);
  EXPECT_EQ(sheet->picker("Income type")->currentText(), "Paycheck");
  // The picker shows "Dividend" but the action stores the lower-case key "dividend". The toggle of
  // an income writes receiptStatus, where that of an expense writes bankStatus.
  choose(sheet->picker("Income type"), "Dividend");
  click(sheet->statusToggle()->button("pending"));
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddIncomeAction>(income)->sourceType, "dividend");
  EXPECT_EQ(actionAs<AddIncomeAction>(income)->receiptStatus, QString("pending"));

  const ParsedActionPtr charge =
      readOne(R"({"action":"add_cc_charge","merchant":"Gas","amount":30,"date":"2026-01-02"})");
  sheet = open(charge);
  EXPECT_EQ(sheet->statusToggle()->selected(), "pending");
  // Saving without touching the toggle still writes "pending", so the default that was shown
  // becomes explicit in the action.
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddCcChargeAction>(charge)->chargeStatus, QString("pending"));
  sheet = open(charge);
  click(sheet->statusToggle()->button("billed"));
  click(sheet->saveButton());
  EXPECT_EQ(actionAs<AddCcChargeAction>(charge)->chargeStatus, QString("billed"));
}

// The billing day is one value whose field changes with the cycle: day of month for monthly, day
// of week for weekly, and no field for annual. Its text must survive each change.
TEST_F(EditActionSheetTest, BillingCycleShowsRelabelsOrHidesTheDayAndTheDayIsKept) {
  const ParsedActionPtr action =
      readOne(R"({"action":"add_subscription","name":"Flix","amount":15.99,"billing_cycle":"monthly","billing_day":9})");
  EditActionSheet* sheet = open(action);
  ASSERT_NE(sheet->field("Billing day of month (1-31, optional)"), nullptr);
  EXPECT_EQ(sheet->field("Billing day of month (1-31, optional)")->text(), "9");
  EXPECT_TRUE(sheet->field("Billing day of month (1-31, optional)")->isVisibleTo(sheet));

  choose(sheet->picker("Billing cycle"), "Weekly");
  // The lookup goes by the current label, so the old label finds nothing once the field has been
  // relabelled.
  EXPECT_EQ(sheet->field("Billing day of month (1-31, optional)"), nullptr);
  ASSERT_NE(sheet->field("Billing day of week (1=Mon, 7=Sun, optional)"), nullptr);
  // The text moves over unchanged. The 9 stays although the new label speaks of 1 to 7; changing
  // the cycle does not adjust it.
  EXPECT_EQ(sheet->field("Billing day of week (1=Mon, 7=Sun, optional)")->text(), "9");

  choose(sheet->picker("Billing cycle"), "Annual");
  // findChild() would still return a widget that waits for its deferred delete, so the queue is
  // emptied before the test asks whether the field is gone.
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(sheet->field("Billing day of week (1=Mon, 7=Sun, optional)"), nullptr);
  EXPECT_EQ(sheet->findChild<QWidget*>("field_editExtra"), nullptr);
  click(sheet->saveButton());
  // Refers to the action itself and not to a copy, so the same variable also shows what the later
  // sheets save.
  auto x = actionAs<AddSubscriptionAction>(action);
  EXPECT_EQ(x->billingCycle, "annual");
  EXPECT_EQ(x->billingDay, 9);  // read although hidden

  // Cleared or not a whole number: no day.
  for (const QString& typed : {QString(""), QString("3.5")}) {
    EditActionSheet* again = open(action);
    // The action was last saved as annual, which shows no day field, so the cycle has to change
    // before there is a field to type into.
    choose(again->picker("Billing cycle"), "Monthly");
    again->field("Billing day of month (1-31, optional)")->setText(typed);
    click(again->saveButton());
    EXPECT_EQ(x->billingDay, std::nullopt) << typed.toStdString();
    EXPECT_EQ(x->billingCycle, "monthly");
  }
}

// Edits stay in the controls until Save. A text, a picker and the toggle are all changed first, so
// that a control writing straight to the action would be noticed.
TEST_F(EditActionSheetTest, DismissingLeavesTheActionAndRemoveAsksTheReview) {
  const ParsedActionPtr action =
      readOne(R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02"})");
  const AddExpenseAction before = *actionAs<AddExpenseAction>(action);
  EditActionSheet* sheet = open(action);
  sheet->field("Amount")->setText("99");
  sheet->field("Merchant")->setText("Other");
  choose(sheet->picker("Category"), "Food");
  click(sheet->statusToggle()->button("pending"));
  // The key goes to the overlay around the sheet, since it is the overlay that has to be
  // dismissed.
  QTest::keyClick(topOverlay(window.get()), Qt::Key_Escape);
  pumpEvents();
  EXPECT_FALSE(sheetOpen());
  EXPECT_EQ(*actionAs<AddExpenseAction>(action), before);

  sheet = open(action);
  // The sheet only runs the callback, once, and leaves the action as it was. Dropping the action
  // from the plan is up to whoever opened the sheet.
  click(sheet->removeButton());
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(*actionAs<AddExpenseAction>(action), before);
}

// ---- from the review screen ----

class ReviewEditTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedClockOverride clock{1768910400000};
  std::shared_ptr<AppDatabase> database;
  std::unique_ptr<QWidget> window;

  // Bank accounts, cards and categories each get a hidden record beside the visible ones, so a
  // list that forgets the filter shows an extra entry. The session has to be set up before a test
  // opens the screen.
  void SetUp() override {
    ensureTheme();
    database = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(), dir.file("edit.db")));
    AppSession::initialize(database, std::make_shared<SecureBytes>(testKey()));
    AppDatabase& db = *database;
    db.insert(BankAccountsCompanion::insert("chk", "Main Checking", clock.now()));
    db.insert(BankAccountsCompanion::insert("sav", "Rainy Day", clock.now()));
    auto hiddenAccount = BankAccountsCompanion::insert("old", "Closed Account", clock.now());
    hiddenAccount.isHidden = 1;
    db.insert(hiddenAccount);
    db.insert(CreditCardsCompanion::insert("card", "Everyday Visa", clock.now()));
    auto hiddenCard = CreditCardsCompanion::insert("gone", "Old Card", clock.now());
    hiddenCard.isHidden = 1;
    db.insert(hiddenCard);
    db.insert(LoansCompanion::insert("loan", "Car Loan", 1000.0, 1000.0, clock.now()));
    db.insert(CategoriesCompanion::insert("food", "Food", clock.now()));
    auto userHidden = CategoriesCompanion::insert("hid", "Hidden Category", clock.now());
    userHidden.userHidden = 1;
    db.insert(userHidden);
    db.insert(InvestmentAccountsCompanion::insert("inv", "Brokerage", clock.now()));
  }
  // The window and its deferred deletes go before the session is cleared, so that no widget
  // outlives the session it was opened under.
  void TearDown() override {
    window.reset();
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppSession::clear();
  }

  // Opens a review of the given actions in a window of its own. Assigning the new window destroys
  // the previous one, so pointers from an earlier call are no longer valid.
  ActionPlanReviewScreen* open(const QString& actions, int width = 420) {
    window = makeWindow(width, 800);
    auto* stack = new PageStack(window.get());
    // No layout manages the stack here, so it is sized to the window by hand.
    stack->resize(window->size());
    stack->show();
    auto* screen = new ActionPlanReviewScreen(readActions(actions), stack);
    stack->pushPage(screen);
    pumpEvents();
    // A single round of events has to be enough to finish loading. The tests read the rows and
    // pick lists directly after this call.
    EXPECT_FALSE(screen->isLoading());
    return screen;
  }
  // Taps the row of action i; returns the sheet it opened.
  EditActionSheet* tapRow(ActionPlanReviewScreen* s, int i) {
    QListView* list = s->list();
    // Action numbers are not used as list rows directly; the helper finds the row that shows
    // action i. A missing row is reported here and gives null, so callers check the result before
    // using the sheet.
    const QModelIndex index = reviewRowOf(list, i);
    if (!index.isValid()) {
      ADD_FAILURE() << "no row for action " << i;
      return nullptr;
    }
    // visualRect() is given in viewport coordinates, so the click must go to the viewport and not
    // to the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    pumpEvents();
    ModalOverlay* overlay = topOverlay(window.get());
    // Null also when the overlay on top holds something other than an edit sheet.
    return overlay ? qobject_cast<EditActionSheet*>(overlay->content()) : nullptr;
  }
};

// An empty plan is enough, because the pick lists do not depend on the actions. The hidden "old",
// "gone" and "hid" must be missing. Categories are tested by membership only, so others may exist
// in the database beside the inserted one.
TEST_F(ReviewEditTest, PickListsAreTheVisibleRecordsInDatabaseOrder) {
  ActionPlanReviewScreen* s = open("[]");
  const ActionPlanPickLists& l = s->pickLists();
  auto ids = [](const auto& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id;
    return out;
  };
  EXPECT_EQ(ids(l.bankAccounts), (QStringList{"chk", "sav"}));
  EXPECT_EQ(ids(l.cards), QStringList{"card"});
  EXPECT_EQ(ids(l.loans), QStringList{"loan"});
  EXPECT_TRUE(ids(l.categories).contains("food"));
  EXPECT_FALSE(ids(l.categories).contains("hid"));
  EXPECT_EQ(ids(l.investmentAccounts), QStringList{"inv"});
}

TEST_F(ReviewEditTest, PickingAnAccountInTheSheetFreesApply) {
  ActionPlanReviewScreen* s = open(
      R"([{"action":"add_bank_snapshot","account_hint":"Nowhere Bank","balance":10,"as_of_date":"2026-01-31","confidence":0.9},)"
      R"({"action":"add_expense","merchant":"Cafe","amount":4,"date":"2026-01-02","confidence":0.9}])");
  // One unmatched action holds back the whole plan: the bank snapshot names an account that does
  // not exist, and Apply is disabled although the expense beside it is complete.
  ASSERT_FALSE(s->applyButton()->isEnabled());
  EditActionSheet* sheet = tapRow(s, 0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Edit Bank Snapshot");
  // The hidden "Closed Account" is not offered, and neither is "None", as an account is required
  // for a snapshot.
  EXPECT_EQ(entries(sheet->picker("Account")), (QStringList{"Main Checking", "Rainy Day"}));
  choose(sheet->picker("Account"), "Main Checking");
  sheet->field("Balance")->setText("2,000.25");
  click(sheet->saveButton());
  pumpEvents();
  EXPECT_EQ(topOverlay(window.get()), nullptr);
  EXPECT_TRUE(s->applyButton()->isEnabled());
  // Picking the account counts the snapshot in again, so both actions are ready and the line about
  // unmatched ones disappears.
  EXPECT_EQ(s->applyButton()->text(), "Apply 2 records");
  EXPECT_FALSE(s->unmatchedLine()->isVisibleTo(s));
  // The row shows the edit; the review does not match again.
  EXPECT_EQ(actionRowTitle(*s->actions()[0]), "Nowhere Bank  $2,000.25");
  EXPECT_EQ(s->actions()[0]->resolvedAccountId, QString("chk"));
}

TEST_F(ReviewEditTest, RemoveClosesTheSheetAndDropsTheAction) {
  ActionPlanReviewScreen* s = open(
      R"([{"action":"add_expense","merchant":"Keep","amount":1,"date":"2026-01-02","confidence":0.3},)"
      R"({"action":"add_expense","merchant":"Drop","amount":2,"date":"2026-01-02","confidence":0.9}])");
  EditActionSheet* sheet = tapRow(s, 1);
  ASSERT_NE(sheet, nullptr);
  click(sheet->removeButton());
  pumpEvents();
  EXPECT_EQ(topOverlay(window.get()), nullptr);
  ASSERT_EQ(s->actions().size(), 1u);
  EXPECT_EQ(actionAs<AddExpenseAction>(s->actions()[0])->merchant, "Keep");
  // The check marks must shrink in step with the actions. Dropping the mark of the wrong index
  // would leave true here, and "Keep" would be applied without the user having chosen it.
  EXPECT_EQ(s->checked(), std::vector<bool>{false});
  EXPECT_EQ(s->applyButton()->text(), "No actions selected");

  // A dismissed sheet changes nothing, and the page redraws all the same.
  sheet = tapRow(s, 0);
  ASSERT_NE(sheet, nullptr);
  sheet->field("Amount")->setText("50");
  // A press beside the sheet dismisses it as Escape does: the typed 50 is thrown away and the
  // amount stays 1.
  pressOutside(topOverlay(window.get()));
  pumpEvents();
  EXPECT_EQ(topOverlay(window.get()), nullptr);
  EXPECT_DOUBLE_EQ(actionAs<AddExpenseAction>(s->actions()[0])->amount, 1);
}

// Saves pictures of three kinds of sheet and of the error state, each at a narrow and a wide
// window size. The picture names combine the kind with the width.
TEST_F(ReviewEditTest, Gallery) {
  const QString actions =
      R"([{"action":"add_expense","merchant":"Whole Grocer","amount":82.4,"date":"2026-01-04","category_hint":"Groceries","confidence":0.9},)"
      R"({"action":"add_loan_payment","loan_hint":"Car Loan","payment_amount":300,"principal_portion":250,"interest_portion":50,"payment_date":"2026-01-05","confidence":0.8},)"
      R"({"action":"add_subscription","name":"Flix","amount":15.99,"billing_cycle":"monthly","billing_day":9,"card_hint":"Everyday","confidence":0.9}])";
  for (int width : {380, 1000}) {
    // The limit of 700 only picks the word in the picture name: 380 gives "narrow" and 1000 gives
    // "wide".
    const QString suffix = width < 700 ? QStringLiteral("narrow") : QStringLiteral("wide");
    ActionPlanReviewScreen* s = open(actions, width);
    // The numbers are positions in the JSON array above, so reordering the actions would put the
    // wrong name on a picture.
    const std::vector<std::pair<int, QString>> sheets = {{0, "expense"}, {1, "loan_payment"}, {2, "subscription"}};
    for (const auto& [index, name] : sheets) {
      EditActionSheet* sheet = tapRow(s, index);
      ASSERT_NE(sheet, nullptr);
      saveGalleryShot(window.get(), QStringLiteral("edit_action_sheet_") + name + "_" + suffix);
      // Closes the overlay directly without saving, so the actions stay as parsed for the next
      // picture.
      topOverlay(window.get())->finish();
      pumpEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The required-field errors as the user sees them.
    EditActionSheet* sheet = tapRow(s, 0);
    ASSERT_NE(sheet, nullptr);
    sheet->field("Amount")->setText("");
    // The blank amount makes this Save fail, which is what keeps the sheet open for the picture
    // and the overlay there to be closed afterwards.
    click(sheet->saveButton());
    saveGalleryShot(window.get(), QStringLiteral("edit_action_sheet_errors_") + suffix);
    topOverlay(window.get())->finish();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
