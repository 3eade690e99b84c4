// Every form with a required field, opened as the program opens it, refuses
// a blank save alike whichever way the save was asked for: by a click on
// its save button, Return or Space there, or Return in a field. The message
// shows in view, each wrong field is marked with its message as its
// description, and the first wrong field has the focus; nothing is saved
// and nothing else asks. A message goes once its field is right.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QScrollArea>

#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"
#include "core/database/daos/paycheck_presets_dao.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/input_behaviour.h"
#include "support/text_fit_check.h"
#include "home_app_fixture.h"

namespace cw::test {
namespace {

// The ways of asking for a save that ask() carries out. The blank-save test runs through them for
// each form and opens the form anew for each one, so a refusal by one way can't colour the next.
enum class Way { Click, SpaceOnSave, ReturnOnSave, ReturnInField };

// The words that go into the fault and transcript lines. The return after the switch covers a
// value outside the enum, which the switch itself lets through.
const char* wayName(Way w) {
  switch (w) {
    case Way::Click: return "click";
    case Way::SpaceOnSave: return "Space";
    case Way::ReturnOnSave: return "Return";
    case Way::ReturnInField: return "Return in a field";
  }
  return "";
}

// One form and how to reach it. The two trailing members have defaults, so most entries give just
// a name and an opener. The name is also a key: the mending test finds its forms by it, so
// renaming an entry here means renaming it there.
struct FormCase {
  const char* name;
  // Called once for each way of saving, so it has to work repeatedly from the page that closeAll()
  // leaves on top.
  std::function<void(AppNavigator& nav)> open;
  // Filled in first (object name, text): what is still missing is refused.
  std::vector<std::pair<const char*, const char*>> typed = {};
  // A form that opens filled from its record is emptied first.
  bool emptied = false;
};

// The records the forms of one are opened for.
struct Seeded {
  // These three ids are set in SetUp, and formCases() copies them into its closures. It therefore
  // has to be called after the records are inserted.
  QString loan;
  QString investment;
  QString preset;
};

// The forms, each opened by its route or its registered screen or opener.
std::vector<FormCase> formCases(const Seeded& seeded) {
  // These helpers return closures that run long after formCases() has returned, so they capture
  // their arguments by value. The name is a bare pointer, which holds because string literals are
  // passed in.
  const auto route = [](const char* name, QVariantMap args = {}) {
    return [name, args](AppNavigator& nav) {
      if (args.isEmpty()) nav.pushNamed(QLatin1String(name));
      else nav.pushNamed(QLatin1String(name), args);
    };
  };
  // Passes the id itself as the route's argument, where `route` passes a map of named values.
  const auto routeTo = [](const char* name, const QString& id) {
    return [name, id](AppNavigator& nav) { nav.pushNamed(QLatin1String(name), id); };
  };
  const auto screen = [](const char* name) {
    return [name](AppNavigator& nav) { openScreenAdaptive(nav.topPage(), QLatin1String(name), {}); };
  };
  // A route's page, then the button on it that opens the form.
  const auto pressing = [](const char* name, const char* button) {
    // Events are pumped between the push and the search so that the page can finish its pending
    // work before its button is looked for. Both a page and a dialog may appear this way, which is
    // why openForm() looks at the overlays first.
    return [name, button](AppNavigator& nav) {
      nav.pushNamed(QLatin1String(name));
      pumpEvents();
      if (auto* b = nav.topPage()->findChild<QAbstractButton*>(QLatin1String(button))) b->click();
    };
  };
  const auto opener = [](const char* name) {
    return [name](AppNavigator& nav) { ScreenRegistry::open(QLatin1String(name), nav.topPage()); };
  };
  const QVariantMap openAdd{{QStringLiteral("openAdd"), true}};
  // The empty braces before `true` in the last entries stand for `typed`: nothing is filled in,
  // and the form is emptied instead.
  return {
      {"Add Expense", route("/expenses/add")},
      {"Add Bank Account", route("/settings/bank-accounts", openAdd)},
      {"Add Credit Card", route("/settings/credit-cards", openAdd)},
      {"Log CC Charge", route("/cc-charges/add")},
      {"Log CC Charge (card page)", opener("CcChargeForm")},
      {"Add Goal", screen("AddEditGoalScreen")},
      {"Add Goal, no account picked", screen("AddEditGoalScreen"), {{"goalName", "Trip"}, {"goalTarget", "500"}}},
      {"Add Income Period", route("/income/add-period")},
      {"Add Money Received", route("/income/add-received")},
      {"Bank Snapshot", route("/bank-snapshot/add")},
      {"Add Document", route("/documents/add")},
      {"Add Institution", route("/settings/institutions/edit")},
      {"Add Broker", route("/settings/brokers/edit")},
      {"Log Transfer", route("/transfers/log")},
      {"Log Savings Entry", route("/savings/log")},
      {"Add Subscription", route("/subscriptions/add")},
      {"Add Recurring Bill", screen("AddEditRecurringBillScreen")},
      {"Add Loan", screen("AddEditLoanScreen")},
      {"Add Loan Given", screen("AddEditLoanGivenScreen")},
      {"Add Investment Account", opener("AddInvestmentAccount")},
      {"Add Paycheck Preset", screen("AddEditPaycheckPresetScreen")},
      {"Recurring Transfer", opener("RecurringTransferForm")},
      {"Advanced Transaction", opener("AdvancedTransactionDialog")},
      {"Add Category", pressing("/settings/categories", "addCategory")},
      {"Log Loan Payment",
       route("/loans/payment", {{QStringLiteral("loanId"), seeded.loan}, {QStringLiteral("currentBalance"), 6000.0}}),
       {},
       true},
      {"Investment Check-in", routeTo("/investments/checkin", seeded.investment), {}, true},
      {"Log Paycheck from Preset", routeTo("/income/presets/log", seeded.preset), {}, true},
  };
}

// What assistive technology gets for the widget. The tests read the name and description here
// rather than from widget properties, so they check what a screen reader would be told.
QAccessibleInterface* heardOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// Whether `w` shows inside every scroll area around it and the window.
bool inView(QWidget* w) {
  // All rectangles are compared in window coordinates. The centre has to lie inside the window: in
  // a window 800 high, a label 40 high at y 780 has its centre at 799 and passes, while at 781 the
  // centre is 800 and it fails.
  QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
  if (!w->window()->rect().contains(r.center())) return false;
  // The walk goes on past the first scroll area, since a label visible in an inner area can still
  // be scrolled out of an outer one.
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) {
      // The viewport is measured, not the area, so space taken by scroll bars and frames doesn't
      // count. Any overlap is enough here; the label need not fit whole.
      const QRect port(area->viewport()->mapTo(w->window(), QPoint(0, 0)), area->viewport()->size());
      if (!port.intersects(r)) return false;
    }
  return true;
}

// Seeds the records that some forms need, then offers the steps of one round: openForm() finds
// what a case opened, ask() requests the save in the chosen way, and closeAll() returns to the
// bottom page for the next round.
class RefusedSaves : public HomeAppTest {
 protected:
  void SetUp() override {
    HomeAppTest::SetUp();
    NewCreditCard card;
    card.name = QStringLiteral("Travel Visa");
    creditCardsDao(db()).insertCard(card);
    LoanInput loan;
    loan.name = QStringLiteral("Car loan");
    loan.principal = 9000;
    // The same balance that the "Log Loan Payment" case hands to its route.
    loan.currentBalance = 6000;
    loan.minPayment = 250;
    seeded.loan = loansDao(db()).insertLoan(loan);
    InvestmentAccountInput investment;
    investment.name = QStringLiteral("Brokerage");
    seeded.investment = investmentsDao(db()).insertAccount(investment);
    PaycheckPresetInput preset;
    preset.name = QStringLiteral("Acme biweekly");
    preset.typicalNet = 1200;
    preset.incomeType = QStringLiteral("salary");
    preset.payFrequency = QStringLiteral("biweekly");
    seeded.preset = db().dao<PaycheckPresetsDao>().insertPreset(preset);
  }
  Seeded seeded;
  void closeAll() {
    // Dialogs are ended before the pages beneath them are popped, and events are pumped after each
    // step so that delayed closing work is done. The last page stays, as the next case opens from
    // it.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
    while (nav->depth() > 1) nav->pop();
    pumpEvents();
  }
  // The form the case opened: its dialog's surface, else the page pushed.
  QWidget* openForm(const FormCase& c) {
    // Both are noted before the opener runs, because a form may come as a dialog or as a page and
    // is recognised by what changed.
    const int overlays = int(ModalOverlay::openOverlays(nav.get()).size());
    QWidget* page = nav->topPage();
    c.open(*nav);
    waitFor([&] { return int(ModalOverlay::openOverlays(nav.get()).size()) > overlays || nav->topPage() != page; });
    settle();
    // Read again after settling: the wait ends at the first change, which for a button case is the
    // pushed page. A new dialog then wins over that page, and the last overlay in the list is
    // taken as the form's.
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    if (int(open.size()) > overlays) return open.back()->surface();
    // Null tells the caller that neither a dialog nor a page appeared.
    return nav->topPage() != page ? nav->topPage() : nullptr;
  }
  // A text field to press Return in: the last shown one, so the refusal has to move the focus.
  static QLineEdit* someField(QWidget* form) {
    QLineEdit* last = nullptr;
    // "Last" is by the order of findChildren, which follows the object tree and not the tab order.
    // Hidden, disabled and read-only fields are passed over, as a user couldn't type in them.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
      if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) last = e;
    return last;
  }
  // The keyboard ways set the focus first, since the key is meant for the widget a user would have
  // reached by Tab.
  static void ask(QWidget* form, Way way, QPushButton* save) {
    switch (way) {
      case Way::Click:
        QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
        break;
      case Way::SpaceOnSave:
        save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(save, Qt::Key_Space);
        break;
      case Way::ReturnOnSave:
        save->setFocus(Qt::TabFocusReason);
        QTest::keyClick(save, Qt::Key_Return);
        break;
      case Way::ReturnInField: {
        QLineEdit* field = someField(form);
        // A failed assertion leaves just this function, not the test, so the caller checks for a
        // field before it asks this way.
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        break;
      }
    }
  }
};

