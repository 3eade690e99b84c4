#!/usr/bin/python3
"""Walks the real program as a newcomer at a screen scale, under Xvfb with an
accessibility bus: "Just let me in", "Got it", then each rail tab. Keeps a
screenshot of each tab and the tree the bus reads (names and the extents it
reports), and prints the window's size on the X screen beside the size the
bus reports for it.

  scripts/scaled-walk.py build/src/coinwren OUT_DIR [--scale 1.5] [--display 90]

Debian's python3 (pyatspi), Xvfb, dbus-launch and ImageMagick's import are
needed (scripts/install-deps.sh). Runs in a temporary HOME; ends what it
started.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    sys.exit("pyatspi is missing: run scripts/install-deps.sh (python3-pyatspi), and this script with /usr/bin/python3")

NEEDED = {"Xvfb": "xvfb", "xwininfo": "x11-utils", "dbus-launch": "dbus-x11", "import": "imagemagick"}


def showing(node, depth=0, out=None):
    out = [] if out is None else out
    try:
        if depth > 0 and not node.getState().contains(pyatspi.STATE_SHOWING):
            return out
        out.append((depth, node))
        for child in node:
            if child:
                showing(child, depth + 1, out)
    except Exception:  # a node gone while read
        pass
    return out


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app and (app.name or "") == "Coinwren":
            return app
    return None


def press(name, tries=30):
    """Presses the first shown control whose name starts with `name`."""
    for _ in range(tries):
        app = program()
        for _, node in showing(app) if app else []:
            if (node.name or "").startswith(name):
                try:
                    node.queryAction().doAction(0)
                    return True
                except Exception:
                    break
        time.sleep(1)
    return False


def tree_text():
    lines = []
    for depth, node in showing(program()):
        try:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            ext = f"{e.x},{e.y} {e.width}x{e.height}"
        except Exception:
            ext = "-"
        lines.append(f"{'  ' * depth}{node.getRoleName()} '{node.name}' {ext}")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("app")
    ap.add_argument("out")
    ap.add_argument("--scale", default="1.5")
    ap.add_argument("--display", default="90")
    args = ap.parse_args()
    missing = sorted({pkg for tool, pkg in NEEDED.items() if not shutil.which(tool)})
    if missing:
        print(f"missing: {' '.join(missing)} (scripts/install-deps.sh installs them)", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="cw-walk-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/.local/share", XDG_CONFIG_HOME=f"{home}/.config",
               XDG_CACHE_HOME=f"{home}/.cache", XDG_RUNTIME_DIR=f"{home}/run", DISPLAY=f":{args.display}",
               QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=args.scale, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    os.makedirs(f"{home}/run", mode=0o700)
    started = []
    try:
        started.append(subprocess.Popen(["Xvfb", f":{args.display}", "-screen", "0", "1400x900x24", "-nolisten", "tcp"],
                                        stderr=subprocess.DEVNULL, start_new_session=True))
        for _ in range(50):
            if subprocess.run(["xwininfo", "-root"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.2)
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True).stdout
        for part in bus.replace("\n", " ").split(";"):
            key, _, value = part.strip().partition("=")
            if key in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
                env[key] = value.strip("'")
        os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")})
        here = os.path.dirname(os.path.abspath(__file__))
        started.append(subprocess.Popen(["bash", f"{here}/run-app.sh", args.app], env=env, start_new_session=True,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        ok = press("Just let me in") and press("Got it", tries=10)
        if not ok:
            print("the newcomer's first screens did not answer", file=sys.stderr)
            return 1
        for tab in ("Home", "Transactions", "Schedule", "Analytics", "Accounts", "Settings"):
            press(tab, tries=5)
            time.sleep(2)
            shot = f"{args.out}/{args.scale}-{tab}.png"
            subprocess.run(["import", "-window", "root", shot], env=env, check=False)
            with open(f"{args.out}/{args.scale}-{tab}.txt", "w") as f:
                f.write(tree_text() + "\n")
        x = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
        drawn = [line.split(")")[-1].split()[0] for line in x.splitlines() if '("coinwren" "Coinwren")' in line]
        e = program()[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(f"scale {args.scale}: window on the X screen {drawn[0] if drawn else '?'}, "
              f"reported to the bus {e.width}x{e.height}")
        return 0
    finally:
        for p in reversed(started):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if env.get("DBUS_SESSION_BUS_PID"):
            try:
                os.kill(int(env["DBUS_SESSION_BUS_PID"]), signal.SIGTERM)
            except (ProcessLookupError, ValueError):
                pass
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
