// The cleared-charges body both payment screens share: layout by the body's
// width, the list and summary, the selection and the inline charge card.
#include <QScrollArea>

#include "card_payment_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Checks the charges body through the batch screen that hosts it: how it splits at different
// widths, what the list and summary add up to, and how selecting a charge swaps the summary for
// the inline card. openBatch() must run first, as it fills in the screen and body that the other
// helpers read. Tests then tap rows by merchant name, edit through the sheets the card opens, and
// compare labels with the stored columns. A derived fixture adds a scripted categorize backend for
// the last tests.
class ChargesBodyTest : public CardPaymentTest {
 protected:
  QString batchId;
  CcBatchDetailScreen* screen = nullptr;
  BatchChargesBody* body = nullptr;

  void openBatch(int stackWidth = 1200) {
    batchId = addBatch();
    // The window stays 1200 wide and the stack alone is resized, so a layout that went by the
    // window would show up.
    screen = openScreen<CcBatchDetailScreen>(batch(batchId), 1200);
    stack->setGeometry(0, 0, stackWidth, 800);
    pumpEvents(8);
    body = screen->body();
  }
  // Returns a reference, so there is no null to give back: an unknown merchant throws and fails
  // the test.
  const CcChargeRow& row(const QString& merchant) {
    for (const CcChargeRow& c : body->charges())
      if (c.merchant == merchant) return c;
    throw std::runtime_error("no such charge");
  }
  // Null when the list has no row for the merchant, which tests also use to show that a charge is
  // absent.
  BatchChargeRow* rowWidget(const QString& merchant) {
    for (BatchChargeRow* r : body->list()->rows())
      if (r->charge().merchant == merchant) return r;
    return nullptr;
  }
  // Taps toggle: a second tap on the same merchant takes the selection away.
  void tap(const QString& merchant) {
    BatchChargeRow* r = rowWidget(merchant);
    ASSERT_TRUE(r) << merchant.toStdString();
    click(r);
    pumpEvents(8);
  }
  // Null while no charge is selected. Fetch it again after each tap instead of keeping the
  // pointer.
  ChargeDetailInlineCard* card() { return body->inlineCard(); }
  // An empty text means that the rewards row isn't shown at all, which differs from a row showing
  // $0.00.
  QString rewardsText() {
    auto* r = visibleChild<BatchDetailRow>(card(), QStringLiteral("rewardsRow"));
    return r ? r->value() : QString();
  }
  QString actionText(const char* name) {
    auto* b = visibleChild<QPushButton>(card(), QString::fromLatin1(name));
    return b ? b->text() : QString();
  }
};

TEST_F(ChargesBodyTest, LayoutFollowsTheBodyWidthNotTheWindow) {
  openBatch(700);  // the window is 1200 wide
  EXPECT_FALSE(body->isWide());
  EXPECT_FALSE(body->summary());
  ASSERT_TRUE(body->list());
  // The same body is resized both ways, so it has to rebuild its layout while open. 900 is wide
  // and 819 is narrow again, which puts the switch somewhere above 819.
  stack->setGeometry(0, 0, 900, 800);
  pumpEvents(8);
  EXPECT_TRUE(body->isWide());
  ASSERT_TRUE(body->summary());
  // In the wide layout the list has a fixed width and the summary gets the rest.
  EXPECT_EQ(body->list()->width(), 340);
  stack->setGeometry(0, 0, 819, 800);
  pumpEvents(8);
  EXPECT_FALSE(body->isWide());
}

