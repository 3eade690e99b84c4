// The card payment screen: title, pending banner, confirm and revert, the
// edit sheet.
#include "card_payment_fixture.h"
#include "features/expenses/ui/components/source_account_tile.h"

using namespace cw;
using namespace cw::test;

namespace {

class PaymentScreenTest : public CardPaymentTest {};

TEST_F(PaymentScreenTest, TitleIsNameElseDateAndAmount) {
  // The same screen is opened for a named payment and for one whose name is two spaces. The second
  // title must come from the date and the amount of the row.
  const QString named = addPayment("pending", QStringLiteral("Disney Trip Payoff"));
  auto* screen = openScreen<PaymentBatchScreen>(payment(named));
  EXPECT_EQ(screen->title(), QStringLiteral("Disney Trip Payoff"));
  const QString blank = addPayment("pending", QStringLiteral("  "));
  auto* second = new PaymentBatchScreen(payment(blank));
  stack->pushPage(second);
  EXPECT_EQ(second->title(), QStringLiteral("Jun 10, 2024 \u00B7 $100.00"));
}

TEST_F(PaymentScreenTest, BannerOnlyForAPaymentPendingAtOpening) {
  for (const char* status : {"pending", "confirmed", "reverted"}) {
    const QString id = addPayment(QString::fromLatin1(status));
    auto* screen = openScreen<PaymentBatchScreen>(payment(id));
    // The loop covers the three statuses, and the banner's presence must equal the status being
    // pending. The status is streamed into the message because the loop runs all cases under one
    // test name.
    EXPECT_EQ(screen->findChild<PendingPostingBanner*>() != nullptr, QLatin1String(status) == u"pending") << status;
    // The paying account's tile shows wherever the account is visible.
    EXPECT_TRUE(screen->findChild<SourceAccountTile*>()) << status;
  }
}

TEST_F(PaymentScreenTest, NoSourceTileWithoutAVisibleAccount) {
  const QString id = addPayment();
  // The reference is removed before payment(id) reads the row, so the screen is built from a
  // payment without an account.
  db().customStatement("UPDATE cc_payments SET source_bank_account_id = NULL WHERE id = ?", {id}, {"cc_payments"});
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  EXPECT_FALSE(screen->findChild<SourceAccountTile*>());
  const QString hidden = addPayment();
  // This payment still points at its account, but the account is now hidden. That must suppress
  // the tile just as a missing reference does.
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = ?", {accountId}, {"bank_accounts"});
  auto* second = new PaymentBatchScreen(payment(hidden));
  stack->pushPage(second);
  EXPECT_FALSE(second->findChild<SourceAccountTile*>());
}

TEST_F(PaymentScreenTest, ConfirmSetsDatesAndStatusKeepsBankStatusThenCloses) {
  const QString id = addPayment();
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  // QPointer becomes null when the widget is deleted. The last check can therefore accept both
  // outcomes of closing, a screen already destroyed or one merely off the stack, without touching
  // freed memory.
  QPointer<PaymentBatchScreen> alive(screen);
  click(visibleChild<QPushButton>(screen, QStringLiteral("confirmPosting")));
  pumpEvents();
  ModalOverlay* prompt = topOverlay(window.get());
  ASSERT_TRUE(prompt);
  // Confirming a card payment asks for a date but not for an amount, so the prompt must come
  // without its amount field.
  EXPECT_FALSE(prompt->findChild<QLineEdit*>(QStringLiteral("postAmount")));
  pressInTop("postSubmit");
  // Today keeps the current hour and minute.
  const qint64 posted = localMs(2024, 6, 15, 12, 30);
  // The payment and its expense must carry the same moment. Both move from June 10, 9:00, to the
  // test clock's June 15, 12:30.
  EXPECT_EQ(scalar("SELECT payment_date FROM cc_payments WHERE id = ?", {id}), posted);
  EXPECT_EQ(text("SELECT bank_payment_status FROM cc_payments WHERE id = ?", {id}), QStringLiteral("confirmed"));
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE cc_payment_id = ?", {id}), posted);
  // The payment row and the expense row each have their own status column. Confirming changes the
  // payment's bank_payment_status and leaves the expense's bank_status pending.
  EXPECT_EQ(text("SELECT bank_status FROM expenses WHERE cc_payment_id = ?", {id}), QStringLiteral("pending"));
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Bank payment confirmed."));
  // The message is already readable at this point, but the closing is checked after one more turn
  // of the event loop.
  pumpEvents();
  EXPECT_TRUE(!alive || !onStack(alive));
}

TEST_F(PaymentScreenTest, RevertHidesExpensesAndReopensWhatThePaymentPaid) {
  const QString id = addPayment();
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  QPointer<PaymentBatchScreen> alive(screen);
  click(visibleChild<QPushButton>(screen, QStringLiteral("revertPosting")));
  pumpEvents();
  ModalOverlay* ask = topOverlay(window.get());
  ASSERT_TRUE(ask);
  pressInTop("confirmAccept");
  // The query counts visible rows, because reverting marks the expense as hidden. A check on the
  // total number of rows would not describe what reverting does.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE cc_payment_id = ? AND is_hidden = 0", {id}), 0);
  // The link to the payment has to go as well as the paid status. A charge that kept its
  // payment_id would still belong to the reverted payment.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE payment_id = ?", {id}), 0);
  // The payment paid both whole: both are open again for all of it.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'billed' AND paid_amount IS NULL"), 2);
  // The card's own statistics must agree with the rows: the two reopened charges add up to the
  // full 100 again.
  EXPECT_DOUBLE_EQ(cards().getCardWithStatsById(cardId)->pendingBilledTotal, 100.0);
  EXPECT_EQ(text("SELECT bank_payment_status FROM cc_payments WHERE id = ?", {id}), QStringLiteral("reverted"));
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Payment reverted. Charges reopened."));
  pumpEvents();
  EXPECT_TRUE(!alive || !onStack(alive));
}

TEST_F(PaymentScreenTest, FailedConfirmOrRevertWritesNothingAndKeepsTheScreen) {
  const QString id = addPayment();
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  // Writes fail from here on, after the payment has been stored and the screen opened. The two
  // apply methods are then called directly, which skips the date prompt and the question and goes
  // straight to the writes.
  failWritesTo(QStringLiteral("cc_payments"));
  screen->applyConfirm(QDateTime(QDate(2024, 6, 14), QTime(12, 0)));
  screen->applyRevert();
  pumpEvents();
  EXPECT_TRUE(onStack(screen));
  // A failure has to end the busy state on both the screen and its banner. Otherwise the buttons
  // would stay disabled and the user could not try again.
  EXPECT_FALSE(screen->isBusy());
  ASSERT_TRUE(screen->banner());
  EXPECT_FALSE(screen->banner()->isBusy());
  EXPECT_TRUE(visibleChild<QPushButton>(screen, QStringLiteral("confirmPosting"))->isEnabled());
  // Neither of the two success messages may appear when nothing was written.
  EXPECT_TRUE(snackText(window.get()).isEmpty());
  // Each ran in one transaction: the expense kept its date and stayed visible.
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE cc_payment_id = ? AND is_hidden = 0", {id}),
            localMs(2024, 6, 10, 9));
  // Both charges still belong to the payment and are still paid, so the failed revert did not
  // release them before its write to cc_payments failed.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE payment_id = ? AND status = 'paid'", {id}), 2);
  EXPECT_EQ(text("SELECT bank_payment_status FROM cc_payments WHERE id = ?", {id}), QStringLiteral("pending"));
}

