#!/usr/bin/env bash
# scripts/run-app.sh in a session with no bus and no keyring must hand the app
# an unlocked default collection. There is no display, so a keyring prompt
# could not show and would fail the store. Run twice: the second run reopens
# the keyring the first one left, and must find the value again.
set -euo pipefail
RUN_APP="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME XDG_RUNTIME_DIR COINWREN_RUN_KEYRING_DIR
export QT_QPA_PLATFORM=offscreen
secret="cw-run-check-7f3a91d2"

app="$work/fake-app.sh"
cat >"$app" <<'APP'
#!/usr/bin/env bash
set -euo pipefail
if [ "$1" = store ]; then
  printf '%s' "$2" | timeout 10 secret-tool store --label="run script check" coinwren-run-test entry
fi
value=$(timeout 10 secret-tool lookup coinwren-run-test entry)
if [ "$value" != "$2" ]; then
  echo "lookup answered '$value'" >&2
  exit 1
fi
APP
chmod +x "$app"

timeout 60 bash "$RUN_APP" "$app" store "$secret"
timeout 60 bash "$RUN_APP" "$app" lookup "$secret"

keyring="$HOME/.local/share/coinwren-run-keyring/keyrings/login.keyring"
[ -f "$keyring" ] || { echo "no private keyring at $keyring" >&2; exit 1; }
if grep -q "$secret" "$keyring"; then
  echo "the keyring file holds the value as plain text" >&2
  exit 1
fi
[ ! -e "$HOME/.local/share/keyrings" ] || { echo "the desktop keyring folder was touched" >&2; exit 1; }
echo "run-app.sh: private keyring unlocked without a prompt"
