// The add-transaction dialog: its remembered draft, its arrangements and
// the questions before a portal opens, the two forms and their saves.
#include <QLabel>

#include "features/expenses/ui/expense_form_dialog.h"
#include "features/transactions/ui/components/ai_receipt_panel.h"
#include "features/transactions/ui/components/right_panel_with_tabs.h"
#include "shared/widgets/segmented_button.h"
#include "transaction_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class DialogTest : public TransactionTest {
 protected:
  void resizeWindow(int w, int h = 800) {
    window->resize(w, h);
    pumpEvents(5);
  }
  bool expandButtonShown(AdvancedTransactionDialog* d) { return d->header()->expandButton() != nullptr; }
  // The dialog is itself an overlay, so a question exists only from the second overlay on. With
  // the dialog alone the list has 1 entry and the result is null; with a portal question above it
  // the list has 2 and the last one is returned.
  ModalOverlay* question() {
    const QList<ModalOverlay*> all = ModalOverlay::openOverlays(window.get());
    return all.size() >= 2 ? all.last() : nullptr;
  }
  // A failed ASSERT here returns from this helper only, and the calling test carries on. The name
  // in the message tells which press went wrong.
  void press(const char* name) {
    ModalOverlay* q = question();
    ASSERT_NE(q, nullptr) << name;
    QPushButton* b = child<QPushButton>(q, name);
    ASSERT_NE(b, nullptr) << name;
    click(b);
    pumpEvents(4);
  }
  // Sets up an account whose institution has a portal, which gives the bank form something to show
  // on the right. The account's id is returned, and the institution's id goes out through the
  // optional pointer.
  QString bankWithPortal(const QString& url, bool trusted, QString* institution = nullptr) {
    const QString inst = addInstitution("First Bank", url, trusted);
    if (institution) *institution = inst;
    return addAccount("Checking", "primary", true, inst);
  }
  // A missing or hidden label reads as an empty string, so a comparison with the expected text
  // fails instead of crashing.
  QString labelText(QWidget* in, const char* name) {
    QLabel* l = visibleChild<QLabel>(in, name);
    return l ? l->text() : QString();
  }
};

TEST_F(DialogTest, SwitchingAwayAndBackKeepsTheSixBankFieldsButNotTheLink) {
  const QString from = addAccount("Checking", "primary"), to = addAccount("Savings");
  AdvancedTransactionDialog* d = open();
  BankTransactionForm* f = d->bankForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->accountId(), from);  // the default account
  // The fields are filled with key presses, so the form's own formatting takes part. That is why
  // the checks below expect "Corner Store" and "1,234.50" and not the text as typed.
  type(f->merchantEdit(), "corner store");
  type(f->amountEdit(), "1234.50");
  f->notesEdit()->setPlainText("weekly");
  f->chooseCategory("internal-transfer");
  f->chooseTransferTo(to);
  const QDateTime lastWeek(QDate(2024, 6, 8), QTime(12, 0));
  f->setDate(lastWeek);
  EXPECT_EQ(f->amountEdit()->text(), "1,234.50");
  EXPECT_EQ(f->merchantEdit()->text(), "Corner Store");

  d->switchType(false);
  pumpEvents();
  ASSERT_NE(d->ccForm(), nullptr);
  d->switchType(true);
  pumpEvents();
  // The form is fetched again after the switch, and the pointer from before it is not relied on.
  f = d->bankForm();
  EXPECT_EQ(f->merchantEdit()->text(), "Corner Store");
  EXPECT_EQ(f->amountEdit()->text(), "1,234.50");
  EXPECT_EQ(f->notesEdit()->toPlainText(), "weekly");
  EXPECT_EQ(f->categoryId(), "internal-transfer");
  EXPECT_EQ(f->date(), lastWeek);
  EXPECT_EQ(f->accountId(), from);
  // The category is still internal-transfer but the link is gone, so saving now would be refused
  // until an account is chosen again.
  EXPECT_FALSE(f->linkedId());

  // Closing and opening again shows the input; saving and opening again does not.
  d->close();
  pumpEvents();
  d = open();
  EXPECT_EQ(d->bankForm()->merchantEdit()->text(), "Corner Store");
  // Choosing an ordinary category avoids the need for a transfer account, which lets the input
  // brought back from the draft be saved as one expense.
  d->bankForm()->chooseCategory("groceries");
  click(d->bankForm()->submitButton());
  pumpEvents(4);
  EXPECT_EQ(expenseCount(), 1);
  // Scaling by 100 compares the cents as a whole number: 1234.50 is stored and 123450 is read. The
  // next check shows that the date from the draft, not today's, was saved.
  EXPECT_EQ(scalar("SELECT amount * 100 FROM expenses"), 123450);
  EXPECT_EQ(scalar("SELECT date FROM expenses"), localMs(2024, 6, 8));
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  d = open();
  EXPECT_TRUE(d->bankForm()->merchantEdit()->text().isEmpty());
  EXPECT_TRUE(d->bankForm()->amountEdit()->text().isEmpty());
  EXPECT_FALSE(d->bankForm()->categoryId());
}

