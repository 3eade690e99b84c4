/*
 * Checks how income type and payee settings behave on screen and what text they leave in storage.
 * The helpers open a screen in a test window, wait until it has loaded, then click its buttons or
 * drive its dialog; the tests compare the widgets with the stored JSON or with database rows.
 * Settings written directly through the config DAO are followed by opening a screen, so that it
 * loads them. Widgets are found by object name, which ties these tests to the names the screens
 * assign. The last test covers the hidden payee list functions without any window.
 */
#include <QToolButton>

#include "shared/finance/income_source_types.h"
#include "features/income/money_received_payees.h"
#include "features/income/ui/components/income_type_dialog.h"
#include "features/income/ui/money_received_payees_screen.h"
#include "features/income/ui/money_received_types_screen.h"
#include "money_received_fixture.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/swatch_button.h"

using namespace cw;
using namespace cw::test;

namespace {

class IncomeTypesTest : public MoneyReceivedTest {
 protected:
  // Each call builds a new screen that loads the stored settings afresh. Callers that write
  // through the DAO call it again and replace their old pointer.
  MoneyReceivedTypesScreen* openTypes(int width = 1000) {
    QWidget* w = makeShownWindow(width, 900);
    auto* screen = new MoneyReceivedTypesScreen(w);
    screen->resize(w->size());
    screen->show();
    EXPECT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    pumpEvents();
    return screen;
  }
  // Null means that no type dialog exists under the window, which is how the tests prove that a
  // dialog has closed.
  IncomeTypeDialog* dialog() { return window->findChild<IncomeTypeDialog*>(); }
  // Without a colour argument the dialog keeps the colour it opened with. A failed ASSERT here
  // leaves only this helper, and the calling test carries on.
  void confirm(const QString& label, std::optional<QString> color = std::nullopt) {
    IncomeTypeDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    d->labelInput()->edit()->setText(label);
    if (color) d->setColor(*color);
    click(d->confirmButton());
    pumpEvents();
  }
  QWidget* typeRow(MoneyReceivedTypesScreen* s, const QString& name) { return s->findChild<QWidget*>(name); }
  // An absent label and a blank one both give an empty string, so comparing with "" accepts
  // either. The row itself must not be null.
  QString subtitle(QWidget* row) {
    auto* l = row->findChild<QLabel*>("typeSubtitle");
    return l ? l->text() : QString();
  }
};

class PayeesTest : public MoneyReceivedTest {
 protected:
  MoneyReceivedPayeesScreen* openPayees(int width = 1000) {
    QWidget* w = makeShownWindow(width, 900);
    auto* screen = new MoneyReceivedPayeesScreen(w);
    screen->resize(w->size());
    screen->show();
    EXPECT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    pumpEvents();
    return screen;
  }
  // Shown and hidden payees share the object name "payeeRow", so both kinds are listed, in the
  // order findChildren returns them.
  QStringList rowNames(MoneyReceivedPayeesScreen* s) {
    QStringList out;
    for (QWidget* r : s->findChildren<QWidget*>("payeeRow")) out << r->property("payee").toString();
    return out;
  }
  // Returns null when no row carries the name. The match is exact, including case.
  QWidget* rowOf(MoneyReceivedPayeesScreen* s, const QString& name) {
    for (QWidget* r : s->findChildren<QWidget*>("payeeRow"))
      if (r->property("payee").toString() == name) return r;
    return nullptr;
  }
  // Goes through the row's rename button and the overlay it opens, so the payee must be listed at
  // the time of the call. Passing false for confirmIt types the name but presses cancel.
  void renameVia(MoneyReceivedPayeesScreen* s, const QString& from, const QString& to, bool confirmIt = true) {
    click(rowOf(s, from)->findChild<QToolButton*>("renamePayee"));
    pumpEvents();
    ModalOverlay* o = topOverlay(window.get());
    ASSERT_NE(o, nullptr);
    o->findChild<FormTextInput*>("renamePayeeField")->edit()->setText(to);
    click(o->findChild<QPushButton*>(confirmIt ? "renameConfirm" : "renameCancel"));
    pumpEvents();
  }
};

}  // namespace

