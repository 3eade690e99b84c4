#!/usr/bin/env bash
# Starts the app. The credential store is the Secret Service: the session's
# own keyring when it has one, used as it is. Otherwise (no session bus, or
# nobody serving the Secret Service on it) a private keyring for these runs,
# started with its default collection present and unlocked, so no password
# prompt appears.
set -euo pipefail
APP="$1"; shift || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found; set DISPLAY (or run under xvfb-run)." >&2
  exit 1
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash "$0" "$APP" "$@"
fi

secrets_served() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}

default_collection_unlocked() {
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null |
    grep -q "boolean false"
}

if ! secrets_served; then
  # Kept apart from the desktop's keyrings, so a later desktop login never
  # meets it. gnome-keyring creates the "login" collection, the default one,
  # locked with the password read on stdin: here an empty line. It guards no
  # more than the folder's permissions do; that is the price of never
  # prompting. (A truly empty password would make gnome-keyring write the
  # secrets to disk as plain text.)
  keyring_home="${COINWREN_RUN_KEYRING_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/coinwren-run-keyring}"
  mkdir -p "$keyring_home"
  chmod 700 "$keyring_home"
  printf '\n' | XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  for _ in $(seq 50); do
    secrets_served && default_collection_unlocked && break
    sleep 0.1
  done
  if ! default_collection_unlocked; then
    echo "warning: the private keyring did not come up unlocked (keyring folder: $keyring_home);" \
         "the app will ask the system keyring and may show its prompt." >&2
  fi
fi

exec "$APP" "$@"
