/*
 * Drives the guided tour, the practice tasks and the help page through the window's own buttons
 * and routes, then compares the navigator stack, card texts, ring and DemoState. Tests enter
 * either through enterDemo(), which launches the session directly, or startTour(), which lets the
 * tour route do it; the help tests open their page without a session. Steps in DemoState count
 * from 0, but the cards show them from 1. Actions are followed by settle() or waitFor(), because
 * the cards and the stack may change only once queued events have run.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "demo_fixture.h"
#include "features/settings/seed_data_service.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::test {

namespace {

// Gives an empty string when the label does not exist, so a comparison with an expected text fails
// instead of crashing.
QString labelText(QWidget* root, const char* name) {
  auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QString();
}

// Returns null when no child has that name and type. With several matches it returns only one, so
// tests narrow the page or the root first.
template <class T = QAbstractButton>
T* button(QWidget* root, const char* name) {
  return root->findChild<T*>(QString::fromLatin1(name));
}

const Qt::Alignment kBottomRight = Qt::AlignBottom | Qt::AlignRight;
const Qt::Alignment kCentreLeft = Qt::AlignVCenter | Qt::AlignLeft;

}  // namespace

class DemoFlow : public DemoTest {
 protected:
  // An ASSERT in a helper leaves only the helper: the test goes on after a failed launch, with the
  // failure recorded.
  void enterDemo() {
    app();
    ASSERT_EQ(launch(CallerContext::settings), std::nullopt);
    nav()->pushNamedAndRemoveAll("/dashboard");
    settle();
  }
  // No launch() here: pushing the tour route starts the demo session by itself. That takes a
  // while, hence the wait for tourActive() before the first step is inspected.
  void startTour() {
    app();
    nav()->pushNamedAndRemoveAll("/dashboard");
    nav()->pushNamed("/demo/tour");
    ASSERT_TRUE(waitFor([&] { return DemoState::instance().tourActive(); }));
    settle();
  }
  void next() {
    button(&app(), "demoTourNext")->click();
    settle();
  }
  void back() {
    button(&app(), "demoTourBack")->click();
    settle();
  }
};

TEST_F(DemoFlow, ObserverIgnoresUnnamedPushesAndReplacesButCountsNamedFormDialogs) {
  enterDemo();
  DemoTaskNavigator::instance().startTask(*demoTaskById(QStringLiteral("add_expense")));
  settle();
  EXPECT_EQ(topName(), QStringLiteral("/expenses"));
  EXPECT_EQ(labelText(&app(), "demoTaskStep"), QStringLiteral("Step 1 of 2"));
  EXPECT_EQ(ringAt(), kBottomRight);

  nav()->push(new QLabel("unnamed"));
  // This is the very route that step 2 waits for, so only the manner of arrival keeps the task on
  // step 0.
  nav()->replaceNamed("/expenses/add");  // a replacement is no push
  settle();
  EXPECT_EQ(DemoState::instance().taskStep(), 0);
  // Takes away the replacement and leaves /expenses on top. A pop during step 1 does not end the
  // task, as the form below still moves it to step 2.
  nav()->pop();
  settle();

  // The expense form as a named dialog moves the task on and its close completes it.
  FormRoute* form = openFormAdaptive(
      nav(), [](bool) { return new QLabel("form"); }, {}, RouteSettings{QStringLiteral("/expenses/add"), {}});
  settle();
  EXPECT_EQ(labelText(&app(), "demoTaskStep"), QStringLiteral("Step 2 of 2"));
  EXPECT_EQ(labelText(&app(), "demoTaskInstruction"), QStringLiteral("Enter $47, choose Grocery & Food, then tap Add Expense."));
  EXPECT_FALSE(ringShown()) << "step 2 has no ring";
  // The step's text stands over the form it asks to fill, not behind it.
  QWidget* card = chrome("demoTaskCard");
  ASSERT_NE(card, nullptr);
  const QPoint middle = card->mapTo(&app(), card->rect().center());
  // childAt() gives the topmost visible widget at that point, which may be a label inside the
  // card, so a descendant counts as the card too.
  QWidget* top = app().childAt(middle);
  EXPECT_TRUE(top == card || card->isAncestorOf(top)) << (top ? top->metaObject()->className() : "nothing");
  form->close();
  settle();
  EXPECT_EQ(labelText(&app(), "demoTaskDoneTitle"), QStringLiteral("Great job!"));
  EXPECT_EQ(labelText(&app(), "demoTaskDoneMessage"), QStringLiteral("Expense saved! Your True Available Balance just updated."));
  EXPECT_FALSE(chrome("demoTaskCard")->isHidden()) << "the card stays until the dialog is answered";
  button(&app(), "demoTaskDone")->click();
  settle();
  EXPECT_TRUE(chrome("demoTaskCard")->isHidden());
  EXPECT_EQ(topName(), QStringLiteral("/expenses")) << "Done stays where the task ended";

  // The task list ticks the finished task, and only that one.
  nav()->pushNamed("/demo/tasks");
  settle();
  QWidget* done = chrome("demoTaskTile_add_expense");
  ASSERT_NE(done, nullptr);
  // The completion dialog's button has the same object name. Searching inside the tile, and for a
  // QLabel, keeps the two apart.
  EXPECT_NE(done->findChild<QLabel*>(QStringLiteral("demoTaskDone")), nullptr);
  QWidget* open = chrome("demoTaskTile_log_income");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->findChild<QLabel*>(QStringLiteral("demoTaskDone")), nullptr);
}

// Sets DemoState directly, without either navigator, to show that tour and task exclude each
// other: activating one ends or hides the other, and the ring follows the one that is active.
TEST_F(DemoFlow, RingPriorityAndPracticeButton) {
  enterDemo();
  DemoState& s = DemoState::instance();
  s.setTourActive(true);
  s.setTourHighlight(kCentreLeft);
  settle();
  EXPECT_EQ(ringAt(), kCentreLeft);
  EXPECT_TRUE(button(&app(), "demoBannerPractice")->isHidden()) << "no Practice while the tour runs";
  // A task without a target still owns the ring: the tour's does not show.
  s.setTaskActive(true, QStringLiteral("log_income"), std::nullopt);
  settle();
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(s.tourActive());
  EXPECT_FALSE(button(&app(), "demoBannerPractice")->isHidden());
  EXPECT_TRUE(chrome("demoTourCard")->isHidden());
  // Starting the tour hides the task card.
  s.setTourActive(true);
  settle();
  EXPECT_TRUE(chrome("demoTaskCard")->isHidden());
  EXPECT_FALSE(chrome("demoTourCard")->isHidden());

  auto* ring = app().findChild<DemoPulsingRing*>();
  s.setTourHighlight(kBottomRight);
  settle();
  ring = app().findChild<DemoPulsingRing*>();
  ASSERT_NE(ring, nullptr);
  // The ring lies over the control it points at, so clicks have to pass through it.
  EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Insets per alignment inside a 1000 x 600 area.
  const QRect area(0, 0, 1000, 600);
  struct Case {
    Qt::Alignment at;
    QRect circle;
  };
  // The circle is 64 wide and keeps 44 from the edges in most cases. Bottom right gives x = 1000 -
  // 44 - 64 = 892 and y = 600 - 44 - 64 = 492. Centring gives (1000 - 64) / 2 = 468 across and
  // (600 - 64) / 2 = 268 down. Top right uses y = 72 instead, and top left has no inset.
  const Case cases[] = {
      {kBottomRight, QRect(1000 - 44 - 64, 600 - 44 - 64, 64, 64)},
      {Qt::AlignTop | Qt::AlignRight, QRect(1000 - 44 - 64, 72, 64, 64)},
      {Qt::AlignBottom | Qt::AlignLeft, QRect(44, 600 - 44 - 64, 64, 64)},
      {Qt::AlignBottom | Qt::AlignHCenter, QRect(468, 600 - 44 - 64, 64, 64)},
      {kCentreLeft, QRect(44, 268, 64, 64)},
      {Qt::AlignTop | Qt::AlignLeft, QRect(0, 0, 64, 64)},
  };
  for (const Case& c : cases) EXPECT_EQ(DemoPulsingRing::circleRect(c.at, area), c.circle) << int(c.at);
}

// Covers the four ways the stack changes in a tour: a step on the same route, a step that pushes,
// a step back that pops, and skipping. The depth checks tell a pushed page from one reached by
// popping.
TEST_F(DemoFlow, TourWalksPushesPopsAndFinishes) {
  startTour();
  // The /demo/tour entry itself is gone: step 1's page lies directly over the dashboard.
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/settings/bank-accounts"}));
  EXPECT_EQ(labelText(&app(), "demoTourCount"), QStringLiteral("1 of 19"));
  EXPECT_EQ(labelText(&app(), "demoTourTitle"), QStringLiteral("Adding an Account"));
  EXPECT_EQ(ringAt(), kBottomRight) << "step 1 starts with its ring";
  EXPECT_FALSE(button(&app(), "demoTourBack")->isEnabled());

  next();  // same route: the ring moves without a push
  EXPECT_EQ(ringAt(), kCentreLeft);
  back();
  EXPECT_EQ(ringAt(), kBottomRight) << "back on step 1 the ring shows";
  // Three steps on from step 1 make it step 4, still on the bank accounts page. The next one is
  // the first to push a new route.
  next();
  next();
  next();
  EXPECT_EQ(labelText(&app(), "demoTourCount"), QStringLiteral("4 of 19"));
  next();
  EXPECT_EQ(topName(), QStringLiteral("/expenses"));
  EXPECT_EQ(ringAt(), kBottomRight);
  // Has to be an ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(DemoState::instance().tourPrefill().has_value());
  EXPECT_EQ(DemoState::instance().tourPrefill()->value("merchant").toString(), QStringLiteral("Grocery Store"));
  EXPECT_EQ(DemoState::instance().tourPrefill()->value("amount").toString(), QStringLiteral("87.43"));
  // A form takes the prefill once.
  DemoState::instance().clearTourPrefill();
  EXPECT_FALSE(DemoState::instance().tourPrefill().has_value());
  // Undoes the push of step 5 and brings back step 4's ring along with its page.
  back();
  EXPECT_EQ(topName(), QStringLiteral("/settings/bank-accounts"));
  EXPECT_EQ(ringAt(), kCentreLeft);

  // Popping anything during the tour drops its ring.
  nav()->pushNamed("/settings/bank-accounts/add-unknown");
  // The route belongs to no tour step, which shows that the pop alone drops the ring, whatever
  // page was on top.
  nav()->pop();
  settle();
  EXPECT_FALSE(ringShown());

  while (DemoState::instance().tourStep() < 8) next();
  EXPECT_EQ(topName(), QStringLiteral("/dashboard"));
  // Step 9 pushes a second dashboard as the seventh entry; it does not pop down to the one at the
  // bottom. The depth check after skipping relies on this, because the name alone could not tell
  // the two dashboards apart.
  EXPECT_EQ(nav()->depth(), 7);
  while (DemoState::instance().tourStep() < 11) next();
  EXPECT_EQ(labelText(&app(), "demoTourTitle"), QStringLiteral("Logging a CC Charge"));
  // By now the tour is on step 12, above that dashboard, so skipping has pages to pop.
  button(&app(), "demoTourSkip")->click();
  settle();
  EXPECT_FALSE(DemoState::instance().tourActive());
  EXPECT_TRUE(DemoState::instance().isDemoMode()) << "skipping keeps demo mode";
  EXPECT_EQ(topName(), QStringLiteral("/dashboard"));
  EXPECT_EQ(nav()->depth(), 7) << "popped back to the dashboard step 9 pushed";
  EXPECT_TRUE(chrome("demoTourCard")->isHidden());
  EXPECT_FALSE(button(&app(), "demoBannerPractice")->isHidden());
}

// Finishing differs from skipping: it ends the demo session as well, which leaves the PIN screen
// as the only entry and nothing unlocked.
TEST_F(DemoFlow, LastTourStepFinishesIntoThePinScreen) {
  startTour();
  while (DemoState::instance().tourStep() < 18) next();
  EXPECT_EQ(labelText(&app(), "demoTourCount"), QStringLiteral("19 of 19"));
  // The same button serves as "Next" and "Finish Tour"; only its text changes, so next() can press
  // it for the last step too.
  EXPECT_EQ(button(&app(), "demoTourNext")->text(), QStringLiteral("Finish Tour"));
  next();
  settle();
  EXPECT_EQ(stackNames(), QStringList{"/pin-entry"});
  EXPECT_FALSE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
}

TEST_F(DemoFlow, TasksFromTheListTryAnotherAbandonAndHelpDuringTheTour) {
  enterDemo();
  nav()->pushNamed("/expenses");
  nav()->pushNamed("/demo/tasks");
  settle();
  auto* tile = app().findChild<CardFrame*>(QStringLiteral("demoTaskTile_log_cc_charge"));
  ASSERT_NE(tile, nullptr);
  click(tile);
  settle();
  // Starting a task clears what lay above the dashboard, here /expenses and the task list, before
  // its own page is pushed.
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/cc-charges"}));
  EXPECT_EQ(labelText(&app(), "demoTaskStep"), QStringLiteral("Step 1 of 2"));
  nav()->pushNamed("/cc-charges/add");
  settle();
  EXPECT_EQ(labelText(&app(), "demoTaskStep"), QStringLiteral("Step 2 of 2"));
  // Popping the page that step 2 opened completes the task, just as closing the form dialog does.
  nav()->pop();
  settle();
  EXPECT_EQ(labelText(&app(), "demoTaskDoneMessage"),
            QStringLiteral("Charge logged! Your available credit and TAB updated instantly."));
  button(&app(), "demoTryAnother")->click();
  settle();
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/demo/tasks"}));
  EXPECT_TRUE(chrome("demoTaskCard")->isHidden());

  // Closing the card at any step goes back to the list over the dashboard.
  DemoTaskNavigator::instance().startTask(*demoTaskById(QStringLiteral("add_subscription")));
  settle();
  EXPECT_EQ(ringAt(), Qt::AlignTop | Qt::AlignRight);
  button(&app(), "demoTaskClose")->click();
  settle();
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/demo/tasks"}));
  EXPECT_FALSE(DemoState::instance().taskActive());

  // The hint dialog.
  DemoTaskNavigator::instance().startTask(*demoTaskById(QStringLiteral("log_savings")));
  settle();
  button(&app(), "demoTaskHow")->click();
  settle();
  bool hintShown = false;
  // The hint is recognised by the start of its text among all labels in the window.
  for (QLabel* l : app().findChildren<QLabel*>())
    hintShown = hintShown || l->text().startsWith(QStringLiteral("Find the Add money button"));
  EXPECT_TRUE(hintShown);
  button(&app(), "demoHintGotIt")->click();
  // Abandoning returns to the task list over the dashboard, the stack from which the help part
  // below starts.
  DemoTaskNavigator::instance().abandonTask();
  settle();

  // "Try it" in the help during the tour ends the tour and starts the task at once.
  DemoState::instance().setTourActive(true);
  DemoState::instance().setTourHighlight(kBottomRight);
  nav()->pushNamed("/demo/help");
  settle();
  auto* search = app().findChild<QLineEdit*>(QStringLiteral("helpSearch"));
  // Narrows the help to the income entry, so that the header and "Try it" buttons found by name
  // below are the ones for that entry.
  QTest::keyClicks(search, "record income");
  settle();
  button(&app(), "helpEntryHeader")->click();
  settle();
  button(&app(), "helpTryIt")->click();
  settle();
  EXPECT_FALSE(DemoState::instance().tourActive());
  EXPECT_TRUE(chrome("demoTourCard")->isHidden());
  EXPECT_EQ(DemoState::instance().taskId(), QStringLiteral("log_income"));
  // Neither the task list nor the help page stays underneath the task's page.
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/income"}));
}

// Checks the filter function by itself first, then that the page shows its empty result. The
// function returns only groups with a match, and in them only the matching entries.
TEST_F(DemoFlow, HelpFilterMatchesAsTyped) {
  struct Case {
    QString query;
    std::vector<std::pair<QString, QStringList>> groups;
  };
  // Matching reaches beyond the titles: "TAB" finds "How to add a credit card", which does not
  // contain it. The query is not trimmed either, so "  tap" with its two leading blanks finds
  // nothing.
  const Case cases[] = {
      {"TAB",
       {{"Transactions", {"How to log a transfer between accounts"}},
        {"Accounts", {"How to add a credit card"}},
        {"Subscriptions", {"How to add a subscription"}},
        {"True Available Balance", {"What is True Available Balance (TAB)?", "Why does TAB differ from my bank balance?"}}}},
      {"goal",
       {{"Savings Analysis",
         {"How to create a savings goal", "How to contribute to a goal", "How to link a high-yield account as a goal (SAG)"}}}},
      {"  tap", {}},  // blanks count as typed
      {"zebra", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.toStdString());
    const std::vector<HelpGroup> got = filterHelpGroups(c.query);
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.groups.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].title, c.groups[i].first);
      QStringList titles;
      for (const HelpEntry& e : got[i].entries) titles.append(e.title);
      EXPECT_EQ(titles, c.groups[i].second);
    }
  }
  EXPECT_EQ(filterHelpGroups(" to").size(), 7u) << "a blank inside the query matches steps";
  // An empty query filters nothing, so all 7 groups come back.
  EXPECT_EQ(filterHelpGroups({}).size(), 7u);

  app();
  nav()->pushNamed("/demo/help");
  settle();
  auto* search = app().findChild<QLineEdit*>(QStringLiteral("helpSearch"));
  QTest::keyClicks(search, "zebra");
  settle();
  EXPECT_EQ(labelText(&app(), "helpNoResults"), QStringLiteral("No results for \"zebra\""));
}

// Outside the demo, "Try it" has to ask before it starts a session. Cancelling must leave the page
// and the mode as they were, and accepting leads to the task list.
TEST_F(DemoFlow, TryItOutsideDemoAsksThenOpensTheTaskList) {
  app();
  nav()->pushNamedAndRemoveAll("/dashboard");
  nav()->pushNamed("/demo/help");
  settle();
  // The entry has to be expanded first, as its "Try it" button is pressed inside the opened entry.
  auto openTryIt = [&] {
    button(&app(), "helpEntryHeader")->click();
    settle();
    button(&app(), "helpTryIt")->click();
    settle();
  };
  openTryIt();
  bool asked = false;
  for (QLabel* l : app().findChildren<QLabel*>()) asked = asked || l->text() == QLatin1String("Start practice mode?");
  EXPECT_TRUE(asked);
  button(&app(), "helpPracticeCancel")->click();
  settle();
  EXPECT_EQ(topName(), QStringLiteral("/demo/help"));
  EXPECT_FALSE(DemoState::instance().isDemoMode());

  // Clicks only "Try it" this time: the entry is still open after the cancel, and openTryIt()
  // would click its header a second time.
  button(&app(), "helpTryIt")->click();
  settle();
  button(&app(), "helpPracticeStart")->click();
  // Accepting launches a session, which answers later, so the route is waited for and not read
  // straight after the click.
  ASSERT_TRUE(waitFor([&] { return topName() == QLatin1String("/demo/tasks"); }));
  EXPECT_TRUE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(DemoState::instance().taskActive()) << "the list opens, not the task";
}

// Takes the same four pictures at a narrow and a wide window. Each round needs its own window,
// state and session, so it clears them at the start and tears the session down at the end.
TEST_F(DemoFlow, Gallery) {
  for (int width : {420, 1280}) {
    // app() would ignore the new width while a window exists.
    app_.reset();
    settle();
    DemoState::instance().reset();
    app(width, 820);
    ASSERT_EQ(launch(CallerContext::settings), std::nullopt);
    nav()->pushNamedAndRemoveAll("/dashboard");
    nav()->pushNamed("/settings/bank-accounts");
    DemoState::instance().setTourActive(true);
    // Index 4 is step 5 on the card. Setting it directly skips the navigator, so the bank accounts
    // page stays behind the card.
    DemoState::instance().setTourStep(4);
    DemoState::instance().setTourHighlight(kBottomRight);
    settle();
    const QString w = QString::number(width);
    saveGalleryShot(&app(), "demo_tour_card_" + w);
    // Starting the task also ends the tour, so the second picture shows the task card alone.
    DemoTaskNavigator::instance().startTask(*demoTaskById(QStringLiteral("add_expense")));
    settle();
    saveGalleryShot(&app(), "demo_task_card_" + w);
    // Leads to the task list, which is what the next picture shows.
    DemoTaskNavigator::instance().abandonTask();
    settle();
    saveGalleryShot(&app(), "demo_task_list_" + w);
    nav()->pushNamed("/demo/help");
    settle();
    button(&app(), "helpEntryHeader")->click();
    settle();
    saveGalleryShot(&app(), "demo_help_" + w);
    DemoSessionService::instance().teardown();
    settle();
  }
}

}  // namespace cw::test