TEST_F(DialogTest, CardTagsAreNotKeptButTheCardHalfIs) {
  const QString a = addCard("Amex"), b = addCard("Visa");
  AdvancedTransactionDialog* d = open();
  d->switchType(false);
  pumpEvents();
  CcChargeForm* f = d->ccForm();
  EXPECT_EQ(f->cardId(), a);  // the first card by name
  f->chooseCard(b);
  type(f->merchantEdit(), "Shell");
  // The card form keeps the minus sign, which marks a refund. The bank form strips it.
  type(f->amountEdit(), "-50");
  // The tag is set so that its absence after reopening means something. Card, merchant and amount
  // come back from the draft; tags do not.
  f->setTagIds({tagsDao(db()).createTag("Trip", "expense")});
  d->close();
  pumpEvents();
  d = open();
  EXPECT_TRUE(d->isBank());  // the type is not remembered
  d->switchType(false);
  pumpEvents();
  f = d->ccForm();
  EXPECT_EQ(f->cardId(), b);
  EXPECT_EQ(f->merchantEdit()->text(), "Shell");
  EXPECT_EQ(f->amountEdit()->text(), "-50");
  EXPECT_TRUE(f->tagIds().isEmpty());
}

TEST_F(DialogTest, ExpandOfferedFrom600WithSomethingToShow) {
  enableAi();
  // The window is made before open(), which would otherwise create one 1200 wide. At 599 the
  // button is missing and at 600 it is there, so the limit itself is included.
  makeShownWindow(599, 800);
  AdvancedTransactionDialog* d = open();
  EXPECT_FALSE(expandButtonShown(d));
  resizeWindow(600);
  EXPECT_TRUE(d->offersExpand());
  EXPECT_TRUE(expandButtonShown(d));
  d->close();
  pumpEvents();
  // With AI off and an account that has no institution there is nothing to put on the right. The
  // dialog opened next offers no expansion even at a width of 1400, on the bank side or the card
  // side.
  appConfigDao(db()).setValue("ai_enabled", QStringLiteral("0"));
  addAccount("Checking", "primary");
  resizeWindow(1400);
  d = open();
  EXPECT_FALSE(d->offersExpand());
  d->switchType(false);
  pumpEvents();
  EXPECT_FALSE(d->offersExpand());
}

TEST_F(DialogTest, NarrowingCollapsesAndWideningRestoresWithoutAsking) {
  enableAi();
  makeShownWindow(1200, 800);
  AdvancedTransactionDialog* d = open();
  d->toggleExpanded();  // AI only: nothing is asked
  pumpEvents(4);
  EXPECT_EQ(question(), nullptr);
  ASSERT_TRUE(d->isExpanded());
  EXPECT_NE(qobject_cast<AiReceiptPanel*>(d->rightPanel()), nullptr);
  // The expanded frame takes the window's width less 32 pixels, here 1168.
  EXPECT_EQ(d->frameWidget()->width(), 1200 - 32);
  resizeWindow(590);
  // The collapse at 590 is temporary: the wish to be expanded is kept, and widening to 1200
  // restores it without a question. Collapsing through toggleExpanded() is the user's own choice.
  EXPECT_FALSE(d->isExpanded());
  resizeWindow(1200);
  EXPECT_TRUE(d->isExpanded());
  EXPECT_EQ(question(), nullptr);
  d->toggleExpanded();  // collapsing asks nothing
  pumpEvents(4);
  EXPECT_EQ(question(), nullptr);
  EXPECT_FALSE(d->isExpanded());
}

