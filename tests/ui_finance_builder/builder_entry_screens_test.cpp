// The ways into the finance builder: the intro step and its "Paste from
// external AI" dialog, the interview's chatbot import and the information page.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/ai/data/converter_prompt.h"
#include "features/ai/data/external_ai_checks.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/components/finance_builder_info_page/ui/finance_builder_info_page.h"
#include "features/ai/finance_builder/components/intro_step/ui/intro_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/ai/finance_builder/ui/finance_builder_step_screens.h"
#include "features/ai/finance_builder/ui/finance_builder_ui_services.h"
#include "finance_builder/finance_builder_fixture.h"
#include "platform/gui/clipboard.h"
#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/screen_registry.h"
#include "support/manual_delay_source.h"
#include "features/ai/finance_builder/ui/queue_step.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

// Runs the deletions screens asked for, so pointers to them go null.
void runDeferredDeletes() {
  // Ordinary events go first, since a handler run by them may itself call deleteLater. Qt keeps
  // DeferredDelete events back from a plain processEvents made outside an event loop, so the next
  // line sends them by type; the null receiver means objects of the whole thread.
  pumpEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An answer from an outside chatbot around the given action entries.
QString answer(const QString& actions, const QString& more = QString()) {
  // `more` is spliced between two members of the object, so it has to be empty or end with a
  // comma: `"extra":true,` gives {"document_type":"bank_statement","extra":true,"actions":[...]}.
  // `actions` is one or more entries already joined by commas.
  return QStringLiteral(R"({"document_type":"bank_statement",)") + more + QStringLiteral(R"("actions":[)") + actions +
         QStringLiteral("]}");
}
// The entry that survives the import filter; the cases below put it beside others to tell what was
// kept from what was left out.
const QString kExpense = QStringLiteral(R"({"action":"add_expense","confidence":1,"merchant":"Cafe","amount":4.5,"date":"2024-01-02"})");
// Readable and valid, yet filtered out of an outside answer, so it tests the filter and not the
// parser.
const QString kCardPayment =
    QStringLiteral(R"({"action":"add_cc_payment","confidence":1,"card_hint":"Visa","amount":50,"payment_date":"2024-01-04"})");
// An income entry by its action, but its source_type of "transfer" gets it held back like the card
// payment.
const QString kTransferIn = QStringLiteral(
    R"({"action":"add_income","confidence":1,"source":"Own savings","amount_net":100,"date":"2024-01-03","source_type":"transfer"})");
// An action name the parser doesn't know. It is reported as a dropped type, whereas an unknown
// field on a known action gives a notice.
const QString kUnknown = QStringLiteral(R"({"action":"add_crypto_trade","coin":"X"})");

// The colour goes in without quotes, so callers pass a JSON literal: null, or a string with its
// own quotes as in "\"#1A1F71\"". The rewards are likewise a complete JSON array.
QString cardProfile(const QString& hint, const QString& color, const QString& rewards = QStringLiteral("[]")) {
  // The three texts are filled in by one arg call, which replaces the markers in a single pass, so
  // a percent sign inside a hint can't be taken for a later marker.
  return QStringLiteral(R"({"action":"add_credit_card_profile","card_hint":"%1","card_color":%2,"rewards":%3})")
      .arg(hint, color, rewards);
}

// Texts of the labels with this object name that are not hidden themselves. The check is isHidden
// and not isVisible, so a label doesn't drop out merely because an ancestor is off screen.
QStringList labelTexts(const QWidget* root, const char* name) {
  QStringList out;
  for (const QLabel* l : root->findChildren<QLabel*>(QLatin1String(name)))
    if (!l->isHidden()) out << l->text();
  return out;
}

// Runs the entry screens in a real navigator, with a clipboard held in memory and delays that move
// by hand. The provider and the database come from the base fixture, so a test can still look at
// the session after the screen that started it is gone.
class BuilderEntryTest : public FinanceBuilderTest {
 protected:
  // Handed to the registered screens in SetUp and read back by the tests. It is declared before
  // nav, and members are destroyed in reverse order, so it outlives the pages.
  InMemoryClipboard clipboard;
  // Shared with the builder's UI services. The copy buttons' reverts come due when a test calls
  // advance, so exact limits such as 1999 and 2000 ms can be checked without waiting.
  std::shared_ptr<ManualDelaySource> delays = std::make_shared<ManualDelaySource>();
  std::unique_ptr<AppNavigator> nav;

  void SetUp() override {
    // The base fixture comes first, as it sets up the provider and database the screens below work
    // on.
    FinanceBuilderTest::SetUp();
    ensureTheme();
    registerFinanceBuilderEntryScreens(clipboard);
    financeBuilderUiServices().delays = delays;
    nav = std::make_unique<AppNavigator>();
    nav->resize(900, 760);
    nav->show();
  }
  void TearDown() override {
    // The pages go first, while the clipboard, the delays and the registrations they may use are
    // still in place. Deletions they posted are then run before anything is unregistered.
    nav.reset();
    runDeferredDeletes();
    // Screen registrations are shared by the whole process, so one left behind would be met by
    // later tests that expect a placeholder.
    unregisterBuilderStepScreen(QStringLiteral("IntroStep"));
    ScreenRegistry::unregisterScreen(QStringLiteral("FinanceBuilderInfoPage"));
    // Stand-ins some cases register.
    ScreenRegistry::unregisterScreen(QStringLiteral("FinanceBuilderScreen"));
    unregisterBuilderStepScreen(QLatin1String(kBuilderInterviewScreen));
    // Puts the services back to their defaults, which also lets go of this test's delay source.
    financeBuilderUiServices() = {};
  }

  // Name of the top page, or an empty string for an empty stack, where back() would be undefined.
  QString route() const { return nav->entries().empty() ? QString() : nav->entries().back().settings.name; }
  // The whole stack from bottom to top. Comparing the full list shows whether a button replaced
  // the stack or just pushed onto it, which route() can't tell.
  QStringList routes() const {
    QStringList out;
    for (const auto& e : nav->entries()) out << e.settings.name;
    return out;
  }

  // Puts a page under the intro so that closing it has somewhere to return to; the case of an
  // intro alone on the stack is built by hand in TheIntroButtons.
  IntroStep* openIntro(bool fromOnboarding = false) {
    nav->push(new QWidget, {QStringLiteral("/earlier"), {}});
    auto* intro = new IntroStep(&provider, fromOnboarding);
    nav->push(intro, {QStringLiteral("/ai/finance-builder"), {}});
    pumpEvents();
    return intro;
  }
  // Gives null when no overlay opened or when its content is another widget, so callers check the
  // result before using it.
  ExternalAiImportDialog* openDialog(IntroStep* intro) {
    click(child(intro, "introPaste"));
    pumpEvents();
    ModalOverlay* overlay = topOverlay(nav.get());
    return overlay ? qobject_cast<ExternalAiImportDialog*>(overlay->content()) : nullptr;
  }
  // Replaces the whole text. That counts as an edit, so a dialog left in a later state starts
  // afresh and the next press reads the new text.
  static void paste(ExternalAiImportDialog* d, const QString& text) { d->pasteField()->setPlainText(text); }
  static QPushButton* importButton(ExternalAiImportDialog* d) { return child(d, "externalAiImport"); }
  static QPushButton* anywayButton(ExternalAiImportDialog* d) { return child(d, "externalAiImportAnyway"); }
  // An overlay that is on its way out can still be the top one, so a closing overlay counts as not
  // open.
  bool dialogOpen() const { return topOverlay(nav.get()) != nullptr && !topOverlay(nav.get())->isClosing(); }
};

// ---- the dialog ----

TEST_F(BuilderEntryTest, ACleanAnswerClosesAtOnceAndTheBuilderOpensAtTheQueue) {
  // The intro has to be registered before the host shows it, or the host's content is a
  // placeholder and the cast below gives null.
  registerIntroStep();
  FinanceBuilderScreen::Options o;
  o.result = planOf({});
  auto* host = new FinanceBuilderScreen(db, std::move(o));
  nav->push(host, {QStringLiteral("/ai/finance-builder"), {}});
  // The host was given a result, so the test moves it to the intro itself and doesn't rely on the
  // step it opens at.
  host->provider().navigateTo(SessionStep::intro);
  pumpEvents();
  auto* intro = qobject_cast<IntroStep*>(host->content());
  ASSERT_NE(intro, nullptr) << "the host shows the registered intro, not its placeholder";

  ExternalAiImportDialog* d = openDialog(intro);
  ASSERT_NE(d, nullptr);
  // Three entries go in: the expense stays as the one action, and the card payment and transfer
  // make up the held-back count of 2. None of them causes a notice, question or card warning, so a
  // single press is enough.
  paste(d, answer(kExpense + "," + kCardPayment + "," + kTransferIn));
  click(importButton(d));
  pumpEvents();
  EXPECT_FALSE(dialogOpen());
  const FinanceBuilderProvider& p = host->provider();
  // The provider's step and the step on screen are checked apart, because the host has to follow a
  // change the dialog's result made in the provider.
  EXPECT_EQ(p.step(), SessionStep::queue);
  EXPECT_EQ(host->shownStep(), SessionStep::queue);
  ASSERT_EQ(p.session()->documents.size(), 1u);
  const QueuedDocument& doc = *p.session()->documents[0];
  EXPECT_EQ(doc.fileName, QStringLiteral("External AI"));
  EXPECT_EQ(doc.status, DocParseStatus::done);
  EXPECT_TRUE(p.session()->externalAiPath);
  ASSERT_TRUE(doc.result);
  ASSERT_EQ(doc.result->actions.size(), 1u) << "the card payment and the incoming transfer are gone";
  EXPECT_EQ(doc.result->actions[0]->kind(), ActionKind::addExpense);
  EXPECT_EQ(doc.result->heldBack, 2) << "counted among the rows not imported";
}

// Each case opens a fresh dialog over the same intro, presses Import once and compares the state.
// It then leaves by the way that state offers: Import anyway for unknown kinds, a second press for
// a result held for review, Cancel for an error.
TEST_F(BuilderEntryTest, TheDialogStatesOverPastedAnswers) {
  struct Case {
    const char* name;
    QString text;
    // After the first press:
    QString error;  // a prefix; empty: no error
    // Full texts of the dropped-type labels in order. Entries of one unknown kind share a line, so
    // two of them read "(2 entries dropped)".
    QStringList dropped;
    const char* importLabel;
    bool importEnabled;
    bool anywayShown;
    // Label counts after the first press. When their sum is above zero the dialog holds the parsed
    // result and waits for a second press.
    int notices, questions, cardWarnings;
  };
  // The same category twice gives one card warning. The colour is null, so no shared-colour
  // warning can add to the count.
  const QString dupRewards = cardProfile("Gold", "null", R"([{"category_hint":"Dining"},{"category_hint":"Dining"}])");
  const Case cases[] = {
      {"one unknown kind", answer(kExpense + "," + kUnknown), {},
       {QStringLiteral("- \"add_crypto_trade\"  (1 entry dropped)")}, "Import", false, true, 0, 0, 0},
      {"two unknown kinds", answer(kUnknown + "," + kExpense + "," + kUnknown), {},
       {QStringLiteral("- \"add_crypto_trade\"  (2 entries dropped)")}, "Import", false, true, 0, 0, 0},
      {"notices only", answer(R"({"action":"add_expense","confidence":1,"merchant":"Cafe","amount":4.5,"date":"2024-01-02","mood":1})"),
       {}, {}, "Import anyway", true, false, 1, 0, 0},
      {"questions only", answer(kExpense, R"("questions":["Is rent recurring?"],)"), {}, {}, "Import anyway",
       true, false, 0, 1, 0},
      {"card warnings only", answer(dupRewards), {}, {}, "Import", true, false, 0, 0, 1},
      {"not JSON", QStringLiteral("here is your data"), QStringLiteral("Invalid JSON: "), {}, "Import", true,
       false, 0, 0, 0},
      {"no document type", QStringLiteral(R"({"actions":[]})"),
       QStringLiteral("Missing required field: document_type"), {}, "Import", true, false, 0, 0, 0},
      {"blanks", QStringLiteral("  \n "), QStringLiteral("Paste the AI response first."), {}, "Import", true,
       false, 0, 0, 0},
  };
  IntroStep* intro = openIntro();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExternalAiImportDialog* d = openDialog(intro);
    ASSERT_NE(d, nullptr);
    int parses = 0;
    // Wraps the real parser to count its runs. The counter belongs to one pass of the loop and is
    // captured by reference, so this dialog must not parse after the pass ends.
    d->parser = [&parses](const QString& text) {
      ++parses;
      return parseAndValidateActionPlan(text);
    };
    EXPECT_EQ(importButton(d)->text(), QStringLiteral("Import"));
    EXPECT_TRUE(anywayButton(d)->isHidden());
    paste(d, c.text);
    click(importButton(d));
    pumpEvents();
    ASSERT_TRUE(dialogOpen());
    if (c.error.isEmpty()) {
      EXPECT_FALSE(d->errorText());
    } else {
      ASSERT_TRUE(d->errorText());
      // Compared as a prefix because the JSON message goes on with details after "Invalid JSON: ".
      // The label must still show the whole text.
      EXPECT_TRUE(d->errorText()->startsWith(c.error)) << d->errorText()->toStdString();
      EXPECT_EQ(child<QLabel>(d, "externalAiError")->text(), *d->errorText());
    }
    EXPECT_EQ(labelTexts(d, "droppedType"), c.dropped);
    // Notices and questions change the label to "Import anyway". Card warnings alone leave it at
    // "Import", though that press too is held for a second one.
    EXPECT_EQ(importButton(d)->text(), QLatin1String(c.importLabel));
    EXPECT_EQ(importButton(d)->isEnabled(), c.importEnabled);
    EXPECT_EQ(!anywayButton(d)->isHidden(), c.anywayShown);
    EXPECT_EQ(labelTexts(d, "notice").size(), c.notices);
    EXPECT_EQ(labelTexts(d, "question").size(), c.questions);
    EXPECT_EQ(labelTexts(d, "cardWarning").size(), c.cardWarnings);
    // The sum decides: one notice gives 1 + 0 + 0 > 0 and a held result, while an unknown kind
    // gives 0 and none, since that state goes through the other button.
    EXPECT_EQ(d->pendingResult().has_value(), c.notices + c.questions + c.cardWarnings > 0);

    if (c.anywayShown) {
      // The readable rest, filtered, and nothing dropped.
      QVariant closedWith;
      // Connected before the click, because the plan is read from the signal's argument. The
      // variable is local to this block, so the overlay has to finish before the block ends.
      QObject::connect(topOverlay(nav.get()), &ModalOverlay::finished, [&](const QVariant& r) { closedWith = r; });
      click(anywayButton(d));
      pumpEvents();
      EXPECT_FALSE(dialogOpen());
      // The type is checked first: value() on a variant of another type would quietly return a
      // default-made plan.
      ASSERT_EQ(closedWith.metaType(), QMetaType::fromType<ActionPlanResult>());
      const auto plan = closedWith.value<ActionPlanResult>();
      // Both unknown-kind cases carry exactly one expense besides the unknown entries, hence one
      // action. The dropped counts are empty because the user has just accepted the loss.
      EXPECT_EQ(plan.actions.size(), 1u);
      EXPECT_TRUE(plan.droppedActionCounts.empty());
      EXPECT_EQ(provider.session()->documents.back()->fileName, QStringLiteral("External AI"));
    } else if (d->pendingResult()) {
      // The second press imports what the first read, without reading again.
      click(importButton(d));
      pumpEvents();
      EXPECT_FALSE(dialogOpen());
      // Still one parse after two presses: the second press hands over the result kept from the
      // first.
      EXPECT_EQ(parses, 1);
      ASSERT_TRUE(provider.session());
      EXPECT_EQ(provider.session()->documents.size(), 1u);
    } else {
      click(child(d, "externalAiCancel"));
      pumpEvents();
      EXPECT_FALSE(dialogOpen());
    }
    // The session is dropped so that the next case can again expect a single document, and pending
    // deletions run so that nothing of this dialog is found by the next openDialog.
    provider.discardSession();
    runDeferredDeletes();
  }
  EXPECT_EQ(provider.session(), nullptr) << "a cancelled dialog starts nothing";
}

