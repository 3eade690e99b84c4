/*
 * Checks how credit card drafts are stored, loaded back and finished in onboarding, and how the
 * card form turns a draft into texts and choices. A draft without an id is inserted, and one with
 * an id updates its row. Finishing the step writes the new ids into the caller's drafts and clears
 * each charged opening balance, and that is what makes a repeated or retried save harmless. The
 * fixture tests work on a real account database and use triggers to simulate failing writes; the
 * `CardFormReading` tests need no database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/database/app_database.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step7_credit_cards/credit_cards_actions.h"
#include "features/onboarding/step7_credit_cards/credit_cards_handler.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

class CreditCardsHandlerTest : public OnboardingTest {
 protected:
  // Opens the session that `db()` and the helpers built on it dereference.
  CreditCardsHandlerTest() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  AppDatabase& db() const { return AppSession::current()->database(); }
  CreditCardsDao& cards() const { return db().dao<CreditCardsDao>(); }
  // The id must belong to a stored card, archived or not; `front()` is called without checking for
  // an empty result.
  QueryRow row(const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT * FROM credit_cards WHERE id = ?"), {id}).front();
  }
  int cardRows() const {
    return int(db().customSelect(QStringLiteral("SELECT id FROM credit_cards"), {}).size());
  }
  std::vector<CcChargeRow> chargesOf(const QString& id) const { return cards().charges(id); }
  // False both when the step has no row and when its row is not completed.
  bool stepDone() const {
    const auto r = db().dao<OnboardingDao>().getStep(QStringLiteral("credit_cards_setup"));
    return r && r->completed == 1;
  }
  // Leaves the id empty and the other fields at the draft's defaults, so a test sets just what it
  // is about.
  static CcDraft card(const QString& name, std::optional<double> opening = std::nullopt) {
    CcDraft d;
    d.name = name;
    d.cardNetwork = QStringLiteral("visa");
    d.openingBalance = opening;
    return d;
  }
  // Makes every write of a card with this name fail.
  void failWritesOf(const QString& name) {
    // One trigger for each kind of write, so a card fails whether it is inserted or updated. The
    // trigger names depend on the operation and not on the card, so a second call needs
    // `stopFailing` first. The raised text is what the failure test looks for in the returned
    // error.
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE %1 ON credit_cards WHEN NEW.name = '%2' "
                                          "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
                               .arg(QLatin1String(op), name));
  }
  void stopFailing() {
    for (const char* op : {"INSERT", "UPDATE"})
      db().customStatement(QStringLiteral("DROP TRIGGER fail_%1").arg(QLatin1String(op)));
  }
};

TEST_F(CreditCardsHandlerTest, NoneTypesAreStoredAsNoValueAndAmountsOnlyWhereTheyApply) {
  // The first two fields go into the draft; the `stored` ones are what the row must hold, with no
  // value meaning NULL.
  struct Case {
    const char* feeType;
    const char* autoPayType;
    std::optional<double> storedFee;
    std::optional<QString> storedFeeType;
    std::optional<double> storedAutoPayAmount;
    std::optional<QString> storedAutoPayType;
  };
  const Case cases[] = {
      {"none", "none", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"annual", "minimum", 95.0, QStringLiteral("annual"), std::nullopt, QStringLiteral("minimum")},
      {"monthly", "fixed", 95.0, QStringLiteral("monthly"), 50.0, QStringLiteral("fixed")},
      {"none", "full", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("full")},
  };
  // Each draft carries a fee of 95 and an auto-pay amount of 50, whatever its types say. With
  // "none" and "full", for example, both amounts must be dropped and just the auto-pay type "full"
  // is stored; with "monthly" and "fixed" both amounts are kept.
  for (const Case& c : cases) {
    CcDraft d = card(QStringLiteral("Card"));
    d.feeType = QLatin1String(c.feeType);
    d.annualFee = 95;
    d.feeMonth = 3;
    d.autoPayType = QLatin1String(c.autoPayType);
    d.autoPayAmount = 50;
    const std::string label = std::string(c.feeType) + "/" + c.autoPayType;
    // Inserting and updating must store the same values, so each case runs through both. The
    // update starts from a card saved with neither fee nor auto-pay.
    for (bool update : {false, true}) {
      QString id;
      if (update) {
        id = presaveCard(db(), card(QStringLiteral("Before")));
        updatePresavedCard(db(), id, d);
      } else {
        id = presaveCard(db(), d);
      }
      const QueryRow r = row(id);
      EXPECT_EQ(r.realOrNull(QStringLiteral("annual_fee")), c.storedFee) << label << update;
      EXPECT_EQ(r.textOrNull(QStringLiteral("fee_type")), c.storedFeeType) << label << update;
      EXPECT_EQ(r.realOrNull(QStringLiteral("auto_pay_amount")), c.storedAutoPayAmount) << label << update;
      EXPECT_EQ(r.textOrNull(QStringLiteral("auto_pay_type")), c.storedAutoPayType) << label << update;
    }
  }
}

TEST_F(CreditCardsHandlerTest, LoadedCardsCarryTheirSettingsButNoBankNameOrBalance) {
  // The opening balance and the bank name are filled in so that their absence after loading means
  // something.
  CcDraft d = card(QStringLiteral("Travel"), 400);
  d.institutionName = QStringLiteral("Navy Federal");
  d.lastFour = QStringLiteral("4242");
  d.dueDay = 21;
  d.apr = 0.2499;
  d.creditLimit = 8000;
  d.spendingAlertLimit = 6000;
  d.reminderDaysBefore = 5;
  d.cardColor = QStringLiteral("#1E88E5");
  d.feeType = QStringLiteral("annual");
  d.annualFee = 95;
  d.feeMonth = 4;
  d.feeDay = 10;
  const QString id = presaveCard(db(), d);
  presaveCard(db(), card(QStringLiteral("Plain")));

  const std::vector<CcDraft> loaded = loadOnboardingCards(db());
  ASSERT_EQ(loaded.size(), 2u);
  // Found by id, because the test assumes nothing about the order of the loaded list.
  const auto it = std::find_if(loaded.begin(), loaded.end(), [&](const CcDraft& l) { return l.id == id; });
  ASSERT_NE(it, loaded.end());
  // The whole draft is compared, so a setting lost in storing or loading shows up; the two fields
  // cleared below are the sole differences allowed.
  CcDraft expected = d.withId(id);
  expected.institutionName.reset();
  expected.openingBalance.reset();
  EXPECT_EQ(*it, expected);
  // With exactly two cards loaded, the plain one is whichever the search did not find.
  const CcDraft& plain = it == loaded.begin() ? loaded[1] : loaded[0];
  EXPECT_EQ(plain.feeType, QStringLiteral("none"));
  EXPECT_EQ(plain.autoPayType, QStringLiteral("none"));
  // Matches the default that the form treats as "not set" further down.
  EXPECT_EQ(plain.reminderDaysBefore, 3);
}

TEST_F(CreditCardsHandlerTest, ABankTypedUnderOtherIsStoredAsTheIssuer) {
  CcDraft d = card(QStringLiteral("Local"));
  d.institutionName = QStringLiteral("Navy Federal");
  const QString id = presaveCard(db(), d);
  EXPECT_EQ(row(id).textOrNull(QStringLiteral("issuer")), QStringLiteral("Navy Federal"));
  // The typed name goes into `issuer` as text and no institution is linked.
  EXPECT_EQ(row(id).textOrNull(QStringLiteral("institution_id")), std::nullopt);

  // A new name in the draft replaces the stored one, in contrast to the draft without a name
  // below.
  d.institutionName = QStringLiteral("Local Credit Union");
  updatePresavedCard(db(), id, d);
  EXPECT_EQ(row(id).textOrNull(QStringLiteral("issuer")), QStringLiteral("Local Credit Union"));

  // A loaded draft names no bank: its update keeps the stored text.
  updatePresavedCard(db(), id, loadOnboardingCards(db()).front());
  EXPECT_EQ(row(id).textOrNull(QStringLiteral("issuer")), QStringLiteral("Local Credit Union"));
}

TEST_F(CreditCardsHandlerTest, ArchivedCardsLeaveTheList) {
  const QString id = presaveCard(db(), card(QStringLiteral("Gone")));
  archivePresavedCard(db(), id);
  EXPECT_TRUE(loadOnboardingCards(db()).empty());
  // Archiving sets a flag and keeps the row, so it can still be read by id after leaving the list.
  EXPECT_EQ(row(id).integer(QStringLiteral("is_hidden")), 1);
}

TEST_F(CreditCardsHandlerTest, ContinueChargesEachPositiveOpeningBalanceOnceAndCompletesTheStep) {
  // The three forms an opening balance can take: positive, zero and not given. The first alone
  // leads to a charge.
  std::vector<CcDraft> drafts{card(QStringLiteral("Owes"), 250), card(QStringLiteral("Zero"), 0),
                              card(QStringLiteral("Empty"))};
  // Saved ahead, so the walk below has one card to update and two to insert; three rows in the end
  // show that it was not inserted a second time.
  drafts[0] = drafts[0].withId(presaveCard(db(), drafts[0]));
  saveDraftsAndComplete(db(), provider, drafts);
  EXPECT_TRUE(stepDone());
  ASSERT_EQ(cardRows(), 3) << "the listed card is updated, the others inserted";
  // Shows that the ids were written back, and guards the `*drafts[n].id` dereferences that follow.
  for (const CcDraft& d : drafts) ASSERT_TRUE(d.id) << d.name.toStdString();
  const auto owed = chargesOf(*drafts[0].id);
  ASSERT_EQ(owed.size(), 1u);
  EXPECT_EQ(owed[0].amount, 250);
  EXPECT_EQ(owed[0].merchant, QStringLiteral("Opening Balance"));
  EXPECT_EQ(owed[0].status, QStringLiteral("billed"));
  EXPECT_EQ(owed[0].chargeDate, 1'700'000'000'000);
  EXPECT_TRUE(chargesOf(*drafts[1].id).empty());
  EXPECT_TRUE(chargesOf(*drafts[2].id).empty());
  EXPECT_FALSE(drafts[0].openingBalance) << "a charged balance is cleared";

  // The drafts now carry ids and the 250 is cleared, so this run updates three rows and finds no
  // balance to charge.
  saveDraftsAndComplete(db(), provider, drafts);
  EXPECT_EQ(chargesOf(*drafts[0].id).size(), 1u) << "a second Continue charges nothing again";
  EXPECT_EQ(cardRows(), 3);
}

TEST_F(CreditCardsHandlerTest, TheFirstFailureEndsTheWalkAndARetryChargesNothingTwice) {
  std::vector<CcDraft> drafts{card(QStringLiteral("First"), 100), card(QStringLiteral("Second"), 200),
                              card(QStringLiteral("Third"), 300), card(QStringLiteral("Fourth"), 400)};
  // The third of four cards fails, which leaves two cards before the failure and one after it to
  // check.
  failWritesOf(QStringLiteral("Third"));
  // The failure comes back as text instead of an exception, and the drafts keep the progress made
  // so far.
  const auto error = trySaveDrafts(db(), provider, drafts);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->contains(QStringLiteral("disk is full"))) << error->toStdString();
  EXPECT_FALSE(stepDone());
  // The two cards written before the failure stay, so there is no rollback of the whole walk;
  // "Fourth" was not attempted.
  EXPECT_EQ(cardRows(), 2);
  EXPECT_EQ(cards().charges().size(), 2u);
  EXPECT_TRUE(drafts[0].id && drafts[1].id);
  EXPECT_FALSE(drafts[0].openingBalance || drafts[1].openingBalance);
  // No id was given to the failed card or the one after it, so a retry inserts both.
  EXPECT_FALSE(drafts[2].id || drafts[3].id);
  EXPECT_EQ(drafts[2].openingBalance, 300) << "an unwritten card keeps its balance";

  stopFailing();
  // The retry updates the first two by id with no balance left and inserts the other two with 300
  // and 400. That gives four charges; without the cleared balances there would be six.
  EXPECT_EQ(trySaveDrafts(db(), provider, drafts), std::nullopt);
  EXPECT_TRUE(stepDone());
  EXPECT_EQ(cardRows(), 4);
  EXPECT_EQ(cards().charges().size(), 4u) << "one charge per card";
}

TEST_F(CreditCardsHandlerTest, AnEmptyListOnlyCompletesTheStep) {
  // A named vector is needed because the save writes ids and balances back into its argument.
  std::vector<CcDraft> none;
  EXPECT_EQ(trySaveDrafts(db(), provider, none), std::nullopt);
  EXPECT_TRUE(stepDone());
  EXPECT_EQ(cardRows(), 0);
}

// The sheet's reading of its fields, without widgets.
TEST(CardFormReading, InitialValuesFollowTheDraft) {
  // No draft means a card is being added: the due day is prefilled, while the fee day and reminder
  // fields stay blank.
  const CardTexts adding = initialCardTexts(std::nullopt);
  EXPECT_EQ(adding.dueDay, QStringLiteral("15"));
  EXPECT_EQ(adding.feeDay, QString());
  EXPECT_EQ(adding.reminderDays, QString());
  // The second argument is the bank to preselect; it applies here because there is no draft to
  // name another.
  EXPECT_EQ(initialCardChoices(std::nullopt, QStringLiteral("inst-1")).selectedInstId, QStringLiteral("inst-1"));
  EXPECT_EQ(initialCardChoices(std::nullopt, std::nullopt).network, QStringLiteral("visa"));
  EXPECT_FALSE(advancedShownInitially(std::nullopt));

  CcDraft d;
  d.name = QStringLiteral("Travel");
  // The rate is kept as a fraction and shown as a percentage, so 0.2499 becomes "24.99".
  d.apr = 0.2499;
  d.feeType = QStringLiteral("monthly");
  d.reminderDaysBefore = 3;
  const CardTexts editing = initialCardTexts(d);
  EXPECT_EQ(editing.apr, QStringLiteral("24.99"));
  EXPECT_EQ(editing.feeDay, QStringLiteral("15")) << "a fee without a day starts at 15";
  // A reminder of 3 days is the default and is shown as an empty field.
  EXPECT_EQ(editing.reminderDays, QString());
  EXPECT_EQ(editing.dueDay, QStringLiteral("15"));

  d.institutionName = QStringLiteral("Navy Federal");  // typed under "Other": no id
  // A name without an id selects the "Other" entry, even though a bank to preselect was passed in.
  EXPECT_EQ(initialCardChoices(d, QStringLiteral("inst-1")).selectedInstId, kOtherBank);
  EXPECT_EQ(initialCardTexts(d).customBank, QStringLiteral("Navy Federal"));
  // The name is still set, but the id takes precedence: it selects the bank and leaves the custom
  // name field blank.
  d.institutionId = QStringLiteral("inst-2");
  EXPECT_EQ(initialCardChoices(d, QStringLiteral("inst-1")).selectedInstId, QStringLiteral("inst-2"));
  EXPECT_EQ(initialCardTexts(d).customBank, QString());

  // `set` changes one field of an otherwise plain draft, and `shown` says whether that alone opens
  // the advanced part of the form.
  struct Advanced {
    std::function<void(CcDraft&)> set;
    bool shown;
  };
  const Advanced cases[] = {
      {[](CcDraft&) {}, false},
      {[](CcDraft& c) { c.dueDay = 1; }, true},
      {[](CcDraft& c) { c.reminderDaysBefore = 5; }, true},
      {[](CcDraft& c) { c.cardColor = QStringLiteral("#E53935"); }, true},
      {[](CcDraft& c) { c.autoPayType = QStringLiteral("full"); }, true},
      {[](CcDraft& c) { c.lastFour = QStringLiteral("1234"); }, false},
  };
  // A new draft for each case keeps one case's change from opening the section for the next.
  for (const Advanced& c : cases) {
    CcDraft plain;
    plain.name = QStringLiteral("Plain");
    c.set(plain);
    EXPECT_EQ(advancedShownInitially(plain), c.shown);
  }
}

TEST(CardFormReading, TheTileNamesWhatIsKnown) {
  CcDraft d;
  d.name = QStringLiteral("Travel");
  d.cardNetwork = QStringLiteral("amex");
  // The list has six places in a fixed order: bank, network, last four, amount owed, due day,
  // rewards. Unknown parts stay as empty strings, so each part can be found by its position.
  EXPECT_EQ(cardTileParts(d, false),
            (QStringList{QString(), QStringLiteral("Amex"), QString(), QString(), QString(), QString()}));
  d.institutionName = QStringLiteral("Navy Federal");
  d.lastFour = QStringLiteral("4242");
  d.dueDay = 21;
  d.id = QStringLiteral("card-1");
  d.openingBalance = 1250.5;  // what it owes today
  // The amount gets a thousands separator and two decimals: 1250.5 becomes "$1,250.50 owed". The
  // second argument decides whether the rewards part is filled.
  EXPECT_EQ(cardTileParts(d, true), (QStringList{QStringLiteral("Navy Federal"), QStringLiteral("Amex"),
                                                 QStringLiteral("····4242"), QStringLiteral("$1,250.50 owed"),
                                                 QStringLiteral("Due day 21"), QStringLiteral("Rewards ✓")}));
  // A stored card without rates has nothing to tick.
  EXPECT_EQ(cardTileParts(d, false).last(), QString());
  // The chip spells the network out, where the tile above uses the short "Amex".
  EXPECT_EQ(networkChipLabel(QStringLiteral("amex")), QStringLiteral("American Express"));
}

TEST(CardFormReading, BankNamesAndLastFourAreChecked) {
  // Spaces alone count as no name.
  EXPECT_EQ(validateBankName(QStringLiteral("  ")), QStringLiteral("Enter the bank name"));
  // 65 characters is the first refused length; the next line shows that 64 still passes.
  EXPECT_EQ(validateBankName(QString(65, u'a')), QStringLiteral("Name too long (max 64 characters)"));
  EXPECT_EQ(validateBankName(QString(64, u'a')), std::nullopt);
  EXPECT_EQ(validateCardLastFour(QStringLiteral("123")), QStringLiteral("Enter 4 digits"));
  // The last four digits are optional: an empty field is accepted, while a partly filled one is
  // refused.
  EXPECT_EQ(validateCardLastFour(QString()), std::nullopt);
}

}  // namespace
}  // namespace cw::test
