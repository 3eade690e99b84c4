/*
 * Takes pictures of the settings hub in its narrow and wide arrangements, with a dialog open, and
 * of the legal and auto-lock pages at two widths. Its assertions only guard the steps towards a
 * picture; no image is compared.
 */
#include "features/settings/ui/components/settings_toggles.h"
#include "features/settings/ui/auto_lock_screen.h"
#include "features/settings/ui/legal_doc_screen.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

using Gallery = SettingsTest;

TEST_F(Gallery, SettingsScreens) {
  // Set before the hub is built, so that it starts with the developer rows and the full set of PIN
  // rows.
  config().setDeveloperMode(true);
  phraseSet = pinKey = true;
  {
    SettingsScreen* hub = showHub(800, 600);
    hub->collapsibleSection(0)->setExpanded(true);
    hub->collapsibleSection(SettingsScreen::kSecurityIndex)->setExpanded(true);
    saveGalleryShot(nav.get(), "settings_hub_800");
    hub->collapsibleSection(0)->setExpanded(false);
    hub->collapsibleSection(SettingsScreen::kSecurityIndex)->setExpanded(false);
    hub->collapsibleSection(SettingsScreen::kAboutIndex)->setExpanded(true);
    pumpEvents();
    saveGalleryShot(nav.get(), "settings_hub_800_about");
    // Removes the narrow hub before the wide one is built in a new navigator.
    nav.reset();
    pumpEvents();
  }
  {
    SettingsScreen* hub = showHub(1280, 800);
    saveGalleryShot(nav.get(), "settings_hub_1280");
    hub->selectSection(SettingsScreen::kAboutIndex);
    saveGalleryShot(nav.get(), "settings_hub_1280_about");
    hub->selectSection(8);
    auto* thresholds = hub->findChild<ColorThresholdsRow*>();
    ASSERT_NE(thresholds, nullptr);
    // Expanded to bring the row's inner controls into the picture.
    thresholds->setExpanded(true);
    saveGalleryShot(nav.get(), "settings_hub_1280_display");
    hub->selectSection(0);
    // The window is wide enough for the row to open a dialog instead of a page.
    click(rowTitled(hub->sectionRows(0), "Accounts"));
    saveGalleryShot(nav.get(), "settings_hub_1280_dialog");
  }
  for (const int width : {400, 1000}) {
    auto window = makeWindow(width, 700);
    auto* legal = new LegalDocScreen("Privacy Policy", "assets/legal/privacy_policy.md", window.get());
    legal->resize(width, 700);
    legal->show();
    // The document is not ready right after show(), so the picture waits for it.
    ASSERT_TRUE(waitFor([&] { return legal->loaded(); }));
    saveGalleryShot(legal, QStringLiteral("settings_legal_%1").arg(width));
    auto* lock = new AutoLockScreen(window.get());
    lock->resize(width, 700);
    lock->show();
    saveGalleryShot(lock, QStringLiteral("settings_auto_lock_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