// The three texts lead to the three later states: an error, a dropped type and a held result.
// After one edit no trace of any of them may remain, or a second press could import a result that
// no longer matches the text.
TEST_F(BuilderEntryTest, AnEditReturnsToTheFirstStateFromEveryOther) {
  IntroStep* intro = openIntro();
  ExternalAiImportDialog* d = openDialog(intro);
  const QString review = answer(kExpense, R"("questions":["Q?"],"extra":1,)") ;
  for (const QString& text : {QStringLiteral("nope"), answer(kUnknown), review}) {
    paste(d, text);
    click(importButton(d));
    pumpEvents();
    // One condition serves the three texts, as each sets a different one of these. Without it the
    // checks below would pass on a dialog that never left its first state.
    ASSERT_TRUE(d->errorText() || !d->droppedActionTypes().empty() || d->pendingResult());
    // A space at the start doesn't change what the JSON means, yet it must still clear the state:
    // the rule is any edit, not a changed meaning.
    d->pasteField()->insertPlainText(QStringLiteral(" "));
    pumpEvents();
    EXPECT_FALSE(d->errorText());
    EXPECT_TRUE(d->droppedActionTypes().empty());
    EXPECT_FALSE(d->pendingResult());
    EXPECT_TRUE(d->parserNotices().isEmpty());
    EXPECT_TRUE(d->questions().isEmpty());
    EXPECT_TRUE(labelTexts(d, "droppedType").isEmpty());
    EXPECT_TRUE(labelTexts(d, "question").isEmpty());
    EXPECT_TRUE(importButton(d)->isEnabled());
    EXPECT_EQ(importButton(d)->text(), QStringLiteral("Import"));
    EXPECT_TRUE(anywayButton(d)->isHidden());
  }
}