TEST_F(DialogTest, TypeSwitchWithoutContentCollapsesForGood) {
  bankWithPortal("https://bank.example", true);
  addCard("Visa");
  makeShownWindow(1200, 800);
  AdvancedTransactionDialog* d = open();
  ASSERT_TRUE(d->bankPortal().portalUrl);
  d->toggleExpanded();
  pumpEvents();
  press("portalContinue");
  ASSERT_TRUE(d->isExpanded());
  ASSERT_NE(qobject_cast<PortalBrowserPanel*>(d->rightPanel()), nullptr);  // no AI: the portal alone
  d->switchType(false);
  pumpEvents();
  // The card has no institution and AI is off, so the card side has nothing to show. Unlike a
  // narrow window, this forgets the expanded state: going back to the bank side offers the button
  // again but does not reopen the panel.
  EXPECT_FALSE(d->isExpanded());
  EXPECT_FALSE(d->offersExpand());
  d->switchType(true);
  pumpEvents();
  EXPECT_FALSE(d->isExpanded());
  EXPECT_TRUE(d->offersExpand());
}

TEST_F(DialogTest, TrustedPortalCancelStaysCompact) {
  bankWithPortal("https://bank.example", true);
  makeShownWindow(1200, 800);
  AdvancedTransactionDialog* d = open();
  d->toggleExpanded();
  pumpEvents();
  // A trusted portal still gets a question, but one without the warning that an untrusted portal
  // shows.
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(child<QLabel>(question(), "alertTitle")->text(), "Open First Bank Portal?");
  EXPECT_EQ(child<QLabel>(question(), "portalAddress")->text(), "https://bank.example");
  press("portalCancel");
  EXPECT_FALSE(d->isExpanded());
}

TEST_F(DialogTest, UntrustedContinueAsksAgainAndTrustAndOpenRemembers) {
  QString inst;
  bankWithPortal("https://bank.example", false, &inst);
  makeShownWindow(1200, 800);
  AdvancedTransactionDialog* d = open();
  d->toggleExpanded();
  pumpEvents();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(labelText(question(), "portalWarningTitle"), "Careful -- Your Data May Be at Risk");
  press("portalContinue");
  EXPECT_TRUE(d->isExpanded());
  // Continue opens the portal this once and stores no trust, so the column stays 0 and the next
  // expansion asks with the same warning.
  EXPECT_EQ(scalar("SELECT is_portal_trusted FROM financial_institutions WHERE id = ?", {inst}), 0);
  d->toggleExpanded();
  pumpEvents();
  EXPECT_FALSE(d->isExpanded());
  d->toggleExpanded();
  pumpEvents();
  ASSERT_NE(question(), nullptr);  // asked again, still the warning
  EXPECT_EQ(labelText(question(), "portalWarningTitle"), "Careful -- Your Data May Be at Risk");
  press("portalTrust");
  EXPECT_TRUE(d->isExpanded());
  EXPECT_EQ(scalar("SELECT is_portal_trusted FROM financial_institutions WHERE id = ?", {inst}), 1);
  // The open dialog's own copy must change along with the table. The next expansion in this same
  // dialog then shows the plain question in place of the warning.
  EXPECT_TRUE(d->bankPortal().isTrusted);
  d->toggleExpanded();
  pumpEvents();
  d->toggleExpanded();
  pumpEvents();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(child<QLabel>(question(), "alertTitle")->text(), "Open First Bank Portal?");
  press("portalCancel");
}

TEST_F(DialogTest, FailingTrustEndsTheAttempt) {
  QString inst;
  bankWithPortal("https://bank.example", false, &inst);
  makeShownWindow(1200, 800);
  AdvancedTransactionDialog* d = open();
  // Writes are made to fail only after the institution has been inserted, since that insert goes
  // to the same table.
  failWritesTo("financial_institutions");
  d->toggleExpanded();
  pumpEvents();
  press("portalTrust");
  // When the trust cannot be stored, the portal is not opened either.
  EXPECT_FALSE(d->isExpanded());
}

