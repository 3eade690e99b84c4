// What the builder stores is what the documents and the interview gave and
// showed, through the program's wiring: the provider as the host screen makes
// it (the default model caller and timers) against a local model server on
// loopback, the builder's route for the interview, and the database the app
// opened. Card balances owed become opening balances, reward rates keep their
// categories, a statement's balance keeps its date, a subscription is applied
// once per merchant and card, the applied count is what was created, and a
// day of the month outside 1-31 in a model reply is never taken.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/finance_builder/components/account_discovery_card/discovery_card_logic.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "shared/navigation/ui/app_navigator.h"
#include "support/pdf_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "ui_wiring/wiring_fixture.h"

namespace cw::test {
namespace builder_apply_wiring_test {

// A card statement as the model reads it: the card's profile with its
// balance owed and rates, and one subscription on the card.
const char kCardStatement[] = R"({"document_type":"cc_statement","actions":[
  {"action":"add_credit_card_profile","card_hint":"Summit Cash Back","institution_hint":"Summit Bank",
   "card_last_four":"1111","card_network":"visa","credit_limit":6000,"purchase_apr":24.99,
   "payment_due_day":21,"current_balance":620,"confidence":1.0,
   "rewards":[{"category_hint":"Dining","reward_percent":3},
              {"category_hint":"Everything Else","reward_percent":1}]},
  {"action":"add_subscription","name":"Netflix","amount":15.99,"billing_cycle":"monthly",
   "card_hint":"Summit Cash Back","confidence":0.95}]})";

// A bank statement closing on 30 November 2023.
const char kBankStatement[] = R"({"document_type":"bank_statement","actions":[
  {"action":"add_bank_snapshot","account_hint":"Harbor Checking ....4821","balance":2450.5,
   "as_of_date":"2023-11-30","confidence":0.95}]})";

class BuilderApplyWiring : public WiredAppTest {
 protected:
  LoopbackHttpServer model;
  std::vector<QString> answers;  // one per model request, in order

  void SetUp() override {
    WiredAppTest::SetUp();
    model.setHandler([this](const HttpTestRequest&) {
      const QString answer = answers.empty() ? QStringLiteral("[]") : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
    });
    for (const auto& [key, value] :
         {std::pair{"ai_enabled", QString("1")}, std::pair{"vision_provider", QString("ollama")},
          std::pair{"assistant_provider", QString("ollama")}, std::pair{"ollama_url", QString("http://127.0.0.1")},
          std::pair{"ollama_port", QString::number(model.port())},
          std::pair{"assistant_ollama_url", QString("http://127.0.0.1")},
          std::pair{"assistant_ollama_port", QString::number(model.port())}})
      AppConfigDao(db()).setValue(QString::fromLatin1(key), value);
  }
  void TearDown() override {
    WiredAppTest::TearDown();
    // The app's wiring registers the step screens for the whole process;
    // the host's own tests expect placeholders where none is registered.
    for (int i = 0; i < kSessionStepCount; ++i) unregisterBuilderStepScreen(builderStepScreenName(SessionStep(i)));
    unregisterBuilderStepScreen(QLatin1String(kBuilderInterviewScreen));
  }

  // One document through the queue and the local model, which reads it as `reply`.
  static void readDocument(FinanceBuilderProvider& builder, const char* reply, std::vector<QString>& answers) {
    answers.push_back(QString::fromUtf8(reply));
    builder.addAndProcessDocument(makeNumberedPdf(1), QStringLiteral("statement.pdf"));
    const QueuedDocumentPtr doc = builder.session()->documents.back();
    ASSERT_TRUE(waitFor([&] { return doc->status != DocParseStatus::processing; }, 20000));
    ASSERT_FALSE(doc->error) << doc->error->toStdString();
    // No repair is asked for: the replies are clean.
    ASSERT_TRUE(doc->validationIssues.empty()) << doc->validationIssues.front().message().toStdString();
  }
  // From the queue through discovery and the planned items to the review.
  static void proceedToReview(FinanceBuilderProvider& builder) {
    builder.proceedFromQueue();
    ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
    builder.confirmDiscoveryAndProceed();
    if (builder.step() == SessionStep::clarification) builder.advanceFromClarification();
    ASSERT_EQ(builder.step(), SessionStep::review);
  }
  const DiscoveredAccount* discovered(FinanceBuilderProvider& builder, const QString& name) {
    for (const DiscoveredAccount& a : builder.session()->discoveredAccounts)
      if (a.suggestedName == name) return &a;
    return nullptr;
  }
  int count(const QString& table, const QString& where = QStringLiteral("1")) {
    return int(db().customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") +
                                 where)
                   .front()
                   .integer("n"));
  }
  // Rates of the card as the card's pages label them.
  QStringList rateLabels(const QString& cardId) {
    QStringList labels;
    for (const CcRewardRateRow& r : CreditCardsDao(db()).rewardRatesForCard(cardId))
      labels << r.categoryName.value_or(r.siteName.value_or(QStringLiteral("Everything Else"))) + QLatin1Char(' ') +
                    QString::number(r.rewardPercent);
    labels.sort();
    return labels;
  }
};

