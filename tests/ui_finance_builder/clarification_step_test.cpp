// The finance builder's clarification step: the detected pattern cards, the
// question cards, the transfer dialog and the account-name inference.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/clarification_step/clarification_logic.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_question_card.h"
#include "features/ai/finance_builder/components/clarification_step/ui/clarification_step.h"
#include "features/ai/finance_builder/components/clarification_step/ui/detected_pattern_card.h"
#include "features/ai/finance_builder/components/clarification_step/ui/pattern_form_opener.h"
#include "features/ai/finance_builder/components/clarification_step/ui/swipe_remove_row.h"
#include "features/ai/finance_builder/components/clarification_step/ui/transfer_dialog.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/modal_overlay.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

namespace cl = clarification;

// A pattern form opener that records what was asked; the test closes it.
struct FakePatternForms {
  // The requests in the order they were asked. Each holds a plain pointer to its action, so the
  // tests read the fields of a new item before they close its form.
  std::vector<PatternFormRequest> requests;
  // Belongs to the latest request. A second request replaces it, so a form has to be closed before
  // the next one is opened.
  std::function<void()> lastClosed;
  FakePatternForms() {
    // The opener captures this object and answers true without showing anything, so a request
    // stays open until the test calls save or cancel.
    registerPatternFormOpener([this](QWidget*, const PatternFormRequest& r, std::function<void()> onClosed) {
      requests.push_back(r);
      lastClosed = std::move(onClosed);
      return true;
    });
  }
  // Puts an empty opener in place of the one that captured this object, which would otherwise be
  // left with a dangling pointer for later tests.
  ~FakePatternForms() { registerPatternFormOpener({}); }
  // The form's save: the editor writes the action, calls back, closes.
  void save(const QString& name, double amount) {
    // Needs at least one earlier request. The order matters: the action gets its new values first,
    // so that onSaved reads them, and the form reports itself closed last.
    PatternFormRequest& r = requests.back();
    r.action->name = name;
    r.action->amount = amount;
    if (r.onSaved) r.onSaved();
    lastClosed();
  }
  // Closes without onSaved and without touching the action, which is how the page tells a
  // cancelled form from a saved one.
  void cancel() { lastClosed(); }
};

// A monthly item in USD. Leaving out the day or the category keeps it unset, which the tests use
// to reach the default day and the plain subscription case.
std::shared_ptr<AddSubscriptionAction> subscription(const QString& name, double amount, std::optional<int> day = {},
                                                    std::optional<QString> category = {}) {
  auto s = std::make_shared<AddSubscriptionAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
  s->billingDay = day;
  s->category = std::move(category);
  return s;
}

// Has no billing day, no account hints and no resolved ids, so whatever the transfer dialog writes
// for these comes from its own defaults and inference.
std::shared_ptr<AddScheduledTransferAction> transfer(const QString& name, double amount) {
  return std::make_shared<AddScheduledTransferAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"),
                                                      0.9);
}

// The date is passed on as text and not checked, so a test can hand in one that can't be read,
// such as "someday".
ParsedActionPtr charge(const QString& merchant, double amount, const QString& date, std::optional<QString> card = {}) {
  auto c = std::make_shared<AddCcChargeAction>();
  c->merchant = merchant;
  c->amount = amount;
  c->date = date;
  c->cardHint = std::move(card);
  return c;
}

// The fields are filled by position. The indices point into the action list that goes with the
// pattern, and a few tests give some beyond its end on purpose.
DetectedPattern pattern(const QString& id, const QString& kind, const QString& label, std::vector<int> indices) {
  return DetectedPattern{id, kind, label, std::move(indices)};
}

// Puts the provider at the clarification step with chosen contents and shows the page over it.
// What the page reports lands in `removed` and `continued`, and requests for an editor land in
// `forms`.
class ClarificationStepTest : public FinanceBuilderTest {
 protected:
  std::unique_ptr<QWidget> window;
  FakePatternForms forms;
  // The ids in the order the page asked for their removal. It isn't cleared between clicks, so
  // later checks list the earlier ids as well.
  QStringList removed;
  int continued = 0;

  void TearDown() override {
    // Open dialogs are finished while their window still exists. The window then goes before the
    // provider and the forms it calls into, and the last pump lets events left by the closing run.
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
  }

  // A session at clarification holding these actions, patterns and questions.
  BuilderSession& seed(std::vector<ParsedActionPtr> actions, std::vector<DetectedPattern> patterns,
                       std::vector<ClarificationQuestion> questions = {},
                       std::vector<DiscoveredAccount> accounts = {}) {
    // One throwaway draft is enough to bring the provider to the clarification step by the
    // interview path. Its contents are replaced below.
    provider.seedFromInterviewDrafts({subscription(QStringLiteral("Seed"), 1, 1)}, {});
    provider.confirmDiscoveryAndProceed();
    EXPECT_EQ(provider.step(), SessionStep::clarification);
    BuilderSession& s = *provider.session();
    s.mergedActions = std::move(actions);
    // The flags run parallel to the actions, one for each. The size is read from the session
    // because `actions` has been moved from by now.
    s.checked.assign(s.mergedActions.size(), true);
    s.detectedPatterns = std::move(patterns);
    s.clarificationQuestions = std::move(questions);
    s.discoveredAccounts = std::move(accounts);
    return s;
  }