TEST_F(ChargesBodyTest, ListCountTotalSummaryOrderAndCreditsInGreen) {
  openBatch();
  // The refund it spent on the Airline Tickets is the card's credit: no row
  // of what the batch paid. The rows and the summary are its own 400.
  EXPECT_EQ(child<QLabel>(body->list(), "chargesCount")->text(), QStringLiteral("(2)"));
  EXPECT_EQ(child<QLabel>(body->list(), "chargesTotal")->text(), QStringLiteral("$400.00"));
  EXPECT_FALSE(rowWidget(QStringLiteral("Hotel Refund")));
  // Names and totals are gathered apart and belong together by position. Entertainment is 420 less
  // the 60 refund, 360, and with the 40 for groceries that makes the grand total of 400.
  QStringList names, sums;
  for (QLabel* l : body->summary()->findChildren<QLabel*>(QStringLiteral("summaryName"))) names << l->text();
  for (QLabel* l : body->summary()->findChildren<QLabel*>(QStringLiteral("summaryTotal"))) sums << l->text();
  EXPECT_EQ(names, (QStringList{"Entertainment", "Grocery & Food"}));
  EXPECT_EQ(sums, (QStringList{"$360.00", "$40.00"}));
  EXPECT_EQ(child<QLabel>(body->summary(), "summaryGrandTotal")->text(), QStringLiteral("$400.00"));
  // No row of this batch is a credit, so the label is made directly. It has no parent, hence the
  // owning pointer. A stored -60.0 is shown as +$60.00, with the sign turned round.
  std::unique_ptr<QLabel> refund(makeChargeAmountLabel(-60.0, TextRole::BodyMedium));
  EXPECT_EQ(refund->text(), QStringLiteral("+$60.00"));
  EXPECT_TRUE(refund->property("credit").toBool());
  EXPECT_TRUE(refund->styleSheet().contains(QStringLiteral("#4caf50"), Qt::CaseInsensitive));
  auto* plain = rowWidget(QStringLiteral("Coffee Corner"))->findChild<QLabel*>(QStringLiteral("chargeAmount"));
  EXPECT_FALSE(plain->property("credit").toBool());
}

TEST_F(ChargesBodyTest, EmptyBatchShowsZeroCountAndTotalAndASummaryOfOnlyItsTotal) {
  // No charge has been added to the card at this point, so the batch has nothing to clear.
  // openBatch() would add three.
  const QString id = cards().confirmPayment(cardId, false, localMs(2024, 6, 1), 0.0);
  screen = openScreen<CcBatchDetailScreen>(batch(id));
  body = screen->body();
  EXPECT_EQ(child<QLabel>(body->list(), "chargesCount")->text(), QStringLiteral("(0)"));
  EXPECT_EQ(child<QLabel>(body->list(), "chargesTotal")->text(), QStringLiteral("$0.00"));
  ASSERT_TRUE(body->summary());
  EXPECT_TRUE(body->summary()->findChildren<QLabel*>(QStringLiteral("summaryName")).isEmpty());
  EXPECT_EQ(child<QLabel>(body->summary(), "summaryGrandTotal")->text(), QStringLiteral("$0.00"));
}

TEST_F(ChargesBodyTest, SelectionTogglesReplacesTheSummaryAndFades) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  ASSERT_TRUE(card());
  EXPECT_FALSE(body->summary());
  // The pointer is used across the next tap too, so the list has to keep its row widgets when the
  // selection changes.
  BatchChargeRow* selected = rowWidget(QStringLiteral("Coffee Corner"));
  // The highlight fades over time; the test waits up to two seconds for its end value instead of
  // reading it at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return selected->highlight() == 1.0; }, 2000));
  tap(QStringLiteral("Coffee Corner"));
  EXPECT_FALSE(card());
  EXPECT_TRUE(body->summary());
  EXPECT_TRUE(QTest::qWaitFor([&] { return selected->highlight() == 0.0; }, 2000));
  tap(QStringLiteral("Airline Tickets"));
  ASSERT_TRUE(card());
  // The card's own close button must clear the selection just as a second tap does.
  click(visibleChild<QToolButton>(card(), QStringLiteral("closeInlineCard")));
  pumpEvents(8);
  EXPECT_FALSE(body->selected());
}

TEST_F(ChargesBodyTest, AChargeThatLeavesTheListLosesTheSelection) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  // Hides the charge behind the screen's back, and refresh() then reloads the list. The selected
  // charge is no longer in it, so the card must give way to the summary and the count drop from 2
  // to 1.
  cards().hideCharge(row(QStringLiteral("Coffee Corner")).id);
  body->refresh();
  pumpEvents(8);
  EXPECT_FALSE(body->selected());
  EXPECT_FALSE(card());
  EXPECT_TRUE(body->summary());
  EXPECT_EQ(child<QLabel>(body->list(), "chargesCount")->text(), QStringLiteral("(1)"));
}

