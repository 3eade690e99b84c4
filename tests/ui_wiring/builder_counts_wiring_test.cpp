// The finance builder over real documents, as a user runs it from its route:
// pictures read by a local model server on loopback and two files it
// refuses. What the review says applying writes is what applying writes: one
// count for the header, the button and the Done screen, listed by kind; an
// item is "Already in app" only when applying writes nothing for it, and a
// similar one that will be added is shown beside what it resembles. Each
// document and finding names its own source and state.
#include <QCheckBox>

#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/daos/subscriptions_dao.h"
#include "features/ai/finance_builder/components/account_discovery_card/ui/account_discovery_card.h"
#include "features/ai/finance_builder/components/paycheck_review_step/ui/paycheck_review_step.h"
#include "features/ai/finance_builder/components/review_step/ui/account_review_section.h"
#include "builder_route_fixture.h"
#include "shared/widgets/card_frame.h"

namespace cw::test {
namespace builder_counts_wiring_test {

// A checking statement: its closing balance and five paychecks, the last of
// them already in the app.
const char kChecking[] = R"({"document_type":"bank_statement","account_hint":"Maple Bank Checking ....4821","actions":[
  {"action":"add_bank_snapshot","account_hint":"Maple Bank Checking ....4821","balance":3120.4,"as_of_date":"2023-11-30",
   "confidence":0.95},
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-10-06","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95},
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-10-20","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95},
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-11-03","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95},
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-11-17","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95},
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-12-01","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95}]})";

// A screenshot of the savings account.
const char kSavings[] = R"({"document_type":"bank_statement","account_hint":"Maple Savings","actions":[
  {"action":"add_savings_snapshot","account_hint":"Maple Savings","balance":8200,"as_of_date":"2023-11-30",
   "confidence":0.95}]})";

// A card statement of a card the app does not know yet: what it owes, its
// rates, and a StreamBox subscription on another day than the stored one.
const char kCard[] = R"({"document_type":"cc_statement","account_hint":"Harbor Rewards ....1111","actions":[
  {"action":"add_credit_card_profile","card_hint":"Harbor Rewards ....1111","card_last_four":"1111",
   "card_network":"visa","credit_limit":5000,"current_balance":300,"payment_due_day":21,"confidence":1.0,
   "rewards":[{"category_hint":"Dining","reward_percent":3},{"category_hint":"Everything Else","reward_percent":1}]},
  {"action":"add_subscription","name":"StreamBox","amount":15.99,"billing_cycle":"monthly","billing_day":3,
   "card_hint":"Harbor Rewards ....1111","confidence":0.95}]})";

// A loan statement (one payment) and a 401(k) statement (its balance and one
// contribution) of accounts the app does not know yet.
const char kLoan[] = R"({"document_type":"loan_statement","account_hint":"Cedar Auto Loan","actions":[
  {"action":"add_loan_payment","loan_hint":"Cedar Auto Loan","payment_amount":410,"payment_date":"2023-11-15",
   "principal_portion":340,"interest_portion":70,"remaining_balance":14300,"confidence":0.95}]})";
const char kRetirement[] = R"({"document_type":"investment_statement","account_hint":"Northwind 401k","actions":[
  {"action":"add_investment_snapshot","account_hint":"Northwind 401k","balance":25000,"as_of_date":"2023-11-30",
   "account_type":"401k","confidence":0.95},
  {"action":"add_401k_contribution","account_hint":"Northwind 401k","employee_contribution":250,"employer_match":125,
   "period_date":"2023-11-15","confidence":0.95}]})";

