// What a screen reader hears in the forms the wiring opens: a refused save
// marks each wrong field with its message, says it, and puts the focus on the
// first; every dialog is named by its title; each control reads the value
// and the name a sighted user sees.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

#include "core/database/daos/credit_cards_dao.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

QAccessibleInterface* heardOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

class FormReads : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does
    addBankAccount(QStringLiteral("Main Checking"));
    provider().markAllStepsComplete();
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    activate();
  }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  // The add form a route opens, as a dialog.
  ModalOverlay* openAddForm(const char* route) {
    nav->pushNamed(QLatin1String(route), QVariantMap{{QStringLiteral("openAdd"), true}});
    waitFor([&] { return topOverlay() != nullptr; });
    activate();
    return topOverlay();
  }
  void activate() {
    pumpEvents();
    QTest::qWait(50);
    nav->activateWindow();
    pumpEvents();
  }
  static void press(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    pumpEvents();
  }
  QWidget* focus() { return QApplication::focusWidget(); }
};

// A refused save, by a click on Save and by Return in a field: the message
// shows under the field, is the field's description, and the focus is on it.
TEST_F(FormReads, ARefusedSaveMarksEachWrongFieldSaysItAndFocusesTheFirst) {
  ModalOverlay* dialog = openAddForm("/settings/bank-accounts");
  ASSERT_NE(dialog, nullptr);
  QLineEdit* nickname = lineEditIn(dialog, QStringLiteral("accountName"));
  QLineEdit* balance = lineEditIn(dialog, QStringLiteral("startingBalance"));
  ASSERT_NE(nickname, nullptr);
  ASSERT_NE(balance, nullptr);
  balance->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(balance, QStringLiteral("abc"));
  press(dialog->findChild<QPushButton*>(QStringLiteral("saveAccount")));
  pumpEvents();
  const QString message = QStringLiteral("Enter an account name");
  EXPECT_EQ(fieldErrorOf(nickname), message);
  EXPECT_EQ(heardOf(nickname)->text(QAccessible::Description), message);
  EXPECT_EQ(heardOf(nickname)->text(QAccessible::Name), QStringLiteral("Nickname, required"));
  EXPECT_FALSE(fieldErrorOf(balance).isEmpty()) << "each wrong field is marked";
  EXPECT_EQ(invalidFieldsIn(dialog), (QList<QWidget*>{nickname, balance}));
  EXPECT_EQ(focus(), nickname) << "the first wrong field takes the focus";
  bool shown = false;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->isVisible() && l->text() == message) shown = true;
  EXPECT_TRUE(shown) << "the message is on screen";
  // Mended, the mark goes; Return from a field refuses again on the balance.
  QTest::keyClicks(nickname, QStringLiteral("Rainy Day"));
  QTest::keyClick(nickname, Qt::Key_Return);
  pumpEvents(3);
  EXPECT_TRUE(fieldErrorOf(nickname).isEmpty());
  EXPECT_NE(heardOf(nickname)->text(QAccessible::Description), message) << "its hint again";
  EXPECT_EQ(focus(), balance);
  EXPECT_EQ(heardOf(balance)->text(QAccessible::Description), fieldErrorOf(balance));
}