TEST_F(ChargesBodyTest, NarrowBodyShowsCardAboveTheListInOneColumn) {
  openBatch(500);
  tap(QStringLiteral("Airline Tickets"));
  ASSERT_TRUE(card());
  EXPECT_FALSE(body->summary());
  // Both positions are mapped to the screen, because the y of a widget is relative to its own
  // parent and the two could not be compared otherwise.
  EXPECT_LT(card()->mapTo(screen, QPoint()).y(), body->list()->mapTo(screen, QPoint()).y());
  // The list has no scroll area of its own here.
  EXPECT_FALSE(body->list()->findChild<QScrollArea*>());
}

TEST_F(ChargesBodyTest, BlankNotesAreStoredAsNullAndOfferAddNotes) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  EXPECT_EQ(actionText("notesAction"), QStringLiteral("Add Notes"));
  // Turns null if the card is destroyed. Comparing it with card() after the save thus shows that
  // the reload updated the same card instead of building a new one.
  QPointer<ChargeDetailInlineCard> first(card());
  ASSERT_TRUE(card()->editNotes());
  auto* sheet = topSheet<EditChargeNotesSheet>();
  ASSERT_TRUE(sheet);
  // Spaces at both ends are cut before storing: this is saved as "team lunch".
  sheet->notesEdit()->setText(QStringLiteral("  team lunch  "));
  sheet->save();
  pumpEvents(8);
  const QString id = row(QStringLiteral("Coffee Corner")).id;
  EXPECT_EQ(text("SELECT notes FROM cc_charges WHERE id = ?", {id}), QStringLiteral("team lunch"));
  // The reload kept the same card with its state.
  EXPECT_EQ(card(), first.data());
  EXPECT_EQ(card()->notes(), std::optional<QString>(QStringLiteral("team lunch")));
  EXPECT_EQ(actionText("notesAction"), QStringLiteral("Edit Notes"));
  EXPECT_TRUE(rowWidget(QStringLiteral("Coffee Corner"))->findChild<QLabel*>(QStringLiteral("chargeNotes")));

  card()->editNotes();
  sheet = topSheet<EditChargeNotesSheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->notesEdit()->text(), QStringLiteral("team lunch"));
  // Cut in the same way, this leaves nothing, and nothing is stored as NULL rather than as an
  // empty text. The action then offers to add notes again.
  sheet->notesEdit()->setText(QStringLiteral("   "));
  sheet->save();
  pumpEvents(8);
  EXPECT_EQ(text("SELECT notes FROM cc_charges WHERE id = ?", {id}), std::nullopt);
  EXPECT_EQ(card()->notes(), std::nullopt);
  EXPECT_EQ(actionText("notesAction"), QStringLiteral("Add Notes"));
  EXPECT_FALSE(visibleChild<QLabel>(card(), QStringLiteral("cardNotes")));
}

TEST_F(ChargesBodyTest, RewardOfZeroIsStoredAndShownWithItsStar) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  // This test stores no reward rate for the card, so at first there is no percent to show.
  EXPECT_TRUE(rewardsText().isEmpty());
  EXPECT_EQ(actionText("rewardAction"), QStringLiteral("Set Reward %"));
  card()->editRewardPercent();
  auto* sheet = topSheet<EditChargeRewardSheet>();
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->field()->text().isEmpty());
  // With no percent of its own on the charge there is nothing to clear, so the sheet has no such
  // button.
  EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("clearRewardOverride")));
  sheet->field()->setText(QStringLiteral("0"));
  sheet->save();
  pumpEvents(8);
  EXPECT_EQ(real("SELECT manual_reward_percent FROM cc_charges WHERE id = ?", {row("Coffee Corner").id}), 0.0);
  // Zero is a real value and not the same as none: with none the row would be missing. The star
  // marks a percent set on the charge itself.
  EXPECT_EQ(rewardsText(), QStringLiteral("$0.00 (0.0%) *"));
  EXPECT_EQ(actionText("rewardAction"), QStringLiteral("Edit Reward %"));
}