class BuilderCountsWiring : public BuilderRouteWiring {
 protected:
  void SetUp() override {
    BuilderRouteWiring::SetUp();
    // What the app holds already: a card with its StreamBox on the 12th,
    // the payroll's preset, and the last paycheck as money received.
    const QString summit = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Summit Cash Back")}});
    SubscriptionInput stream;
    stream.name = QStringLiteral("StreamBox");
    stream.amount = 15.99;
    stream.billingDay = 12;
    stream.linkedCardId = summit;
    SubscriptionsDao(db()).insertSubscription(stream);
    PaycheckPresetInput preset;
    preset.employer = QStringLiteral("Northwind Payroll");
    preset.name = QStringLiteral("Northwind Payroll Paycheck");
    preset.incomeType = QStringLiteral("salary");
    preset.payFrequency = QStringLiteral("biweekly");
    preset.typicalNet = 2450.10;
    PaycheckPresetsDao(db()).insertPreset(preset);
    MoneyReceivedInput paid;
    paid.amount = 2450.10;
    paid.source = QStringLiteral("Northwind Payroll");
    paid.sourceType = QStringLiteral("paycheck");
    paid.receivedDate = QDateTime(QDate(2023, 12, 1), QTime(0, 0)).toMSecsSinceEpoch();
    IncomeDao(db()).insertMoneyReceived(paid);
  }

