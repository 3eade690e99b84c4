// Keys and pointer on the screens the wiring builds: Enter in the goal
// dialog and Log Transfer saves, the transfer's account list opens below its
// field and lets the next click through, Tab on Home shows its focus in
// reading order, a money figure is copied, a slider's track takes a click
// where it lands.
#include <QAbstractItemView>
#include <QComboBox>
#include <QSlider>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/goals/ui/components/goals_list_body.h"
#include "features/transfers/ui/log_transfer_screen.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Drives real key and mouse events through screens opened from Home and checks what they leave
// behind: database rows, focus, selected text, the clipboard or a slider's value. The tests share
// the themed set-up and showHome, which clears the overlays and activates the window so that focus
// can be followed. Widgets are looked up by object name and visibility, and results that may
// arrive late are polled with waitFor.
class WindowKeys : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does: the popups and rings are the style sheet's
  }
  // Meant for COUNT queries, which return one row even when nothing matches, so front() has a row
  // to read.
  qint64 count(const QString& sql) { return db().customSelect(sql).front().at(0).toInteger(); }
  void showHome(int width = 1280) {
    showNavigator(QStringLiteral("/dashboard"), width, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    pumpEvents();
    // QApplication::focusWidget() is null unless a window of the program is active, and several
    // tests send their keys to it.
    nav->activateWindow();
  }
  // Hidden widgets of the same name are passed over, and null means none is showing; the goal test
  // uses that null to tell that its dialog has closed.
  template <class W>
  W* shownIn(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
};

TEST_F(WindowKeys, EnterSavesTheGoalDialog) {
  addBankAccount(QStringLiteral("Savings"));
  showHome();
  openAddGoal(nav->topPage());
  pumpEvents();
  auto* name = shownIn<QLineEdit>(nav.get(), QStringLiteral("goalName"));
  ASSERT_NE(name, nullptr);
  typeInto(name, QStringLiteral("Emergency Fund"));
  QLineEdit* target = lineEditIn(nav.get(), QStringLiteral("goalTarget"));
  ASSERT_NE(target, nullptr);
  typeInto(target, QStringLiteral("3000"));
  auto* fields = nav->findChild<QWidget*>(QStringLiteral("GoalAccountFields"));
  ASSERT_NE(fields, nullptr);
  auto* account = fields->findChild<QComboBox*>();
  ASSERT_NE(account, nullptr);
  // findText gives -1 when the account is not listed, which the next check catches before the
  // index is used.
  const int savings = account->findText(QStringLiteral("Savings"), Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(savings, 0);
  account->setCurrentIndex(savings);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
  // the signal is sent by hand.
  Q_EMIT account->activated(savings);
  pumpEvents();
  // Return goes to the text field and no button is clicked, so the row below can only come from
  // the dialog's handling of the key.
  QTest::keyClick(target, Qt::Key_Return);
  pumpEvents();
  EXPECT_TRUE(waitFor([&] { return count(QStringLiteral("SELECT COUNT(*) FROM finance_goals WHERE name = 'Emergency Fund'")) == 1; }));
  EXPECT_EQ(shownIn<QLineEdit>(nav.get(), QStringLiteral("goalName")), nullptr);
}

TEST_F(WindowKeys, LogTransfersAccountListOpensBelowItsFieldAndEnterSaves) {
  addBankAccount(QStringLiteral("Main Checking"));
  addBankAccount(QStringLiteral("Savings"));
  showHome();
  openLogTransferForm(nav->topPage());
  LogTransferScreen* form = nullptr;
  // The form must have finished loading as well as be visible before its account list is used.
  ASSERT_TRUE(waitFor([&] {
    form = nav->findChild<LogTransferScreen*>();
    return form && form->isVisible() && form->isLoaded();
  }));
  auto* to = shownIn<QComboBox>(form, QStringLiteral("transferTo"));
  ASSERT_NE(to, nullptr);
  to->showPopup();
  pumpEvents();
  // The list's view sits in a popup window of its own, so its position is compared in global
  // coordinates.
  QWidget* popup = to->view()->window();
  ASSERT_TRUE(popup->isVisible());
  // The list hangs under the field: the field stays readable.
  EXPECT_GE(popup->geometry().top(), to->mapToGlobal(QPoint(0, to->height())).y() - 1);
  // Matching by prefix tolerates further text after the account's name in the entry.
  const int row = to->findText(QStringLiteral("Savings"), Qt::MatchStartsWith);
  ASSERT_GE(row, 0);
  const QRect item = to->view()->visualRect(to->model()->index(row, 0));
  // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
  // view.
  QTest::mouseClick(to->view()->viewport(), Qt::LeftButton, {}, item.center());
  pumpEvents();
  EXPECT_FALSE(popup->isVisible());

  // The next click lands in the amount and the keys follow it there.
  auto* amount = shownIn<QLineEdit>(form, QStringLiteral("transferAmount"));
  ASSERT_NE(amount, nullptr);
  QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(20, amount->height() / 2));
  pumpEvents();
  // The keys go to whichever widget holds the focus, not straight to the amount; finding 250 in
  // the amount therefore proves that the click moved the focus there.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
  pumpEvents();
  EXPECT_EQ(amount->text(), QStringLiteral("250"));
  ASSERT_TRUE(form->toAccountId().has_value());
  EXPECT_EQ(to->currentText().startsWith(QStringLiteral("Savings")), true) << to->currentText().toStdString();

  auto* from = shownIn<QComboBox>(form, QStringLiteral("transferFrom"));
  ASSERT_NE(from, nullptr);
  // The source account may already be filled in; the first entry is chosen only when it is not.
  if (!form->fromAccountId()) {
    from->setCurrentIndex(0);
    Q_EMIT from->activated(0);
    pumpEvents();
  }
  // This is the keypad's Enter, a different key code from the Return used in the goal dialog.
  QTest::keyClick(amount, Qt::Key_Enter);
  EXPECT_TRUE(waitFor([&] { return count(QStringLiteral("SELECT COUNT(*) FROM bank_transfers WHERE amount = 250")) == 1; }));
}

TEST_F(WindowKeys, TabOnHomeShowsWhereItIsInReadingOrder) {
  addBankAccount(QStringLiteral("Main Checking"));
  showHome();
  QList<QWidget*> visited;
  for (int i = 0; i < 12; ++i) {
    // Before anything has the focus, the first Tab goes to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : nav.get(), Qt::Key_Tab);
    pumpEvents();
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr) << i;
    // Back at the first stop the round is complete; the limit of 12 ends the loop on pages with
    // more stops.
    if (!visited.isEmpty() && f == visited.first()) break;  // wrapped
    visited << f;
    EXPECT_TRUE(f->isVisible()) << describe(f).toStdString();
    // A ring the style sheet draws, or the card's own.
    const bool ring = f->property("keyFocus").toBool() || qobject_cast<CardFrame*>(f);
    // Line edits are exempt from the ring check.
    EXPECT_TRUE(ring || qobject_cast<QLineEdit*>(f)) << describe(f).toStdString();
  }
  ASSERT_GE(visited.size(), 3);
  // The page reads in order; the rail comes after it.
  QWidget* rail = nav->findChild<QWidget*>(QStringLiteral("navigationRail"));
  ASSERT_NE(rail, nullptr);
  QList<QWidget*> page;
  // Stops on the rail are dropped and the rest keep their visiting order: A, B, rail, C becomes A,
  // B, C, which must equal the same widgets sorted by position.
  for (QWidget* w : visited)
    if (!rail->isAncestorOf(w)) page << w;
  EXPECT_EQ(inReadingOrder(page), page);
}