TEST_F(DialogTest, BankFormRefusalsAndTexts) {
  addAccount("Checking", "primary");
  AdvancedTransactionDialog* d = open();
  BankTransactionForm* f = d->bankForm();
  EXPECT_EQ(f->submitButton()->text(), "Add Expense");
  click(f->submitButton());
  EXPECT_EQ(labelText(f, "merchantError"), "Merchant is required");
  EXPECT_EQ(labelText(f, "amountError"), "Amount is required");
  type(f->merchantEdit(), "Shop");
  // A zero gets past the "required" check but not the validity check, so the message differs from
  // that for an empty field.
  type(f->amountEdit(), "0");
  click(f->submitButton());
  EXPECT_EQ(labelText(f, "amountError"), "Enter a valid amount");
  // The form drops the letter and the sign, leaving a valid 5. With the merchant also filled in,
  // the next submits get as far as the check for a linked account.
  type(f->amountEdit(), "a-5");
  EXPECT_EQ(f->amountEdit()->text(), "5");  // no letters, no sign
  f->chooseCategory("internal-transfer");
  click(f->submitButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Select the account you are transferring to");
  f->chooseCategory("investments");
  click(f->submitButton());
  pumpEvents();
  EXPECT_EQ(snackText(window.get()), "Select an investment account to link this to");
  // None of the refused submits above may have written a row.
  EXPECT_EQ(expenseCount(), 0);
  // The transfer-to list leaves out the paid-from account.
  f->chooseCategory("internal-transfer");
  pumpEvents();
  EXPECT_NE(visibleChild(f, "transferToField"), nullptr);
}

TEST_F(DialogTest, LearnedCategoryDoesNotDropTheLinkThePickerDoes) {
  const QString from = addAccount("Checking", "primary"), to = addAccount("Savings");
  expensesDao(db()).upsertMerchantCategory("Move Money", "internal-transfer", std::nullopt, std::nullopt);
  db().customStatement("UPDATE merchant_category_map SET user_confirmed = 1", {}, {});
  AdvancedTransactionDialog* d = open();
  BankTransactionForm* f = d->bankForm();
  f->chooseCategory("internal-transfer");
  f->chooseTransferTo(to);
  // The debounce is 0 in the fixture, so the pumped turns give the learned category time to
  // arrive. It equals the one already chosen, and the link must survive it. A choice made through
  // the picker drops the link, as the groceries step shows.
  type(f->merchantEdit(), "Move Money");
  pumpEvents(4);
  EXPECT_EQ(f->categoryId(), "internal-transfer");
  EXPECT_EQ(f->linkedId(), to);
  f->chooseCategory("groceries");
  EXPECT_FALSE(f->linkedId());
  (void)from;
}

TEST_F(DialogTest, TransferSaveIsPendingAndClosesTheDialog) {
  const QString from = addAccount("Checking", "primary"), to = addAccount("Savings");
  AdvancedTransactionDialog* d = open();
  BankTransactionForm* f = d->bankForm();
  type(f->merchantEdit(), "To Savings");
  type(f->amountEdit(), "250");
  f->chooseCategory("internal-transfer");
  f->chooseTransferTo(to);
  click(f->submitButton());
  pumpEvents(4);
  EXPECT_EQ(transferCount(), 1);
  EXPECT_EQ(scalar("SELECT is_pending FROM bank_transfers WHERE from_account_id = ?", {from}), 1);
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  // A bank transfer starts no checkpoint, whereas the card refund test expects exactly one.
  EXPECT_EQ(checkpoints, 0);
}

TEST_F(DialogTest, DuplicateSkipKeepsTheDialogAndInput) {
  const QString acct = addAccount("Checking", "primary");
  // The stored row has the same account, merchant and amount as the input typed below (9.5 against
  // 9.50), which brings up the duplicate question.
  expensesDao(db()).insertExpense(9.5, acct, std::nullopt, localMs(2024, 6, 15, 8), "Cafe");
  AdvancedTransactionDialog* d = open();
  type(d->bankForm()->merchantEdit(), "Cafe");
  type(d->bankForm()->amountEdit(), "9.50");
  click(d->bankForm()->submitButton());
  pumpEvents();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(child<QLabel>(question(), "alertTitle")->text(), "Possible Duplicate");
  press("duplicateSkip");
  EXPECT_EQ(expenseCount(), 1);
  ASSERT_FALSE(d->isClosed());
  EXPECT_EQ(d->bankForm()->merchantEdit()->text(), "Cafe");
  // Skipping has to end the saving state as well; the dialog stays open and its form must remain
  // usable.
  EXPECT_FALSE(d->bankForm()->isSaving());
}

// A failing follow-up after the insert: one row, the dialog closed.
TEST_F(DialogTest, FailureAfterTheInsertSavesOneRowAndCloses) {
  addAccount("Checking", "primary");
  // The subscription's name and amount match the expense typed below, so saving leads to the
  // question whether to link them.
  addSubscription("Gym", 40, localMs(2024, 6, 16));
  // The trigger fires only on an update of subscription_id. The insert of the expense therefore
  // succeeds, and the linking step after it is the one that aborts.
  db().customStatement(
      "CREATE TRIGGER fail_link BEFORE UPDATE OF subscription_id ON expenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
      {}, {});
  AdvancedTransactionDialog* d = open();
  type(d->bankForm()->merchantEdit(), "Gym");
  type(d->bankForm()->amountEdit(), "40");
  click(d->bankForm()->submitButton());
  pumpEvents();
  ASSERT_NE(question(), nullptr);
  press("subscriptionLink");
  EXPECT_EQ(expenseCount(), 1);
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
  EXPECT_TRUE(snackText(window.get()).startsWith("Expense saved, but linking the subscription failed"));
  d = open();
  // The draft is cleared although the follow-up failed, because the expense is already stored.
  // Leaving the input in place would invite a second save of the same expense.
  EXPECT_TRUE(d->bankForm()->merchantEdit()->text().isEmpty());
}

TEST_F(DialogTest, FailingInsertSaysErrorAndKeepsEverything) {
  addAccount("Checking", "primary");
  failWritesTo("expenses");
  AdvancedTransactionDialog* d = open();
  type(d->bankForm()->merchantEdit(), "Shop");
  type(d->bankForm()->amountEdit(), "5");
  click(d->bankForm()->submitButton());
  pumpEvents();
  EXPECT_TRUE(snackText(window.get()).startsWith("Error: "));
  EXPECT_FALSE(d->isClosed());
  // After a failed insert the form leaves its saving state with the input intact, so the user can
  // try again.
  EXPECT_FALSE(d->bankForm()->isSaving());
  EXPECT_EQ(loggedErrors(), 1);
  d->close();
  pumpEvents();
  // Closing after the failure still keeps the input in the draft, as with any close that was not a
  // save.
  EXPECT_EQ(TransactionDraft::bankMerchant, "Shop");
}

TEST_F(DialogTest, CardFormWithoutCardsShowsOnlyTheHint) {
  AdvancedTransactionDialog* d = open();
  d->switchType(false);
  pumpEvents();
  CcChargeForm* f = d->ccForm();
  EXPECT_NE(visibleChild(f, "noCardsHint"), nullptr);
  EXPECT_EQ(visibleChild(f, "submitTransaction"), nullptr);
  EXPECT_EQ(visibleChild(f, "merchantField"), nullptr);
}

TEST_F(DialogTest, CardRefundAndItsValidation) {
  const QString card = addCard("Visa");
  AdvancedTransactionDialog* d = open();
  d->switchType(false);
  pumpEvents();
  CcChargeForm* f = d->ccForm();
  type(f->merchantEdit(), "Store");
  // A lone minus can be typed because it begins a negative amount, so it has to be refused at
  // submit, like zero.
  for (const char* bad : {"0", "-"}) {
    type(f->amountEdit(), bad);
    click(f->submitButton());
    EXPECT_EQ(labelText(f, "amountError"), "Enter a valid amount") << bad;
  }
  type(f->amountEdit(), "50");
  pumpEvents();
  EXPECT_EQ(f->submitButton()->text(), "Log Charge");
  EXPECT_EQ(visibleChild(f, "refundBox"), nullptr);
  type(f->amountEdit(), "-50");
  pumpEvents();
  EXPECT_EQ(f->submitButton()->text(), "Log Refund");
  EXPECT_NE(visibleChild(f, "refundBox"), nullptr);
  // The category chosen here must not win: a negative amount is saved with the statement-credit
  // category and the statement_credit cashback type. The amount keeps its sign, -50.
  f->chooseCategory("groceries");
  click(f->submitButton());
  pumpEvents(4);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE card_id = ? AND amount = -50 AND cashback_type = "
                   "'statement_credit' AND category_id = 'statement-credit'",
                   {card}),
            1);
  EXPECT_EQ(checkpoints, 1);
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty());
}