  // The three statements, and on the first run two files the queue refuses.
  void queueDocuments(bool withRefused) {
    openEmptyBuilder();
    FinanceBuilderProvider& builder = host()->provider();
    readPicture(QStringLiteral("checking.png"), kChecking);
    readPicture(QStringLiteral("savings.png"), kSavings);
    readPicture(QStringLiteral("card.png"), kCard);
    if (withRefused) {
      dialogs.answerFiles(
          {write(QStringLiteral("empty.pdf"), {}), write(QStringLiteral("random.pdf"), QByteArray(64, '\x9c'))});
      shownStep<QueueStep>()->addButton()->choosePdfs();
      const BuilderSession& s = *builder.session();
      ASSERT_TRUE(waitFor([&] {
        return std::count_if(s.documents.begin(), s.documents.end(),
                             [](const QueuedDocumentPtr& d) { return d->status == DocParseStatus::error; }) == 2;
      }));
    }
    pumpEvents();
  }
  // From the queue to the review: the stored paycheck is skipped, the
  // accounts are kept, the payroll is ticked as a paycheck.
  void proceedToReview(QStringList* foundIn = nullptr, QString* paycheckNote = nullptr) {
    FinanceBuilderProvider& builder = host()->provider();
    click(shownStep<QueueStep>()->findChild<QPushButton*>(QStringLiteral("queueContinue")));
    pumpEvents();
    ASSERT_EQ(builder.step(), SessionStep::dbDuplicateReview) << "the paycheck of December 1st is in the app";
    builder.proceedFromDbDuplicateReview();
    pumpEvents();
    ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
    if (foundIn)
      for (QLabel* l : host()->content()->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Found in: ")) && !l->isHidden()) *foundIn << l->text();
    builder.confirmDiscoveryAndProceed();
    pumpEvents();
    ASSERT_EQ(builder.step(), SessionStep::paycheckReview);
    auto* paycheck = host()->content()->findChild<PaycheckCandidateCard*>();
    ASSERT_NE(paycheck, nullptr);
    if (paycheckNote && !paycheck->inAppLabel()->isHidden()) *paycheckNote = paycheck->inAppLabel()->text();
    for (PaycheckCandidate& c : builder.session()->paycheckCandidates) builder.setPaycheckIsPaycheck(c.id, true);
    builder.confirmPaycheckReviewAndProceed();
    if (builder.step() == SessionStep::clarification) builder.advanceFromClarification();
    pumpEvents();
  }
  // Every row a run can add, worked out from the tables.
  int userRows() {
    return rows(QStringLiteral("bank_accounts")) + rows(QStringLiteral("bank_snapshots")) +
           rows(QStringLiteral("credit_cards")) + rows(QStringLiteral("cc_charges")) +
           rows(QStringLiteral("cc_reward_rates")) + rows(QStringLiteral("subscriptions")) +
           rows(QStringLiteral("recurring_bills")) + rows(QStringLiteral("paycheck_presets"));
  }
};

TEST_F(BuilderCountsWiring, TheReviewCountsWhatApplyingWritesAndTheDoneScreenListsItByKind) {
  queueDocuments(true);
  QStringList foundIn;
  QString paycheckNote;
  proceedToReview(&foundIn, &paycheckNote);
  // Each finding names its own document, whatever the merged list lost.
  foundIn.sort();
  EXPECT_EQ(foundIn, (QStringList{"Found in: Harbor Rewards ....1111", "Found in: Maple Bank Checking ....4821",
                                  "Found in: Maple Savings"}));
  EXPECT_EQ(paycheckNote, QStringLiteral("Already in app: the preset Northwind Payroll Paycheck is saved, and applying "
                                         "adds no second one."));

  ReviewStep* step = review();
  ASSERT_NE(step, nullptr);
  ASSERT_EQ(step->body(), ReviewStep::Body::document);
  // By hand: two bank accounts with their balances, the card with what it
  // owes and its two rates, and StreamBox on the new card.
  const QString adds =
      QStringLiteral("Adds 2 bank accounts · 1 credit card · 3 balances · 2 reward rates · 1 subscription");
  EXPECT_EQ(text(step, QStringLiteral("reviewHeaderLine")), QStringLiteral("3 documents (2 refused) | 9 records"));
  EXPECT_EQ(text(step, QStringLiteral("reviewWrites")), adds);
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 9 records"));

  // The refused files are shown refused, with the queue's reason.
  QStringList refused;
  for (CardFrame* card : step->findChildren<CardFrame*>(QStringLiteral("documentOverviewCard")))
    if (card->property("refused").toBool())
      refused << text(card, QStringLiteral("documentTypeBadge")) + ": " +
                     text(card, QStringLiteral("documentRefusal")) + " (" + text(card, QStringLiteral("statPill")) +
                     ")";
  EXPECT_EQ(refused,
            (QStringList{"Refused: This file is empty. Choose the statement again or add a screenshot. (Not read)",
                         "Refused: This file is not a PDF. Choose a PDF file or add a screenshot. (Not read)"}));

  // The preset is in the app: listed, and not counted. StreamBox on the new
  // card is not: it is added, beside the stored one it resembles.
  EXPECT_EQ(texts(step, QStringLiteral("alreadyInAppItem")),
            QStringList{"Paycheck preset Northwind Payroll Paycheck  $2,450.10/biweekly"});
  QCheckBox* similar = nullptr;
  for (QCheckBox* box : step->findChildren<QCheckBox*>(QStringLiteral("alsoInAppItem")))
    if (!box->isHidden()) similar = box;
  ASSERT_NE(similar, nullptr);
  EXPECT_EQ(similar->text(), QStringLiteral("StreamBox  $15.99/monthly · due 3rd"));
  EXPECT_TRUE(similar->isChecked());
  EXPECT_EQ(text(step, QStringLiteral("alsoInAppNote")),
            QStringLiteral("Also in app: StreamBox on Summit Cash Back, the 12th"));
  saveGalleryShot(nav.get(), QStringLiteral("finance_builder_review_counts"));

  // Unticked, it leaves every count; ticked again, it is back.
  similar->setChecked(false);
  pumpEvents();
  EXPECT_EQ(text(step, QStringLiteral("reviewHeaderLine")), QStringLiteral("3 documents (2 refused) | 8 records"));
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 8 records")) << "the accounts are still created";
  for (QCheckBox* box : step->findChildren<QCheckBox*>(QStringLiteral("alsoInAppItem")))
    if (!box->isHidden()) box->setChecked(true);
  pumpEvents();
  ASSERT_EQ(step->actionButton()->text(), QStringLiteral("Apply 9 records"));

  const int before = userRows();
  AppliedStep* done = apply(step);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->countLabel()->text(), QStringLiteral("9 records applied"));
  EXPECT_EQ(text(done, QStringLiteral("appliedKinds")),
            QStringLiteral("Added 2 bank accounts · 1 credit card · 3 balances · 2 reward rates · 1 subscription"));
  saveGalleryShot(nav.get(), QStringLiteral("finance_builder_done_counts"));
  EXPECT_EQ(userRows() - before, 9);
  EXPECT_EQ(rows(QStringLiteral("subscriptions"), QStringLiteral("name = 'StreamBox'")), 2);
  EXPECT_EQ(rows(QStringLiteral("paycheck_presets")), 1);
}

