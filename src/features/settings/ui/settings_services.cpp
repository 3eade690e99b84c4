/*
 * Builds and stores the function table that the settings rows call through, and ties the settings
 * routes and tab to their screens. The default set fills in what comes from the build and the
 * caller supplies the rest; registration moves the whole set into one shared instance, which
 * settingsServices() hands out by reference.
 */
#include "features/settings/ui/settings_services.h"

#include <QCoreApplication>

#include "shared/navigation/ui/app_navigator.h"
#include "core/security/key_manager.h"
#include "core/update/service_endpoints.h"
#include "features/settings/ui/auto_lock_screen.h"
#include "features/settings/ui/export_data_screen.h"
#include "features/settings/ui/legal_doc_screen.h"
#include "features/settings/ui/settings_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "platform/gui/launcher.h"

namespace cw {

// Each getter asks the key manager anew, so a key added later shows on the next call. The manager
// is held by reference and must outlive the result.
KeyPresence keyPresenceFor(const KeyManager& keys) {
  return {[&keys] { return keys.hasMasterPhraseSet(); }, [&keys] { return keys.hasWrappedMasterKey(); },
          [&keys] { return keys.hasRawMasterKey(); }};
}

SettingsServices& settingsServices() {
  static SettingsServices services;
  return services;
}

// Keys, biometrics, clipboard, launcher, phrase dialog and reset stay empty for the caller to
// fill.
SettingsServices defaultSettingsServices() {
  const ServiceEndpoints endpoints = ServiceEndpoints::fromBuild();
  SettingsServices s;
  s.websiteAddress = endpoints.productSite;
  s.supportAddress = endpoints.supportAddress;
  s.devAccess = DevAccessCode::fromBuild();
  s.canOpenUrl = [](const QUrl& url) { return !refusedLinkReason(url); };
  s.exitApp = [](int code) { QCoreApplication::exit(code); };
  s.loadAsset = loadBundledAsset;
  return s;
}

void registerSettingsScreens(SettingsServices services) {
  settingsServices() = std::move(services);
  ScreenRegistry::registerScreen(QStringLiteral("SettingsScreen"), [](const RouteArgs&) -> QWidget* { return new SettingsScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("AutoLockScreen"), [](const RouteArgs&) -> QWidget* { return new AutoLockScreen; });
  ScreenRegistry::registerScreen(QStringLiteral("ExportDataScreen"),
                            [](const RouteArgs&) -> QWidget* { return new ExportDataScreen; });
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  // The earlier handler is captured as a copy, because looking it up through shell.tabScreen here
  // would call this lambda again without end.
  shell.tabScreen = [previous](int tab) -> QWidget* {
    if (tab == kTabSettings) return new SettingsScreen;
    return previous ? previous(tab) : nullptr;
  };
}

QString settingsPlatformName() {
#if defined(Q_OS_WIN)
  return QStringLiteral("Windows");
#else
  return QStringLiteral("Linux");
#endif
}

}  // namespace cw
