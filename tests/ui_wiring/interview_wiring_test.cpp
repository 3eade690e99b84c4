// The setup interview as the program reaches it: the builder route with a
// stored interview, its draft cards and the owning features' forms; an
// answer pasted from an outside chatbot goes through the documents, and the
// builder's sidebar lists them.
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include "core/database/daos/app_config_dao.h"
#include "features/accounts/ui/add_edit_bank_account_screen.h"
#include "features/ai/finance_builder/components/account_discovery_step/ui/account_discovery_step.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "shared/widgets/card_frame.h"
#include <QPlainTextEdit>
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/subscriptions/ui/add_edit_subscription_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Drives the real navigator and widgets over a test database and checks what the step shows, what
// its model holds and what gets stored. A test writes interview JSON like this to the config
// table, opens the builder route, then clicks and types through named widgets and reads the step's
// model or the builder's session. The tabs are addressed by index: 0 bank accounts, 1 credit
// cards, 2 loans, 3 retirement, 4 subscriptions. Where a language model is needed, a loopback
// server with fixed replies stands in for it, and it must be set up before the words are sent.
const char kStoredInterview[] = R"({
  "screen": "interview", "activeTab": 0, "highestUnlockedTab": 4,
  "tabs": [
    {"text1": "Chase checking 2300", "status": "done", "promptHistory": ["Chase checking 2300"],
     "drafts": [{"type": "discovered", "discoveryId": "bank-1", "suggestedName": "Chase checking",
                 "accountType": "bank", "currentBalance": 2300, "bankAccountSubtype": "checking",
                 "snapshotAsOfDate": "2024-03-01"}]},
    {"status": "done",
     "drafts": [{"type": "discovered", "discoveryId": "card-1", "suggestedName": "Sapphire",
                 "accountType": "credit_card", "institution": "Chase", "institutionId": "inst-unlisted",
                 "creditLimit": 10000, "apr": 24.99,
                 "currentBalance": 1200,
                 "rewards": [{"category_hint": "Dining", "reward_percent": 3},
                             {"site_name": "Amazon", "reward_percent": 5}]}]},
    {}, {},
    {"status": "done",
     "drafts": [{"type": "subscription", "name": "Netflix", "amount": 15.99, "billingDay": 22}]}
  ]})";