// Add Credit Card on Return from its name: without a network that is what
// is missing; with one chosen, the issuer. Each is said under its field,
// marked, and takes the focus; nothing is stored.
TEST_F(FormReads, ACardWithoutNetworkOrIssuerSaysWhatIsMissingWhereItIsMissing) {
  ModalOverlay* dialog = openAddForm("/settings/credit-cards");
  ASSERT_NE(dialog, nullptr);
  QLineEdit* name = lineEditIn(dialog, QStringLiteral("cardName"));
  auto* network = dialog->findChild<QComboBox*>(QStringLiteral("cardNetwork"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(network, nullptr);
  auto shownText = [&](const QString& message) {
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == message) return true;
    return false;
  };
  name->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(name, QStringLiteral("Travel Card"));
  QTest::keyClick(name, Qt::Key_Return);
  pumpEvents(3);
  EXPECT_EQ(fieldErrorOf(network), QStringLiteral("Select a network"));
  EXPECT_TRUE(shownText(QStringLiteral("Select a network")));
  EXPECT_EQ(focus(), network);
  EXPECT_EQ(heardOf(network)->text(QAccessible::Description), QStringLiteral("Select a network"));
  // The network chosen by the keyboard, Return again: the issuer is missing.
  QTest::keyClick(network, Qt::Key_Down);
  pumpEvents();
  ASSERT_GE(network->currentIndex(), 0);
  name->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(name, Qt::Key_Return);
  pumpEvents(3);
  QWidget* issuer = dialog->findChild<QWidget*>(QStringLiteral("issuerGroup"));
  ASSERT_NE(issuer, nullptr);
  const QString missing = QStringLiteral("Please select an issuer");
  EXPECT_EQ(invalidFieldsIn(dialog), QList<QWidget*>{issuer});
  EXPECT_EQ(fieldErrorOf(issuer), missing);
  EXPECT_TRUE(shownText(missing)) << "said under the chips";
  ASSERT_NE(focus(), nullptr);
  EXPECT_TRUE(issuer->isAncestorOf(focus())) << describe(focus()).toStdString();
  EXPECT_EQ(heardOf(focus())->text(QAccessible::Description), missing);
  EXPECT_EQ(creditCardsDao(db()).cards().size(), 0u);
}

// Every form a feature opens by name, every picker its fields open, and
// the card page's Add charge: each dialog reads with its title as its name.
TEST_F(FormReads, EveryDialogIsNamedByItsTitle) {
  NewCreditCard card;
  card.name = QStringLiteral("Travel Card");
  const QString cardId = creditCardsDao(db()).insertCard(card);
  QStringList unnamed;
  QStringList named;
  const auto nameOfOverlay = [&](ModalOverlay* o, const QString& where) {
    QAccessibleInterface* read = heardOf(o);
    const QString name = read->text(QAccessible::Name);
    if (read->role() != QAccessible::Dialog || name.trimmed().isEmpty())
      unnamed << where + QStringLiteral(" (role ") + QString::number(int(read->role())) + u')';
    else
      named << where + QStringLiteral(": ") + name;
    return name;
  };
  // The pickers the shown fields of `dialog` open.
  const auto walkPickers = [&](ModalOverlay* dialog, const QString& where) {
    for (SelectField* field : dialog->findChildren<SelectField*>()) {
      if (!field->isVisibleTo(dialog) || !field->isEnabled()) continue;
      const int before = int(ModalOverlay::openOverlays(nav.get()).size());
      const QList<QWidget*> chain = tabChain(field);
      if (chain.isEmpty()) continue;
      chain.front()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(chain.front(), Qt::Key_Space);
      if (!waitFor([&] { return int(ModalOverlay::openOverlays(nav.get()).size()) > before; }, 1000)) continue;
      ModalOverlay* picker = topOverlay();
      nameOfOverlay(picker, where + QStringLiteral(" > ") + heardOf(chain.front())->text(QAccessible::Name));
      picker->finish();
      pumpEvents();
    }
  };
  for (const QString& opener : ScreenRegistry::registeredOpeners()) {
    const int before = int(ModalOverlay::openOverlays(nav.get()).size());
    ASSERT_NO_THROW(ScreenRegistry::open(opener, nav->topPage())) << opener.toStdString();
    pumpEvents(3);
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    if (int(open.size()) > before) {
      nameOfOverlay(open.back(), opener);
      walkPickers(open.back(), opener);
    }
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
    while (nav->depth() > 1) nav->pop();
    pumpEvents();
  }
  // The card page's Add charge.
  nav->push(AppRouter::buildScreen(QStringLiteral("AccountPage"), {{QStringLiteral("accountId"), cardId},
                                                                   {QStringLiteral("kind"), QStringLiteral("card")}}));
  pumpEvents(3);
  QPushButton* add = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (QPushButton* b : nav->topPage()->findChildren<QPushButton*>())
      if (b->isVisible() && b->text() == QLatin1String("Add charge")) add = b;
    return add != nullptr;
  }));
  press(add);
  ASSERT_TRUE(waitFor([&] { return topOverlay() != nullptr; }));
  EXPECT_EQ(nameOfOverlay(topOverlay(), QStringLiteral("card page > Add charge")), QStringLiteral("Log CC Charge"));
  walkPickers(topOverlay(), QStringLiteral("Log CC Charge"));
  EXPECT_TRUE(named.contains(QStringLiteral("Log CC Charge > Category: Select Category"))) << named.join("\n").toStdString();
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
  EXPECT_GT(named.size(), 12) << named.join("\n").toStdString();
  RecordProperty("dialogs", named.join(QStringLiteral("; ")).toStdString());
}

}  // namespace
}  // namespace cw::test