TEST_F(PaymentScreenTest, BusyBannerDisablesBothActions) {
  // The first argument starts the banner in the busy state, and the two actions are empty because
  // no button is pressed here. While busy the confirm button also loses its text, and
  // setBusy(false) has to bring back both the text and the enabled state.
  PendingPostingBanner banner(true, [] {}, [] {});
  EXPECT_FALSE(child(&banner, "confirmPosting")->isEnabled());
  EXPECT_FALSE(child(&banner, "revertPosting")->isEnabled());
  EXPECT_TRUE(child(&banner, "confirmPosting")->text().isEmpty());
  banner.setBusy(false);
  EXPECT_TRUE(child(&banner, "revertPosting")->isEnabled());
  EXPECT_EQ(child(&banner, "confirmPosting")->text(), QStringLiteral("Confirm"));
}

TEST_F(PaymentScreenTest, EditSheetTrimsStoresBlankAsNullAndTheScreenFollowsTheSave) {
  const QString id = addPayment();
  // The arguments after the id are category, name and notes. The payment starts without a name but
  // with a category and notes, so the sheet has something to prefill and something to preserve.
  cards().updatePaymentDetails(id, QStringLiteral("entertainment"), std::nullopt, QStringLiteral("old notes"));
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  ASSERT_TRUE(screen->showEditSheet());
  pumpEvents();
  auto* sheet = topSheet<EditBatchSheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->notesField()->text(), QStringLiteral("old notes"));
  EXPECT_EQ(sheet->categoryBox()->currentText(), QStringLiteral("Entertainment"));
  sheet->nameField()->setText(QStringLiteral("  Spring Break  "));
  // Notes made of spaces are trimmed to nothing and stored as NULL, not as an empty string. The
  // category was not touched in the sheet and must come through the save unchanged.
  sheet->notesField()->setText(QStringLiteral("   "));
  sheet->save();
  pumpEvents();
  EXPECT_EQ(text("SELECT name FROM cc_payments WHERE id = ?", {id}), QStringLiteral("Spring Break"));
  EXPECT_EQ(text("SELECT notes FROM cc_payments WHERE id = ?", {id}), std::nullopt);
  EXPECT_EQ(text("SELECT category_id FROM cc_payments WHERE id = ?", {id}), QStringLiteral("entertainment"));
  // The open screen shows the trimmed name without being reopened, so it takes its title from the
  // saved payment.
  EXPECT_EQ(screen->title(), QStringLiteral("Spring Break"));

  // A second edit starts from what was saved, not from the row as opened.
  ASSERT_TRUE(screen->showEditSheet());
  pumpEvents();
  auto* again = topSheet<EditBatchSheet>();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->nameField()->text(), QStringLiteral("Spring Break"));
  EXPECT_TRUE(again->notesField()->text().isEmpty());
  // Clearing the name is a valid edit: it is stored as NULL, and the title falls back to the date
  // and amount.
  again->nameField()->clear();
  again->save();
  pumpEvents();
  EXPECT_EQ(text("SELECT name FROM cc_payments WHERE id = ?", {id}), std::nullopt);
  EXPECT_EQ(screen->title(), QStringLiteral("Jun 10, 2024 \u00B7 $100.00"));
}

