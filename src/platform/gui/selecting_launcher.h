#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/gui/launcher.h"

namespace cw {

// Asks the desktop's file manager to open the file's folder with the file
// selected (org.freedesktop.FileManager1.ShowItems over the session bus);
// false when no file manager offers it.
bool showItemInFileManager(const QString& path);

// The desktop launcher whose reveal selects the file when the file manager
// can, else opens its folder.
class SelectingLauncher : public DesktopLauncher {
 public:
  using ItemShower = std::function<bool(const QString& path)>;
  SelectingLauncher();
  SelectingLauncher(Opener opener, ItemShower shower);

  std::optional<QString> revealFile(const QString& path) override;

 private:
  ItemShower shower_;
};

}  // namespace cw
