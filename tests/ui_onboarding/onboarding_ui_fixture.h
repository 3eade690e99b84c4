#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/app_router.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/ui/onboarding_screens.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "support/shown_widgets.h"
#include "support/temp_dir.h"
#include "support/text_fit_check.h"

namespace cw::test {

// The onboarding screens on a root navigator over a real provider in a
// temporary data folder. Screens of other features that the flow opens are
// stand-ins recording their arguments.
class OnboardingUiTest : public OnboardingTest {
 protected:
  OnboardingUiTest() {
    applyTheme(*qApp);
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
    registerOnboardingScreens({.provider = &provider, .fileDialogs = &dialogs, .clipboard = &clipboard,
                               .initializeOnAppLaunch = [this] { ++questRuns; }});
    for (const char* screen : {"FinanceBuilderScreen", "AiConsentLevelScreen"}) {
      const QString name = QLatin1String(screen);
      AppRouter::registerScreen(name, [this, name](const RouteArgs& args) {
        opened.push_back({name, args.values});
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("stand-in ") + name);
        return page;
      });
    }
    nav = std::make_unique<AppNavigator>();
    nav->resize(1280, 800);
    nav->show();
  }
  ~OnboardingUiTest() override {
    nav.reset();
    AppRouter::unregisterScreen(QStringLiteral("FinanceBuilderScreen"));
    AppRouter::unregisterScreen(QStringLiteral("AiConsentLevelScreen"));
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
  }

  void start(const QString& route) {
    nav->pushNamedAndRemoveAll(route);
    pumpEvents();
  }
  template <class T>
  T* top() const {
    return qobject_cast<T*>(nav->topPage());
  }
  // The route a placeholder page stands for, else the page's object name.
  QString topName() const {
    QWidget* page = nav->topPage();
    if (!page) return {};
    const QVariant placeholder = page->property(kPlaceholderProperty);
    return placeholder.isValid() ? placeholder.toString() : page->objectName();
  }
  // The named widget the top page shows (views being replaced are hidden
  // until their deletion runs).
  template <class T = QWidget>
  T* find(const char* name) const {
    return shownChild<T>(nav->topPage(), name);
  }
  // Clicks a named widget of the top page and lets queued work run.
  void tap(const char* name) { tapShown(nav->topPage(), name); }
  AppDatabase& db() const { return AppSession::current()->database(); }
  std::optional<QString> config(const QString& key) const { return db().dao<AppConfigDao>().getValue(key); }
  bool stepDone(const QString& key) const {
    const auto row = db().dao<OnboardingDao>().getStep(key);
    return row && row->completed == 1;
  }
  QString snackText() const {
    Snackbar* bar = Snackbar::current(nav.get());
    return bar ? bar->text() : QString();
  }
  // Saves the window as a PNG under the build folder.
  void screenshot(const QString& name, QSize size = {1280, 800}) {
    nav->resize(size);
    pumpEvents();
    checkGalleryTexts(nav.get(), name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height()));
    QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding"));
    nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding/%1_%2x%3.png")
                         .arg(name)
                         .arg(size.width())
                         .arg(size.height()));
    nav->resize(1280, 800);
    pumpEvents();
  }

  struct Opened {
    QString screen;
    QVariantMap values;
  };
  ScriptedFileDialogs dialogs;
  InMemoryClipboard clipboard;
  int questRuns = 0;
  std::vector<Opened> opened;
  std::unique_ptr<AppNavigator> nav;
};

}  // namespace cw::test