// Faults are gathered in a list and asserted once at the end, so one run names every form and way
// that misbehaves instead of stopping at the first.
TEST_F(RefusedSaves, EveryFormRefusesABlankSaveAlikeByEveryWay) {
  QStringList faults;
  QStringList said;
  for (const FormCase& c : formCases(seeded)) {
    for (Way way : {Way::Click, Way::SpaceOnSave, Way::ReturnOnSave, Way::ReturnInField}) {
      const QString where = QLatin1String(c.name) + QStringLiteral(" by ") + QLatin1String(wayName(way));
      QWidget* form = openForm(c);
      if (!form) {
        faults << where + QStringLiteral(": nothing opened");
        // The remaining ways open the form by the same call, so they are dropped; other failures
        // below use `continue` and still try the next way.
        break;
      }
      // A save that went through may close and delete the form. The guarded pointer turns null
      // then, so the check after the save doesn't touch a deleted widget.
      QPointer<QWidget> alive(form);
      QPushButton* save = defaultButtonOf(form);
      if (!save) {
        faults << where + QStringLiteral(": no save button");
        closeAll();
        break;
      }
      // Read before the save is asked for, while the button is known to exist.
      const QString saveName = save->text();
      // Emptying comes before typing, so a case that used both would keep its typed text.
      if (c.emptied)
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
          if (e->isVisible() && !e->isReadOnly()) e->clear();
      for (const auto& [field, text] : c.typed)
        if (QLineEdit* edit = form->findChild<QLineEdit*>(QLatin1String(field))) edit->setText(QString::fromUtf8(text));
      // A form without a usable text field has no such way to save; it is skipped and not counted
      // as a fault.
      if (way == Way::ReturnInField && !someField(form)) {
        closeAll();
        continue;
      }
      ask(form, way, save);
      pumpEvents(4);
      if (!alive || !alive->isVisible()) {
        faults << where + QStringLiteral(": the blank form closed");
        closeAll();
        continue;
      }
      const QList<QWidget*> wrong = invalidFieldsIn(form);
      QWidget* focus = QApplication::focusWidget();
      if (wrong.isEmpty()) {
        faults << where + QStringLiteral(": no field marked; focus on ") + (focus ? describe(focus) : QStringLiteral("nothing"));
        closeAll();
        continue;
      }
      QWidget* first = wrong.front();
      const QString message = fieldErrorOf(first);
      // A field made of several widgets may hand the focus to an inner one or to its focus proxy,
      // so each counts as being on the field. The checks form a chain: name and description are
      // looked at once the focus is right, and one fault is reported for it.
      if (!focus || !(focus == first || first->isAncestorOf(focus) || first->focusProxy() == focus))
        faults << where + QStringLiteral(": focus on ") + (focus ? describe(focus) : QStringLiteral("nothing")) +
                      QStringLiteral(", not on the first wrong field ") + describe(first);
      else if (heardOf(focus)->text(QAccessible::Name).trimmed().isEmpty())
        faults << where + QStringLiteral(": the focused field ") + describe(focus) + QStringLiteral(" has no name");
      else if (heardOf(focus)->text(QAccessible::Description) != message)
        faults << where + QStringLiteral(": the focused field reads \"") +
                      heardOf(focus)->text(QAccessible::Description) + QStringLiteral("\", not its message");
      // Each marked field's message has to be visible, but just the first one's has to be in view,
      // since a long form can't show all of them at once. The search covers the whole window
      // because a snack bar lies outside the form, and one label in view is enough if several
      // carry the same text.
      for (QWidget* field : wrong) {
        const QString m = fieldErrorOf(field);
        bool shown = false;
        bool seen = false;
        // Under the field, or in the snack bar a form says it in.
        for (QLabel* l : form->window()->findChildren<QLabel*>())
          if (l->isVisible() && l->text() == m) {
            shown = true;
            seen = seen || inView(l);
          }
        if (!shown) faults << where + QStringLiteral(": \"") + m + QStringLiteral("\" is not on screen");
        else if (field == first && !seen) faults << where + QStringLiteral(": \"") + m + QStringLiteral("\" is out of view");
      }
      // No message line shows that no marked field carries.
      QStringList messages;
      // The check in the other direction: a visible label counts as an error line if its object
      // name ends in "Error" or its errorText property is true, and its text must then belong to a
      // marked field.
      for (QWidget* field : wrong) messages << fieldErrorOf(field);
      for (QLabel* l : form->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && !messages.contains(l->text()) &&
            (l->objectName().endsWith(QLatin1String("Error")) || l->property("errorText").toBool()))
          faults << where + QStringLiteral(": \"") + l->text() + QStringLiteral("\" shows with no field marked");
      if (ModalOverlay* asked = nav->findChild<ModalOverlay*>(QStringLiteral("unsavedInputDialog")); asked && asked->isVisible())
        faults << where + QStringLiteral(": asked to save changes");
      said << where + QStringLiteral(" (") + saveName + QStringLiteral("): \"") + message + QStringLiteral("\", focus on ") +
                  (focus ? heardOf(focus)->text(QAccessible::Name) : QString());
      closeAll();
    }
  }
  // Puts the transcript of refusals into the test report, so the wording of all forms can be read
  // side by side.
  RecordProperty("refusals", said.join(QStringLiteral("; ")).toStdString());
  std::cout << said.join(QLatin1Char('\n')).toStdString() << std::endl;
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
  // Guards against a pass with little tested: skipped ways add no line to `said`, and 27 forms by
  // four ways give at most 108.
  EXPECT_GT(said.size(), 40) << said.join(QLatin1Char('\n')).toStdString();
}

