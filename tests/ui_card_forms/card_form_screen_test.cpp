// The card form on screen: saving, editing, refusals, configure mode.
#include <QSlider>

#include <QToolButton>
#include <QVBoxLayout>

#include "card_forms_fixture.h"
#include "shared/widgets/widget_helpers.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/card_auto_pay.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

// The helpers fill in and submit the real screen, and the tests read the table afterwards. Several
// screens can be opened in one test, all in the same window.
class CardFormScreen : public test::CardFormsTest {
 protected:
  AddEditCreditCardScreen* open(AddEditCreditCardOptions o = {}) {
    // Keeps a window the test has already made, so opening a second screen doesn't replace the
    // first one's window.
    if (!window) shownWindow(500);
    return pushScreen(new AddEditCreditCardScreen(std::move(o)));
  }
  // Picks by stored value, not by the text shown, since "amex" reads "American Express". Setting
  // the index from code doesn't emit activated, which Qt sends only for a user's choice, so it is
  // sent by hand.
  static void chooseNetwork(AddEditCreditCardScreen* s, const QString& value) {
    QComboBox* box = s->body()->networkBox();
    const int index = box->findData(value);
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }
  // Name, network and issuer are what a new card can't be saved without; the refusal tests below
  // leave them out one at a time.
  static void fillMinimum(AddEditCreditCardScreen* s, const QString& name) {
    typeInto(s->body()->nameEdit(), name);
    chooseNetwork(s, QStringLiteral("visa"));
    s->setInstitution(QStringLiteral("inst-local-bank"));
  }
  qint64 cardCount() { return count(QStringLiteral("SELECT COUNT(*) FROM credit_cards")); }
  // Pending events run first, because a screen that has just been closed may still be the current
  // one until then.
  bool isOpen(QWidget* s) {
    flush();
    return nav->currentWidget() == s;
  }
};

// The amount is stored per month, as typed; the yearly figure, 12.5 × 12 = 150, is only shown as a
// help text.
TEST_F(CardFormScreen, AMonthlyFeeShowsItsYearAndIsStoredWithItsDay) {
  auto* s = open();
  fillMinimum(s, QStringLiteral("Everyday"));
  // The toggle works both ways, so clicking it while the section is already open would hide the
  // fee fields.
  if (!s->state().showAdvanced) click(s->body()->findChild<QWidget*>(QStringLiteral("advancedToggle")));
  click(s->body()->feeTypes()->button(QStringLiteral("monthly")));
  typeInto(s->body()->feeEdit(), QStringLiteral("12.5"));
  EXPECT_EQ(s->body()->feeHelperShown(), QStringLiteral("= $150.00/yr"));
  s->body()->findChild<DaySlider*>(QStringLiteral("monthlyFeeDay"))->slider()->setValue(9);
  click(s->body()->submitButton());
  flush();
  ASSERT_EQ(cardCount(), 1);
  const QueryRow r = row(QStringLiteral("SELECT fee_type, annual_fee, fee_month, fee_day, apr, card_network, "
                                        "auto_pay_type, auto_pay_days_before, currency FROM credit_cards"));
  EXPECT_EQ(r.at(0).toText(), QStringLiteral("monthly"));
  EXPECT_DOUBLE_EQ(r.at(1).toReal(), 12.5);
  // A monthly fee has a day but no month, and an auto-pay of "none" is stored as an empty column,
  // not as that word. The reminder days are written all the same.
  EXPECT_TRUE(r.at(2).isNull());
  EXPECT_EQ(r.at(3).toInteger(), 9);
  EXPECT_TRUE(r.at(4).isNull());
  EXPECT_EQ(r.at(5).toText(), QStringLiteral("visa"));
  EXPECT_TRUE(r.at(6).isNull());
  EXPECT_EQ(r.at(7).toInteger(), 3);
  EXPECT_EQ(r.at(8).toText(), QStringLiteral("USD"));
  EXPECT_FALSE(isOpen(s));
}