TEST_F(IncomeTypesTest, RenamingAndResettingABuiltInType) {
  MoneyReceivedTypesScreen* s = openTypes();
  // The count of 12 built-in types also explains the later totals: 12 + 3 custom types = 15
  // choices, and 12 + 1 = 13.
  EXPECT_EQ(s->findChildren<QWidget*>(QRegularExpression("^builtInType_")).size(), 12);
  EXPECT_EQ(subtitle(typeRow(s, "builtInType_gift")), "");
  // The reset button exists only on a row that has something to reset; it appears once the label
  // is changed below.
  EXPECT_EQ(typeRow(s, "builtInType_gift")->findChild<QToolButton*>("resetType"), nullptr);

  s->editBuiltIn("gift");
  pumpEvents();
  EXPECT_EQ(dialog()->labelInput()->edit()->text(), "Gift");
  // The dialog opens with the default colour. Confirming a new label alone therefore submits that
  // default, which must not be stored as an override.
  EXPECT_EQ(dialog()->color(), "#E91E63");
  EXPECT_EQ(dialog()->labelInput()->edit()->placeholderText(), "Leave empty to reset to default name");
  confirm("Gifts");
  EXPECT_EQ(configValue("income_source_type_labels"), R"({"gift":"Gifts"})");
  // The unchanged colour is the default: no colour override is kept.
  EXPECT_EQ(appConfigDao(db()).getSourceTypeColors().size(), 0);
  QWidget* gift = typeRow(s, "builtInType_gift");
  EXPECT_EQ(gift->findChild<QLabel*>("typeLabel")->text(), "Gifts");
  EXPECT_EQ(subtitle(gift), "Custom name");
  EXPECT_NE(gift->findChild<QToolButton*>("resetType"), nullptr);

  // The default label again, or an empty one, removes the member.
  for (const QString& again : {QString("Gift"), QString()}) {
    // The override is stored again on each pass because the pass before has removed it.
    appConfigDao(db()).setSourceTypeLabel("gift", "Gifts");
    s = openTypes();
    s->editBuiltIn("gift");
    pumpEvents();
    confirm(again);
    // Removing the last member leaves an empty JSON object under the key.
    EXPECT_EQ(configValue("income_source_type_labels"), "{}");
    EXPECT_EQ(subtitle(typeRow(s, "builtInType_gift")), "");
  }

  // Reset to defaults drops both overrides without asking.
  appConfigDao(db()).setSourceTypeLabel("gift", "Gifts");
  // This differs from the default #E91E63, so it counts as an override, and the subtitle names
  // both changes with the label first.
  appConfigDao(db()).setSourceTypeColor("gift", "#123456");
  s = openTypes();
  EXPECT_EQ(subtitle(typeRow(s, "builtInType_gift")), "Custom name, Custom color");
  click(typeRow(s, "builtInType_gift")->findChild<QToolButton*>("resetType"));
  pumpEvents();
  EXPECT_EQ(topOverlay(window.get()), nullptr);
  EXPECT_TRUE(appConfigDao(db()).getSourceTypeLabels().isEmpty());
  EXPECT_TRUE(appConfigDao(db()).getSourceTypeColors().isEmpty());
  EXPECT_EQ(typeRow(s, "builtInType_gift")->findChild<QLabel*>("typeLabel")->text(), "Gift");
}

