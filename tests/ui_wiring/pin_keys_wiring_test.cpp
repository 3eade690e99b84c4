// Keys that mean nothing on a PIN screen, as the program wires them: a
// letter, a shifted letter, Space, Escape, a function key or a password typed
// by habit on the lock screen, the set, change, remove and reset PIN screens
// and the recovery sheet leave the program running, type nothing into the
// pad and change no PIN.
#include <QApplication>
#include <QPointer>

#include "features/security/ui/pin_entry_screen.h"
#include "shared/widgets/pin_pad.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

const QString kPin = QStringLiteral("246810");

class PinKeysWiring : public WiredAppTest {
 protected:
  // The credential store as it stands: every key and its value.
  QMap<QString, QString> storeNow() {
    QMap<QString, QString> out;
    for (const QString& key : store.keys()) out.insert(key, store.read(key).value_or(QString()));
    return out;
  }

  // Every key of the table sent where a user's keys go on `page` (the focused
  // control, else the page); answers what went wrong, empty when nothing.
  QString pressEachKeyOn(const QString& where, const std::function<QWidget*()>& page) {
    struct Press {
      const char* what;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* typed;  // typed as text instead when set
    };
    const QMap<QString, QString> before = storeNow();
    const bool unlocked = AppSession::isUnlocked();
    for (const Press& p : {Press{"a letter", Qt::Key_A, Qt::NoModifier, nullptr},
                           Press{"Shift+A", Qt::Key_A, Qt::ShiftModifier, nullptr},
                           Press{"Space", Qt::Key_Space, Qt::NoModifier, nullptr},
                           Press{"F5", Qt::Key_F5, Qt::NoModifier, nullptr},
                           Press{"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, nullptr},
                           Press{"a password typed by habit", Qt::Key_unknown, Qt::NoModifier, "hunter two!"},
                           Press{"Escape", Qt::Key_Escape, Qt::NoModifier, nullptr}}) {
      QWidget* on = page();
      if (!on) return where + QStringLiteral(": the screen is not shown before ") + QLatin1String(p.what);
      QWidget* target = QApplication::focusWidget();
      if (!target || target->window() != on->window()) target = on;
      QPointer<QWidget> guard(on);
      if (p.typed) QTest::keyClicks(target, QLatin1String(p.typed));
      else QTest::keyClick(target, p.key, p.modifiers);
      pumpEvents();
      if (guard) {
        for (PinPad* pad : guard->findChildren<PinPad*>())
          if (pad->count() != 0)
            return where + QStringLiteral(": %1 typed into the pad").arg(QLatin1String(p.what));
      }
      if (storeNow() != before) return where + QStringLiteral(": %1 changed the credential store").arg(QLatin1String(p.what));
      if (AppSession::isUnlocked() != unlocked) return where + QStringLiteral(": %1 locked or unlocked").arg(QLatin1String(p.what));
    }
    return {};
  }
};

TEST_F(PinKeysWiring, AKeyThatMeansNothingOnAPinScreenIsIgnoredAndThePinStays) {
  provider().markAllStepsComplete();
  ASSERT_FALSE(provider().replaceRawKeyWithPin(kPin));
  ASSERT_TRUE(waitCheckpoint());

  // The screens of the security settings, the session open.
  for (const char* route : {"/settings/change-pin", "/settings/remove-pin", "/settings/set-pin"}) {
    SCOPED_TRACE(route);
    showNavigator(QLatin1String(route));
    const QString page = QLatin1String(route);
    ASSERT_NE(nav->topPage(), nullptr);
    EXPECT_EQ(pressEachKeyOn(page, [&]() -> QWidget* { return nav ? nav->topPage() : nullptr; }), QString());
    nav.reset();
  }

  // Locked: the lock screen, its recovery sheet and the reset PIN screen.
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  ASSERT_FALSE(AppSession::isUnlocked());
  showNavigator(QStringLiteral("/pin-entry"));
  PinEntryScreen* lock = nullptr;
  ASSERT_TRUE(waitFor([&] {
    lock = qobject_cast<PinEntryScreen*>(nav->topPage());
    return lock && lock->pinPad()->isVisible();
  }));
  EXPECT_EQ(pressEachKeyOn(QStringLiteral("the lock screen"), [&]() -> QWidget* { return lock; }), QString());
  // Focus moved off the pad (the screen itself holds it): the same keys.
  lock->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(pressEachKeyOn(QStringLiteral("the lock screen, the pad unfocused"), [&]() -> QWidget* { return lock; }),
            QString());
  // The digits still reach the pad, and the PIN still opens the data.
  QTest::keyClicks(lock, kPin);
  EXPECT_EQ(lock->pinPad()->count(), kPin.size());
  QTest::keyClick(lock, Qt::Key_Return);
  ASSERT_TRUE(waitFor([] { return AppSession::isUnlocked(); }, 20000));
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  nav.reset();

  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(waitFor([&] {
    lock = qobject_cast<PinEntryScreen*>(nav->topPage());
    return lock && lock->pinPad()->isVisible();
  }));
  tap(lock->findChild<QPushButton*>(QStringLiteral("pinEntryRecovery")));
  QWidget* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = shown(QStringLiteral("pinRecoverySheet"))) != nullptr; }));
  EXPECT_EQ(pressEachKeyOn(QStringLiteral("the recovery sheet"),
                           [&]() -> QWidget* {
                             QWidget* open = shown(QStringLiteral("pinRecoverySheet"));
                             return open ? open : lock;
                           }),
            QString());
  nav.reset();

  showNavigator(QStringLiteral("/pin-reset"));
  EXPECT_EQ(pressEachKeyOn(QStringLiteral("the reset PIN screen"), [&]() -> QWidget* { return nav ? nav->topPage() : nullptr; }),
            QString());
  nav.reset();

  // The PIN as it was: it opens the data.
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(waitFor([&] {
    lock = qobject_cast<PinEntryScreen*>(nav->topPage());
    return lock && lock->pinPad()->isVisible();
  }));
  QTest::keyClicks(lock, kPin);
  QTest::keyClick(lock, Qt::Key_Return);
  EXPECT_TRUE(waitFor([] { return AppSession::isUnlocked(); }, 20000));
}

}  // namespace
}  // namespace cw::test
