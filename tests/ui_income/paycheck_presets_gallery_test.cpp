// Renders the paycheck preset screens to PNG files under the build folder
// (test-output/gallery), each in a narrow and a wide window.
#include "paycheck_presets_fixture.h"
#include "shared/widgets/form_dialog_helper.h"

using namespace cw;
using namespace cw::test;

namespace {

// One data set serves all pictures. The preset with five lines fills the editor and log screens,
// and the second one gives the list another card.
class PresetGallery : public PresetScreensTest {
 protected:
  QString acme;
  // The base class runs first because the helpers below need its database. The lines differ on
  // purpose: fixed and percentage amounts, lines with and without a target, one that is not
  // applied automatically, and one aimed at the preset's own primary account.
  void SetUp() override {
    PresetScreensTest::SetUp();
    addBank("chk", "Everyday Checking");
    addBank("sav", "High-Yield Savings With A Very Long Name");
    addInvestment("k401", "Work 401(k)", true);
    acme = addPreset("Acme Corporation Payroll", 2145.67, 3000, QString("Acme Corporation International"),
                     QString("chk"), false);
    addLine(acme, 0, "tax", "Federal income tax", 412.5);
    addLine(acme, 1, "investment", "401(k)", {}, 6, QString("k401"));
    addLine(acme, 2, "bank_split", "Emergency fund", 200, {}, QString("sav"));
    addLine(acme, 3, "posttax", "Union dues", 18, {}, {}, false);
    addLine(acme, 4, "bank_split", "Own account", 50, {}, QString("chk"));
    addPreset("Weekend bakery", 480, {}, {}, {}, true, "gig");
  }
  void shoot(const QString& name) { saveGalleryShot(window.get(), name); }
};

// One width on each side of the 700 px limit used below, so both layouts are drawn: 400 gives
// "_narrow" and 1000 gives "_wide".
constexpr int kPresetWidths[] = {400, 1000};
QString presetSuffix(int width) { return width < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide"); }

TEST_F(PresetGallery, PresetList) {
  for (int w : kPresetWidths) {
    auto* screen = showPage(new PaycheckPresetsScreen, w, 700);
    ASSERT_TRUE(waitFor([&] { return screen->presets().has_value(); }));
    settle();
    shoot(QStringLiteral("income_presets_01_list") + presetSuffix(w));
    // The window must go before the next pass, which builds its own window and stack.
    window.reset();
  }
  // Hides both presets without deleting them. The list leaves out hidden rows, so the same data
  // now gives the empty view.
  db().customStatement("UPDATE paycheck_presets SET is_hidden = 1", {}, {"paycheck_presets"});
  for (int w : kPresetWidths) {
    auto* screen = showPage(new PaycheckPresetsScreen, w, 700);
    ASSERT_TRUE(waitFor([&] { return screen->presets().has_value(); }));
    settle();
    shoot(QStringLiteral("income_presets_02_list_empty") + presetSuffix(w));
    window.reset();
  }
}

TEST_F(PresetGallery, EditorAndAllocationDialog) {
  for (int w : kPresetWidths) {
    showPage(new QWidget, w, 900);
    // The adaptive opener: a page below 700, a dialog above.
    openFormAdaptive(stack->currentWidget(),
                     [id = acme](bool asDialog) { return new AddEditPaycheckPresetScreen(id, asDialog); });
    auto* editor = loadedEditor();
    ASSERT_NE(editor, nullptr);
    shoot(QStringLiteral("income_presets_03_editor") + presetSuffix(w));
    // Index 1 is the 401(k) line, which has a percentage and a target account to show in the
    // dialog.
    editor->openAllocationEditor(1);
    pumpEvents();
    shoot(QStringLiteral("income_presets_04_allocation_dialog") + presetSuffix(w));
    window.reset();
  }
}

TEST_F(PresetGallery, LogScreenAndSummary) {
  for (int w : kPresetWidths) {
    auto* s = showPage(new LogPaycheckWithPresetScreen(acme), w, 1000);
    s = loadedLog();
    ASSERT_NE(s, nullptr);
    shoot(QStringLiteral("income_presets_05_log") + presetSuffix(w));
    // This really logs a paycheck, and the second width logs another one into the same database.
    // The preset is not changed by it, so both pictures start from the same values.
    click(s->logButton());
    ASSERT_TRUE(waitFor([&] { return window->findChild<PaycheckSummarySheet*>() != nullptr; }));
    settle();
    shoot(QStringLiteral("income_presets_06_summary") + presetSuffix(w));
    window.reset();
  }
}

}  // namespace
