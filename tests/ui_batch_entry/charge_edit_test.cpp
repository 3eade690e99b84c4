// The card charge edit form: validators, what a save writes for paid and
// other charges, the reward override, "Apply to Category" and AI Suggest.
#include "batch_fixture.h"

#include "shared/widgets/bill_form_parts.h"
#include "features/expenses/ui/components/card_detail_edit_charge.h"

using namespace cw;
using namespace cw::test;

namespace {

// Exercises the charge edit form end to end: rows are added to the fixture database,
// showCcChargeEdit() puts the form in an overlay, and the tests fill its fields, save, and compare
// the stored columns. The callback passed by open() stores its answer in result, which stays empty
// as long as the form has not finished. rate() and liveRates() set up and read back the card's
// reward rates for the "Apply to Category" tests. AI Suggest gets its answers from reply and
// failure through a replaced backend, and SQL triggers force writes to fail where a test needs it.
class ChargeEditTest : public BatchEntryTest {
 protected:
  QString reply = QStringLiteral("healthcare");
  std::optional<QString> failure;
  // Three states: empty while the form has not reported, otherwise the saved flag it reported. An
  // EXPECT_FALSE on it therefore means "no answer yet", not "answered false".
  std::optional<QVariant> result;

  void SetUp() override {
    BatchEntryTest::SetUp();
    // The backend reads the members at call time, and failure wins over reply once it is set.
    AutoCategorizeService::setBackend({[](auto cb) { cb(true); }, [this](const QString&, auto onReply, auto onError) {
                                         if (failure) onError(*failure);
                                         else onReply(reply);
                                       }});
  }
  CcChargeRow rowOf(const QString& id) {
    for (const CcChargeRow& c : cards().charges())
      if (c.id == id) return c;
    ADD_FAILURE() << "no charge";
    return {};
  }
  // Returns null when no overlay came up or it holds no edit form. The width decides between
  // dialog and sheet.
  CardDetailEditCharge* open(const QString& id, int width = 1000) {
    makeShownWindow(width, 860);
    // Cleared before the form is shown, so an answer from an earlier form in the same test can't
    // pass for this one's.
    result.reset();
    showCcChargeEdit(window.get(), rowOf(id), [this](bool saved) { result = saved; });
    settle();
    ModalOverlay* o = topOverlay(window.get());
    return o ? o->findChild<CardDetailEditCharge*>() : nullptr;
  }
  // Without a category the rate is the card's base rate.
  QString rate(double percent, const std::optional<QString>& category, const QString& type = "category") {
    NewRewardRate r;
    r.cardId = cardId;
    r.rewardType = type;
    r.rewardPercent = percent;
    r.categoryId = category;
    return cards().insertRewardRate(r);
  }
  std::vector<std::pair<QString, double>> liveRates() {
    std::vector<std::pair<QString, double>> out;
    // A base rate has no category and is listed as "-", which sorts ahead of the category ids used
    // here.
    for (const CcRewardRateRow& r : cards().rewardRatesForCard(cardId))
      out.emplace_back(r.categoryId.value_or(QStringLiteral("-")), r.rewardPercent);
    // Sorting makes the comparisons independent of the order in which the rates are returned.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(ChargeEditRules, ValidatorsAndOverrideTexts) {
  struct Case {
    const char* amount;
    std::optional<QString> error;
  };
  // Blanks count as missing rather than invalid. Zero is refused but a negative amount passes,
  // since that is how a credit is entered, and a thousands separator is accepted.
  const Case cases[] = {{"", QStringLiteral("Amount is required")},
                        {"  ", QStringLiteral("Amount is required")},
                        {"0", QStringLiteral("Enter a valid amount")},
                        {"abc", QStringLiteral("Enter a valid amount")},
                        {"-12.50", std::nullopt},
                        {"1,250.00", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(chargeAmountError(QString::fromLatin1(c.amount)), c.error) << c.amount;
  EXPECT_EQ(chargeMerchantError(QStringLiteral("  ")), QStringLiteral("Merchant is required"));
  EXPECT_EQ(chargeMerchantError(QStringLiteral("Cafe")), std::nullopt);
  // Whole percents drop their decimals and others show two: 3.0 becomes "3" and 1.5 becomes
  // "1.50".
  EXPECT_EQ(rewardOverrideText(3.0), QStringLiteral("3"));
  EXPECT_EQ(rewardOverrideText(1.5), QStringLiteral("1.50"));
  EXPECT_EQ(rewardOverrideText(std::nullopt), QString());
  // A lone point or a blank means no override; neither is read as zero, which would be an override
  // of its own.
  EXPECT_EQ(parseRewardOverride(QStringLiteral(".")), std::nullopt);
  EXPECT_EQ(parseRewardOverride(QStringLiteral(" ")), std::nullopt);
  EXPECT_EQ(parseRewardOverride(QStringLiteral("2.5")), 2.5);
}

TEST_F(ChargeEditTest, StartsFromTheCharge) {
  const QString credit = addCharge(QStringLiteral("Refund"), -25, localMs(2026, 6, 1, 9));
  cards().updateChargeRewardPercent(credit, 3.0);
  CardDetailEditCharge* form = open(credit);
  ASSERT_TRUE(form);
  // The field keeps the minus sign, unlike the detail, which shows a credit with a plus. Saving
  // the text as it stands must give the same amount.
  EXPECT_EQ(form->amountField()->text(), QStringLiteral("-25.00"));
  EXPECT_EQ(form->rewardField()->text(), QStringLiteral("3"));
  EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("paidSummary")));
}

TEST_F(ChargeEditTest, UnchangedSaveStoresLocalMidnightAndCreditsGetTheirType) {
  // The time of 10:15 is there so that the cut to midnight shows in the stored date.
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 9, 10, 15), "grocery-food");
  CardDetailEditCharge* form = open(charge);
  ASSERT_TRUE(form);
  click(form->findChild<FormSubmitButton*>(QStringLiteral("saveCharge"))->button());
  settle();
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(scalar("SELECT charge_date FROM cc_charges WHERE id = ?", {charge}), localMs(2026, 6, 9));
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = ?", {charge}), QStringLiteral("grocery-food"));

