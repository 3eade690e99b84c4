// The reward screens at a narrow and a wide width, as PNG files under
// test-output/gallery.
#include "features/credit_cards/ui/components/add_edit_rate_sheet.h"
#include "features/credit_cards/ui/rewards_by_category_screen.h"
#include "rewards_ui_fixture.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw {
namespace {

// Draws the reward screens one after another in a single test body that runs once per width. The
// images are saved and not compared with anything, so apart from the few assertions on the dialog,
// a change in looks shows only to someone who opens the files.
class RewardsGallery : public test::RewardsUiTest, public ::testing::WithParamInterface<int> {
 protected:
  QString card;
  // Mixes the cases that lay out differently: a long note, a fractional rate, a site rate, base
  // rates without a category, and two cards sharing Travel.
  void seed() {
    card = addCard(QStringLiteral("Sapphire Preferred"), QStringLiteral("#1565C0"));
    const QString other = addCard(QStringLiteral("Everyday Cash"), QStringLiteral("#2E7D32"));
    const QString travel = addCategory(QStringLiteral("Travel"));
    const QString dining = addCategory(QStringLiteral("Dining & Restaurants"));
    addRate(card, 5, travel, std::nullopt, "points", QStringLiteral("Booked through the card's travel portal"));
    addRate(card, 3, dining, std::nullopt, "points");
    addRate(card, 1, std::nullopt, std::nullopt, "points");
    addRate(other, 2, std::nullopt, QStringLiteral("Gas - Shell, BP"), "percent", std::nullopt,
            QStringLiteral("site"));
    addRate(other, 1.5, std::nullopt);
    addRate(other, 3, travel);
  }
  // Keeps the two runs from overwriting each other's files: 420 gives "rewards_list_page_narrow",
  // 1100 gives "rewards_list_page_wide". The limit of 700 is repeated in the test body and has to
  // change in both places.
  QString suffix() const { return GetParam() < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }
  void shot(const QString& name) { test::saveGalleryShot(window.get(), QStringLiteral("rewards_") + name + suffix()); }
  // Finishes whatever is open over the window and pumps events, so that the next shot does not
  // show a sheet on its way out.
  void closeOverlays() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    pumpEvents(3);
  }
};

TEST_P(RewardsGallery, Screens) {
  shownWindow(GetParam(), 900);
  const bool wide = GetParam() >= 700;
  // This card never gets a rate, so it still gives an empty list in the dialog shot near the end,
  // after seed() has filled the others.
  const QString empty = addCard(QStringLiteral("Blank Card"));

  auto* rates = pushScreen(new ManageRewardRatesScreen(empty, QStringLiteral("Blank Card"), false, model));
  shot("list_empty_page");
  // Each page is popped before the next is pushed, so the shots start from the same navigator
  // state.
  nav->pop();
  pumpEvents();
  auto* pending = pushScreen(new PendingRatesOverviewScreen(QString(), {}, {}, false));
  shot("pending_empty_page");
  nav->pop();
  pumpEvents();
  (void)rates;
  (void)pending;

  seed();
  pushScreen(new ManageRewardRatesScreen(card, QStringLiteral("Sapphire Preferred"), false, model));
  shot("list_page");
  // The builder is told whether it is to be a dialog and passes that on to the form, so one call
  // covers both widths.
  openAdaptiveSheet(window.get(), [](bool asDialog) -> QWidget* {
    AddEditRateOptions o;
    o.asDialog = asDialog;
    // Does nothing, because the form is only drawn here and never saved.
    o.onPendingAdd = [](const PendingRewardRate&) {};
    auto* s = new AddEditRateSheet(o);
    s->selectTemplate(kGasStationsTemplate);
    return s;
  });
  pumpEvents(3);
  shot("form_add");
  closeOverlays();
  openAdaptiveSheet(window.get(), [](bool asDialog) -> QWidget* {
    AddEditRateOptions o;
    o.asDialog = asDialog;
    // Handing in an existing pending rate opens the form for editing, with its label, value, unit
    // and note to show.
    o.pending = PendingRewardRate{"category", 22, "Amusement Parks", "points", QStringLiteral("Weekends only")};
    o.onPendingUpdate = [](const PendingRewardRate&) {};
    return new AddEditRateSheet(o);
  });
  pumpEvents(3);
  shot("form_custom_edit");
  closeOverlays();
  nav->pop();
  pumpEvents();

  // One rate with a note and one without, of different types and units, so both kinds of row are
  // in the picture.
  pushScreen(new PendingRatesOverviewScreen(
      QStringLiteral("New Travel Card"),
      {{"category", 4, "Groceries", "percent", QStringLiteral("Up to $6,000 a year")},
       {"site", 2, "Wholesale Clubs", "miles", std::nullopt}},
      {}, false));
  shot("pending_page");
  nav->pop();
  pumpEvents();

  // The dialog forms are drawn in the wide run only; the narrow run goes straight on to the
  // comparison.
  if (wide) {
    const QString id = card;
    // Filled in by the builder through a reference, so it has to be declared outside the lambda.
    // It turns null if the dialog is destroyed, which the assertion below would catch before the
    // pointer is used.
    QPointer<ManageRewardRatesScreen> dlg;
    openFormAdaptive(window.get(), [this, id, &dlg](bool asDialog) -> QWidget* {
      dlg = new ManageRewardRatesScreen(id, QStringLiteral("Sapphire Preferred"), asDialog, model);
      return dlg;
    });
    pumpEvents(3);
    shot("list_dialog");
    ASSERT_NE(dlg, nullptr);
    // front() on an empty list is undefined, so the test stops here if the rates have not loaded.
    ASSERT_FALSE(dlg->rates().empty());
    dlg->startEdit(dlg->rates().front());
    pumpEvents(3);
    shot("list_dialog_form");
    closeOverlays();
    openFormAdaptive(window.get(), [empty, this](bool asDialog) -> QWidget* {
      return new ManageRewardRatesScreen(empty, QStringLiteral("Blank Card"), asDialog, model);
    });
    pumpEvents(3);
    shot("list_dialog_empty");
    closeOverlays();
    openFormAdaptive(window.get(), [](bool asDialog) -> QWidget* {
      return new PendingRatesOverviewScreen(QString(), {{"category", 4, "Groceries", "percent", std::nullopt}}, {},
                                            asDialog);
    });
    pumpEvents(3);
    shot("pending_dialog");
    closeOverlays();
  }

  // Last, because it stays on the navigator: the three views are shot from this one screen by
  // switching its mode.
  auto* compare = pushScreen(new RewardsByCategoryScreen);
  shot("compare_percentage");
  compare->setMode(RewardsByCategoryScreen::SortMode::byCategory);
  shot("compare_category");
  compare->setMode(RewardsByCategoryScreen::SortMode::byCard);
  shot("compare_card");
}

// One width on each side of the 700 limit.
INSTANTIATE_TEST_SUITE_P(Widths, RewardsGallery, ::testing::Values(420, 1100));

}  // namespace
}  // namespace cw
