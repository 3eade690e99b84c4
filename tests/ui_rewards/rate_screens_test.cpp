// The rate form and both rate lists on a real database: what each save
// writes, the rewards note after every change, failures, pending copies and
// the dialog mode's form per rate.
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "features/credit_cards/ui/components/add_edit_rate_sheet.h"
#include "features/credit_cards/ui/components/reward_rate_rows.h"
#include "rewards_ui_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/form_screen_shell.h"

namespace cw {
namespace {

using test::visibleChild;
using test::visibleChildren;

// Adds, edits and removes rates through the two list screens and their form, then reads the
// outcome back. Tests on saved rates go from startAdd() or startEdit() through changes in the form
// to save(), and pump events before they look at the list, the row or the card's rewards note. In
// page mode the form is a separate sheet found in the window; in dialog mode it is embedded in the
// list screen. The pending screen has the same form but hands its whole list to a callback and
// leaves the rates table alone.
class RateScreens : public test::RewardsUiTest {
 protected:
  QString card;
  void SetUp() override {
    RewardsUiTest::SetUp();
    card = addCard(QStringLiteral("Sapphire"));
  }
  // Searches the window anew on each call and gives null when no sheet is visible, so tests also
  // use it to see that the form has closed. A pointer kept from before a successful save must not
  // be used again.
  AddEditRateSheet* sheet() const { return visibleChild<AddEditRateSheet>(window.get(), "AddEditRateSheet"); }
  // Dialog mode gets a wide window of 1200 and page mode a narrow one of 420.
  ManageRewardRatesScreen* openRates(bool asDialog = false) {
    shownWindow(asDialog ? 1200 : 420);
    auto* s = pushScreen(new ManageRewardRatesScreen(card, QStringLiteral("Sapphire"), asDialog, model));
    return s;
  }
  // Adds one rate in page mode. The extra text matters only for the two templates with a text
  // field of their own and is ignored for the rest. A failed assertion in here leaves this helper
  // but not the calling test.
  void pickAndSave(ManageRewardRatesScreen* s, int templ, const QString& extra = {}) {
    s->startAdd();
    pumpEvents();
    ASSERT_NE(sheet(), nullptr);
    // The template is picked before the text is typed, because changing the template empties the
    // label field.
    sheet()->selectTemplate(templ);
    if (templ == kOtherTemplate) sheet()->labelField()->setText(extra);
    if (templ == kGasStationsTemplate) sheet()->stationsField()->setText(extra);
    sheet()->save();
    pumpEvents();
  }
  // Joins title and badge so one comparison covers both, for example "Everything Else|2x mi".
  QStringList rowTitles(QWidget* s) const {
    QStringList out;
    for (RateRowView* r : visibleChildren<RateRowView>(s)) out << r->titleText() + QLatin1Char('|') + r->badgeText();
    return out;
  }
};

TEST_F(RateScreens, TemplatesLinkCategoriesByNameOrStoreTheSite) {
  const QString groceries = addCategory(QStringLiteral("groceries"));
  auto* s = openRates();
  // Counted after "groceries" was added, so the comparison below sees only what the saves create.
  const qint64 categoriesBefore = count("SELECT COUNT(*) FROM categories");

  pickAndSave(s, 0);  // "Groceries" reuses the category differing in case
  EXPECT_EQ(sheet(), nullptr) << "the sheet closes after saving";
  ASSERT_EQ(s->rates().size(), 1u);
  EXPECT_EQ(s->rates()[0].categoryId, groceries);
  EXPECT_EQ(s->rates()[0].siteName, std::nullopt);
  EXPECT_EQ(rewardsNote(card), "1% groceries");

  pickAndSave(s, 9);  // "Wholesale Clubs" is a site template
  pickAndSave(s, 12);  // "Everything Else" makes a category of that name
  pickAndSave(s, kGasStationsTemplate, QStringLiteral("Shell"));
  // Of the four saves only "Everything Else" adds a category: "Groceries" finds an existing one,
  // and the two site templates store a site name instead.
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), categoriesBefore + 1);
  // Sorting by rowid after the time keeps the order of saving even when two saves carry the same
  // time. The left join keeps the site rates, which have no category.
  const auto rows = db().customSelect(
      QStringLiteral("SELECT rr.reward_type, rr.site_name, c.name AS cat FROM cc_reward_rates rr LEFT JOIN categories c "
                     "ON c.id = rr.category_id ORDER BY rr.last_modified, rr.rowid"),
      {});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].text("reward_type"), "site");
  EXPECT_EQ(rows[1].textOrNull("site_name"), "Wholesale Clubs");
  EXPECT_EQ(rows[1].textOrNull("cat"), std::nullopt);
  EXPECT_EQ(rows[2].textOrNull("cat"), "Everything Else");
  EXPECT_EQ(rows[3].textOrNull("site_name"), "Gas - Shell");
  EXPECT_EQ(rowTitles(s).size(), 4);
  // Checks only that the screen shows the text the summary function gives for its rates, not the
  // wording itself.
  EXPECT_EQ(visibleChild<QLabel>(s, "aiSummaryText")->text(), rewardRatesSummary(s->rates()));
}