// Shared steps for the tests below. Widgets are looked up by object name among the visible ones,
// so renaming a widget in the step or in a form breaks these lookups even when the behaviour is
// unchanged.
class InterviewWiring : public WiredAppTest {
 protected:
  AiSetupStep* openInterview(const char* storedInterview = kStoredInterview) {
    // The interview is written before the navigator is shown, because the step restores it while
    // it loads. A later write would not be what the test sees restored.
    AppConfigDao(db()).setValue(QLatin1String(kInterviewConfigKey), QString::fromUtf8(storedInterview));
    showNavigator(QStringLiteral("/ai/finance-builder"));
    AiSetupStep* step = nullptr;
    // The lambda assigns the pointer on each poll, so the step found last is what gets returned.
    // EXPECT is used because the ASSERT macros need a void function; callers check for null
    // themselves.
    EXPECT_TRUE(waitFor([&] { return (step = nav->findChild<AiSetupStep*>()) && !step->loading(); }, 5000));
    pumpEvents();
    return step;
  }
  // Returns the last visible match in child order, or null when there is none. With two draft
  // cards on a tab the result belongs to the second one, and widgets on hidden tabs are skipped. A
  // null QString as the name matches any object name, so the type alone decides.
  template <class W>
  W* shownIn(QWidget* root, const QString& name) {
    W* last = nullptr;
    for (W* w : root->findChildren<W*>(name))
      if (w->isVisible()) last = w;
    return last;
  }
  // Looks under the whole navigator, since a form dialog need not be a child of the step. The
  // result of the wait is dropped: after three seconds without a visible form the caller gets null
  // and has to assert on it.
  template <class Form>
  Form* openForm() {
    Form* form = nullptr;
    waitFor([&] { return (form = shownIn<Form>(nav.get(), QString())) != nullptr; }, 3000);
    return form;
  }
  // The dialog's own close control, as a user closes it without saving.
  void closeForm(QWidget* form) {
    // A failed ASSERT here returns from this helper alone; the calling test carries on with its
    // next line.
    ASSERT_NE(FormRoute::of(form), nullptr);
    ASSERT_TRUE(FormRoute::of(form)->asDialog());
    auto* close = shownIn<QToolButton>(nav.get(), QStringLiteral("formDialogClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    pumpEvents(3);
  }
  // Reads the database afresh at each call, so it can be polled. An empty optional means no
  // interview is stored, which the handover check relies on.
  std::optional<QString> stored() { return AppConfigDao(db()).getValue(QLatin1String(kInterviewConfigKey)); }
  // The user's words typed on the shown tab and sent; back once its drafts are in.
  void answer(AiSetupStep* step, const QString& words) {
    auto* field = shownIn<QPlainTextEdit>(step, QStringLiteral("interviewMainField"));
    ASSERT_NE(field, nullptr);
    field->setPlainText(words);
    pumpEvents();
    auto* generate = shownIn<QPushButton>(step, QStringLiteral("interviewGenerate"));
    ASSERT_NE(generate, nullptr);
    generate->click();
    // Needs a tab that is not yet done or has no drafts. On a tab already done with drafts the
    // condition holds at once, and the caller would read the old cards instead of the new answer.
    ASSERT_TRUE(waitFor(
        [&] { return step->model().active().status == InterviewTabStatus::done && step->model().active().hasDrafts(); },
        20'000));
    pumpEvents();
  }
  // The text of the shown label of that name on the step.
  QString shownText(AiSetupStep* step, const char* name) {
    // A missing label gives an empty string, so the caller's comparison fails with a readable
    // difference instead of dereferencing null.
    QLabel* label = shownIn<QLabel>(step, QLatin1String(name));
    return label ? label->text() : QString();
  }
};

TEST_F(InterviewWiring, TheRouteRestoresTheInterviewAndItsCardsOpenTheOwningForms) {
  // The stored interview has highestUnlockedTab 4, which is what lets this test jump by chip from
  // tab 0 to 1 and then to 4 without pressing Next.
  AiSetupStep* step = openInterview();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardTitle"))->text(), QStringLiteral("Chase checking"));
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("Checking Account - $2,300.00"));
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("interviewDraftBannerText"))->text(),
            QStringLiteral("1 bank account ready -- tap Edit on any to make changes"));

  // Edit opens the bank form in its configure mode; closing it without a
  // save still writes its values into the draft, and nothing is stored as an account.
  shownIn<QPushButton>(step, QStringLiteral("draftCardEdit"))->click();
  auto* bank = openForm<AddEditBankAccountScreen>();
  ASSERT_NE(bank, nullptr);
  auto* name = bank->findChild<QLineEdit*>(QStringLiteral("accountName"));
  ASSERT_NE(name, nullptr);
  // Compared in lower case, so the check holds whatever capitals the form gives the name.
  EXPECT_EQ(name->text().toLower(), QStringLiteral("chase checking"));
  name->setText(QStringLiteral("Joint"));
  closeForm(bank);
  // Refers into the model's own draft list, so it is used up before the test changes anything
  // else. The get throws if the draft is of another kind, and at() throws if the draft is gone.
  const auto& edited = std::get<DiscoveredAccount>(step->model().tab(0).drafts.at(0));
  EXPECT_EQ(edited.suggestedName, QStringLiteral("Joint"));
  EXPECT_EQ(edited.currentBalance, 2300.0);
  EXPECT_EQ(edited.discoveryId, QStringLiteral("bank-1"));
  EXPECT_EQ(edited.accountType, QStringLiteral("bank"));
  EXPECT_EQ(edited.snapshotAsOfDate, QStringLiteral("2024-03-01"));  // not on the form: kept
  EXPECT_FALSE(edited.isConfigured);
  EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM bank_accounts")).front().at(0).toInteger(), 0);
  // Polled because the write to the config table may come after the dialog has closed. The quotes
  // in the search text make it match a whole JSON string, not a part of a longer name.
  ASSERT_TRUE(waitFor([&] { return stored() && stored()->contains(QStringLiteral("\"Joint\"")); }, 3000));

  // The card form gets every rate of the draft; removing them all clears
  // them in the draft too (the form hands back no list when it is empty).
  step->tapChip(1);
  pumpEvents();
  // Each figure comes from the stored draft: creditLimit 10000 gives "$10,000.00 limit", apr 24.99
  // gives "24.99% APR", and the Dining and Amazon entries count as "2 rewards".
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("Chase - $10,000.00 limit - 24.99% APR - $1,200.00 owed - 2 rewards"));
  shownIn<QPushButton>(step, QStringLiteral("draftCardEdit"))->click();
  auto* card = openForm<AddEditCreditCardScreen>();
  ASSERT_NE(card, nullptr);
  // One rate is tied to a category and the other to a site name, so a count of two shows that both
  // kinds reach the form.
  ASSERT_EQ(card->state().pendingRates.size(), 2u);
  // The balance owed the draft holds is on the form, and the form changes it.
  QLineEdit* owed = card->body()->balanceOwedEdit();
  ASSERT_TRUE(owed->isVisible());
  EXPECT_EQ(owed->text(), QStringLiteral("1,200.00"));
  owed->setText(QStringLiteral("950"));
  card->setPendingRates({});
  closeForm(card);
  const auto& cleared = std::get<DiscoveredAccount>(step->model().tab(1).drafts.at(0));
  EXPECT_TRUE(cleared.rewards.empty());
  // An institution id the form cannot name keeps the draft's institution name.
  EXPECT_EQ(cleared.institutionId, QStringLiteral("inst-unlisted"));
  EXPECT_EQ(cleared.institution, QStringLiteral("Chase"));
  EXPECT_EQ(cleared.currentBalance, 950.0);
  // The subtitle is rebuilt from the changed draft: 950 typed in the form reads "$950.00 owed",
  // and the emptied list turns "2 rewards" into "no rewards".
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("Chase - $10,000.00 limit - 24.99% APR - $950.00 owed - no rewards"));
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("interviewRewardsText"))->text(),
            QStringLiteral("No reward rates found for your cards"));

  // "+ Add Subscription" appends an empty draft and opens its form at once;
  // cancelling leaves an incomplete "(unnamed)" card.
  step->tapChip(4);
  pumpEvents();
  // The stored Netflix draft names no billing cycle and still reads "/monthly", so monthly is what
  // a draft without one shows. Day 22 becomes "22nd".
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("$15.99/monthly · due 22nd"));
  auto* add = shownIn<QPushButton>(step, QStringLiteral("interviewAddDraft"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text(), QStringLiteral("+ Add Subscription"));
  add->click();
  auto* sub = openForm<AddEditSubscriptionScreen>();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->mode(), AddEditSubscriptionScreen::Mode::Action);
  closeForm(sub);
  // Netflix plus the empty draft: closing the form does not take the added one away again.
  ASSERT_EQ(step->model().tab(4).drafts.size(), 2u);
  // The lookup returns the last visible title, which is that of the appended card; Netflix stands
  // before it.
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("draftCardTitle"))->text(), QStringLiteral("(unnamed)"));
}