// The card statement read twice (as the CSV and the workbook of one card)
// and a bank statement: what discovery shows is what apply stores.
TEST_F(BuilderApplyWiring, DocumentsStoreTheBalancesRatesAndSubscriptionThatWereShown) {
  FinanceBuilderProvider builder(db());
  builder.startSession();
  readDocument(builder, kCardStatement, answers);
  readDocument(builder, kCardStatement, answers);
  readDocument(builder, kBankStatement, answers);
  ASSERT_EQ(model.requests().size(), 3u);
  proceedToReview(builder);

  // Discovery showed the card's balance owed among its chips.
  const DiscoveredAccount* card = discovered(builder, QStringLiteral("Summit Cash Back"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->currentBalance, 620.0);
  EXPECT_EQ(card->dueDay, 21);
  bool balanceChip = false;
  for (const auto& chip : discovery::previewChips(*card))
    balanceChip = balanceChip || (chip.label == QStringLiteral("Balance") && chip.field == discovery::CardField::balance);
  EXPECT_TRUE(balanceChip) << "the balance the card will owe is shown and editable";

  ASSERT_TRUE(builder.applySession());
  const QString cardId = *discovered(builder, QStringLiteral("Summit Cash Back"))->resolvedId;
  const QString bankId = *discovered(builder, QStringLiteral("Harbor Checking"))->resolvedId;

  // The balance owed is the card's opening balance, stored as the card step does.
  const auto charges = db().select<CcCharge>("WHERE card_id = ? AND merchant = 'Opening Balance'", {cardId});
  EXPECT_EQ(charges.size(), 1u);
  for (const CcCharge& charge : charges) {
    EXPECT_DOUBLE_EQ(charge.amount, 620.0);
    EXPECT_EQ(charge.status, QStringLiteral("billed"));
  }
  EXPECT_EQ(db().selectOne<CreditCard>("WHERE id = ?", {cardId})->dueDay, 21);

  // Dining keeps its category; one base rate, not two.
  EXPECT_EQ(rateLabels(cardId), (QStringList{"Dining 3", "Everything Else 1"}));
  EXPECT_EQ(count("cc_reward_rates", "card_id = '" + cardId + "' AND category_id IS NULL AND site_name IS NULL"), 1);

  // The subscription of both documents once.
  EXPECT_EQ(count("subscriptions", "name = 'Netflix'"), 1);
  EXPECT_EQ(SubscriptionsDao(db()).getAll().front().linkedCardId, cardId);

  // The statement's closing balance carries the statement's date.
  const auto snapshots = db().select<BankSnapshot>("WHERE account_id = ?", {bankId});
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_DOUBLE_EQ(snapshots[0].balance, 2450.5);
  EXPECT_EQ(snapshots[0].snapshotDate, QDateTime(QDate(2023, 11, 30), QTime(0, 0)).toMSecsSinceEpoch());

  // Two accounts, a snapshot, an opening balance, two rates, a subscription.
  EXPECT_EQ(builder.session()->appliedCount, 7);
  EXPECT_EQ(count("bank_accounts") + count("bank_snapshots") + count("credit_cards") +
                count("cc_charges", "merchant = 'Opening Balance'") + count("cc_reward_rates") + count("subscriptions"),
            7);
}

// A subscription the user already keeps (entered during onboarding) is not
// added again by a statement of the same card; another merchant is.
// A card statement closing on 28 November: the new balance it shows is owed
// as of that day, so the card's opening balance carries that date.
TEST_F(BuilderApplyWiring, ACardStatementsBalanceIsOwedAsOfItsClosingDate) {
  const char statement[] =
      R"({"document_type":"cc_statement","statement_period":{"from":"2023-10-29","to":"2023-11-28"},
    "actions":[{"action":"add_credit_card_profile","card_hint":"Summit Cash Back","current_balance":842.17,
                "payment_due_day":21,"confidence":1.0}]})";
  FinanceBuilderProvider builder(db());
  builder.startSession();
  readDocument(builder, statement, answers);
  proceedToReview(builder);
  ASSERT_TRUE(builder.applySession());
  const QString cardId = *discovered(builder, QStringLiteral("Summit Cash Back"))->resolvedId;
  const auto opening = db().select<CcCharge>("WHERE card_id = ? AND merchant = 'Opening Balance'", {cardId});
  ASSERT_EQ(opening.size(), 1u);
  EXPECT_DOUBLE_EQ(opening.front().amount, 842.17);
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(opening.front().chargeDate), QDateTime(QDate(2023, 11, 28), QTime(0, 0)));
}