  form = open(charge);
  // The sign alone turns the charge into a credit: the save stores the type "statement_credit"
  // along with -12.5.
  form->amountField()->setText(QStringLiteral("-12.50"));
  // Saved as no override, so the column stays NULL and the save isn't blocked.
  form->rewardField()->setText(QStringLiteral("."));
  form->save();
  settle();
  EXPECT_DOUBLE_EQ(real("SELECT amount FROM cc_charges WHERE id = ?", {charge}), -12.5);
  EXPECT_EQ(text("SELECT cashback_type FROM cc_charges WHERE id = ?", {charge}), QStringLiteral("statement_credit"));
  EXPECT_EQ(text("SELECT CAST(manual_reward_percent AS TEXT) FROM cc_charges WHERE id = ?", {charge}), std::nullopt);

  form = open(charge);
  // The comma must be dropped in parsing: "1,250.00" is stored as 1250.
  form->amountField()->setText(QStringLiteral("1,250.00"));
  form->rewardField()->setText(QStringLiteral("3"));
  form->save();
  settle();
  EXPECT_DOUBLE_EQ(real("SELECT amount FROM cc_charges WHERE id = ?", {charge}), 1250);
  EXPECT_DOUBLE_EQ(real("SELECT manual_reward_percent FROM cc_charges WHERE id = ?", {charge}), 3);
}

TEST_F(ChargeEditTest, InvalidFieldsWriteNothing) {
  const QString charge = addCharge(QStringLiteral("Cafe"), 12, localMs(2026, 6, 9, 10));
  CardDetailEditCharge* form = open(charge);
  // Two fields are wrong at once; the unchanged merchant in the table shows that not even part of
  // the form was written.
  form->amountField()->setText(QStringLiteral("0"));
  form->merchantField()->clear();
  form->save();
  settle();
  EXPECT_FALSE(result);
  EXPECT_TRUE(topOverlay(window.get()));
  EXPECT_EQ(text("SELECT merchant FROM cc_charges WHERE id = ?", {charge}), QStringLiteral("Cafe"));
  bool said = false;
  // Visibility is checked besides the text, because an error label could exist and still be
  // hidden.
  for (QLabel* l : form->findChildren<QLabel*>()) said |= l->isVisible() && l->text() == "Enter a valid amount";
  EXPECT_TRUE(said);
}

TEST_F(ChargeEditTest, PaidChargeWritesOnlyTheNotesWhenTheCategoryStays) {
  const QString payment = addPayment();
  const QString paid = *text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {payment});
  CardDetailEditCharge* form = open(paid);
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("paidSummary")));
  // For a paid charge these getters return null, so code using them has to check first.
  EXPECT_FALSE(form->merchantField());
  EXPECT_FALSE(form->rewardField());
  EXPECT_FALSE(form->applyButton());
  // A category write would fail the save.
  db().customStatement(
      "CREATE TRIGGER no_category BEFORE UPDATE OF category_id ON cc_charges "
      "BEGIN SELECT RAISE(ABORT, 'category written'); END",
      {}, {});
  // The spaces at both ends are trimmed before storing. A successful save also shows that the
  // trigger never fired, so category_id was left out of the update.
  form->notesField()->setText(QStringLiteral("  split with Sam "));
  form->save();
  settle();
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(text("SELECT notes FROM cc_charges WHERE id = ?", {paid}), QStringLiteral("split with Sam"));
}