TEST_F(InterviewWiring, AUserWithoutACreditCardGetsPastItsTabAndBuildsTheProfile) {
  // The bank tab done, the card tab reached with nothing on it.
  AiSetupStep* step = openInterview(R"({"screen": "interview", "activeTab": 1, "highestUnlockedTab": 1, "tabs": [
    {"text1": "Chase checking 2300", "status": "done", "promptHistory": ["Chase checking 2300"],
     "drafts": [{"type": "discovered", "discoveryId": "bank-1", "suggestedName": "Chase checking",
                 "accountType": "bank", "currentBalance": 2300, "bankAccountSubtype": "checking"}]}]})");
  ASSERT_NE(step, nullptr);
  // A card tab with neither a draft nor the skip answer holds the user back. The click on
  // interviewSkip below is what enables Next.
  EXPECT_FALSE(shownIn<QPushButton>(step, QStringLiteral("interviewNext"))->isEnabled());
  EXPECT_EQ(shownIn<QLabel>(step, QStringLiteral("interviewHint"))->text(),
            QStringLiteral("Add at least one credit card to continue."));
  auto* none = shownIn<QPushButton>(step, QStringLiteral("interviewSkip"));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->text(), QStringLiteral("I don't have one"));
  none->click();
  pumpEvents();
  // The folder has to exist first, since saving a pixmap does not create it. The picture is for
  // looking at; the result of the save is not checked.
  QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/interview"));
  nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/interview/no_credit_card.png"));
  // On through the optional tabs to the profile, without a language model.
  for (int tab = 1; tab < 4; ++tab) {
    // Looked up again on each round, as the visible button may be another one after a change of
    // tab. Three clicks lead from tab 1 to tab 4, where interviewReview is the button to press.
    auto* next = shownIn<QPushButton>(step, QStringLiteral("interviewNext"));
    ASSERT_NE(next, nullptr) << tab;
    ASSERT_TRUE(next->isEnabled()) << tab;
    next->click();
    pumpEvents();
  }
  auto* review = shownIn<QPushButton>(step, QStringLiteral("interviewReview"));
  ASSERT_NE(review, nullptr);
  ASSERT_TRUE(review->isEnabled());
  review->click();
  // The top page is fetched anew on each poll, and the cast gives null while some other page is on
  // top, so shownStep() is not called too early.
  ASSERT_TRUE(waitFor([&] {
    auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
    return host && host->shownStep() == SessionStep::accountDiscovery;
  }));
  auto* host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
  // Just the bank draft arrives; the skipped card tab and the blank optional tabs add no account.
  ASSERT_EQ(host->provider().session()->discoveredAccounts.size(), 1u);
  EXPECT_EQ(host->provider().session()->discoveredAccounts.front().suggestedName, QStringLiteral("Chase checking"));
  EXPECT_FALSE(stored()) << "the interview handed its drafts over";
}