  // The width decides the layout: the gallery test finds the sidebar hidden at 480 and shown at
  // 1200.
  ClarificationStep* show(int width = 700, int height = 900) {
    window = makeWindow(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The page leaves the removal to this callback, so the callback must call the provider or the
    // pattern would stay. The id is noted first, as it is a reference and may not outlive the
    // pattern.
    auto* step = new ClarificationStep(
        &provider,
        [this](const QString& id) {
          removed << id;
          provider.removePattern(id);
        },
        [this] { ++continued; });
    layout->addWidget(step);
    pumpEvents();
    return step;
  }

  // Looks in the topmost overlay alone and compares the whole text, so a page button with the same
  // words isn't hit. Gives null when no overlay is open or no button matches.
  QPushButton* overlayButton(const QString& text) {
    ModalOverlay* o = topOverlay(window.get());
    if (!o) return nullptr;
    for (auto* b : o->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  // Null when no overlay is open or the top one holds something else, so callers assert on it
  // before using it.
  TransferDialog* dialog() {
    ModalOverlay* o = topOverlay(window.get());
    return o ? o->findChild<TransferDialog*>() : nullptr;
  }
  // Makes a stored account, which has an id. An account from discovery has none yet and shows as
  // "(pending)" in the transfer dialog.
  void storeBank(const QString& name) { BankAccountsDao(db).insertAccount(NewBankAccount{{.name = name}}); }
};

// ---- account-name inference ------------------------------------------------

TEST(ClarificationWordMatch, PicksTheBestSharedWordsOrNone) {
  // Both `excluded` and `expected` are positions in `candidates`; no value means that nothing is
  // left out, or that nothing should match.
  struct Case {
    const char* name;
    QStringList candidates;
    std::optional<int> excluded;
    std::optional<int> expected;
  };
  // The score is the number of shared words. "Transfer to Savings" shares "savings" with "Online
  // Savings" and nothing with "Checking", so the answer is 1. Case is ignored, as "Savings_Main"
  // finds "savings_main".
  const Case cases[] = {
      {"Transfer to Savings", {"Checking", "Online Savings"}, std::nullopt, 1},
      {"Rent", {"Checking", "Online Savings"}, std::nullopt, std::nullopt},
      // Equal overlap: the earlier wins.
      {"Move to Savings", {"Savings One", "Savings Two"}, std::nullopt, 0},
      // Only a strictly higher overlap replaces the earlier one.
      {"Joint Savings", {"Savings", "Joint Savings"}, std::nullopt, 1},
      // Words of one or two characters never count.
      {"To my CD", {"my CD", "to"}, std::nullopt, std::nullopt},
      // The from account (excluded) is never proposed.
      {"Savings to Savings", {"Savings", "Checking"}, 0, std::nullopt},
      {"Savings_Main move", {"savings_main"}, std::nullopt, 0},
      {"", {"Savings"}, std::nullopt, std::nullopt},
  };
  // The name is added to the message because all cases share one expectation and a failure
  // wouldn't tell them apart.
  for (const Case& c : cases)
    EXPECT_EQ(cl::inferAccountByWordMatch(QString::fromLatin1(c.name), c.candidates, c.excluded), c.expected)
        << c.name;
}

// ---- the pattern card ------------------------------------------------------

TEST(DetectedPatternCardLines, InfoLineDueDayAndDetails) {
  // The patterns below refer to these by position: 0 is the subscription, 1 to 4 are the Gym
  // charges out of date order, 5 has an unreadable date and 6 is the transfer. Inserting an item
  // shifts them all.
  std::vector<ParsedActionPtr> actions = {
      subscription(QStringLiteral("Stream"), 9.99, 3),
      charge(QStringLiteral("Gym"), 40, QStringLiteral("2025-02-11"), QStringLiteral("Visa")),
      charge(QStringLiteral("Gym"), 40, QStringLiteral("2025-01-11")),
      charge(QStringLiteral("Gym"), 40, QStringLiteral("2024-12-11")),
      charge(QStringLiteral("Gym"), 40, QStringLiteral("2025-03-11")),
      charge(QStringLiteral("Odd"), 5, QStringLiteral("someday")),
      transfer(QStringLiteral("To savings"), 100),
  };
  const QString dot = QStringLiteral("  \u00B7  ");
  // The pattern rests on a subscription action and no charges, so there are no transactions to
  // count, and the due day is that action's billing day.
  EXPECT_EQ(cl::patternInfoLine(pattern("a", "subscription", "Stream", {0}), actions),
            QStringLiteral("Detected by AI") + dot + QStringLiteral("Due 3rd of month"));
  // All four charges fall on the 11th, so the due day comes from their dates, as charges carry no
  // billing day.
  EXPECT_EQ(cl::patternInfoLine(pattern("b", "subscription", "Gym", {1, 2, 3, 4}), actions),
            QStringLiteral("4 matching transactions") + dot + QStringLiteral("Due 11th of month"));
  // No billing day, no readable date: the 15th. Out-of-range indices count.
  EXPECT_EQ(cl::patternInfoLine(pattern("c", "utility", "Odd", {5, 40}), actions),
            QStringLiteral("2 matching transactions") + dot + QStringLiteral("Due 15th of month"));
  // A count of one takes the singular "transaction".
  EXPECT_EQ(cl::patternInfoLine(pattern("d", "utility", "Odd", {5}), actions),
            QStringLiteral("1 matching transaction") + dot + QStringLiteral("Due 15th of month"));

  // By date (a text order would put Feb before Jan), unreadable dates after.
  const auto details = cl::patternDetails(pattern("b", "subscription", "Gym", {5, 1, 2, 3, 4, 99}), actions);
  // Six indices give five details: 99 points past the end and is dropped here, although the info
  // line counts such an index. The assert guards the element access below.
  ASSERT_EQ(details.size(), 5u);
  EXPECT_EQ(details[0].date, QStringLiteral("Dec 11, 2024"));
  EXPECT_EQ(details[1].date, QStringLiteral("Jan 11, 2025"));
  EXPECT_EQ(details[2].date, QStringLiteral("Feb 11, 2025"));
  // The hint is the card name of the charge, set on the February one alone.
  EXPECT_EQ(details[2].hint, QStringLiteral("Visa"));
  EXPECT_EQ(details[3].date, QStringLiteral("Mar 11, 2025"));
  EXPECT_EQ(details[3].day, 11);
  EXPECT_EQ(details[4].date, QStringLiteral("someday"));
  // A date that can't be read is shown as it was written and yields no day.
  EXPECT_EQ(details[4].day, std::nullopt);

  // A transfer: "--", no day, no hint.
  const auto t = cl::patternDetails(pattern("t", "internal_transfer", "To savings", {6}), actions);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], (cl::TxDetail{QStringLiteral("--"), std::nullopt, std::nullopt}));
}

// Keeping or leaving out a pattern is one move, never a question: the box
// or a swipe either way flips the choice and the card springs back.
TEST_F(ClarificationStepTest, CardBoxAndSwipeFlipTheChoiceWithoutAsking) {
  window = makeWindow(600, 400);
  auto* layout = new QVBoxLayout(window.get());
  std::vector<bool> choices;
  std::vector<ParsedActionPtr> actions = {transfer(QStringLiteral("To savings"), 100)};
  // The inputs leave `selected` at its default, which the check below shows to be ticked.
  DetectedPatternCard::Inputs in{pattern("t", "internal_transfer", "To savings - $100.00/monthly", {0}), actions};
  // Records the choice without changing the inputs, so the card goes on being told that it is kept
  // until the test hands it new ones.
  in.onSelectedChanged = [&](bool on) { choices.push_back(on); };
  in.onEdit = [] {};
  in.onToggleUtility = [] {};
  auto* card = new DetectedPatternCard(in);
  layout->addWidget(card);
  pumpEvents();
  // A transfer has no "Utility" chip even when the toggle is given.
  EXPECT_FALSE(card->utilityChip()->isVisibleTo(card));
  EXPECT_TRUE(card->editButton()->isVisibleTo(card));
  ASSERT_TRUE(card->selectBox()->isChecked());

  // One click has to be enough: the choice is reported at once and no overlay opens.
  click(card->selectBox());
  EXPECT_EQ(choices, std::vector<bool>{false});
  EXPECT_FALSE(topOverlay(window.get())) << "no confirmation";

  SwipeRemoveRow* row = card->swipeRow();
  // Half the width is far enough to count as a swipe, and the minus sign makes it a swipe to the
  // left. The drag of 20 further down falls short.
  row->dragTo(-row->width() / 2);
  row->release();
  pumpEvents();
  EXPECT_FALSE(topOverlay(window.get()));
  EXPECT_EQ(choices, (std::vector<bool>{false, false}));  // from the card's inputs: kept, so left out
  EXPECT_EQ(row->offset(), 0) << "the card springs back";

  // A short drag changes nothing.
  row->dragTo(20);
  row->release();
  EXPECT_EQ(choices.size(), 2u);
  EXPECT_EQ(row->offset(), 0);

  // Left out: the box clear, the card faded; the other direction takes it back.
  in.selected = false;
  // Does what the page would do after a change: it hands the card the new state. From here a swipe
  // reports true, since the card now starts from left out.
  card->setInputs(in);
  EXPECT_FALSE(card->selectBox()->isChecked());
  row->dragTo(row->width() / 2);
  row->release();
  pumpEvents();
  EXPECT_EQ(choices.back(), true);
}

// ---- the page --------------------------------------------------------------

// The lead says what is so on the path taken: an interview imported
// nothing, so its items are the ones the user told of; a document session
// found them in its import.
TEST_F(ClarificationStepTest, TheLeadSaysWhatTheImportFound) {
  // Starts with no items at all, so the lead has to name the empty case and still tell the user
  // how to go on.
  seed({}, {});
  ClarificationStep* step = show();
  auto* intro = step->findChild<QLabel*>(QStringLiteral("clarificationIntro"));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->text(),
            QStringLiteral("You told me of no recurring items. Add any bills, subscriptions or transfers "
                           "you know of, then continue."));
  // The old page is destroyed before the session beneath it is filled again, so no page is left
  // showing actions that have been replaced.
  window.reset();
  BuilderSession& told = seed({subscription(QStringLiteral("Stream"), 9.99, 3)},
                              {pattern("s", "subscription", "Stream - $9.99/monthly", {0})});
  step = show();
  intro = step->findChild<QLabel*>(QStringLiteral("clarificationIntro"));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->text(), QStringLiteral("These are the recurring items you told me about. Untick any you don't want, "
                                          "then continue."));
  EXPECT_FALSE(intro->text().contains(QStringLiteral("import")));
  window.reset();
  // Turns the same session into one from documents: the interview flag goes off and one parsed
  // document is added. The items stay the same, so the change of wording comes from the path.
  told.interviewPath = false;
  told.documents.push_back(std::make_shared<QueuedDocument>(QStringLiteral("statement.pdf"), newSessionRecordId(),
                                                            DocParseStatus::done, ActionPlanResult{}));
  step = show();
  intro = step->findChild<QLabel*>(QStringLiteral("clarificationIntro"));
  ASSERT_NE(intro, nullptr);
  // Checks the opening words alone, so the rest of the sentence can change without breaking the
  // test.
  EXPECT_TRUE(intro->text().startsWith(QStringLiteral("I found recurring items in your import")))
      << intro->text().toStdString();
}