// Saves a card, opens it for editing, changes two fields and checks that the rest comes through
// untouched.
TEST_F(CardFormScreen, EditRoundTripKeepsValuesAndWritesChanges) {
  CardFormInput in;
  in.name = QStringLiteral("Sapphire");
  in.institutionId = QStringLiteral("inst-local-bank");
  in.aprPercent = 24.99;
  in.feeType = QStringLiteral("annual");
  in.feeText = QStringLiteral("95");
  in.feeMonth = 3;
  in.feeDay = 14;
  in.budgetText = QStringLiteral("800");
  in.statementDay = 20;
  in.lastFour = QStringLiteral("4242");
  in.cardNetwork = QStringLiteral("amex");
  const QString id = insertCardWithRates(db(), in, {});
  // The issuer text is set directly in the table because the edit form doesn't write it; the last
  // check on it shows that saving leaves it alone.
  db().customStatement(QStringLiteral("UPDATE credit_cards SET issuer = 'Kept Issuer' WHERE id = ?"), {id},
                       {QStringLiteral("credit_cards")});
  const auto card = creditCardsDao(db()).getCardWithStatsById(id);
  ASSERT_TRUE(card);

  AddEditCreditCardOptions o;
  o.card = *card;
  auto* s = open(o);
  EXPECT_EQ(s->title(), QStringLiteral("Edit Card"));
  // The annual fee alone is enough to open the section.
  EXPECT_TRUE(s->state().showAdvanced);
  EXPECT_EQ(s->body()->nameEdit()->text(), QStringLiteral("Sapphire"));
  EXPECT_EQ(s->body()->lastFourEdit()->text(), QStringLiteral("4242"));
  EXPECT_EQ(s->body()->feeEdit()->text(), QStringLiteral("95.00"));
  EXPECT_EQ(s->body()->budgetEdit()->text(), QStringLiteral("800.00"));
  EXPECT_EQ(s->body()->networkBox()->currentText(), QStringLiteral("American Express"));
  ASSERT_TRUE(s->state().input.aprPercent);
  EXPECT_NEAR(*s->state().input.aprPercent, 24.99, 1e-9);
  EXPECT_EQ(s->body()->submitButton()->text(), QStringLiteral("Save"));

  // An emptied budget has to reach the row as no value. If an empty field were taken for
  // "unchanged", the old 800 would stay.
  s->body()->budgetEdit()->clear();
  retype(s->body()->nameEdit(), QStringLiteral("Sapphire Reserve"));
  click(s->body()->submitButton());
  flush();
  const QueryRow r = row(QStringLiteral("SELECT name, monthly_budget, statement_day, issuer, apr, fee_month FROM "
                                        "credit_cards WHERE id = ?"),
                         {id});
  EXPECT_EQ(r.at(0).toText(), QStringLiteral("Sapphire Reserve"));
  EXPECT_TRUE(r.at(1).isNull());
  EXPECT_EQ(r.at(2).toInteger(), 20);
  EXPECT_EQ(r.at(3).toText(), QStringLiteral("Kept Issuer"));
  EXPECT_NEAR(r.at(4).toReal(), 0.2499, 1e-12);
  EXPECT_EQ(r.at(5).toInteger(), 3);
  // Still one card: the save changed the row and didn't add another.
  EXPECT_EQ(cardCount(), 1);
}

// Each case breaks one rule and fills in the rest, so the message can have only one cause. In the
// last one the alert equals the limit, 5,000 against 5,000, which is already too much.
TEST_F(CardFormScreen, ValidatorsRefuseAndWriteNothing) {
  struct Case {
    const char* name;
    const char* lastFour;
    const char* limit;
    const char* alert;
    bool network;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"", "", "", "", true, "name", "Enter a card name"},
      {"Card", "123", "", "", true, "lastFour", "Enter 4 digits"},
      {"Card", "", "", "", false, "network", "Select a network"},
      {"Card", "", "5,000", "5,000", true, "alert", "Must be less than your credit limit"},
  };
  shownWindow(500);
  for (const Case& c : cases) {
    auto* s = open();
    typeInto(s->body()->nameEdit(), QString::fromLatin1(c.name));
    typeInto(s->body()->lastFourEdit(), QString::fromLatin1(c.lastFour));
    typeInto(s->body()->creditLimitEdit(), QString::fromLatin1(c.limit));
    typeInto(s->body()->alertEdit(), QString::fromLatin1(c.alert));
    if (c.network) chooseNetwork(s, QStringLiteral("discover"));
    s->setInstitution(QStringLiteral("inst-local-bank"));
    click(s->body()->submitButton());
    EXPECT_EQ(s->body()->fieldError(QString::fromLatin1(c.field)), QString::fromLatin1(c.message)) << c.field;
    EXPECT_EQ(cardCount(), 0);
    // A refused form stays open, so it is closed by hand before the next case opens its own.
    nav->pop();
    flush();
  }
  // Without a credit limit any positive threshold passes.
  auto* s = open();
  fillMinimum(s, QStringLiteral("Limitless"));
  typeInto(s->body()->alertEdit(), QStringLiteral("900"));
  click(s->body()->submitButton());
  // Exactly one, since none of the refused cases above wrote a card.
  EXPECT_EQ(cardCount(), 1);
}