TEST_F(InterviewWiring, AnAnswerPastedFromAChatbotIsListedAsTheDocumentsStage) {
  AiSetupStep* step = openInterview(R"({"screen": "chatbot"})");
  ASSERT_NE(step, nullptr);
  // No name is given, so this takes the last visible text box of the chatbot screen. A second box
  // added after it would be picked instead.
  auto* field = shownIn<QPlainTextEdit>(step, QString());
  ASSERT_NE(field, nullptr);
  // The two raw strings join into one JSON text holding a single action, which makes the queue
  // hold one document.
  field->setPlainText(QStringLiteral(
      R"({"document_type":"bank_statement","actions":[{"confidence":1,"action":"add_bank_snapshot",)"
      R"("account_hint":"Harbor Checking","balance":1200,"as_of_date":"2026-03-01"}]})"));
  shownIn<QPushButton>(step, QStringLiteral("chatbotValidate"))->click();
  FinanceBuilderScreen* host = nullptr;
  // The text streamed after the assertion is evaluated when the wait has failed, so it carries the
  // import error on screen at that moment, or nothing if no such label is visible.
  ASSERT_TRUE(waitFor([&] {
    host = qobject_cast<FinanceBuilderScreen*>(nav->topPage());
    return host && host->shownStep() == SessionStep::queue;
  })) << (shownIn<QLabel>(step, QStringLiteral("chatbotImportError"))
              ? shownIn<QLabel>(step, QStringLiteral("chatbotImportError"))->text().toStdString()
              : std::string());
  auto* queue = qobject_cast<QueueStep*>(host->content());
  ASSERT_NE(queue, nullptr);
  queue->findChild<QPushButton*>(QStringLiteral("queueContinue"))->click();
  ASSERT_TRUE(waitFor([&] { return host->shownStep() == SessionStep::accountDiscovery; }));
  pumpEvents();
  // Content is fetched again because the builder has moved on from the queue to another step.
  auto* discovery = qobject_cast<AccountDiscoveryStep*>(host->content());
  ASSERT_NE(discovery, nullptr);
  // The pasted answer was the queue's one document: its stage is listed, done and tappable.
  const CardFrame* documents = discovery->sidebar()->tile(QStringLiteral("Documents"));
  ASSERT_NE(documents, nullptr);
  EXPECT_EQ(documents->property("stepStatus").toInt(), static_cast<int>(SidebarStepStatus::done));
  EXPECT_TRUE(documents->isTappable());
}