TEST_F(ClarificationStepTest, SectionsQuestionsAndRecurringIncome) {
  // Two patterns, but the section counts add up to one: recurring income has no section on this
  // page and gets no card.
  seed({subscription(QStringLiteral("Stream"), 9.99, 3), income(QStringLiteral("Acme"), 2000, "2025-01-15")},
       {pattern("s", "subscription", "Stream - $9.99/monthly", {0}), pattern("i", "recurring_income", "Acme", {1})});
  ClarificationStep* step = show();
  // The add buttons are found by name, made of "add_" and the kind of the pattern. The sections
  // exist even when they are empty.
  for (const char* kind : {"utility", "subscription", "internal_transfer"}) {
    EXPECT_TRUE(child(step, (std::string("add_") + kind).c_str())) << kind;
  }
  QStringList titles;
  for (auto* l : step->findChildren<QLabel*>(QStringLiteral("sectionTitle"))) titles << l->text();
  EXPECT_EQ(titles, (QStringList{"Utilities (0)", "Subscriptions (1)", "Internal Transfers (0)"}));
  EXPECT_TRUE(step->card("s"));
  EXPECT_FALSE(step->card("i"));
  EXPECT_FALSE(step->showsQuestions());
  EXPECT_TRUE(step->continueButton()->isEnabled());
  click(step->continueButton());
  EXPECT_EQ(continued, 1);

  // The questions are written straight into the session, so the page knows nothing of them until
  // it is rebuilt.
  provider.session()->clarificationQuestions = {
      {QStringLiteral("q1"), QStringLiteral("missing_account"), QStringLiteral("Which account pays Stream?"),
       QStringLiteral("Seen on 3 statements")},
      {QStringLiteral("q2"), QStringLiteral("new_institution"), QStringLiteral("Quill Bank is new"), QString()}};
  step->rebuild();
  EXPECT_TRUE(step->showsQuestions());
  const auto cards = step->questionCards();
  ASSERT_EQ(cards.size(), 2);
  // The missing account can be skipped, while the new institution is just a notice without a skip
  // button. The cards come in the order of the questions.
  ASSERT_TRUE(cards[0]->skipButton());
  EXPECT_FALSE(cards[1]->skipButton());
  click(cards[0]->skipButton());
  pumpEvents();
  // Skipping keeps the question listed.
  EXPECT_EQ(step->questionCards().size(), 2);
  // Neither the page nor the session loses the skipped question.
  EXPECT_EQ(provider.session()->clarificationQuestions.size(), 2u);
}