TEST_F(IncomeTypesTest, ColourOverridesAreKeptOnlyWhenNotTheDefault) {
  // This is the default of "gift" but not of "bonus". An override is judged only against the
  // default of its own type, so it counts as custom here.
  appConfigDao(db()).setSourceTypeColor("bonus", "#E91E63");
  MoneyReceivedTypesScreen* s = openTypes();
  EXPECT_EQ(subtitle(typeRow(s, "builtInType_bonus")), "Custom color");
  s->editBuiltIn("bonus");
  pumpEvents();
  EXPECT_EQ(dialog()->color(), "#E91E63");
  // Both values are the defaults for "bonus": the colour override is dropped and no label override
  // is created.
  confirm("Bonus", QString("#FF5722"));
  EXPECT_TRUE(appConfigDao(db()).getSourceTypeColors().isEmpty());
  EXPECT_TRUE(appConfigDao(db()).getSourceTypeLabels().isEmpty());

  s->editBuiltIn("bonus");
  pumpEvents();
  confirm("Bonus", QString("#E91E63"));
  EXPECT_EQ(configValue("income_source_type_colors"), R"({"bonus":"#E91E63"})");
}

TEST_F(IncomeTypesTest, AddingEditingAndDeletingCustomTypes) {
  MoneyReceivedTypesScreen* s = openTypes();
  EXPECT_EQ(s->findChildren<QWidget*>(QRegularExpression("^customType_")).size(), 0);
  s->addCustomType();
  pumpEvents();
  // A blank label keeps the add dialog open.
  confirm("   ");
  ASSERT_NE(dialog(), nullptr);
  // The key is still absent, so the rejected attempt wrote nothing, not even an empty list.
  EXPECT_EQ(configValue("income_custom_source_types"), std::nullopt);
  confirm("Rent share");
  EXPECT_EQ(dialog(), nullptr);
  // The code is "custom_" followed by the time of saving. The comparison holds only while now()
  // gives the same value here as it did during confirm.
  const QString code = QString("custom_%1").arg(now());
  // No colour was passed to confirm, so the stored #4A90D9 is the one the add dialog starts with.
  EXPECT_EQ(configValue("income_custom_source_types"),
            QString(R"([{"code":"%1","label":"Rent share","color":"#4A90D9"}])").arg(code));
  QWidget* added = typeRow(s, "customType_" + code);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(subtitle(added), "Custom type");

  // An empty label changes nothing; a new one keeps the code and other members.
  s->editCustom(code);
  pumpEvents();
  confirm("");
  // An empty label closes the edit dialog, whereas the blank one above kept the add dialog open.
  EXPECT_EQ(dialog(), nullptr);
  // This reads the settings held by the screen; the next check after the second edit reads the
  // stored text.
  EXPECT_EQ(s->settings().custom.front().value("label"), "Rent share");
  s->editCustom(code);
  pumpEvents();
  confirm("Rent split", QString("#26C6DA"));
  EXPECT_EQ(configValue("income_custom_source_types"),
            QString(R"([{"code":"%1","label":"Rent split","color":"#26C6DA"}])").arg(code));

  // Deleting asks nothing and leaves rows with the code alone.
  addReceived("M1", "Roomie", code, now());
  click(typeRow(s, "customType_" + code)->findChild<QToolButton*>("deleteType"));
  pumpEvents();
  // The key remains with an empty list, unlike the state before the first type was added.
  EXPECT_EQ(configValue("income_custom_source_types"), "[]");
  EXPECT_EQ(typeRow(s, "customType_" + code), nullptr);
  // The money row still carries the deleted code, so readers of such rows can meet a code that is
  // in no list.
  EXPECT_EQ(row("M1").sourceType, code);
}

TEST_F(IncomeTypesTest, FailedWritesAreLoggedAndChangeNothingShown) {
  MoneyReceivedTypesScreen* s = openTypes();
  // Writes start failing only after the screen has loaded, so the failure hits the save alone.
  failWritesTo("app_config");
  s->addCustomType();
  pumpEvents();
  confirm("Rent share");
  EXPECT_TRUE(s->settings().custom.isEmpty());
  // The error may be logged after confirm returns, hence the wait. Exactly one entry is expected
  // for the one failed save.
  EXPECT_TRUE(waitFor([&] { return loggedErrors() == 1; }));
  // Writes are allowed again before the fixture is torn down.
  allowWritesTo("app_config");
}

TEST_F(IncomeTypesTest, UnreadableColoursResolvePerReader) {
  // The DAO stores the text unchecked, so each reader has to cope with a colour it cannot parse.
  appConfigDao(db()).setSourceTypeColor("gift", "not a colour");
  appConfigDao(db()).saveCustomSourceTypes({{{"code", "custom_1"}, {"label", "No colour"}},
                                            {{"code", "custom_2"}, {"label", "Bad"}, {"color", "#zz"}},
                                            {{"code", "custom_3"}, {"label", "Teal"}, {"color", "#26C6DA"}}});
  const SourceTypeSettings settings = SourceTypeSettings::load(appConfigDao(db()));
  // The types screen's reader falls back to the type's own default, #E91E63 with full alpha.
  EXPECT_EQ(settings.builtInColor(*findBuiltInSourceType("gift")), 0xFFE91E63u);  // the types screen
  const std::vector<SourceTypeChoice> choices = sourceTypeChoices(settings);
  // Built-in types fill indexes 0 to 11 and the three custom ones follow at 12 to 14 in stored
  // order.
  ASSERT_EQ(choices.size(), 15u);
  EXPECT_EQ(choices[1].color, 0xFF9E9E9Eu);  // the form shows grey
  EXPECT_EQ(choices[0].label, "From a Person");
  EXPECT_EQ(choices[11].code, "other");
  // A missing colour (index 12) and an unreadable one (index 13) both become the same grey.
  EXPECT_EQ(choices[12].color, 0xFF9E9E9Eu);
  EXPECT_EQ(choices[13].color, 0xFF9E9E9Eu);
  EXPECT_EQ(choices[14].color, 0xFF26C6DAu);
  EXPECT_EQ(choices[14].label, "Teal");
  // Members other than the three keep their place after them, by name.
  appConfigDao(db()).saveCustomSourceTypes({{{"zeta", "1"}, {"color", "#111111"}, {"code", "c"}, {"label", "L"},
                                             {"alpha", "2"}}});
  // The input order does not matter: code, label and color come first, then alpha before zeta.
  EXPECT_EQ(configValue("income_custom_source_types"),
            R"([{"code":"c","label":"L","color":"#111111","alpha":"2","zeta":"1"}])");
}

TEST_F(IncomeTypesTest, TheFormListsTheResolvedTypes) {
  appConfigDao(db()).setSourceTypeLabel("gift", "Gifts");
  appConfigDao(db()).saveCustomSourceTypes({{{"code", "custom_9"}, {"label", "Rent share"}, {"color", "#4A90D9"}}});
  AddEditMoneyReceivedScreen* s = open();
  // The choices are loaded after the form opens, so the combo is read only once all 13 are there.
  ASSERT_TRUE(waitFor([&] { return s->typeChoices().size() == 13; }));
  pumpEvents();
  QComboBox* combo = s->typeMenu()->combo();
  ASSERT_EQ(combo->count(), 13);
  EXPECT_EQ(combo->itemText(1), "Gifts");
  EXPECT_EQ(combo->itemText(12), "Rent share");
  // The item shows the label but carries the code as its data, so renaming a type does not alter
  // what identifies it.
  EXPECT_EQ(combo->itemData(12).toString(), "custom_9");
}

// These checks use no fixture, so the theme is set up here before any colour or widget is used.
TEST(IncomeTypeDialogMarks, CheckMarkAndCustomCircle) {
  ensureTheme();
  // The lighter swatch takes a translucent black mark: 0.87 * 255 = 221.85, cut to alpha 221. The
  // blue one below takes opaque white.
  EXPECT_EQ(checkMarkColorOn(QColor("#E8A838")), QColor(0, 0, 0, int(0.87 * 255)));
  EXPECT_EQ(checkMarkColorOn(QColor("#4A90D9")), QColor(255, 255, 255));
  // #4A90D9 has a swatch of its own, so that swatch carries the mark and the custom circle shows
  // no text.
  IncomeTypeDialog palette({true, QString(), "#4A90D9", QString()});
  pumpEvents();
  auto* chosen = palette.findChild<SwatchButton*>("swatch4A90D9");
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->hasCheckMark());
  EXPECT_FALSE(palette.findChild<SwatchButton*>("swatchCustom")->colorText().has_value());
  // #123456 matches no palette swatch. The custom circle shows its code instead, and no swatch is
  // marked.
  IncomeTypeDialog custom({false, "X", "#123456", QString()});
  pumpEvents();
  EXPECT_EQ(custom.findChild<SwatchButton*>("swatchCustom")->colorText(), "#123456");
  for (SwatchButton* b : custom.findChildren<SwatchButton*>()) EXPECT_FALSE(b->hasCheckMark());
}

TEST_F(PayeesTest, ListsInCodePointOrderAndHidesAndShows) {
  // Opened before any row exists, to reach the empty message.
  MoneyReceivedPayeesScreen* s = openPayees();
  EXPECT_EQ(s->findChild<QLabel*>("payeesEmpty")->text(),
            "No person payees yet. Add money received from a person to see names here.");
  addReceived("1", "alice", "person", 1);
  addReceived("2", "Bob", "person", 2);
  addReceived("3", "Carol", "person", 3);
  // The second Carol must not add a row. Gifty is left out for its type, and Zed for the final
  // flag, which marks the row as hidden.
  addReceived("4", "Carol", "person", 4);
  addReceived("5", "Gifty", "gift", 5);
  addReceived("6", "Zed", "person", 6, true);
  s = openPayees();
  // Upper case sorts before lower case: B is 66, C is 67 and a is 97, so "alice" comes last.
  EXPECT_EQ(rowNames(s), (QStringList{"Bob", "Carol", "alice"}));
  EXPECT_EQ(s->findChild<QLabel*>("shownHeading")->text(), "IN SUGGESTIONS (3)");
  // The hidden heading is not created at all while nobody is hidden.
  EXPECT_EQ(s->findChild<QLabel*>("hiddenHeading"), nullptr);

  click(rowOf(s, "Bob")->findChild<QToolButton*>("hidePayee"));
  pumpEvents();
  EXPECT_EQ(configValue("income_suppressed_payees"), R"(["Bob"])");
  EXPECT_EQ(snackText(window.get()), "\"Bob\" removed from suggestions");
  EXPECT_EQ(s->findChild<QLabel*>("hiddenHeading")->text(), "HIDDEN FROM SUGGESTIONS (1)");
  EXPECT_NE(rowOf(s, "Bob")->findChild<QToolButton*>("showPayee"), nullptr);
  EXPECT_FALSE(personSuggestions(db()).contains("Bob"));
  // Hiding affects suggestions only; Bob's money row stays.
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE source = 'Bob'"), 1);

  // Hiding appends; showing again removes without a message.
  click(rowOf(s, "alice")->findChild<QToolButton*>("hidePayee"));
  pumpEvents();
  EXPECT_EQ(configValue("income_suppressed_payees"), R"(["Bob","alice"])");
  Snackbar::current(window.get())->hide();
  click(rowOf(s, "Bob")->findChild<QToolButton*>("showPayee"));
  pumpEvents();
  EXPECT_EQ(configValue("income_suppressed_payees"), R"(["alice"])");
  click(rowOf(s, "Bob")->findChild<QToolButton*>("hidePayee"));
  pumpEvents();
  // Bob was first in the list before and now goes to the end, so the stored order follows the
  // latest hiding and not the alphabet.
  EXPECT_EQ(configValue("income_suppressed_payees"), R"(["alice","Bob"])");
}

// Four rows start as "Jon", but only 1 and 2 are visible person rows. Row 3 has another type and
// row 4 is archived.
TEST_F(PayeesTest, RenamingTrimsMergesAndKeepsHiddenNamesHidden) {
  addReceived("1", "Jon", "person", 1);
  addReceived("2", "Jon", "person", 2);
  addReceived("3", "Jon", "gift", 3);
  addReceived("4", "Jon", "person", 4, true);
  addReceived("5", "John", "person", 5);
  // "Ghost" has no money row, so it checks that a stored name without a payee survives a rename.
  appConfigDao(db()).setSuppressedPayees({"Jon", "Ghost"});
  MoneyReceivedPayeesScreen* s = openPayees();

  // Cancel, blank and the same name change nothing and say nothing.
  renameVia(s, "Jon", "Johnny", false);
  renameVia(s, "Jon", "   ");
  // The name is trimmed before it is compared, so " Jon " counts as unchanged.
  renameVia(s, "Jon", " Jon ");
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE source = 'Jon'"), 4);
  EXPECT_EQ(snackText(window.get()), "");

  renameVia(s, "Jon", " John ");
  EXPECT_EQ(snackText(window.get()), "Renamed to \"John\"");
  // Rows 1 and 2 join row 5, which already had the name: 2 + 1 = 3.
  EXPECT_EQ(count("SELECT COUNT(*) FROM money_received WHERE source = 'John' AND source_type = 'person' AND "
                  "is_hidden = 0"),
            3);
  // Other types and archived rows keep their name.
  EXPECT_EQ(row("3").source, "Jon");
  EXPECT_EQ(row("4").source, "Jon");
  EXPECT_EQ(rowNames(s), QStringList{"John"});
  // The hidden name moved to the merged payee; an unknown one stays stored.
  EXPECT_EQ(configValue("income_suppressed_payees"), R"(["Ghost","John"])");
  // John was shown before the merge. He is hidden now because Jon was, so a merge never brings a
  // hidden name back into suggestions.
  EXPECT_NE(rowOf(s, "John")->findChild<QToolButton*>("showPayee"), nullptr);
}

TEST(PayeeLists, HiddenListStaysOrderedWithoutDuplicates) {
  // Hiding a name that is already listed moves it to the end instead of adding it twice.
  EXPECT_EQ(withPayeeHidden({"A", "B"}, "A"), (QStringList{"B", "A"}));
  EXPECT_EQ(withPayeeShown({"A", "B"}, "A"), QStringList{"B"});
  // The old name is taken out and the new one goes to the end, not into the old position.
  EXPECT_EQ(withPayeeRenamed({"A", "B"}, "A", "C"), (QStringList{"B", "C"}));
  // The target is already hidden, so it must appear once.
  EXPECT_EQ(withPayeeRenamed({"A", "B"}, "A", "B"), QStringList{"B"});
  // "A" was not hidden, so renaming it must not hide "C".
  EXPECT_EQ(withPayeeRenamed({"B"}, "A", "C"), QStringList{"B"});
}
