#!/usr/bin/env bash
# Runs check_atspi.py against the real program on the display it is given
# (tests/support/on-virtual-display.sh): with a session bus of its own, the accessibility bus that
# screen readers read, and a window manager, so that the program's window
# takes the keyboard as on a desktop.
# Usage: run.sh PROGRAM REPORT_KINDS (see check_atspi.py)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
# Debian's own Python: pyatspi comes from the distribution.
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!
  openbox >/dev/null 2>&1 & wm=$!
  trap "kill $bus $wm 2>/dev/null || true" EXIT
  # A window mapped before the window manager manages the screen never gets
  # the keyboard: it manages once it names its check window on the root.
  managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id #"; }
  until managing; do
    [ "$SECONDS" -lt 120 ] || { echo "openbox did not manage the screen in 120 s" >&2; exit 1; }
    sleep 0.05
  done
  /usr/bin/python3 "$0" "$1" "$2"
' "$here/check_atspi.py" "$1" "$2"