TEST_F(WindowKeys, ADoubleClickOnAMoneyFigureSelectsItAndCopyTakesIt) {
  addBankAccount(QStringLiteral("Main Checking"));
  showHome();
  QLabel* figure = nullptr;
  for (QLabel* l : nav->findChildren<QLabel*>())
    if (l->isVisible() && moneyFigureIn(l->text()).start >= 0 && !(l->textInteractionFlags() & Qt::TextSelectableByMouse)) {
      figure = l;
      break;
    }
  ASSERT_NE(figure, nullptr);
  const TextSpan span = moneyFigureIn(figure->text());
  // Only the figure's span is expected, without any other text in the label.
  const QString expected = figure->text().mid(span.start, span.length);
  QTest::mouseDClick(figure, Qt::LeftButton, {}, QPoint(2, figure->height() / 2));
  pumpEvents();
  EXPECT_EQ(figure->selectedText(), expected);
  QTest::keyClick(figure, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard.text(), expected);
}

TEST_F(WindowKeys, APressOnASlidersTrackMovesTheHandleThere) {
  showHome();
  nav->pushNamed(QStringLiteral("/settings/bank-accounts"));
  pumpEvents();
  QWidget* add = shown<QWidget>(QStringLiteral("bankAccountsFab"));
  ASSERT_NE(add, nullptr);
  tap(add);
  QSlider* slider = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // A range of at least 20 steps leaves the three-quarter point clearly apart from the start.
    for (QSlider* s : nav->findChildren<QSlider*>())
      if (s->isVisible() && s->maximum() - s->minimum() >= 20) slider = s;
    return slider != nullptr;
  }));
  // Starting from the minimum gives the click a known distance to cover.
  slider->setValue(slider->minimum());
  const int before = slider->value();
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
  pumpEvents();
  const int span = slider->maximum() - slider->minimum();
  const int expected = slider->minimum() + span * 3 / 4;
  // A slider that merely pages towards the click would move by one pageStep, so the move has to be
  // larger than that.
  EXPECT_GT(slider->value() - before, slider->pageStep());
  // The tolerance allows for the handle's width and rounding: for a range of 0 to 100 the target
  // is 75 and the margin 100 / 8 + 1 = 13, so 62 to 88 passes.
  EXPECT_NEAR(slider->value(), expected, span / 8 + 1);
}

}  // namespace
}  // namespace cw::test