TEST_F(BuilderApplyWiring, ASubscriptionAlreadyStoredForTheCardIsNotAppliedAgain) {
  const QString cardId = CreditCardsDao(db()).insertCard({{.name = QStringLiteral("Summit Cash Back")}});
  SubscriptionInput stored;
  stored.name = QStringLiteral("Netflix");
  stored.amount = 15.49;
  stored.linkedCardId = cardId;
  SubscriptionsDao(db()).insertSubscription(stored);
  const char reply[] = R"({"document_type":"cc_statement","actions":[
    {"action":"add_subscription","name":"NETFLIX","amount":15.99,"card_hint":"Summit Cash Back ....1111","confidence":0.9},
    {"action":"add_subscription","name":"Spotify","amount":11.99,"card_hint":"Summit Cash Back ....1111","confidence":0.9}]})";

  FinanceBuilderProvider builder(db());
  builder.startSession();
  readDocument(builder, reply, answers);
  proceedToReview(builder);
  ASSERT_TRUE(builder.applySession());
  EXPECT_EQ(count("subscriptions", "lower(name) = 'netflix'"), 1);
  EXPECT_EQ(count("subscriptions", "name = 'Spotify' AND linked_card_id = '" + cardId + "'"), 1);
  EXPECT_EQ(builder.session()->appliedCount, 1);
}

// Day fields outside 1-31 make their entries unreadable, as a wrong type
// does: nothing of them is shown or stored, and the rest of the reply is kept.
TEST_F(BuilderApplyWiring, ADayOfTheMonthOutsideOneToThirtyOneIsNeverTaken) {
  const char reply[] = R"({"document_type":"cc_statement","actions":[
    {"action":"add_credit_card_profile","card_hint":"Summit Cash Back","payment_due_day":99,"confidence":1.0},
    {"action":"add_cc_charge","merchant":"Cafe","amount":4.5,"date":"2023-11-10","card_hint":"Travel Card ....2222",
     "card_network":"visa","credit_limit":5000,"payment_due_day":32,"confidence":0.9},
    {"action":"add_cc_charge","merchant":"Fuel Stop","amount":40,"date":"2023-11-12","card_hint":"Travel Card ....2222",
     "card_network":"visa","credit_limit":5000,"payment_due_day":12,"confidence":0.9},
    {"action":"add_subscription","name":"Gym","amount":30,"billing_day":0,"confidence":0.9},
    {"action":"add_subscription","name":"Cloud","amount":2.99,"billing_day":31,"confidence":0.9}]})";

  FinanceBuilderProvider builder(db());
  builder.startSession();
  readDocument(builder, reply, answers);
  const ActionPlanResult& plan = *builder.session()->documents.front()->result;
  EXPECT_EQ(plan.droppedActionCounts,
            (ActionCounts{{"add_credit_card_profile", 1}, {"add_cc_charge", 1}, {"add_subscription", 1}}));
  ASSERT_EQ(builder.session()->mergedActions.size(), 2u);

  proceedToReview(builder);
  EXPECT_EQ(discovered(builder, QStringLiteral("Summit Cash Back")), nullptr);
  const DiscoveredAccount* travel = discovered(builder, QStringLiteral("Travel Card"));
  ASSERT_NE(travel, nullptr);
  EXPECT_EQ(travel->dueDay, 12);
  ASSERT_TRUE(builder.applySession());
  EXPECT_EQ(count("credit_cards", "due_day = 12"), 1);
  EXPECT_EQ(count("credit_cards", "due_day NOT BETWEEN 1 AND 31"), 0);
  EXPECT_EQ(count("subscriptions"), 1);
  EXPECT_EQ(count("subscriptions", "name = 'Cloud' AND billing_day = 31"), 1);
}

