#!/usr/bin/env bash
# Renders the main window, each of its panels, the "Default Values" window
# and a browser window on a local page to PNG images, offscreen, in
# build/screenshots (or $1), and prints their paths. Touches nothing of the
# user's: settings, home folder and working directory are temporary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
out=${1:-$build/screenshots}
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target ventorium_screenshots
mkdir -p "$out"
"$build/bin/ventorium_screenshots" "$(cd "$out" && pwd)" 2> "$out/screenshots.log" || {
  status=$?
  cat "$out/screenshots.log" >&2
  exit $status
}