// The user's own words go to the model on a loopback server; each draft
// card then shows every figure they gave, and the details field asks only
// for what is still missing.
TEST_F(InterviewWiring, EachDraftShowsTheFiguresGivenAndAsksOnlyForWhatIsMissing) {
  LoopbackHttpServer model;
  useLocalModel(model.port());
  // The two requests are told apart by a phrase of the prompt; a request without it gets the
  // retirement answer. Rewording that prompt would send the loan tab the wrong reply. The replies
  // are fixed, so their figures must be kept equal to the sentences typed below by hand.
  model.setHandler([](const HttpTestRequest& r) {
    const bool loan = r.body.contains("Parse this loan description");
    const QString answer =
        loan ? QStringLiteral(R"([{"loan_hint":"Toyota Financial Auto Loan","institution_hint":"Toyota Financial",)"
                              R"("loan_type":"auto","original_principal":22000,"remaining_balance":14300,"apr":5.9,)"
                              R"("monthly_payment":410,"confidence":0.9}])")
             : QStringLiteral(R"([{"account_hint":"Fidelity 401k","institution_hint":"Fidelity","account_type":"401k",)"
                              R"("balance":48200,"confidence":0.9}])");
    // The model's answer is itself JSON, carried as a string in the "response" field as Ollama
    // sends it. Building the outer object with QJsonDocument escapes the inner quotes.
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
  });
  AiSetupStep* step = openInterview(R"({"screen": "interview", "activeTab": 2, "highestUnlockedTab": 4, "tabs": [
    {"text1": "Harbor checking 2300", "status": "done", "promptHistory": ["Harbor checking 2300"],
     "drafts": [{"type": "discovered", "discoveryId": "bank-1", "suggestedName": "Harbor checking",
                 "accountType": "bank", "currentBalance": 2300, "bankAccountSubtype": "checking"}]},
    {"status": "skipped"}]})");
  ASSERT_NE(step, nullptr);

  answer(step, QStringLiteral("Toyota car loan, originally $22,000, $14,300 left, 5.9% APR, $410 a month"));
  // "auto" is shown as "Auto / Car Loan", and the four figures follow in a fixed order:
  // original_principal, remaining_balance, apr, monthly_payment.
  EXPECT_EQ(shownText(step, "draftCardSubtitle"),
            QStringLiteral("Auto / Car Loan - $22,000.00 original - $14,300.00 owed - 5.9% APR - $410.00/month"));
  EXPECT_EQ(shownText(step, "interviewDetailsHeading"), QStringLiteral("Add any other details (optional)"))
      << "nothing the user gave is asked for again";

  // Tab 3 has no entry in the stored interview, so it starts without drafts, as answer() needs.
  step->tapChip(3);
  pumpEvents();
  answer(step, QStringLiteral("Fidelity 401k worth $48,200"));
  EXPECT_EQ(shownText(step, "draftCardSubtitle"), QStringLiteral("401(k) - $48,200.00"));
  EXPECT_EQ(shownText(step, "interviewDetailsHeading"), QStringLiteral("Add any other details (optional)"));
}