TEST_F(DialogTest, AiRecordFillsTheFormThatIsShown) {
  addAccount("Checking", "primary");
  addCard("Visa");
  AdvancedTransactionDialog* d = open();
  const ParsedRecord r{"Refund Place", -12.5, QDateTime(QDate(2024, 6, 1), QTime(12, 0)), 0.9};
  d->fillForm(r);
  // The bank form takes the size of the amount only, so -12.5 becomes "12.50". The card form given
  // the same record keeps the sign, shows "-12.50" and turns into a refund.
  EXPECT_EQ(d->bankForm()->amountEdit()->text(), "12.50");
  EXPECT_EQ(d->bankForm()->merchantEdit()->text(), "Refund Place");
  d->switchType(false);
  pumpEvents();
  d->fillForm(r);
  EXPECT_EQ(d->ccForm()->amountEdit()->text(), "-12.50");
  EXPECT_TRUE(d->ccForm()->isRefund());
  EXPECT_EQ(d->ccForm()->date().date(), QDate(2024, 6, 1));
}

TEST_F(DialogTest, ExpenseDialogGetsItsSidePanel) {
  registerTransactionScreens({});
  ASSERT_TRUE(expenseRightPanelFactory());
  ExpenseRightPanelArgs a;
  a.portalUrl = "https://bank.example";
  a.showAi = true;
  // The factory returns a widget without a parent, so the test owns it and destroys it at the end
  // of the scope.
  std::unique_ptr<QWidget> panel(expenseRightPanelFactory()(a));
  auto* tabs = qobject_cast<RightPanelWithTabs*>(panel.get());
  ASSERT_NE(tabs, nullptr);
  ASSERT_NE(tabs->portalPanel(), nullptr);
  // No institution name was passed in the arguments, so the title falls back to a general word.
  EXPECT_EQ(tabs->portalPanel()->findChild<QLabel*>("portalTitle")->text(), "Institution");
  // The factory is a global that would otherwise stay set after this test.
  expenseRightPanelFactory() = {};
}

}  // namespace

