#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need.
# Idempotent: only runs apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  clang lld libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-charts-dev qt6-svg-dev qt6-pdf-dev qt6-multimedia-dev qt6-webengine-dev
  libgl-dev libxkbcommon-dev
  libsqlcipher-dev libzip-dev libssl-dev zlib1g-dev
  qtkeychain-qt6-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  dbus dbus-x11 gnome-keyring libsecret-tools
  xvfb xauth x11-utils at-spi2-core python3-pyatspi imagemagick
  fonts-dejavu-core fonts-roboto-unhinted fonts-material-design-icons-iconfont fonts-noto-color-emoji
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