// The setup interview as the builder's route opens it.
class InterviewApplyWiring : public BuilderApplyWiring {
 protected:
  FinanceBuilderScreen* host() { return nav ? qobject_cast<FinanceBuilderScreen*>(nav->topPage()) : nullptr; }
  AiSetupStep* openInterview(const QString& stored) {
    AppConfigDao(db()).setValue(QLatin1String(kInterviewConfigKey), stored);
    showNavigator(QStringLiteral("/ai/finance-builder"));
    AiSetupStep* step = nullptr;
    EXPECT_TRUE(waitFor([&] { return (step = nav->findChild<AiSetupStep*>()) && !step->loading(); }, 5000));
    pumpEvents();
    return step;
  }
  template <class W = QWidget>
  W* shownIn(QWidget* root, const QString& name) {
    W* last = nullptr;
    for (W* w : root->findChildren<W*>(name))
      if (w->isVisible()) last = w;
    return last;
  }
};

// "Summit Cash Back ... I owe about $620": the interview's card with its
// balance owed, its rates and its APR as given; the review's two counts
// agree; the card is built owing what the user said.
TEST_F(InterviewApplyWiring, TheInterviewsCardIsBuiltOwingWhatTheUserSaid) {
  const QString stored = QStringLiteral(R"({
    "screen": "interview", "activeTab": 1, "highestUnlockedTab": 4,
    "tabs": [
      {"status": "done", "drafts": [{"type": "discovered", "discoveryId": "bank-1", "suggestedName": "Harbor Checking",
        "accountType": "bank", "institution": "Harbor", "currentBalance": 2300, "bankAccountSubtype": "checking",
        "snapshotAsOfDate": "2024-03-01"}]},
      {"status": "done", "drafts": [{"type": "discovered", "discoveryId": "card-1", "suggestedName": "Summit Cash Back",
        "accountType": "credit_card", "institution": "Summit Bank", "lastFour": "1111", "cardNetwork": "visa",
        "creditLimit": 6000, "apr": 24.99, "currentBalance": 620,
        "rewards": [{"category_hint": "Dining", "reward_percent": 3},
                    {"category_hint": "Everything else", "reward_percent": 1}]}]},
      {"status": "skipped"}, {"status": "skipped"},
      {"status": "done", "drafts": [{"type": "subscription", "name": "Netflix", "amount": 15.99, "billingDay": 22}]}
    ]})");
  AiSetupStep* step = openInterview(stored);
  ASSERT_NE(step, nullptr);
  step->tapChip(1);
  pumpEvents();
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("Summit Bank - ending 1111 - $6,000.00 limit - 24.99% APR - $620.00 owed - 2 rewards"));

  step->buildProfile();
  pumpEvents();
  FinanceBuilderProvider& builder = host()->provider();
  ASSERT_EQ(builder.step(), SessionStep::accountDiscovery);
  builder.confirmDiscoveryAndProceed();
  // The subscription the user told of is confirmed in words of this path:
  // nothing was imported.
  ASSERT_EQ(builder.step(), SessionStep::clarification);
  pumpEvents();
  auto* clarification = nav->findChild<ClarificationStep*>();
  ASSERT_NE(clarification, nullptr);
  const QString intro = shownIn<QLabel>(clarification, QStringLiteral("clarificationIntro"))->text();
  EXPECT_EQ(intro, QStringLiteral("These are the recurring items you told me about. Untick any you don't want, then "
                                  "continue."));
  QStringList tips;
  for (QWidget* info : clarification->findChildren<QWidget*>(QStringLiteral("sectionInfo"))) tips << info->toolTip();
  EXPECT_FALSE(tips.join(u' ').contains(QStringLiteral("import"))) << tips.join(u'|').toStdString();
  builder.advanceFromClarification();
  ReviewStep* review = nullptr;
  ASSERT_TRUE(waitFor([&] { return (review = nav->findChild<ReviewStep*>()) && !review->isLoading(); }, 5000));
  ASSERT_EQ(review->body(), ReviewStep::Body::interview);
  EXPECT_EQ(shownIn<QLabel>(review, QStringLiteral("interviewSubtitle"))->text(),
            QStringLiteral("2 accounts will be created when you tap Go to Dashboard."));
  QString accountsTile;
  for (QWidget* cell : review->findChildren<QWidget*>(QStringLiteral("summaryCell")))
    if (cell->property("cellLabel").toString() == QStringLiteral("Accounts"))
      accountsTile = cell->property("cellValue").toString();
  EXPECT_EQ(accountsTile, QStringLiteral("2"));

  click(review->actionButton());
  ASSERT_TRUE(waitFor([&] { return count("credit_cards") == 1; }, 5000));
  const QString cardId = db().selectOne<CreditCard>("WHERE name = 'Summit Cash Back'")->id;
  const auto opening = db().select<CcCharge>("WHERE card_id = ? AND merchant = 'Opening Balance'", {cardId});
  EXPECT_EQ(opening.size(), 1u);
  for (const CcCharge& charge : opening) {
    EXPECT_DOUBLE_EQ(charge.amount, 620.0);
    EXPECT_EQ(charge.status, QStringLiteral("billed"));
  }
  EXPECT_EQ(rateLabels(cardId), (QStringList{"Dining 3", "Everything Else 1"}));
}

