// What a screen reader hears in the forms the wiring opens: a refused save
// marks each wrong field with its message, says it, and puts the focus on the
// first; every dialog is named by its title; each control reads the value
// and the name a sighted user sees.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleValueInterface>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QSlider>
#include <QToolButton>

#include "core/database/daos/credit_cards_dao.h"
#include "features/settings/seed_data_service.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/apy_slider.h"
#include "shared/widgets/card_swatch_picker.h"
#include "shared/widgets/day_slider.h"
#include "shared/widgets/field_errors.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "home_app_fixture.h"

namespace cw::test {
namespace {

QAccessibleInterface* heardOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

class FormReads : public HomeAppTest {
 protected:
  // The add form a route opens, as a dialog.
  ModalOverlay* openAddForm(const char* route) {
    nav->pushNamed(QLatin1String(route), QVariantMap{{QStringLiteral("openAdd"), true}});
    waitFor([&] { return topOverlay() != nullptr; });
    settle();
    return topOverlay();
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

// Add Credit Card on Return from its name, without an issuer or a network:
// both are said at once, each under its field and marked, and the first in
// reading order takes the focus; with the network chosen, the issuer alone.
// Nothing is stored.
TEST_F(FormReads, ACardWithoutNetworkOrIssuerSaysWhatIsMissingWhereItIsMissing) {
  ModalOverlay* dialog = openAddForm("/settings/credit-cards");
  ASSERT_NE(dialog, nullptr);
  QLineEdit* name = lineEditIn(dialog, QStringLiteral("cardName"));
  auto* network = dialog->findChild<QComboBox*>(QStringLiteral("cardNetwork"));
  QWidget* issuer = dialog->findChild<QWidget*>(QStringLiteral("issuerGroup"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(network, nullptr);
  ASSERT_NE(issuer, nullptr);
  auto shownText = [&](const QString& message) {
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == message) return true;
    return false;
  };
  const QString missing = QStringLiteral("Please select an issuer");
  name->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(name, QStringLiteral("Travel Card"));
  QTest::keyClick(name, Qt::Key_Return);
  pumpEvents(3);
  EXPECT_EQ(fieldErrorOf(network), QStringLiteral("Select a network"));
  EXPECT_TRUE(shownText(QStringLiteral("Select a network")));
  EXPECT_EQ(heardOf(network)->text(QAccessible::Description), QStringLiteral("Select a network"));
  EXPECT_EQ(fieldErrorOf(issuer), missing) << "the issuer is named at the first refusal";
  EXPECT_TRUE(shownText(missing)) << "said under the chips";
  const QList<QWidget*> wrong = invalidFieldsIn(dialog);
  ASSERT_EQ(wrong.size(), 2);
  ASSERT_NE(focus(), nullptr);
  EXPECT_TRUE(focus() == wrong.front() || wrong.front()->isAncestorOf(focus())) << describe(focus()).toStdString();
  // The network chosen by the keyboard, Return again: the issuer alone is missing.
  network->setFocus(Qt::TabFocusReason);
  QTest::keyClick(network, Qt::Key_Down);
  pumpEvents();
  ASSERT_GE(network->currentIndex(), 0);
  EXPECT_TRUE(fieldErrorOf(network).isEmpty()) << "its message goes once it is right";
  EXPECT_FALSE(shownText(QStringLiteral("Select a network")));
  name->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(name, Qt::Key_Return);
  pumpEvents(3);
  EXPECT_EQ(invalidFieldsIn(dialog), QList<QWidget*>{issuer});
  EXPECT_EQ(fieldErrorOf(issuer), missing);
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

// The sliders read the value they show (hundredths of a percent as a
// percent, an unset one as not set); the pencil beside one says what it
// does; a drop-down keeps its label's name once chosen; the card colours are
// radio buttons reached by Tab and named by their colour.
TEST_F(FormReads, ControlsReadTheValueAndTheNameASightedUserSees) {
  ModalOverlay* bank = openAddForm("/settings/bank-accounts");
  ASSERT_NE(bank, nullptr);
  auto* apy = bank->findChild<ApySlider*>();
  ASSERT_NE(apy, nullptr);
  QAccessibleInterface* yield = heardOf(apy->slider());
  ASSERT_EQ(yield->role(), QAccessible::Slider);
  EXPECT_EQ(yield->text(QAccessible::Name), QStringLiteral("APY / Interest Rate"));
  ASSERT_NE(yield->valueInterface(), nullptr);
  EXPECT_FALSE(yield->valueInterface()->currentValue().isValid()) << "unset: no value";
  EXPECT_EQ(yield->text(QAccessible::Description), QStringLiteral("not set"));
  QAccessibleInterface* pencil = heardOf(apy->editButton());
  EXPECT_EQ(pencil->text(QAccessible::Name), QStringLiteral("Edit APY / Interest Rate"));
  // Three steps right by the keyboard: 0.03%, read as such.
  apy->slider()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 3; ++i) QTest::keyClick(apy->slider(), Qt::Key_Right);
  pumpEvents();
  ASSERT_EQ(apy->value(), std::optional<double>(0.03));
  EXPECT_EQ(apy->editButton()->text(), QStringLiteral("0.03%"));
  EXPECT_NEAR(yield->valueInterface()->currentValue().toDouble(), 0.03, 1e-9);
  EXPECT_NEAR(yield->valueInterface()->maximumValue().toDouble(), apy->max(), 1e-9);
  EXPECT_EQ(yield->text(QAccessible::Description), QStringLiteral("0.03 percent"));
  EXPECT_EQ(pencil->text(QAccessible::Name), QStringLiteral("Edit APY / Interest Rate")) << "not its shown value";
  EXPECT_EQ(pencil->text(QAccessible::Description), QStringLiteral("0.03%"));
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();

  ModalOverlay* card = openAddForm("/settings/credit-cards");
  ASSERT_NE(card, nullptr);
  // An unset day slider reads "not set", not the day it rests on.
  for (DaySlider* day : card->findChildren<DaySlider*>()) {
    if (day->value()) continue;
    QAccessibleInterface* read = heardOf(day->slider());
    EXPECT_FALSE(read->valueInterface()->currentValue().isValid()) << day->labelText().toStdString();
    EXPECT_EQ(read->text(QAccessible::Description), QStringLiteral("not set"));
  }
  auto* network = card->findChild<QComboBox*>(QStringLiteral("cardNetwork"));
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(heardOf(network)->text(QAccessible::Name), QStringLiteral("Network, required"));
  network->setFocus(Qt::TabFocusReason);
  QTest::keyClick(network, Qt::Key_Down);
  pumpEvents();
  ASSERT_FALSE(network->currentText().isEmpty());
  EXPECT_EQ(heardOf(network)->text(QAccessible::Name), QStringLiteral("Network, required")) << "kept once chosen";
  EXPECT_EQ(heardOf(network)->text(QAccessible::Value), network->currentText());
  // The colours: Tab reaches each, a reader hears its name and whether it is chosen.
  auto* swatches = card->findChild<CardSwatchPicker*>();
  ASSERT_NE(swatches, nullptr);
  const QList<QWidget*> chain = tabChain(card->surface());
  QStringList names;
  for (int i = 0; i < 9; ++i) {
    QWidget* circle = swatches->circle(i);
    EXPECT_TRUE(chain.contains(circle)) << i;
    QAccessibleInterface* read = heardOf(circle);
    EXPECT_EQ(read->role(), QAccessible::RadioButton);
    EXPECT_EQ(read->state().checked, swatches->isMarked(i));
    names << read->text(QAccessible::Name);
  }
  EXPECT_EQ(names.front(), QStringLiteral("Card colour: none"));
  EXPECT_EQ(names.at(1), QStringLiteral("Card colour: red"));
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 9);
  swatches->circle(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(swatches->circle(1), Qt::Key_Space);
  pumpEvents();
  EXPECT_TRUE(swatches->isMarked(1)) << "Space chooses it";
  EXPECT_TRUE(heardOf(swatches->circle(1))->state().checked);
}

// Over the demo's data: each category row's options button says whose it
// is, and a hidden figure reads "Amount hidden", never its stars.
TEST_F(FormReads, RowsSayWhoseOptionsTheyOpenAndHiddenAmountsSayTheyAreHidden) {
  ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
  QWidget* analytics = AppRouter::buildScreen(QStringLiteral("AnalyticsScreen"), {});
  ASSERT_NE(analytics, nullptr);
  nav->push(analytics);
  ASSERT_TRUE(waitFor([&] { return analytics->findChildren<QToolButton*>(QStringLiteral("categoryOptions")).size() >= 2; }));
  pumpEvents(3);
  QStringList names;
  for (QToolButton* b : analytics->findChildren<QToolButton*>(QStringLiteral("categoryOptions")))
    if (b->isVisibleTo(analytics)) names << heardOf(b)->text(QAccessible::Name);
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(" | ").toStdString();
  for (const QString& n : names) EXPECT_TRUE(n.endsWith(QStringLiteral(" options"))) << n.toStdString();
  // The net worth tile starts hidden.
  QLabel* figure = nullptr;
  ASSERT_TRUE(waitFor([&] { return (figure = analytics->findChild<QLabel*>(QStringLiteral("netWorthFigure"))) != nullptr; }));
  ASSERT_TRUE(figure->text().startsWith(QStringLiteral("***")));
  EXPECT_EQ(heardOf(figure)->text(QAccessible::Name), QStringLiteral("Amount hidden"));
  EXPECT_EQ(spokenText(QStringLiteral("**** \u00b7 Chase")), QStringLiteral("Amount hidden \u00b7 Chase"));
  EXPECT_EQ(spokenText(QStringLiteral("****1234")), QStringLiteral("****1234")) << "a card number stays";
}

}  // namespace
}  // namespace cw::test
