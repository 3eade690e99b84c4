// The Auto-Lock screen as the settings hub opens it (a dialog in a wide
// window, a page in a narrow one): each choice is stored when it is made, so
// leaving the screen asks nothing and the choice stays.
#include <QRadioButton>
#include <QTest>

#include "core/database/daos/app_config_dao.h"
#include "features/settings/ui/auto_lock_screen.h"
#include "features/settings/ui/components/settings_rows.h"
#include "shared/widgets/form_guard.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace auto_lock_wiring_test {

class AutoLockWiring : public WiredAppTest {
 protected:
  bool asked() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (o->objectName() == QLatin1String("unsavedInputDialog") && !o->isClosing()) return true;
    return false;
  }
};

TEST_F(AutoLockWiring, LeavingTheScreenAfterAChoiceAsksNothingAndKeepsIt) {
  for (const int width : {1280, 600}) {
    SCOPED_TRACE(width);
    AppSession::autoLockSeconds = 0;
    appConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("0"));
    showNavigator(QStringLiteral("/dashboard"), width, 800);
    openSettingsAdaptive(nav->topPage(), registeredScreen(QStringLiteral("AutoLockScreen")),
                         QStringLiteral("/settings/auto-lock"));
    pumpEvents();
    auto* screen = shown<AutoLockScreen>(QStringLiteral("autoLockScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(watchedFormOf(screen), nullptr) << "a screen of options, never asked about as a form";
    QRadioButton* twoMinutes = screen->choiceButton(120);
    QTest::mouseClick(twoMinutes, Qt::LeftButton, {}, QPoint(10, twoMinutes->height() / 2));
    pumpEvents();
    EXPECT_EQ(appConfigDao(db()).getValue(QStringLiteral("auto_lock_seconds")), QStringLiteral("120"));
    EXPECT_EQ(AppSession::autoLockSeconds, 120);

    QPointer<AutoLockScreen> alive(screen);
    click(screen->findChild<QAbstractButton*>(QStringLiteral("screenBack")));
    pumpEvents(5);
    EXPECT_FALSE(asked()) << "nothing is unsaved";
    EXPECT_TRUE(!alive || !alive->isVisible()) << "the screen is left";

    // Opened again, the choice is kept.
    openSettingsAdaptive(nav->topPage(), registeredScreen(QStringLiteral("AutoLockScreen")),
                         QStringLiteral("/settings/auto-lock"));
    pumpEvents();
    screen = shown<AutoLockScreen>(QStringLiteral("autoLockScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->choiceButton(120)->isChecked());
    if (QWidget* form = watchedFormOf(screen)) EXPECT_FALSE(hasUnsavedInput(form));
    nav.reset();
    pumpEvents();
  }
  AppSession::autoLockSeconds = 0;
}

}  // namespace auto_lock_wiring_test
}  // namespace cw::test
