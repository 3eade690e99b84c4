// A screen whose choices are options, not a record (Export Data), opened
// from Settings as the hub opens it: leaving it asks nothing, whatever was
// chosen, after an export was saved or its dialog cancelled, and the first
// Back closes it. A snack bar said after an action reads as an alert and is
// announced as one.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QRadioButton>

#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/export_data_screen.h"
#include "features/settings/ui/settings_screen.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/action_snackbar.h"
#include "shared/widgets/input_behaviour.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace options_screens_wiring_test {

class OptionsScreens : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    provider().markAllStepsComplete();
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    hub = qobject_cast<SettingsScreen*>(ScreenRegistry::buildScreen(QStringLiteral("SettingsScreen"), {}));
    ASSERT_NE(hub, nullptr);
    nav->push(hub);
    pumpEvents();
  }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  // Export Data from its row of the hub: a dialog at this width.
  ExportDataScreen* openExportData() {
    const int section = int(hub->sectionTitles().indexOf(QStringLiteral("Export")));
    EXPECT_GE(section, 0);
    hub->selectSection(section);
    pumpEvents();
    QWidget* row = nullptr;
    for (QWidget* r : hub->sectionRows(section))
      if (r->property(kSettingsRowTitleProperty).toString() == QLatin1String("Export Data")) row = r;
    EXPECT_NE(row, nullptr);
    if (!row) return nullptr;
    click(row);
    ExportDataScreen* screen = nullptr;
    waitFor([&] { return topOverlay() && (screen = topOverlay()->findChild<ExportDataScreen*>()) != nullptr; });
    pumpEvents();
    return screen;
  }
  // Export pressed, the privacy warning answered, the dialog answered as scripted.
  void exportNow(ExportDataScreen* screen) {
    const size_t asked = dialogs.requests().size();
    click(screen->exportButton());
    QPushButton* go = nullptr;
    ASSERT_TRUE(waitFor([&] {
      go = topOverlay() ? topOverlay()->findChild<QPushButton*>(QStringLiteral("privacyExport")) : nullptr;
      return go != nullptr;
    }));
    click(go);
    ASSERT_TRUE(waitFor([&] { return dialogs.requests().size() > asked && !screen->exporting(); }, 20000));
    pumpEvents();
  }
  // Back, as the user presses it: the screen's own back control.
  void back(ExportDataScreen* screen) {
    QAbstractButton* control = dismissControlIn(screen);
    ASSERT_NE(control, nullptr);
    click(control);
    pumpEvents(4);
  }
  bool asked() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (o->objectName() == QLatin1String("unsavedInputDialog")) return true;
    return false;
  }
  SettingsScreen* hub = nullptr;
};

TEST_F(OptionsScreens, ExportDataLeavesWithoutAskingAfterAnyExportByTheFirstBack) {
  for (const bool saveIt : {false, true}) {
    SCOPED_TRACE(saveIt ? "saved" : "dialog cancelled");
    ExportDataScreen* screen = openExportData();
    ASSERT_NE(screen, nullptr);
    ModalOverlay* dialog = topOverlay();
    QPointer<ModalOverlay> open(dialog);
    // Options chosen as a user chooses them.
    tap(screen->moduleBox(screen->selectedModules().front()));
    tap(screen->formatButton(QStringLiteral("json")));
    ASSERT_TRUE(screen->formatButton(QStringLiteral("json"))->isChecked());
    const QString path = dir.file(QStringLiteral("export.json"));
    if (saveIt) dialogs.answer(path);
    else dialogs.cancelNext();
    exportNow(screen);
    EXPECT_EQ(QFile::exists(path), saveIt);
    back(screen);
    EXPECT_FALSE(asked()) << "no \"Save changes?\" for a screen of options";
    EXPECT_TRUE(!open || !open->isVisible()) << "the first Back closes it";
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
}

// The role is what a reader announces a showing alert by (the offscreen
// platform has no reader to tell of the event itself).
TEST_F(OptionsScreens, AMessageAfterAnActionReadsAsAnAlert) {
  ExportDataScreen* screen = openExportData();
  ASSERT_NE(screen, nullptr);
  tap(screen->formatButton(QStringLiteral("json")));
  dialogs.answer(dir.file(QStringLiteral("export.json")));
  exportNow(screen);
  Snackbar* bar = nullptr;
  ASSERT_TRUE(waitFor([&] { return (bar = Snackbar::current(nav.get())) != nullptr; }));
  EXPECT_EQ(bar->text(), QStringLiteral("JSON saved: export.json"));
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->role(), QAccessible::AlertMessage);
  EXPECT_EQ(read->text(QAccessible::Name), bar->text());
  EXPECT_FALSE(read->state().invisible);
  // One with an action too, and a masked figure read as hidden.
  Snackbar* undo = showActionSnackbar(nav.get(), QStringLiteral("Deleted **** from Chase"), QStringLiteral("Undo"), [] {});
  read = QAccessible::queryAccessibleInterface(undo);
  EXPECT_EQ(read->role(), QAccessible::AlertMessage);
  EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Deleted Amount hidden from Chase"));
}

}  // namespace options_screens_wiring_test
}  // namespace cw::test
