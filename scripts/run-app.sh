#!/usr/bin/env bash
# Starts the app. The credential store is the Secret Service: when no
# session bus or keyring is running, start a private one for this run.
set -euo pipefail
APP="$1"; shift || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found; set DISPLAY (or run under xvfb-run)." >&2
  exit 1
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" "$APP" "$@"
fi

if ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
  # A keyring for this session only, unlocked with an empty password.
  printf '' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1 || true
fi

exec "$APP" "$@"
