#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "features/settings/dev_access_code.h"

class QWidget;

namespace cw {

class BiometricSupport;
class Clipboard;
class KeyManager;
class Launcher;

// Which keys the credential store holds, as the security section reads them.
struct KeyPresence {
  std::function<bool()> masterPhraseSet;
  std::function<bool()> wrappedMasterKey;
  std::function<bool()> rawMasterKey;
};
KeyPresence keyPresenceFor(const KeyManager& keys);

// What the settings hub and its rows use; the composition root fills it.
struct SettingsServices {
  KeyPresence keys;
  const BiometricSupport* biometrics = nullptr;
  Clipboard* clipboard = nullptr;
  Launcher* launcher = nullptr;
  // Whether the platform can open the address (the web-site row checks first).
  std::function<bool(const QUrl&)> canOpenUrl;
  // Opens the master-phrase dialog over `context`; `onClosed` runs when it closes.
  std::function<void(QWidget* context, std::function<void()> onClosed)> showMasterPhraseDialog;
  // Clears the session, the files, the credential store and the preferences.
  std::function<void()> resetApp;
  // Ends the process with the code.
  std::function<void(int code)> exitApp;
  // Loads an application asset ("assets/legal/eula.md") as text; none when missing.
  std::function<std::optional<QString>(const QString& path)> loadAsset;
  QString websiteAddress;
  QString supportAddress;
  DevAccessCode devAccess;
};

// The services the hub was registered with (tests replace them).
SettingsServices& settingsServices();

// The build's addresses, the access check, the asset bundle and a real exit.
SettingsServices defaultSettingsServices();

// Makes the Settings tab, the narrow top bar's settings page and the
// auto-lock and data-export routes open their screens.
void registerSettingsScreens(SettingsServices services);

// "Linux" or "Windows", as the version row shows it.
QString settingsPlatformName();

}  // namespace cw