// "Summit Cash Back ending 1111, I owe about $620": the card's draft shows
// the balance and the digits given, and the details field asks for neither.
TEST_F(InterviewApplyWiring, TheCardDraftShowsTheBalanceAndDigitsGivenAndAsksOnlyForWhatIsMissing) {
  AiSetupStep* step = openInterview(QStringLiteral(R"({"screen": "interview", "activeTab": 1, "highestUnlockedTab": 1,
    "tabs": [{"status": "skipped"}, {}, {}, {}, {}]})"));
  ASSERT_NE(step, nullptr);
  const auto draftFor = [&](const QString& typed, const QString& answer) {
    auto* field = shownIn<QPlainTextEdit>(step, QStringLiteral("interviewMainField"));
    ASSERT_NE(field, nullptr);
    field->setPlainText(typed);
    pumpEvents();
    answers = {answer};
    auto* generate = shownIn<QPushButton>(step, QStringLiteral("interviewGenerate"));
    ASSERT_NE(generate, nullptr);
    click(generate);
    ASSERT_TRUE(waitFor([&] { return !step->model().tab(1).drafts.empty(); }, 20000));
    pumpEvents();
  };
  draftFor(QStringLiteral("Summit Cash Back ending 1111, I owe about $620"),
           QStringLiteral(R"([{"card_hint":"Summit Cash Back","card_last_four":"1111","current_balance":620}])"));
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("ending 1111 - $620.00 owed - no rewards"));
  auto* heading = shownIn<QLabel>(step, QStringLiteral("interviewDetailsHeading"));
  ASSERT_NE(heading, nullptr) << "the details field follows the drafts";
  EXPECT_EQ(heading->text(), QStringLiteral("Add any other details (optional)"));
}

// A card the model drafts with a due day of 99 is not taken: the tab says
// it failed and no draft shows "Due 99th".
TEST_F(InterviewApplyWiring, AnInterviewDraftWithADueDayOutsideTheMonthIsNotTaken) {
  AiSetupStep* step = openInterview(QStringLiteral(R"({"screen": "interview", "activeTab": 1, "highestUnlockedTab": 1,
    "tabs": [{"status": "skipped"}, {}, {}, {}, {}]})"));
  ASSERT_NE(step, nullptr);
  auto* field = shownIn<QPlainTextEdit>(step, QStringLiteral("interviewMainField"));
  ASSERT_NE(field, nullptr);
  field->setPlainText(QStringLiteral("Summit Cash Back, due on the 99th"));
  pumpEvents();
  answers = {QStringLiteral(R"([{"card_hint":"Summit Cash Back","payment_due_day":99}])")};
  auto* generate = shownIn<QPushButton>(step, QStringLiteral("interviewGenerate"));
  ASSERT_NE(generate, nullptr);
  click(generate);
  ASSERT_TRUE(waitFor([&] { return step->model().tab(1).status == InterviewTabStatus::error; }, 20000));
  EXPECT_TRUE(step->model().tab(1).drafts.empty());
  ASSERT_EQ(model.requests().size(), 1u) << step->model().tab(1).errorMessage.value_or("-").toStdString();

  // A day within the month is taken.
  pumpEvents();
  answers = {QStringLiteral(R"([{"card_hint":"Summit Cash Back","payment_due_day":31}])")};
  auto* again = shownIn<QPushButton>(step, QStringLiteral("interviewGenerate"));
  ASSERT_NE(again, nullptr);
  click(again);
  ASSERT_TRUE(waitFor([&] { return !step->model().tab(1).drafts.empty(); }, 20000));
  EXPECT_EQ(std::get<DiscoveredAccount>(step->model().tab(1).drafts.front()).dueDay, 31);
}

}  // namespace builder_apply_wiring_test
}  // namespace cw::test
