#pragma once

#include <QString>
#include <functional>

namespace cw {

class Clipboard;
class FileDialogs;
class KnownFolders;
class Launcher;

// What the data-bound shared controls need from the platform. The program
// fills it once at start; tests put their doubles in.
struct WidgetServices {
  FileDialogs* fileDialogs = nullptr;
  Launcher* launcher = nullptr;
  const KnownFolders* folders = nullptr;
  // Where a copied figure goes; the system clipboard when unset.
  Clipboard* clipboard = nullptr;
  // Hands a local file to the desktop's default program; false when refused.
  std::function<bool(const QString& path)> openLocalFile;
};

WidgetServices& widgetServices();

}  // namespace cw
