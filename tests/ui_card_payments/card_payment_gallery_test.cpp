// Renders the card payment screens and sheets to PNG files under
// test-output/gallery, narrow and wide.
#include "card_payment_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Opens the payment and batch screens at narrow and wide sizes and saves a picture of each state.
// Each test stores its data first, opens a screen through the fixture, then selects a charge or
// opens a sheet and takes the next shot. The tests make no checks on values of their own; a run is
// useful for the pictures it leaves.
class CardPaymentGalleryTest : public CardPaymentTest {
 protected:
  void SetUp() override {
    CardPaymentTest::SetUp();
    // A rate for the card, so that charges without a percent of their own have a card rule to fall
    // back on.
    NewRewardRate base;
    base.cardId = cardId;
    base.rewardType = QStringLiteral("category");
    base.rewardPercent = 1.5;
    cards().insertRewardRate(base);
  }
  void selectFirst(BatchChargesBody* body, int index = 0) {
    // This is a toggle: calling it again for the same charge would close the inline card.
    body->toggle(body->charges().at(index));
    pumpEvents();
  }
};

TEST_F(CardPaymentGalleryTest, PaymentScreenWideSummaryAndBanner) {
  const QString id = addPayment();
  auto* screen = openScreen<PaymentBatchScreen>(payment(id), 1200, 760);
  saveGalleryShot(window.get(), QStringLiteral("card_payment_wide_summary"));
  selectFirst(screen->body());
  saveGalleryShot(window.get(), QStringLiteral("card_payment_wide_inline_card"));
}

TEST_F(CardPaymentGalleryTest, PaymentScreenNarrowWithCard) {
  const QString id = addPayment();
  // Either of the two charges may get the note, as the query has no order. It is written before
  // the screen opens, so the first shot has it.
  cards().updateChargeNotes(*text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {id}),
                            QStringLiteral("Weekly groceries for the long weekend"));
  auto* screen = openScreen<PaymentBatchScreen>(payment(id), 420, 900);
  saveGalleryShot(window.get(), QStringLiteral("card_payment_narrow"));
  selectFirst(screen->body());
  saveGalleryShot(window.get(), QStringLiteral("card_payment_narrow_inline_card"));
}

TEST_F(CardPaymentGalleryTest, BatchScreenWideAndNarrow) {
  const QString id = addBatch(true);
  // Changed before either screen is opened, so both sizes show the flag.
  db().customStatement("UPDATE cc_charges SET subscription_flag = 'annual' WHERE merchant = 'Airline Tickets'", {},
                       {"cc_charges"});
  auto* wide = openScreen<CcBatchDetailScreen>(batch(id), 1200, 760);
  saveGalleryShot(window.get(), QStringLiteral("card_batch_wide_summary"));
  selectFirst(wide->body(), 1);
  saveGalleryShot(window.get(), QStringLiteral("card_batch_wide_inline_card_credit"));
  // Opens a second window and stack for the same batch. The fixture's stack now means this one.
  auto* narrow = openScreen<CcBatchDetailScreen>(batch(id), 420, 900);
  saveGalleryShot(window.get(), QStringLiteral("card_batch_narrow"));
  selectFirst(narrow->body());
  saveGalleryShot(window.get(), QStringLiteral("card_batch_narrow_inline_card"));
}

TEST_F(CardPaymentGalleryTest, Sheets) {
  const QString id = addPayment("pending", QStringLiteral("Spring Break"));
  for (int width : {420, 1100}) {
    // Chooses the file name alone: 420 gives _narrow and 1100 gives _wide, so the second pass
    // doesn't overwrite the first one's pictures.
    const QString suffix = width < 600 ? QStringLiteral("_narrow") : QStringLiteral("_wide");
    auto* screen = openScreen<PaymentBatchScreen>(payment(id), width, 820);
    screen->showEditSheet();
    saveGalleryShot(window.get(), QStringLiteral("card_payment_edit_sheet") + suffix);
    // Closed without saving, so the next sheet isn't drawn over this one and the second pass
    // starts from the same payment.
    topOverlay(window.get())->finish();
    pumpEvents();
    // The notes and reward sheets are opened from the inline card, which exists only while a
    // charge is selected.
    selectFirst(screen->body());
    screen->body()->inlineCard()->editNotes();
    saveGalleryShot(window.get(), QStringLiteral("card_charge_notes_sheet") + suffix);
    topOverlay(window.get())->finish();
    pumpEvents();
    screen->body()->inlineCard()->editRewardPercent();
    saveGalleryShot(window.get(), QStringLiteral("card_charge_reward_sheet") + suffix);
    topOverlay(window.get())->finish();
    pumpEvents();
    // Left open at the end of the pass; the next pass takes its shots in a window of its own.
    screen->confirmBankPayment();
    saveGalleryShot(window.get(), QStringLiteral("card_payment_post_dialog") + suffix);
  }
}

}  // namespace