// A QLabel guesses the format of its text by default and would render tags found in it. Labels
// that quote the pasted answer must therefore be set to plain text, and the tags must appear as
// typed.
TEST_F(BuilderEntryTest, OutsideTextShowsAsPlainText) {
  IntroStep* intro = openIntro();
  ExternalAiImportDialog* d = openDialog(intro);
  // The tag is the name of an unknown field, which is how text of the answer gets into a notice.
  paste(d, answer(QStringLiteral(R"({"action":"add_expense","confidence":1,"merchant":"C","amount":1,"date":"2024-01-02","<b>x</b>":1})"),
                  R"("questions":["<i>Why?</i>"],)"));
  click(importButton(d));
  pumpEvents();
  const auto notices = d->findChildren<QLabel*>(QStringLiteral("notice"));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0]->text().contains(QStringLiteral("<b>x</b>")));
  EXPECT_EQ(notices[0]->textFormat(), Qt::PlainText);
  const auto questions = d->findChildren<QLabel*>(QStringLiteral("question"));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions[0]->text(), QStringLiteral("- <i>Why?</i>"));
  EXPECT_EQ(questions[0]->textFormat(), Qt::PlainText);

  // Dropped kind names and parser errors quote the answer too.
  paste(d, answer(QStringLiteral(R"({"action":"<b>odd</b>"})")));
  // The same dialog still held the earlier result; the paste above discarded it, so this press
  // reads the new text.
  click(importButton(d));
  pumpEvents();
  const auto dropped = d->findChildren<QLabel*>(QStringLiteral("droppedType"));
  ASSERT_EQ(dropped.size(), 1);
  EXPECT_EQ(dropped[0]->textFormat(), Qt::PlainText);
  // The format belongs to the label and not to its current text, so it can be checked whether or
  // not an error is showing.
  EXPECT_EQ(child<QLabel>(d, "externalAiError")->textFormat(), Qt::PlainText);
}