TEST_F(RateScreens, EditClearsTheSiteAddressKeepsTheTypeAndRebuildsTheNote) {
  const QString dining = addCategory(QStringLiteral("Dining & Restaurants"));
  // The row is mixed on purpose: type "site" with a category, a site name and an address. The
  // category name wins as label, so the form opens on the dining template.
  const QString id = cards().insertRewardRate({card, QStringLiteral("site"), 3.0, dining, QStringLiteral("Old"),
                                               QStringLiteral("https://x.example"), std::nullopt, "percent"});
  auto* s = openRates();
  ASSERT_EQ(s->rates().size(), 1u);
  s->startEdit(s->rates()[0]);
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->categoryBox()->text(), "Dining & Restaurants");
  EXPECT_EQ(sheet()->templateChip(0), nullptr) << "no template chips while editing";
  // The chips are hidden, yet the state still holds the template matching the category's name, and
  // saving uses it.
  EXPECT_EQ(sheet()->state().templateIndex, 3);
  sheet()->setSliderValue(4.5);
  // The blanks at both ends are trimmed on saving, as the stored "via portal" shows.
  sheet()->noteField()->setText(QStringLiteral(" via portal "));
  EXPECT_EQ(sheet()->saveButton()->text(), "Save Changes");
  sheet()->save();
  pumpEvents();
  const QueryRow r = rateRow(id);
  EXPECT_EQ(r.textOrNull("site_url"), std::nullopt);
  EXPECT_EQ(r.textOrNull("site_name"), std::nullopt) << "a category template drops the site name";
  // The type is kept as it was, although the same save made this a plain category rate by dropping
  // the site name.
  EXPECT_EQ(r.text("reward_type"), "site");
  EXPECT_EQ(r.textOrNull("notes"), "via portal");
  EXPECT_DOUBLE_EQ(r.real("reward_percent"), 4.5);
  EXPECT_EQ(rewardsNote(card), "4.5% Dining & Restaurants");
}

TEST_F(RateScreens, RateWithoutCategoryOrSiteKeepsBothWhenEdited) {
  const QString id = addRate(card, 2, std::nullopt, std::nullopt, QStringLiteral("miles"));
  auto* s = openRates();
  EXPECT_EQ(rowTitles(s), QStringList{"Everything Else|2x mi"});
  s->startEdit(s->rates()[0]);
  pumpEvents();
  EXPECT_EQ(sheet()->categoryBox()->text(), "Everything Else");
  // No template is chosen even though the box reads "Everything Else". An edit may be saved like
  // this, while a new rate would be refused.
  EXPECT_EQ(sheet()->state().templateIndex, std::nullopt);
  sheet()->setUnit(QStringLiteral("points"));
  sheet()->save();
  pumpEvents();
  const QueryRow r = rateRow(id);
  EXPECT_EQ(r.textOrNull("category_id"), std::nullopt);
  EXPECT_EQ(r.text("reward_unit"), "points");
  EXPECT_EQ(rewardsNote(card), "2x pts Everything Else");
  // Saving must not turn the displayed title into a category. Picking the template of that name
  // would create one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE name = 'Everything Else'"), 0);
}