TEST_F(ClarificationStepTest, ToggleMovesBetweenSectionsAndExpenseOnlyPatternsHaveNoEdit) {
  // Pattern "p" also lists index 7, though there are three actions. The toggle, the card and the
  // removal have to cope with it.
  BuilderSession& s = seed({subscription(QStringLiteral("Power"), 80, 5), charge("Gym", 40, "2025-01-11"),
                            charge("Gym", 40, "2025-02-11")},
                           {pattern("p", "subscription", "Power - $80.00/monthly", {0, 7}),
                            pattern("g", "subscription", "Gym", {1, 2})});
  ClarificationStep* step = show();
  // Holds the action itself, to show that the toggle changes it along with the pattern.
  auto power = actionAs<AddSubscriptionAction>(s.mergedActions[0]);
  click(step->card("p")->utilityChip());
  pumpEvents();
  // The kind and the category have to move together: the kind decides the section, and the
  // category decides which editor opens. Toggling back clears the category instead of storing
  // another text.
  EXPECT_EQ(s.detectedPatterns[0].kind, QStringLiteral("utility"));
  EXPECT_EQ(power->category, QStringLiteral("utility"));
  EXPECT_EQ(step->sectionCount(QStringLiteral("utility")), 1);
  EXPECT_TRUE(step->card("p")->utilityChip()->isChecked());
  click(step->card("p")->utilityChip());
  pumpEvents();
  EXPECT_EQ(s.detectedPatterns[0].kind, QStringLiteral("subscription"));
  EXPECT_EQ(power->category, std::nullopt);

  DetectedPatternCard* gym = step->card("g");
  // Pattern "g" rests on charges alone. With no subscription behind it there is nothing an editor
  // could write to, yet it can still change its section.
  EXPECT_TRUE(gym->editButton()->isHidden());
  EXPECT_TRUE(gym->utilityChip()->isVisibleTo(gym));
  // Expanded state survives the removal of another card.
  gym->toggleExpanded();
  click(gym->utilityChip());
  pumpEvents();
  EXPECT_EQ(s.detectedPatterns[1].kind, QStringLiteral("utility"));
  EXPECT_EQ(step->sectionCount(QStringLiteral("utility")), 1);

  // Left out in one click, without a question; removed as the user continues.
  click(step->card("p")->selectBox());
  pumpEvents();
  EXPECT_FALSE(topOverlay(window.get()));
  EXPECT_FALSE(step->isSelected("p"));
  // Clearing the box is just a mark on the page. The session keeps the pattern until the user
  // continues, so the choice can still be taken back.
  EXPECT_TRUE(removed.isEmpty());
  EXPECT_EQ(child<QLabel>(step, "patternsSelectedCount")->text(), QStringLiteral("1 of 2 patterns kept"));
  // Continuing first removes the patterns left out and then reports once, so the next step sees
  // just those that were kept.
  click(step->continueButton());
  pumpEvents();
  EXPECT_EQ(removed, QStringList{"p"});
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(step->card("p"));
  ASSERT_TRUE(step->card("g"));
  // The very same card object is kept and given new inputs, which is why its expanded state lasts.
  // Building new cards on each change would close them.
  EXPECT_EQ(step->card("g"), gym);
  EXPECT_TRUE(gym->isExpanded());
  // The gym charges moved down to indices 0 and 1 after the removal.
  EXPECT_EQ(gym->detailTexts(), (QStringList{"Jan 11, 2025 (day 11)", "Feb 11, 2025 (day 11)"}));
  EXPECT_EQ(notifications > 0, true);

  // "Deselect all", then back with "Select all".
  QPushButton* all = step->selectAllButton();
  // The text follows the state: with all the remaining patterns ticked, the button offers to clear
  // them.
  EXPECT_EQ(all->text(), QStringLiteral("Deselect all"));
  click(all);
  pumpEvents();
  EXPECT_FALSE(step->isSelected("g"));
  EXPECT_EQ(all->text(), QStringLiteral("Select all"));
  click(all);
  pumpEvents();
  EXPECT_TRUE(step->isSelected("g"));
  click(all);
  pumpEvents();
  // With the last pattern unticked, continuing leaves the session with no patterns at all, which
  // is allowed.
  click(step->continueButton());
  pumpEvents();
  EXPECT_TRUE(provider.session()->detectedPatterns.empty());
  EXPECT_EQ(removed, (QStringList{"p", "g"}));
}