TEST_F(BuilderEntryTest, CopyButtonsOfTheDialog) {
  IntroStep* intro = openIntro();
  ExternalAiImportDialog* d = openDialog(intro);
  QPushButton* copy = child(d, "copyPrompt");
  EXPECT_EQ(copy->text(), QStringLiteral("Copy prompt"));
  click(copy);
  EXPECT_EQ(clipboard.text(), converterPrompt());
  EXPECT_EQ(copy->text(), QStringLiteral("Prompt copied!"));
  // A full minute passes without a revert, unlike the notices button below, which reverts after
  // 2000 ms.
  delays->advance(60'000);
  EXPECT_EQ(copy->text(), QStringLiteral("Prompt copied!")) << "for the dialog's life";

  // Three unknown fields, two on the entry and one at the top level, make two notices.
  paste(d, answer(QStringLiteral(R"({"action":"add_expense","confidence":1,"merchant":"C","amount":1,"date":"2024-01-02","a":1,"b":2})"),
                  R"("extra":true,)"));
  click(importButton(d));
  pumpEvents();
  ASSERT_EQ(d->parserNotices().size(), 2);
  click(child(d, "copyNotices"));
  // The clipboard gets the dialog's list joined by line breaks, not the texts of the labels.
  EXPECT_EQ(clipboard.text(), d->parserNotices().join(QLatin1Char('\n')));
  EXPECT_EQ(child(d, "copyNotices")->text(), QStringLiteral("Copied!"));
  // The time runs from the click: at 1999 ms the label still holds, and 1 ms more makes 2000 and
  // turns it back.
  delays->advance(1999);
  EXPECT_EQ(child(d, "copyNotices")->text(), QStringLiteral("Copied!"));
  delays->advance(1);
  EXPECT_EQ(child(d, "copyNotices")->text(), QStringLiteral("Copy notices"));

  // A revert due after the dialog closed finds nothing to change.
  click(child(d, "copyNotices"));
  click(child(d, "externalAiCancel"));
  pumpEvents();
  // The deletion has to happen before the clock moves. Otherwise the revert would find a live
  // button and the case would not be tested.
  runDeferredDeletes();
  delays->advance(2000);
  EXPECT_FALSE(dialogOpen());
}

// The overlay's result is what makes the intro start a session. With the intro deleted there must
// be no receiver left, so a plan that arrives late is dropped and no freed widget is touched.
TEST_F(BuilderEntryTest, AResultAfterTheIntroLeftStartsNothing) {
  IntroStep* intro = openIntro();
  ExternalAiImportDialog* d = openDialog(intro);
  paste(d, answer(kExpense));
  ModalOverlay* overlay = topOverlay(nav.get());
  // The intro goes away while the dialog is open (the overlay outlives it here).
  delete intro;
  ASSERT_TRUE(overlay);
  // Finishes the overlay directly with a valid plan, so that an absent session can't be put down
  // to a bad answer.
  overlay->finish(QVariant::fromValue(planOf({expense("Cafe", 1, "2024-01-01")})));
  pumpEvents();
  EXPECT_EQ(provider.session(), nullptr);
}

// ---- card warnings ----

TEST_F(BuilderEntryTest, CardWarnings) {
  // Parses the entries as a pasted answer would be. A failed parse is recorded as a test failure
  // and gives an empty list, so the plan is not read when it is absent.
  const auto actionsOf = [](const QString& entries) {
    auto [error, plan] = parseAndValidateActionPlan(answer(entries));
    EXPECT_TRUE(plan) << error.value_or(QString()).toStdString();
    return plan ? plan->actions : std::vector<ParsedActionPtr>{};
  };
  struct Case {
    const char* name;
    QString entries;
    QStringList warnings;
  };
  // In the last case the second Dining comes before the second Travel, and the second Shop after
  // both, giving "Dining, Travel, Shop". The third Dining adds nothing, and the site Travel is not
  // a repeat of the category Travel.
  const Case cases[] = {
      {"a single reward never warns", cardProfile("Solo", "null", R"([{"category_hint":"Dining"}])"), {}},
      {"two cards sharing a colour",
       cardProfile("Blue Visa", "\"#1A1F71\"") + "," + cardProfile("Gold", "\"#FFD700\"") + "," +
           cardProfile("Navy Card", "\"#1A1F71\""),
       {QStringLiteral("Same card color (#1A1F71): Blue Visa, Navy Card -- update one so they look different.")}},
      {"colour text compared exactly", cardProfile("A", "\"#1a1f71\"") + "," + cardProfile("B", "\"#1A1F71\""), {}},
      {"categories and sites apart, each duplicate once in order of its second appearance, before colours",
       cardProfile("Gold", "\"#111111\"",
                   R"([{"category_hint":"Travel"},{"site_name":"Travel"},{"category_hint":"Dining"},)"
                   R"({"category_hint":"Dining"},{"site_name":"Shop"},{"category_hint":"Travel"},)"
                   R"({"site_name":"Shop"},{"category_hint":"Dining"}])") +
           "," + cardProfile("Plain", "\"#111111\""),
       {QStringLiteral("Gold: duplicate reward entries for Dining, Travel, Shop -- review and remove the extra row."),
        QStringLiteral("Same card color (#111111): Gold, Plain -- update one so they look different.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lists are compared whole, so a missing, extra or reordered warning fails as well.
    EXPECT_EQ(buildCardWarnings(actionsOf(c.entries)), c.warnings);
  }
}

// ---- the chatbot screen ----

class ChatbotScreenTest : public BuilderEntryTest {
 protected:
  // Becomes null when the screen is deleted, which lets find() return null safely and a test check
  // that the screen is really gone.
  QPointer<AiSetupStep> step;
  // How often the screen handed over. A rejected answer must leave it at 0.
  int completions = 0;

  // Builds the chatbot screen without the builder's host, so the handover merely raises the
  // counter. Each call pushes another screen and points `step` at the newest one.
  AiSetupStep* openChatbot(bool showSwitchLink = false) {
    AiSetupStep::Options o;
    o.provider = &provider;
    o.preselectMode = QStringLiteral("chatbot");
    o.showSwitchToManualLink = showSwitchLink;
    o.database = [this] { return &db; };
    o.onComplete = [this] { ++completions; };
    step = new AiSetupStep(std::move(o));
    nav->push(step, {QStringLiteral("/ai/finance-builder"), {}});
    pumpEvents();
    return step;
  }
  // Null means either that the screen is gone or that it has no such child. Tests use the second
  // meaning to check that the switch link is absent.
  template <class T = QPushButton>
  T* find(const char* name) {
    return step ? step->findChild<T*>(QLatin1String(name)) : nullptr;
  }
  void type(const QString& text) {
    // A failed assertion here leaves this helper and not the calling test, which goes on with the
    // field unchanged.
    auto* field = find<QPlainTextEdit>("chatbotPaste");
    ASSERT_NE(field, nullptr);
    field->setPlainText(text);
  }
};

TEST_F(ChatbotScreenTest, ValidateIsEnabledOnlyForText) {
  openChatbot();
  ASSERT_NE(find("chatbotValidate"), nullptr) << "the chatbot screen fills the interview's seam";
  EXPECT_FALSE(find("chatbotValidate")->isEnabled());
  // The texts follow one another in the same field, so the last pair also shows the button being
  // disabled again. " {} " enables it because the button looks for non-blank text; the content is
  // judged on the click.
  for (const auto& [text, enabled] : std::vector<std::pair<QString, bool>>{
           {QStringLiteral("   \n\t"), false}, {QStringLiteral(" {} "), true}, {QString(), false}}) {
    type(text);
    EXPECT_EQ(find("chatbotValidate")->isEnabled(), enabled) << text.toStdString();
  }
  EXPECT_EQ(find("chatbotSwitchToManual"), nullptr);
}

TEST_F(ChatbotScreenTest, ARejectedAnswerShowsWhyAndKeepsTheStartedSession) {
  // Stored before the screen opens, so that the last check can show that the import left it in
  // place.
  AppConfigDao(db).setValue(QLatin1String(kInterviewConfigKey), QStringLiteral(R"({"screen":"chatbot"})"));
  openChatbot();
  // Valid JSON without the required document_type, so it is refused by the plan's checks and not
  // as broken JSON.
  type(QStringLiteral(R"({"actions":[]})"));
  click(find("chatbotValidate"));
  pumpEvents();
  EXPECT_EQ(completions, 0);
  ASSERT_NE(find<QLabel>("chatbotImportError"), nullptr);
  EXPECT_EQ(find<QLabel>("chatbotImportError")->text(), QStringLiteral("Missing required field: document_type"));
  EXPECT_EQ(find<QLabel>("chatbotImportError")->textFormat(), Qt::PlainText);
  ASSERT_NE(provider.session(), nullptr) << "the session it started stays";
  EXPECT_TRUE(provider.session()->interviewPath);
  EXPECT_TRUE(provider.session()->documents.empty());
  // The rejected text stays in the field for the user to correct.
  EXPECT_EQ(find<QPlainTextEdit>("chatbotPaste")->toPlainText(), QStringLiteral(R"({"actions":[]})"));

  // A good answer then goes into that same session and hands over.
  const BuilderSession* started = provider.session();
  type(answer(kExpense + "," + kCardPayment));
  click(find("chatbotValidate"));
  pumpEvents();
  EXPECT_EQ(completions, 1);
  // The same pointer shows that the second attempt reused the session and didn't start another.
  EXPECT_EQ(provider.session(), started);
  ASSERT_EQ(provider.session()->documents.size(), 1u);
  EXPECT_EQ(provider.session()->documents[0]->fileName, QStringLiteral("Pasted JSON"));
  EXPECT_EQ(provider.session()->mergedActions.size(), 1u) << "filtered as an outside answer";
  EXPECT_FALSE(step->importError());
  EXPECT_TRUE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey))) << "the stored interview stays";
}

TEST_F(ChatbotScreenTest, TheQueueSaysBeforeReviewAllHowManyTransactionsStayOutAndWhere) {
  openChatbot();
  const QString subscription = QStringLiteral(
      R"({"action":"add_subscription","confidence":1,"name":"StreamBox","amount":12.99,"billing_cycle":"monthly"})");
  const QString charge = QStringLiteral(
      R"({"action":"add_cc_charge","confidence":1,"merchant":"Deli","amount":9,"date":"2024-01-05","card_hint":"Visa"})");
  // Four records: the card payment is filtered from the answer on import, while the expense and
  // the card charge reach the session but are transactions the builder doesn't take. That makes 3,
  // with the subscription left as the 1.
  type(answer(kExpense + "," + charge + "," + kCardPayment + "," + subscription));
  click(find("chatbotValidate"));
  pumpEvents();
  ASSERT_EQ(completions, 1);
  // The builder then shows its queue with the pasted document.
  auto* queue = new QueueStep(provider);
  nav->push(queue, {QStringLiteral("/ai/finance-builder"), {}});
  pumpEvents();
  auto* notice = queue->findChild<QLabel*>(QStringLiteral("queueTransactionsLeftOut"));
  ASSERT_NE(notice, nullptr);
  // The card payment filtered out of the answer is among the rows left out:
  // 3 of the 4 offered, the subscription taken.
  EXPECT_EQ(notice->text(), QStringLiteral("3 of 4 records will not be imported: 3 transactions (expenses, card charges, "
                                           "income, card payments and transfers). The finance builder takes the other "
                                           "1: your accounts, balances, paychecks and recurring items. To bring the "
                                           "transactions in, use Process Statement (the + button, under AI) once your "
                                           "accounts are set up."));
}

// A session that was already there must not be replaced, and after the import it must carry the
// interview flag just as one started by the screen does.
TEST_F(ChatbotScreenTest, AnExistingSessionIsUsedAsItIs) {
  provider.startSession();
  const BuilderSession* existing = provider.session();
  openChatbot();
  type(answer(kExpense));
  click(find("chatbotValidate"));
  pumpEvents();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(provider.session(), existing);
  EXPECT_TRUE(provider.session()->interviewPath);
}

TEST_F(ChatbotScreenTest, PasteFromClipboardAndTheCopiedFlag) {
  openChatbot(true);
  // With an empty clipboard the press must not wipe what the user typed.
  clipboard.setText(QString());
  type(QStringLiteral("kept"));
  click(find("chatbotPasteClipboard"));
  pumpEvents();
  EXPECT_EQ(find<QPlainTextEdit>("chatbotPaste")->toPlainText(), QStringLiteral("kept")) << "no text: nothing";
  clipboard.setText(QStringLiteral(R"({"document_type":"x"})"));
  click(find("chatbotPasteClipboard"));
  pumpEvents();
  // The clipboard's text replaces "kept" and is not added to it.
  EXPECT_EQ(find<QPlainTextEdit>("chatbotPaste")->toPlainText(), QStringLiteral(R"({"document_type":"x"})"));
  EXPECT_TRUE(find("chatbotValidate")->isEnabled());

  EXPECT_EQ(find("chatbotCopyPrompt")->text(), QStringLiteral("Copy System Prompt"));
  click(find("chatbotCopyPrompt"));
  pumpEvents();
  EXPECT_EQ(clipboard.text(), converterPrompt());
  EXPECT_EQ(find("chatbotCopyPrompt")->text(), QStringLiteral("Copied!"));
  // Copying the prompt changes the clipboard and leaves the pasted answer alone.
  EXPECT_EQ(find<QPlainTextEdit>("chatbotPaste")->toPlainText(), QStringLiteral(R"({"document_type":"x"})"));
  delays->advance(1999);
  pumpEvents();
  EXPECT_EQ(find("chatbotCopyPrompt")->text(), QStringLiteral("Copied!"));
  delays->advance(1);
  pumpEvents();
  EXPECT_EQ(find("chatbotCopyPrompt")->text(), QStringLiteral("Copy System Prompt"));

  // The revert after the screen is gone does nothing.
  click(find("chatbotCopyPrompt"));
  // This click started a new 2000 ms delay. The screen is removed and deleted before the clock
  // moves, so the revert comes due with no button left.
  nav->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
  runDeferredDeletes();
  EXPECT_FALSE(step);
  delays->advance(2000);
}

// Both ways out must leave a single page. The second screen is pushed over the page the link
// opened, so finding just the welcome quiz shows that Back clears what lies beneath.
TEST_F(ChatbotScreenTest, TheSwitchLinkReplacesTheStackAndBackIsTheInterviews) {
  openChatbot(true);
  ASSERT_NE(find("chatbotSwitchToManual"), nullptr);
  click(find("chatbotSwitchToManual"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/onboarding/financial-situation")});

  // A preselected mode goes back to the welcome quiz, as the interview does.
  openChatbot();
  click(find<QToolButton>("chatbotBack"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/onboarding/welcome")});
}

// The welcome quiz's chatbot choice: the builder route with "chatbot" and no link.
TEST_F(ChatbotScreenTest, TheBuilderRouteWithTheChatbotModeShowsIt) {
  // The host finds the interview through this registration; TearDown removes it again by the
  // interview's screen name.
  registerAiSetupStep();
  FinanceBuilderScreen::Options o;
  o.preselectMode = QStringLiteral("chatbot");
  auto* host = new FinanceBuilderScreen(db, std::move(o));
  nav->push(host, {QStringLiteral("/ai/finance-builder"), {}});
  // The host may need several turns of the event loop to show the interview, so the test waits for
  // the button and doesn't count on one pump.
  ASSERT_TRUE(waitFor([&] { return host->findChild<QPushButton*>(QStringLiteral("chatbotValidate")) != nullptr; }));
  EXPECT_EQ(host->findChild<QPushButton*>(QStringLiteral("chatbotSwitchToManual")), nullptr);
  auto* field = host->findChild<QPlainTextEdit*>(QStringLiteral("chatbotPaste"));
  field->setPlainText(answer(kExpense));
  click(host->findChild<QPushButton*>(QStringLiteral("chatbotValidate")));
  pumpEvents();
  // Here the host supplies its own onComplete, so the test covers the real handover that
  // openChatbot replaces with a counter.
  EXPECT_EQ(host->state(), FinanceBuilderScreen::State::steps) << "onComplete leaves the interview";
  EXPECT_EQ(host->shownStep(), SessionStep::queue);
}

// ---- the information page ----

TEST_F(BuilderEntryTest, TheInfoPageThroughItsRoute) {
  std::vector<QVariantMap> builderOpened;
  ScreenRegistry::registerScreen(QStringLiteral("FinanceBuilderScreen"), [&](const RouteArgs& args) {
    builderOpened.push_back(args.values);
    return new QLabel(QStringLiteral("builder"));
  });
  // No arguments: from onboarding.
  nav->push(new QWidget, {QStringLiteral("/earlier"), {}});
  nav->pushNamed(QStringLiteral("/ai/finance-builder-info"));
  pumpEvents();
  auto* page = qobject_cast<FinanceBuilderInfoPage*>(nav->topPage());
  ASSERT_NE(page, nullptr) << "no placeholder page";
  // A route opened without arguments counts as coming from onboarding, so manual setup replaces
  // the stack, "/earlier" included.
  EXPECT_TRUE(page->fromOnboarding());
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("bulletRow")).size(), 3);
  click(child(page, "infoManualSetup"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/onboarding/financial-situation")});

  // {"fromOnboarding": false}: manual setup only closes the page.
  nav->pushNamed(QStringLiteral("/ai/finance-builder-info"), QVariantMap{{QStringLiteral("fromOnboarding"), false}});
  pumpEvents();
  page = qobject_cast<FinanceBuilderInfoPage*>(nav->topPage());
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->fromOnboarding());
  click(child(page, "infoManualSetup"));
  pumpEvents();
  // The info page was pushed over the page left by the step before, so closing it uncovers that
  // page.
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/onboarding/financial-situation")});

  // Alone on the stack it gives way to the dashboard rather than an empty window.
  nav->pushNamedAndRemoveAll(QStringLiteral("/ai/finance-builder-info"),
                             QVariantMap{{QStringLiteral("fromOnboarding"), false}});
  pumpEvents();
  click(child(qobject_cast<FinanceBuilderInfoPage*>(nav->topPage()), "infoManualSetup"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/dashboard")});

  // Continue passes the flag on and replaces the stack.
  for (bool from : {false, true}) {
    nav->pushNamed(QStringLiteral("/ai/finance-builder-info"), QVariantMap{{QStringLiteral("fromOnboarding"), from}});
    pumpEvents();
    click(child(qobject_cast<FinanceBuilderInfoPage*>(nav->topPage()), "infoContinue"));
    pumpEvents();
    EXPECT_EQ(routes(), QStringList{QStringLiteral("/ai/finance-builder")});
    ASSERT_FALSE(builderOpened.empty());
    EXPECT_EQ(builderOpened.back().value(QStringLiteral("fromOnboarding")).toBool(), from);
  }
}

// ---- the intro's buttons ----

TEST_F(BuilderEntryTest, TheIntroButtons) {
  IntroStep* intro = openIntro();
  for (const char* name : {"introStart", "introExcel", "introPaste", "introSkip"})
    EXPECT_TRUE(child(intro, name)->isEnabled()) << name;
  click(child(intro, "introExcel"));
  pumpEvents();
  EXPECT_EQ(route(), QStringLiteral("/ai/excel-import"));
  // Returns to the same intro, whose other buttons are pressed next.
  nav->pop();
  pumpEvents();

  click(child(intro, "introStart"));
  // Checked without pumping events: the click itself starts the session and moves the step.
  EXPECT_EQ(provider.step(), SessionStep::queue);
  ASSERT_NE(provider.session(), nullptr);
  EXPECT_TRUE(provider.session()->documents.empty());

  // Not from onboarding: skip closes the builder.
  click(child(intro, "introSkip"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/earlier")});

  // From onboarding: the dashboard, with no way back.
  IntroStep* fromOnboarding = openIntro(true);
  click(child(fromOnboarding, "introSkip"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/dashboard")});

  // Alone on the stack, closing would leave an empty window: the dashboard instead.
  nav = std::make_unique<AppNavigator>();
  nav->show();
  auto* alone = new IntroStep(&provider, false);
  nav->push(alone, {QStringLiteral("/ai/finance-builder"), {}});
  pumpEvents();
  click(child(alone, "introSkip"));
  pumpEvents();
  EXPECT_EQ(routes(), QStringList{QStringLiteral("/dashboard")});
}

// ---- gallery ----

TEST_F(ChatbotScreenTest, Gallery) {
  // One width on each side of 700, so each screen is pictured in its narrow and its wide layout
  // under its own name.
  for (int width : {420, 1100}) {
    const QString suffix = width < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide");
    // Set on every pass, because the navigator is replaced at the end of the loop and the new one
    // has no size from here.
    nav->resize(width, 820);
    IntroStep* intro = openIntro();
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_intro") + suffix);

    ExternalAiImportDialog* d = openDialog(intro);
    click(child(d, "copyPrompt"));
    // Two entries of one unknown kind and one of another, so the picture shows a grouped count
    // beside a single one.
    paste(d, answer(kExpense + "," + kUnknown + "," + kUnknown + "," +
                    QStringLiteral(R"({"action":"add_loan_refi","x":1})")));
    click(importButton(d));
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_external_ai_report") + suffix);

    // Pasting over the dropped-type report clears it. This answer has a notice, a question and a
    // colour warning, so one picture shows the three kinds together.
    paste(d, answer(QStringLiteral(R"({"action":"add_expense","confidence":1,"merchant":"C","amount":1,"date":"2024-01-02","mood":1})") +
                        "," + cardProfile("Blue Visa", "\"#1A1F71\"") + "," + cardProfile("Navy Card", "\"#1A1F71\""),
                    R"("questions":["Is the <b>Netflix</b> charge monthly?"],)"));
    click(importButton(d));
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_external_ai_review") + suffix);
    click(child(d, "externalAiCancel"));
    pumpEvents();

    openChatbot(true);
    type(QStringLiteral("not json"));
    // The rejected text puts the error on screen, and the copy after it adds the "Copied!" label.
    // The clock isn't moved, so that label holds for the picture.
    click(find("chatbotValidate"));
    click(find("chatbotCopyPrompt"));
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_chatbot") + suffix);

    nav->pushNamed(QStringLiteral("/ai/finance-builder-info"));
    saveGalleryShot(nav.get(), QStringLiteral("finance_builder_info") + suffix);
    // A fresh navigator empties the stack for the next width.
    nav = std::make_unique<AppNavigator>();
    nav->show();
    // The rejected chatbot answer left its session in the provider, so it is dropped before the
    // next pass.
    provider.discardSession();
  }
}

}  // namespace
}  // namespace cw::test