TEST_F(RateScreens, AnUntouchedOffGridValueOpensAndSavesAsOneDecimal) {
  // 1.33 is not one of the slider's half steps, so the form has to open in custom mode.
  const QString id = addRate(card, 1.33, addCategory(QStringLiteral("Travel")));
  auto* s = openRates();
  s->startEdit(s->rates()[0]);
  pumpEvents();
  EXPECT_TRUE(sheet()->state().customMode);
  EXPECT_EQ(sheet()->customField()->text(), "1.3");
  EXPECT_FALSE(sheet()->slider()->isVisibleTo(sheet()));
  sheet()->save();
  pumpEvents();
  // Saving without a change still writes the one decimal shown in the field, so 1.33 is replaced
  // by 1.3.
  EXPECT_DOUBLE_EQ(rateRow(id).real("reward_percent"), 1.3);
  EXPECT_EQ(rewardsNote(card), "1.3% Travel");
}

TEST_F(RateScreens, FormInteractionsAndRefusals) {
  auto* s = openRates();
  s->startAdd();
  pumpEvents();
  // The pointer can be kept through the refused saves below, since a refusal leaves the form open.
  // Only the last save succeeds.
  AddEditRateSheet* f = sheet();
  f->save();
  EXPECT_EQ(snack(), "Select a reward category");
  f->selectTemplate(kOtherTemplate);
  EXPECT_TRUE(f->labelField()->isVisibleTo(f));
  f->save();
  EXPECT_EQ(snack(), "Enter a label for this reward");
  f->labelField()->setText(QStringLiteral("Zoo"));
  f->selectTemplate(kGasStationsTemplate);
  // Also keeps "Zoo" from coming back if the custom label template is picked again.
  EXPECT_EQ(f->labelField()->text(), "") << "another template empties the label";
  EXPECT_TRUE(f->stationsField()->isVisibleTo(f));

  // The slider label switches to custom mode with the slider's value.
  f->setSliderValue(3.5);
  EXPECT_EQ(f->sliderLabel()->text(), "3.5%");
  f->setUnit(QStringLiteral("miles"));
  // Changing the unit changes the wording only; the value stays 3.5.
  EXPECT_EQ(f->sliderLabel()->text(), "3.5x miles");
  f->sliderLabel()->click();
  EXPECT_TRUE(f->state().customMode);
  // The field starts from the slider's value, so switching modes does not lose the rate.
  EXPECT_EQ(f->customField()->text(), "3.5");
  EXPECT_EQ(f->modeToggle()->text(), "Use common rates (0.5 - 15)");

  // 60 typed as miles stays when the unit becomes percent; saving refuses it.
  f->customField()->clear();
  // The limit of 50 applies to percent only, so 60 can be typed while the unit is miles.
  test::RewardsUiTest::typeInto(f->customField(), QStringLiteral("60"));
  EXPECT_EQ(f->customField()->text(), "60");
  f->setUnit(QStringLiteral("percent"));
  EXPECT_EQ(f->customField()->text(), "60");
  // The typing filter checks edits and not text already there, so the save has to check the range
  // again.
  f->save();
  EXPECT_EQ(snack(), "Enter a valid reward percent (0.01 - 50)");
  // In percent mode typing past 50 or a fifth decimal is refused.
  f->customField()->clear();
  test::RewardsUiTest::typeInto(f->customField(), QStringLiteral("55"));
  // The first 5 is accepted; the second would make 55, above 50, and is dropped.
  EXPECT_EQ(f->customField()->text(), "5");
  f->customField()->clear();
  test::RewardsUiTest::typeInto(f->customField(), QStringLiteral("1.23456"));
  // Five digits after the point were typed. The 6 is refused because four decimals are the most
  // allowed.
  EXPECT_EQ(f->customField()->text(), "1.2345");

  // Back to the slider empties the field and saves the slider's value.
  f->modeToggle()->click();
  EXPECT_FALSE(f->state().customMode);
  EXPECT_EQ(f->customField()->text(), "");
  f->save();
  pumpEvents();
  ASSERT_EQ(s->rates().size(), 1u);
  // The slider kept its 3.5 from before custom mode, and none of the numbers typed in between are
  // saved.
  EXPECT_DOUBLE_EQ(s->rates()[0].rewardPercent, 3.5);
  // No station was entered, so the template's own label is stored as the site name.
  EXPECT_EQ(s->rates()[0].siteName, "Gas - Specific Stations");
  EXPECT_EQ(s->rates()[0].rewardType, "site");
}