TEST_F(ClarificationStepTest, CancelledAddsAddNothingAndSavedAddsAppendAPattern) {
  BuilderSession& s = seed({}, {});
  ClarificationStep* step = show();
  // The new item is handed to the editor with its category already set. It isn't part of the
  // session yet, so a cancelled form leaves nothing to clean up.
  click(child(step, "add_utility"));
  ASSERT_EQ(forms.requests.size(), 1u);
  EXPECT_EQ(forms.requests[0].editor, PatternFormRequest::Editor::RecurringBill);
  EXPECT_EQ(forms.requests[0].action->category, QStringLiteral("utility"));
  forms.cancel();
  click(child(step, "add_subscription"));
  EXPECT_EQ(forms.requests[1].editor, PatternFormRequest::Editor::Subscription);
  EXPECT_EQ(forms.requests[1].action->category, std::nullopt);
  forms.cancel();
  click(child(step, "add_internal_transfer"));
  ASSERT_TRUE(dialog());
  // Transfers use the page's own dialog in an overlay and not the registered form opener, so this
  // cancel is a button and not a call on `forms`.
  click(overlayButton(QStringLiteral("Cancel")));
  pumpEvents();
  EXPECT_TRUE(s.mergedActions.empty());
  EXPECT_TRUE(s.detectedPatterns.empty());

  click(child(step, "add_utility"));
  forms.save(QStringLiteral("Water"), 42.5);
  pumpEvents();
  ASSERT_EQ(s.detectedPatterns.size(), 1u);
  // Refers to an element of a vector, so it mustn't be used after the next add below, which can
  // move the elements.
  const DetectedPattern& p = s.detectedPatterns[0];
  EXPECT_EQ(p.kind, QStringLiteral("utility"));
  EXPECT_EQ(p.label, QStringLiteral("Water - $42.50/monthly"));
  // The action is appended to the list and the pattern points at its position, 0 in an empty
  // session. The list of flags has to grow with it.
  EXPECT_EQ(p.actionIndices, std::vector<int>{0});
  // A random UUID gives the added pattern an id of its own, by which its card is found.
  EXPECT_EQ(QUuid::fromString(p.id).version(), QUuid::Random);
  EXPECT_EQ(s.checked, std::vector<bool>{true});
  EXPECT_EQ(actionAs<AddSubscriptionAction>(s.mergedActions[0])->currency, QStringLiteral("USD"));
  // What the user typed in carries full confidence, unlike the 0.9 that the helpers above give to
  // detected items.
  EXPECT_EQ(actionAs<AddSubscriptionAction>(s.mergedActions[0])->confidence, 1.0);
  EXPECT_TRUE(step->card(p.id));

  // A transfer added without accounts to choose from.
  click(child(step, "add_internal_transfer"));
  TransferDialog* d = dialog();
  ASSERT_TRUE(d);
  // With no account stored or discovered there are no boxes, and the dialog then asks for no
  // accounts. Where options exist, a missing choice is an error.
  EXPECT_FALSE(d->fromBox());
  d->nameEdit()->setText(QStringLiteral("  Move money "));
  // The comma is accepted as a thousands separator: "1,250" is read as 1250, and the label writes
  // it as "$1250.00" without one. The spaces around the name are trimmed.
  d->amountEdit()->setText(QStringLiteral("1,250"));
  click(overlayButton(QStringLiteral("Add")));
  pumpEvents();
  ASSERT_EQ(s.detectedPatterns.size(), 2u);
  EXPECT_EQ(s.detectedPatterns[1].kind, QStringLiteral("internal_transfer"));
  EXPECT_EQ(s.detectedPatterns[1].label, QStringLiteral("Move money - $1250.00/monthly"));
  auto t = actionAs<AddScheduledTransferAction>(s.mergedActions[1]);
  // The slider wasn't touched, so the middle of the month is written.
  EXPECT_EQ(t->billingDay, 15);
  EXPECT_EQ(t->fromAccountHint, std::nullopt);
  EXPECT_EQ(t->resolvedToAccountId, std::nullopt);
  // Nothing was saved by the adds.
  EXPECT_EQ(step->sectionCount(QStringLiteral("internal_transfer")), 1);
}

