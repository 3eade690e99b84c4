#pragma once

#include <QFile>

#include "app/coinwren_app.h"
#include "core/database/daos/app_config_dao.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/app_navigator.h"
#include "support/xlsx_fixture.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {

// The window main shows, on Home of an open session and active, with both
// AI roles on a local model server (`model`, whose answers a test sets).
class WindowedAppTest : public WiredAppTest {
 public:
  // The paths a test's table of cases reaches the app by.
  using WiredAppTest::db;
  using WiredAppTest::dialogs;
  using WiredAppTest::dir;
  LoopbackHttpServer model;
  std::unique_ptr<CoinwrenApp> window;

  void SetUp() override {
    WiredAppTest::SetUp();
    useLocalModel(model.port());
    // Until the test window has the focus (it may lose it to nobody while it opens).
    AppConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("300"));
    provider().markAllStepsComplete();
    window = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{provider(), wiring->bootstrap(), {}});
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(waitForHome());
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(waitFor([&] { return window->lifecycle() == AppLifecycle::resumed && window->isActiveWindow(); }));
  }
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    WiredAppTest::TearDown();
  }

  // Home of an open session, the first-run notices answered.
  bool waitForHome() {
    if (!waitFor([&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(top()); }, 30'000)) return false;
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get()))
      for (QPushButton* b : o->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Got it")) b->click();
    pumpEvents();
    return true;
  }
  QWidget* top() { return window->navigator()->topPage(); }
  // Another program takes the focus; true once the lock that starts has
  // finished. The lock itself is awaited, not a closed session: the lock
  // screen of a profile without a PIN lets the user in again at once.
  bool leaveAndWaitForLock(int limitMs) {
    bool locked = false;
    QObject listening;
    QObject::connect(window.get(), &CoinwrenApp::lockFinished, &listening, [&] { locked = true; });
    QApplication::setActiveWindow(nullptr);
    return waitFor([&] { return locked; }, limitMs);
  }
  // The last shown widget of that name (and class) in the window.
  template <class W>
  W* shownIn(const QString& name = {}) {
    W* last = nullptr;
    for (W* w : window->findChildren<W*>(name))
      if (w->isVisible()) last = w;
    return last;
  }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // "budget.xlsx": one table of one account and its balance.
  QString workbook() {
    return write(QStringLiteral("budget.xlsx"), writtenWorkbook([](lxw_workbook* b) {
                   lxw_worksheet* s = workbook_add_worksheet(b, "Balances");
                   worksheet_write_string(s, 0, 0, "Account", nullptr);
                   worksheet_write_string(s, 0, 1, "Balance", nullptr);
                   worksheet_write_string(s, 1, 0, "Harbor Checking", nullptr);
                   worksheet_write_number(s, 1, 1, 1200, nullptr);
                 }));
  }
};

}  // namespace cw::test
