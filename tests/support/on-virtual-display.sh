#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb, 1280 x 1024).
# Xvfb chooses a free display number itself (-displayfd), so tests started
# at the same moment never race for one, as they can under xvfb-run -a.
# Usage: on-virtual-display.sh COMMAND [ARGUMENT...]
set -euo pipefail
dir=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 1 400); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb gave no display in 20 s" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")
"$@"