TEST_F(RateScreens, AFailedWriteKeepsTheFormAndItsInput) {
  auto* s = openRates();
  // Taken before the save, so a category added by the failed save would show as a difference at
  // the end.
  const qint64 categoriesBefore = count("SELECT COUNT(*) FROM categories");
  // Set before the form opens, so the rate's insert fails while the other tables can still be
  // written.
  failWritesOf(QStringLiteral("cc_reward_rates"));
  s->startAdd();
  pumpEvents();
  sheet()->selectTemplate(4);
  sheet()->noteField()->setText(QStringLiteral("portal"));
  sheet()->save();
  pumpEvents();
  ASSERT_NE(sheet(), nullptr) << "the form stays open";
  EXPECT_TRUE(snack().startsWith(QStringLiteral("Error: "))) << snack().toStdString();
  EXPECT_EQ(sheet()->noteField()->text(), "portal");
  // The saving flag and the button must be reset after a failure, or the user could not try again
  // with the input that was kept.
  EXPECT_FALSE(sheet()->isSaving());
  EXPECT_TRUE(sheet()->saveButton()->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_reward_rates"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), categoriesBefore) << "the write is one transaction";
  // The failure is logged as well as shown. The pattern matches the start only, as details of the
  // error may follow.
  EXPECT_GE(count("SELECT COUNT(*) FROM error_log WHERE message LIKE 'Error saving reward rate%'"), 1);
}

TEST_F(RateScreens, RemoveAsksFirstThenHidesTheRateAndRebuildsTheNote) {
  addRate(card, 3, addCategory(QStringLiteral("Dining")));
  const QString keep = addRate(card, 1);
  auto* s = openRates();
  EXPECT_EQ(rewardsNote(card), "3% Dining | 1% Everything Else");
  // A copy and not a reference, because the list changes once the rate is removed. The larger
  // value comes first, so index 0 is the 3% rate.
  const CcRewardRateRow dining = s->rates()[0];
  ModalOverlay* ask = s->confirmRemove(dining);
  ASSERT_NE(ask, nullptr);
  ASSERT_NE(test::buttonWithText(ask, "Cancel"), nullptr);
  test::buttonWithText(ask, "Cancel")->click();
  pumpEvents();
  // Cancel must leave both rates in the list; the same row is then used to ask again.
  EXPECT_EQ(s->rates().size(), 2u);
  ask = s->confirmRemove(dining);
  test::buttonWithText(ask, "Remove")->click();
  pumpEvents();
  ASSERT_EQ(s->rates().size(), 1u);
  EXPECT_EQ(s->rates()[0].id, keep);
  // Removal only marks the row hidden. It stays in the table, and the list and the note both leave
  // it out.
  EXPECT_EQ(rateRow(dining.id).integer("is_hidden"), 1);
  EXPECT_EQ(rewardsNote(card), "1% Everything Else");
  // A row's menu starts the same removal.
  visibleChildren<RateRow>(s).front()->removeAction()->trigger();
  pumpEvents();
  ASSERT_NE(test::topOverlay(window.get()), nullptr);
  test::buttonWithText(test::topOverlay(window.get()), "Remove")->click();
  pumpEvents();
  EXPECT_TRUE(s->rates().empty());
  // With the last rate gone the note becomes null, not an empty text.
  EXPECT_EQ(rewardsNote(card), std::nullopt);
  EXPECT_NE(visibleChild(s, "RewardRatesEmptyState"), nullptr);
  // Without rates there is nothing to link, so the button is disabled.
  EXPECT_FALSE(s->autoLinkButton()->isEnabled());
}

TEST_F(RateScreens, DialogModeBuildsTheFormAfreshForEachRate) {
  const QString a = addRate(card, 5, addCategory(QStringLiteral("Travel")), std::nullopt, "percent",
                            QStringLiteral("note A"));
  const QString b = addRate(card, 2, addCategory(QStringLiteral("Streaming")), std::nullopt, "points",
                            QStringLiteral("note B"));
  auto* s = openRates(true);
  EXPECT_EQ(s->headerTitle(), "Sapphire - Rewards");
  // Looks a rate up by id, since its position depends on its value. It returns a copy, or an empty
  // row when the id is not listed.
  const auto find = [&](const QString& id) {
    for (const auto& r : s->rates())
      if (r.id == id) return r;
    return CcRewardRateRow{};
  };
  s->startEdit(find(a));
  pumpEvents();
  ASSERT_TRUE(s->showingForm());
  // The form's key is the id of the rate, so going from one rate to another changes the key and
  // calls for a new form.
  EXPECT_EQ(s->formKey(), a);
  EXPECT_EQ(s->headerTitle(), "Edit Reward Rate");
  EXPECT_EQ(s->embeddedForm()->noteField()->text(), "note A");
  // Left unsaved on purpose. If the form were reused, this text would appear for the next rate in
  // place of "note B".
  s->embeddedForm()->noteField()->setText(QStringLiteral("typed, not saved"));
  s->backToList();
  pumpEvents();
  EXPECT_FALSE(s->showingForm());
  EXPECT_EQ(s->headerTitle(), "Sapphire - Rewards");
  s->startEdit(find(b));
  pumpEvents();
  EXPECT_EQ(s->formKey(), b);
  EXPECT_EQ(s->embeddedForm()->noteField()->text(), "note B");
  EXPECT_EQ(s->embeddedForm()->state().unit, "points");
  EXPECT_EQ(s->embeddedForm()->categoryBox()->text(), "Streaming");
  s->embeddedForm()->setSliderValue(6);
  s->embeddedForm()->save();
  pumpEvents();
  EXPECT_FALSE(s->showingForm()) << "saving goes back to the list";
  // The slider moved Streaming from 2 to 6, so it now comes before Travel at 5. Travel's unsaved
  // note had no effect.
  EXPECT_EQ(rewardsNote(card), "6x pts Streaming | 5% Travel");
  s->startAdd();
  pumpEvents();
  EXPECT_EQ(s->headerTitle(), "Add Reward Rate");
  EXPECT_EQ(s->embeddedForm()->noteField()->text(), "");
  // The chips are back for a new rate; they are missing only while editing.
  EXPECT_NE(s->embeddedForm()->templateChip(0), nullptr);
}

class PendingScreens : public test::RewardsUiTest {
 protected:
  // Each list handed over is appended, so the size counts the changes and the last entry is the
  // newest state.
  std::vector<std::vector<PendingRewardRate>> received;
  PendingRatesOverviewScreen* open(std::vector<PendingRewardRate> rates, bool asDialog = false) {
    shownWindow(asDialog ? 1200 : 420);
    return pushScreen(new PendingRatesOverviewScreen(
        QString(), std::move(rates), [this](const std::vector<PendingRewardRate>& r) { received.push_back(r); },
        asDialog));
  }
  AddEditRateSheet* sheet() const { return visibleChild<AddEditRateSheet>(window.get(), "AddEditRateSheet"); }
};

TEST_F(PendingScreens, EveryChangeHandsAFreshCopyAndStaleEditsDoNothing) {
  const PendingRewardRate groceries{"category", 4, "Groceries", "percent", QStringLiteral("up to $6k")};
  auto* s = open({groceries});
  EXPECT_EQ(s->headerTitle(), "New Card - Rewards");
  s->startAdd();
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  sheet()->selectTemplate(9);
  sheet()->setUnit(QStringLiteral("points"));
  sheet()->setSliderValue(2);
  sheet()->save();
  pumpEvents();
  EXPECT_EQ(sheet(), nullptr);
  ASSERT_EQ(received.size(), 1u);
  const PendingRewardRate clubs{"site", 2, "Wholesale Clubs", "points", std::nullopt};
  // The new rate is appended after the existing one, and the callback gets the complete list, not
  // just the change.
  EXPECT_EQ(received[0], (std::vector<PendingRewardRate>{groceries, clubs}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM cc_reward_rates"), 0) << "pending rates write nothing";
  // Empties the test's own copy to show that the screen's list does not depend on it.
  received[0].clear();
  EXPECT_EQ(s->rates().size(), 2u) << "the handed list is a copy";

  // A page-mode edit of index 1 replaces it.
  s->startEdit(1);
  pumpEvents();
  EXPECT_EQ(sheet()->categoryBox()->text(), "Wholesale Clubs");
  sheet()->setSliderValue(3);
  sheet()->save();
  pumpEvents();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_DOUBLE_EQ(received[1][1].rewardPercent, 3);

  // The list has two rates, so index 7 lies outside it. The call must neither change the list nor
  // report one.
  s->replaceAt(7, groceries);
  EXPECT_EQ(received.size(), 2u) << "a stale index does nothing";
  // The save above ended the edit, so there is no position left for the update to replace.
  s->update(groceries);
  EXPECT_EQ(received.size(), 2u) << "no index being edited";

  // The front row is the groceries rate; after its removal "Wholesale Clubs" moves up to index 0.
  visibleChildren<PendingRateRow>(s).front()->removeAction()->trigger();
  pumpEvents();
  EXPECT_EQ(test::topOverlay(window.get()), nullptr) << "no confirmation for a pending rate";
  ASSERT_EQ(received.size(), 3u);
  ASSERT_EQ(received[2].size(), 1u);
  EXPECT_EQ(received[2][0].label, "Wholesale Clubs");
}

TEST_F(PendingScreens, AnEmptyLabelCannotBeSavedAndDialogKeysFollowTheIndex) {
  auto* s = open({{"category", 1.33, "", "percent", std::nullopt}, {"category", 2, "Travel", "miles", std::nullopt}},
                 true);
  s->startEdit(0);
  pumpEvents();
  EXPECT_EQ(s->formKey(), "pending-edit-0");
  EXPECT_EQ(s->embeddedForm()->categoryBox()->text(), "Everything Else");
  // Shown with one decimal in the custom field, just as for a saved rate.
  EXPECT_EQ(s->embeddedForm()->customField()->text(), "1.3");
  s->embeddedForm()->save();
  // Editing a pending rate still requires a template, unlike editing a saved rate, which may go
  // without one.
  EXPECT_EQ(snack(), "Select a reward category");
  EXPECT_TRUE(received.empty());
  // Returning to the list drops the refused edit. Nothing has been handed over up to here.
  s->backToList();
  s->startEdit(1);
  pumpEvents();
  // The key contains the position, so the form for index 1 is not the one just used for index 0.
  EXPECT_EQ(s->formKey(), "pending-edit-1");
  EXPECT_EQ(s->embeddedForm()->state().unit, "miles");
  s->embeddedForm()->noteField()->setText(QStringLiteral("on flights"));
  s->embeddedForm()->save();
  pumpEvents();
  ASSERT_EQ(received.size(), 1u);
  // Only index 1 changes: the same type, value, label and unit, now with the typed note.
  EXPECT_EQ(received[0][1], (PendingRewardRate{"category", 2, "Travel", "miles", QStringLiteral("on flights")}));
  EXPECT_FALSE(s->showingForm());
  s->startAdd();
  pumpEvents();
  EXPECT_EQ(s->formKey(), "pending-add");
  s->embeddedForm()->selectTemplate(0);
  s->embeddedForm()->save();
  pumpEvents();
  ASSERT_EQ(received.size(), 2u);
  // The two rates from the start plus the added one, which goes to the end.
  EXPECT_EQ(received[1].size(), 3u);
  EXPECT_EQ(received[1][2].label, "Groceries");
}

}  // namespace
}  // namespace cw
