#pragma once

#include <QWidget>

namespace cw {

// Resource path of the application icon.
inline constexpr const char* kAppIconPath = ":/assets/icon/app_icon.svg";

// The app icon (96 × 96) above "Coinwren": on the PIN screen, the start-up
// screen and the privacy cover.
class AppLockBadge : public QWidget {
  Q_OBJECT
 public:
  explicit AppLockBadge(QWidget* parent = nullptr);
};

// The icon for windows (all sizes drawn from the one drawing).
QIcon appIcon();

}  // namespace cw
