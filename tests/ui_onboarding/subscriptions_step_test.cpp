/*
 * Covers the subscriptions step from the draft rules up to the stored row. The first tests call
 * the draft, preview and date picker functions with fixed days, so their results do not depend on
 * the clock. The others run on SubscriptionsStep, which opens the real screen on a fresh account,
 * fills in the sheet and compares the screen's drafts with the rows the DAO returns. Accounts,
 * cards and subscriptions that a test needs are stored before the screen is opened, and
 * pumpEvents() runs after a sheet is opened or submitted.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "features/onboarding/step8_subscriptions/subscriptions_actions.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step8_subscriptions/components/sub_sheet.h"
#include "features/onboarding/ui/step8_subscriptions/step8_subscriptions_screen.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/date_picker_row.h"

namespace cw::test {
namespace {

QDateTime at(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

// Wednesday 10 March 2027.
const QDateTime kWednesday = at(2027, 3, 10);

// The columns a draft should carry for one billing cycle. An empty day or interval means the
// column must stay unset, and dated tells whether the next billing date is kept.
struct CycleColumns {
  const char* cycle;
  std::optional<int> day;
  bool dated;
  std::optional<int> interval;
};

TEST(SubscriptionDraft, EachCycleKeepsItsOwnColumns) {
  // The same inputs go into each case, day 15 and interval 45 among them, so the table shows which
  // ones a cycle drops. Monthly keeps the 15 and no date. Weekly and bi-weekly replace it with the
  // weekday of the date, 3 for Wednesday as Qt counts from Monday as 1. Only custom keeps the 45.
  const CycleColumns cases[] = {
      {"custom", std::nullopt, true, 45},          {"monthly", 15, false, std::nullopt},
      {"weekly", 3, true, std::nullopt},           {"bi_weekly", 3, true, std::nullopt},
      {"quarterly", std::nullopt, true, std::nullopt}, {"semi_annual", std::nullopt, true, std::nullopt},
      {"annual", std::nullopt, true, std::nullopt}};
  for (const CycleColumns& c : cases) {
    const SubDraft d = buildSubDraft(QLatin1String(c.cycle), 15, QStringLiteral("acc"), std::nullopt,
                                     QStringLiteral("Gym"), kWednesday, 30, std::nullopt, 45);
    SCOPED_TRACE(c.cycle);
    EXPECT_EQ(d.billingDay, c.day);
    EXPECT_EQ(d.nextBillingDate, c.dated ? std::optional<qint64>(kWednesday.toMSecsSinceEpoch()) : std::nullopt);
    EXPECT_EQ(d.repeatIntervalDays, c.interval);
    EXPECT_EQ(d.fromAccountId, QStringLiteral("acc"));
    // A newly built draft has no id; it gets one when it is stored.
    EXPECT_FALSE(d.id);
  }
}

TEST(SubscriptionDraft, PreviewDatesFollowTheCycle) {
  // Passed in as the current time, so the expected dates stay valid. For day 31 the preview gives
  // 28 February and then 31 March: each month is worked out from the chosen day, not from the
  // shortened one before it.
  const QDateTime now = at(2027, 1, 15);
  auto texts = [](const QList<QDateTime>& dates) {
    QStringList out;
    for (const QDateTime& d : dates) out.append(d.date().toString(u"M/d/yyyy"));
    return out;
  };
  // Day 31 falls on the last day of shorter months.
  EXPECT_EQ(texts(computePreviewDates(QStringLiteral("monthly"), 31, {}, now, now)),
            (QStringList{"1/31/2027", "2/28/2027", "3/31/2027"}));
  // Weekly ignores the slider's day and takes the date's weekday.
  EXPECT_EQ(texts(computePreviewDates(QStringLiteral("weekly"), 1, {}, at(2027, 1, 20), now)),
            (QStringList{"1/20/2027", "1/27/2027", "2/3/2027"}));
  // The interval arrives as the text of the field. A value of 10 counts on from the date itself:
  // 15 January, 25 January, 4 February.
  EXPECT_EQ(texts(computePreviewDates(QStringLiteral("custom"), 1, QStringLiteral("10"), now, now)),
            (QStringList{"1/15/2027", "1/25/2027", "2/4/2027"}));
  // Empty, zero and blank text are no usable interval and give an empty list, so the sheet shows
  // no preview while the user is still typing.
  for (const char* interval : {"", "0", " "})
    EXPECT_TRUE(computePreviewDates(QStringLiteral("custom"), 1, QLatin1String(interval), now, now).isEmpty());
}

// The last day is 1095 days after 10 March 2027. Because 29 February 2028 lies in between, that is
// 9 March 2030 and not the 10th.
TEST(DatePickerRowTest, OffersAYearBackAndThreeYearsAhead) {
  const auto [first, last] = DatePickerRow::pickerRange(QDate(2027, 3, 10));
  EXPECT_EQ(first, QDate(2026, 3, 10));
  EXPECT_EQ(last, QDate(2030, 3, 9));
  DatePickerRow row(QStringLiteral("Next billing date"), at(2027, 6, 5), {});
  EXPECT_EQ(row.text(), QStringLiteral("Next billing date: 6/5/2027"));
  EXPECT_EQ(row.changeButton()->text(), QStringLiteral("Change"));
}

class SubscriptionsStep : public OnboardingUiTest {
 protected:
  SubscriptionsStep() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  // Expects the list to load, so a test that makes the load fail has to call start() itself. A
  // failed ASSERT leaves this helper but not the test.
  void open() {
    start(QStringLiteral("/onboarding/subscriptions"));
    ASSERT_NE(screen(), nullptr);
    ASSERT_FALSE(screen()->loading());
  }
  Step8SubscriptionsScreen* screen() const { return top<Step8SubscriptionsScreen>(); }
  // A closed sheet may still exist as a hidden child, so only a visible one counts. Null means
  // that no sheet is open.
  SubSheet* sheet() const {
    SubSheet* found = nullptr;
    for (SubSheet* s : nav->findChildren<SubSheet*>())
      if (s->isVisible()) found = s;
    return found;
  }
  QString account(const QString& name) {
    NewBankAccount a;
    a.name = name;
    return db().dao<BankAccountsDao>().insertAccount(a);
  }
  QString card(const QString& name) {
    NewCreditCard c;
    c.name = name;
    return db().dao<CreditCardsDao>().insertCard(c);
  }
  // The events must run before the sheet is looked up. The result can be null, so callers assert
  // on it first.
  SubSheet* openAdd() {
    screen()->showAddSheet();
    pumpEvents();
    return sheet();
  }
  // Dereferences the result without a check, so the id must belong to a stored subscription.
  SubscriptionRow row(const QString& id) const { return *db().dao<SubscriptionsDao>().getById(id); }
  // Counts what the DAO still lists, which leaves out subscriptions that were removed.
  int visibleRows() const { return int(db().dao<SubscriptionsDao>().getAll().size()); }
};

TEST_F(SubscriptionsStep, ContinueOrSkipWithNothingListedOnlyCompletesTheStep) {
  for (const char* button : {"stepContinue", "stepSkip"}) {
    SCOPED_TRACE(button);
    // Takes back the mark of the first round. Otherwise stepDone() would already be true in the
    // second and say nothing about Skip.
    db().customStatement(QStringLiteral("DELETE FROM onboarding_state WHERE step_key = 'subscriptions_setup'"));
    open();
    EXPECT_EQ(screen()->addButton()->text(), QStringLiteral("Add a Subscription"));
    tap(button);
    EXPECT_TRUE(stepDone(QStringLiteral("subscriptions_setup")));
    EXPECT_EQ(visibleRows(), 0);
    EXPECT_NE(top<Step9SavingGoalsScreen>(), nullptr);
  }
}

TEST_F(SubscriptionsStep, AnAddedSubscriptionIsStoredAtOnceWithItsAmountReadBackPlain) {
  const QString checking = account(QStringLiteral("Checking"));
  open();
  SubSheet* s = openAdd();
  ASSERT_NE(s, nullptr);
  // This default needs an account. With only cards stored the sheet chooses nothing, as a later
  // test shows.
  EXPECT_EQ(s->accountId(), checking) << "the first account is chosen";
  // The spaces around the name and the comma in the amount are both meant to disappear: the row
  // holds "Netflix" and 1299.99.
  s->nameField()->setText(QStringLiteral("  Netflix "));
  s->amountField()->setText(QStringLiteral("1,299.99"));
  s->setBillingDay(31);
  s->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  const SubDraft& d = screen()->drafts()[0];
  ASSERT_TRUE(d.id);
  const SubscriptionRow r = row(*d.id);
  EXPECT_EQ(r.name, QStringLiteral("Netflix"));
  EXPECT_DOUBLE_EQ(r.amount, 1299.99);
  EXPECT_EQ(r.billingDay, 31);
  EXPECT_FALSE(r.nextBillingDate) << "monthly keeps no date";
  EXPECT_EQ(r.fromAccountId, checking);
  ASSERT_EQ(screen()->tiles().size(), 1u);
  // Amounts on this step have no thousands separator, unlike the tiles of the savings goals.
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), QStringLiteral("$1299.99 · Monthly"));
  EXPECT_EQ(screen()->addButton()->text(), QStringLiteral("Add Another"));
  EXPECT_FALSE(screen()->frame()->skipButton()->isVisibleTo(screen()));

  screen()->showEditSheet(0);
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  // The edit field gets the amount with its cents and without a comma, so submitting it unchanged
  // does not alter the price.
  EXPECT_EQ(sheet()->amountField()->text(), QStringLiteral("1299.99"));
  EXPECT_EQ(sheet()->dayText()->text(), QStringLiteral("Billing day of month: 31"));
}

TEST_F(SubscriptionsStep, AWeeklySubscriptionStoresTheDatesWeekdayAndTheDate) {
  account(QStringLiteral("Checking"));
  open();
  SubSheet* s = openAdd();
  ASSERT_NE(s, nullptr);
  s->nameField()->setText(QStringLiteral("Lessons"));
  s->amountField()->setText(QStringLiteral("40"));
  s->setBillingCycle(QStringLiteral("weekly"));
  // Weekly billing takes its day from the date, so the slider for the day of the month gives way
  // to the date row.
  EXPECT_FALSE(s->daySlider()->isVisibleTo(s));
  EXPECT_TRUE(s->dateRow()->isVisibleTo(s));
  s->setDate(kWednesday);
  s->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  const SubscriptionRow r = row(*screen()->drafts()[0].id);
  EXPECT_EQ(r.billingCycle, QStringLiteral("weekly"));
  // The weekday of 10 March 2027, a Wednesday. The day column holds a weekday here and a day of
  // the month for monthly billing, so it has to be read together with the cycle.
  EXPECT_EQ(r.billingDay, 3);
  EXPECT_EQ(r.nextBillingDate, kWednesday.toMSecsSinceEpoch());
}

TEST_F(SubscriptionsStep, ACustomCycleNeedsAPositiveIntervalAndPreviewsOnlyThen) {
  account(QStringLiteral("Checking"));
  open();
  SubSheet* s = openAdd();
  ASSERT_NE(s, nullptr);
  s->nameField()->setText(QStringLiteral("Water filter"));
  s->amountField()->setText(QStringLiteral("25"));
  s->setBillingCycle(QStringLiteral("custom"));
  // Compares only the label before the colon, since the date after it depends on the day the test
  // runs.
  EXPECT_EQ(s->dateRow()->text().section(QLatin1Char(':'), 0, 0), QStringLiteral("First / next billing date"));
  for (const char* interval : {"", "0"}) {
    s->intervalField()->setText(QLatin1String(interval));
    s->submitButton()->click();
    pumpEvents();
    // Finding the same sheet still open shows that the submit was refused and nothing was closed
    // or replaced.
    EXPECT_EQ(sheet(), s) << "refused with " << interval;
    EXPECT_EQ(s->intervalField()->errorText(), QStringLiteral("Enter a positive number"));
    EXPECT_TRUE(s->previewTexts().isEmpty());
  }
  s->intervalField()->setText(QStringLiteral("45"));
  // The preview appears as soon as the interval is valid, before anything is submitted.
  EXPECT_EQ(s->previewTexts().size(), 3);
  s->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  EXPECT_EQ(row(*screen()->drafts()[0].id).repeatIntervalDays, 45);
}

TEST_F(SubscriptionsStep, WithoutAccountsNothingIsChosenAndAPayerIsRequired) {
  // The cards are stored out of order on purpose. The sheet sorts them by character code, where
  // capitals come before small letters, so "Zeta" stands before "beta".
  const QString zeta = card(QStringLiteral("Zeta"));
  card(QStringLiteral("beta"));
  card(QStringLiteral("Alpha"));
  open();
  SubSheet* s = openAdd();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->cards().size(), 3u);
  EXPECT_EQ(s->cards()[0].name, QStringLiteral("Alpha"));
  EXPECT_EQ(s->cards()[1].name, QStringLiteral("Zeta"));
  EXPECT_EQ(s->cards()[2].name, QStringLiteral("beta")) << "upper case sorts first";
  // Index -1 means no selection. Cards are not chosen by default, so the submit below must stop at
  // the missing payer and store nothing.
  EXPECT_EQ(s->payerBox()->currentIndex(), -1);
  s->nameField()->setText(QStringLiteral("Music"));
  s->amountField()->setText(QStringLiteral("9.99"));
  s->submitButton()->click();
  pumpEvents();
  EXPECT_EQ(sheet(), s);
  EXPECT_TRUE(s->payerError()->isVisibleTo(s));
  EXPECT_EQ(s->payerError()->text(), QStringLiteral("Select an account or card"));
  EXPECT_EQ(visibleRows(), 0);

  // The prefix tells the kind of payer, b: for a bank account and c: for a card. An account is
  // chosen first so that there is something for the card to clear; a subscription has one payer or
  // the other.
  s->choosePayer(QStringLiteral("b:some-account"));
  s->choosePayer(QStringLiteral("c:") + zeta);
  EXPECT_EQ(s->cardId(), zeta);
  EXPECT_FALSE(s->accountId()) << "a card clears the account";
  EXPECT_EQ(s->payerBox()->currentText(), QStringLiteral("Zeta (card)"));
  s->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  const SubscriptionRow r = row(*screen()->drafts()[0].id);
  EXPECT_EQ(r.linkedCardId, zeta);
  EXPECT_FALSE(r.fromAccountId);
}

TEST_F(SubscriptionsStep, ASubscriptionMadeElsewhereKeepsItsStateCategoryReminderAndLinkedCategories) {
  const QString cardId = card(QStringLiteral("Visa"));
  // Two different categories are needed, or the test could not tell the charge's own category from
  // that of its subscription.
  const auto categories = db().customSelect(QStringLiteral("SELECT id FROM categories ORDER BY id LIMIT 2"));
  ASSERT_EQ(categories.size(), 2u);
  const QString subCategory = categories[0].text(QStringLiteral("id"));
  const QString chargeCategory = categories[1].text(QStringLiteral("id"));
  SubscriptionInput in;
  in.name = QStringLiteral("Insurance");
  in.amount = 80;
  in.linkedCardId = cardId;
  in.categoryId = subCategory;
  in.notifyEnabled = true;
  in.notifyDaysBefore = 5;
  auto& dao = db().dao<SubscriptionsDao>();
  const QString id = dao.insertSubscription(in);
  // Paused before the screen loads it. Editing the name must not switch it on again.
  dao.setActive(id, false);
  NewCcCharge charge;
  charge.cardId = cardId;
  charge.amount = 80;
  charge.merchant = QStringLiteral("Insurer");
  charge.categoryId = chargeCategory;
  const QString chargeId = db().dao<CreditCardsDao>().insertCharge(charge);
  // Linked before the charge gets its own category, so that the UPDATE below has the last word on
  // it.
  dao.linkCcCharge(chargeId, id);
  // Categorised apart from its subscription afterwards.
  db().customStatement(QStringLiteral("UPDATE cc_charges SET category_id = ? WHERE id = ?"), {chargeCategory, chargeId});

  open();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  screen()->showEditSheet(0);
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  sheet()->nameField()->setText(QStringLiteral("Home Insurance"));
  sheet()->submitButton()->click();
  pumpEvents();
  tap("stepContinue");
  ASSERT_TRUE(stepDone(QStringLiteral("subscriptions_setup")));

  const SubscriptionRow r = row(id);
  EXPECT_EQ(r.name, QStringLiteral("Home Insurance"));
  EXPECT_EQ(r.isActive, 0) << "still paused";
  EXPECT_EQ(r.categoryId, subCategory);
  EXPECT_EQ(r.notifyEnabled, 1);
  EXPECT_EQ(r.notifyDaysBefore, 5);
  // Neither the edit nor Continue may pass the subscription's category on to charges already
  // linked to it.
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT category_id FROM cc_charges WHERE id = ?"), {chargeId})
                .front()
                .text(QStringLiteral("category_id")),
            chargeCategory);
}

TEST_F(SubscriptionsStep, AFailedEditIsSaidAndLeavesTheListAsItWas) {
  account(QStringLiteral("Checking"));
  SubscriptionInput in;
  in.name = QStringLiteral("Gym");
  in.amount = 30;
  db().dao<SubscriptionsDao>().insertSubscription(in);
  open();
  // Added after the list has loaded, so only the edit runs into it. The trigger's message must
  // reach the user as part of the error text.
  db().customStatement(QStringLiteral(
      "CREATE TRIGGER no_sub_update BEFORE UPDATE ON subscriptions BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  screen()->showEditSheet(0);
  pumpEvents();
  sheet()->nameField()->setText(QStringLiteral("Pool"));
  sheet()->submitButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("disk full")));
  // The draft on screen changes only when the write succeeds, so the list keeps agreeing with the
  // table.
  EXPECT_EQ(screen()->drafts()[0].name, QStringLiteral("Gym"));
}

TEST_F(SubscriptionsStep, RemovingHidesTheRowAndAFailedLoadIsShownInPlaceOfTheSpinner) {
  SubscriptionInput in;
  in.name = QStringLiteral("Gym");
  in.amount = 30;
  db().dao<SubscriptionsDao>().insertSubscription(in);
  open();
  screen()->remove(0);
  pumpEvents();
  EXPECT_TRUE(screen()->drafts().empty());
  EXPECT_EQ(visibleRows(), 0);

  // With the table renamed, the query fails when the step loads. start() is called directly
  // because open() expects loading to have ended.
  db().customStatement(QStringLiteral("ALTER TABLE subscriptions RENAME TO subscriptions_gone"));
  start(QStringLiteral("/onboarding/subscriptions"));
  ASSERT_NE(screen(), nullptr);
  // After a failed load loading() stays true, so it cannot be read as "still working" on its own;
  // loadError() tells the two apart.
  EXPECT_TRUE(screen()->loading());
  EXPECT_FALSE(screen()->loadError().isEmpty());
  EXPECT_FALSE(snackText().isEmpty());
}

// Takes pictures without asserting on them. The input object is used twice and keeps what was set
// before, so the second subscription states its own name, amount, cycle and date.
TEST_F(SubscriptionsStep, Gallery) {
  account(QStringLiteral("Everyday Checking"));
  SubscriptionInput in;
  in.name = QStringLiteral("Netflix");
  in.amount = 15.49;
  db().dao<SubscriptionsDao>().insertSubscription(in);
  in.name = QStringLiteral("Car insurance");
  in.amount = 1299.99;
  in.billingCycle = QStringLiteral("semi_annual");
  in.nextBillingDate = kWednesday.toMSecsSinceEpoch();
  db().dao<SubscriptionsDao>().insertSubscription(in);
  open();
  screenshot(QStringLiteral("subscriptions_step"), {1280, 900});
  screenshot(QStringLiteral("subscriptions_step"), {420, 900});
  screen()->showEditSheet(0);
  pumpEvents();
  // Switched to custom with a valid interval so that the picture includes the interval field and
  // the preview dates.
  sheet()->setBillingCycle(QStringLiteral("custom"));
  sheet()->intervalField()->setText(QStringLiteral("45"));
  screenshot(QStringLiteral("subscription_sheet"), {1280, 1000});
  screenshot(QStringLiteral("subscription_sheet"), {420, 1000});
}

}  // namespace
}  // namespace cw::test