TEST_F(CardFormScreen, IssuerAndFixedAutoPayRefusalsAreSaid) {
  auto* s = open();
  typeInto(s->body()->nameEdit(), QStringLiteral("No Issuer"));
  chooseNetwork(s, QStringLiteral("visa"));
  // Clears the issuer explicitly, because a new form may start with a recent one filled in. This
  // refusal appears as a snack message and not beside a field.
  s->setInstitution(std::nullopt);
  click(s->body()->submitButton());
  EXPECT_EQ(snack(), QStringLiteral("Please select an issuer"));
  EXPECT_EQ(cardCount(), 0);

  s->setInstitution(QStringLiteral("inst-local-bank"));
  if (!s->state().showAdvanced) click(s->body()->findChild<QWidget*>(QStringLiteral("advancedToggle")));
  // Sends the choice straight from the auto-pay control, which leaves the mode at "fixed" with no
  // amount entered.
  Q_EMIT s->body()->autoPay()->modeChosen(QStringLiteral("fixed"));
  click(s->body()->submitButton());
  EXPECT_EQ(cardCount(), 0);
  // Collapsed, the field check is skipped; the save still refuses.
  click(s->body()->findChild<QWidget*>(QStringLiteral("advancedToggle")));
  click(s->body()->submitButton());
  EXPECT_EQ(snack(), QStringLiteral("Enter a valid fixed auto-pay amount"));
  EXPECT_EQ(cardCount(), 0);
}

// The card added first is what makes the bank a recent one. Setting onConfigure is what puts the
// form into configure mode, and there the issuer starts empty.
TEST_F(CardFormScreen, FirstRecentInstitutionIsTheDefaultOnlyWhenAdding) {
  const QString bank = institutionsDao(db()).insertInstitutionIfAbsent(QStringLiteral("Recent Bank"), QStringLiteral("#111111"));
  addCardWithIssuer(QStringLiteral("Uses Recent"), bank);
  EXPECT_EQ(open()->state().input.institutionId, bank);
  AddEditCreditCardOptions configure;
  configure.onConfigure = [](const ConfiguredCard&) {};
  EXPECT_EQ(open(configure)->state().input.institutionId, std::nullopt);
}