TEST_F(ClarificationStepTest, EditTransferCancelLeavesTheActionAndSaveWritesTheInference) {
  // The options are the stored accounts followed by the pending ones: Checking is 0, Online
  // Savings 1 and New Brokerage 2.
  storeBank(QStringLiteral("Checking"));
  storeBank(QStringLiteral("Online Savings"));
  auto t = transfer(QStringLiteral("Transfer to Savings"), 300);
  t->fromAccountHint = QStringLiteral("Checking");
  BuilderSession& s = seed({t}, {pattern("t", "internal_transfer", "old label", {0})}, {},
                           {account(QStringLiteral("New Brokerage"), QStringLiteral("investment"))});
  // A copy by value. The dialog writes into the shared action itself, so comparing the pointer
  // would show no difference.
  const AddScheduledTransferAction before = *t;
  ClarificationStep* step = show();
  click(step->card("t")->editButton());
  TransferDialog* d = dialog();
  ASSERT_TRUE(d);
  QStringList fromItems;
  for (int i = 0; i < d->fromBox()->count(); ++i) fromItems << d->fromBox()->itemText(i);
  // The from list leaves out the to choice (the inferred Online Savings).
  EXPECT_EQ(fromItems, (QStringList{"Checking", "New Brokerage (pending)"}));
  // The choice is a position in the full list of options, not in the box, whose rows shift when
  // the other side's choice is left out. "Transfer to Savings" shares a word with option 1.
  EXPECT_EQ(d->chosenTo(), 1);
  EXPECT_EQ(d->toBox()->currentText(), QStringLiteral("Online Savings"));
  click(overlayButton(QStringLiteral("Cancel")));
  pumpEvents();
  EXPECT_EQ(*t, before);
  // The label is read again from the unchanged action.
  EXPECT_EQ(s.detectedPatterns[0].label, QStringLiteral("Transfer to Savings - $300.00/monthly"));

  click(step->card("t")->editButton());
  // Nothing was changed in the dialog, so saving writes what it proposed. Until then the inferred
  // account isn't in the action.
  click(overlayButton(QStringLiteral("Save")));
  pumpEvents();
  EXPECT_EQ(t->toAccountHint, QStringLiteral("Online Savings"));
  // Both accounts are stored, so both sides get an id next to the name.
  EXPECT_TRUE(t->resolvedToAccountId.has_value());
  EXPECT_TRUE(t->resolvedFromAccountId.has_value());
  EXPECT_EQ(t->billingDay, 15);
  EXPECT_EQ(s.detectedPatterns[0].label, QStringLiteral("Transfer to Savings - $300.00/monthly"));
}