TEST_F(ChargesBodyTest, ClearingTheOwnPercentFallsBackToTheCardRule) {
  NewRewardRate base;
  base.cardId = cardId;
  base.rewardType = QStringLiteral("category");
  base.rewardPercent = 2.0;
  // Stored before the batch is opened, so the body has the rule when it first loads.
  cards().insertRewardRate(base);
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  // The card rule gives 2% of 40.00, which is 0.80, without a star as it isn't the charge's own
  // percent.
  EXPECT_EQ(rewardsText(), QStringLiteral("$0.80 (2.0%)"));
  card()->editRewardPercent();
  auto* sheet = topSheet<EditChargeRewardSheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(child<QLabel>(sheet, "rewardRule")->text(),
            QStringLiteral("Card rule: 2.0%. Enter a value to override for this charge only."));
  sheet->field()->setText(QStringLiteral("5"));
  sheet->save();
  pumpEvents(8);
  // The charge's own percent wins over the card rule: 5% of 40.00 is 2.00.
  EXPECT_EQ(rewardsText(), QStringLiteral("$2.00 (5.0%) *"));

  card()->editRewardPercent();
  sheet = topSheet<EditChargeRewardSheet>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->field()->text(), QStringLiteral("5"));
  click(child(sheet, "clearRewardOverride"));
  pumpEvents(8);
  // Clearing stores NULL, not 0, and that is what lets the 2% rule apply again.
  EXPECT_EQ(text("SELECT manual_reward_percent FROM cc_charges WHERE id = ?", {row("Coffee Corner").id}),
            std::nullopt);
  EXPECT_EQ(card()->manualRewardPercent(), std::nullopt);
  EXPECT_EQ(rewardsText(), QStringLiteral("$0.80 (2.0%)"));
}

TEST_F(ChargesBodyTest, RewardSheetRefusesLettersAndNegativesAndStaysOpen) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  // An empty field is refused too. Removing a percent goes through the clear button, not through
  // saving a blank.
  for (const char* typed : {"abc", "-1", ""}) {
    card()->editRewardPercent();
    auto* sheet = topSheet<EditChargeRewardSheet>();
    ASSERT_TRUE(sheet);
    sheet->field()->setText(QString::fromLatin1(typed));
    sheet->save();
    pumpEvents(8);
    EXPECT_EQ(snackText(window.get()), QStringLiteral("Enter a valid percentage, e.g. 1.5")) << typed;
    EXPECT_TRUE(topSheet<EditChargeRewardSheet>()) << typed;
    // A refused save leaves the sheet open, so it is closed here before the next round opens a new
    // one.
    topOverlay(window.get())->finish();
    pumpEvents(8);
  }
  EXPECT_EQ(text("SELECT manual_reward_percent FROM cc_charges WHERE id = ?", {row("Coffee Corner").id}),
            std::nullopt);
  // Built without an overlay, just to read the text the field starts with: a whole percent has no
  // decimals, 2.0 giving "2", while 1.5 is given two, "1.50".
  EditChargeRewardSheet whole(QStringLiteral("x"), 2.0, std::nullopt, true);
  EXPECT_EQ(whole.field()->text(), QStringLiteral("2"));
  EditChargeRewardSheet half(QStringLiteral("x"), 1.5, 1.5, true);
  EXPECT_EQ(half.field()->text(), QStringLiteral("1.50"));
}

TEST_F(ChargesBodyTest, FailedSheetWritesStayOpenSayItAndChangeNothing) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  // Comes after openBatch(), which has to write charges itself.
  failWritesTo(QStringLiteral("cc_charges"));
  card()->editNotes();
  auto* notes = topSheet<EditChargeNotesSheet>();
  ASSERT_TRUE(notes);
  notes->notesEdit()->setText(QStringLiteral("lost?"));
  notes->save();
  pumpEvents(8);
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving notes: ")));
  EXPECT_TRUE(topSheet<EditChargeNotesSheet>());
  EXPECT_EQ(card()->notes(), std::nullopt);
  // The button must be usable again after the failure, so that the user can try once more with the
  // text still in the sheet.
  EXPECT_TRUE(child<QPushButton>(notes, "submitButton")->isEnabled());
}