// The reward rate is needed for the failure: only the rates table is blocked, so a card without
// rates would be saved. The card must not remain on its own without them.
TEST_F(CardFormScreen, AFailedSaveWritesNoCardAndARetryWritesOne) {
  AddEditCreditCardOptions o;
  o.prefillRewards = std::vector<PendingRewardRate>{{"category", 4, "Groceries", "percent", std::nullopt}};
  auto* s = open(o);
  fillMinimum(s, QStringLiteral("Grocery Card"));
  failWritesOf(QStringLiteral("cc_reward_rates"));
  click(s->body()->submitButton());
  EXPECT_TRUE(snack().startsWith(QStringLiteral("Error saving card: "))) << snack().toStdString();
  EXPECT_EQ(cardCount(), 0);
  // If the form still counted as saving, the retry below couldn't go through; it succeeds with
  // nothing typed again.
  EXPECT_FALSE(s->isSaving());
  EXPECT_TRUE(isOpen(s));

  healWritesOf(QStringLiteral("cc_reward_rates"));
  click(s->body()->submitButton());
  EXPECT_EQ(cardCount(), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cc_reward_rates WHERE site_name = 'Groceries'")), 1);
}

// With onConfigure set, the form gives its values to the callback instead of the database. Both
// ways out, saving and closing, lead to that callback, so the danger is a second call for the same
// form.
TEST_F(CardFormScreen, ConfigureModeHandsBackOnceAndWritesNothing) {
  std::vector<ConfiguredCard> handed;
  // Builds new options for each opening; the callback collects every result in the same list, so
  // its size tells how often it was called.
  auto configure = [&] {
    AddEditCreditCardOptions o;
    o.prefillApr = 19.99;
    o.prefillCreditLimit = 2500;
    o.onConfigure = [&](const ConfiguredCard& c) { handed.push_back(c); };
    return o;
  };
  shownWindow(500);
  // A page: saving hands back, the pop after it hands back nothing more.
  openCreditCardForm(nav, configure());
  flush();
  auto* page = qobject_cast<AddEditCreditCardScreen*>(nav->currentWidget());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), QStringLiteral("Add Credit Card"));
  typeInto(page->body()->nameEdit(), QStringLiteral("  Discovered  "));
  click(page->body()->submitButton());  // neither issuer nor network needed
  flush();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].name, QStringLiteral("Discovered"));
  // Handed over as the percentage it came in as, 19.99, unlike a stored card, which keeps a
  // fraction.
  EXPECT_EQ(handed[0].apr, 19.99);
  EXPECT_EQ(handed[0].creditLimit, 2500.0);
  EXPECT_EQ(handed[0].rewards, std::nullopt);
  // Gone from the top of the stack, while the list still has one entry: leaving the page added
  // none.
  EXPECT_NE(nav->currentWidget(), page);

  // A dialog closed with a blank name hands back nothing; with a name, once.
  window->resize(1000, 900);
  flush();
  // The blank round leaves the list at one entry and the named round brings it to two.
  for (const QString& name : {QString(), QStringLiteral("Closed Card")}) {
    openCreditCardForm(window.get(), configure());
    flush();
    ModalOverlay* overlay = test::topOverlay(window.get());
    ASSERT_TRUE(overlay);
    auto* dialog = overlay->findChild<AddEditCreditCardScreen*>();
    typeInto(dialog->body()->nameEdit(), name);
    click(overlay->findChild<QToolButton*>(QStringLiteral("formDialogClose")));
    flush();
  }
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[1].name, QStringLiteral("Closed Card"));
  // Covers all three openings: none of them wrote a card or a rate.
  EXPECT_EQ(cardCount(), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM cc_reward_rates")), 0);
}

// The badge shows the unit, "3x pts" for points and "1.5%" for percent, unlike the chips of a
// saved card, which say percent for both.
TEST_F(CardFormScreen, PendingRatesAreListedAndRemovable) {
  AddEditCreditCardOptions o;
  o.prefillRewards = std::vector<PendingRewardRate>{{"category", 3, "Dining", "points", QStringLiteral("Weekends")},
                                                    {"site", 1.5, "Amazon", "percent", std::nullopt}};
  auto* s = open(o);
  flush();
  auto badges = s->body()->findChildren<QLabel*>(QStringLiteral("pendingRateBadge"));
  ASSERT_EQ(badges.size(), 2);
  EXPECT_EQ(badges[0]->text(), QStringLiteral("3x pts"));
  EXPECT_EQ(badges[1]->text(), QStringLiteral("1.5%"));
  EXPECT_EQ(s->body()->findChild<QPushButton*>(QStringLiteral("managePendingRates"))->text(), QStringLiteral("Manage"));
  // Removing the first entry must take the rate out of the state that gets saved, not just off the
  // screen, and must leave Amazon, the second one.
  click(s->body()->findChildren<QToolButton*>(QStringLiteral("removePendingRate")).first());
  flush();
  ASSERT_EQ(s->state().pendingRates.size(), 1u);
  EXPECT_EQ(s->state().pendingRates[0].label, QStringLiteral("Amazon"));
}

}  // namespace
}  // namespace cw