TEST_F(BuilderCountsWiring, ASecondRunWritesNothingAndTheDoneScreenSaysSo) {
  queueDocuments(false);
  proceedToReview();
  ASSERT_NE(review(), nullptr);
  ASSERT_NE(apply(shownStep<ReviewStep>()), nullptr);
  nav.reset();
  pumpEvents();
  const int before = userRows();

  queueDocuments(false);
  proceedToReview();
  ReviewStep* step = review();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(text(step, QStringLiteral("reviewHeaderLine")), QStringLiteral("3 documents | 0 records"));
  EXPECT_EQ(text(step, QStringLiteral("reviewWrites")), QStringLiteral("Adds nothing new"));
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Nothing new to apply"));
  EXPECT_EQ(
      texts(step, QStringLiteral("alreadyInAppItem")),
      (QStringList{"StreamBox  $15.99/monthly", "Paycheck preset Northwind Payroll Paycheck  $2,450.10/biweekly"}));
  EXPECT_TRUE(texts(step, QStringLiteral("alsoInAppNote")).isEmpty());
  saveGalleryShot(nav.get(), QStringLiteral("finance_builder_review_rerun_counts"));

  AppliedStep* done = apply(step);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->countLabel()->text(), QStringLiteral("0 records applied"));
  EXPECT_EQ(text(done, QStringLiteral("appliedKinds")),
            QStringLiteral("Nothing new was added: everything was in the app already."));
  saveGalleryShot(nav.get(), QStringLiteral("finance_builder_done_rerun_counts"));
  EXPECT_EQ(userRows(), before);
}

TEST_F(BuilderCountsWiring, ARerunWritesNoLoanPaymentOr401kContributionTwice) {
  const auto count = [&](const char* table) {
    return int(db().customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table) +
                                 QStringLiteral(" WHERE is_hidden = 0"))
                   .front()
                   .integer("n"));
  };
  struct Seen {
    QString header, button, done;
    QStringList inApp;
  };
  const auto runOnce = [&]() -> Seen {
    Seen seen;
    openEmptyBuilder();
    readPicture(QStringLiteral("loan.png"), kLoan);
    readPicture(QStringLiteral("retirement.png"), kRetirement);
    continueToReview();
    ReviewStep* step = review();
    if (!step) return seen;
    seen.header = text(step, QStringLiteral("reviewHeaderLine"));
    seen.button = step->actionButton()->text();
    seen.inApp = texts(step, QStringLiteral("alreadyInAppItem"));
    if (AppliedStep* done = apply(step)) {
      seen.done = done->countLabel()->text();
      if (!text(done, QStringLiteral("appliedUpdated")).isEmpty()) seen.done += QStringLiteral(" · updated");
    }
    nav.reset();
    pumpEvents();
    return seen;
  };

  ASSERT_EQ(count("loan_payments"), 0);
  ASSERT_EQ(count("four_oh_one_k_contributions"), 0);
  const Seen first = runOnce();
  // By hand: the loan, the 401(k) account with its balance, the payment and the contribution.
  EXPECT_EQ(first.header, QStringLiteral("2 documents | 5 records"));
  EXPECT_EQ(first.done, QStringLiteral("5 records applied · updated"));
  EXPECT_EQ(count("loans"), 1);
  EXPECT_EQ(count("investment_accounts"), 1);
  EXPECT_EQ(count("loan_payments"), 1);
  EXPECT_EQ(count("four_oh_one_k_contributions"), 1);

  const Seen second = runOnce();
  EXPECT_EQ(second.header, QStringLiteral("2 documents | 0 records"));
  EXPECT_EQ(second.button, QStringLiteral("Nothing new to apply"));
  EXPECT_EQ(second.inApp, (QStringList{"Loan payment Cedar Auto Loan  $410.00 · 2023-11-15",
                                       "401(k) contribution Northwind 401k  $375.00 · 2023-11-15"}));
  EXPECT_EQ(second.done, QStringLiteral("0 records applied")) << "nothing says the profile was updated";
  EXPECT_EQ(count("loans"), 1);
  EXPECT_EQ(count("investment_accounts"), 1);
  EXPECT_EQ(count("loan_payments"), 1) << "the payment is not written again";
  EXPECT_EQ(count("four_oh_one_k_contributions"), 1) << "the contribution is not written again";
}