// Replaces the categorize backend with one that answers at once, inside the call, from the fields
// below. A test changes reply or failure between clicks to choose the next outcome.
class AutoCategorizeTest : public ChargesBodyTest {
 protected:
  QString reply = QStringLiteral("healthcare");
  // When set, it takes precedence over reply and the request ends in an error.
  std::optional<QString> failure;
  // Counts the requests that reach the backend, so a test can show that none was made.
  int requests = 0;
  void SetUp() override {
    ChargesBodyTest::SetUp();
    // The first callable reports true straight away; the second gives the answer. They hold the
    // fixture's pointer, which is why the base TearDown() clears the backend.
    AutoCategorizeService::setBackend({[](auto cb) { cb(true); },
                                       [this](const QString&, auto onReply, auto onError) {
                                         ++requests;
                                         if (failure)
                                           onError(*failure);
                                         else
                                           onReply(reply);
                                       }});
  }
};

TEST_F(AutoCategorizeTest, NotOfferedOnACreditWhoseCategoryFollowsItsType) {
  openBatch();
  // The refund the batch spent is no row of it: its card as a charge's detail shows it.
  std::optional<CcChargeRow> refund;
  // Taken from the card's charges and not from the body, whose list leaves the refund out.
  for (const CcChargeRow& c : cards().charges(cardId))
    if (c.merchant == QStringLiteral("Hotel Refund")) refund = c;
  ASSERT_TRUE(refund);
  ChargeDetailInlineCard credit(*refund, {}, {});
  pumpEvents(8);
  EXPECT_FALSE(credit.autoCategorizeOffered());
  EXPECT_FALSE(credit.findChild<QPushButton*>(QStringLiteral("autoCategorize")));
  // Called directly although no button is offered: the method itself has to refuse, and the
  // request count stays at 0.
  credit.autoCategorize();
  EXPECT_EQ(requests, 0);
  tap(QStringLiteral("Coffee Corner"));
  EXPECT_TRUE(visibleChild<QPushButton>(card(), QStringLiteral("autoCategorize")));
}

TEST_F(AutoCategorizeTest, SuggestionIsWrittenAndShownNoneOrFailureIsSaid) {
  openBatch();
  tap(QStringLiteral("Coffee Corner"));
  click(visibleChild<QPushButton>(card(), QStringLiteral("autoCategorize")));
  pumpEvents(8);
  const QString id = row(QStringLiteral("Coffee Corner")).id;
  // The column holds the category's id, "healthcare", while the card shows its name, "Healthcare".
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = ?", {id}), QStringLiteral("healthcare"));
  auto* category = visibleChild<BatchDetailRow>(card(), QStringLiteral("categoryRow"));
  ASSERT_TRUE(category);
  EXPECT_EQ(category->value(), QStringLiteral("Healthcare"));
  // The button must be enabled again once a request is done, or the clicks below would do nothing.
  EXPECT_TRUE(visibleChild<QPushButton>(card(), QStringLiteral("autoCategorize"))->isEnabled());

  // A reply that matches no category is not an error: it gets its own message.
  reply = QStringLiteral("no idea");
  click(visibleChild<QPushButton>(card(), QStringLiteral("autoCategorize")));
  pumpEvents(8);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("No matching category found."));
  failure = QStringLiteral("provider down");
  // Taken just before the failing request, so the check below sees exactly one new log entry,
  // whatever was logged earlier.
  const qint64 logged = loggedErrors();
  click(visibleChild<QPushButton>(card(), QStringLiteral("autoCategorize")));
  pumpEvents(8);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Auto-categorize failed. Please try again."));
  EXPECT_EQ(loggedErrors(), logged + 1);
  // The category from the first reply survives both the unmatched reply and the failed request.
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = ?", {id}), QStringLiteral("healthcare"));
}

}  // namespace