TEST_F(ClarificationStepTest, TransferCategorySubscriptionBecomesATransferOnlyOnSave) {
  storeBank(QStringLiteral("Savings Vault"));
  // A subscription whose category is "transfer", listed under a pattern for transfers: it needs
  // the transfer dialog, though its type is another.
  auto sub = subscription(QStringLiteral("Savings sweep"), 50, 2, QStringLiteral("transfer"));
  DiscoveredAccount primary = account(QStringLiteral("Everyday Checking"));
  // The name has no word in common with any account that would serve as the source, so the primary
  // account is proposed there.
  primary.isPrimary = true;
  BuilderSession& s = seed({sub}, {pattern("x", "internal_transfer", "Savings sweep", {0})}, {}, {primary});
  ClarificationStep* step = show();
  click(step->card("x")->editButton());
  TransferDialog* d = dialog();
  ASSERT_TRUE(d);
  // From: the primary discovered bank (pending); to: the word match.
  EXPECT_EQ(d->fromBox()->currentText(), QStringLiteral("Everyday Checking (pending)"));
  EXPECT_EQ(d->toBox()->currentText(), QStringLiteral("Savings Vault"));
  click(overlayButton(QStringLiteral("Cancel")));
  pumpEvents();
  // Compares the pointers: after a cancel the list still holds the same subscription object, so
  // the conversion worked on something apart.
  EXPECT_EQ(s.mergedActions[0], sub);

  click(step->card("x")->editButton());
  click(overlayButton(QStringLiteral("Save")));
  pumpEvents();
  // A saved transfer takes the subscription's place at the same index, so the pattern's indices
  // stay valid. The name, the amount and day 2 are carried over.
  auto t = actionAs<AddScheduledTransferAction>(s.mergedActions[0]);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fromAccountHint, QStringLiteral("Everyday Checking"));
  // A pending account has no id before the session is applied, so the name alone ties the transfer
  // to it.
  EXPECT_EQ(t->resolvedFromAccountId, std::nullopt);
  EXPECT_EQ(t->toAccountHint, QStringLiteral("Savings Vault"));
  EXPECT_EQ(t->billingDay, 2);
  EXPECT_EQ(s.detectedPatterns[0].kind, QStringLiteral("internal_transfer"));
  EXPECT_EQ(s.detectedPatterns[0].label, QStringLiteral("Savings sweep - $50.00/monthly"));
}

TEST_F(ClarificationStepTest, EditRoutesUtilityAndSubscriptionToTheirEditors) {
  auto power = subscription(QStringLiteral("Power"), 80, 5, QStringLiteral("utility"));
  power->billingCycle = QStringLiteral("quarterly");
  auto stream = subscription(QStringLiteral("Stream"), 9.99, 3);
  // Pattern "v" lists index 9, which is past the end, before index 1. The edit has to pass over it
  // and find Stream.
  BuilderSession& s = seed({power, stream},
                           {pattern("u", "utility", "Power", {0}), pattern("v", "utility", "Stream", {9, 1})}, {},
                           {account(QStringLiteral("Card A"), QStringLiteral("credit_card")),
                            account(QStringLiteral("Bank A"))});
  ClarificationStep* step = show();
  click(step->card("u")->editButton());
  ASSERT_EQ(forms.requests.size(), 1u);
  EXPECT_EQ(forms.requests[0].editor, PatternFormRequest::Editor::RecurringBill);
  // The request points at the session's own action and not at a copy, so what the editor saves is
  // in the session at once.
  EXPECT_EQ(forms.requests[0].action, power.get());
  // The discovered accounts are split by type, so that a form can offer the card and the bank
  // account separately.
  EXPECT_EQ(forms.requests[0].pendingBankAccountNames, QStringList{"Bank A"});
  EXPECT_EQ(forms.requests[0].pendingCardNames, QStringList{"Card A"});
  forms.cancel();
  pumpEvents();
  // The label is read again from the action when the form closes, even after a cancel: it was
  // "Power" before.
  EXPECT_EQ(s.detectedPatterns[0].label, QStringLiteral("Power - $80.00/monthly"));

  // A subscription under Utilities (no category): the subscription editor,
  // after which the pattern is a subscription again.
  click(step->card("v")->editButton());
  // The action's category picks the editor, not the section that the card stands in. Stream has no
  // category.
  EXPECT_EQ(forms.requests[1].editor, PatternFormRequest::Editor::Subscription);
  forms.cancel();
  pumpEvents();
  EXPECT_EQ(s.detectedPatterns[1].kind, QStringLiteral("subscription"));
  EXPECT_EQ(s.detectedPatterns[1].label, QStringLiteral("Stream - $9.99/monthly"));
}

// ---- the transfer dialog -----------------------------------------------------