// A checking statement that names the savings account first (a monthly
// transfer to it); the savings account's own screenshot states it.
const char kCheckingWithTransfer[] = R"({"document_type":"bank_statement","account_hint":"Maple Bank Checking ....4821","actions":[
  {"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_cycle":"monthly","billing_day":2,
   "from_account_hint":"Maple Bank Checking ....4821","to_account_hint":"Maple Savings","confidence":0.95},
  {"action":"add_bank_snapshot","account_hint":"Maple Bank Checking ....4821","balance":3120.4,"as_of_date":"2023-11-30",
   "confidence":0.95}]})";

TEST_F(BuilderCountsWiring, EachAccountIsFoundInTheDocumentThatStatesItOnEveryRun) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    openEmptyBuilder();
    FinanceBuilderProvider& builder = host()->provider();
    readPicture(QStringLiteral("checking.png"), kCheckingWithTransfer);
    readPicture(QStringLiteral("savings.png"), kSavings);
    click(shownStep<QueueStep>()->findChild<QPushButton*>(QStringLiteral("queueContinue")));
    pumpEvents();
    if (builder.step() == SessionStep::dbDuplicateReview) builder.proceedFromDbDuplicateReview();
    pumpEvents();
    ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
    QStringList foundIn;
    for (const DiscoveredAccount& a : builder.session()->discoveredAccounts)
      foundIn << a.suggestedName + QStringLiteral(": ") + a.sourceDocName.value_or(QString());
    foundIn.sort();
    EXPECT_EQ(foundIn, (QStringList{"Maple Bank Checking: Maple Bank Checking ....4821",
                                    "Maple Savings: Maple Savings"}));
    if (run == 1) {
      QStringList shownLines;
      for (QLabel* l : host()->content()->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Found in: ")) && !l->isHidden()) shownLines << l->text();
      EXPECT_TRUE(shownLines.contains(QStringLiteral("Found in: Maple Savings"))) << shownLines.join(u'|').toStdString();
    }
    fromDiscoveryToReview();
    ReviewStep* step = review();
    ASSERT_NE(step, nullptr);
    ASSERT_NE(apply(step), nullptr);
    nav.reset();
    pumpEvents();
  }
}

// A card statement of November whose balance fell due on December 21st:
// what it owes, two rates and a subscription.
const char kLateCard[] = R"({"document_type":"cc_statement","account_hint":"Harbor Rewards ....1111",
  "statement_period":{"from":"2023-11-01","to":"2023-11-30"},"actions":[
  {"action":"add_credit_card_profile","card_hint":"Harbor Rewards ....1111","card_last_four":"1111",
   "card_network":"visa","credit_limit":5000,"current_balance":300,"payment_due_day":21,"confidence":1.0,
   "rewards":[{"category_hint":"Dining","reward_percent":3},{"category_hint":"Everything Else","reward_percent":1}]},
  {"action":"add_subscription","name":"StreamBox","amount":15.99,"billing_cycle":"monthly","billing_day":3,
   "card_hint":"Harbor Rewards ....1111","confidence":0.95}]})";