// Once a wrong field is mended its mark and message go, by typing alone;
// the fields still wrong keep theirs, and the focus stays where the user types.
TEST_F(RefusedSaves, AMessageGoesOnceItsFieldIsRight) {
  struct Mend {
    const char* form;
    const char* field;
    const char* text;
  };
  const std::vector<Mend> mends = {
      {"Add Expense", "merchantField", "Corner Cafe"},
      {"Add Goal", "goalName", "Trip"},
      {"Add Institution", "institutionName", "Harbor Bank"},
      {"Add Credit Card", "cardName", "Travel Card"},
  };
  for (const Mend& m : mends) {
    SCOPED_TRACE(m.form);
    const std::vector<FormCase> cases = formCases(seeded);
    // Compared as QLatin1String because `==` on two char pointers would compare addresses, not
    // text. The vector is a local so that the iterator stays valid while the form is opened.
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const FormCase& f) { return QLatin1String(f.name) == QLatin1String(m.form); });
    ASSERT_NE(c, cases.end());
    QWidget* form = openForm(*c);
    ASSERT_NE(form, nullptr);
    ask(form, Way::Click, defaultButtonOf(form));
    pumpEvents(4);
    QLineEdit* field = lineEditIn(form, QLatin1String(m.field));
    ASSERT_NE(field, nullptr);
    // Kept before typing, since mending the field clears it and the label search below needs the
    // old text.
    const QString message = fieldErrorOf(field);
    ASSERT_FALSE(message.isEmpty());
    const QList<QWidget*> before = invalidFieldsIn(form);
    // Each field in the table has to be the first wrong one of its form, so that the refusal
    // itself puts the focus there and the typing needs no click.
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QLatin1String(m.text));
    pumpEvents(3);
    EXPECT_TRUE(fieldErrorOf(field).isEmpty()) << "mended, its mark goes";
    for (QLabel* l : form->findChildren<QLabel*>()) {
      // A form may keep its message label and merely hide it, so visibility is checked, not
      // existence.
      if (l->text() == message) {
        EXPECT_FALSE(l->isVisible()) << "and its message";
      }
    }
    // Exactly one mark goes: with three fields marked before, two must remain.
    EXPECT_EQ(invalidFieldsIn(form).size(), before.size() - 1) << "the others stay marked";
    EXPECT_EQ(QApplication::focusWidget(), field);
    closeAll();
  }
}

