/*
 * Exercises the credit card step and its card sheet, from field checks to the rows that end up in
 * the database. Sheet tests call openSheet(), which shows the sheet alone and catches its result
 * in a variable; step tests call open() and work through the page, where adding, editing and
 * removing write at once and Continue adds the opening balance charges. The reward rates page is
 * replaced by a plain label that records each opening. Failures are produced with SQLite triggers
 * or a renamed table, and since widgets react through events, most actions are followed by
 * pumpEvents().
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <functional>
#include <QLabel>
#include <QLineEdit>

#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "features/onboarding/step7_credit_cards/credit_cards_handler.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_forms.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step7_credit_cards/components/card_fields.h"
#include "features/onboarding/ui/step7_credit_cards/components/card_sheet.h"
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"
#include "features/onboarding/ui/step7_credit_cards/step7_credit_cards_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/institution_picker.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/segmented_button.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

class CardsStep : public OnboardingUiTest {
 protected:
  CardsStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    onboardingServices().rewardRatesScreen = [this](const QString& id, const QString& name) {
      rewardOpenings.push_back({id, name});
      auto* page = new QLabel(QStringLiteral("rates"));
      page->setObjectName(QStringLiteral("ratesStandIn"));
      rates = page;
      return page;
    };
    bank = db().dao<InstitutionsDao>().insertInstitutionIfAbsent(QStringLiteral("First Harbor Bank"),
                                                                 QStringLiteral("#1E88E5"));
    otherBank = db().dao<InstitutionsDao>().insertInstitutionIfAbsent(QStringLiteral("Summit Credit"),
                                                                      QStringLiteral("#43A047"));
  }
  // onboardingServices() is shared beyond this fixture, so the callback is cleared before the
  // object it captured goes away.
  ~CardsStep() override { onboardingServices().rewardRatesScreen = {}; }

  void open() {
    start(QStringLiteral("/onboarding/credit-cards"));
    ASSERT_NE(screen(), nullptr);
  }
  Step7CreditCardsScreen* screen() const { return top<Step7CreditCardsScreen>(); }
  CreditCardsDao& cards() const { return db().dao<CreditCardsDao>(); }
  // Reads the table directly, so archived cards are found as well. The id must exist, because
  // front() on an empty result is undefined.
  QueryRow row(const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT * FROM credit_cards WHERE id = ?"), {id}).front();
  }
  // Counts archived cards too, whereas visibleCards() leaves them out. Archiving a card therefore
  // lowers only the second number.
  int cardRows() const { return int(db().customSelect(QStringLiteral("SELECT id FROM credit_cards")).size()); }
  int visibleCards() const { return int(cards().cards().size()); }
  // The open card sheet, or null.
  CardSheet* sheet() const {
    // Hidden sheets are passed over, as a closed one may still be a child of nav until it is
    // deleted. With several visible, the last one found wins.
    CardSheet* found = nullptr;
    for (CardSheet* s : nav->findChildren<CardSheet*>())
      if (s->isVisible()) found = s;
    return found;
  }
  // Shows the sheet without the step around it, so nothing handles the result but the callback
  // here. Without a draft it opens for a new card; defaultBank preselects an issuer.
  CardSheet* openSheet(std::optional<CcDraft> draft = std::nullopt, std::optional<QString> defaultBank = {}) {
    CardSheet::Options o;
    o.institutions = db().dao<InstitutionsDao>().getAllInstitutions();
    o.draft = std::move(draft);
    o.defaultInstitutionId = defaultBank;
    o.rewardRatesScreen = onboardingServices().rewardRatesScreen;
    // A marker that no sheet returns. While it is still there the sheet has not closed, which
    // differs from a sheet closed without a result.
    returned = QStringLiteral("unset");
    showAdaptiveOnboardingDialog(nav.get(), CardSheet::builder(o), [this](const QVariant& r) { returned = r; });
    pumpEvents();
    return sheet();
  }
  // Picks a bank the way a user does, through the full list. The fields can hold more than one
  // picker, so the one not hidden is preferred. Callers fetch the sheet again afterwards with
  // sheet().
  static void pickBank(CardSheet* s, const QString& id) {
    InstitutionPicker* picker = s->basicFields()->findChild<InstitutionPicker*>();
    for (auto* p : s->basicFields()->findChildren<InstitutionPicker*>())
      if (!p->isHidden()) picker = p;
    ASSERT_NE(picker, nullptr);
    ModalOverlay* overlay = picker->openBrowseAll();
    pumpEvents();
    bool clicked = false;
    // The loop ends right after the click, so no further row is touched once the choice has been
    // handled and the list may be closing.
    for (auto* row : overlay->findChildren<ClickableRow*>())
      if (row->property("rowId").toString() == id) {
        row->clicked();
        clicked = true;
        break;
      }
    ASSERT_TRUE(clicked) << id.toStdString();
    pumpEvents();
  }
  // The type is the key of the segment: "none", "monthly" or "annual".
  static void chooseFee(CardSheet* s, const char* type) {
    s->advancedFields()->feeTypeControl()->button(QLatin1String(type))->click();
    pumpEvents();
  }
  static void fill(CardSheet* s, const QString& name) {
    s->basicFields()->nameField()->setText(name);
    pumpEvents();
  }
  // Adds a card through the step's sheet.
  void addCard(const QString& name, const QString& openingBalance = {}, const std::optional<QString>& bankId = {}) {
    screen()->showAddSheet();
    pumpEvents();
    CardSheet* s = sheet();
    ASSERT_NE(s, nullptr);
    fill(s, name);
    // A bank is picked only if one was asked for or none is preselected. The first card added
    // without a bankId gets the fixture's bank, and later ones keep the bank the step remembers.
    if (bankId) pickBank(sheet(), *bankId);
    else if (!sheet()->choices().selectedInstId) pickBank(sheet(), bank);
    sheet()->advancedFields()->openingBalanceField()->setText(openingBalance);
    sheet()->submitButton()->click();
    pumpEvents();
  }
  // rates is a QPointer and turns null when the page is deleted, so the assertion catches a page
  // that is missing or already closed.
  void closeRates() {
    ASSERT_TRUE(rates);
    FormRoute::of(rates)->close();
    pumpEvents();
  }
  // Creates fail_INSERT and fail_UPDATE, which reject only rows whose new name matches, so other
  // cards can still be written. The name goes into the SQL as it is and must not contain a single
  // quote. A second call needs both triggers dropped first, because their names are fixed.
  void failWritesOf(const QString& name) {
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE %1 ON credit_cards WHEN NEW.name = '%2' "
                                          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                               .arg(QLatin1String(op), name));
  }
  // Visibility is judged relative to w, so labels count even if something above w is hidden.
  static QStringList labelTexts(QWidget* w) {
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->isVisibleTo(w)) texts << l->text();
    return texts;
  }
  // The type is checked first because value() on another type would give a default draft, and the
  // "unset" marker would then pass for a result.
  std::optional<CcDraft> returnedDraft() const {
    if (!returned.isValid() || returned.typeId() != QMetaType::fromType<CcDraft>().id()) return std::nullopt;
    return returned.value<CcDraft>();
  }

  struct Opening {
    QString id;
    QString name;
  };
  std::vector<Opening> rewardOpenings;
  QPointer<QWidget> rates;
  QVariant returned;
  QString bank;
  QString otherBank;
};

TEST_F(CardsStep, ANewCardOpensWithItsDefaultsAndReturnsThem) {
  // The bank is preselected, so the name is the one thing left to fill in.
  CardSheet* s = openSheet(std::nullopt, bank);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->basicFields()->networkPicker()->selected().toString(), QStringLiteral("visa"));
  EXPECT_EQ(s->advancedFields()->dueDaySlider()->value(), 15);
  EXPECT_FALSE(s->advancedShown());
  EXPECT_FALSE(s->advancedFields()->isVisibleTo(s));
  EXPECT_EQ(s->submitButton()->text(), QStringLiteral("Add Card"));
  EXPECT_EQ(s->rewardsButton()->text(), QStringLiteral("Set up reward rates (optional)"));
  fill(s, QStringLiteral("Travel"));
  s->submitButton()->click();
  pumpEvents();
  const auto d = returnedDraft();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, QStringLiteral("Travel"));
  EXPECT_EQ(d->institutionId, bank);
  EXPECT_EQ(d->institutionName, QStringLiteral("First Harbor Bank"));
  EXPECT_EQ(d->dueDay, 15);
  EXPECT_EQ(d->reminderDaysBefore, 3);
  EXPECT_EQ(d->feeType, QStringLiteral("none"));
  EXPECT_EQ(d->autoPayType, QStringLiteral("none"));
  EXPECT_FALSE(d->id);
  EXPECT_EQ(cardRows(), 0) << "the sheet writes nothing on its own";

  // Giving the returned draft an id turns it into an edit: the button reads Save, and the due day
  // of 15 it carries opens the advanced fields.
  CcDraft edited = *d;
  edited.id = QStringLiteral("card-1");
  s = openSheet(edited);
  EXPECT_TRUE(s->advancedShown()) << "a card with a due day opens its advanced fields";
  EXPECT_EQ(s->submitButton()->text(), QStringLiteral("Save"));
  EXPECT_EQ(s->rewardsButton()->text(), QStringLiteral("Rewards configured - manage"));
}

TEST_F(CardsStep, EachFieldSaysWhatIsWrongAndNothingIsReturned) {
  // Each case starts from a sheet that would be accepted, with a bank and the name Travel, and
  // prepare() then spoils or sets what it is about. message() reads the error of the field
  // concerned.
  struct Case {
    const char* label;
    std::function<void(CardSheet*)> prepare;
    std::function<QString(CardSheet*)> message;
    QString expected;  // empty: the card is accepted
  };
  const auto advanced = [](CardSheet* s) { return s->advancedFields(); };
  const Case cases[] = {
      {"no name", [](CardSheet* s) { s->basicFields()->nameField()->setText({}); },
       [](CardSheet* s) { return s->basicFields()->nameField()->errorText(); }, QStringLiteral("Enter a card name")},
      {"other without a name", [this](CardSheet* s) { pickBank(s, kOtherBank); },
       [](CardSheet* s) { return s->basicFields()->bankNameField()->errorText(); },
       QStringLiteral("Enter the bank name")},
      {"three digits", [](CardSheet* s) { s->basicFields()->lastFourField()->setText(QStringLiteral("123")); },
       [](CardSheet* s) { return s->basicFields()->lastFourField()->errorText(); }, QStringLiteral("Enter 4 digits")},
      {"apr 250",
       [](CardSheet* s) {
         // The advanced fields are opened on purpose. The next case enters the same 250 while they
         // are hidden and is accepted, so hidden fields do not block the card.
         s->setAdvancedShown(true);
         s->advancedFields()->aprField()->setText(QStringLiteral("250"));
       },
       [=](CardSheet* s) { return advanced(s)->aprField()->errorText(); },
       QStringLiteral("Enter a valid APR (e.g. 24.99)")},
      {"apr 250 hidden", [](CardSheet* s) { s->advancedFields()->aprField()->setText(QStringLiteral("250")); },
       [=](CardSheet* s) { return advanced(s)->aprField()->errorText(); }, QString()},
      {"alert at the limit",
       [](CardSheet* s) {
         // The alert must be strictly below the limit: 5000 against 5000 is refused.
         s->setAdvancedShown(true);
         s->advancedFields()->spendingAlertField()->setText(QStringLiteral("5000"));
         s->advancedFields()->creditLimitField()->setText(QStringLiteral("5000"));
       },
       [=](CardSheet* s) { return advanced(s)->spendingAlertField()->errorText(); },
       QStringLiteral("Must be less than your credit limit")},
      {"alert without a limit",
       [](CardSheet* s) {
         // With no limit entered there is nothing to compare with, so the same 5000 passes.
         s->setAdvancedShown(true);
         s->advancedFields()->spendingAlertField()->setText(QStringLiteral("5000"));
       },
       [=](CardSheet* s) { return advanced(s)->spendingAlertField()->errorText(); }, QString()},
      {"alert of 0",
       [](CardSheet* s) {
         s->setAdvancedShown(true);
         s->advancedFields()->spendingAlertField()->setText(QStringLiteral("0"));
       },
       [=](CardSheet* s) { return advanced(s)->spendingAlertField()->errorText(); },
       QStringLiteral("Enter a valid amount greater than $0")},
      {"reminder 0",
       [](CardSheet* s) {
         // 0 and 15, in the next case, lie just outside the accepted range of 1 to 14.
         s->setAdvancedShown(true);
         s->advancedFields()->reminderDaysField()->setText(QStringLiteral("0"));
       },
       [=](CardSheet* s) { return advanced(s)->reminderDaysField()->errorText(); },
       QStringLiteral("Enter a number 1-14")},
      {"reminder 15",
       [](CardSheet* s) {
         s->setAdvancedShown(true);
         s->advancedFields()->reminderDaysField()->setText(QStringLiteral("15"));
       },
       [=](CardSheet* s) { return advanced(s)->reminderDaysField()->errorText(); },
       QStringLiteral("Enter a number 1-14")},
      {"annual without a month",
       [](CardSheet* s) {
         // Choosing an annual fee does not choose a month, so submitting straight away must ask
         // for one.
         s->setAdvancedShown(true);
         chooseFee(s, "annual");
       },
       [=](CardSheet* s) { return advanced(s)->feeMonthField()->errorText(); },
       QStringLiteral("Select the month the fee is charged")},
  };
  for (const Case& c : cases) {
    CardSheet* s = openSheet(std::nullopt, bank);
    ASSERT_NE(s, nullptr) << c.label;
    fill(s, QStringLiteral("Travel"));
    c.prepare(s);
    s->submitButton()->click();
    pumpEvents();
    // An accepted card has closed its sheet, so there is no Cancel to press before the next case.
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(returnedDraft()) << c.label;
      continue;
    }
    EXPECT_EQ(c.message(s), c.expected) << c.label;
    EXPECT_EQ(returned, QVariant(QStringLiteral("unset"))) << c.label << ": the sheet stays open";
    // The refused sheet is still open and is closed here, so that sheet() finds the new one in the
    // next round.
    s->cancelButton()->click();
    pumpEvents();
  }

  // No default bank this time, so a name alone is not enough.
  CardSheet* s = openSheet();
  fill(s, QStringLiteral("Travel"));
  s->submitButton()->click();
  EXPECT_EQ(s->basicFields()->institutionError()->text(), QStringLiteral("Select an issuing bank"));
  // A new sheet starts with visa selected, so the missing network is tested by validating an
  // altered copy of its choices.
  CardChoices noNetwork = s->choices();
  noNetwork.network.clear();
  EXPECT_FALSE(s->basicFields()->validate(noNetwork));
  EXPECT_EQ(s->basicFields()->networkError()->text(), QStringLiteral("Select a network"));
  // Typed key by key: the letter is dropped and input stops at four digits, so "12a3456" leaves
  // "1234".
  QTest::keyClicks(s->basicFields()->lastFourField()->edit(), QStringLiteral("12a3456"));
  EXPECT_EQ(s->basicFields()->lastFourField()->text(), QStringLiteral("1234"));
  pickBank(s, kOtherBank);
  // 65 letters are typed and the last one is refused.
  QTest::keyClicks(sheet()->basicFields()->bankNameField()->edit(), QString(65, u'b'));
  EXPECT_EQ(sheet()->basicFields()->bankNameField()->text().size(), 64);
  // The x and the percent sign are dropped, which leaves "24.99".
  QTest::keyClicks(sheet()->advancedFields()->aprField()->edit(), QStringLiteral("2x4.9%9"));
  EXPECT_EQ(sheet()->advancedFields()->aprField()->text(), QStringLiteral("24.99"));
}

TEST_F(CardsStep, RatesAndFeesReadAsTheUserMeansThem) {
  CardSheet* s = openSheet(std::nullopt, bank);
  fill(s, QStringLiteral("Travel"));
  s->setAdvancedShown(true);
  s->advancedFields()->aprField()->setText(QStringLiteral("24.99"));
  chooseFee(s, "monthly");
  EXPECT_EQ(s->advancedFields()->feeDaySlider()->value(), 15) << "a fee starts on the 15th";
  s->advancedFields()->feeField()->setText(QStringLiteral("10"));
  // The yearly figure is the monthly fee times twelve: 10 × 12 = 120.
  EXPECT_TRUE(labelTexts(s->advancedFields()->feeField()).contains(QStringLiteral("= $120.00/yr")));
  chooseFee(s, "annual");
  // Opening and closing the list without touching an entry is enough to set the month, so a user
  // who sees January and leaves it there gets what is shown.
  s->advancedFields()->feeMonthBox()->showPopup();
  pumpEvents();
  s->advancedFields()->feeMonthBox()->hidePopup();
  EXPECT_EQ(s->choices().feeMonth, 1) << "opening the month list picks January";
  chooseFee(s, "monthly");
  EXPECT_EQ(s->choices().feeMonth, std::nullopt) << "only an annual fee keeps its month";
  EXPECT_EQ(s->currentDraft().annualFee, 10);
  // The field holds a percentage and the draft a fraction, so 24.99 becomes 0.2499. The tolerance
  // allows for floating point division.
  EXPECT_NEAR(*s->currentDraft().apr, 0.2499, 1e-12);
  // The fee field still holds 10 from above; the draft must leave that amount out once the type is
  // none.
  chooseFee(s, "none");
  s->submitButton()->click();
  pumpEvents();
  const auto d = returnedDraft();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->annualFee, std::nullopt) << "no fee, no amount, whatever the field holds";
  EXPECT_EQ(d->feeType, QStringLiteral("none"));
  EXPECT_NEAR(*d->apr, 0.2499, 1e-12);

  CcDraft withApr = *d;
  // The way back: the stored fraction must show as "24.99" with no stray digits from the
  // multiplication.
  withApr.apr = 0.2499;
  EXPECT_EQ(openSheet(withApr)->advancedFields()->aprField()->text(), QStringLiteral("24.99"));
}

TEST_F(CardsStep, RewardSetUpStoresTheCardOnceAndAnAddClosedWithoutSavingArchivesIt) {
  open();
  screen()->showAddSheet();
  pumpEvents();
  fill(sheet(), QStringLiteral("Travel"));
  pickBank(sheet(), bank);
  // The rates page needs a card id, so this click stores the card before the sheet is submitted.
  sheet()->rewardsButton()->click();
  pumpEvents();
  ASSERT_EQ(rewardOpenings.size(), 1u);
  const QString id = rewardOpenings[0].id;
  EXPECT_EQ(rewardOpenings[0].name, QStringLiteral("Travel"));
  EXPECT_EQ(cardRows(), 1);
  closeRates();
  EXPECT_EQ(sheet()->rewardsButton()->text(), QStringLiteral("Rewards configured - manage"));
  // The trailing space checks that the name is trimmed before it is stored and passed on.
  fill(sheet(), QStringLiteral("Travel Plus "));
  sheet()->rewardsButton()->click();
  pumpEvents();
  ASSERT_EQ(rewardOpenings.size(), 2u);
  EXPECT_EQ(rewardOpenings[1].id, id);
  EXPECT_EQ(rewardOpenings[1].name, QStringLiteral("Travel Plus"));
  EXPECT_EQ(cardRows(), 1) << "the second set-up updates";
  EXPECT_EQ(row(id).text(QStringLiteral("name")), QStringLiteral("Travel Plus"));
  closeRates();
  sheet()->cancelButton()->click();
  pumpEvents();
  EXPECT_EQ(sheet(), nullptr);
  // Cancel leaves the row in the table and marks it hidden, since the card was stored only for the
  // reward set-up.
  EXPECT_EQ(row(id).integer(QStringLiteral("is_hidden")), 1);
  EXPECT_TRUE(screen()->drafts().empty());

  // Escape on the narrow sheet takes the same way out.
  nav->resize(420, 800);
  pumpEvents();
  screen()->showAddSheet();
  pumpEvents();
  fill(sheet(), QStringLiteral("Narrow"));
  pickBank(sheet(), bank);
  sheet()->rewardsButton()->click();
  pumpEvents();
  closeRates();
  // The id is noted while the sheet is open, so the row can be checked after Escape.
  const QString narrowId = rewardOpenings.back().id;
  // The key goes to the overlay around the sheet, not to a field inside it.
  ModalOverlay* overlay = ModalOverlay::enclosing(sheet());
  ASSERT_NE(overlay, nullptr);
  QTest::keyClick(overlay, Qt::Key_Escape);
  pumpEvents();
  EXPECT_EQ(sheet(), nullptr);
  EXPECT_EQ(row(narrowId).integer(QStringLiteral("is_hidden")), 1);
  EXPECT_TRUE(screen()->drafts().empty());
  nav->resize(1280, 800);
  pumpEvents();

  // Add Card after a set-up keeps the one stored card.
  screen()->showAddSheet();
  pumpEvents();
  fill(sheet(), QStringLiteral("Kept"));
  pickBank(sheet(), bank);
  sheet()->rewardsButton()->click();
  pumpEvents();
  closeRates();
  sheet()->submitButton()->click();
  pumpEvents();
  // Three rows are stored by now, but the two cancelled ones are archived, which leaves one
  // visible.
  EXPECT_EQ(visibleCards(), 1);
  ASSERT_EQ(screen()->drafts().size(), 1u);
  // The draft carries the id from the set-up, which shows that submitting reused that row instead
  // of inserting another.
  EXPECT_EQ(screen()->drafts()[0].id, rewardOpenings.back().id);

  // Editing, then Cancel, archives nothing.
  screen()->showEditSheet(0);
  pumpEvents();
  sheet()->rewardsButton()->click();
  pumpEvents();
  closeRates();
  // This card existed before the sheet was opened, so cancelling must leave it alone even though
  // its reward page was visited.
  sheet()->cancelButton()->click();
  pumpEvents();
  EXPECT_EQ(visibleCards(), 1);
  EXPECT_EQ(screen()->drafts().size(), 1u);
}

TEST_F(CardsStep, AFailedRewardWriteIsSaidAndTheSheetStays) {
  open();
  failWritesOf(QStringLiteral("Broken"));
  screen()->showAddSheet();
  pumpEvents();
  fill(sheet(), QStringLiteral("Broken"));
  pickBank(sheet(), bank);
  sheet()->rewardsButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error: "))) << snackText().toStdString();
  EXPECT_TRUE(sheet()->rewardsButton()->isEnabled());
  // No id may be held for a card whose insert failed, and the rates page must not open without
  // one.
  EXPECT_FALSE(sheet()->presavedId());
  EXPECT_TRUE(rewardOpenings.empty());
}

TEST_F(CardsStep, AnEmptyListSkipsToSubscriptionsAndCompletesTheStep) {
  open();
  EXPECT_EQ(find<QPushButton>("addCard")->text(), QStringLiteral("Add a Card"));
  // Stops here if the button is missing, because the next line dereferences it.
  ASSERT_NE(find<QPushButton>("stepSkip"), nullptr);
  EXPECT_EQ(find<QPushButton>("stepSkip")->text(), QStringLiteral("Not now - I'll add cards in Settings"));
  tap("stepSkip");
  EXPECT_NE(top<Step8SubscriptionsScreen>(), nullptr);
  EXPECT_TRUE(stepDone(QStringLiteral("credit_cards_setup")));
  EXPECT_EQ(cardRows(), 0);
}

// The tick stands for reward rates the card has, not for the card being stored.
TEST_F(CardsStep, OnlyACardWithRewardRatesShowsTheRewardsTick) {
  // The tiles are compared by index below; the rated card comes first both by name and by
  // insertion.
  const QString rated = cards().insertCard({{.name = QStringLiteral("A Rated")}});
  cards().insertCard({{.name = QStringLiteral("B Plain")}});
  cards().insertRewardRate({.cardId = rated, .rewardType = QStringLiteral("category"), .rewardPercent = 2});
  open();
  // Waits for both tiles, and ends the test if they do not appear, before indexing into the list.
  ASSERT_TRUE(waitFor([&] { return screen()->tiles().size() == 2u; }, 3000));
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), QStringLiteral("Rewards ✓"));
  EXPECT_EQ(screen()->tiles()[1]->subtitle(), QString());
}

TEST_F(CardsStep, AddEditAndRemoveWriteAtOnce) {
  open();
  addCard(QStringLiteral("Travel"), {}, bank);
  ASSERT_EQ(screen()->drafts().size(), 1u);
  EXPECT_EQ(visibleCards(), 1);
  EXPECT_EQ(screen()->lastInstitutionId(), bank);
  EXPECT_EQ(find<QPushButton>("addCard")->text(), QStringLiteral("Add Another"));
  // Skipping is offered only while the list is empty, so the button goes once a card is added.
  EXPECT_EQ(find<QPushButton>("stepSkip"), nullptr);
  ASSERT_EQ(screen()->tiles().size(), 1u);
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), QStringLiteral("First Harbor Bank · Visa · Due day 15"))
      << "no rewards to tick";

  // "Other" leaves the preselection; the typed bank is stored.
  screen()->showAddSheet();
  pumpEvents();
  EXPECT_EQ(sheet()->choices().selectedInstId, bank);
  fill(sheet(), QStringLiteral("Local"));
  pickBank(sheet(), kOtherBank);
  sheet()->basicFields()->bankNameField()->setText(QStringLiteral("Navy Federal"));
  sheet()->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->drafts().size(), 2u);
  EXPECT_EQ(screen()->lastInstitutionId(), bank);
  // The id is copied now because the draft is removed from the list further down.
  const QString localId = *screen()->drafts()[1].id;
  EXPECT_EQ(row(localId).textOrNull(QStringLiteral("issuer")), QStringLiteral("Navy Federal"));

  // An edit rewrites the row; a failed one leaves the list.
  screen()->showEditSheet(0);
  pumpEvents();
  fill(sheet(), QStringLiteral("Travel Gold"));
  sheet()->submitButton()->click();
  pumpEvents();
  EXPECT_EQ(row(*screen()->drafts()[0].id).text(QStringLiteral("name")), QStringLiteral("Travel Gold"));
  // The trigger looks at the new name, so renaming Travel Gold to Broken is rejected while the
  // stored row keeps its old name.
  failWritesOf(QStringLiteral("Broken"));
  screen()->showEditSheet(0);
  pumpEvents();
  fill(sheet(), QStringLiteral("Broken"));
  sheet()->submitButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating card: "))) << snackText().toStdString();
  // The list must keep showing what is stored and not the edit that failed.
  EXPECT_EQ(screen()->drafts()[0].name, QStringLiteral("Travel Gold"));

  // Index 1 is the card from the typed bank, added second.
  screen()->remove(1);
  pumpEvents();
  EXPECT_EQ(screen()->drafts().size(), 1u);
  EXPECT_EQ(row(localId).integer(QStringLiteral("is_hidden")), 1) << "removal archives at once";
  open();
  EXPECT_EQ(screen()->drafts().size(), 1u) << "a reopened step lists what is stored";
  // The reopened step has to work out the remembered bank from the stored cards, as no sheet has
  // been used since.
  EXPECT_EQ(screen()->lastInstitutionId(), bank);
}

TEST_F(CardsStep, AnOpeningBalanceIsChargedOnceEvenAfterBackAndContinue) {
  open();
  // Of the balances 250, 0 and blank, only the first may produce a charge.
  addCard(QStringLiteral("Owes"), QStringLiteral("250"));
  addCard(QStringLiteral("Zero"), QStringLiteral("0"));
  addCard(QStringLiteral("Empty"));
  tap("stepContinue");
  EXPECT_NE(top<Step8SubscriptionsScreen>(), nullptr);
  EXPECT_TRUE(stepDone(QStringLiteral("credit_cards_setup")));
  const auto charges = cards().charges();
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(charges[0].amount, 250);
  EXPECT_EQ(charges[0].merchant, QStringLiteral("Opening Balance"));
  EXPECT_EQ(charges[0].status, QStringLiteral("billed"));
  EXPECT_EQ(charges[0].cardName, QStringLiteral("Owes"));

  // Going back and continuing walks the same three cards again. The charge count must stay at one
  // and no card may be inserted twice.
  nav->pop();
  pumpEvents();
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->drafts().size(), 3u);
  tap("stepContinue");
  EXPECT_EQ(cards().charges().size(), 1u);
  EXPECT_EQ(cardRows(), 3);
}

TEST_F(CardsStep, AFailureOnTheThirdOfFourCardsStopsTheWalk) {
  open();
  // Each card has a balance of 100, so the charges show how far Continue got.
  for (const char* n : {"First", "Second", "Third", "Fourth"}) addCard(QLatin1String(n), QStringLiteral("100"));
  ASSERT_EQ(screen()->drafts().size(), 4u);
  // Set after all four cards are stored. Adding them succeeds, and the failure comes when Continue
  // writes the third one again.
  failWritesOf(QStringLiteral("Third"));
  tap("stepContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("disk is full")));
  EXPECT_NE(screen(), nullptr) << "the user stays on the step";
  EXPECT_FALSE(stepDone(QStringLiteral("credit_cards_setup")));
  QStringList charged;
  for (const CcChargeRow& c : cards().charges()) charged << c.cardName;
  // Sorted so that the comparison does not depend on the order in which charges are listed.
  charged.sort();
  EXPECT_EQ(charged, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
  // These are the names failWritesOf() gives its triggers; both must go before the retry can write
  // Third.
  db().customStatement(QStringLiteral("DROP TRIGGER fail_INSERT"));
  db().customStatement(QStringLiteral("DROP TRIGGER fail_UPDATE"));
  tap("stepContinue");
  // First and Second were charged before the failure, and the retry adds Third and Fourth: 2 + 2 =
  // 4.
  EXPECT_EQ(cards().charges().size(), 4u) << "the retry charges only the cards not charged yet";
  EXPECT_NE(top<Step8SubscriptionsScreen>(), nullptr);
}

TEST_F(CardsStep, AFailedLoadShowsAnErrorInPlaceOfTheSpinner) {
  // Renaming the table makes the load's query for banks fail. It has to happen after the fixture
  // has inserted its two banks and before open().
  db().customStatement(QStringLiteral("ALTER TABLE financial_institutions RENAME TO institutions_gone"));
  open();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error: "))) << snackText().toStdString();
  EXPECT_FALSE(screen()->loadError().isEmpty());
  // loading() stays true after a failure, so the error text is what tells it apart from a load
  // still under way.
  EXPECT_TRUE(screen()->loading());
}

TEST_F(CardsStep, Gallery) {
  open();
  addCard(QStringLiteral("Sapphire Travel"), QStringLiteral("1200"));
  addCard(QStringLiteral("Everyday Cash"), {}, otherBank);
  screenshot(QStringLiteral("credit_cards_step"), {1280, 800});
  screenshot(QStringLiteral("credit_cards_step"), {420, 800});
  // The window is resized before the sheet opens because its form depends on the width: a dialog
  // at 1280 and a bottom sheet at 420. The assertion leaves only this lambda, so the remaining
  // shots are still tried.
  const auto shoot = [&](const char* name, QSize size, bool advanced) {
    nav->resize(size);
    pumpEvents();
    screen()->showEditSheet(0);
    pumpEvents();
    ASSERT_NE(sheet(), nullptr);
    // Set either way, because an edited card with a due day opens with its advanced fields shown
    // and the plain shots need them closed.
    sheet()->setAdvancedShown(advanced);
    // The annual type brings the month field into the picture.
    if (advanced) chooseFee(sheet(), "annual");
    pumpEvents();
    screenshot(QLatin1String(name), size);
    // Closes the sheet so that the next shot opens a fresh one. Nothing is saved, so the card
    // looks the same each time.
    sheet()->cancelButton()->click();
    pumpEvents();
  };
  shoot("card_sheet_dialog", {1280, 900}, false);
  shoot("card_sheet_dialog_advanced", {1280, 1400}, true);
  shoot("card_sheet_sheet", {420, 900}, false);
  shoot("card_sheet_sheet_advanced", {420, 1400}, true);
}

}  // namespace
}  // namespace cw::test