// Every count of the builder counts records, the same on the queue's card,
// the review's document and its button; a statement balance past its due
// date is called late, as the card page calls it once stored.
TEST_F(BuilderCountsWiring, CountsAreRecordsAndAPastDueStatementBalanceIsLate) {
  const auto tables = [&] {
    return QStringList{QString::number(rows(QStringLiteral("credit_cards"))),
                       QString::number(rows(QStringLiteral("cc_charges"))),
                       QString::number(rows(QStringLiteral("cc_reward_rates"))),
                       QString::number(rows(QStringLiteral("subscriptions")))};
  };
  const QStringList before = tables();
  QStringList afterFirst;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    openEmptyBuilder();
    readPicture(QStringLiteral("card.png"), kLateCard);
    // By hand: the card, what it owes, its two rates and the subscription.
    EXPECT_EQ(text(shownStep<QueueStep>(), QStringLiteral("documentActionCount")), QStringLiteral("5 records to import"));
    continueToReview();
    ReviewStep* step = review();
    ASSERT_NE(step, nullptr);
    // What this run brings of it: all of it the first time, nothing again.
    const QString brings = run == 1 ? QStringLiteral("5 records") : QStringLiteral("0 records");
    EXPECT_EQ(text(step, QStringLiteral("statPill")), brings) << "the document's card agrees";
    QString standing;
    for (QWidget* chip : step->findChildren<QWidget*>(QStringLiteral("metadataChip")))
      if (chip->property("chipLabel").toString() == QStringLiteral("Statement balance"))
        standing = chip->property("chipValue").toString();
    // Owed as of the closing day, due on the first 21st after it.
    EXPECT_EQ(standing, QStringLiteral("Late since Dec 21 · $300.00"));
    if (run == 1) {
      EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 5 records"));
      AppliedStep* done = apply(step);
      ASSERT_NE(done, nullptr);
      EXPECT_EQ(done->countLabel()->text(), QStringLiteral("5 records applied"));
      afterFirst = tables();
      // The card as stored stands where the review said: the card page's answer.
      const QList<schedule::CardDueInput> cards = readCardDueInputs(db());
      const auto stored = std::find_if(cards.begin(), cards.end(), [](const schedule::CardDueInput& c) {
        return c.name == QStringLiteral("Harbor Rewards");
      });
      ASSERT_NE(stored, cards.end());
      const schedule::CardStanding s =
          schedule::cardStanding(*stored, QDateTime::fromMSecsSinceEpoch(nowMs()).date());
      EXPECT_TRUE(s.late());
      EXPECT_DOUBLE_EQ(s.lateAmount(), 300);
      EXPECT_EQ(s.dues.front().date, QDate(2023, 12, 21));
    } else {
      EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Nothing new to apply"));
      ASSERT_NE(apply(step), nullptr);
    }
    nav.reset();
    pumpEvents();
  }
  // By hand: one card, its two rates, StreamBox on it beside the stored one,
  // and what it owes as one charge of $300.00.
  ASSERT_EQ(afterFirst.size(), 4);
  EXPECT_EQ(afterFirst[0].toInt(), before[0].toInt() + 1);
  EXPECT_EQ(afterFirst[2].toInt(), before[2].toInt() + 2);
  EXPECT_EQ(afterFirst[3].toInt(), before[3].toInt() + 1);
  EXPECT_EQ(rows(QStringLiteral("cc_charges"), QStringLiteral("amount = 300")), 1);
  EXPECT_EQ(tables(), afterFirst) << "the second run writes nothing";
}