// Add Goal with no account to save into: the save fails as it always has
// ("Could not save the goal."), and the hint that says why is marked, said
// and takes the focus (not the dialog's Close); Return again fails again
// instead of asking to save changes.
class GoalWithoutAccounts : public HomeAppTest {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp.
  GoalWithoutAccounts() { withBankAccount = false; }
};

TEST_F(GoalWithoutAccounts, TheMissingAccountIsSaidAndFocusedAndReturnRefusesAgain) {
  openScreenAdaptive(nav->topPage(), QStringLiteral("AddEditGoalScreen"), {});
  ModalOverlay* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return (dialog = topOverlay()) != nullptr; }));
  settle();
  QLabel* hint = dialog->findChild<QLabel*>(QStringLiteral("noGoalAccounts"));
  ASSERT_NE(hint, nullptr);
  // With name and target filled in, the missing account is the one thing left to refuse.
  lineEditIn(dialog, QStringLiteral("goalName"))->setText(QStringLiteral("Trip"));
  lineEditIn(dialog, QStringLiteral("goalTarget"))->setText(QStringLiteral("500"));
  QPushButton* save = defaultButtonOf(dialog->surface());
  ASSERT_NE(save, nullptr);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // The first Return goes to the save button, the second to wherever the first refusal left the
    // focus. That is how the second round shows that Return on the hint asks for the save again.
    QWidget* at = attempt == 0 ? static_cast<QWidget*>(save) : QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    at->setFocus(Qt::TabFocusReason);
    QTest::keyClick(at, Qt::Key_Return);
    pumpEvents(4);
    EXPECT_EQ(ModalOverlay::openOverlays(nav.get()).size(), 1) << "no \"Save changes?\"";
    EXPECT_EQ(nextSnack(), QStringLiteral("Could not save the goal."));
    const QList<QWidget*> wrong = invalidFieldsIn(dialog->surface());
    // Exactly one mark in both rounds: a repeated refusal must not add a second one.
    ASSERT_EQ(wrong.size(), 1);
    EXPECT_EQ(fieldErrorOf(wrong.front()), hint->text());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus == wrong.front() || wrong.front()->isAncestorOf(focus)) << describe(focus).toStdString();
    EXPECT_NE(focus->objectName(), QStringLiteral("formDialogClose"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Description), hint->text());
  }
}

}  // namespace
}  // namespace cw::test