TEST_F(ClarificationStepTest, TransferDialogDaysAndValidation) {
  window = makeWindow(800, 900);
  std::vector<cl::AccountOption> options = {{"A", QStringLiteral("a"), "A"}, {"B", QStringLiteral("b"), "B"}};
  auto t = transfer(QString(), 0);
  // The slider ends at 28, so a stored day of 30 can't be shown on it. The text keeps the true
  // day, and the slider stops at its end.
  t->billingDay = 30;
  bool saved = false;
  showTransferDialog(window.get(), t, QStringLiteral("Save"), options, QStringLiteral("Edit Transfer"),
                     [&] { saved = true; }, {});
  TransferDialog* d = dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dayText(), QStringLiteral("Day of month: 30"));
  EXPECT_EQ(d->daySlider()->value(), 28);
  EXPECT_TRUE(d->errors().isEmpty());
  click(overlayButton(QStringLiteral("Save")));
  EXPECT_FALSE(saved);
  // Errors appear after the first attempt to save and not on opening. They come in the order name,
  // amount, from, to, and the dialog stays open.
  EXPECT_EQ(d->errors(), (QStringList{"Required", "Enter a valid amount", "Select an account", "Select an account"}));
  d->nameEdit()->setText(QStringLiteral("Sweep"));
  d->amountEdit()->setText(QStringLiteral("20"));
  d->chooseFrom(0);
  // Choosing the same account on the other side clears the first.
  d->chooseTo(0);
  // An account can't be both ends of a transfer. The later choice wins and the other side has to
  // be chosen again, here with option 1.
  EXPECT_EQ(d->chosenFrom(), std::nullopt);
  d->chooseFrom(1);
  EXPECT_TRUE(d->confirm());
  // The slider stood at 28 but wasn't moved, so the original day is kept. Reading the slider on
  // each save would turn 30 into 28.
  EXPECT_EQ(t->billingDay, 30);
  EXPECT_EQ(t->fromAccountHint, QStringLiteral("B"));
  EXPECT_EQ(t->resolvedToAccountId, QStringLiteral("a"));

  d->daySlider()->setValue(7);
  EXPECT_TRUE(d->confirm());
  // Once the user has moved the slider, its value replaces the stored day.
  EXPECT_EQ(t->billingDay, 7);
  d->setFrequency(QStringLiteral("weekly"));
  // A weekly transfer has no day of the month, so the whole row is hidden and saving clears the
  // day, even though 7 was set before.
  EXPECT_TRUE(d->daySlider()->parentWidget()->isHidden());
  EXPECT_TRUE(d->confirm());
  EXPECT_EQ(t->billingDay, std::nullopt);
  EXPECT_EQ(t->billingCycle, QStringLiteral("weekly"));

  // An unknown cycle shows as monthly, "--" with "(estimated)".
  auto q = transfer(QStringLiteral("Q"), 10);
  q->billingCycle = QStringLiteral("quarterly");
  // Built without an overlay and without account options, so confirming needs no accounts.
  TransferDialog fresh(q, {}, QStringLiteral("T"), QStringLiteral("Save"));
  EXPECT_EQ(fresh.frequencyBox()->currentData().toString(), QStringLiteral("monthly"));
  EXPECT_EQ(fresh.dayText(), QStringLiteral("Day of month: --"));
  // The slider has to stand somewhere and starts at 15, while the text shows that no day was
  // given. Confirming writes the 15.
  EXPECT_EQ(fresh.daySlider()->value(), 15);
  EXPECT_EQ(fresh.amountEdit()->text(), QStringLiteral("10.00"));
  EXPECT_TRUE(fresh.confirm());
  EXPECT_EQ(q->billingDay, 15);
  // The cycle shown is the one written, so confirming without a change replaces "quarterly".
  EXPECT_EQ(q->billingCycle, QStringLiteral("monthly"));
}

// ---- gallery -----------------------------------------------------------------

TEST_F(ClarificationStepTest, Gallery) {
  storeBank(QStringLiteral("Checking"));
  storeBank(QStringLiteral("Online Savings"));
  auto t = transfer(QStringLiteral("Transfer to Savings"), 500);
  t->fromAccountHint = QStringLiteral("Checking");
  // The order of the actions gives the indices used by the patterns: Streamly is 0, City Power 1,
  // the Gym Co charges 2 to 5 and the transfer 6. The charges are out of date order, so the
  // expanded card has to sort them.
  seed({subscription(QStringLiteral("Streamly"), 15.49, 3), subscription(QStringLiteral("City Power"), 84.2, 21,
                                                                          QStringLiteral("utility")),
        charge("Gym Co", 40, "2025-02-11", QStringLiteral("Visa 1234")), charge("Gym Co", 40, "2025-01-11"),
        charge("Gym Co", 40, "2024-12-11"), charge("Gym Co", 40, "2025-03-11"), t},
       {pattern("u", "utility", "City Power - $84.20/monthly", {1}),
        pattern("s", "subscription", "Streamly - $15.49/monthly", {0}),
        pattern("g", "subscription", "Gym Co $40.00/monthly (CC)", {2, 3, 4, 5}),
        pattern("t", "internal_transfer", "Transfer to Savings - $500.00/monthly", {6})},
       {{QStringLiteral("q1"), QStringLiteral("missing_account"),
         QStringLiteral("Which account do the Gym Co charges come from?"),
         QStringLiteral("4 charges name no account you have.")},
        {QStringLiteral("q2"), QStringLiteral("new_institution"), QStringLiteral("Quill Bank is new to the app."),
         QStringLiteral("It will be added when you apply.")}},
       {account(QStringLiteral("Everyday Checking"))});
  // Tall enough to show all sections and questions in one picture, and narrow enough for the
  // sidebar to be hidden.
  ClarificationStep* step = show(480, 1500);
  EXPECT_TRUE(step->sidebar()->isHidden());
  saveGalleryShot(window.get(), QStringLiteral("clarification_step_narrow"));
  step->card("g")->toggleExpanded();
  // Lets the card take its expanded size before the picture is taken. The resizes below are
  // followed by a pump for the same reason.
  pumpEvents();
  saveGalleryShot(step->card("g"), QStringLiteral("clarification_pattern_expanded"));
  window->resize(1200, 1500);
  pumpEvents();
  EXPECT_FALSE(step->sidebar()->isHidden());
  saveGalleryShot(window.get(), QStringLiteral("clarification_step_wide"));
  window->resize(800, 900);
  pumpEvents();
  click(step->card("t")->editButton());
  pumpEvents();
  // Without this check a dialog that failed to open would leave a picture of the bare page under
  // the dialog's name.
  ASSERT_TRUE(dialog());
  saveGalleryShot(window.get(), QStringLiteral("clarification_transfer_dialog"));
}

}  // namespace
}  // namespace cw::test
