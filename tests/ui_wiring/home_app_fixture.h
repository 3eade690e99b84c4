#pragma once

#include "shared/widgets/theme.h"
#include "wiring_fixture.h"

namespace cw::test {

// The wired app on Home in a 1280 by 800 window, themed as main themes it,
// with one bank account ("Main Checking") unless a test wants none, the
// first-run notice answered and the window active.
class HomeAppTest : public WiredAppTest {
 protected:
  bool withBankAccount = true;
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does
    if (withBankAccount) addBankAccount(QStringLiteral("Main Checking"));
    provider().markAllStepsComplete();
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    settle();
  }
  // Once what was opened has drawn, with the window active again.
  void settle() {
    pumpEvents();
    QTest::qWait(50);
    nav->activateWindow();
    pumpEvents();
  }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
};

}  // namespace cw::test