TEST_F(ChargeEditTest, ApplyToCategoryReplacesOnlyThatCategorysRates) {
  const QString charge = addCharge(QStringLiteral("Grocer"), 40, localMs(2026, 6, 9, 10), "grocery-food");
  // One rate for the charge's own category, one for another and one base rate: only the first may
  // change.
  rate(1.5, QStringLiteral("grocery-food"));
  rate(3, QStringLiteral("gas-transport"));
  rate(1, std::nullopt);  // the base rate
  CardDetailEditCharge* form = open(charge);
  // Zero is enough to enable the button, but applying it is refused with a message, before any
  // rate or the charge is touched.
  form->rewardField()->setText(QStringLiteral("0"));
  EXPECT_TRUE(form->applyButton()->isEnabled());
  form->applyToCategory();
  settle();
  EXPECT_EQ(snackText(window.get()), QStringLiteral("Enter a reward percent to apply"));
  EXPECT_EQ(liveRates().size(), 3u);
  EXPECT_EQ(text("SELECT CAST(manual_reward_percent AS TEXT) FROM cc_charges WHERE id = ?", {charge}), std::nullopt);

  form->rewardField()->setText(QStringLiteral("2"));
  click(form->applyButton());
  settle();
  EXPECT_EQ(result, QVariant(true));
  using Rate = std::pair<QString, double>;
  // The 1.5 of the charge's category became 2 and was not joined by a second entry; the other two
  // rates are as they were.
  EXPECT_EQ(liveRates(), (std::vector<Rate>{{"-", 1}, {"gas-transport", 3}, {"grocery-food", 2}}));
  // Applying also stores the percent on the charge itself, not just on the category.
  EXPECT_DOUBLE_EQ(real("SELECT manual_reward_percent FROM cc_charges WHERE id = ?", {charge}), 2);

  // The button needs a category and a percent.
  const QString plain = addCharge(QStringLiteral("Misc"), 5, localMs(2026, 6, 9, 10));
  // This charge has no category, so the button stays disabled even with a percent filled in.
  form = open(plain);
  form->rewardField()->setText(QStringLiteral("2"));
  EXPECT_FALSE(form->applyButton()->isEnabled());
}

TEST_F(ChargeEditTest, AFailedRateInsertKeepsTheOldRates) {
  const QString charge = addCharge(QStringLiteral("Grocer"), 40, localMs(2026, 6, 9, 10), "grocery-food");
  rate(1.5, QStringLiteral("grocery-food"));
  CardDetailEditCharge* form = open(charge);
  // Added after rate() has stored the old rate, as the trigger aborts every later insert into that
  // table.
  db().customStatement(
      "CREATE TRIGGER fail_rate BEFORE INSERT ON cc_reward_rates BEGIN SELECT RAISE(ABORT, 'disk full'); END", {},
      {});
  form->rewardField()->setText(QStringLiteral("2"));
  form->applyToCategory();
  settle();
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error: ")));
  using Rate = std::pair<QString, double>;
  // The old 1.5 must survive the failed insert. Removing it and adding the new rate have to stand
  // or fall together, or an error would leave the category without a rate.
  EXPECT_EQ(liveRates(), (std::vector<Rate>{{"grocery-food", 1.5}}));
  EXPECT_FALSE(result);
  // The button is usable again, so the user can retry from the same form.
  EXPECT_TRUE(form->applyButton()->isEnabled());
}

TEST_F(ChargeEditTest, AiSuggestOnlySelects) {
  const QString charge = addCharge(QStringLiteral("Pharmacy"), 20, localMs(2026, 6, 9, 10));
  CardDetailEditCharge* form = open(charge);
  ASSERT_TRUE(form->suggestButton()->isVisibleTo(form));
  form->aiSuggestCategory();
  pumpEvents(8);
  EXPECT_EQ(form->categoryId(), QStringLiteral("healthcare"));
  // The suggestion only changes the selection in the form; the column stays NULL until a save.
  EXPECT_EQ(text("SELECT category_id FROM cc_charges WHERE id = ?", {charge}), std::nullopt);
  failure = QStringLiteral("offline");
  form->aiSuggestCategory();
  pumpEvents(8);
  EXPECT_EQ(snackText(window.get()), QStringLiteral("AI suggest failed. Please try again."));
}

TEST_F(ChargeEditTest, Gallery) {
  const QString charge = addCharge(QStringLiteral("Grocer"), 40, localMs(2026, 6, 9, 10), "grocery-food");
  const QString payment = addPayment();
  const QString paid = *text("SELECT id FROM cc_charges WHERE payment_id = ? LIMIT 1", {payment});
  for (int width : {1000, 420}) {
    // The 600 here only picks the file name; the form chooses its own layout from the window
    // width.
    const QString suffix = width > 600 ? QStringLiteral("_dialog") : QStringLiteral("_sheet");
    ASSERT_TRUE(open(charge, width));
    saveGalleryShot(window.get(), QStringLiteral("card_charge_edit") + suffix);
    ASSERT_TRUE(open(paid, width));
    saveGalleryShot(window.get(), QStringLiteral("card_charge_edit_paid") + suffix);
  }
}

}  // namespace