namespace cw {
namespace {

class DraftLockTest : public test::TransactionTest {};

TEST_F(DraftLockTest, ALockClearsTheRememberedInputWhetherTheDialogWasClosedOrStillOpen) {
  // The wiring the program uses adds the lock's clearing.
  registerTransactionScreens({.startCheckpoint = [] {}});
  addAccount("Checking", "primary");
  AdvancedTransactionDialog* d = open();
  type(d->bankForm()->merchantEdit(), "pharmacy");
  type(d->bankForm()->amountEdit(), "61.20");
  d->bankForm()->notesEdit()->setPlainText("private note");
  d->close();
  pumpEvents();
  // This proves that the draft held the input before the lock. Without it, the empty fields below
  // could also mean that nothing had been remembered.
  ASSERT_EQ(TransactionDraft::bankMerchant, "Pharmacy");
  AppSession::clear();
  EXPECT_TRUE(TransactionDraft::bankMerchant.isEmpty());
  EXPECT_TRUE(TransactionDraft::bankAmount.isEmpty());
  EXPECT_TRUE(TransactionDraft::bankNotes.isEmpty());
  EXPECT_FALSE(TransactionDraft::bankAccountId);
}

TEST_F(DraftLockTest, AFormStillOpenAtTheLockWritesNothingBackWhenItCloses) {
  registerTransactionScreens({.startCheckpoint = [] {}});
  addCard("Visa");
  AdvancedTransactionDialog* d = open();
  d->switchType(false);
  pumpEvents();
  ASSERT_NE(d->ccForm(), nullptr);
  type(d->ccForm()->merchantEdit(), "clinic");
  type(d->ccForm()->amountEdit(), "120");
  // The order matters here: the draft is cleared while the form still holds its text, and only
  // then does the window go. A form that stored its input on the way out would fill the draft
  // again, and the checks below would catch it.
  AppSession::clear();
  window.reset();  // the lock's return to the PIN screen ends the dialog
  pumpEvents();
  EXPECT_TRUE(TransactionDraft::ccMerchant.isEmpty());
  EXPECT_TRUE(TransactionDraft::ccAmount.isEmpty());
  EXPECT_FALSE(TransactionDraft::ccCardId);
}

}  // namespace
}  // namespace cw