// A hidden category is missing from the choices, so the box can show nothing better than "None".
// If saving went by the box, editing any other field would silently remove the category. The sheet
// holds the original id beside the box and writes that back.
TEST_F(PaymentScreenTest, EditSheetKeepsACategoryItCannotList) {
  const QString id = addPayment();
  const QString gone = categoriesDao(db()).insertCategory(QStringLiteral("Old Trips"));
  cards().updatePaymentDetails(id, gone, QStringLiteral("Trip"), std::nullopt);
  db().customStatement("UPDATE categories SET is_hidden = 1 WHERE id = ?", {gone}, {"categories"});
  EditBatchSheet sheet(payment(id), {});
  EXPECT_EQ(sheet.categoryBox()->currentText(), QStringLiteral("None"));
  EXPECT_EQ(sheet.heldCategoryId(), std::optional<QString>(gone));
  sheet.save();
  EXPECT_EQ(text("SELECT category_id FROM cc_payments WHERE id = ?", {id}), gone);
}

TEST_F(PaymentScreenTest, EditSheetFailureKeepsItOpenAndReports) {
  const QString id = addPayment();
  auto* screen = openScreen<PaymentBatchScreen>(payment(id));
  screen->showEditSheet();
  pumpEvents();
  auto* sheet = topSheet<EditBatchSheet>();
  ASSERT_TRUE(sheet);
  // The failure is switched on after the sheet is open, so loading is unaffected and the save
  // itself is what fails. The sheet must then stay on top with the typed name not lost, while the
  // screen behind it keeps the old title.
  failWritesTo(QStringLiteral("cc_payments"));
  sheet->nameField()->setText(QStringLiteral("Trip"));
  sheet->save();
  pumpEvents();
  EXPECT_TRUE(topSheet<EditBatchSheet>());
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving payment: ")));
  EXPECT_EQ(screen->title(), QStringLiteral("Jun 10, 2024 \u00B7 $100.00"));
}

}  // namespace
