/*
 * Checks how forms, sheets, confirm dialogs, snackbars and side panels open in a window and what
 * they report on the way out. For forms, openFormAdaptive() calls a builder with a flag that says
 * dialog or not, places the widget it gets back, and returns a route whose close() passes a result
 * to the callback. The tests watch from outside: topOverlay() finds what covers the window, while
 * builders and callbacks write into locals of the test. Those locals are declared after the window
 * and so are destroyed before it, so a form with a callback has to be closed before its test ends.
 */
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shared/widgets/adaptive_two_panel.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/export_consent_dialog.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/info_button.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/tx_side_panel_scope.h"
#include "ui_test_helpers.h"

namespace cw {
namespace {

using test::child;
using test::click;
using test::makeWindow;
using test::pressOutside;
using test::topOverlay;

// Collects what one opening does. The builder and the callbacks keep references to it, so it must
// stay alive and in place until the form has closed.
struct Opened {
  FormRoute* route = nullptr;
  // Stays empty until the builder runs, which keeps "never built" apart from "built with asDialog
  // false".
  std::optional<bool> asDialog;
  // Holds one entry per callback run, so a result that is missing or delivered twice shows up in
  // the size.
  std::vector<QVariant> results;
};

// Returns a builder that notes the flag it was called with and makes a small form without a
// parent; whoever calls the builder takes over the widget. It captures `o` by reference, so `o`
// must outlive the builder.
FormBuilder recordingBuilder(Opened& o) {
  return [&o](bool asDialog) {
    o.asDialog = asDialog;
    auto* form = new QWidget;
    auto* l = new QVBoxLayout(form);
    l->addWidget(new QLabel(QStringLiteral("form body")));
    return form;
  };
}

TEST(OpenFormAdaptive, PicksDialogOrPageByWindowWidth) {
  struct Case {
    int width;
    bool dialog;
  };
  // The cases sit on both sides of the boundary: 700 must still give a dialog and 699 must already
  // give a page. Each case gets its own window and its own record.
  for (const Case c : {Case{700, true}, Case{1200, true}, Case{699, false}, Case{400, false}}) {
    SCOPED_TRACE(c.width);
    auto window = makeWindow(c.width, 800);
    Opened o;
    o.route = openFormAdaptive(window.get(), recordingBuilder(o),
                               [&o](const QVariant& r) { o.results.push_back(r); });
    // Has to be a fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(o.asDialog.has_value());
    EXPECT_EQ(*o.asDialog, c.dialog);
    EXPECT_EQ(o.route->asDialog(), c.dialog);
    ModalOverlay* overlay = topOverlay(window.get());
    ASSERT_NE(overlay, nullptr);
    if (c.dialog) {
      EXPECT_EQ(overlay->options().placement, OverlayPlacement::Center);
      EXPECT_EQ(overlay->surface()->width(), kFormDialogMaxWidth);
      // Only an upper limit is checked, since a short form may be lower than the room it is given.
      EXPECT_LE(overlay->surface()->height(), 800 - kFormDialogHeightMargin);
    } else {
      EXPECT_EQ(overlay->options().placement, OverlayPlacement::Fill);
      EXPECT_EQ(overlay->surface()->geometry(), window->rect());
    }
    // Both calls go through the same pointer, so the route object must survive its first close.
    // The single stored value has to be 42, not 43.
    o.route->close(42);
    o.route->close(43);  // a second close is ignored
    ASSERT_EQ(o.results.size(), 1u);
    EXPECT_EQ(o.results[0].toInt(), 42);
    EXPECT_EQ(topOverlay(window.get()), nullptr);
  }
}

TEST(OpenFormAdaptive, DialogHeightFollowsTheWindowAndScrolls) {
  auto window = makeWindow(900, 300);
  Opened o;
  o.route = openFormAdaptive(window.get(), [](bool asDialog) {
    auto* body = new QWidget;
    // Far taller than the 300 pixel window, so the dialog must stop at exactly the window height
    // less the margin and put the body in a scroll area.
    body->setMinimumHeight(1200);
    FormShellOptions opts;
    opts.asDialog = asDialog;
    opts.body = body;
    opts.title = QStringLiteral("Tall");
    return buildFormShell(opts);
  });
  ModalOverlay* overlay = topOverlay(window.get());
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->surface()->height(), 300 - kFormDialogHeightMargin);
  EXPECT_NE(overlay->surface()->findChild<QScrollArea*>(), nullptr);
  o.route->close();
}

TEST(OpenFormAdaptive, PageGoesOnTheNearestPageHost) {
  auto window = makeWindow(600, 800);
  auto* stack = new PageStack(window.get());
  auto* home = new QWidget;
  stack->pushPage(home);
  stack->resize(600, 800);
  Opened o;
  // The caller is `home`, a page in the stack, and not the window: the search for a page host
  // starts from the widget passed in. At a width of 600 the form is a page, so it becomes the
  // second entry in the stack.
  o.route = openFormAdaptive(home, recordingBuilder(o), [&o](const QVariant& r) { o.results.push_back(r); },
                             {QStringLiteral("/expense/add"), 7});
  EXPECT_EQ(stack->count(), 2);
  EXPECT_EQ(o.route->settings().name, QStringLiteral("/expense/add"));
  EXPECT_EQ(FormRoute::of(stack->currentWidget()), o.route);
  // Closing without a value still runs the callback, once, with an invalid QVariant. A caller can
  // tell by isValid() that the form was left without a result.
  o.route->close();
  ASSERT_EQ(o.results.size(), 1u);
  EXPECT_FALSE(o.results[0].isValid());
  EXPECT_EQ(stack->count(), 1);
  EXPECT_EQ(stack->currentWidget(), home);
}

TEST(OpenFormAdaptive, OutsidePressClosesSheetsButNotForms) {
  auto window = makeWindow(800, 700);
  Opened form;
  openFormAdaptive(window.get(), recordingBuilder(form), [&form](const QVariant& r) { form.results.push_back(r); });
  ModalOverlay* formOverlay = topOverlay(window.get());
  // A form must ignore both an outside press and Escape, so that a stray press or key cannot
  // discard what was typed. The same overlay must still be on top afterwards.
  pressOutside(formOverlay);
  QTest::keyClick(formOverlay, Qt::Key_Escape);
  EXPECT_TRUE(form.results.empty());
  EXPECT_EQ(topOverlay(window.get()), formOverlay);
  formOverlay->finish();

  Opened sheet;
  openAdaptiveSheet(window.get(), recordingBuilder(sheet), [&sheet](const QVariant& r) { sheet.results.push_back(r); });
  // An empty optional is not equal to true, so this also fails cleanly if the builder never ran.
  EXPECT_EQ(sheet.asDialog, true);
  pressOutside(topOverlay(window.get()));
  ASSERT_EQ(sheet.results.size(), 1u);
  EXPECT_FALSE(sheet.results[0].isValid());
}

TEST(OpenAdaptiveSheet, NarrowWindowGetsABottomSheet) {
  auto window = makeWindow(500, 700);
  Opened sheet;
  openAdaptiveSheet(window.get(), recordingBuilder(sheet));
  // False covers two placements: openFormAdaptive() fills the window in that case, while
  // openAdaptiveSheet() docks the form to the bottom edge.
  EXPECT_EQ(sheet.asDialog, false);
  ModalOverlay* overlay = topOverlay(window.get());
  EXPECT_EQ(overlay->options().placement, OverlayPlacement::Bottom);
  EXPECT_EQ(overlay->surface()->geometry().bottom(), window->rect().bottom());
  overlay->finish();
}

TEST(OpenFormAdaptive, CallbackIsDroppedWhenTheCallerIsGone) {
  auto window = makeWindow(800, 700);
  auto* caller = new QWidget(window.get());
  int calls = 0;
  Opened o;
  // The callback belongs to `caller`, but the route must not: it is still closed after the caller
  // has been deleted. With the caller gone, the result 1 has nowhere to go and `calls` stays 0.
  FormRoute* route = openFormAdaptive(caller, recordingBuilder(o), [&calls](const QVariant&) { ++calls; });
  delete caller;
  route->close(1);
  EXPECT_EQ(calls, 0);
}

// Each way out must answer exactly once, and only the accept button may answer true. Every case
// opens a new window, so no dialog is left over from the case before.
TEST(ConfirmDialog, ResultsOfEveryWayOut) {
  enum class Way { Confirm, Cancel, Escape, Outside };
  struct Case {
    Way way;
    bool expected;
  };
  for (const Case c : {Case{Way::Confirm, true}, Case{Way::Cancel, false}, Case{Way::Escape, false},
                       Case{Way::Outside, false}}) {
    auto window = makeWindow(800, 600);
    std::vector<bool> results;
    ModalOverlay* overlay =
        showConfirmDialog(window.get(), QStringLiteral("Delete expense?"), QStringLiteral("This cannot be undone."),
                          QStringLiteral("Delete"), [&results](bool r) { results.push_back(r); });
    EXPECT_EQ(child<QLabel>(overlay, "alertTitle")->text(), QStringLiteral("Delete expense?"));
    EXPECT_EQ(child(overlay, "confirmAccept")->text(), QStringLiteral("Delete"));
    EXPECT_EQ(child(overlay, "confirmCancel")->text(), QStringLiteral("Cancel"));
    switch (c.way) {
      case Way::Confirm: click(child(overlay, "confirmAccept")); break;
      case Way::Cancel: click(child(overlay, "confirmCancel")); break;
      case Way::Escape: QTest::keyClick(overlay, Qt::Key_Escape); break;
      case Way::Outside: pressOutside(overlay); break;
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
  }
}

TEST(ExportConsentDialog, OnlyExportSaysYesAndOutsideDoesNothing) {
  auto window = makeWindow(800, 600);
  std::vector<bool> results;
  ModalOverlay* overlay = showExportConsentDialog(window.get(), QStringLiteral("CSV"),
                                                  [&results](bool r) { results.push_back(r); });
  EXPECT_EQ(child<QLabel>(overlay, "alertTitle")->text(), QStringLiteral("Export as CSV"));
  EXPECT_EQ(child(overlay, "exportAccept")->text(), QStringLiteral("Export CSV"));
  // The labels are searched by their text, which must match in full, so a change to the wording of
  // the warning fails here.
  bool warned = false;
  for (QLabel* l : overlay->findChildren<QLabel*>()) {
    warned = warned || l->text() == QStringLiteral(
                                        "The exported file will NOT be encrypted. Store it securely and delete it "
                                        "when you are done.");
  }
  EXPECT_TRUE(warned);
  pressOutside(overlay);
  EXPECT_TRUE(results.empty());
  click(child(overlay, "exportAccept"));
  EXPECT_EQ(results, std::vector<bool>{true});

  // The same `results` vector goes on collecting, so the Escape answer is appended after the
  // earlier true.
  ModalOverlay* second = showExportConsentDialog(window.get(), QStringLiteral("PDF"),
                                                 [&results](bool r) { results.push_back(r); });
  QTest::keyClick(second, Qt::Key_Escape);
  // The extra parentheses keep the comma inside the braces from splitting the macro argument; the
  // one-element check above has no comma and needs none.
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST(Snackbar, ShowsTheCopyNoticeAndReplacesTheOldOne) {
  auto window = makeWindow(800, 600);
  showSnackbar(window.get(), QStringLiteral("Error saving expense: disk full"));
  showSuccessSnackbar(window.get());
  Snackbar* bar = Snackbar::current(window.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), QStringLiteral("Copied. Clear your clipboard after saving this key."));
  int shown = 0;
  // Counts visible snackbars only, because a replaced one may still exist as a hidden child.
  for (auto* s : window->findChildren<Snackbar*>()) shown += s->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  // QRect::bottom() is the last row inside the rectangle. With a height of 600 it must be 583,
  // which leaves rows 584 to 599, a gap of 16 pixels.
  EXPECT_EQ(bar->geometry().bottom(), window->height() - 17);
}

TEST(FormShell, PageSaveButtonAndSavingState) {
  auto window = makeWindow(600, 700);
  int saves = 0;
  FormShellOptions opts;
  opts.title = QStringLiteral("Add account");
  opts.onSave = [&saves] { ++saves; };
  FormScreenShell* shell = buildFormShell(opts);
  shell->setParent(window.get());
  // setParent() hides a widget, so show() has to come after it; otherwise the later check for a
  // hidden save button would prove nothing.
  shell->show();
  ASSERT_NE(shell->saveButton(), nullptr);
  click(shell->saveButton());
  EXPECT_EQ(saves, 1);
  shell->setSaving(true);
  EXPECT_FALSE(shell->saveButton()->isEnabled());
  EXPECT_FALSE(shell->saveButton()->isVisible());  // the spinner stands in its place
  // Presses the button while saving is on: a second press must not start a second save.
  click(shell->saveButton());
  EXPECT_EQ(saves, 1);

  FormShellOptions noSave;
  noSave.title = QStringLiteral("View");
  // This shell never gets a parent, so the unique_ptr owns it. Without onSave there is no save
  // button, and saveButton() returns null.
  std::unique_ptr<FormScreenShell> plain(buildFormShell(noSave));
  EXPECT_EQ(plain->saveButton(), nullptr);
}

TEST(FormShell, HeaderCloseHandsOverOnce) {
  auto window = makeWindow(800, 700);
  int handOvers = 0;
  bool handed = false;
  int closes = 0;
  FormRoute* route = openFormAdaptive(window.get(), [&](bool asDialog) {
    FormShellOptions opts;
    opts.asDialog = asDialog;
    opts.title = QStringLiteral("Card");
    opts.body = new QLabel(QStringLiteral("fields"));
    // The shell asks this before it hands over. The first click finds false and runs onHandOver,
    // which sets the flag; the second finds true and skips it. onClose runs both times, giving 1
    // and 2.
    opts.handedOver = [&handed] { return handed; };
    opts.onHandOver = [&] {
      ++handOvers;
      handed = true;
    };
    // Only counts and does not close the route, so the dialog is still there for the second click.
    opts.onClose = [&closes] { ++closes; };
    return buildFormShell(opts);
  });
  ModalOverlay* overlay = topOverlay(window.get());
  auto* close = child<QToolButton>(overlay, "formDialogClose");
  ASSERT_NE(close, nullptr);
  click(close);
  click(close);
  EXPECT_EQ(handOvers, 1);
  EXPECT_EQ(closes, 2);
  route->close();
}

TEST(FormShell, PagePopHandsOverWhenWatched) {
  auto window = makeWindow(600, 700);
  int handOvers = 0;
  FormRoute* route = openFormAdaptive(window.get(), [&](bool asDialog) {
    FormShellOptions opts;
    opts.asDialog = asDialog;
    opts.title = QStringLiteral("Card");
    // With popWatch set, leaving the page by its back button must run onHandOver as well as close
    // the route.
    opts.popWatch = true;
    opts.handedOver = [] { return false; };
    opts.onHandOver = [&handOvers] { ++handOvers; };
    return buildFormShell(opts);
  });
  ModalOverlay* overlay = topOverlay(window.get());
  click(child<QToolButton>(overlay, "formPageBack"));
  EXPECT_TRUE(route->isClosed());
  EXPECT_EQ(handOvers, 1);
}

TEST(AdaptiveTwoPanel, ShowsThePanelFrom900) {
  auto window = makeWindow(1000, 600);
  auto* two = new AdaptiveTwoPanel(new QLabel(QStringLiteral("content")), new QLabel(QStringLiteral("steps")),
                                   window.get());
  two->show();
  // The window stays 1000 wide throughout, so it is the widget's own width that decides: 899 hides
  // the panel and 900 shows it.
  two->resize(899, 600);
  EXPECT_FALSE(two->showsPanel());
  two->resize(900, 600);
  EXPECT_TRUE(two->showsPanel());
}

TEST(TxSidePanelScope, PanelOpenOnlyInsideAScopeWithAPanel) {
  auto ledger = std::make_unique<QWidget>();
  auto* inner = new QWidget(ledger.get());
  EXPECT_FALSE(TxSidePanelScope::panelOpen(inner));
  EXPECT_EQ(TxSidePanelScope::maybeOf(inner), nullptr);

  auto* list = new QWidget;
  auto* row = new QWidget(list);
  TxSidePanelScope scope(list);
  // The scope is attached to `list` but found from its child `row`, so the lookup climbs through
  // the parents. A scope alone does not count as open; that takes a panel.
  EXPECT_EQ(TxSidePanelScope::maybeOf(row), &scope);
  EXPECT_FALSE(TxSidePanelScope::panelOpen(row));
  int changes = 0;
  QObject::connect(&scope, &TxSidePanelScope::changed, [&changes] { ++changes; });
  QWidget panel;
  scope.setPanel(&panel, [] {});
  EXPECT_TRUE(TxSidePanelScope::panelOpen(row));
  EXPECT_EQ(changes, 1);
}

TEST(InfoButton, OpensTheAllocationSheet) {
  auto window = makeWindow(900, 700);
  auto* info = new InfoButton(window.get());
  info->show();
  EXPECT_EQ(info->toolTip(), QStringLiteral("CARD Act 2009 Allocation"));
  click(info);
  ModalOverlay* overlay = topOverlay(window.get());
  ASSERT_NE(overlay, nullptr);
  // The sheet sits at the bottom even in a window 900 wide, where an adaptive sheet would be a
  // dialog.
  EXPECT_EQ(overlay->options().placement, OverlayPlacement::Bottom);
  click(child<QToolButton>(overlay, "infoSheetClose"));
  EXPECT_EQ(topOverlay(window.get()), nullptr);
}

}  // namespace
}  // namespace cw