// A card and a subscription in the user's own words: the card's draft shows
// the due day typed, the subscription's with its amount and day asks for
// nothing missing, and its form offers the drafted card to charge it to.
TEST_F(InterviewWiring, ASubscriptionWithItsAmountAndDayAsksForNothingAndItsFormOffersTheDraftedCard) {
  LoopbackHttpServer model;
  useLocalModel(model.port());
  // Any prompt without the credit card phrase gets the subscription reply, so the card request has
  // to keep that wording.
  model.setHandler([](const HttpTestRequest& r) {
    const bool card = r.body.contains("Parse this credit card description");
    const QString answer =
        card ? QStringLiteral(R"([{"card_hint":"Summit Visa","institution_hint":"Summit Bank","card_last_four":"4821",)"
                              R"("card_network":"visa","current_balance":500,"payment_due_day":15,"rewards":[],)"
                              R"("confidence":0.9}])")
             : QStringLiteral(R"([{"name":"StreamBox","amount":15.99,"billing_cycle":"monthly","billing_day":12,)"
                              R"("category":null,"confidence":0.9}])");
    return HttpTestResponse::json(QJsonDocument(QJsonObject{{"response", answer}}).toJson());
  });
  AiSetupStep* step = openInterview(R"({"screen": "interview", "activeTab": 1, "highestUnlockedTab": 4, "tabs": [
    {"text1": "Harbor checking 2300", "status": "done", "promptHistory": ["Harbor checking 2300"],
     "drafts": [{"type": "discovered", "discoveryId": "bank-1", "suggestedName": "Harbor checking",
                 "accountType": "bank", "currentBalance": 2300, "bankAccountSubtype": "checking"}]}]})");
  ASSERT_NE(step, nullptr);

  answer(step, QStringLiteral("Summit Visa ending 4821, $500 owed, due on the 15th"));
  // The empty rewards list reads "no rewards" and day 15 reads "15th". The card network in the
  // reply does not appear in the subtitle.
  EXPECT_EQ(shownText(step, "draftCardSubtitle"),
            QStringLiteral("Summit Bank - ending 4821 - $500.00 owed - due 15th - no rewards"));

  step->tapChip(4);
  pumpEvents();
  answer(step, QStringLiteral("StreamBox $15.99 a month on the 12th, on my Summit card"));
  // Day 12 takes "th" although it ends in 2, unlike the 22nd of the stored Netflix draft.
  EXPECT_EQ(shownText(step, "draftCardSubtitle"), QStringLiteral("$15.99/monthly · due 12th"));
  EXPECT_EQ(shownText(step, "interviewDetailsHeading"), QStringLiteral("Add any other details (optional)"))
      << "the amount and the day were given";

  shownIn<QPushButton>(step, QStringLiteral("draftCardEdit"))->click();
  auto* form = openForm<AddEditSubscriptionScreen>();
  ASSERT_NE(form, nullptr);
  auto* payer = form->findChild<QComboBox*>(QStringLiteral("subscriptionPayer"));
  ASSERT_NE(payer, nullptr);
  QStringList offered;
  // All entries are gathered first, so that a failed check can print the whole list of payers.
  for (int i = 0; i < payer->count(); ++i) offered << payer->itemText(i);
  const std::string list = offered.join(QStringLiteral(", ")).toStdString();
  // Neither the card nor the bank account has been saved; both are drafts of other tabs, marked
  // "pending", and the card is also marked as a card.
  EXPECT_TRUE(offered.contains(QStringLiteral("Summit Visa (card, pending)"))) << list;
  EXPECT_TRUE(offered.contains(QStringLiteral("Harbor checking (pending)"))) << list;
  closeForm(form);
}


// The model server stopped while the interview builds the profile: the
// message stays below the tabs with the way to the AI settings.
TEST_F(InterviewWiring, AStoppedServerStopsTheBuildWithTheWayToTheAiSettings) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // Port 0 lets the system choose a free port. It is read before the close, since serverPort()
  // gives 0 once the server no longer listens; after the close a connection to that port is
  // refused.
  const quint16 port = closed.serverPort();
  closed.close();
  useLocalModel(port);
  // The first tab has words but no drafts, so the build still has to ask the model, and that
  // request is the one that fails.
  AiSetupStep* step = openInterview(R"({"screen": "interview", "activeTab": 4, "highestUnlockedTab": 4, "tabs": [
    {"text1": "Harbor checking 2300"}, {"status": "skipped"}, {}, {}, {}]})");
  ASSERT_NE(step, nullptr);
  auto* review = shownIn<QPushButton>(step, QStringLiteral("interviewReview"));
  ASSERT_NE(review, nullptr);
  ASSERT_TRUE(review->isEnabled());
  review->click();
  // Not building is also true before the build has begun, so the wait asks for the error as well.
  ASSERT_TRUE(waitFor([&] { return !step->model().building && step->model().buildError.has_value(); }, 20'000));
  pumpEvents();
  // The port chosen above is put into the expected text, which shows that the message names the
  // address really tried.
  EXPECT_EQ(*step->model().buildError, QStringLiteral("Could not reach Ollama at http://127.0.0.1:%1. Check the URL "
                                                      "and that Ollama is running.")
                                           .arg(port));
  auto* settings = shownIn<QPushButton>(step, QStringLiteral("interviewBuildSettings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->text(), QStringLiteral("Configure AI"));
}

}  // namespace
}  // namespace cw::test