// A checking statement with a power bill and a monthly transfer to savings,
// a savings screenshot and a paystub: each document is named as the queue
// names it, the account cards name a bill and a planned transfer as such,
// and every count is of what this run brings, nothing on a second run.
const char kBillsChecking[] = R"({"document_type":"bank_statement","account_hint":"Maple Bank Checking ....4821",
  "statement_period":{"from":"2023-11-01","to":"2023-11-30"},"actions":[
  {"action":"add_bank_snapshot","account_hint":"Maple Bank Checking ....4821","balance":3120.4,"as_of_date":"2023-11-30",
   "confidence":0.95},
  {"action":"add_subscription","name":"City Power","amount":90,"billing_cycle":"monthly","billing_day":20,
   "category":"utility","account_hint":"Maple Bank Checking ....4821","confidence":0.95},
  {"action":"add_scheduled_transfer","name":"To savings","amount":200,"billing_day":3,
   "from_account_hint":"Maple Bank Checking ....4821","to_account_hint":"Maple Savings","confidence":0.95}]})";
const char kSavingsShot[] = R"({"document_type":"savings_statement","account_hint":"Maple Savings","actions":[
  {"action":"add_savings_snapshot","account_hint":"Maple Savings","balance":8200,"as_of_date":"2023-11-30",
   "confidence":0.95}]})";
const char kPaystub[] = R"({"document_type":"paycheck","account_hint":"Northwind Payroll","actions":[
  {"action":"add_income","source":"Northwind Payroll","amount_net":2450.10,"date":"2023-12-15","source_type":"paycheck",
   "account_hint":"Maple Bank Checking ....4821","confidence":0.95}]})";

TEST_F(BuilderCountsWiring, EachDocumentIsNamedAsTheQueueNamesItAndCountsWhatThisRunBrings) {
  struct Seen {
    QStringList documents;  // badge: pill
    QStringList cards;      // what the account cards count
  };
  int runs = 0;
  const auto runOnce = [&]() -> Seen {
    Seen seen;
    openEmptyBuilder();
    readPicture(QStringLiteral("checking.png"), kBillsChecking);
    readPicture(QStringLiteral("savings.png"), kSavingsShot);
    readPicture(QStringLiteral("paystub.png"), kPaystub);
    QStringList queued;
    for (const QueuedDocumentPtr& d : host()->provider().session()->documents) queued << d->docTypeLabel();
    EXPECT_EQ(queued, (QStringList{"Bank Statement", "Savings Statement", "Paycheck"}));
    continueToReview();
    ReviewStep* step = review();
    if (!step) return seen;
    for (CardFrame* card : step->findChildren<CardFrame*>(QStringLiteral("documentOverviewCard")))
      seen.documents << text(card, QStringLiteral("documentTypeBadge")) + ": " + text(card, QStringLiteral("statPill"));
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_review_kinds_run%1").arg(++runs));
    for (const auto& section : step->sections())
      if (section)
        for (const QString& t : section->summaryTexts())
          if (t.contains(QStringLiteral("subscription")) || t.contains(QStringLiteral("bill")) ||
              t.contains(QStringLiteral("transfer")))
            seen.cards << t;
    EXPECT_NE(apply(step), nullptr);
    nav.reset();
    pumpEvents();
    return seen;
  };
  const Seen first = runOnce();
  // By hand: the checking account, its balance, the bill and the transfer;
  // the savings account and its balance; the paystub's preset is stored.
  EXPECT_EQ(first.documents,
            (QStringList{"Bank Statement: 4 records", "Savings Statement: 2 records", "Paycheck: 0 records"}));
  QStringList cards = first.cards;
  cards.sort();
  EXPECT_EQ(cards, (QStringList{"1 bill", "1 planned transfer"}));
  EXPECT_EQ(rows(QStringLiteral("recurring_bills"), QStringLiteral("type = 'bill'")), 1);
  EXPECT_EQ(rows(QStringLiteral("recurring_bills"), QStringLiteral("type = 'transfer'")), 1);

  const Seen second = runOnce();
  EXPECT_EQ(second.documents,
            (QStringList{"Bank Statement: 0 records", "Savings Statement: 0 records", "Paycheck: 0 records"}));
  EXPECT_TRUE(second.cards.isEmpty()) << second.cards.join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(rows(QStringLiteral("recurring_bills")), 2);
}

}  // namespace builder_counts_wiring_test
}  // namespace cw::test
